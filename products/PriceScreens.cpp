// The price screens of the menu map: the price-group overview, the swap
// tool and the out-price overview "Prisar".

#include "foundation/lib/MyLan.h"
#include "products/FruktUtPrisForms.h"
#include "products/MyPrisGruppe.h"
#include "products/PrisGruppeForms.h"
#include "products/ProductScreens.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterPriceScreens() {
  RegisterScreen("TPrisGruppeOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = a.Table ? a.Table : dBPrisGruppe;
    if (!table) return nullptr;
    return new TPrisGruppeOversikt(Owner, table, a.ViewType ? a.ViewType : kPrisGruppeViewType,
                                   a.ViewNo > 0 ? a.ViewNo : 1, a.P1 ? a.P1 : 1, a.P2, a.P3,
                                   a.P4, a.Text);
  });
  RegisterScreen("TFruktUtPrisOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = a.Table ? a.Table : dBFruktUtPris;
    if (!table) return nullptr;
    // The menu gives the period as the third and fourth parameter.
    return new TFruktUtPrisOversikt(Owner, table, a.P3, a.P4);
  });
  RegisterScreen("TToolSwapPriceGroup", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TToolSwapPriceGroup(Owner);
  });
}
