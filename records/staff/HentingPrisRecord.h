#pragma once
// The berry-price record of the server table "HentingPris" (211 bytes): a
// grower's price per kg of a main group, sub group and price group, valid
// from a day; and the piece-rate override record of the server table
// "AkkordOverstyring" (146 bytes): one day's pay per kg of a grower. The
// records are the wire format.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t HentingPrisRecordSize = 211;
inline constexpr std::int32_t AkkordOverstyringRecordSize = 146;

// VAT percent of a new berry price.
inline constexpr double HentingPrisNyMva = 15.0;

#pragma pack(push, 1)
struct THentingPrisRecord {
  TRecordHeader Header;           //   0
  std::int32_t GyldigFra;         //  49 valid from (day number)
  std::int32_t MedlemFp;          //  53 grower's member fp
  ShortStr<30> HovedGruppe;       //  57 main group
  ShortStr<30> UnderGruppe;       //  88 sub group
  double PrisPrKg;                // 119 price per kg including VAT
  std::int32_t PrisGruppeFp;      // 127 price-group fp
  ShortStr<40> PrisGruppeNavn;    // 131 price-group name
  ShortStr<30> Enhet;             // 172 unit of count
  double Mva;                     // 203 VAT percent
};
#pragma pack(pop)

static_assert(sizeof(THentingPrisRecord) == HentingPrisRecordSize);
static_assert(std::is_trivially_copyable_v<THentingPrisRecord>);
static_assert(offsetof(THentingPrisRecord, GyldigFra) == 49);
static_assert(offsetof(THentingPrisRecord, MedlemFp) == 53);
static_assert(offsetof(THentingPrisRecord, HovedGruppe) == 57);
static_assert(offsetof(THentingPrisRecord, UnderGruppe) == 88);
static_assert(offsetof(THentingPrisRecord, PrisPrKg) == 119);
static_assert(offsetof(THentingPrisRecord, PrisGruppeFp) == 127);
static_assert(offsetof(THentingPrisRecord, PrisGruppeNavn) == 131);
static_assert(offsetof(THentingPrisRecord, Enhet) == 172);
static_assert(offsetof(THentingPrisRecord, Mva) == 203);

#pragma pack(push, 1)
struct TAkkordOverstyringRecord {
  TRecordHeader Header;     //   0
  std::int32_t Dag;         //  49 day number; today for a new record
  std::int32_t MedlemFp;    //  53 grower's member fp
  double BelopPrKg;         //  57 amount per kg
  ShortStr<80> Merknad;     //  65 remark
};
#pragma pack(pop)

static_assert(sizeof(TAkkordOverstyringRecord) == AkkordOverstyringRecordSize);
static_assert(std::is_trivially_copyable_v<TAkkordOverstyringRecord>);
static_assert(offsetof(TAkkordOverstyringRecord, Dag) == 49);
static_assert(offsetof(TAkkordOverstyringRecord, MedlemFp) == 53);
static_assert(offsetof(TAkkordOverstyringRecord, BelopPrKg) == 57);
static_assert(offsetof(TAkkordOverstyringRecord, Merknad) == 65);
