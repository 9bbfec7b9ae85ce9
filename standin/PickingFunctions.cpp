// The stand-in server's functions for harvest picking: the pickings of
// table "Henting" and the pickers of a grower.
//
// Who reaches a picking (the rights table's row lets the outside logins
// through; the record hook below decides):
// * a member's own login: the pickings of its own member (grower);
// * a worker (an employee's own login): the pickings of the grower that
//   hired it (`HiredByFp` of its employee record), only its own unless its
//   employee record has `AccessMore`; it writes none dated before
//   yesterday and deletes none; the field of a picking it writes must be
//   one of that grower's fields and each class slot a price group that
//   exists (a picking links to the hiring grower's records, not the
//   worker's own);
// * a staff login below level 11 reads another grower's pickings only when
//   that member's record lets the packing house see its data.
//
// Functions (HentingFn; request 55):
//   2003 I1 picker fp, I2 field fp, S1 from time (a fraction of a day, "."
//        or "," as decimal separator) -> I1 the fp of today's picking of
//        that picker and field whose from time is the same to the minute
//        (0: none)
// Lists: "Henting" 1002 (the picking overview: N1 1, N2 grower, N3 picker,
// N4 field; filter "|main group|sub group|unit|from day|to day"); the
// pickers of a grower ("Ansatt" 1008) are listed by
// EmployeeOverviewFunctions.cpp.
//
// The overview's pay and surplus follow one simple rule: a class slot's pay
// is its kg times the grower's berry price per kg of that main group, sub
// group and price group with the latest valid-from day not after the
// picking's day, or the day's piece-rate override per kg when the grower
// has one for that day; the surplus is the day's sales price per kg (the
// grower's picking day of that main group: its total amount over its total
// kg) times the kg, less the pay.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/fields/FeltRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/HentingDagRecord.h"
#include "records/staff/HentingPrisRecord.h"
#include "records/staff/HentingRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/PickingPay.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace {

constexpr const char* kTable = "Henting";
constexpr const char* kEmployees = "Ansatt";
constexpr const char* kFields = "Felt";
constexpr const char* kPriceGroups = "PrisGruppe";
constexpr const char* kPrices = "HentingPris";
constexpr const char* kOverrides = "AkkordOverstyring";
constexpr const char* kDays = "HentingDag";

// Staff of this level and above see every grower's pickings.
constexpr std::int32_t kSeesEveryGrower = 11;

constexpr const char* kNoAccess = "¦Ingen tilgang¦Access denied¦Ingen tilgang¦¦";

std::int32_t DayOf(double DateTime) { return static_cast<std::int32_t>(std::floor(DateTime)); }
std::int32_t Today() { return DayOf(NowDateTime()); }

// What a worker's login may reach: its hiring grower and whether it sees
// the other pickers' pickings.
struct TWorker {
  std::int32_t Employee = 0;
  std::int32_t Grower = 0;
  bool More = false;
};

TWorker WorkerOf(TFunctionContext& c) {
  TWorker w;
  w.Employee = c.Rights().Employee;
  std::string data;
  if (w.Employee <= 0 || !c.ReadRecord(c.TableNumber(kEmployees), w.Employee, data) ||
      !IsActiveRecord(data) || data.size() < sizeof(TAnsattRecord))
    return w;
  const auto a = RecordAs<TAnsattRecord>(data);
  w.Grower = a.HiredByFp;
  w.More = a.AccessMore != 0;
  return w;
}

bool IsWorkerLogin(TFunctionContext& c) { return (c.Rights().Kind & lkEmployee) != 0; }
bool IsMemberLogin(TFunctionContext& c) { return (c.Rights().Kind & lkMembers) != 0; }

// Whether a staff login sees the grower's pickings: level 11, or the
// member's record lets the packing house see its data.
bool StaffSeesGrower(TFunctionContext& c, std::int32_t Grower) {
  // A picking of no grower (the packing house's own) is no grower's data.
  if (c.Rights().Level >= kSeesEveryGrower || Grower <= 0) return true;
  return GrowerLetsPackingHouseSee(c, Grower);
}

// Why a worker may not reach the picking (empty: it may).
std::string WorkerRefusal(const TWorker& w, const THentingRecord& h) {
  if (w.Grower <= 0 || h.MedlemFp != w.Grower)
    return "a picking of another grower than the worker's hiring grower";
  if (!w.More && h.AnsattFp != w.Employee) return "another picker's picking";
  return {};
}

