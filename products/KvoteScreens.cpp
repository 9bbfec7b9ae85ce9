// The quota screens and the production plan to the buyer, registered with
// the main window's screen registry.

#include "products/KvoteForms.h"
#include "products/MyKvote.h"
#include "products/ProductScreenParts.h"
#include "products/ZadoProdPlan.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterQuotaScreens() {
  // The forms of the quota table: the overview of L1 a year and L3 a
  // producer.
  SetEditFormMaker<TKvoteEdit>(TdBKvote::EditFormMaker());
  TdBKvote::OverviewMaker().Set([](TEntityWindow* Owner, TdBKvote* Table, std::int16_t,
                                   std::uint32_t, std::int32_t L1, std::int32_t, std::int32_t L3,
                                   const std::string&) -> TEntityViewForm* {
    return new TKvoteOversikt(WindowWidget(Owner), Table, L1, L3);
  });
  // The quota overview: P2 a year (0: the default), P3 a producer's record
  // number (0: all).
  RegisterScreen("TKvoteOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TKvoteOversikt>(Owner, a, dBKvote, "TKvoteOversikt");
  });
  // The production plan of one member: P2 the member's record number; the
  // plan year in P4 when the menu gives it (P3 then holds the member's
  // number at the buyer), else in P3.
  RegisterScreen("TZadoProdPlanlegging", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    const std::int32_t year = a.P4 > 0 ? a.P4 : a.P3;
    return OpenZadoProdPlan(Owner, a.P2, year);
  });
}
