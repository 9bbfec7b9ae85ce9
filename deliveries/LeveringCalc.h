#pragma once
// Calculations on the delivery record that screens of several modules share:
// the kg of a delivery, its overweight deduction, the kg per crate, the kg
// picked from one of its fields, and booking it out of store.
//
// Qt-free.

#include <cstdint>

#include "records/deliveries/LeveringRecord.h"

// The kg of a delivery: the weighed kg (else the estimated kg); when fewer
// crates were weighed than delivered, the rest is added at the mean weight
// of the weighed crates (3 or more weighed), else at the nominal kg per
// crate.
double LeveringKg(const TLeveringRecord& Levering);

// Kg less an overweight percentage: Kg / (OvervektPct + 100) * 100. A
// percentage of -100 or below deducts nothing (Kg is returned).
double KgLessOvervekt(double Kg, double OvervektPct);

// KgLessOvervekt of LeveringKg and the delivery's overweight percentage.
double LeveringKgLessOvervekt(const TLeveringRecord& Levering);

// The mean kg per crate: KgWeighed / WeighedCrates when both are above 0;
// else KgWeighed / Crates when KgWeighed > 0, no crate was weighed and
// Crates > 0; else KgEstimated / Crates when both are above 0; else 0.
double KgPerKasse(std::int32_t WeighedCrates, double Crates, double KgEstimated,
                  double KgWeighed);

// The kg picked from field entry 1-5: LeveringKg * the entry's crates / the
// delivery's crates when the entry's field and crates are above 0 (and the
// delivery has crates); else 0. Another entry number is an error of the
// program: it is reported ("Levering.LeveringGetFeltKg: FieldNr = " and the
// number) and 0 returned.
double LeveringGetFeltKg(const TLeveringRecord& Levering, std::int32_t Entry);

// Books a delivery out of store on Date (a day number; 0: the delivery's own
// date out of store, else today). Store part 1 takes all crates and kg when
// the five parts hold less than 0.1 crate or 0.1 kg; every part with crates
// gets the date unless it has an earlier one, a part without crates date 0.
// The caller stores the delivery.
void LeveringBookOut(TLeveringRecord& Levering, std::int32_t Date);

// The delivery and its five store parts are back in store (dates out 0).
void LeveringClearBookOut(TLeveringRecord& Levering);
