// The stand-in's picking list of customer orders ("Bestilling" view type
// 1004, view 2): the open order lines the packing floor picks up to a day.
//
// Rules of the stand-in:
//  - the undelivered active orders whose planned delivery day is not after
//    P4 (0: no limit);
//  - P1 bit 0x200000 leaves out the packed orders;
//  - the filter text "options|sales organisation|route|main group|main
//    orders|packing-house GLN": the options hold "A" (no main order chosen:
//    every main order), "N" (orders of a main order left out) and "I"
//    (stock ignored). Without "A" only the orders whose main-order code is
//    one of the main orders (each followed by "|", as the main-order
//    picker gives them, or separated by commas, semicolons or line breaks;
//    the GLN is then the last field) are listed; without "I" an order of a
//    stocked item is listed only while the item's count in store covers
//    what is left to pack. The
//    sales organisation and the main group are the item's, the route the
//    customer's default route, the GLN the supplying or handling packing
//    house's;
//  - columns: 0 customer number, 1 buyer, 2 ordered, 3 unit, 4 item,
//    5 packed, 6 planned delivery day, 7 the list's order (planned day,
//    customer number, record number as one sortable number), 8 kg,
//    9 available, 10 location, 11 main order, 12 supplied by;
//  - a login that may not list the whole table gets the table's ordinary
//    list of its own orders.
// The orders of a waybill date ("Bestilling" view type 1002, views 1024 for
// all producers and 1025 for one): the active orders on the waybills whose
// sending day lies from P3 to P4, of the customer P2 (0: all), walked
// through the waybills' date index and the orders' waybill index; columns
// 0 waybill number, 1 customer number, 2 customer, 3 item, 4 ordered,
// 5 packed, 6 unit, 7 kg, 8 delivered by.

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/TextFields.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/products/VareRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/OrderAccess.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

