#pragma once
// The rules of the pallets made from a silo that need no screen: the kg a
// saved pallet takes out of the silo (packed as the item, overweight and
// disposed), the rate it is taken out at, the count of the pallet's new
// line, and the texts the pallet records where it came from.

#include <cstdint>
#include <string>

// The kg a pallet takes out of the silo.
struct TSiloPalletKg {
  double Kg = 0;        // packed as the item: count x kg per unit
  double Overvekt = 0;  // the overweight given on top
  double Utkast = 0;    // disposed while packing
  double Total() const { return Kg + Overvekt + Utkast; }
};

// Count units of KgPrEnhet kg, with OvervektProsent per cent overweight and
// UtkastProsent per cent disposed on top of the packed kg.
TSiloPalletKg SiloPalletKg(std::int32_t Count, double KgPrEnhet, double OvervektProsent,
                           double UtkastProsent);

// The kg per minute a pallet took out of the silo: its Kg over the time
// from SistPalleTid (the last pallet saved, or the content line chosen) to
// PalleStartTid (this pallet started), both date-time values. 0 unless Kg
// is above 0.5 and more than 10 seconds passed.
double SiloPalletRate(double Kg, double PalleStartTid, double SistPalleTid);

// The count of a pallet's new line: a full pallet of the item less what the
// pallet already holds (0 or less when it is full; the packer corrects it
// in the pallet's form).
inline std::int32_t SiloPalletLineCount(std::int32_t AntPrPalle, std::int32_t Existing) {
  return AntPrPalle - Existing;
}

// The crates still to pack shown for an order: Ordered less Made, rounded
// up; "---" when nothing is known (no order).
std::string SiloPalletToDoText(bool HasOrder, double Ordered, double Made);

// The notes of the pallet's "Merknad" (cut to 120 characters where they
// are stored), in the current language:
// a new pallet: User ": Ny palle fra " Silo " " Now ", Lev.No:" LevNr " "
// SubGroup;
std::string SiloNewPalletNote(const std::string& User, const std::string& SiloText, double Now,
                              std::int32_t LevNr, const std::string& SubGroup);
// a pallet of another day filled today: "Palledato justert fra " OldDate
// " til " Today ", " OldNote;
std::string SiloPalletDateNote(double OldDate, double Now, const std::string& OldNote);
// a pallet filled: User ": Lagt til palle fra " Silo " " Now ", " OldNote.
std::string SiloAddedToPalletNote(const std::string& User, const std::string& SiloText, double Now,
                                  const std::string& OldNote);
// Where the pallet came from ("LagetFra", cut to 80 where it is stored):
// "FromSilo: " Silo " " PriceGroup ": " LevNr " " ProducerName.
std::string SiloPalletOrigin(const std::string& SiloText, const std::string& PriceGroupName,
                             std::int32_t LevNr, const std::string& ProducerName);
