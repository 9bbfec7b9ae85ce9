// The delivery calculations on delivery records laid out as the table
// "Levering" stores them.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "deliveries/LeveringCalc.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/UiBridge.h"
#include "testsupport/RawRecords.h"
#include "testsupport/TestSupport.h"

namespace {

// A delivery as raw bytes, its fields put at their places in the record.
using RawLevering = testsupport::RawRecord<TLeveringRecord>;

TLeveringRecord Blank() { return testsupport::Zeroed<TLeveringRecord>(); }

TLeveringRecord Delivery(double crates, std::int32_t weighedCrates, double kgWeighed,
                         double kgPerCrate, double kgEstimated = 0) {
  TLeveringRecord r = Blank();
  r.AntKasser = crates;
  r.KasserVegd = weighedCrates;
  r.KgVegd = kgWeighed;
  r.KgPrKasse = kgPerCrate;
  r.KgEstimert = kgEstimated;
  return r;
}

class LeveringCalcMessages : public ::testing::Test {
 protected:
  void SetUp() override { SetUiBridge(&ui); }
  void TearDown() override { SetUiBridge(nullptr); }
  TPlainUiBridge ui;
};

}  // namespace

TEST(LeveringCalc, LeveringKgAddsTheCratesNotWeighed) {
  struct Case {
    double crates;
    std::int32_t weighed;
    double kgWeighed, kgPerCrate, kgEstimated, expected;
  } cases[] = {
      {10, 2, 40, 18, 0, 184},      // fewer than 3 weighed: the nominal kg per crate
      {10, 4, 80, 18, 0, 200},      // 3 or more weighed: their mean
      {10, 10, 195, 18, 170, 195},  // all weighed: the weighed kg
      {10, 12, 230, 18, 170, 230},  // more weighed than delivered: the weighed kg
      {10, 0, 0, 18, 170, 170},     // none weighed: the estimate
      {10, 0, 150, 18, 170, 150},   // weighed in bulk: the weighed kg
      {10, 2, 40, 0, 170, 40},      // bulk delivery (no nominal kg): the weighed kg
      {2.05, 2, 40, 18, 0, 40},     // a remainder of 0.1 crate or less counts nothing
      {2.5, 2, 40, 18, 0, 49},      // half a crate more at the nominal kg
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(LeveringKg(Delivery(c.crates, c.weighed, c.kgWeighed, c.kgPerCrate,
                                         c.kgEstimated)),
                     c.expected)
        << c.crates << " crates, " << c.weighed << " weighed";
  }
}

TEST(LeveringCalc, LeveringKgReadsTheFieldsAtTheirPlacesInTheRecord) {
  RawLevering raw;
  raw.Put<double>(277, 10);   // crates delivered
  raw.Put<double>(285, 18);   // nominal kg per crate
  raw.Put<double>(293, 999);  // estimated kg (not used: kg were weighed)
  raw.Put<double>(301, 40);   // weighed kg
  raw.Put<double>(309, 5);    // overweight percentage
  raw.Put<std::int32_t>(1333, 2);  // crates weighed
  const TLeveringRecord r = raw.Record();
  EXPECT_DOUBLE_EQ(LeveringKg(r), 184);
  EXPECT_DOUBLE_EQ(LeveringKgLessOvervekt(r), 184.0 / 105 * 100);
}

TEST(LeveringCalc, KgLessOvervekt) {
  EXPECT_DOUBLE_EQ(KgLessOvervekt(105, 5), 100);
  EXPECT_DOUBLE_EQ(KgLessOvervekt(100, 0), 100);
  // A percentage that would divide by zero or turn the sign deducts nothing.
  EXPECT_DOUBLE_EQ(KgLessOvervekt(100, -100), 100);
  EXPECT_DOUBLE_EQ(KgLessOvervekt(100, -150), 100);
}

TEST(LeveringCalc, KgPerKasse) {
  EXPECT_DOUBLE_EQ(KgPerKasse(4, 10, 150, 80), 20);   // the weighed crates' mean
  EXPECT_DOUBLE_EQ(KgPerKasse(0, 10, 150, 190), 19);  // weighed in bulk
  EXPECT_DOUBLE_EQ(KgPerKasse(0, 10, 150, 0), 15);    // the estimate
  EXPECT_DOUBLE_EQ(KgPerKasse(4, 10, 150, 0), 15);    // crates counted, no kg yet
  EXPECT_DOUBLE_EQ(KgPerKasse(0, 0, 150, 190), 0);    // no crates
  EXPECT_DOUBLE_EQ(KgPerKasse(0, 10, 0, 0), 0);
}

TEST_F(LeveringCalcMessages, LeveringGetFeltKgSharesTheKgByTheFieldsCrates) {
  TLeveringRecord r = Delivery(10, 0, 0, 18, 200);
  r.FeltRad[0] = {};
  r.FeltRad[0].FeltFp = 11;
  r.FeltRad[0].Kasser = 4;
  r.FeltRad[1].FeltFp = 12;
  r.FeltRad[1].Kasser = 6;
  r.FeltRad[2].FeltFp = 0;  // no field: nothing, whatever its crates
  r.FeltRad[2].Kasser = 3;
  EXPECT_DOUBLE_EQ(LeveringGetFeltKg(r, 1), 80);
  EXPECT_DOUBLE_EQ(LeveringGetFeltKg(r, 2), 120);
  EXPECT_DOUBLE_EQ(LeveringGetFeltKg(r, 3), 0);
  EXPECT_DOUBLE_EQ(LeveringGetFeltKg(r, 5), 0);
  EXPECT_TRUE(ui.Messages.empty());
  // A delivery without crates has no share to give.
  r.AntKasser = 0;
  EXPECT_DOUBLE_EQ(LeveringGetFeltKg(r, 1), 0);
}

