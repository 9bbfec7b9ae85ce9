#pragma once
// The employee record of the server table "Ansatt": 2,286 bytes, one record
// per employee or picker. The record is the wire format; fields not laid
// out here are reserved and carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"

inline constexpr std::int32_t AnsattRecordSize = 2286;

#pragma pack(push, 1)
struct TAnsattRecord {
  TRecordHeader Header;                 //    0
  std::uint8_t Reserved49[367];         //   49
  std::int32_t AnsattNr;                //  416 employee number (picker number for pickers)
  std::uint8_t Reserved420[1630];       //  420
  std::int32_t HiredByNr;               // 2050 pickers: member number of the hiring grower
  std::int32_t HiredByFp;               // 2054 pickers: that grower's member record number
  std::uint8_t Reserved2058[228];       // 2058
};
#pragma pack(pop)

static_assert(sizeof(TAnsattRecord) == AnsattRecordSize);
static_assert(std::is_trivially_copyable_v<TAnsattRecord>);
static_assert(offsetof(TAnsattRecord, AnsattNr) == 416);
static_assert(offsetof(TAnsattRecord, HiredByFp) == 2054);
