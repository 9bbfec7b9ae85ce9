// The delivery desk's registration: the deliveries' overview, the screen
// "TLeveringOversikt", and the overview for the layout check.

#include "deliveries/MyLevering.h"
#include "deliveries/desk/LeveringOversikt.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterDeliveryDeskScreens() {
  // The deliveries' own overview is the delivery desk.
  TdBLevering::OverviewMaker().Set([](TEntityWindow* Owner, TdBLevering* Table,
                                      std::int16_t ViewType, std::uint32_t RecMask,
                                      std::int32_t L1, std::int32_t L2, std::int32_t L3,
                                      const std::string& Filter) -> TEntityViewForm* {
    return new TLeveringOversikt(WindowWidget(Owner), Table, ViewType, 1, RecMask, L1, L2, L3,
                                 Filter);
  });
  RegisterScreen("TLeveringOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TLeveringOversikt>(Owner, a, dBLevering, "TLeveringOversikt");
  });
}

void RegisterDeliveryDeskFormsForLayout() {
  RegisterForm(
      "LeveringOversikt",
      [](QWidget* Owner) -> QWidget* {
        return new TLeveringOversikt(Owner, nullptr, 1002, 1, 1, 0, 0, 0, "111A ");
      },
      "The delivery overview");
}
