#pragma once
// The stand-in server's rights, read as data: who may read, list, write and
// delete the records of each table, which records an outside login owns,
// who may run which server function, who may read and write which settings
// file of the server, which folders of the file area a login reaches, and
// who is given which secret (an outside-service password).
//
// Who asks is a TLoginRights, made from the user record of the session at
// every request: its kind of login, its level (0 views and prints, 3 saves,
// 5 deletes, 8 administers the database, 10 is the administrator) and its
// access areas (the access string of the user record; the administrator
// level holds every area, the maintenance user named by "DeveloperUserCode"
// in the data folder's "CONFIG\Login.cfg" holds areas 1-50 as its login
// gives them).
//
// Adding the rights of a table: one row in kTableRights (Rights.cpp), e.g.
//
//   {"Felt", Staff(0), Staff(3, 8), Staff(5, 8),
//    OwnedBy(TOwner::MemberAt, offsetof(TFeltRecord, MedlemFp)), lkMembers,
//    Own(0), Own(3), Never()},
//
// reads: staff and sub-packers read and list at any level, write at level 3
// with area 8, delete at level 5 with area 8; a member's or customer's login
// reads, lists and writes (level 3) the fields whose member is its own and
// deletes none. A table without a row follows the levels alone (read 0,
// write 3, delete 5) and is closed to outside logins. A server function is
// run by whoever may read the function's table, unless kFunctionRights has a
// row for it. The record hooks of the modules (RecordHooks.h) stay for what
// a row cannot say: fields taken out on the way out, hashes on the way in.
//
// Qt-free; foundation and records only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct TUserRecord;
struct TSystemConfigRecord;

// Kinds of login, as bits so that a row may name several.
enum TLoginKindBits : unsigned {
  lkStaff = 1,      // an office user (login kind neither 1 nor 2, not a sub-packer)
  lkSubPacker = 2,  // an office login of a user marked as sub-packer
  lkMember = 4,     // a member's own login (login kind 1)
  lkCustomer = 8,   // a member's own login whose member is a customer (type "KUNDE")
  lkEmployee = 16,  // an employee's login (login kind 2)
  lkOffice = lkStaff | lkSubPacker,
  lkMembers = lkMember | lkCustomer,
  lkOutside = lkMember | lkCustomer | lkEmployee,
  lkEveryone = lkOffice | lkOutside,
};

// Who asks.
struct TLoginRights {
  bool LoggedIn = false;
  // Logged in to a data folder without users (only the first administrator
  // may be created).
  bool Setup = false;
  unsigned Kind = lkStaff;
  std::int32_t Level = 0;
  std::int32_t UserFp = 0;
  std::string UserCode;
  // The member a member's or customer's login is (-1: a member login
  // without a member, which owns nothing), and the member a sub-packer's
  // user is; 0 for the other logins.
  std::int32_t Member = 0;
  // The employee an employee's login is (-1: none); 0 for the others.
  std::int32_t Employee = 0;
  // The access string of the user record as stored.
  std::string Access;
  // The maintenance user: areas 1-50 whatever its access string says.
  bool Maintenance = false;
  // The user record's "May send SMS".
  bool MaySendSms = false;
  // A member's or customer's login reads the members' privacy notice: the
  // document record the system settings name (0: none) and its stored file
  // "DOCS\" + PrivacyDocumentFile, and nothing else of the archive.
  std::int32_t PrivacyDocument = 0;
  std::string PrivacyDocumentFile;

  bool Office() const { return (Kind & lkOffice) != 0; }
  bool Administrator() const;
  // Access area Area (1-52): the access string's character, areas 1-50 for
  // the maintenance user, every area for the administrator level.
  bool HasArea(int Area) const;
};

// The rights of a session from its user record. Customer: the login's
// member is a customer. Maintenance: the user code is the maintenance user's.
TLoginRights LoginRightsOf(const TUserRecord& User, std::int32_t UserFp, bool Customer,
                           bool Maintenance);

// The maintenance user's code of a data folder ("DeveloperUserCode" of its
// "CONFIG/Login.cfg"; empty: none). Read again when the file changes.
std::string MaintenanceUserCode(const std::string& DataFolder);

// The access area whose holders set up users ("Oppsett brukere").
inline constexpr int kAreaSetupUsers = 39;

// ---------------------------------------------------------------------------
// Rules

// A least level and access areas of which one suffices (0: no area
// needed). Level kNoLevel: nobody.
inline constexpr std::int32_t kNoLevel = 99;
struct TRule {
  std::int32_t Level = 0;
  std::uint8_t Area = 0;
  std::uint8_t OrArea = 0;
  bool Allows(const TLoginRights& Login) const;
  // Only the level part (a server function's own rules decide its areas).
  bool LevelAllows(const TLoginRights& Login) const { return Login.Level >= Level; }
};

enum class TRightsAction { Read, List, Write, Delete };

// What in a record names the login that owns it.
enum class TOwner : std::uint8_t {
  Nobody,       // no record is owned
  Anyone,       // every record: the table is shared with the row's outside logins
  MemberAt,     // an int32 at Offset is the owning member's record number
  EmployeeAt,   // an int32 at Offset is the owning employee's record number
  SelfMember,   // the record is the member itself
  SelfEmployee, // the record is the employee itself
  SelfUser,     // the record is the user itself
};

