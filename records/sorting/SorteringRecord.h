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
// The exits of a sorting (also its machine values, finished goods and
// settled prices), and its delivery entries: the block holds 20, of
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

// One finished-goods entry (38 bytes); entry i belongs to exit i on the
// printout.
struct TSorteringFerdigvare {
  std::uint8_t Reserved0;          //  0 carried unchanged
  std::int32_t Vare;               //  1 the item's record number
  std::int32_t Reserved5;          //  5 carried unchanged
  std::int32_t Antall;             //  9 count of units
  float KgPrEnhet;                 // 13 kg per unit of the item
  ShortStr<20> VareNavn;           // 17 item name
};
static_assert(sizeof(TSorteringFerdigvare) == 38);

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
  double ProsentKlasse1;                        //  943 class-1 kg as % of the sorted kg
  double ProsentKlasse2;                        //  951 class-2 kg as %
  double ProsentUtkast;                         //  959 KgUtkast as %
  ShortStr<30> RegistrertAv;                    //  967 the user who registered it
  ShortStr<200> Anmerkning;                     //  998 note
  double StartTid;                              // 1199 start date-time
  double SluttTid;                              // 1207 end date-time
  std::uint8_t Godkjent;                        // 1215 1 = approved
  std::int32_t LotNr;                           // 1216 batch (lot) number at the machine
  double OvervektProsent;                       // 1220 overweight deduction %
  float OrgKg[SorteringUtganger];               // 1228 kg per exit as the machine gave it
  std::int16_t OrgPrisGruppe[SorteringUtganger];  // 1332 price group per exit (low 16 bits)
  TSorteringFerdigvare Ferdigvare[SorteringUtganger];  // 1384 finished goods per exit
  double KgSortertFor;                          // 2372 kg of delivery 1 sorted before
  std::int32_t AvrekningDato;                   // 2380 settlement date (day number)
  double KgLevert;                              // 2384 delivered kg of delivery 1 less overweight
  ShortStr<200> AnmerkningLager;                // 2392 internal note for the store
  TSorteringLevering Levering[SorteringLevBlokk];  // 2593 deliveries; 1-5 used
  std::int32_t AvrekningBetaling;               // 2993 payment record of the settlement; > 0 settled
  std::int32_t AvrekningNr;                     // 2997 settlement number (without payment: locked)
  double KrUtgang[SorteringUtganger];           // 3001 settled kroner of price-group entries 1-26
  ShortStr<30> Maskin;                          // 3209 grading machine (category "SM")
  double KrAvrekna;                             // 3240 settled kroner
  double KrTrekk;                               // 3248 second settled amount
  double KgOvervekt;                            // 3256 overweight kg
  std::int64_t PakkeriGln;                      // 3264 GLN of the packing house
  ShortStr<30> PakkeriNavn;                     // 3272 name of the packing house
  std::int32_t Prisgrunnlag;                    // 3303 price basis date (day number)
  std::uint8_t AvrekningFlagg;                  // 3307 0 after each settlement run
  std::int32_t MedlemFp;                        // 3308 the member's record number
  std::int32_t SiloFp;                          // 3312 silo graded from; 0: none
  ShortStr<40> SiloNavn;                        // 3316 that silo's name
  float KoVerdi;                                // 3357 reset to 0 by the grading queue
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
static_assert(offsetof(TSorteringRecord, ProsentKlasse1) == 943);
static_assert(offsetof(TSorteringRecord, ProsentKlasse2) == 951);
static_assert(offsetof(TSorteringRecord, ProsentUtkast) == 959);
static_assert(offsetof(TSorteringRecord, RegistrertAv) == 967);
static_assert(offsetof(TSorteringRecord, Anmerkning) == 998);
static_assert(offsetof(TSorteringRecord, StartTid) == 1199);
static_assert(offsetof(TSorteringRecord, SluttTid) == 1207);
static_assert(offsetof(TSorteringRecord, Godkjent) == 1215);
static_assert(offsetof(TSorteringRecord, LotNr) == 1216);
static_assert(offsetof(TSorteringRecord, OvervektProsent) == 1220);
static_assert(offsetof(TSorteringRecord, OrgKg) == 1228);
static_assert(offsetof(TSorteringRecord, OrgPrisGruppe) == 1332);
static_assert(offsetof(TSorteringRecord, Ferdigvare) == 1384);
static_assert(offsetof(TSorteringRecord, KgSortertFor) == 2372);
static_assert(offsetof(TSorteringRecord, AvrekningDato) == 2380);
static_assert(offsetof(TSorteringRecord, KgLevert) == 2384);
static_assert(offsetof(TSorteringRecord, AnmerkningLager) == 2392);
static_assert(offsetof(TSorteringRecord, Levering) == 2593);
static_assert(offsetof(TSorteringRecord, AvrekningBetaling) == 2993);
static_assert(offsetof(TSorteringRecord, AvrekningNr) == 2997);
static_assert(offsetof(TSorteringRecord, KrUtgang) == 3001);
static_assert(offsetof(TSorteringRecord, Maskin) == 3209);
static_assert(offsetof(TSorteringRecord, KrAvrekna) == 3240);
static_assert(offsetof(TSorteringRecord, KrTrekk) == 3248);
static_assert(offsetof(TSorteringRecord, KgOvervekt) == 3256);
static_assert(offsetof(TSorteringRecord, PakkeriGln) == 3264);
static_assert(offsetof(TSorteringRecord, PakkeriNavn) == 3272);
static_assert(offsetof(TSorteringRecord, Prisgrunnlag) == 3303);
static_assert(offsetof(TSorteringRecord, AvrekningFlagg) == 3307);
static_assert(offsetof(TSorteringRecord, MedlemFp) == 3308);
static_assert(offsetof(TSorteringRecord, SiloFp) == 3312);
static_assert(offsetof(TSorteringRecord, SiloNavn) == 3316);
static_assert(offsetof(TSorteringRecord, KoVerdi) == 3357);

