// The packaging screens' registration: the table objects' edit forms and
// overview, and the screens of the menu ("Kasser/Paller") and of the command
// word "BoxView".

#include "deliveries/crates/CrateScreens.h"

#include <algorithm>

#include "deliveries/MyDeliveryTables.h"
#include "deliveries/crates/KasseForms.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// The screen arguments of the packaging overviews: P2 the member's record
// number, P3 and P4 the first and the last day (0: the defaults).
std::uint32_t RecMaskOf(const TScreenArgs& a) { return a.P1 > 0 ? a.P1 : 1; }

}  // namespace

// Sets the makers that the two table classes use for their forms and registers four screens by
// name. The lambdas run when a form or screen is opened, so the screens look at dBKasseBest and
// dBKasseVegd at that moment and the tables need not exist yet when this runs.
void RegisterCrateScreens() {
  TdBKasseBest::EditFormMaker().Set([](TEntityWindow* Owner, TLinkView* View, TdBKasseBest* Table,
                                       std::int16_t TableNo, void* Record,
                                       const std::string& Caption) -> TRecordEditForm* {
    // NewCrateOrderEditForm reads the kind out of Record and picks one of three form classes by
    // it.
    return NewCrateOrderEditForm(WindowWidget(Owner), View, Table, TableNo, Record, Caption);
  });
  TdBKasseBest::OverviewMaker().Set([](TEntityWindow* Owner, TdBKasseBest* Table, std::int16_t,
                                       std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                       std::int32_t L3, const std::string&) -> TEntityViewForm* {
    // L1 is the last day, L2 the first day and L3 the member's record number, in the order the
    // constructor takes them. A RecMask of 0 becomes 1.
    return new TKasseBestOversikt(WindowWidget(Owner), Table, KasseBestView::Overview,
                                  RecMask > 0 ? RecMask : 1, L1, L2, L3);
  });
  SetEditFormMaker<TKasseVegdEdit>(TdBKasseVegd::EditFormMaker());

  RegisterScreen("TKasseBestOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // Without its table the screen is not built and the caller gets nullptr.
    if (!CheckWired(dBKasseBest != nullptr, "the crate-order table of screen TKasseBestOversikt"))
      return nullptr;
    // The arguments run backwards here: P4 the last day, P3 the first day, P2 the member. Swapping
    // them would compile, as they all end up as plain integers.
    return new TKasseBestOversikt(Owner, dBKasseBest,
                                  a.ViewNo > 0 ? a.ViewNo : KasseBestView::Overview,
                                  RecMaskOf(a), a.P4, a.P3, a.P2);
  });
  RegisterScreen("TKasseSummerOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    if (!CheckWired(dBKasseBest != nullptr, "the crate-order table of screen TKasseSummerOversikt"))
      return nullptr;
    return new TKasseSummerOversikt(Owner, dBKasseBest,
                                    a.ViewType > 0 ? a.ViewType : KasseBestView::SumType,
                                    a.ViewNo > 0 ? a.ViewNo : KasseBestView::Sums, RecMaskOf(a),
                                    a.P4, a.P3, a.P2);
  });
  RegisterScreen("TKasseMakeOpeningStatus", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    if (!CheckWired(dBKasseBest != nullptr,
                    "the crate-order table of screen TKasseMakeOpeningStatus"))
      return nullptr;
    return new TKasseMakeOpeningStatus(Owner, dBKasseBest);
  });
  RegisterScreen("TKasseVegdOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    if (!CheckWired(dBKasseVegd != nullptr, "the weighed-crate table of screen TKasseVegdOversikt"))
      return nullptr;
    // In this screen P4 carries the delivery's record number, not a day.
    return new TKasseVegdOversikt(Owner, dBKasseVegd, a.P4);
  });
}
