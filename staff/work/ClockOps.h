#pragma once
// Clocking an employee in and out for the clock station: the employee
// table's own operations (TdBAnsatt::ClockIn and ClockOut) with the
// employee's fields the station shows handed back.
//
// Every moment is read from the library's clock (foundation/lib/Clock).

#include <cstdint>
#include <string>

#include "records/staff/WorkRecord.h"

class TdBAnsatt;
struct TAnsattRecord;

// The employee's fields the clock station uses.
struct TClockEmployee {
  std::int32_t Fp = 0;
  std::int32_t AnsattNr = 0;
  std::string ForNavn, EtterNavn, Avd, Stilling;
  std::int32_t WorkFp = 0;
  std::int32_t KortNr = 0;
  // The day of the employee's last period when it was left open: still
  // open from an earlier day at a clock-in (it stays open), or closed by
  // this clock-out across midnight after more than 16 hours. 0: none.
  std::int32_t LeftOpenDay = 0;
};

TClockEmployee ClockEmployeeOf(const TAnsattRecord& Record);

// Clocks the employee (record Fp) in through TdBAnsatt::ClockIn; WasIn tells
// a change of activity. False when the employee cannot be read and locked or
// a write fails.
bool ClockInEmployee(TdBAnsatt& Employees, std::int32_t Fp, const std::string& Activity,
                     bool& WasIn, TClockEmployee* Employee = nullptr);

// Clocks the employee out through TdBAnsatt::ClockOut, reading the employee
// afresh so that the open period the server keeps is the current one. Out
// holds the period written.
bool ClockOutEmployee(TdBAnsatt& Employees, std::int32_t Fp, TWorkRecord& Out,
                      TClockEmployee* Employee = nullptr);
