#pragma once
// The record of the department table "Avdeling": one record per system
// (packing house) that shares the common database, with the system id that
// the records of that system carry in their header.
//
// Qt-free, so that the stand-in server can read it as well.

#include <cstddef>
#include <cstdint>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t AvdelingRecordSize = 115;

#pragma pack(push, 1)
struct TAvdelingRecord {
  TRecordHeader Header;    //   0
  ShortStr<60> Navn;       //  49 name of the department
  std::uint32_t SystemId;  // 110 the system id of that system (unsigned)
  std::uint8_t Aktiv;      // 114 1 = active
};
#pragma pack(pop)
static_assert(sizeof(TAvdelingRecord) == AvdelingRecordSize);
static_assert(offsetof(TAvdelingRecord, Navn) == 49);
static_assert(offsetof(TAvdelingRecord, SystemId) == 110);
static_assert(offsetof(TAvdelingRecord, Aktiv) == 114);
