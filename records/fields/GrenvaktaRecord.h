#pragma once
// The grower-analysis record of the server table "Grenvakta": 20,658 bytes,
// one record per producer: the questionnaire about the farm, the adviser's
// visit, five years of purchases and deliveries, and the two yearly
// replanting applications with their ten fields each. Also the buffers of
// the table's delivery figures (238 bytes) and turnover analysis (391
// bytes), its function codes and list views.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/entity/RecordText.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t GrenvaktaRecordSize = 20658;

// The five item groups of the purchases, the others, and the seven figures
// of each group: five yearly amounts, the producer's and everybody's
// average per decare and year.
inline constexpr int GvPurchaseGroups = 6;
inline constexpr int GvPurchaseOthers = 5;
inline constexpr int GvYears = 5;
inline constexpr int GvOwnAverage = 5;
inline constexpr int GvAllAverage = 6;

// The fruit kinds of the delivery block, in their order.
inline constexpr int GvFruitKinds = 4;
inline constexpr const char* GvFruitKindCodes[GvFruitKinds] = {"EPLE", "PÆRER", "PLOMMER",
                                                               "MORELLER"};

inline constexpr int GvFramesPerApplication = 10;
inline constexpr int GvFrames = 2 * GvFramesPerApplication;
inline constexpr int GvEquipment = 8;
inline constexpr int GvVarietyQuestions = 6;
inline constexpr int GvPractices = 6;

#pragma pack(push, 1)

// One building of the farm: built, upgraded, comment.
struct TGvBuilding {
  std::int32_t Bygd;        // year built
  std::int32_t Oppgradert;  // year upgraded
  ShortStr<60> Kommentar;
};
static_assert(sizeof(TGvBuilding) == 69);

// One fruit kind's deliveries and figures (128 bytes).
struct TGvFruit {
  double Kg[GvYears];  // +0 kg delivered in each of the five years
  double Areal;        // +40 area (da)
  double Kl1Prod;      // +48 class-1 percentage, producer
  double Kl1Best;      // +56 class-1 percentage, best third
  double KgDaProd;     // +64 kg per da, producer
  double KgDaBest;     // +72 kg per da, best third
  double KrDaProd;     // +80 kr per da, producer
  double KrDaBest;     // +88 kr per da, best third
  double KrKgProd;     // +96 kr per kg paid, producer
  double KrKgBest;     // +104 kr per kg, best third
  double Reserved[2];  // +112 zero
};
static_assert(sizeof(TGvFruit) == 128);

// One piece of equipment: name and year (45 bytes).
struct TGvEquipment {
  ShortStr<40> Navn;
  std::int32_t Aar;
};
static_assert(sizeof(TGvEquipment) == 45);

// One yearly application (1,809 bytes).
struct TGvApplication {
  std::uint8_t Ferdig;        // finished (locks the application)
  std::int32_t Aar;           // year applied for
  std::int32_t PlanteAar;     // planting year
  char Felter[512];           // the chosen fields, one line each (CR LF)
  ShortStr<255> FeltFp;       // the chosen fields' record numbers, each followed by ","
  double Areal;               // area to be cleared (da)
  char Kommentar[1024];
};
static_assert(sizeof(TGvApplication) == 1809);

// One field of an application (203 bytes).
struct TGvFieldFrame {
  ShortStr<30> Art;               //   0 fruit kind (code category F1)
  ShortStr<30> Sort[3];           //  31 varieties 1-3 (category F2 under the kind)
  ShortStr<30> StovSort;          // 124 pollinator variety
  std::int32_t Antall[4];         // 155 trees of varieties 1-3 and the pollinator
  double Planteavstand;           // 171 distance between trees (m)
  double Radavstand;              // 179 distance between rows (m)
  std::uint8_t Grofting;          // 187 ground work: drainage ditches
  std::uint8_t Planering;         // 188 levelling
  std::uint8_t Sprenging;         // 189 blasting or walling
  std::int32_t Oppstotting;       // 190 tree support 0-4
  std::int32_t Dekke;             // 194 cherry cover 0-3
  std::int32_t Vatning;           // 198 0 none, 1 drip irrigation
  std::uint8_t Gjodselvatning;    // 202 fertiliser through the drip irrigation
};
static_assert(sizeof(TGvFieldFrame) == 203);

