// The stand-in server's list of the pallets made from one delivery's crates
// (the make-pallets form of the goods receipt and the delivery overview):
//
//   list "Palle" 1010, view 1006: the active pallets with a line of the
//       delivery L1: pallet number, when made, the item of the delivery's
//       first line on it, the waybill number (empty when on none), the kg
//       and the crates of the delivery's lines on it, and the pallet's note.
//   view 1006 of one pallet (the one-line request and the line a save
//       returns): the same columns with all of the pallet's lines counted
//       (a pallet just made holds only the one line of its delivery).
//
// Only a delivery and pallets the session may read are listed.

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyTime.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleLagPallerView.h"
#include "records/pallets/PalleRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace pallet_crate_functions {

constexpr const char* kDeliveries = "Levering";
constexpr const char* kPalletLines = "PalleItem";
constexpr const char* kWaybills = "FraktBrev";

// What the lines of one pallet hold (of one delivery, or all of them).
struct TContent {
  double Crates = 0;
  double Kg = 0;
  std::string Item;
};

std::string CrateNumberText(double Value) {
  char buf[48];
  if (std::fabs(Value - std::round(Value)) < 1e-9)
    std::snprintf(buf, sizeof buf, "%.0f", Value);
  else
    std::snprintf(buf, sizeof buf, "%.1f", Value);
  return buf;
}

std::vector<TViewField> Columns() {
  auto col = [](char Type, int Width, const char* Title) {
    return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
  };
  return {col('I', 8, "¦Palle¦Pallet¦Pall¦¦"),         col('A', 16, "¦Laget¦Made¦Laga¦¦"),
          col('A', 24, "¦Vare¦Item¦Vare¦¦"),           col('I', 8, "¦Fraktbrev¦Waybill¦Fraktbrev¦¦"),
          col('J', 8, "Kg"),                          col('J', 6, "¦Kasser¦Crates¦Kassar¦¦"),
          col('A', 30, "¦Anmerk¦Note¦Merknad¦¦")};
}

// The waybill number of a waybill record number; empty when none is read.
std::string WaybillNumber(TFunctionContext& c, std::int32_t WaybillFp) {
  const std::int32_t table = c.TableNumber(kWaybills);
  std::string data;
  if (WaybillFp <= 0 || table <= 0 || !c.ReadRecord(table, WaybillFp, data) ||
      data.size() < sizeof(TFraktBrevRecord))
    return {};
  return std::to_string(RecordAs<TFraktBrevRecord>(data).FraktBrevNr);
}

std::vector<std::string> Cells(TFunctionContext& c, const TPalleRecord& P, const TContent& Content) {
  return {std::to_string(P.PalleNr),
          P.DatoLaget >= 1 ? DateTimeText(true, P.DatoLaget) : std::string(),
          Content.Item,
          WaybillNumber(c, P.FraktBrevFp),
          CrateNumberText(std::round(Content.Kg * 10) / 10),
          CrateNumberText(Content.Crates),
          P.Merknad.get()};
}

bool ReadableDelivery(TFunctionContext& c, std::int32_t Fp) {
  const std::int32_t table = c.TableNumber(kDeliveries);
  std::string data;
  return Fp > 0 && table > 0 && c.ReadRecord(table, Fp, data) && IsActiveRecord(data) &&
         c.MayRead(table, Fp, data);
}

bool PalletsMadeFromDelivery(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = Columns();
  const std::int32_t fp = r.L1;
  const std::int32_t lines = c.TableNumber(kPalletLines);
  const std::int32_t pallets = c.TableNo();
  if (!ReadableDelivery(c, fp) || lines <= 0 || pallets <= 0) return true;
  std::map<std::int32_t, TContent> content;
  c.ForEachRecordWhere(lines, table_index::PalletLineDelivery, TIndexRange::Equal(fp),
                       [&](std::int32_t, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TPalleItemRecord)) return true;
    const auto l = RecordAs<TPalleItemRecord>(data);
    if (l.LevFp != fp || l.PalleFp <= 0) return true;
    TContent& c2 = content[l.PalleFp];
    c2.Crates += l.Antall;
    c2.Kg += PalleItemKg(l);
    if (c2.Item.empty()) c2.Item = l.VareNavn.get();
    return true;
  });
  for (const auto& [palletFp, sum] : content) {
    std::string data;
    if (!c.ReadRecord(pallets, palletFp, data) || !IsActiveRecord(data) ||
        data.size() < sizeof(TPalleRecord) || !c.MayRead(pallets, palletFp, data))
      continue;
    const auto p = RecordAs<TPalleRecord>(data);
    if (p.Deaktivert) continue;
    TBuiltListLine line;
    line.Fp = palletFp;
    line.Cells = Cells(c, p, sum);
    List.Lines.push_back(std::move(line));
  }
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

// One pallet's line in view 1006: all of its lines counted.
bool PalletLine(TFunctionContext& c, std::int32_t ViewNo, std::int32_t Fp, std::string_view Record,
                std::string& Line) {
  if (ViewNo != PalleLagPallerView::View || Record.size() < sizeof(TPalleRecord)) return false;
  const auto p = RecordAs<TPalleRecord>(Record);
  TContent sum;
  const std::int32_t lines = c.TableNumber(kPalletLines);
  if (lines > 0 && Fp > 0) {
    c.ForEachRecordWhere(lines, table_index::PalletLinePallet, TIndexRange::Equal(Fp),
                         [&](std::int32_t, std::string_view data) {
      if (!IsActiveRecord(data) || data.size() < sizeof(TPalleItemRecord)) return true;
      const auto l = RecordAs<TPalleItemRecord>(data);
      if (l.PalleFp != Fp) return true;
      sum.Crates += l.Antall;
      sum.Kg += PalleItemKg(l);
      if (sum.Item.empty()) sum.Item = l.VareNavn.get();
      return true;
    });
  }
  Line = Joined(Cells(c, p, sum));
  return true;
}

}  // namespace pallet_crate_functions

bool ListPalletsMadeFromDelivery(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  if (R.ViewNo != PalleLagPallerView::View) return false;
  return pallet_crate_functions::PalletsMadeFromDelivery(C, R, List);
}

void RegisterPalletCrateFunctions() {
  RegisterViewLineHook("Palle", pallet_crate_functions::PalletLine);
}
