// The waybills of table "FraktBrev" on the stand-in server: the waybill
// number of a record (2003), whether a waybill is finished (2004), its order
// numbers (2005), new waybill numbers (2007),
// the check before dispatch (2008) and the recount after a pallet changed
// (2009). Everything is worked out from the records' own links: a waybill
// line names its waybill and order, a pallet names its waybill, a pallet
// line names its pallet and its waybill line.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/TableIndexes.h"
#include "standin/RecordHeader.h"

namespace {

constexpr const char* kWaybills = "FraktBrev";
constexpr const char* kLines = "FraktbrevItem";
constexpr const char* kPallets = "Palle";
constexpr const char* kPalletLines = "PalleItem";
constexpr const char* kOrders = "Bestilling";
constexpr const char* kMembers = "Medlem";
// The stored value that holds the last waybill number drawn.
constexpr const char* kCounterKey = "FraktBrev.LastNumber";

template <class TRec>
bool ReadActiveAs(TFunctionContext& C, const char* Table, std::int32_t Fp, TRec& Rec) {
  const std::int32_t table = C.TableNumber(Table);
  std::string data;
  if (Fp <= 0 || table <= 0 || !C.ReadRecord(table, Fp, data) || !IsActiveRecord(data) ||
      data.size() < sizeof(TRec))
    return false;
  Rec = RecordAs<TRec>(data);
  return true;
}

// Every active record of a table that Keep accepts, with its record number.
template <class TRec, class TKeep>
std::vector<std::pair<std::int32_t, TRec>> ActiveWhere(TFunctionContext& C, const char* Table,
                                                       TKeep Keep) {
  std::vector<std::pair<std::int32_t, TRec>> found;
  const std::int32_t table = C.TableNumber(Table);
  if (table <= 0) return found;
  C.ForEachRecord(table, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TRec)) return true;
    const TRec r = RecordAs<TRec>(data);
    if (Keep(r)) found.emplace_back(fp, r);
    return true;
  });
  return found;
}
// The same among the records whose Field (an indexed field of the table)
// holds a value in Range: only those are read.
template <class TRec, class TKeep>
std::vector<std::pair<std::int32_t, TRec>> ActiveWhere(TFunctionContext& C, const char* Table,
                                                       const TIndexedField& Field,
                                                       const TIndexRange& Range, TKeep Keep) {
  std::vector<std::pair<std::int32_t, TRec>> found;
  const std::int32_t table = C.TableNumber(Table);
  if (table <= 0) return found;
  C.ForEachRecordWhere(table, Field, Range, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TRec)) return true;
    const TRec r = RecordAs<TRec>(data);
    if (Keep(r)) found.emplace_back(fp, r);
    return true;
  });
  return found;
}

std::string NotFound(TFunctionContext& C) {
  return C.Lan("¦Fraktbrev finnes ikke¦Consignment note not found¦Fraktbrev finst ikkje¦¦");
}

// The waybill I1 names, as far as the session may read it.
bool ReadWaybill(TFunctionContext& C, std::int32_t Fp, TFraktBrevRecord& W) {
  if (!ReadActiveAs(C, kWaybills, Fp, W)) return false;
  return C.MayRead(C.TableNumber(kWaybills), Fp);
}

std::vector<std::pair<std::int32_t, TFraktbrevItemRecord>> LinesOf(TFunctionContext& C,
                                                                  std::int32_t WaybillFp) {
  return ActiveWhere<TFraktbrevItemRecord>(
      C, kLines, table_index::WaybillLineWaybill, TIndexRange::Equal(WaybillFp),
      [&](const TFraktbrevItemRecord& l) { return l.FraktBrevFp == WaybillFp; });
}

std::int32_t PalletsOn(TFunctionContext& C, std::int32_t WaybillFp) {
  return static_cast<std::int32_t>(
      ActiveWhere<TPalleRecord>(C, kPallets, table_index::PalletWaybill,
                                TIndexRange::Equal(WaybillFp),
                                [&](const TPalleRecord& p) { return p.FraktBrevFp == WaybillFp; })
          .size());
}

std::string Joined(const std::vector<std::string>& Parts, const std::string& Sep) {
  std::string text;
  for (const std::string& p : Parts) {
    if (!text.empty()) text += Sep;
    text += p;
  }
  return text;
}

std::string NumberList(const std::set<std::int32_t>& Fps) {
  std::vector<std::string> parts;
  for (const std::int32_t fp : Fps) parts.push_back(std::to_string(fp));
  return Joined(parts, ",");
}