// A named namespace: the folder's sources are compiled in unity batches.
namespace order_picking {

constexpr const char* kBestillingTable = "Bestilling";
constexpr const char* kVareTable = "Vare";
constexpr const char* kMedlemTable = "Medlem";

constexpr std::int16_t kPickingType = 1004;
constexpr std::int16_t kPickingView = 2;
constexpr std::uint32_t kHidePacked = 0x200000;

std::string Key(const std::string& Text) { return UpperText(TrimText(Text)); }

std::string Fixed(double Value, int Decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", Decimals, Value);
  return buf;
}

std::int32_t DayOf(double Date) { return static_cast<std::int32_t>(std::floor(Date)); }

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

std::vector<std::string> Parts(const std::string& Filter, std::size_t Count) { return TrimmedFields(Filter, '|', Count); }

// The main orders of the chooser's text, in capitals.
std::set<std::string> MainOrders(const std::string& Text) {
  std::set<std::string> out;
  std::string part;
  auto flush = [&] {
    const std::string k = Key(part);
    if (!k.empty()) out.insert(k);
    part.clear();
  };
  for (char ch : Text) {
    if (ch == ',' || ch == ';' || ch == '\n' || ch == '\r')
      flush();
    else
      part += ch;
  }
  flush();
  return out;
}

std::int64_t GlnOf(const std::string& Text) {
  char* end = nullptr;
  const long long v = std::strtoll(Text.c_str(), &end, 10);
  return end && *end == '\0' ? static_cast<std::int64_t>(v) : 0;
}

struct TItemFacts {
  bool Found = false;
  std::string SalesOrg, MainGroup, Location;
  std::int32_t InStore = 0, Available = 0;
};

bool Picking(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  if (q.ViewNo != kPickingView) return false;
  const std::vector<std::string> p = Parts(q.Filter, 6);
  const std::string options = Key(p[0]);
  const bool allMainOrders = options.find('A') != std::string::npos;
  const bool noMainOrders = options.find('N') != std::string::npos;
  const bool ignoreStock = options.find('I') != std::string::npos;
  const bool hidePacked = (static_cast<std::uint32_t>(q.RecMask) & kHidePacked) != 0;
  const std::string salesOrg = Key(p[1]), route = Key(p[2]), mainGroup = Key(p[3]);
  // The main-order picker ends every code with "|": the codes are the
  // fields between the main group and the GLN, which comes last.
  std::string mainOrderText;
  for (std::size_t i = 4; i + 1 < p.size(); ++i) mainOrderText += p[i] + ",";
  const std::set<std::string> chosen = MainOrders(mainOrderText);
  const std::int64_t gln = GlnOf(p.back());
  const std::int32_t lastDay = q.L3;

  std::map<std::int32_t, TItemFacts> items;
  std::map<std::int32_t, std::string> routes;
  auto itemOf = [&](std::int32_t Fp) -> const TItemFacts& {
    auto it = items.find(Fp);
    if (it != items.end()) return it->second;
    TItemFacts f;
    const std::int32_t table = c.TableNumber(kVareTable);
    std::string data;
    if (Fp > 0 && table > 0 && c.ReadRecord(table, Fp, data) && IsActiveRecord(data) &&
        data.size() >= sizeof(TVareRecord)) {
      const auto v = RecordAs<TVareRecord>(data);
      f.Found = true;
      f.SalesOrg = Key(v.SalgsOrg.get());
      f.MainGroup = Key(v.HovedGruppe.get());
      f.Location = v.Lokasjon.get();
      f.InStore = v.PaaLager;
      f.Available = v.Tilgjengelig;
    }
    return items.emplace(Fp, std::move(f)).first->second;
  };
  auto routeOf = [&](std::int32_t Fp) -> const std::string& {
    auto it = routes.find(Fp);
    if (it != routes.end()) return it->second;
    std::string r;
    const std::int32_t table = c.TableNumber(kMedlemTable);
    std::string data;
    if (Fp > 0 && table > 0 && c.ReadRecord(table, Fp, data) && IsActiveRecord(data) &&
        data.size() >= sizeof(TMedlemRecord))
      r = Key(RecordAs<TMedlemRecord>(data).Rute.get());
    return routes.emplace(Fp, std::move(r)).first->second;
  };

  list.Columns = {Column('J', 8, "¦KundeNr¦CustomerNo¦KundeNr¦¦"),
                  Column('A', 24, "¦Kjøper¦Buyer¦Kjøpar¦¦"),
                  Column('J', 8, "¦Antall¦Count¦Tal¦¦"),
                  Column('A', 8, "¦Enhet¦Unit¦Eining¦¦"),
                  Column('A', 28, "¦Vare¦Item¦Vare¦¦"),
                  Column('J', 8, "¦Pakka¦Packed¦Pakka¦¦"),
                  Column('D', 10, "¦Leveres¦Deliver¦¦"),
                  Column('J', 12, "¦Rekkefølge¦Order¦Rekkjefølgje¦¦"),
                  Column('J', 9, "¦Kg¦Kg¦Kg¦¦"),
                  Column('J', 7, "¦Ledig¦Available¦Ledig¦¦"),
                  Column('A', 12, "¦Lokasjon¦Location¦Lokasjon¦¦"),
                  Column('A', 12, "¦Hovedordre¦Main order¦Hovudordre¦¦"),
                  Column('A', 16, "¦Leveres av¦Supplied by¦Leverast av¦¦")};
  auto visit = [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TBestillingRecord)) return true;
    if (!MaySeeOrder(c, data)) return true;
    const auto o = RecordAs<TBestillingRecord>(data);
    if (o.LevertDato != 0) return true;
    if (hidePacked && o.Pakket != 0) return true;
    const std::int32_t day = DayOf(o.LeveringsDato);
    if (lastDay > 0 && day > lastDay) return true;
    const std::string mainOrder = Key(o.HovedOrdre.get());
    if (noMainOrders && !mainOrder.empty()) return true;
    if (!allMainOrders && !chosen.count(mainOrder)) return true;
    if (gln != 0 && o.LeverandorGln != gln && o.HandteresAvGln != gln) return true;
    const bool stocked = o.AnnenVare == 0 && o.VareFp > 0;
    const TItemFacts& item = stocked ? itemOf(o.VareFp) : TItemFacts{};
    if (!salesOrg.empty() && item.SalesOrg != salesOrg) return true;
    if (!mainGroup.empty() && item.MainGroup != mainGroup) return true;
    if (!route.empty() && routeOf(o.MedlemFp) != route) return true;
    if (!ignoreStock && stocked && item.Found &&
        item.InStore < std::llround(o.Antall - o.AntallPakket))
      return true;
    char order[32];
    std::snprintf(order, sizeof order, "%06d%07d%08d", std::max(day, 0),
                  std::clamp(o.KundeNr, 0, 9999999), std::max(fp, 0));
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {std::to_string(o.KundeNr),
                  o.KundeNavn.get(),
                  Fixed(o.Antall, 2),
                  o.Enhet.get(),
                  o.VareTekst.get(),
                  Fixed(o.AntallPakket, 2),
                  day >= 1 ? DateText(true, true, day) : "",
                  order,
                  Fixed(o.Kg, 1),
                  stocked && item.Found ? std::to_string(item.Available) : "",
                  stocked && item.Found ? item.Location : o.Lokasjon.get(),
                  o.HovedOrdre.get(),
                  o.LeverandorNavn.get()};
    list.Lines.push_back(std::move(line));
    return true;
  };
  c.ForEachRecordPausing(c.TableNo(), visit, [&] {
    items.clear();
    routes.clear();
  });
  return true;
}

}  // namespace order_picking