std::string Allow(TFunctionContext& c, TRecordAccess Access, std::int32_t,
                  std::string_view Record) {
  if (Record.size() < sizeof(THentingRecord)) return {};
  const auto h = RecordAs<THentingRecord>(Record);
  if (IsWorkerLogin(c)) {
    if (Access == TRecordAccess::Delete) return c.Lan(kNoAccess);
    const TWorker w = WorkerOf(c);
    std::string why = WorkerRefusal(w, h);
    if (why.empty() && Access == TRecordAccess::Write && h.Dato > 0 && DayOf(h.Dato) < Today() - 1)
      why = "a picking dated before yesterday";
    if (!why.empty()) {
      c.Log("picking refused to worker " + std::to_string(w.Employee) + ": " + why);
      return c.Lan(kNoAccess);
    }
    return {};
  }
  if (IsMemberLogin(c)) return h.MedlemFp == c.Rights().Member ? std::string() : c.Lan(kNoAccess);
  if (Access == TRecordAccess::Read && !StaffSeesGrower(c, h.MedlemFp))
    return c.Lan("¦Produsenten har begrenset ditt innsyn¦The grower has limited your access¦"
                 "Produsenten har begrensa ditt innsyn¦¦");
  return {};
}

// A picking written by an outside login: its grower is the login's (the
// member itself, or the worker's hiring grower), its field one of that
// grower's fields and each class slot an existing price group.
std::string BeforeStore(TFunctionContext& c, std::int32_t, std::string& Record) {
  if (Record.size() < sizeof(THentingRecord) || c.Rights().Office()) return {};
  const auto h = RecordAs<THentingRecord>(Record);
  std::int32_t grower = -1;
  if (IsWorkerLogin(c)) {
    const TWorker w = WorkerOf(c);
    if (const std::string why = WorkerRefusal(w, h); !why.empty()) {
      c.Log("picking write refused to worker " + std::to_string(w.Employee) + ": " + why);
      return c.Lan(kNoAccess);
    }
    if (h.Dato > 0 && DayOf(h.Dato) < Today() - 1) {
      c.Log("picking write refused to worker " + std::to_string(w.Employee) +
            ": dated before yesterday");
      return c.Lan("¦Hentinger eldre enn i går kan ikke endres¦Pickings older than yesterday "
                   "cannot be changed¦Hentingar eldre enn i går kan ikkje endrast¦¦");
    }
    grower = w.Grower;
  } else if (IsMemberLogin(c)) {
    grower = c.Rights().Member;
  }
  if (grower <= 0 || h.MedlemFp != grower) return c.Lan(kNoAccess);
  if (h.FeltFp > 0) {
    std::string field;
    if (!c.ReadRecord(c.TableNumber(kFields), h.FeltFp, field) || !IsActiveRecord(field) ||
        field.size() < sizeof(TFeltRecord) || RecordAs<TFeltRecord>(field).MedlemFp != grower) {
      c.Log("picking refused: field " + std::to_string(h.FeltFp) + " is not the grower's");
      return c.Lan(kNoAccess);
    }
  }
  // The picker, as the field: one the grower hires (a worker may not read
  // the colleague it picks for: the rule reads it).
  if (h.AnsattFp > 0) {
    std::string picker;
    if (!c.ReadForRule(c.TableNumber(kEmployees), h.AnsattFp, picker) || !IsActiveRecord(picker) ||
        picker.size() < sizeof(TAnsattRecord) || RecordAs<TAnsattRecord>(picker).HiredByFp != grower) {
      c.Log("picking refused: picker " + std::to_string(h.AnsattFp) + " is not the grower's");
      return c.Lan(kNoAccess);
    }
  }
  for (const THentingSlot& s : h.Slot) {
    if (s.PrisGruppeFp <= 0) continue;
    std::string group;
    if (!c.ReadRecord(c.TableNumber(kPriceGroups), s.PrisGruppeFp, group) ||
        !IsActiveRecord(group)) {
      c.Log("picking refused: price group " + std::to_string(s.PrisGruppeFp) + " is missing");
      return c.Lan(kNoAccess);
    }
  }
  return {};
}

// ---------------------------------------------------------------------------
// 2003: the picking a crate belongs to

// A time of day in minutes from a text with either decimal separator; -1
// when it is no number.
std::int32_t MinuteOf(const std::string& Text) {
  std::string t = TrimText(Text);
  std::replace(t.begin(), t.end(), ',', '.');
  if (t.empty() || t.size() > 40) return -1;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0' || !std::isfinite(v) || v < 0 || v > 1000) return -1;
  const double frac = v - std::floor(v);
  return static_cast<std::int32_t>(std::lround(frac * 1440.0)) % 1440;
}

