#pragma once
// The counting rules of building pallets at a grading line's outlets,
// without a screen: how many kg a pallet position's outlets hold, when the
// kg make another crate, how many crates are still owed when the batch
// ends, and the outlet plan's file name per kind of fruit.

#include <array>
#include <cstdint>
#include <string>

#include "records/labels/GradingStatusRecord.h"

// Outlets per pallet position and positions per line end.
inline constexpr int OutletsPerPosition = 3;
inline constexpr int OutletPositions = 4;
// An outlet holding this many kg or less is ignored; a position whose
// outlets hold this many kg or less counts nothing.
inline constexpr double OutletMinKg = 0.05;
inline constexpr double PositionMinKg = 0.5;

// The outlets chosen in a position's three combos (1-26; 0: none).
using TOutletChoice = std::array<std::int32_t, OutletsPerPosition>;

// The kg of the exits chosen, each exit counted once however often it is
// chosen; exits of OutletMinKg or less are left out.
double OutletPositionKg(const TGradingStatus& Status, const TOutletChoice& Outlets);

// Whether one more crate is counted: the kg above PositionMinKg, and the
// kg not yet accounted for (Kg - KgTalt) more than one crate's kg. An item
// without kg per unit counts no crates.
bool OutletCountsCrate(double Kg, double KgTalt, double KgPrEnhet);

// The whole crates still owed by the kg when a batch ends: as many as
// OutletCountsCrate would count one poll after another (bounded).
std::int32_t OutletCratesOwed(double Kg, double KgTalt, double KgPrEnhet);

// Whether the position's pallet is full: the count reached the bar's
// maximum (above 0).
inline bool OutletPalletFull(std::int32_t Count, std::int32_t Maximum) {
  return Maximum > 0 && Count == Maximum;
}

// The plain file name of the outlet plan of a kind of fruit,
// "SortToPalle_" + main group + "-" + sub group, with every character that
// could lead out of the settings folder (path separators, drive colons,
// wildcards, control characters) and a leading dot made '_'. Empty when
// either group is blank.
std::string OutletPlanFileName(const std::string& MainGroup, const std::string& SubGroup);
