#pragma once
// The field record of the server table "Felt": 668 bytes, a number of trees
// or bushes of one variety planted in the same year on one plot of one
// grower. The record is the wire format; the bytes the client does not use
// are carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t FeltRecordSize = 668;

// Use of this year's crop (offset 646).
namespace FeltBruk {
inline constexpr std::uint8_t Konsum = 0;         // consumption (normal)
inline constexpr std::uint8_t Industri = 1;       // industry
inline constexpr std::uint8_t IkkeHausta = 2;     // not harvested this year
}  // namespace FeltBruk

#pragma pack(push, 1)
struct TFeltRecord {
  TRecordHeader Header;             //   0
  std::int32_t MedlemsNr;           //  49 the grower's member number
  std::int32_t MedlemFp;            //  53 the grower's member record number
  ShortStr<40> TeigNavn;            //  57 name of the plot the field lies on (printout title)
  ShortStr<30> Hovedgruppe;         //  98 fruit kind (category "F1")
  ShortStr<30> Undergruppe;         // 129 variety (category "F2" under "F1")
  ShortStr<30> Grunnstamme;         // 160 rootstock (category "ST" under "F1")
  ShortStr<30> VegFriType;          // 191 type of the vegetation-free strip (category "VS")
  std::int32_t PlanteDato;          // 222 planting date (day number)
  std::int32_t RyddaDato;           // 226 removal date (day number); in production until then
  std::int32_t AntallTre;           // 230 number of trees or bushes
  std::int32_t ForventetAvling;     // 234 expected average crop, kg per decare
  double RadAvstand;                // 238 row distance, metres
  double TreAvstand;                // 246 plant distance, metres
  double Areal;                     // 254 active area, decares
  double VegFriBredde;              // 262 width of the vegetation-free strip, metres
  ShortStr<255> Anmerkning;         // 270 note
  ShortStr<40> Opphav;              // 526 origin of the scions
  std::uint8_t Okologisk;           // 567 organic (0/1)
  std::int32_t BekreftetDato;       // 568 day the expected crop was last confirmed (day number)
  std::int32_t ForsteOkoAar;        // 572 first organic year (a year, not a day)
  ShortStr<40> Klone;               // 576 clone or variant
  std::int32_t TeigFp;              // 617 the plot's record number
  std::int32_t LastetTeigFp;        // 621 the plot's record number when loaded into the edit form
  ShortStr<20> FeltNavn;            // 625 field name (the record's row text)
  std::uint8_t AvlingBruk;          // 646 use of this year's crop (FeltBruk)
  std::uint8_t Reserved647[4];      // 647 not used by the client, carried
  std::int32_t FeltNr;              // 651 field number, counted per grower
  std::int32_t GyldigFra;           // 655 valid-from date (day number), normally 0
  double Dryppvanning;              // 659 drip irrigation, litres per metre of row per hour
  std::uint8_t Gjodselvanning;      // 667 fertiliser added to the irrigation water (0/1)
};
#pragma pack(pop)

static_assert(sizeof(TFeltRecord) == FeltRecordSize);
static_assert(std::is_trivially_copyable_v<TFeltRecord>);
static_assert(offsetof(TFeltRecord, MedlemsNr) == 49);
static_assert(offsetof(TFeltRecord, MedlemFp) == 53);
static_assert(offsetof(TFeltRecord, TeigNavn) == 57);
static_assert(offsetof(TFeltRecord, Hovedgruppe) == 98);
static_assert(offsetof(TFeltRecord, Undergruppe) == 129);
static_assert(offsetof(TFeltRecord, Grunnstamme) == 160);
static_assert(offsetof(TFeltRecord, VegFriType) == 191);
static_assert(offsetof(TFeltRecord, PlanteDato) == 222);
static_assert(offsetof(TFeltRecord, RyddaDato) == 226);
static_assert(offsetof(TFeltRecord, AntallTre) == 230);
static_assert(offsetof(TFeltRecord, ForventetAvling) == 234);
static_assert(offsetof(TFeltRecord, RadAvstand) == 238);
static_assert(offsetof(TFeltRecord, TreAvstand) == 246);
static_assert(offsetof(TFeltRecord, Areal) == 254);
static_assert(offsetof(TFeltRecord, VegFriBredde) == 262);
static_assert(offsetof(TFeltRecord, Anmerkning) == 270);
static_assert(offsetof(TFeltRecord, Opphav) == 526);
static_assert(offsetof(TFeltRecord, Okologisk) == 567);
static_assert(offsetof(TFeltRecord, BekreftetDato) == 568);
static_assert(offsetof(TFeltRecord, ForsteOkoAar) == 572);
static_assert(offsetof(TFeltRecord, Klone) == 576);
static_assert(offsetof(TFeltRecord, TeigFp) == 617);
static_assert(offsetof(TFeltRecord, LastetTeigFp) == 621);
static_assert(offsetof(TFeltRecord, FeltNavn) == 625);
static_assert(offsetof(TFeltRecord, AvlingBruk) == 646);
static_assert(offsetof(TFeltRecord, FeltNr) == 651);
static_assert(offsetof(TFeltRecord, GyldigFra) == 655);
static_assert(offsetof(TFeltRecord, Dryppvanning) == 659);
static_assert(offsetof(TFeltRecord, Gjodselvanning) == 667);

