/*
 * Handles work periods: how a new or copied one is filled in, how one is printed, and which
 * questions about them go to the server. A period is a start day and an end day, each with a time
 * of day as a fraction, so day plus time gives one moment. The lookups share AskWork, which passes
 * its integers and texts by reference, so the same variables carry the question out and the answer
 * back. They clear their results before asking, and a false answer covers both a failed request
 * and nothing found.
 */
#include "staff/MyWork.h"

#include <cmath>
#include <cstring>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "records/staff/AnsattRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/SalarySetup.h"
#include "staff/WorkCalc.h"
#include "ui/forms/Felles1.h"
#include "ui/print/uPrintBase.h"

TdBWork* dBWork = nullptr;
TdBWork2* dBWork2 = nullptr;

// Used for the printout and also for the moments sent to the server, so a change of format here
// changes the requests too.
std::string WorkMomentText(double Moment) { return DateTimeText(false, Moment); }

TdBWork::TdBWork(TEntityWindow* Owner) : TTableForms(Owner, "Work", WorkRecordSize) {
  Caption1 = "¦Arbeid¦Work¦Arbeid¦¦";
  Caption2 = "¦Arbeid¦Works¦Arbeid¦¦";
}

void TdBWork::GetRecordText(const void* Record, std::string& Text) {
  const auto* w = static_cast<const TWorkRecord*>(Record);
  Text = w->Navn.get() + " " + DateText(false, true, w->Dato);
}

// The copy keeps the fields not set here, such as the employee, department and activity, and
// becomes a period of no length starting now. At 45000.5 both days become 45000 and both times
// 0.5.
void TdBWork::PrepareCopy(TLinkView*, void* Record, std::int32_t) {
  auto* w = static_cast<TWorkRecord*>(Record);
  // The clock is read once, so day and time belong together even when midnight passes during the
  // copy.
  const double now = NowDateTime();
  const auto today = static_cast<std::int32_t>(std::floor(now));
  w->Dato = today;
  w->DatoSlutt = today;
  w->StartTid = now - today;
  w->SluttTid = now - today;
  // Card times, approval, export marks and note belong to the period copied from; kept, they would
  // make the new one look approved or exported already.
  w->CardIn = 0;
  w->CardOut = 0;
  w->Approved = 0;
  w->ApprovedBy.set("");
  w->ExportedAt = 0;
  w->ExportedBy.set("");
  w->Note.set("");
  w->Reserved612[0] = 0;
  w->Reserved612[1] = 0;
}

void TdBWork::InitRecord(void* Record) {
  TdbView::InitRecord(Record);
  // Set after the base clearing, which would otherwise remove it.
  static_cast<TWorkRecord*>(Record)->TzOffset = TimeZoneOffsetDays();
}

