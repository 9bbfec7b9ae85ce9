// The stand-in server's part in the delivery overview.
//
//   Lists of view type 1002 on "Levering" with the overview's view numbers
//   (1, 2, 3, 1003-1006, 1008, 1017, 1018, 1020-1024): L1 the member's
//   record number (0: all), L2 the first and L3 the last day (0: open), the
//   filter "flags[,LevSalgsOrg]|sales org|main group|sub group|quality|
//   route|pickup point|unit|area|GLN|size limit|production year". Flags:
//     1-3 "1": announced (numbered, not in store), in store (in, not out),
//         packed (out of store); none of the three: every state;
//     4   "1": planned announcements (no number yet) too;
//     5   "H" home-packed only, "M" to be sorted only;
//     6   "Ø" ecological only, "H" historical only;
//     7   the side of the size limit (not kept by the stand-in: read, no
//         effect).
//   The sales organisation is the producer's (the member record's), or the
//   delivery's own with ",LevSalgsOrg"; route, pickup point and area are
//   the member's. A blank field matches all. Rows a login may not read are
//   left out by the rights table (a member sees its own deliveries only).
//   The views' columns carry the titles the overview sums by: "Antall",
//   "Lager" (the kg standing in store: the store parts' kg, not the
//   weighed kg, which for a part-weighed delivery is less) or "Kg",
//   "Prod" (kg at the producer), "Sortert" and, in the standard view,
//   "Levert kg" (the weighed kg, or the estimate before weighing).
//
//   "Sortering" list of view type 1006: the sortings holding the delivery
//   L1 (the delivery overview's sortings of a delivery). View 2, the
//   office's window of a delivery's sortings, has the columns date,
//   member, name, "Innveid" (the sorting's kg weighed in), "Sortert" and
//   "Utkast".
//
//   "Levering" 2025 I1 a delivery: the sub-packer's adjustment after
//   making pallets -> I1 1 (office logins, a delivery it may read).

#include <cmath>
#include <limits>
#include <cstddef>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "records/deliveries/LeveringDeskRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/TextFields.h"
#include "records/members/MedlemRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/DeliveryOverviewFunctions.h"
#include "standin/FunctionRegistry.h"
#include "standin/TableIndexes.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kLevDeskTable = "Levering";

std::string LevDeskKey(const std::string& Text) { return UpperText(TrimText(Text)); }

std::vector<std::string> LevDeskParts(const std::string& Text) { return SeparatedFields(Text); }

bool LevDeskMatches(const std::string& Wanted, const std::string& Field) {
  return Wanted.empty() || Wanted == LevDeskKey(Field);
}

struct TLevDeskFilter {
  bool Announced = false, InStore = false, Packed = false, Planned = false;
  char Pack = 'A';
  char Type = 'A';  // 'E' ecological, 'H' historical
  bool OwnSalesOrg = false;
  std::string SalesOrg, Main, Sub, Quality, Route, Pickup, Unit, Area;
  std::int64_t Gln = 0;
  std::int32_t ProdYear = 0;
};

TLevDeskFilter ReadLevDeskFilter(const std::string& Text) {
  TLevDeskFilter f;
  const std::vector<std::string> p = LevDeskParts(Text);
  std::string flags = p[0];
  const std::size_t own = flags.find(",LevSalgsOrg");
  if (own != std::string::npos) {
    f.OwnSalesOrg = true;
    flags.erase(own);
  }
  auto at = [&flags](std::size_t i) { return i < flags.size() ? flags[i] : ' '; };
  f.Announced = at(0) == '1';
  f.InStore = at(1) == '1';
  f.Packed = at(2) == '1';
  f.Planned = at(3) == '1';
  f.Pack = at(4);
  // The sixth flag is a character of its own: "Ø" takes two bytes.
  const std::string rest = flags.size() > 5 ? flags.substr(5) : std::string();
  if (rest.rfind("\xC3\x98", 0) == 0 || rest.rfind("\xC3\xB8", 0) == 0)
    f.Type = 'E';
  else if (!rest.empty() && (rest[0] == 'H' || rest[0] == 'h'))
    f.Type = 'H';
  auto part = [&p](std::size_t i) { return i < p.size() ? LevDeskKey(p[i]) : std::string(); };
  f.SalesOrg = part(1);
  f.Main = part(2);
  f.Sub = part(3);
  f.Quality = part(4);
  f.Route = part(5);
  f.Pickup = part(6);
  f.Unit = part(7);
  f.Area = part(8);
  try {
    f.Gln = part(9).empty() ? 0 : std::stoll(part(9));
  } catch (...) {
    f.Gln = 0;
  }
  try {
    f.ProdYear = part(11).empty() ? 0 : std::stoi(part(11));
  } catch (...) {
    f.ProdYear = 0;
  }
  return f;
}

