#pragma once
// The rules of a direct delivery that need no screen: which order lines
// generate anything, how a line's count is split onto pallets, and whether
// an item's kg per unit agrees with its fruit unit's.
//
// Qt-free.

#include <cstdint>
#include <string>
#include <vector>

#include "records/deliveries/DirekteLevRecord.h"

// A line generates a delivery, an order, a waybill line and pallet lines
// when its main group, sub group and unit are filled in and its count and
// item are above 0.
bool DirekteLevLineUsable(const TDirekteLevLinje& Linje);

// The first line (1-6) with a count above 0.1 but no main group; 0 when
// there is none. "Levert" stops on such a line rather than dropping it.
int DirekteLevLineWithoutMainGroup(const TDirekteLevRecord& Record);

// The pallets a count of units goes onto: with pallet building one pallet
// per UnitsPerPallet units and the rest on the last (a units-per-pallet of
// 0 or less puts the whole count on one pallet); without pallet building
// the whole count on the one common pallet. Nothing for a count of 0 or
// less.
std::vector<std::int32_t> DirekteLevPalletCounts(std::int32_t Count, std::int32_t UnitsPerPallet,
                                                 bool PalletBuilding);

// Whether an item's kg per unit agrees with its fruit unit's: they may
// differ by at most 0.01 kg.
bool DirekteLevUnitKgAgrees(double ItemKgPerUnit, double UnitKgPerUnit);

// The sum of the lines' kg (count x kg per unit).
double DirekteLevSumKg(const TDirekteLevRecord& Record);

// "Autogenerate direct-delivery: " + producer + " deliver to " + buyer, the
// note written into what "Levert" makes.
std::string DirekteLevAutoText(const std::string& Producer, const std::string& Buyer);
