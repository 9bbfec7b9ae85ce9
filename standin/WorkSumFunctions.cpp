// The stand-in server's hour sums of the work periods:
//
// - "Work" list 1003: hours per activity and employee between two days
//   (L2-L3), optionally of one activity (the filter);
// - "Work" list 1005: hours and pay per employee for each ISO week (column 0
//   the week number) or summed over the weeks ("W" in the filter), weeks
//   L1 to L2 of year L3 (the last week in the next year when it is below
//   the first), with the columns the filter's letters ask for;
// - "Work" list 1006: each employee's normal hours (column 2) and long-shift
//   overtime (column 3) between two days (L2-L3): the hours of a period
//   beyond the work-time scheme's shift length count as overtime;
// - "Ansatt" list 1009: the status board, one line per employee at work
//   (L1 1), off (2) or all (0) of one department (the filter's second
//   field): names, clock-in and clock-out, hours today, this week and this
//   month.
//
// Hours are the periods' clock hours less their unpaid lunches; an open
// period counts until now. Hour cells are decimal hours, or hours.minutes
// (7 h 30 min: 7.30) where the list offers both.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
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

namespace standin_worksums {

constexpr const char* kWork = "Work";
constexpr const char* kAnsatt = "Ansatt";

// Copies the record out instead of casting the view, so the bytes need no particular alignment.
// Bytes beyond the record's size are ignored; a record that is too short gives false and leaves
// Out untouched.
bool WorkAt(std::string_view Bytes, TWorkRecord& Out) {
  if (Bytes.size() < sizeof Out) return false;
  std::memcpy(&Out, Bytes.data(), sizeof Out);
  return true;
}

bool AnsattAt(std::string_view Bytes, TAnsattRecord& Out) {
  if (Bytes.size() < sizeof Out) return false;
  std::memcpy(&Out, Bytes.data(), sizeof Out);
  return true;
}

// Takes the header rather than a whole record, so the same test serves work periods and employees.
bool Active(const TRecordHeader& h) { return (h.Flags & RecFlagActive) != 0; }

// Dato is a day number and StartTid a fraction of a day, so their sum is a date-time: day 45000
// with 0.25 gives 45000.25, which is 06:00 that day.
double StartOf(const TWorkRecord& w) { return w.Dato + w.StartTid; }

// The end of a period; an open one runs until Now.
double EndOf(const TWorkRecord& w, double Now) {
  // An open period whose start lies after Now ends where it starts, giving zero hours instead of
  // negative ones.
  if (w.DatoSlutt == 0) return std::max(StartOf(w), Now);
  // A stored end earlier than the start is likewise pulled up to the start.
  return std::max(StartOf(w), w.DatoSlutt + w.SluttTid);
}

// The hours of a working period that fall within From-To (date-times), less
// its unpaid lunches in proportion.
double HoursWithin(const TWorkRecord& w, double From, double To, double Now) {
  // StatusBoard depends on this test, since it passes in periods of any type; the other lists have
  // already filtered them in ForEachPeriod.
  if (w.WorkType != WorkTypeArbeid) return 0;
  const double s = StartOf(w), e = EndOf(w, Now);
  const double a = std::max(s, From), b = std::min(e, To);
  // Leaves when the window misses the period or the period has no length, so the division below
  // has a positive divisor.
  if (b <= a || e <= s) return 0;
  // Lunch lengths are in minutes, and a negative one counts as none. Where in the period the lunch
  // was taken plays no part here.
  double lunch = 0;
  if (!w.PayedLunch1) lunch += std::max(0, w.Lunch1Lengd) / 60.0;
  if (!w.PayedLunch2) lunch += std::max(0, w.Lunch2Lengd) / 60.0;
  // The unpaid lunch is spread evenly over the period. 22:00 to 06:00 with 30 minutes unpaid is 8
  // hours whole and 7.5 paid; a window opening at midnight covers 6 of them and gets 7.5 * 6 / 8 =
  // 5.625. Adjoining windows therefore add up to the paid hours of the whole.
  const double whole = (e - s) * 24;
  const double part = (b - a) * 24;
  // A lunch longer than the period gives zero paid hours, not a negative number.
  const double paid = std::max(0.0, whole - lunch);
  return whole > 0 ? paid * part / whole : 0;
}

double Round2(double v) { return std::round(v * 100) / 100; }

// Hours as hours.minutes (7 h 30 min: 7.30).
double ClockHours(double Hours) {
  // Rounding to whole minutes comes first, so that the minutes part can never show 60: 7.999 hours
  // becomes 480 minutes and 8.00. 7.75 hours is 465 minutes, giving 7 + 45 / 100 = 7.45.
  const double minutes = std::round(Hours * 60);
  return std::floor(minutes / 60) + std::fmod(minutes, 60) / 100;
}

std::string Number2(double v) {
  char text[40];
  // A tiny negative value such as -0.001 rounds to negative zero, which would print as "-0.00";
  // the comparison replaces it with plain zero.
  std::snprintf(text, sizeof text, "%.2f", Round2(v) == 0 ? 0.0 : Round2(v));
  return text;
}

// Pass in the finished sum. Values in hours.minutes do not add up as numbers (7.30 + 7.30 is 15
// hours, not 14.60), so the conversion must come last.
std::string HoursCell(double Hours, bool Decimal) {
  return Number2(Decimal ? Hours : ClockHours(Hours));
}

// A stored value that is not hex for exactly this record's size leaves the record zeroed. The
// callers read a zero limit as not set and use their own defaults.
TSystemConfigRecord StoredSettings(TFunctionContext& c) {
  TSystemConfigRecord r;
  std::memset(&r, 0, sizeof r);
  std::string bytes;
  if (BytesOfHex(c.Value("SystemConfig", ""), bytes) && bytes.size() == sizeof r)
    std::memcpy(&r, bytes.data(), sizeof r);
  return r;
}

// The employees read once per list.
class TEmployees {
 public:
  // Keeps a reference to the context, which must therefore outlive this object.
  explicit TEmployees(TFunctionContext& c) : c_(c), table_(c.TableNumber(kAnsatt)) {}
  // Gives null for an employee that cannot be read. The pointer stays good while further employees
  // are added, because map entries do not move, but Clear ends its life; fetch it again for each
  // period instead of keeping it.
  const TAnsattRecord* Of(std::int32_t Fp) {
    auto it = cache_.find(Fp);
    if (it != cache_.end()) return it->second.first ? &it->second.second : nullptr;
    std::string bytes;
    // The entry is made before the read, so a failed read is remembered too and a missing employee
    // is not looked up again for every period.
    auto& slot = cache_[Fp];
    slot.first = Fp > 0 && c_.ReadRecord(table_, Fp, bytes) && AnsattAt(bytes, slot.second);
    return slot.first ? &slot.second : nullptr;
  }
  void Clear() { cache_.clear(); }

