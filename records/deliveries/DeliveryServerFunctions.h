#pragma once
// What the server's delivery and grading-queue functions read: the function
// codes, views and queue record of the delivery module, and the fields of a
// weighed crate (table "KasseVegd") that the crate recount sums.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"
// The delivery and grading-queue functions and views, and the queue
// record, are the client's own (the stand-in answers what it asks).
#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/LeveringVegdRecord.h"
#include "records/deliveries/KasseRecords.h"

// The fields of a weighed crate (table "KasseVegd", 156 bytes): the
// record itself.
using TWeighedCrateFields = WeighedCrateRecord;
