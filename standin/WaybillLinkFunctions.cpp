// The stand-in server's lists for linking pallets to waybill lines, for the
// waybill check and for the lookups of orders by waybill and order number.
//
//   "FraktBrev"  list 1002 with format 1013: the waybills not yet sent and
//                not cancelled, dated from L2 to L1 (day numbers); the
//                filter "NU|<GLN>" keeps, with a GLN above 0, the waybills
//                of that packing house. Columns: number, date, buyer,
//                order reference, packing house.
//                list 1006 (variant 1102): the waybills dated from L2 to L1
//                whose orders are not linked to them as they should be, one
//                line per waybill for its first faulty order; the filter a
//                sales organisation (empty: all) keeps the waybills with a
//                line of an item of it. Column 3 is
//                "<code>-<text>(<order record number>)" with the codes
//                  1  the order lacks the waybill's record number
//                  2  the order has another waybill number
//                  3  the order is not active
//                  4  both 1 and 2
//                and the one-line request of view 1102 gives the waybill's
//                line as it stands now ("0-OK" when nothing is wrong).
//   "Palle"      view 1015 (header, one-line request, the line a save
//                returns): pallet number, boxes, delivery, item, kg,
//                temperature out - the columns of the pallets of a waybill
//                line ("PalleItem" 1004 with format 1015), so a pallet's
//                line moves between the two lists as it is.
//   "Bestilling" list 1018: the orders whose waybill number is L3, planned
//                for delivery from L2 to L1; L3 0: the orders of the period
//                on no waybill number.
//                list 1019: the orders planned from L2 to L1 whose order
//                reference holds the filter text (any case; empty: all).
//
// Only records the session may read are listed.

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/pallets/WaybillLinkViews.h"
#include "records/products/VareRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"
#include "standin/WaybillLinkLists.h"

namespace waybill_link {

constexpr const char* kWaybills = "FraktBrev";
constexpr const char* kLines = "FraktbrevItem";
constexpr const char* kPallets = "Palle";
constexpr const char* kPalletLines = "PalleItem";
constexpr const char* kOrders = "Bestilling";
constexpr const char* kItems = "Vare";

constexpr std::int16_t kOpenWaybillsFormat = WaybillLinkView::OpenWaybillsFormat;
constexpr std::int16_t kPalletLineView = WaybillLinkView::PalletLine;
constexpr std::int32_t kCheckVariant = WaybillLinkView::CheckVariant;

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

std::string Day(double Date) { return Date >= 1 ? DateText(true, true, std::floor(Date)) : ""; }

// A record as stored that the session may read; Active: only an active one.
template <class TRec>
bool Read(TFunctionContext& C, const char* Table, std::int32_t Fp, TRec& Rec, bool Active = true) {
  const std::int32_t table = C.TableNumber(Table);
  std::string data;
  if (Fp <= 0 || table <= 0 || !C.ReadRecord(table, Fp, data) || data.size() < sizeof(TRec) ||
      (Active && !IsActiveRecord(data)) || !C.MayRead(table, Fp, data))
    return false;
  Rec = RecordAs<TRec>(data);
  return true;
}

// The active, readable records whose Field lies in Range that Keep accepts.
template <class TRec, class TKeep>
void Walk(TFunctionContext& C, const char* Table, const TIndexedField& Field,
          const TIndexRange& Range, TKeep Keep) {
  const std::int32_t table = C.TableNumber(Table);
  if (table <= 0) return;
  C.ForEachRecordWhere(table, Field, Range, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TRec) || !C.MayRead(table, fp, data))
      return true;
    return Keep(fp, RecordAs<TRec>(data));
  });
}

// The days L2 (first) to L1 (last) as a range of date-time values; an open
// end when the number is 0 or below.
TIndexRange Period(const TListRequest& R) {
  const double first = R.L2 > 0 ? R.L2 : -std::numeric_limits<double>::infinity();
  const double last = R.L1 > 0 ? std::nextafter(static_cast<double>(R.L1) + 1.0, 0.0)
                               : std::numeric_limits<double>::infinity();
  return TIndexRange::Between(first, last);
}

// ---- open waybills -----------------------------------------------------------

}  // namespace waybill_link

