// What the waybill edit form and the ramp's scan-and-label screen ask of the
// stand-in server beyond the waybill functions:
//
//   "Palle"         2009        I1 pallet -> I1 the waybill line its lines
//                               are on (0: none), I2 that line's waybill
//                               (else the pallet's own waybill)
//
// The answers only cover records the session may read.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/lib/MyMath.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/TableIndexes.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"

namespace {

constexpr const char* kWfLines = "FraktbrevItem";
constexpr const char* kWfPallets = "Palle";
constexpr const char* kWfPalletLines = "PalleItem";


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
    C.ForEachRecordWhere(palletLines, table_index::PalletLinePallet, TIndexRange::Equal(palletFp),
                         [&](std::int32_t, std::string_view rec) {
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

}  // namespace

void RegisterWaybillFormFunctions() {
  RegisterQueryFunction(kWfPallets, PalleFn::WhereIsPallet, WfWhereIsPallet);
}
