#include "staff/work/ClockOps.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"
#include "foundation/lib/ShortStr.h"
#include "records/staff/AnsattRecord.h"
#include "staff/MyWork.h"
#include "staff/WorkCalc.h"


namespace {

// Offsets of the employee record's fields.
constexpr std::size_t kForNavn = 49, kEtterNavn = 90, kAvd = 377, kWorkFp = 408, kStilling = 1223,
                      kLunchLengd = 1599, kPayedLunch = 1603, kBaseSalary = 1604,
                      kSalarySetup = 2139, kStartLimitMin = 2268, kStartTime = 2272,
                      kKortNr = 2281;

template <class T>
T ValueAt(const unsigned char* Bytes, std::size_t Offset) {
  T v{};
  std::memcpy(&v, Bytes + Offset, sizeof v);
  return v;
}

std::string TextAt(const unsigned char* Bytes, std::size_t Offset, std::size_t Max) {
  const std::size_t n = std::min<std::size_t>(Bytes[Offset], Max);
  return std::string(reinterpret_cast<const char*>(Bytes + Offset + 1), n);
}

std::int32_t Today() { return static_cast<std::int32_t>(std::floor(NowDateTime())); }
double TimeOfDay() {
  const double now = NowDateTime();
  return now - std::floor(now);
}

// The period as a new record: no number, no record or system id.
void AsNewRecord(TWorkRecord& Work) {
  Work.Header.RecNo = 0;
  Work.Header.RecId = 0;
  Work.Header.SysId = 0;
  Work.Header.Flags = static_cast<std::uint8_t>((Work.Header.Flags | RecFlagActive) & ~RecFlagLocked);
}

std::string WithLine(const std::string& Note, const std::string& Line) {
  std::string n = Note;
  if (!n.empty() && n.find_first_not_of(" \r\n") != std::string::npos) n += "\r\n";
  return (n + Line).substr(0, 255);
}

bool ReadEmployee(TdbView& Employees, std::int32_t Fp, bool Lock, TClockEmployee& Out,
                  std::unique_ptr<TAnsattRecord>& Buffer) {
  Buffer = std::make_unique<TAnsattRecord>();
  std::memset(Buffer.get(), 0, sizeof(TAnsattRecord));
  if (Fp <= 0) return false;
  const bool read = Lock ? Employees.ReadAndLock(Fp, Buffer.get()) : Employees.GetRecord(Fp, Buffer.get());
  if (!read || (Buffer->Header.Flags & RecFlagActive) == 0) {
    if (read && Lock) Employees.UnlockRecord(Buffer.get());
    return false;
  }
  Out = ClockEmployeeOf(Buffer.get());
  return true;
}

}  // namespace

TClockEmployee ClockEmployeeOf(const void* Record) {
  const auto* b = static_cast<const unsigned char*>(Record);
  TClockEmployee e;
  TRecordHeader h;
  std::memcpy(&h, b, sizeof h);
  e.Fp = h.RecNo;
  e.AnsattNr = ValueAt<std::int32_t>(b, offsetof(TAnsattRecord, AnsattNr));
  e.ForNavn = TextAt(b, kForNavn, 40);
  e.EtterNavn = TextAt(b, kEtterNavn, 40);
  e.Avd = TextAt(b, kAvd, 30);
  e.Stilling = TextAt(b, kStilling, 30);
  e.WorkFp = ValueAt<std::int32_t>(b, kWorkFp);
  e.LunchLengd = ValueAt<std::int32_t>(b, kLunchLengd);
  e.PayedLunch = b[kPayedLunch] != 0;
  e.BaseSalary = ValueAt<double>(b, kBaseSalary);
  e.SalarySetup = ValueAt<std::int32_t>(b, kSalarySetup);
  e.StartLimitMin = ValueAt<std::int32_t>(b, kStartLimitMin);
  e.StartTime = ValueAt<double>(b, kStartTime);
  e.KortNr = ValueAt<std::int32_t>(b, kKortNr);
  return e;
}

