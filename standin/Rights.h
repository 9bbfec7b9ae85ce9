#pragma once
// The stand-in server's rights, read as data: who may read, list, write and
// delete the records of each table, which records an outside login owns,
// who may run which server function, who may read and write which settings
// file of the server, which folders of the file area a login reaches, and
// who is given which secret (an outside-service password).
//
// Who asks is a TLoginRights, made from the user record of the session when
// it logs in and made anew at the first request after anything it was made
// from changed (the user record, the login's member, the maintenance user's
// file, the privacy notice): its kind of login, its level (0 views and prints, 3 saves,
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
// write 3, delete 5) and is closed to outside logins. A server function has
// a row in kFunctionRights (who runs it, what it reads, what it writes or
// locks), e.g.
//
//   Fn("Silo", SiloFn::EmptySilo, lkOffice, Staff(kSave, aReceiveFruit, aSorting2),
//      "Silo", "Silo"),
//
// and a table's records may name records of other tables that an outside
// login may link to only when it owns them (kRecordLinks). The record hooks
// of the modules (RecordHooks.h) stay for what a row cannot say: fields
// taken out on the way out, hashes on the way in.
//
// Qt-free; foundation and records only.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>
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
  // An employee's login: the grower that hires it (`HiredByFp` of its
  // employee record; 0 none). It reads the records of that grower in the
  // tables whose row says so (HirersRecords).
  std::int32_t HiringGrower = 0;
  // A producer's login: the employees (pickers) the producer hires, by
  // record number, sorted. The producer owns them and what they own.
  std::vector<std::int32_t> HiredEmployees;
  // The access string of the user record as stored.
  std::string Access;
  // The maintenance user: areas 1-50 whatever its access string says.
  bool Maintenance = false;
  // An office login's user linked to an employee (its record number; 0
  // none): the employee form lets it change its own record but the core
  // fields from level 2.
  std::int32_t LinkedEmployee = 0;
  // The user record's "May send SMS".
  bool MaySendSms = false;
  // A member's or customer's login reads the members' privacy notice: the
  // document record the system settings name (0: none) and its stored file
  // "DOCS\" + PrivacyDocumentFile, and else only its own statements (the
  // archive's record hook, DocAccess.h).
  std::int32_t PrivacyDocument = 0;
  std::string PrivacyDocumentFile;

  bool Office() const { return (Kind & lkOffice) != 0; }
  bool Administrator() const;
  // Whether the login is employee EmployeeFp or the producer hiring it.
  bool OwnsEmployee(std::int32_t EmployeeFp) const;
  // Access area Area (1-52): the access string's character, areas 1-50 for
  // the maintenance user, every area for the administrator level.
  bool HasArea(int Area) const;
};

// The rights of a session from its user record. Customer: the login's
// member is a customer. Maintenance: the user code is the maintenance user's.
TLoginRights LoginRightsOf(const TUserRecord& User, std::int32_t UserFp, bool Customer,
                           bool Maintenance);

// The maintenance user's code of a data folder ("DeveloperUserCode" of its
// "CONFIG/Login.cfg"; empty: none). Read again when the file changes (looked
// at once per call: its identity, size and times).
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
  std::uint8_t OrArea2 = 0;
  // A sub-packer needs none of the areas (its menu offers the screen
  // whatever its access string says); the level still holds.
  bool SubPackerFree = false;
  // From this level on no area is needed (0: the areas always are).
  std::int32_t OrLevel = 0;
  bool Allows(const TLoginRights& Login) const;
  // Only the level part.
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
  // A member-owned table (MemberAt) whose records an employee's login reads
  // and lists when they belong to the grower that hires it (a picker at
  // the picking scale chooses among that grower's fields); it writes and
  // deletes none of them.
  bool HirersRecords = false;
};

// The row of a table; a table without a row of its own gets the levels'
// row (read 0, write 3, delete 5, no outside login). The server looks each
// of its tables' rows up once, by table number, when the data folder opens;
// the calls below that take a Row are for it, those that take a name look
// the row up.
const TTableRights& TableRightsOf(std::string_view Table);

// Whether an office rule lets Login do Action on every record of the table
// (no record need be looked at).
bool OfficeRuleAllows(const TLoginRights& Login, std::string_view Table, TRightsAction Action);

// Whether Login may do Action on the table at all (before any record is
// looked at): the office rule, or a rule on owned records. Empty allows;
// else why not.
std::string TableRefusal(const TLoginRights& Login, std::string_view Table, TRightsAction Action);
std::string TableRefusal(const TLoginRights& Login, const TTableRights& Row,
                         std::string_view Table, TRightsAction Action);

// Whether Login reads the privacy notice: a read of its document record
// (Fp, table "DOC") by the member's or customer's login it was given to.
bool ReadsPrivacyNotice(const TLoginRights& Login, std::string_view Table, TRightsAction Action,
                        std::int32_t Fp);

// Whether Login may do Action on one record: Stored is the record as stored
// (empty for a new one), Sent the record as sent (writes only). Empty
// allows; else why not.
std::string RecordRefusal(const TLoginRights& Login, std::string_view Table, TRightsAction Action,
                          std::int32_t Fp, std::string_view Stored, std::string_view Sent = {});
std::string RecordRefusal(const TLoginRights& Login, const TTableRights& Row,
                          std::string_view Table, TRightsAction Action, std::int32_t Fp,
                          std::string_view Stored, std::string_view Sent = {});

