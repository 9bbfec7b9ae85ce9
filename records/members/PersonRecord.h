#pragma once
// The contact-person record of the server table "Person": 3,039 bytes, one
// record per contact person of a firm of the supplier table. The header's
// first link key holds the firm's record number. The record is the wire
// format; the reserved areas are carried byte for byte as read.
//
// Qt-free, so that the stand-in server can use it as well as the client.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t PersonRecordSize = 3039;
// The longest address and note, in characters.
inline constexpr std::size_t PersonTextMax = 1023;
// The number of definable fields (six fields and three check boxes).
inline constexpr int PersonDefFieldCount = 9;

#pragma pack(push, 1)
struct TPersonRecord {
  TRecordHeader Header;            //    0 LinkKey1: the firm's record number
  ShortStr<60> FirstName;          //   49
  ShortStr<60> LastName;           //  110
  ShortStr<60> FirmName;           //  171 the firm's name as shown
  char Address[1024];              //  232 several lines
  char Note[1024];                 // 1256
  ShortStr<40> PrivatePhone;       // 2280
  ShortStr<40> Mobile;             // 2321
  ShortStr<40> PrivateEMail;       // 2362
  ShortStr<40> Position;           // 2403 position at the firm
  ShortStr<40> FirmPhone;          // 2444 direct telephone at the firm
  ShortStr<40> FirmEMail;          // 2485
  ShortStr<40> Country;            // 2526 code of category "CO"
  std::uint8_t Reserved2567[91];   // 2567
  ShortStr<60> KinName;            // 2658 next of kin
  std::int32_t KinRelation;        // 2719 0 none, 1-6 the relation texts
  ShortStr<40> KinPhone;           // 2723
  ShortStr<30> Def1;               // 2764 a code of category "PX"
  ShortStr<40> Def2;               // 2795
  ShortStr<40> Def3;               // 2836
  ShortStr<40> Def4;               // 2877
  std::uint8_t DefCheck1;          // 2918 (title 7)
  std::uint8_t DefCheck2;          // 2919 (title 8)
  std::uint8_t DefCheck3;          // 2920 (title 9)
  double Def5;                     // 2921 date and time
  double Def6;                     // 2929 number
  std::uint8_t Reserved2937[102];  // 2937
};
#pragma pack(pop)

static_assert(sizeof(TPersonRecord) == PersonRecordSize, "contact-person record: 3,039 bytes");
static_assert(std::is_trivially_copyable_v<TPersonRecord>);
static_assert(offsetof(TPersonRecord, FirmName) == 171);
static_assert(offsetof(TPersonRecord, Address) == 232);
static_assert(offsetof(TPersonRecord, Note) == 1256);
static_assert(offsetof(TPersonRecord, PrivatePhone) == 2280);
static_assert(offsetof(TPersonRecord, FirmEMail) == 2485);
static_assert(offsetof(TPersonRecord, Country) == 2526);
static_assert(offsetof(TPersonRecord, KinName) == 2658);
static_assert(offsetof(TPersonRecord, KinRelation) == 2719);
static_assert(offsetof(TPersonRecord, KinPhone) == 2723);
static_assert(offsetof(TPersonRecord, Def1) == 2764);
static_assert(offsetof(TPersonRecord, Def4) == 2877);
static_assert(offsetof(TPersonRecord, DefCheck1) == 2918);
static_assert(offsetof(TPersonRecord, Def5) == 2921);
static_assert(offsetof(TPersonRecord, Def6) == 2929);

// Server functions of table "Person" (request 55).
namespace PersonFn {
// I1 a firm -> I2 its contact persons.
inline constexpr std::int16_t CountOfFirm = 2002;
// The definable titles were saved.
inline constexpr std::int16_t TitlesSaved = 2003;
}  // namespace PersonFn

// List view types of table "Person".
namespace PersonView {
// The contact persons of one firm (L1 the firm's record number).
inline constexpr std::int16_t OfFirmType = 1;
}  // namespace PersonView
