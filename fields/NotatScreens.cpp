// The crop-note and soil-sample screens in the screen registry, and the
// form makers of their table objects.

#include <QWidget>

#include "fields/JordProveForms.h"
#include "fields/MyJordProve.h"
#include "fields/MyNotat.h"
#include "fields/NotatForms.h"
#include "foundation/lib/HookSlot.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/ScreenRegistry.h"

// Ties the crop-note and soil-sample table objects, and the screen registry, to the form classes
// that serve them. Each of the two table classes gets an edit form maker and an overview maker;
// the overview makers pass a fixed view number, 1 for notes and 2 for soil samples. A screen
// opened by name falls back to the global table object when its arguments carry none, and gives
// null instead of a widget when CheckWired refuses. Those globals are read when the screen opens,
// not during registration.
void RegisterCropNoteScreens() {
  SetEditFormMaker<TNotatEdit>(TdBNotat::EditFormMaker());
  SetEditFormMaker<TJordProveEdit>(TdBJordProve::EditFormMaker());
  TdBNotat::OverviewMaker().Set([](TEntityWindow* Owner, TdBNotat* Table, std::int16_t ViewType,
                                   std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                   std::int32_t L3, const std::string& Filter) -> TEntityViewForm* {
    return new TNotatOversikt(WindowWidget(Owner), Table, ViewType, 1, RecMask, L1, L2, L3,
                              Filter);
  });
  TdBJordProve::OverviewMaker().Set(
      [](TEntityWindow* Owner, TdBJordProve* Table, std::int16_t ViewType, std::uint32_t RecMask,
         std::int32_t L1, std::int32_t L2, std::int32_t L3,
         const std::string& Filter) -> TEntityViewForm* {
        return new TJordProveOversikt(WindowWidget(Owner), Table, ViewType, 2, RecMask, L1, L2, L3,
                                      Filter);
      });
  RegisterScreen("TNotatOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // The arguments come in as const, so the fallback table is put into a copy.
    TScreenArgs args = a;
    if (!args.Table) args.Table = dBNotat;
    if (!CheckWired(args.Table != nullptr, "the notes table of screen TNotatOversikt"))
      return nullptr;
    return new TNotatOversikt(Owner, args);
  });
  RegisterScreen("TJordProveOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TScreenArgs args = a;
    if (!args.Table) args.Table = dBJordProve;
    if (!CheckWired(args.Table != nullptr, "the soil-sample table of screen TJordProveOversikt"))
      return nullptr;
    return new TJordProveOversikt(Owner, args);
  });
}
