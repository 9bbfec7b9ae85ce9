// The item screens of the main window: the item search, the main-order
// overview and the two item imports; and the item search of one main group
// that other modules' tools offer.

#include "foundation/lib/HookSlot.h"
#include "products/MyVare.h"
#include "products/ProductScreenParts.h"
#include "products/ProductScreens.h"
#include "products/VareImport.h"
#include "products/VareSearch.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterItemScreens() {
  RegisterVareImportScreens();

  // The item search: Text the filter ("sales org|main group|sub group"), P2
  // the item to pre-select.
  RegisterScreen("TVareSearch", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    if (!CheckWired(dBVare != nullptr, "the item table of screen TVareSearch")) return nullptr;
    auto* search = new TVareSearch(Owner, dBVare, Args.Text, Args.P2, Args.P3);
    // "Search=<text>": what the search box holds when the search opens.
    search->PresetSearchText = Args.Value("Search");
    return search;
  });

  // The items of one main order: Text "code|name", P4 its delivery day.
  RegisterScreen("TVareHovedOrdreOversikt",
                 [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
                   return NewOverview<TVareHovedOrdreOversikt>(Owner, Args, dBVare,
                                                               "TVareHovedOrdreOversikt");
                 });
}

std::int32_t SearchVareWithClear(QWidget* Owner, const std::string& Filter, std::int32_t& RecNo) {
  return TVareSearch::Execute(Owner, Filter, RecNo);
}

std::int32_t SearchVareOfMainGroup(QWidget* Owner, const std::string& MainGroup) {
  std::int32_t recNo = 0;
  const std::int32_t result = TVareSearch::Execute(Owner, "|" + MainGroup, recNo);
  return result == 1 && recNo > 0 ? recNo : 0;
}
