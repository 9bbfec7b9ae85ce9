/*
 * Ties four screen names to the functions that build their windows. The hour sums read dBWork when
 * a screen is opened, not at registration, while the status board needs nothing but an owner.
 */
#include "staff/sums/SumScreens.h"

#include "staff/MyWork.h"
#include "staff/board/WorkHourStatus.h"
#include "staff/sums/WorkSumViews.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterWorkSums() {
  // The hour sums are always asked of the work table, whichever table the
  // menu names.
  RegisterScreen(WorkSummerTimerScreen, [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    // Args is const, so the table is replaced in a copy; the caller's other arguments, such as the
    // days or the view number, pass through unchanged.
    TScreenArgs a = Args;
    a.Table = dBWork;
    return NewOverview<TWorkSummerTimerView>(Owner, a, dBWork, WorkSummerTimerScreen);
  });
  RegisterScreen(WorkSummerWeeksScreen, [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    TScreenArgs a = Args;
    a.Table = dBWork;
    return NewOverview<TWorkSummerWeeks>(Owner, a, dBWork, WorkSummerWeeksScreen);
  });
  RegisterScreen(WorkSummerLongShiftScreen,
                 [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
                   TScreenArgs a = Args;
                   a.Table = dBWork;
                   return NewOverview<TWorkSummerLongShift>(Owner, a, dBWork,
                                                            WorkSummerLongShiftScreen);
                 });
  RegisterScreen(WorkHourStatusScreen, [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TWorkHourStatus(Owner);
  });
}
