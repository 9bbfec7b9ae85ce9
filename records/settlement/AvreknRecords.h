#pragma once
// The grower settlement's request and reply (server function 2011 on the
// member table): the request record the client fills, and the reply buffer
// the server sends back — a header with the member's totals, N result lines
// (one per delivery, sorting or pallet line) and M extra lines (deductions
// and additions), back to back.
//
// Bytes not laid out here are the server's: the client sends them as 0 and
// carries the reply's unchanged.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/lib/ShortStr.h"
#include "records/settlement/PaymentRecord.h"

inline constexpr std::int32_t AvreknParamSize = 4286;
inline constexpr std::int32_t AvreknHeaderSize = 1881;
inline constexpr std::int32_t AvreknLinjeSize = 10559;
inline constexpr std::int32_t AvreknTrekkSize = 309;
inline constexpr std::int32_t AvreknPrisLinjeSize = 367;
inline constexpr int AvreknKlasser = 14;        // class 0 (never shown) to 13 "Utkast"
inline constexpr int AvreknEmballasjeLinjer = 20;
inline constexpr int AvreknPrisLinjer = 26;
inline constexpr int AvreknPrisDeler = 12;      // base, eco, premium, historic, additions 4-10, deduct debt
inline constexpr std::int16_t AvreknFn = 2011;  // on table "Medlem", request 59
// On table "Medlem" (request 55): whether a member's settlement basis is
// locked by another settlement, and its settlement locks released.
inline constexpr std::int16_t AvreknLockCheck = 2020;
inline constexpr std::int16_t AvreknUnlock = 2027;
// The growers to settle (list of table "Medlem").
inline constexpr std::int16_t AvreknListType = 1021;

// The price parts of the request (flags at 4205 + index).
namespace AvreknPrisDel {
inline constexpr int GrunnPris = 0;
inline constexpr int Okologisk = 1;
inline constexpr int Premie = 2;
inline constexpr int Historisk = 3;
inline constexpr int Tillegg4 = 4;    // additions 4 to 10 at indices 4 to 10
inline constexpr int TrekkGjeld = 11;
}  // namespace AvreknPrisDel

// Kinds of result line.
namespace AvreknLinjeKind {
inline constexpr std::uint8_t Levering = 0;
inline constexpr std::uint8_t Sortering = 1;
inline constexpr std::uint8_t PalleLinje = 2;
}  // namespace AvreknLinjeKind

#pragma pack(push, 1)

// The request (4,286 bytes).
struct TAvreknParam {
  double AKontoKrPrKg;                 //    0 advance kr per kg of class 1; 0 none
  ShortStr<30> SalgOrg;                //    8 sales organisation (code table "SS"), blank = all
  ShortStr<30> HovedGruppe;            //   39 main group (code table "F1")
  std::uint8_t Alltid1;                //   70 always 1
  std::uint8_t TidligereAvregnet;      //   71 include records already settled
  std::uint8_t Laast;                  //   72 the selection is locked for settlement
  std::uint8_t BareDatoUtAvLager;      //   73 only deliveries with a date out of store (pallet view)
  std::uint8_t AvregnPaller;           //   74 the main group is settled through pallets and waybills
  std::uint8_t SortProsentAlt;         //   75 the main group's alternative sorting percentage
  std::uint8_t SalgOrgFraProdusent;    //   76 sales organisation from the producer
  char UnderGrupper[4096];             //   77 tab, each ticked subgroup code and a tab; NUL-terminated
  std::uint8_t AlleUnderGrupper;       // 4173 every subgroup ticked (also 1 when the list is empty)
  std::int32_t FraDato;                // 4174 first day of the period
  std::int32_t TilDato;                // 4178 last day of the period
  std::int32_t MedlemFp;               // 4182 the member's record number; 0 in list and lock requests
  std::int32_t Spraak;                 // 4186 1 bokmal, 2 English, 3 nynorsk
  std::uint8_t Null4190;               // 4190 0
  std::uint8_t En4191;                 // 4191 1
  std::uint8_t En4192;                 // 4192 1
  std::int32_t Null4193;               // 4193 0
  std::int32_t Null4197;               // 4197 0
  std::int32_t Null4201;               // 4201 0
  std::uint8_t PrisDeler[AvreknPrisDeler];  // 4205 price parts; [11] = 4216 deduct debt
  std::int32_t Modus;                  // 4217 run mode 1-8; 1 pallet view, 2 lock check
  std::int32_t LeveringRef;            // 4221 the chosen delivery's record reference, else 0
  ShortStr<60> Valg;                   // 4225 option letters "O", "D", "P"
};