// Fruit kind and variety answering one question (62 bytes).
struct TGvVarietyAnswer {
  ShortStr<30> Art;
  ShortStr<30> Sort;
};
static_assert(sizeof(TGvVarietyAnswer) == 62);

// A yes box and its comment (62 bytes).
struct TGvPractice {
  std::uint8_t Ja;
  ShortStr<60> Kommentar;
};
static_assert(sizeof(TGvPractice) == 62);

struct TGrenvaktaRecord {
  TRecordHeader Header;               //     0
  double Opprettet;                   //    49 created (date-time)
  double BesokDato;                   //    57 date of the adviser's visit
  double Endret;                      //    65 changed (date)
  ShortStr<40> OpprettetAv;           //    73 created by (user name)
  ShortStr<40> BesokRegistrertAv;     //   114 visit registered by
  ShortStr<40> EndretAv;              //   155 changed by
  std::int32_t MedlemFp;              //   196 the producer's member record number
  std::int32_t MedlemsNr;             //   200 the producer's member number
  ShortStr<60> Navn;                  //   204 last name, a blank, first name
  ShortStr<255> Adresse;              //   265 postal address (several lines)
  ShortStr<40> Mobil;                 //   521 mobile number(s), comma-separated
  std::int32_t FodtAar1;              //   562 year of birth, person 1
  std::int32_t FodtAar2;              //   566 year of birth, person 2
  double Aarsverk;                    //   570 man-years on the farm
  std::int32_t GardsNr1;              //   578 farm number 1
  std::int32_t BruksNr1;              //   582
  std::int32_t GardsNr2;              //   586
  std::int32_t BruksNr2;              //   590
  std::int32_t GardsNr3;              //   594
  std::int32_t BruksNr3;              //   598
  std::uint8_t PlanPlante;            //   602 plant more
  std::uint8_t PlanFornye;            //   603 renew fields
  std::uint8_t PlanLeieMer;           //   604 rent more land
  std::uint8_t PlanLeieUt;            //   605 rent out more land
  std::uint8_t PlanRedusere;          //   606 reduce own fruit area
  std::uint8_t PlanUtvide;            //   607 expand own fruit area
  char PlanKommentar[1024];           //   608
  TGvBuilding Vaaningshus;            //  1632 main house
  TGvBuilding Kaarhus;                //  1701 retirement house
  TGvBuilding Driftsbygning1;         //  1770
  TGvBuilding Driftsbygning2;         //  1839
  ShortStr<255> AndreBygg;            //  1908 other buildings
  std::uint8_t Utleie;                //  2164 has rental
  std::uint8_t UtleieRom;             //  2165 rooms that could be rented out
  std::uint8_t RomArbeidere;          //  2166 rooms for own hired workers
  ShortStr<255> UtleieKommentar;      //  2167
  double Innkjop[GvPurchaseGroups][7];  // 2423 purchases per group
  TGvFruit Frukt[GvFruitKinds];       //  2759 deliveries per fruit kind
  ShortStr<255> BesokDeltakere;       //  3271 visit: participants
  char BesokKommentar[512];           //  3527
  char BesokVurdering[512];           //  4039 assessment of today's farming
  char TiltakKort[1024];              //  4551 short-term measures
  char TiltakLang[2048];              //  5575 long-term measures
  TGvEquipment Utstyr[GvEquipment];   //  7623 tractors, grass cutters, sprayers, root cutters (two each)
  char UtstyrKommentar[1024];         //  7983
  TGvApplication Soknad1;             //  9007
  TGvApplication Soknad2;             // 10816
  TGvFieldFrame Felt[GvFrames];       // 12625 frames 1-10 application 1, 11-20 application 2
  std::int32_t GodkjSproytebevis;     // 16685 pesticide certificate valid until (day)
  std::int32_t GodkjTaakesproyte;     // 16689 fog sprayer approved until (day)
  std::int32_t GodkjGjodselplan;      // 16693 fertiliser plan valid until (day)
  std::int32_t HjelpVinter;           // 16697 hired help, choice index (-1 none chosen)
  std::int32_t HjelpVaar;             // 16701
  std::int32_t HjelpSesong;           // 16705
  double Soknad1IkkeFrukt;            // 16709 of the area, da not used for fruit before
  double Soknad2IkkeFrukt;            // 16717
  std::uint8_t Behandles1;            // 16725 application 1 being processed
  std::uint8_t Behandles2;            // 16726
  std::int32_t BesokDag;              // 16727 visit date as a day number
  std::uint8_t Okologisk;             // 16731
  std::uint8_t Konvensjonell;         // 16732
  std::uint8_t Konsum;                // 16733 fresh consumption
  std::uint8_t SalgGrossist;          // 16734
  std::uint8_t SalgDirekte;           // 16735
  std::uint8_t SalgAnnet;             // 16736
  std::int32_t Overtaker;             // 16737 1 yes, 2 no, 3 do not know
  char Framtid[512];                  // 16741 the farm in 6 and 10 years (may fill the field)
  std::uint8_t Driftsplan;            // 17253
  std::int32_t Interessant;           // 17254 0 unanswered, 1 yes, 2 no, 3 do not know
  std::int32_t Okonomi;               // 17258 0 unanswered, 1 good, 2 medium, 3 poor
  std::uint8_t AndreProduksjoner;     // 17262
  std::uint8_t NyeProdukter;          // 17263
  std::uint8_t ArbeidUtenfor;         // 17264
  std::uint8_t Effektivisere;         // 17265
  ShortStr<255> HovedGrunn;           // 17266 main reason for not expanding
  ShortStr<255> AndreGrunner;         // 17522 surrounding reasons
  std::int32_t TimerBeskjaering;      // 17778 hours per year: pruning and tree care
  std::int32_t TimerTynning;          // 17782
  std::int32_t TimerHausting;         // 17786
  std::int32_t TimerAdministrasjon;   // 17790
  std::int32_t TimerAnnet;            // 17794
  std::int32_t JobbUtenfor;           // 17798 0 unanswered, 1 yes, 2 no, 3 part time
  TGvVarietyAnswer SortSvar[GvVarietyQuestions];  // 17802
  TGvPractice Praksis[GvPractices];   // 18174 irrigation, in use, can/does fertilise through it, fertilises, foliar
  std::uint8_t GjodselVaar;           // 18546
  std::uint8_t GjodselSommar;         // 18547
  std::uint8_t GjodselHaust;          // 18548
  ShortStr<60> GjodselTid;            // 18549
  char Vurdering[1024];               // 18610 adviser's assessment (may fill the field)
  char Konklusjon[1024];              // 19634 conclusion (may fill the field); ends the record
};
#pragma pack(pop)

