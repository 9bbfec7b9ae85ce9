#pragma once
// The delivery record of the server table "Levering": 2,662 bytes, one
// record per delivery of fruit by a member, from its announcement until it
// is settled. The record is the wire format: it travels whole between the
// client and the server. Fields not laid out here are reserved: they are
// carried byte for byte as read.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t LeveringRecordSize = 2662;
// The store parts and field entries a delivery has.
inline constexpr int LeveringLagerRader = 5;
inline constexpr int LeveringFeltRader = 5;

#pragma pack(push, 1)

// Where some of the crates stand in store (62 bytes).
struct TLeveringLagerRad {
  ShortStr<12> Rom;         //  0 store room code (category "RM")
  std::int16_t Posisjon;    // 13 position in the room
  double Kasser;            // 15 crates in this part
  std::int32_t Kg;          // 23 kg in this part (whole kg)
  std::int32_t DatoUt;      // 27 day taken out of store; 0: still in
  ShortStr<30> Kommentar;   // 31
};
static_assert(sizeof(TLeveringLagerRad) == 62);

// A field the fruit was picked from (43 bytes).
struct TLeveringFeltRad {
  std::int32_t FeltFp;      //  0 the field's record number; 0: none
  double Kasser;            //  4 crates picked from that field
  ShortStr<30> FeltNavn;    // 12 the field's name as the lookup shows it
};
static_assert(sizeof(TLeveringFeltRad) == 43);

// A price group of the delivery (27 bytes).
struct TLeveringPrisGruppe {
  std::int32_t PrisGruppeFp;   //  0 the price group's record number; 0: none
  ShortStr<20> Navn;           //  4
  std::uint8_t Klasse;         // 25 the price group's sorting class 0-13
  std::uint8_t Reserved26;     // 26
};
static_assert(sizeof(TLeveringPrisGruppe) == 27);

struct TLeveringRecord {
  TRecordHeader Header;                 //    0
  ShortStr<40> ProdusentNavn;           //   49 member name (last name, first name)
  double LeveringsDato;                 //   90 delivery-note date and time
  std::int32_t MedlemFp;                //   98 the member's record number
  std::int32_t MedlemNr;                //  102 member number
  std::int32_t LeveringNr;              //  106 delivery-note number; 0: not numbered
  std::uint8_t Reserved110[43];         //  110
  ShortStr<30> Enhet;                   //  153 unit code (category "FI")
  ShortStr<30> SalgsOrg;                //  184 sales organisation (category "SS")
  ShortStr<30> Hovedgruppe;             //  215 fruit main group (category "F1")
  ShortStr<30> Undergruppe;             //  246 variety (category "F2")
  double AntKasser;                     //  277 units (crates) delivered
  double KgPrKasse;                     //  285 nominal kg per unit; 0: bulk
  double KgEstimert;                    //  293 estimated kg
  double KgVegd;                        //  301 weighed kg
  double OvervektProsent;               //  309 overweight deduction percentage
  std::uint8_t Reserved317[32];         //  317
  ShortStr<255> Anmerkning;             //  349 note, printed on the delivery note
  std::uint8_t Historisk;               //  605
  std::uint8_t Okologisk;               //  606 ecological
  std::uint8_t HjemmePakket;            //  607 home-packed
  double DatoInn;                       //  608 received into store; 0: not received
  std::int32_t DatoUt;                  //  616 day out of store; 0: still in store
  std::uint8_t Reserved620[152];        //  620
  TLeveringPrisGruppe PrisGruppe[2];    //  772 price groups 1 and 2
  float PrisGruppe1Andel;               //  826 share of price group 1, percent
  std::uint8_t Reserved830[37];         //  830
  TLeveringLagerRad LagerRad[LeveringLagerRader];  //  867 store parts 1-5
  std::uint8_t Reserved1177[156];       // 1177
  std::int32_t KasserVegd;              // 1333 crates weighed
  std::int32_t LotNr;                   // 1337 batch number after repacking
  std::int32_t LotDato;                 // 1341 batch date after repacking
  std::uint8_t Reserved1345[133];       // 1345
  TLeveringFeltRad FeltRad[LeveringFeltRader];     // 1478 fields 1-5
  std::uint8_t Reserved1693[969];       // 1693
};
#pragma pack(pop)

static_assert(sizeof(TLeveringRecord) == LeveringRecordSize);
static_assert(std::is_trivially_copyable_v<TLeveringRecord>);
static_assert(offsetof(TLeveringRecord, ProdusentNavn) == 49);
static_assert(offsetof(TLeveringRecord, LeveringsDato) == 90);
static_assert(offsetof(TLeveringRecord, MedlemFp) == 98);
static_assert(offsetof(TLeveringRecord, MedlemNr) == 102);
static_assert(offsetof(TLeveringRecord, LeveringNr) == 106);
static_assert(offsetof(TLeveringRecord, Enhet) == 153);
static_assert(offsetof(TLeveringRecord, SalgsOrg) == 184);
static_assert(offsetof(TLeveringRecord, Hovedgruppe) == 215);
static_assert(offsetof(TLeveringRecord, Undergruppe) == 246);
static_assert(offsetof(TLeveringRecord, AntKasser) == 277);
static_assert(offsetof(TLeveringRecord, KgPrKasse) == 285);
static_assert(offsetof(TLeveringRecord, KgEstimert) == 293);
static_assert(offsetof(TLeveringRecord, KgVegd) == 301);
static_assert(offsetof(TLeveringRecord, OvervektProsent) == 309);
static_assert(offsetof(TLeveringRecord, Anmerkning) == 349);
static_assert(offsetof(TLeveringRecord, Okologisk) == 606);
static_assert(offsetof(TLeveringRecord, HjemmePakket) == 607);
static_assert(offsetof(TLeveringRecord, DatoInn) == 608);
static_assert(offsetof(TLeveringRecord, DatoUt) == 616);
static_assert(offsetof(TLeveringRecord, PrisGruppe) == 772);
static_assert(offsetof(TLeveringRecord, PrisGruppe1Andel) == 826);
static_assert(offsetof(TLeveringRecord, LagerRad) == 867);
static_assert(offsetof(TLeveringRecord, KasserVegd) == 1333);
static_assert(offsetof(TLeveringRecord, LotNr) == 1337);
static_assert(offsetof(TLeveringRecord, LotDato) == 1341);
static_assert(offsetof(TLeveringRecord, FeltRad) == 1478);
