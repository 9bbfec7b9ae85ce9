// The removal date of a field as a table of cases: a new field's twenty
// years, and the fruit kind's lifetime from the planting year.

#include <gtest/gtest.h>

#include <cstdint>

#include "fields/FeltCalc.h"
#include "foundation/lib/MyTime.h"

namespace {

std::int32_t RemovalDay(int D, int M, int Y) { return EncodeDayNumber(D, M, Y); }

TEST(FeltRemovalDay, ANewFieldIsToBeRemovedTwentyYearsAhead) {
  EXPECT_EQ(FeltNewRemovalDay(RemovalDay(17, 12, 2026)), RemovalDay(1, 12, 2046));
  EXPECT_EQ(FeltNewRemovalDay(RemovalDay(1, 1, 2024)), RemovalDay(1, 12, 2044));
}

TEST(FeltRemovalDay, TheFruitKindsLifetimeCountsFromThePlantingYear) {
  const struct {
    const char* Name;
    std::int32_t Planted;
    std::uint16_t Lifetime;
    std::int32_t Removal;
  } cases[] = {
      {"one-year culture", RemovalDay(1, 5, 2024), 1, RemovalDay(30, 12, 2024)},
      {"one-year culture planted on new year's eve", RemovalDay(31, 12, 2024), 1, RemovalDay(30, 12, 2024)},
      {"two years", RemovalDay(1, 5, 2024), 2, RemovalDay(31, 12, 2026)},
      {"fifteen years", RemovalDay(1, 5, 2024), 15, RemovalDay(31, 12, 2039)},
      {"an apple field of 2018, twenty-five years", RemovalDay(1, 5, 2018), 25, RemovalDay(31, 12, 2043)},
      // A kind that gives no lifetime: the new field's twenty years, not
      // out of production in its planting year.
      {"no lifetime", RemovalDay(1, 5, 2018), 0, RemovalDay(31, 12, 2038)},
      {"no planting date", 0, 25, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FeltRemovalDayOfKind(c.Planted, c.Lifetime), c.Removal) << c.Name;
}

}  // namespace
