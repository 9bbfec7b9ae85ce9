#pragma once
// The product record of the server table "Middel" (3,156 bytes: one
// pesticide, fertiliser or other treatment material) and the do-not-mix pair
// record of "MiddelIkkeBlande" (57 bytes). The records are the wire format;
// bytes the client does not use are carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t MiddelRecordBytes = 3156;
inline constexpr std::int32_t MiddelIkkeBlandeRecordBytes = 57;
// Treatment types 1-12 of the spraying journal; fertiliser contents.
inline constexpr int MiddelBehandlinger = 12;
inline constexpr int MiddelGjodselVerdier = 12;
inline constexpr int MiddelNoteBytes = 2048;

#pragma pack(push, 1)
struct TMiddelRecord {
  TRecordHeader Header;               //    0
  ShortStr<20> Navn;                  //   49 name
  std::uint8_t Reserved70[61];        //   70
  ShortStr<30> MiddelType;            //  131 type, code category "SG"
  std::int32_t Pris;                  //  162 price per kg or litre
  std::int32_t Pr100l;                //  166 dose per 100 l water
  std::int32_t PrDaa;                 //  170 dose per decare
  std::int32_t Pr100m;                //  174 dose per 100 m row
  std::int32_t VareFp;                //  178 stock item's record number; 0 none
  ShortStr<10> GiftKlasse;            //  182 toxicity class
  std::int32_t HandteringsFrist;      //  193 handling interval, days
  std::int32_t HenteFrist;            //  197 picking interval, days
  char Anmerk[MiddelNoteBytes];       //  201 note, NUL-terminated
  ShortStr<40> VareNavn;              // 2249 stock item's name
  std::int32_t VareAntall;            // 2290 stock item's available quantity
  ShortStr<20> VareEnhet;             // 2294 stock item's unit
  std::uint8_t Forebyggende;          // 2315 preventive 0/1
  std::uint8_t Kurativ;               // 2316 curative 0/1
  ShortStr<100> Web;                  // 2317 web address
  ShortStr<60> Stoff;                 // 2418 active substance
  std::int32_t Alternativ1Fp;         // 2479 alternative product 1
  ShortStr<255> Alternativ1Navn;      // 2483
  std::int32_t Alternativ2Fp;         // 2739 alternative product 2
  ShortStr<255> Alternativ2Navn;      // 2743
  std::int32_t SisteBruksAar;         // 2999 last usage year
  std::int32_t SisteHandelsAar;       // 3003 last sale year
  std::int32_t MaxGangerPrAar;        // 3007 max treatments per season
  std::int32_t MaxGramPrAar;          // 3011 max g or ml per decare per season
  std::int32_t BlandeRekkefolge;      // 3015 mixing order 0 none, 1 first .. 10 last
  ShortStr<20> KortNavn;              // 3019 short name (required)
  double Gjodsel[MiddelGjodselVerdier];  // 3040 fertiliser contents, percent
  std::uint8_t Behandling[MiddelBehandlinger];  // 3136 treatment type k at [k-1]
  std::uint8_t Reserved3148[8];       // 3148
};

// A pair of products that must not be mixed in one tank.
struct TMiddelIkkeBlandeRecord {
  TRecordHeader Header;               //  0
  std::int32_t Middel1Fp;             // 49 the product of the pair with the lower number
  std::int32_t Middel2Fp;             // 53 the other product
};
#pragma pack(pop)