// 2025: I1 a delivery -> I1 1.
std::int32_t SubPackerAdjust(TFunctionContext& c, TQueryCall& q) {
  if (!c.Rights().Office()) return q.Refuse("Kun for kontoret");
  std::string data;
  if (q.I1 <= 0 || !c.ReadRecord(c.TableNo(), q.I1, data) || !c.MayRead(c.TableNo(), q.I1, data))
    return q.Refuse("Levering mangler");
  q.I1 = 1;
  q.I2 = q.I3 = 0;
  return 1;
}

// The office's window of a delivery's sortings (type 1006, view 2).
constexpr std::int16_t kSortingsOfDeliveryType = 1006;
constexpr std::int16_t kSortingsOfDeliveryView = 2;

std::string LevDeskKgText(double Kg) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", std::isfinite(Kg) ? Kg : 0.0);
  return buf;
}

bool SortingsOfDeliveryLines(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  if (R.ViewNo != kSortingsOfDeliveryView) return false;
  auto col = [](char Type, int Width, const char* Title) {
    return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
  };
  List.Columns = {col('D', 10, "¦Dato¦Date¦¦"), col('J', 7, "¦Medlem¦Member¦¦"),
                  col('A', 20, "¦Navn¦Name¦Namn¦¦"), col('J', 9, "¦Innveid¦Weighted¦Innvegd¦¦"),
                  col('J', 9, "¦Sortert¦Sorted¦¦"), col('J', 9, "¦Utkast¦Discarded¦¦")};
  const std::int32_t delivery = R.L1;
  if (delivery <= 0) return true;
  const std::int32_t table = C.TableNo();
  C.ForEachRecordWhere(table, table_index::SortingDelivery, TIndexRange::Equal(delivery),
                       [&](std::int32_t Fp, std::string_view Data) {
    if (!IsActiveRecord(Data) || Data.size() < sizeof(TSorteringRecord)) return true;
    const auto s = RecordAs<TSorteringRecord>(Data);
    bool holds = false;
    for (const auto& e : s.Levering) holds = holds || e.LeveringFp == delivery;
    if (!holds || !C.MayRead(table, Fp, Data)) return true;
    TBuiltListLine line;
    line.Fp = Fp;
    line.Cells = {s.Dato > 0 ? DateText(true, true, s.Dato) : std::string(),
                  std::to_string(s.MedlemsNr), TrimText(s.MedlemNavn.get()),
                  LevDeskKgText(s.KgInnveid), LevDeskKgText(s.KgSortert),
                  LevDeskKgText(s.KgUtkast)};
    List.Lines.push_back(std::move(line));
    return true;
  });
  return true;
}

}  // namespace