// A crate (packaging) line: the payment record's crate line layout.
using TAvreknEmballasje = TPaymentIfcoLine;

// The reply header (1,881 bytes).
struct TAvreknKlasse {
  double HeimepakkaKr;
  double SortertKr;
  double HeimepakkaKg;
  double SortertKg;
};

struct TAvreknHeader {
  std::int32_t AntLinjer;              //    0 N result lines
  std::int32_t AntTrekk;               //    4 M extra lines
  std::uint8_t Server8[121];           //    8
  double MvaProsentLevert;             //  129 VAT percent of the delivered value
  TAvreknKlasse Klasser[AvreknKlasser];  // 137 class table, classes 0-13
  std::uint8_t Server585[24];          //  585
  double KrLevert;                     //  609
  double KgLevert;                     //  617
  double KrHeimepakka;                 //  625
  double KgHeimepakka;                 //  633
  double KrSortert;                    //  641
  double KgSortert;                    //  649
  double MvaLevert;                    //  657
  double KrTillegg;                    //  665
  double MvaTillegg;                   //  673
  double KrTrekk;                      //  681 a positive amount
  double MvaTrekk;                     //  689
  double Utbetalt;                     //  697 the server's; the client recomputes it
  TAvreknEmballasje Emballasje[AvreknEmballasjeLinjer];  // 705
  double KrEmballasje;                 // 1865
  double MvaEmballasje;                // 1873
};

// One price-group entry of a result line (367 bytes).
struct TAvreknPrisLinje {
  ShortStr<40> PrisGruppe;             //   0 price-group name
  std::int32_t Nokkel1;                //  41 first grouping key
  std::int32_t Nokkel2;                //  45 second grouping key
  ShortStr<200> Anmerk;                //  49 remark
  ShortStr<80> Feil;                   // 250 error text
  double Kg;                           // 331
  double Pris;                         // 339 kroner per kg or per piece
  double Kr;                           // 347 settled kroner
  double Antall;                       // 355 priced quantity (kg, or pieces)
  std::int32_t Klasse;                 // 363 sorting class 1-13
};

// One result line (10,559 bytes).
struct TAvreknLinje {
  std::int32_t Dato;                   //     0
  std::int32_t LeveringNr;             //     4
  std::int32_t SorteringFp;            //     8 (kind 1)
  std::int32_t LeveringFp;             //    12 (kind 0)
  std::uint8_t Server16[16];           //    16
  ShortStr<40> Anmerk;                 //    32
  ShortStr<30> SalgOrg;                //    73 sales organisation of the delivery or sorting
  std::uint8_t Server104[62];          //   104
  ShortStr<30> Sort;                   //   166 variety
  std::uint8_t Server197[8];           //   197
  double SortertAntall;                //   205 sorted quantity of a sorting
  std::uint8_t Server213[16];          //   213
  double PalleKg;                      //   229 kg of a pallet line
  double Klasse1Prosent;               //   237 class 1 percentage of a sorting
  std::uint8_t Server245[8];           //   245
  std::uint8_t Kind;                   //   253 AvreknLinjeKind
  TAvreknPrisLinje Priser[AvreknPrisLinjer];  // 254
  double Kr;                           //  9796 settled kroner of the line
  double Kr2;                          //  9804 second settled amount
  std::uint8_t Server9812[276];        //  9812
  ShortStr<80> EkstraAnmerk;           // 10088 extra note, printed on its own row
  float PrisProsent;                   // 10169 100 = full price
  std::uint8_t Server10173[37];        // 10173
  std::uint8_t PrisPrStk;              // 10210 priced per piece
  std::int32_t VareNr;                 // 10211 item number (pallet lines)
  ShortStr<20> VareNavn;               // 10215 item name (pallet lines)
  std::int32_t PalleFp;                // 10236
  std::int32_t PalleNr;                // 10240
  std::int32_t PalleItemFp;            // 10244 (kind 2)
  std::uint8_t Skip;                   // 10248 neither printed nor marked
  std::uint8_t Server10249[49];        // 10249
  std::uint8_t Okologisk;              // 10298
  std::uint8_t Server10299[260];       // 10299
};

