// The stand-in server's part in the pickers' pay: picking days, berry
// prices, piece-rate overrides, payouts and the reports worked out from the
// picking records.
//
//   "HentingDag" 2001 (request 55): I1 day number, I2 the grower's member
//     record number, S1 main group -> I1 the record number of that grower's
//     picking day of that main group (0: none).
//   "HentingDag" list 1002 (view 1001): N2 the grower, N3 and N4 the first
//     and last day (0: open), filter "|" main group "|" unit.
//   "HentingPris" list 1002: N2 the grower, N3 and N4 the period, filter
//     "|" main group "|" sub group: the prices that begin in the period and
//     those still in force on its first day.
//   "AkkordOverstyring" list 1002: N2 the grower, N3 and N4 the period.
//   "AnsattUtbetaling" list 1002: N2 the grower, N3 the employee (0: all),
//     filter "|" first day "|" last day.
//   "Henting" lists worked out from the pickings (N2 the grower, N3 and N4
//     the period):
//     1005 the day volume report, filter "|" main group "|" sub group "|"
//       unit "|" field: one line per day, the date "dd.mm.yyyy" first;
//     1006 the day economy report, the same filter without a unit: pay,
//       sales and surplus per day;
//     1007 the salary report, views 1 (pay) and 2 (work), filter "W" (other
//       work), "H" (picking) and "|": one line per employee, the line's
//       record number the employee's;
//     1008 one employee's hour list (N2 the employee), its pickings and
//       work periods line by line.
//
// The pay of a picking: each class slot's kg times the grower's berry price
// per kg of the picking's main group, sub group and the slot's price group
// with the latest valid-from day not after the picking day (a price with no
// sub group serves a sub group without a price of its own), or the day's
// override amount per kg when the grower has one. The surplus: the day's
// sales price per kg (the picking day's total amount over its total kg) times
// the kg, less the pay. Hours of other work are paid at the employee's pay
// per hour.
//
// Who sees what: worker (employee) logins get none of the reports 1005 to
// 1007 and only their own hour list; a member's login its own grower's
// lines; an office user below level 11 another grower's lines only when that
// member lets the packing house see its data. A refused list is empty and
// its reason logged.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/members/MedlemRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/AnsattUtbetalingRecord.h"
#include "records/staff/HentingDagRecord.h"
#include "records/staff/HentingPrisRecord.h"
#include "records/staff/HentingRecord.h"
#include "records/staff/PickingPayViews.h"
#include "records/staff/WorkRecord.h"
#include "records/ui/ListViews.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/PickingPay.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace {

// These names are the keys for c.TableNumber, CatalogTable and the Register calls below, so each
// must match the table's name in the catalog.
constexpr const char* kHenting = "Henting";
constexpr const char* kDag = "HentingDag";
constexpr const char* kPris = "HentingPris";
constexpr const char* kAkkord = "AkkordOverstyring";
constexpr const char* kUtbetaling = "AnsattUtbetaling";
constexpr const char* kAnsatt = "Ansatt";
constexpr const char* kWork = "Work";
constexpr const char* kMedlem = "Medlem";

// The level from which an office user sees every grower's picking data.
constexpr std::int32_t kAllGrowersLevel = 11;

// Copies with memcpy because the bytes of a stored record need not be aligned for TRec. Bytes
// shorter than the struct are refused, longer ones are accepted and cut. An inactive record also
// gives false, though Out has then been filled, so callers must test the result before using Out.
template <class TRec>
bool Take(std::string_view Bytes, TRec& Out) {
  if (Bytes.size() < sizeof Out) return false;
  std::memcpy(&Out, Bytes.data(), sizeof Out);
  return (Out.Header.Flags & RecFlagActive) != 0;
}

// Drops the time of day, so 45000.25 and 45000.75 both give day 45000 and pickings of one day meet
// under the same key.
std::int32_t DayOf(double Date) { return static_cast<std::int32_t>(std::floor(Date)); }

// Text that is empty or not a number gives 0, which the lists below read as an open day or as no
// field chosen.
std::int32_t NumberOf(const std::string& Text) {
  std::int32_t v = 0;
  return ParseIntText(TrimText(Text), v) ? v : 0;
}

// The last day of a period; 0 or less is open.
std::int32_t LastDay(std::int32_t Day) {
  // The largest day number stands for no end, so the period tests need no special case for an open
  // period.
  return Day > 0 ? Day : std::numeric_limits<std::int32_t>::max();
}

// Day 0 or less gives an empty cell instead of a date.
std::string DayText(std::int32_t Day) { return Day > 0 ? DateText(true, true, Day) : std::string(); }
std::string Money(double V) { return FloatText(2, V); }
std::string Kg(double V) { return FloatText(1, V); }

}  // namespace

// ---------------------------------------------------------------------------
// The pay rule

void TPickingPayBook::Load(TFunctionContext& c, std::int32_t Grower) {
  // Clearing first lets a book be loaded again for another grower without mixing the two.
  Prices.clear();
  Overrides.clear();
  Days.clear();
  // Without a grower the book stays empty: prices and sales prices come out as 0 and no day has an
  // override.
  if (Grower <= 0) return;
  c.ForEachRecordWhere(c.TableNumber(kPris), table_index::PriceMember, TIndexRange::Equal(Grower),
                       [&](std::int32_t, std::string_view bytes) {
                         // The grower is compared again although the index was asked for it, and
                         // Take leaves out inactive records. Returning true keeps the walk going
                         // in each of the three reads.
                         THentingPrisRecord p;
                         if (Take(bytes, p) && p.MedlemFp == Grower) Prices.push_back(p);
                         return true;
                       });
  // Assigning through the map's index lets a record visited later replace an earlier one of the
  // same day; insert or emplace would keep the first instead. A day therefore has at most one
  // override.
  c.ForEachRecordWhere(c.TableNumber(kAkkord), table_index::OverrideMember,
                       TIndexRange::Equal(Grower), [&](std::int32_t, std::string_view bytes) {
                         TAkkordOverstyringRecord o;
                         // The latest record of a day holds.
                         if (Take(bytes, o) && o.MedlemFp == Grower) Overrides[o.Dag] = o.BelopPrKg;
                         return true;
                       });
  // Picking days are kept as a list and not by day number, because one day can have a record for
  // each main group.
  c.ForEachRecordWhere(c.TableNumber(kDag), table_index::PickingDayMember,
                       TIndexRange::Equal(Grower), [&](std::int32_t, std::string_view bytes) {
                         THentingDagRecord d;
                         if (Take(bytes, d) && d.MedlemFp == Grower) Days.push_back(d);
                         return true;
                       });
}

