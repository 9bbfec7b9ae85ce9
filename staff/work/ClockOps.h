#pragma once
// Clocking an employee in and out: the work periods a clock station (and
// the overviews) open and close. They work on the employee and work tables
// handed in, so that the clock station and its tests share them.
//
// Every moment is read from the library's clock (foundation/lib/Clock).

#include <cstdint>
#include <string>

#include "records/staff/WorkRecord.h"

class TdbView;
class TdBWork;

// The employee's fields the clock operations use.
struct TClockEmployee {
  std::int32_t Fp = 0;
  std::int32_t AnsattNr = 0;
  std::string ForNavn, EtterNavn, Avd, Stilling;
  std::int32_t WorkFp = 0;
  std::int32_t LunchLengd = 0;
  bool PayedLunch = false;
  double BaseSalary = 0;
  std::int32_t SalarySetup = 0;
  std::int32_t StartLimitMin = 0;
  double StartTime = 0;
  std::int32_t KortNr = 0;
};

// The fields of an employee record (its 2,286 bytes).
TClockEmployee ClockEmployeeOf(const void* Record);

// The activity new work periods take (the station's activity lookups set it).
extern std::string CurrentActivity;

// The value rounded to the nearest whole minute.
double RoundToMinute(double Time);
// The value rounded to the minute as Floor and Ceil, one minute apart, with
// Floor <= Time <= Ceil.
void FloorCeilMinute(double Time, double& Floor, double& Ceil);

// Fills a cleared work record from the employee: number, name ("family
// first"), department, position, pay, lunch break (its start four hours
// after now, rounded to the minute) and the current activity.
void InitWorkFromEmployee(const TClockEmployee& Employee, TWorkRecord& Work);

// Clocks the employee (record Fp) in: when at work today, the open period is
// closed at the minute below now and one with Activity opened at the
// minute above (WasIn true); else a new period begins now. The employee's
// lock is released once the period is written, and on every failure. False
// when the employee cannot be read and locked or a write fails.
bool ClockInEmployee(TdbView& Employees, TdBWork& Work, std::int32_t Fp,
                     const std::string& Activity, bool& WasIn, TClockEmployee* Employee = nullptr);

// Clocks the employee out: the open period (begun today or yesterday; one
// begun yesterday is split at midnight) ends now. Without an open period a
// period of no hours is stored at the clock-out minute with a note. Work
// holds the period written. False when the employee cannot be read or the
// write fails.
bool ClockOutEmployee(TdbView& Employees, TdBWork& Work, std::int32_t Fp, TWorkRecord& Out,
                      TClockEmployee* Employee = nullptr);