double RoundToMinute(double Time) { return std::round(Time * 1440) / 1440; }

void FloorCeilMinute(double Time, double& Floor, double& Ceil) {
  const double rounded = RoundToMinute(Time);
  if (rounded > Time) {
    Ceil = rounded;
    Floor = rounded - 1.0 / 1440;
  } else {
    Floor = rounded;
    Ceil = rounded + 1.0 / 1440;
  }
}

void InitWorkFromEmployee(const TClockEmployee& Employee, TWorkRecord& Work) {
  Work.AnsattFp = Employee.Fp;
  Work.AnsattNr = Employee.AnsattNr;
  Work.Navn.set((Employee.EtterNavn + " " + Employee.ForNavn).substr(0, 40));
  Work.Avd.set(Employee.Avd.substr(0, 30));
  Work.Stilling.set(Employee.Stilling.substr(0, 30));
  Work.BaseSalary = Employee.BaseSalary;
  Work.Lunch1Lengd = Employee.LunchLengd;
  Work.PayedLunch1 = Employee.PayedLunch ? 1 : 0;
  Work.Activity.set(CurrentActivity.substr(0, 30));
  // The first lunch break starts four hours after the period's start.
  Work.Lunch1Start = RoundToMinute(TimeOfDay() + 4.0 / 24);
  if (Work.Lunch1Start >= 1) Work.Lunch1Start -= 1;
}

bool ClockInEmployee(TdbView& Employees, TdBWork& Work, std::int32_t Fp,
                     const std::string& Activity, bool& WasIn, TClockEmployee* EmployeeOut) {
  const std::string activity = Activity.substr(0, 30);
  WasIn = false;
  TClockEmployee e;
  std::unique_ptr<TAnsattRecord> employee;
  if (!ReadEmployee(Employees, Fp, true, e, employee)) return false;
  if (EmployeeOut) *EmployeeOut = e;
  auto release = [&] {
    Employees.UnlockRecord(employee.get());
    Employees.Cache.Invalidate(Fp);
  };
  const std::int32_t today = Today();
  auto w = std::make_unique<TWorkRecord>();

  // At work now: the open period ends at the minute below now and one with
  // the new activity begins at the minute above.
  if (e.WorkFp > 0 && Work.GetRecord(e.WorkFp, w.get()) && w->Dato == today && w->SluttTid == 0) {
    WasIn = true;
    const double now = TimeOfDay();
    double floor = 0, ceil = 0;
    FloorCeilMinute(now, floor, ceil);
    if (!Work.ReadAndLock(e.WorkFp, w.get())) {
      release();
      return false;
    }
    w->DatoSlutt = today;
    w->SluttTid = floor;
    w->CardOut = now;
    SplitWorkHours(e.SalarySetup, *w);
    if (!Work.WriteRecord(w.get())) {
      Work.UnlockRecord(w.get());
      release();
      return false;
    }
    AsNewRecord(*w);
    w->Dato = today;
    w->DatoSlutt = 0;
    w->CardIn = now;
    w->StartTid = ceil;
    w->SluttTid = 0;
    w->CardOut = 0;
    w->Activity.set(activity);
    SetRecChangeFlags(1, w.get());
    SplitWorkHours(e.SalarySetup, *w);
    const bool written = Work.WriteRecord(w.get());
    release();
    return written;
  }

  // A new period from now.
  std::memset(w.get(), 0, sizeof(TWorkRecord));
  Work.InitRecord(w.get());
  InitWorkFromEmployee(e, *w);
  w->Turnus = 0;
  w->WorkType = WorkTypeArbeid;
  w->Dato = today;
  const double now = TimeOfDay();
  w->CardIn = now;
  w->StartTid = RoundToMinute(now);
  // A clock-in shortly before the fixed start counts from the fixed start.
  if (e.StartLimitMin > 0 && e.StartTime > 0) {
    const double minutes = (e.StartTime - now) * 1440;
    if (minutes > 0 && minutes < e.StartLimitMin) w->StartTid = RoundToMinute(e.StartTime);
  }
  // The lunch breaks of a period begun today around this hour.
  std::int32_t earlier = 0;
  const int hour = static_cast<int>(now * 24);
  auto found = std::make_unique<TWorkRecord>();
  if (Work.FindPeriodInHours(Fp, hour - 2, hour + 1, earlier) && Work.GetRecord(earlier, found.get())) {
    w->Lunch1Start = RoundToMinute(found->Lunch1Start);
    w->Lunch1Lengd = found->Lunch1Lengd;
    w->PayedLunch1 = found->PayedLunch1;
    w->Lunch2Start = RoundToMinute(found->Lunch2Start);
    w->Lunch2Lengd = found->Lunch2Lengd;
    w->PayedLunch2 = found->PayedLunch2;
  }
  w->Activity.set(activity);
  w->WorkType = WorkTypeArbeid;
  SetRecChangeFlags(1, w.get());
  const bool written = Work.WriteRecord(w.get());
  release();
  return written;
}

