// The stand-in server's picker and field statistics and its list of suspect
// pickings, worked out from the picking records of table "Henting":
//
//   1003 (view 1001) per picker: N2 the grower (0: every grower the session
//     sees), N3 and N4 the first and last day; filter "|" main group "|" sub
//     group "|" surcharge percentage. One line per picker with its days,
//     hours, kg, kg per hour, pay, the surcharge (the pay times the
//     percentage), the cost (pay and surcharge) and the cost per kg; the
//     line's record number is the picker's employee record number (0 for
//     the pickings without a picker).
//   1004 (view 1001) per field: N2 the grower, N3 the year; filter "|" main
//     group "|" area (the grower's area code). One line per field with its
//     grower, kg, hours, pickers, kg per hour, pay and pay per kg.
//   1009 (view 1102) suspect pickings: N3 and N4 the first and last day;
//     filter main group "|" sub group. One line per picking that has no
//     picker, no field, an end before its start, or more than 500 kg an
//     hour (kg picked in no time at all counts as that too), with what is
//     wrong with it; the line's record number is the picking's.
//
// The pay of a picking is the pickers' pay rule (PickingPay.h). Who sees
// what: the office and a grower's own login (its own pickings only); never a
// worker's login; an office user below level 11 another grower's pickings
// only when that member lets the packing house see its data. A refused list
// is empty and its reason logged.

#include <algorithm>
#include <cmath>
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
#include "records/fields/FeltRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/HentingRecord.h"
#include "records/staff/PickingStatsViews.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/PickingPay.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace {

constexpr const char* kHenting = "Henting";
constexpr const char* kAnsatt = "Ansatt";
constexpr const char* kFelt = "Felt";
constexpr const char* kMedlem = "Medlem";

// The widest surcharge taken; anything else counts as none.
constexpr double kMaxSurcharge = 1000;
// The years a field statistic may ask for.
constexpr std::int32_t kFirstYear = 1900, kLastYear = 2200;

template <class TRec>
bool Take(std::string_view Bytes, TRec& Out) {
  if (Bytes.size() < sizeof Out) return false;
  std::memcpy(&Out, Bytes.data(), sizeof Out);
  return (Out.Header.Flags & RecFlagActive) != 0;
}

std::int32_t DayOf(double Date) {
  return std::isfinite(Date) ? static_cast<std::int32_t>(std::floor(Date)) : 0;
}

std::int32_t LastDay(std::int32_t Day) {
  return Day > 0 ? Day : std::numeric_limits<std::int32_t>::max();
}

std::string Money(double V) { return FloatText(2, V); }
std::string Kg(double V) { return FloatText(1, V); }
std::string Hours(double V) { return FloatText(2, V); }

std::string TimeOfDay(double Fraction) {
  if (!std::isfinite(Fraction)) return {};
  return TimeText(false, Fraction - std::floor(Fraction));
}

// The hours of a picking: its end less its start, when the end is later.
double SpanHours(const THentingRecord& h) {
  return h.TilTid > h.FraTid ? (h.TilTid - h.FraTid) * 24 : 0;
}

double PerUnit(double Amount, double Units) { return std::fabs(Units) < 1e-9 ? 0 : Amount / Units; }

// The surcharge percentage of a filter field; 0 when it is no number or out
// of range.
double SurchargeOf(const std::string& Text) {
  double v = 0;
  if (!ParseFloatText(TrimText(Text), v) || !std::isfinite(v) || v < 0 || v > kMaxSurcharge)
    return 0;
  return v;
}

// The active pickings of a period (and of a grower when Grower > 0) that
// the session may read and whose grower lets it see them.
template <class F>
void ForEachPicking(TFunctionContext& c, std::int32_t Grower, std::int32_t First,
                    std::int32_t Last, TGrowerOpenness& Open, F&& Visit) {
  const std::int32_t table = c.TableNumber(kHenting);
  auto visit = [&](std::int32_t fp, std::string_view bytes) {
    THentingRecord h;
    if (!Take(bytes, h)) return true;
    const std::int32_t day = DayOf(h.Dato);
    if (day < First || day > Last) return true;
    if (Grower > 0 && h.MedlemFp != Grower) return true;
    if (!Open.Open(c, h.MedlemFp) || !c.MayRead(table, fp, bytes)) return true;
    Visit(fp, h);
    return true;
  };
  if (Grower > 0)
    c.ForEachRecordWherePausing(table, table_index::PickingGrower, TIndexRange::Equal(Grower),
                                visit);
  else
    c.ForEachRecordWherePausing(table, table_index::PickingDate,
                                TIndexRange::Between(First, static_cast<double>(Last) + 0.99999),
                                visit);
}

