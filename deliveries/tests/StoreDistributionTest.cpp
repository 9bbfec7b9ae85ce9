// The "Lager" tab's bookkeeping: the rows the goods receipt shows after the
// user typed a row, the crate count, or the figures changed; bulk
// deliveries; the received date typed; the out-of-store date.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "deliveries/receipt/StoreDistribution.h"

namespace {

using store::TDeliveryFigures;
using store::TReceivedAction;
using store::TStoreSheet;

using Crates6 = std::array<double, 7>;  // [1..6]; [0] unused

// One call of Distribute: the sheet before, what the user touched, and the sheet and date action
// expected after. Kilos are left out because they follow from the crates at 20 kg each.
struct DistributionCase {
  std::string Name;
  double DeliveryCrates;
  Crates6 Before;        // crates of rows 1-6 before, kg := crates x 20
  int Changed;           // row the user changed, 0 crates typed, -1 recompute
  int FocusRow;          // crate edit with the focus (0: none)
  Crates6 After;         // crates of rows 1-6 after
  TReceivedAction Received;
  // Zero means not received yet. The defaults let most cases leave out the last two fields.
  double ReceivedBefore = 0;
  bool RegisterIntoStore = false;
};

// Mean 20 kg per crate throughout (nominal 20, nothing weighed).
TDeliveryFigures Figures(double Crates, double Received, bool Register) {
  // Estimate and nominal weight agree, so 10 crates give 200 kg by either route. The weighing
  // fields are left alone; tests that need them set them afterwards.
  TDeliveryFigures d;
  d.Crates = Crates;
  d.NominalKgPerUnit = 20;
  d.EstimatedKg = Crates * 20;
  d.ReceivedDateTime = Received;
  d.RegisterIntoStore = Register;
  return d;
}

// Fills rows 1 to 6, so 4 crates become 80 kg. Row 7, the total, is left for the code under test
// to fill.
TStoreSheet Sheet(const Crates6& Crates) {
  TStoreSheet s;
  for (int r = 1; r <= 6; ++r) s[r] = {Crates[r], Crates[r] * 20};
  return s;
}

// In these cases the rows end up adding to the delivery's crates. The date action follows from
// where the crates stand: Clear when the producer row holds everything, StampNow when a part holds
// some and no date is set, Keep when a date is already there or the delivery has no crates.
const std::vector<DistributionCase>& Cases() {
  using A = TReceivedAction;
  // Lowering to 3 crates with 4, 3, 1 and 2 in rows 1, 2, 5 and 6 takes away 7: 2 from the
  // producer, 1 from part 5, 3 from part 2 and 1 from part 1. The changed row is passed over: with
  // 2, 9 and 1 in rows 1, 3 and 6 and row 3 typed, the 2 too many come from the producer and part
  // 1. When registering into store, the difference goes to part 1 alone, so 5 falls to 2 for a
  // delivery lowered from 10 to 7.
  static const std::vector<DistributionCase> cases = {
      {"TenTypedIntoPart1EmptiesTheProducerRow", 10, {0, 10, 0, 0, 0, 0, 10}, 1, 1,
       {0, 10, 0, 0, 0, 0, 0}, A::StampNow},
      {"FourTypedIntoPart2ComeFromPart1", 10, {0, 6 + 4, 4, 0, 0, 0, 0}, 2, 2,
       {0, 6, 4, 0, 0, 0, 0}, A::StampNow},
      {"RaisedCratesGoToTheProducer", 12, {0, 10, 0, 0, 0, 0, 0}, 0, 0,
       {0, 10, 0, 0, 0, 0, 2}, A::StampNow},
      {"Part1LoweredMovesTheRestToPart2", 10, {0, 8, 0, 0, 0, 0, 0}, 1, 1,
       {0, 8, 2, 0, 0, 0, 0}, A::StampNow},
      {"LoweredCratesComeFromTheProducerThenPart5Down", 3, {0, 4, 3, 0, 0, 1, 2}, 0, 0,
       {0, 3, 0, 0, 0, 0, 0}, A::StampNow},
      {"LoweredByThreeTakesTheProducerRowAndPart5", 7, {0, 4, 3, 0, 0, 1, 2}, 0, 0,
       {0, 4, 3, 0, 0, 0, 0}, A::StampNow},
      {"NothingHeldPutsEverythingAtTheProducer", 10, {0, 0, 0, 0, 0, 0, 0}, -1, 0,
       {0, 0, 0, 0, 0, 0, 10}, A::Clear},
      {"RecomputeWithoutDifferenceKeepsTheRows", 10, {0, 6, 0, 0, 0, 0, 4}, -1, 0,
       {0, 6, 0, 0, 0, 0, 4}, A::StampNow},
      {"ReceivedDeliveryIsNotStampedAgain", 10, {0, 6, 0, 0, 0, 0, 4}, -1, 0,
       {0, 6, 0, 0, 0, 0, 4}, A::Keep, 46000.5},
      {"AllAtTheProducerClearsTheReceivedDate", 10, {0, 0, 0, 0, 0, 0, 10}, 6, 6,
       {0, 0, 0, 0, 0, 0, 10}, A::Clear, 46000.5},
      {"TakingSkipsTheChangedRow", 10, {0, 2, 0, 9, 0, 0, 1}, 3, 3,
       {0, 1, 0, 9, 0, 0, 0}, A::StampNow},
      {"RegisteringIntoStorePutsTheDifferenceIntoPart1", 12, {0, 10, 0, 0, 0, 0, 0}, 0, 0,
       {0, 12, 0, 0, 0, 0, 0}, A::StampNow, 0, true},
      {"RegisteringIntoStoreLowersPart1", 7, {0, 5, 5, 0, 0, 0, 0}, 0, 0,
       {0, 2, 5, 0, 0, 0, 0}, A::StampNow, 0, true},
      {"NoCratesEmptiesEveryRow", 0, {0, 5, 5, 0, 0, 0, 3}, 0, 0,
       {0, 0, 0, 0, 0, 0, 0}, A::Keep},
  };
  return cases;
}

class StoreDistribution : public ::testing::TestWithParam<DistributionCase> {};

TEST_P(StoreDistribution, RowsAndReceivedDate) {
  const DistributionCase& c = GetParam();
  TStoreSheet s = Sheet(c.Before);
  // The focus is part of the input: it tells which crate edit the user is typing in.
  s.FocusRow = c.FocusRow;
  const TReceivedAction action =
      store::Distribute(s, Figures(c.DeliveryCrates, c.ReceivedBefore, c.RegisterIntoStore), c.Changed);
  for (int r = 1; r <= 6; ++r) {
    EXPECT_DOUBLE_EQ(s[r].Crates, c.After[r]) << "row " << r;
    EXPECT_DOUBLE_EQ(s[r].Kg, c.After[r] * 20) << "row " << r;
  }
  // Row 7 must be the sum of the others. The sum is taken from the expected figures, so a wrong
  // row can't hide a wrong total.
  double sum = 0;
  for (int r = 1; r <= 6; ++r) sum += c.After[r];
  EXPECT_DOUBLE_EQ(s[7].Crates, sum);
  EXPECT_DOUBLE_EQ(s[7].Kg, sum * 20);
  EXPECT_EQ(action, c.Received);
}

// The case names become test names, so they have to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Rows, StoreDistribution, ::testing::ValuesIn(Cases()),
                         [](const auto& Info) { return Info.param.Name; });

