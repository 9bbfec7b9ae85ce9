/*
 * Connects the order list forms to the ways they are opened: through the order table's overview
 * maker, by screen name, and by form name for the layout check. The first two work on the live
 * order table, while the layout forms share one table object built with a null argument. The
 * lambdas construct a form when they are called, so registering builds none.
 */
#include "orders/OrderListScreens.h"

#include "orders/BestillingIkkeLevert.h"
#include "orders/BestillingOversikt.h"
#include "orders/MyBestilling.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterOrderListScreens() {
  TdBBestilling::OverviewMaker().Set(
      [](TEntityWindow* Owner, TdBBestilling* Table, std::int16_t ViewType, std::uint32_t RecMask,
         std::int32_t L1, std::int32_t L2, std::int32_t L3,
         const std::string&) -> TEntityViewForm* {
        // The three limits go to the form in reverse order, L3 first, and the maker's last string
        // is dropped.
        return new TBestillingsOversikt(WindowWidget(Owner), Table, ViewType, 1, "", L3, L2, L1,
                                        RecMask);
      });
  RegisterScreen("TBestillingsOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // dBBestilling is read when the screen is opened, not when it is registered, so the table may
    // be set up after this call.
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

namespace {

// A table object that never reaches a server: the forms come up empty.
TdBBestilling& LayoutTable() {
  // Made at the first call and shared by the layout forms. Being held through a plain pointer, it
  // is not destroyed at program exit, so a form that still refers to it is not left dangling.
  static TdBBestilling* table = new TdBBestilling(nullptr);
  return *table;
}

}  // namespace

void RegisterOrderListFormsForLayout() {
  RegisterForm(
      "TBestillingsOversikt",
      [](QWidget* Owner) -> QWidget* {
        return new TBestillingsOversikt(Owner, &LayoutTable(), 1002, 8, "", 0, 0, 0, 524289);
      },
      "the order overview");
  RegisterForm(
      "TBestillingsOversiktIkkeLevert",
      [](QWidget* Owner) -> QWidget* {
        return new TBestillingsOversiktIkkeLevert(Owner, &LayoutTable(), 0, 0, 0);
      },
      "the work list of undelivered orders");
  RegisterForm(
      "TBestillingIkkeLevertView",
      [](QWidget* Owner) -> QWidget* {
        return new TBestillingIkkeLevertView(Owner, &LayoutTable(), 0, 0, "");
      },
      "the undelivered orders of an item");
  RegisterForm(
      "TDlgBestillingOppdaterFraVare",
      [](QWidget* Owner) -> QWidget* { return new TDlgBestillingOppdaterFraVare(Owner); },
      "which fields the orders take from their item");
}