bool ClockOutEmployee(TdbView& Employees, TdBWork& Work, std::int32_t Fp, TWorkRecord& Out,
                      TClockEmployee* EmployeeOut) {
  TClockEmployee e;
  std::unique_ptr<TAnsattRecord> employee;
  Employees.Cache.Invalidate(Fp);
  if (!ReadEmployee(Employees, Fp, false, e, employee)) return false;
  if (EmployeeOut) *EmployeeOut = e;
  const std::int32_t today = Today();
  const double nowMoment = NowDateTime();
  const double now = nowMoment - std::floor(nowMoment);

  std::int32_t open = e.WorkFp;
  if (open <= 0) Work.FindOpenCheckIn(Fp, today - 1, nowMoment, open);
  auto w = std::make_unique<TWorkRecord>();
  bool locked = open > 0 && Work.ReadAndLock(open, w.get());
  auto fresh = [&](const std::string& Note) {
    if (locked) Work.UnlockRecord(w.get());
    locked = false;
    std::memset(w.get(), 0, sizeof(TWorkRecord));
    Work.InitRecord(w.get());
    InitWorkFromEmployee(e, *w);
    w->WorkType = WorkTypeArbeid;
    w->Dato = today;
    // Without a clock-in the period starts where it ends: no hours.
    w->CardIn = now;
    w->StartTid = RoundToMinute(now);
    w->Note.set(Note);
  };
  if (!locked || (w->Header.Flags & RecFlagActive) == 0) {
    fresh("Check-In not found\r\n");
  } else if (w->Dato < today - 1) {
    fresh("Check-In not found, not checked in today or yesterday");
  }

  // A period begun before today ends just before midnight and goes on just
  // after it.
  if (w->Dato > 0 && w->Dato < today) {
    const std::string note = w->Note.get();
    w->DatoSlutt = w->Dato;
    w->CardOut = 0.999999;
    w->SluttTid = 0.999999;
    SplitWorkHours(e.SalarySetup, *w);
    w->Note.set(WithLine(note, LanText("¦Auto-Ut før midnatt¦Auto check out before midnight¦¦")));
    if (!Work.WriteRecord(w.get())) {
      if (locked) Work.UnlockRecord(w.get());
      return false;
    }
    locked = false;
    AsNewRecord(*w);
    w->Dato = today;
    w->DatoSlutt = today;
    w->StartTid = 0.00001;
    w->CardIn = 0.00001;
    w->Note.set(WithLine(note, LanText("¦Auto-fortsatt etter midnatt¦Auto continue after midnight¦¦")));
  }

  w->DatoSlutt = today;
  w->CardOut = now;
  w->SluttTid = RoundToMinute(now);
  SplitWorkHours(e.SalarySetup, *w);
  SetRecChangeFlags(4, w.get());
  const bool written = Work.WriteRecord(w.get());
  if (!written && locked) Work.UnlockRecord(w.get());
  Employees.Cache.Invalidate(Fp);
  Out = *w;
  return written;
}