// Three sources of kilos in turn: the weighed mean of 110 / 5 = 22 kg, the extrapolated total, and
// the nominal 20 kg when the mean is useless.
TEST(StoreDistributionMean, WeighedCratesSetTheMeanAndTheExtrapolatedTotalTheRecompute) {
  TDeliveryFigures d = Figures(10, 46000.5, false);
  d.WeighedKg = 110;
  d.CratesWeighed = 5;  // 22 kg a crate
  EXPECT_DOUBLE_EQ(store::MeanKgPerCrate(d), 22);
  EXPECT_DOUBLE_EQ(store::TotalKg(d), 110);
  TStoreSheet s = Sheet({0, 10, 0, 0, 0, 0, 0});
  store::Distribute(s, d, store::kRecompute);
  // The mean of the 5 weighed crates is applied to all 10: 10 x 22 = 220, although TotalKg is
  // still the 110 actually weighed.
  EXPECT_DOUBLE_EQ(s[1].Kg, 220);
  // The extrapolated total, once shown, sets the kg of every row.
  d.ExtrapolatedShown = true;
  d.ExtrapolatedKg = 230;
  EXPECT_DOUBLE_EQ(store::TotalKg(d), 230);
  store::Distribute(s, d, store::kRecompute);
  // Part 1 holds every crate, so it gets the whole 230 and not 10 x 22.
  EXPECT_DOUBLE_EQ(s[1].Kg, 230);
  EXPECT_DOUBLE_EQ(s[7].Kg, 230);
  // A mean that rounds to nothing falls back to the unit's nominal figure.
  d.CratesWeighed = 1;
  // 0.0005 kg on one crate is more than zero but rounds to nothing, so it must not be used as a
  // mean.
  d.WeighedKg = 0.0005;
  EXPECT_DOUBLE_EQ(store::MeanKgPerCrate(d), 20);
}

