// The stand-in server's functions the goods receipt asks of tables outside
// the deliveries: the number of pallets made from a delivery ("Palle"
// 2011), counted from the pallet lines ("PalleItem") that name the
// delivery.
//
// Access: the pallet table's own rule (office logins read it) decides who
// may call the function; the delivery must be one the session may read.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "records/deliveries/LeveringRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/TableIndexes.h"
#include "standin/RecordHeader.h"

namespace receipt_functions {

constexpr const char* kDeliveries = "Levering";
constexpr const char* kPallets = "Palle";
constexpr const char* kPalletLines = "PalleItem";

constexpr const char* kDeliveryNotFound =
    "¦Levering ikke funnet¦Delivery not found¦Levering ikkje funnen¦¦";

// "Palle" 2011: I1 = the delivery's record number; I1 := the number of
// active pallets with an active line of that delivery, I2 = I3 = 0.
std::int32_t CountPalletsForDelivery(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t deliveryFp = q.I1;
  const std::int32_t deliveries = c.TableNumber(kDeliveries);
  std::string delivery;
  if (deliveryFp <= 0 || deliveries <= 0 || !c.ReadRecord(deliveries, deliveryFp, delivery) ||
      !IsActiveRecord(delivery) || !c.MayRead(deliveries, deliveryFp, delivery))
    return q.Refuse(c.Lan(kDeliveryNotFound));

  const std::int32_t lines = c.TableNumber(kPalletLines);
  const std::int32_t pallets = c.TableNumber(kPallets);
  std::set<std::int32_t> palletFps;
  if (lines > 0) {
    c.ForEachRecordWhere(lines, table_index::PalletLineDelivery, TIndexRange::Equal(deliveryFp),
                         [&](std::int32_t, std::string_view record) {
      if (!IsActiveRecord(record)) return true;
      const TPalleItemRecord line = RecordAs<TPalleItemRecord>(record);
      if (line.LevFp == deliveryFp && line.PalleFp > 0) palletFps.insert(line.PalleFp);
      return true;
    });
  }
  std::int32_t count = 0;
  for (const std::int32_t fp : palletFps) {
    std::string pallet;
    if (pallets > 0 && c.ReadRecord(pallets, fp, pallet) && IsActiveRecord(pallet)) ++count;
  }
  q.I1 = count;
  q.I2 = 0;
  q.I3 = 0;
  q.S1.clear();
  q.S2.clear();
  q.S3.clear();
  return 1;
}

}  // namespace receipt_functions

void RegisterReceiptFunctions() {
  RegisterQueryFunction(receipt_functions::kPallets, PalleFn::CountForDelivery,
                        receipt_functions::CountPalletsForDelivery);
}
