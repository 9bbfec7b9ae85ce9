#pragma once
// The server functions and list views of the crop graphs (tree ages and
// the production plan) and of the yield per area lists.
//
// Qt-free.

#include <cstdint>

// The tree-age counts ("Felt" function 2005, request 59): I1 the member's
// record number (0: every member), I2 0, text "flags|kind|variety|sales
// org|department record number"; the 224-byte reply holds 46 32-bit counts
// of trees for the ages -5 ... 40 (age = this year - planting year, so a
// planting planned five years ahead has age -5), the count of age x at
// offset 4 × (x + 5); the rest is zero. Flags: a correction digit (read
// past), "K" consumption, "I" industry (neither: every use), "S"
// conventional, "E" organic (neither: both).
namespace FeltAgeFn {
inline constexpr std::int16_t AgeCounts = 2005;
inline constexpr int FirstAge = -5;
inline constexpr int LastAge = 40;
inline constexpr int Ages = LastAge - FirstAge + 1;  // 46 bars
inline constexpr std::int32_t BlockSize = 224;
}  // namespace FeltAgeFn
static_assert(FeltAgeFn::Ages * 4 <= FeltAgeFn::BlockSize);

// The plantings of one age, a list of "Felt": P1 1, L1 the member's record
// number (0: all), L2 the age, L3 the department's record number (0: all);
// filter "flags|kind|variety" as the age counts'.
namespace FeltAgeView {
inline constexpr std::int16_t PlantingsType = 1003;
inline constexpr std::int16_t Plantings = 1;
}  // namespace FeltAgeView

// The yield per area, lists of "Medlem" (view number 1001):
//   1008 one line a producer: P1 (1 unless given), L1 the minimum field age
//        in years, L2 the minimum kg, L3 the year; filter "sales org|main
//        group|sub group". Columns: member number, name, area (da), kg,
//        kg per da. Column 2 is the area and column 3 the kg.
//   1009 one line a variety: P1 1, L1 the member's record number (0: all),
//        L2 the minimum field age, L3 the year; filter the main group.
//        Columns: variety, area (da), kg, kg per da.
// A field counts when it is in production in the year and its age (year -
// planting year) is at least the minimum; the kg are those of the year's
// deliveries (a delivery that names fields shares its kg among them by
// their crates).
namespace YieldView {
inline constexpr std::int16_t PerProducerType = 1008;
inline constexpr std::int16_t PerVarietyType = 1009;
inline constexpr std::int16_t Number = 1001;
inline constexpr int AreaColumn = 2;
inline constexpr int KgColumn = 3;
}  // namespace YieldView