// One extra line: a deduction or addition (309 bytes).
struct TAvreknTrekk {
  std::int32_t TrekkId;                //   0 in use when above 0
  std::int32_t ExtraFp;                //   4 the settlement extra it comes from; 0 none
  ShortStr<40> Navn;                   //   8
  ShortStr<30> Tekst2;                 //  49 printed after the name
  ShortStr<40> TypeTekst;              //  80 (statement with errors)
  ShortStr<21> EnhetTekst;             // 121 unit text printed after the rate
  std::uint8_t NyttGrunnlag;           // 143 the line starts a new basis
  std::int32_t GrunnlagKind;           // 144 1 "Start grunnlag", 9 "Grunnlag basis trekk", else "Nytt grunnlag"
  std::uint8_t TrekkType;              // 148 0 percent, 1 per kg, 2 per sub-unit, 3 per percent difference
  double GrunnlagKr;                   // 149 basis amount
  std::uint8_t Server157[8];           // 157
  double Sats;                         // 165 rate
  double Beloep;                       // 173 negative for a deduction
  double MvaProsent;                   // 181
  double Mva;                          // 189
  ShortStr<20> GrunnlagTekst;          // 197 printed in the basis column
  ShortStr<20> MvaKode;                // 218
  ShortStr<28> Konto;                  // 239 ledger account
  double BaseKr;                       // 268 (percent lines)
  double BaseKg;                       // 276 (per-kg lines)
  std::uint8_t Tillegg;                // 284 1 addition, 0 deduction
  std::uint8_t Server285[24];          // 285
};

#pragma pack(pop)

