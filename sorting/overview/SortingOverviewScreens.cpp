/*
 * Hooks the sorting overview and the control view into the program under their screen names, and
 * registers them with the price group swap form for the layout check. Opening goes two ways: the
 * sorting table calls its overview maker with plain numbers, while the screen registry passes a
 * TScreenArgs. Both ways end in the same form class.
 */
#include "sorting/overview/SortingOverviewScreens.h"

#include "sorting/MySortering.h"
#include "sorting/control/SorteringKontrollOversikt.h"
#include "sorting/overview/SorteringOversikt.h"
#include "records/sorting/SorteringRecord.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterSortingOverviewScreens() {
  // The table's overview: L1 the grower (below 2: all), L2 and L3 the
  // period (0: the default period).
  TdBSortering::OverviewMaker().Set([](TEntityWindow* Owner, TdBSortering* Table,
                                       std::int16_t ViewType, std::uint32_t, std::int32_t L1,
                                       std::int32_t L2, std::int32_t L3,
                                       const std::string& Filter) -> TEntityViewForm* {
    // The list number is fixed at 1, and the unnamed fourth argument is not used.
    return new TSorteringOversikt(WindowWidget(Owner), Table, ViewType, 1, Filter, L1, L2, L3);
  });
  RegisterScreen("TSorteringOversikt", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    // The arguments are const, so a copy takes the default table when the caller gave none.
    TScreenArgs a = Args;
    if (!a.Table) a.Table = dBSortering;
    // Without a table no form is made, and the caller gets null.
    if (!a.Table) return nullptr;
    auto* form = new TSorteringOversikt(Owner, a);
    // The window flag makes the form a window of its own although it has an owner.
    form->setWindowFlag(Qt::Window);
    return form;
  });
  RegisterScreen("TSorteringKontrollOversikt",
                 [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
                   TScreenArgs a = Args;
                   if (!a.Table) a.Table = dBSortering;
                   if (!a.Table) return nullptr;
                   auto* form = new TSorteringKontrollOversikt(Owner, a);
                   form->setWindowFlag(Qt::Window);
                   return form;
                 });
}

// Here the forms get fixed arguments: an empty filter, grower 0 for all and period 0 for the
// default.
void RegisterSortingOverviewFormsForLayout() {
  RegisterForm(
      "TSorteringOversikt",
      [](QWidget* Owner) -> QWidget* {
        return new TSorteringOversikt(Owner, dBSortering, SorteringView::ListType, 1, "", 0, 0, 0);
      },
      "The sortings of a period with their class sums");
  RegisterForm(
      "TSorteringKontrollOversikt",
      [](QWidget* Owner) -> QWidget* { return new TSorteringKontrollOversikt(Owner, dBSortering); },
      "The sortings failing a check");
  RegisterForm(
      "TSorteringKontrollSwapPriceGroup",
      [](QWidget* Owner) -> QWidget* { return new TSorteringKontrollSwapPriceGroup(Owner, ""); },
      "Swapping a price group by name");
}
