#pragma once
// The common 49-byte header that begins every record of every table (and
// every attached-text record). The table's own fields follow from offset 49.
//
//   offset  field       meaning
//    0      Flags       bit 0 active (0 = deleted), bit 1 locked by this
//                       client, bit 2 new record being edited, bit 3 copy of
//                       another record; other bits 0
//    1      UserCtl     control byte: edit forms set bits in it to tell the
//                       server which groups of fields changed
//    2      Unused2     2 bytes, 0
//    4      RecNo       the record's fp; 0 for a record not stored yet
//    8      LinkKey1    first link key (in link tables the parent's fp)
//   12      LinkKey2    second link key (in link tables the target's fp)
//   16      LinkKey3    third link key
//   20      RecId       the record's id in its system of origin
//   24      SysId       the number of that system
//   28      ChangeDate  day number of the last change
//   32      ChangedBy   up to 16 characters: the user who made the change
//
// Business record layouts begin with a TRecordHeader member. Code that holds
// a record only as a raw buffer of the table's size reads and changes the
// header through the helpers below, which copy bytes and never assume any
// alignment of the buffer.
//
// Qt-free and free of the rest of the client, so that the stand-in server
// can use it as well.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/lib/ShortStr.h"

#pragma pack(push, 1)
struct TRecordHeader {
  std::uint8_t Flags;        //  0
  std::uint8_t UserCtl;      //  1
  std::uint8_t Unused2[2];   //  2
  std::int32_t RecNo;        //  4
  std::int32_t LinkKey1;     //  8
  std::int32_t LinkKey2;     // 12
  std::int32_t LinkKey3;     // 16
  std::int32_t RecId;        // 20
  std::int32_t SysId;        // 24
  std::int32_t ChangeDate;   // 28
  ShortStr<16> ChangedBy;    // 32
};
#pragma pack(pop)
static_assert(sizeof(TRecordHeader) == 49, "the record header is 49 bytes without gaps");
static_assert(std::is_trivially_copyable_v<TRecordHeader>);
static_assert(offsetof(TRecordHeader, UserCtl) == 1);
static_assert(offsetof(TRecordHeader, RecNo) == 4);
static_assert(offsetof(TRecordHeader, LinkKey1) == 8);
static_assert(offsetof(TRecordHeader, LinkKey2) == 12);
static_assert(offsetof(TRecordHeader, LinkKey3) == 16);
static_assert(offsetof(TRecordHeader, RecId) == 20);
static_assert(offsetof(TRecordHeader, SysId) == 24);
static_assert(offsetof(TRecordHeader, ChangeDate) == 28);
static_assert(offsetof(TRecordHeader, ChangedBy) == 32);

// The size of the header, as a record size.
inline constexpr std::int32_t RecordHeaderSize = static_cast<std::int32_t>(sizeof(TRecordHeader));

// Bits of the Flags byte.
inline constexpr std::uint8_t RecFlagActive = 0x01;  // bit 0: active (0 = deleted)
inline constexpr std::uint8_t RecFlagLocked = 0x02;  // bit 1: locked by this client
inline constexpr std::uint8_t RecFlagNew = 0x04;     // bit 2: new record being edited
inline constexpr std::uint8_t RecFlagCopy = 0x08;    // bit 3: copy of another record

// ---------------------------------------------------------------------------
// The header of a raw record buffer (at least RecordHeaderSize bytes).

inline TRecordHeader RecordHeaderOf(const void* Record) {
  TRecordHeader h;
  std::memcpy(&h, Record, sizeof h);
  return h;
}

inline void PutRecordHeader(void* Record, const TRecordHeader& Header) {
  std::memcpy(Record, &Header, sizeof Header);
}

inline std::uint8_t HeaderFlags(const void* Record) {
  return *static_cast<const std::uint8_t*>(Record);
}

inline void SetHeaderFlags(void* Record, std::uint8_t Flags) {
  *static_cast<std::uint8_t*>(Record) = Flags;
}

inline std::int32_t HeaderRecNo(const void* Record) {
  std::int32_t v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(Record) + offsetof(TRecordHeader, RecNo),
              sizeof v);
  return v;
}

inline void SetHeaderRecNo(void* Record, std::int32_t RecNo) {
  std::memcpy(static_cast<std::uint8_t*>(Record) + offsetof(TRecordHeader, RecNo), &RecNo,
              sizeof RecNo);
}
