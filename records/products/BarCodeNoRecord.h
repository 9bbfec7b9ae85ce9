#pragma once
// The barcode-number record of the server table "BarCodeNo": 133 bytes, one
// scanned code of another system and the record it stands for. The client
// never edits these records; it and the stand-in read the fields laid out
// here. Fields not laid out are reserved and carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t BarCodeNoRecordSize = 133;
// The longest code looked up, in characters.
inline constexpr std::size_t BarCodeNoMaxCode = 40;

#pragma pack(push, 1)
struct TBarCodeNoRecord {
  TRecordHeader Header;           //   0
  ShortStr<40> Code;              //  49 the scanned code
  std::int32_t BarcodeKey;        //  90 the barcode key of the table the code belongs to
  std::int32_t Fp;                //  94 the record number there
  std::uint8_t Reserved98[31];    //  98
  std::int32_t InitDay;           // 129 the day the record was initialised
};
#pragma pack(pop)

static_assert(sizeof(TBarCodeNoRecord) == BarCodeNoRecordSize);
static_assert(std::is_trivially_copyable_v<TBarCodeNoRecord>);
static_assert(offsetof(TBarCodeNoRecord, Code) == 49);
static_assert(offsetof(TBarCodeNoRecord, BarcodeKey) == 90);
static_assert(offsetof(TBarCodeNoRecord, Fp) == 94);
static_assert(offsetof(TBarCodeNoRecord, InitDay) == 129);

// Server functions of table "BarCodeNo" (request 55).
namespace BarCodeNoFn {
// S1 a scanned code -> I1 the barcode key of its table, I2 its record
// number; both 0 when the code is unknown.
inline constexpr std::int16_t FindBarcode = 2001;
}  // namespace BarCodeNoFn