bool BuildOpenWaybillsForLinking(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  using namespace waybill_link;
  if (R.ViewNo != kOpenWaybillsFormat) return false;
  const std::string filter = TrimText(R.Filter);
  if (UpperText(filter.substr(0, 2)) != "NU") return false;
  std::int64_t gln = 0;
  if (const auto bar = filter.find('|'); bar != std::string::npos) {
    const std::string text = TrimText(filter.substr(bar + 1));
    if (!text.empty() && text.size() <= 18 &&
        text.find_first_not_of("0123456789") == std::string::npos)
      gln = std::stoll(text);
  }
  List.Columns = {Column('I', 8, "¦Fraktbrev¦Consignment¦Fraktbrev¦¦"),
                  Column('D', 10, "¦Dato¦Date¦Dato¦¦"),
                  Column('A', 30, "¦Kunde¦Customer¦Kunde¦¦"),
                  Column('A', 16, "¦Best.Ref¦Ord.Ref¦Best.Ref¦¦"),
                  Column('A', 20, "¦Pakkeri¦Packery¦Pakkeri¦¦")};
  Walk<TFraktBrevRecord>(C, kWaybills, table_index::WaybillDate, Period(R),
                         [&](std::int32_t fp, const TFraktBrevRecord& w) {
                           if (w.Sendt || w.Annulert) return true;
                           if (gln > 0 && w.PakkeriGln != gln) return true;
                           TBuiltListLine line;
                           line.Fp = fp;
                           line.Cells = {std::to_string(w.FraktBrevNr), Day(w.Dato),
                                         w.BuyerName.get(), w.BestRef.get(),
                                         w.PakkeriNavn.get()};
                           List.Lines.push_back(std::move(line));
                           return true;
                         });
  return true;
}

namespace waybill_link {

// ---- the waybill check ---------------------------------------------------------

std::vector<std::pair<std::int32_t, TFraktbrevItemRecord>> LinesOf(TFunctionContext& C,
                                                                  std::int32_t WaybillFp) {
  std::vector<std::pair<std::int32_t, TFraktbrevItemRecord>> out;
  Walk<TFraktbrevItemRecord>(C, kLines, table_index::WaybillLineWaybill,
                             TIndexRange::Equal(WaybillFp),
                             [&](std::int32_t fp, const TFraktbrevItemRecord& l) {
                               if (l.FraktBrevFp == WaybillFp) out.emplace_back(fp, l);
                               return true;
                             });
  return out;
}

struct TCheckResult {
  int Code = 0;  // 0: nothing wrong
  std::int32_t OrderFp = 0;
  std::string OrderNo;
};

// The first order of the waybill that is not linked to it as it should be.
TCheckResult CheckWaybill(TFunctionContext& C, std::int32_t WaybillFp, const TFraktBrevRecord& W) {
  std::set<std::int32_t> seen;
  for (const auto& [lineFp, line] : LinesOf(C, WaybillFp)) {
    (void)lineFp;
    if (line.BestillingFp <= 0 || !seen.insert(line.BestillingFp).second) continue;
    TBestillingRecord order{};
    if (!Read(C, kOrders, line.BestillingFp, order, false)) continue;
    TCheckResult r;
    r.OrderFp = line.BestillingFp;
    r.OrderNo = order.OrdreNr.get();
    const bool active = (order.Header.Flags & 1) != 0;
    const bool fpWrong = order.FraktBrevFp != WaybillFp;
    const bool nrWrong = order.FraktBrevNr != W.FraktBrevNr;
    if (!active)
      r.Code = 3;
    else if (fpWrong && nrWrong)
      r.Code = 4;
    else if (fpWrong)
      r.Code = 1;
    else if (nrWrong)
      r.Code = 2;
    if (r.Code != 0) return r;
  }
  return {};
}

std::string CheckText(TFunctionContext& C, const TCheckResult& R) {
  switch (R.Code) {
    case 1:
      return "1-" + C.Lan("¦Ordren mangler fraktbrevets postnr¦The order lacks the consignment's "
                          "record no¦Ordren manglar fraktbrevet sitt postnr¦¦") +
             "(" + std::to_string(R.OrderFp) + ")";
    case 2:
      return "2-" + C.Lan("¦Ordren har feil fraktbrevnummer¦The order has another consignment "
                          "no¦Ordren har feil fraktbrevnummer¦¦") +
             "(" + std::to_string(R.OrderFp) + ")";
    case 3:
      return "3-" + C.Lan("¦Ordren er ikke aktiv¦The order is not active¦Ordren er ikkje aktiv¦¦") +
             "(" + std::to_string(R.OrderFp) + ")";
    case 4:
      return "4-" + C.Lan("¦Ordren mangler fraktbrevets postnr og nummer¦The order lacks the "
                          "consignment's record no and number¦Ordren manglar fraktbrevet sitt "
                          "postnr og nummer¦¦") +
             "(" + std::to_string(R.OrderFp) + ")";
    default:
      return "0-OK";
  }
}

std::vector<TViewField> CheckColumns() {
  return {Column('I', 8, "¦Fraktbrev¦Consignment¦Fraktbrev¦¦"),
          Column('D', 10, "¦Dato¦Date¦Dato¦¦"),
          Column('A', 30, "¦Kunde¦Customer¦Kunde¦¦"),
          Column('A', 50, "¦Feil¦Error¦Feil¦¦"),
          Column('A', 16, "¦OrdreNr¦OrderNo¦OrdreNr¦¦")};
}

std::vector<std::string> CheckCells(TFunctionContext& C, const TFraktBrevRecord& W,
                                    const TCheckResult& R) {
  return {std::to_string(W.FraktBrevNr), Day(W.Dato), W.BuyerName.get(), CheckText(C, R),
          R.OrderNo};
}

// Whether one of the waybill's lines is for an item of the sales organisation.
bool OfSalesOrg(TFunctionContext& C, std::int32_t WaybillFp, const std::string& SalesOrg) {
  for (const auto& [fp, line] : LinesOf(C, WaybillFp)) {
    (void)fp;
    TVareRecord item{};
    if (Read(C, kItems, line.VareFp, item) && UpperText(TrimText(item.SalgsOrg.get())) == SalesOrg)
      return true;
  }
  return false;
}

bool WaybillCheckList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  List.Columns = CheckColumns();
  const std::string salesOrg = UpperText(TrimText(R.Filter));
  Walk<TFraktBrevRecord>(C, kWaybills, table_index::WaybillDate, Period(R),
                         [&](std::int32_t fp, const TFraktBrevRecord& w) {
                           if (w.Annulert) return true;
                           if (!salesOrg.empty() && !OfSalesOrg(C, fp, salesOrg)) return true;
                           const TCheckResult r = CheckWaybill(C, fp, w);
                           if (r.Code == 0) return true;
                           TBuiltListLine line;
                           line.Fp = fp;
                           line.Cells = CheckCells(C, w, r);
                           List.Lines.push_back(std::move(line));
                           return true;
                         });
  return true;
}

