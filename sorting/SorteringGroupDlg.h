#pragma once
// The two-code dialog of the group change over marked sortings: a main
// group (code table "F1") and a sub group of that main group ("F2"), with
// OK and Cancel. The caller shows it modally and reads the two codes after
// OK.

#include <string>

#include "ui/forms/UMyLanForm.h"

class TFKLookup;
class TMyLabel;

class TSorteringGroupDlg : public TOverlappedEditForm {
  Q_OBJECT
 public:
  explicit TSorteringGroupDlg(QWidget* Owner);

  TMyLabel* LHovedGruppe;      // "Hovedgruppe" / "Main Group"
  TFKLookup* FKHovedGruppe;    // category "F1"
  TMyLabel* LUnderGruppe;      // "Undergruppe" / "Sub Group"
  TFKLookup* FKUnderGruppe;    // category "F2" under the main group

  std::string MainGroup() const;
  std::string SubGroup() const;
};

// The sorting table's dialogs for the layout check.
void RegisterSorteringTableFormsForLayout();
