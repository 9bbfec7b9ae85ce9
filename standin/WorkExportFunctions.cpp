// The stand-in server's part in the work overview, the timesheets and the
// monthly salary view:
//
// - "Work" 2009 (request 59): the 199-byte month summary of one employee
//   over From-To (only approved periods when asked): hours, evening and
//   night hours, Saturday and Sunday hours, time off (type 6), day overtime
//   level 1 (the hours of a day above the work-time scheme's low day
//   level; the other overtime fields 0), and pay from those hours and the
//   employee's base pay. A consistent test double, not a payroll engine.
// - "Work" list 1002 in the alternative views 2, 4, 5, 25, 26 and 30, and
//   each period's line in views 1-5 (the line a save returns);
// - "Ansatt" list 1010: every employee's month in hours (view 1) or pay
//   (view 2);
// - the record rules a row of the rights table cannot say: the export stamp
//   (`ExportedAt`, `ExportedBy`) changes only by users with the export
//   right (the staff-administration right or a level above 9), the
//   approval (`Approved`, `ApprovedBy`), the base pay (`BaseSalary`) and
//   the 100 % overtime mark (`Overtime100`) only by users above level 7 or
//   the logins of producer members (a new period carries the employee's
//   base pay, or none); an employee's own login writes only today's
//   period.

#include "standin/WorkExportFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/SystemConfigRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "records/staff/WorkSummaryRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

// The hour split and the settings of the work periods' own functions.
namespace standin_work {
// Declared by hand, so parameter and return types must match the definitions exactly: a changed
// parameter list fails at link time, while a changed return type may go unnoticed.
bool WorkAt(std::string_view Bytes, TWorkRecord& Out);
bool Active(const TWorkRecord& w);
bool IsOpen(const TWorkRecord& w);
double PaidHours(const TWorkRecord& w);
std::string HoursCell(double Hours, bool Decimal);
TSystemConfigRecord StoredSettings(TFunctionContext& c);
std::int32_t SchemeOf(TFunctionContext& c, std::int32_t EmployeeFp);
}  // namespace standin_work

