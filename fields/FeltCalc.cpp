/*
 * Works only with the calendar year of a day number, so the day and month of planting never affect
 * a removal date.
 */
#include "fields/FeltCalc.h"

#include "foundation/lib/MyTime.h"

namespace {

int YearOfFeltDay(std::int32_t Day) {
  int day = 0, month = 0, year = 0;
  DecodeDateDMY(static_cast<double>(Day), day, month, year);
  return year;
}

}  // namespace

std::int32_t FeltNewRemovalDay(std::int32_t Today) {
  return EncodeDayNumber(1, 12, YearOfFeltDay(Today) + FeltDefaultLifetime);
}

std::int32_t FeltRemovalDayOfKind(std::int32_t PlantingDay, std::uint16_t Lifetime) {
  if (PlantingDay <= 0) return 0;
  const int planted = YearOfFeltDay(PlantingDay);
  if (Lifetime == 1) return EncodeDayNumber(30, 12, planted);
  const int years = Lifetime == 0 ? FeltDefaultLifetime : Lifetime;
  // Planted 1 May 2020 with a lifetime of 15 gives 31 December 2035.
  return EncodeDayNumber(31, 12, planted + years);
}
