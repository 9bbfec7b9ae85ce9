/*
 * Works out the numbers and texts that the work overview needs for new periods and for the payroll
 * file. For the file, an empty text from WorkExportSkipText means the period goes out,
 * SalaryTypeCode picks its code, and PayrollFileLine sets code, hours and pay into a line of fixed
 * width. The functions keep no state, so each result depends on the arguments alone.
 */
#include "staff/overview/WorkOverviewCalc.h"

#include <cmath>
#include <cstdio>

#include "foundation/lib/MyTime.h"

void NewPeriodTimes(double TimeOfDay, double& Start, double& End) {
  // Whole minutes first, so that a time a hair below half past (from the
  // clock's fraction) still counts as half past.
  const double minutes = std::round(TimeOfDay * 1440);
  // 7:30 gives 7.5, and 7 is odd, so the start is 8:00; 8:30 gives 8.5 and stays at 8:00. A start
  // at 16:00 would end at exactly 1.0 and takes kLastMomentOfDay.
  const double hours = minutes / 60;
  double whole = std::floor(hours);
  const double rest = hours - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2) != 0)) whole += 1;
  Start = whole / 24;
  End = Start + 8.0 / 24;
  if (End >= 1 - 1e-9) End = kLastMomentOfDay;
}

double PaidWorkHours(const TWorkRecord& Work) {
  return static_cast<double>(Work.TimerDag) + Work.TimerKveld + Work.TimerNatt;
}

// Rounding to whole minutes first keeps the minute part below 60: 7.999 hours is 480 minutes and
// gives 8.00, not 7.60.
double HoursMinutesForm(double Hours) {
  const double minutes = std::round(Hours * 60);
  return std::floor(minutes / 60) + std::fmod(minutes, 60) / 100;
}

std::string SalaryTypeCode(const TWorkTypeExport& Export, std::uint8_t Type, bool Seasonal) {
  if (Seasonal && (Type == 1 || Type == 4)) return Export.Seasonal;
  return Export.Permanent;
}

std::string WorkExportSkipText(const TWorkRecord& Work, bool TypeExported) {
  if (Work.Turnus) return "WorkData is turnus, skipped ";
  switch (Work.WorkType) {
    case 0: return "WorkData missing work type, skipped ";
    case 8: return "WorkData is laid off, skipped ";
    default: break;
  }
  // Keeps the index into kNames below within its eight entries.
  if (Work.WorkType > 8) return "WorkData missing work type, skipped ";
  if (TypeExported) return {};
  static const char* const kNames[] = {"",        "work",     "Sick",     "Holliday",
                                       "training", "\"other\"", "time off", "temporary leave"};
  return std::string("No export selected for ") + kNames[Work.WorkType] + ", skipped ";
}

namespace {

std::string Zeros(long long Value, int Width) {
  if (Value < 0) Value = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%0*lld", Width, Value);
  std::string s = text;
  // A number wider than its column keeps its last digits.
  if (static_cast<int>(s.size()) > Width) s = s.substr(s.size() - static_cast<std::size_t>(Width));
  return s;
}

// Column counts from 1. As many characters are replaced as Text has, so the line keeps its length.
void Put(std::string& Line, std::size_t Column, const std::string& Text) {
  Line.replace(Column - 1, Text.size(), Text);
}

}  // namespace

std::string PayrollFileLine(std::int32_t EmployeeNo, const std::string& SalaryType,
                            std::int32_t Department, std::int32_t Day, double PaidHours,
                            double HourlyPay) {
  std::string line(kPayrollLineLength, ' ');
  Put(line, 1, Zeros(EmployeeNo, 6));
  std::string code = SalaryType;
  if (code.size() < 6) {
    if (code.size() < 5) code = std::string(5 - code.size(), '0') + code;
  } else {
    code = code.substr(0, 5);
  }
  Put(line, 7, code);
  Put(line, 12, Zeros(Department, 12));
  Put(line, 96, DateToDDMMYY(Day));
  Put(line, 102, Zeros(std::llround(HoursMinutesForm(PaidHours) * 100), 10));
  Put(line, 112, Zeros(std::llround(HourlyPay * 100), 10));
  // The pay uses decimal hours, unlike the hours column: 7.5 hours at 200 writes 730 as hours and
  // 150000 as pay.
  Put(line, 122, Zeros(std::llround(HourlyPay * PaidHours * 100), 13));
  return line;
}

std::string PayrollFileName(std::int32_t Department) {
  return "IT" + std::to_string(Department) + "TRS.HLW";
}
