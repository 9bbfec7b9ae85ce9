#pragma once
// The code-table record of the server table "FK": 6,326 bytes, one layout
// for all the short lists of the system (fruit main groups, varieties,
// units, packaging, sales organisations, store rooms, currencies ...). A
// two-letter category says to which list a code belongs; a sub-category's
// codes each belong to one code of a master category (a variety belongs to
// a fruit main group).
//
// The common part names the fields every category has. The rest of the
// record is a set of slots named by offset and type; each category uses the
// slots the table below gives it and leaves the others alone (a slot a
// category does not use is never read or written for it). Short strings are
// a length byte and N bytes of Windows-1252 text; integers little-endian;
// a day number is an int32; the 6-byte reals are Real48.
//
//   slot       VA currency         F1 fruit main group       F2 variety (of F1)
//   Int187     1 = base currency   culture kind 0-3          1 = early variety
//   Int189                         lifetime in years         1 = light-coloured
//   Int191                         class-1 percentage
//   Int193     rate changed (day)  weighing at delivery 0-3  colour in silo displays
//   Int197                         water litres per decare
//   Real205    exchange rate
//   Real211                        VAT percentage
//   Real217                        overweight deduction %
//   Str223                         (length byte written 0)   expected crop by age
//   Str284                         accounting account        item code, conventional
//   Str345                         VAT code                  item code, ecological
//   Str440                         sorting comments
//   Str696                         item group (VT)
//   Str757                         tax-authority group (FS)
//   Str818                         department
//   Str879                         description of one plant
//   Str1964                        quality test names, "|"-separated
//   Flag2220                       settled through waybills  deactivated
//   Flag2221..2226, Flag2229       inactive; past new year; e-mail when approved;
//                                  e-mail when sorted; sorting % alternatives 1, 2;
//                                  producer sees kg on pallets
//
//   slot       FI delivery unit (of F1)          ET label (of SS)       SS sales organisation
//   Int187     units per crate                   bags per box           1 = auto address label
//   Int189     units per pallet                                         pallet type 0-3
//   Int193     price group record number                                waybill numbers from
//   Int197     finished item record number                              waybill numbers to
//   Int201                                                              EDI sequence number
//   Real205    kg per unit (0 = bulk)            kg per box
//   Real211    tare of one unit
//   Str223     price group name                  barcode                packing-house number
//   Str284     item name                         label name
//   Str345     packaging code (EM)
//   Str440     sub-unit name                                            payment message
//   Str696     second packaging code (EM)
//   Str757                                       main group (F1)
//   Str818                                       variable text 1
//   Str879                                       variable text 2
//   Text940    varieties the unit is limited to
//   Flag2220   hidden for producers                                     allow partial delivery
//   Flag2221   home-packed
//   Flag2222   settlement price per kg
//   Flag2229   settlement price per sub-unit
//
//   KV check-weighing type: Int193 minimum average, Int197 maximum, Int201
//     maximum average (kg x 10000); Real205 expected kg, Real211 and Real217
//     minimum weights 1 and 2; Str223 warning e-mail addresses; Flag2220,
//     2221, 2222, 2223, 2229 warnings below minimum 1, minimum 2, minimum
//     average, above maximum average, above maximum.
//   EM packaging: Int187 1 = box or crate (0 pallet), Int189 limited supply,
//     Int191 1 = credited on returns, Int193 count, Int197 item record
//     number, Str223 item name, Str284 item unit.
//   PO number series: Int193 next number, Int197 digits (1-10), Str223
//     prefix, Str284 suffix, Str345 example, Str440 sender unit, Str696
//     sender organisation number, Str757 invoice e-mail, Text940 addresses
//     as key=value lines (A1, A2, M1, M2, F1, F2).
//   ST rootstock (of F1): Int187 crop rate %.      RM store room: Int187 1 = one batch.
//   FU outgoing unit: Real205 kg per unit.         SK sorting class (of F1): Real205, Real211 min/max mm.
//   PT test type (of F1): Int187 1 = factor is a maximum %.
//   SM sorting machine: Str223 owner's GLN, Flag2220 "Kg Inn" := "Kg Sortert".
//   SD silo layout: Str440 silo record numbers.    HO main order: Int193 1 = active, Int197 delivery day.
//   WS shift: Real205 start, Real211 end (fraction of a day).
//   FF agriculture-authority group: Int187 minimum.
//
// Qt-free, so that the stand-in server can use it as well as the client.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/Real48.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::size_t FKRecordSize = 6326;
// The longest category, code and category pair ("FI|F1"), in characters.
inline constexpr std::size_t FKCategoryLength = 2;
inline constexpr std::size_t FKCodeLength = 30;
inline constexpr std::size_t FKCategoryPairLength = 5;
// The text area at 940: up to 1,023 characters, zero-terminated.
inline constexpr std::size_t FKTextBytes = 1024;

