#pragma once
// The field record of the server table "Felt": 668 bytes, a number of trees
// or bushes of one variety planted in the same year on one plot of one
// grower. The record is the wire format; fields not laid out here are
// reserved and carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t FeltRecordSize = 668;

#pragma pack(push, 1)
struct TFeltRecord {
  TRecordHeader Header;             //   0
  std::int32_t MedlemsNr;           //  49 the grower's member number
  std::int32_t MedlemFp;            //  53 the grower's member record number
  ShortStr<40> TeigNavn;            //  57 name of the plot the field lies on
  ShortStr<30> Hovedgruppe;         //  98 fruit kind (category "F1")
  ShortStr<30> Undergruppe;         // 129 variety (category "F2")
  ShortStr<30> Grunnstamme;         // 160 rootstock (category "ST")
  std::uint8_t Reserved191[31];     // 191
  std::int32_t PlanteDato;          // 222 planting date (day number)
  std::int32_t RyddaDato;           // 226 removal date (day number)
  std::int32_t AntallTre;           // 230 number of trees or bushes
  std::uint8_t Reserved234[4];      // 234
  double RadAvstand;                // 238 row distance, metres
  double TreAvstand;                // 246 plant distance, metres
  double Areal;                     // 254 active area, decares
  std::uint8_t Reserved262[305];    // 262
  std::uint8_t Okologisk;           // 567 organic
  std::uint8_t Reserved568[4];      // 568
  std::int32_t ForsteOkoAar;        // 572 first organic year (a year, not a day)
  std::uint8_t Reserved576[41];     // 576
  std::int32_t TeigFp;              // 617 the plot's record number
  std::uint8_t Reserved621[4];      // 621
  ShortStr<20> FeltNavn;            // 625 field name
  std::uint8_t Reserved646[5];      // 646
  std::int32_t FeltNr;              // 651 field number, counted per grower
  std::int32_t GyldigFra;           // 655 valid-from date (day number)
  double Dryppvanning;              // 659 drip irrigation, litres per metre of row per hour
  std::uint8_t Gjodselvanning;      // 667 fertiliser added to the irrigation water
};
#pragma pack(pop)

static_assert(sizeof(TFeltRecord) == FeltRecordSize);
static_assert(std::is_trivially_copyable_v<TFeltRecord>);
static_assert(offsetof(TFeltRecord, TeigNavn) == 57);
static_assert(offsetof(TFeltRecord, Hovedgruppe) == 98);
static_assert(offsetof(TFeltRecord, Undergruppe) == 129);
static_assert(offsetof(TFeltRecord, Grunnstamme) == 160);
static_assert(offsetof(TFeltRecord, PlanteDato) == 222);
static_assert(offsetof(TFeltRecord, AntallTre) == 230);
static_assert(offsetof(TFeltRecord, RadAvstand) == 238);
static_assert(offsetof(TFeltRecord, Areal) == 254);
static_assert(offsetof(TFeltRecord, Okologisk) == 567);
static_assert(offsetof(TFeltRecord, ForsteOkoAar) == 572);
static_assert(offsetof(TFeltRecord, TeigFp) == 617);
static_assert(offsetof(TFeltRecord, FeltNavn) == 625);
static_assert(offsetof(TFeltRecord, FeltNr) == 651);
static_assert(offsetof(TFeltRecord, GyldigFra) == 655);
static_assert(offsetof(TFeltRecord, Dryppvanning) == 659);
static_assert(offsetof(TFeltRecord, Gjodselvanning) == 667);
