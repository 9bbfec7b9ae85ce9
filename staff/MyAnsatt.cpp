/*
 * Holds the client side of the employee tables: lookups by number, name, card and password, and
 * the clocking in and out that creates and closes work periods. The lookups send their question
 * through dBLink in variables that also receive the answer, and count it as valid only when
 * LastQueryResult is above 0. Clocking starts from the employee record, whose WorkFp points at the
 * current period, fills a TWorkRecord from it and stores that through dBWork. Dates are whole day
 * numbers and times are fractions of a day.
 */
#include "staff/MyAnsatt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "records/staff/WorkRecord.h"
#include "staff/MyWork.h"
#include "staff/WorkCalc.h"

TdBAnsatt* dBAnsatt = nullptr;
TdBAnsatt2* dBAnsatt2 = nullptr;
TdBAnsattSert* dBAnsattSert = nullptr;
TdBAnsattDocLink* dBAnsattDocLink = nullptr;
TdBAnsattItem* dBAnsattItem = nullptr;

// Shared by the employee tables: constructing a TdBAnsatt, or the derived TdBAnsatt2, clears it,
// and InitWorkFromEmployee copies it into new periods.
std::string CurrentActivity;
TFixedLunchBreaks FixedLunchBreaks;

namespace {

constexpr double kMinute = 1.0 / 1440.0;

// The time-of-day part of a date-time.
double TimeOfDay(double DateTime) { return DateTime - std::floor(DateTime); }

// Work functions the clock operations ask (request 55 on table "Work").
constexpr std::int16_t kWorkFindPeriodInHours = 2002;
constexpr std::int16_t kWorkFindOpenCheckIn = 2007;

// A work period of the employee started today within the hour window; 0
// when none (or the server does not answer).
std::int32_t FindPeriodInHours(std::int32_t EmployeeFp, std::int32_t FromHour,
                               std::int32_t ToHour) {
  if (!dBWork || !dBLink) return 0;
  std::int32_t i1 = EmployeeFp, i2 = FromHour, i3 = ToHour;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(dBWork->TableNo, kWorkFindPeriodInHours, i1, i2, i3, s1, s2,
                                   s3) ||
      dBLink->LastQueryResult <= 0)
    return 0;
  // The answer comes back in i2, which went out as the from hour. A negative value is turned into
  // 0, meaning none.
  return std::max(0, i2);
}

// The employee's open period between From and To; 0 when none.
std::int32_t FindOpenCheckIn(std::int32_t EmployeeFp, double From, double To) {
  if (!dBWork || !dBLink) return 0;
  std::int32_t i1 = EmployeeFp, i2 = 0, i3 = 0;
  // The bounds travel as texts because they are date-times; i1 carries the employee out and the
  // period found back.
  std::string s1 = DateTimeText(0, From), s2 = DateTimeText(0, To), s3;
  if (!dBLink->QueryDataBase(dBWork->TableNo, kWorkFindOpenCheckIn, i1, i2, i3, s1, s2,
                                   s3) ||
      dBLink->LastQueryResult <= 0)
    return 0;
  return std::max(0, i1);
}

// Clears the record number and ids, so the record is stored as new.
void MakeNew(TWorkRecord& Work) {
  Work.Header.RecNo = 0;
  Work.Header.RecId = 0;
  Work.Header.SysId = 0;
}

// A note with a line added (after a line break when the note has text).
std::string NoteWith(const std::string& Note, const std::string& Line) {
  return StrIsBlank(Note) ? Line : Note + "\r\n" + Line;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdBAnsatt

TdBAnsatt::TdBAnsatt(TEntityWindow* Owner) : TTableEditForm(Owner, "Ansatt", AnsattRecordSize) {
  Caption1 = "¦Ansatt¦Employee¦Ansatt¦¦";
  Caption2 = "¦Ansatte¦Employees¦Ansatte¦¦";
  CurrentActivity.clear();
}

void TdBAnsatt::GetRecordText(const void* Record, std::string& Text) {
  const auto* a = static_cast<const TAnsattRecord*>(Record);
  Text = a->EtterNavn.get() + " " + a->ForNavn.get();
}

bool TdBAnsatt::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  const auto* a = static_cast<const TAnsattRecord*>(Record);
  // Labels put the first name first, the reverse of GetRecordText.
  Title = a->ForNavn.get() + " " + a->EtterNavn.get();
  Body = LanString(CurrentLan, "¦AnsattNr¦Employee No¦¦") + " " + std::to_string(a->AnsattNr);
  return true;
}

