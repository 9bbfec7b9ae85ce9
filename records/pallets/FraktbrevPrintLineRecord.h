#pragma once
// The print line of one waybill line: 542 bytes that the server builds from
// the line, its order, its item and the pallets on it (function 2001 of table
// "FraktbrevItem"), read by the waybill printout. Strings are length-prefixed
// (Windows-1252 on the wire); the unused bytes are zero.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t FraktbrevPrintLineSize = 542;

#pragma pack(push, 1)
struct TFraktbrevPrintLine {
  ShortStr<40> VareNummer;          //   0 item number
  std::uint8_t Unused41[4];         //  41
  std::int32_t AntPrPalle;          //  45 boxes per pallet
  std::uint8_t Unused49[8];         //  49
  std::int32_t AntKasser;           //  57 number of boxes
  double AntPaller;                 //  61 pallets (a half pallet counts 0.5)
  double EuroTre;                   //  69 Euro pallets, wood
  double EuroPlast;                 //  77 Euro pallets, plastic
  double HalvTre;                   //  85 half Euro pallets, wood
  double HalvPlast;                 //  93 half Euro pallets, plastic
  double EuroKasse;                 // 101 Euro pallet boxes
  double Kg1;                       // 109 kg: the boxes counted by their kg per box
  double Kg2;                       // 117 kg: the weighed boxes
  double KgPrKasse;                 // 125 kg per box
  std::uint8_t Unused133;           // 133
  ShortStr<60> VareBeskrivelse;     // 134 item description
  ShortStr<30> OrdreRef;            // 195 order number and reference
  double TempUt;                    // 226 temperature at loading
  ShortStr<30> KvantumTekst;        // 234 quantity text (the line's kg)
  ShortStr<255> Kasser;             // 265 crates: "count,name,count,name..."
  ShortStr<20> VektPrKasseTekst;    // 521 weight or count per box as text
};
#pragma pack(pop)

static_assert(sizeof(TFraktbrevPrintLine) == FraktbrevPrintLineSize);
static_assert(std::is_trivially_copyable_v<TFraktbrevPrintLine>);
static_assert(offsetof(TFraktbrevPrintLine, VareNummer) == 0);
static_assert(offsetof(TFraktbrevPrintLine, AntPrPalle) == 45);
static_assert(offsetof(TFraktbrevPrintLine, AntKasser) == 57);
static_assert(offsetof(TFraktbrevPrintLine, AntPaller) == 61);
static_assert(offsetof(TFraktbrevPrintLine, EuroTre) == 69);
static_assert(offsetof(TFraktbrevPrintLine, EuroPlast) == 77);
static_assert(offsetof(TFraktbrevPrintLine, HalvTre) == 85);
static_assert(offsetof(TFraktbrevPrintLine, HalvPlast) == 93);
static_assert(offsetof(TFraktbrevPrintLine, EuroKasse) == 101);
static_assert(offsetof(TFraktbrevPrintLine, Kg1) == 109);
static_assert(offsetof(TFraktbrevPrintLine, Kg2) == 117);
static_assert(offsetof(TFraktbrevPrintLine, KgPrKasse) == 125);
static_assert(offsetof(TFraktbrevPrintLine, VareBeskrivelse) == 134);
static_assert(offsetof(TFraktbrevPrintLine, OrdreRef) == 195);
static_assert(offsetof(TFraktbrevPrintLine, TempUt) == 226);
static_assert(offsetof(TFraktbrevPrintLine, KvantumTekst) == 234);
static_assert(offsetof(TFraktbrevPrintLine, Kasser) == 265);
static_assert(offsetof(TFraktbrevPrintLine, VektPrKasseTekst) == 521);

// List views of table "FraktBrev" for the order overview.
namespace FraktBrevView {
inline constexpr std::int16_t OrderedDelivered = 1003;  // L1 a waybill line: its ordered and delivered rows
inline constexpr std::int16_t PalletsOfWaybill = 1004;  // L1 a waybill: its pallets
}  // namespace FraktBrevView

// List views of table "FraktbrevItem".
namespace FraktbrevItemView {
inline constexpr std::int16_t LinesOfWaybill = 1002;  // L1 (or the filter) the waybill
inline constexpr std::int16_t LinesFormat = 1003;
}  // namespace FraktbrevItemView

// "PalleItem" list 1004 asked with one of these formats lists the pallets of
// a waybill line (L1), one line per pallet with the pallet's record number.
namespace PalleItemWaybillLineView {
inline constexpr std::int16_t PalletsOfLine = 1004;
inline constexpr std::int16_t Format = 1003;
inline constexpr std::int16_t FormatStore = 1015;
}  // namespace PalleItemWaybillLineView
