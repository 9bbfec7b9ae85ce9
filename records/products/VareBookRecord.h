#pragma once
// The records of the three stock-movement tables:
//   "VareBookIn"    bookings into store (purchases, production), 470 bytes
//   "VareBookUt"    bookings out of store (usage, consumption), 425 bytes
//   "VareJustering" stock adjustments (stock take, scrapping, ...), 446 bytes
//
// The last byte of a booking is its stock flag: a booking stored with the
// flag 1 makes the server raise (in) or lower (out) the item's count in
// store by the booking's quantity; with 0 the count is left alone. An
// adjustment is only the log of a count change that its writer applies to
// the item itself.
//
// Qt-free, so that the stand-in server can use it as well as the client.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t VareBookInRecordSize = 470;
inline constexpr std::int32_t VareBookUtRecordSize = 425;
inline constexpr std::int32_t VareJusteringRecordSize = 446;

#pragma pack(push, 1)
// A booking out of store.
struct TVareBookUtRecord {
  TRecordHeader Header;     //   0
  double Dato;              //  49 date and time of the booking
  ShortStr<40> Bruker;      //  57 user who booked
  std::int32_t Antall;      //  98 quantity, whole units of the item
  ShortStr<40> VareNavn;    // 102 item name
  std::int32_t VareFp;      // 143 item record number
  ShortStr<20> Enhet;       // 147 unit
  ShortStr<255> Anmerk;     // 168 note
  std::uint8_t Lager;       // 424 stock flag: 1 lowers the item's count when stored
};

// A booking into store.
struct TVareBookInRecord {
  TRecordHeader Header;     //   0
  double Dato;              //  49 date and time of the booking
  ShortStr<40> Bruker;      //  57 user who booked
  std::int32_t Antall;      //  98 quantity
  ShortStr<40> LevNavn;     // 102 supplier name
  std::int32_t LevFp;       // 143 supplier record number
  ShortStr<40> VareNavn;    // 147 item name
  std::int32_t VareFp;      // 188 item record number
  ShortStr<20> Enhet;       // 192 unit
  ShortStr<255> Anmerk;     // 213 note
  std::uint8_t Lager;       // 469 stock flag: 1 raises the item's count when stored
};

// A stock adjustment: the log of one change of an item's count in store.
struct TVareJusteringRecord {
  TRecordHeader Header;     //   0
  std::int32_t Dag;         //  49 day number of the adjustment
  std::int32_t VareFp;      //  53 item record number
  std::int32_t Foer;        //  57 count in store before the change
  std::int32_t Endring;     //  61 change, signed; after = before + change
  ShortStr<40> Bruker;      //  65 user who registered it
  ShortStr<255> Grunn;      // 106 reason
  ShortStr<60> VareNavn;    // 362 item name
  ShortStr<12> Enhet;       // 423 unit
  double Pris;              // 436 price each (the item's base price in)
  std::int16_t Type;        // 444 kind, see TJusteringType
};
#pragma pack(pop)

// The kinds of a stock adjustment.
enum TJusteringType : std::int16_t {
  JusteringIngen = 0,
  JusteringVaretelling = 1,   // "Varetelling": stock take
  JusteringKassering = 2,     // "Kassering": scrapping
  JusteringGittBort = 3,      // "Gitt bort": given away
  JusteringEndring = 4,       // "Endring i antall": count changed in the item form
};

static_assert(sizeof(TVareBookUtRecord) == VareBookUtRecordSize);
static_assert(sizeof(TVareBookInRecord) == VareBookInRecordSize);
static_assert(sizeof(TVareJusteringRecord) == VareJusteringRecordSize);
static_assert(std::is_trivially_copyable_v<TVareBookUtRecord>);
static_assert(std::is_trivially_copyable_v<TVareBookInRecord>);
static_assert(std::is_trivially_copyable_v<TVareJusteringRecord>);
static_assert(offsetof(TVareBookUtRecord, Antall) == 98);
static_assert(offsetof(TVareBookUtRecord, VareFp) == 143);
static_assert(offsetof(TVareBookUtRecord, Enhet) == 147);
static_assert(offsetof(TVareBookUtRecord, Anmerk) == 168);
static_assert(offsetof(TVareBookUtRecord, Lager) == 424);
static_assert(offsetof(TVareBookInRecord, LevNavn) == 102);
static_assert(offsetof(TVareBookInRecord, LevFp) == 143);
static_assert(offsetof(TVareBookInRecord, VareNavn) == 147);
static_assert(offsetof(TVareBookInRecord, VareFp) == 188);
static_assert(offsetof(TVareBookInRecord, Enhet) == 192);
static_assert(offsetof(TVareBookInRecord, Anmerk) == 213);
static_assert(offsetof(TVareBookInRecord, Lager) == 469);
static_assert(offsetof(TVareJusteringRecord, VareFp) == 53);
static_assert(offsetof(TVareJusteringRecord, Endring) == 61);
static_assert(offsetof(TVareJusteringRecord, Bruker) == 65);
static_assert(offsetof(TVareJusteringRecord, Grunn) == 106);
static_assert(offsetof(TVareJusteringRecord, VareNavn) == 362);
static_assert(offsetof(TVareJusteringRecord, Enhet) == 423);
static_assert(offsetof(TVareJusteringRecord, Pris) == 436);
static_assert(offsetof(TVareJusteringRecord, Type) == 444);

// List view types of tables "VareBookIn" and "VareBookUt": the bookings of
// a period (L2 first day, L3 last day; L1 an item or 0).
namespace VareBookView {
inline constexpr std::int16_t PeriodType = 1004;
}  // namespace VareBookView
// List view types of table "VareJustering": the adjustments of a period.
namespace VareJusteringView {
inline constexpr std::int16_t PeriodType = 1002;
}  // namespace VareJusteringView
// Server functions of table "VareBookIn" (request 55).
namespace VareBookInFn {
// Creates or updates a booking of a produced item from the grading (I1
// booking's record number or 0, I2 item, I3 quantity, S1 user, S2 note;
// reply I1 the booking's record number).
inline constexpr std::int16_t FromSorting = 2001;
}  // namespace VareBookInFn