static_assert(sizeof(TAvreknParam) == AvreknParamSize);
static_assert(offsetof(TAvreknParam, SalgOrg) == 8);
static_assert(offsetof(TAvreknParam, HovedGruppe) == 39);
static_assert(offsetof(TAvreknParam, Alltid1) == 70);
static_assert(offsetof(TAvreknParam, SalgOrgFraProdusent) == 76);
static_assert(offsetof(TAvreknParam, UnderGrupper) == 77);
static_assert(offsetof(TAvreknParam, AlleUnderGrupper) == 4173);
static_assert(offsetof(TAvreknParam, FraDato) == 4174);
static_assert(offsetof(TAvreknParam, MedlemFp) == 4182);
static_assert(offsetof(TAvreknParam, Spraak) == 4186);
static_assert(offsetof(TAvreknParam, Null4190) == 4190);
static_assert(offsetof(TAvreknParam, Null4201) == 4201);
static_assert(offsetof(TAvreknParam, PrisDeler) == 4205);
static_assert(offsetof(TAvreknParam, Modus) == 4217);
static_assert(offsetof(TAvreknParam, LeveringRef) == 4221);
static_assert(offsetof(TAvreknParam, Valg) == 4225);
static_assert(sizeof(TAvreknEmballasje) == 58);
static_assert(sizeof(TAvreknHeader) == AvreknHeaderSize);
static_assert(offsetof(TAvreknHeader, MvaProsentLevert) == 129);
static_assert(offsetof(TAvreknHeader, Klasser) == 137);
static_assert(offsetof(TAvreknHeader, KrLevert) == 609);
static_assert(offsetof(TAvreknHeader, Utbetalt) == 697);
static_assert(offsetof(TAvreknHeader, Emballasje) == 705);
static_assert(offsetof(TAvreknHeader, KrEmballasje) == 1865);
static_assert(offsetof(TAvreknHeader, MvaEmballasje) == 1873);
static_assert(sizeof(TAvreknPrisLinje) == AvreknPrisLinjeSize);
static_assert(offsetof(TAvreknPrisLinje, Feil) == 250);
static_assert(offsetof(TAvreknPrisLinje, Kg) == 331);
static_assert(offsetof(TAvreknPrisLinje, Klasse) == 363);
static_assert(sizeof(TAvreknLinje) == AvreknLinjeSize);
static_assert(offsetof(TAvreknLinje, Anmerk) == 32);
static_assert(offsetof(TAvreknLinje, SalgOrg) == 73);
static_assert(offsetof(TAvreknLinje, Sort) == 166);
static_assert(offsetof(TAvreknLinje, SortertAntall) == 205);
static_assert(offsetof(TAvreknLinje, PalleKg) == 229);
static_assert(offsetof(TAvreknLinje, Klasse1Prosent) == 237);
static_assert(offsetof(TAvreknLinje, Kind) == 253);
static_assert(offsetof(TAvreknLinje, Priser) == 254);
static_assert(offsetof(TAvreknLinje, Kr) == 9796);
static_assert(offsetof(TAvreknLinje, Kr2) == 9804);
static_assert(offsetof(TAvreknLinje, EkstraAnmerk) == 10088);
static_assert(offsetof(TAvreknLinje, PrisProsent) == 10169);
static_assert(offsetof(TAvreknLinje, PrisPrStk) == 10210);
static_assert(offsetof(TAvreknLinje, VareNr) == 10211);
static_assert(offsetof(TAvreknLinje, VareNavn) == 10215);
static_assert(offsetof(TAvreknLinje, PalleFp) == 10236);
static_assert(offsetof(TAvreknLinje, PalleItemFp) == 10244);
static_assert(offsetof(TAvreknLinje, Skip) == 10248);
static_assert(offsetof(TAvreknLinje, Okologisk) == 10298);
static_assert(sizeof(TAvreknTrekk) == AvreknTrekkSize);
static_assert(offsetof(TAvreknTrekk, Navn) == 8);
static_assert(offsetof(TAvreknTrekk, Tekst2) == 49);
static_assert(offsetof(TAvreknTrekk, TypeTekst) == 80);
static_assert(offsetof(TAvreknTrekk, EnhetTekst) == 121);
static_assert(offsetof(TAvreknTrekk, NyttGrunnlag) == 143);
static_assert(offsetof(TAvreknTrekk, GrunnlagKind) == 144);
static_assert(offsetof(TAvreknTrekk, TrekkType) == 148);
static_assert(offsetof(TAvreknTrekk, GrunnlagKr) == 149);
static_assert(offsetof(TAvreknTrekk, Sats) == 165);
static_assert(offsetof(TAvreknTrekk, Beloep) == 173);
static_assert(offsetof(TAvreknTrekk, MvaProsent) == 181);
static_assert(offsetof(TAvreknTrekk, Mva) == 189);
static_assert(offsetof(TAvreknTrekk, GrunnlagTekst) == 197);
static_assert(offsetof(TAvreknTrekk, MvaKode) == 218);
static_assert(offsetof(TAvreknTrekk, Konto) == 239);
static_assert(offsetof(TAvreknTrekk, BaseKr) == 268);
static_assert(offsetof(TAvreknTrekk, BaseKg) == 276);
static_assert(offsetof(TAvreknTrekk, Tillegg) == 284);
static_assert(std::is_trivially_copyable_v<TAvreknParam> && std::is_trivially_copyable_v<TAvreknLinje>);