// The slot is a local static, built at the first call, so it can be filled during start-up
// whatever the order in which other globals are constructed.
TOverviewMakerSlot<TdBAnsatt>& TdBAnsatt::OverviewMaker() {
  static TOverviewMakerSlot<TdBAnsatt> slot("TdBAnsatt::OverviewMaker");
  return slot;
}

TEntityViewForm* TdBAnsatt::CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                               std::uint32_t RecMask, std::int32_t L1,
                                               std::int32_t L2, std::int32_t L3,
                                               const std::string& Filter) {
  if (!OverviewMaker().IsSet())
    return TdbView::CreateOverviewForm(Owner, ViewType, RecMask, L1, L2, L3, Filter);
  return OverviewMaker()(Owner, this, ViewType, RecMask, L1, L2, L3, Filter);
}

bool TdBAnsatt::MayAdminister() {
  return MayAdministerEmployees(CurrentUser.Level, CurrentUser.AccessArea28);
}

// The leading colons pick the free function; without them the name would resolve to this method,
// which takes no arguments.
bool TdBAnsatt::MaySeePersonNr() {
  return ::MaySeePersonNr(CurrentUser.Level, CurrentUser.AccessArea28);
}

// Fp is cleared first, so a caller finds 0 after any failure. An answer without a positive Fp also
// counts as not found.
bool TdBAnsatt::FindByEmployeeNo(std::int32_t EmployeeNo, std::int32_t& Fp) {
  Fp = 0;
  std::int32_t i1 = EmployeeNo, i2 = 0;
  if (!dBLink || !dBLink->QueryI2(TableNo, AnsattFn::FindByNr, i1, i2) || dBLink->LastQueryResult <= 0)
    return false;
  Fp = i2;
  return Fp > 0;
}

// Finds the record by number first, then reads it. With Lock set, a successful call leaves the
// record locked, and the caller has to release it.
bool TdBAnsatt::ReadByEmployeeNo(std::int32_t EmployeeNo, bool Lock, TAnsattRecord& Record) {
  std::int32_t fp = 0;
  if (!FindByEmployeeNo(EmployeeNo, fp)) return false;
  return Lock ? ReadAndLock(fp, &Record) : GetRecord(fp, &Record);
}

// Returns 0 when the server gave no number, so callers must not use 0 as an employee number.
std::int32_t TdBAnsatt::NextEmployeeNo() {
  std::int32_t i1 = 0;
  if (!dBLink || !dBLink->QueryI1(TableNo, AnsattFn::NextNr, i1) || dBLink->LastQueryResult <= 0) return 0;
  return i1;
}

// One blank name is accepted, but two blank names return false without asking. i1 carries the
// employee's own Fp out and the match back.
bool TdBAnsatt::FindByName(const std::string& FirstName, const std::string& LastName,
                           std::int32_t OwnFp, std::int32_t& Fp) {
  Fp = 0;
  if (StrIsBlank(FirstName) && StrIsBlank(LastName)) return false;
  std::int32_t i1 = OwnFp;
  std::string s1 = FirstName, s2 = LastName;
  if (!dBLink || !dBLink->QueryS2I1(TableNo, AnsattFn::FindByName, s1, s2, i1) ||
      dBLink->LastQueryResult <= 0)
    return false;
  Fp = i1;
  return Fp > 0;
}

// True only on a clear yes, i1 equal to 1. A missing number, a blank password or no answer gives
// false, so a password is never reported unique by default.
bool TdBAnsatt::PasswordIsUnique(std::int32_t OwnFp, std::int32_t EmployeeNo,
                                 const std::string& Password) {
  if (EmployeeNo == 0 || StrIsBlank(Password)) return false;
  std::int32_t i1 = EmployeeNo, i2 = OwnFp;
  std::string s1 = Password;
  if (!dBLink || !dBLink->QueryS1I2(TableNo, AnsattFn::PasswordUnique, s1, i1, i2) ||
      dBLink->LastQueryResult <= 0)
    return false;
  return i1 == 1;
}