bool GroupsMatch(const THentingRecord& h, const std::string& Main, const std::string& Sub) {
  if (!Main.empty() && CodeKey(h.HovedGruppe.get()) != Main) return false;
  return Sub.empty() || CodeKey(h.UnderGruppe.get()) == Sub;
}

// The records of one table read once each.
template <class TRec>
class TRecordCache {
 public:
  explicit TRecordCache(const char* Table) : table_(Table) {}
  // The active record Fp; null when it cannot be read.
  const TRec* Get(TFunctionContext& c, std::int32_t Fp) {
    if (Fp <= 0) return nullptr;
    auto it = known_.find(Fp);
    if (it == known_.end()) {
      std::string bytes;
      TRec r{};
      const bool ok = c.ReadRecord(c.TableNumber(table_), Fp, bytes) && Take(bytes, r);
      it = known_.emplace(Fp, std::make_pair(ok, r)).first;
    }
    return it->second.first ? &it->second.second : nullptr;
  }

 private:
  const char* table_;
  std::map<std::int32_t, std::pair<bool, TRec>> known_;
};

// ---- 1003 the pickers' report --------------------------------------------------

struct TPickerFigures {
  double Kg = 0, Pay = 0, Hours = 0;
  std::set<std::int32_t> Days;
  std::string Name;
};

