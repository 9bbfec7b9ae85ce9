#pragma once
// The picking-day record of the server table "HentingDag": 281 bytes, what a
// grower's picked fruit of one main group became on one day (sold directly,
// to shops, to wholesalers, frozen, self-picked, discarded), each as kg and
// an amount. The record is the wire format; reserved bytes are carried byte
// for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t HentingDagRecordSize = 281;

#pragma pack(push, 1)
struct THentingDagRecord {
  TRecordHeader Header;        //   0
  std::int32_t MedlemFp;       //  49 grower's member fp
  std::int32_t MedlemNr;       //  53 member number
  std::int32_t Dag;            //  57 day number
  ShortStr<60> MedlemNavn;     //  61 grower's name: first name, a blank, last name
  double PrisPrEnhet;          // 122 price per unit as shown: total amount / total quantity
  double KgDirekte;            // 130 kg sold directly
  double BelopDirekte;         // 138
  double KgButikk;             // 146 kg sold to shops
  double BelopButikk;          // 154
  double KgGrossist;           // 162 kg sold to wholesalers
  double BelopGrossist;        // 170
  double KgFryst;              // 178 kg frozen
  double BelopFryst;           // 186
  double KgSelvplukk;          // 194 kg self-picked by customers
  double BelopSelvplukk;       // 202
  double KgKassert;            // 210 kg discarded
  double BelopKassert;         // 218
  double SumKg;                // 226 total kg
  double SumBelop;             // 234 total amount including VAT
  ShortStr<30> HovedGruppe;    // 242 main group
  std::uint8_t Reserved273[8]; // 273
};
#pragma pack(pop)

static_assert(sizeof(THentingDagRecord) == HentingDagRecordSize);
static_assert(std::is_trivially_copyable_v<THentingDagRecord>);
static_assert(offsetof(THentingDagRecord, MedlemFp) == 49);
static_assert(offsetof(THentingDagRecord, Dag) == 57);
static_assert(offsetof(THentingDagRecord, MedlemNavn) == 61);
static_assert(offsetof(THentingDagRecord, PrisPrEnhet) == 122);
static_assert(offsetof(THentingDagRecord, KgDirekte) == 130);
static_assert(offsetof(THentingDagRecord, KgButikk) == 146);
static_assert(offsetof(THentingDagRecord, KgGrossist) == 162);
static_assert(offsetof(THentingDagRecord, KgFryst) == 178);
static_assert(offsetof(THentingDagRecord, KgSelvplukk) == 194);
static_assert(offsetof(THentingDagRecord, KgKassert) == 210);
static_assert(offsetof(THentingDagRecord, BelopKassert) == 218);
static_assert(offsetof(THentingDagRecord, SumKg) == 226);
static_assert(offsetof(THentingDagRecord, SumBelop) == 234);
static_assert(offsetof(THentingDagRecord, HovedGruppe) == 242);
static_assert(offsetof(THentingDagRecord, Reserved273) == 273);

// Server functions of table "HentingDag" (request 55).
namespace HentingDagFn {
// The day's record of a grower and main group: I1 day number, I2 member fp,
// S1 main group; the reply's I1 is its fp (0 when none).
inline constexpr std::int16_t FindDay = 2001;
}  // namespace HentingDagFn
