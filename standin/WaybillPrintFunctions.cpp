// The stand-in server's answers for the waybill printout, its transport
// labels and its order overview.
//
//   "FraktbrevItem" 2001 (buffer, 542 bytes) I1 waybill line -> the print
//                   line: item number, boxes per pallet, boxes, pallets (a
//                   half pallet counts 0.5), the five pallet-type counts,
//                   kg, kg per box, item description, order reference, the
//                   temperature at loading, the quantity text, the crates
//                   and the weight per box as text
//                   list 1002 (L1 or the filter: the waybill) its lines
//   "FraktBrev"     list 1003 (L1 a waybill line): the ordered row, one row
//                   per pallet on the line and the delivered row, seven
//                   cells each; list 1004 (L1 a waybill): its pallets
//
// Records are used only as far as the session may read them.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/FraktbrevPrintLineRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/SystemConfigRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/Passwords.h"
#include "standin/TableIndexes.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kWbpWaybills = "FraktBrev";
constexpr const char* kWbpLines = "FraktbrevItem";
constexpr const char* kWbpPallets = "Palle";
constexpr const char* kWbpPalletLines = "PalleItem";
constexpr const char* kWbpOrders = "Bestilling";
constexpr const char* kWbpItems = "Vare";

// A readable active record of a table.
template <class TRec>
bool WbpRead(TFunctionContext& C, const char* Table, std::int32_t Fp, TRec& Rec) {
  const std::int32_t table = C.TableNumber(Table);
  std::string data;
  if (Fp <= 0 || table <= 0 || !C.ReadRecord(table, Fp, data) || !IsActiveRecord(data) ||
      data.size() < sizeof(TRec) || !C.MayRead(table, Fp, data))
    return false;
  Rec = RecordAs<TRec>(data);
  return true;
}

// Every readable active record that Keep accepts, in record-number order.
template <class TRec, class TKeep>
std::vector<std::pair<std::int32_t, TRec>> WbpWhere(TFunctionContext& C, const char* Table, TKeep Keep) {
  std::vector<std::pair<std::int32_t, TRec>> found;
  const std::int32_t table = C.TableNumber(Table);
  if (table <= 0) return found;
  C.ForEachRecord(table, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TRec)) return true;
    const TRec r = RecordAs<TRec>(data);
    if (Keep(r) && C.MayRead(table, fp, data)) found.emplace_back(fp, r);
    return true;
  });
  return found;
}
// The same among the records whose Field (an indexed field of the table)
// holds a value in Range: only those are read.
template <class TRec, class TKeep>
std::vector<std::pair<std::int32_t, TRec>> WbpWhere(TFunctionContext& C, const char* Table,
                                                    const TIndexedField& Field,
                                                    const TIndexRange& Range, TKeep Keep) {
  std::vector<std::pair<std::int32_t, TRec>> found;
  const std::int32_t table = C.TableNumber(Table);
  if (table <= 0) return found;
  C.ForEachRecordWhere(table, Field, Range, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TRec)) return true;
    const TRec r = RecordAs<TRec>(data);
    if (Keep(r) && C.MayRead(table, fp, data)) found.emplace_back(fp, r);
    return true;
  });
  return found;
}

// The pallets on a waybill line in the order first met, each with the
// pallet lines of it that are on the line.
struct TWbpLinePallet {
  std::int32_t Fp = 0;
  TPalleRecord Pallet{};
  std::int32_t Boxes = 0;
  double Kg = 0;          // boxes counted by their kg per box
  double WeighedKg = 0;   // weighed lines
};