bool TdBAnsatt::FindByCardNo(std::int32_t CardNo, std::int32_t& EmployeeNo, std::int32_t& Fp) {
  EmployeeNo = 0;
  Fp = 0;
  std::int32_t i1 = CardNo, i2 = 0;
  if (!dBLink || !dBLink->QueryI2(TableNo, AnsattFn::FindByCard, i1, i2) || dBLink->LastQueryResult <= 0)
    return false;
  // i1 went out as the card number and has been replaced by the employee number.
  EmployeeNo = i1;
  Fp = i2;
  return Fp > 0;
}

// False means either that the number is free or that no answer came; the two cannot be told apart
// here.
bool TdBAnsatt::PickerNoUsed(std::int32_t PickerNo, std::int32_t OwnFp, std::int32_t HiredByFp) {
  std::int32_t i1 = PickerNo, i2 = OwnFp, i3 = HiredByFp;
  if (!dBLink || !dBLink->QueryI3(TableNo, AnsattFn::PickerNrUsed, i1, i2, i3) ||
      dBLink->LastQueryResult <= 0)
    return false;
  return i1 > 0;
}

// The return value tells whether the server answered, and IsSet holds the answer. Check the return
// value first, since IsSet is false after a failure too.
bool TdBAnsatt::PasswordIsSet(std::int32_t Fp, bool& IsSet) {
  IsSet = false;
  std::int32_t i1 = Fp, i2 = 0;
  if (!dBLink || !dBLink->QueryI2(TableNo, AnsattFn::HasPassword, i1, i2) || dBLink->LastQueryResult <= 0)
    return false;
  IsSet = i2 == 1;
  return true;
}

bool TdBAnsatt::RemovePassword(std::int32_t Fp) {
  std::int32_t i1 = Fp;
  if (!dBLink || !dBLink->QueryI1(TableNo, AnsattFn::RemovePassword, i1) || dBLink->LastQueryResult <= 0)
    return false;
  // The cached copy is dropped on any valid answer, even one that reports nothing removed, so the
  // next read does not use an outdated record.
  Cache.Invalidate(Fp);
  return i1 == 1;
}

// Copies the employee's details into the period, cutting the name to 40 and the activity to 30
// characters. It does not set date, start or work type; those are left to the caller. ClockIn also
// replaces the lunch start set here once the period's real start is known.
void TdBAnsatt::InitWorkFromEmployee(const TAnsattRecord& Employee, TWorkRecord& Work) {
  Work.AnsattFp = Employee.Header.RecNo;
  Work.AnsattNr = Employee.AnsattNr;
  Work.Navn.set(Utf8Left(Employee.EtterNavn.get() + " " + Employee.ForNavn.get(), 40));
  Work.Avd = Employee.Avd;
  Work.Stilling = Employee.Stilling;
  Work.BaseSalary = Employee.BaseSalary;
  Work.Lunch1Lengd = Employee.LunchLengd;
  Work.PayedLunch1 = Employee.PayedLunch;
  Work.Activity.set(Utf8Left(CurrentActivity, 30));
  // The first lunch break starts four hours after the period's start,
  // rounded to the minute.
  Work.Lunch1Start = TimeOfDay(RoundToMinute(LunchStartAfter(TimeOfDay(NowDateTime()))));
}

// A day has 1440 minutes: 08:00:40 is about 480.67 minutes, rounds to 481 and becomes 08:01.
double TdBAnsatt::RoundToMinute(double Time) { return std::round(Time * 1440.0) / 1440.0; }

// Gives the two whole minutes around Time, always one minute apart. 10:15:40 rounds up to 10:16,
// so Floor is 10:15; 10:15:20 rounds down to 10:15, so Ceil is 10:16. A time exactly on a minute
// becomes Floor, with Ceil a minute later.
void TdBAnsatt::FloorCeilMinute(double Time, double& Floor, double& Ceil) {
  const double rounded = RoundToMinute(Time);
  if (rounded > Time) {
    Floor = rounded - kMinute;
    Ceil = rounded;
  } else {
    Floor = rounded;
    Ceil = rounded + kMinute;
  }
}