TEST(StoreDistributionMean, KgTypedInAPartSetsItsCratesUnlessItsCrateEditHasTheFocus) {
  TDeliveryFigures d = Figures(10, 46000.5, false);
  TStoreSheet s = Sheet({0, 10, 0, 0, 0, 0, 0});
  // The sheet is inconsistent on purpose, 10 crates with 120 kg, as it is just after the user
  // typed the kilos.
  s[1].Kg = 120;  // typed: 6 crates' worth
  s.FocusRow = 1;
  // Same row, but the focus is on its kilos, so they are taken as typed and the crates are worked
  // out: 120 / 20 = 6.
  s.FocusOnKg = true;
  store::Distribute(s, d, 1);
  EXPECT_DOUBLE_EQ(s[1].Crates, 6);
  EXPECT_DOUBLE_EQ(s[1].Kg, 120);
}

// The rows held before and the changed row don't matter here. The 9.5 crates are shown as 10,
// while the kilos stay those of 9.5 crates: 9.5 x 20 = 190.
TEST(StoreDistributionMember, AMemberLoginShowsEveryCrateAtTheProducer) {
  TDeliveryFigures d = Figures(9.5, 46000.5, false);
  d.MemberLogin = true;
  TStoreSheet s = Sheet({0, 4, 3, 0, 0, 0, 2});
  store::Distribute(s, d, 1);
  for (int r = 1; r <= 5; ++r) EXPECT_DOUBLE_EQ(s[r].Crates, 0) << r;
  EXPECT_DOUBLE_EQ(s[6].Crates, 10);
  EXPECT_DOUBLE_EQ(s[6].Kg, 190);
  EXPECT_DOUBLE_EQ(s[7].Crates, 10);
  EXPECT_DOUBLE_EQ(s[7].Kg, 190);
}

// A bulk delivery is one crate with a weight. The first figures are the kilos standing in part 1
// and at the producer before the call, the last two the rows expected after it.
struct BulkCase {
  std::string Name;
  double Received;
  int Changed;
  double Part1Kg, ProducerKg;  // typed before
  store::TStoreRow Part1, Producer;
};

class StoreDistributionBulk : public ::testing::TestWithParam<BulkCase> {};

TEST_P(StoreDistributionBulk, OneCrateAndTheKg) {
  const BulkCase& c = GetParam();
  TDeliveryFigures d = Figures(1, c.Received, false);
  d.Bulk = true;
  // No weight per unit: the kilos can't be derived from a crate count, so the estimate of 800 is
  // what gets shared out.
  d.NominalKgPerUnit = 0;
  d.EstimatedKg = 800;
  TStoreSheet s;
  s[1] = {1, c.Part1Kg};
  s[6] = {0, c.ProducerKg};
  store::Distribute(s, d, c.Changed);
  EXPECT_DOUBLE_EQ(s[1].Crates, c.Part1.Crates);
  EXPECT_DOUBLE_EQ(s[1].Kg, c.Part1.Kg);
  EXPECT_DOUBLE_EQ(s[6].Crates, c.Producer.Crates);
  EXPECT_DOUBLE_EQ(s[6].Kg, c.Producer.Kg);
  // The total stays at one crate even in the case where part 1 and the producer both show one, so
  // for bulk it isn't the sum of the rows.
  EXPECT_DOUBLE_EQ(s[7].Crates, 1);
  EXPECT_DOUBLE_EQ(s[7].Kg, 800);
}

// The 300 kg typed before in the first case is dropped, since nothing has been received. Once
// received, typing in one row gives the other the rest: 500 in part 1 leaves 300 at the producer,
// and 300 at the producer leaves 500 in part 1.
INSTANTIATE_TEST_SUITE_P(
    Bulk, StoreDistributionBulk,
    ::testing::Values(BulkCase{"NotReceivedStandsAtTheProducer", 0, 0, 300, 0, {0, 0}, {1, 800}},
                      BulkCase{"ReceivedStandsInPart1", 46000.5, 0, 0, 0, {1, 800}, {0, 0}},
                      BulkCase{"Part1KgTypedLeavesTheRestAtTheProducer", 46000.5, 1, 500, 0,
                               {1, 500}, {1, 300}},
                      BulkCase{"ProducerKgTypedLeavesTheRestInPart1", 46000.5, 6, 0, 300, {1, 500},
                               {0, 300}}),
    [](const auto& Info) { return Info.param.Name; });

