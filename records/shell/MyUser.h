#pragma once
// What a user record means to the program: the access areas 1-52 of its
// access string, the user levels 0-11 with the levels the base rules test,
// the kinds of login, the sub-packer address and limits, and the copy that
// the login keeps as the current user.
//
// Qt-free, so that the stand-in server decides by the same rules (the
// routines it uses are inline here; the stand-in links no client library).

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "records/shell/UserRecord.h"

// ---------------------------------------------------------------------------
// Access areas

// The caption of access area Area (1-52) as its check box shows it, a
// triple-language text (nynorsk falls back to bokmål where it has none of
// its own); empty outside 1-52.
std::string AccessAreaCaption(int Area);

// True when character Area (1-based) of the user's access string is '1'.
// Any other character, a shorter string or an area outside 1-52: false.
inline bool UserHasAccess(const TUserRecord& User, int Area) {
  if (Area < 1 || Area > UserAccessAreas) return false;
  const std::string_view raw = User.Access.raw();
  return static_cast<std::size_t>(Area) <= raw.size() &&
         raw[static_cast<std::size_t>(Area) - 1] == '1';
}

// Grants ('1') or withdraws (' ') access area Area (1-52). A shorter access
// string is first lengthened to Area characters; the characters between its
// old end and Area keep the bytes the record holds there. False, and nothing
// changed, for an area outside 1-52.
bool SetUserAccess(TUserRecord& User, int Area, bool Granted);

// Grants every access area 1-52, as "Sett alle" of the user form does (the
// first administrator is made with it).
void GrantAllAccess(TUserRecord& User);

// The rights of areas 1-52 as the login takes them (index 0 unused): the
// access string padded with '0' to 60 characters; for the developer user
// code characters 1-50 then count as '1' and 51-60 keep the padded text;
// area k is granted when character k is '1'.
using TAccessRights = std::array<bool, UserAccessAreas + 1>;
TAccessRights UserAccessRights(const TUserRecord& User, bool DeveloperUser);

// ---------------------------------------------------------------------------
// User levels

// True for the levels 0-11.
inline bool IsValidUserLevel(std::int32_t Level) {
  return Level >= UserLevelMin && Level <= UserLevelMax;
}

// The levels the base rules of the system test.
inline bool LevelMaySave(std::int32_t Level) { return Level >= UserLevelSave; }
inline bool LevelMayDelete(std::int32_t Level) { return Level >= UserLevelDelete; }
inline bool LevelMayAdministerDatabase(std::int32_t Level) { return Level >= UserLevelDbAdmin; }
inline bool LevelMayRestore(std::int32_t Level) { return Level >= UserLevelRestore; }
inline bool LevelIsAdministrator(std::int32_t Level) { return Level >= UserLevelAdmin; }
inline bool LevelIsFirstAdministrator(std::int32_t Level) { return Level >= UserLevelFirstAdmin; }

// The entries of the level list of the user form: "0" ... "11".
std::vector<std::string> UserLevelItems();

// The level information text of the user form in language Lan (nynorsk
// shows the bokmål list): one line per level 0-10, the level, three blanks
// (two for 10) and the text; lines joined by CR LF.
std::string UserLevelInfoText(std::uint16_t Lan);

// ---------------------------------------------------------------------------
// Kinds of login and user types

enum class TLoginKind {
  Staff,     // any login kind but 1 and 2
  Member,    // 1: a member's login (also a customer's: a member of type "KUNDE")
  Employee,  // 2: an employee's login
};

inline TLoginKind UserLoginKind(const TUserRecord& User) {
  switch (User.LoginKind) {
    case LoginKindMember: return TLoginKind::Member;
    case LoginKindEmployee: return TLoginKind::Employee;
    default: return TLoginKind::Staff;
  }
}
// A staff login whose user is marked as sub-packer (byte 4809 = 1).
inline bool IsSubPackerUser(const TUserRecord& User) {
  return UserLoginKind(User) == TLoginKind::Staff && User.IsSubPacker == 1;
}
// An ordinary staff user: a staff login that is not a sub-packer's. Only
// these users see the passwords of outside services in the system settings.
inline bool IsStaffUser(const TUserRecord& User) {
  return UserLoginKind(User) == TLoginKind::Staff && User.IsSubPacker != 1;
}

// The text of a user type (0 standard, 1 direct delivery), triple-language;
// empty for any other value.
std::string UserTypeText(std::int32_t Type);

// ---------------------------------------------------------------------------
// Sub-packer address and limits

