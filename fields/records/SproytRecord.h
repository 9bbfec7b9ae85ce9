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
  std::uint8_t Reserved978[28];               //  978
  std::int32_t HenteFrist;                    // 1006 picking delay, days (the largest of the products')
  std::int32_t HandteringsFrist;              // 1010 handling delay, days
  std::uint8_t Reserved1014[606];             // 1014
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
static_assert(offsetof(TSproytRecord, HenteFrist) == 1006);
static_assert(offsetof(TSproytRecord, HandteringsFrist) == 1010);

// Server functions of table "SPROYT" (request 55).
namespace SproytFn {
// I1 member fp, I2 first day, I3 last day, S1 main group, S2 variety -> I3
// the picking-stop day of the member's treatments of that kind (0: none).
inline constexpr std::int16_t HentefristByGroup = 2001;
// I1 first day, I2 last day, S1 field fps joined by "," -> I1 the
// picking-stop day of the treatments linked to those fields (0: none).
inline constexpr std::int16_t HentefristByFields = 2003;
// I1 first day, I2 last day, I3 a member's record number -> I1 the
// member's sprayings in the period.
inline constexpr std::int16_t CountOfMember = 2002;
}  // namespace SproytFn

// List view types and view numbers of table "SPROYT".
namespace SproytView {
// The treatments of one field in a period as the quality sheet of a
// delivery prints them (L1 the field, L2 first day, L3 last day).
inline constexpr std::int16_t QualitySheetType = 1003;
inline constexpr std::int16_t QualitySheet = 13;
// The multi-system treatment list (L1 a department) and its view.
inline constexpr std::int16_t MultiSystemType = 1006;
inline constexpr std::int16_t MultiSystem = 121;
}  // namespace SproytView

// Server functions of table "SproytLink" (request 55).
namespace SproytLinkFn {
// The clean-up of the spraying links (the administration's maintenance job).
inline constexpr std::int16_t CleanLinks = 2006;
}  // namespace SproytLinkFn

// List view numbers of table "SproytLink".
namespace SproytLinkView {
// The fields linked to one treatment (L1 the treatment's record number).
inline constexpr std::int16_t FieldsOfSpraying = 105;
}  // namespace SproytLinkView
