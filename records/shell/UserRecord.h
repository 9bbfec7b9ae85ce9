#pragma once
// The user record of the server table "USER": 10,313 bytes, fixed size.
// One record is at the same time the administration data of a user and the
// block the login returns for the user who logs in. Every byte not named
// here is reserved: it is kept byte for byte as it was read.
//
// Short strings are a length byte and N bytes of Windows-1252 text; the two
// text areas at 1573 and 3621 hold zero-terminated text; integers are
// little-endian. What the fields mean to the program (access areas, levels,
// login kinds) is in MyUser.h.
//
// Qt-free, so that the stand-in server can use it as well as the client.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

// ---------------------------------------------------------------------------
// User levels 0-11 and the levels the base rules of the system test

inline constexpr std::int32_t UserLevelMin = 0;
inline constexpr std::int32_t UserLevelMax = 11;
// Receive parts.
inline constexpr std::int32_t UserLevelReceive = 1;
// Save records: general edit and new data.
inline constexpr std::int32_t UserLevelSave = 3;
// Edit purchase orders.
inline constexpr std::int32_t UserLevelEditPO = 4;
// Delete data.
inline constexpr std::int32_t UserLevelDelete = 5;
// Edit history and employees.
inline constexpr std::int32_t UserLevelHistory = 6;
// Delete history and purchase orders.
inline constexpr std::int32_t UserLevelDeletePO = 7;
// Database administration, re-indexing and backup.
inline constexpr std::int32_t UserLevelDbAdmin = 8;
// Restore databases.
inline constexpr std::int32_t UserLevelRestore = 9;
// Administrator; setup.
inline constexpr std::int32_t UserLevelAdmin = 10;
// The first administrator, created when the system has no users yet.
inline constexpr std::int32_t UserLevelFirstAdmin = 11;

// Access areas 1-52: character k of the access string is '1' when the user
// has access to area k.
inline constexpr int UserAccessAreas = 52;

// Login kinds (any other value is a staff user).
inline constexpr std::int32_t LoginKindMember = 1;
inline constexpr std::int32_t LoginKindEmployee = 2;

// User types.
inline constexpr std::int32_t UserTypeStandard = 0;
inline constexpr std::int32_t UserTypeDirectDelivery = 1;

inline constexpr std::size_t UserRecordSize = 10313;
// Size of the common record header that begins every record.
inline constexpr std::size_t UserRecordHeaderSize = sizeof(TRecordHeader);

// Sizes of the two zero-terminated text areas (the last byte always the
// closing zero).
inline constexpr std::size_t UserSubGroupsBytes = 2048;
inline constexpr std::size_t UserCustomerLinesBytes = 1024;

// ---------------------------------------------------------------------------
// The record

#pragma pack(push, 1)
struct TUserRecord {
  // The common 49-byte record header (flags, control byte, record number,
  // link keys, record and system id, change date, changed-by).
  TRecordHeader Header;                  //     0
  ShortStr<40> Name;                     //    49
  ShortStr<40> Password;                 //    90
  ShortStr<40> Code;                     //   131 the user code typed at login
  std::int32_t Level;                    //   172 0-11
  std::uint8_t Reserved176[8];           //   176
  ShortStr<200> SalesOrg;                //   184 code of category "SS"
  ShortStr<200> PackingHouseId;          //   385
  ShortStr<200> SubPackerAddress;        //   586 name|address|postcode|city
  ShortStr<200> SubPackerMainGroups;     //   787 codes of category "F1", one a line
  ShortStr<200> POEmail;                 //   988
  ShortStr<200> CustomerFps;             //  1189 customer record numbers joined by ","
  ShortStr<60> Access;                   //  1390 character k: area k
  ShortStr<60> MemberText;               //  1451
  std::uint8_t Reserved1512[61];         //  1512
  char SubPackerSubGroups[UserSubGroupsBytes];  //  1573 zero-terminated, codes of "F2", one a line
  char CustomerLines[UserCustomerLinesBytes];  //  3621 zero-terminated display lines, one a line
  std::uint8_t Reserved4645[122];        //  4645
  std::int32_t GS1PrefixOverride;        //  4767 0 = none
  std::uint8_t Reserved4771[4];          //  4771
  std::int32_t Type;                     //  4775 UserTypeStandard / UserTypeDirectDelivery
  std::int32_t MemberRecNo;              //  4779 the member this user is (0 = none)
  std::uint8_t Reserved4783[24];         //  4783
  std::uint8_t EmployeeFlag;             //  4807 taken into the login profile of employee logins
  std::uint8_t Reserved4808;             //  4808
  std::uint8_t IsSubPacker;              //  4809 1 = packs finished goods for delivery
  std::uint8_t Flag4810;                 //  4810 copied into the current user after a staff login
  std::uint8_t Reserved4811;             //  4811
  std::uint8_t MayCreatePO;              //  4812 may create purchase orders
  std::uint8_t MaySendPOApproved;        //  4813 ... send them to approved vendors
  std::uint8_t MaySendPOAll;             //  4814 ... send them to all vendors
  std::uint8_t WaybillOwnAddress;        //  4815 1 = this user's address is the waybill sender
  std::uint8_t Reserved4816[4];          //  4816
  std::uint8_t AdjustHomePacked;         //  4820 adjust home-packed deliveries to pallets and waybills
  std::uint8_t Reserved4821[6];          //  4821
  ShortStr<30> DepartmentCode;           //  4827 kept by the server
  ShortStr<30> PONumberSeries;           //  4858 code of category "PO"
  std::uint8_t Reserved4889[93];         //  4889
  ShortStr<255> POPhone;                 //  4982
  ShortStr<255> EMail;                   //  5238
  ShortStr<255> PODeliveryAddress;       //  5494 lines of a multi-line text
  std::uint8_t Reserved5750[2541];       //  5750
  std::int32_t LoginKind;                //  8291 LoginKindMember, LoginKindEmployee, else staff
  std::int32_t LoginMemberRecNo;         //  8295 the member of a member's login
  std::int32_t EmployeeRecNo;            //  8299 0 = none
  std::int32_t EmployeeNo;               //  8303
  std::uint8_t Reserved8307[85];         //  8307
  std::int64_t GLN;                      //  8392 GLN of this sub-packer's pallets
  std::uint8_t Reserved8400[1717];       //  8400
  ShortStr<20> EpcisUser;                // 10117 pallet-pool (NLP) EPCIS user
  ShortStr<20> EpcisPassword;            // 10138
  ShortStr<20> PalletPoolAccount;        // 10159
  ShortStr<20> ZadoUser;                 // 10180 ZADO EDI user
  ShortStr<20> ZadoPassword;             // 10201
  std::uint8_t Reserved10222[43];        // 10222
  ShortStr<40> BackgroundName;           // 10265 overrides the default background picture
  std::uint8_t Reserved10306[2];         // 10306
  std::uint8_t MaySendSms;               // 10308 1 = may send SMS
  std::int32_t ReplyNo;                  // 10309 filled by the server in the login reply
};
#pragma pack(pop)