// The sub-packer address: name, address (may hold line breaks), postcode and
// city, joined by "|" in the record.
struct TSubPackerAddress {
  std::string Name;
  std::string Address;
  std::string PostCode;
  std::string City;
};
// Cut at the first three bars; missing parts are empty, further bars stay
// in the city.
TSubPackerAddress SplitSubPackerAddress(const std::string& Text);
// The four parts joined by "|" (the record keeps the first 200 characters).
std::string JoinSubPackerAddress(const TSubPackerAddress& Address);

// The lines of a text of one entry per line (CR LF, LF or CR), without empty
// lines and trailing blanks.
std::vector<std::string> UserListLines(const std::string& Text);

// The main groups (codes of "F1") the sub-packer is limited to; empty = no
// limit.
std::vector<std::string> UserMainGroups(const TUserRecord& User);

// The zero-terminated text areas: sub groups (codes of "F2", one a line;
// up to 2,047 characters) and the chosen customers' display lines (up to
// 1,023). Reading stops at the first zero; setting cuts to the area's room
// and clears the rest of it.
std::string UserSubGroupsText(const TUserRecord& User);
void SetUserSubGroupsText(TUserRecord& User, const std::string& Text);
std::string UserCustomerLinesText(const TUserRecord& User);
void SetUserCustomerLinesText(TUserRecord& User, const std::string& Text);

// The record numbers of the customers the user is limited to (the field at
// 1189, joined by ","); entries that are not numbers above 0 are left out.
std::vector<std::int32_t> UserCustomerFps(const TUserRecord& User);

// ---------------------------------------------------------------------------
// The current user

// Copies a user record, as the login returns it, into CurrentUser: Name (40
// characters), the first 10 characters of Code, Level, Department code (30),
// the record number of the header, Login kind and the number at 10309.
// Nothing else of CurrentUser changes.
void SetCurrentUserFromRecord(const TUserRecord& User);

// ---------------------------------------------------------------------------
// The user log

// One record of the server table "UserLog" (296 bytes): written at every
// login, completed at the logout. The client only reads it.
inline constexpr std::size_t UserLogRecordSize = 296;

#pragma pack(push, 1)
struct TUserLogRecord {
  TRecordHeader Header;             //   0
  std::int32_t Connection;          //  49 the server's connection number (not read by the client)
  ShortStr<42> UserName;            //  53
  std::int32_t UserType;            //  96
  std::int32_t UserFp;              // 100 record number of the user
  std::uint8_t Reserved104[32];     // 104
  double LoginTime;                 // 136 date and time
  double LogoutTime;                // 144 0 while logged in
  ShortStr<30> IP;                  // 152 the workstation's address
  ShortStr<80> Extra;               // 183
  ShortStr<31> WinVersion;          // 264 the workstation's operating system
};
#pragma pack(pop)
static_assert(sizeof(TUserLogRecord) == UserLogRecordSize, "user log record: 296 bytes");
static_assert(offsetof(TUserLogRecord, UserName) == 53);
static_assert(offsetof(TUserLogRecord, UserType) == 96);
static_assert(offsetof(TUserLogRecord, UserFp) == 100);
static_assert(offsetof(TUserLogRecord, LoginTime) == 136);
static_assert(offsetof(TUserLogRecord, LogoutTime) == 144);
static_assert(offsetof(TUserLogRecord, IP) == 152);
static_assert(offsetof(TUserLogRecord, Extra) == 183);
static_assert(offsetof(TUserLogRecord, WinVersion) == 264);

// Server functions of table "UserLog" (request 55).
namespace UserLogFn {
// I1 first day, I2 last day -> S1 the logins of each day from the first
// on, joined by ",".
inline constexpr std::int16_t LoginsPerDay = 2001;
}  // namespace UserLogFn

// List view types of table "UserLog".
namespace UserLogView {
// The logins of a period: L1 first day, L2 last day, L3 the user's record
// number or 0 for all.
inline constexpr std::int16_t PeriodType = 1002;
}  // namespace UserLogView

// The time a user-log record covers: logged-out minus logged-in, or Now
// minus logged-in while the logout time is not above 0; as "hh:nn:ss" (two
// digits each; hours past 99 keep all their digits). Negative spans: 0.
inline std::string UserLogDurationText(double LoginTime, double LogoutTime, double Now) {
  const double end = LogoutTime > 0 ? LogoutTime : Now;
  double days = end - LoginTime;
  if (!(days > 0)) days = 0;
  const long long seconds = static_cast<long long>(days * 86400.0 + 0.5);
  const long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", h, m, s);
  return buffer;
}
