/*
 * Passes the form name "FeltGroupDlg" to the shared main-and-sub-group dialog.
 */
#include "fields/FeltGroupDlg.h"

TFeltGroupDlg::TFeltGroupDlg(QWidget* Owner) : TMainSubGroupDlg(Owner, "FeltGroupDlg") {}

#include "moc_FeltGroupDlg.cpp"
