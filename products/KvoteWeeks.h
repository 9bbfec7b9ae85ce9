#pragma once
// The ISO weeks of a year as the quota and plan forms show them: whether a
// week exists and the day and month of its Monday.

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/lib/MyTime.h"

// The number of ISO weeks of a year (52 or 53); 0 for a year that is no
// calendar year of the date routines (below 100).
inline int IsoWeeksInYear(int Year) {
  if (Year < 100 || Year > 9999) return 0;
  // 28 December always lies in the last week of its year.
  return WeekNumberOf(EncodeDateValue(Year, 12, 28));
}

// The date of the Monday of ISO week Week of Year; 0 when the year has no
// such week.
inline double IsoWeekMondayInYear(int Year, int Week) {
  if (Week < 1 || Week > IsoWeeksInYear(Year)) return 0;
  return IsoWeekMonday(Year, Week);
}

// "dd.mm" of the Monday of the week; empty when the year has no such week.
inline std::string IsoWeekMondayText(int Year, int Week) {
  const double monday = IsoWeekMondayInYear(Year, Week);
  if (monday <= 0) return {};
  int y = 0, m = 0, d = 0;
  DecodeDateValue(monday, y, m, d);
  char text[8];
  std::snprintf(text, sizeof text, "%02d.%02d", d, m);
  return text;
}
