/*
 * Works out week ranges, filter texts and salary lines for the hour-sum windows, purely from its
 * arguments and without any state.
 */
#include "staff/sums/WorkSumCalc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "foundation/lib/Accounting.h"
#include "foundation/lib/MyTime.h"

int StartWeekOf(std::int32_t Today) {
  const int week = WeekNumberOf(Today);
  // Week 30 gives 29 and week 3 gives 2; weeks 1 and 2 both give 2, so the result never reaches
  // back into the previous year.
  return week <= 2 ? 2 : week - 1;
}

int LastWeekYear(int Year, int FirstWeek, int LastWeek) {
  return LastWeek < FirstWeek ? Year + 1 : Year;
}

std::string WeekSumFilter(const TWeekSumOptions& o, std::int32_t EmployeeFp) {
  std::string f;
  if (o.MinutesAsDecimals) f += 'D';
  if (o.OvertimeDayWeek) f += 'O';
  if (o.DayEveningNight) f += 'K';
  if (o.SaturdaySunday) f += 'S';
  if (o.OvertimeByLaw) f += 'M';
  if (o.Summed) f += 'W';
  if (o.HoursPerDay) f += 'A';
  // Overtime by law, summed, for employee 17 gives "MW|17".
  return f + "|" + std::to_string(EmployeeFp > 0 ? EmployeeFp : 0);
}

std::string LongShiftKind(double LimitTime) {
  // Whole minutes of the limit, hours not wrapped at 24.
  const auto minutes = static_cast<long>(std::lround(std::max(0.0, LimitTime) * 1440));
  char text[32];
  // A limit of 0.5 gives 720 minutes and "12:00", 1.5 gives "36:00". Rounding comes before the
  // split, so the minutes cannot show as 60.
  std::snprintf(text, sizeof text, "%02ld:%02ld", minutes / 60, minutes % 60);
  return std::string("Overtid > ") + text + " timer";
}

double LongShiftRate(double BaseSalary, double Percent) {
  return BaseSalary * (1 + Percent / 100);
}

std::string SalaryLineText(const TSalaryLine& l) {
  // Fields not set stay empty but still get their comma, which keeps the later columns in place.
  std::vector<std::string> f(20);
  f[0] = "60";
  f[1] = std::to_string(l.AnsattNr);
  f[3] = AccTextField(l.Kind);
  f[4] = AccDateText(l.From);
  f[5] = AccDateText(l.To);
  f[6] = AccTextField(l.HoursText);
  f[7] = AccAmountText(2, l.Rate);
  f[8] = AccAmountText(2, l.Rate * l.Hours);
  f[11] = AccTextField(l.BankKonto);
  f[15] = AccTextField(l.Period);
  std::string out;
  for (const std::string& s : f) out += s + ',';
  return out;
}

std::string SalaryFileName(const std::string& Stamp) { return "Salary_" + Stamp + ".csv"; }