namespace standin_work_export {

using namespace standin_work;

// Both names serve twice, for looking up table numbers and for registering the handlers, so a
// change here affects both.
constexpr const char* kWork = "Work";
constexpr const char* kAnsatt = "Ansatt";

// Indexed by WorkType, so the order is fixed. Position 6, "Avspasering", is the type that
// FillSummary counts as time off.
const char* const kTypeNames[] = {"",        "Arbeid",  "Syk",   "Ferie", "Opplæring",
                                  "Annet",   "Avspasering", "Permisjon", "Permittert"};

// A type beyond the table is shown as its number: 6 gives "Avspasering", 9 gives "9".
std::string TypeName(std::uint8_t Type) {
  return Type < std::size(kTypeNames) ? kTypeNames[Type] : std::to_string(Type);
}

// Two decimals, so 1234.5 becomes "1234.50". snprintf is bounded by the buffer, so a longer text
// would be cut, not overrun.
std::string Amount(double Value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", Value);
  return text;
}

// Joins the cells with a carriage return between them and none at the end. Cells are not escaped,
// so a cell must not contain that character or the later columns shift.
std::string Line(const std::vector<std::string>& Cells) {
  std::string line;
  for (std::size_t i = 0; i < Cells.size(); ++i) {
    if (i > 0) line += '\r';
    line += Cells[i];
  }
  return line;
}

// A zero or negative day number stands for no date and gives a blank cell.
std::string Day(std::int32_t Dato) { return Dato > 0 ? DateText(true, true, Dato) : std::string(); }

// The period's length in days, for rotation periods and time off.
double SpanDays(const TWorkRecord& w) {
  // An open period has no end to measure to, so it counts as no time at all, also in the time-off
  // hours of FillSummary.
  if (IsOpen(w)) return 0;
  // Times are fractions of a day, so day and time add up directly: start 45000 + 0.5 and end 45001
  // + 0.25 give 0.75 days.
  const double d = (w.DatoSlutt + w.SluttTid) - (w.Dato + w.StartTid);
  // An end before the start counts as 0 rather than reducing a sum.
  return d > 0 ? d : 0;
}

// Each case must give as many columns, in the same order, as the same case of CellsOf, since cells
// are matched to columns by position only. Change the two together; the default case serves the
// view numbers not named here.
std::vector<TViewField> ColumnsOf(std::int16_t ViewNo) {
  using R = TWorkRecord;
  auto date = [](const char* Title) { return ViewColumn('N', offsetof(R, Dato), 4, 'D', 'F', 10, 10, Title); };
  // Text, number and hours columns carry offset 0 because their values come ready-made from
  // CellsOf, not from a field of the record.
  auto text = [](const char* Title, int Width) { return ViewColumn('S', 0, 40, 'A', 'S', 4, Width, Title); };
  // Numbers that are not summed ('J': the employee number, lunch minutes,
  // days) and hours that the overview's sum line adds up ('K').
  auto number = [](const char* Title) { return ViewColumn('F', 0, 8, 'J', 'S', 5, 6, Title); };
  auto hours = [](const char* Title) { return ViewColumn('F', 0, 8, 'K', 'S', 5, 6, Title); };
  const TViewField nr = ViewColumn('L', offsetof(R, AnsattNr), 4, 'J', 'S', 4, 6, "¦Nr¦No¦¦");
  switch (ViewNo) {
    case WorkListView::Approval:
      return {date("¦Dato¦Date¦¦"), nr, text("¦Navn¦Name¦Namn¦¦", 20), text("¦Type¦Type¦¦", 8),
              text("¦Start¦Start¦¦", 5), text("¦Slutt¦End¦¦", 5), hours("Sum"),
              text("¦Godkjent¦Approved¦¦", 4), text("¦Godkjent av¦Approved by¦¦", 14)};
    case WorkListView::Export:
      return {date("¦Dato¦Date¦¦"), nr, text("¦Navn¦Name¦Namn¦¦", 20), text("¦Type¦Type¦¦", 8),
              hours("Sum"), text("¦Godkjent¦Approved¦¦", 4),
              text("¦Eksportert¦Exported¦¦", 16), text("¦Eksportert av¦Exported by¦¦", 14)};
    case WorkListView::Rotation:
      return {date("¦Dato¦Date¦¦"), nr, text("¦Navn¦Name¦Namn¦¦", 20),
              text("¦Aktivitet¦Activity¦¦", 10), date("¦Til¦To¦¦"), number("¦Dager¦Days¦Dagar¦¦")};
    case WorkListView::Timesheet:
      return {date("¦Dato¦Date¦¦"), text("¦Aktivitet¦Activity¦¦", 10), text("¦Start¦Start¦¦", 5),
              text("¦Slutt¦End¦¦", 5), number("¦Lunsj¦Lunch¦¦"), hours("Sum")};
    case WorkListView::Bands:
      return {date("¦Dato¦Date¦¦"), text("¦Navn¦Name¦Namn¦¦", 20), hours("¦Dag¦Day¦¦"),
              hours("¦Kveld¦Evening¦¦"), hours("¦Natt¦Night¦¦"), hours("Sum")};
    case WorkListView::AllOvertime:
      return {date("¦Dato¦Date¦¦"), text("¦Aktivitet¦Activity¦¦", 10),
              text("¦Start¦Start¦¦", 5), text("¦Slutt¦End¦¦", 5), hours("¦Dag¦Day¦¦"),
              hours("¦Kveld¦Evening¦¦"), hours("¦Natt¦Night¦¦"), hours("¦Lør¦Sat¦¦"),
              hours("¦Søn¦Sun¦¦"), hours("Sum")};
    default:
      return {date("¦Dato¦Date¦¦"), nr, text("¦Navn¦Name¦Namn¦¦", 20),
              text("¦Aktivitet¦Activity¦¦", 10), text("¦Start¦Start¦¦", 5),
              text("¦Slutt¦End¦¦", 5), hours("Sum")};
  }
}

// The cells of one period in view ViewNo; Seq numbers the lines of a day in
// view 30 (whose first cell carries it after a last '.').
std::vector<std::string> CellsOf(std::int16_t ViewNo, const TWorkRecord& w, bool Decimal,
                                 int Seq = 1) {
  const std::string start = TimeText(false, w.StartTid);
  // A period still open shows a blank end instead of a time that was never entered.
  const std::string end = IsOpen(w) ? std::string() : TimeText(false, w.SluttTid);
  const std::string sum = HoursCell(PaidHours(w), Decimal);
  const std::string approved = w.Approved ? "X" : "";
  auto hours = [&](double h) { return HoursCell(h, Decimal); };
  // ISO numbering: 6 is Saturday and 7 is Sunday, which the weekend cells of view 30 rely on.
  const int weekday = DayOfWeekIso(w.Dato);
  switch (ViewNo) {
    case WorkListView::Approval:
      return {Day(w.Dato), std::to_string(w.AnsattNr), w.Navn.get(), TypeName(w.WorkType), start,
              end, sum, approved, w.ApprovedBy.get()};
    case WorkListView::Export:
      // A zero export time means not exported and leaves the cell blank.
      return {Day(w.Dato), std::to_string(w.AnsattNr), w.Navn.get(), TypeName(w.WorkType), sum,
              approved, w.ExportedAt > 0 ? DateTimeTextWith('.', ':', w.ExportedAt) : std::string(),
              w.ExportedBy.get()};
    case WorkListView::Rotation:
      return {Day(w.Dato), std::to_string(w.AnsattNr), w.Navn.get(), w.Activity.get(),
              Day(w.DatoSlutt), Amount(SpanDays(w))};
    case WorkListView::Timesheet:
      // Shows only the unpaid lunch minutes: an unpaid first lunch of 30 and a paid second one of
      // 15 give "30".
      return {Day(w.Dato), w.Activity.get(), start, end,
              std::to_string((w.PayedLunch1 ? 0 : w.Lunch1Lengd) + (w.PayedLunch2 ? 0 : w.Lunch2Lengd)),
              sum};
    case WorkListView::Bands:
      return {Day(w.Dato), w.Navn.get(), hours(w.TimerDag), hours(w.TimerKveld),
              hours(w.TimerNatt), sum};
    case WorkListView::AllOvertime:
      // The third line of a day ends in ".3". The weekend cells repeat the full paid hours of a
      // Saturday or Sunday period next to its day, evening and night hours, so the cells of a line
      // do not add up to its Sum.
      return {Day(w.Dato) + "." + std::to_string(Seq), w.Activity.get(), start, end,
              hours(w.TimerDag), hours(w.TimerKveld), hours(w.TimerNatt),
              hours(weekday == 6 ? PaidHours(w) : 0), hours(weekday == 7 ? PaidHours(w) : 0), sum};
    default:
      return {Day(w.Dato), std::to_string(w.AnsattNr), w.Navn.get(), w.Activity.get(), start, end,
              sum};
  }
}

// The periods of one employee (or every one) whose day lies in From-To, by
// day and start.
struct TPeriod {
  // Fp is the record number, which the lists pass on as the line's key; Work is a copy, so it
  // outlives the scan that read it.
  std::int32_t Fp;
  TWorkRecord Work;
};

// Scans by employee when one is given, otherwise by date, and puts both through the same visit,
// which repeats the filters. So the result does not depend on which index was used.
std::vector<TPeriod> PeriodsIn(TFunctionContext& c, std::int32_t Table, std::int32_t EmployeeFp,
                               std::int32_t From, std::int32_t To, std::uint32_t RecMask) {
  std::vector<TPeriod> out;
  // A To of zero or less means no upper limit.
  const std::int32_t to = To > 0 ? To : std::numeric_limits<std::int32_t>::max();
  auto visit = [&](std::int32_t fp, std::string_view bytes) {
    TWorkRecord w;
    if (!WorkAt(bytes, w)) return true;
    const bool active = Active(w);
    // Bit 1 of the mask asks for active records and bit 2 for inactive ones; 3 gives both, and 0
    // is taken as active only.
    if (!(active ? (RecMask & 1) != 0 || RecMask == 0 : (RecMask & 2) != 0)) return true;
    // The employee index says nothing about the day, so this test is what keeps that scan within
    // From-To.
    if ((EmployeeFp > 0 && w.AnsattFp != EmployeeFp) || w.Dato < From || w.Dato > to) return true;
    // Periods the login may not read are left out silently, so lists and sums cover only what it
    // may see.
    if (!c.MayRead(Table, fp, bytes)) return true;
    out.push_back({fp, w});
    return true;
  };
  if (EmployeeFp > 0)
    c.ForEachRecordWherePausing(Table, table_index::WorkEmployee, TIndexRange::Equal(EmployeeFp),
                                visit);
  else
    c.ForEachRecordWherePausing(Table, table_index::WorkDate,
                                TIndexRange::Between(From, static_cast<double>(to)), visit);
  // Callers depend on this order: the line numbers in ListWorkPeriodsInView need a day's periods
  // side by side. Being stable, the sort leaves periods with the same day and start in scan order.
  std::stable_sort(out.begin(), out.end(), [](const TPeriod& a, const TPeriod& b) {
    if (a.Work.Dato != b.Work.Dato) return a.Work.Dato < b.Work.Dato;
    return a.Work.StartTid < b.Work.StartTid;
  });
  return out;
}

}  // namespace standin_work_export