std::vector<TWbpLinePallet> WbpPalletsOfLine(TFunctionContext& C, std::int32_t LineFp) {
  std::vector<TWbpLinePallet> pallets;
  if (LineFp <= 0) return pallets;
  const auto lines = WbpWhere<TPalleItemRecord>(
      C, kWbpPalletLines, table_index::PalletLineWaybillLine, TIndexRange::Equal(LineFp),
      [&](const TPalleItemRecord& l) { return l.FraktBrevItemFp == LineFp; });
  for (const auto& entry : lines) {
    const TPalleItemRecord& l = entry.second;
    auto it = std::find_if(pallets.begin(), pallets.end(),
                           [&](const TWbpLinePallet& p) { return p.Fp == l.PalleFp; });
    if (it == pallets.end()) {
      TWbpLinePallet p;
      p.Fp = l.PalleFp;
      if (!WbpRead(C, kWbpPallets, l.PalleFp, p.Pallet)) continue;
      pallets.push_back(p);
      it = pallets.end() - 1;
    }
    it->Boxes += l.Antall;
    if (l.Kg > 0)
      it->WeighedKg += l.Kg;
    else
      it->Kg += l.Antall * l.KgPrEnhet;
  }
  return pallets;
}

// The pallet type a pallet is counted under on the printout. A pallet made
// without a type ("Ingen") stands on the type new pallets get by default
// (the system settings' standard pallet type), and on a wood Euro pallet
// when the settings name none, so that the pallet-type lines add up to the
// pallets on the waybill.
std::uint8_t WbpPrintedPalletType(TFunctionContext& C, const TPalleRecord& P) {
  if (P.PalleType >= PalleTypeWood && P.PalleType <= PalleTypeBox) return P.PalleType;
  std::string bytes;
  if (BytesOfHex(C.Value("SystemConfig", ""), bytes) && bytes.size() >= sizeof(TSystemConfigRecord)) {
    const auto settings = RecordAs<TSystemConfigRecord>(bytes);
    if (settings.PalleType >= PalleTypeWood && settings.PalleType <= PalleTypeBox) return settings.PalleType;
  }
  return PalleTypeWood;
}

double WbpPalletCount(std::uint8_t Type) {
  return Type == PalleTypeHalfWood || Type == PalleTypeHalfPlastic ? 0.5 : 1.0;
}

// "12,5" style kg per box text: the number and " kg", or the sub-units.
std::string WbpWeightPerBoxText(const TFraktbrevItemRecord& L) {
  if (L.AntSubUnits > 0 && !L.SubUnitName.get().empty())
    return std::to_string(L.AntSubUnits) + " " + L.SubUnitName.get();
  if (L.KgPrEnhet <= 0) return {};
  return FloatShortText(2, L.KgPrEnhet) + " kg";
}