// Starts at the page's current height, not below a header, and stores the end height again, so
// printouts can follow one another on a page. A Turnus period prints full moments and its length
// in days and hours; other periods print one date, the times and the hours split by shift.
bool TdBWork::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  TWorkRecord w;
  std::memcpy(&w, Record, sizeof w);
  const double x = 3, label = 30;
  double y = p->CurrentY;
  auto row = [&](const char* Label, const std::string& Value) {
    y = p->PrintLabelValue(LanText(Label), Value, x, y, label);
  };
  p->SetFontSize(14);
  p->SetBold(true);
  row("¦Nr¦No¦¦", IntText(w.AnsattNr));
  row("¦Fornavn¦First Name¦Fornamn¦¦", w.Navn.get());
  if (!w.Turnus) row("¦Grunnlønn¦Base Salary¦Grunnlønn¦¦", FloatText(2, w.BaseSalary));
  y = p->DrawLine(0, y + 0.5, p->PrintableWidth(), y + 0.5, 0.1);
  p->SetFontSize(12);
  p->SetBold(false);
  p->UpdateLineHeight();
  const std::string type = WorkTypeText(CurrentLan, w.WorkType);
  if (w.Turnus) {
    row("¦Avdeling¦Department¦Avdeling¦¦", w.Avd.get());
    row("¦Arbeid¦Work¦Arbeid¦¦", w.Activity.get());
    y += 2;
    row("¦Type¦Type¦Type¦¦", type);
    y += 2;
    // Joining day and time lets a period run over several days: from 45000.75 to 45002.25 is 1.5
    // days.
    const double from = w.Dato + w.StartTid, to = w.DatoSlutt + w.SluttTid;
    row("¦Fra¦From¦Fra¦¦", WorkMomentText(from));
    row("¦Til¦To¦Til¦¦", WorkMomentText(to));
    y += 2;
    row("¦Dager¦Days¦Dagar¦¦", DaysHoursText(false, false, to - from));
    y += 5;
  } else {
    row("¦Dato¦Date¦Dato¦¦", DateText(false, true, w.Dato));
    row("¦Avdeling¦Department¦Avdeling¦¦", w.Avd.get());
    row("¦Arbeids¦Work¦Arbeid¦¦", w.Activity.get());
    row("¦Type¦Type¦Type¦¦", type);
    y += 2;
    row("¦Fra¦From¦Fra¦¦", TimeText(false, w.StartTid));
    row("¦Til¦To¦Til¦¦", TimeText(false, w.SluttTid));
    y += 2;
    row("¦Kort inn¦Card In¦Kort inn¦¦", TimeText(false, w.CardIn));
    row("¦Kort ut¦Card Out¦Kort ut¦¦", TimeText(false, w.CardOut));
    y += 5;
    // The hours by the employee's work-time scheme.
    std::int32_t scheme = 0;
    // Without an employee table, an employee number or a readable record the scheme stays 0, and
    // the shift starts are those given for scheme 0.
    if (dBAnsatt && w.AnsattFp > 0) {
      TAnsattRecord a{};
      // The scheme number is copied from a fixed byte offset in the employee record, so a layout
      // change ahead of it must change this number too. The offset is odd, and memcpy reads it
      // without needing alignment.
      if (dBAnsatt->GetRecord(w.AnsattFp, &a))
        std::memcpy(&scheme, reinterpret_cast<const char*>(&a) + 2139, sizeof scheme);
    }
    double dag = 0, kveld = 0, natt = 0;
    SalaryShiftStarts(scheme, dag, kveld, natt);
    auto hours = [](double Days) { return HoursMinutesText(':', false, Days); };
    row("¦Dag¦Day¦Dag¦¦", hours(WorkHoursInWindow(w, dag, kveld)));
    row("¦Kveld¦Evening¦Kveld¦¦", hours(WorkHoursInWindow(w, kveld, natt)));
    // The night passes midnight, so it is the sum of two windows. With starts of 6, 17 and 21 it
    // covers 21 to 24 and 0 to 6, while day takes 6 to 17 and evening 17 to 21.
    row("¦Natt¦Night¦Natt¦¦",
        hours(WorkHoursInWindow(w, natt, 24) + WorkHoursInWindow(w, 0, dag)));
    y += 5;
    row("¦Timer¦Hours¦Timer¦¦", hours(WorkHoursInWindow(w, 0, 24)));
    y += 2;
    row("¦Lunch1¦Lunch1¦Lunch1¦¦", IntText(w.Lunch1Lengd) + " min");
    row("¦Lunch2¦Lunch2¦Lunch2¦¦", IntText(w.Lunch2Lengd) + " min");
    y += 5;
    y = p->PrintCheckBox(LanText("¦Timer er 100% overtid¦Hours are 100% overtime¦¦"),
                         w.Overtime100 != 0, x, y);
  }
  std::string approved = LanText("¦Godkjennt¦Approved¦¦") + " ";
  // The approver is named only on an approved period; otherwise the label stands alone beside an
  // empty box.
  if (w.Approved) approved += LanText("¦Av¦By¦Av¦¦") + " " + w.ApprovedBy.get();
  y = p->PrintCheckBox(approved, w.Approved != 0, x, y);
  y += 5;
  if (!TrimText(w.Prosjekt.get()).empty()) {
    row("¦Prosjekt¦Project¦Prosjekt¦¦", w.Prosjekt.get());
    y += 2;
  }
  y = p->PrintLabelBlockPaged("Info", w.Note.get(), x, y, label, 0, 0, true);
  p->CurrentY = y;
  return true;
}

namespace {

// One request 55 of table Table; true when it went through and the server
// answered positively.
bool AskWork(std::int16_t Table, std::int16_t Function, std::int32_t& I1, std::int32_t& I2,
             std::int32_t& I3, std::string& S1, std::string& S2) {
  // A missing connection or a table not yet bound to a server number counts as no answer, so
  // callers need no check of their own.
  if (!dBLink || Table <= 0) return false;
  std::string s3;
  return dBLink->QueryDataBase(Table, Function, I1, I2, I3, S1, S2, s3) &&
         dBLink->LastQueryResult > 0;
}

}  // namespace

