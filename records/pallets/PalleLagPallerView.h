#pragma once
// The list of the pallets made from one delivery's crates: "Palle" list
// type 1010 with L1 the delivery's record number, shown in view 1006 (the
// one-line request and the line a save returns give a pallet's line in the
// same columns, with all of the pallet's lines counted).
//
// Columns (counted from 0): pallet number, when made, item, waybill number,
// kg and crates of the delivery on the pallet, the pallet's note.
//
// Qt-free, so that the stand-in server and the client use the same numbers.

#include <cstdint>

namespace PalleLagPallerView {
inline constexpr std::int16_t ListType = 1010;
inline constexpr std::int16_t View = 1006;
inline constexpr std::int32_t PalletColumn = 0;
inline constexpr std::int32_t KgColumn = 4;
inline constexpr std::int32_t CratesColumn = 5;
}  // namespace PalleLagPallerView
