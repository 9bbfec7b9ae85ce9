/*
 * Works out paid hours by cutting a period to a window of the day and taking off the unpaid lunch
 * in it. SplitWorkHours and the check of a stored period both build on WorkHoursInWindow, which
 * gives days, so they multiply by 24.
 */
#include "staff/WorkCalc.h"

#include <algorithm>
#include <cmath>

#include "foundation/lib/MyLan.h"
#include "staff/SalarySetup.h"

// A lunch of 30 minutes from 11.75 gives 0.25 hours to the window 7-12 and 0.25 to 12-16, so
// neighbouring bands share it and together take it once.
double LunchOverlapHours(double Minutes, double LunchStart, double WindowStart,
                         double WindowEnd) {
  const double length = Minutes / 60;
  const double lunchEnd = LunchStart + length;
  if (LunchStart < WindowEnd && WindowEnd <= lunchEnd) return WindowEnd - LunchStart;
  if (LunchStart < WindowStart && WindowStart <= lunchEnd) return lunchEnd - WindowStart;
  // A window that ends as the lunch starts holds none of it (a lunch that
  // starts on a band boundary is not taken from both bands).
  if (WindowEnd <= LunchStart || WindowStart >= lunchEnd) return 0;
  return length;
}

double WorkHoursInWindow(const TWorkRecord& Work, double FromHour, double ToHour) {
  if (Work.WorkType != WorkTypeArbeid || ToHour <= FromHour) return 0;
  const double start = Work.StartTid * 24;
  const double end = Work.SluttTid * 24;
  if (ToHour <= start || end <= FromHour) return 0;
  const double from = std::max(start, FromHour);
  const double to = std::min(end, ToHour);
  double hours = to - from;
  // Lunch is held against from and to, the part actually worked, so a break outside that part
  // costs nothing.
  if (!Work.PayedLunch1)
    hours -= LunchOverlapHours(Work.Lunch1Lengd, Work.Lunch1Start * 24, from, to);
  if (!Work.PayedLunch2)
    hours -= LunchOverlapHours(Work.Lunch2Lengd, Work.Lunch2Start * 24, from, to);
  if (hours < 0) hours = 0;
  return hours / 24;
}

double LunchStartAfter(double StartTime) {
  const double lunch = StartTime + 4.0 / 24.0;
  return lunch - std::floor(lunch);
}

void SplitWorkHours(std::int32_t SetUp, TWorkRecord& Work) {
  double dag = 0, kveld = 0, natt = 0;
  SalaryShiftStarts(SetUp, dag, kveld, natt);
  Work.TimerDag = static_cast<float>(WorkHoursInWindow(Work, dag, kveld) * 24);
  Work.TimerKveld = static_cast<float>(WorkHoursInWindow(Work, kveld, natt) * 24);
  // Night needs two windows, since one cannot run past midnight: a ToHour at or below FromHour
  // gives 0.
  Work.TimerNatt = static_cast<float>(
      (WorkHoursInWindow(Work, 0, dag) + WorkHoursInWindow(Work, natt, 24)) * 24);
}

TPeriodCheck PeriodCheckOf(std::int32_t Dato, bool Open, double PaidHours, std::int32_t Today) {
  if (Open && Dato > 0 && Dato < Today) return TPeriodCheck::LeftOpen;
  // Exactly 16 hours are not marked.
  if (PaidHours > kLongPeriodHours) return TPeriodCheck::OverLong;
  return TPeriodCheck::None;
}

TPeriodCheck PeriodCheckOf(const TWorkRecord& Work, std::int32_t Today) {
  if (Work.Turnus) return TPeriodCheck::None;
  // A period with an end day counts as ended even when SluttTid is 0.
  const bool open = Work.SluttTid == 0 && Work.DatoSlutt == 0;
  return PeriodCheckOf(Work.Dato, open, WorkHoursInWindow(Work, 0, 24) * 24, Today);
}

std::string PeriodCheckText(TPeriodCheck Check) {
  switch (Check) {
    case TPeriodCheck::LeftOpen: return LanString(CurrentLan, "¦ikke logget ut¦left open¦ikkje logga ut¦¦");
    case TPeriodCheck::OverLong: return LanString(CurrentLan, "¦over 16 timer¦over 16 hours¦over 16 timar¦¦");
    default: return {};
  }
}
