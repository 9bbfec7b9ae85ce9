/*
 * Registers the picking list as a screen on the order table and calls the separate registration
 * for the waybill-day lines.
 */
#include "orders/PickingScreens.h"

#include "orders/MyBestilling.h"
#include "orders/PlukkListe.h"
#include "orders/ProduserPlukk.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterPickingScreens() {
  RegisterScreen("TPlukkListe", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TPlukkListe>(Owner, a, dBBestilling, "TPlukkListe");
  });
  RegisterProduserPlukkScreen();
}
