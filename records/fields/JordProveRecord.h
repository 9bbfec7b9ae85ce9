#pragma once
// The soil-sample record of the server table "JordProve": 590 bytes, the
// laboratory result of one soil sample taken on a grower's plot. The record
// is the wire format; the last bytes are not used by the client and are
// carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t JordProveRecordSize = 590;

#pragma pack(push, 1)
struct TJordProveRecord {
  TRecordHeader Header;          //   0
  std::int32_t MedlemsNr;        //  49 member number of the grower
  std::int32_t MedlemFp;         //  53 record number of the grower's member record
  std::int32_t Dato;             //  57 day of the sample (day number)
  std::int32_t ProveNr;          //  61 sample number
  std::int32_t TeigFp;           //  65 record number of the plot
  ShortStr<40> TeigNavn;         //  69 name of the plot
  ShortStr<40> MedlemNavn;       // 110 grower's name as shown when the sample was made
  ShortStr<40> Jordtype;         // 151 soil type
  ShortStr<40> Posisjon;         // 192 position
  ShortStr<255> Anmerk;          // 233 note
  double Vekt;                   // 489 weight
  double Mold;                   // 497 humus content
  double Ph;                     // 505 acidity (pH)
  double PAl;                    // 513 phosphorus (P-Al)
  double KAl;                    // 521 potassium (K-Al)
  double MgAl;                   // 529 magnesium (Mg-Al)
  double CaAl;                   // 537 calcium (Ca-Al)
  double KHno3;                  // 545 potassium, nitric-acid extract (K-HNO3)
  double NaAl;                   // 553 sodium (Na-Al)
  std::uint8_t Reserved561[29];  // 561
};
#pragma pack(pop)

static_assert(sizeof(TJordProveRecord) == JordProveRecordSize);
static_assert(std::is_trivially_copyable_v<TJordProveRecord>);
static_assert(offsetof(TJordProveRecord, MedlemsNr) == 49);
static_assert(offsetof(TJordProveRecord, MedlemFp) == 53);
static_assert(offsetof(TJordProveRecord, Dato) == 57);
static_assert(offsetof(TJordProveRecord, ProveNr) == 61);
static_assert(offsetof(TJordProveRecord, TeigFp) == 65);
static_assert(offsetof(TJordProveRecord, TeigNavn) == 69);
static_assert(offsetof(TJordProveRecord, MedlemNavn) == 110);
static_assert(offsetof(TJordProveRecord, Jordtype) == 151);
static_assert(offsetof(TJordProveRecord, Posisjon) == 192);
static_assert(offsetof(TJordProveRecord, Anmerk) == 233);
static_assert(offsetof(TJordProveRecord, Vekt) == 489);
static_assert(offsetof(TJordProveRecord, Mold) == 497);
static_assert(offsetof(TJordProveRecord, Ph) == 505);
static_assert(offsetof(TJordProveRecord, PAl) == 513);
static_assert(offsetof(TJordProveRecord, KAl) == 521);
static_assert(offsetof(TJordProveRecord, MgAl) == 529);
static_assert(offsetof(TJordProveRecord, CaAl) == 537);
static_assert(offsetof(TJordProveRecord, KHno3) == 545);
static_assert(offsetof(TJordProveRecord, NaAl) == 553);

// List views of table "JordProve".
namespace JordProveView {
// The overview of the samples of one grower (N2 the grower's member record
// number, 0 all); view number 1 for a member's login, 2 for staff.
inline constexpr std::int16_t OverviewType = 1002;
// The soil samples of one plot as the quality sheet of a delivery prints
// them (view type ListView::Plain; L1 the plot's record number).
inline constexpr std::int16_t QualitySheet = 11;
}  // namespace JordProveView