static_assert(sizeof(TGrenvaktaRecord) == GrenvaktaRecordSize);
static_assert(std::is_trivially_copyable_v<TGrenvaktaRecord>);
static_assert(offsetof(TGrenvaktaRecord, Opprettet) == 49);
static_assert(offsetof(TGrenvaktaRecord, BesokDato) == 57);
static_assert(offsetof(TGrenvaktaRecord, OpprettetAv) == 73);
static_assert(offsetof(TGrenvaktaRecord, BesokRegistrertAv) == 114);
static_assert(offsetof(TGrenvaktaRecord, EndretAv) == 155);
static_assert(offsetof(TGrenvaktaRecord, MedlemFp) == 196);
static_assert(offsetof(TGrenvaktaRecord, MedlemsNr) == 200);
static_assert(offsetof(TGrenvaktaRecord, Navn) == 204);
static_assert(offsetof(TGrenvaktaRecord, Adresse) == 265);
static_assert(offsetof(TGrenvaktaRecord, Mobil) == 521);
static_assert(offsetof(TGrenvaktaRecord, FodtAar1) == 562);
static_assert(offsetof(TGrenvaktaRecord, Aarsverk) == 570);
static_assert(offsetof(TGrenvaktaRecord, GardsNr1) == 578);
static_assert(offsetof(TGrenvaktaRecord, BruksNr3) == 598);
static_assert(offsetof(TGrenvaktaRecord, PlanPlante) == 602);
static_assert(offsetof(TGrenvaktaRecord, PlanKommentar) == 608);
static_assert(offsetof(TGrenvaktaRecord, Vaaningshus) == 1632);
static_assert(offsetof(TGrenvaktaRecord, Kaarhus) == 1701);
static_assert(offsetof(TGrenvaktaRecord, Driftsbygning2) == 1839);
static_assert(offsetof(TGrenvaktaRecord, AndreBygg) == 1908);
static_assert(offsetof(TGrenvaktaRecord, Utleie) == 2164);
static_assert(offsetof(TGrenvaktaRecord, UtleieKommentar) == 2167);
static_assert(offsetof(TGrenvaktaRecord, Innkjop) == 2423);
static_assert(offsetof(TGrenvaktaRecord, Frukt) == 2759);
static_assert(offsetof(TGrenvaktaRecord, BesokDeltakere) == 3271);
static_assert(offsetof(TGrenvaktaRecord, BesokKommentar) == 3527);
static_assert(offsetof(TGrenvaktaRecord, BesokVurdering) == 4039);
static_assert(offsetof(TGrenvaktaRecord, TiltakKort) == 4551);
static_assert(offsetof(TGrenvaktaRecord, TiltakLang) == 5575);
static_assert(offsetof(TGrenvaktaRecord, Utstyr) == 7623);
static_assert(offsetof(TGrenvaktaRecord, UtstyrKommentar) == 7983);
static_assert(offsetof(TGrenvaktaRecord, Soknad1) == 9007);
static_assert(offsetof(TGrenvaktaRecord, Soknad1) + offsetof(TGvApplication, FeltFp) == 9528);
static_assert(offsetof(TGrenvaktaRecord, Soknad1) + offsetof(TGvApplication, Areal) == 9784);
static_assert(offsetof(TGrenvaktaRecord, Soknad2) == 10816);
static_assert(offsetof(TGrenvaktaRecord, Soknad2) + offsetof(TGvApplication, Felter) == 10825);
static_assert(offsetof(TGrenvaktaRecord, Soknad2) + offsetof(TGvApplication, Kommentar) == 11601);
static_assert(offsetof(TGrenvaktaRecord, Felt) == 12625);
static_assert(offsetof(TGrenvaktaRecord, GodkjSproytebevis) == 16685);
static_assert(offsetof(TGrenvaktaRecord, HjelpVinter) == 16697);
static_assert(offsetof(TGrenvaktaRecord, Soknad1IkkeFrukt) == 16709);
static_assert(offsetof(TGrenvaktaRecord, Behandles1) == 16725);
static_assert(offsetof(TGrenvaktaRecord, BesokDag) == 16727);
static_assert(offsetof(TGrenvaktaRecord, Okologisk) == 16731);
static_assert(offsetof(TGrenvaktaRecord, Overtaker) == 16737);
static_assert(offsetof(TGrenvaktaRecord, Framtid) == 16741);
static_assert(offsetof(TGrenvaktaRecord, Driftsplan) == 17253);
static_assert(offsetof(TGrenvaktaRecord, Interessant) == 17254);
static_assert(offsetof(TGrenvaktaRecord, Okonomi) == 17258);
static_assert(offsetof(TGrenvaktaRecord, AndreProduksjoner) == 17262);
static_assert(offsetof(TGrenvaktaRecord, HovedGrunn) == 17266);
static_assert(offsetof(TGrenvaktaRecord, AndreGrunner) == 17522);
static_assert(offsetof(TGrenvaktaRecord, TimerBeskjaering) == 17778);
static_assert(offsetof(TGrenvaktaRecord, JobbUtenfor) == 17798);
static_assert(offsetof(TGrenvaktaRecord, SortSvar) == 17802);
static_assert(offsetof(TGrenvaktaRecord, Praksis) == 18174);
static_assert(offsetof(TGrenvaktaRecord, GjodselVaar) == 18546);
static_assert(offsetof(TGrenvaktaRecord, GjodselTid) == 18549);
static_assert(offsetof(TGrenvaktaRecord, Vurdering) == 18610);
static_assert(offsetof(TGrenvaktaRecord, Konklusjon) == 19634);

