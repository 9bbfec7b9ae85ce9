// The stand-in server's part in the employees' work periods (table "Work"):
//
// - 2001: the employee's last period (latest start) with its clock-in and
//   clock-out date-times;
// - 2002: a period of the employee begun today between two hours;
// - 2004: the employee's open period, else the last one;
// - 2005: a stored period of the same employee that overlaps a From-To;
// - 2007: the employee's open period begun within a From-To;
// - 2008: the day, evening and night hours of the periods of one work-time
//   scheme's employees recalculated for a range of days, with the count;
// - list 1002: the periods of one employee (or all) in a range of days,
//   optionally of one activity, with the hours of each in a column "Sum"
//   (hours.minutes, or decimal hours when the filter begins with "D");
// - the employee's `WorkFp` kept pointing at the open period: set when a
//   period with no end is stored, cleared when it is closed or deleted; an
//   employee record written back by a client keeps the stored value.
//
// Date-time texts come as day, month, year, hours and minutes with whatever
// separators the client uses; the answers use "." and ":".

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/shell/SystemConfigRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/Passwords.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"
#include "standin/WorkExportFunctions.h"

namespace standin_work {

constexpr const char* kWork = "Work";
constexpr const char* kAnsatt = "Ansatt";
// The employee record's fields this file needs: the open period and the
// work-time scheme (1-6).
constexpr std::size_t kAnsattWorkFp = 408;
constexpr std::size_t kAnsattSalarySetup = 2139;

constexpr double kNoEnd = std::numeric_limits<double>::infinity();

bool WorkAt(std::string_view Bytes, TWorkRecord& Out) {
  if (Bytes.size() < sizeof Out) return false;
  std::memcpy(&Out, Bytes.data(), sizeof Out);
  return true;
}

bool Active(const TWorkRecord& w) { return (w.Header.Flags & RecFlagActive) != 0; }

// A period is open while it has no end date.
bool IsOpen(const TWorkRecord& w) { return w.DatoSlutt == 0; }

double StartOf(const TWorkRecord& w) { return w.Dato + w.StartTid; }

// The end of a period; an open period has none.
double EndOf(const TWorkRecord& w) {
  if (IsOpen(w)) return kNoEnd;
  return std::max(StartOf(w), w.DatoSlutt + w.SluttTid);
}

// The clock-in and clock-out moments as the station shows them: the card
// times where they were stamped, else the times that count.
double ClockInOf(const TWorkRecord& w) { return w.Dato + (w.CardIn > 0 ? w.CardIn : w.StartTid); }
double ClockOutOf(const TWorkRecord& w) {
  if (IsOpen(w)) return 0;
  return w.DatoSlutt + (w.CardOut > 0 ? w.CardOut : w.SluttTid);
}

std::string MomentText(double Moment) {
  return Moment > 0 ? DateTimeTextWith('.', ':', Moment) : std::string();
}

// A date-time text with any separators; 0 when empty or unreadable.
double MomentOf(const std::string& Text) {
  const double v = ParseDMYDateTime(Text);
  return v > 0 ? v : 0;
}

// Every active period of one employee, in record-number order.
template <class F>
void ForEachPeriodOf(TFunctionContext& c, std::int32_t EmployeeFp, F&& Visit) {
  const std::int32_t table = c.TableNumber(kWork);
  if (table <= 0 || EmployeeFp <= 0) return;
  c.ForEachRecordWhere(table, table_index::WorkEmployee, TIndexRange::Equal(EmployeeFp),
                       [&](std::int32_t fp, std::string_view bytes) {
                         TWorkRecord w;
                         if (WorkAt(bytes, w) && Active(w) && w.AnsattFp == EmployeeFp)
                           Visit(fp, w);
                         return true;
                       });
}

// The employee's last period: the latest start, the higher record number
// between equal starts. 0 when none.
std::int32_t LastPeriod(TFunctionContext& c, std::int32_t EmployeeFp, TWorkRecord* Out = nullptr) {
  std::int32_t best = 0;
  double bestStart = 0;
  ForEachPeriodOf(c, EmployeeFp, [&](std::int32_t fp, const TWorkRecord& w) {
    if (best == 0 || StartOf(w) >= bestStart) {
      best = fp;
      bestStart = StartOf(w);
      if (Out) *Out = w;
    }
  });
  return best;
}

// The employee's open period begun within From-To (the latest such); 0 when none.
std::int32_t OpenPeriod(TFunctionContext& c, std::int32_t EmployeeFp, double From, double To) {
  std::int32_t best = 0;
  double bestStart = 0;
  ForEachPeriodOf(c, EmployeeFp, [&](std::int32_t fp, const TWorkRecord& w) {
    const double s = StartOf(w);
    if (!IsOpen(w) || s < From || s > To) return;
    if (best == 0 || s >= bestStart) {
      best = fp;
      bestStart = s;
    }
  });
  return best;
}

std::int32_t LastClockTimes(TFunctionContext& c, TQueryCall& q) {
  TWorkRecord w{};
  const std::int32_t fp = LastPeriod(c, q.I1, &w);
  q.I2 = fp;
  q.I3 = fp > 0 ? w.WorkType : 0;
  q.S1 = fp > 0 ? MomentText(ClockInOf(w)) : std::string();
  q.S2 = fp > 0 ? MomentText(ClockOutOf(w)) : std::string();
  q.S3.clear();
  return 1;
}

// A period begun today whose start hour lies in I2-I3 (the one starting
// nearest the middle of the window).
std::int32_t FindPeriodInHours(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t today = static_cast<std::int32_t>(std::floor(NowDateTime()));
  const double from = q.I2 / 24.0, to = (q.I3 + 1) / 24.0;
  const double middle = (from + to) / 2;
  std::int32_t best = 0;
  double bestDistance = 0;
  ForEachPeriodOf(c, q.I1, [&](std::int32_t fp, const TWorkRecord& w) {
    if (w.Dato != today || w.StartTid < from || w.StartTid >= to) return;
    const double d = std::fabs(w.StartTid - middle);
    if (best == 0 || d < bestDistance) {
      best = fp;
      bestDistance = d;
    }
  });
  q.I2 = best;
  return 1;
}

std::int32_t CurrentPeriod(TFunctionContext& c, TQueryCall& q) {
  std::int32_t fp = OpenPeriod(c, q.I1, -kNoEnd, kNoEnd);
  if (fp <= 0) fp = LastPeriod(c, q.I1);
  q.I2 = fp;
  return 1;
}

// I1 the period being saved (0: new), I2 its employee's record number (the
// stored period's employee when 0), S1-S2 its start and end (S2 empty: open).
std::int32_t FindOverlap(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t own = q.I1;
  std::int32_t employee = q.I2;
  if (employee <= 0 && own > 0) {
    std::string bytes;
    TWorkRecord stored;
    if (c.ReadRecord(c.TableNumber(kWork), own, bytes) && WorkAt(bytes, stored))
      employee = stored.AnsattFp;
  }
  const double from = MomentOf(q.S1);
  double to = q.S2.empty() ? kNoEnd : MomentOf(q.S2);
  q.I1 = q.I2 = q.I3 = 0;
  if (from <= 0 || employee <= 0) return 1;
  if (to < from) to = from;
  std::int32_t other = 0;
  ForEachPeriodOf(c, employee, [&](std::int32_t fp, const TWorkRecord& w) {
    if (other > 0 || fp == own) return;
    // Two stretches overlap when each begins before the other ends; periods
    // that only touch (one ends at the minute the next begins) do not.
    if (StartOf(w) < to && from < EndOf(w)) other = fp;
  });
  q.I2 = other;
  return 1;
}

std::int32_t FindOpenCheckIn(TFunctionContext& c, TQueryCall& q) {
  const double from = MomentOf(q.S1);
  const double to = q.S2.empty() ? kNoEnd : MomentOf(q.S2);
  q.I1 = OpenPeriod(c, q.I1, from, to > 0 ? to : kNoEnd);
  q.I2 = q.I3 = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// The hour split

TSystemConfigRecord StoredSettings(TFunctionContext& c) {
  TSystemConfigRecord r;
  std::memset(&r, 0, sizeof r);
  std::string bytes;
  if (BytesOfHex(c.Value("SystemConfig", ""), bytes) && bytes.size() == sizeof r)
    std::memcpy(&r, bytes.data(), sizeof r);
  return r;
}

struct TBands {
  double Day = 7, Evening = 19, Night = 21;
};

// The band starts of scheme Scheme (1-6) in the stored settings; a scheme
// with none set has 7, 19 and 21.
TBands BandsOf(const TSystemConfigRecord& Settings, std::int32_t Scheme) {
  TBands b;
  if (Scheme < 1 || Scheme > 6) return b;
  const auto& s = Settings.Salary[Scheme - 1];
  if (s.DagStart == 0 && s.KveldStart == 0 && s.NattStart == 0) return b;
  b.Day = s.DagStart;
  b.Evening = s.KveldStart;
  b.Night = s.NattStart;
  return b;
}

// Hours of a working period between FromHour and ToHour of its day, less
// the unpaid lunch breaks in that part (as the client's own split).
double LunchPart(double Minutes, double LunchStart, double From, double To) {
  if (Minutes <= 0) return 0;
  const double end = LunchStart + Minutes / 60.0;
  const double a = std::max(LunchStart, From), b = std::min(end, To);
  return b > a ? b - a : 0;
}

double HoursIn(const TWorkRecord& w, double FromHour, double ToHour) {
  if (w.WorkType != WorkTypeArbeid || IsOpen(w)) return 0;
  const double start = w.StartTid * 24;
  double end = w.SluttTid * 24;
  if (w.DatoSlutt > w.Dato || end <= start) end = 24;
  const double from = std::max(start, FromHour), to = std::min(end, ToHour);
  if (to <= from) return 0;
  double h = to - from;
  if (!w.PayedLunch1) h -= LunchPart(w.Lunch1Lengd, w.Lunch1Start * 24, from, to);
  if (!w.PayedLunch2) h -= LunchPart(w.Lunch2Lengd, w.Lunch2Start * 24, from, to);
  return h > 0 ? h : 0;
}

void Split(const TBands& b, TWorkRecord& w) {
  w.TimerDag = static_cast<float>(HoursIn(w, b.Day, b.Evening));
  w.TimerKveld = static_cast<float>(HoursIn(w, b.Evening, b.Night));
  w.TimerNatt = static_cast<float>(HoursIn(w, 0, b.Day) + HoursIn(w, b.Night, 24));
}

std::int32_t SchemeOf(TFunctionContext& c, std::int32_t EmployeeFp) {
  std::string bytes;
  std::int32_t scheme = 0;
  if (EmployeeFp > 0 && c.ReadRecord(c.TableNumber(kAnsatt), EmployeeFp, bytes) &&
      bytes.size() >= kAnsattSalarySetup + sizeof scheme)
    std::memcpy(&scheme, bytes.data() + kAnsattSalarySetup, sizeof scheme);
  return scheme;
}

// I1 the scheme (1-6), I2-I3 the days: the periods of the scheme's
// employees begun in that range get their bands again; I1 the count of
// periods whose hours changed.
std::int32_t RecalcWorkHours(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t scheme = q.I1;
  const std::int32_t first = q.I2, last = q.I3 > 0 ? q.I3 : std::numeric_limits<std::int32_t>::max();
  q.I1 = q.I2 = q.I3 = 0;
  if (scheme < 1 || scheme > 6) return q.Refuse("work-time scheme out of range");
  const TBands bands = BandsOf(StoredSettings(c), scheme);
  const std::int32_t table = c.TableNumber(kWork);
  std::vector<std::pair<std::int32_t, std::string>> changed;
  c.ForEachRecordWhere(table, table_index::WorkDate,
                       TIndexRange::Between(first, static_cast<double>(last)),
                       [&](std::int32_t fp, std::string_view bytes) {
                         TWorkRecord w;
                         if (!WorkAt(bytes, w) || !Active(w)) return true;
                         if (SchemeOf(c, w.AnsattFp) != scheme) return true;
                         TWorkRecord n = w;
                         Split(bands, n);
                         if (n.TimerDag != w.TimerDag || n.TimerKveld != w.TimerKveld ||
                             n.TimerNatt != w.TimerNatt) {
                           std::string out(bytes);
                           std::memcpy(out.data(), &n, sizeof n);
                           changed.emplace_back(fp, std::move(out));
                         }
                         return true;
                       });
  std::int32_t count = 0;
  for (const auto& [fp, bytes] : changed)
    if (c.StoreRecord(table, fp, bytes) > 0) ++count;
  q.I1 = count;
  return 1;
}

// ---------------------------------------------------------------------------
// List 1002

// The hours of a period that count (all bands), in hours.
double PaidHours(const TWorkRecord& w) { return HoursIn(w, 0, 24); }

// Hours as hours.minutes (7 h 30 min: 7.30), which the overview sums.
double ClockHours(double Hours) {
  const double minutes = std::round(Hours * 60);
  return std::floor(minutes / 60) + std::fmod(minutes, 60) / 100;
}

std::string HoursCell(double Hours, bool Decimal) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", Decimal ? Hours : ClockHours(Hours));
  return text;
}

// The employee number is a number that is not summed ('J'); the hours are
// hours that the overview's sum line adds up ('K').
std::vector<TViewField> PeriodColumns() {
  using R = TWorkRecord;
  return {
      ViewColumn('N', offsetof(R, Dato), 4, 'D', 'F', 10, 10, "¦Dato¦Date¦¦"),
      ViewColumn('L', offsetof(R, AnsattNr), 4, 'J', 'S', 4, 6, "¦Nr¦No¦¦"),
      ViewColumn('S', offsetof(R, Navn), 40, 'A', 'S', 10, 20, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('S', offsetof(R, Activity), 30, 'A', 'S', 6, 10, "¦Aktivitet¦Activity¦¦"),
      ViewColumn('S', 0, 5, 'A', 'S', 5, 5, "¦Start¦Start¦¦"),
      ViewColumn('S', 0, 5, 'A', 'S', 5, 5, "¦Slutt¦End¦¦"),
      ViewColumn('F', 0, 8, 'K', 'S', 5, 6, "Sum"),
  };
}

bool PeriodList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  // The overview's other views and the timesheets' day tables.
  if (r.ViewNo > 1) return ListWorkPeriodsInView(c, r, List);
  const std::vector<std::string> f = BarFields(r.Filter, 2);
  const bool decimal = !f[0].empty() && (f[0][0] == 'D' || f[0][0] == 'd');
  const std::string activity = TrimText(f[1]);
  List.Columns = PeriodColumns();
  const std::int32_t table = c.TableNo();
  const std::int32_t from = r.L2, to = r.L3 > 0 ? r.L3 : std::numeric_limits<std::int32_t>::max();
  auto visit = [&](std::int32_t fp, std::string_view bytes) {
    TWorkRecord w;
    if (!WorkAt(bytes, w)) return true;
    const bool active = Active(w);
    if (!(active ? (r.RecMask & 1) != 0 || r.RecMask == 0 : (r.RecMask & 2) != 0)) return true;
    if ((r.L1 > 0 && w.AnsattFp != r.L1) || w.Dato < from || w.Dato > to) return true;
    if (!activity.empty() && TrimText(w.Activity.get()) != activity) return true;
    if (!c.MayRead(table, fp, bytes)) return true;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {w.Dato > 0 ? DateText(true, true, w.Dato) : std::string(),
                  std::to_string(w.AnsattNr),
                  w.Navn.get(),
                  w.Activity.get(),
                  TimeText(false, w.StartTid),
                  IsOpen(w) ? std::string() : TimeText(false, w.SluttTid),
                  HoursCell(PaidHours(w), decimal)};
    List.Lines.push_back(std::move(line));
    return true;
  };
  if (r.L1 > 0)
    c.ForEachRecordWherePausing(table, table_index::WorkEmployee, TIndexRange::Equal(r.L1), visit);
  else
    c.ForEachRecordPausing(table, visit);
  return true;
}

// ---------------------------------------------------------------------------
// The employee's open period

std::int32_t StoredWorkFp(const std::string& Employee) {
  std::int32_t v = 0;
  if (Employee.size() >= kAnsattWorkFp + sizeof v)
    std::memcpy(&v, Employee.data() + kAnsattWorkFp, sizeof v);
  return v;
}

void PutWorkFp(TFunctionContext& c, std::int32_t EmployeeFp, std::int32_t WorkFp) {
  const std::int32_t table = c.TableNumber(kAnsatt);
  std::string bytes;
  if (EmployeeFp <= 0 || !c.ReadRecord(table, EmployeeFp, bytes) ||
      bytes.size() < kAnsattWorkFp + sizeof WorkFp)
    return;
  if (StoredWorkFp(bytes) == WorkFp) return;
  // The server's own field: noted whoever wrote the period.
  if (!c.PutServerField(table, EmployeeFp, static_cast<std::int32_t>(kAnsattWorkFp),
                        std::string_view(reinterpret_cast<const char*>(&WorkFp), sizeof WorkFp)))
    c.Log("the open work period of employee record " + std::to_string(EmployeeFp) +
          " could not be noted");
}

// After a period was stored: an open one becomes its employee's open
// period; a closed one that was stops being it (then another open period of
// the employee, if any, takes its place).
void PeriodStored(TFunctionContext& c, std::int32_t Fp) {
  std::string bytes;
  TWorkRecord w;
  if (!c.ReadRecord(c.TableNumber(kWork), Fp, bytes) || !WorkAt(bytes, w) || w.AnsattFp <= 0)
    return;
  std::string employee;
  if (!c.ReadRecord(c.TableNumber(kAnsatt), w.AnsattFp, employee)) return;
  if (Active(w) && IsOpen(w)) {
    PutWorkFp(c, w.AnsattFp, Fp);
  } else if (StoredWorkFp(employee) == Fp) {
    PutWorkFp(c, w.AnsattFp, OpenPeriod(c, w.AnsattFp, -kNoEnd, kNoEnd));
  }
}

void PeriodDeleted(TFunctionContext& c, std::int32_t Fp, std::string_view Record) {
  TWorkRecord w;
  if (!WorkAt(Record, w) || w.AnsattFp <= 0) return;
  std::string employee;
  if (!c.ReadRecord(c.TableNumber(kAnsatt), w.AnsattFp, employee)) return;
  if (StoredWorkFp(employee) == Fp)
    PutWorkFp(c, w.AnsattFp, OpenPeriod(c, w.AnsattFp, -kNoEnd, kNoEnd));
}

// The client never writes `WorkFp`: an employee record written back keeps
// the stored value (a new one has none).
std::string KeepWorkFp(TFunctionContext& c, std::int32_t Fp, std::string& Record) {
  if (Record.size() < kAnsattWorkFp + sizeof(std::int32_t)) return {};
  std::int32_t v = 0;
  std::string stored;
  if (Fp > 0 && c.ReadRecord(c.TableNumber(kAnsatt), Fp, stored)) v = StoredWorkFp(stored);
  std::memcpy(Record.data() + kAnsattWorkFp, &v, sizeof v);
  return {};
}

}  // namespace standin_work

void RegisterWorkFunctions() {
  using namespace standin_work;
  RegisterQueryFunction(kWork, WorkFn::LastClockTimes, LastClockTimes);
  RegisterQueryFunction(kWork, WorkFn::FindPeriodInHours, FindPeriodInHours);
  RegisterQueryFunction(kWork, WorkFn::CurrentPeriod, CurrentPeriod);
  RegisterQueryFunction(kWork, WorkFn::FindOverlap, FindOverlap);
  RegisterQueryFunction(kWork, WorkFn::FindOpenCheckIn, FindOpenCheckIn);
  RegisterQueryFunction(kWork, WorkFn::RecalcWorkHours, RecalcWorkHours);
  RegisterListBuilder(kWork, WorkView::EmployeeType, PeriodList);
  TRecordHooks periods;
  periods.AfterStore = [](TFunctionContext& c, std::int32_t Fp, std::string_view) {
    PeriodStored(c, Fp);
  };
  periods.AfterDelete = PeriodDeleted;
  AddRecordHooks(kWork, std::move(periods));
  TRecordHooks employees;
  employees.BeforeStore = KeepWorkFp;
  AddRecordHooks(kAnsatt, std::move(employees));
}
