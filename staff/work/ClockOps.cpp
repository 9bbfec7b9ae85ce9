#include "staff/work/ClockOps.h"

#include <memory>

#include "records/staff/AnsattRecord.h"
#include "staff/MyAnsatt.h"

TClockEmployee ClockEmployeeOf(const TAnsattRecord& Record) {
  TClockEmployee e;
  e.Fp = Record.Header.RecNo;
  e.AnsattNr = Record.AnsattNr;
  e.ForNavn = Record.ForNavn.get();
  e.EtterNavn = Record.EtterNavn.get();
  e.Avd = Record.Avd.get();
  e.Stilling = Record.Stilling.get();
  e.WorkFp = Record.WorkFp;
  e.KortNr = Record.KortNr;
  return e;
}

bool ClockInEmployee(TdBAnsatt& Employees, std::int32_t Fp, const std::string& Activity,
                     bool& WasIn, TClockEmployee* Employee) {
  auto record = std::make_unique<TAnsattRecord>();
  const bool done = Employees.ClockIn(Fp, Activity, WasIn, *record);
  if (Employee && record->Header.RecNo > 0) *Employee = ClockEmployeeOf(*record);
  return done;
}

bool ClockOutEmployee(TdBAnsatt& Employees, std::int32_t Fp, TWorkRecord& Out,
                      TClockEmployee* Employee) {
  auto record = std::make_unique<TAnsattRecord>();
  Employees.Cache.Invalidate(Fp);
  const bool done = Employees.ClockOut(Fp, *record, Out);
  if (Employee && record->Header.RecNo > 0) *Employee = ClockEmployeeOf(*record);
  return done;
}
