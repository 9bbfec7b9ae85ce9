#pragma once
// Calculations on the order record that screens of several modules share:
// the amount of an order line and the copying of item, customer, producer
// and waybill data into it.
//
// Qt-free.

#include <cstdint>
#include <string>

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

// ---------------------------------------------------------------------------
// The member's sales overviews (direct sale, phone order, own orders)

// The sales-organisation filter of the item search for a member: none for a
// member whose type is a producer type, else the member's sales
// organisation.
std::string MemberItemSearchSalesOrg(const std::string& MemberType, const std::string& SalesOrg);

// Whether a member may still delete his own order: the days he may delete
// in (the system setting) are more than Today (a whole day number) less the
// order date (with its time of day where it has one).
bool MemberMayDeleteOrder(std::int32_t Days, std::int32_t Today, double OrderDate);

// The member as the own-orders overview names him: the member number with
// at least 3 digits (leading zeros), two blanks, last name, a blank and
// first name.
std::string OwnOrdersMemberText(std::int32_t MemberNo, const std::string& LastName,
                                const std::string& FirstName);

// The member as the direct sale names him: number, two blanks, last name,
// a blank, first name, ", " and the postal address with every line break
// replaced by ", ".
std::string DirectSaleMemberText(const TMedlemRecord& Medlem);
