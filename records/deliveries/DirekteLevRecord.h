#pragma once
// The direct-delivery record of the server table "DirekteLev": 1,657 bytes,
// fruit a producer hands straight to a buyer without the packing house's
// reception and grading, in up to six order lines. When the fruit has been
// handed over ("Levert") the waybill, the producer's deliveries, the buyer's
// orders, the waybill lines and the pallets are made from it; the record
// keeps the record numbers of what was made, so that an interrupted
// generation goes on from where it stopped.
//
// Days are int32 day numbers (days from 30 December 1899); date-times are
// doubles on the same scale.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t DirekteLevRecordBytes = 1657;
inline constexpr int DirekteLevLines = 6;

#pragma pack(push, 1)
// One order line (227 bytes); line n (1-6) starts at n x 227 - 36.
struct TDirekteLevLinje {
  ShortStr<30> HovedGruppe;           //   0 main group (code table "F1")
  ShortStr<30> UnderGruppe;           //  31 sub group ("F2" under the main group)
  ShortStr<30> Enhet;                 //  62 incoming fruit unit ("FI" under the main group)
  double KgPrEnhet;                   //  93 kg per unit (the item's)
  std::int32_t Antall;                // 101 count of units
  std::int32_t VareFp;                // 105 the unit's item
  ShortStr<60> VareNavn;              // 109 the item's name
  ShortStr<40> FeltNavn;              // 170 the field it was harvested on
  std::int32_t FeltFp;                // 211 the field's record number
  std::int32_t LeveringFp;            // 215 the delivery made from the line; 0: none yet
  std::int32_t BestillingFp;          // 219 the order made from the line; 0: none yet
  std::int32_t FraktbrevItemFp;       // 223 the waybill line made from the line; 0: none yet
};

struct TDirekteLevRecord {
  TRecordHeader Header;               //    0
  std::int32_t Dato;                  //   49 date (day number)
  std::int32_t FraktBrevFp;           //   53 the waybill made at "Levert"; 0 until then
  std::int32_t ProdusentFp;           //   57 the producer's member record number
  std::int32_t KjoperFp;              //   61 the buyer's member record number
  std::int32_t PalleType;             //   65 index 0-5 of the pallet-type list
  ShortStr<60> ProdusentTekst;        //   69 the producer as shown
  ShortStr<60> KjoperTekst;           //  130 the buyer as shown
  TDirekteLevLinje Linje[DirekteLevLines];  //  191 order lines 1-6
  std::uint8_t Levert;                // 1553 1 = delivered; the record is then locked
  ShortStr<40> MottattAv;             // 1554 received by ("Mottatt av")
  double Sendt;                       // 1595 the waybill's date-time
  double LevertKl;                    // 1603 time of delivery (fraction of a day)
  std::int32_t FraktBrevNr;           // 1611 the waybill's number
  std::uint8_t Pallebygging;          // 1615 1 = pallet building and labelling
  ShortStr<40> OrdreRef;              // 1616 order reference ("Ordre.Ref")
};
#pragma pack(pop)

static_assert(sizeof(TDirekteLevLinje) == 227);
static_assert(offsetof(TDirekteLevLinje, KgPrEnhet) == 36 + 57);
static_assert(offsetof(TDirekteLevLinje, Antall) == 36 + 65);
static_assert(offsetof(TDirekteLevLinje, VareFp) == 36 + 69);
static_assert(offsetof(TDirekteLevLinje, VareNavn) == 36 + 73);
static_assert(offsetof(TDirekteLevLinje, FeltNavn) == 36 + 134);
static_assert(offsetof(TDirekteLevLinje, FeltFp) == 36 + 175);
static_assert(offsetof(TDirekteLevLinje, LeveringFp) == 36 + 179);
static_assert(offsetof(TDirekteLevLinje, BestillingFp) == 36 + 183);
static_assert(offsetof(TDirekteLevLinje, FraktbrevItemFp) == 36 + 187);
static_assert(sizeof(TDirekteLevRecord) == DirekteLevRecordBytes);
static_assert(std::is_trivially_copyable_v<TDirekteLevRecord>);
static_assert(offsetof(TDirekteLevRecord, Dato) == 49);
static_assert(offsetof(TDirekteLevRecord, FraktBrevFp) == 53);
static_assert(offsetof(TDirekteLevRecord, ProdusentFp) == 57);
static_assert(offsetof(TDirekteLevRecord, KjoperFp) == 61);
static_assert(offsetof(TDirekteLevRecord, PalleType) == 65);
static_assert(offsetof(TDirekteLevRecord, ProdusentTekst) == 69);
static_assert(offsetof(TDirekteLevRecord, KjoperTekst) == 130);
static_assert(offsetof(TDirekteLevRecord, Linje) == 1 * 227 - 36);
static_assert(offsetof(TDirekteLevRecord, Linje) + 6 * sizeof(TDirekteLevLinje) == 6 * 227 + 191);
static_assert(offsetof(TDirekteLevRecord, Levert) == 1553);
static_assert(offsetof(TDirekteLevRecord, MottattAv) == 1554);
static_assert(offsetof(TDirekteLevRecord, Sendt) == 1595);
static_assert(offsetof(TDirekteLevRecord, LevertKl) == 1603);
static_assert(offsetof(TDirekteLevRecord, FraktBrevNr) == 1611);
static_assert(offsetof(TDirekteLevRecord, Pallebygging) == 1615);
static_assert(offsetof(TDirekteLevRecord, OrdreRef) == 1616);

// The lists of table "DirekteLev": the overview (view type 1002; P2 the
// producer's record number, 0 for every producer; P3 and P4 the first and
// the last day; filter "|" + the buyer's record number, 0 for every buyer).
namespace DirekteLevView {
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t Overview = 1;
}  // namespace DirekteLevView