// Scans the whole list, which is in no assumed order, and keeps two candidates: one for the very
// sub group and one without a sub group. The first wins even when it is older. With a price of 30
// for the sub group from day 100 and a general price of 25 from day 150, day 160 gives 30.
double TPickingPayBook::PricePerKg(std::int32_t Day, const std::string& MainGroup,
                                   const std::string& SubGroup, std::int32_t PriceGroupFp) const {
  // Groups are compared by their CodeKey on both sides; a raw text against a key could miss a
  // match.
  const std::string main = CodeKey(MainGroup), sub = CodeKey(SubGroup);
  const THentingPrisRecord* exact = nullptr;
  const THentingPrisRecord* general = nullptr;
  for (const THentingPrisRecord& p : Prices) {
    // A price that begins on Day itself already counts; only later ones are passed over.
    if (p.PrisGruppeFp != PriceGroupFp || p.GyldigFra > Day) continue;
    if (CodeKey(p.HovedGruppe.get()) != main) continue;
    const std::string own = CodeKey(p.UnderGruppe.get());
    // The slot points at the candidate this price competes for. When no sub group is asked for, a
    // price without one lands in exact, since both keys are empty. A price of another sub group
    // competes for neither.
    const THentingPrisRecord** slot = own == sub ? &exact : own.empty() ? &general : nullptr;
    if (!slot) continue;
    // The later valid-from day wins, and between two prices from the same day the higher record
    // number, so the result does not depend on the order of loading.
    if (!*slot || p.GyldigFra > (*slot)->GyldigFra ||
        (p.GyldigFra == (*slot)->GyldigFra && p.Header.RecNo > (*slot)->Header.RecNo))
      *slot = &p;
  }
  if (exact) return exact->PrisPrKg;
  return general ? general->PrisPrKg : 0;
}

// AmountPerKg is left untouched when there is no override. The answer is a bool because an amount
// of 0 is a valid override: it sets the day's piece pay to 0 and does not fall back to the prices.
bool TPickingPayBook::Override(std::int32_t Day, double& AmountPerKg) const {
  const auto it = Overrides.find(Day);
  if (it == Overrides.end()) return false;
  AmountPerKg = it->second;
  return true;
}

// Example: slots of 10 kg at 20 and 5 kg at 12 pay 200 + 60 = 260. With an override of 15 for that
// day the same picking pays 15 * 15 = 225, whatever its price groups.
double TPickingPayBook::Pay(const THentingRecord& h) const {
  const std::int32_t day = DayOf(h.Dato);
  double fixed = 0;
  const bool overridden = Override(day, fixed);
  double pay = 0;
  for (const THentingSlot& s : h.Slot) {
    // A slot without a price group pays nothing, on a day with an override too. A slot whose price
    // group has no valid price is not skipped but adds 0.
    if (s.PrisGruppeFp == 0 || s.Kg == 0) continue;
    pay += s.Kg * (overridden ? fixed
                              : PricePerKg(day, h.HovedGruppe.get(), h.UnderGruppe.get(),
                                           s.PrisGruppeFp));
  }
  return pay;
}

// The first record matching day and main group decides. An amount of 3000 over 120 kg gives 25 per
// kg; the test against 1e-10 keeps a day without kg from dividing by zero.
double TPickingPayBook::SalesPricePerKg(std::int32_t Day, const std::string& MainGroup) const {
  const std::string main = CodeKey(MainGroup);
  for (const THentingDagRecord& d : Days)
    if (d.Dag == Day && CodeKey(d.HovedGruppe.get()) == main)
      return std::fabs(d.SumKg) < 1e-10 ? 0 : d.SumBelop / d.SumKg;
  return 0;
}

// Sales go by the picking's SumKg while the pay goes by its slots. At a sales price of 25, a
// picking of 15 kg that pays 260 leaves 375 - 260 = 115. The result is negative when the pay
// exceeds the sales, as on a day without a picking day record.
double TPickingPayBook::Surplus(const THentingRecord& h) const {
  return SalesPricePerKg(DayOf(h.Dato), h.HovedGruppe.get()) * h.SumKg - Pay(h);
}

// Loads a grower's book at the first call and hands out the same one afterwards, so records
// changed later are not seen by this object. The reference stays valid while further growers are
// added, because a std::map does not move its elements; a vector or an unordered container with
// values moved about would need another arrangement.
const TPickingPayBook& TPickingPayBooks::Of(TFunctionContext& c, std::int32_t Grower) {
  auto it = books_.find(Grower);
  if (it != books_.end()) return it->second;
  TPickingPayBook& b = books_[Grower];
  b.Load(c, Grower);
  return b;
}

// ---------------------------------------------------------------------------
// Who sees which grower's picking data

std::int32_t PickingReportGrower(TFunctionContext& c, std::int32_t Asked, std::int16_t ListType,
                                 const char* What) {
  // The tests run from the general to the particular: the rights row first, then worker, member
  // and office login. Callers must tell -1 (refused) from 0 (every grower), so they test for less
  // than 0 and not for 0.
  const TLoginRights& r = c.Rights();
  // The list's row says which logins get it at all.
  if (const std::string why = FunctionRefusal(
          r, FunctionRightsOf(kHenting, ListType, TFunctionVia::List));
      !why.empty()) {
    c.Log(std::string(What) + " refused to " + c.UserCode() + ": " + why);
    return -1;
  }
  // Kind is a set of bits. A login with the worker bit is turned away here before its member bit
  // could be looked at.
  if ((r.Kind & lkEmployee) != 0) {
    c.Log(std::string(What) + " refused to the worker login " + c.UserCode());
    return -1;
  }
  if ((r.Kind & lkMembers) != 0) {
    // A member login without a member record number of its own is refused as well; otherwise the 0
    // returned for it would mean every grower.
    if (r.Member <= 0 || (Asked > 0 && Asked != r.Member)) {
      c.Log(std::string(What) + " of another grower refused to the member login " + c.UserCode());
      return -1;
    }
    return r.Member;
  }
  if (!r.Office()) return -1;
  // A negative number asked for becomes 0, so that a negative result keeps meaning a refusal and
  // nothing else.
  return Asked > 0 ? Asked : 0;
}