// A line that still lacks packages: "item: delivered of ordered".
std::string ShortLineText(TFunctionContext& C, const TFraktbrevItemRecord& L) {
  return L.VareTekst.get() + ": " + std::to_string(L.AntallLevert) + " " +
         C.Lan("¦av¦of¦av¦¦") + " " + std::to_string(L.Antall);
}

// 2003: I1 the waybill -> I2 its waybill number.
std::int32_t NumberOfFp(TFunctionContext& C, TQueryCall& Q) {
  TFraktBrevRecord w;
  if (!ReadWaybill(C, Q.I1, w)) return Q.Refuse(NotFound(C));
  Q.I2 = w.FraktBrevNr;
  Q.I3 = 0;
  Q.S1.clear();
  Q.S2.clear();
  Q.S3.clear();
  return 1;
}

// 2004: I1 the waybill -> I1 1 when finished (every line's delivered
// quantity reaches its ordered one and a pallet is on the waybill), I2 the
// pallets on it, I3 the pallets already reported by despatch advice (all of
// them once the advice was accepted), S1 what is missing, one item a line.
std::int32_t FinishedState(TFunctionContext& C, TQueryCall& Q) {
  TFraktBrevRecord w;
  const std::int32_t fp = Q.I1;
  if (!ReadWaybill(C, fp, w)) return Q.Refuse(NotFound(C));
  const std::int32_t pallets = PalletsOn(C, fp);
  std::vector<std::string> missing;
  if (pallets == 0) missing.push_back(C.Lan("¦Ingen paller på fraktbrevet¦No pallets on the consignment note¦Ingen pallar på fraktbrevet¦¦"));
  for (const auto& [lineFp, line] : LinesOf(C, fp))
    if (line.AntallLevert < line.Antall) missing.push_back(ShortLineText(C, line));
  Q.I1 = missing.empty() ? 1 : 0;
  Q.I2 = pallets;
  Q.I3 = w.AsnDato > 0 ? pallets : 0;
  Q.S1 = Joined(missing, "\r\n");
  Q.S2.clear();
  Q.S3.clear();
  return 1;
}

// 2005: I1 the waybill -> S1 the order numbers of its lines (the buyer's
// order reference, else the order's record number), each once, in line
// order, joined by ", ".
std::int32_t OrderNumbers(TFunctionContext& C, TQueryCall& Q) {
  TFraktBrevRecord w;
  if (!ReadWaybill(C, Q.I1, w)) return Q.Refuse(NotFound(C));
  std::vector<std::string> numbers;
  for (const auto& [lineFp, line] : LinesOf(C, Q.I1)) {
    TBestillingRecord o;
    std::string number = std::to_string(line.BestillingFp);
    if (ReadActiveAs(C, kOrders, line.BestillingFp, o) && !o.OrdreNr.empty())
      number = o.OrdreNr.get();
    if (line.BestillingFp > 0 && std::find(numbers.begin(), numbers.end(), number) == numbers.end())
      numbers.push_back(number);
  }
  Q.I1 = Q.I2 = Q.I3 = 0;
  Q.S1 = Joined(numbers, ", ");
  Q.S2.clear();
  Q.S3.clear();
  return 1;
}

// 2007: I1 the member the number is drawn for (0: the own company) -> I1 a
// new waybill number, S1 the member's number as code, S2 an error text.
// Every number comes from one counter, which never falls below the highest
// number stored (numbers typed in by hand are not handed out again).
std::int32_t NewNumber(TFunctionContext& C, TQueryCall& Q) {
  const std::int32_t memberFp = Q.I1;
  std::string code;
  if (memberFp > 0) {
    TMedlemRecord m;
    if (!ReadActiveAs(C, kMembers, memberFp, m)) {
      Q.I1 = Q.I2 = Q.I3 = 0;
      Q.S1.clear();
      Q.S2 = C.Lan("¦Medlem finnes ikke¦Member not found¦Medlem finst ikkje¦¦");
      Q.S3.clear();
      return 1;
    }
    code = std::to_string(m.MedlemsNr);
  }
  std::int32_t last = 0;
  {
    const std::string stored = C.Value(kCounterKey, "0");
    try {
      last = std::stoi(stored);
    } catch (...) {
      last = 0;
    }
  }
  // The highest number a stored waybill holds (a deleted one's too: its
  // number is not given again), from the waybill-number index.
  const double stored = C.MaxIndexedValue(C.TableNumber(kWaybills), table_index::WaybillNumber);
  if (stored > last) last = static_cast<std::int32_t>(std::min(stored, 2147483647.0));
  std::int32_t number = 0;
  if (!NumberAfter(last, number)) {
    Q.I1 = Q.I2 = Q.I3 = 0;
    Q.S1.clear();
    Q.S2 = NoFreeNumbers(C);
    Q.S3.clear();
    return 1;
  }
  if (!C.PutValue(kCounterKey, std::to_string(number))) {
    Q.I1 = Q.I2 = Q.I3 = 0;
    Q.S1.clear();
    Q.S2 = C.Lan("¦Kunne ikke lagre fraktbrevnummer¦Could not store the consignment number¦Kunne ikkje lagra fraktbrevnummer¦¦");
    Q.S3.clear();
    return 1;
  }
  Q.I1 = number;
  Q.I2 = Q.I3 = 0;
  Q.S1 = code;
  Q.S2.clear();
  Q.S3.clear();
  return 1;
}