#pragma pack(push, 1)
struct TFKRecord {
  TRecordHeader Header;          //    0
  ShortStr<60> Name;             //   49 the code's description shown in lists ("Navn")
  ShortStr<2> Category;          //  110
  ShortStr<30> Code;             //  113 upper case; unique within the category (and master code)
  ShortStr<40> CategoryCaption;  //  144 the category's caption, copied when the record is made
  std::int16_t MaxCodeLength;    //  185 the category's longest code, copied when the record is made
  // Category-specific slots (see the table above).
  std::int16_t Int187;           //  187
  std::int16_t Int189;           //  189
  std::int16_t Int191;           //  191
  std::int32_t Int193;           //  193
  std::int32_t Int197;           //  197
  std::int32_t Int201;           //  201
  Real48 Real205;                //  205
  Real48 Real211;                //  211
  Real48 Real217;                //  217
  ShortStr<60> Str223;           //  223
  ShortStr<60> Str284;           //  284
  ShortStr<60> Str345;           //  345
  ShortStr<2> MasterCategory;    //  406 blank for a category that is not a sub-category
  ShortStr<30> MasterCode;       //  409 the master category's code this code belongs to
  ShortStr<255> Str440;          //  440
  ShortStr<60> Str696;           //  696
  ShortStr<60> Str757;           //  757
  ShortStr<60> Str818;           //  818
  ShortStr<60> Str879;           //  879
  char Text940[FKTextBytes];     //  940 text of up to 1,023 characters, zero-terminated
  ShortStr<255> Str1964;         // 1964
  std::uint8_t Flag2220;         // 2220
  std::uint8_t Flag2221;         // 2221
  std::uint8_t Flag2222;         // 2222
  std::uint8_t Flag2223;         // 2223
  std::uint8_t Flag2224;         // 2224
  std::uint8_t Flag2225;         // 2225
  std::uint8_t Flag2226;         // 2226
  std::uint8_t Reserved2227[2];  // 2227
  std::uint8_t Flag2229;         // 2229
  std::uint8_t Reserved2230[4096];  // 2230 .. 6325
};
#pragma pack(pop)

