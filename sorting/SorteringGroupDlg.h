#pragma once
// The two-code dialog of the group change over marked sortings: a main
// group (code table "F1") and a sub group of that main group ("F2"), with
// OK and Cancel. The caller shows it modally and reads the two codes after
// OK.

#include "ui/forms/MainSubGroupDlg.h"

class TSorteringGroupDlg : public TMainSubGroupDlg {
  Q_OBJECT
 public:
  explicit TSorteringGroupDlg(QWidget* Owner);
};

// The sorting table's dialogs for the layout check.
void RegisterSorteringTableFormsForLayout();
