// The stand-in's list of the orders on the waybills of a period, for the
// packing screen of the day's orders ("Bestilling" list 1016, view 1023).
//
// Rules of the stand-in:
//  - the active orders on the waybills whose sending day lies from L1 to
//    L2 (day numbers; a period without a first day or ending before it
//    lists nothing); cancelled waybills are left out; with L3 above 0 only
//    the orders whose customer number is L3 (the cash customer's number
//    too); the record mask is the list's own parameter and is not read;
//  - the filter text "|main group|sub group|sales organisation|packing-house
//    GLN": a part that is given keeps the orders whose item has that main
//    group, sub group and sales organisation, and (a GLN other than 0)
//    whose supplying or handling packing house, or the waybill's packing
//    house, has that GLN;
//  - the walk goes through the waybills' date index and the orders'
//    waybill index, so a day's list costs that day's waybills and orders;
//    the lines come by waybill day, waybill number and order;
//  - columns: 0 waybill number, 1 waybill date, 2 customer number,
//    3 customer, 4 receiver (the waybill's deliver-to name, else its
//    buyer), 5 item, 6 unit, 7 ordered and 8 delivered (whole numbers),
//    9 kg delivered, 10 the customer's order reference, 11 delivered by,
//    12 the packing note; the line's record number is the order's;
//  - an order saved with view 1023 gets its line in these columns back;
//  - a login that may not list the whole table gets the table's ordinary
//    list of its own orders; each order is checked against the login.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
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
namespace today_orders {

constexpr const char* kOrders = "Bestilling";
constexpr const char* kWaybills = "FraktBrev";
constexpr const char* kItems = "Vare";
constexpr std::int16_t kListType = 1016;
constexpr std::int16_t kListView = 1023;

std::string Key(const std::string& Text) { return UpperText(TrimText(Text)); }

std::int32_t DayOf(double Date) { return static_cast<std::int32_t>(std::floor(Date)); }

std::string Whole(double Value) {
  if (!std::isfinite(Value)) return "0";
  return std::to_string(std::llround(std::clamp(Value, -2e9, 2e9)));
}

std::string OneDecimal(double Value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", std::isfinite(Value) ? Value : 0.0);
  return buf;
}

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

std::vector<TViewField> Columns() {
  return {Column('I', 8, "¦Fraktbrev¦Waybill¦Fraktbrev¦¦"),
          Column('D', 10, "¦Dato¦Date¦Dato¦¦"),
          Column('J', 8, "¦KundeNr¦CustomerNo¦KundeNr¦¦"),
          Column('A', 24, "¦Kunde¦Customer¦Kunde¦¦"),
          Column('A', 24, "¦Mottaker¦Receiver¦Mottakar¦¦"),
          Column('A', 28, "¦Vare¦Item¦Vare¦¦"),
          Column('A', 8, "¦Enhet¦Unit¦Eining¦¦"),
          Column('I', 7, "¦Antall¦Count¦Tal¦¦"),
          Column('I', 7, "¦Levert¦Delivered¦Levert¦¦"),
          Column('J', 9, "¦Kg levert¦Kg delivered¦Kg levert¦¦"),
          Column('A', 16, "¦Ordre ref¦Order ref¦Ordre ref¦¦"),
          Column('A', 16, "¦Levert av¦Delivered by¦Levert av¦¦"),
          Column('A', 24, "¦Pakkeanmerkning¦Packing note¦Pakkemerknad¦¦")};
}

std::vector<std::string> Cells(const TBestillingRecord& o, const TFraktBrevRecord& w) {
  std::string receiver = TrimText(w.DeliverToName.get());
  if (receiver.empty()) receiver = TrimText(w.BuyerName.get());
  return {w.FraktBrevNr > 0 ? std::to_string(w.FraktBrevNr) : std::string(),
          w.Dato >= 1 ? DateText(true, true, std::floor(w.Dato)) : std::string(),
          std::to_string(o.KundeNr),
          o.KundeNavn.get(),
          receiver,
          o.VareTekst.get(),
          o.Enhet.get(),
          Whole(o.Antall),
          Whole(o.AntallPakket),
          OneDecimal(o.Kg),
          o.OrdreNr.get(),
          o.LevertAv.get(),
          o.PakkeAnmerk.get()};
}

std::string Joined(const std::vector<std::string>& Cells) {
  std::string text;
  for (std::size_t i = 0; i < Cells.size(); ++i) {
    if (i > 0) text += '\r';
    text += Cells[i];
  }
  return text;
}

// The parts of "|main group|sub group|sales organisation|GLN".
struct TTodayFilter {
  std::string MainGroup, SubGroup, SalesOrg;
  std::int64_t Gln = 0;
  bool Groups() const { return !MainGroup.empty() || !SubGroup.empty() || !SalesOrg.empty(); }
};

TTodayFilter ParseFilter(const std::string& Filter) {
  std::vector<std::string> parts;
  std::string rest = Filter;
  while (true) {
    const std::size_t bar = rest.find('|');
    parts.push_back(TrimText(rest.substr(0, bar)));
    if (bar == std::string::npos) break;
    rest = rest.substr(bar + 1);
  }
  parts.resize(std::max<std::size_t>(parts.size(), 5));
  TTodayFilter f;
  f.MainGroup = Key(parts[1]);
  f.SubGroup = Key(parts[2]);
  f.SalesOrg = Key(parts[3]);
  char* end = nullptr;
  const long long gln = std::strtoll(parts[4].c_str(), &end, 10);
  if (!parts[4].empty() && end && *end == '\0') f.Gln = gln;
  return f;
}

struct TItemGroups {
  std::string MainGroup, SubGroup, SalesOrg;
};

bool ListOrdersOfWaybillDays(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  list.Columns = Columns();
  const std::int32_t firstDay = q.L1, lastDay = q.L2, customerNo = q.L3;
  const std::int32_t waybills = c.TableNumber(kWaybills);
  if (waybills <= 0 || firstDay <= 0 || lastDay < firstDay) return true;
  const TTodayFilter f = ParseFilter(q.Filter);

  // The waybills of the period, by day and number.
  std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> days;  // day, number, fp
  std::map<std::int32_t, TFraktBrevRecord> byFp;
  c.ForEachRecordWherePausing(
      waybills, table_index::WaybillDate, TIndexRange::Between(firstDay, lastDay + 0.99999),
      [&](std::int32_t fp, std::string_view data) {
        if (!IsActiveRecord(data) || data.size() < sizeof(TFraktBrevRecord)) return true;
        const auto w = RecordAs<TFraktBrevRecord>(data);
        const std::int32_t day = DayOf(w.Dato);
        if (day < firstDay || day > lastDay || w.Annulert != 0) return true;
        days.emplace_back(day, w.FraktBrevNr, fp);
        byFp.emplace(fp, w);
        return true;
      });
  std::sort(days.begin(), days.end());

  std::map<std::int32_t, TItemGroups> groups;
  auto groupsOf = [&](std::int32_t ItemFp) -> const TItemGroups& {
    auto it = groups.find(ItemFp);
    if (it != groups.end()) return it->second;
    TItemGroups g;
    const std::int32_t items = c.TableNumber(kItems);
    std::string data;
    if (ItemFp > 0 && items > 0 && c.ReadRecord(items, ItemFp, data) && IsActiveRecord(data) &&
        data.size() >= sizeof(TVareRecord)) {
      const auto v = RecordAs<TVareRecord>(data);
      g.MainGroup = Key(v.HovedGruppe.get());
      g.SubGroup = Key(v.UnderGruppe.get());
      g.SalesOrg = Key(v.SalgsOrg.get());
    }
    return groups.emplace(ItemFp, std::move(g)).first->second;
  };

  for (const auto& [day, number, waybillFp] : days) {
    const TFraktBrevRecord& w = byFp[waybillFp];
    std::vector<std::pair<std::int32_t, TBestillingRecord>> orders;
    c.ForEachRecordWhere(
        c.TableNo(), table_index::OrderWaybill, TIndexRange::Equal(waybillFp),
        [&, waybillFp = waybillFp](std::int32_t fp, std::string_view data) {
          if (!IsActiveRecord(data) || data.size() < sizeof(TBestillingRecord)) return true;
          if (!MaySeeOrder(c, data)) return true;
          const auto o = RecordAs<TBestillingRecord>(data);
          if (o.FraktBrevFp != waybillFp) return true;
          if (customerNo > 0 && o.KundeNr != customerNo) return true;
          if (f.Gln != 0 && o.LeverandorGln != f.Gln && o.HandteresAvGln != f.Gln &&
              w.PakkeriGln != f.Gln)
            return true;
          if (f.Groups()) {
            const TItemGroups& g = groupsOf(o.VareFp);
            if ((!f.MainGroup.empty() && g.MainGroup != f.MainGroup) ||
                (!f.SubGroup.empty() && g.SubGroup != f.SubGroup) ||
                (!f.SalesOrg.empty() && g.SalesOrg != f.SalesOrg))
              return true;
          }
          orders.emplace_back(fp, o);
          return true;
        });
    std::sort(orders.begin(), orders.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [fp, o] : orders) {
      TBuiltListLine line;
      line.Fp = fp;
      line.Cells = Cells(o, w);
      list.Lines.push_back(std::move(line));
    }
  }
  return true;
}

// The line of one saved order in the list's columns.
bool OrderLine(TFunctionContext& c, std::int32_t ViewNo, std::int32_t, std::string_view Record,
               std::string& Line) {
  if (ViewNo != kListView || Record.size() < sizeof(TBestillingRecord)) return false;
  const auto o = RecordAs<TBestillingRecord>(Record);
  TFraktBrevRecord w{};
  const std::int32_t waybills = c.TableNumber(kWaybills);
  std::string data;
  if (o.FraktBrevFp > 0 && waybills > 0 && c.ReadRecord(waybills, o.FraktBrevFp, data) &&
      IsActiveRecord(data) && data.size() >= sizeof(TFraktBrevRecord) &&
      c.MayRead(waybills, o.FraktBrevFp, data))
    w = RecordAs<TFraktBrevRecord>(data);
  Line = Joined(Cells(o, w));
  return true;
}

}  // namespace today_orders

void RegisterTodayOrderFunctions() {
  using namespace today_orders;
  RegisterListBuilder(kOrders, kListType, ListOrdersOfWaybillDays);
  RegisterViewLineHook(kOrders, OrderLine);
}
