/*
 * Computes the kg and the rate of a pallet filled from a silo, and joins the texts that tell where
 * its goods came from. The functions keep nothing between calls and write to no table: the caller
 * passes in the clock value and the old note, and stores what comes back.
 */
#include "pallets/silo/SiloPalletCalc.h"

#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"

TSiloPalletKg SiloPalletKg(std::int32_t Count, double KgPrEnhet, double OvervektProsent,
                           double UtkastProsent) {
  TSiloPalletKg out;
  out.Kg = Count * KgPrEnhet;
  // Both percentages are taken of the packed kg, not of each other. With 100 units of 5 kg, 2 and
  // 1 per cent give 500, 10 and 5, so Total() is 515.
  out.Overvekt = OvervektProsent * out.Kg / 100;
  out.Utkast = UtkastProsent * out.Kg / 100;
  return out;
}

double SiloPalletRate(double Kg, double PalleStartTid, double SistPalleTid) {
  const double days = PalleStartTid - SistPalleTid;
  // More than ten seconds, as a part of a day.
  if (Kg <= 0.5 || days <= 1.0 / 8640) return 0;
  // The time is in days, hence the 24 and the 60: 300 kg in 0.125 day gives about 1.67 kg per
  // minute.
  return Kg / days / 24 / 60;
}

std::string SiloPalletToDoText(bool HasOrder, double Ordered, double Made) {
  if (!HasOrder) return "---";
  // Ordered 10 and Made 7.5 show "3".
  return std::to_string(RoundUpInt(Ordered - Made));
}

std::string SiloNewPalletNote(const std::string& User, const std::string& SiloText, double Now,
                              std::int32_t LevNr, const std::string& SubGroup) {
  return User + LanText(": ¦Ny palle fra¦New pallet from¦¦ ") + SiloText + " " +
         DateTimeText(false, Now) + LanText(", ¦Lev.No¦Del.No¦¦:") + std::to_string(LevNr) + " " +
         SubGroup;
}

std::string SiloPalletDateNote(double OldDate, double Now, const std::string& OldNote) {
  return LanText("¦Palledato justert fra¦Pallet date changed from¦¦ ") +
         DateText(false, true, OldDate) + LanText(" ¦til¦to¦¦ ") + DateText(false, true, Now) +
         ", " + OldNote;
}

std::string SiloAddedToPalletNote(const std::string& User, const std::string& SiloText, double Now,
                                  const std::string& OldNote) {
  return User + LanText(": ¦Lagt til palle fra¦Added to pallet from¦¦ ") + SiloText + " " +
         DateTimeText(false, Now) + ", " + OldNote;
}

std::string SiloPalletOrigin(const std::string& SiloText, const std::string& PriceGroupName,
                             std::int32_t LevNr, const std::string& ProducerName) {
  return "FromSilo: " + SiloText + " " + PriceGroupName + ": " + std::to_string(LevNr) + " " +
         ProducerName;
}
