/*
 * Turns crate counts and kg into pallet figures without any state: a total gives a proposed number
 * of pallets, and that number splits the crates into one line per pallet. Products and quotients
 * go through doubles and are clamped back to 32 bits.
 */
#include "pallets/crates/PalleLagPallerCalc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::int32_t ClampedInt(double Value) {
  // The comparison is negated so that a NaN also ends here, instead of reaching a cast that is
  // undefined for it.
  if (!(Value > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (!(Value < std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(Value);
}

}  // namespace

std::int32_t LagPallerTotalCrates(std::int32_t Crates, double KgPerCrateDelivery,
                                  double KgPerUnitItem, bool ConvertKg) {
  // 100 crates of 12 kg in units of 10 kg give 1200 / 10 = 120 units; a missing kg figure leaves
  // the 100.
  if (!ConvertKg || !(KgPerCrateDelivery > 0) || !(KgPerUnitItem > 0)) return Crates;
  // Whole numbers derived from kg: the nearest, halves to the even number.
  return ClampedInt(std::nearbyint(KgPerCrateDelivery * Crates / KgPerUnitItem));
}

bool LagPallerProposedPallets(std::int32_t ToDo, std::int32_t PerPallet, std::int32_t& Pallets) {
  if (PerPallet <= 0) return false;
  Pallets = ToDo <= 0 ? 0 : ClampedInt(std::ceil(static_cast<double>(ToDo) / PerPallet));
  return true;
}

std::vector<std::int32_t> LagPallerLineCrates(std::int32_t Remaining, std::int32_t Pallets,
                                              std::int32_t PerPallet) {
  std::vector<std::int32_t> lines;
  if (Pallets <= 0) return lines;
  lines.reserve(static_cast<std::size_t>(Pallets));
  std::int64_t left = std::max<std::int32_t>(0, Remaining);
  for (std::int32_t i = 0; i < Pallets; ++i) {
    const std::int64_t n = std::max<std::int64_t>(0, std::min<std::int64_t>(PerPallet, left));
    lines.push_back(static_cast<std::int32_t>(n));
    left -= n;
  }
  return lines;
}

std::int32_t FillPalletProposal(std::int32_t ToPlace, std::int32_t PerPallet,
                                std::int32_t OnPallet) {
  if (PerPallet <= 0) return ToPlace;
  // The subtraction is done in 64 bits so it cannot overflow; 44 a pallet with 50 on it gives -6.
  const std::int64_t room = static_cast<std::int64_t>(PerPallet) - OnPallet;
  return static_cast<std::int32_t>(std::min<std::int64_t>(ToPlace, room));
}

bool FillPalletFull(std::int32_t PerPallet, std::int32_t OnPallet) {
  return PerPallet > 0 && OnPallet >= PerPallet;
}
