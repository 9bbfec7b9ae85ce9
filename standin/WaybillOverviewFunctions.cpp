// The stand-in server's answers for the waybill overview and the pallets of
// a waybill.
//
//   "FraktBrev" list 1002 (any format): the waybills of customer L1 (0: all)
//               dated within the days L2..L3 (both 0: any day); the filter
//               text "<letters>|<GLN>" with the letters
//                 N  not yet sent (format 1013 asks "NU|" + GLN),
//                 U  not cancelled;
//               a GLN above 0 keeps the waybills of that packing house.
//               Columns: number, date, buyer, sender, state, received,
//               packing house, sales organisation.
//               Saving a waybill marked cancelled with change mark 2 sets
//               its orders and pallets back: the orders lose their waybill
//               references, the pallets their waybill, date sent and
//               sender.
//   "Palle"     list 1009: the pallets in store and those on waybills not
//               yet sent; the filter "|sales org|main group|sub group|GLN|",
//               of which the GLN (above 0) keeps one packing house's pallets.
//               Formats 1007 and 1008: number, made, sent, tour number,
//               track, pallet type, kg, position; format 1015 number, made,
//               sent, kg, position.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/TextFields.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/PalleRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace {

constexpr const char* kWboWaybills = "FraktBrev";
constexpr const char* kWboPallets = "Palle";
constexpr const char* kWboOrders = "Bestilling";
constexpr std::int16_t kWboWaybillList = 1002;
constexpr std::int16_t kWboPalletsInHouse = 1009;
constexpr std::uint8_t kWboSetBack = 2;

std::vector<std::string> WboFields(const std::string& Text) { return SeparatedFields(Text); }

std::int64_t WboGln(const std::string& Text) {
  std::int64_t gln = 0;
  return ParseInt64Text(TrimText(Text), gln) && gln > 0 ? gln : 0;
}

// "FraktBrev" 1002: customer, period, sent and cancelled letters, packing
// house.
TListPredicate WboWaybills(TFunctionContext&, const TListRequest& R) {
  const std::vector<std::string> f = WboFields(R.Filter);
  const std::string letters = f.empty() ? std::string() : f[0];
  const bool notSent = letters.find_first_of("Nn") != std::string::npos;
  const bool notCancelled = letters.find_first_of("Uu") != std::string::npos;
  const std::int64_t gln = f.size() > 1 ? WboGln(f[1]) : 0;
  const std::int32_t customer = R.L1;
  const std::int32_t from = R.L2, to = R.L3;
  const bool period = from != 0 || to != 0;
  if (period) R.Narrow(table_index::WaybillDate, TIndexRange::Between(from, to + 0.999999));
  return [=](std::int32_t, std::string_view data) {
    if (data.size() < sizeof(TFraktBrevRecord)) return false;
    const auto w = RecordAs<TFraktBrevRecord>(data);
    if (customer > 0 && w.BuyerFp != customer) return false;
    if (period && (w.Dato < from || w.Dato >= to + 1)) return false;
    if (notSent && w.Sendt != 0) return false;
    if (notCancelled && w.Annulert != 0) return false;
    if (gln > 0 && w.PakkeriGln != gln) return false;
    return true;
  };
}

// "Palle" 1009: in store, or on a waybill that is not sent.
TListPredicate WboPalletsInHouse(TFunctionContext& C, const TListRequest& R) {
  const std::vector<std::string> f = WboFields(R.Filter);
  const std::int64_t gln = f.size() > 4 ? WboGln(f[4]) : 0;
  auto unsent = std::make_shared<std::set<std::int32_t>>();
  auto sent = std::make_shared<std::set<std::int32_t>>();
  const std::int32_t waybills = C.TableNumber(kWboWaybills);
  return [=, &C](std::int32_t, std::string_view data) {
    if (data.size() < sizeof(TPalleRecord)) return false;
    const auto p = RecordAs<TPalleRecord>(data);
    if (p.Deaktivert != 0) return false;
    if (gln > 0 && p.PakkeriGln != gln) return false;
    if (p.FraktBrevFp <= 0) return p.DatoSendt < 1;
    if (unsent->count(p.FraktBrevFp)) return true;
    if (sent->count(p.FraktBrevFp)) return false;
    std::string w;
    const bool open = waybills > 0 && C.ReadRecord(waybills, p.FraktBrevFp, w) && IsActiveRecord(w) &&
                      w.size() >= sizeof(TFraktBrevRecord) && RecordAs<TFraktBrevRecord>(w).Sendt == 0;
    (open ? unsent : sent)->insert(p.FraktBrevFp);
    return open;
  };
}

