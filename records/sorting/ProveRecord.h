#pragma once
// The quality-test records: a test of table "Prove" (1801 bytes; the hand
// sorting of a sample of a grower's delivery into up to 20 defect
// categories) and a defect category of table "ProveItem" (124 bytes).
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t ProveRecordBytes = 1801;
inline constexpr std::int32_t ProveItemRecordBytes = 124;
inline constexpr int ProveLinjer = 20;

#pragma pack(push, 1)
// One test line: a defect category and what was weighed of it.
struct TProveLinje {
  ShortStr<20> Gruppe;        //  0 category name; blank: the line is empty
  std::int32_t ProveItemFp;   // 21 the "ProveItem" record the line came from
  double Kg;                  // 25 kg weighed for the category
  double Pro;                 // 33 percentage of the sample
  double Faktor;              // 41 factor (or maximum allowed percentage)
  double Feilenheter;         // 49 error units
};

struct TProveRecord {
  TRecordHeader Header;             //    0
  ShortStr<40> Tittel;              //   49 title of the test
  ShortStr<30> ProveBy;             //   90 who did the test
  std::uint8_t Reserved121[11];     //  121 not used (zero)
  std::int32_t DatoProve;           //  132 date of the test (day number)
  std::int32_t LeveringFp;          //  136 the delivery's record number; 0: none
  std::int32_t LeveringNr;          //  140 the delivery's note number
  std::int32_t DatoLevering;        //  144 delivery date (day number)
  std::int32_t Reserved148;         //  148 not used (zero)
  std::int32_t MedlemNr;            //  152 the producer's member number
  ShortStr<60> Medlem;              //  156 the producer's name
  TProveLinje Linjer[ProveLinjer];  //  217 lines 1-20
  double KgTot;                     // 1357 kg in the sample
  double PrSum;                     // 1365 sum of the lines' percentages
  double Sum;                       // 1373 sum of the lines' error units
  ShortStr<30> SalgOrg;             // 1381 sales organisation ("SS")
  ShortStr<30> HovedGruppe;         // 1412 fruit main group ("F1")
  ShortStr<30> UnderGruppe;         // 1443 variety ("F2")
  ShortStr<255> Kommentar;          // 1474 free comment
  ShortStr<30> TestGruppe;          // 1730 test type ("PT")
  std::uint8_t Tillatt;             // 1761 1: factors are maximum percentages
  std::int64_t PakkeriGln;          // 1762 GLN of the packing house
  ShortStr<30> PakkeriNavn;         // 1770 name of the packing house
};

struct TProveItemRecord {
  TRecordHeader Header;      //   0
  ShortStr<30> TestGruppe;   //  49 test type ("PT") of the category
  ShortStr<30> Tittel;       //  80 the category's name
  double Faktor;             // 111 factor of the category
  std::int32_t Reserved119;  // 119 not used
  std::uint8_t IkkeIBruk;    // 123 1: not in use
};
#pragma pack(pop)

static_assert(sizeof(TProveLinje) == 57);
static_assert(offsetof(TProveLinje, ProveItemFp) == 21);
static_assert(offsetof(TProveLinje, Kg) == 25);
static_assert(offsetof(TProveLinje, Pro) == 33);
static_assert(offsetof(TProveLinje, Faktor) == 41);
static_assert(offsetof(TProveLinje, Feilenheter) == 49);

static_assert(sizeof(TProveRecord) == ProveRecordBytes);
static_assert(std::is_trivially_copyable_v<TProveRecord>);
static_assert(offsetof(TProveRecord, Tittel) == 49);
static_assert(offsetof(TProveRecord, ProveBy) == 90);
static_assert(offsetof(TProveRecord, DatoProve) == 132);
static_assert(offsetof(TProveRecord, LeveringFp) == 136);
static_assert(offsetof(TProveRecord, LeveringNr) == 140);
static_assert(offsetof(TProveRecord, DatoLevering) == 144);
static_assert(offsetof(TProveRecord, MedlemNr) == 152);
static_assert(offsetof(TProveRecord, Medlem) == 156);
static_assert(offsetof(TProveRecord, Linjer) == 217);
static_assert(offsetof(TProveRecord, KgTot) == 1357);
static_assert(offsetof(TProveRecord, PrSum) == 1365);
static_assert(offsetof(TProveRecord, Sum) == 1373);
static_assert(offsetof(TProveRecord, SalgOrg) == 1381);
static_assert(offsetof(TProveRecord, HovedGruppe) == 1412);
static_assert(offsetof(TProveRecord, UnderGruppe) == 1443);
static_assert(offsetof(TProveRecord, Kommentar) == 1474);
static_assert(offsetof(TProveRecord, TestGruppe) == 1730);
static_assert(offsetof(TProveRecord, Tillatt) == 1761);
static_assert(offsetof(TProveRecord, PakkeriGln) == 1762);
static_assert(offsetof(TProveRecord, PakkeriNavn) == 1770);

static_assert(sizeof(TProveItemRecord) == ProveItemRecordBytes);
static_assert(std::is_trivially_copyable_v<TProveItemRecord>);
static_assert(offsetof(TProveItemRecord, TestGruppe) == 49);
static_assert(offsetof(TProveItemRecord, Tittel) == 80);
static_assert(offsetof(TProveItemRecord, Faktor) == 111);
static_assert(offsetof(TProveItemRecord, IkkeIBruk) == 123);

// The lists of the quality-test tables.
namespace ProveView {
// "Prove" 2001: the titles used before, one a line.
inline constexpr std::int16_t TitlesFunction = 2001;
// The test overview: filter "M=<member fp>|org|main|sub|type|GLN"; the
// numbers the last day, the first day, the delivery (0: all).
inline constexpr std::int16_t OverviewType = 1002;
// The test statistics: filter "|org|main|sub|type|GLN"; the numbers the
// last day, the first day, the member's record number (0: all).
inline constexpr std::int16_t StatisticsType = 1003;
inline constexpr std::int16_t StatisticsVariant = 1001;
// Overview column of a test's error units; statistics columns of the
// percentage and the error units.
inline constexpr int OverviewErrorUnitsColumn = 6;
inline constexpr int StatisticsPercentColumn = 3;
inline constexpr int StatisticsErrorUnitsColumn = 5;
// "ProveItem" 1002: filter "<A or empty>|type": the categories of a test
// type (type, name, factor); "A" lists those not in use too.
inline constexpr std::int16_t ItemListType = 1002;
}  // namespace ProveView

namespace quality {

// The sample weight below which nothing is computed.
inline constexpr double MinSampleKg = 0.0001;

// One line: percentage of the sample and error units (the percentage
// itself when the factors are maximum percentages). False when the sample
// weight is too small to compute anything.
inline bool ComputeLine(double SampleKg, bool Tillatt, double Kg, double Faktor, double& Pro,
                        double& Feilenheter) {
  if (SampleKg <= MinSampleKg) return false;
  Pro = Kg * 100.0 / SampleKg;
  Feilenheter = Tillatt ? Pro : Pro * Faktor;
  return true;
}

}  // namespace quality
