// The label printing screens the main window opens by name.

#include "labels/LabelScreens.h"
#include "labels/PrintEtikettFraSortering.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterLabelPrintScreens() {
  RegisterScreen("TPrintEtikettFraSortering", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TPrintEtikettFraSortering(Owner);
  });
}