std::string Joined(const std::vector<std::string>& Cells) {
  std::string text;
  for (std::size_t i = 0; i < Cells.size(); ++i) {
    if (i > 0) text += '\r';
    text += Cells[i];
  }
  return text;
}

// ---- a pallet's line in view 1015 --------------------------------------------

std::vector<TViewField> PalletColumns() {
  return {Column('I', 8, "¦Palle nr¦Pallet no¦Palle nr¦¦"),
          Column('J', 8, "¦Antall¦Count¦Tal¦¦"),
          Column('A', 12, "¦Levering¦Delivery¦Levering¦¦"),
          Column('A', 30, "¦Vare¦Item¦Vare¦¦"),
          Column('J', 10, "Kg"),
          Column('J', 8, "¦Temp ut¦Temp out¦Temp ut¦¦")};
}

std::string PalletLine(TFunctionContext& C, std::int32_t PalletFp, const TPalleRecord& P) {
  std::int32_t boxes = 0, levNr = 0;
  double kg = 0;
  std::string item;
  Walk<TPalleItemRecord>(C, kPalletLines, table_index::PalletLinePallet,
                         TIndexRange::Equal(PalletFp),
                         [&](std::int32_t, const TPalleItemRecord& l) {
                           if (l.PalleFp != PalletFp) return true;
                           boxes += l.Antall;
                           kg += PalleItemKg(l);
                           if (item.empty()) item = l.VareNavn.get();
                           if (levNr == 0 && l.LevNr > 0) levNr = l.LevNr;
                           return true;
                         });
  std::string delivery = levNr > 0 ? std::to_string(levNr) : std::string();
  if (levNr > 0 && P.KasseNr > 0) delivery += "-" + std::to_string(P.KasseNr);
  return Joined({std::to_string(P.PalleNr), std::to_string(boxes), delivery, item,
                 FloatText(1, kg), std::fabs(P.TempUt) > 0.0001 ? FloatText(1, P.TempUt) : ""});
}

// ---- orders by waybill number and by order number ---------------------------------

std::vector<TViewField> OrderColumns() {
  return {Column('A', 24, "¦Kunde¦Customer¦Kunde¦¦"),
          Column('A', 16, "¦OrdreNr¦OrderNo¦OrdreNr¦¦"),
          Column('A', 28, "¦Vare¦Item¦Vare¦¦"),
          Column('J', 8, "¦Antall¦Count¦Tal¦¦"),
          Column('J', 8, "¦Levert¦Delivered¦Levert¦¦"),
          Column('D', 10, "¦Mottas¦Receives¦Mottas¦¦"),
          Column('D', 10, "¦Levert dato¦Delivered date¦Levert dato¦¦"),
          Column('I', 8, "¦Fraktbrev¦Consignment¦Fraktbrev¦¦")};
}

