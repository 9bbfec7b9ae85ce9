#pragma once
// The two-code picker of a group change: a main group (code table "F1") and
// a sub group of that main group (code table "F2"), with OK and Cancel. The
// caller shows it modally and reads the two codes after OK. The field and
// the sorting tables each show it under a class and form name of their own.

#include <string>

#include "ui/forms/UMyLanForm.h"

class TFKLookup;
class TMyLabel;

class TMainSubGroupDlg : public TOverlappedEditForm {
  Q_OBJECT
 public:
  // FormName: the form's object name.
  TMainSubGroupDlg(QWidget* Owner, const char* FormName);

  TMyLabel* LHovedGruppe;      // "Hovedgruppe" / "Main Group"
  TFKLookup* FKHovedGruppe;    // category "F1"
  TMyLabel* LUnderGruppe;      // "Undergruppe" / "Sub Group"
  TFKLookup* FKUnderGruppe;    // category "F2" under the main group

  std::string MainGroup() const;
  std::string SubGroup() const;
};