// A cancelled waybill saved with change mark 2: its orders and pallets are
// set back.
void WboSetBack(TFunctionContext& C, std::int32_t Fp, std::string_view Sent) {
  if (Fp <= 0 || Sent.size() < sizeof(TFraktBrevRecord)) return;
  if ((static_cast<std::uint8_t>(Sent[1]) & kWboSetBack) == 0) return;
  if (RecordAs<TFraktBrevRecord>(Sent).Annulert == 0) return;
  const std::int32_t orders = C.TableNumber(kWboOrders);
  const std::int32_t pallets = C.TableNumber(kWboPallets);
  std::vector<std::pair<std::int32_t, std::string>> changed;
  if (orders > 0)
    C.ForEachRecordWhere(orders, table_index::OrderWaybill, TIndexRange::Equal(Fp),
                         [&](std::int32_t fp, std::string_view data) {
                           if (IsActiveRecord(data) && data.size() >= sizeof(TBestillingRecord) &&
                               RecordAs<TBestillingRecord>(data).FraktBrevFp == Fp)
                             changed.emplace_back(fp, std::string(data));
                           return true;
                         });
  for (auto& [fp, data] : changed) {
    auto o = RecordAs<TBestillingRecord>(data);
    o.FraktBrevFp = 0;
    o.FraktBrevNr = 0;
    o.FraktBrevLinjeFp = 0;
    std::memcpy(data.data(), &o, sizeof o);
    C.StoreRecord(orders, fp, data);
  }
  changed.clear();
  if (pallets > 0)
    C.ForEachRecordWhere(pallets, table_index::PalletWaybill, TIndexRange::Equal(Fp),
                         [&](std::int32_t fp, std::string_view data) {
                           if (IsActiveRecord(data) && data.size() >= sizeof(TPalleRecord) &&
                               RecordAs<TPalleRecord>(data).FraktBrevFp == Fp)
                             changed.emplace_back(fp, std::string(data));
                           return true;
                         });
  for (auto& [fp, data] : changed) {
    auto p = RecordAs<TPalleRecord>(data);
    p.FraktBrevFp = 0;
    p.DatoSendt = 0;
    p.SendtAv.set("");
    std::memcpy(data.data(), &p, sizeof p);
    C.StoreRecord(pallets, fp, data);
  }
}

void WboAddNumbered(std::vector<TTableDef>& Catalog, const char* Table, std::int32_t Number,
                    std::vector<TViewField> Own) {
  TTableDef* t = CatalogTable(Catalog, Table);
  if (!t) return;
  TViewDef v = StandardView(std::move(Own), false);
  v.Number = Number;
  t->Views.push_back(std::move(v));
}

}  // namespace

