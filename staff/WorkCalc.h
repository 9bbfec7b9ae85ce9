#pragma once
// The split of a work period into day, evening and night hours, shared by
// the staff-time screens.
//
// Times of day in the record are fractions of a day; the routines below take
// and give hours of the day unless they say otherwise.
//
// Qt-free.

#include <cstdint>
#include <string>

#include "records/staff/WorkRecord.h"

// The part of a lunch break (LunchStart, hours of the day, and Minutes long)
// that lies in the window WindowStart-WindowEnd, in hours: from the lunch's
// start when the window ends during it, up to the lunch's end when the
// window starts during it, 0 when the window lies wholly before or after it,
// else the whole lunch.
double LunchOverlapHours(double Minutes, double LunchStart, double WindowStart,
                         double WindowEnd);

// The hours of a work period (type 1 only) between FromHour and ToHour of
// the day, less the unpaid lunch breaks in that part; in days (hours / 24).
// 0 for another type, an empty window or a period outside the window.
double WorkHoursInWindow(const TWorkRecord& Work, double FromHour, double ToHour);

// The start of the lunch break that comes four hours after a period's start
// (both times of day, fractions of a day), wrapped past midnight: a period
// begun at 22:00 has its lunch at 02:00 of the next day.
double LunchStartAfter(double StartTime);

// Fills TimerDag, TimerKveld and TimerNatt (hours) with the bands of salary
// set-up SetUp (1-based): day from the day start to the evening start,
// evening from the evening start to the night start, night from the night
// start to 24 and from 0 to the day start.
void SplitWorkHours(std::int32_t SetUp, TWorkRecord& Work);

// Periods the office checks before they are paid: one left open (no end)
// since an earlier day, which the clock operations never close, and one of
// more than 16 paid hours, as a forgotten clock-out closed the next day.
inline constexpr double kLongPeriodHours = 16;
enum class TPeriodCheck { None, LeftOpen, OverLong };

// The check of a period begun on day Dato, open (no end) or not, with
// PaidHours hours, seen on day Today.
TPeriodCheck PeriodCheckOf(std::int32_t Dato, bool Open, double PaidHours, std::int32_t Today);
// The same for a stored period; a rotation period (several days by design)
// is never marked.
TPeriodCheck PeriodCheckOf(const TWorkRecord& Work, std::int32_t Today);
// "ikke logget ut" / "over 16 timer" in the current language ("" for None).
std::string PeriodCheckText(TPeriodCheck Check);