TEST(StoreDistributionBulkStore, TheKgGoesToPart1OnceReceived) {
  TStoreSheet s;
  store::SetBulkStore(s, 640, false);
  EXPECT_DOUBLE_EQ(s[6].Crates, 1);
  EXPECT_DOUBLE_EQ(s[6].Kg, 640);
  EXPECT_DOUBLE_EQ(s[1].Kg, 0);
  EXPECT_DOUBLE_EQ(s[7].Kg, 640);
  // The same sheet is used again with another weight, so the test sees both the new kilos and the
  // producer row being emptied.
  store::SetBulkStore(s, 650, true);
  EXPECT_DOUBLE_EQ(s[1].Crates, 1);
  EXPECT_DOUBLE_EQ(s[1].Kg, 650);
  EXPECT_DOUBLE_EQ(s[6].Crates, 0);
  EXPECT_DOUBLE_EQ(s[6].Kg, 0);
}

// The two dates are passed as new, then old. The last argument, 215, differs from the estimate of
// 200, so the result shows which of the two was used.
TEST(StoreDistributionReceivedDate, ClearingItMovesEverythingToTheProducerAndSettingItBack) {
  TDeliveryFigures d = Figures(10, 46000.5, false);
  d.WeighedKg = 0;
  d.EstimatedKg = 200;
  TStoreSheet s = Sheet({0, 6, 0, 3, 0, 0, 1});
  // Cleared: the delivery's kg at the producer.
  EXPECT_FALSE(store::ReceivedDateChanged(s, d, 0, 46000.5, 215));
  for (int r = 1; r <= 5; ++r) EXPECT_DOUBLE_EQ(s[r].Crates, 0) << r;
  EXPECT_DOUBLE_EQ(s[6].Crates, 10);
  EXPECT_DOUBLE_EQ(s[6].Kg, 215);
  EXPECT_DOUBLE_EQ(s[7].Kg, 215);
  // Set again: everything into part 1, the estimate as kg (nothing weighed).
  EXPECT_TRUE(store::ReceivedDateChanged(s, d, 46002.25, 0, 215));
  EXPECT_DOUBLE_EQ(s[1].Crates, 10);
  EXPECT_DOUBLE_EQ(s[1].Kg, 200);
  EXPECT_DOUBLE_EQ(s[6].Crates, 0);
  EXPECT_DOUBLE_EQ(s[7].Crates, 10);
  // Less than a day away, or crates in part 2: nothing moves.
  TStoreSheet t = Sheet({0, 4, 2, 0, 0, 0, 4});
  EXPECT_FALSE(store::ReceivedDateChanged(t, d, 46010.0, 40000, 215));
  EXPECT_DOUBLE_EQ(t[1].Crates, 4);
  EXPECT_DOUBLE_EQ(t[6].Crates, 4);
  TStoreSheet u = Sheet({0, 4, 0, 0, 0, 0, 6});
  // The dates lie 0.4 days apart, a mere change of the time of day.
  EXPECT_FALSE(store::ReceivedDateChanged(u, d, 46000.9, 46000.5, 215));
  EXPECT_DOUBLE_EQ(u[6].Crates, 6);
}

TEST(StoreDistributionOutDates, TheLatestOutDateOfThePartsHoldingKg) {
  TStoreSheet s = Sheet({0, 4, 3, 0, 0, 0, 0});
  // Indexed by part number, so [0] is unused.
  std::array<std::int32_t, 6> out{0, 46010, 46012, 46020, 0, 0};
  // Part 3 holds no kg: its date does not count.
  EXPECT_EQ(store::OutOfStoreDate(s, out), 46012);
  // A part that holds kilos but has no date means the delivery isn't out of store as a whole, so
  // the answer is 0 and not the date of part 1.
  out[2] = 0;
  EXPECT_EQ(store::OutOfStoreDate(s, out), 0);
  // Fills in part 2 alone: part 1 keeps its own date, and part 4 holds nothing and so gets none.
  store::FillOutDates(s, out, 46030);
  EXPECT_EQ(out[1], 46010);
  EXPECT_EQ(out[2], 46030);
  EXPECT_EQ(out[3], 46020);
  EXPECT_EQ(out[4], 0);
  // The dates are still filled in, but without kilos none of them counts.
  EXPECT_EQ(store::OutOfStoreDate(TStoreSheet{}, out), 0);
}

}  // namespace
