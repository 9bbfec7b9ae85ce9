#pragma once
// What the work overview, the timesheets and the monthly salary view ask of
// the server beyond the work period itself: the 199-byte month summary of
// one employee (hours, overtime, supplements and pay over a From-To), the
// alternative views of the work periods' list, the month list of the
// employees, and who may stamp periods as exported or approve them.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t WorkSummarySize = 199;

// The month summary of one employee (request 59 on table "Work"). The
// request is zero-filled with the employee's record number, From, To and
// the only-approved flag set; the reply fills the rest. Hours and amounts
// are 4-byte singles; the hours are decimal hours.
#pragma pack(push, 1)
struct TWorkSummary {
  std::int32_t AnsattFp;        //   0 request: the employee's record number
  std::int32_t AnsattNr;        //   4 employee number
  ShortStr<60> Navn;            //   8 employee name
  float BaseHourSalary;         //  69 base pay per hour
  std::uint8_t PaidLunch;       //  73
  std::int32_t LunchMinutes;    //  74
  std::int32_t WeekStart;       //  78 first week of the overtime weeks
  std::int32_t WeekEnd;         //  82 last week
  std::int32_t YearStart;       //  86 year of the first week
  std::int32_t YearEnd;         //  90 year of the last week
  std::int32_t From;            //  94 day number
  std::int32_t To;              //  98 day number
  std::int32_t SalaryNumber;    // 102
  std::uint8_t OnlyApproved;    // 106 request: only approved periods count
  float OvertimeDay1;           // 107
  float OvertimeDay2;           // 111
  float OvertimeWeek1;          // 115
  float OvertimeWeek2;          // 119
  float OvertimeMonth1;         // 123
  float OvertimeMonth2;         // 127
  float Unused131;              // 131
  float HoursEvening;           // 135
  float HoursNight;             // 139
  float HoursSaturday1;         // 143
  float HoursSaturday2;         // 147
  float HoursSunday;            // 151
  float Unused155;              // 155
  float HoursOff;               // 159 time off taken
  float Hours;                  // 163 hours in the period
  float BaseSalary;             // 167 base pay for the month
  float OvertimeMonthPay;       // 171
  float EveningNightPay;        // 175
  float OvertimeWeeksPay;       // 179
  float SaturdayPay;            // 183
  float SundayPay;              // 187
  float TimeOffPay;             // 191
  float SumSalary;              // 195
};
#pragma pack(pop)

static_assert(sizeof(TWorkSummary) == WorkSummarySize);
static_assert(std::is_trivially_copyable_v<TWorkSummary>);
static_assert(offsetof(TWorkSummary, BaseHourSalary) == 69);
static_assert(offsetof(TWorkSummary, LunchMinutes) == 74);
static_assert(offsetof(TWorkSummary, From) == 94);
static_assert(offsetof(TWorkSummary, OnlyApproved) == 106);
static_assert(offsetof(TWorkSummary, OvertimeDay1) == 107);
static_assert(offsetof(TWorkSummary, HoursEvening) == 135);
static_assert(offsetof(TWorkSummary, HoursOff) == 159);
static_assert(offsetof(TWorkSummary, Hours) == 163);
static_assert(offsetof(TWorkSummary, SumSalary) == 195);

// The summary's function on table "Work" (request 59).
namespace WorkSummaryFn {
inline constexpr std::int16_t Summary = 2009;
}  // namespace WorkSummaryFn

// The alternative views of the work periods' list (type 1002).
namespace WorkListView {
inline constexpr std::int16_t Periods = 1;      // date, employee, activity, start, end, hours
inline constexpr std::int16_t Approval = 2;     // with type and approval
inline constexpr std::int16_t Export = 4;       // with approval and the export stamp
inline constexpr std::int16_t Rotation = 5;     // rotation periods: from, to, days
inline constexpr std::int16_t Timesheet = 25;   // a timesheet's day table
inline constexpr std::int16_t Bands = 26;       // day, evening and night hours per period
inline constexpr std::int16_t AllOvertime = 30; // a timesheet's day table with every band
}  // namespace WorkListView

// The month list of the employees (table "Ansatt", type 1010): L1 the
// employee (0 every one), L2-L3 From and To; filter "D" decimal hours, "A"
// only approved periods, then "|" and a department.
namespace AnsattMonthView {
inline constexpr std::int16_t Type = 1010;
inline constexpr std::int16_t Hours = 1;
inline constexpr std::int16_t Pay = 2;
}  // namespace AnsattMonthView

// The export right of the base-hours export: the staff-administration right
// or a level above 9. Only such users stamp or clear a period's export.
inline constexpr int WorkExportArea = 28;
inline constexpr bool MayExportWork(std::int32_t Level, bool StaffAdminRight) {
  return Level > 9 || StaffAdminRight;
}
// Approving periods: users above level 7, and the logins of producer
// members (their pickers' periods).
inline constexpr bool MayApproveWork(std::int32_t Level, bool ProducerLogin) {
  return Level > 7 || ProducerLogin;
}
