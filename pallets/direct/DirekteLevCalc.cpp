/*
 * Checks and sums the order lines of a direct delivery and splits a line's count onto pallets. The
 * functions keep no state and change nothing in the record they are given.
 */
#include "pallets/direct/DirekteLevCalc.h"

#include <algorithm>
#include <cmath>

#include "foundation/lib/MyString.h"

bool DirekteLevLineUsable(const TDirekteLevLinje& Linje) {
  return !TrimText(Linje.HovedGruppe.get()).empty() && !TrimText(Linje.UnderGruppe.get()).empty() &&
         !TrimText(Linje.Enhet.get()).empty() && Linje.Antall > 0 && Linje.VareFp > 0;
}

int DirekteLevLineWithoutMainGroup(const TDirekteLevRecord& Record) {
  for (int n = 0; n < DirekteLevLines; ++n) {
    const TDirekteLevLinje& l = Record.Linje[n];
    // The line number is returned counting from 1, which leaves 0 free to mean that no such line
    // exists.
    if (l.Antall > 0.1 && TrimText(l.HovedGruppe.get()).empty()) return n + 1;
  }
  return 0;
}

std::vector<std::int32_t> DirekteLevPalletCounts(std::int32_t Count, std::int32_t UnitsPerPallet,
                                                 bool PalletBuilding) {
  std::vector<std::int32_t> out;
  std::int32_t remaining = Count;
  while (remaining > 0) {
    // Both values are above 0 here, so each round takes at least 1 and the loop ends: 95 units at
    // 40 a pallet give 40, 40 and 15.
    const std::int32_t n =
        PalletBuilding && UnitsPerPallet > 0 ? std::min(UnitsPerPallet, remaining) : remaining;
    out.push_back(n);
    remaining -= n;
  }
  return out;
}

// Kg figures of 5.00 and 5.01 agree, 5.00 and 5.02 do not.
bool DirekteLevUnitKgAgrees(double ItemKgPerUnit, double UnitKgPerUnit) {
  // A hair of tolerance so that 0.01 apart, as stored in binary, still agrees.
  return std::fabs(ItemKgPerUnit - UnitKgPerUnit) <= 0.01 + 1e-9;
}

double DirekteLevSumKg(const TDirekteLevRecord& Record) {
  double kg = 0;
  for (const TDirekteLevLinje& l : Record.Linje) kg += l.Antall * l.KgPrEnhet;
  return kg;
}

std::string DirekteLevAutoText(const std::string& Producer, const std::string& Buyer) {
  return "Autogenerate direct-delivery: " + Producer + " deliver to " + Buyer;
}