// 2008: I1 the waybill -> I1 1 when it cannot be dispatched as it stands,
// S1 the faults, one a line.
std::int32_t CheckForDispatch(TFunctionContext& C, TQueryCall& Q) {
  TFraktBrevRecord w;
  const std::int32_t fp = Q.I1;
  if (!ReadWaybill(C, fp, w)) return Q.Refuse(NotFound(C));
  std::vector<std::string> errors;
  if (w.Annulert) errors.push_back(C.Lan("¦Fraktbrev er annulert¦Consignment note cancelled¦Fraktbrev er kansellert¦¦"));
  if (w.FraktBrevNr <= 0) errors.push_back(C.Lan("¦Fraktbrev mangler nummer¦Consignment note has no number¦Fraktbrev manglar nummer¦¦"));
  if (w.BuyerFp <= 0 && w.BuyerName.empty()) errors.push_back(C.Lan("¦Mottaker mangler¦No receiver¦Mottakar manglar¦¦"));
  const auto lines = LinesOf(C, fp);
  if (lines.empty()) errors.push_back(C.Lan("¦Ingen linjer på fraktbrevet¦No lines on the consignment note¦Ingen linjer på fraktbrevet¦¦"));
  if (PalletsOn(C, fp) == 0) errors.push_back(C.Lan("¦Ingen paller på fraktbrevet¦No pallets on the consignment note¦Ingen pallar på fraktbrevet¦¦"));
  for (const auto& [lineFp, line] : lines)
    if (line.AntallLevert < line.Antall) errors.push_back(ShortLineText(C, line));
  Q.I1 = errors.empty() ? 0 : 1;
  Q.I2 = Q.I3 = 0;
  Q.S1 = Joined(errors, "\r\n");
  Q.S2.clear();
  Q.S3.clear();
  return 1;
}

// Stores a changed record back with the session's rights; false when the
// store was refused.
template <class TRec>
bool StoreBack(TFunctionContext& C, const char* Table, std::int32_t Fp, const TRec& Rec) {
  const std::string bytes(reinterpret_cast<const char*>(&Rec), sizeof Rec);
  return C.StoreRecord(C.TableNumber(Table), Fp, bytes) == Fp;
}

