#pragma once
// The sorting record of the server table "Sortering": 3,361 bytes, the
// graded result of one batch of fruit (the deliveries that went through a
// grading machine together, the kg of each exit and class, the settlement
// marks). The record is the wire format; fields not laid out here are
// reserved and carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t SorteringRecordSize = 3361;
// The exits of a sorting, and its delivery entries: the block holds 20, of
// which only the first 5 are used.
inline constexpr int SorteringUtganger = 26;
inline constexpr int SorteringLevBlokk = 20;
inline constexpr int SorteringLevRader = 5;

#pragma pack(push, 1)

// One exit of the grading result (27 bytes).
struct TSorteringUtgang {
  std::int32_t PrisGruppe;         //  0 the price group's record number; 0: none
  ShortStr<15> PrisGruppeNavn;     //  4
  std::int16_t Antall;             // 20 fruit count (0 when the machine gives none)
  float Kg;                        // 22 kg in the exit
  std::uint8_t Klasse;             // 26 sorting class 0-13 of the price group
};
static_assert(sizeof(TSorteringUtgang) == 27);

// One delivery of the batch (20 bytes).
struct TSorteringLevering {
  std::int32_t LeveringFp;         //  0 the delivery's record number; 0: free entry
  std::int32_t LeveringNr;         //  4 delivery number
  std::int32_t Kassar;             //  8 crates
  double Kg;                       // 12 kg (weighed, else estimated)
};
static_assert(sizeof(TSorteringLevering) == 20);

struct TSorteringRecord {
  TRecordHeader Header;                         //    0
  std::int32_t MedlemsNr;                       //   49 member (grower) number
  ShortStr<40> MedlemNavn;                      //   53 member name
  std::int32_t Dato;                            //   94 sorting date (day number)
  double KgPrKasse;                             //   98 kg per crate of the batch
  ShortStr<30> Hovedgruppe;                     //  106 main group (category "F1")
  ShortStr<30> Undergruppe;                     //  137 sub group (category "F2")
  ShortStr<30> SalgsOrg;                        //  168 sales organisation
  TSorteringUtgang Utgang[SorteringUtganger];   //  199 exits 1-26
  std::uint16_t KassarInnveid;                  //  901 crates weighed in
  double KgInnveid;                             //  903 kg weighed in
  double KgSortert;                             //  911 the exits' kg plus KgOvervekt
  double KgUtkast;                              //  919 kg neither class 1 nor class 2
  double KgKlasse1;                             //  927
  double KgKlasse2;                             //  935
  std::uint8_t Reserved943[24];                 //  943
  ShortStr<30> RegistrertAv;                    //  967 the user who registered it
  std::uint8_t Reserved998[217];                //  998
  std::uint8_t Godkjent;                        // 1215 1 = approved
  std::uint8_t Reserved1216[1377];              // 1216
  TSorteringLevering Levering[SorteringLevBlokk];  // 2593 deliveries; 1-5 used
  std::uint8_t Reserved2993[263];               // 2993
  double KgOvervekt;                            // 3256 overweight kg
  std::uint8_t Reserved3264[44];                // 3264
  std::int32_t MedlemFp;                        // 3308 the member's record number
  std::uint8_t Reserved3312[49];                // 3312
};
#pragma pack(pop)

static_assert(sizeof(TSorteringRecord) == SorteringRecordSize);
static_assert(std::is_trivially_copyable_v<TSorteringRecord>);
static_assert(offsetof(TSorteringRecord, MedlemsNr) == 49);
static_assert(offsetof(TSorteringRecord, MedlemNavn) == 53);
static_assert(offsetof(TSorteringRecord, Dato) == 94);
static_assert(offsetof(TSorteringRecord, KgPrKasse) == 98);
static_assert(offsetof(TSorteringRecord, Hovedgruppe) == 106);
static_assert(offsetof(TSorteringRecord, Undergruppe) == 137);
static_assert(offsetof(TSorteringRecord, SalgsOrg) == 168);
static_assert(offsetof(TSorteringRecord, Utgang) == 199);
static_assert(offsetof(TSorteringRecord, KassarInnveid) == 901);
static_assert(offsetof(TSorteringRecord, KgInnveid) == 903);
static_assert(offsetof(TSorteringRecord, KgSortert) == 911);
static_assert(offsetof(TSorteringRecord, KgUtkast) == 919);
static_assert(offsetof(TSorteringRecord, KgKlasse1) == 927);
static_assert(offsetof(TSorteringRecord, KgKlasse2) == 935);
static_assert(offsetof(TSorteringRecord, RegistrertAv) == 967);
static_assert(offsetof(TSorteringRecord, Godkjent) == 1215);
static_assert(offsetof(TSorteringRecord, Levering) == 2593);
static_assert(offsetof(TSorteringRecord, KgOvervekt) == 3256);
static_assert(offsetof(TSorteringRecord, MedlemFp) == 3308);
