// The recipe screens the main window's menus open: the recipe overview and
// the production from recipes.

#include "products/ProductScreenParts.h"

#include "foundation/lib/HookSlot.h"
#include "products/MyResept.h"
#include "products/ProduserFraResept.h"
#include "products/ReseptForms.h"
#include "products/VareEdit.h"
#include "records/products/ReseptRecord.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterRecipeScreens() {
  // The forms of the recipe table.
  SetEditFormMaker<TReseptEdit>(TdBResept::EditFormMaker());
  TdBResept::OverviewMaker().Set(
      [](TEntityWindow* Owner, TdBResept* Table, std::int16_t ViewType, std::uint32_t RecMask,
         std::int32_t L1, std::int32_t L2, std::int32_t L3,
         const std::string& Filter) -> TEntityViewForm* {
        return new TReseptOversikt(WindowWidget(Owner), Table,
                                   ViewType == 0 ? ReseptView::ListType : ViewType,
                                   ReseptView::Overview, RecMask, L1, L2, L3, Filter);
      });
  // The item form applies a linked recipe with what it reads here: the
  // recipe's name, its item number and its grams per piece.
  VareReseptReader().Set([](std::int32_t Fp, TVareReseptInfo& Info) {
    if (!CheckWired(dBResept != nullptr, "the recipe table of the item form")) return false;
    TReseptRecord r;
    if (!dBResept->GetRecord(Fp, &r)) return false;
    Info.Navn = r.Navn.get();
    Info.VareNr = r.VareNr.get();
    Info.GramPrStk = r.Vekt;
    return true;
  });
  RegisterScreen("TReseptOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TReseptOversikt>(Owner, a, dBResept, "TReseptOversikt");
  });
  RegisterScreen("TProduserFraResept", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TProduserFraResept(Owner);
  });
}