// 2009: I1 the pallet whose contents changed -> the delivered packages of
// the waybill lines its lines point to (and of the lines of its waybill, and
// of any line left with a stale count) are counted again from the pallet
// lines on active pallets, and the
// packed quantity of their orders from their lines; S1 names the orders,
// S2 the waybills whose counts changed (comma-separated record numbers).
std::int32_t UpdateFromPallet(TFunctionContext& C, TQueryCall& Q) {
  const std::int32_t palletFp = Q.I1;
  const std::int32_t palletTable = C.TableNumber(kPallets);
  std::string palletData;
  if (palletFp <= 0 || palletTable <= 0 || !C.ReadRecord(palletTable, palletFp, palletData) ||
      palletData.size() < sizeof(TPalleRecord))
    return Q.Refuse(C.Lan("¦Palle finnes ikke¦Pallet not found¦Pall finst ikkje¦¦"));
  const TPalleRecord pallet = RecordAs<TPalleRecord>(palletData);

  // Packages per waybill line, from the active lines of active pallets, in
  // one pass over each table.
  std::set<std::int32_t> activePallets;
  for (const auto& [fp, p] :
       ActiveWhere<TPalleRecord>(C, kPallets, [](const TPalleRecord&) { return true; }))
    activePallets.insert(fp);
  std::map<std::int32_t, double> packages;
  for (const auto& [fp, pl] : ActiveWhere<TPalleItemRecord>(
           C, kPalletLines, table_index::PalletLineWaybillLine,
           TIndexRange::Between(1, std::numeric_limits<double>::infinity()),
           [](const TPalleItemRecord& r) { return r.FraktBrevItemFp > 0; }))
    if (activePallets.count(pl.PalleFp)) packages[pl.FraktBrevItemFp] += pl.Antall;
  auto delivered = [&](std::int32_t LineFp) {
    const auto at = packages.find(LineFp);
    return at == packages.end() ? 0 : static_cast<std::int32_t>(std::lround(at->second));
  };

  // The waybill lines to count: those the pallet's lines point to (deleted
  // lines too: their packages leave the line), those of its waybill, and any
  // line whose count no longer matches its pallets (a pallet line that was
  // moved off it no longer names it).
  std::set<std::int32_t> lineFps;
  const std::int32_t palletLineTable = C.TableNumber(kPalletLines);
  if (palletLineTable > 0)
    C.ForEachRecordWhere(palletLineTable, table_index::PalletLinePallet,
                         TIndexRange::Equal(palletFp), [&](std::int32_t, std::string_view data) {
      if (data.size() < sizeof(TPalleItemRecord)) return true;
      const TPalleItemRecord pl = RecordAs<TPalleItemRecord>(data);
      if (pl.PalleFp == palletFp && pl.FraktBrevItemFp > 0) lineFps.insert(pl.FraktBrevItemFp);
      return true;
    });
  if (pallet.FraktBrevFp > 0)
    for (const auto& [fp, line] : LinesOf(C, pallet.FraktBrevFp)) lineFps.insert(fp);
  for (const auto& [fp, line] : ActiveWhere<TFraktbrevItemRecord>(
           C, kLines, [](const TFraktbrevItemRecord&) { return true; }))
    if (line.AntallLevert != delivered(fp)) lineFps.insert(fp);

  std::set<std::int32_t> changedWaybills, orderFps, changedOrders;
  for (const std::int32_t lineFp : lineFps) {
    TFraktbrevItemRecord line;
    if (!ReadActiveAs(C, kLines, lineFp, line)) continue;
    if (line.BestillingFp > 0) orderFps.insert(line.BestillingFp);
    const std::int32_t count = delivered(lineFp);
    if (count == line.AntallLevert) continue;
    line.AntallLevert = count;
    if (!StoreBack(C, kLines, lineFp, line))
      return Q.Refuse(C.Lan("¦Fraktbrevlinje kunne ikke lagres¦Consignment line could not be stored¦Fraktbrevlinje kunne ikkje lagrast¦¦"));
    if (line.FraktBrevFp > 0) changedWaybills.insert(line.FraktBrevFp);
  }
  for (const std::int32_t orderFp : orderFps) {
    TBestillingRecord order;
    if (!ReadActiveAs(C, kOrders, orderFp, order)) continue;
    std::int32_t packed = 0;
    for (const auto& [fp, line] : ActiveWhere<TFraktbrevItemRecord>(
             C, kLines, table_index::WaybillLineOrder, TIndexRange::Equal(orderFp),
             [&](const TFraktbrevItemRecord& l) { return l.BestillingFp == orderFp; }))
      packed += line.AntallLevert;
    if (order.AntallPakket == packed) continue;
    order.AntallPakket = packed;
    if (!StoreBack(C, kOrders, orderFp, order))
      return Q.Refuse(C.Lan("¦Bestilling kunne ikke lagres¦Order could not be stored¦Bestilling kunne ikkje lagrast¦¦"));
    changedOrders.insert(orderFp);
  }
  Q.I1 = Q.I2 = Q.I3 = 0;
  Q.S1 = NumberList(changedOrders);
  Q.S2 = NumberList(changedWaybills);
  Q.S3.clear();
  return 1;
}

}  // namespace

void RegisterWaybillFunctions() {
  RegisterQueryFunction(kWaybills, FraktBrevFn::NumberOfFp, NumberOfFp);
  RegisterQueryFunction(kWaybills, FraktBrevFn::FinishedState, FinishedState);
  RegisterQueryFunction(kWaybills, FraktBrevFn::OrderNumbers, OrderNumbers);
  RegisterQueryFunction(kWaybills, FraktBrevFn::NewNumber, NewNumber);
  RegisterQueryFunction(kWaybills, FraktBrevFn::CheckForDispatch, CheckForDispatch);
  RegisterQueryFunction(kWaybills, FraktBrevFn::UpdateFromPallet, UpdateFromPallet);
}
