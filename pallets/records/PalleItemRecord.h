#pragma once
// The pallet line record of the server table "PalleItem": 297 bytes, one
// line per item and origin on a pallet. The record is the wire format;
// fields not laid out here are reserved and carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t PalleItemRecordSize = 297;

#pragma pack(push, 1)
struct TPalleItemRecord {
  TRecordHeader Header;                 //   0
  std::int32_t PalleFp;                 //  49 the pallet the line belongs to
  std::int32_t FraktBrevItemFp;         //  53 the waybill line it is delivered on; 0: none
  ShortStr<10> Parti;                   //  57 batch text
  std::int32_t VareFp;                  //  68 the item's record number
  std::int32_t Antall;                  //  72 number of packages (boxes)
  std::uint8_t Reserved76[4];           //  76
  ShortStr<40> VareNavn;                //  80 item name
  ShortStr<16> Enhet;                   // 121 unit text
  double KgPrEnhet;                     // 138 kg per package
  std::int32_t LevFp;                   // 146 the delivery the fruit came from; 0: none
  std::int32_t LevNr;                   // 150 delivery number
  ShortStr<30> UnderGruppe;             // 154 sub-group (variety) code
  std::int32_t MedlemFp;                // 185 the grower's record number
  std::int32_t MedlemNr;                // 189 the grower's member number
  ShortStr<40> MedlemNavn;              // 193 the grower's name
  std::uint8_t Reserved234[63];         // 234
};
#pragma pack(pop)

static_assert(sizeof(TPalleItemRecord) == PalleItemRecordSize);
static_assert(std::is_trivially_copyable_v<TPalleItemRecord>);
static_assert(offsetof(TPalleItemRecord, VareFp) == 68);
static_assert(offsetof(TPalleItemRecord, Antall) == 72);
static_assert(offsetof(TPalleItemRecord, VareNavn) == 80);
static_assert(offsetof(TPalleItemRecord, Enhet) == 121);
static_assert(offsetof(TPalleItemRecord, KgPrEnhet) == 138);
static_assert(offsetof(TPalleItemRecord, LevFp) == 146);
static_assert(offsetof(TPalleItemRecord, LevNr) == 150);
static_assert(offsetof(TPalleItemRecord, MedlemFp) == 185);
static_assert(offsetof(TPalleItemRecord, MedlemNr) == 189);
static_assert(offsetof(TPalleItemRecord, MedlemNavn) == 193);
