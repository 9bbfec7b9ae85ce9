#pragma once
// The two-code picker of the field group change: a main group (code table
// "F1") and a sub group of that main group (code table "F2"), with OK and
// Cancel. The caller shows it modally and reads the two codes after OK.

#include "ui/forms/MainSubGroupDlg.h"

class TFeltGroupDlg : public TMainSubGroupDlg {
  Q_OBJECT
 public:
  explicit TFeltGroupDlg(QWidget* Owner);
};