// Either changes the activity of a period already open today, closing it and opening another, or
// starts a new period. WasIn tells which was attempted, even when the result is false. The
// employee stays locked during the work, and every return after the lock goes through done.
bool TdBAnsatt::ClockIn(std::int32_t Fp, const std::string& Activity, bool& WasIn,
                        TAnsattRecord& Employee) {
  const std::string activity = Utf8Left(Activity, 30);
  WasIn = false;
  if (!dBWork) return false;
  if (!ReadAndCheckLock(Fp, &Employee)) return false;
  // From here on the employee's lock goes whatever happens.
  auto done = [&](bool Result) {
    UnlockRecord(&Employee);
    Cache.Invalidate(Fp);
    return Result;
  };
  const double now = NowDateTime();
  const auto today = static_cast<std::int32_t>(std::floor(now));
  const double timeNow = TimeOfDay(now);
  TWorkRecord work{};

  // Change of activity: the employee is at work in today's open period.
  if (Employee.WorkFp > 0 && dBWork->GetRecord(Employee.WorkFp, &work) && work.Dato == today &&
      work.SluttTid == 0) {
    WasIn = true;
    double floor = 0, ceil = 0;
    // At 10:15:40 the old period ends at 10:15 and the new one starts at 10:16, so they never
    // share a minute. CardOut and CardIn both keep the real 10:15:40.
    FloorCeilMinute(now, floor, ceil);
    // The earlier GetRecord took no lock; the period is read again under lock before it is
    // changed.
    if (!dBWork->ReadAndCheckLock(Employee.WorkFp, &work)) return done(false);
    work.DatoSlutt = today;
    work.SluttTid = TimeOfDay(floor);
    work.CardOut = timeNow;
    SplitWorkHours(Employee.SalarySetup, work);
    if (!dBWork->WriteRecord(&work)) {
      // After a failed write the period's lock is released here, while done releases the
      // employee's.
      dBWork->UnlockRecord(&work);
      return done(false);
    }
    // The closed record is reused as a template, so name, department and salary fields carry over.
    // Without clearing its identity the next write would go to the period just closed.
    MakeNew(work);
    work.Dato = today;
    work.DatoSlutt = 0;
    work.CardIn = timeNow;
    work.StartTid = TimeOfDay(ceil);
    work.SluttTid = 0;
    work.CardOut = 0;
    work.Activity.set(activity);
    SetRecChangeFlags(1, work);
    SplitWorkHours(Employee.SalarySetup, work);
    return done(dBWork->WriteRecord(&work));
  }

  // A new period.
  dBWork->InitRecord(&work);
  InitWorkFromEmployee(Employee, work);
  work.Turnus = 0;
  work.WorkType = WorkTypeArbeid;
  work.Dato = today;
  work.CardIn = timeNow;
  work.StartTid = RoundToMinute(timeNow);
  // A clock-in shortly before the fixed start counts from the fixed start.
  if (Employee.StartLimitMin > 0 && Employee.StartTime > 0) {
    // With a fixed start of 07:00 and a limit of 15, a clock-in at 06:50 is 10 minutes early and
    // counts from 07:00. One at 06:40 is 20 minutes early and keeps its own time, as does a late
    // one. CardIn holds the real time in each case.
    const double minutes = (Employee.StartTime - timeNow) * 1440.0;
    if (minutes > 0 && minutes < Employee.StartLimitMin)
      work.StartTid = RoundToMinute(Employee.StartTime);
  }
  // The first lunch break four hours after the period's start, past
  // midnight for a start from 20:00 on.
  work.Lunch1Start = TimeOfDay(RoundToMinute(LunchStartAfter(work.StartTid)));
  // Fixed breaks override the computed start, and both breaks get the employee's length and paid
  // setting.
  if (FixedLunchBreaks.Fixed) {
    work.Lunch1Start = RoundToMinute(FixedLunchBreaks.Lunch1Start);
    work.Lunch2Start = RoundToMinute(FixedLunchBreaks.Lunch2Start);
    work.Lunch1Lengd = work.Lunch2Lengd = Employee.LunchLengd;
    work.PayedLunch1 = work.PayedLunch2 = Employee.PayedLunch;
  } else {
    const auto hour = static_cast<std::int32_t>(std::floor(timeNow * 24.0));
    // A clock-in between 07:00 and 08:00 asks for a period in the window from 5 to 8. If one is
    // found, its breaks are taken over; otherwise the computed lunch start stays.
    const std::int32_t earlier = FindPeriodInHours(Fp, hour - 2, hour + 1);
    TWorkRecord before{};
    if (earlier > 0 && dBWork->GetRecord(earlier, &before)) {
      // The lunch-break fields, Lunch1Start to PayedLunch2.
      constexpr std::size_t from = offsetof(TWorkRecord, Lunch1Start);
      // The added 1 covers PayedLunch2 itself, the last byte of the block. The assertion stops the
      // build if a change in the record's layout alters the size, as the raw copy depends on these
      // fields lying together.
      constexpr std::size_t bytes = offsetof(TWorkRecord, PayedLunch2) + 1 - from;
      static_assert(bytes == 26);
      std::memcpy(reinterpret_cast<char*>(&work) + from,
                  reinterpret_cast<const char*>(&before) + from, bytes);
      work.Lunch1Start = RoundToMinute(work.Lunch1Start);
      work.Lunch2Start = RoundToMinute(work.Lunch2Start);
    }
  }
  // Replaces the CurrentActivity text that InitWorkFromEmployee put in with the activity given by
  // the caller.
  work.Activity.set(activity);
  work.WorkType = WorkTypeArbeid;
  SetRecChangeFlags(1, work);
  return done(dBWork->WriteRecord(&work));
}

