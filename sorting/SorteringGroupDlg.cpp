/*
 * Builds the group dialog wholly from its base class, adding only the form name it passes on, and
 * registers it for the layout check.
 */
#include "sorting/SorteringGroupDlg.h"

#include "ui/forms/FormRegistry.h"

TSorteringGroupDlg::TSorteringGroupDlg(QWidget* Owner)
    : TMainSubGroupDlg(Owner, "SorteringGroupDlg") {}

void RegisterSorteringTableFormsForLayout() {
  RegisterForm(
      "TSorteringGroupDlg", [](QWidget* Owner) -> QWidget* { return new TSorteringGroupDlg(Owner); },
      "The main and sub group of marked sortings");
}

#include "moc_SorteringGroupDlg.cpp"
