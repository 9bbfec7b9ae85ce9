#pragma once
// The silo movement record of the server table "SiloInnUt": 510 bytes, one
// movement of fruit into or out of a silo. The record is the wire format;
// fields not laid out here are reserved and carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"

inline constexpr std::int32_t SiloInnUtRecordSize = 510;

#pragma pack(push, 1)
struct TSiloInnUtRecord {
  TRecordHeader Header;            //   0
  std::int32_t SiloFp;             //  49 the silo's record number
  std::int32_t LeveringFp;         //  53 the delivery the fruit came from; 0: none
  std::uint8_t Reserved57[57];     //  57
  double KgIgjen;                  // 114 kg remaining in the silo
  std::uint8_t Reserved122[388];   // 122
};
#pragma pack(pop)

static_assert(sizeof(TSiloInnUtRecord) == SiloInnUtRecordSize);
static_assert(std::is_trivially_copyable_v<TSiloInnUtRecord>);
static_assert(offsetof(TSiloInnUtRecord, LeveringFp) == 53);
static_assert(offsetof(TSiloInnUtRecord, KgIgjen) == 114);