bool PickersList(TFunctionContext& c, const TListRequest& q, TBuiltList& List) {
  if (q.ViewType != PickingStatsView::Pickers) return false;
  List.Columns = {
      ViewColumn('L', 0, 6, 'I', 'S', 4, 6, "¦Nr¦No¦Nr¦¦"),
      ViewColumn('S', 0, 60, 'A', 'S', 10, 24, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('L', 0, 6, 'J', 'S', 4, 6, "¦Dager¦Days¦Dagar¦¦"),
      ViewColumn('F', 0, 12, 'J', 'S', 6, 8, "¦Timer¦Hours¦Timar¦¦"),
      ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "Kg"),
      ViewColumn('F', 0, 12, 'I', 'S', 6, 8, "¦Kg pr time¦Kg per hour¦Kg pr time¦¦"),
      ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Lønn¦Pay¦Løn¦¦"),
      ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Tillegg¦Surcharge¦Tillegg¦¦"),
      ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Kostnad¦Cost¦Kostnad¦¦"),
      ViewColumn('F', 0, 12, 'I', 'S', 6, 8, "¦Kostnad pr kg¦Cost per kg¦Kostnad pr kg¦¦"),
  };
  const std::int32_t grower = PickingReportGrower(c, q.L1, PickingStatsView::Pickers,
                                                  "the pickers' report");
  if (grower < 0) return true;
  const std::vector<std::string> f = BarFields(q.Filter, 4);
  const std::string main = CodeKey(f[1]), sub = CodeKey(f[2]);
  const double surcharge = SurchargeOf(f[3]);
  TPickingPayBooks books;
  TGrowerOpenness open;
  TRecordCache<TAnsattRecord> employees(kAnsatt);
  std::map<std::int32_t, TPickerFigures> pickers;
  ForEachPicking(c, grower, q.L2, LastDay(q.L3), open,
                 [&](std::int32_t, const THentingRecord& h) {
                   if (!GroupsMatch(h, main, sub)) return;
                   const std::int32_t picker = h.AnsattFp > 0 ? h.AnsattFp : 0;
                   TPickerFigures& p = pickers[picker];
                   p.Kg += h.SumKg;
                   p.Pay += books.Of(c, h.MedlemFp).Pay(h);
                   p.Hours += SpanHours(h);
                   p.Days.insert(DayOf(h.Dato));
                   if (p.Name.empty()) p.Name = TrimText(h.AnsattNavn.get());
                 });
  for (auto& [fp, p] : pickers) {
    std::string number;
    std::string name = p.Name;
    if (const TAnsattRecord* a = employees.Get(c, fp)) {
      number = std::to_string(a->AnsattNr);
      name = TrimText(TrimText(a->ForNavn.get()) + " " + TrimText(a->EtterNavn.get()));
    }
    if (fp == 0) name = c.Lan("¦(uten plukker)¦(no picker)¦(utan hentar)¦¦");
    const double extra = p.Pay * surcharge / 100;
    const double cost = p.Pay + extra;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {number,         name,
                  std::to_string(p.Days.size()), Hours(p.Hours),
                  Kg(p.Kg),       Kg(PerUnit(p.Kg, p.Hours)),
                  Money(p.Pay),   Money(extra),
                  Money(cost),    Money(PerUnit(cost, p.Kg))};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// ---- 1004 the field statistics -------------------------------------------------

struct TFieldFigures {
  double Kg = 0, Pay = 0, Hours = 0;
  std::set<std::int32_t> Pickers;
  std::string Name, Grower;
};

bool FieldsList(TFunctionContext& c, const TListRequest& q, TBuiltList& List) {
  if (q.ViewType != PickingStatsView::Fields) return false;
  List.Columns = {
      ViewColumn('S', 0, 40, 'A', 'S', 10, 20, "¦Felt¦Field¦Felt¦¦"),
      ViewColumn('S', 0, 60, 'A', 'S', 10, 24, "¦Produsent¦Grower¦Produsent¦¦"),
      ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "Kg"),
      ViewColumn('F', 0, 12, 'J', 'S', 6, 8, "¦Timer¦Hours¦Timar¦¦"),
      ViewColumn('L', 0, 6, 'I', 'S', 4, 6, "¦Hentere¦Pickers¦Hentarar¦¦"),
      ViewColumn('F', 0, 12, 'I', 'S', 6, 8, "¦Kg pr time¦Kg per hour¦Kg pr time¦¦"),
      ViewColumn('F', 0, 12, 'J', 'S', 6, 10, "¦Lønn¦Pay¦Løn¦¦"),
      ViewColumn('F', 0, 12, 'I', 'S', 6, 8, "¦Lønn pr kg¦Pay per kg¦Løn pr kg¦¦"),
  };
  const std::int32_t grower = PickingReportGrower(c, q.L1, PickingStatsView::Fields,
                                                  "the field statistics");
  if (grower < 0) return true;
  const std::int32_t year = q.L2;
  if (year < kFirstYear || year > kLastYear) {
    c.Log("the field statistics: no year asked (" + std::to_string(year) + ")");
    return true;
  }
  const std::vector<std::string> f = BarFields(q.Filter, 3);
  const std::string main = CodeKey(f[1]), area = CodeKey(f[2]);
  TPickingPayBooks books;
  TGrowerOpenness open;
  TRecordCache<TMedlemRecord> members(kMedlem);
  TRecordCache<TFeltRecord> fields(kFelt);
  // One line per field, in the order of grower and field name.
  std::map<std::pair<std::string, std::int32_t>, TFieldFigures> lines;
  std::map<std::int32_t, std::pair<std::string, std::int32_t>> keyOf;
  ForEachPicking(
      c, grower, EncodeDayNumber(1, 1, year), EncodeDayNumber(31, 12, year), open,
      [&](std::int32_t, const THentingRecord& h) {
        if (!GroupsMatch(h, main, {})) return;
        const TMedlemRecord* m = members.Get(c, h.MedlemFp);
        if (!area.empty() && (!m || CodeKey(m->Omraade.get()) != area)) return;
        const std::int32_t field = h.FeltFp > 0 ? h.FeltFp : 0;
        // A picking of no field counts under its grower.
        const std::int32_t key = field > 0 ? field : -std::max(0, h.MedlemFp);
        auto k = keyOf.find(key);
        if (k == keyOf.end()) {
          const std::string growerName =
              m ? TrimText(TrimText(m->EtterNavn.get()) + " " + TrimText(m->ForNavn.get()))
                : TrimText(h.MedlemNavn.get());
          k = keyOf.emplace(key, std::make_pair(growerName, key)).first;
          TFieldFigures& fresh = lines[k->second];
          fresh.Grower = growerName;
          if (const TFeltRecord* felt = fields.Get(c, field))
            fresh.Name = TrimText(felt->FeltNavn.get());
          if (fresh.Name.empty()) fresh.Name = TrimText(h.FeltNavn.get());
          if (field == 0) fresh.Name = c.Lan("¦(uten felt)¦(no field)¦(utan felt)¦¦");
        }
        TFieldFigures& l = lines[k->second];
        l.Kg += h.SumKg;
        l.Pay += books.Of(c, h.MedlemFp).Pay(h);
        l.Hours += SpanHours(h);
        if (h.AnsattFp > 0) l.Pickers.insert(h.AnsattFp);
      });
  for (const auto& [key, l] : lines) {
    TBuiltListLine line;
    line.Cells = {l.Name,
                  l.Grower,
                  Kg(l.Kg),
                  Hours(l.Hours),
                  std::to_string(l.Pickers.size()),
                  Kg(PerUnit(l.Kg, l.Hours)),
                  Money(l.Pay),
                  Money(PerUnit(l.Pay, l.Kg))};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// ---- 1009 the suspect pickings -------------------------------------------------

// What is wrong with a picking, in the session's language; empty when
// nothing is.
std::string Suspicion(TFunctionContext& c, const THentingRecord& h) {
  std::vector<std::string> found;
  if (h.AnsattFp <= 0) found.push_back(c.Lan("¦Mangler plukker¦No picker¦Manglar hentar¦¦"));
  if (h.FeltFp <= 0) found.push_back(c.Lan("¦Mangler felt¦No field¦Manglar felt¦¦"));
  if (h.TilTid < h.FraTid)
    found.push_back(c.Lan("¦Slutt før start¦End before start¦Slutt før start¦¦"));
  else if (h.SumKg > 0 &&
           (h.TilTid == h.FraTid || h.SumKg / SpanHours(h) > PickingStatsView::SuspectKgPerHour))
    found.push_back(
        c.Lan("¦Over 500 kg pr time¦More than 500 kg an hour¦Over 500 kg pr time¦¦"));
  std::string text;
  for (const std::string& s : found) text += (text.empty() ? "" : ", ") + s;
  return text;
}

bool SuspectList(TFunctionContext& c, const TListRequest& q, TBuiltList& List) {
  if (q.ViewType != PickingStatsView::Suspect) return false;
  List.Columns = {
      ViewColumn('S', 0, 10, 'D', 'F', 10, 10, "¦Dato¦Date¦Dato¦¦"),
      ViewColumn('S', 0, 5, 'A', 'S', 5, 5, "¦Fra¦From¦Frå¦¦"),
      ViewColumn('S', 0, 5, 'A', 'S', 5, 5, "¦Til¦To¦Til¦¦"),
      ViewColumn('S', 0, 60, 'A', 'S', 10, 20, "¦Plukker¦Picker¦Hentar¦¦"),
      ViewColumn('S', 0, 60, 'A', 'S', 10, 20, "¦Produsent¦Grower¦Produsent¦¦"),
      ViewColumn('S', 0, 40, 'A', 'S', 10, 16, "¦Felt¦Field¦Felt¦¦"),
      ViewColumn('F', 0, 12, 'J', 'S', 6, 8, "Kg"),
      ViewColumn('F', 0, 12, 'I', 'S', 6, 8, "¦Kg pr time¦Kg per hour¦Kg pr time¦¦"),
      ViewColumn('S', 0, 80, 'A', 'S', 10, 30, "¦Mulig feil¦Possible error¦Mogeleg feil¦¦"),
  };
  const std::int32_t grower = PickingReportGrower(c, q.L1, PickingStatsView::Suspect,
                                                  "the list of suspect pickings");
  if (grower < 0) return true;
  const std::vector<std::string> f = BarFields(q.Filter, 2);
  const std::string main = CodeKey(f[0]), sub = CodeKey(f[1]);
  TGrowerOpenness open;
  ForEachPicking(c, grower, q.L2, LastDay(q.L3), open,
                 [&](std::int32_t fp, const THentingRecord& h) {
                   if (!GroupsMatch(h, main, sub)) return;
                   const std::string why = Suspicion(c, h);
                   if (why.empty()) return;
                   const double hours = SpanHours(h);
                   TBuiltListLine line;
                   line.Fp = fp;
                   line.Cells = {DateText(true, true, DayOf(h.Dato)),
                                 TimeOfDay(h.FraTid),
                                 TimeOfDay(h.TilTid),
                                 TrimText(h.AnsattNavn.get()),
                                 TrimText(h.MedlemNavn.get()),
                                 TrimText(h.FeltNavn.get()),
                                 Kg(h.SumKg),
                                 hours > 0 ? Kg(h.SumKg / hours) : std::string(),
                                 why};
                   List.Lines.push_back(std::move(line));
                 });
  return true;
}

}  // namespace

void RegisterPickingStatsFunctions() {
  // Worked out for office and member logins alike; each keeps to what the
  // session may see (a worker gets no lines).
  RegisterListBuilder(kHenting, PickingStatsView::Pickers, PickersList, TListReach::OwnRecords);
  RegisterListBuilder(kHenting, PickingStatsView::Fields, FieldsList, TListReach::OwnRecords);
  RegisterListBuilder(kHenting, PickingStatsView::Suspect, SuspectList, TListReach::OwnRecords);
}