// The yearly forecast block: 30 signed 32-bit figures, element i the
// forecast in kg for the year (current year + i).
inline constexpr int FeltForecastYears = 30;
inline constexpr std::int32_t FeltForecastBlockSize = FeltForecastYears * 4;

// List view types and view numbers of table "Felt".
namespace FeltView {
// The fields of a member (P1 1, P2 the member's record number). View 1 is
// the office overview, view 2 a member's own; view 101 the field lookup list
// of the delivery forms (P4 the day from which fields are offered, filter
// "|" + main group + "|" + sub group).
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t Lookup = 101;
// The fields of one plot (P1 the plot's record number), view 1.
inline constexpr std::int16_t PlotType = 1006;
// The multi-system field list (L1 a department) and its view.
inline constexpr std::int16_t MultiSystemType = 1007;
inline constexpr std::int16_t MultiSystem = 1016;
// The varieties of a member's main group (filter the main group) and the
// member's main groups, view 101 (integers: last day, first day, member
// record number, 1).
inline constexpr std::int16_t VarietiesType = 1008;
inline constexpr std::int16_t MainGroupsType = 1009;
// The fertiliser list of the field overview (same view numbers as 1002).
inline constexpr std::int16_t FertiliserType = 1010;
inline constexpr std::int16_t FieldsByKindType = FertiliserType;
// The crop per field of a year, a list of the member table "Medlem" (L1
// the member's record number or 0, L2 1 January, L3 31 December; filter
// "flags|sales org|main group|variety"). One line a field, its fp the
// field's; columns: member number, name, plot, field, main group, variety,
// planting year, "¦Antall¦Trees¦Antal¦¦", "¦Areal¦Area¦¦", kg, kg per
// decare, kr, kr per decare.
inline constexpr std::int16_t CropPerFieldType = 1020;
inline constexpr std::int16_t CropPerFieldNo = 1001;
}  // namespace FeltView

// Server functions of table "Felt" (request 55 unless marked).
namespace FeltFn {
inline constexpr std::int16_t NormalCrop = 2001;      // S1 variety, S2 rootstock, I1 year -> I2
inline constexpr std::int16_t VarietyCrop = 2002;     // I1 member fp, I2/I3 period, S1/S2 groups -> I1
inline constexpr std::int16_t YearForecast = 2004;    // request 59, 120-byte block
inline constexpr std::int16_t OrganicByVariety = 2006;  // S1 main, S2 variety, I1 member fp -> I2
inline constexpr std::int16_t Area = 2009;            // S1 keys, S2 kind, I1 member fp, I2 year -> I1 ÷ 100
inline constexpr std::int16_t FieldArea = 2011;       // I1 field fp -> I2 ÷ 10
inline constexpr std::int16_t Organic = 2012;         // S1 fps "n," -> I1; or S1/S2 groups, I2 member nr -> I1
inline constexpr std::int16_t PeriodFigures = 2013;   // I1 member fp, I2 days -> I1, I2, S1, S2
inline constexpr std::int16_t NextFeltNr = 2014;      // I1 member fp -> I1
}  // namespace FeltFn