bool ListWaybillDateOrders(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  using namespace order_picking;
  const std::int32_t customerFp = q.L1, firstDay = q.L2, lastDay = q.L3;
  list.Columns = {Column('J', 8, "¦Fraktbrev¦Waybill¦Fraktbrev¦¦"),
                  Column('J', 8, "¦KundeNr¦CustomerNo¦KundeNr¦¦"),
                  Column('A', 24, "¦Kunde¦Customer¦Kunde¦¦"),
                  Column('A', 28, "¦Vare¦Item¦Vare¦¦"),
                  Column('J', 8, "¦Antall¦Count¦Tal¦¦"),
                  Column('J', 8, "¦Pakka¦Packed¦Pakka¦¦"),
                  Column('A', 8, "¦Enhet¦Unit¦Eining¦¦"),
                  Column('J', 9, "¦Kg¦Kg¦Kg¦¦"),
                  Column('A', 16, "¦Levert av¦Delivered by¦Levert av¦¦")};
  const std::int32_t waybills = c.TableNumber("FraktBrev");
  if (waybills <= 0 || firstDay <= 0 || lastDay < firstDay) return true;
  std::vector<std::pair<std::int32_t, std::int32_t>> found;  // record number, waybill number
  c.ForEachRecordWherePausing(
      waybills, table_index::WaybillDate, TIndexRange::Between(firstDay, lastDay + 0.99999),
      [&](std::int32_t fp, std::string_view data) {
        if (!IsActiveRecord(data) || data.size() < sizeof(TFraktBrevRecord)) return true;
        const auto w = RecordAs<TFraktBrevRecord>(data);
        const std::int32_t day = DayOf(w.Dato);
        if (day >= firstDay && day <= lastDay) found.emplace_back(fp, w.FraktBrevNr);
        return true;
      });
  for (const auto& [waybillFp, waybillNo] : found) {
    c.ForEachRecordWhere(
        c.TableNo(), table_index::OrderWaybill, TIndexRange::Equal(waybillFp),
        [&, waybillNo = waybillNo](std::int32_t fp, std::string_view data) {
          if (!IsActiveRecord(data) || data.size() < sizeof(TBestillingRecord)) return true;
          if (!MaySeeOrder(c, data)) return true;
          const auto o = RecordAs<TBestillingRecord>(data);
          if (customerFp > 0 && o.MedlemFp != customerFp) return true;
          TBuiltListLine line;
          line.Fp = fp;
          line.Cells = {std::to_string(waybillNo), std::to_string(o.KundeNr), o.KundeNavn.get(),
                        o.VareTekst.get(), Fixed(o.Antall, 2), Fixed(o.AntallPakket, 2),
                        o.Enhet.get(), Fixed(o.Kg, 2), o.LevertAv.get()};
          list.Lines.push_back(std::move(line));
          return true;
        });
  }
  return true;
}

// The customers of listed orders ("Medlem" view type 1022, view 1005): the
// filter names the orders' record numbers, comma-separated; each customer
// once, in the order first met; columns 0 number, 1 name (last name first),
// 2 phone, 3 mobile, 4 address, 5 route.
bool ListCustomersOfOrders(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  using namespace order_picking;
  if (q.ViewNo != 1005) return false;
  list.Columns = {Column('J', 8, "¦Nr¦No¦Nr¦¦"),
                  Column('A', 28, "¦Navn¦Name¦Namn¦¦"),
                  Column('A', 12, "¦Telefon¦Phone¦Telefon¦¦"),
                  Column('A', 12, "¦Mobil¦Mobile¦Mobil¦¦"),
                  Column('A', 28, "¦Adresse¦Address¦Adresse¦¦"),
                  Column('A', 8, "¦Rute¦Route¦Rute¦¦")};
  const std::int32_t orders = c.TableNumber(kBestillingTable);
  const std::int32_t members = c.TableNumber(kMedlemTable);
  if (orders <= 0 || members <= 0) return true;
  std::vector<std::int32_t> seen;
  for (const std::string& part : Parts(q.Filter, 0)) {
    for (std::size_t start = 0; start <= part.size();) {
      const std::size_t comma = std::min(part.find(',', start), part.size());
      const std::string number = TrimText(part.substr(start, comma - start));
      start = comma + 1;
      char* end = nullptr;
      const long fp = std::strtol(number.c_str(), &end, 10);
      if (number.empty() || !end || *end != '\0' || fp <= 0 || fp > 0x7fffffff) continue;
      std::string data;
      if (!c.ReadRecord(orders, static_cast<std::int32_t>(fp), data) || !IsActiveRecord(data) ||
          data.size() < sizeof(TBestillingRecord) || !MaySeeOrder(c, data))
        continue;
      const std::int32_t customer = RecordAs<TBestillingRecord>(data).MedlemFp;
      if (customer <= 0 || std::find(seen.begin(), seen.end(), customer) != seen.end()) continue;
      seen.push_back(customer);
      std::string m;
      if (!c.ReadRecord(members, customer, m) || !IsActiveRecord(m) ||
          m.size() < sizeof(TMedlemRecord))
        continue;
      const auto r = RecordAs<TMedlemRecord>(m);
      TBuiltListLine line;
      line.Fp = customer;
      line.Cells = {std::to_string(r.MedlemsNr),
                    TrimText(r.EtterNavn.get() + " " + r.ForNavn.get()),
                    r.Telefon.get(),
                    r.Mobil.get(),
                    r.Adresse.get(),
                    r.Rute.get()};
      list.Lines.push_back(std::move(line));
    }
  }
  return true;
}

void RegisterOrderPickingLists() {
  RegisterListBuilder(order_picking::kBestillingTable, order_picking::kPickingType,
                      order_picking::Picking);
  RegisterListBuilder(order_picking::kMedlemTable, 1022, ListCustomersOfOrders);
}
