#pragma once
// The pallet line record of the server table "PalleItem": 297 bytes, one
// line per item and origin on a pallet. The record is the wire format;
// bytes not laid out here are reserved and carried byte for byte.
//
// Days are int32 day numbers (days from 30 December 1899).
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t PalleItemRecordSize = 297;

#pragma pack(push, 1)
struct TPalleItemRecord {
  TRecordHeader Header;                 //   0
  std::int32_t PalleFp;                 //  49 the pallet the line belongs to
  std::int32_t FraktBrevItemFp;         //  53 the waybill line it is delivered on; 0: none
  ShortStr<10> Parti;                   //  57 batch text
  std::int32_t VareFp;                  //  68 the item's record number
  std::int32_t Antall;                  //  72 number of packages (boxes)
  std::uint8_t Reserved76[4];           //  76
  ShortStr<40> VareNavn;                //  80 item name
  ShortStr<16> Enhet;                   // 121 unit text
  double KgPrEnhet;                     // 138 kg per package
  std::int32_t LevFp;                   // 146 the delivery the fruit came from; 0: none
  std::int32_t LevNr;                   // 150 delivery number
  ShortStr<30> UnderGruppe;             // 154 sub-group (variety) code
  std::int32_t MedlemFp;                // 185 the grower's record number
  std::int32_t MedlemNr;                // 189 the grower's member number
  ShortStr<40> MedlemNavn;              // 193 the grower's name
  std::uint8_t Hovedlinje;              // 234 1: the line standing for the pallet on a waybill line
  std::int32_t Retur;                   // 235 packages returned
  std::int32_t OverfortDato;            // 239 day marked transferred in a buyer export; 0: not
  std::int32_t Dato;                    // 243 packing day
  std::int32_t AvregnNr;                // 247 settlement payment covering the line; 0: not settled
  std::int32_t AvregnRef;               // 251 settlement number (without payment: locked)
  std::int32_t AvregnDato;              // 255 settlement day
  double AvregnSum1;                    // 259 settled kroner
  double AvregnSum2;                    // 267 second settled amount
  double AvregnSum3;                    // 275 settled kroner of price-group entry 1
  std::uint8_t LinjeMerke;              // 283 line mark (1: made by a crate scan)
  std::uint8_t AvregnMerke;             // 284 cleared by the grower settlement
  double Kg;                            // 285 weighed kg; 0: Antall x KgPrEnhet counts
  std::int32_t FraktBrevNr;             // 293 waybill number the line went out on; <= 0: none
};
#pragma pack(pop)

static_assert(sizeof(TPalleItemRecord) == PalleItemRecordSize);
static_assert(std::is_trivially_copyable_v<TPalleItemRecord>);
static_assert(offsetof(TPalleItemRecord, VareFp) == 68);
static_assert(offsetof(TPalleItemRecord, Antall) == 72);
static_assert(offsetof(TPalleItemRecord, VareNavn) == 80);
static_assert(offsetof(TPalleItemRecord, Enhet) == 121);
static_assert(offsetof(TPalleItemRecord, KgPrEnhet) == 138);
static_assert(offsetof(TPalleItemRecord, LevFp) == 146);
static_assert(offsetof(TPalleItemRecord, LevNr) == 150);
static_assert(offsetof(TPalleItemRecord, MedlemFp) == 185);
static_assert(offsetof(TPalleItemRecord, MedlemNr) == 189);
static_assert(offsetof(TPalleItemRecord, MedlemNavn) == 193);
static_assert(offsetof(TPalleItemRecord, PalleFp) == 49);
static_assert(offsetof(TPalleItemRecord, FraktBrevItemFp) == 53);
static_assert(offsetof(TPalleItemRecord, Parti) == 57);
static_assert(offsetof(TPalleItemRecord, Reserved76) == 76);
static_assert(offsetof(TPalleItemRecord, UnderGruppe) == 154);
static_assert(offsetof(TPalleItemRecord, Hovedlinje) == 234);
static_assert(offsetof(TPalleItemRecord, Retur) == 235);
static_assert(offsetof(TPalleItemRecord, OverfortDato) == 239);
static_assert(offsetof(TPalleItemRecord, Dato) == 243);
static_assert(offsetof(TPalleItemRecord, AvregnNr) == 247);
static_assert(offsetof(TPalleItemRecord, AvregnRef) == 251);
static_assert(offsetof(TPalleItemRecord, AvregnDato) == 255);
static_assert(offsetof(TPalleItemRecord, AvregnSum1) == 259);
static_assert(offsetof(TPalleItemRecord, AvregnSum2) == 267);
static_assert(offsetof(TPalleItemRecord, AvregnSum3) == 275);
static_assert(offsetof(TPalleItemRecord, LinjeMerke) == 283);
static_assert(offsetof(TPalleItemRecord, AvregnMerke) == 284);
static_assert(offsetof(TPalleItemRecord, Kg) == 285);
static_assert(offsetof(TPalleItemRecord, FraktBrevNr) == 293);

// The kg a line counts: its weighed Kg when above 0, else packages times
// kg per package.
inline double PalleItemKg(const TPalleItemRecord& Linje) {
  return Linje.Kg > 0 ? Linje.Kg : Linje.Antall * Linje.KgPrEnhet;
}

// Server functions of table "PalleItem" (request 55).
namespace PalleItemFn {
inline constexpr std::int16_t WaybillLineTotals = 2001;
inline constexpr std::int16_t CountLinesOnWaybill = 2003;
inline constexpr std::int16_t RemoveFromWaybillLine = 2004;
inline constexpr std::int16_t LinesLinked = 2005;
inline constexpr std::int16_t OnWaybill = 2006;
inline constexpr std::int16_t MoveLines = 2007;
inline constexpr std::int16_t CheckDeliveryNumbers = 2008;
// The pallet lines whose pallet does not exist: counted (I1 = 1, a trial
// run that changes nothing) or deleted (I1 = 0); the count comes back in I1
// and a text about them in S1.
inline constexpr std::int16_t CleanOrphans = 2009;
inline constexpr std::int16_t ItemOnPallet = 2012;
inline constexpr std::int16_t UpdateLinesForDelivery = 2013;
}  // namespace PalleItemFn

// List views of table "PalleItem" (the pallet's record number as L1).
namespace PalleItemView {
inline constexpr std::int16_t LinesOfPallet = 1003;
inline constexpr std::int16_t PrintColumns = 1004;
}  // namespace PalleItemView
