// The delivery desk's registration: the screen "TLeveringOversikt", and the overview for the layout check.

#include "deliveries/MyLevering.h"
#include "deliveries/desk/LeveringOversikt.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterDeliveryDeskScreens() {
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
