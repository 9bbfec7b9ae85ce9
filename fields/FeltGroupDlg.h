#pragma once
// The two-code picker of the field group change: a main group (code table
// "F1") and a sub group of that main group (code table "F2"), with OK and
// Cancel. The caller shows it modally and reads the two codes after OK.

#include <string>

#include "ui/forms/UMyLanForm.h"

class TFKLookup;
class TMyLabel;

class TFeltGroupDlg : public TOverlappedEditForm {
  Q_OBJECT
 public:
  explicit TFeltGroupDlg(QWidget* Owner);

  TMyLabel* LHovedGruppe;      // "Hovedgruppe" / "Main Group"
  TFKLookup* FKHovedGruppe;    // category "F1"
  TMyLabel* LUnderGruppe;      // "Undergruppe" / "Sub Group"
  TFKLookup* FKUnderGruppe;    // category "F2" under the main group

  std::string MainGroup() const;
  std::string SubGroup() const;
};