TEST_F(LeveringCalcMessages, LeveringGetFeltKgReportsAnEntryOutsideOneToFive) {
  TLeveringRecord r = Delivery(10, 0, 0, 18, 200);
  EXPECT_DOUBLE_EQ(LeveringGetFeltKg(r, 6), 0);
  EXPECT_DOUBLE_EQ(LeveringGetFeltKg(r, 0), 0);
  ASSERT_EQ(ui.Messages.size(), 2u);
  EXPECT_EQ(ui.Messages[0].text, "Levering.LeveringGetFeltKg: FieldNr = 6");
  EXPECT_EQ(ui.Messages[0].type, TMsgDlgType::Error);
  EXPECT_EQ(ui.Messages[1].text, "Levering.LeveringGetFeltKg: FieldNr = 0");
}

TEST(LeveringCalc, BookOutPutsAllCratesAndKgInPartOneWhenThePartsAreEmpty) {
  TLeveringRecord r = Delivery(12, 0, 250.5, 20, 240);
  r.LagerRad[2].Kasser = 0.05;  // less than 0.1 crate in store: counts as empty
  r.LagerRad[2].DatoUt = 44000;
  LeveringBookOut(r, 45000);
  EXPECT_EQ(r.DatoUt, 45000);
  EXPECT_DOUBLE_EQ(r.LagerRad[0].Kasser, 12);
  EXPECT_EQ(r.LagerRad[0].Kg, 250);  // halves to the even neighbour
  EXPECT_EQ(r.LagerRad[0].DatoUt, 45000);
  for (int i = 1; i < LeveringLagerRader; ++i) {
    EXPECT_DOUBLE_EQ(r.LagerRad[i].Kasser, 0) << i;
    EXPECT_EQ(r.LagerRad[i].Kg, 0) << i;
    EXPECT_EQ(r.LagerRad[i].DatoUt, 0) << i;
  }

  // Nothing weighed: the estimated kg.
  TLeveringRecord e = Delivery(12, 0, 0, 20, 239.7);
  LeveringBookOut(e, 45000);
  EXPECT_EQ(e.LagerRad[0].Kg, 240);
}

TEST(LeveringCalc, BookOutKeepsEarlierDatesOfPartsWithCrates) {
  TLeveringRecord r = Delivery(12, 0, 250, 20, 0);
  r.LagerRad[0].Kasser = 5;
  r.LagerRad[0].Kg = 100;
  r.LagerRad[0].DatoUt = 0;
  r.LagerRad[1].Kasser = 4;
  r.LagerRad[1].Kg = 80;
  r.LagerRad[1].DatoUt = 44990;  // earlier: kept
  r.LagerRad[2].Kasser = 3;
  r.LagerRad[2].Kg = 70;
  r.LagerRad[2].DatoUt = 45010;  // later: moved to the date
  r.LagerRad[3].DatoUt = 45005;  // no crates: no date
  LeveringBookOut(r, 45000);
  EXPECT_EQ(r.DatoUt, 45000);
  EXPECT_EQ(r.LagerRad[0].DatoUt, 45000);
  EXPECT_EQ(r.LagerRad[1].DatoUt, 44990);
  EXPECT_EQ(r.LagerRad[2].DatoUt, 45000);
  EXPECT_EQ(r.LagerRad[3].DatoUt, 0);
  // The parts themselves stay as they were.
  EXPECT_DOUBLE_EQ(r.LagerRad[0].Kasser, 5);
  EXPECT_EQ(r.LagerRad[1].Kg, 80);
}

TEST(LeveringCalc, BookOutWithoutADateUsesTheDeliverysOwnDateElseToday) {
  testsupport::FixedClock clock(testsupport::DateTimeOf(2024, 10, 1, 12));
  const std::int32_t today = static_cast<std::int32_t>(testsupport::DateTimeOf(2024, 10, 1));

  TLeveringRecord own = Delivery(12, 0, 250, 20, 0);
  own.DatoUt = 45100;
  LeveringBookOut(own, 0);
  EXPECT_EQ(own.DatoUt, 45100);
  EXPECT_EQ(own.LagerRad[0].DatoUt, 45100);

  TLeveringRecord none = Delivery(12, 0, 250, 20, 0);
  LeveringBookOut(none, 0);
  EXPECT_EQ(none.DatoUt, today);
  EXPECT_EQ(none.LagerRad[0].DatoUt, today);

  // A date given replaces the delivery's own.
  LeveringBookOut(own, 45200);
  EXPECT_EQ(own.DatoUt, 45200);
}

TEST(LeveringCalc, ClearBookOutPutsTheDeliveryBackInStore) {
  TLeveringRecord r = Delivery(12, 0, 250, 20, 0);
  LeveringBookOut(r, 45000);
  r.LagerRad[1].Kasser = 2;
  r.LagerRad[1].DatoUt = 45001;
  LeveringClearBookOut(r);
  EXPECT_EQ(r.DatoUt, 0);
  for (const auto& rad : r.LagerRad) EXPECT_EQ(rad.DatoUt, 0);
  EXPECT_DOUBLE_EQ(r.LagerRad[0].Kasser, 12);  // only the dates change
}
