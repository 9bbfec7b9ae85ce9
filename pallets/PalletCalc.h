#pragma once
// Copies of item, order and delivery data into waybill lines and pallet
// lines, shared by the pallet, waybill and direct-delivery screens.
//
// Qt-free.

#include "records/deliveries/LeveringRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/products/VareRecord.h"

// The item into a waybill line: record number, name (40), item number (30),
// kg per unit, unit and sub-unit names (16), sub-units per unit, whether the
// packaging is charged, and the unit it is invoiced by.
void FraktbrevItemSetVare(const TVareRecord& Vare, TFraktbrevItemRecord& Linje);

// The order into a waybill line: its record number and the customer's order
// reference (30).
void FraktbrevItemSetBestilling(const TBestillingRecord& Bestilling, TFraktbrevItemRecord& Linje);

// The item into a pallet line: record number, units per pallet as the
// count, name (40), unit (16) and kg per unit.
void DirekteLevSetVare(const TVareRecord& Vare, TPalleItemRecord& Linje);

// The delivery into a pallet line: its record number and number, and the
// producer's record number, number and name (40).
void DirekteLevSetLevering(const TLeveringRecord& Levering, TPalleItemRecord& Linje);

// The names the direct-delivery screens use for the waybill-line copies.
inline void FraktBrevItemSetVare(const TVareRecord& Vare, TFraktbrevItemRecord& Linje) {
  FraktbrevItemSetVare(Vare, Linje);
}
inline void FraktBrevItemSetBestilling(const TBestillingRecord& Bestilling,
                                       TFraktbrevItemRecord& Linje) {
  FraktbrevItemSetBestilling(Bestilling, Linje);
}