// The application k (1 or 2) of a record, its being-processed byte, the
// part of its area not used for fruit before, and its first field frame.
inline TGvApplication& GvApplication(TGrenvaktaRecord& R, int K) { return K == 2 ? R.Soknad2 : R.Soknad1; }
inline const TGvApplication& GvApplication(const TGrenvaktaRecord& R, int K) {
  return K == 2 ? R.Soknad2 : R.Soknad1;
}
inline std::uint8_t& GvBeingProcessed(TGrenvaktaRecord& R, int K) { return K == 2 ? R.Behandles2 : R.Behandles1; }
inline std::uint8_t GvBeingProcessed(const TGrenvaktaRecord& R, int K) {
  return K == 2 ? R.Behandles2 : R.Behandles1;
}
inline double GvNotFruitBefore(const TGrenvaktaRecord& R, int K) {
  return K == 2 ? R.Soknad2IkkeFrukt : R.Soknad1IkkeFrukt;
}
inline int GvFirstFrame(int K) { return K == 2 ? GvFramesPerApplication : 0; }

// Whether the application part of two records differs: the application
// block, its being-processed byte, its area not used for fruit and its ten
// field frames.
inline bool GvApplicationDiffers(const TGrenvaktaRecord& A, const TGrenvaktaRecord& B, int K) {
  const int first = GvFirstFrame(K);
  const std::size_t notFruit = K == 2 ? offsetof(TGrenvaktaRecord, Soknad2IkkeFrukt)
                                      : offsetof(TGrenvaktaRecord, Soknad1IkkeFrukt);
  const auto* a = reinterpret_cast<const unsigned char*>(&A);
  const auto* b = reinterpret_cast<const unsigned char*>(&B);
  return std::memcmp(&GvApplication(A, K), &GvApplication(B, K), sizeof(TGvApplication)) != 0 ||
         GvBeingProcessed(A, K) != GvBeingProcessed(B, K) ||
         std::memcmp(a + notFruit, b + notFruit, sizeof(double)) != 0 ||
         std::memcmp(&A.Felt[first], &B.Felt[first],
                     sizeof(TGvFieldFrame) * GvFramesPerApplication) != 0;
}

