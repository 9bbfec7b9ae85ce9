#pragma once
// The plot record of the server table "Teig": 1,091 bytes, a piece of land
// of one grower that holds several fields. The record is the wire format;
// the bytes not used by the client are carried byte for byte.
//
// Net area, row metres and number of plants are filled by the server from
// the plot's fields.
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
  ShortStr<255> Plassering;         //  149 position
  ShortStr<255> Grofter;            //  405 ditches
  ShortStr<255> Anmerk;             //  661 note
  std::int32_t SistOmarbeidt;       //  917 year last reworked
  std::int32_t Skjaering;           //  921 pruning practice (PruningAdviceText index)
  std::int32_t Sproyting;           //  925 spraying practice (SprayingAdviceText index)
  std::int32_t Sproyteutstyr;       //  929 spraying equipment (SprayEquipmentText index)
  std::int32_t Dekkesystem;         //  933 cover system (CoverTypeText index)
  double TotaltAreal;               //  937 total area, decares
  double NettoAreal;                //  945 net area, decares (from the fields)
  double TraktorAreal;              //  953 tractor area, decares
  double RadMeter;                  //  961 row metres (from the fields)
  std::uint8_t Reserved969[56];     //  969
  ShortStr<40> PakterNavn;          // 1025 owner the plot is rented from
  std::int32_t PakterBruksNr;       // 1066 owner's sub number
  std::int32_t PakterGardsNr;       // 1070 owner's farm number
  std::int32_t PakterTil;           // 1074 end of the rent agreement, as entered
  std::uint8_t Reserved1078[5];     // 1078
  std::int32_t AntallPlanter;       // 1083 number of plants (from the fields)
  std::int32_t KommuneNr;           // 1087 municipality number
};
#pragma pack(pop)

static_assert(sizeof(TTeigRecord) == TeigRecordSize);
static_assert(std::is_trivially_copyable_v<TTeigRecord>);
static_assert(offsetof(TTeigRecord, MedlemsNr) == 49);
static_assert(offsetof(TTeigRecord, MedlemFp) == 53);
static_assert(offsetof(TTeigRecord, Navn) == 88);
static_assert(offsetof(TTeigRecord, Plassering) == 149);
static_assert(offsetof(TTeigRecord, Grofter) == 405);
static_assert(offsetof(TTeigRecord, Anmerk) == 661);
static_assert(offsetof(TTeigRecord, SistOmarbeidt) == 917);
static_assert(offsetof(TTeigRecord, Skjaering) == 921);
static_assert(offsetof(TTeigRecord, Sproyting) == 925);
static_assert(offsetof(TTeigRecord, Sproyteutstyr) == 929);
static_assert(offsetof(TTeigRecord, Dekkesystem) == 933);
static_assert(offsetof(TTeigRecord, TotaltAreal) == 937);
static_assert(offsetof(TTeigRecord, NettoAreal) == 945);
static_assert(offsetof(TTeigRecord, TraktorAreal) == 953);
static_assert(offsetof(TTeigRecord, RadMeter) == 961);
static_assert(offsetof(TTeigRecord, PakterNavn) == 1025);
static_assert(offsetof(TTeigRecord, PakterBruksNr) == 1066);
static_assert(offsetof(TTeigRecord, PakterGardsNr) == 1070);
static_assert(offsetof(TTeigRecord, PakterTil) == 1074);
static_assert(offsetof(TTeigRecord, AntallPlanter) == 1083);
static_assert(offsetof(TTeigRecord, KommuneNr) == 1087);

// Bits of the header's control byte that a plot's save sets, so that the
// server carries the change over to the records that show the plot.
inline constexpr std::uint8_t TeigNameChangedFlag = 1;      // renamed
inline constexpr std::uint8_t TeigProducerChangedFlag = 2;  // moved to another grower

// The plot lists.
namespace TeigView {
// The plot overview: N2 the grower's member record number (0: all); column
// 0 the owner's member number. View 1.
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t ListNo = 1;
// The plot lookups: L1 the grower's member record number (0: all).
inline constexpr std::int16_t LookupNo = 101;
// The fields of one plot, on the fields table "Felt": view type 1006, view
// 1, N2 the plot's record number, N3 the day.
inline constexpr std::int16_t FieldsOfPlotType = 1006;
inline constexpr std::int16_t FieldsOfPlotNo = 1;
}  // namespace TeigView

// Server functions of the plot merge, sent on the fields table "Felt".
namespace TeigFn {
// I1 the plot merged away, I2 the plot kept: the fields of the first move
// to the second, the first is deactivated; I3 = the number of fields moved.
inline constexpr std::int16_t MoveFields = 2010;
}  // namespace TeigFn
