#pragma once
// The silo movement record of the server table "SiloInnUt": 510 bytes, one
// quantity of fruit put into a silo, with how much of it is still there.
// The record is the wire format.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t SiloInnUtRecordSize = 510;

#pragma pack(push, 1)
struct TSiloInnUtRecord {
  TRecordHeader Header;            //   0
  std::int32_t SiloFp;             //  49 the silo's record number
  std::int32_t LeveringFp;         //  53 the delivery the fruit came from; 0: none
  std::int32_t KildeFp;            //  57 another source of the fruit; 0 for a delivery
  std::int32_t Reserved61;         //  61 written 0
  ShortStr<40> SiloNavn;           //  65 silo name
  double KgInn;                    // 106 kg in
  double KgIgjen;                  // 114 kg remaining in the silo ("Kg igjen")
  double DatoInn;                  // 122 date-time in
  double DatoUt;                   // 130 date-time out; 0: still in the silo
  ShortStr<30> Hovedgruppe;        // 138 main group (fruit)
  ShortStr<30> Undergruppe;        // 169 sub group (variety)
  ShortStr<60> LeveringTekst;      // 200 delivery text (the server's)
  ShortStr<60> Info;               // 261 where the movement came from
  ShortStr<60> ProdusentNavn;      // 322 the producer's member name
  std::int32_t PrisGruppeFp;       // 383 price group record number
  ShortStr<40> PrisGruppeNavn;     // 387 price group name
  double Belop[4];                 // 428 amounts kept by the server
  ShortStr<20> Referanse;          // 460 reference of the fruit's origin
  std::int32_t MedlemFp;           // 481 the producer's member record number
  std::uint8_t FraMottak;          // 485 1: made at goods receipt
  std::int32_t MedlemNr;           // 486 the producer's member number
  std::int32_t LeveringNr;         // 490 delivery-note number
  double KgOvervekt;               // 494 kg overweight
  double KgUtkast;                 // 502 kg disposed ("utkast")
};
#pragma pack(pop)

static_assert(sizeof(TSiloInnUtRecord) == SiloInnUtRecordSize);
static_assert(std::is_trivially_copyable_v<TSiloInnUtRecord>);
static_assert(offsetof(TSiloInnUtRecord, LeveringFp) == 53);
static_assert(offsetof(TSiloInnUtRecord, SiloNavn) == 65);
static_assert(offsetof(TSiloInnUtRecord, KgInn) == 106);
static_assert(offsetof(TSiloInnUtRecord, KgIgjen) == 114);
static_assert(offsetof(TSiloInnUtRecord, DatoUt) == 130);
static_assert(offsetof(TSiloInnUtRecord, Undergruppe) == 169);
static_assert(offsetof(TSiloInnUtRecord, LeveringTekst) == 200);
static_assert(offsetof(TSiloInnUtRecord, Info) == 261);
static_assert(offsetof(TSiloInnUtRecord, ProdusentNavn) == 322);
static_assert(offsetof(TSiloInnUtRecord, PrisGruppeFp) == 383);
static_assert(offsetof(TSiloInnUtRecord, PrisGruppeNavn) == 387);
static_assert(offsetof(TSiloInnUtRecord, Belop) == 428);
static_assert(offsetof(TSiloInnUtRecord, Referanse) == 460);
static_assert(offsetof(TSiloInnUtRecord, MedlemFp) == 481);
static_assert(offsetof(TSiloInnUtRecord, FraMottak) == 485);
static_assert(offsetof(TSiloInnUtRecord, MedlemNr) == 486);
static_assert(offsetof(TSiloInnUtRecord, LeveringNr) == 490);
static_assert(offsetof(TSiloInnUtRecord, KgOvervekt) == 494);
static_assert(offsetof(TSiloInnUtRecord, KgUtkast) == 502);

// Server functions of table "SiloInnUt" (query requests).
namespace SiloInnUtFn {
// I1 a silo, S1 a machine code -> the silo's contents queued for grading,
// one queue entry per producer; I1 the number of entries.
inline constexpr std::int16_t QueueSiloForGrading = 2002;
// I1 a silo, I2 a delivery, I3 a reference, S1 kg (+ in, - out), S2 kg per
// minute, S3 batch "|" description "|" amount A "|" amount B -> I1 1.
inline constexpr std::int16_t AddMovement = 2003;
// I1 a delivery -> I1 its kg still in silos.
inline constexpr std::int16_t GetDeliveryKgInSilos = 2006;
// I1 a silo -> I1 deliveries, I2 producers, I3 kg in it.
inline constexpr std::int16_t GetSiloContents = 2008;
}  // namespace SiloInnUtFn

// List view types and numbers of table "SiloInnUt".
namespace SiloInnUtView {
// The movement overview: L1 a silo (0: all), L2 and L3 the first and last
// day in; filter "F" also lists the movements already out.
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t ListNo = 1;
// What is in the silos now, bottom layer first (column 15): L1 a silo (0:
// all).
inline constexpr std::int16_t ContentsType = 1003;
inline constexpr std::int16_t ContentsNo = 11;
// A silo graded as a whole (view type ContentsType): L1 the silo, L2 1 and
// L3 14; one line per movement still in the silo, its record number the
// line's, columns 0 the order the fruit went in (ascending), 1 the
// delivery's record number, 2 the kg.
inline constexpr std::int16_t WholeSiloNo = 1;
}  // namespace SiloInnUtView
