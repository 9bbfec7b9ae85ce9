#include "orders/OrderListScreens.h"

#include "orders/BestillingIkkeLevert.h"
#include "orders/BestillingOversikt.h"
#include "orders/MyBestilling.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterOrderListScreens() {
  TdBBestilling::OverviewMaker().Set(
      [](TEntityWindow* Owner, TdBBestilling* Table, std::int16_t ViewType, std::uint32_t RecMask,
         std::int32_t L1, std::int32_t L2, std::int32_t L3,
         const std::string&) -> TEntityViewForm* {
        return new TBestillingsOversikt(WindowWidget(Owner), Table, ViewType, 1, "", L3, L2, L1,
                                        RecMask);
      });
  RegisterScreen("TBestillingsOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TBestillingsOversikt>(Owner, a, dBBestilling, "TBestillingsOversikt");
  });
  RegisterScreen("TBestillingsOversiktIkkeLevert",
                 [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   return NewOverview<TBestillingsOversiktIkkeLevert>(
                       Owner, a, dBBestilling, "TBestillingsOversiktIkkeLevert");
                 });
  RegisterScreen("TBestillingIkkeLevertView", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TBestillingIkkeLevertView>(Owner, a, dBBestilling,
                                                  "TBestillingIkkeLevertView");
  });
}