// The order of the tests matters: the size must be checked before the bytes are read as a member
// record. A missing or too short record counts as not letting the packing house see.
bool GrowerLetsPackingHouseSee(TFunctionContext& c, std::int32_t Grower) {
  std::string bytes;
  return Grower > 0 && c.ReadRecord(c.TableNumber(kMedlem), Grower, bytes) &&
         bytes.size() >= sizeof(TMedlemRecord) &&
         RecordAs<TMedlemRecord>(bytes).RaadgiverInnsyn != 0;
}

// Answers only the question of openness. Member and worker logins get true here for every grower,
// so callers must have narrowed them to their own grower by other means, as PickingReportGrower
// does.
bool TGrowerOpenness::Open(TFunctionContext& c, std::int32_t Grower) {
  const TLoginRights& r = c.Rights();
  if (!r.Office() || r.Level >= kAllGrowersLevel) return true;
  // Records without a grower are closed to these office users; this is neither logged nor
  // remembered.
  if (Grower <= 0) return false;
  const auto it = known_.find(Grower);
  if (it != known_.end()) return it->second;
  const bool open = GrowerLetsPackingHouseSee(c, Grower);
  // The log line is written only when the answer is first worked out, so one object logs each
  // closed grower once. A new object for the next report logs again.
  if (!open)
    c.Log("picking data of member record " + std::to_string(Grower) + " left out for " +
          c.UserCode() + ": the member does not let the packing house see its data");
  known_[Grower] = open;
  return open;
}

