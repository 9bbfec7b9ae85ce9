#pragma once
// The common 49-byte header at the start of every record, as the stand-in
// server reads and maintains it: the record number (fp), the change date and
// the name of the user who changed the record are the server's.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/lib/ShortStr.h"

#pragma pack(push, 1)
struct TStandInRecordHeader {
  std::uint8_t Flags;        //  0 bit 0 active, 1 locked by the reader, 2 new, 3 copy
  std::uint8_t UserCtl;      //  1 groups of fields changed (kept as written)
  std::uint8_t Unused2[2];   //  2
  std::int32_t RecNo;        //  4 the record's fp
  std::int32_t LinkKey1;     //  8
  std::int32_t LinkKey2;     // 12
  std::int32_t LinkKey3;     // 16
  std::int32_t RecId;        // 20 id in the system of origin
  std::int32_t SysId;        // 24 that system's number
  std::int32_t ChangeDate;   // 28 day number of the last change
  ShortStr<16> ChangedBy;    // 32 who made the last change
};
#pragma pack(pop)
static_assert(sizeof(TStandInRecordHeader) == 49);
static_assert(std::is_trivially_copyable_v<TStandInRecordHeader>);
static_assert(offsetof(TStandInRecordHeader, RecNo) == 4);
static_assert(offsetof(TStandInRecordHeader, RecId) == 20);
static_assert(offsetof(TStandInRecordHeader, ChangeDate) == 28);
static_assert(offsetof(TStandInRecordHeader, ChangedBy) == 32);

inline constexpr std::size_t kStandInHeaderSize = sizeof(TStandInRecordHeader);

inline constexpr std::uint8_t kFlagActive = 0x01;
inline constexpr std::uint8_t kFlagLocked = 0x02;
inline constexpr std::uint8_t kFlagNew = 0x04;
inline constexpr std::uint8_t kFlagCopy = 0x08;

// The header of a record buffer (a zero header when the buffer is shorter).
inline TStandInRecordHeader ReadRecordHeader(std::string_view record) {
  TStandInRecordHeader h;
  std::memset(&h, 0, sizeof h);
  if (record.size() >= sizeof h) std::memcpy(&h, record.data(), sizeof h);
  return h;
}

// Puts a header into the first 49 bytes of a record buffer (nothing when the
// buffer is shorter).
inline void WriteRecordHeader(std::string& record, const TStandInRecordHeader& h) {
  if (record.size() >= sizeof h) std::memcpy(record.data(), &h, sizeof h);
}
