// The field screens' registration.

#include "fields/FeltScreens.h"

#include <QWidget>

#include "fields/FeltAvlingPrFelt.h"
#include "fields/FeltEdit.h"
#include "fields/FeltOversikt.h"
#include "fields/MyFelt.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/ScreenRegistry.h"

// Callers can use the slot before it is set, as the default answers 0.0 for every field and
// period.
TFeltDeliveredKg& FeltDeliveredKg() {
  static TFeltDeliveredKg slot("FeltDeliveredKg",
                               [](std::int32_t, std::int32_t, std::int32_t) { return 0.0; });
  return slot;
}

std::int32_t FeltYearOfDay(std::int32_t Day) {
  // Returns before decoding, so a missing date does not turn into a year.
  if (Day <= 0) return 0;
  int year = 0, month = 0, day = 0;
  DecodeDateValue(static_cast<double>(Day), year, month, day);
  return year;
}

void RegisterFeltScreens() {
  SetEditFormMaker<TFeltEdit>(TdBFelt::EditFormMaker());
  TdBFelt::OverviewMaker().Set([](TEntityWindow* Owner, TdBFelt* Table, std::int16_t ViewType,
                                  std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                  std::int32_t L3, const std::string& Filter) -> TEntityViewForm* {
    // Windows opened through the table get view number 1 and no options, so none of the "Hide..."
    // options apply to them.
    return new TFeltOversikt(WindowWidget(Owner), Table, ViewType, 1, RecMask, L1, L2, L3,
                             Filter);
  });
  RegisterScreen("TFeltOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TFeltOversikt>(Owner, a, dBFelt, "TFeltOversikt");
  });
  RegisterScreen("TFeltAvlingPrFelt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // Tested each time the screen is opened, not at registration, so the member table may be set
    // up after this function has run.
    if (!CheckWired(dBMedlem != nullptr, "the member table of screen TFeltAvlingPrFelt"))
      return nullptr;
    return new TFeltAvlingPrFelt(Owner, a);
  });
}
