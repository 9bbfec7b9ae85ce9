#pragma once
// The fruit out-price record of the server table "FruktUtPris": 284 bytes,
// the price per kg (or per sub-unit in a crate) of one main group, optionally
// one sub group, sales organisation and price group, valid from a day, with
// ten price additions beside the base price.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t FruktUtPrisRecordSize = 284;
inline constexpr int FruktUtPrisTillegg = 10;

#pragma pack(push, 1)

struct TFruktUtPrisRecord {
  TRecordHeader Header;                  //   0
  std::int32_t PrisGruppeFp;             //  49 price group's record number; 0: none
  ShortStr<30> Hovedgruppe;              //  53 fruit main group (category "F1")
  ShortStr<30> Undergruppe;              //  84 sub group / variety; blank: the whole main group
  ShortStr<30> SalgsOrg;                 // 115 sales organisation (category "SS")
  std::int32_t DatoFra;                  // 146 valid from (day number)
  double Grunnpris;                      // 150 base price
  ShortStr<40> PrisGruppeNavn;           // 158 name of the price group
  double Tillegg[FruktUtPrisTillegg];    // 199 additions 1-10
  std::int32_t DatoTil;                  // 279 valid to (day number); 0: open
  std::uint8_t PrisPrEnhet;              // 283 1: per sub-unit in the crate; 0: per kg
};
#pragma pack(pop)

static_assert(sizeof(TFruktUtPrisRecord) == FruktUtPrisRecordSize);
static_assert(std::is_trivially_copyable_v<TFruktUtPrisRecord>);
static_assert(offsetof(TFruktUtPrisRecord, PrisGruppeFp) == 49);
static_assert(offsetof(TFruktUtPrisRecord, Hovedgruppe) == 53);
static_assert(offsetof(TFruktUtPrisRecord, Undergruppe) == 84);
static_assert(offsetof(TFruktUtPrisRecord, SalgsOrg) == 115);
static_assert(offsetof(TFruktUtPrisRecord, DatoFra) == 146);
static_assert(offsetof(TFruktUtPrisRecord, Grunnpris) == 150);
static_assert(offsetof(TFruktUtPrisRecord, PrisGruppeNavn) == 158);
static_assert(offsetof(TFruktUtPrisRecord, Tillegg) == 199);
static_assert(offsetof(TFruktUtPrisRecord, DatoTil) == 279);
static_assert(offsetof(TFruktUtPrisRecord, PrisPrEnhet) == 283);

// Server functions of table "FruktUtPris" (request 55).
namespace FruktUtPrisFn {
// The out-price of a day for a main group, sub group and sales organisation.
inline constexpr std::int16_t FindPrice = 2002;
}  // namespace FruktUtPrisFn

// List view types of table "FruktUtPris".
namespace FruktUtPrisView {
// The filtered out-price list.
inline constexpr std::int16_t ListType = 1002;
}  // namespace FruktUtPrisView