// 2001: the print line of a waybill line.
std::int32_t WbpPrintLine(TFunctionContext& C, TBufferCall& Q) {
  if (Q.Buffer.size() != static_cast<std::size_t>(FraktbrevPrintLineSize))
    return Q.Refuse(C.Lan("¦Feil lengde på utskriftslinje¦Wrong print line length¦Feil lengd på utskriftslinje¦¦"));
  TFraktbrevItemRecord line{};
  if (!WbpRead(C, kWbpLines, Q.I1, line))
    return Q.Refuse(C.Lan("¦Fraktbrevlinje finnes ikke¦Consignment line not found¦Fraktbrevlinje finst ikkje¦¦"));
  TFraktbrevPrintLine p;
  std::memset(static_cast<void*>(&p), 0, sizeof p);

  TVareRecord item{};
  const bool haveItem = WbpRead(C, kWbpItems, line.VareFp, item);
  p.VareNummer.set(haveItem && !item.VareNr.get().empty() ? item.VareNr.get() : line.VareNr.get());
  p.AntPrPalle = line.AntPrPalle > 0 ? line.AntPrPalle : (haveItem ? item.AntPrPalle : 0);
  p.KgPrKasse = line.KgPrEnhet > 0 ? line.KgPrEnhet : (haveItem ? item.KgPrEnhet : 0);
  p.VareBeskrivelse.set(line.VareTekst.get());

  TBestillingRecord order{};
  std::string ref = line.BestRef.get();
  if (WbpRead(C, kWbpOrders, line.BestillingFp, order) && ref.empty()) ref = order.OrdreNr.get();
  p.OrdreRef.set(ref);

  double tempSum = 0;
  int temps = 0;
  for (const TWbpLinePallet& pallet : WbpPalletsOfLine(C, Q.I1)) {
    p.AntKasser += pallet.Boxes;
    p.Kg1 += pallet.Kg;
    p.Kg2 += pallet.WeighedKg;
    const std::uint8_t type = WbpPrintedPalletType(C, pallet.Pallet);
    p.AntPaller += WbpPalletCount(type);
    switch (type) {
      case PalleTypeWood: p.EuroTre += 1; break;
      case PalleTypePlastic: p.EuroPlast += 1; break;
      case PalleTypeHalfWood: p.HalvTre += 1; break;
      case PalleTypeHalfPlastic: p.HalvPlast += 1; break;
      case PalleTypeBox: p.EuroKasse += 1; break;
      default: break;
    }
    if (pallet.Pallet.TempUt != 0) {
      tempSum += pallet.Pallet.TempUt;
      ++temps;
    }
  }
  if (temps > 0) p.TempUt = std::round(tempSum / temps * 10) / 10;
  const double kg = p.Kg1 + p.Kg2;
  p.KvantumTekst.set(kg > 0 ? FloatText(0, kg) + " kg" : std::string());
  // The crates that go with the load: the line's packaging, one per box.
  const std::string crate = line.Emballasje.get();
  if (p.AntKasser > 0 && crate.find_first_not_of(' ') != std::string::npos)
    p.Kasser.set(std::to_string(p.AntKasser) + "," + crate);
  p.VektPrKasseTekst.set(WbpWeightPerBoxText(line));

  Q.Buffer.assign(reinterpret_cast<const char*>(&p), sizeof p);
  Q.I2 = 0;
  Q.Text.clear();
  return 1;
}

TViewField WbpColumn(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', Width, Width, Title);
}

std::string WbpKgText(double Kg) { return FloatText(1, Kg); }

// "FraktBrev" 1003: ordered against delivered for one waybill line.
bool WbpOrderedDelivered(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  List.Columns = {WbpColumn('A', 12, "¦OrdreNr¦OrderNo¦OrdreNr¦¦"),
                  WbpColumn('A', 12, "¦Dato/Palle¦Date/Pallet¦Dato/Palle¦¦"),
                  WbpColumn('J', 8, "kg"),
                  WbpColumn('J', 8, "¦Antall¦NoItems¦Tal¦¦"),
                  WbpColumn('A', 8, "¦Enhet¦Unit¦Eining¦¦"),
                  WbpColumn('A', 10, "¦VareNr¦ItemNo¦VareNr¦¦"),
                  WbpColumn('A', 30, "¦Vare¦Item¦Vare¦¦")};
  TFraktbrevItemRecord line{};
  if (!WbpRead(C, kWbpLines, R.L1, line)) return true;
  TBestillingRecord order{};
  const bool haveOrder = WbpRead(C, kWbpOrders, line.BestillingFp, order);
  const std::string unit = line.Enhet.get();
  const std::string itemNo = line.VareNr.get();
  const std::string itemText = line.VareTekst.get();
  std::string orderNo = line.BestRef.get();
  if (orderNo.empty() && haveOrder) orderNo = order.OrdreNr.get();
  const double ordered = haveOrder ? order.Antall : line.Antall;

  TBuiltListLine first;
  first.Fp = R.L1;
  first.Cells = {orderNo,
                 haveOrder && order.BestillingsDato > 0 ? DateText(true, true, order.BestillingsDato)
                                                        : std::string(),
                 WbpKgText(ordered * line.KgPrEnhet),
                 FloatShortText(1, ordered),
                 unit,
                 itemNo,
                 itemText};
  List.Lines.push_back(first);

  double boxes = 0, kg = 0;
  for (const TWbpLinePallet& p : WbpPalletsOfLine(C, R.L1)) {
    TBuiltListLine row;
    row.Fp = p.Fp;
    row.Cells = {"", std::to_string(p.Pallet.PalleNr), WbpKgText(p.Kg + p.WeighedKg),
                 std::to_string(p.Boxes), unit, itemNo, itemText};
    List.Lines.push_back(row);
    boxes += p.Boxes;
    kg += p.Kg + p.WeighedKg;
  }
  TBuiltListLine last;
  last.Fp = R.L1;
  last.Cells = {orderNo, "", WbpKgText(kg), FloatShortText(1, boxes), unit, itemNo, itemText};
  List.Lines.push_back(last);
  return true;
}

