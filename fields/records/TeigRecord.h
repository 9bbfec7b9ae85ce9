#pragma once
// The plot record of the server table "Teig": 1,091 bytes, a piece of land
// of one grower that holds several fields. The record is the wire format;
// fields not laid out here are reserved and carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t TeigRecordSize = 1091;

#pragma pack(push, 1)
struct TTeigRecord {
  TRecordHeader Header;             //    0
  std::int32_t MedlemsNr;           //   49 the grower's member number
  std::int32_t MedlemFp;            //   53 the grower's member record number
  std::uint8_t Reserved57[31];      //   57
  ShortStr<60> Navn;                //   88 plot name
  std::uint8_t Reserved149[788];    //  149
  double TotaltAreal;               //  937 total area, decares
  std::uint8_t Reserved945[146];    //  945
};
#pragma pack(pop)

static_assert(sizeof(TTeigRecord) == TeigRecordSize);
static_assert(std::is_trivially_copyable_v<TTeigRecord>);
static_assert(offsetof(TTeigRecord, Navn) == 88);
static_assert(offsetof(TTeigRecord, TotaltAreal) == 937);
