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
  std::int32_t Hausting;                //  110 harvest number: item index 0-3
  std::int32_t Hentefrist;              //  114 earliest picking day allowed by the spraying journal
  std::int32_t AvregnetDato;            //  118 day settled; 0: not settled
  ShortStr<30> RegistrertAv;            //  122 the user who registered the delivery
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
  std::int32_t VareFp;                  //  830 the finished item's record number
  std::int32_t VareFelt834;             //  834 cleared whenever the finished item changes
  std::int32_t AntVarer;                //  838 number of finished items
  float KgPrVare;                       //  842 kg per finished item, from the item
  ShortStr<20> VareKode;                //  846 finished-item code
  TLeveringLagerRad LagerRad[LeveringLagerRader];  //  867 store parts 1-5
  std::uint8_t Reserved1177[156];       // 1177
  std::int32_t KasserVegd;              // 1333 crates weighed
  std::int32_t LotNr;                   // 1337 batch number after repacking
  std::int32_t LotDato;                 // 1341 batch date after repacking
  std::int32_t AvregningFp;             // 1345 settlement record number; above 0: settled
  std::int32_t AvregningNr;             // 1349 settlement number
  std::int16_t Kvalitet;                // 1353 quality grade: 0 none, 1 good, 2 medium, 3 weak
  ShortStr<10> BilNr;                   // 1355 truck that collected the fruit
  double KontrollVeiing[10];            // 1366 check weighings 1-10 in kg
  std::uint8_t Reserved1446[8];         // 1446
  double KgSortert;                     // 1454 kg sorted (from grading)
  double BelopAvregnet;                 // 1462 amount settled
  double Trekk;                         // 1470 deductions
  TLeveringFeltRad FeltRad[LeveringFeltRader];     // 1478 fields 1-5
  ShortStr<30> Klassifisering;          // 1693 classification code (category "QA")
  std::uint8_t Reserved1724[16];        // 1724
  std::uint8_t LevertSelv;              // 1740 the producer delivered himself
  std::int64_t PakkeriGLN;              // 1741 GLN of the packing house handling the delivery
  ShortStr<30> PakkeriNavn;             // 1749 name of that packing house
  std::uint8_t Reserved1780[101];       // 1780
  float PrisJustering;                  // 1881 price adjustment in percent; 100: none
  std::uint8_t Reserved1885[248];       // 1885 quality tests and their sample
  double DaMeter;                       // 2133 DA-meter value
  std::uint8_t AvregnetMerke2141;       // 2141 cleared when settlement marks are written or reset
  double KasserHosProdusent;            // 2142 at-producer crates
  double KgHosProdusent;                // 2150 at-producer kg
  std::uint8_t Bulk;                    // 2158 bulk delivery
  ShortStr<255> InternNotat;            // 2159 internal note
  std::int32_t AntPrEnhet;              // 2415 pieces per unit (from the unit)
  ShortStr<20> StykkNavn;               // 2419 name of the piece (from the unit)
  std::uint8_t PrisPrStykk;             // 2440 settled per piece instead of per kg
  std::uint8_t Vraket;                  // 2441 rejected
  std::uint8_t Reserved2442[220];       // 2442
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
static_assert(offsetof(TLeveringRecord, Hausting) == 110);
static_assert(offsetof(TLeveringRecord, AvregnetDato) == 118);
static_assert(offsetof(TLeveringRecord, RegistrertAv) == 122);
static_assert(offsetof(TLeveringRecord, VareFp) == 830);
static_assert(offsetof(TLeveringRecord, VareFelt834) == 834);
static_assert(offsetof(TLeveringRecord, AntVarer) == 838);
static_assert(offsetof(TLeveringRecord, KgPrVare) == 842);
static_assert(offsetof(TLeveringRecord, VareKode) == 846);
static_assert(offsetof(TLeveringRecord, AvregningFp) == 1345);
static_assert(offsetof(TLeveringRecord, AvregningNr) == 1349);
static_assert(offsetof(TLeveringRecord, Kvalitet) == 1353);
static_assert(offsetof(TLeveringRecord, BilNr) == 1355);
static_assert(offsetof(TLeveringRecord, KontrollVeiing) == 1366);
static_assert(offsetof(TLeveringRecord, KgSortert) == 1454);
static_assert(offsetof(TLeveringRecord, Klassifisering) == 1693);
static_assert(offsetof(TLeveringRecord, LevertSelv) == 1740);
static_assert(offsetof(TLeveringRecord, PakkeriGLN) == 1741);
static_assert(offsetof(TLeveringRecord, PakkeriNavn) == 1749);
static_assert(offsetof(TLeveringRecord, PrisJustering) == 1881);
static_assert(offsetof(TLeveringRecord, DaMeter) == 2133);
static_assert(offsetof(TLeveringRecord, AvregnetMerke2141) == 2141);
static_assert(offsetof(TLeveringRecord, KasserHosProdusent) == 2142);
static_assert(offsetof(TLeveringRecord, Bulk) == 2158);
static_assert(offsetof(TLeveringRecord, InternNotat) == 2159);
static_assert(offsetof(TLeveringRecord, AntPrEnhet) == 2415);
static_assert(offsetof(TLeveringRecord, StykkNavn) == 2419);
static_assert(offsetof(TLeveringRecord, PrisPrStykk) == 2440);
static_assert(offsetof(TLeveringRecord, Vraket) == 2441);