// ---------------------------------------------------------------------------
// Server functions: the functions of the query requests (55 and 59), the
// requests of their own (the record-id rebuild, the server jobs, a record
// as XML) and the lists a module works out or filters that write or lock.
// Every one has a row: who may run it, what it reads and what it writes or
// locks. A function without a row is refused (and logged once).

enum class TFunctionVia : std::uint8_t {
  Query,    // request 55; Function is its code
  Buffer,   // request 59; Function is its code
  Request,  // a request of its own; Function is its command
  List,     // a list request (3) of the table; Function is its view type
};

enum class TOutsideReads : std::uint8_t { Owned, Through, OwnRule };

struct TFunctionRights {
  const char* Table;  // "" = table 0; "*" = every table
  std::int16_t Function;
  TFunctionVia Via;
  unsigned Kinds;  // the logins that may run it at all
  // Office logins: the level and the access areas of the screen that needs
  // it (outside logins need only Kinds). A rule that names access areas, or
  // one of the database administration's level, stands in for the access
  // areas of the tables the function writes (or Writer's, below); their
  // levels always hold.
  TRule Rule;
  // The tables whose records it reads, and those whose records it writes,
  // deletes or locks: names separated by ",", "*" every table. "Values" in
  // Writes: the values the server keeps for the function's table (number
  // series, settings of a screen). A function may read what it writes.
  const char* Reads;
  const char* Writes;
  // An outside login's reads (Outside): each record by the owner rule of
  // its table (and the table's record hook); or, for a function that works
  // out the figures of one record (Through: its table), that record, named
  // by the request's first integer, must be one the login may read, and the
  // records the function reads about it are the function's; or the
  // function's handler decides by a rule of its own, named beside its row
  // (sums over other members shown only when they hide each of them, the
  // producers whose owner list names the login's member).
  TOutsideReads Outside = TOutsideReads::Owned;
  const char* Through = nullptr;
  // For a function that anyone of Rule may run but only some may have
  // write: the access areas that stand in for those of the tables it
  // writes (when it names none, Rule's do).
  TRule Writer{};
};

// The row of a function; null when it has none. A row of the table itself
// comes before a row of every table ("*").
const TFunctionRights* FunctionRightsOf(std::string_view Table, std::int16_t Function,
                                        TFunctionVia Via);
// Whether a row's list of tables (Reads or Writes) names the table.
bool NamesTable(const char* Tables, std::string_view Table);

// Whether Login may run the function of Row (null: a function without a
// row, refused) on Table (the table the request names; "" for table 0).
// Empty allows.
std::string FunctionRefusal(const TLoginRights& Login, const TFunctionRights* Row,
                            std::string_view Table = {});

// Whether Login may write, delete or lock (Action Write for a write or a
// lock) a record of Table through the function of Row: the table must be
// one the row writes; an office login needs the table's level for the
// action and its access areas or the row's (see TFunctionRights::Rule), an
// outside login the rule on its own records (the record as stored and as
// sent). Row null: the writes of a record hook (what follows a write,
// delete or list that the request's own check allowed), which need the
// table's level from an office login and the rule on its own records from
// an outside login. Empty allows.
std::string FunctionWriteRefusal(const TLoginRights& Login, const TFunctionRights* Row,
                                 std::string_view Table, TRightsAction Action, std::int32_t Fp,
                                 std::string_view Stored, std::string_view Sent);

// Whether Login may change the values the server keeps for Table (its
// number series and the settings of its screens) through the function of
// Row: the row must name "Values" among its writes; an office login needs
// what a write of the table needs (see FunctionWriteRefusal), an outside
// login the rule on its own records of the table (the function keeps the
// values of the login's own records only). Table empty: the server's own
// values, which the row's rule decides. Empty allows.
std::string FunctionValuesRefusal(const TLoginRights& Login, const TFunctionRights* Row,
                                  std::string_view Table);

// A function as the log names it ("function 2004 on Silo", "function 2021
// (buffer) on Medlem", "request 29 on table 0", "list type 1021 of Medlem").
std::string FunctionText(std::string_view Table, std::int16_t Function, TFunctionVia Via);

// Every row, for the server's check that each function it answers has one.
std::span<const TFunctionRights> AllFunctionRights();

// ---------------------------------------------------------------------------
// Links between records: a field of a record that names a record of
// another table (a field's plot, a treatment link's field, the fields a
// delivery was picked from). An outside login may link its records only to
// records it owns: a link it writes (in a new record, or a link changed)
// names one of its own records of the target table, or none (0 or less).

struct TRecordLink {
  const char* Table;
  std::int32_t Offset;  // an int32 record number
  std::int32_t Count;   // how many in a row
  std::int32_t Stride;  // bytes from one to the next
  const char* Target;
  // The outside logins the link is checked for (a worker's own rule may
  // be the record hook's, as a picker's is for the worker's pickings).
  unsigned Kinds = lkOutside;
};

// The links a table's records hold.
std::span<const TRecordLink> LinksOf(std::string_view Table);

// Whether Login owns the record (Fp, Record) of Table by the table's owner
// rule.
bool OwnsRecord(const TLoginRights& Login, std::string_view Table, std::int32_t Fp,
                std::string_view Record);

// ---------------------------------------------------------------------------
// Settings files of the server (query 201 reads, 202 writes)

struct TSettingsFileRights {
  const char* File;  // compared without case
  unsigned ReadKinds;
  TRule Read;   // for office logins
  TRule Write;  // office logins only
  // When set, writing needs this access area in the login's own access
  // string (the administrator level's every-area right does not count), or
  // the first administrator's level.
  std::uint8_t WriteOwnArea = 0;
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
