#pragma once
// The attached-text record of the server table "TEXT": 2,097 bytes, the free
// text of one record of a table that has a text key. The header's first link
// key is the owning record's number, its second the owning table's text key;
// the text follows in Windows-1252, NUL-terminated.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"

inline constexpr std::int32_t TextRecordSize = 2097;

#pragma pack(push, 1)
struct TTextRecord {
  TRecordHeader Header;  //  0 LinkKey1 the owning record, LinkKey2 the table's text key
  char Text[2048];       // 49 the text, NUL-terminated
};
#pragma pack(pop)

static_assert(sizeof(TTextRecord) == TextRecordSize);
static_assert(std::is_trivially_copyable_v<TTextRecord>);
static_assert(offsetof(TTextRecord, Text) == 49);
