/*
 * Registers a factory that builds a new station for the owner each time the screen is opened.
 */
#include "pallets/manual/ManualSortingScreens.h"

#include "pallets/manual/SorterManuellTilPalle.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterManualSortingScreens() {
  RegisterScreen("TSorterManuellTilPalle", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TSorterManuellTilPalle(Owner);
  });
}
