#pragma once
// The payout record of the server table "AnsattUtbetaling": 211 bytes, an
// amount a grower paid one of its pickers on a day. The record is the wire
// format.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t AnsattUtbetalingRecordSize = 211;

#pragma pack(push, 1)
struct TAnsattUtbetalingRecord {
  TRecordHeader Header;      //   0
  std::int32_t AnsattFp;     //  49 employee fp
  std::int32_t MedlemFp;     //  53 grower's member fp
  std::int32_t Dag;          //  57 day number; today for a new record
  ShortStr<60> AnsattNavn;   //  61 employee's name as the employee chooser shows it
  double Belop;              // 122 amount paid
  ShortStr<80> Merknad;      // 130 remark
};
#pragma pack(pop)

static_assert(sizeof(TAnsattUtbetalingRecord) == AnsattUtbetalingRecordSize);
static_assert(std::is_trivially_copyable_v<TAnsattUtbetalingRecord>);
static_assert(offsetof(TAnsattUtbetalingRecord, AnsattFp) == 49);
static_assert(offsetof(TAnsattUtbetalingRecord, MedlemFp) == 53);
static_assert(offsetof(TAnsattUtbetalingRecord, Dag) == 57);
static_assert(offsetof(TAnsattUtbetalingRecord, AnsattNavn) == 61);
static_assert(offsetof(TAnsattUtbetalingRecord, Belop) == 122);
static_assert(offsetof(TAnsattUtbetalingRecord, Merknad) == 130);
