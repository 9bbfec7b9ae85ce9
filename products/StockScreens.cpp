// The stock screens of the main window: the overviews of bookings in and of
// adjustments, and the touch booking into store.

#include <cstdlib>
#include <string>

#include "foundation/lib/MyLan.h"
#include "products/MyVareBook.h"
#include "products/ProductScreens.h"
#include "products/VareBookInTouch.h"
#include "products/VareBookOversikt.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// The options every overview opener reads: "SortColumn=N" sorts the grid by
// column N, ascending.
void ApplyOptions(TVareBookPeriodOversikt* Form, const TScreenArgs& Args) {
  if (!Args.Caption.empty()) Form->SetTitle(Args.Caption);
  for (const std::string& o : Args.Options) {
    static const std::string key = "SortColumn=";
    if (o.rfind(key, 0) != 0) continue;
    const int column = std::atoi(o.c_str() + key.size());
    if (column >= 0) Form->View->SortByColumn(column, true);
  }
}

}  // namespace

void RegisterStockScreens() {
  RegisterScreen("TVareBookInOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = a.Table ? a.Table : dBVareBookIn;
    if (!table) return nullptr;
    auto* form = new TVareBookInOversikt(
        Owner, table, a.ViewType > 0 ? a.ViewType : VareBookView::PeriodType,
        a.ViewNo > 0 ? a.ViewNo : 1, a.P1, a.P2, a.P3, a.P4, a.Text);
    ApplyOptions(form, a);
    return form;
  });
  RegisterScreen("TVareJusteringOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = a.Table ? a.Table : dBVareJustering;
    if (!table) return nullptr;
    auto* form = new TVareJusteringOversikt(
        Owner, table, a.ViewType > 0 ? a.ViewType : VareJusteringView::PeriodType,
        a.ViewNo > 0 ? a.ViewNo : 1, a.P1, a.P2, a.P3, a.P4, a.Text);
    ApplyOptions(form, a);
    return form;
  });
  RegisterScreen("TVareBookInTouch", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    auto* form = new TVareBookInTouch(Owner);
    // At the top left corner of the screen.
    form->move(0, 0);
    return form;
  });
}