struct TTableRights {
  const char* Table;
  // Office logins (staff and sub-packers).
  TRule Read, Write, Delete;
  TOwner Owner = TOwner::Nobody;
  std::int32_t Offset = 0;
  // Logins that reach the records they own by the rules below (without
  // access areas), whatever the office rules say.
  unsigned OwnKinds = 0;
  TRule OwnRead{kNoLevel}, OwnWrite{kNoLevel}, OwnDelete{kNoLevel};
};

// The row of a table; a table without a row of its own gets the levels'
// row (read 0, write 3, delete 5, no outside login).
const TTableRights& TableRightsOf(std::string_view Table);

// Whether an office rule lets Login do Action on every record of the table
// (no record need be looked at).
bool OfficeRuleAllows(const TLoginRights& Login, std::string_view Table, TRightsAction Action);

// Whether Login may do Action on the table at all (before any record is
// looked at): the office rule, or a rule on owned records. Empty allows;
// else why not.
std::string TableRefusal(const TLoginRights& Login, std::string_view Table, TRightsAction Action);

// Whether Login may do Action on one record: Stored is the record as stored
// (empty for a new one), Sent the record as sent (writes only). Empty
// allows; else why not.
// Whether Login reads the privacy notice: a read of its document record
// (Fp, table "DOC") by the member's or customer's login it was given to.
bool ReadsPrivacyNotice(const TLoginRights& Login, std::string_view Table, TRightsAction Action,
                        std::int32_t Fp);

std::string RecordRefusal(const TLoginRights& Login, std::string_view Table, TRightsAction Action,
                          std::int32_t Fp, std::string_view Stored, std::string_view Sent = {});

// The same for the writes and deletes that server functions make: the
// level of the office rule (the function checks its own areas), the owned
// records of an outside login.
std::string FunctionWriteRefusal(const TLoginRights& Login, std::string_view Table,
                                 TRightsAction Action, std::int32_t Fp, std::string_view Stored,
                                 std::string_view Sent);

// ---------------------------------------------------------------------------
// Server functions (query requests 55 and 59)

struct TFunctionRights {
  const char* Table;  // "" = table 0
  std::int16_t Function;
  unsigned Kinds;  // the logins that may run it at all
  TRule Rule;      // for office logins; outside logins need only Kinds
};

// Whether Login may run Function on the table ("" for table 0). Empty
// allows.
std::string FunctionRefusal(const TLoginRights& Login, std::string_view Table,
                            std::int16_t Function);
// The level a function's row asks of office logins (without a row: the read
// level of its table), for the refusal's text.
std::int32_t FunctionLevel(std::string_view Table, std::int16_t Function);

// ---------------------------------------------------------------------------
// Settings files of the server (query 201 reads, 202 writes)

struct TSettingsFileRights {
  const char* File;  // compared without case
  unsigned ReadKinds;
  TRule Read;   // for office logins
  TRule Write;  // office logins only
};

// Empty allows. A file without a row: the administrator level only.
std::string SettingsFileRefusal(const TLoginRights& Login, const std::string& File, bool Write);

// ---------------------------------------------------------------------------
// The file area (the file service and the file blocks of the main link)

struct TFolderRights {
  const char* Folder;  // the first part of a path, compared without case; "" the rest
  unsigned ReadKinds;
  TRule Read;   // reads and listings, office logins
  TRule Write;  // uploads, deletes and renames, office logins
  // Files are kept apart per login: each login reaches the files it made,
  // the rules above reach every file.
  bool PerLogin = false;
};

// The row of a path's folder (the client's path, '\' or '/').
const TFolderRights& FolderRightsOf(std::string_view ClientPath);

// Whether Login may read (or list) or write ClientPath. MadeBy: the user
// fp of the login that made the file (0: not known); a per-login folder
// lets the maker through. Empty allows.
std::string FileRefusal(const TLoginRights& Login, std::string_view ClientPath, bool Write,
                        std::int32_t MadeBy);

// True when some part of the path begins with the name of the server's own
// files ("StandIn."): such a path is refused anywhere in the tree.
bool NamesServerFile(std::string_view ClientPath);

// ---------------------------------------------------------------------------
// Secrets

// The outside-service passwords of a user record go to that user only:
// blanked in a record on its way to any other login.
void BlankUserSecrets(const TLoginRights& Login, std::int32_t Fp, std::string& Record);
// A blank secret received from a login that was given it blank means
// "unchanged": the stored value is put back. From the user itself a blank
// clears it (it was given the real value).
void KeepUserSecrets(const TLoginRights& Login, std::int32_t Fp, std::string& Sent,
                     std::string_view Stored);

// The outside-service passwords of the system settings go to the logins
// with the right of the screen that uses them, blank to everyone else.
void BlankSystemSecrets(const TLoginRights& Login, TSystemConfigRecord& Record);
// The same for the system settings: a blank from a login that is given the
// secret clears it, from any other login it keeps the stored one.
void KeepSystemSecrets(const TLoginRights& Login, TSystemConfigRecord& Sent,
                       const TSystemConfigRecord& Stored);