namespace {

// ---------------------------------------------------------------------------
// HentingDag 2001

std::int32_t FindDay(TFunctionContext& c, TQueryCall& q) {
  // The arguments must be read before the next lines clear I1 to I3, which carry the answer back.
  const std::int32_t day = q.I1, grower = q.I2;
  const std::string main = CodeKey(q.S1);
  q.I1 = q.I2 = q.I3 = 0;
  // Bad arguments are answered like a day that was not found: I1 is 0 and the call still returns
  // 1.
  if (day < 100 || grower <= 0 || main.empty()) return 1;
  const std::int32_t table = c.TableNo();
  std::int32_t found = 0;
  c.ForEachRecordWhere(table, table_index::PickingDayMember, TIndexRange::Equal(grower),
                       [&](std::int32_t fp, std::string_view bytes) {
                         THentingDagRecord d;
                         if (!Take(bytes, d) || d.MedlemFp != grower || d.Dag != day) return true;
                         if (CodeKey(d.HovedGruppe.get()) != main) return true;
                         // A matching day the session may not read is passed over and the search
                         // goes on. Returning false further down ends the walk at the first day
                         // that qualifies.
                         if (!c.MayRead(table, fp, bytes)) return true;
                         found = fp;
                         return false;
                       });
  q.I1 = found;
  return 1;
}

// ---------------------------------------------------------------------------
// The plain lists of the four tables

// A predicate that also keeps an office user below level 11 to the growers
// that let the packing house see their data.
template <class TRec, class F>
TListPredicate GrowerList(TFunctionContext& c, std::int32_t Grower, F Keep) {
  // Held by a shared pointer so that copies of the predicate share one set of remembered answers,
  // and with it one log line per grower. The context is captured by reference, so the predicate
  // must not outlive it.
  auto open = std::make_shared<TGrowerOpenness>();
  return [&c, Grower, Keep, open](std::int32_t, std::string_view bytes) {
    TRec r;
    if (bytes.size() < sizeof r) return false;
    std::memcpy(&r, bytes.data(), sizeof r);
    if (Grower > 0 && r.MedlemFp != Grower) return false;
    // Keep runs before the openness test, so a member record is read, and a refusal logged, only
    // for a grower with a record the list would otherwise show.
    if (!Keep(r)) return false;
    return open->Open(c, r.MedlemFp);
  };
}

TListPredicate PickingDayList(TFunctionContext& c, const TListRequest& q) {
  const std::int32_t grower = q.L1, first = q.L2, last = LastDay(q.L3);
  // The filter begins with a bar, so field 0 is the empty text before it and the main group is
  // field 1.
  const std::string main = CodeKey(BarFields(q.Filter, 2)[1]);
  // Narrowing only saves reading: the predicate tests the grower itself. Without a grower the list
  // is not narrowed and openness is decided record by record.
  if (grower > 0) q.Narrow(table_index::PickingDayMember, TIndexRange::Equal(grower));
  return GrowerList<THentingDagRecord>(c, grower, [=](const THentingDagRecord& d) {
    return d.Dag >= first && d.Dag <= last && (main.empty() || CodeKey(d.HovedGruppe.get()) == main);
  });
}

// The group a price is for: its main group, sub group and price group.
std::string PriceGroupKey(const THentingPrisRecord& p) {
  // PriceList groups by this key. The bars keep the parts apart, so that a main group and sub
  // group cannot run together into the key of another pair.
  return CodeKey(p.HovedGruppe.get()) + "|" + CodeKey(p.UnderGruppe.get()) + "|" +
         std::to_string(p.PrisGruppeFp);
}

TListPredicate PriceList(TFunctionContext& c, const TListRequest& q) {
  const std::int32_t grower = q.L1, first = q.L2, last = LastDay(q.L3);
  const std::vector<std::string> f = BarFields(q.Filter, 3);
  const std::string main = CodeKey(f[1]), sub = CodeKey(f[2]);
  // The prices in force on the first day: per group the latest that began
  // before it.
  auto inForce = std::make_shared<std::set<std::int32_t>>();
  // Prices in force at the start are looked up for a named grower only. Without one, the list
  // holds just the prices that begin within the period.
  if (grower > 0) {
    q.Narrow(table_index::PriceMember, TIndexRange::Equal(grower));
    std::map<std::string, std::pair<std::int32_t, std::int32_t>> latest;  // group -> day, fp
    c.ForEachRecordWhere(c.TableNo(), table_index::PriceMember, TIndexRange::Equal(grower),
                         [&](std::int32_t fp, std::string_view bytes) {
                           THentingPrisRecord p;
                           // Prices beginning on the first day or later are left to the period
                           // test in keep.
                           if (!Take(bytes, p) || p.MedlemFp != grower || p.GyldigFra >= first)
                             return true;
                           auto& l = latest[PriceGroupKey(p)];
                           // A new map entry starts as {0, 0}, so record number 0 marks a group
                           // without a price yet. With first = 200 and prices of one group from
                           // days 100, 150 and 210, the entry ends at 150; the list then shows 150
                           // and 210 but not 100.
                           if (l.second == 0 || p.GyldigFra >= l.first) l = {p.GyldigFra, fp};
                           return true;
                         });
    for (const auto& [key, dayFp] : latest) inForce->insert(dayFp.second);
  }
  auto keep = [=](std::int32_t fp, const THentingPrisRecord& p) {
    if (!main.empty() && CodeKey(p.HovedGruppe.get()) != main) return false;
    if (!sub.empty() && CodeKey(p.UnderGruppe.get()) != sub) return false;
    return (p.GyldigFra >= first && p.GyldigFra <= last) || inForce->count(fp) > 0;
  };
  // Written out here and not through GrowerList, because keep also needs the record number to look
  // it up in inForce.
  auto open = std::make_shared<TGrowerOpenness>();
  return [&c, grower, keep, open](std::int32_t fp, std::string_view bytes) {
    THentingPrisRecord p;
    if (bytes.size() < sizeof p) return false;
    std::memcpy(&p, bytes.data(), sizeof p);
    if (grower > 0 && p.MedlemFp != grower) return false;
    return keep(fp, p) && open->Open(c, p.MedlemFp);
  };
}

TListPredicate OverrideList(TFunctionContext& c, const TListRequest& q) {
  const std::int32_t grower = q.L1, first = q.L2, last = LastDay(q.L3);
  if (grower > 0) q.Narrow(table_index::OverrideMember, TIndexRange::Equal(grower));
  return GrowerList<TAkkordOverstyringRecord>(c, grower, [=](const TAkkordOverstyringRecord& o) {
    // Both ends of the period are included, as in the other lists here.
    return o.Dag >= first && o.Dag <= last;
  });
}

TListPredicate PayoutList(TFunctionContext& c, const TListRequest& q) {
  // Here L2 is the employee and not a first day as in the lists above; the period comes from the
  // filter text instead.
  const std::int32_t grower = q.L1, employee = q.L2;
  const std::vector<std::string> f = BarFields(q.Filter, 3);
  const std::int32_t first = NumberOf(f[1]), last = LastDay(NumberOf(f[2]));
  if (grower > 0) q.Narrow(table_index::PayoutMember, TIndexRange::Equal(grower));
  return GrowerList<TAnsattUtbetalingRecord>(c, grower, [=](const TAnsattUtbetalingRecord& u) {
    return u.Dag >= first && u.Dag <= last && (employee <= 0 || u.AnsattFp == employee);
  });
}

// ---------------------------------------------------------------------------
// The pickings of a report

struct TReportScope {
  std::int32_t Grower = 0;  // 0: every grower the session sees
  // Day numbers, both included. ScopeOf sets Last through LastDay, so it is never 0 for an open
  // period there; a scope built by hand must do the same, or it would end before any real day.
  std::int32_t First = 0, Last = 0;
};

// Every active picking of the scope the session may see, with its grower's
// pay book.
template <class F>
void ForEachPicking(TFunctionContext& c, const TReportScope& s, TPickingPayBooks& Books,
                    TGrowerOpenness& Open, F&& Visit) {
  // One visitor serves both ways of reading below, so it repeats the day and grower tests: the
  // index by grower says nothing about the day.
  const std::int32_t table = c.TableNumber(kHenting);
  auto visit = [&](std::int32_t fp, std::string_view bytes) {
    THentingRecord h;
    if (!Take(bytes, h)) return true;
    const std::int32_t day = DayOf(h.Dato);
    if (day < s.First || day > s.Last) return true;
    if (s.Grower > 0 && h.MedlemFp != s.Grower) return true;
    // Openness is tested before Books.Of, so that no pay book is read for a grower whose pickings
    // are left out.
    if (!Open.Open(c, h.MedlemFp)) return true;
    Visit(fp, h, Books.Of(c, h.MedlemFp));
    return true;
  };
  // With a grower the pickings are found by grower, without one by date. Picking dates carry a
  // time of day, so the upper bound reaches to the end of the last day: for last day 45000 it is
  // 45000.99999, less than a second short of the next day.
  if (s.Grower > 0)
    c.ForEachRecordWhere(table, table_index::PickingGrower, TIndexRange::Equal(s.Grower), visit);
  else
    c.ForEachRecordWhere(table, table_index::PickingDate,
                         TIndexRange::Between(s.First, static_cast<double>(s.Last) + 0.99999),
                         visit);
}

// The grower is a parameter and not taken from q.L1, because it must be the one the rights allow,
// and in the hour list L1 is an employee.
TReportScope ScopeOf(std::int32_t Grower, const TListRequest& q) {
  TReportScope s;
  s.Grower = Grower;
  s.First = q.L2;
  s.Last = LastDay(q.L3);
  return s;
}

// The times are fractions of a day: 0.25 to 0.5 is 6 hours. A start of 0 or an end not after the
// start gives 0, so a span past midnight has no hours here.
double SpanHours(double From, double To) {
  return From > 0 && To > From ? (To - From) * 24 : 0;
}

// ---- 1005 day volume and 1006 day economy ------------------------------------

struct TDayFigures {
  // The pickers are a set, so somebody with several pickings on a day counts once.
  double Kg = 0, Pay = 0, Sales = 0, Surplus = 0, Hours = 0;
  std::set<std::int32_t> Pickers;
  double SoldKg = 0;
};

// Builds both day reports; Economy chooses the columns and, at the end, the cells. The cells must
// keep the order of the columns.
bool DayReport(TFunctionContext& c, const TListRequest& q, TBuiltList& List, bool Economy) {
  const std::vector<std::string> f = BarFields(q.Filter, 5);
  const std::string main = CodeKey(f[1]), sub = CodeKey(f[2]);
  const std::int32_t field = NumberOf(f[4]);
  if (Economy)
    List.Columns = {
        ViewColumn('S', 0, 10, 'D', 'F', 10, 10, "¦Dato¦Date¦Dato¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "Kg"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Lønn¦Pay¦Løn¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Salg¦Sales¦Sal¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Overskudd¦Surplus¦Overskot¦¦"),
        ViewColumn('F', 0, 12, 'I', 'S', 6, 10, "¦Lønn pr kg¦Pay per kg¦Løn pr kg¦¦"),
    };
  else
    List.Columns = {
        ViewColumn('S', 0, 10, 'D', 'F', 10, 10, "¦Dato¦Date¦Dato¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Kg plukket¦Kg picked¦Kg plukka¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Kg solgt¦Kg sold¦Kg selt¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Differanse kg¦Difference kg¦Differanse kg¦¦"),
        ViewColumn('L', 0, 6, 'J', 'S', 4, 8, "¦Plukkere¦Pickers¦Hentarar¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 8, "¦Timer¦Hours¦Timar¦¦"),
    };
  const std::int32_t grower = PickingReportGrower(
      c, q.L1, Economy ? HentingView::DayEconomy : HentingView::DayVolume,
      Economy ? "the day economy report" : "the day volume report");
  // The columns are already set, so a refused login gets the headings without lines, and true says
  // the list was built.
  if (grower < 0) return true;
  TPickingPayBooks books;
  TGrowerOpenness open;
  // The map keeps the days in order, which puts the lines in date order without sorting.
  std::map<std::int32_t, TDayFigures> days;
  // (day, grower, main group) whose sales already count.
  std::set<std::tuple<std::int32_t, std::int32_t, std::string>> salesCounted;
  ForEachPicking(c, ScopeOf(grower, q), books, open,
                 [&](std::int32_t, const THentingRecord& h, const TPickingPayBook& book) {
                   if (!main.empty() && CodeKey(h.HovedGruppe.get()) != main) return;
                   if (!sub.empty() && CodeKey(h.UnderGruppe.get()) != sub) return;
                   if (field > 0 && h.FeltFp != field) return;
                   const std::int32_t day = DayOf(h.Dato);
                   // The entry is made only after the filters, so a day without a matching picking
                   // gets no line, even if kg were sold on it.
                   TDayFigures& d = days[day];
                   const double pay = book.Pay(h);
                   const double salesPrice = book.SalesPricePerKg(day, h.HovedGruppe.get());
                   d.Kg += h.SumKg;
                   d.Pay += pay;
                   d.Sales += salesPrice * h.SumKg;
                   // The same sum as TPickingPayBook::Surplus, written out to reuse the pay and
                   // the sales price already found; a change to one must be made in the other.
                   d.Surplus += salesPrice * h.SumKg - pay;
                   d.Hours += SpanHours(h.FraTid, h.TilTid);
                   d.Pickers.insert(h.AnsattFp);
                   const auto key = std::make_tuple(day, h.MedlemFp, CodeKey(h.HovedGruppe.get()));
                   // Sold kg belong to the picking day record and not to a picking, so they are
                   // added once per day, grower and main group. Three pickings on a day with 120
                   // kg sold must add 120, not 360.
                   if (salesCounted.insert(key).second)
                     for (const THentingDagRecord& s : book.Days)
                       if (s.Dag == day && CodeKey(s.HovedGruppe.get()) == std::get<2>(key))
                         d.SoldKg += s.SumKg;
                 });
  for (const auto& [day, d] : days) {
    TBuiltListLine line;
    // The pay per kg is 0 when no kg were picked, to avoid a division by zero. The difference is
    // sold less picked: 120 sold and 150 picked shows -30.
    if (Economy)
      line.Cells = {DayText(day), Kg(d.Kg), Money(d.Pay), Money(d.Sales), Money(d.Surplus),
                    Money(d.Kg > 0 ? d.Pay / d.Kg : 0)};
    else
      line.Cells = {DayText(day),           Kg(d.Kg), Kg(d.SoldKg), Kg(d.SoldKg - d.Kg),
                    std::to_string(d.Pickers.size()), FloatText(2, d.Hours)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// The two wrappers fix the Economy flag, which a registered list builder has no parameter for.
bool DayVolumeList(TFunctionContext& c, const TListRequest& q, TBuiltList& List) {
  return DayReport(c, q, List, false);
}
bool DayEconomyList(TFunctionContext& c, const TListRequest& q, TBuiltList& List) {
  return DayReport(c, q, List, true);
}

// ---- 1007 the salary report ----------------------------------------------------

struct TWorkFilter {
  bool Work = false, Picking = false;
};

// Only the text before the first bar counts; the order and case of the letters do not matter, so
// "hw|" asks for both kinds. With neither letter no hours or pickings are read.
TWorkFilter WorkFilterOf(const std::string& Filter) {
  const std::string kinds = UpperText(BarFields(Filter, 1)[0]);
  TWorkFilter w;
  w.Work = kinds.find('W') != std::string::npos;
  w.Picking = kinds.find('H') != std::string::npos;
  return w;
}

// The hours of a closed work period of the kind "work".
double WorkHours(const TWorkRecord& w) {
  // An end day of 0 marks a period still open, which has no hours yet. Adding day and time lets a
  // period cross midnight: day 100 at 0.75 to day 101 at 0.25 is 12 hours.
  if (w.WorkType != WorkTypeArbeid || w.DatoSlutt == 0) return 0;
  const double hours = ((w.DatoSlutt + w.SluttTid) - (w.Dato + w.StartTid)) * 24;
  return hours > 0 ? hours : 0;
}

// Every closed work period of an employee begun in the period.
template <class F>
void ForEachWorkPeriod(TFunctionContext& c, std::int32_t Employee, std::int32_t First,
                       std::int32_t Last, F&& Visit) {
  c.ForEachRecordWhere(c.TableNumber(kWork), table_index::WorkEmployee,
                       TIndexRange::Equal(Employee), [&](std::int32_t fp, std::string_view bytes) {
                         TWorkRecord w;
                         if (!Take(bytes, w) || w.AnsattFp != Employee) return true;
                         // The start day alone decides, so a period begun on the last day counts
                         // in full even if it ends the day after.
                         if (w.Dato < First || w.Dato > Last) return true;
                         // Periods still open or of another kind reach Visit too; both callers
                         // rely on WorkHours giving 0 for them.
                         Visit(fp, w);
                         return true;
                       });
}

struct TEmployeeFigures {
  TAnsattRecord Employee{};
  double Kg = 0, PiecePay = 0, PickHours = 0, WorkHours = 0, Paid = 0;
  // Picking and other work share this set, so a day with both counts as one day.
  std::set<std::int32_t> Days;
};

bool SalaryList(TFunctionContext& c, const TListRequest& q, TBuiltList& List) {
  // View 2 is the work view; every other number gives the pay view.
  const bool workView = q.ViewNo == 2;
  if (workView)
    List.Columns = {
        ViewColumn('L', 0, 6, 'I', 'S', 4, 6, "¦Nr¦No¦Nr¦¦"),
        ViewColumn('S', 0, 60, 'A', 'S', 10, 24, "¦Navn¦Name¦Namn¦¦"),
        ViewColumn('L', 0, 6, 'J', 'S', 4, 6, "¦Dager¦Days¦Dagar¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 8, "¦Timer plukk¦Picking hours¦Timar plukk¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 8, "Kg"),
        ViewColumn('F', 0, 12, 'I', 'S', 6, 8, "¦Kg pr time¦Kg per hour¦Kg pr time¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 8, "¦Timer annet arbeid¦Other work hours¦Timar anna arbeid¦¦"),
    };
  else
    List.Columns = {
        ViewColumn('L', 0, 6, 'I', 'S', 4, 6, "¦Nr¦No¦Nr¦¦"),
        ViewColumn('S', 0, 60, 'A', 'S', 10, 24, "¦Navn¦Name¦Namn¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 8, "Kg"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Akkord¦Piece rate¦Akkord¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 8, "¦Timer¦Hours¦Timar¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Timelønn¦Hourly pay¦Timeløn¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Sum lønn¦Total pay¦Sum løn¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Utbetalt¦Paid¦Utbetalt¦¦"),
        ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Rest¦Balance¦Rest¦¦"),
    };
  const std::int32_t grower = PickingReportGrower(c, q.L1, HentingView::Salary, "the salary report");
  if (grower < 0) return true;
  const TReportScope scope = ScopeOf(grower, q);
  const TWorkFilter kinds = WorkFilterOf(q.Filter);
  TGrowerOpenness open;
  std::map<std::int32_t, TEmployeeFigures> people;
  // The grower's pickers (every grower's the session sees when none is
  // named).
  const std::int32_t employees = c.TableNumber(kAnsatt);
  // This step must come first: people decides who is on the report, and the later steps only add
  // figures to those already in it. Employees without a grower who hired them are left out.
  c.ForEachRecord(employees, [&](std::int32_t fp, std::string_view bytes) {
    TAnsattRecord a;
    if (!Take(bytes, a) || a.HiredByFp <= 0) return true;
    if (grower > 0 && a.HiredByFp != grower) return true;
    if (!open.Open(c, a.HiredByFp)) return true;
    people[fp].Employee = a;
    return true;
  });
  TPickingPayBooks books;
  if (kinds.Picking)
    ForEachPicking(c, scope, books, open,
                   [&](std::int32_t, const THentingRecord& h, const TPickingPayBook& book) {
                     // Uses find, because the index operator would add an empty employee for a
                     // picker who was not let in above.
                     auto it = people.find(h.AnsattFp);
                     if (it == people.end()) return;
                     TEmployeeFigures& e = it->second;
                     e.Kg += h.SumKg;
                     e.PiecePay += book.Pay(h);
                     e.PickHours += SpanHours(h.FraTid, h.TilTid);
                     e.Days.insert(DayOf(h.Dato));
                   });
  if (kinds.Work)
    for (auto& [fp, e] : people)
      ForEachWorkPeriod(c, fp, scope.First, scope.Last, [&](std::int32_t, const TWorkRecord& w) {
        e.WorkHours += WorkHours(w);
        // Only periods with hours mark a day as worked.
        if (WorkHours(w) > 0) e.Days.insert(w.Dato);
      });
  std::set<std::int32_t> paidSomething;
  const std::int32_t payouts = c.TableNumber(kUtbetaling);
  // Payouts are read whatever kinds of work the filter asks for; only the period, the employee and
  // the grower limit them.
  auto payout = [&](std::int32_t, std::string_view bytes) {
    TAnsattUtbetalingRecord u;
    if (!Take(bytes, u) || u.Dag < scope.First || u.Dag > scope.Last) return true;
    auto it = people.find(u.AnsattFp);
    if (it == people.end() || (grower > 0 && u.MedlemFp != grower)) return true;
    it->second.Paid += u.Belop;
    paidSomething.insert(u.AnsattFp);
    return true;
  };
  // The payouts of the growers whose pickers are listed.
  std::set<std::int32_t> growers;
  // A set, because many employees share a grower. Reading the payouts of one grower twice would
  // double what its pickers were paid.
  for (const auto& [fp, e] : people) growers.insert(e.Employee.HiredByFp);
  for (std::int32_t g : growers)
    c.ForEachRecordWhere(payouts, table_index::PayoutMember, TIndexRange::Equal(g), payout);
  for (const auto& [fp, e] : people) {
    const bool worked = e.Kg != 0 || e.PickHours > 0 || e.WorkHours > 0;
    // Somebody without work in the period still gets a line when a payout falls in it, so the
    // balance shows money already paid.
    if (!worked && paidSomething.count(fp) == 0) continue;
    // The outer trim removes the space left over when the first or last name is empty.
    const std::string name =
        TrimText(TrimText(e.Employee.ForNavn.get()) + " " + TrimText(e.Employee.EtterNavn.get()));
    TBuiltListLine line;
    line.Fp = fp;
    if (workView) {
      const double hours = e.PickHours;
      line.Cells = {std::to_string(e.Employee.AnsattNr), name,
                    std::to_string(e.Days.size()),      FloatText(2, hours),
                    Kg(e.Kg),                           Kg(hours > 0 ? e.Kg / hours : 0),
                    FloatText(2, e.WorkHours)};
    } else {
      // Example: 8 hours at 180 give 1440; with 260 in piece pay the total is 1700, and after 1000
      // paid the balance is 700. The balance is negative when more was paid than earned in the
      // period.
      const double hourly = e.WorkHours * e.Employee.BaseSalary;
      const double total = e.PiecePay + hourly;
      line.Cells = {std::to_string(e.Employee.AnsattNr),
                    name,
                    Kg(e.Kg),
                    Money(e.PiecePay),
                    FloatText(2, e.WorkHours),
                    Money(hourly),
                    Money(total),
                    Money(e.Paid),
                    Money(total - e.Paid)};
    }
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// ---- 1008 one employee's hour list ---------------------------------------------

bool HourList(TFunctionContext& c, const TListRequest& q, TBuiltList& List) {
  // Set before any check, so an employee that cannot be read or a refused login still gets the
  // headings with no lines.
  List.Columns = {
      ViewColumn('S', 0, 10, 'D', 'F', 10, 10, "¦Dato¦Date¦Dato¦¦"),
      ViewColumn('S', 0, 20, 'A', 'S', 6, 10, "¦Type¦Kind¦Type¦¦"),
      ViewColumn('S', 0, 5, 'A', 'S', 5, 5, "¦Fra¦From¦Frå¦¦"),
      ViewColumn('S', 0, 5, 'A', 'S', 5, 5, "¦Til¦To¦Til¦¦"),
      ViewColumn('F', 0, 12, 'J', 'S', 6, 8, "¦Timer¦Hours¦Timar¦¦"),
      ViewColumn('F', 0, 12, 'J', 'S', 6, 8, "Kg"),
      ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Lønn¦Pay¦Løn¦¦"),
  };
  // L1 is the employee here; the grower comes from the employee's own record and not from the
  // request.
  const std::int32_t employee = q.L1;
  std::string bytes;
  TAnsattRecord a;
  if (employee <= 0 || !c.ReadRecord(c.TableNumber(kAnsatt), employee, bytes) || !Take(bytes, a))
    return true;
  const TLoginRights& r = c.Rights();
  // A worker sees its own hours; the others what they see of the grower.
  if ((r.Kind & lkEmployee) != 0) {
    // Workers are handled before PickingReportGrower is asked, since that refuses every worker
    // login.
    if (r.Employee != employee) {
      c.Log("the hour list of employee record " + std::to_string(employee) +
            " refused to the worker login " + c.UserCode());
      return true;
    }
  } else if (PickingReportGrower(c, a.HiredByFp, HentingView::HourList, "the hour list") != a.HiredByFp ||
             a.HiredByFp <= 0) {
    // The second test in the condition is needed for an employee without a grower: an office login
    // asking for 0 gets 0 back, which would compare as equal.
    return true;
  }
  TGrowerOpenness open;
  if ((r.Kind & lkEmployee) == 0 && !open.Open(c, a.HiredByFp)) return true;
  // A worker without a grower comes this far with none in the scope. The pickings are then read by
  // date, and the employee test below picks out the worker's own.
  const TReportScope scope = ScopeOf(a.HiredByFp, q);
  const TWorkFilter kinds = WorkFilterOf(q.Filter);
  struct TRow {
    // The day plus the time as a fraction, such as 45000.25 for 06:00. It is kept beside the cells
    // because those are already text and would not sort by time.
    double Start;
    std::vector<std::string> Cells;
  };
  std::vector<TRow> rows;
  if (kinds.Picking) {
    TPickingPayBooks books;
    TGrowerOpenness all;  // the grower was checked above
    ForEachPicking(c, scope, books, all,
                   [&](std::int32_t, const THentingRecord& h, const TPickingPayBook& book) {
                     // The walk gives the pickings of all the grower's pickers; this test keeps
                     // the others' out of the list.
                     if (h.AnsattFp != employee) return;
                     const std::int32_t day = DayOf(h.Dato);
                     // The start is built from the whole day and not from Dato, whose own time of
                     // day would otherwise be added to FraTid.
                     rows.push_back({day + h.FraTid,
                                     {DayText(day), c.Lan("¦Henting¦Picking¦Henting¦¦"),
                                      TimeText(false, h.FraTid), TimeText(false, h.TilTid),
                                      FloatText(2, SpanHours(h.FraTid, h.TilTid)), Kg(h.SumKg),
                                      Money(book.Pay(h))}});
                   });
  }
  if (kinds.Work)
    ForEachWorkPeriod(c, employee, scope.First, scope.Last, [&](std::int32_t, const TWorkRecord& w) {
      const double hours = WorkHours(w);
      // Leaves out periods still open and other kinds of work.
      if (hours <= 0) return;
      rows.push_back({w.Dato + w.StartTid,
                      {DayText(w.Dato), c.Lan("¦Arbeid¦Work¦Arbeid¦¦"), TimeText(false, w.StartTid),
                       TimeText(false, w.SluttTid), FloatText(2, hours), Kg(0),
                       Money(hours * a.BaseSalary)}});
    });
  // Rows come in as all pickings and then all work, so they must be merged by time. The stable
  // sort keeps a picking ahead of work that starts at the same moment.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TRow& x, const TRow& y) { return x.Start < y.Start; });
  for (TRow& row : rows) {
    TBuiltListLine line;
    line.Cells = std::move(row.Cells);
    List.Lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace

// Ties the functions above to their tables. A list filter picks among the table's own records,
// while a list builder makes its lines itself; the four filters share a list type and are told
// apart by table name.
void RegisterPickingPayFunctions() {
  RegisterQueryFunction(kDag, HentingDagFn::FindDay, FindDay);
  RegisterListFilter(kDag, PickingPayView::ListType, PickingDayList);
  RegisterListFilter(kPris, PickingPayView::ListType, PriceList);
  RegisterListFilter(kAkkord, PickingPayView::ListType, OverrideList);
  RegisterListFilter(kUtbetaling, PickingPayView::ListType, PayoutList);
  // Worked out for office and member logins alike; each keeps to what the
  // session may see (a worker gets no lines).
  RegisterListBuilder(kHenting, HentingView::DayVolume, DayVolumeList, TListReach::OwnRecords);
  RegisterListBuilder(kHenting, HentingView::DayEconomy, DayEconomyList, TListReach::OwnRecords);
  RegisterListBuilder(kHenting, HentingView::Salary, SalaryList, TListReach::OwnRecords);
  RegisterListBuilder(kHenting, HentingView::HourList, HourList, TListReach::OwnRecords);
}

// Gives the four tables their list columns. A table not found in the catalog is skipped, and
// assigning Views replaces whatever views the table had before.
void AddPickingPayViews(std::vector<TTableDef>& Catalog) {
  if (TTableDef* t = CatalogTable(Catalog, kDag)) {
    using R = THentingDagRecord;
    // A lambda, because two views below each need their own copy of the same columns.
    auto columns = [] {
      return std::vector<TViewField>{
          ViewColumn('N', offsetof(R, Dag), 4, 'D', 'F', 10, 10, "¦Dato¦Date¦Dato¦¦"),
          ViewColumn('S', offsetof(R, HovedGruppe), 30, 'A', 'S', 6, 10,
                     "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
          ViewColumn('F', offsetof(R, SumKg), 8, 'J', 'S', 6, 10, "Kg"),
          ViewColumn('F', offsetof(R, SumBelop), 8, 'J', 'S', 6, 10,
                     "¦Sum inkl. mva¦Sum inc. vat¦Sum inkl. mva¦¦"),
          ViewColumn('F', offsetof(R, PrisPrEnhet), 8, 'J', 'S', 6, 8, "¦Kr / Enhet¦Kr / unit¦Kr / Eining¦¦"),
          ViewColumn('S', offsetof(R, MedlemNavn), 60, 'A', 'S', 10, 20,
                     "¦Produsent¦Producer¦Produsent¦¦")};
    };
    // The second view differs from the first only in its number, so the same columns answer under
    // both.
    TViewDef plain = StandardView(columns(), false);
    TViewDef days = StandardView(columns(), false);
    days.Number = PickingPayView::DaysNo;
    t->Views = {std::move(plain), std::move(days)};
  }
  if (TTableDef* t = CatalogTable(Catalog, kPris)) {
    using R = THentingPrisRecord;
    // The offsets follow the record struct by themselves, but the widths beside them are written
    // by hand and must be changed together with a field's type or length.
    t->Views = {StandardView(
        {ViewColumn('N', offsetof(R, GyldigFra), 4, 'D', 'F', 10, 10,
                    "¦Gjelder fra¦Valid from¦Gjeld frå¦¦"),
         ViewColumn('S', offsetof(R, HovedGruppe), 30, 'A', 'S', 6, 10,
                    "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
         ViewColumn('S', offsetof(R, UnderGruppe), 30, 'A', 'S', 6, 10,
                    "¦Undergruppe¦Sub group¦Undergruppe¦¦"),
         ViewColumn('S', offsetof(R, PrisGruppeNavn), 40, 'A', 'S', 8, 16,
                    "¦Prisgruppe¦Price group¦Prisgruppe¦¦"),
         ViewColumn('F', offsetof(R, PrisPrKg), 8, 'I', 'S', 6, 8, "¦Pr / Kg¦Per / Kg¦Pr / Kg¦¦"),
         ViewColumn('S', offsetof(R, Enhet), 30, 'A', 'S', 6, 8, "¦Enhet¦Unit¦Eining¦¦"),
         ViewColumn('F', offsetof(R, Mva), 8, 'I', 'S', 4, 6, "¦Mva %¦VAT %¦Mva %¦¦")},
        false)};
  }
  if (TTableDef* t = CatalogTable(Catalog, kAkkord)) {
    using R = TAkkordOverstyringRecord;
    // The columns are read straight from the record, so the override's note is shown as stored.
    t->Views = {StandardView(
        {ViewColumn('N', offsetof(R, Dag), 4, 'D', 'F', 10, 10, "¦Dato¦Date¦Dato¦¦"),
         ViewColumn('F', offsetof(R, BelopPrKg), 8, 'I', 'S', 6, 8, "¦Kr pr kg¦Per kg¦Kr pr kg¦¦"),
         ViewColumn('S', offsetof(R, Merknad), 80, 'A', 'S', 10, 30, "¦Anmerk¦Info¦Merknad¦¦")},
        false)};
  }
  if (TTableDef* t = CatalogTable(Catalog, kUtbetaling)) {
    using R = TAnsattUtbetalingRecord;
    // The employee's name comes from the payout record itself, without a lookup in the employee
    // table.
    t->Views = {StandardView(
        {ViewColumn('N', offsetof(R, Dag), 4, 'D', 'F', 10, 10, "¦Dato¦Date¦Dato¦¦"),
         ViewColumn('S', offsetof(R, AnsattNavn), 60, 'A', 'S', 10, 24,
                    "¦Ansatt¦Employee¦Tilsett¦¦"),
         ViewColumn('F', offsetof(R, Belop), 8, 'J', 'S', 6, 10, "Sum"),
         ViewColumn('S', offsetof(R, Merknad), 80, 'A', 'S', 10, 30, "¦Anmerk¦Info¦Merknad¦¦")},
        false)};
  }
}
