// The grower analysis's screens: its edit form, overviews and setup.

#include "fields/grenvakta/GrenvaktaScreens.h"

#include "fields/MyGrenvakta.h"
#include "fields/grenvakta/GrenvaktaEdit.h"
#include "fields/grenvakta/GrenvaktaViews.h"
#include "foundation/lib/HookSlot.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/ScreenRegistry.h"

// The table class reaches its edit form and overview through maker hooks set here, and the three
// names are added to the screen registry.
void RegisterGrenvaktaScreens() {
  SetEditFormMaker<TGrenvaktaEdit>(TdBGrenvakta::EditFormMaker());
  TdBGrenvakta::OverviewMaker().Set([](TEntityWindow* Owner, TdBGrenvakta* Table, std::int16_t ViewType,
                                       std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                       std::int32_t L3, const std::string& Filter) -> TEntityViewForm* {
    // The caller's view type is passed on, but the view number is fixed to List. The form's
    // constructor turns a view type of 0 or less into ListType and a RecMask of 0 into 1.
    return new TGrenvaktaOversikt(WindowWidget(Owner), Table, ViewType, GrenvaktaView::List, RecMask, L1, L2,
                                  L3, Filter);
  });
  RegisterScreen("TGrenvaktaOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TGrenvaktaOversikt>(Owner, a, dBGrenvakta, "TGrenvaktaOversikt");
  });
  RegisterScreen("TGrenvaktaSoknadOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TGrenvaktaSoknadOversikt>(Owner, a, dBGrenvakta, "TGrenvaktaSoknadOversikt");
  });
  RegisterScreen("TGrenvaktaSetup", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    // The arguments are ignored because the setup form works on the global GrenvaktaSettings, not
    // on a table view.
    return new TGrenvaktaSetup(Owner);
  });
}