static_assert(sizeof(TUserRecord) == UserRecordSize, "user record: 10,313 bytes");
static_assert(std::is_trivially_copyable_v<TUserRecord>);
static_assert(std::is_standard_layout_v<TUserRecord>);
static_assert(offsetof(TUserRecord, Name) == 49);
static_assert(offsetof(TUserRecord, Password) == 90);
static_assert(offsetof(TUserRecord, Code) == 131);
static_assert(offsetof(TUserRecord, Level) == 172);
static_assert(offsetof(TUserRecord, SalesOrg) == 184);
static_assert(offsetof(TUserRecord, PackingHouseId) == 385);
static_assert(offsetof(TUserRecord, SubPackerAddress) == 586);
static_assert(offsetof(TUserRecord, SubPackerMainGroups) == 787);
static_assert(offsetof(TUserRecord, POEmail) == 988);
static_assert(offsetof(TUserRecord, CustomerFps) == 1189);
static_assert(offsetof(TUserRecord, Access) == 1390);
static_assert(offsetof(TUserRecord, MemberText) == 1451);
static_assert(offsetof(TUserRecord, SubPackerSubGroups) == 1573);
static_assert(offsetof(TUserRecord, CustomerLines) == 3621);
static_assert(offsetof(TUserRecord, GS1PrefixOverride) == 4767);
static_assert(offsetof(TUserRecord, Type) == 4775);
static_assert(offsetof(TUserRecord, MemberRecNo) == 4779);
static_assert(offsetof(TUserRecord, EmployeeFlag) == 4807);
static_assert(offsetof(TUserRecord, IsSubPacker) == 4809);
static_assert(offsetof(TUserRecord, Flag4810) == 4810);
static_assert(offsetof(TUserRecord, MayCreatePO) == 4812);
static_assert(offsetof(TUserRecord, WaybillOwnAddress) == 4815);
static_assert(offsetof(TUserRecord, AdjustHomePacked) == 4820);
static_assert(offsetof(TUserRecord, DepartmentCode) == 4827);
static_assert(offsetof(TUserRecord, PONumberSeries) == 4858);
static_assert(offsetof(TUserRecord, POPhone) == 4982);
static_assert(offsetof(TUserRecord, EMail) == 5238);
static_assert(offsetof(TUserRecord, PODeliveryAddress) == 5494);
static_assert(offsetof(TUserRecord, LoginKind) == 8291);
static_assert(offsetof(TUserRecord, LoginMemberRecNo) == 8295);
static_assert(offsetof(TUserRecord, EmployeeRecNo) == 8299);
static_assert(offsetof(TUserRecord, EmployeeNo) == 8303);
static_assert(offsetof(TUserRecord, GLN) == 8392);
static_assert(offsetof(TUserRecord, EpcisUser) == 10117);
static_assert(offsetof(TUserRecord, EpcisPassword) == 10138);
static_assert(offsetof(TUserRecord, PalletPoolAccount) == 10159);
static_assert(offsetof(TUserRecord, ZadoUser) == 10180);
static_assert(offsetof(TUserRecord, ZadoPassword) == 10201);
static_assert(offsetof(TUserRecord, BackgroundName) == 10265);
static_assert(offsetof(TUserRecord, MaySendSms) == 10308);
static_assert(offsetof(TUserRecord, ReplyNo) == 10309);

// Server functions of table "USER" (request 55): the packing-house lookups
// (a packing house is a user marked as sub-packer).
namespace UserFn {
// S1 id -> I1 record number, S2 GLN, S3 name.
inline constexpr std::int16_t PakkeriById = 2001;
// S1 GLN -> I1 record number, S2 name.
inline constexpr std::int16_t PakkeriByGln = 2002;
// -> S1 names, S2 GLNs (one a line, in the same order).
inline constexpr std::int16_t PakkeriList = 2003;
// S1 name -> I1 record number, S2 GLN.
inline constexpr std::int16_t PakkeriGln = 2004;
}  // namespace UserFn
