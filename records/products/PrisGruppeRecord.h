#pragma once
// The price-group record of the server table "PrisGruppe": 704 bytes, one
// grading class of one fruit main group, by which delivered and graded fruit
// is priced at settlement.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t PrisGruppeRecordSize = 704;
// The three pairs of class-1 percentage and sales organisation reported to
// the agriculture authority.
inline constexpr int PrisGruppeSlfPairs = 3;

#pragma pack(push, 1)

// One class-1 percentage with its sales organisation (35 bytes).
struct TPrisGruppeSlf {
  std::int32_t Kl1Prosent;   //  0 class-1 percentage
  ShortStr<30> SalgsOrg;     //  4 sales organisation (category "SS")
};
static_assert(sizeof(TPrisGruppeSlf) == 35);

struct TPrisGruppeRecord {
  TRecordHeader Header;              //   0
  ShortStr<30> Hovedgruppe;          //  49 fruit main group (category "F1")
  ShortStr<60> Navn;                 //  80 name
  std::int32_t Klasse;               // 141 sorting class 0-13
  ShortStr<255> Anmerk;              // 145 note
  std::uint8_t Deaktiver;            // 401 inactive: not shown in ordinary lists
  std::uint8_t Hjemmepakket;         // 402 home-packed
  float Gram;                        // 403 fruit weight in grams (graders without scales)
  ShortStr<30> Navn2;                // 407 alternative names 2-5
  ShortStr<30> Navn3;                // 438
  ShortStr<30> Navn4;                // 469
  ShortStr<30> Navn5;                // 500
  ShortStr<10> SlfKode;              // 531 agriculture-authority code (category "VT")
  std::uint8_t Reserved542[8];       // 542
  TPrisGruppeSlf Slf1;               // 550
  TPrisGruppeSlf Slf2;               // 585
  TPrisGruppeSlf Slf3;               // 620
  std::uint8_t Reserved655;          // 655
  ShortStr<30> Samlegruppe;          // 656 master group (category "SK" under the main group)
  double StorrelseMin;               // 687 size minimum
  double StorrelseMax;               // 695 size maximum
  std::uint8_t VisForMerkelapper;    // 703 shown for labels
};
#pragma pack(pop)

static_assert(sizeof(TPrisGruppeRecord) == PrisGruppeRecordSize);
static_assert(std::is_trivially_copyable_v<TPrisGruppeRecord>);
static_assert(offsetof(TPrisGruppeRecord, Hovedgruppe) == 49);
static_assert(offsetof(TPrisGruppeRecord, Navn) == 80);
static_assert(offsetof(TPrisGruppeRecord, Klasse) == 141);
static_assert(offsetof(TPrisGruppeRecord, Anmerk) == 145);
static_assert(offsetof(TPrisGruppeRecord, Deaktiver) == 401);
static_assert(offsetof(TPrisGruppeRecord, Hjemmepakket) == 402);
static_assert(offsetof(TPrisGruppeRecord, Gram) == 403);
static_assert(offsetof(TPrisGruppeRecord, Navn2) == 407);
static_assert(offsetof(TPrisGruppeRecord, Navn3) == 438);
static_assert(offsetof(TPrisGruppeRecord, Navn4) == 469);
static_assert(offsetof(TPrisGruppeRecord, Navn5) == 500);
static_assert(offsetof(TPrisGruppeRecord, SlfKode) == 531);
static_assert(offsetof(TPrisGruppeRecord, Slf1) == 550);
static_assert(offsetof(TPrisGruppeRecord, Slf2) == 585);
static_assert(offsetof(TPrisGruppeRecord, Slf3) == 620);
static_assert(offsetof(TPrisGruppeRecord, Samlegruppe) == 656);
static_assert(offsetof(TPrisGruppeRecord, StorrelseMin) == 687);
static_assert(offsetof(TPrisGruppeRecord, StorrelseMax) == 695);
static_assert(offsetof(TPrisGruppeRecord, VisForMerkelapper) == 703);

// Server functions of table "PrisGruppe" (request 55 unless said).
namespace PrisGruppeFn {
// (59) Text a name -> the price group's record in the buffer.
inline constexpr std::int16_t FindByName = 2001;
// The records that name a price group take its new name and class.
inline constexpr std::int16_t UpdateRecords = 2002;
// I1 kept group, I2 merged group.
inline constexpr std::int16_t Combine = 2003;
// -> S1 the names of the price groups.
inline constexpr std::int16_t ListNames = 2004;
}  // namespace PrisGruppeFn

// List view types and view numbers of table "PrisGruppe".
namespace PrisGruppeView {
// The filtered price-group list: letters ("H" home-packed, "S" sorted, "D"
// inactive too), "|", the main group and optionally "|" a sub group.
inline constexpr std::int16_t ListType = 1002;
// The pick lists' view (the name first).
inline constexpr std::int16_t Select = 1003;
}  // namespace PrisGruppeView
