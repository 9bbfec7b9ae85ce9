#pragma once
// The quota record of the server table "Kvote": 571 bytes, one record per
// producer, year and variety, with the planned volume of each of the 53
// weeks of the year. The record is the wire format.
//
// Qt-free, so that the stand-in server can use it as well as the client.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t KvoteRecordSize = 571;
inline constexpr int KvoteWeeks = 53;

#pragma pack(push, 1)
struct TKvoteRecord {
  TRecordHeader Header;                //   0
  std::int32_t Year;                   //  49 the quota's year
  std::int32_t MedlemFp;               //  53 producer: the member's record number
  std::int32_t MedlemsNr;              //  57 producer's member number
  ShortStr<60> Navn;                   //  61 producer's name
  ShortStr<30> SalgsOrg;               // 122 sales organisation (category "SS")
  ShortStr<30> Hovedgruppe;            // 153 main group (category "F1")
  ShortStr<30> Undergruppe;            // 184 variety (category "F2" under the main group)
  std::int32_t Uke[KvoteWeeks];        // 215 volume of weeks 1 to 53
  std::int32_t Volum;                  // 427 total volume
  ShortStr<100> Info;                  // 431 information text
  ShortStr<30> LagetAv;                // 532 made by (user name)
  double LagetDato;                    // 563 made at (date-time)
};
#pragma pack(pop)

static_assert(sizeof(TKvoteRecord) == KvoteRecordSize);
static_assert(std::is_trivially_copyable_v<TKvoteRecord>);
static_assert(offsetof(TKvoteRecord, Year) == 49);
static_assert(offsetof(TKvoteRecord, MedlemFp) == 53);
static_assert(offsetof(TKvoteRecord, MedlemsNr) == 57);
static_assert(offsetof(TKvoteRecord, Navn) == 61);
static_assert(offsetof(TKvoteRecord, SalgsOrg) == 122);
static_assert(offsetof(TKvoteRecord, Hovedgruppe) == 153);
static_assert(offsetof(TKvoteRecord, Undergruppe) == 184);
static_assert(offsetof(TKvoteRecord, Uke) == 215);
static_assert(offsetof(TKvoteRecord, Volum) == 427);
static_assert(offsetof(TKvoteRecord, Info) == 431);
static_assert(offsetof(TKvoteRecord, LagetAv) == 532);
static_assert(offsetof(TKvoteRecord, LagetDato) == 563);

// Server functions of table "Kvote".
namespace KvoteFn {
// 2001 (query): the quota of a key, main group, variety, year and producer.
//   S1 key "|" main group "|" variety; I1 the year; I2 the producer's
//   record number. Answer: I2 the quota's record number (0: none).
inline constexpr std::int16_t FindQuota = 2001;
}  // namespace KvoteFn

// List view types of table "Kvote".
namespace KvoteView {
// The quota overview's list.
inline constexpr std::int16_t OverviewType = 1002;
}  // namespace KvoteView
