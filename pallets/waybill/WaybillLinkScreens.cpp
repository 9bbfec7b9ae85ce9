// The screens that link pallets to waybill lines and check the waybills'
// orders, registered by name.
#include "pallets/waybill/WaybillLinkScreens.h"

#include "pallets/waybill/FraktBrevKoblePalle.h"
#include "pallets/waybill/WaybillChecks.h"
#include "ui/forms/FormRegistry.h"

void RegisterWaybillLinkScreens() {
  RegisterFraktBrevKoblePalleScreen();
  RegisterWaybillCheckScreens();
}

void RegisterWaybillLinkFormsForLayout() {
  RegisterForm(
      "TFraktBrevKoblePalle",
      [](QWidget* Owner) -> QWidget* { return new TFraktBrevKoblePalle(Owner, 0, {}); },
      "Linking pallets to a waybill line");
}