// Closes the employee's open period, or records one of no hours if none is found. Unlike ClockIn
// it only reads the employee and locks just the period. On return Work holds the last period
// handled, which after a night shift is the part after midnight.
bool TdBAnsatt::ClockOut(std::int32_t Fp, TAnsattRecord& Employee, TWorkRecord& Work) {
  if (!dBWork || !GetRecord(Fp, &Employee)) return false;
  const double now = NowDateTime();
  const auto today = static_cast<std::int32_t>(std::floor(now));
  const double timeNow = TimeOfDay(now);
  std::int32_t workFp = Employee.WorkFp;
  // Without a period on the employee record, the server is asked for one opened between the start
  // of yesterday and now.
  if (workFp <= 0) workFp = FindOpenCheckIn(Fp, today - 1, now);

  // No open period: a period of no hours at the clock-out minute, with the
  // note that no clock-in was found.
  auto noCheckIn = [&](const char* Note) {
    dBWork->InitRecord(&Work);
    InitWorkFromEmployee(Employee, Work);
    Work.WorkType = WorkTypeArbeid;
    Work.Dato = today;
    Work.Note.set(Note);
    Work.CardIn = timeNow;
    Work.StartTid = RoundToMinute(timeNow);
  };
  // The test for an active record comes after the lock, so the chain can fail with the lock held;
  // the branch below therefore unlocks before Work is reused.
  bool found = workFp > 0 && dBWork->ReadAndLock(workFp, &Work) && TdbView::IsActive(&Work);
  if (!found) {
    if (workFp > 0) dBWork->UnlockRecord(&Work);
    noCheckIn("Check-In not found, not checked in today or yesterday");
  } else if (Work.Dato < today - 1) {
    // With today as 5000, a period dated 4999 is still closed normally and one dated 4998 ends up
    // here. The unlock must come first, because noCheckIn overwrites the record that is passed to
    // it.
    dBWork->UnlockRecord(&Work);
    noCheckIn("Check-In not found, not checked in today or yesterday");
  }

  // A period begun yesterday ends a moment before midnight and goes on in
  // a period of its own from just after midnight.
  if (Work.Dato > 0 && Work.Dato < today) {
    // The note is saved so that each part gets its own added line; otherwise the second part would
    // also carry the line about checking out before midnight.
    const std::string oldNote = Work.Note.get();
    Work.DatoSlutt = Work.Dato;
    // About 0.09 seconds before midnight. Midnight itself would be 0 as a time of day, and ClockIn
    // takes an end time of 0 as a period still open.
    Work.CardOut = 0.999999;
    Work.SluttTid = 0.999999;
    SplitWorkHours(Employee.SalarySetup, Work);
    Work.Note.set(
        NoteWith(oldNote, LanString(CurrentLan, "¦Auto-Ut før midnatt¦Auto check out before midnight¦¦")));
    if (!dBWork->WriteRecord(&Work)) {
      dBWork->UnlockRecord(&Work);
      return false;
    }
    // The rest of the shift is stored as a new record. A shift from 22:00 to 06:00 becomes one
    // period up to midnight and another from just after midnight, which the common steps below end
    // at 06:00.
    MakeNew(Work);
    Work.Dato = today;
    Work.DatoSlutt = today;
    Work.StartTid = 0.00001;
    Work.CardIn = 0.00001;
    Work.Note.set(NoteWith(
        oldNote, LanString(CurrentLan, "¦Auto-fortsatt etter midnatt¦Auto continue after midnight")));
  }

  Work.DatoSlutt = today;
  Work.CardOut = timeNow;
  // For a period made by noCheckIn this is the same rounded minute as its start, which gives the
  // period no hours.
  Work.SluttTid = RoundToMinute(timeNow);
  SplitWorkHours(Employee.SalarySetup, Work);
  SetRecChangeFlags(4, Work);
  const bool written = dBWork->WriteRecord(&Work);
  if (!written) dBWork->UnlockRecord(&Work);
  // Done whether or not the write succeeded, so the next read of the employee does not rely on the
  // cached copy.
  Cache.Invalidate(Fp);
  return written;
}

