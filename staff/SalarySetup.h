#pragma once
// The six salary set-ups and the work-hour graph limits of the staff-time
// code. The system settings record holds both; loading it copies them here
// (entry for entry). Until then each set-up holds the defaults below.
//
// Qt-free.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/lib/ShortStr.h"

inline constexpr int SalarySetupCount = 6;

// Shift boundaries used when a set-up has none (hours of the day).
inline constexpr double DefaultDagStart = 7;
inline constexpr double DefaultKveldStart = 19;
inline constexpr double DefaultNattStart = 21;

// One salary set-up (257 bytes; all numbers are doubles): the system
// settings record's own layout.
#include "records/shell/SystemConfigRecord.h"
static_assert(sizeof(TSalarySetup) == 257);
static_assert(std::is_trivially_copyable_v<TSalarySetup>);
static_assert(offsetof(TSalarySetup, DagStart) == 41);
static_assert(offsetof(TSalarySetup, NattStart) == 57);
static_assert(offsetof(TSalarySetup, Feriepenger) == 249);

// The limits and colours of the work-hour graphs: hours per day, week and
// month below which a bar is "low" and above which it is "high", and the
// colours (0x00BBGGRR) of the three bands for day, week and month.
struct TWorkHourLimits {
  double DayLow;
  double DayHigh;
  double WeekLow;
  double WeekHigh;
  double MndLow;
  double MndHigh;
  std::uint32_t ColDayLow, ColDayMedium, ColDayHigh;
  std::uint32_t ColWeekLow, ColWeekMedium, ColWeekHigh;
  std::uint32_t ColMndLow, ColMndMedium, ColMndHigh;
};

// The shared table of the six set-ups (index 0 is set-up 1).
extern TSalarySetup SalarySetups[SalarySetupCount];
// The work-hour graph limits.
extern TWorkHourLimits WorkHourLimits;

// A set-up with the defaults: day 7, evening 19, night 21, night addition
// 40 %, Saturday high rate 50 % from 13, Sunday 100 %, weekly overtime 50 %
// after 40 hours and 100 % after 50 hours, long shifts 50 % after 10 hours;
// every other field 0.
TSalarySetup DefaultSalarySetup();
// The defaults of the graph limits: 7.5 and 9 hours a day, 40 and 48 a week,
// 140 and 180 a month; green below, yellow between, red above.
TWorkHourLimits DefaultWorkHourLimits();
// Puts the defaults into SalarySetups and WorkHourLimits.
void ResetSalarySettings();

// The day, evening and night start hours of set-up SetUp (1-based). A
// number outside 1-6, or a set-up whose three hours are all 0 (not set),
// gives 7, 19 and 21.
void SalaryShiftStarts(std::int32_t SetUp, double& DagStart, double& KveldStart,
                       double& NattStart);
