/*
 * Binds screen names to factories, so a screen can be opened by its name with a TScreenArgs alone.
 * Two factories pass the orders table and the same name on to NewOverview; the graph does its own
 * registration through the last call.
 */
#include "orders/sales/SalesScreens.h"

#include "orders/MyBestilling.h"
#include "orders/sales/BestillingAgroExportView.h"
#include "orders/sales/BestillingKrGraf.h"
#include "orders/sales/BestillingSumTransferred.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterSalesScreens() {
  RegisterScreen("TBestillingAgroExportView", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TBestillingAgroExportView>(Owner, a, dBBestilling,
                                                  "TBestillingAgroExportView");
  });
  RegisterScreen("TBestillingSumTransferred", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TBestillingSumTransferred>(Owner, a, dBBestilling,
                                                  "TBestillingSumTransferred");
  });
  RegisterBestillingKrGraf();
}