// Server functions of table "Sortering" (request 55 unless said).
namespace SorteringFn {
// The price groups of the sortings updated (maintenance job).
inline constexpr std::int16_t UpdatePriceGroups = 2003;
// I1 a delivery number, I2 first day, I3 last day -> I2 above 0: the
// delivery was sorted in that period, I2 that sorting's date.
inline constexpr std::int16_t DeliverySorted = 2001;
// I1 a delivery's record number -> I1 the kg sorted from it, in hundredths.
inline constexpr std::int16_t SortedKg = 2005;
// The lot numbers: 2006 gives the next in I1, 2007 sets the last used (I1).
inline constexpr std::int16_t NextLotNo = 2006;
inline constexpr std::int16_t SetLotNo = 2007;
// (59) The grading machine's status block (TGradingStatus of
// records/labels/GradingStatusRecord.h): 2008 stores the block sent under
// its machine name, 2009 gives back the last block of that name.
inline constexpr std::int16_t SendGradingStatus = 2008;
inline constexpr std::int16_t GradingStatus = 2009;
// A price group replaced in the sortings of a period, the old group named
// by its record number (2010) or by its name (2011).
inline constexpr std::int16_t ReplaceGroupByFp = 2010;
inline constexpr std::int16_t ReplaceGroupByName = 2011;
// I1 a sorting's record number -> I1 1, S1 the titles and S2 the values of
// its extra columns, one a line.
inline constexpr std::int16_t Extras = 2014;
}  // namespace SorteringFn

// List view types and view numbers of table "Sortering".
namespace SorteringView {
// The sorting list; with view OfMember the sortings of one member (L1 the
// member's record number, L2 first day, L3 last day; filter "|||||name").
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t OfMember = 1004;
// The sortings made from one delivery (L1 the delivery's record number).
inline constexpr std::int16_t OfDeliveryType = 1006;
// The multi-system sorting list (L1 a department, L2 first day, L3 last
// day) and its view.
inline constexpr std::int16_t MultiSystemType = 1011;
inline constexpr std::int16_t MultiSystem = 1008;
}  // namespace SorteringView