bool TdBWork::LastClockTimes(std::int32_t EmployeeFp, std::int32_t& WorkFp, std::uint8_t& Kind,
                             double& CheckIn, double& CheckOut) {
  std::int32_t i1 = EmployeeFp, i2 = 0, i3 = 0;
  std::string s1, s2;
  WorkFp = 0;
  Kind = 0;
  CheckIn = CheckOut = 0;
  // The period number is read from integer 2, its kind from integer 3 and the two times from the
  // texts. An empty text gives 0, meaning no such time.
  if (!AskWork(TableNo, WorkFn::LastClockTimes, i1, i2, i3, s1, s2) || i2 <= 0) return false;
  WorkFp = i2;
  Kind = static_cast<std::uint8_t>(i3);
  CheckIn = s1.empty() ? 0 : ParseDateTimeText(s1);
  CheckOut = s2.empty() ? 0 : ParseDateTimeText(s2);
  return true;
}

bool TdBWork::FindPeriodInHours(std::int32_t EmployeeFp, std::int32_t FromHour,
                                std::int32_t ToHour, std::int32_t& WorkFp) {
  std::int32_t i1 = EmployeeFp, i2 = FromHour, i3 = ToHour;
  std::string s1, s2;
  WorkFp = 0;
  // Integer 2 goes out as FromHour and is read back as the period's record number, hence the
  // copies of the arguments.
  if (!AskWork(TableNo, WorkFn::FindPeriodInHours, i1, i2, i3, s1, s2) || i2 <= 0) return false;
  WorkFp = i2;
  return true;
}

bool TdBWork::CurrentPeriodOf(std::int32_t EmployeeFp, std::int32_t& WorkFp) {
  std::int32_t i1 = EmployeeFp, i2 = 0, i3 = 0;
  std::string s1, s2;
  WorkFp = 0;
  if (!AskWork(TableNo, WorkFn::CurrentPeriod, i1, i2, i3, s1, s2) || i2 < 1) return false;
  WorkFp = i2;
  return true;
}

bool TdBWork::FindOverlap(std::int32_t OwnFp, std::int32_t EmployeeFp, double From, double To,
                          std::int32_t& OtherFp) {
  // The employee's record number goes in integer 2 so that a new period
  // (number 0) is checked against that employee's periods.
  std::int32_t i1 = OwnFp, i2 = EmployeeFp, i3 = 0;
  // A period without an end (To of 0 or less) is sent with an empty end text, not as a date built
  // from 0.
  std::string s1 = WorkMomentText(From), s2 = To > 0 ? WorkMomentText(To) : std::string();
  OtherFp = 0;
  if (!AskWork(TableNo, WorkFn::FindOverlap, i1, i2, i3, s1, s2) || i2 < 1) return false;
  OtherFp = i2;
  return true;
}

bool TdBWork::FindOpenCheckIn(std::int32_t EmployeeFp, double From, double To,
                              std::int32_t& WorkFp) {
  std::int32_t i1 = EmployeeFp, i2 = 0, i3 = 0;
  std::string s1 = WorkMomentText(From), s2 = WorkMomentText(To);
  WorkFp = 0;
  // Here the record number is read from integer 1, not from integer 2 as in the lookups above.
  if (!AskWork(TableNo, WorkFn::FindOpenCheckIn, i1, i2, i3, s1, s2) || i1 <= 0) return false;
  WorkFp = i1;
  return true;
}

std::int32_t TdBWork::RecalcHourSplit(std::int32_t SchemeNo, std::int32_t FromDay,
                                      std::int32_t ToDay) {
  std::int32_t i1 = SchemeNo, i2 = FromDay, i3 = ToDay;
  std::string s1, s2;
  if (!AskWork(TableNo, WorkFn::RecalcWorkHours, i1, i2, i3, s1, s2)) return 0;
  // Integer 1 went out as the scheme number and now holds the answer; a negative one is returned
  // as 0, the same as a failed request.
  return i1 > 0 ? i1 : 0;
}

// Takes table name, record size and captions from TdBWork, so both classes work on the table
// "Work".
TdBWork2::TdBWork2(TEntityWindow* Owner) : TdBWork(Owner) {}
