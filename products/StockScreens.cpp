// The stock screens of the main window: the overviews of bookings in, out
// and of adjustments, and the touch booking into store.

#include "products/MyVareBook.h"
#include "products/ProductScreenParts.h"
#include "products/VareBookInTouch.h"
#include "products/VareBookForms.h"
#include "products/VareBookOversikt.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// The overview maker of a stock table: its period overview, view 1.
template <class TForm, class TTable>
void SetPeriodOverviewMaker(TOverviewMakerSlot<TTable>& Slot) {
  Slot.Set([](TEntityWindow* Owner, TTable* Table, std::int16_t ViewType, std::uint32_t RecMask,
              std::int32_t L1, std::int32_t L2, std::int32_t L3,
              const std::string& Filter) -> TEntityViewForm* {
    return new TForm(WindowWidget(Owner), Table, ViewType, 1, RecMask, L1, L2, L3, Filter);
  });
}

}  // namespace

void RegisterStockScreens() {
  // The forms of the stock tables.
  SetEditFormMaker<TVareBookInEdit>(TdBVareBookIn::EditFormMaker());
  SetPeriodOverviewMaker<TVareBookInOversikt>(TdBVareBookIn::OverviewMaker());
  SetEditFormMaker<TVareBookUtEdit>(TdBVareBookUt::EditFormMaker());
  SetPeriodOverviewMaker<TVareBookUtOversikt>(TdBVareBookUt::OverviewMaker());
  SetEditFormMaker<TVareJusteringEdit>(TdBVareJustering::EditFormMaker());
  SetPeriodOverviewMaker<TVareJusteringOversikt>(TdBVareJustering::OverviewMaker());
  RegisterScreen("TVareBookInOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TVareBookInOversikt>(Owner, a, dBVareBookIn, "TVareBookInOversikt");
  });
  RegisterScreen("TVareBookUtOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TVareBookUtOversikt>(Owner, a, dBVareBookUt, "TVareBookUtOversikt");
  });
  RegisterScreen("TVareJusteringOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TVareJusteringOversikt>(Owner, a, dBVareJustering,
                                               "TVareJusteringOversikt");
  });
  RegisterScreen("TVareBookInTouch", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    auto* form = new TVareBookInTouch(Owner);
    // At the top left corner of the screen.
    form->move(0, 0);
    return form;
  });
}
