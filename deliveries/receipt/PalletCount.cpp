/*
 * Sends the pallet table's count request for one delivery over dBLink and hands the three answers
 * on only when the request succeeded with a positive result.
 */
#include "deliveries/receipt/PalletCount.h"

#include <string>

#include "foundation/entity/dBView.h"
#include "foundation/net/dBLink.h"
#include "records/pallets/PalleRecord.h"

bool GetDeliveryPalletCounts(std::int32_t DeliveryFp, std::int32_t& Pallets, std::int32_t& Second,
                             std::int32_t& Third) {
  Pallets = Second = Third = 0;
  if (DeliveryFp <= 0 || !dBLink) return false;
  TdbView* pallets = TableList.Find("Palle");
  if (!pallets || pallets->TableNo <= 0) return false;
  // i1 carries the delivery number in and the first count out, so it is copied to Pallets only
  // after the query has succeeded.
  std::int32_t i1 = DeliveryFp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(pallets->TableNo, PalleFn::CountForDelivery, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return false;
  Pallets = i1;
  Second = i2;
  Third = i3;
  return true;
}

std::int32_t CountPalletsForDelivery(std::int32_t DeliveryFp) {
  std::int32_t pallets = 0, second = 0, third = 0;
  GetDeliveryPalletCounts(DeliveryFp, pallets, second, third);
  return pallets;
}
