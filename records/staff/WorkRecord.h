#pragma once
// The work period record of the server table "Work": 661 bytes, one stretch
// of an employee's time on one day (or one rotation over several days).
// Dates are day numbers; times of day are fractions of a day (0.5 = 12:00);
// hour counts are hours. The record is the wire format; reserved bytes are
// carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t WorkRecordSize = 661;

// Work period types 0-8; only type 1 carries working hours.
inline constexpr std::uint8_t WorkTypeArbeid = 1;

#pragma pack(push, 1)
struct TWorkRecord {
  TRecordHeader Header;             //   0
  ShortStr<40> Navn;                //  49 employee's name
  std::int32_t AnsattNr;            //  90 employee number
  std::int32_t AnsattFp;            //  94 the employee's record number
  std::int32_t Dato;                //  98 date of the period (start date)
  std::int32_t DatoSlutt;           // 102 end date; 0 while open
  double BaseSalary;                // 106 hourly pay
  ShortStr<255> Note;               // 114
  std::uint8_t Approved;            // 370
  ShortStr<30> ApprovedBy;          // 371
  ShortStr<30> Activity;            // 402 activity code (category "WT")
  double CardIn;                    // 433 time of day of the clock-in
  double CardOut;                   // 441 time of day of the clock-out
  double StartTid;                  // 449 start time that counts
  double SluttTid;                  // 457 end time that counts; 0: still open
  double Lunch1Start;               // 465
  std::int32_t Lunch1Lengd;         // 473 minutes
  std::uint8_t PayedLunch1;         // 477
  double Lunch2Start;               // 478
  std::int32_t Lunch2Lengd;         // 486 minutes
  std::uint8_t PayedLunch2;         // 490
  float TimerDag;                   // 491 hours in the day band
  float TimerKveld;                 // 495 hours in the evening band
  float TimerNatt;                  // 499 hours in the night band
  ShortStr<30> Stilling;            // 503 position (category "WP")
  ShortStr<30> Avd;                 // 534 department (category "AD")
  std::uint8_t Turnus;              // 565 a rotation period over several days
  std::uint8_t WorkType;            // 566 kind of period 0-8
  std::uint8_t Reserved567[4];      // 567
  ShortStr<40> Prosjekt;            // 571
  std::uint8_t Reserved612[2];      // 612 two flag bytes, cleared on copy
  std::uint8_t Overtime100;         // 614 all hours count as 100 % overtime
  std::uint8_t Reserved615[9];      // 615
  double TzOffset;                  // 624 the workstation's distance from UTC, days
  double ExportedAt;                // 632 last base-hours export
  ShortStr<20> ExportedBy;          // 640
};
#pragma pack(pop)

static_assert(sizeof(TWorkRecord) == WorkRecordSize);
static_assert(std::is_trivially_copyable_v<TWorkRecord>);
static_assert(offsetof(TWorkRecord, AnsattFp) == 94);
static_assert(offsetof(TWorkRecord, Note) == 114);
static_assert(offsetof(TWorkRecord, Approved) == 370);
static_assert(offsetof(TWorkRecord, Activity) == 402);
static_assert(offsetof(TWorkRecord, StartTid) == 449);
static_assert(offsetof(TWorkRecord, SluttTid) == 457);
static_assert(offsetof(TWorkRecord, Lunch1Start) == 465);
static_assert(offsetof(TWorkRecord, PayedLunch1) == 477);
static_assert(offsetof(TWorkRecord, Lunch2Start) == 478);
static_assert(offsetof(TWorkRecord, PayedLunch2) == 490);
static_assert(offsetof(TWorkRecord, TimerDag) == 491);
static_assert(offsetof(TWorkRecord, TimerNatt) == 499);
static_assert(offsetof(TWorkRecord, Stilling) == 503);
static_assert(offsetof(TWorkRecord, Turnus) == 565);
static_assert(offsetof(TWorkRecord, WorkType) == 566);
static_assert(offsetof(TWorkRecord, Prosjekt) == 571);
static_assert(offsetof(TWorkRecord, Overtime100) == 614);
static_assert(offsetof(TWorkRecord, TzOffset) == 624);
static_assert(offsetof(TWorkRecord, ExportedBy) == 640);

// Server functions of table "Work" (request 55).
namespace WorkFn {
// The employee's (I1) last period: I2 its record number, I3 its type, S1
// and S2 its clock-in and clock-out date-times (S2 empty while open).
inline constexpr std::int16_t LastClockTimes = 2001;
// A period of the employee (I1) started today between hours I2 and I3: I2.
inline constexpr std::int16_t FindPeriodInHours = 2002;
// The employee's (I1) open period, else the last one: I2.
inline constexpr std::int16_t CurrentPeriod = 2004;
// A stored period that overlaps S1-S2 (S2 empty: still open) of the period
// I1 (0 for a new one) of employee record I2: I2 the other period.
inline constexpr std::int16_t FindOverlap = 2005;
// The employee's (I1) open period begun within S1-S2: I1.
inline constexpr std::int16_t FindOpenCheckIn = 2007;
// The work hours recalculated: I1 the set-up, I2 first day, I3 last day;
// I1 answers the count of periods recalculated.
inline constexpr std::int16_t RecalcWorkHours = 2008;
}  // namespace WorkFn

// Lists of table "Work".
namespace WorkView {
// One employee's periods (L1 the employee record number, L2-L3 the days,
// 0 open), by day, with a sum line of the hours.
inline constexpr std::int16_t EmployeeType = 1002;
// The hour sums (view 1001 of each): per activity and employee between two
// days (L2-L3, filter the activity); per employee and ISO week or summed
// over weeks (L1-L2 the weeks, L3 the year; filter the option letters, "|"
// and the employee, column 0 the week in the per-week mode); each
// employee's normal hours (column 2) and long-shift overtime (column 3)
// between two days (L2-L3, filter the activity).
inline constexpr std::int16_t HoursPerActivityType = 1003;
inline constexpr std::int16_t HoursPerWeekType = 1005;
inline constexpr std::int16_t LongShiftType = 1006;
inline constexpr std::int16_t SumView = 1001;
}  // namespace WorkView