 private:
  TFunctionContext& c_;
  std::int32_t table_;
  // The flag tells whether the record beside it was read; when it is false the record must not be
  // used.
  std::map<std::int32_t, std::pair<bool, TAnsattRecord>> cache_;
};

// When the employee record cannot be read, the name stored on the period itself stands in.
std::string FullName(const TAnsattRecord* a, const TWorkRecord& w) {
  if (!a) return w.Navn.get();
  return TrimText(a->ForNavn.get() + " " + a->EtterNavn.get());
}

// Every active working period begun From-To (day numbers) that the session
// may read, optionally of one employee.
template <class F>
void ForEachPeriod(TFunctionContext& c, std::int32_t From, std::int32_t To,
                   std::int32_t EmployeeFp, F&& Visit, TEmployees* Cache = nullptr) {
  const std::int32_t table = c.TableNumber(kWork);
  if (table <= 0) return;
  auto visit = [&](std::int32_t fp, std::string_view bytes) {
    TWorkRecord w;
    if (!WorkAt(bytes, w) || !Active(w.Header) || w.WorkType != WorkTypeArbeid) return true;
    // The date index already limits the days, but the walk by employee does not, so both bounds
    // are tested here for either route.
    if (w.Dato < From || w.Dato > To) return true;
    if (EmployeeFp > 0 && w.AnsattFp != EmployeeFp) return true;
    // Read rights are asked for last, only for periods that passed the other tests, so a sum
    // covers just what this session may see.
    if (!c.MayRead(table, fp, bytes)) return true;
    Visit(fp, w);
    return true;
  };
  // Handed to the pausing walk: drops the cached employees so that periods visited afterwards read
  // them afresh.
  auto resumed = [&] {
    if (Cache) Cache->Clear();
  };
  // One employee is found through the employee index and all employees through the date index;
  // both routes share the same visitor and its tests.
  if (EmployeeFp > 0)
    c.ForEachRecordWherePausing(table, table_index::WorkEmployee, TIndexRange::Equal(EmployeeFp),
                                visit, resumed);
  else
    c.ForEachRecordWherePausing(table, table_index::WorkDate,
                                TIndexRange::Between(From, static_cast<double>(To)), visit,
                                resumed);
}

// ---------------------------------------------------------------------------
// List 1003: hours per activity and employee

bool HoursPerActivity(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  // Any other view number is turned down before List is touched.
  if (r.ViewNo != 1001) return false;
  const std::string activity = CodeKey(BarFields(r.Filter, 1)[0]);
  // An end day of zero or less means no upper limit.
  const std::int32_t from = r.L2, to = r.L3 > 0 ? r.L3 : std::numeric_limits<std::int32_t>::max();
  using R = TWorkRecord;
  List.Columns = {
      ViewColumn('S', offsetof(R, Activity), 30, 'A', 'S', 6, 12, "¦Aktivitet¦Activity¦¦"),
      ViewColumn('L', offsetof(R, AnsattNr), 4, 'J', 'S', 4, 6, "¦Nr¦No¦¦"),
      ViewColumn('S', offsetof(R, Navn), 40, 'A', 'S', 10, 24, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('F', 0, 8, 'K', 'S', 5, 8, "¦Timer¦Hours¦Timar¦¦"),
      ViewColumn('L', 0, 4, 'I', 'S', 4, 6, "¦Antall¦Count¦Tal¦¦"),
  };
  struct TSum {
    std::int32_t Nr = 0;
    std::string Name;
    double Hours = 0;
    std::int32_t Count = 0;
  };
  // Sorted by activity text, then by employee record number, which is also the order of the lines.
  // The key holds the trimmed text because it is shown in the first cell.
  std::map<std::pair<std::string, std::int32_t>, TSum> sums;
  TEmployees employees(c);
  // Taken once, so that all open periods in the list are measured to the same moment.
  const double now = NowDateTime();
  ForEachPeriod(
      c, from, to, 0,
      [&](std::int32_t, const TWorkRecord& w) {
        const std::string code = CodeKey(w.Activity.get());
        if (!activity.empty() && code != activity) return;
        TSum& s = sums[{TrimText(w.Activity.get()), w.AnsattFp}];
        // Number and name are overwritten by each period, so the last one visited decides what the
        // line shows.
        s.Nr = w.AnsattNr;
        s.Name = FullName(employees.Of(w.AnsattFp), w);
        // The window is wide enough to take in the whole period. Selection goes by start day, so a
        // shift from 22:00 on the last day to 06:00 counts all its 8 hours.
        s.Hours += HoursWithin(w, -1e9, 1e9, now);
        ++s.Count;
      },
      &employees);
  for (const auto& [key, s] : sums) {
    TBuiltListLine line;
    // The line carries the employee's record number, not that of a period.
    line.Fp = key.second;
    line.Cells = {key.first, std::to_string(s.Nr), s.Name, HoursCell(s.Hours, true),
                  std::to_string(s.Count)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// ---------------------------------------------------------------------------
// List 1005: hours and pay per employee and week

struct TWeekSum {
  std::int32_t Nr = 0;
  std::string Name;
  double Hours = 0, Pay = 0;
  // These three add up the band hours stored on the periods, while the other sums are worked out
  // from the clock times. They need not add up to Hours, for instance while a period is open.
  double Day = 0, Evening = 0, Night = 0;
  double Saturday = 0, Sunday = 0;
  double DayOvertime = 0;
  // Index 0 is Monday and 6 is Sunday.
  double PerDay[7] = {0, 0, 0, 0, 0, 0, 0};
};

bool HoursPerWeek(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewNo != 1001) return false;
  const std::vector<std::string> f = BarFields(r.Filter, 2);
  // The letters may stand in any order and in either case; each is just looked for in the first
  // field.
  const std::string flags = UpperText(f[0]);
  const auto has = [&](char letter) { return flags.find(letter) != std::string::npos; };
  const bool decimal = has('D'), summed = has('W');
  // An empty or non-numeric field gives 0, which ForEachPeriod takes as all employees.
  const std::int32_t employee = std::atoi(f[1].c_str());
  const int firstWeek = std::clamp(r.L1, 1, 53), lastWeek = std::clamp(r.L2, 1, 53);
  // Stops at 9998 so that the year after, needed when the weeks run across New Year, still has
  // four digits.
  const int year = std::clamp(r.L3, 1900, 9998);
  // Weeks 51 to 2 of 2024 run from week 51 of 2024 to week 2 of 2025.
  const int lastYear = lastWeek < firstWeek ? year + 1 : year;
  const std::int32_t from = IsoWeekMonday(year, firstWeek);
  const std::int32_t to = IsoWeekMonday(lastYear, lastWeek) + 6;
  // A range that yields no valid days gives an empty list without columns.
  if (from <= 0 || to < from) return true;

  using R = TWorkRecord;
  auto hours = [&](const char* title) {
    return ViewColumn('F', 0, 8, 'K', 'S', 5, 7, title);
  };
  // The cells are filled further down under the same letters in the same order. A column added,
  // moved or made conditional here needs the same change there, or values end up under the wrong
  // heading.
  List.Columns.push_back(summed ? ViewColumn('L', offsetof(R, AnsattNr), 4, 'J', 'S', 4, 6,
                                             "¦Nr¦No¦¦")
                                : ViewColumn('L', 0, 4, 'J', 'S', 3, 5, "¦Uke¦Week¦Veke¦¦"));
  if (!summed)
    List.Columns.push_back(ViewColumn('L', offsetof(R, AnsattNr), 4, 'J', 'S', 4, 6, "¦Nr¦No¦¦"));
  List.Columns.push_back(ViewColumn('S', offsetof(R, Navn), 40, 'A', 'S', 10, 22,
                                    "¦Navn¦Name¦Namn¦¦"));
  List.Columns.push_back(hours("¦Timer¦Hours¦Timar¦¦"));
  List.Columns.push_back(ViewColumn('F', 0, 8, 'I', 'S', 6, 9, "¦Lønn¦Pay¦Løn¦¦"));
  if (has('K')) {
    List.Columns.push_back(hours("¦Dag¦Day¦Dag¦¦"));
    List.Columns.push_back(hours("¦Kveld¦Evening¦Kveld¦¦"));
    List.Columns.push_back(hours("¦Natt¦Night¦Natt¦¦"));
  }
  if (has('S')) {
    List.Columns.push_back(hours("¦Lørdag¦Saturday¦Laurdag¦¦"));
    List.Columns.push_back(hours("¦Søndag¦Sunday¦Sundag¦¦"));
  }
  if (has('O')) List.Columns.push_back(hours("¦Overtid dag¦Overtime day¦Overtid dag¦¦"));
  if (has('O') || has('M'))
    List.Columns.push_back(hours("¦Overtid uke¦Overtime week¦Overtid veke¦¦"));
  static const char* const kDays[7] = {"¦Man¦Mon¦Mån¦¦", "¦Tir¦Tue¦Tys¦¦", "¦Ons¦Wed¦Ons¦¦",
                                       "¦Tor¦Thu¦Tor¦¦", "¦Fre¦Fri¦Fre¦¦", "¦Lør¦Sat¦Lau¦¦",
                                       "¦Søn¦Sun¦Sun¦¦"};
  if (has('A'))
    for (const char* d : kDays) List.Columns.push_back(hours(d));

  const TSystemConfigRecord settings = StoredSettings(c);
  TEmployees employees(c);
  const double now = NowDateTime();
  // Key: week (0 in the summed mode) and employee.
  std::map<std::pair<std::int32_t, std::int32_t>, TWeekSum> sums;
  ForEachPeriod(
      c, from, to, employee,
      [&](std::int32_t, const TWorkRecord& w) {
        const TAnsattRecord* a = employees.Of(w.AnsattFp);
        // Keyed by the week's Monday, so the weeks come in the order of
        // time across New Year.
        const std::int32_t week = summed ? 0 : w.Dato - (DayOfWeekIso(w.Dato) - 1);
        TWeekSum& s = sums[{week, w.AnsattFp}];
        s.Nr = w.AnsattNr;
        s.Name = FullName(a, w);
        const double h = HoursWithin(w, -1e9, 1e9, now);
        s.Hours += h;
        // The period's own rate goes before the employee's; with neither, the hours add no pay.
        // 7.5 hours at 200 add 1500.
        s.Pay += h * (w.BaseSalary > 0 ? w.BaseSalary : (a ? a->BaseSalary : 0));
        s.Day += w.TimerDag;
        s.Evening += w.TimerKveld;
        s.Night += w.TimerNatt;
        const int dow = DayOfWeekIso(w.Dato);
        // All the hours go to the weekday on which the period began: a shift from Friday 22:00 to
        // Saturday 06:00 adds nothing to Saturday.
        if (dow == 6) s.Saturday += h;
        if (dow == 7) s.Sunday += h;
        // The clamp keeps the index within the seven entries.
        s.PerDay[std::clamp(dow, 1, 7) - 1] += h;
        const std::int32_t scheme = a ? a->SalarySetup : 0;
        // In hours, used unless the employee's scheme sets its own limit. The excess is taken
        // period by period: 11 hours against 9 add 2.
        double dayLimit = 9;
        if (scheme >= 1 && scheme <= 6 && settings.Salary[scheme - 1].DayOvertid1Hr > 0)
          dayLimit = settings.Salary[scheme - 1].DayOvertid1Hr;
        s.DayOvertime += std::max(0.0, h - dayLimit);
      },
      &employees);
  for (const auto& [key, s] : sums) {
    TBuiltListLine line;
    line.Fp = key.second;
    // The key is the Monday's day number, turned back into a week number only for display.
    if (!summed) line.Cells.push_back(std::to_string(WeekNumberOf(key.first)));
    line.Cells.push_back(std::to_string(s.Nr));
    line.Cells.push_back(s.Name);
    line.Cells.push_back(HoursCell(s.Hours, decimal));
    line.Cells.push_back(Number2(s.Pay));
    if (has('K')) {
      line.Cells.push_back(HoursCell(s.Day, decimal));
      line.Cells.push_back(HoursCell(s.Evening, decimal));
      line.Cells.push_back(HoursCell(s.Night, decimal));
    }
    if (has('S')) {
      line.Cells.push_back(HoursCell(s.Saturday, decimal));
      line.Cells.push_back(HoursCell(s.Sunday, decimal));
    }
    if (has('O')) line.Cells.push_back(HoursCell(s.DayOvertime, decimal));
    if (has('O') || has('M')) {
      // The range runs from a Monday to a Sunday, so the division is exact. Four weeks summed
      // allow 160 hours, and 170 worked show 10; a short week thus offsets a long one, which it
      // does not when weeks are listed separately.
      const double weeks = summed ? std::max(1, (to - from + 1) / 7) : 1;
      line.Cells.push_back(HoursCell(std::max(0.0, s.Hours - 40 * weeks), decimal));
    }
    if (has('A'))
      for (double d : s.PerDay) line.Cells.push_back(HoursCell(d, decimal));
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// ---------------------------------------------------------------------------
// List 1006: normal hours and long-shift overtime

// The shift length (hours) beyond which a period's hours are long-shift
// overtime for a work-time scheme: its shift-length time, else 10 hours.
double LongShiftLimit(const TSystemConfigRecord& Settings, std::int32_t Scheme) {
  // The range test must precede the indexing, as the scheme comes from the employee record or is 0
  // when there is none.
  if (Scheme >= 1 && Scheme <= 6) {
    const double t = Settings.Salary[Scheme - 1].ShiftLenTimer;
    // Stored as a fraction of a day, unlike DayOvertid1Hr, which is used directly as hours: 0.5
    // gives a limit of 12 hours.
    if (t > 0) return t * 24;
  }
  return 10;
}

bool LongShifts(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewNo != 1001) return false;
  const std::string activity = CodeKey(BarFields(r.Filter, 1)[0]);
  const std::int32_t from = r.L2, to = r.L3 > 0 ? r.L3 : std::numeric_limits<std::int32_t>::max();
  using R = TWorkRecord;
  List.Columns = {
      ViewColumn('L', offsetof(R, AnsattNr), 4, 'J', 'S', 4, 6, "¦Nr¦No¦¦"),
      ViewColumn('S', offsetof(R, Navn), 40, 'A', 'S', 10, 24, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('F', 0, 8, 'K', 'S', 5, 8, "¦Normaltid¦Normal hours¦Normaltid¦¦"),
      ViewColumn('F', 0, 8, 'K', 'S', 5, 8, "¦Overtid¦Overtime¦Overtid¦¦"),
  };
  const TSystemConfigRecord settings = StoredSettings(c);
  TEmployees employees(c);
  const double now = NowDateTime();
  struct TSum {
    std::int32_t Nr = 0;
    std::string Name;
    double Normal = 0, Over = 0;
  };
  std::map<std::int32_t, TSum> sums;
  ForEachPeriod(
      c, from, to, 0,
      [&](std::int32_t, const TWorkRecord& w) {
        if (!activity.empty() && CodeKey(w.Activity.get()) != activity) return;
        const TAnsattRecord* a = employees.Of(w.AnsattFp);
        const double h = HoursWithin(w, -1e9, 1e9, now);
        const double limit = LongShiftLimit(settings, a ? a->SalarySetup : 0);
        TSum& s = sums[w.AnsattFp];
        s.Nr = w.AnsattNr;
        s.Name = FullName(a, w);
        // Split per period before summing, since the limit belongs to a single shift. With a limit
        // of 10, a 12.5-hour shift gives 10 normal and 2.5 over, while two shifts of 8 hours give
        // no overtime.
        const double over = std::max(0.0, h - limit);
        s.Over += over;
        s.Normal += h - over;
      },
      &employees);
  for (const auto& [fp, s] : sums) {
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {std::to_string(s.Nr), s.Name, HoursCell(s.Normal, true),
                  HoursCell(s.Over, true)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// ---------------------------------------------------------------------------
// List 1009 of "Ansatt": the status board

bool StatusBoard(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewNo != 1001) return false;
  const std::vector<std::string> f = BarFields(r.Filter, 2);
  // Compared through CodeKey on both sides; an empty department lets all employees through.
  const std::string department = CodeKey(f[1]);
  const std::int32_t mode = r.L1;  // 0 all, 1 at work, 2 off
  using A = TAnsattRecord;
  List.Columns = {
      ViewColumn('S', offsetof(A, ForNavn), 40, 'A', 'S', 8, 16, "¦Fornavn¦First name¦¦"),
      ViewColumn('S', offsetof(A, EtterNavn), 40, 'A', 'S', 8, 16, "¦Etternavn¦Family name¦¦"),
      ViewColumn('S', 0, 16, 'A', 'S', 10, 16, "¦Inn¦In¦Inn¦¦"),
      ViewColumn('S', 0, 16, 'A', 'S', 10, 16, "¦Ut¦Out¦Ut¦¦"),
      ViewColumn('F', 0, 8, 'K', 'S', 5, 6, "¦I dag¦Today¦I dag¦¦"),
      ViewColumn('F', 0, 8, 'K', 'S', 5, 6, "¦Uke¦Week¦Veke¦¦"),
      ViewColumn('F', 0, 8, 'K', 'S', 5, 6, "¦Måned¦Month¦Månad¦¦"),
  };
  const double now = NowDateTime();
  const double today = std::floor(now);
  // Monday is weekday 1, so nothing is subtracted on a Monday and 6 days on a Sunday.
  const double monday = today - (DayOfWeekIso(today) - 1);
  int y = 0, m = 0, d = 0;
  DecodeDateValue(today, y, m, d);
  const double firstOfMonth = EncodeDateValue(y, m, 1);
  // Periods may begin before the month (a rotation, a night shift) and
  // reach into it: look a week back from the earlier window.
  const double lookBack = std::min(monday, firstOfMonth) - 7;
  const std::int32_t employees = c.TableNumber(kAnsatt);
  const std::int32_t work = c.TableNumber(kWork);
  struct TRow {
    std::int32_t Fp;
    TAnsattRecord A;
  };
  // The rows own copies of the employee records, so the second pass over the periods does not
  // depend on the byte views handed out by the first walk.
  std::vector<TRow> rows;
  c.ForEachRecordPausing(employees, [&](std::int32_t fp, std::string_view bytes) {
    TAnsattRecord a;
    if (!AnsattAt(bytes, a) || !Active(a.Header)) return true;
    if (!department.empty() && CodeKey(a.Avd.get()) != department) return true;
    if (!c.MayRead(employees, fp, bytes)) return true;
    rows.push_back({fp, a});
    return true;
  });
  for (const TRow& row : rows) {
    // clockIn becomes the latest start among the open periods, lastOut the end of the closed
    // period that started last.
    double clockIn = 0, lastOut = 0, lastStart = 0;
    bool open = false;
    double hToday = 0, hWeek = 0, hMonth = 0;
    c.ForEachRecordWhere(work, table_index::WorkEmployee, TIndexRange::Equal(row.Fp),
                         [&](std::int32_t fp, std::string_view bytes) {
                           TWorkRecord w;
                           if (!WorkAt(bytes, w) || !Active(w.Header) || w.AnsattFp != row.Fp)
                             return true;
                           if (!c.MayRead(work, fp, bytes)) return true;
                           const double s = StartOf(w);
                           // Work type is not tested here: any open period marks the employee as
                           // at work, though only working periods add hours below.
                           if (w.DatoSlutt == 0) {
                             if (!open || s > clockIn) clockIn = s;
                             open = true;
                           } else if (s >= lastStart) {
                             lastStart = s;
                             lastOut = EndOf(w, now);
                           }
                           // Must stay after the clock times are noted: an employee whose last
                           // period ended long ago still gets a clock-out, and only the hour sums
                           // are skipped.
                           if (EndOf(w, now) < lookBack) return true;
                           // Each window takes just its share of a period: a shift from 22:00
                           // yesterday to 06:00 today adds its 6 hours after midnight, less a
                           // proportional part of unpaid lunch.
                           hToday += HoursWithin(w, today, today + 1, now);
                           hWeek += HoursWithin(w, monday, monday + 7, now);
                           hMonth += HoursWithin(w, firstOfMonth, 1e9, now);
                           return true;
                         });
    // Whether someone is at work is known only after all their periods have been seen, so the mode
    // cannot filter earlier.
    if ((mode == 1 && !open) || (mode == 2 && open)) continue;
    const auto moment = [](double v) {
      return v > 0 ? DateTimeTextWith('.', ':', v) : std::string();
    };
    TBuiltListLine line;
    line.Fp = row.Fp;
    // Just one of the two moments is filled: clock-in for those at work, the last clock-out for
    // the others. An employee with no periods gets both blank.
    line.Cells = {row.A.ForNavn.get(), row.A.EtterNavn.get(), moment(open ? clockIn : 0),
                  moment(open ? 0 : lastOut),   Number2(hToday),
                  Number2(hWeek),              Number2(hMonth)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace standin_worksums

// Ties each builder to a table and list type. StatusBoard goes under the employee table because
// its lines are employees, although its hours come from the work periods.
void RegisterWorkSumFunctions() {
  using namespace standin_worksums;
  RegisterListBuilder(kWork, WorkView::HoursPerActivityType, HoursPerActivity);
  RegisterListBuilder(kWork, WorkView::HoursPerWeekType, HoursPerWeek);
  RegisterListBuilder(kWork, WorkView::LongShiftType, LongShifts);
  RegisterListBuilder(kAnsatt, AnsattView::StatusBoardType, StatusBoard);
}
