/*
 * Does the arithmetic of packaging rows, pallets and date limits on plain values and a delivery
 * record. A packaging row is free while its code is empty, so rows fill from the first.
 */
#include "deliveries/split/LeveringMasseCalc.h"

#include <cmath>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"

bool SetMassPackagingRow(TLeveringRecord& Levering, const std::string& Code, bool IsPallet,
                         bool HasItem, std::int32_t ItemUnitsPerPallet, double Units) {
  for (auto& row : Levering.Emballasje) {
    if (!row.Kode.get().empty()) continue;
    row.Kode.set(Code);
    row.ErPalle = IsPallet ? 1 : 0;
    if (IsPallet && HasItem && ItemUnitsPerPallet > 0) {
      row.AntPrPakke = static_cast<std::uint16_t>(ItemUnitsPerPallet);
      row.Antall = MassPalletCount(Units, ItemUnitsPerPallet);
    } else {
      row.AntPrPakke = 0;
      row.Antall = RoundUpInt(Units - 1e-9);
    }
    return true;
  }
  return false;
}

std::int32_t MassPalletCount(double Units, std::int32_t UnitsPerPallet) {
  if (UnitsPerPallet <= 0) return 0;
  // Taking off 1e-9 stops division noise from adding a pallet: 120 units at 40 give 3, 121 give 4.
  return RoundUpInt(Units / UnitsPerPallet - 1e-9);
}

bool MassDeliveryDateValid(double Date) {
  return Date >= EncodeDateValue(1990, 1, 1) && Date <= EncodeDateValue(2100, 1, 1);
}