// The pallets of a waybill: those booked on it and those with lines on its
// lines, by pallet number.
std::vector<std::pair<std::int32_t, TPalleRecord>> WbpPalletsOfWaybill(TFunctionContext& C,
                                                                     std::int32_t WaybillFp) {
  std::vector<std::pair<std::int32_t, TPalleRecord>> pallets;
  if (WaybillFp <= 0) return pallets;
  std::set<std::int32_t> seen;
  for (const auto& [fp, p] :
       WbpWhere<TPalleRecord>(C, kWbpPallets, table_index::PalletWaybill, TIndexRange::Equal(WaybillFp),
                              [&](const TPalleRecord& r) { return r.FraktBrevFp == WaybillFp; }))
    if (seen.insert(fp).second) pallets.emplace_back(fp, p);
  for (const auto& [lineFp, line] : WbpWhere<TFraktbrevItemRecord>(
           C, kWbpLines, table_index::WaybillLineWaybill, TIndexRange::Equal(WaybillFp),
           [&](const TFraktbrevItemRecord& l) { return l.FraktBrevFp == WaybillFp; })) {
    (void)line;
    for (const TWbpLinePallet& p : WbpPalletsOfLine(C, lineFp))
      if (seen.insert(p.Fp).second) pallets.emplace_back(p.Fp, p.Pallet);
  }
  std::sort(pallets.begin(), pallets.end(),
            [](const auto& a, const auto& b) { return a.second.PalleNr < b.second.PalleNr; });
  return pallets;
}

std::string WbpPalletTypeText(TFunctionContext& C, std::uint8_t Type) {
  switch (Type) {
    case PalleTypeWood: return C.Lan("¦Tre¦Wood¦Tre¦¦");
    case PalleTypePlastic: return C.Lan("¦Plast¦Plastic¦Plast¦¦");
    case PalleTypeHalfWood: return C.Lan("¦1/2 Tre¦1/2 Wood¦1/2 Tre¦¦");
    case PalleTypeHalfPlastic: return C.Lan("¦1/2 Plast¦1/2 Plastic¦1/2 Plast¦¦");
    case PalleTypeBox: return C.Lan("¦Kasse¦Box¦Kasse¦¦");
    default: return {};
  }
}

// "FraktBrev" 1004: the waybill's pallets.
bool WbpWaybillPallets(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  List.Columns = {WbpColumn('J', 8, "¦PalleNr¦PalletNo¦PalleNr¦¦"), WbpColumn('A', 10, "¦Type¦Type¦Type¦¦"),
                  WbpColumn('J', 8, "¦Antall¦Count¦Tal¦¦"), WbpColumn('J', 10, "Kg"),
                  WbpColumn('J', 6, "¦Temp¦Temp¦Temp¦¦"), WbpColumn('A', 12, "¦Posisjon¦Position¦Posisjon¦¦")};
  TFraktBrevRecord waybill{};
  if (!WbpRead(C, kWbpWaybills, R.L1, waybill)) return true;
  for (const auto& [fp, p] : WbpPalletsOfWaybill(C, R.L1)) {
    std::int32_t boxes = 0;
    double kg = 0;
    // The pallet's own lines, through the pallet index.
    const auto lines = WbpWhere<TPalleItemRecord>(
        C, kWbpPalletLines, table_index::PalletLinePallet, TIndexRange::Equal(fp),
        [&](const TPalleItemRecord& l) { return l.PalleFp == fp; });
    for (const auto& [lfp, l] : lines) {
      (void)lfp;
      if (l.PalleFp != fp) continue;
      boxes += l.Antall;
      kg += PalleItemKg(l);
    }
    TBuiltListLine row;
    row.Fp = fp;
    row.Cells = {std::to_string(p.PalleNr), WbpPalletTypeText(C, p.PalleType), std::to_string(boxes),
                 FloatText(1, kg), p.TempUt != 0 ? FloatText(1, p.TempUt) : std::string(), p.Pos.get()};
    List.Lines.push_back(row);
  }
  return true;
}

