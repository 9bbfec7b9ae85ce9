// The quota screens and the production plan to the buyer, registered with
// the main window's screen registry.

#include "foundation/lib/MyLan.h"
#include "products/KvoteForms.h"
#include "products/MyKvote.h"
#include "products/ProductScreens.h"
#include "products/ZadoProdPlan.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterQuotaScreens() {
  // The quota overview: P2 a year (0: the default), P3 a producer's record
  // number (0: all).
  RegisterScreen("TKvoteOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = a.Table ? a.Table : dBKvote;
    if (!table) return nullptr;
    auto* form = new TKvoteOversikt(Owner, table, a.P2, a.P3);
    if (!a.Caption.empty()) {
      for (int lan = 1; lan <= 3; ++lan)
        form->SetLanCaption(lan, LanString(static_cast<std::uint16_t>(lan), a.Caption));
      form->SetCaption(LanText(a.Caption));
    }
    return form;
  });
  // The production plan of one member: P2 the member's record number; the
  // plan year in P4 when the menu gives it (P3 then holds the member's
  // number at the buyer), else in P3.
  RegisterScreen("TZadoProdPlanlegging", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    const std::int32_t year = a.P4 > 0 ? a.P4 : a.P3;
    return OpenZadoProdPlan(Owner, a.P2, year);
  });
}
