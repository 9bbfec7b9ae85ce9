#pragma once
// The figures of the extended treatment form that need no screen: the fluid
// a sprayer gives while driving the rows, the speeds that a fluid volume
// asks for, the dose a product brings from the register, the days a
// fertigation tank lasts and the nitrogen per day, and the N:K factor.
//
// Qt-free, so that the rules are tested as tables of cases.

#include <cstdint>

// What a sprayer with output Output (l/min) gives while driving RowLength
// metres at Kmh km/h: Output x (RowLength / Kmh x 3.6) / 60 litres. 0 when
// the output or the speed is not above 0.
double SprayFluidFromSpeed(double Output, double Kmh, double RowLength);

// The driving speed that spreads Fluid litres over RowLength metres with
// the output Output (l/min). Valid is false (nothing to show) for a row
// length below 1, an output not above 0 or no time.
struct TSprayDrive {
  bool Valid = false;
  double Kmh = 0;
  double SecondsPer100m = 0;
};
TSprayDrive SprayDriveForFluid(double Fluid, double Output, double RowLength);

// The dose of a product taken from its register record: the register's
// dose per daa (else per 100 m) in thousandths, scaled by the form's
// amount divisor, and the amount that dose gives on the area or the row
// length. The dose per 100 litres is not used here.
struct TSprayDose {
  double PrDaa = 0;
  double Pr100m = 0;
  double Amount = 0;
  bool ByArea = false;    // the dose is per daa
  bool ByRow = false;     // the dose is per 100 m
};
TSprayDose SprayDoseFromRegister(std::int32_t RegisterPrDaa, std::int32_t RegisterPr100m,
                                 std::int32_t Divisor, double Area, double RowLength);

// The last usage year of a product against the treatment's year.
enum class TSprayUsageYear { Fine, LastYear, Expired };
TSprayUsageYear SprayUsageYearCheck(std::int32_t LastUsageYear, std::int32_t TreatmentYear);

// Fertigation: how many days one tank lasts and the grams of nitrogen per
// day, per daa and per metre of row. Days is -1 when the litres per day are
// below 1 (the days are then the ones typed, TypedDays).
struct TFertigation {
  std::int32_t Days = 0;
  bool DaysComputed = false;
  bool HasPerDaa = false;
  double NGramPerDayDaa = 0;
  bool HasPerMetre = false;
  double NGramPerDayMetre = 0;
};
TFertigation FertigationValues(double TankLitres, double LitresPerDay, double InjectorPercent,
                               std::int32_t TypedDays, double NitrogenKg, double Area,
                               double RowLength);

// The N:K factor shown under "N:K faktor" (read as 1 : factor): K / N when
// N / K is above 0, else N / K itself (0 when N is 0 or K nearly 0).
double SprayNKFactor(double Nitrogen, double Kalium);

// Whole number, halves to the even number.
std::int32_t SprayRoundEven(double Value);