void AddOrder(TBuiltList& List, std::int32_t Fp, const TBestillingRecord& O) {
  TBuiltListLine line;
  line.Fp = Fp;
  line.Cells = {O.KundeNavn.get(),     O.OrdreNr.get(),       O.VareTekst.get(),
                FloatShortText(2, O.Antall), FloatShortText(2, O.AntallPakket),
                Day(O.LeveringsDato), Day(O.LevertDato), std::to_string(O.FraktBrevNr)};
  List.Lines.push_back(std::move(line));
}

bool InPeriod(const TListRequest& R, double Date) {
  const auto day = static_cast<std::int32_t>(std::floor(Date));
  return (R.L2 <= 0 || day >= R.L2) && (R.L1 <= 0 || day <= R.L1);
}

bool OrdersByWaybillNumber(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  List.Columns = OrderColumns();
  auto keep = [&](std::int32_t fp, const TBestillingRecord& o) {
    if (o.FraktBrevNr == R.L3 && InPeriod(R, o.LeveringsDato))
      AddOrder(List, fp, o);
    return true;
  };
  // A number names its few orders; without one, the period's orders are read.
  if (R.L3 != 0)
    Walk<TBestillingRecord>(C, kOrders, table_index::OrderWaybillNumber,
                            TIndexRange::Equal(R.L3), keep);
  else
    Walk<TBestillingRecord>(C, kOrders, table_index::OrderDeliveryDate, Period(R), keep);
  return true;
}

bool OrdersByOrderNumber(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  List.Columns = OrderColumns();
  const std::string wanted = UpperText(TrimText(R.Filter));
  Walk<TBestillingRecord>(C, kOrders, table_index::OrderDeliveryDate, Period(R),
                          [&](std::int32_t fp, const TBestillingRecord& o) {
                            if (!wanted.empty() &&
                                UpperText(o.OrdreNr.get()).find(wanted) == std::string::npos)
                              return true;
                            AddOrder(List, fp, o);
                            return true;
                          });
  return true;
}

}  // namespace waybill_link

bool WaybillCheckLine(TFunctionContext& C, std::int32_t ViewNo, std::int32_t Fp,
                      std::string_view Record, std::string& Line) {
  using namespace waybill_link;
  if (ViewNo != kCheckVariant || Record.size() < sizeof(TFraktBrevRecord)) return false;
  const auto w = RecordAs<TFraktBrevRecord>(Record);
  Line = Joined(CheckCells(C, w, CheckWaybill(C, Fp, w)));
  return true;
}

void AddWaybillLinkViews(std::vector<TTableDef>& Catalog) {
  using namespace waybill_link;
  if (TTableDef* t = CatalogTable(Catalog, kPallets)) {
    TViewDef view;
    view.Name = "¦Paller på fraktbrevlinje¦Pallets on consignment item¦Pallar på fraktbrevlinje¦¦";
    // The lines come from the line hook; a plain list of the view shows
    // the pallet number and temperature, the worked-out cells empty.
    view.Fields = PalletColumns();
    view.Fields[0] = ViewColumn('L', offsetof(TPalleRecord, PalleNr), 4, 'I', 'S', 4, 8,
                                "¦Palle nr¦Pallet no¦Palle nr¦¦");
    view.Fields[5] = ViewColumn('F', offsetof(TPalleRecord, TempUt), 8, 'J', 'S', 4, 8,
                                "¦Temp ut¦Temp out¦Temp ut¦¦");
    view.Number = kPalletLineView;
    t->Views.push_back(std::move(view));
  }
  if (TTableDef* t = CatalogTable(Catalog, kWaybills)) {
    TViewDef view;
    view.Name = "¦Kontroll¦Check¦Kontroll¦¦";
    view.Fields = CheckColumns();
    view.Number = kCheckVariant;
    t->Views.push_back(std::move(view));
  }
}

void RegisterWaybillLinkFunctions() {
  using namespace waybill_link;
  RegisterListBuilder(kWaybills, WaybillLinkView::WaybillsType, BuildOpenWaybillsForLinking);
  RegisterListBuilder(kWaybills, WaybillLinkView::CheckType, WaybillCheckList);
  RegisterViewLineHook(kWaybills, WaybillCheckLine);
  RegisterViewLineHook(kPallets, [](TFunctionContext& C, std::int32_t ViewNo, std::int32_t Fp,
                                    std::string_view Record, std::string& Line) {
    if (ViewNo != kPalletLineView || Record.size() < sizeof(TPalleRecord)) return false;
    Line = PalletLine(C, Fp, RecordAs<TPalleRecord>(Record));
    return true;
  });
  RegisterListBuilder(kOrders, WaybillLinkView::OrdersByWaybillNumberType, OrdersByWaybillNumber);
  RegisterListBuilder(kOrders, WaybillLinkView::OrdersByOrderNumberType, OrdersByOrderNumber);
}
