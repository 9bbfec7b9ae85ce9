/*
 * Works out how much a pallet needs, what share of the deliveries covers it and how many units
 * each share makes, and words the notes about it. The figures chain: ConvertKgNeeded feeds
 * ConvertPercent, and that percentage of a delivery's kg goes to ConvertLineUnits. ConvertLineKg
 * turns saved units back into kg.
 */
#include "pallets/convert/LeveringKonvertCalc.h"

#include <cmath>
#include <limits>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"

double ConvertKgNeeded(std::int32_t UnitsPerPallet, double KgPerUnit, double ExistingKg,
                       double Total) {
  // 40 units of 12.5 kg less 200 kg on the pallet need 300; with 250 listed the answer is 250. An
  // overfull pallet gives a figure below 0, which ConvertPercent turns into 0.
  const double needed = static_cast<double>(UnitsPerPallet) * KgPerUnit - ExistingKg;
  return needed > Total ? Total : needed;
}

double ConvertPercent(double KgNeeded, double Total) {
  // Written as "not above 0" so that a NaN is caught too.
  if (!(KgNeeded > 0) || !(Total > 0)) return 0;
  return KgNeeded / Total * 100.0;
}

std::int32_t ConvertLineUnits(double Kg, double KgPerUnit) {
  if (!(KgPerUnit > 0) || !std::isfinite(Kg)) return 1;
  double units = Kg / KgPerUnit;
  // A share worked out as 12.4999999 is the 12.5 the packer sees: the
  // quotient is taken to six decimals before it is rounded.
  units = std::round(units * 1e6) / 1e6;
  // Capped before the cast, since casting a double too large for the type is undefined.
  if (units > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  // Halves to the even number (the default rounding of nearbyint).
  const auto count = static_cast<std::int32_t>(std::nearbyint(units));
  return count < 1 ? 1 : count;
}

double ConvertLineKg(std::int32_t Units, double KgPerUnit) {
  return static_cast<double>(Units) * KgPerUnit;
}

std::string ConvertLotText(double Now) {
  int hour = 0, minute = 0, second = 0, millis = 0;
  DecodeTimeValue(Now, hour, minute, second, millis);
  return DateToDDMMYY(Now) + PadZeros(2, IntText(hour));
}

std::string ConvertedDeliveryNote(int Lan, const std::string& Stamp, const std::string& Item,
                                  double RestKg, const std::string& User,
                                  const std::string& OldNote) {
  const auto lan = static_cast<std::uint16_t>(Lan);
  const std::string note = Stamp + " " + LanString(lan, "¦Konvertert til¦Converted to¦¦") + " " +
                           Item + " " + LanString(lan, "¦med rest¦with rest¦¦") + " " +
                           FloatText(1, RestKg) + " " + LanString(lan, "¦av¦by¦¦") + " " + User +
                           "\r\n" + OldNote;
  // The new text stands first, so the cut takes the end of the old note.
  return Utf8Left(note, 255);
}

std::string ConvertFillNote(int Lan, const std::string& MadeDay, const std::string& Stamp,
                            const std::string& OldNote) {
  const auto lan = static_cast<std::uint16_t>(Lan);
  const std::string note = LanString(lan, "¦Laget¦Created¦Laga¦¦") + " " + MadeDay + ", " +
                           LanString(lan, "¦fyllt på¦added¦fyllt på¦¦") + " " + Stamp + "\r\n" +
                           OldNote;
  return Utf8Left(note, 120);
}
