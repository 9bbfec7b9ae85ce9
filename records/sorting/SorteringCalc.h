#pragma once
// Calculations on the sorting record that screens of several modules share:
// starting a sorting from a delivery, the delivery entries of a batch, and
// the class sums of the exits.
//
// Qt-free.

#include <cstdint>
#include <string>

#include "records/deliveries/LeveringRecord.h"
#include "records/sorting/SorteringRecord.h"

// Empties the sorting's delivery block and fills entry 1 from the delivery
// (record number, delivery number, crates rounded up, kg weighed, else
// estimated); copies the producer's number, record number and name, the kg
// per crate and the main group, sub group and sales organisation; crates
// and kg weighed in as entry 1's; the current user's name as the one who
// registered it; not approved.
void InitSorteringFromLevering(const TLeveringRecord& Levering, TSorteringRecord& Sortering);

// The delivery numbers of the entries in use (record number above 0), joined
// by ",".
std::string SorteringLevNrList(const TSorteringRecord& Sortering);
// The number of entries in use among entries 1-5.
std::int32_t SorteringLevCount(const TSorteringRecord& Sortering);
// The crates of entry 1-5; 0 for another entry number.
std::int32_t SorteringLevKasser(const TSorteringRecord& Sortering, std::int32_t Entry);
// The crates of entries 1-5 added up.
std::int32_t SorteringKasserTotal(const TSorteringRecord& Sortering);
// The kg of the entries in use added up.
double SorteringKgInnTotal(const TSorteringRecord& Sortering);

// Adds the kg of the 26 exits into class 1, class 2 and the rest by each
// exit's class, stores the three sums and, as the total sorted kg, the
// overweight kg plus the three sums.
void CalcSorteringSums(TSorteringRecord& Sortering);

// The class shares kept with a sorting: the kg of its class-1 exits, its
// class-2 exits and the rest as percentages of the graded kg (all exits, the
// sorted kg less the overweight), the figures the edit form shows; a
// sorting whose exits hold no kg is shared by its class sums. The server
// sets them on every save, so the statement's "Klasse 1" is the share the
// form showed.
void CalcSorteringShares(TSorteringRecord& Sortering);

// The settled lock: a user of level SettledEditLevel (11) or above may
// always change a sorting; any other user may not change one whose
// settlement payment record (AvrekningBetaling) is above 0.
inline constexpr std::int32_t SorteringSettledEditLevel = 11;
bool SorteringIsSettled(const TSorteringRecord& Sortering);
bool SorteringMayChange(const TSorteringRecord& Sortering, std::int32_t UserLevel);

// Sets main and sub group (first 30 characters of each); true when the
// groups change: the stored main group differs, or it is equal and the
// stored sub group differs.
bool SetSorteringGroups(TSorteringRecord& Sortering, const std::string& MainGroup,
                        const std::string& SubGroup);

// The kg packed from the batch: the sorted kg less the overweight.
double SorteringPakkaKg(const TSorteringRecord& Sortering);
