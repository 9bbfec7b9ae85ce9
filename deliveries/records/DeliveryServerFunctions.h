#pragma once
// Function codes and list views of the delivery table "Levering" and the
// grading queue "LeveringVegd" that the server answers, with the fields of
// the grading-queue and weighed-crate records those functions read.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

// Further server functions of table "Levering" (request 55 unless said).
namespace LeveringFn2 {
// I1 record number -> I1 estimated kg x 100, I2 the delivery's kg x 100
// (weighed kg when weighed, else estimated), I3 weighed kg x 100.
inline constexpr std::int16_t GetServerKg = 2003;
// I1 member record number, I2 first day, I3 last day, S3 unit (blank: any)
// -> I2 crates received in the period (rounded), I1 the number of those
// deliveries.
inline constexpr std::int16_t GetDeliveredCrates = 2007;
// I1 member record number, I2 the asking delivery's own record number (0
// for a new one), S1 main group, S2 variety, S3 unit (blank: any) -> I3 the
// member's announced deliveries of that fruit not yet received.
inline constexpr std::int16_t CountOpenInnmeldinger = 2008;
// I1 record number: crates weighed and weighed kg recomputed from the
// delivery's weighed crates (table "KasseVegd").
inline constexpr std::int16_t CrateWeighingsChanged = 2013;
// I1 field record number, I2 first day, I3 last day -> I1 crates picked from
// the field x 100, I2 kg delivered from the field x 100 (the delivery's kg
// shared by the field's part of its crates).
inline constexpr std::int16_t GetFieldFigures = 2014;
// Buffer query (request 59): I1 member record number, the delivery record
// as InitRecord leaves it -> the member's most recent delivery in the
// buffer (unchanged when it has none) and I1 the next delivery-note number
// for the member, reserved for the session until a delivery with it is
// stored or it is given back.
inline constexpr std::int16_t GetLastDelivery = 2016;
// I1 a number reserved by this session -> I1 1 when it was given back.
inline constexpr std::int16_t ReleaseNumber = 2018;
// I1 member, S1-S3 main group, variety, unit -> I1 a day number (0: the
// server keeps no field-search date).
inline constexpr std::int16_t GetFieldSearchDate = 2026;
// I1 record number -> I1 1 for a delivery the session may read.
inline constexpr std::int16_t NotifyPalletsChanged = 2027;
}  // namespace LeveringFn2

// Further list view types of table "Levering".
namespace LeveringView2 {
// Deliveries with one delivery-note number: filter the member's record
// number as text ("0" or blank: any member); record mask, then L1 the
// number, L2 the first day, L3 the last day.
inline constexpr std::int16_t ByNrType = 1008;
// Deliveries standing in a store room: filter "|||" + room code (blank: every
// delivery, the overview of all locations).
inline constexpr std::int16_t InRoomType = 1010;
}  // namespace LeveringView2

// Server functions of the grading queue "LeveringVegd" (request 55). Machine
// codes are compared on their first 30 characters, without case and outer
// blanks. Queue times travel as whole days and units of 1/100000 day.
namespace LeveringVegdFn {
// S1 machine, I1 days, I2 units -> the machine's first entry queued after
// that time: I1 and I2 its queue time, I3 its delivery record number; I3 0
// and the time given back when there is none.
inline constexpr std::int16_t NextInQueue = 2001;
// S1 machine -> I1 the number of the machine's entries deleted.
inline constexpr std::int16_t ClearQueue = 2002;
// I1 delivery record number -> I1 the kg of its entries x 100 (rounded),
// I2 their crates, I3 the number of entries.
inline constexpr std::int16_t GetWeighedTotals = 2003;
// I1 delivery record number -> its entries deleted; I1 their number.
inline constexpr std::int16_t DeliveryDone = 2005;
// I1 delivery record number, I2 kg x 100, I3 crates, S1 machine, S2 a value
// as text -> an entry appended to the machine's queue at now; I1 its record
// number.
inline constexpr std::int16_t AddToQueue = 2006;
}  // namespace LeveringVegdFn

// List views of table "LeveringVegd": one machine's queue (filter: the
// machine code).
namespace LeveringVegdView {
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t ByMachine = 2;
}  // namespace LeveringVegdView

#pragma pack(push, 1)

// The fields of a grading-queue record (table "LeveringVegd", 116 bytes)
// that the server's functions use.
struct TQueueEntryFields {
  TRecordHeader Header;         //   0
  double KoTid;                 //  49 queue time (date-time)
  std::int32_t LeveringFp;      //  57 the delivery's record number
  std::int32_t Kasser;          //  61 crates
  double Kg;                    //  65
  std::int32_t Reserved73;      //  73
  ShortStr<30> Maskin;          //  77 grading machine (category "SM")
  std::int32_t SiloFp;          // 108 the silo, for a share of a whole-silo run
  std::int32_t SiloInnUtFp;     // 112 the silo movement the share comes from
};

// The fields of a weighed-crate record (table "KasseVegd", 156 bytes) that
// the server's functions use.
struct TWeighedCrateFields {
  TRecordHeader Header;         //   0
  std::int32_t LeveringFp;      //  49 the delivery's record number
  std::int32_t KasseNr;         //  53 crate number within the delivery
  double Tid;                   //  57 time of weighing
  ShortStr<40> Bruker;          //  65 user of the last save
  double Kg;                    // 106
  ShortStr<40> Anmerk;          // 114 note
  std::uint8_t ManuellLagt;     // 155 added by hand in the overview
};

#pragma pack(pop)

static_assert(sizeof(TQueueEntryFields) == 116);
static_assert(offsetof(TQueueEntryFields, Maskin) == 77);
static_assert(offsetof(TQueueEntryFields, SiloInnUtFp) == 112);
static_assert(sizeof(TWeighedCrateFields) == 156);
static_assert(offsetof(TWeighedCrateFields, Kg) == 106);
static_assert(std::is_trivially_copyable_v<TQueueEntryFields>);
static_assert(std::is_trivially_copyable_v<TWeighedCrateFields>);