std::int32_t FindHenting(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t picker = q.I1, field = q.I2;
  const std::int32_t minute = MinuteOf(q.S1);
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear();
  q.S2.clear();
  q.S3.clear();
  if (picker <= 0 || field <= 0 || minute < 0) return 1;
  const std::int32_t table = c.TableNumber(kTable);
  const std::int32_t today = Today();
  c.ForEachRecordWhere(table, table_index::PickingPicker, TIndexRange::Equal(picker),
                       [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(THentingRecord)) return true;
    const auto h = RecordAs<THentingRecord>(data);
    if (h.AnsattFp != picker || h.FeltFp != field || DayOf(h.Dato) != today) return true;
    const double frac = h.FraTid - std::floor(h.FraTid);
    if (static_cast<std::int32_t>(std::lround(frac * 1440.0)) % 1440 != minute) return true;
    if (!c.MayRead(table, fp, data)) return true;
    q.I1 = fp;
    return false;
  });
  return 1;
}

// ---------------------------------------------------------------------------
// The picking overview (list 1002)

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

std::string Num(double Value, int Decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", Decimals, std::abs(Value) < 1e15 ? Value : 0.0);
  return buf;
}
std::string TimeText(double Fraction) {
  if (Fraction <= 0) return {};
  const std::int32_t m =
      static_cast<std::int32_t>(std::lround((Fraction - std::floor(Fraction)) * 1440.0)) % 1440;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", m / 60, m % 60);
  return buf;
}

// The berry prices, overrides and sales days of one grower, read once per
// list.
class TPayRule {
 public:
  TPayRule(TFunctionContext& c, std::int32_t Grower) {
    c.ForEachRecord(c.TableNumber(kPrices), [&](std::int32_t, std::string_view data) {
      if (!IsActiveRecord(data) || data.size() < sizeof(THentingPrisRecord)) return true;
      const auto p = RecordAs<THentingPrisRecord>(data);
      if (Grower > 0 && p.MedlemFp != Grower) return true;
      prices_.push_back(p);
      return true;
    });
    c.ForEachRecord(c.TableNumber(kOverrides), [&](std::int32_t, std::string_view data) {
      if (!IsActiveRecord(data) || data.size() < sizeof(TAkkordOverstyringRecord)) return true;
      const auto o = RecordAs<TAkkordOverstyringRecord>(data);
      if (Grower > 0 && o.MedlemFp != Grower) return true;
      overrides_[{o.MedlemFp, o.Dag}] = o.BelopPrKg;
      return true;
    });
    c.ForEachRecord(c.TableNumber(kDays), [&](std::int32_t, std::string_view data) {
      if (!IsActiveRecord(data) || data.size() < sizeof(THentingDagRecord)) return true;
      const auto d = RecordAs<THentingDagRecord>(data);
      if (Grower > 0 && d.MedlemFp != Grower) return true;
      if (d.SumKg > 0.0001)
        sales_[{d.MedlemFp, d.Dag, CodeKey(d.HovedGruppe.get())}] = d.SumBelop / d.SumKg;
      return true;
    });
  }

  // The pay of one picking.
  double Pay(const THentingRecord& h) const {
    const std::int32_t day = DayOf(h.Dato);
    if (auto o = overrides_.find({h.MedlemFp, day}); o != overrides_.end())
      return h.SumKg * o->second;
    double pay = 0;
    const std::string main = CodeKey(h.HovedGruppe.get()), sub = CodeKey(h.UnderGruppe.get());
    for (const THentingSlot& s : h.Slot) {
      if (s.PrisGruppeFp <= 0 || s.Kg == 0) continue;
      const THentingPrisRecord* best = nullptr;
      for (const THentingPrisRecord& p : prices_) {
        if (p.MedlemFp != h.MedlemFp || p.PrisGruppeFp != s.PrisGruppeFp || p.GyldigFra > day ||
            CodeKey(p.HovedGruppe.get()) != main || CodeKey(p.UnderGruppe.get()) != sub)
          continue;
        if (!best || p.GyldigFra >= best->GyldigFra) best = &p;
      }
      if (best) pay += s.Kg * best->PrisPrKg;
    }
    return pay;
  }
  // The day's sales price per kg (0 when the grower recorded no sales).
  double SalesPerKg(const THentingRecord& h) const {
    auto s = sales_.find({h.MedlemFp, DayOf(h.Dato), CodeKey(h.HovedGruppe.get())});
    return s == sales_.end() ? 0.0 : s->second;
  }

 private:
  std::vector<THentingPrisRecord> prices_;
  std::map<std::pair<std::int32_t, std::int32_t>, double> overrides_;
  std::map<std::tuple<std::int32_t, std::int32_t, std::string>, double> sales_;
};

// The grower whose pickings the session may list when it asks for Asked:
// a worker's is its hiring grower, a member's its own; -1 none.
std::int32_t GrowerFor(TFunctionContext& c, std::int32_t Asked, TWorker& Worker) {
  if (IsWorkerLogin(c)) {
    Worker = WorkerOf(c);
    if (Worker.Grower <= 0 || (Asked > 0 && Asked != Worker.Grower)) return -1;
    return Worker.Grower;
  }
  return ListMemberFor(c, Asked);
}

