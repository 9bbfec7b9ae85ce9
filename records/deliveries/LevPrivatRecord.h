#pragma once
// The private-delivery record of the server table "LevPrivat": 738 bytes,
// fruit a member sold privately, outside the cooperative (to whom, when,
// which fruit, kg, class, kroner, from which fields), with the picking-stop
// date its fields' spraying gives. The record is the wire format.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t LevPrivatRecordBytes = 738;
// The harvest fields of one private delivery.
inline constexpr int LevPrivatFields = 5;

#pragma pack(push, 1)
// One harvest field of a private delivery (43 bytes).
struct TLevPrivatFelt {
  std::int32_t FeltFp;      // +0 the field's record number; 0: none
  double Kg;                // +4 kg from the field
  ShortStr<30> FeltNavn;    // +12 the field's name
};

struct TLevPrivatRecord {
  TRecordHeader Header;                  //   0
  std::int32_t MedlemFp;                 //  49 member record number
  std::int32_t MedlemsNr;                //  53 member number
  std::int32_t Dato;                     //  57 date (day number)
  std::int32_t Hentefrist;               //  61 picking-stop date (day number)
  ShortStr<60> Til;                      //  65 buyer
  ShortStr<60> MedlemName;               // 126 member name
  ShortStr<30> Hovedgruppe;              // 187 main group (code table "F1")
  ShortStr<30> Undergruppe;              // 218 sub group ("F2" under the main group)
  std::uint8_t Okologisk;                // 249 1: ecological
  double Kg;                             // 250 kg, the sum of the field kg
  double Kr;                             // 258 kroner excluding VAT
  TLevPrivatFelt Felt[LevPrivatFields];  // 266 harvest fields 1-5
  std::uint8_t Klasse;                   // 481 0 none, 1 class 1, 2 class 2, 3 press
  ShortStr<255> Anmerk;                  // 482 remark
};
#pragma pack(pop)

static_assert(sizeof(TLevPrivatFelt) == 43);
static_assert(sizeof(TLevPrivatRecord) == LevPrivatRecordBytes);
static_assert(std::is_trivially_copyable_v<TLevPrivatRecord>);
static_assert(offsetof(TLevPrivatRecord, MedlemFp) == 49);
static_assert(offsetof(TLevPrivatRecord, MedlemsNr) == 53);
static_assert(offsetof(TLevPrivatRecord, Dato) == 57);
static_assert(offsetof(TLevPrivatRecord, Hentefrist) == 61);
static_assert(offsetof(TLevPrivatRecord, Til) == 65);
static_assert(offsetof(TLevPrivatRecord, MedlemName) == 126);
static_assert(offsetof(TLevPrivatRecord, Hovedgruppe) == 187);
static_assert(offsetof(TLevPrivatRecord, Undergruppe) == 218);
static_assert(offsetof(TLevPrivatRecord, Okologisk) == 249);
static_assert(offsetof(TLevPrivatRecord, Kg) == 250);
static_assert(offsetof(TLevPrivatRecord, Kr) == 258);
static_assert(offsetof(TLevPrivatRecord, Felt) == 266);
static_assert(offsetof(TLevPrivatRecord, Felt) + 4 * sizeof(TLevPrivatFelt) == 266 + 43 * 4);
static_assert(offsetof(TLevPrivatRecord, Klasse) == 481);
static_assert(offsetof(TLevPrivatRecord, Anmerk) == 482);

// The classes of a private delivery.
namespace LevPrivatClass {
inline constexpr std::uint8_t None = 0;
inline constexpr std::uint8_t Class1 = 1;
inline constexpr std::uint8_t Class2 = 2;
inline constexpr std::uint8_t Press = 3;
}  // namespace LevPrivatClass

// List views of table "LevPrivat".
namespace LevPrivatView {
// The overview: record mask, L1 the member's record number (0: every
// member), L2 the first and L3 the last day (0: open); filter a type
// letter ("Ø" ecological, "I" not ecological, "A" all), then "|" main
// group "|" sub group "|" (blank: any). Columns: member number, date,
// member name, buyer, main group, sub group, class, kg, kr, picking-stop
// date, ecological.
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t Overview = 1;
// The column of the date (the overview sorts by it, newest first), of the
// kg and of the kroner.
inline constexpr int DateColumn = 1;
inline constexpr int KgColumn = 7;
inline constexpr int KrColumn = 8;
}  // namespace LevPrivatView
