// The price screens of the menu map: the price-group overview, the swap
// tool and the out-price overview "Prisar".

#include "products/FruktUtPrisForms.h"
#include "products/MyPrisGruppe.h"
#include "products/PrisGruppeForms.h"
#include "products/ProductScreenParts.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterPriceScreens() {
  // The forms of the price-group and out-price tables.
  SetEditFormMaker<TPrisGruppeEdit>(TdBPrisGruppe::EditFormMaker());
  TdBPrisGruppe::OverviewMaker().Set(
      [](TEntityWindow* Owner, TdBPrisGruppe* Table, std::int16_t ViewType, std::uint32_t RecMask,
         std::int32_t L1, std::int32_t L2, std::int32_t L3,
         const std::string& Filter) -> TEntityViewForm* {
        return new TPrisGruppeOversikt(WindowWidget(Owner), Table,
                                       ViewType ? ViewType : kPrisGruppeViewType, 1, RecMask, L1,
                                       L2, L3, Filter);
      });
  SetEditFormMaker<TFruktUtPrisEdit>(TdBFruktUtPris::EditFormMaker());
  TdBFruktUtPris::OverviewMaker().Set(
      [](TEntityWindow* Owner, TdBFruktUtPris* Table, std::int16_t, std::uint32_t, std::int32_t,
         std::int32_t L2, std::int32_t L3, const std::string&) -> TEntityViewForm* {
        return new TFruktUtPrisOversikt(WindowWidget(Owner), Table, L2, L3);
      });
  RegisterScreen("TPrisGruppeOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TPrisGruppeOversikt>(Owner, a, dBPrisGruppe, "TPrisGruppeOversikt");
  });
  RegisterScreen("TFruktUtPrisOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // The menu gives the period as the third and fourth parameter.
    return NewOverview<TFruktUtPrisOversikt>(Owner, a, dBFruktUtPris, "TFruktUtPrisOversikt");
  });
  RegisterScreen("TToolSwapPriceGroup", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TToolSwapPriceGroup(Owner);
  });
}
