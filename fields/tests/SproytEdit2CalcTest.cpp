// The figures of the extended treatment form that need no screen, as tables
// of cases: fluid from the sprayer's output and speed, the speeds a fluid
// volume asks for, the register's dose, the last usage year, the days a
// fertigation tank lasts with the nitrogen per day, and the N:K factor.

#include <gtest/gtest.h>

#include "fields/spray/SproytEdit2Calc.h"

namespace {

TEST(SproytEdit2Calc, FluidFromOutputSpeedAndRowLength) {
  struct Case {
    double Output, Kmh, Row, Litres;
  } cases[] = {
      {30, 10, 1000, 180},  // 360 s of driving at 30 l/min
      {25, 10, 1000, 150},
      {30, 5, 1000, 360},   // half the speed, twice the fluid
      {30, 10, 0, 0},       // no row: nothing driven
      {0, 10, 1000, 0},     // no output
      {30, 0, 1000, 0},     // no speed: nothing rather than a division by 0
      {-5, 10, 1000, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(SprayFluidFromSpeed(c.Output, c.Kmh, c.Row), c.Litres, 1e-9)
        << c.Output << " l/min, " << c.Kmh << " km/h, " << c.Row << " m";
}

TEST(SproytEdit2Calc, SpeedForAFluidVolume) {
  TSprayDrive d = SprayDriveForFluid(180, 25, 1000);
  ASSERT_TRUE(d.Valid);
  EXPECT_NEAR(d.Kmh, 8.33, 0.005);
  EXPECT_NEAR(d.SecondsPer100m, 43.2, 1e-9);
  // The output that gave the fluid drives at the speed it was given.
  d = SprayDriveForFluid(SprayFluidFromSpeed(30, 10, 1000), 30, 1000);
  ASSERT_TRUE(d.Valid);
  EXPECT_NEAR(d.Kmh, 10, 1e-9);
  EXPECT_FALSE(SprayDriveForFluid(180, 25, 0.5).Valid);  // row below 1 m
  EXPECT_FALSE(SprayDriveForFluid(180, 0, 1000).Valid);
  EXPECT_FALSE(SprayDriveForFluid(0, 25, 1000).Valid);   // no time
}

TEST(SproytEdit2Calc, DoseFromTheRegister) {
  struct Case {
    int PrDaa, Pr100m, Divisor;
    double Area, Row;
    bool ByArea, ByRow;
    double Dose, Amount;
  } cases[] = {
      {300, 0, 1000, 2, 1000, true, false, 300, 600},    // grams per daa
      {300, 0, 1, 2, 1000, true, false, 0.3, 0.6},       // kg per daa (type 2)
      {0, 500, 1000, 2, 1000, false, true, 500, 5000},   // per 100 m of row
      {0, 500, 1, 2, 400, false, true, 0.5, 2},
      {300, 500, 1000, 2, 1000, true, false, 300, 600},  // per daa comes first
      {0, 0, 1000, 2, 1000, false, false, 0, 0},         // no dose: nothing
  };
  for (const Case& c : cases) {
    const TSprayDose d = SprayDoseFromRegister(c.PrDaa, c.Pr100m, c.Divisor, c.Area, c.Row);
    EXPECT_EQ(d.ByArea, c.ByArea) << c.PrDaa << "/" << c.Pr100m << "/" << c.Divisor;
    EXPECT_EQ(d.ByRow, c.ByRow) << c.PrDaa << "/" << c.Pr100m << "/" << c.Divisor;
    EXPECT_NEAR(c.ByArea ? d.PrDaa : d.Pr100m, c.Dose, 1e-9);
    EXPECT_NEAR(d.Amount, c.Amount, 1e-9);
  }
}

TEST(SproytEdit2Calc, LastUsageYear) {
  EXPECT_EQ(SprayUsageYearCheck(2019, 2020), TSprayUsageYear::Expired);
  EXPECT_EQ(SprayUsageYearCheck(2019, 2019), TSprayUsageYear::LastYear);
  EXPECT_EQ(SprayUsageYearCheck(2021, 2019), TSprayUsageYear::Fine);
  EXPECT_EQ(SprayUsageYearCheck(0, 2020), TSprayUsageYear::Fine);   // no year given
  EXPECT_EQ(SprayUsageYearCheck(-1, 2020), TSprayUsageYear::Fine);
}

TEST(SproytEdit2Calc, FertigationTankDaysAndNitrogenPerDay) {
  // 500 l in the tank, 100 l of water a day, 1 % through the injector.
  TFertigation f = FertigationValues(500, 100, 1, 0, 10, 2, 1000);
  EXPECT_TRUE(f.DaysComputed);
  EXPECT_EQ(f.Days, 500);
  ASSERT_TRUE(f.HasPerDaa);
  EXPECT_NEAR(f.NGramPerDayDaa, 10.0 / 2 / 500 * 1000, 1e-9);  // 10 g per day and daa
  ASSERT_TRUE(f.HasPerMetre);
  EXPECT_NEAR(f.NGramPerDayMetre, 10.0 / 1000 / 500 * 1000, 1e-9);
  // An injector share of 0 is read as 1 %.
  EXPECT_EQ(FertigationValues(500, 100, 0, 0, 10, 2, 1000).Days, 500);
  EXPECT_EQ(FertigationValues(500, 100, 50, 0, 10, 2, 1000).Days, 10);
  // Halves go to the even number: 500 / 200 / 0.01 ... 250; 5 / 2 = 2.5 -> 2.
  EXPECT_EQ(FertigationValues(5, 2, 100, 0, 0, 0, 0).Days, 2);
  EXPECT_EQ(FertigationValues(7, 2, 100, 0, 0, 0, 0).Days, 4);
  // Without water per day the typed days stand.
  f = FertigationValues(500, 0.5, 1, 12, 6, 2, 0);
  EXPECT_FALSE(f.DaysComputed);
  EXPECT_EQ(f.Days, 12);
  EXPECT_TRUE(f.HasPerDaa);
  EXPECT_FALSE(f.HasPerMetre);  // no row length
  f = FertigationValues(500, 0, 1, 0, 6, 2, 100);
  EXPECT_FALSE(f.HasPerDaa);    // no days: nothing per day
  EXPECT_FALSE(f.HasPerMetre);
}

TEST(SproytEdit2Calc, NKFactorReadAsOneToKOverN) {
  EXPECT_NEAR(SprayNKFactor(10, 20), 2.0, 1e-9);   // N:K = 1 : 2
  EXPECT_NEAR(SprayNKFactor(10, 5), 0.5, 1e-9);
  EXPECT_EQ(SprayNKFactor(0, 5), 0);                // no nitrogen
  EXPECT_EQ(SprayNKFactor(10, 0), 0);               // no potassium
  EXPECT_EQ(SprayNKFactor(10, 1e-12), 0);
}

TEST(SproytEdit2Calc, RoundsHalvesToEven) {
  EXPECT_EQ(SprayRoundEven(2.5), 2);
  EXPECT_EQ(SprayRoundEven(3.5), 4);
  EXPECT_EQ(SprayRoundEven(-2.5), -2);
  EXPECT_EQ(SprayRoundEven(2.6), 3);
  EXPECT_EQ(SprayRoundEven(1e12), 2147483647);
}

}  // namespace
