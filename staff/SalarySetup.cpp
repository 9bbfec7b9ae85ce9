/*
 * Keeps the salary set-ups and graph limits in two globals that start with built-in defaults and
 * are overwritten in place when settings arrive. The two Receive functions take the settings as
 * plain memory and arrays, so the settings' own types are not needed here. Readers use the globals
 * directly, or call SalaryShiftStarts, which turns a 1-based set-up number into an index and falls
 * back to default hours. Nothing signals a change: a value already read stays old until it is read
 * again.
 */
#include "staff/SalarySetup.h"

#include <cstring>

#include "staff/SalarySettingsIn.h"

namespace {

// Red sits in the lowest byte, so kRed is 0x0000FF and kYellow 0x00FFFF. Arguments must be 0-255;
// a larger one would spill into the next colour.
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return r | (g << 8) | (b << 16);
}

constexpr std::uint32_t kGreen = Rgb(0, 128, 0);
constexpr std::uint32_t kYellow = Rgb(255, 255, 0);
constexpr std::uint32_t kRed = Rgb(255, 0, 0);

// The defaults, in the order of the fields.
constexpr TSalarySetup kDefaultSetup = {
    {},                 // SalaryName
    DefaultDagStart,    // DagStart
    DefaultKveldStart,  // KveldStart
    DefaultNattStart,   // NattStart
    0,                  // KveldTillegg
    40,                 // NattTillegg
    0,                  // SaturdayLowRate
    13,                 // SaturDayHighStart
    50,                 // SaturdayHighRate
    100,                // SundayRate
    0,                  // DayOvertid1Prosent
    0,                  // DayOvertid2Prosent
    50,                 // WeekOvertid1Prosent
    100,                // WeekOvertid2Prosent
    0,                  // MndOvertid1Prosent
    0,                  // MndOvertid2Prosent
    50,                 // LongShiftProsent
    0,                  // DayOvertid1Hr
    0,                  // DayOvertid2Hr
    40,                 // WeekOvertid1Hr
    50,                 // WeekOvertid2Hr
    0,                  // MndOvertid1Hr
    0,                  // MndOvertid2Hr
    10,                 // LongShiftOvertidHr
    0,                  // ShiftLenOvertimeProsent
    0,                  // ShiftLenTimer
    0,                  // ShiftLenTimerBetween
    0,                  // Feriepenger
};

// Filled by position: three low/high pairs, then low, medium and high colours, so the order must
// follow the fields of TWorkHourLimits.
constexpr TWorkHourLimits kDefaultLimits = {
    7.5, 9, 40, 48, 140, 180,
    kGreen, kYellow, kRed,  // day
    kGreen, kYellow, kRed,  // week
    kGreen, kYellow, kRed,  // month
};

}  // namespace

// Constant-initialised: the defaults hold from the program's first moment.
TSalarySetup SalarySetups[SalarySetupCount] = {kDefaultSetup, kDefaultSetup, kDefaultSetup,
                                               kDefaultSetup, kDefaultSetup, kDefaultSetup};
TWorkHourLimits WorkHourLimits = kDefaultLimits;

TSalarySetup DefaultSalarySetup() { return kDefaultSetup; }

TWorkHourLimits DefaultWorkHourLimits() { return kDefaultLimits; }

void ResetSalarySettings() {
  for (auto& s : SalarySetups) s = DefaultSalarySetup();
  WorkHourLimits = DefaultWorkHourLimits();
}

void SalaryShiftStarts(std::int32_t SetUp, double& DagStart, double& KveldStart,
                       double& NattStart) {
  // The defaults go in first, so each early return below leaves all three results set.
  DagStart = DefaultDagStart;
  KveldStart = DefaultKveldStart;
  NattStart = DefaultNattStart;
  if (SetUp < 1 || SetUp > SalarySetupCount) return;
  const TSalarySetup& s = SalarySetups[SetUp - 1];
  // Only three zeros together mean "not set". A single 0 is kept as midnight: 6, 18 and 0 come
  // back unchanged.
  if (s.DagStart == 0 && s.KveldStart == 0 && s.NattStart == 0) return;
  DagStart = s.DagStart;
  KveldStart = s.KveldStart;
  NattStart = s.NattStart;
}


void ReceiveSalarySetups(const void* Setups, std::size_t Bytes) {
  // All or nothing: the table takes 6 x 257 = 1542 bytes, so 1541 bytes change nothing and
  // anything past 1542 is ignored.
  if (!Setups || Bytes < sizeof SalarySetups) return;
  std::memcpy(SalarySetups, Setups, sizeof SalarySetups);
}

void ReceiveWorkHourLimits(const double (&Limits)[6], const std::int32_t (&Colours)[9]) {
  TWorkHourLimits& l = WorkHourLimits;
  l.DayLow = Limits[0];
  l.DayHigh = Limits[1];
  l.WeekLow = Limits[2];
  l.WeekHigh = Limits[3];
  l.MndLow = Limits[4];
  l.MndHigh = Limits[5];
  // The table's order ties each incoming colour to its field: Colours[4] lands in ColWeekMedium.
  std::uint32_t* colours[] = {&l.ColDayLow,  &l.ColDayMedium,  &l.ColDayHigh,
                              &l.ColWeekLow, &l.ColWeekMedium, &l.ColWeekHigh,
                              &l.ColMndLow,  &l.ColMndMedium,  &l.ColMndHigh};
  for (int k = 0; k < 9; ++k) *colours[k] = static_cast<std::uint32_t>(Colours[k]);
}
