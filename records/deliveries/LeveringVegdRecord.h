#pragma once
// The grading-queue record of the server table "LeveringVegd": 116 bytes,
// one delivery (or one producer's share of a silo graded as a whole)
// waiting for one grading machine. The record is the wire format.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t LeveringVegdRecordBytes = 116;

#pragma pack(push, 1)
struct TLeveringVegdRecord {
  TRecordHeader Header;          //   0
  double KoeTid;                 //  49 queue time (date-time); the machine's queue runs in its order
  std::int32_t LeveringFp;       //  57 the delivery's record number
  std::int32_t Kasser;           //  61 crates
  double Kg;                     //  65 kg
  std::int32_t Reserved73;       //  73 written as 0
  ShortStr<30> Maskin;           //  77 grading machine code (category "SM")
  std::int32_t SiloFp;           // 108 the silo's record number for a share of a whole silo; else 0
  std::int32_t SiloInnUtFp;      // 112 the silo movement the share comes from
};
#pragma pack(pop)

static_assert(sizeof(TLeveringVegdRecord) == LeveringVegdRecordBytes);
static_assert(std::is_trivially_copyable_v<TLeveringVegdRecord>);
static_assert(offsetof(TLeveringVegdRecord, KoeTid) == 49);
static_assert(offsetof(TLeveringVegdRecord, LeveringFp) == 57);
static_assert(offsetof(TLeveringVegdRecord, Kasser) == 61);
static_assert(offsetof(TLeveringVegdRecord, Kg) == 65);
static_assert(offsetof(TLeveringVegdRecord, Reserved73) == 73);
static_assert(offsetof(TLeveringVegdRecord, Maskin) == 77);
static_assert(offsetof(TLeveringVegdRecord, SiloFp) == 108);
static_assert(offsetof(TLeveringVegdRecord, SiloInnUtFp) == 112);

// Server functions of table "LeveringVegd" (request 55).
namespace LeveringVegdFn {
// S1 machine code, I1 whole days and I2 the day's fraction in 1/100000 of
// the queue time after which to look -> I1, I2 the queue time of the entry
// found, I3 its delivery's record number (0 or below: the queue is done).
inline constexpr std::int16_t NextInQueue = 2001;
// S1 machine code -> I1 the number of queue records deleted.
inline constexpr std::int16_t ClearQueue = 2002;
// I1 a delivery's record number -> I1 kg x 100, I2 crates, I3 a third figure.
inline constexpr std::int16_t GetWeighedTotals = 2003;
// I1 a delivery's record number: the grading has moved on from it.
inline constexpr std::int16_t DeliveryDone = 2005;
// I1 delivery record number, I2 kg x 100, I3 crates, S1 machine code, S2 a
// value as text with 8 decimals: one entry appended to the machine's queue.
inline constexpr std::int16_t AddToQueue = 2006;
}  // namespace LeveringVegdFn

// List views of table "LeveringVegd": the queue of one machine (filter: the
// machine code).
namespace LeveringVegdView {
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t MachineQueue = 2;
}  // namespace LeveringVegdView