TListPredicate DeliveryOverviewList(TFunctionContext& C, const TListRequest& R) {
  const TLevDeskFilter f = ReadLevDeskFilter(R.Filter);
  const std::int32_t member = R.L1, first = R.L2, last = R.L3;
  const std::int32_t members = C.TableNumber("Medlem");
  // The list reads the grower's deliveries, else those of the main group,
  // else those of the period, through their indexes.
  if (member > 0) {
    R.Narrow(table_index::DeliveryMember, TIndexRange::Equal(member));
  } else if (!f.Main.empty()) {
    R.Narrow(table_index::DeliveryMainGroup, TIndexRange::Code(f.Main));
  } else if (first > 0 || last > 0) {
    // A delivery's day is its date-time's whole day.
    const double from = first > 0 ? first : -std::numeric_limits<double>::infinity();
    const double to = last > 0 ? std::nextafter(static_cast<double>(last) + 1.0, 0.0)
                               : std::numeric_limits<double>::infinity();
    R.Narrow(table_index::DeliveryDate, TIndexRange::Between(from, to));
  }
  // The members met, read once for the request.
  auto seen = std::make_shared<std::map<std::int32_t, TMedlemRecord>>();
  TFunctionContext* ctx = &C;
  return [=](std::int32_t, std::string_view Data) {
    const auto l = RecordAs<TLeveringRecord>(Data);
    if (member > 0 && l.MedlemFp != member) return false;
    const std::int32_t day = static_cast<std::int32_t>(std::floor(l.LeveringsDato));
    if (first > 0 && day < first) return false;
    if (last > 0 && day > last) return false;
    const bool planned = l.LeveringNr <= 0;
    if (planned) {
      if (!f.Planned) return false;
    } else if (f.Announced || f.InStore || f.Packed) {
      const bool announced = l.DatoInn < 100;
      const bool inStore = l.DatoInn >= 100 && l.DatoUt == 0;
      const bool packed = l.DatoInn >= 100 && l.DatoUt > 0;
      if (!((f.Announced && announced) || (f.InStore && inStore) || (f.Packed && packed)))
        return false;
    }
    if (f.Pack == 'H' && !l.HjemmePakket) return false;
    if (f.Pack == 'M' && l.HjemmePakket) return false;
    if (f.Type == 'E' && !l.Okologisk) return false;
    if (f.Type == 'H' && !l.Historisk) return false;
    if (!LevDeskMatches(f.Main, l.Hovedgruppe.get()) || !LevDeskMatches(f.Sub, l.Undergruppe.get()) ||
        !LevDeskMatches(f.Quality, l.Klassifisering.get()) || !LevDeskMatches(f.Unit, l.Enhet.get()))
      return false;
    if (f.Gln > 0 && l.PakkeriGLN != f.Gln) return false;
    if (f.ProdYear > 0) {
      int y = 0, m = 0, d = 0;
      DecodeDateValue(LeveringProdYearDay(l), y, m, d);
      if (LeveringProdYearDay(l) <= 0 || y != f.ProdYear) return false;
    }
    if (f.OwnSalesOrg && !LevDeskMatches(f.SalesOrg, l.SalgsOrg.get())) return false;
    const bool needMember = !f.Route.empty() || !f.Pickup.empty() || !f.Area.empty() ||
                            (!f.SalesOrg.empty() && !f.OwnSalesOrg);
    if (!needMember) return true;
    auto found = seen->find(l.MedlemFp);
    if (found == seen->end()) {
      TMedlemRecord m{};
      std::string data;
      if (members > 0 && l.MedlemFp > 0 && ctx->ReadRecord(members, l.MedlemFp, data))
        m = RecordAs<TMedlemRecord>(data);
      found = seen->emplace(l.MedlemFp, m).first;
    }
    const TMedlemRecord& m = found->second;
    const bool memberKnown = m.Header.RecNo > 0;
    if (!f.SalesOrg.empty() && !f.OwnSalesOrg) {
      const std::string org = !memberKnown ? std::string(l.SalgsOrg.get())
                                           : std::string(m.SalgsOrg.get());
      if (!LevDeskMatches(f.SalesOrg, org)) return false;
    }
    return LevDeskMatches(f.Route, m.Rute.get()) && LevDeskMatches(f.Pickup, m.HentePunkt.get()) &&
           LevDeskMatches(f.Area, m.Omraade.get());
  };
}

double DeliveryKgInStore(const TLeveringRecord& L) {
  if (L.DatoInn < 1 || L.DatoUt > 0) return 0;
  double kg = 0;
  for (const TLeveringLagerRad& part : L.LagerRad)
    if (part.DatoUt <= 0) kg += part.Kg;
  return kg;
}

TViewField DeliveryStoreKgColumn() {
  TViewField f = ViewColumn('C', 0, 0, 'J', 'S', 4, 9, "¦Lager¦Store¦¦");
  f.Value = [](std::string_view Record) {
    return DeliveryKgInStore(RecordAs<TLeveringRecord>(Record));
  };
  return f;
}

void RegisterDeliveryOverviewFunctions() {
  RegisterQueryFunction(kLevDeskTable, LeveringDeskFn::SubPackerAdjust, SubPackerAdjust);
  // A delivery's sortings (type 1006) are listed by the split functions'
  // filter; the office's window of them (view 2) is built here.
  RegisterListBuilder("Sortering", kSortingsOfDeliveryType, SortingsOfDeliveryLines);
}