static_assert(sizeof(TMiddelRecord) == MiddelRecordBytes);
static_assert(std::is_trivially_copyable_v<TMiddelRecord>);
static_assert(offsetof(TMiddelRecord, Navn) == 49);
static_assert(offsetof(TMiddelRecord, MiddelType) == 131);
static_assert(offsetof(TMiddelRecord, Pris) == 162);
static_assert(offsetof(TMiddelRecord, Pr100l) == 166);
static_assert(offsetof(TMiddelRecord, PrDaa) == 170);
static_assert(offsetof(TMiddelRecord, Pr100m) == 174);
static_assert(offsetof(TMiddelRecord, VareFp) == 178);
static_assert(offsetof(TMiddelRecord, GiftKlasse) == 182);
static_assert(offsetof(TMiddelRecord, HandteringsFrist) == 193);
static_assert(offsetof(TMiddelRecord, HenteFrist) == 197);
static_assert(offsetof(TMiddelRecord, Anmerk) == 201);
static_assert(offsetof(TMiddelRecord, VareNavn) == 2249);
static_assert(offsetof(TMiddelRecord, VareAntall) == 2290);
static_assert(offsetof(TMiddelRecord, VareEnhet) == 2294);
static_assert(offsetof(TMiddelRecord, Forebyggende) == 2315);
static_assert(offsetof(TMiddelRecord, Kurativ) == 2316);
static_assert(offsetof(TMiddelRecord, Web) == 2317);
static_assert(offsetof(TMiddelRecord, Stoff) == 2418);
static_assert(offsetof(TMiddelRecord, Alternativ1Fp) == 2479);
static_assert(offsetof(TMiddelRecord, Alternativ1Navn) == 2483);
static_assert(offsetof(TMiddelRecord, Alternativ2Fp) == 2739);
static_assert(offsetof(TMiddelRecord, Alternativ2Navn) == 2743);
static_assert(offsetof(TMiddelRecord, SisteBruksAar) == 2999);
static_assert(offsetof(TMiddelRecord, SisteHandelsAar) == 3003);
static_assert(offsetof(TMiddelRecord, MaxGangerPrAar) == 3007);
static_assert(offsetof(TMiddelRecord, MaxGramPrAar) == 3011);
static_assert(offsetof(TMiddelRecord, BlandeRekkefolge) == 3015);
static_assert(offsetof(TMiddelRecord, KortNavn) == 3019);
static_assert(offsetof(TMiddelRecord, Gjodsel) == 3040);
static_assert(offsetof(TMiddelRecord, Behandling) == 3136);
static_assert(sizeof(TMiddelIkkeBlandeRecord) == MiddelIkkeBlandeRecordBytes);
static_assert(offsetof(TMiddelIkkeBlandeRecord, Middel1Fp) == 49);
static_assert(offsetof(TMiddelIkkeBlandeRecord, Middel2Fp) == 53);

// The product lists: view type 1002; N2, N3 unused, N4 the treatment type
// (0 all), filter the type code (blank all). Columns: name, short name,
// type, active substance, toxicity class, picking interval, mixing order.
namespace MiddelView {
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t SearchNo = 1;
inline constexpr std::int16_t OverviewNo = 1003;
// The partners of one product on "MiddelIkkeBlande": view type 1002, view
// 1001, N2 the product; one line per pair (fp the pair record), column 0
// the partner's name.
inline constexpr std::int16_t PairsType = 1002;
inline constexpr std::int16_t PairsNo = 1001;
}  // namespace MiddelView

// Server functions of the register (QueryDataBase).
namespace MiddelFn {
// "Middel": I1 merged away, I2 kept; I3 = references moved.
inline constexpr std::int16_t Merge = 2001;
// "Middel": S1 the toxicity classes, one per line.
inline constexpr std::int16_t ToxicityClasses = 2003;
// "MiddelIkkeBlande": S1 comma-separated products, I1 the product: stores
// the pairs.
inline constexpr std::int16_t StorePairs = 2001;
// "MiddelIkkeBlande": I1 the product; S1 its partners, comma-separated.
inline constexpr std::int16_t Partners = 2002;
// "MiddelIkkeBlande": S1 products "n," each, I1 the new product; I1 = 1 and
// S1 the conflicting names when one of them is paired with the new one.
inline constexpr std::int16_t CheckMix = 2004;
}  // namespace MiddelFn

// The access area that writes the register and treatments.
inline constexpr int MiddelTreatmentArea = 9;
