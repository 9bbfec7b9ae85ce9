#include "staff/picking/PickingScreens.h"

#include <string>

#include "foundation/lib/MyString.h"
#include "staff/picking/HentingEdit.h"
#include "staff/picking/HentingOversikt.h"
#include "staff/picking/HentingSkannKasser.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterPicking() {
  RegisterHentingEdit();
  RegisterPickingOverview();
  // The picking scale, at the top left of the screen, on the crate scale's
  // settings unless the row names others.
  RegisterScreen("THentingSkannKasser", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    const std::string file = TrimText(Args.Text);
    auto* f = new THentingSkannKasser(Owner, file.empty() ? "CONFIG\\ComPortVekt.CFG" : file);
    f->move(0, 0);
    return f;
  });
}
