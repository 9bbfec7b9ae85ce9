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
  float Mengde;                     // 25 total amount used (in the unit of the amount divisor)
  float Pr100Liter;                 // 29 amount per 100 litres of fluid
  float Pr100m;                     // 33 amount per 100 m of row
  float PrDaa;                      // 37 amount per daa
  float PrTre;                      // 41 amount per tree
  float Pris;                       // 45 unit price per kg or litre (from the register)
  std::int32_t HandteringsFrist;    // 49 handling delay, days (from the register)
  std::int32_t HenteFrist;          // 53 picking delay, days (from the register, may be changed)
  std::int32_t BlandeRekkefolge;    // 57 mixing order 1-10, 0 not given
  std::uint8_t Reserved61[16];      // 61
};
static_assert(sizeof(TSproytMiddel) == 77);
static_assert(offsetof(TSproytMiddel, MiddelFp) == 21);
static_assert(offsetof(TSproytMiddel, Mengde) == 25);
static_assert(offsetof(TSproytMiddel, Pr100Liter) == 29);
static_assert(offsetof(TSproytMiddel, Pr100m) == 33);
static_assert(offsetof(TSproytMiddel, PrDaa) == 37);
static_assert(offsetof(TSproytMiddel, PrTre) == 41);
static_assert(offsetof(TSproytMiddel, Pris) == 45);
static_assert(offsetof(TSproytMiddel, HandteringsFrist) == 49);
static_assert(offsetof(TSproytMiddel, HenteFrist) == 53);
static_assert(offsetof(TSproytMiddel, BlandeRekkefolge) == 57);

// Treatment types (JobType), the items of the type boxes in this order.
namespace SproytType {
inline constexpr std::int32_t Velg = 0;             // no type chosen
inline constexpr std::int32_t Plantevern = 1;       // spraying
inline constexpr std::int32_t GjodslingFlate = 2;
inline constexpr std::int32_t GjodslingStripe = 3;
inline constexpr std::int32_t Gjodselvanning = 4;   // fertigation (filling the tank)
inline constexpr std::int32_t UgrasFlate = 5;
inline constexpr std::int32_t UgrasRad = 6;
inline constexpr std::int32_t UgrasFlekk = 7;
inline constexpr std::int32_t Bladgjodsling = 8;
inline constexpr std::int32_t UgrasMekanisk = 9;
inline constexpr std::int32_t Anna = 10;
inline constexpr std::int32_t Pollinering = 11;
inline constexpr std::int32_t Rotskjaering = 12;
inline constexpr std::int32_t Count = 13;
}  // namespace SproytType

