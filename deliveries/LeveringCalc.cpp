/*
 * Works on one delivery record in memory. The overweight and field figures both start from
 * LeveringKg and scale it, by a percentage or by a share of the crates, while the book-out pair
 * sets or clears the dates out on the record and its store parts together. Nothing is stored here,
 * so a changed record is lost unless the caller saves it.
 */
#include "deliveries/LeveringCalc.h"

#include <cmath>
#include <limits>
#include <string>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"

namespace {

// The nearest whole number, halves to the even neighbour, within 32 bits.
std::int32_t RoundKg(double Value) {
  // NaN and infinity have no whole number, and casting a double outside the 32-bit range is
  // undefined, so both are caught before the cast.
  if (!std::isfinite(Value)) return 0;
  const double r = std::nearbyint(Value);
  if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

}  // namespace

double LeveringKg(const TLeveringRecord& Levering) {
  const double base = Levering.KgVegd > 0 ? Levering.KgVegd : Levering.KgEstimert;
  const std::int32_t weighed = Levering.KasserVegd;
  if (Levering.KgPrKasse < 0.0001 || weighed <= 0) return base;
  double rest = Levering.AntKasser - weighed;
  if (rest < 0) rest = 0;
  if (rest <= 0.1) return base;
  // With 10 crates delivered and 4 weighed at 200 kg, the mean is 50 and the result 200 + 6 * 50 =
  // 500.
  const double perCrate = weighed < 3 ? Levering.KgPrKasse : Levering.KgVegd / weighed;
  return Levering.KgVegd + rest * perCrate;
}

double KgLessOvervekt(double Kg, double OvervektPct) {
  const double divisor = OvervektPct + 100;
  if (divisor <= 0) return Kg;
  // Divides instead of subtracting the percentage: 110 kg at 10 % gives 100, not 99.
  return Kg / divisor * 100;
}

double LeveringKgLessOvervekt(const TLeveringRecord& Levering) {
  return KgLessOvervekt(LeveringKg(Levering), Levering.OvervektProsent);
}

double KgPerKasse(std::int32_t WeighedCrates, double Crates, double KgEstimated,
                  double KgWeighed) {
  if (WeighedCrates > 0 && KgWeighed > 0) return KgWeighed / WeighedCrates;
  if (KgWeighed > 0 && WeighedCrates <= 0 && Crates > 0) return KgWeighed / Crates;
  if (Crates > 0 && KgEstimated > 0) return KgEstimated / Crates;
  return 0;
}

double LeveringGetFeltKg(const TLeveringRecord& Levering, std::int32_t Entry) {
  if (Entry < 1 || Entry > LeveringFeltRader) {
    const std::string text = "Levering.LeveringGetFeltKg: FieldNr = " + IntText(Entry);
    LogError(text);
    UiBridge().MessageDlg(text, TMsgDlgType::Error, mbOK);
    return 0;
  }
  const TLeveringFeltRad& felt = Levering.FeltRad[Entry - 1];
  if (felt.FeltFp <= 0 || felt.Kasser <= 0 || Levering.AntKasser <= 0) return 0;
  // A delivery of 500 kg in 10 crates, 3 of them from this field, gives 150.
  return LeveringKg(Levering) * felt.Kasser / Levering.AntKasser;
}

void LeveringBookOut(TLeveringRecord& Levering, std::int32_t Date) {
  TLeveringLagerRad* rad = Levering.LagerRad;
  if (Date > 0) {
    Levering.DatoUt = Date;
    rad[0].DatoUt = Date;
  } else {
    Date = Levering.DatoUt;
    if (Date <= 0) Date = TodayDayNumber();
  }
  // Takes effect only when neither the caller nor the record gave a date; Date is then today.
  if (Levering.DatoUt <= 0) {
    Levering.DatoUt = Date;
    rad[0].DatoUt = Date;
  }

  double kasser = 0, kg = 0;
  for (int i = 0; i < LeveringLagerRader; ++i) {
    kasser += rad[i].Kasser;
    kg += rad[i].Kg;
  }
  if (kasser < 0.1 || kg < 0.1) {
    rad[0].Kasser = Levering.AntKasser;
    std::int32_t whole = RoundKg(Levering.KgVegd);
    if (whole <= 0) whole = RoundKg(Levering.KgEstimert);  // rounds below 0.1
    rad[0].Kg = whole;
    // Part 1 now holds the whole delivery, so the other parts are emptied to keep crates from
    // counting twice.
    for (int i = 1; i < LeveringLagerRader; ++i) {
      rad[i].Kasser = 0;
      rad[i].Kg = 0;
      rad[i].DatoUt = 0;
    }
  }

  for (int i = 0; i < LeveringLagerRader; ++i) {
    if (rad[i].Kasser > 0) {
      // With Date 100, a part dated 90 keeps it and one dated 120 is moved back to 100.
      if (rad[i].DatoUt <= 0 || rad[i].DatoUt > Date) rad[i].DatoUt = Date;
    } else {
      rad[i].DatoUt = 0;
    }
  }
}

void LeveringClearBookOut(TLeveringRecord& Levering) {
  // Crates and kg stay split over the parts, so a later LeveringBookOut can use the same split.
  Levering.DatoUt = 0;
  for (auto& rad : Levering.LagerRad) rad.DatoUt = 0;
}
