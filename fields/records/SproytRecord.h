#pragma once
// The treatment record of the server table "SPROYT": 1,620 bytes, one entry
// of the spraying journal. The record is the wire format; fields not laid
// out here are reserved and carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t SproytRecordSize = 1620;
inline constexpr int SproytMiddelRader = 10;

#pragma pack(push, 1)

// One product of the treatment (77 bytes).
struct TSproytMiddel {
  ShortStr<20> Navn;                //  0 product name; blank: free slot
  std::int32_t MiddelFp;            // 21 the product's record number; 0: free slot
  float Mengde;                     // 25 total amount used
  std::uint8_t Reserved29[48];      // 29
};
static_assert(sizeof(TSproytMiddel) == 77);

struct TSproytRecord {
  TRecordHeader Header;                       //    0
  std::int32_t MedlemsNr;                     //   49 the grower's member number
  std::int32_t MedlemFp;                      //   53 the grower's member record number
  ShortStr<30> MedlemNavn;                    //   57 the grower's name
  std::int32_t Dato;                          //   88 date of the treatment (day number)
  ShortStr<30> Hovedgruppe;                   //   92 fruit kind (category "F1")
  ShortStr<40> Tittel;                        //  123 what was treated and why
  std::int32_t JobType;                       //  164 treatment type 0-12
  std::uint8_t Reserved168[16];               //  168
  TSproytMiddel Middel[SproytMiddelRader];    //  184 products 1-10
  std::uint8_t Reserved954[8];                //  954
  float Areal;                                //  962 treated area, decares
  std::uint8_t Reserved966[8];                //  966
  std::int32_t LiterVann;                     //  974 total fluid, litres
  std::uint8_t Reserved978[642];              //  978
};
#pragma pack(pop)

static_assert(sizeof(TSproytRecord) == SproytRecordSize);
static_assert(std::is_trivially_copyable_v<TSproytRecord>);
static_assert(offsetof(TSproytRecord, MedlemNavn) == 57);
static_assert(offsetof(TSproytRecord, Dato) == 88);
static_assert(offsetof(TSproytRecord, Hovedgruppe) == 92);
static_assert(offsetof(TSproytRecord, Tittel) == 123);
static_assert(offsetof(TSproytRecord, JobType) == 164);
static_assert(offsetof(TSproytRecord, Middel) == 184);
static_assert(offsetof(TSproytRecord, Areal) == 962);
static_assert(offsetof(TSproytRecord, LiterVann) == 974);
