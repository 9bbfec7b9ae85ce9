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
// The packaging entries and quality tests a delivery has.
inline constexpr int LeveringEmballasjeRader = 4;
inline constexpr int LeveringTester = 6;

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

// Packaging delivered with the fruit (39 bytes; "Innlevering av paller / IFCO").
struct TLeveringEmballasje {
  ShortStr<30> Kode;           //  0 packaging code (category "EM")
  std::uint16_t AntPrPakke;    // 31 the item's units per pallet when a pallet, else 0
  std::uint8_t ErPalle;        // 33 the packaging is a pallet (counted per package)
  std::uint8_t Reserved34;     // 34
  std::int32_t Antall;         // 35 number of packages
};
static_assert(sizeof(TLeveringEmballasje) == 39);

// A quality test of the delivery (35 bytes); the six names come from the
// main group's code record.
struct TLeveringTest {
  ShortStr<30> Navn;           //  0 test name
  float Verdi;                 // 31 test value
};
static_assert(sizeof(TLeveringTest) == 35);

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
  float FasthetProdusent;               //  317 firmness, producer's measurement
  float StivelseProdusent;              //  321 starch, producer's measurement
  float RefraktometerProdusent;         //  325 refractometer, producer's measurement
  float StreifProdusent;                //  329 streif index, producer's measurement
  float FasthetKontroll;                //  333 firmness, spot check
  float StivelseKontroll;               //  337 starch, spot check
  float RefraktometerKontroll;          //  341 refractometer, spot check
  float StreifKontroll;                 //  345 streif index, spot check
  ShortStr<255> Anmerkning;             //  349 note, printed on the delivery note
  std::uint8_t Historisk;               //  605
  std::uint8_t Okologisk;               //  606 ecological
  std::uint8_t HjemmePakket;            //  607 home-packed
  double DatoInn;                       //  608 received into store; 0: not received
  std::int32_t DatoUt;                  //  616 day out of store; 0: still in store
  std::uint8_t Reserved620[2];          //  620
  ShortStr<20> ReklamasjonNr;           //  622 complaint reference number
  double ReklamasjonKg;                 //  643 complaint kg
  ShortStr<120> ReklamasjonNotat;       //  651 complaint note
  TLeveringPrisGruppe PrisGruppe[2];    //  772 price groups 1 and 2
  float PrisGruppe1Andel;               //  826 share of price group 1, percent
  std::int32_t VareFp;                  //  830 the finished item's record number
  std::int32_t VareFelt834;             //  834 cleared whenever the finished item changes
  std::int32_t AntVarer;                //  838 number of finished items
  float KgPrVare;                       //  842 kg per finished item, from the item
  ShortStr<20> VareKode;                //  846 finished-item code
  TLeveringLagerRad LagerRad[LeveringLagerRader];  //  867 store parts 1-5
  TLeveringEmballasje Emballasje[LeveringEmballasjeRader];  // 1177 packaging 1-4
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
  std::uint8_t Reserved1885[2];         // 1885
  TLeveringTest Tester[LeveringTester]; // 1887 quality tests 1-6
  float TestAntFrukter;                 // 2097 number of fruits in the test sample
  ShortStr<10> TestResultat;            // 2101 test result as text
  std::int32_t TestDato;                // 2112 day of the test
  ShortStr<16> TestAv;                  // 2116 the user who entered the test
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
  std::int32_t VraketDato;              // 2442 day rejected
  ShortStr<100> VraketGrunn;            // 2446 reason for rejection
  ShortStr<30> VraketAv;                // 2547 rejected by
  double KgKlasse1;                     // 2578 kg class 1 (from grading)
  double KgKlasse2;                     // 2586 kg class 2 (from grading)
  double KgVrak;                        // 2594 kg discarded (from grading)
  double KgPaPaller;                    // 2602 kg on pallets (from grading)
  std::int32_t FeltSokDato;             // 2610 day before which fields are searched;
                                        //      below 1900: the delivery date
  std::int32_t BestillingFp;            // 2614 the order an announcement was distributed
                                        //      from (0: none)
  float SorteringsProsent;              // 2618 sorting percentage (from grading)
  float SorteringsProsentAlt1;          // 2622 kg on pallets / (kg on pallets + kg discarded)
  float SorteringsProsentAlt2;          // 2626 kg on pallets / delivery kg
  float SorteringsProsentManuell;       // 2630 manual override
  std::uint8_t Reserved2634[28];        // 2634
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
static_assert(offsetof(TLeveringRecord, Historisk) == 605);
static_assert(offsetof(TLeveringRecord, FasthetProdusent) == 317);
static_assert(offsetof(TLeveringRecord, StivelseProdusent) == 321);
static_assert(offsetof(TLeveringRecord, RefraktometerProdusent) == 325);
static_assert(offsetof(TLeveringRecord, StreifProdusent) == 329);
static_assert(offsetof(TLeveringRecord, FasthetKontroll) == 333);
static_assert(offsetof(TLeveringRecord, StivelseKontroll) == 337);
static_assert(offsetof(TLeveringRecord, RefraktometerKontroll) == 341);
static_assert(offsetof(TLeveringRecord, StreifKontroll) == 345);
static_assert(offsetof(TLeveringRecord, Reserved620) == 620);
static_assert(offsetof(TLeveringRecord, ReklamasjonNr) == 622);
static_assert(offsetof(TLeveringRecord, ReklamasjonKg) == 643);
static_assert(offsetof(TLeveringRecord, ReklamasjonNotat) == 651);
static_assert(offsetof(TLeveringRecord, PrisGruppe) + sizeof(TLeveringPrisGruppe) == 799);
static_assert(offsetof(TLeveringRecord, Emballasje) == 1177);
static_assert(offsetof(TLeveringRecord, Reserved1446) == 1446);
static_assert(offsetof(TLeveringRecord, BelopAvregnet) == 1462);
static_assert(offsetof(TLeveringRecord, Trekk) == 1470);
static_assert(offsetof(TLeveringRecord, Reserved1724) == 1724);
static_assert(offsetof(TLeveringRecord, Reserved1780) == 1780);
static_assert(offsetof(TLeveringRecord, Reserved1885) == 1885);
static_assert(offsetof(TLeveringRecord, Tester) == 1887);
static_assert(offsetof(TLeveringRecord, TestAntFrukter) == 2097);
static_assert(offsetof(TLeveringRecord, TestResultat) == 2101);
static_assert(offsetof(TLeveringRecord, TestDato) == 2112);
static_assert(offsetof(TLeveringRecord, TestAv) == 2116);
static_assert(offsetof(TLeveringRecord, KgHosProdusent) == 2150);
static_assert(offsetof(TLeveringRecord, VraketDato) == 2442);
static_assert(offsetof(TLeveringRecord, VraketGrunn) == 2446);
static_assert(offsetof(TLeveringRecord, VraketAv) == 2547);
static_assert(offsetof(TLeveringRecord, KgKlasse1) == 2578);
static_assert(offsetof(TLeveringRecord, KgKlasse2) == 2586);
static_assert(offsetof(TLeveringRecord, KgVrak) == 2594);
static_assert(offsetof(TLeveringRecord, KgPaPaller) == 2602);
static_assert(offsetof(TLeveringRecord, FeltSokDato) == 2610);
static_assert(offsetof(TLeveringRecord, BestillingFp) == 2614);
static_assert(offsetof(TLeveringRecord, SorteringsProsent) == 2618);
static_assert(offsetof(TLeveringRecord, SorteringsProsentAlt1) == 2622);
static_assert(offsetof(TLeveringRecord, SorteringsProsentAlt2) == 2626);
static_assert(offsetof(TLeveringRecord, SorteringsProsentManuell) == 2630);
static_assert(offsetof(TLeveringRecord, Reserved2634) == 2634);

