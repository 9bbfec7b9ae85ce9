#pragma once
// The waybill line record of the server table "FraktbrevItem": 267 bytes,
// one order on one waybill. Most fields are copies taken from the order and
// its item. The record is the wire format; the reserved bytes belong to the
// server and are carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t FraktbrevItemRecordSize = 267;

#pragma pack(push, 1)
struct TFraktbrevItemRecord {
  TRecordHeader Header;                 //   0
  std::int32_t FraktBrevFp;             //  49 the waybill's record number
  std::int32_t BestillingFp;            //  53 the order's record number
  std::int32_t VareFp;                  //  57 the order's item's record number
  std::int32_t Antall;                  //  61 ordered quantity, rounded
  ShortStr<40> VareTekst;               //  65 item text
  ShortStr<30> VareNr;                  // 106 item number
  double KgPrEnhet;                     // 137 kg per unit of the item
  ShortStr<16> Enhet;                   // 145 unit name
  ShortStr<16> SubUnitName;             // 162 sub-unit name
  std::int32_t AntSubUnits;             // 179 sub-units per unit
  std::int32_t AntPrPalle;              // 183 units per pallet
  ShortStr<30> Emballasje;              // 187 packaging code
  std::uint8_t FakturerEmballasje;      // 218 1 = the packaging is invoiced to the receiver
  ShortStr<30> BestRef;                 // 219 the order's customer order number
  std::uint8_t FakturaEnhet;            // 250 invoiced by 0 crate, 1 kg, 2 unit
  double TransportTemp;                 // 251 transport temperature
  std::uint8_t Reserved259[4];          // 259
  std::int32_t AntallLevert;            // 263 quantity delivered on the line
};
#pragma pack(pop)

static_assert(sizeof(TFraktbrevItemRecord) == FraktbrevItemRecordSize);
static_assert(std::is_trivially_copyable_v<TFraktbrevItemRecord>);
static_assert(offsetof(TFraktbrevItemRecord, FraktBrevFp) == 49);
static_assert(offsetof(TFraktbrevItemRecord, BestillingFp) == 53);
static_assert(offsetof(TFraktbrevItemRecord, VareFp) == 57);
static_assert(offsetof(TFraktbrevItemRecord, Antall) == 61);
static_assert(offsetof(TFraktbrevItemRecord, VareTekst) == 65);
static_assert(offsetof(TFraktbrevItemRecord, VareNr) == 106);
static_assert(offsetof(TFraktbrevItemRecord, KgPrEnhet) == 137);
static_assert(offsetof(TFraktbrevItemRecord, Enhet) == 145);
static_assert(offsetof(TFraktbrevItemRecord, SubUnitName) == 162);
static_assert(offsetof(TFraktbrevItemRecord, AntSubUnits) == 179);
static_assert(offsetof(TFraktbrevItemRecord, AntPrPalle) == 183);
static_assert(offsetof(TFraktbrevItemRecord, Emballasje) == 187);
static_assert(offsetof(TFraktbrevItemRecord, FakturerEmballasje) == 218);
static_assert(offsetof(TFraktbrevItemRecord, BestRef) == 219);
static_assert(offsetof(TFraktbrevItemRecord, FakturaEnhet) == 250);
static_assert(offsetof(TFraktbrevItemRecord, TransportTemp) == 251);
static_assert(offsetof(TFraktbrevItemRecord, AntallLevert) == 263);
