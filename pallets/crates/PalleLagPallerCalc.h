#pragma once
// The arithmetic of making pallets from a delivery's crates: how many crates
// go on pallets in all (the delivered crates as they are, or the delivered
// kg converted into the item's units), how many pallets that proposes, the
// crates each new pallet gets, and how many boxes an existing pallet can
// still take. Qt-free, no server.

#include <cstdint>
#include <vector>

// The crates to put on pallets in all. Crates: the delivery's crates,
// rounded up. With ConvertKg and both kg figures above 0 the delivered kg
// (KgPerCrateDelivery x Crates) in units of KgPerUnitItem, to the nearest
// whole number, halves to the even neighbour; otherwise Crates.
std::int32_t LagPallerTotalCrates(std::int32_t Crates, double KgPerCrateDelivery,
                                  double KgPerUnitItem, bool ConvertKg);

// The proposed number of pallets for ToDo crates at PerPallet a pallet:
// ToDo / PerPallet rounded up; 0 when ToDo is not above 0. False (and
// nothing proposed) while PerPallet is not above 0.
bool LagPallerProposedPallets(std::int32_t ToDo, std::int32_t PerPallet, std::int32_t& Pallets);

// The crates of the one line of each of Pallets new pallets: PerPallet, but
// at most what is left of Remaining (never below 0); 95 at 44 a pallet on 3
// pallets gives 44, 44, 7, and a fourth pallet asked for gets 0.
std::vector<std::int32_t> LagPallerLineCrates(std::int32_t Remaining, std::int32_t Pallets,
                                              std::int32_t PerPallet);

// What filling an existing pallet proposes to add: the room left on the
// pallet (PerPallet - OnPallet) but at most ToPlace. PerPallet not above 0
// (no maximum known): ToPlace. Below 1 when the pallet is full or nothing is
// left to place.
std::int32_t FillPalletProposal(std::int32_t ToPlace, std::int32_t PerPallet,
                                std::int32_t OnPallet);

// Whether a pallet holding OnPallet boxes has no room left at PerPallet a
// pallet (never while PerPallet is not above 0).
bool FillPalletFull(std::int32_t PerPallet, std::int32_t OnPallet);