// Server functions of table "Levering" (request 55).
namespace LeveringFn {
// S1 a member's record number ("0" or blank: any member), I1 a delivery
// number, I2 and I3 the first and last day -> I2 the record number of a
// matching delivery (0: none), I3 the number of matches.
inline constexpr std::int16_t FindByNr = 2002;
// I1 a record number -> I2 / 100 the delivery's kg; I1 / 100 and I3 / 100
// two further figures.
inline constexpr std::int16_t ServerKg = 2003;
// I1 a member, I2 and I3 the first and last day, S3 a unit -> I2 the crates
// delivered, I1 a second figure.
inline constexpr std::int16_t DeliveredCrates = 2007;
// I1 a member, I2 the delivery's own record number (0: new), S1-S3 main
// group, variety, unit -> I3 the announced deliveries of that member and
// fruit not yet received into store.
inline constexpr std::int16_t CountOpenAnnouncements = 2008;
// I1 a record number: crates weighed and weighed kg worked out again from
// the delivery's weighed crates.
inline constexpr std::int16_t CrateWeighingsChanged = 2013;
// I1 a field, I2 and I3 the first and last day -> I1 / 100 and I2 / 100 (the
// kg delivered from the field).
inline constexpr std::int16_t FieldFigures = 2014;
// Request 59 with a delivery record: I1 a member -> the member's latest
// delivery in the record, I1 the next delivery-note number, reserved for
// the member until it is stored or given back.
inline constexpr std::int16_t LastDelivery = 2016;
// I1 a reserved delivery-note number given back -> I1 1 when it was.
inline constexpr std::int16_t ReleaseNumber = 2018;
// I1 a member, S1-S3 main group, variety, unit -> I1 the day before which
// fields are searched (0: none).
inline constexpr std::int16_t FieldSearchDate = 2026;
// I1 a record number: pallets were made from the delivery -> I1 1.
inline constexpr std::int16_t PalletsChanged = 2027;
// The growers' planned announcements: I1 a member, I2 the first and I3 the
// last day (at most fourteen), S1 "eco|sales organisation|main group|
// variety|unit" -> S2 the days' quantities separated by ",".
inline constexpr std::int16_t AnnounceRead = 2009;
// I1 a member, I2 a day, I3 the quantity x 100, S1 "eco|main group|variety|
// unit": the day's quantity stored (0 removes it).
inline constexpr std::int16_t AnnounceStore = 2010;
// I1 a payment, I2 the home-packed value and I3 the home-packed share of
// the deductions (øre), S1 the main group: shared among the home-packed
// deliveries carrying the payment's mark by their kg -> I1 deliveries.
inline constexpr std::int16_t PaymentShare = 2028;
// The crate choice of the deliveries updated (maintenance job).
inline constexpr std::int16_t UpdateCrateChoice = 2004;
// The price groups of the deliveries updated (maintenance job).
inline constexpr std::int16_t UpdatePriceGroups = 2006;
// A price group replaced in the deliveries of a period, the old group named
// by its record number (2011) or by its name (2012).
inline constexpr std::int16_t ReplaceGroupByFp = 2011;
inline constexpr std::int16_t ReplaceGroupByName = 2012;
}  // namespace LeveringFn

