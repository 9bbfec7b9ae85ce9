// The screens that link pallets to waybill lines and check the waybills'
// orders, registered by name.
#include "pallets/waybill/FraktBrevKoblePalle.h"
#include "pallets/waybill/WaybillChecks.h"
#include "pallets/waybill/WaybillLinkScreens.h"

void RegisterWaybillLinkScreens() {
  RegisterFraktBrevKoblePalleScreen();
  RegisterWaybillCheckScreens();
}
