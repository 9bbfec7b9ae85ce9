/*
 * Turns hours and amounts into text and builds the salary XML from them. SalaryExportXml takes
 * finished summaries and calculates only one figure itself, the month's SUM; every other value is
 * formatted as it stands. Hours pass through TimesheetHoursText, money through SalaryOreText, and
 * the hourly rate and lunch minutes through SalaryAmountText. The functions share no state and can
 * be called in any order. SalaryPeriod gives the day numbers that such a period and its file name
 * are made of.
 */
#include "staff/timesheet/TimesheetCalc.h"

#include <cmath>
#include <cstdio>

#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"

void SalaryPeriod(std::int32_t StartDay, std::int32_t Month, std::int32_t Year,
                  std::int32_t& From, std::int32_t& To) {
  // Day 28 is the last one that exists in every month, so both ends of the period are real dates.
  // Anything outside 1-28 falls back to the calendar month. Start day 21 in month 12 gives 21
  // December to 20 January.
  if (StartDay < 1 || StartDay > 28) StartDay = 1;
  From = EncodeDayNumber(StartDay, Month, Year);
  // EncodeDayNumber rolls month 13 into January of the next year.
  if (StartDay > 1)
    To = EncodeDayNumber(StartDay - 1, Month + 1, Year);
  else
    To = EncodeDayNumber(1, Month + 1, Year) - 1;
}

std::string TimesheetHoursText(double Hours, bool BlankWhenZero) {
  // One second is the limit: 0.0002 hours is 0.72 seconds and comes out blank, 0.001 hours is 3.6
  // seconds and does not.
  if (BlankWhenZero && std::fabs(Hours) * 3600 < 1) return {};
  return HoursMinutesText(':', false, Hours / 24);
}

std::string SalaryAmountText(double Value, int Decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", Decimals, Value);
  std::string s = text;
  // Without this test a text with no decimals would lose real digits: 200 with Decimals 0 would
  // become "2". With two decimals "200.00" shrinks to "200." and then to "200".
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A tiny negative value such as -0.001 prints as "-0.00" with two decimals and is trimmed to
  // "-0".
  if (s == "-0") s = "0";
  return s;
}

std::string SalaryOreText(double Value) {
  const double ore = std::round(Value * 100);
  char text[64];
  // Rounding -0.004 gives a negative zero, which would print as "-0.00"; the plain 0.0 takes its
  // place.
  std::snprintf(text, sizeof text, "%.2f", (ore == 0 ? 0.0 : ore) / 100);
  return text;
}

namespace {

std::string Clock(double TimeOfDay) {
  int h = 0, m = 0, s = 0, ms = 0;
  DecodeTimeValue(TimeOfDay, h, m, s, ms);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", h, m);
  return text;
}

}  // namespace

