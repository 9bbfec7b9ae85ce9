#pragma once
// Calculations on the order record that screens of several modules share:
// the amount of an order line and the copying of item, customer, producer
// and waybill data into it.
//
// Qt-free.

#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/products/VareRecord.h"

// Recomputes the amount: kg per unit below 0.0001 becomes 1 first; price
// unit 1 (per kg): price / kg per unit * kg * (100 - discount) / 100; price
// units 0 and 2: price * packed quantity * (100 - discount) / 100; another
// price unit leaves the amount unchanged.
void CalcBestillingAmount(TBestillingRecord& Bestilling);

// The item's record number, text, unit, item number, note, location, price,
// VAT and counts-as-packed flag; amount := quantity * price (the quantity is
// set first); not an "other item"; kg per unit (below 0.0001: 1); then
// BestillingSetVarePakke.
void BestillingSetVare(const TVareRecord& Vare, TBestillingRecord& Bestilling);

// The item's sub-unit name, sub-units per unit (0 becomes 1) and the unit it
// is invoiced by, as the order's price unit.
void BestillingSetVarePakke(const TVareRecord& Vare, TBestillingRecord& Bestilling);

// The member as the order's customer: number, record number, name
// (MedlemName), GLN, and the sales organisation as the item search filter.
void BestillingSetMedlem(const TMedlemRecord& Medlem, TBestillingRecord& Bestilling);

// The member as the order's supplier: its GLN as the supplier GLN.
void BestillingSetMedlemIds(const TMedlemRecord& Medlem, TBestillingRecord& Bestilling);

// The waybill the order goes out on: its record number and number.
void BestillingSetFraktBrev(const TFraktBrevRecord& FraktBrev, TBestillingRecord& Bestilling);

// The names the delivery and order screens use for the same operations.
inline void BestillingSetKunde(const TMedlemRecord& Medlem, TBestillingRecord& Bestilling) {
  BestillingSetMedlem(Medlem, Bestilling);
}
inline void BestillingSetProdusent(const TMedlemRecord& Medlem, TBestillingRecord& Bestilling) {
  BestillingSetMedlemIds(Medlem, Bestilling);
}
inline void BestillingSetVareEnhet(const TVareRecord& Vare, TBestillingRecord& Bestilling) {
  BestillingSetVarePakke(Vare, Bestilling);
}
