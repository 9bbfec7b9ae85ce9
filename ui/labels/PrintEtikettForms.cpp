// The label printing screens the main window opens by name.

#include "ui/forms/ScreenRegistry.h"
#include "ui/labels/LabelScreens.h"
#include "ui/labels/PrintEtikettFraSortering.h"

void RegisterLabelPrintScreens() {
  RegisterScreen("TPrintEtikettFraSortering", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TPrintEtikettFraSortering(Owner);
  });
}