struct TSproytRecord {
  TRecordHeader Header;                       //    0
  std::int32_t MedlemsNr;                     //   49 the grower's member number
  std::int32_t MedlemFp;                      //   53 the grower's member record number
  ShortStr<30> MedlemNavn;                    //   57 the grower's name
  std::int32_t Dato;                          //   88 date of the treatment (day number)
  ShortStr<30> Hovedgruppe;                   //   92 fruit kind (category "F1")
  ShortStr<40> Tittel;                        //  123 what was treated and why
  std::int32_t JobType;                       //  164 treatment type 0-12 (SproytType)
  std::uint8_t TettTraktor;                   //  168 closed tractor cabin
  std::uint8_t Hansker;                       //  169 gloves
  std::uint8_t Stovler;                       //  170 boots
  std::uint8_t Maske;                         //  171 mask
  std::uint8_t Briller;                       //  172 goggles
  std::uint8_t Verneklaer;                    //  173 protective clothing
  std::uint8_t Sol;                           //  174 sunny
  std::uint8_t Skyet;                         //  175 cloudy
  std::uint8_t Regn;                          //  176 rain
  std::uint8_t BlandetIVann;                  //  177 products mixed in water
  std::uint8_t Forebyggende;                  //  178 preventive
  std::uint8_t Kurativ;                       //  179 curative
  std::uint8_t Taakesproyte;                  //  180 fog sprayer
  std::uint8_t Rifle;                         //  181 rifle
  std::uint8_t Spreder;                       //  182 spreader
  std::uint8_t Manuell;                       //  183 by hand
  TSproytMiddel Middel[SproytMiddelRader];    //  184 product slots 0-9
  float RadLengde;                            //  954 row length, m
  float KonsFaktor;                           //  958 concentration factor (1 = normal)
  float Areal;                                //  962 treated area, daa
  float ArealUtenforStripe;                   //  966 area outside the stripes, daa
  float StripeAreal;                          //  970 stripe area, daa
  std::int32_t LiterVann;                     //  974 total fluid, litres
  std::int32_t LiterPr100m;                   //  978 fluid per 100 m of row
  std::int32_t LiterPrDaa;                    //  982 fluid per daa
  std::int32_t TankVolum;                     //  986 tank volume, litres
  std::int32_t VindRetning;                   //  990 0 none, 1 north ... 8 north-west
  std::int32_t VindStyrke;                    //  994 wind speed, m/s
  std::int32_t TimeStart;                     //  998 hour started
  std::int32_t TimeSlutt;                     // 1002 hour finished
  std::int32_t HenteFrist;                    // 1006 picking delay, days (the largest of the products')
  std::int32_t HandteringsFrist;              // 1010 handling delay, days
  std::int32_t AntTre;                        // 1014 number of trees
  std::int32_t Temperatur;                    // 1018 temperature, degrees C
  ShortStr<255> Anmerk;                       // 1022 note
  ShortStr<40> BehandletAv;                   // 1278 treated by
  std::uint8_t SproyteMedBom;                 // 1319 sprayer with boom
  std::int32_t MengdeDivisor;                 // 1320 1000: grams/millilitres, 1: kg/litres
  double TotalKost;                           // 1324 total cost of the products
  double Ytelse0;                             // 1332 sprayer output, all nozzles open, l/min
  double Fart0;                               // 1340 driving speed, all open, km/h
  double Sek100m0;                            // 1348 seconds per 100 m, all open
  double Ytelse1;                             // 1356 output, one nozzle closed
  double Fart1;                               // 1364
  double Sek100m1;                            // 1372
  double Ytelse2;                             // 1380 output, two nozzles closed
  double Fart2;                               // 1388
  double Sek100m2;                            // 1396
  std::uint8_t AlternativVurdert;             // 1404 alternatives to chemical treatment considered
  ShortStr<40> Begrunnelse;                   // 1405 reason for the treatment
  std::uint8_t VannKravFulgt;                 // 1446 streams and water protected
  std::uint8_t Effekt;                        // 1447 0 not rated, 1 good, 2 medium, 3 bad
  ShortStr<40> Skadegjorer;                   // 1448 pest or cause
  std::int32_t ValgtSproyte;                  // 1489 chosen sprayer 0-3
  ShortStr<20> SproyteNavn1;                  // 1493
  ShortStr<20> SproyteNavn2;                  // 1514
  ShortStr<20> SproyteNavn3;                  // 1535
  std::int32_t Trykk;                         // 1556 spraying pressure, bar
  std::int32_t GjVannLiterPrDag;              // 1560 fertigation: litres of water per day
  std::int32_t GjVannDagerPrTank;             // 1564 fertigation: days one tank lasts
  double GjVannInjektorProsent;               // 1568 fertigation: injector share, % (<= 0 read as 1)
  std::int32_t GjVannMaxLiterPrTime;          // 1576 fertigation: max litres per hour
  float GjVannNPrDagDaa;                      // 1580 g nitrogen per day and daa
  float GjVannNPrDagMeter;                    // 1584 g nitrogen per day and metre of row
  float NKFaktor;                             // 1588 N:K factor
  float NitrogenNO3;                          // 1592 kg in the whole treatment
  float NitrogenNH4;                          // 1596
  float Fosfor;                               // 1600
  float Kalium;                               // 1604
  float Kalsium;                              // 1608
  std::int32_t AntFeltTilbudt;                // 1612 fields offered when the fields were last picked
  std::int32_t GjVannMinutter;                // 1616 fertigation minutes per day of the linked fields
};

// A field link of table "SproytLink" (65 bytes): made, copied and removed by
// the server; the client only changes the minutes.
struct TSproytLinkRecord {
  TRecordHeader Header;                       //  0
  std::uint8_t Reserved49[12];                // 49 the server's (treatment and field)
  std::int32_t Minutter;                      // 61 fertigation minutes per day of the field
};
#pragma pack(pop)

