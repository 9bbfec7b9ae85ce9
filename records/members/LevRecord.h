#pragma once
// The supplier record of the server table "LEV": 1,608 bytes, one record per
// firm the cooperative buys from or deals with. The record is the wire
// format; the reserved areas are carried byte for byte as read.
//
// Qt-free, so that the stand-in server can use it as well as the client.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t LevRecordSize = 1608;

#pragma pack(push, 1)
struct TLevRecord {
  TRecordHeader Header;            //    0
  ShortStr<60> Name;               //   49
  char Remark[513];                //  110 "Anmerk", at most 512 characters
  char Products[513];              //  623 "Produkt", at most 512 characters
  char Address[128];               // 1136 several lines, at most 127 characters
  ShortStr<40> Phone;              // 1264
  ShortStr<30> OrgNo;              // 1305 "Foretaksnr"
  std::uint8_t Reserved1336[31];   // 1336
  ShortStr<30> Mobile;             // 1367
  ShortStr<60> EMail;              // 1398
  ShortStr<30> Web;                // 1459
  std::uint8_t Reserved1490[21];   // 1490
  ShortStr<30> CustomerNo;         // 1511 our customer number at the firm
  std::uint8_t Approved;           // 1542 approved supplier
  std::uint8_t GreenApproved;      // 1543 environmentally approved
  std::uint8_t IsSupplier;         // 1544
  std::uint8_t IsCustomer;         // 1545
  std::uint8_t Reserved1546[61];   // 1546
  std::uint8_t DeliversFuel;       // 1607
};
#pragma pack(pop)

static_assert(sizeof(TLevRecord) == LevRecordSize, "supplier record: 1,608 bytes");
static_assert(std::is_trivially_copyable_v<TLevRecord>);
static_assert(offsetof(TLevRecord, Remark) == 110);
static_assert(offsetof(TLevRecord, Products) == 623);
static_assert(offsetof(TLevRecord, Address) == 1136);
static_assert(offsetof(TLevRecord, Phone) == 1264);
static_assert(offsetof(TLevRecord, OrgNo) == 1305);
static_assert(offsetof(TLevRecord, Mobile) == 1367);
static_assert(offsetof(TLevRecord, EMail) == 1398);
static_assert(offsetof(TLevRecord, Web) == 1459);
static_assert(offsetof(TLevRecord, CustomerNo) == 1511);
static_assert(offsetof(TLevRecord, Approved) == 1542);
static_assert(offsetof(TLevRecord, IsCustomer) == 1545);
static_assert(offsetof(TLevRecord, DeliversFuel) == 1607);

// The change-control bit an edit form sets when the firm's name changed.
inline constexpr std::uint8_t LevNameChangedFlag = 64;

// Server functions of table "LEV" (request 55).
namespace LevFn {
// S1 a name -> I1 a firm of that name.
inline constexpr std::int16_t FindByName = 2001;
}  // namespace LevFn

// List view types of table "LEV".
namespace LevView {
// The supplier pick list.
inline constexpr std::int16_t SelectType = 1103;
}  // namespace LevView
