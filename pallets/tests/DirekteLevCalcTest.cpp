// The direct delivery's rules without a screen: which lines generate, how a
// count goes onto pallets, and the kg-per-unit check of a fruit unit.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pallets/direct/DirekteLevCalc.h"

namespace {

// The rules are called directly with plain values or a record filled by hand, so no server, form
// or fixture is needed. The first two tests run tables of cases around the limits, and the last
// one spoils one condition at a time on the lines of a record.
TEST(DirekteLevCalc, ACountGoesOntoPalletsOfTheItemsUnitsPerPalletAndAlwaysEnds) {
  struct Case {
    const char* name;
    std::int32_t count, perPallet;
    bool building;
    std::vector<std::int32_t> pallets;
  };
  // Full pallets come first and the rest last, and an exact multiple leaves no empty pallet: 20 at
  // 10 gives two, not three. Taking off zero or a negative number would never use up the count, so
  // such items get a single pallet.
  const Case cases[] = {
      {"25 at 10", 25, 10, true, {10, 10, 5}},
      {"20 at 10", 20, 10, true, {10, 10}},
      {"fewer than a pallet", 7, 10, true, {7}},
      {"no units per pallet: one pallet", 25, 0, true, {25}},
      {"negative units per pallet: one pallet", 25, -3, true, {25}},
      {"without pallet building the common pallet", 25, 10, false, {25}},
      {"nothing to put on a pallet", 0, 10, true, {}},
      {"a negative count", -4, 10, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DirekteLevPalletCounts(c.count, c.perPallet, c.building), c.pallets);
  }
}

TEST(DirekteLevCalc, AnItemsKgPerUnitMayDifferFromItsUnitsByOneHundredthOfAKg) {
  struct Case {
    double item, unit;
    bool agrees;
  };
  // The limit itself counts as agreeing. As doubles, 20.01 - 20.0 comes out slightly above 0.01,
  // so a bare comparison with 0.01 would refuse that case.
  const Case cases[] = {{20.0, 20.0, true},   {20.005, 20.0, true}, {19.995, 20.0, true},
                        {20.01, 20.0, true},  {20.02, 20.0, false}, {19.98, 20.0, false},
                        {10.0, 20.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + " against " + std::to_string(c.unit));
    EXPECT_EQ(DirekteLevUnitKgAgrees(c.item, c.unit), c.agrees);
  }
}

TEST(DirekteLevCalc, OnlyCompleteLinesGenerateAndACountWithoutMainGroupIsNamed) {
  TDirekteLevRecord r{};
  auto line = [&r](int n, const char* main, const char* sub, const char* unit, std::int32_t count,
                   std::int32_t item) {
    TDirekteLevLinje& l = r.Linje[n];
    l.HovedGruppe.set(main);
    l.UnderGruppe.set(sub);
    l.Enhet.set(unit);
    l.Antall = count;
    l.VareFp = item;
  };
  line(0, "EPLE", "AROMA", "KASSE20", 5, 7);
  line(1, "EPLE", "", "KASSE20", 5, 7);
  line(2, "EPLE", "AROMA", "KASSE20", 0, 7);
  line(3, "EPLE", "AROMA", "KASSE20", 5, 0);
  // A blank main group makes the line unusable, but with a count of 0 it is not reported, so the
  // search below still returns 0 for none.
  line(4, " ", "AROMA", "KASSE20", 0, 7);
  EXPECT_TRUE(DirekteLevLineUsable(r.Linje[0]));
  for (int n = 1; n < DirekteLevLines; ++n) EXPECT_FALSE(DirekteLevLineUsable(r.Linje[n])) << n;
  EXPECT_EQ(DirekteLevLineWithoutMainGroup(r), 0);
  // With a count of 3 the missing main group is reported, as a line number from 1: index 5 gives
  // 6.
  line(5, "", "AROMA", "KASSE20", 3, 7);
  EXPECT_EQ(DirekteLevLineWithoutMainGroup(r), 6);
}

}  // namespace