static_assert(sizeof(TFKRecord) == FKRecordSize, "code-table record: 6,326 bytes");
static_assert(std::is_trivially_copyable_v<TFKRecord>);
static_assert(std::is_standard_layout_v<TFKRecord>);
static_assert(offsetof(TFKRecord, Name) == 49);
static_assert(offsetof(TFKRecord, Category) == 110);
static_assert(offsetof(TFKRecord, Code) == 113);
static_assert(offsetof(TFKRecord, CategoryCaption) == 144);
static_assert(offsetof(TFKRecord, MaxCodeLength) == 185);
static_assert(offsetof(TFKRecord, Int187) == 187);
static_assert(offsetof(TFKRecord, Int189) == 189);
static_assert(offsetof(TFKRecord, Int191) == 191);
static_assert(offsetof(TFKRecord, Int193) == 193);
static_assert(offsetof(TFKRecord, Int197) == 197);
static_assert(offsetof(TFKRecord, Int201) == 201);
static_assert(offsetof(TFKRecord, Real205) == 205);
static_assert(offsetof(TFKRecord, Real211) == 211);
static_assert(offsetof(TFKRecord, Real217) == 217);
static_assert(offsetof(TFKRecord, Str223) == 223);
static_assert(offsetof(TFKRecord, Str284) == 284);
static_assert(offsetof(TFKRecord, Str345) == 345);
static_assert(offsetof(TFKRecord, MasterCategory) == 406);
static_assert(offsetof(TFKRecord, MasterCode) == 409);
static_assert(offsetof(TFKRecord, Str440) == 440);
static_assert(offsetof(TFKRecord, Str696) == 696);
static_assert(offsetof(TFKRecord, Str757) == 757);
static_assert(offsetof(TFKRecord, Str818) == 818);
static_assert(offsetof(TFKRecord, Str879) == 879);
static_assert(offsetof(TFKRecord, Text940) == 940);
static_assert(offsetof(TFKRecord, Str1964) == 1964);
static_assert(offsetof(TFKRecord, Flag2220) == 2220);
static_assert(offsetof(TFKRecord, Flag2226) == 2226);
static_assert(offsetof(TFKRecord, Flag2229) == 2229);
static_assert(offsetof(TFKRecord, Reserved2230) == 2230);

// The categories the program itself names.
inline constexpr const char* FKCurrency = "VA";
inline constexpr const char* FKMainGroup = "F1";
inline constexpr const char* FKVariety = "F2";
inline constexpr const char* FKRootstock = "ST";
inline constexpr const char* FKDeliveryUnit = "FI";
inline constexpr const char* FKOutgoingUnit = "FU";
inline constexpr const char* FKSortingClass = "SK";
inline constexpr const char* FKLabel = "ET";
inline constexpr const char* FKStoreRoom = "RM";
inline constexpr const char* FKSalesOrg = "SS";
inline constexpr const char* FKTestType = "PT";
inline constexpr const char* FKCheckWeighing = "KV";
inline constexpr const char* FKSortingMachine = "SM";
inline constexpr const char* FKSiloLayout = "SD";
inline constexpr const char* FKMainOrder = "HO";
inline constexpr const char* FKShift = "WS";
inline constexpr const char* FKAuthorityGroup = "FF";
inline constexpr const char* FKPackaging = "EM";
inline constexpr const char* FKPurchaseOrderSeries = "PO";

// Server functions of table "FK" (request 55 unless said).
namespace FKFn {
// A category by its tag.
inline constexpr std::int16_t CategoryByTag = 2001;
// A code by category, code and master code.
inline constexpr std::int16_t FindCode = 2002;
// The information of a category.
inline constexpr std::int16_t CategoryInfo = 2003;
// (59) A code's record into the buffer.
inline constexpr std::int16_t GetCode = 2005;
// The rate of a currency, and the base currency.
inline constexpr std::int16_t CurrencyRate = 2006;
inline constexpr std::int16_t BaseCurrency = 2007;
// A code by its text.
inline constexpr std::int16_t FindCodeByText = 2008;
}  // namespace FKFn

// List view types and view numbers of table "FK". The code lookups and the
// code overview ask for the lookup lists (ListView::Lookup in
// records/shell/ServerFunctions.h), whose filter names the category, master
// category and master code instead of words to search for.
namespace FKView {
// The category list, the codes of a category and the slave codes of a
// master code (view type; the slave codes with their own view number).
inline constexpr std::int16_t CategoryListType = 6;
inline constexpr std::int16_t CodeListType = 8;
inline constexpr std::int16_t SlaveCodeListType = 9;
inline constexpr std::int16_t SlaveCodeList = 1001;
// The code lists of the link: the filter names the category, master
// category and master code, as for the lookups.
inline constexpr std::int16_t LinkCodeListType = 1002;
// The label codes (category "ET") a grading line offers: the filter is the
// sales organisation, "|" and the main group.
inline constexpr std::int16_t LabelCodeListType = 1003;
}  // namespace FKView
