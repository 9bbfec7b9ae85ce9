#include "staff/work/ClockOps.h"

#include <cmath>
#include <memory>

#include "foundation/lib/Clock.h"
#include "records/staff/AnsattRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/WorkCalc.h"

namespace {

// The period Fp as stored now (not as cached); false when it cannot be read.
bool FreshPeriod(std::int32_t Fp, TWorkRecord& Work) {
  if (!dBWork || Fp <= 0) return false;
  dBWork->Cache.Invalidate(Fp);
  return dBWork->GetRecord(Fp, &Work);
}

bool IsOpenPeriod(const TWorkRecord& Work) { return Work.SluttTid == 0 && Work.DatoSlutt == 0; }

}  // namespace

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
  if (Employee && record->Header.RecNo > 0) {
    *Employee = ClockEmployeeOf(*record);
    // The employee's open period as it was before this clock-in: one of an
    // earlier day is left open by the clock-in.
    TWorkRecord before{};
    const auto today = static_cast<std::int32_t>(std::floor(NowDateTime()));
    if (done && !WasIn && FreshPeriod(record->WorkFp, before) && IsOpenPeriod(before) &&
        before.Dato > 0 && before.Dato < today)
      Employee->LeftOpenDay = before.Dato;
  }
  return done;
}

bool ClockOutEmployee(TdBAnsatt& Employees, std::int32_t Fp, TWorkRecord& Out,
                      TClockEmployee* Employee) {
  auto record = std::make_unique<TAnsattRecord>();
  Employees.Cache.Invalidate(Fp);
  const bool done = Employees.ClockOut(Fp, *record, Out);
  if (Employee && record->Header.RecNo > 0) {
    *Employee = ClockEmployeeOf(*record);
    // The open period this clock-out found: one of an earlier day that is
    // still open was dropped (too old), one closed now across midnight
    // after more than 16 hours was forgotten yesterday.
    TWorkRecord last{};
    const auto today = static_cast<std::int32_t>(std::floor(NowDateTime()));
    if (done && FreshPeriod(record->WorkFp, last) && last.Dato > 0 && last.Dato < today) {
      const double hours =
          ((Out.Dato + Out.SluttTid) - (last.Dato + last.StartTid)) * 24;
      if (IsOpenPeriod(last) || hours > kLongPeriodHours) Employee->LeftOpenDay = last.Dato;
    }
  }
  return done;
}
