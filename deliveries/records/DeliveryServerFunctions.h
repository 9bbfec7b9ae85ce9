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
#include "deliveries/records/LeveringRecord.h"
#include "deliveries/records/LeveringVegdRecord.h"

#pragma pack(push, 1)

// The fields of a weighed crate (table "KasseVegd", 156 bytes).
struct TWeighedCrateFields {
  TRecordHeader Header;         //   0
  std::int32_t LeveringFp;      //  49 the delivery's record number
  std::int32_t KasseNr;         //  53 crate number within the delivery
  double Tid;                   //  57 time of weighing
  ShortStr<40> Bruker;          //  65 user of the last save
  double Kg;                    // 106
  ShortStr<40> Anmerk;          // 114 note
  std::uint8_t ManuellLagt;     // 155 added by hand in the overview
};

#pragma pack(pop)

static_assert(sizeof(TWeighedCrateFields) == 156);
static_assert(offsetof(TWeighedCrateFields, Kg) == 106);
static_assert(std::is_trivially_copyable_v<TWeighedCrateFields>);
