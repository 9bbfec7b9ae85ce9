#pragma once
// The silo record of the server table "Silo": 204 bytes, one silo or
// temporary storage that holds loose fruit between reception and grading or
// packing. The record is the wire format.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t SiloRecordBytes = 204;

#pragma pack(push, 1)
struct TSiloRecord {
  TRecordHeader Header;            //   0
  ShortStr<40> Navn;               //  49 silo name; unique among silos
  std::int64_t Gln;                //  90 GLN of the silo's owner (packing house)
  std::int32_t Storrelse;          //  98 size in kg
  std::int32_t KgNa;               // 102 current kg, kept by the server
  ShortStr<30> Undergruppe;        // 106 sub group (variety, category "F2")
  std::uint8_t Reserved137[8];     // 137
  std::int32_t PrisGruppeFp;       // 145 price group record number; 0: none
  ShortStr<20> PrisGruppeNavn;     // 149 price group name
  ShortStr<30> Hovedgruppe;        // 170 main group (fruit, category "F1")
  std::uint8_t Mellomlager;        // 201 1: temporary storage, no mixing check
  std::uint8_t IkkeBeholdSortering;  // 202 1: fruit graded into it is graded again
  std::uint8_t UtkastBlanding;     // 203 1: trash / mix silo
};
#pragma pack(pop)

static_assert(sizeof(TSiloRecord) == SiloRecordBytes);
static_assert(std::is_trivially_copyable_v<TSiloRecord>);
static_assert(offsetof(TSiloRecord, Navn) == 49);
static_assert(offsetof(TSiloRecord, Gln) == 90);
static_assert(offsetof(TSiloRecord, Storrelse) == 98);
static_assert(offsetof(TSiloRecord, KgNa) == 102);
static_assert(offsetof(TSiloRecord, Undergruppe) == 106);
static_assert(offsetof(TSiloRecord, PrisGruppeFp) == 145);
static_assert(offsetof(TSiloRecord, PrisGruppeNavn) == 149);
static_assert(offsetof(TSiloRecord, Hovedgruppe) == 170);
static_assert(offsetof(TSiloRecord, Mellomlager) == 201);
static_assert(offsetof(TSiloRecord, UtkastBlanding) == 203);

// Server functions of table "Silo" (query requests).
namespace SiloFn {
// S1 a name -> I1 the record number of the silo with that name, 0: none.
inline constexpr std::int16_t FindByName = 2001;
// I1 1: silos, I2 1: temporary storages -> S1 their names, one a line.
inline constexpr std::int16_t GetSiloNames = 2002;
// I1 a silo, S1 a description -> every movement still in it gets date out
// now and 0 kg left; I1 the number of movements emptied.
inline constexpr std::int16_t EmptySilo = 2004;
// I1 a silo, I2 a delivery -> I1 1 when the delivery's fruit may go into
// the silo, I2 1 when without a warning, S1 the message.
inline constexpr std::int16_t CheckFill = 2005;
}  // namespace SiloFn

// List view types of table "Silo".
namespace SiloView {
// The silo overview: filter "SM|" main group "|" sub group.
inline constexpr std::int16_t ListType = 1002;
// The silo lookups.
inline constexpr std::int16_t LookupType = 101;
}  // namespace SiloView
