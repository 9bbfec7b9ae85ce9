#pragma once
// The packaging records: crate orders of the server table "KasseBest"
// (458 bytes: orders, returns and opening statuses of the empty crates and
// pallets a member holds) and weighed crates of "KasseVegd" (156 bytes: one
// crate of a delivery weighed on a scale). The records are the wire format.
// Also the server functions and list views of both tables.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t CrateOrderRecordBytes = 458;
inline constexpr std::int32_t WeighedCrateRecordBytes = 156;

// The kinds of a crate-order record (offset 454).
namespace CrateOrderKind {
inline constexpr std::int32_t Order = 1;           // ordered, not handed out yet
inline constexpr std::int32_t OrderHandedOut = 2;  // ordered and handed out
inline constexpr std::int32_t Return = 3;          // packaging returned to the store
inline constexpr std::int32_t OpeningStatus = 6;   // a member's holding of one unit at a date
}  // namespace CrateOrderKind

#pragma pack(push, 1)

// One movement of empty packaging to or from a member.
struct CrateOrderRecord {
  TRecordHeader Header;        //   0
  std::int32_t MemberNo;       //  49 member number
  std::int32_t MemberFp;       //  53 member record number
  std::int32_t Date;           //  57 day of the order or return; an opening status's date
  std::int32_t HandedOutDate;  //  61 day handed out (order) or received (return); 0 = not yet
  std::int32_t PiecesWished;   //  65 "Ønsker" (orders only)
  std::int32_t Pieces;         //  69 allotted, returned, or the new holding
  std::uint8_t Approved;       //  73 "Godkjennt": 1 = yes
  ShortStr<30> Unit;           //  74 packaging code (code category "EM")
  ShortStr<30> Route;          // 105 truck route (code category "LT")
  ShortStr<40> MemberName;     // 136 last name, a blank, first name
  ShortStr<20> HandledBy;      // 177 handed out by / received by: a user name
  ShortStr<255> Note;          // 198 "Info"
  std::int32_t Kind;           // 454 CrateOrderKind
};

// One crate of a delivery weighed on a scale form (or added by hand).
struct WeighedCrateRecord {
  TRecordHeader Header;         //   0
  std::int32_t LeveringFp;      //  49 the delivery's record number
  std::int32_t KasseNr;         //  53 crate number within the delivery
  double Tid;                   //  57 time of weighing
  ShortStr<40> Bruker;          //  65 user of the last save
  double Kg;                    // 106
  ShortStr<40> Anmerk;          // 114 note
  std::uint8_t ManuellLagt;     // 155 1: added by hand in the overview
};

#pragma pack(pop)

static_assert(sizeof(CrateOrderRecord) == CrateOrderRecordBytes);
static_assert(std::is_trivially_copyable_v<CrateOrderRecord>);
static_assert(offsetof(CrateOrderRecord, MemberNo) == 49);
static_assert(offsetof(CrateOrderRecord, MemberFp) == 53);
static_assert(offsetof(CrateOrderRecord, Date) == 57);
static_assert(offsetof(CrateOrderRecord, HandedOutDate) == 61);
static_assert(offsetof(CrateOrderRecord, PiecesWished) == 65);
static_assert(offsetof(CrateOrderRecord, Pieces) == 69);
static_assert(offsetof(CrateOrderRecord, Approved) == 73);
static_assert(offsetof(CrateOrderRecord, Unit) == 74);
static_assert(offsetof(CrateOrderRecord, Route) == 105);
static_assert(offsetof(CrateOrderRecord, MemberName) == 136);
static_assert(offsetof(CrateOrderRecord, HandledBy) == 177);
static_assert(offsetof(CrateOrderRecord, Note) == 198);
static_assert(offsetof(CrateOrderRecord, Kind) == 454);

static_assert(sizeof(WeighedCrateRecord) == WeighedCrateRecordBytes);
static_assert(std::is_trivially_copyable_v<WeighedCrateRecord>);
static_assert(offsetof(WeighedCrateRecord, LeveringFp) == 49);
static_assert(offsetof(WeighedCrateRecord, KasseNr) == 53);
static_assert(offsetof(WeighedCrateRecord, Tid) == 57);
static_assert(offsetof(WeighedCrateRecord, Bruker) == 65);
static_assert(offsetof(WeighedCrateRecord, Kg) == 106);
static_assert(offsetof(WeighedCrateRecord, Anmerk) == 114);
static_assert(offsetof(WeighedCrateRecord, ManuellLagt) == 155);

// Server functions of table "KasseVegd" (request 55). Kg travel as whole
// grams.
namespace KasseVegdFn {
// I1 delivery record number, I2 crate number -> I1 the weighed crate's
// record number (0: not weighed), I2 its grams.
inline constexpr std::int16_t FindCrate = 2002;
// I1 delivery record number, I2 weighing number, I3 grams -> I1.
inline constexpr std::int16_t AddWeighing = 2004;
// I1 delivery record number, I2 crate number from the crate's label, I3
// grams -> I1.
inline constexpr std::int16_t RegisterCrate = 2005;
// I1 delivery record number, I2 weighing number: removes it -> I1.
inline constexpr std::int16_t RemoveWeighing = 2006;
// I1 delivery record number, S1 grading machine code (30 characters), S2
// the time as "dd.mm.yyyy hh:nn" with the system's separators -> I1 = 1.
inline constexpr std::int16_t SetMachineAndTime = 2008;
}  // namespace KasseVegdFn

// List views of table "KasseVegd": the weighed crates of one delivery
// (P3 the delivery's record number for type 1002; for type 1003 the record
// mask 0 and P1 the delivery);
// columns 0 crate number, 1 kg, 2 time.
namespace KasseVegdView {
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t Overview = 3;     // the weighed-crate overview
inline constexpr std::int16_t ScaleForms = 4;   // the weighing forms
inline constexpr std::int16_t SumType = 1003;
inline constexpr std::int16_t DeliveryNote = 1001;  // with SumType
}  // namespace KasseVegdView

// Server functions of table "KasseBest" (request 55).
namespace KasseBestFn {
// I1 the day of the new opening statuses, I2 1: every holding set to 0,
// else the holding summed up to the day -> I1 the number of records made.
inline constexpr std::int16_t MakeOpeningStatus = 2002;
}  // namespace KasseBestFn

// List views of table "KasseBest": type 1002 the movements (filter kind
// letter "A", "I", "L" or "GI", unit, route; P1 last day, P2 first day, P3
// member record number or 0; column 2 the source, column 5 the pieces);
// type 1003 number 1001 the sums per member and unit (filter: the unit).
namespace KasseBestView {
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t Overview = 1;
inline constexpr std::int16_t SumType = 1003;
inline constexpr std::int16_t Sums = 1001;
inline constexpr int SourceColumn = 2;
inline constexpr int PiecesColumn = 5;
}  // namespace KasseBestView