static_assert(sizeof(TSproytRecord) == SproytRecordSize);
static_assert(std::is_trivially_copyable_v<TSproytRecord>);
static_assert(sizeof(TSproytLinkRecord) == 65);
static_assert(offsetof(TSproytLinkRecord, Minutter) == 61);
static_assert(offsetof(TSproytRecord, MedlemNavn) == 57);
static_assert(offsetof(TSproytRecord, Dato) == 88);
static_assert(offsetof(TSproytRecord, Hovedgruppe) == 92);
static_assert(offsetof(TSproytRecord, Tittel) == 123);
static_assert(offsetof(TSproytRecord, JobType) == 164);
static_assert(offsetof(TSproytRecord, TettTraktor) == 168);
static_assert(offsetof(TSproytRecord, Manuell) == 183);
static_assert(offsetof(TSproytRecord, Middel) == 184);
static_assert(offsetof(TSproytRecord, RadLengde) == 954);
static_assert(offsetof(TSproytRecord, KonsFaktor) == 958);
static_assert(offsetof(TSproytRecord, Areal) == 962);
static_assert(offsetof(TSproytRecord, ArealUtenforStripe) == 966);
static_assert(offsetof(TSproytRecord, StripeAreal) == 970);
static_assert(offsetof(TSproytRecord, LiterVann) == 974);
static_assert(offsetof(TSproytRecord, LiterPr100m) == 978);
static_assert(offsetof(TSproytRecord, LiterPrDaa) == 982);
static_assert(offsetof(TSproytRecord, TankVolum) == 986);
static_assert(offsetof(TSproytRecord, VindRetning) == 990);
static_assert(offsetof(TSproytRecord, VindStyrke) == 994);
static_assert(offsetof(TSproytRecord, TimeStart) == 998);
static_assert(offsetof(TSproytRecord, TimeSlutt) == 1002);
static_assert(offsetof(TSproytRecord, HenteFrist) == 1006);
static_assert(offsetof(TSproytRecord, HandteringsFrist) == 1010);
static_assert(offsetof(TSproytRecord, AntTre) == 1014);
static_assert(offsetof(TSproytRecord, Temperatur) == 1018);
static_assert(offsetof(TSproytRecord, Anmerk) == 1022);
static_assert(offsetof(TSproytRecord, BehandletAv) == 1278);
static_assert(offsetof(TSproytRecord, SproyteMedBom) == 1319);
static_assert(offsetof(TSproytRecord, MengdeDivisor) == 1320);
static_assert(offsetof(TSproytRecord, TotalKost) == 1324);
static_assert(offsetof(TSproytRecord, Ytelse0) == 1332);
static_assert(offsetof(TSproytRecord, Ytelse1) == 1356);
static_assert(offsetof(TSproytRecord, Ytelse2) == 1380);
static_assert(offsetof(TSproytRecord, Sek100m2) == 1396);
static_assert(offsetof(TSproytRecord, AlternativVurdert) == 1404);
static_assert(offsetof(TSproytRecord, Begrunnelse) == 1405);
static_assert(offsetof(TSproytRecord, VannKravFulgt) == 1446);
static_assert(offsetof(TSproytRecord, Effekt) == 1447);
static_assert(offsetof(TSproytRecord, Skadegjorer) == 1448);
static_assert(offsetof(TSproytRecord, ValgtSproyte) == 1489);
static_assert(offsetof(TSproytRecord, SproyteNavn1) == 1493);
static_assert(offsetof(TSproytRecord, SproyteNavn2) == 1514);
static_assert(offsetof(TSproytRecord, SproyteNavn3) == 1535);
static_assert(offsetof(TSproytRecord, Trykk) == 1556);
static_assert(offsetof(TSproytRecord, GjVannLiterPrDag) == 1560);
static_assert(offsetof(TSproytRecord, GjVannDagerPrTank) == 1564);
static_assert(offsetof(TSproytRecord, GjVannInjektorProsent) == 1568);
static_assert(offsetof(TSproytRecord, GjVannMaxLiterPrTime) == 1576);
static_assert(offsetof(TSproytRecord, GjVannNPrDagDaa) == 1580);
static_assert(offsetof(TSproytRecord, NKFaktor) == 1588);
static_assert(offsetof(TSproytRecord, NitrogenNO3) == 1592);
static_assert(offsetof(TSproytRecord, Kalsium) == 1608);
static_assert(offsetof(TSproytRecord, AntFeltTilbudt) == 1612);
static_assert(offsetof(TSproytRecord, GjVannMinutter) == 1616);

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
// Request 59: I1 the treatment -> a 48-byte block, six floats: N as NO3,
// N as NH4, N in all, P, K, Ca (kg for the whole treatment).
inline constexpr std::int16_t FertilizerContent = 2005;
// I1 the treatment -> I1 litres per day, I2 max litres per hour.
inline constexpr std::int16_t FertigationWater = 2006;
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
// I1 the treatment -> S1 the linked fields' record numbers, comma-separated.
inline constexpr std::int16_t FieldsOf = 2001;
// I1 the treatment, I2 its day, S1 field numbers each followed by "," ->
// exactly these fields linked; S1 "area|stripe area|row length|trees|minutes".
inline constexpr std::int16_t SetLinks = 2002;
// I1 the new treatment, I2 the one copied: the copy covers the same fields.
inline constexpr std::int16_t CopyLinks = 2003;
// I1 the treatment: its links removed (its year changed).
inline constexpr std::int16_t RemoveForYearChange = 2004;
// I1 member, I2 treatment, I3 day, S1 main group -> I1 area x 100, I2 row
// length x 100, I3 trees, S1 fields linked, S2 stripe area.
inline constexpr std::int16_t LinkGroupFields = 2005;
// The clean-up of the spraying links (the administration's maintenance job).
inline constexpr std::int16_t CleanLinks = 2006;
}  // namespace SproytLinkFn

// List view numbers of table "SproytLink".
namespace SproytLinkView {
// The fields linked to one treatment (L1 the treatment's record number).
inline constexpr std::int16_t FieldsOfSpraying = 105;
}  // namespace SproytLinkView