// The cells of a waybill line in the edit form's list (1002, format 1003).
// A line put on the waybill from an order carries the item but not its
// number: the item's own number is shown then.
std::vector<std::string> WbpLineCells(TFunctionContext& C, const TFraktbrevItemRecord& l) {
  std::string itemNo = l.VareNr.get();
  TVareRecord item{};
  if (TrimText(itemNo).empty() && WbpRead(C, kWbpItems, l.VareFp, item)) itemNo = item.VareNr.get();
  return {itemNo, l.VareTekst.get(), std::to_string(l.Antall), std::to_string(l.AntallLevert),
          l.Enhet.get(), l.BestRef.get()};
}

// The same line for one stored record in format 1003 (the line a save of
// the line returns, and its one-line request), so that a line saved in the
// edit form keeps its item and figures in place.
bool WbpLineOfWaybill(TFunctionContext& C, std::int32_t ViewNo, std::int32_t, std::string_view Record,
                      std::string& Line) {
  if (ViewNo != FraktbrevItemView::LinesFormat) return false;
  Line.clear();
  if (!IsActiveRecord(Record) || Record.size() < sizeof(TFraktbrevItemRecord)) return true;
  const std::vector<std::string> cells = WbpLineCells(C, RecordAs<TFraktbrevItemRecord>(Record));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) Line += '\r';
    Line += cells[i];
  }
  return true;
}

// "FraktbrevItem" 1002: the lines of a waybill (L1, or the filter's number).
bool WbpLinesOfWaybill(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  List.Columns = {WbpColumn('A', 12, "¦VareNr¦ItemNo¦VareNr¦¦"), WbpColumn('A', 30, "¦Vare¦Item¦Vare¦¦"),
                  WbpColumn('J', 8, "¦Antall¦Count¦Tal¦¦"), WbpColumn('J', 8, "¦Levert¦Delivered¦Levert¦¦"),
                  WbpColumn('A', 8, "¦Enhet¦Unit¦Eining¦¦"), WbpColumn('A', 14, "¦Best.Ref¦Ord.Ref¦Best.Ref¦¦")};
  std::int32_t waybill = R.L1;
  if (waybill <= 0) {
    std::int32_t n = 0;
    if (ParseIntText(R.Filter, n)) waybill = n;
  }
  if (waybill <= 0) return true;
  for (const auto& [fp, l] : WbpWhere<TFraktbrevItemRecord>(
           C, kWbpLines, table_index::WaybillLineWaybill, TIndexRange::Equal(waybill),
           [&](const TFraktbrevItemRecord& r) { return r.FraktBrevFp == waybill; })) {
    TBuiltListLine row;
    row.Fp = fp;
    row.Cells = WbpLineCells(C, l);
    List.Lines.push_back(row);
  }
  return true;
}

}  // namespace

void RegisterWaybillPrintFunctions() {
  RegisterBufferFunction(kWbpLines, FraktbrevItemFn::PrintLine, WbpPrintLine);
  RegisterListBuilder(kWbpWaybills, FraktBrevView::OrderedDelivered, WbpOrderedDelivered);
  RegisterListBuilder(kWbpWaybills, FraktBrevView::PalletsOfWaybill, WbpWaybillPallets);
  // A waybill's lines, for its edit form, printout and order overview.
  RegisterListBuilder(kWbpLines, FraktbrevItemView::LinesOfWaybill, WbpLinesOfWaybill);
  RegisterViewLineHook(kWbpLines, WbpLineOfWaybill);
}
