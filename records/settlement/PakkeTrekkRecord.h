#pragma once
// The deduction and addition definition of the server table "PakkeTrekk":
// 694 bytes. A deduction ("Trekk") is what a grower is charged at
// settlement, an addition ("Tillegg") what the grower is paid on top; the
// flag `Tillegg` tells the kind.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t PakkeTrekkRecSize = 694;
// Sorting classes 1-13: Konsum 1-4, Regulert 1-4, Press 1-4, Utkast.
inline constexpr int PakkeTrekkClasses = 13;
// The highest level; level 9 takes the main total as its base.
inline constexpr int PakkeTrekkMaxLevel = 9;

// How the rate is taken (`TrekkType`).
enum TPakkeTrekkType : std::uint8_t {
  PakkeTrekkProsent = 0,      // "%" of the base
  PakkeTrekkPrKg = 1,         // "Pr/Kg"
  PakkeTrekkPrUnderenhet = 2, // "Pr/Underenhet"
  PakkeTrekkPrProsentDiff = 3 // "Pr/ProsentDiff"
};

// Ecological / conventional restriction (`AppliesTo`).
enum TPakkeTrekkAppliesTo : std::uint8_t {
  PakkeTrekkEcoAndConventional = 0,
  PakkeTrekkEcoOnly = 1,
  PakkeTrekkConventionalOnly = 2
};

#pragma pack(push, 1)
struct TPakkeTrekkRecord {
  TRecordHeader Header;                       //   0
  ShortStr<30> Tittel;                        //  49 name of the definition
  std::uint8_t TrekkType;                     //  80 TPakkeTrekkType
  double MVA;                                 //  81 VAT percent
  double Sats;                                //  89 rate: percent (type 0) or amount per unit
  std::uint8_t Sortert;                       //  97 applies to fruit sorted at the packing house
  std::uint8_t Heimepakka;                    //  98 applies to fruit packed at home
  ShortStr<10> Konto;                         //  99 ledger account
  ShortStr<30> HovedGruppe;                   // 110 fruit main group (category "F1"), blank = all
  ShortStr<30> SalgOrg;                       // 141 sales organisation (category "SS")
  ShortStr<255> Anmerk;                       // 172 note
  std::uint8_t Klasse[PakkeTrekkClasses];     // 428 classes 1..13 at 427 + i
  std::uint8_t Reserved441[7];                // 441
  std::int32_t TrekkLevel;                    // 448 level 0-9
  ShortStr<10> MVAKode;                       // 452 VAT code
  std::uint8_t SortLessThanOn;                // 463 sorting-result condition on
  double SortLessThan;                        // 464 sorting-result limit in percent
  std::int32_t LessVolume;                    // 472 gross-value limit in kroner
  std::uint8_t LessVolumeOn;                  // 476 gross-value condition on
  std::uint8_t Deaktivert;                    // 477 switched off
  std::uint8_t Tillegg;                       // 478 1 addition, 0 deduction
  ShortStr<30> UnderGruppe;                   // 479 sub group (category "F2")
  ShortStr<30> Enhet;                         // 510 unit (category "FI")
  ShortStr<40> PrisGruppe;                    // 541 price group name
  std::int32_t PrisGruppeFp;                  // 582 price group record number, 0 none
  std::uint8_t LevKg;                         // 586 special: per kg delivered gross
  std::uint8_t LevKasser;                     // 587 special: per crate delivered
  std::uint8_t AntLeveringer;                 // 588 special: per delivery
  std::uint8_t OnlyProdusentLevert;           // 589 only deliveries brought by the grower
  std::int64_t PakkeriGLN;                    // 590 packing house GLN, 0 none
  ShortStr<60> Pakkeri;                       // 598 packing house name
  ShortStr<30> Area;                          // 659 member area (category "MG")
  std::uint8_t AppliesTo;                     // 690 TPakkeTrekkAppliesTo
  std::uint8_t SalgsOrgIsFraktbrevMottaker;   // 691 sales organisation = the customer's
  std::uint8_t BareForAvrekningUtenGrunnPris; // 692 only settlements without base price
  std::uint8_t OnlyProdusentNotLevert;        // 693 only deliveries NOT brought by the grower
};
#pragma pack(pop)

