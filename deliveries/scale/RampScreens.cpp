/*
 * Registers a factory that builds the barcode weighing form for the owner it is given, and passes
 * layout registration on to both form modules.
 */
#include "deliveries/scale/RampScreens.h"

#include "deliveries/scale/VektFormStrekkoder.h"
#include "deliveries/scale/VektRampe2Kolli.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterRampScreens() {
  RegisterScreen("TVektFormStrekkoder", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TVektFormStrekkoder(Owner, "CONFIG\\ComPortVekt.CFG");
  });
}

void RegisterRampFormsForLayoutCheck() {
  RegisterRampFormsForLayout();
  RegisterStrekkoderFormsForLayout();
}