// Works on the same table as TdBAnsatt; only the captions and the edit form differ.
TdBAnsatt2::TdBAnsatt2(TEntityWindow* Owner) : TdBAnsatt(Owner) {
  Caption1 = "¦Plukker¦Picker¦Henter¦¦";
  Caption2 = "¦Plukkere¦Pickers¦Henterar¦¦";
}

TEditFormMakerSlot<TdBAnsatt2>& TdBAnsatt2::PickerEditFormMaker() {
  static TEditFormMakerSlot<TdBAnsatt2> slot("TdBAnsatt2::PickerEditFormMaker");
  return slot;
}

TRecordEditForm* TdBAnsatt2::CreateEditForm(TEntityWindow* Owner, TLinkView* View,
                                            std::int32_t Top, std::int32_t Left,
                                            std::int16_t TableNo, void* Record,
                                            const std::string& Caption) {
  // Until a picker form has been registered in the slot, pickers open in the ordinary employee
  // form.
  if (!PickerEditFormMaker().IsSet())
    return TdBAnsatt::CreateEditForm(Owner, View, Top, Left, TableNo, Record, Caption);
  return PickerEditFormMaker()(Owner, View, this, TableNo, Record, Caption);
}

TdBAnsattSert::TdBAnsattSert(TEntityWindow* Owner)
    : TTableForms(Owner, "AnsattSert", AnsattSertRecordSize) {
  Caption1 = "¦Ansatt sertifikat¦Employee Certificate¦Ansatt sertifikat¦¦";
  Caption2 = "¦Ansatt sertifikater¦Employee Certificates¦Ansatt sertifikater¦¦";
}

TdBAnsattDocLink::TdBAnsattDocLink(TEntityWindow* Owner)
    : TdbView(Owner, "AnsattDocLink", AnsattDocLinkRecordSize) {
  Caption1 = "¦AnsattDokumentLink¦Employee Document Link¦AnsattDokumentLink¦¦";
  Caption2 = "¦AnsattDokumenterLink¦Employee Document Linkss¦AnsattDokumentLinker¦¦";
}

TdBAnsattItem::TdBAnsattItem(TEntityWindow* Owner)
    : TTableEditForm(Owner, "CrewItem", CrewItemRecordSize) {
  Caption1 = "¦MannskapUtlevering¦CrewItemReceived¦MannskapUtlevering¦¦";
  Caption2 = "¦MannskapUtleveringer¦CrewItemsReceived¦MannskapsUtlevering¦¦";
}

// The date is set after the base class has prepared the record, so that step cannot overwrite it.
// The edit form then finds a date in place and leaves it alone.
void TdBAnsattItem::InitRecord(void* Record) {
  TdbView::InitRecord(Record);
  static_cast<TCrewItemRecord*>(Record)->Dato = TodayDayNumber();
}