void AddWaybillOverviewViews(std::vector<TTableDef>& Catalog) {
  using W = TFraktBrevRecord;
  using P = TPalleRecord;
  // The waybill table's own view: the overview's columns (number first, the
  // date second; no text mark, so that the overview sorts on the number).
  if (TTableDef* t = CatalogTable(Catalog, kWboWaybills); t && !t->Views.empty() && t->Views.front().Number == 0)
    t->Views.front() = StandardView(
        {ViewColumn('L', offsetof(W, FraktBrevNr), 4, 'J', 'S', 4, 8, "¦Fraktbrev¦Consignment¦Fraktbrev¦¦"),
         ViewColumn('T', offsetof(W, Dato), 8, 'D', 'S', 10, 12, "¦Dato¦Date¦Dato¦¦"),
         ViewColumn('S', offsetof(W, BuyerName), 60, 'A', 'S', 10, 25, "¦Kunde¦Customer¦Kunde¦¦"),
         ViewColumn('S', offsetof(W, SupplierName), 60, 'A', 'S', 10, 20, "¦Leveres av¦Delivered by¦Leverast av¦¦"),
         ViewColumn('B', offsetof(W, Sendt), 1, 'J', 'S', 3, 5, "¦Sendt¦Sent¦Sendt¦¦"),
         ViewColumn('B', offsetof(W, LaastOpp), 1, 'J', 'S', 3, 5, "¦Låst opp¦Unlocked¦Låst opp¦¦"),
         ViewColumn('B', offsetof(W, Annulert), 1, 'J', 'S', 3, 5, "¦Annulert¦Cancelled¦Annulert¦¦"),
         ViewColumn('T', offsetof(W, AsnDato), 8, 'D', 'S', 10, 12, "¦EDI sendt¦EDI sent¦EDI sendt¦¦"),
         ViewColumn('S', offsetof(W, PakkeriNavn), 40, 'A', 'S', 8, 16, "¦Pakkeri¦Packery¦Pakkeri¦¦"),
         ViewColumn('S', offsetof(W, SalgOrg), 30, 'A', 'S', 6, 10, "¦Salgs.Org¦Sales org.¦Salgs.Org¦¦")},
        false);
  // The pallets of a waybill and in the house: the tour number fourth.
  const std::vector<TViewField> pallets = {
      ViewColumn('L', offsetof(P, PalleNr), 4, 'J', 'S', 4, 8, "¦PalleNr¦PalletNo¦PalleNr¦¦"),
      ViewColumn('T', offsetof(P, DatoLaget), 8, 'D', 'S', 10, 16, "¦Laget¦Made¦Laga¦¦"),
      ViewColumn('T', offsetof(P, DatoSendt), 8, 'D', 'S', 10, 16, "¦Sendt¦Sent¦Sendt¦¦"),
      ViewColumn('S', offsetof(P, TurNr), 20, 'A', 'S', 6, 10, "¦Tur nr¦Tour no¦Tur nr¦¦"),
      ViewColumn('S', offsetof(P, Spor), 20, 'A', 'S', 6, 10, "¦Spor¦Track¦Spor¦¦"),
      ViewColumn('B', offsetof(P, PalleType), 1, 'J', 'S', 3, 6, "¦Palletype¦Pallet type¦Palletype¦¦"),
      ViewColumn('F', offsetof(P, KgNetto), 8, 'J', 'S', 4, 9, "Kg"),
      ViewColumn('S', offsetof(P, Pos), 60, 'A', 'S', 6, 12, "¦Posisjon¦Position¦Posisjon¦¦")};
  WboAddNumbered(Catalog, kWboPallets, 1007, pallets);
  WboAddNumbered(Catalog, kWboPallets, 1008, pallets);
  WboAddNumbered(Catalog, kWboPallets, 1015,
                 {ViewColumn('L', offsetof(P, PalleNr), 4, 'J', 'S', 4, 8, "¦PalleNr¦PalletNo¦PalleNr¦¦"),
                  ViewColumn('T', offsetof(P, DatoLaget), 8, 'D', 'S', 10, 16, "¦Laget¦Made¦Laga¦¦"),
                  ViewColumn('T', offsetof(P, DatoSendt), 8, 'D', 'S', 10, 16, "¦Sendt¦Sent¦Sendt¦¦"),
                  ViewColumn('F', offsetof(P, KgNetto), 8, 'J', 'S', 4, 9, "Kg"),
                  ViewColumn('S', offsetof(P, Pos), 60, 'A', 'S', 6, 12, "¦Posisjon¦Position¦Posisjon¦¦")});
}

void RegisterWaybillOverviewFunctions() {
  RegisterListFilter(kWboWaybills, kWboWaybillList, WboWaybills);
  RegisterListFilter(kWboPallets, kWboPalletsInHouse, WboPalletsInHouse);
  TRecordHooks hooks;
  hooks.AfterStore = WboSetBack;
  AddRecordHooks(kWboWaybills, std::move(hooks));
}
