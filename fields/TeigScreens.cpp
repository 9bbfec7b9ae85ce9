// The plot and irrigation screens' registration.

#include "fields/TeigScreens.h"

#include "fields/MyTeig.h"
#include "fields/MyVatning.h"
#include "fields/TeigForms.h"
#include "fields/VatningForms.h"
#include "foundation/lib/HookSlot.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/ScreenRegistry.h"

// Hands out makers for the plot and irrigation forms and builds none of them itself; a form is
// made when its maker is called. Edit forms go into the tables' own maker slots, while the
// overviews are reached through the plot table's slot or by screen name.
void RegisterPlotScreens() {
  SetEditFormMaker<TTeigEdit>(TdBTeig::EditFormMaker());
  SetEditFormMaker<TVatningEdit>(TdBVatning::EditFormMaker());
  // RecMask, L1 and L2 become P1, P2 and P3; the unnamed number is dropped and P4 is 0.
  TdBTeig::OverviewMaker().Set([](TEntityWindow* Owner, TdBTeig* Table, std::int16_t ViewType,
                                  std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                  std::int32_t, const std::string& Filter) -> TEntityViewForm* {
    return new TTeigOversikt(WindowWidget(Owner), Table, ViewType, TeigView::ListNo, RecMask, L1,
                             L2, 0, Filter);
  });
  RegisterScreen("TTeigOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TTeigOversikt>(Owner, a, dBTeig, "TTeigOversikt");
  });
  RegisterScreen("TVatningOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TVatningOversikt>(Owner, a, dBVatning, "TVatningOversikt");
  });
}