// The request carries the employee in L1 (zero for everyone) and the days in L2 and L3. The filter
// has two fields: a first one starting with D asks for decimal hours, the second names an activity
// that must match exactly after trimming.
bool ListWorkPeriodsInView(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  using namespace standin_work_export;
  const std::vector<std::string> f = BarFields(r.Filter, 2);
  const bool decimal = !f[0].empty() && (f[0][0] == 'D' || f[0][0] == 'd');
  const std::string activity = TrimText(f[1]);
  List.Columns = ColumnsOf(r.ViewNo);
  std::int32_t lastDay = 0;
  int seq = 0;
  for (const TPeriod& p : PeriodsIn(c, c.TableNo(), r.L1, r.L2, r.L3, r.RecMask)) {
    // Both filters come before the numbering, so skipped periods leave no gaps in it.
    if (!activity.empty() && TrimText(p.Work.Activity.get()) != activity) continue;
    if (r.ViewNo == WorkListView::Rotation && !p.Work.Turnus) continue;
    // Starts again at 1 when the day changes: days 45000, 45000, 45001 give 1, 2, 1. When everyone
    // is listed, the employees share one numbering per day.
    seq = p.Work.Dato == lastDay ? seq + 1 : 1;
    lastDay = p.Work.Dato;
    TBuiltListLine line;
    line.Fp = p.Fp;
    line.Cells = CellsOf(r.ViewNo, p.Work, decimal, seq);
    List.Lines.push_back(std::move(line));
  }
  return true;
}