bool PickingOverview(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewType != HentingView::Pickings) return false;
  List.Columns = {
      Column('D', 10, "¦Dato¦Date¦Dato¦¦"),        Column('A', 5, "¦Fra¦From¦Frå¦¦"),
      Column('A', 5, "¦Til¦To¦Til¦¦"),             Column('A', 20, "¦Plukker¦Picker¦Hentar¦¦"),
      Column('J', 9, "¦Mengde¦Quantity¦Mengd¦¦"),  Column('J', 9, "Kg"),
      Column('A', 16, "¦Felt¦Field¦Felt¦¦"),       Column('A', 10, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
      Column('A', 10, "¦Undergruppe¦Sub group¦Undergruppe¦¦"), Column('J', 10, "¦Lønn¦Pay¦Løn¦¦"),
      Column('J', 8, "¦Salg pr kg¦Sales per kg¦Sal pr kg¦¦"),  Column('J', 10, "¦Salg¦Sales¦Sal¦¦"),
      Column('J', 10, "¦Overskudd¦Surplus¦Overskot¦¦"),        Column('A', 24, "¦Kommentar¦Comment¦Kommentar¦¦"),
  };
  TWorker worker;
  const std::int32_t grower = GrowerFor(c, r.L1, worker);
  if (grower < 0) {
    c.Log("picking list: no grower the session may see (asked " + std::to_string(r.L1) + ")");
    return true;
  }
  if (grower > 0 && !IsWorkerLogin(c) && !IsMemberLogin(c) && !StaffSeesGrower(c, grower)) {
    c.Log("picking list: grower " + std::to_string(grower) + " has limited the packing house's access");
    return true;
  }
  const std::vector<std::string> f = BarFields(r.Filter, 6);
  const std::string main = CodeKey(f[1]), sub = CodeKey(f[2]), unit = CodeKey(f[3]);
  std::int32_t from = 0, to = 0;
  ParseIntText(f[4], from);
  ParseIntText(f[5], to);
  if (from <= 0) from = Today();
  if (to <= 0) to = Today();
  const std::int32_t picker = r.L2, field = r.L3;
  const TPayRule pay(c, grower);
  const std::int32_t table = c.TableNumber(kTable);
  auto visit = [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(THentingRecord)) return true;
    const auto h = RecordAs<THentingRecord>(data);
    const std::int32_t day = DayOf(h.Dato);
    if (day < from || day > to || (grower > 0 && h.MedlemFp != grower)) return true;
    if ((picker > 0 && h.AnsattFp != picker) || (field > 0 && h.FeltFp != field)) return true;
    if (!main.empty() && CodeKey(h.HovedGruppe.get()) != main) return true;
    if (!sub.empty() && CodeKey(h.UnderGruppe.get()) != sub) return true;
    if (!c.MayRead(table, fp, data)) return true;
    // The quantity in the asked unit when the picking is counted in it, else in kg.
    const bool inUnit = !unit.empty() && CodeKey(h.Enhet.get()) == unit;
    const double quantity = inUnit ? h.SumKg / HentingKgPrEnhet(h.KgPrEnhet) : h.SumKg;
    const double wage = pay.Pay(h);
    const double salesPerKg = pay.SalesPerKg(h);
    const double sales = salesPerKg * h.SumKg;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {DateText(true, true, day), TimeText(h.FraTid), TimeText(h.TilTid),
                  h.AnsattNavn.get(), Num(quantity, 2), Num(h.SumKg, 2), h.FeltNavn.get(),
                  h.HovedGruppe.get(), h.UnderGruppe.get(), Num(wage, 2), Num(salesPerKg, 2),
                  Num(sales, 2), Num(sales - wage, 2), h.Kommentar.get()};
    List.Lines.push_back(std::move(line));
    return true;
  };
  if (grower > 0)
    c.ForEachRecordWherePausing(table, table_index::PickingGrower, TIndexRange::Equal(grower), visit);
  else
    c.ForEachRecordWherePausing(table, table_index::PickingDate,
                                TIndexRange::Between(from, to + 1.0), visit);
  return true;
}

}  // namespace

void RegisterPickingFunctions() {
  TRecordHooks hooks;
  hooks.Allow = Allow;
  hooks.BeforeStore = BeforeStore;
  AddRecordHooks(kTable, std::move(hooks));
  RegisterQueryFunction(kTable, HentingFn::FindHenting, FindHenting);
  RegisterListBuilder(kTable, HentingView::Pickings, PickingOverview, TListReach::OwnRecords);
}