// List view types and view numbers of table "Levering".
namespace LeveringView {
// The filtered delivery list; with view Batches the deliveries a raw item
// of the production can be taken from (filter: six flag characters, "|",
// sales organisation, "|", main group, "|", variety).
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t Batches = 1009;
// The views of the deliveries in store: all, and by the size limit (under,
// over); and the summed view.
inline constexpr std::int16_t InStore = 1021;
inline constexpr std::int16_t InStoreUnderSize = 1022;
inline constexpr std::int16_t InStoreOverSize = 1023;
inline constexpr std::int16_t Summed = 1001;
// The multi-system delivery lists (L1 a department, L2 first day, L3 last
// day; filter "letters|sales org|main group|sub group|unit"): the
// deliveries, and the same summed.
inline constexpr std::int16_t MultiSystemType = 1016;
inline constexpr std::int16_t MultiSystemSummedType = 1017;
// The deliveries with one delivery-note number in a period (L1 first day,
// L2 last day, L3 the number; filter the member's record number as text).
inline constexpr std::int16_t ByNumberType = 1008;
// The deliveries standing in a store room (filter "|||" + room; view
// InRoom, active records, L1-L3 0).
inline constexpr std::int16_t InRoomType = 1010;
inline constexpr std::int16_t InRoom = 1001;
}  // namespace LeveringView