// The three questionnaire texts that may fill their whole field: read up
// to the first zero or the field's end, never past it; written with up to
// N characters, zero-padded when shorter.
template <std::size_t N>
std::string GvFullText(const char (&Field)[N]) {
  std::size_t len = 0;
  while (len < N && Field[len] != '\0') ++len;
  return Cp1252ToUtf8(std::string_view(Field, len));
}
template <std::size_t N>
void SetGvFullText(char (&Field)[N], std::string_view Text) {
  std::string bytes = Utf8ToCp1252(Text);
  if (bytes.size() > N) bytes.resize(N);
  std::memset(Field, 0, N);
  std::memcpy(Field, bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------
// The delivery figures of one fruit kind (function 2002, request 59).

inline constexpr std::int32_t GvDeliveryBufferSize = 238;

#pragma pack(push, 1)
struct TGvDeliveryBuffer {
  char Pad0[4];
  std::int32_t MedlemFp;   //   4
  std::uint8_t Flag;       //   8 sent as 0
  char Pad9[30];
  ShortStr<30> Art;        //  39 "EPLE", "PÆRER", "PLOMMER" or "MORELLER"
  double Kg[GvYears];      //  70 kg delivered in the five years
  char Pad110[40];
  double Areal;            // 150 area (da)
  double Kl1Prod;          // 158 class-1 %, producer
  double Kl1Best;          // 166 class-1 %, best third
  double KrDaProd;         // 174 kr per da, producer
  double KgDaProd;         // 182 kg per da, producer
  double KgDaBest;         // 190 kg per da, best third
  double KrDaBest;         // 198 kr per da, best third
  char Pad206[16];
  double KrKgProd;         // 222 kr per kg, producer
  double KrKgBest;         // 230 kr per kg, best third
};
#pragma pack(pop)
static_assert(sizeof(TGvDeliveryBuffer) == GvDeliveryBufferSize);
static_assert(offsetof(TGvDeliveryBuffer, Art) == 39);
static_assert(offsetof(TGvDeliveryBuffer, Kg) == 70);
static_assert(offsetof(TGvDeliveryBuffer, Areal) == 150);
static_assert(offsetof(TGvDeliveryBuffer, KrDaProd) == 174);
static_assert(offsetof(TGvDeliveryBuffer, KrDaBest) == 198);
static_assert(offsetof(TGvDeliveryBuffer, KrKgProd) == 222);
static_assert(offsetof(TGvDeliveryBuffer, KrKgBest) == 230);

// A fresh request for one kind: every byte the character "0", then the
// member and the kind.
inline TGvDeliveryBuffer GvDeliveryRequest(std::int32_t MedlemFp, std::string_view Kind) {
  TGvDeliveryBuffer b;
  std::memset(&b, '0', sizeof b);
  b.MedlemFp = MedlemFp;
  b.Flag = 0;
  b.Art.set(Kind);
  return b;
}

// A reply's figures into a kind of the fruit block (its reserved doubles
// zero).
inline void GvFruitFromReply(const TGvDeliveryBuffer& B, TGvFruit& F) {
  std::memset(&F, 0, sizeof F);
  for (int y = 0; y < GvYears; ++y) F.Kg[y] = B.Kg[y];
  F.Areal = B.Areal;
  F.Kl1Prod = B.Kl1Prod;
  F.Kl1Best = B.Kl1Best;
  F.KgDaProd = B.KgDaProd;
  F.KgDaBest = B.KgDaBest;
  F.KrDaProd = B.KrDaProd;
  F.KrDaBest = B.KrDaBest;
  F.KrKgProd = B.KrKgProd;
  F.KrKgBest = B.KrKgBest;
}

// ---------------------------------------------------------------------------
// The turnover analysis of one year (function 2005, request 59; I1 the
// production type 0 all, 1 conventional, 2 organic; I2 the years below
// which fields are ignored, 0-6).

inline constexpr std::int32_t GvTurnoverBufferSize = 391;
inline constexpr int GvStatistics = 12;

// The statistics, in their order.
enum TGvStatistic : int {
  gvArea = 0,
  gvGross = 1,
  gvDeductions = 2,
  gvNet = 3,
  gvKg = 4,
  gvKgClass1 = 5,
  gvPrice = 6,
  gvPriceClass1 = 7,
  gvKgPerDa = 8,
  gvKrPerDa = 9,
  gvKgClass1PerDa = 10,
  gvClass1Percent = 11,
};

#pragma pack(push, 1)
struct TGvTurnoverBuffer {
  ShortStr<30> HovedGruppe;    //   0 fruit main group
  ShortStr<30> UnderGruppe;    //  31 variety (empty: all)
  char Pad62[31];
  std::int32_t MedlemFp;       //  93
  std::int32_t Aar;            //  97
  std::uint8_t Hjemmepakket;   // 101 only home-packed deliveries
  std::uint8_t Sortert;        // 102 only sorted deliveries
  double Stat[GvStatistics][3];  // 103 producer, all producers, best third
};
#pragma pack(pop)
static_assert(sizeof(TGvTurnoverBuffer) == GvTurnoverBufferSize);
static_assert(offsetof(TGvTurnoverBuffer, UnderGruppe) == 31);
static_assert(offsetof(TGvTurnoverBuffer, MedlemFp) == 93);
static_assert(offsetof(TGvTurnoverBuffer, Aar) == 97);
static_assert(offsetof(TGvTurnoverBuffer, Sortert) == 102);
static_assert(offsetof(TGvTurnoverBuffer, Stat) == 103);

// ---------------------------------------------------------------------------
// Server functions of table "Grenvakta".
namespace GrenvaktaFn {
// I1 a member's record number -> I2 its grower analysis's record number
// (0: none).
inline constexpr std::int16_t FindFpByMedlem = 2001;
// Request 59, a TGvDeliveryBuffer: one fruit kind's delivery figures.
inline constexpr std::int16_t DeliveryFigures = 2002;
// I1 the equipment kind (1 tractors, 2 grass cutters, 3 sprayers, 4 root
// cutters) -> S1 the names known in the stored analyses, one a line.
inline constexpr std::int16_t EquipmentNames = 2004;
// Request 59, a TGvTurnoverBuffer: one year's turnover analysis.
inline constexpr std::int16_t TurnoverAnalysis = 2005;
}  // namespace GrenvaktaFn

// List views of table "Grenvakta".
namespace GrenvaktaView {
// The analyses (view number 1; P1 1).
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t List = 1;
// The applications of every producer, one line an application (view number
// 1001); filter "sales org|main group|sub group|year from|year to|planting
// year from|planting year to". Column 4 trees, column 5 area (da).
inline constexpr std::int16_t ApplicationsType = 1003;
inline constexpr std::int16_t Applications = 1001;
inline constexpr int ApplicationTreesColumn = 4;
inline constexpr int ApplicationAreaColumn = 5;
}  // namespace GrenvaktaView

// The settings file on the server.
inline constexpr const char* GrenvaktaConfigFile = "Grenvakta.cfg";
