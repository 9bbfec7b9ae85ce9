#pragma once
// The rules of the hour-sum overviews that need no screen: ISO week dates,
// where the week choosers start, the list requests' filter text, and the
// lines of the long-shift salary file.
//
// Qt-free.

#include <cstdint>
#include <string>

#include "foundation/lib/MyTime.h"


// The week both week choosers start at: the week before the one of Today
// (a day number), but week 2 when Today lies in week 1 or 2.
int StartWeekOf(std::int32_t Today);

// The year the last week of a range belongs to: Year + 1 when the last week
// is below the first (the range runs into the next year), else Year.
int LastWeekYear(int Year, int FirstWeek, int LastWeek);

// The options of the week sums, as the list request's filter letters.
struct TWeekSumOptions {
  bool MinutesAsDecimals = false;   // "D"
  bool OvertimeDayWeek = false;     // "O"
  bool DayEveningNight = false;     // "K"
  bool SaturdaySunday = false;      // "S"
  bool OvertimeByLaw = false;       // "M"
  bool Summed = false;              // "W": summed over the weeks
  bool HoursPerDay = false;         // "A"
};
// The letters in the order D, O, K, S, M, W, A, then "|" and the employee's
// record number (0 for all).
std::string WeekSumFilter(const TWeekSumOptions& Options, std::int32_t EmployeeFp);

// ---------------------------------------------------------------------------
// The long-shift salary file (accounting type 3)

// What one line of the file says.
struct TSalaryLine {
  std::int32_t AnsattNr = 0;
  std::string Kind;          // "Grunnlønn" or "Overtid > hh:nn timer"
  double From = 0, To = 0;   // the week's first and last day
  std::string HoursText;     // the hours as the list shows them
  double Rate = 0;           // per hour
  double Hours = 0;          // decimal hours
  std::string BankKonto;
  std::string Period;        // the salary period text
};

// The salary kind of the overtime line: "Overtid > " + the long-shift limit
// (a time-of-day value) as hh:nn + " timer".
std::string LongShiftKind(double LimitTime);
// The overtime rate: BaseSalary raised by Percent per cent (200.00 at
// 50 % gives 300.00).
double LongShiftRate(double BaseSalary, double Percent);
// One line of the file (UTF-8, without the line break): 20 fields, each
// followed by ','.
std::string SalaryLineText(const TSalaryLine& Line);
// The file's name: "Salary_" + Stamp + ".csv".
std::string SalaryFileName(const std::string& Stamp);
