#pragma once
// What the delivery desk (the delivery overview and its actions) adds to
// the delivery record's contract: the views it lists, the sub-packer's
// adjustment function, and two fields the record layout keeps in reserved
// bytes: the production year and the stock booking of a home-packed
// delivery's finished goods.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstdint>
#include <cstring>

#include "records/deliveries/LeveringRecord.h"

namespace LeveringDeskView {
// The delivery overview's lists (view type LeveringView::ListType, L1 the
// member's record number (0: all members), L2 the first and L3 the last
// day (0: open), filter: seven flag characters, optionally ",LevSalgsOrg",
// then "|" + sales organisation, main group, sub group, quality, route,
// pickup point, unit, area, packing-house GLN, size limit, production
// year).
inline constexpr std::int16_t All = 1;
inline constexpr std::int16_t OfMember = 2;
inline constexpr std::int16_t Third = 3;
inline constexpr std::int16_t HomePacked = 1003;
inline constexpr std::int16_t HomePackedPriceGroups = 1004;
inline constexpr std::int16_t Expected = 1005;
inline constexpr std::int16_t HomePackedOfMember = 1006;
inline constexpr std::int16_t Weighed = 1008;
inline constexpr std::int16_t MemberDelivered = 1017;
inline constexpr std::int16_t MemberDeliveredOverNewYear = 1018;
inline constexpr std::int16_t MemberDeliveredPalletKg = 1020;
inline constexpr std::int16_t InStore = LeveringView::InStore;
inline constexpr std::int16_t InStoreUnderSize = LeveringView::InStoreUnderSize;
inline constexpr std::int16_t InStoreOverSize = LeveringView::InStoreOverSize;
inline constexpr std::int16_t OwnDeliveries = 1024;

// True for the view numbers above.
inline bool IsOverviewView(std::int32_t ViewNo) {
  switch (ViewNo) {
    case All: case OfMember: case Third: case HomePacked: case HomePackedPriceGroups:
    case Expected: case HomePackedOfMember: case Weighed: case MemberDelivered:
    case MemberDeliveredOverNewYear: case MemberDeliveredPalletKg: case InStore:
    case InStoreUnderSize: case InStoreOverSize: case OwnDeliveries:
      return true;
    default:
      return false;
  }
}
}  // namespace LeveringDeskView

namespace LeveringDeskFn {
// I1 a delivery's record number: a sub-packer's home-packed delivery is
// brought in line with the pallets and waybills made from it -> I1 1.
inline constexpr std::int16_t SubPackerAdjust = 2025;
}  // namespace LeveringDeskFn

// The production year, kept as the day number of 1 October of that year
// (0: none), in the four reserved bytes at 2638 (the bytes at 2614 hold the
// order an announced delivery was distributed from).
inline constexpr std::size_t kLeveringProdYearAt = 4;  // within the reserved bytes at 2634
inline std::int32_t LeveringProdYearDay(const TLeveringRecord& L) {
  std::int32_t day = 0;
  std::memcpy(&day, L.Reserved2634 + kLeveringProdYearAt, sizeof day);
  return day;
}
inline void SetLeveringProdYearDay(TLeveringRecord& L, std::int32_t Day) {
  std::memcpy(L.Reserved2634 + kLeveringProdYearAt, &Day, sizeof Day);
}

// The record number of the stock booking-in of a home-packed delivery's
// finished goods (0: none), in the first four reserved bytes at 2634.
inline std::int32_t LeveringVareBookFp(const TLeveringRecord& L) {
  std::int32_t fp = 0;
  std::memcpy(&fp, L.Reserved2634, sizeof fp);
  return fp;
}
inline void SetLeveringVareBookFp(TLeveringRecord& L, std::int32_t Fp) {
  std::memcpy(L.Reserved2634, &Fp, sizeof Fp);
}
static_assert(offsetof(TLeveringRecord, Reserved2634) == 2634);
