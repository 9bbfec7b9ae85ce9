// The purchase-order screens of the main window: the defaults form and the
// order overview.

#include "foundation/lib/HookSlot.h"
#include "products/MyPO.h"
#include "products/PODefaultEdit.h"
#include "products/POOversikt.h"
#include "products/ProductScreenParts.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"

void RegisterPurchaseScreens() {
  // The overview of the order table: Filter the number series, L1 a
  // supplier, L2 the status choice, L3 the first day.
  TdBPO::OverviewMaker().Set([](TEntityWindow* Owner, TdBPO* Table, std::int16_t, std::uint32_t,
                                std::int32_t L1, std::int32_t L2, std::int32_t L3,
                                const std::string& Filter) -> TEntityViewForm* {
    return new TPOOversikt(WindowWidget(Owner), Table, TdBPO::ListViewType, 1, Filter, L1, L2, L3);
  });
  // The defaults of new purchase orders ("PO.CFG" on the server).
  RegisterScreen("TPODefaultedit", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    if (!CheckWired(dBPO != nullptr, "the order table of screen TPODefaultedit")) return nullptr;
    // Read afresh, so that saving does not put back what another
    // workstation changed since this one last read the file.
    dBPO->LoadDefaults();
    return new TPODefaultedit(Owner, dBPO);
  });

  // The order overview: Text the number series before the first "|", P2 a
  // supplier, P3 the status choice, P4 the first day.
  RegisterScreen("TPOOversikt2", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    return NewOverview<TPOOversikt2>(Owner, Args, dBPO, "TPOOversikt2");
  });
}
