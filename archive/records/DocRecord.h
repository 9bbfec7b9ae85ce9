#pragma once
// The document record of the server table "DOC": 1,485 bytes, one document
// (or tree node) of the archive. The record is the wire format; fields not
// laid out here are reserved and carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t DocRecordSize = 1485;

#pragma pack(push, 1)
struct TDocRecord {
  TRecordHeader Header;             //    0
  ShortStr<60> Tittel;              //   49 title
  std::int32_t ParentFp;            //  110 the node that holds this one; 0: top level
  std::uint8_t Reserved114[41];     //  114
  ShortStr<160> Userfn;             //  155 local file name (in the folder "DOC\")
  std::uint8_t Reserved316[1169];   //  316
};
#pragma pack(pop)

static_assert(sizeof(TDocRecord) == DocRecordSize);
static_assert(std::is_trivially_copyable_v<TDocRecord>);
static_assert(offsetof(TDocRecord, ParentFp) == 110);
static_assert(offsetof(TDocRecord, Userfn) == 155);
