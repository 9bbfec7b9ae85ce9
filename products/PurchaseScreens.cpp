// The purchase-order screens of the main window: the defaults form, the
// order overview, the edit forms of orders and lines, and the order made
// from marked items of the item overview.

#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyMath.h"
#include "products/MyPO.h"
#include "products/PODefaultEdit.h"
#include "products/POOversikt.h"
#include "products/ProductScreenParts.h"
#include "products/purchase/POEdit.h"
#include "ui/forms/FormMakers.h"
#include <string>
#include <vector>
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"

void RegisterPurchaseScreens() {
  SetEditFormMaker<TPOEdit2>(TdBPO::EditFormMaker());
  SetEditFormMaker<TPOItemEdit>(TdBPOItem::EditFormMaker());
  // "Bestill" of the item overview: Options "Items=" and the marked
  // items' record numbers separated by ",".
  RegisterScreen("TPOFromItems", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    std::vector<std::int32_t> items;
    for (const std::string& o : Args.Options) {
      if (o.rfind("Items=", 0) != 0) continue;
      std::string rest = o.substr(6);
      while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string part = rest.substr(0, comma);
        std::int32_t fp = 0;
        if (ParseIntText(part, fp) && fp > 0) items.push_back(fp);
        if (comma == std::string::npos) break;
        rest = rest.substr(comma + 1);
      }
    }
    if (!CheckWired(dBPO != nullptr, "the order table of screen TPOFromItems")) return nullptr;
    return CreateOrderFromItems(Owner, items);
  });
  // The overview of the order table: Filter the number series, L1 a
  // supplier, L2 the status choice, L3 the first day.
  TdBPO::OverviewMaker().Set([](TEntityWindow* Owner, TdBPO* Table, std::int16_t, std::uint32_t,
                                std::int32_t L1, std::int32_t L2, std::int32_t L3,
                                const std::string& Filter) -> TEntityViewForm* {
    return new TPOOversikt(WindowWidget(Owner), Table, POView::ListType, 1, Filter, L1, L2, L3);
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
