#pragma once
// The printout of one sorting: who and when, the deliveries, the class sums,
// the exits with kg and the totals.

#include "records/sorting/SorteringRecord.h"

class TPrintbase;

// Prints the sorting from the top of the current page: the page titled
// "Sortering " and its record number, the standard page header, then the
// sorting. The delivery rows read each delivery (its unit) through the
// delivery table when that is bound.
void PrintSortering(TPrintbase& Print, const TSorteringRecord& Sortering);
