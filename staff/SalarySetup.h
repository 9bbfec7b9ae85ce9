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

#pragma pack(push, 1)
// One salary set-up (257 bytes; all numbers are doubles).
struct TSalarySetup {
  ShortStr<40> SalaryName;          //   0 name of the set-up
  double DagStart;                  //  41 hour the day shift starts
  double KveldStart;                //  49 hour the evening shift starts
  double NattStart;                 //  57 hour the night shift starts
  double KveldTillegg;              //  65 evening addition, %
  double NattTillegg;               //  73 night addition, %
  double SaturdayLowRate;           //  81 Saturday addition before the Saturday hour, %
  double SaturDayHighStart;         //  89 the Saturday hour after which the high rate applies
  double SaturdayHighRate;          //  97 Saturday addition after that hour, %
  double SundayRate;                // 105 Sunday addition, %
  double DayOvertid1Prosent;        // 113 daily overtime, low rate, %
  double DayOvertid2Prosent;        // 121 daily overtime, high rate, %
  double WeekOvertid1Prosent;       // 129 weekly overtime, low rate, %
  double WeekOvertid2Prosent;       // 137 weekly overtime, high rate, %
  double MndOvertid1Prosent;        // 145 monthly overtime, low rate, %
  double MndOvertid2Prosent;        // 153 monthly overtime, high rate, %
  double LongShiftProsent;          // 161 addition for long shifts, %
  double DayOvertid1Hr;             // 169 hours per day before the low overtime rate
  double DayOvertid2Hr;             // 177 hours per day before the high rate
  double WeekOvertid1Hr;            // 185 the same per week, low rate
  double WeekOvertid2Hr;            // 193 per week, high rate
  double MndOvertid1Hr;             // 201 per month, low rate
  double MndOvertid2Hr;             // 209 per month, high rate
  double LongShiftOvertidHr;        // 217 hours after which a shift counts as long
  double ShiftLenOvertimeProsent;   // 225 overtime by shift length only, %
  double ShiftLenTimer;             // 233 ... after this time (a time of day)
  double ShiftLenTimerBetween;      // 241 ... hours between shifts (a time of day)
  double Feriepenger;               // 249 holiday pay rate, %
};
#pragma pack(pop)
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