namespace standin_work_export {

// ---------------------------------------------------------------------------
// The month summary

int IsoWeekYear(std::int32_t Day) {
  // The year of the week's Thursday.
  const double thursday = Day - DayOfWeekIso(Day) + 4;
  // Friday 1 January has its Thursday on 31 December, so it gives the year before, matching its
  // week number 53. The calendar year would pair week 53 with the wrong year.
  int y = 0, m = 0, d = 0;
  DecodeDateValue(thursday, y, m, d);
  return y;
}

// Takes employee, days and the approved flag from s and fills in the results. It returns false,
// with s untouched, when the employee is missing or inactive. Fields it does not set keep their
// value, so callers must pass a zeroed struct. It does not check the right to read the employee;
// both callers do that first.
bool FillSummary(TFunctionContext& c, TWorkSummary& s) {
  const std::int32_t employees = c.TableNumber(kAnsatt);
  std::string bytes;
  if (s.AnsattFp <= 0 || !c.ReadRecord(employees, s.AnsattFp, bytes) ||
      bytes.size() < sizeof(TAnsattRecord))
    return false;
  TAnsattRecord a;
  std::memcpy(&a, bytes.data(), sizeof a);
  if (!(a.Header.Flags & RecFlagActive)) return false;
  // Copied once, since s is both request and reply.
  const std::int32_t from = s.From, to = s.To;
  const bool onlyApproved = s.OnlyApproved != 0;
  s.AnsattNr = a.AnsattNr;
  s.Navn.set(TrimText(a.ForNavn.get()) + " " + TrimText(a.EtterNavn.get()));
  s.BaseHourSalary = static_cast<float>(a.BaseSalary);
  s.PaidLunch = a.PayedLunch;
  s.LunchMinutes = a.LunchLengd;
  s.SalaryNumber = a.AnsattNr;
  s.WeekStart = WeekNumberOf(from);
  s.WeekEnd = WeekNumberOf(to);
  s.YearStart = IsoWeekYear(from);
  s.YearEnd = IsoWeekYear(to);

  const TSystemConfigRecord settings = StoredSettings(c);
  const std::int32_t scheme = a.SalarySetup;
  TSalarySetup setup{};
  // Schemes are numbered from 1, the array from 0. Any other number keeps the blank setup, which
  // gives no overtime and no supplements.
  if (scheme >= 1 && scheme <= 6) setup = settings.Salary[scheme - 1];

  double hours = 0, evening = 0, night = 0, saturday = 0, sunday = 0, off = 0;
  // Hours are gathered per day because the overtime level applies to the whole day, not to a
  // single period.
  std::map<std::int32_t, double> perDay;
  for (const TPeriod& p : PeriodsIn(c, c.TableNumber(kWork), s.AnsattFp, from, to, 1)) {
    const TWorkRecord& w = p.Work;
    if (onlyApproved && !w.Approved) continue;
    if (w.WorkType == 6) {
      // Time off counts the whole span, nights included: 1.5 days give 36 hours. It goes neither
      // into the worked hours nor into overtime.
      off += SpanDays(w) * 24;
      continue;
    }
    // Of the remaining types only ordinary work counts; sickness, holiday and the like add neither
    // hours nor pay.
    if (w.WorkType != WorkTypeArbeid) continue;
    const double h = PaidHours(w);
    // The total includes the evening, night and weekend hours collected below, so these are parts
    // of it and must not be added to it.
    hours += h;
    evening += w.TimerKveld;
    night += w.TimerNatt;
    const int weekday = DayOfWeekIso(w.Dato);
    if (weekday == 6) saturday += h;
    if (weekday == 7) sunday += h;
    perDay[w.Dato] += h;
  }
  double dayOvertime = 0;
  // With a level of 7.5, periods of 5 and 4.5 hours on one day give 2 hours of overtime. Without
  // the test for a level, a scheme lacking one would turn all hours into overtime.
  if (setup.DayOvertid1Hr > 0)
    for (const auto& [day, h] : perDay) dayOvertime += std::max(0.0, h - setup.DayOvertid1Hr);

  const double base = a.BaseSalary;
  s.OvertimeDay1 = static_cast<float>(dayOvertime);
  s.HoursEvening = static_cast<float>(evening);
  s.HoursNight = static_cast<float>(night);
  s.HoursSaturday1 = static_cast<float>(saturday);
  s.HoursSunday = static_cast<float>(sunday);
  s.HoursOff = static_cast<float>(off);
  s.Hours = static_cast<float>(hours);
  // Pays all worked hours at the base rate, overtime and weekends included. The amounts below are
  // therefore supplements only: 10 Sunday hours at 200 with a rate of 50 give 2000 here and 1000
  // in SundayPay.
  s.BaseSalary = static_cast<float>(hours * base);
  s.OvertimeMonthPay = 0;
  // Both supplements are percentages of the base pay: 4 evening hours at 20 and 2 night hours at
  // 40 with base 200 give (80 + 80) / 100 * 200 = 320.
  s.EveningNightPay =
      static_cast<float>((evening * setup.KveldTillegg + night * setup.NattTillegg) / 100 * base);
  // Despite the field's name this is the pay for the day overtime; the pay view of MonthList shows
  // it under overtime.
  s.OvertimeWeeksPay = static_cast<float>(dayOvertime * base * setup.DayOvertid1Prosent / 100);
  s.SaturdayPay = static_cast<float>(saturday * base * setup.SaturdayLowRate / 100);
  s.SundayPay = static_cast<float>(sunday * base * setup.SundayRate / 100);
  s.TimeOffPay = static_cast<float>(off * base);
  // Adds the amounts already rounded to float, so it must come after all of them are set.
  s.SumSalary = s.BaseSalary + s.OvertimeMonthPay + s.EveningNightPay + s.OvertimeWeeksPay +
                s.SaturdayPay + s.SundayPay + s.TimeOffPay;
  return true;
}

// Answers in the caller's buffer. Only employee, days and the approved flag are taken from the
// request into a zeroed reply, so other values sent along never come back as results. A refused
// call leaves the buffer as it was.
std::int32_t Summary(TFunctionContext& c, TBufferCall& q) {
  // The copies below move a whole struct in and out, so the size must match exactly.
  if (q.Buffer.size() != sizeof(TWorkSummary)) return q.Refuse("summary buffer of wrong size");
  TWorkSummary s;
  std::memcpy(&s, q.Buffer.data(), sizeof s);
  TWorkSummary reply{};
  reply.AnsattFp = s.AnsattFp;
  reply.From = s.From;
  reply.To = s.To;
  reply.OnlyApproved = s.OnlyApproved;
  // The order matters: once From is positive and To is not before it, the subtraction cannot
  // overflow.
  if (reply.From <= 0 || reply.To < reply.From || reply.To - reply.From > 400)
    return q.Refuse("period out of range");
  // A forbidden employee and a missing one get the same refusal, so the answer does not reveal
  // which it was.
  if (!c.MayRead(c.TableNumber(kAnsatt), reply.AnsattFp) || !FillSummary(c, reply))
    return q.Refuse("no such employee");
  std::memcpy(q.Buffer.data(), &reply, sizeof reply);
  q.I1 = 1;
  return 1;
}

// ---------------------------------------------------------------------------
// The employees' month list

std::vector<TViewField> MonthColumns(bool Pay) {
  using R = TAnsattRecord;
  auto number = [](const char* Title) { return ViewColumn('F', 0, 8, 'J', 'S', 5, 8, Title); };
  // These three columns are common to both views; seven more follow in either case, in the order
  // of the value lists in MonthList.
  std::vector<TViewField> c = {
      ViewColumn('L', offsetof(R, AnsattNr), 4, 'I', 'S', 4, 6, "¦Nr¦No¦¦"),
      ViewColumn('S', 0, 60, 'A', 'S', 10, 24, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('S', offsetof(R, Avd), 30, 'A', 'S', 6, 10, "¦Avdeling¦Department¦¦")};
  if (Pay) {
    for (const char* t : {"¦Grunnlønn¦Base salary¦¦", "¦Overtid¦Overtime¦¦",
                          "¦Kveld/Natt¦Evening/Night¦¦", "¦Lørdag¦Saturday¦¦",
                          "¦Søndag¦Sunday¦¦", "¦Avspas.¦Time off¦¦", "Sum"})
      c.push_back(number(t));
  } else {
    for (const char* t : {"Sum", "¦Dag1¦Day1¦¦", "¦Kveld¦Evening¦¦", "¦Natt¦Night¦¦",
                          "¦Lør1¦Sat1¦¦", "¦Sun¦Sun¦¦", "¦Avspas.¦Timeoff¦¦"})
      c.push_back(number(t));
  }
  return c;
}

// One line per employee, each from its own FillSummary, so the figures agree with the
// single-employee summary for the same days. L1 limits the list to one employee, L2 and L3 are the
// days.
bool MonthList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  const std::vector<std::string> f = BarFields(r.Filter, 2);
  // The first filter field is a set of letters in any order and case: D for decimal hours, A for
  // approved periods only, so "da" gives both.
  const std::string flags = UpperText(f[0]);
  const bool decimal = flags.find('D') != std::string::npos;
  const bool approved = flags.find('A') != std::string::npos;
  const std::string department = TrimText(f[1]);
  const bool pay = r.ViewNo == AnsattMonthView::Pay;
  List.Columns = MonthColumns(pay);
  // A missing, reversed or too long period gives an empty list with its columns, not an error.
  if (r.L2 <= 0 || r.L3 < r.L2 || r.L3 - r.L2 > 400) return true;
  const std::int32_t table = c.TableNo();
  // The employees are collected first and summed afterwards, so the period scans of FillSummary do
  // not run inside the employee scan.
  std::vector<std::pair<std::int32_t, TAnsattRecord>> employees;
  c.ForEachRecordPausing(table, [&](std::int32_t fp, std::string_view bytes) {
    if (bytes.size() < sizeof(TAnsattRecord)) return true;
    TAnsattRecord a;
    std::memcpy(&a, bytes.data(), sizeof a);
    if (!(a.Header.Flags & RecFlagActive)) return true;
    if (r.L1 > 0 && fp != r.L1) return true;
    if (!department.empty() && TrimText(a.Avd.get()) != department) return true;
    if (!c.MayRead(table, fp, bytes)) return true;
    employees.emplace_back(fp, a);
    return true;
  });
  auto hours = [&](double h) { return HoursCell(h, decimal); };
  for (const auto& [fp, a] : employees) {
    TWorkSummary s{};
    s.AnsattFp = fp;
    s.From = r.L2;
    s.To = r.L3;
    s.OnlyApproved = approved ? 1 : 0;
    // FillSummary reads the employee again, so one removed or made inactive since the scan is
    // dropped here.
    if (!FillSummary(c, s)) continue;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {std::to_string(a.AnsattNr), s.Navn.get(), a.Avd.get()};
    if (pay) {
      // Overtime is the sum of both overtime amounts, so the first six cells add up to the last,
      // apart from rounding.
      for (double v : {s.BaseSalary, s.OvertimeMonthPay + s.OvertimeWeeksPay, s.EveningNightPay,
                       s.SaturdayPay, s.SundayPay, s.TimeOffPay, s.SumSalary})
        line.Cells.push_back(Amount(v));
    } else {
      for (double v : {s.Hours, s.OvertimeDay1, s.HoursEvening, s.HoursNight, s.HoursSaturday1,
                       s.HoursSunday, s.HoursOff})
        line.Cells.push_back(hours(v));
    }
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// ---------------------------------------------------------------------------
// Each period's line in the overview's views

bool PeriodViewLine(TFunctionContext&, std::int32_t ViewNo, std::int32_t, std::string_view Record,
                    std::string& Line) {
  // Returns false for a view it has no line for, view 3 and those above Rotation included.
  if (ViewNo < WorkListView::Periods || ViewNo > WorkListView::Rotation || ViewNo == 3)
    return false;
  TWorkRecord w;
  if (!WorkAt(Record, w)) return false;
  // The qualified name is needed because the parameter Line hides the function. An inactive period
  // gives an empty line but still counts as handled. Hours are always in the non-decimal form
  // here, as no filter comes with the call.
  Line = Active(w) ? standin_work_export::Line(CellsOf(static_cast<std::int16_t>(ViewNo), w, false))
                   : std::string();
  return true;
}

// ---------------------------------------------------------------------------
// Who changes the export stamp and the approval

bool ProducerLogin(TFunctionContext& c) {
  // True only for a member login whose member record has a type containing "PRODUSENT", in any
  // case. A missing or too short record counts as no producer.
  const TLoginRights& r = c.Rights();
  if ((r.Kind & lkMembers) == 0 || r.Member <= 0) return false;
  std::string bytes;
  if (!c.ReadRecord(c.TableNumber("Medlem"), r.Member, bytes) ||
      bytes.size() < sizeof(TMedlemRecord))
    return false;
  TMedlemRecord m;
  std::memcpy(&m, bytes.data(), sizeof m);
  return UpperText(m.MedlemType.get()).find("PRODUSENT") != std::string::npos;
}

// Whether the period keeps the base pay a login without the right to set
// it may send: the stored one; for a new period none or the employee's.
bool BasePayKept(TFunctionContext& c, bool Exists, const TWorkRecord& Sent,
                 const TWorkRecord& Stored) {
  // The comparison is exact, so a client must send the stored value back as it got it; a rounded
  // one counts as a change.
  if (Exists) return Sent.BaseSalary == Stored.BaseSalary;
  if (Sent.BaseSalary == 0) return true;
  std::string bytes;
  if (Sent.AnsattFp <= 0 || !c.ReadRecord(c.TableNumber(kAnsatt), Sent.AnsattFp, bytes) ||
      bytes.size() < sizeof(TAnsattRecord))
    return false;
  TAnsattRecord a;
  std::memcpy(&a, bytes.data(), sizeof a);
  // A new period may carry only the employee's current base pay, read from the record rather than
  // taken from the client.
  return Sent.BaseSalary == a.BaseSalary;
}

// Runs before a period is stored: an empty result lets it through, a text refuses it and tells the
// user why. The checks compare the record sent with the stored one, so unchanged protected fields
// pass for a login without the rights.
std::string GuardStampAndApproval(TFunctionContext& c, std::int32_t Fp, std::string& Record) {
  TWorkRecord sent;
  if (!WorkAt(Record, sent)) return {};
  // Stays zeroed for a new period, so one that arrives already approved or with an export stamp
  // counts as changed and needs the right.
  TWorkRecord stored{};
  std::string bytes;
  const bool exists = Fp > 0 && c.ReadRecord(c.TableNumber(kWork), Fp, bytes);
  if (exists) WorkAt(bytes, stored);
  const TLoginRights& r = c.Rights();
  // An employee's own login: today's period only (workers cannot change
  // earlier days, nor move a period to another day).
  if ((r.Kind & lkEmployee) != 0) {
    // The whole part of the current date and time is the day number, the same form as Dato.
    const auto today = static_cast<std::int32_t>(std::floor(NowDateTime()));
    // Both days are tested: the sent one stops a move to another day, the stored one stops an old
    // period from being moved to today.
    if (sent.Dato != today || (exists && stored.Dato != today))
      return c.Lan("¦Du kan bare endre dagens arbeid¦You may change only today's work¦"
                   "Du kan berre endre arbeidet i dag¦¦");
  }
  // Names are compared trimmed, so a difference in padding alone is not a change.
  const bool stampChanged = sent.ExportedAt != stored.ExportedAt ||
                            TrimText(sent.ExportedBy.get()) != TrimText(stored.ExportedBy.get());
  if (stampChanged && !MayExportWork(r.Level, r.HasArea(WorkExportArea)))
    return c.Lan("¦Bare brukere med eksportrett kan endre eksportstatus¦"
                 "Only users with the export right may change the export status¦¦");
  // Approved is compared as on or off, so two different non-zero values count as equal.
  const bool approvalChanged = (sent.Approved != 0) != (stored.Approved != 0) ||
                               TrimText(sent.ApprovedBy.get()) != TrimText(stored.ApprovedBy.get());
  const bool payChanged = !BasePayKept(c, exists, sent, stored) ||
                          (exists && (sent.Overtime100 != 0) != (stored.Overtime100 != 0));
  // The change is tested first, so the member record behind ProducerLogin is read only when a
  // protected field differs.
  if ((approvalChanged || payChanged) && !MayApproveWork(r.Level, ProducerLogin(c))) {
    c.Log("work period " + std::to_string(Fp) + ": " +
          (approvalChanged ? "approval" : "base pay or overtime mark") +
          " changed by a login below level 8");
    // When both approval and pay changed, the user is told about the approval only, as in the log
    // line.
    return approvalChanged ? c.Lan("¦Bare brukere over nivå 7 kan godkjenne arbeid¦"
                                   "Only users above level 7 may approve work¦¦")
                           : c.Lan("¦Bare brukere over nivå 7 kan endre grunnlønn¦"
                                   "Only users above level 7 may change the base pay¦¦");
  }
  return {};
}

}  // namespace standin_work_export

void RegisterWorkExportFunctions() {
  using namespace standin_work_export;
  RegisterBufferFunction(kWork, WorkSummaryFn::Summary, Summary);
  RegisterListBuilder(kAnsatt, AnsattMonthView::Type, MonthList);
  RegisterViewLineHook(kWork, PeriodViewLine);
  // Only the check before storing is set. It must be attached to the same table the guard reads
  // the stored period from, or it would compare unrelated records.
  TRecordHooks work;
  work.BeforeStore = GuardStampAndApproval;
  AddRecordHooks(kWork, std::move(work));
}
