#pragma once
// The waybill record of the server table "FraktBrev": 3,177 bytes, the
// document that goes with a load of pallets from the sender to a buyer. The
// record is the wire format; fields not laid out here are reserved and
// carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"

inline constexpr std::int32_t FraktBrevRecordSize = 3177;

#pragma pack(push, 1)
struct TFraktBrevRecord {
  TRecordHeader Header;             //  0
  std::int32_t FraktBrevNr;         // 49 waybill number
  std::uint8_t Reserved53[3124];    // 53
};
#pragma pack(pop)

static_assert(sizeof(TFraktBrevRecord) == FraktBrevRecordSize);
static_assert(std::is_trivially_copyable_v<TFraktBrevRecord>);
static_assert(offsetof(TFraktBrevRecord, FraktBrevNr) == 49);
