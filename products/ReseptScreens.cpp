// The recipe screens the main window's menus open: the recipe overview and
// the production from recipes.

#include "products/ProductScreens.h"

#include "foundation/lib/MyLan.h"
#include "products/MyResept.h"
#include "products/ProduserFraResept.h"
#include "products/ReseptForms.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterRecipeScreens() {
  RegisterScreen("TReseptOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = a.Table ? a.Table : dBResept;
    if (!table) return nullptr;
    auto* f = new TReseptOversikt(Owner, table, a.ViewType == 0 ? 1002 : a.ViewType,
                                  a.ViewNo == 0 ? 101 : a.ViewNo, a.P1, a.P2, a.P3, a.P4, a.Text);
    if (!a.Caption.empty()) f->SetCaption(LanText(a.Caption));
    return f;
  });
  RegisterScreen("TProduserFraResept", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TProduserFraResept(Owner);
  });
}
