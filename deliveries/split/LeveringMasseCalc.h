#pragma once
// The rules of the mass entry of deliveries that need no screen: the
// packaging rows, the pallet count and the dates a delivery may carry.
//
// Qt-free.

#include <cstdint>
#include <string>

#include "records/deliveries/LeveringRecord.h"

// Puts a packaging code into the delivery's next free packaging row (none
// free: nothing). A pallet of a delivery with an item counts the units per
// pallet of the item and the pallets needed (rounded up); anything else
// counts one package per unit (rounded up). False when no row was free.
bool SetMassPackagingRow(TLeveringRecord& Levering, const std::string& Code, bool IsPallet,
                         bool HasItem, std::int32_t ItemUnitsPerPallet, double Units);

// The pallets needed for Units at UnitsPerPallet (rounded up; 0 without
// units per pallet).
std::int32_t MassPalletCount(double Units, std::int32_t UnitsPerPallet);

// A delivery date lies from 1 January 1990 up to 1 January 2100.
bool MassDeliveryDateValid(double Date);
