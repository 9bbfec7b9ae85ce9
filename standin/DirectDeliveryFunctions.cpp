// The stand-in server's part in the direct deliveries (table "DirekteLev"):
//
// - list 1002 (view 1): the direct deliveries dated from L2 to L3 (day
//   numbers; 0 leaves that end open) of the producer L1 (0: every
//   producer) and, by the filter "|" + buyer (0: every buyer), of that
//   buyer; newest first. Columns: date, waybill number, producer, buyer,
//   order reference, delivered, kg. The producer's and the date's index
//   narrow what is read, so a producer's list costs that producer's
//   direct deliveries.
// - the lists of what a direct delivery made (L1 a waybill or a waybill
//   line): "Bestilling" 1024 the orders of waybill L1, "FraktBrev" 1007
//   the waybill L1 itself, "Palle" 1007 the
//   pallets of waybill L1, "Palle" 1008 the pallets holding lines of
//   waybill line L1.
// - a member's own login lists and reads only the direct deliveries it
//   produced (the rights table's owner rule), whatever producer it asks.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/deliveries/DirekteLevRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace standin_direktelev {

constexpr const char* kDirekteLev = "DirekteLev";

bool DirekteLevAt(std::string_view Bytes, TDirekteLevRecord& Out) {
  if (Bytes.size() < sizeof Out) return false;
  std::memcpy(static_cast<void*>(&Out), Bytes.data(), sizeof Out);
  return true;
}

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

double SumKg(const TDirekteLevRecord& d) {
  double kg = 0;
  for (const TDirekteLevLinje& l : d.Linje) kg += l.Antall * l.KgPrEnhet;
  return kg;
}

bool DirectDeliveryList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewNo != DirekteLevView::Overview) return false;
  List.Columns = {
      Column('D', 10, "¦Dato¦Date¦Dato¦¦"),
      Column('J', 8, "¦Fraktbrev¦Waybill¦Fraktbrev¦¦"),
      Column('A', 24, "¦Produsent¦Producer¦Produsent¦¦"),
      Column('A', 24, "¦Kjøper¦Buyer¦Kjøpar¦¦"),
      Column('A', 16, "¦Ordre.Ref¦Order.Ref¦Ordre.Ref¦¦"),
      Column('A', 6, "¦Levert¦Delivered¦Levert¦¦"),
      Column('I', 10, "Kg"),
  };
  const std::int32_t producer = ListMemberFor(c, r.L1);
  if (producer < 0) return true;
  const std::int32_t from = r.L2, to = r.L3;
  std::int32_t buyer = 0;
  if (!ParseIntText(TrimText(BarFields(r.Filter, 2)[1]), buyer)) buyer = 0;
  const std::int32_t table = c.TableNumber(kDirekteLev);
  struct TRow {
    std::int32_t Fp;
    TDirekteLevRecord D;
  };
  std::vector<TRow> rows;
  auto visit = [&](std::int32_t fp, std::string_view bytes) {
    TRow row{fp, {}};
    if (!DirekteLevAt(bytes, row.D) || (row.D.Header.Flags & kFlagActive) == 0) return true;
    if (!c.MayRead(table, fp, bytes)) return true;
    if (producer > 0 && row.D.ProdusentFp != producer) return true;
    if (buyer > 0 && row.D.KjoperFp != buyer) return true;
    if (from > 0 && row.D.Dato < from) return true;
    if (to > 0 && row.D.Dato > to) return true;
    rows.push_back(row);
    return true;
  };
  if (producer > 0)
    c.ForEachRecordWhere(table, table_index::DirectDeliveryProducer, TIndexRange::Equal(producer),
                         visit);
  else if (buyer > 0)
    c.ForEachRecordWhere(table, table_index::DirectDeliveryBuyer, TIndexRange::Equal(buyer), visit);
  else
    c.ForEachRecordWhere(table, table_index::DirectDeliveryDate,
                         TIndexRange::Between(from > 0 ? from : 0, to > 0 ? to : 2147483647.0),
                         visit);
  std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) {
    return a.D.Dato != b.D.Dato ? a.D.Dato > b.D.Dato : a.Fp > b.Fp;
  });
  for (const TRow& row : rows) {
    const TDirekteLevRecord& d = row.D;
    TBuiltListLine line;
    line.Fp = row.Fp;
    line.Cells = {d.Dato > 0 ? DateText(true, true, d.Dato) : std::string(),
                  d.FraktBrevNr > 0 ? std::to_string(d.FraktBrevNr) : std::string(),
                  d.ProdusentTekst.get(),
                  d.KjoperTekst.get(),
                  d.OrdreRef.get(),
                  d.Levert ? "X" : "",
                  FloatText(1, SumKg(d))};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// The orders of the waybill L1.
TListPredicate OrdersOfWaybill(TFunctionContext&, const TListRequest& r) {
  const std::int32_t waybill = r.L1;
  if (waybill > 0) r.Narrow(table_index::OrderWaybill, TIndexRange::Equal(waybill));
  return [waybill](std::int32_t, std::string_view data) {
    return waybill > 0 && data.size() >= sizeof(TBestillingRecord) &&
           RecordAs<TBestillingRecord>(data).FraktBrevFp == waybill;
  };
}

// The waybill L1 alone.
TListPredicate TheWaybill(TFunctionContext&, const TListRequest& r) {
  const std::int32_t waybill = r.L1;
  return [waybill](std::int32_t Fp, std::string_view) { return waybill > 0 && Fp == waybill; };
}

// The pallets of the waybill L1.
TListPredicate PalletsOfWaybill(TFunctionContext&, const TListRequest& r) {
  const std::int32_t waybill = r.L1;
  if (waybill > 0) r.Narrow(table_index::PalletWaybill, TIndexRange::Equal(waybill));
  return [waybill](std::int32_t, std::string_view data) {
    return waybill > 0 && data.size() >= sizeof(TPalleRecord) &&
           RecordAs<TPalleRecord>(data).FraktBrevFp == waybill;
  };
}

// The pallets holding a line of the waybill line L1.
TListPredicate PalletsOfWaybillLine(TFunctionContext& c, const TListRequest& r) {
  auto pallets = std::make_shared<std::set<std::int32_t>>();
  const std::int32_t lines = c.TableNumber("PalleItem");
  if (r.L1 > 0 && lines > 0)
    c.ForEachRecordWhere(lines, table_index::PalletLineWaybillLine, TIndexRange::Equal(r.L1),
                         [&](std::int32_t fp, std::string_view data) {
                           if (IsActiveRecord(data) && c.MayRead(lines, fp, data) &&
                               RecordAs<TPalleItemRecord>(data).FraktBrevItemFp == r.L1)
                             pallets->insert(RecordAs<TPalleItemRecord>(data).PalleFp);
                           return true;
                         });
  return [pallets](std::int32_t fp, std::string_view) { return pallets->count(fp) > 0; };
}

}  // namespace standin_direktelev

void RegisterDirectDeliveryFunctions() {
  using namespace standin_direktelev;
  RegisterListBuilder(kDirekteLev, DirekteLevView::ListType, DirectDeliveryList,
                      TListReach::OwnRecords);
  RegisterListFilter("Bestilling", 1024, OrdersOfWaybill);
  RegisterListFilter("FraktBrev", 1007, TheWaybill);
  RegisterListFilter("Palle", 1007, PalletsOfWaybill);
  RegisterListFilter("Palle", 1008, PalletsOfWaybillLine);
}