void AddDeliveryOverviewViews(std::vector<TTableDef>& Catalog) {
  TTableDef* t = CatalogTable(Catalog, kLevDeskTable);
  if (!t) return;
  using L = TLeveringRecord;
  auto col = [](char Source, std::size_t Offset, int Bytes, char Type, int Min, int Width,
                const char* Title) {
    return ViewColumn(Source, static_cast<std::int32_t>(Offset), Bytes, Type, 'S', Min, Width,
                      Title);
  };
  const TViewField nr = col('L', offsetof(L, LeveringNr), 4, 'J', 4, 7, "¦Nr¦No¦¦");
  const TViewField date = ViewColumn('T', offsetof(L, LeveringsDato), 8, 'D', 'F', 10, 16,
                                     "¦Dato¦Date¦¦");
  const TViewField producer = col('S', offsetof(L, ProdusentNavn), 40, 'A', 10, 24,
                                  "¦Produsent¦Producer¦¦");
  const TViewField main = col('S', offsetof(L, Hovedgruppe), 30, 'A', 4, 10,
                              "¦Hovedgruppe¦Main Group¦¦");
  const TViewField variety = col('S', offsetof(L, Undergruppe), 30, 'A', 4, 10, "¦Sort¦Variety¦¦");
  const TViewField unit = col('S', offsetof(L, Enhet), 30, 'A', 4, 10, "¦Enhet¦Unit¦Eining¦¦");
  const TViewField count = col('F', offsetof(L, AntKasser), 8, 'J', 4, 8, "¦Antall¦Items¦¦");
  const TViewField kg = col('F', offsetof(L, KgVegd), 8, 'J', 4, 9, "Kg");
  const TViewField estimated = col('F', offsetof(L, KgEstimert), 8, 'J', 4, 9, "Kg");
  const TViewField store = DeliveryStoreKgColumn();
  // What was delivered: the weighed kg, or the estimate before weighing.
  TViewField delivered = ViewColumn('C', 0, 0, 'J', 'S', 4, 9, "¦Levert kg¦Delivered kg¦Levert kg¦¦");
  delivered.Value = [](std::string_view Record) {
    const TLeveringRecord& l = RecordAs<TLeveringRecord>(Record);
    return l.KgVegd > 0 ? l.KgVegd : l.KgEstimert;
  };
  const TViewField prod = col('F', offsetof(L, KgHosProdusent), 8, 'J', 4, 9, "¦Prod¦Prod¦¦");
  const TViewField sorted = col('F', offsetof(L, KgSortert), 8, 'J', 4, 9, "¦Sortert¦Sorted¦¦");
  const TViewField room = col('S', offsetof(L, LagerRad) + offsetof(TLeveringLagerRad, Rom), 12,
                              'A', 4, 8, "¦Rom¦Room¦¦");
  const TViewField packery = col('S', offsetof(L, PakkeriNavn), 30, 'A', 6, 14, "¦Pakkeri¦Packery¦¦");
  auto add = [t](std::int32_t Number, std::vector<TViewField> Own) {
    TViewDef v = StandardView(std::move(Own), false);
    v.Number = Number;
    t->Views.push_back(std::move(v));
  };
  for (std::int32_t n : {2, 3, 1006, 1024})
    add(n, {nr, date, producer, main, variety, unit, count, kg, prod, room});
  for (std::int32_t n : {1003, 1004})
    add(n, {nr, date, producer, main, variety, unit, count, kg, store, prod, packery});
  add(1005, {nr, producer, main, variety, unit, count, estimated});
  add(1008, {nr, date, producer, main, variety, unit, count, kg, sorted});
  for (std::int32_t n : {1017, 1018, 1020})
    add(n, {nr, date, main, variety, unit, count, kg, sorted});
  // The standard view (view 1) gets the count, store and producer columns at its
  // end, so that what its readers find by place stays where it was.
  for (TViewDef& v : t->Views)
    if (v.Number == 0) {
      v.Fields.push_back(count);
      v.Fields.push_back(store);
      v.Fields.push_back(prod);
      v.Fields.push_back(delivered);
      break;
    }
}
