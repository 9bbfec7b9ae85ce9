#pragma once
// The field screens' registration and what later modules hand them.
//
// Qt-free, so that a later module may set the hooks below.

#include <cstdint>

#include "foundation/lib/HookSlot.h"

// The delivered kg of one field (its record number) between two day
// numbers, for the field edit form's averages. The deliveries module lies
// above the fields and sets it (the delivery table's field figures); until
// it does, the form shows 0 kg.
using TFeltDeliveredKg =
    THookSlot<double(std::int32_t FeltFp, std::int32_t FromDay, std::int32_t ToDay)>;
TFeltDeliveredKg& FeltDeliveredKg();

// The year of a day number; 0 for no date.
std::int32_t FeltYearOfDay(std::int32_t Day);

// Installs the field table's edit form and overview makers and the screens
//   "TFeltOversikt"      the fields of one grower or of all growers (view
//                        values of the menu: view type 1002 or 1010, view
//                        number, P1, P2 the grower's member record number;
//                        options "HideSumLabel", "HideMemberError",
//                        "HideLastYear")
//   "TFeltAvlingPrFelt"  the crop per field of one year (P2 the grower's
//                        member record number, P4 the year, text the
//                        filter "|main group|variety|sales organisation")
// Called from RegisterFields; calling it again changes nothing.
void RegisterFeltScreens();
