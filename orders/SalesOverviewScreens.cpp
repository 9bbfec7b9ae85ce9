/*
 * Makes three sales overview screens known to the screen registry, each under its class name with
 * a function that builds the widget through NewOverview. Registering builds nothing: the owner,
 * the screen arguments and dBBestilling are taken up when a screen is opened.
 */
#include "orders/SalesOverviewScreens.h"

#include "orders/DirekteSalgOversikt.h"
#include "orders/MedlemBestillerOversikt.h"
#include "orders/MyBestilling.h"
#include "orders/TelefonSalgOversikt.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterSalesOverviewScreens() {
  RegisterScreen("TDirekteSalgOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TDirekteSalgOversikt>(Owner, a, dBBestilling, "TDirekteSalgOversikt");
  });
  RegisterScreen("TTelefonSalgOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TTelefonSalgOversikt>(Owner, a, dBBestilling, "TTelefonSalgOversikt");
  });
  RegisterScreen("TMedlemBestillerOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TMedlemBestillerOversikt>(Owner, a, dBBestilling,
                                                 "TMedlemBestillerOversikt");
  });
}
