#pragma once
// The rules of the work overview that need no screen: the times of a new
// period made from the overview, the paid hours of a period in the forms
// the payroll files take, the salary-type code of a work type, and the
// fixed-width line of the Huldt & Lillevik payroll file.
//
// Qt-free.

#include <array>
#include <cstdint>
#include <string>

#include "records/staff/WorkRecord.h"

// Start and end of a new period made at TimeOfDay (a fraction of a day):
// the start is the time rounded to the nearest whole hour (exactly half
// past goes to the even hour), the end 8 hours later; an end at or past
// midnight becomes 0.999999 (23:59:59.9).
void NewPeriodTimes(double TimeOfDay, double& Start, double& End);
inline constexpr double kLastMomentOfDay = 0.999999;

// The paid hours of a period: its day, evening and night hours.
double PaidWorkHours(const TWorkRecord& Work);
// Decimal hours in hours-and-minutes form (7.5 -> 7.30), minutes rounded.
double HoursMinutesForm(double Hours);

// The export settings of one work type (1-7): its salary-type codes for
// permanent and seasonal workers and whether it is exported.
struct TWorkTypeExport {
  std::string Permanent;
  std::string Seasonal;
  bool Export = false;
};
// The settings of work type Type (1 work, 2 sick, 3 holiday, 4 training,
// 5 other, 6 time off, 7 temporary leave) out of the staff module's table of
// export codes (index 0 work, 1 training, 2 sick, 3 holiday, 4 time off,
// 5 leave, 6 other); an empty one for another type.
template <class TCodes>
TWorkTypeExport WorkTypeExportOf(const TCodes& Codes, std::uint8_t Type) {
  static constexpr int kIndex[8] = {-1, 0, 2, 3, 1, 6, 4, 5};
  if (Type < 1 || Type > 7) return {};
  const auto& c = Codes[static_cast<std::size_t>(kIndex[Type])];
  return {c.Permanent, c.Seasonal, c.Export};
}
// The code written for a period: the seasonal one for work and training of
// a seasonal worker, else the permanent one.
std::string SalaryTypeCode(const TWorkTypeExport& Export, std::uint8_t Type, bool Seasonal);

// Why a period of this type is not exported ("" when it is): rotation and
// the types 0 and 8 always; types 1-7 when their switch is off.
std::string WorkExportSkipText(const TWorkRecord& Work, bool TypeExported);

// One line of the payroll file (164 characters, blank-filled, without the
// line break): employee number (6, zeros), salary-type code (5), the
// department (12, zeros), the day "ddmmyy" at column 96, the paid hours in
// hours-and-minutes form times 100 (10, zeros), the hourly pay times 100
// (10, zeros) and the pay of the hours times 100 (13, zeros).
std::string PayrollFileLine(std::int32_t EmployeeNo, const std::string& SalaryType,
                            std::int32_t Department, std::int32_t Day, double PaidHours,
                            double HourlyPay);
inline constexpr std::size_t kPayrollLineLength = 164;
// The payroll file's name: "IT" + department + "TRS.HLW".
std::string PayrollFileName(std::int32_t Department);