std::string SalaryExportXml(const TSalaryExportInfo& Info,
                            const std::vector<TWorkSummary>& Employees) {
  TXMLMemoryWriter x;
  // Zero hours are written as "00:00", so an hours element is not left empty.
  auto hours = [&](const char* Tag, double H) { x.WriteElement(Tag, TimesheetHoursText(H, false)); };
  // Amounts go to the payroll system in kroner and øre.
  auto amount = [&](const char* Tag, double V) { x.WriteElement(Tag, SalaryOreText(V)); };
  // Elements are opened and closed by hand, so each WriteTag needs its partner with the slash, in
  // nested order.
  x.WriteTag("SALARY_EXPORT");
  x.WriteTag("INFO");
  x.WriteDateElement("DATE", Info.Today);
  x.WriteElement("TIME", Clock(Info.TimeOfDay));
  x.WriteElement("CUSTOMER", Info.Customer);
  x.WriteElement("EXPORTED_BY", Info.ExportedBy);
  x.WriteElement("SYSTEM", "Brimvalden");
  x.WriteElement("VERSION", Info.Version);
  x.WriteElement("EXPORTTYPE", "MONTHLY SALARY EXPORT");
  x.WriteElement("DESC",
                 "Salary is based on days in period + overtime month + evening/night/overtime for "
                 "full weeks starting the month before");
  x.WriteDateElement("FROM", Info.From);
  x.WriteDateElement("TO", Info.To);
  x.WriteBoolElement("ONLY_APPROVED_WORK", Info.OnlyApproved);
  x.WriteTag("/INFO");
  x.WriteTag("EMPLOYEES");
  for (const TWorkSummary& s : Employees) {
    x.WriteTag("EMPLOYEE");
    x.WriteTag("EMPLOYEE_INFO");
    x.WriteIntElement("EMPOLYEE_NUMBER", s.AnsattNr);
    x.WriteElement("EMPOLYEE_NAME", s.Navn.get());
    x.WriteDateElement("FROM", s.From);
    x.WriteDateElement("TO", s.To);
    x.WriteIntElement("SALARY_NUMBER", s.SalaryNumber);
    x.WriteElement("BASE_HOUR_SALARY", SalaryAmountText(s.BaseHourSalary, 2));
    x.WriteElement("LUNCH_LENGTH_MINUTES", SalaryAmountText(s.LunchMinutes));
    x.WriteBoolElement("PAID_LUNCH", s.PaidLunch != 0);
    x.WriteTag("/EMPLOYEE_INFO");
    x.WriteTag("HOURS_MONTH");
    hours("HOURS", s.Hours);
    hours("OVERTIME1", s.OvertimeMonth1);
    hours("OVERTIME2", s.OvertimeMonth2);
    x.WriteTag("/HOURS_MONTH");
    x.WriteTag("HOURS_WEEKS");
    x.WriteIntElement("WEEK_START", s.WeekStart);
    x.WriteIntElement("YEAR_START", s.YearStart);
    x.WriteIntElement("WEEK_END", s.WeekEnd);
    x.WriteIntElement("YEAR_END", s.YearEnd);
    hours("OVERTIME_DAY1", s.OvertimeDay1);
    hours("OVERTIME_DAY2", s.OvertimeDay2);
    hours("OVERTIME_WEEK1", s.OvertimeWeek1);
    hours("OVERTIME_WEEK2", s.OvertimeWeek2);
    hours("HOURS_EVENING", s.HoursEvening);
    hours("HOURS_NIGHT", s.HoursNight);
    hours("HOURS_SATURDAY1", s.HoursSaturday1);
    hours("HOURS_SATURDAY2", s.HoursSaturday2);
    hours("HOURS_SUNDAY", s.HoursSunday);
    hours("HOURS_OFF", s.HoursOff);
    x.WriteTag("/HOURS_WEEKS");
    x.WriteTag("SALARY_MONTH");
    amount("BASE_SALARY", s.BaseSalary);
    amount("OVERTIME", s.OvertimeMonthPay);
    // Added in double and rounded once, so it can differ by an øre from the two lines above:
    // 100.004 + 50.004 gives 150.01, while the parts show 100.00 and 50.00.
    amount("SUM", static_cast<double>(s.BaseSalary) + s.OvertimeMonthPay);
    x.WriteTag("/SALARY_MONTH");
    x.WriteTag("SALARY_WEEKS");
    amount("EVENING_NIGHT", s.EveningNightPay);
    amount("OVERTIME", s.OvertimeWeeksPay);
    amount("SATURDAY", s.SaturdayPay);
    amount("SUNDAY", s.SundayPay);
    amount("TIME_OFF", s.TimeOffPay);
    x.WriteTag("/SALARY_WEEKS");
    amount("SUM_SALARY", s.SumSalary);
    x.WriteTag("/EMPLOYEE");
    x.WriteNewLine();
  }
  x.WriteTag("/EMPLOYEES");
  x.WriteTag("/SALARY_EXPORT");
  return x.GetDocText();
}

std::string SalaryExportFileName(std::int32_t From, std::int32_t To) {
  return "SolvenarExport_Salay_" + DateText(false, true, From) + "-" + DateText(false, true, To) +
         ".xml";
}
