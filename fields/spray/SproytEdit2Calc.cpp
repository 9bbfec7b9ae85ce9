/*
 * Turns the numbers of a treatment into the figures shown for it: fluid from speed and speed from
 * fluid, dose and amount from a product's register values, tank days with nitrogen per day, and
 * the N:K factor. The functions work on their arguments alone and keep nothing between calls.
 * Inputs that cannot be divided by are caught first and give zero, a fallback value or a cleared
 * flag.
 */
#include "fields/spray/SproytEdit2Calc.h"

#include <cmath>
#include <limits>

#include "foundation/lib/MyMath.h"

double SprayFluidFromSpeed(double Output, double Kmh, double RowLength) {
  if (Output <= 0 || Kmh <= 0) return 0;
  // 100 m at 6 km/h takes 60 seconds, so an output of 10 l/min gives 10 litres.
  return Output * (RowLength / Kmh * 3.6) / 60.0;
}

TSprayDrive SprayDriveForFluid(double Fluid, double Output, double RowLength) {
  TSprayDrive d;
  if (RowLength < 1 || Output <= 0) return d;
  const double seconds = Fluid / Output * 60.0;
  // Written as a negated test so that NaN ends here too, not only zero and negative times.
  if (!(seconds > 0)) return d;
  d.Valid = true;
  d.Kmh = RowLength / seconds * 3.6;
  d.SecondsPer100m = seconds / RowLength * 100.0;
  return d;
}

TSprayDose SprayDoseFromRegister(std::int32_t RegisterPrDaa, std::int32_t RegisterPr100m,
                                 std::int32_t Divisor, double Area, double RowLength) {
  TSprayDose d;
  const double divisor = Divisor > 0 ? Divisor : 1000;
  // A register value of 250 gives 250 with divisor 1000 and 0.25 with divisor 1. A dose per daa
  // wins; the dose per 100 m counts only without one.
  const double prDaa = RegisterPrDaa / 1000.0 * divisor;
  if (prDaa > 0) {
    d.ByArea = true;
    d.PrDaa = prDaa;
    d.Amount = prDaa * Area;
    return d;
  }
  const double pr100m = RegisterPr100m / 1000.0 * divisor;
  if (pr100m > 0) {
    d.ByRow = true;
    d.Pr100m = pr100m;
    d.Amount = RowLength * pr100m / 100.0;
  }
  return d;
}

TSprayUsageYear SprayUsageYearCheck(std::int32_t LastUsageYear, std::int32_t TreatmentYear) {
  if (LastUsageYear <= 0) return TSprayUsageYear::Fine;
  if (LastUsageYear < TreatmentYear) return TSprayUsageYear::Expired;
  if (LastUsageYear == TreatmentYear) return TSprayUsageYear::LastYear;
  return TSprayUsageYear::Fine;
}

std::int32_t SprayRoundEven(double Value) {
  if (!std::isfinite(Value)) return 0;
  const double r = std::nearbyint(Value);  // the default mode: halves to even
  // Clamped before the cast, since casting a double outside the integer's range is undefined.
  if (r > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (r < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

TFertigation FertigationValues(double TankLitres, double LitresPerDay, double InjectorPercent,
                               std::int32_t TypedDays, double NitrogenKg, double Area,
                               double RowLength) {
  TFertigation f;
  const double share = InjectorPercent > 0 ? InjectorPercent : 1.0;
  if (LitresPerDay < 1) {
    f.Days = TypedDays;
  } else {
    // A tank of 1000 litres, 500 litres per day and 1 percent give 1000 / 500 / 0.01 = 200 days.
    f.Days = SprayRoundEven(TankLitres / LitresPerDay / (share / 100.0));
    f.DaysComputed = true;
  }
  if (Area > 0 && f.Days > 0) {
    f.HasPerDaa = true;
    f.NGramPerDayDaa = NitrogenKg / Area / f.Days * 1000.0;
  }
  if (f.Days > 0 && RowLength > 0) {
    f.HasPerMetre = true;
    f.NGramPerDayMetre = NitrogenKg / RowLength / f.Days * 1000.0;
  }
  return f;
}

double SprayNKFactor(double Nitrogen, double Kalium) {
  const double nk = SafeDivide(Nitrogen, Kalium);
  if (nk > 0) return 1.0 / nk;
  return nk;
}