static_assert(sizeof(TPakkeTrekkRecord) == PakkeTrekkRecSize);
static_assert(std::is_trivially_copyable_v<TPakkeTrekkRecord>);
static_assert(offsetof(TPakkeTrekkRecord, Tittel) == 49);
static_assert(offsetof(TPakkeTrekkRecord, TrekkType) == 80);
static_assert(offsetof(TPakkeTrekkRecord, MVA) == 81);
static_assert(offsetof(TPakkeTrekkRecord, Sats) == 89);
static_assert(offsetof(TPakkeTrekkRecord, Sortert) == 97);
static_assert(offsetof(TPakkeTrekkRecord, Heimepakka) == 98);
static_assert(offsetof(TPakkeTrekkRecord, Konto) == 99);
static_assert(offsetof(TPakkeTrekkRecord, HovedGruppe) == 110);
static_assert(offsetof(TPakkeTrekkRecord, SalgOrg) == 141);
static_assert(offsetof(TPakkeTrekkRecord, Anmerk) == 172);
static_assert(offsetof(TPakkeTrekkRecord, Klasse) == 428);
static_assert(offsetof(TPakkeTrekkRecord, TrekkLevel) == 448);
static_assert(offsetof(TPakkeTrekkRecord, MVAKode) == 452);
static_assert(offsetof(TPakkeTrekkRecord, SortLessThanOn) == 463);
static_assert(offsetof(TPakkeTrekkRecord, SortLessThan) == 464);
static_assert(offsetof(TPakkeTrekkRecord, LessVolume) == 472);
static_assert(offsetof(TPakkeTrekkRecord, LessVolumeOn) == 476);
static_assert(offsetof(TPakkeTrekkRecord, Deaktivert) == 477);
static_assert(offsetof(TPakkeTrekkRecord, Tillegg) == 478);
static_assert(offsetof(TPakkeTrekkRecord, UnderGruppe) == 479);
static_assert(offsetof(TPakkeTrekkRecord, Enhet) == 510);
static_assert(offsetof(TPakkeTrekkRecord, PrisGruppe) == 541);
static_assert(offsetof(TPakkeTrekkRecord, PrisGruppeFp) == 582);
static_assert(offsetof(TPakkeTrekkRecord, LevKg) == 586);
static_assert(offsetof(TPakkeTrekkRecord, LevKasser) == 587);
static_assert(offsetof(TPakkeTrekkRecord, AntLeveringer) == 588);
static_assert(offsetof(TPakkeTrekkRecord, OnlyProdusentLevert) == 589);
static_assert(offsetof(TPakkeTrekkRecord, PakkeriGLN) == 590);
static_assert(offsetof(TPakkeTrekkRecord, Pakkeri) == 598);
static_assert(offsetof(TPakkeTrekkRecord, Area) == 659);
static_assert(offsetof(TPakkeTrekkRecord, AppliesTo) == 690);
static_assert(offsetof(TPakkeTrekkRecord, SalgsOrgIsFraktbrevMottaker) == 691);
static_assert(offsetof(TPakkeTrekkRecord, BareForAvrekningUtenGrunnPris) == 692);
static_assert(offsetof(TPakkeTrekkRecord, OnlyProdusentNotLevert) == 693);

// List view types of table "PakkeTrekk".
namespace PakkeTrekkView {
// The definitions: letters ("T" deductions or "A" additions; "E" ecological
// only or "K" conventional only; "H" home-packed or "S" to be sorted; "D"
// switched-off ones too), then "|" sales organisation "|" main group "|" sub
// group "|" unit "|" area "|" packing-house GLN. "AT" lists every active
// definition of both kinds.
inline constexpr std::int16_t ListType = 1002;
}  // namespace PakkeTrekkView
