// What the waybill edit form and the ramp's scan-and-label screen ask of the
// stand-in server beyond the waybill functions:
//
//   "FraktbrevItem" list 1002   the lines of one waybill (L1 its record
//                               number, or the filter text holding it), in
//                               the order they were made; any format
//   "Palle"         2009        I1 pallet -> I1 the waybill line its lines
//                               are on (0: none), I2 that line's waybill
//                               (else the pallet's own waybill)
//   "PalleItem"     list 0      with format 1003 or 1005: one line per
//                               pallet line of the pallet L1, cells
//                               quantity, item record number, waybill line
//                               record number
//
// The answers only cover records the session may read.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/lib/MyMath.h"
#include "pallets/records/FraktbrevItemRecord.h"
#include "pallets/records/PalleItemRecord.h"
#include "pallets/records/PalleRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"

namespace {

constexpr const char* kWfLines = "FraktbrevItem";
constexpr const char* kWfPallets = "Palle";
constexpr const char* kWfPalletLines = "PalleItem";

constexpr std::int16_t kWfLinesOfWaybill = 1002;
constexpr std::int16_t kWfWhereIsPallet = 2009;
constexpr std::int16_t kWfPalletLineList = 0;
constexpr std::int16_t kWfPalletLineFormatA = 1003;
constexpr std::int16_t kWfPalletLineFormatB = 1005;

// The waybill a list of its lines asks for: L1, else the number in the
// filter text.
std::int32_t WfWaybillOfRequest(const TListRequest& R) {
  if (R.L1 > 0) return R.L1;
  std::int32_t fp = 0;
  std::string text = R.Filter;
  const std::size_t bar = text.find('|');
  if (bar != std::string::npos) text.resize(bar);
  if (!ParseIntText(text, fp)) return 0;
  return fp;
}

TListPredicate WfLinesOfWaybill(TFunctionContext&, const TListRequest& R) {
  const std::int32_t waybill = WfWaybillOfRequest(R);
  return [waybill](std::int32_t, std::string_view data) {
    return waybill > 0 && data.size() >= sizeof(TFraktbrevItemRecord) &&
           RecordAs<TFraktbrevItemRecord>(data).FraktBrevFp == waybill;
  };
}

std::int32_t WfWhereIsPallet(TFunctionContext& C, TQueryCall& Q) {
  const std::int32_t palletFp = Q.I1;
  const std::int32_t pallets = C.TableNumber(kWfPallets);
  std::string data;
  if (palletFp <= 0 || pallets <= 0 || !C.ReadRecord(pallets, palletFp, data) ||
      !IsActiveRecord(data) || !C.MayRead(pallets, palletFp, data))
    return Q.Refuse(C.Lan("¦Palle ikke funnet¦Pallet not found¦Palle ikkje funnen¦¦"));
  const TPalleRecord pallet = RecordAs<TPalleRecord>(data);
  std::int32_t lineFp = 0;
  const std::int32_t palletLines = C.TableNumber(kWfPalletLines);
  if (palletLines > 0)
    C.ForEachRecord(palletLines, [&](std::int32_t, std::string_view rec) {
      if (!IsActiveRecord(rec) || rec.size() < sizeof(TPalleItemRecord)) return true;
      const TPalleItemRecord l = RecordAs<TPalleItemRecord>(rec);
      if (l.PalleFp != palletFp || l.FraktBrevItemFp <= 0) return true;
      lineFp = l.FraktBrevItemFp;
      return false;
    });
  std::int32_t waybillFp = pallet.FraktBrevFp;
  if (lineFp > 0) {
    const std::int32_t lines = C.TableNumber(kWfLines);
    std::string line;
    if (lines > 0 && C.ReadRecord(lines, lineFp, line) && IsActiveRecord(line) &&
        line.size() >= sizeof(TFraktbrevItemRecord)) {
      const std::int32_t of = RecordAs<TFraktbrevItemRecord>(line).FraktBrevFp;
      if (of > 0) waybillFp = of;
    } else {
      // A line that no longer exists holds nothing.
      lineFp = 0;
    }
  }
  Q.I1 = lineFp;
  Q.I2 = waybillFp;
  Q.I3 = 0;
  Q.S1.clear();
  Q.S2.clear();
  Q.S3.clear();
  return 1;
}

bool WfPalletLineColumns(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  if (R.ViewNo != kWfPalletLineFormatA && R.ViewNo != kWfPalletLineFormatB) return false;
  auto column = [](char Type, int Width, const char* Title) {
    return ViewColumn('S', 0, 0, Type, 'S', Width, Width, Title);
  };
  List.Columns = {column('J', 8, "¦Antall¦Count¦Tal¦¦"), column('J', 8, "¦Vare fp¦Item fp¦Vare fp¦¦"),
                  column('J', 8, "¦Fraktbrevlinje¦Consignment line¦Fraktbrevlinje¦¦"),
                  column('A', 30, "¦Vare¦Item¦Vare¦¦")};
  const std::int32_t palletFp = R.L1;
  const std::int32_t table = C.TableNumber(kWfPalletLines);
  if (palletFp <= 0 || table <= 0) return true;
  C.ForEachRecord(table, [&](std::int32_t fp, std::string_view rec) {
    if (!IsActiveRecord(rec) || rec.size() < sizeof(TPalleItemRecord)) return true;
    const TPalleItemRecord l = RecordAs<TPalleItemRecord>(rec);
    if (l.PalleFp != palletFp || !C.MayRead(table, fp, rec)) return true;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {std::to_string(l.Antall), std::to_string(l.VareFp),
                  std::to_string(l.FraktBrevItemFp), l.VareNavn.get()};
    List.Lines.push_back(std::move(line));
    return true;
  });
  return true;
}

}  // namespace

void RegisterWaybillFormFunctions() {
  RegisterListFilter(kWfLines, kWfLinesOfWaybill, WfLinesOfWaybill);
  RegisterQueryFunction(kWfPallets, kWfWhereIsPallet, WfWhereIsPallet);
  RegisterListBuilder(kWfPalletLines, kWfPalletLineList, WfPalletLineColumns);
}
