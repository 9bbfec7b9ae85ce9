#pragma once
// The stand-in server's request handling, free of sockets: connections are
// numbers, a request is a header and a (decompressed) body, a reply is a
// result and a body. The network layer (Network.h) and the fuzz target feed
// it; connection threads may call it at once. The requests take the
// server's lock in the order they came (FairLock.h). A request that only
// reads (a record read without a lock, a list or line that changes
// nothing, a server function whose row in the rights table names no writes)
// takes it shared and runs beside the other readers, each on a snapshot of
// the database of its own (TStandInStore::TReadScope); every other request
// takes it alone, so writes never interleave and keep their order. A long
// request (a list of many records) lets go of it whenever others wait and
// goes on after them, so that one client's long request does not hold up
// the others' short ones; a reader keeps its snapshot meanwhile.
//
// What it keeps: the registry of tables and their records (Store.h), the
// record locks of every connection, the sessions (who is logged in on which
// connection) and the files of the data folder.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/net/FieldStream.h"
#include "foundation/net/MySockets.h"
#include "standin/FairLock.h"
#include "standin/Frames.h"
#include "standin/FunctionRegistry.h"
#include "standin/LoginThrottle.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/Store.h"
#include "standin/TableCatalog.h"

struct TStandInOptions {
  // The data folder: the database file, the server's settings file and the
  // file service's folders (UPGRADE/, CONFIG/, REPLICATE/IN/, TMP/ ...).
  std::string DataFolder;
  // Iterations of new password hashes; 0 takes the settings file's value.
  std::int32_t HashIterations = 0;
  // Where log lines go (stderr when empty).
  std::function<void(const std::string&)> LogSink;
  // Fairness and logins; a value below 0 takes the settings file's value
  // (StandIn.cfg, written there with its default when missing):
  // - LoginTimeoutMs: a connection that has not logged in this long after
  //   it came (or after its logout) is closed (0: never).
  // - MaxConnectionsPerAddress: connections one address may hold open.
  // - MaxRequestRecords: the most record numbers one request may carry.
  // - MaxReplyBytes: the largest reply body; a bigger one is refused.
  // - MaxFunctionMs: the longest a server function works on one request
  //   before it is stopped and answered with an error.
  // - LoginFreeFailures, LoginDelayMs, LoginMaxDelayMs: failed logins of an
  //   address or user code beyond the free ones wait LoginDelayMs before
  //   they are checked, doubling with each failure up to LoginMaxDelayMs.
  std::int64_t LoginTimeoutMs = -1;
  std::int32_t MaxConnectionsPerAddress = -1;
  std::int32_t MaxRequestRecords = -1;
  std::int64_t MaxReplyBytes = -1;
  std::int64_t MaxFunctionMs = -1;
  std::int32_t LoginFreeFailures = -1;
  std::int64_t LoginDelayMs = -1;
  std::int64_t LoginMaxDelayMs = -1;
  // Harvest picking (the system settings' picking switch): 1 on, 0 off,
  // below 0 the settings file's "PickingOnly".
  std::int32_t PickingOnly = -1;
  // For tests: called by the walks of lists and server functions with each
  // record they read (the table's number and the record's fp) while their
  // request holds the lock.
  std::function<void(std::int32_t table, std::int32_t fp)> WalkProbe;
  // Calls the server refuses on purpose, so that a client's handling of a
  // refused request can be tried against a real server ("--refuse-function
  // TABLE:FUNCTION:TEXT"): a call of that function on that table (compared
  // without case; "" for table 0) whose texts or buffer hold TEXT (any call
  // when TEXT is empty) is refused without running.
  struct TRefusal {
    std::string Table;
    std::int16_t Function = 0;
    std::string Holding;
  };
  std::vector<TRefusal> Refusals;
  // For tests of what a killed server leaves behind ("--hold-after-store
  // TABLE:MS" of a test build): after a record of that table (compared
  // without case) is stored and before what follows from it, the server
  // notes "holding the follow-up of TABLE FP" in its log and waits MS.
  std::string HoldAfterStoreTable;
  std::int64_t HoldAfterStoreMs = 0;
};

// The limits a server runs with (TStandInOptions after the settings file).
struct TStandInLimits {
  std::int64_t LoginTimeoutMs = 30000;
  std::int32_t MaxConnectionsPerAddress = 64;
  std::int32_t MaxRequestRecords = 250000;
  std::int64_t MaxReplyBytes = 128LL * 1024 * 1024;
  std::int64_t MaxFunctionMs = 30000;
};

// One request's answer.
struct TReply {
  std::int32_t Result = 0;
  std::string Body;
  // Set (and Body empty) when the body is one the server keeps for more
  // than one reply; only HandleShared answers so.
  std::shared_ptr<const TSharedReplyBody> Shared{};
};

// Request codes the server answers.
enum TStandInRequest : std::int32_t {
  srLogin = 1,
  srBindTables = 2,
  srList = 3,
  srReadRecord = 4,
  srReadNext = 5,
  srReadXml = 8,
  srWriteRecord = 11,
  srViewHeader = 12,
  srViewLine = 13,
  srDeleteRecord = 14,
  srUnlockRecord = 15,
  srRefreshLines = 19,
  srLogout = 20,
  srCheckDelete = 25,
  srHasText = 40,
  srWriteText = 41,
  srReadText = 42,
  srSysRecId = 46,
  srSaveRecord = 53,
  srQuery = 55,
  srQuery2 = 59,
  srUpgradeInfo = 62,
  srUpgradeBlock = 63,
  srUploadBlock = 64,
  srFileInfo = 65,
  srDownloadBlock = 66,
  srListDirectory = 72,
  srDeleteFile = 74,
  srFileExists = 75,
  srRenameFile = 76,
  srIsLocked = 77,
  srKeepAlive = 99,
};

// Size of the blocks of file transfers.
inline constexpr std::int32_t kFileBlockSize = 32768;
// The largest text a settings file of the server may hold.
inline constexpr std::int64_t kMaxSettingsFileBytes = 1024 * 1024;

class TStandInServer {
 public:
  explicit TStandInServer(TStandInOptions options);
  ~TStandInServer();
  TStandInServer(const TStandInServer&) = delete;
  TStandInServer& operator=(const TStandInServer&) = delete;

  // Prepares the data folder (its folders, the settings file with its
  // defaults, the database and the registry of tables). False with Error
  // when the folder or the database cannot be used.
  bool Open(std::string& error);
  void Close();

  // A new connection on one of the two services; returns its number (from
  // 1, never reused while the server runs).
  std::int32_t Connect(TServiceKind kind, const std::string& peer);
  // The connection ended: its locks are released and its session ends.
  void Disconnect(std::int32_t connection);
  // Answers one request of a connection. Never throws.
  TReply Handle(std::int32_t connection, const StreamHeader& header, std::string_view body);
  // As Handle, but a body the server keeps for more than one reply (a list
  // of an unchanged table) comes as Shared, not copied into Body: for the
  // network layer, which sends it (and its compressed form) as it lies.
  TReply HandleShared(std::int32_t connection, const StreamHeader& header, std::string_view body);

  // Writes a line to the server's log.
  void Log(const std::string& text);
  // Writes a line to the server's log once while the server runs (Key: what
  // it is about).
  void LogOnce(const std::string& key, const std::string& text);

  const std::string& DataFolder() const { return options_.DataFolder; }
  // The PBKDF2 iterations of new password hashes.
  std::int32_t PasswordHashIterations() const { return hashIterations_; }
  // The table number of a table name; 0 when the server has no such table.
  std::int32_t TableNumber(const std::string& name) const;

  // How many requests wait for the server's lock now.
  std::uint64_t RequestsWaiting() const { return mutex_.WaitingCount(); }

  // The limits of fairness and logins in force (after Open).
  const TStandInLimits& Limits() const { return limits_; }
  // How long a connection that has not logged in may stay so (the network
  // layer closes it at 0); -1 when it has logged in or never has to.
  long long LoginMsLeft(std::int32_t connection) const;
  // Checks an answer to a password the server keeps (Kind names it in the
  // log): Verify runs without holding up the other connections, after the
  // wait that earlier wrong answers from this address or user earned; a
  // wrong answer adds to it. False also when the answer is refused unchecked.
  bool CheckPasswordAnswer(std::int32_t connection, const std::string& kind,
                           const std::function<bool()>& verify);

 private:
  struct TSession {
    std::int32_t Id = 0;
    TServiceKind Kind = TServiceKind::Main;
    std::string Peer;
    bool LoggedIn = false;
    // Logged in to a data folder without users: only the first
    // administrator may be created.
    bool Setup = false;
    std::int32_t UserFp = 0;
    std::int32_t Level = 0;
    std::string UserName;
    std::string UserCode;
    std::string Department;
    std::uint16_t Language = 1;
    std::string ClientText;
    std::string Version;
    double LoginTime = 0;
    // Records this connection appended (table, fp); it may drop them again.
    std::set<std::pair<std::int32_t, std::int32_t>> Created;
    // Of those, the ones appended during an edit (to get their number) whose
    // edit has not been ended by a save yet: dropping one removes it for
    // good.
    std::set<std::pair<std::int32_t, std::int32_t>> Unsaved;
    // What the login may do (Rights.h), made from its user record; kept
    // while nothing of Basis has changed (RefreshRights).
    TLoginRights Rights;
    struct TRightsBasis {
      bool Valid = false;
      std::int32_t UserFp = 0;
      // The change stamps of the users, of the members (for a member's or
      // customer's login, whose kind follows its member's type) and of the
      // archive's documents (for the privacy notice).
      TStoreStamp Users, Members, Documents, Employees;
      bool WithMember = false;
      // A producer's login: the employees it hires follow the employee table.
      bool WithHires = false;
      bool WithNotice = false;
      // The maintenance user's code and the stored system settings (for
      // the privacy notice) the rights were made with.
      std::string Maintenance;
      std::string Settings;
      // The user record as stored (when there was one).
      bool UserLoaded = false;
      std::string UserRecord;
    } RightsBasis;
  };

  // A request body being read field by field; Ok turns false at the first
  // field that is missing.
  struct TIn {
    TFieldStream s;
    bool ok = true;
    std::int32_t I32();
    std::int16_t I16();
    std::uint8_t U8();
    double Dbl();
    std::string Text();       // UTF-8
    std::string TextBytes();  // as on the wire
    std::string Rest();       // the remaining bytes
  };

  TReply Dispatch(TSession& s, const StreamHeader& h, TIn& in);
  // A long request's pause: when other requests wait for the lock (and the
  // request has worked for a while since it last paused), lets go of it
  // until they are done. True when it paused; everything of the server
  // read under the lock before may have changed then (a reader's records
  // stay those of its snapshot).
  bool YieldToWaiting();
  // Whether YieldToWaiting would pause now.
  bool YieldDue() const;
  // Runs Work without the server's lock (for waits and slow hashes that use
  // nothing of the server).
  void RunUnlocked(const std::function<void()>& work);
  // The request this thread handles: how it holds the server's lock (shared
  // by a reader, with its snapshot), and since when it works without a
  // pause.
  struct TRequestLock {
    const TStandInServer* Server = nullptr;
    bool Shared = false;
    bool Held = false;
    TStandInStore::TReadScope* Snapshot = nullptr;
    TLoginThrottle::TClock::time_point WorkingSince{};
  };
  TRequestLock* CurrentRequest() const;
  void LetGo(TRequestLock& request);
  void TakeAgain(TRequestLock& request);
  // Whether a request only reads (and may run beside other readers): told
  // from its command, its table and the first fields of its body, before
  // the lock is taken. Anything that may write, lock or change the
  // server's state of a connection is a writer.
  bool OnlyReads(const StreamHeader& h, std::string_view body) const;
  // Whether a server function only reads: its row in the rights table
  // names no writes (nor locks), and it is a function of a table's (the
  // server-wide ones act on sessions, locks and files whatever their rows
  // say, except those that only tell).
  bool FunctionOnlyReads(const StreamHeader& h, std::int16_t function, TFunctionVia via) const;
  // Whether the request this thread handles runs beside others (a reader):
  // what it does may not write, lock or change the server's state (a
  // function's context refuses it).
  bool InSharedRequest() const;
  // The login deadlines of the connections that are not logged in.
  void ArmLoginDeadline(std::int32_t connection);
  void DisarmLoginDeadline(std::int32_t connection);
  // The wait of a password attempt (without the lock); false when the
  // attempt is refused unchecked. Then the burst's log lines.
  bool WaitForAttempt(const TLoginThrottle::TKeys& keys);
  void AttemptDone(const TSession& s, const TLoginThrottle::TKeys& keys, const std::string& what,
                   const std::string& tried, bool ok);

  // Rights (ServerRights.cpp): the session's rights from its user record;
  // whether a table request is refused before any record is looked at (with
  // the refusal's reply); whether the session may do Access on one record (the rights
  // table's rule and the module's record hook; Sent: the record as sent, for
  // writes), a refusal logged when Log is set; a server function's refusal.
  void RefreshRights(TSession& s);
  // Whether the session's rights were made from what is stored now.
  bool RightsCurrent(TSession& s, const std::string& maintenance);
  // The rights table's rows of the registry's tables by table number, and
  // the numbers of the tables rights are made from (once the folder is open).
  void PrepareRights();
  const TTableRights& RightsRowOf(const TRegisteredTable& t) const;
  // The session's own user record as a reader gets it (the one its rights
  // were made from while the users are unchanged); false when it has none.
  bool OwnUserRecord(TSession& s, std::string& record);
  bool TableRequestRefused(TSession& s, std::int32_t command, const TRegisteredTable& t,
                           TReply& reply);
  // The reply to a refused record write: Result 0 and the reason.
  static TReply RefusedWrite(const TRegisteredTable& t, const std::string& why);
  bool MayReach(TSession& s, const TRegisteredTable& t, TRecordAccess access, std::int32_t fp,
                std::string_view stored, std::string_view sent = {}, bool log = true,
                std::string* why = nullptr);
  // What a record to be stored holds beyond the rights table's rule: the
  // links an outside login writes (to records it owns; Stored: the record
  // as stored, empty for a new one). Empty allows; else why not.
  std::string StoredValuesRefusal(TSession& s, const TRegisteredTable& t, std::string_view stored,
                                  std::string_view sent);
  // For a record a server function stores: the numbers it sets, within
  // what their fields can mean (FieldBounds.h).
  std::string FunctionNumbersRefusal(const TRegisteredTable& t, std::string_view stored,
                                     std::string_view sent);
  // The privacy notice a member's or customer's login may read: the
  // document the stored system settings name and its stored file (Rights.h).
  // The employees whose hiring grower is the login's member.
  void FindHiredEmployees(TLoginRights& Rights);
  void FindPrivacyNotice(TLoginRights& Rights, const std::string& settings);
  // The user fp recorded as the maker of a file of a per-login folder.
  std::int32_t FileMadeBy(const std::string& clientPath);
  void SetFileMadeBy(const std::string& clientPath, std::int32_t userFp);
  TReply HandleRequest(std::int32_t connection, const StreamHeader& header, std::string_view body);

  // Sessions and users (Server.cpp).
  TReply Login(TSession& s, TIn& in);
  TReply Logout(TSession& s);
  TReply BindTables(TSession& s, TIn& in);
  bool AnyUser();
  bool FindUserByCode(const std::string& code, std::int32_t& fp, std::string& record);
  // The own logins of members and employees (OwnLogins.cpp, see
  // TFunctionContext::TOwnLogin).
  std::int32_t OwnLoginFp(std::int32_t kind, std::int32_t owner);
  bool PutOwnLogin(const TSession& s, const TFunctionContext::TOwnLogin& login,
                   const TPasswordHash* hash, std::string& why);
  bool CloseOwnLogin(const TSession& s, std::int32_t kind, std::int32_t owner);
  void LoginReplyBody(TReply& r, const TSession& s, const std::string& message,
                      const std::string& systemMessage, const std::string* userRecord);
  std::string Lan(const TSession& s, std::string_view text) const;
  std::string Denied(const TSession& s, std::int32_t level) const;
  std::string NotLoggedIn(const TSession& s) const;
  // "No access", in the session's language.
  std::string NoAccess(const TSession& s) const;
  std::int32_t ReleaseLocks(std::int32_t connection);
  void EndSession(TSession& s);
  void CloseUserLog(const TSession& s);
  std::string Setting(const std::string& key, const std::string& def) const;
  // The message every login is welcomed with (LogonMessage.h).
  std::string LogonMessage();
  std::int32_t TableNoOf(const std::string& name) const;
  // Clears, once per data folder, the flags of an edit that records stored
  // before every store cleared them still hold.
  void ClearStoredEditFlags();

  // Records, lists and texts (Records.cpp).
  const TRegisteredTable* TableOf(std::int32_t no) const;
  const TTableDef* DefOf(const TRegisteredTable& t) const;
  std::int32_t LockOwner(std::int32_t table, std::int32_t fp) const;
  bool LoadRecord(const TRegisteredTable& t, std::int32_t fp, std::string& data);
  std::string ForReader(const TSession& s, const TRegisteredTable& t, std::int32_t fp,
                        std::string data) const;
  TReply ReadRecord(TSession& s, const TRegisteredTable& t, TIn& in);
  TReply ReadNext(TSession& s, const TRegisteredTable& t, TIn& in);
  TReply WriteRecordRequest(TSession& s, const TRegisteredTable& t, TIn& in, bool save);
  bool StoreRecord(TSession& s, const TRegisteredTable& t, std::string record, bool keepLock,
                   std::string& stored, std::string& why);
  // The wait of a test build between a stored record and what follows
  // from it (TStandInOptions::HoldAfterStoreTable).
  void HoldAfterStore(const TRegisteredTable& t, std::int32_t fp);
  TReply DeleteRecord(TSession& s, const TRegisteredTable& t, TIn& in);
  TReply UnlockRecord(TSession& s, const TRegisteredTable& t, TIn& in);
  TReply CheckDelete(TSession& s, const TRegisteredTable& t, TIn& in);
  // Function 1001 of every table: the deleted record Fp made active again,
  // by whoever may delete it; its line of view ViewNo in Line. Empty when
  // done, else why not (current language).
  std::string UndeleteRecord(TSession& s, const TRegisteredTable& t, std::int32_t fp,
                             std::int32_t viewNo, std::string& line);
  TReply SysRecId(TSession& s, const TRegisteredTable& t, TIn& in);
  TReply IsLocked(TSession& s, const TRegisteredTable& t, TIn& in);
  TReply HasText(TSession& s, TIn& in);
  TReply WriteText(TSession& s, TIn& in);
  TReply ReadText(TSession& s, TIn& in);
  const TViewDef& ViewOf(const TTableDef& def, std::int32_t oversiktNr) const;
  std::string ViewHeader(const TViewDef& view) const;
  std::string ViewLine(const TRegisteredTable& t, const TViewDef& view, std::string_view record);
  void WriteListReply(TFieldStream& out, const TTableDef& def, const TViewDef& view,
                      bool withViewNames);
  TReply List(TSession& s, const TRegisteredTable& t, TIn& in);
  TReply ViewHeaderRequest(TSession& s, const TRegisteredTable& t, TIn& in);
  TReply ViewLineRequest(TSession& s, const TRegisteredTable& t, TIn& in);
  TReply RefreshLines(TSession& s, const TRegisteredTable& t, TIn& in);
  static void WriteLine(TFieldStream& out, const std::string& text, std::int32_t fp);

  // Built list replies, kept for the next request of the same list while
  // the table is unchanged (Records.cpp). A list reply holds nothing of
  // the session that asks (its line flags are 0, it shows no locks), so
  // one reply serves every connection. An entry is reused only while the
  // store's change stamp of its table (and of the attached texts, when the
  // view marks them) and the system formats its cells were written with
  // are still the same.
  struct TListCacheEntry {
    std::int32_t Table = 0;
    std::size_t View = 0;
    std::int32_t Mask = 0;
    TStoreStamp Stamp;
    std::string Format;
    std::shared_ptr<const TSharedReplyBody> Body;
    std::uint64_t LastUse = 0;
  };
  void ClearListCache();
  // The steps of a list reply (Records.cpp).
  struct TListWalk;
  enum class TListWalkEnd { Done, LoggedOut, TooLong };
  bool AnswerBuiltList(TSession& s, const TRegisteredTable& t, const TListRequest& ask, TReply& r);
  bool AnswerKeptList(const TListCacheEntry& key, TReply& r);
  TListWalkEnd WalkList(TSession& s, const TRegisteredTable& t, const TListWalk& w,
                        std::string& body, bool& paused);
  void KeepList(const TListCacheEntry& key, std::string body, TReply& r);
  // Readers use and fill the cache beside each other.
  std::mutex listCacheMutex_;
  std::vector<TListCacheEntry> listCache_;
  std::uint64_t listCacheUses_ = 0;

  // Server functions (Functions.cpp).
  TReply Query(TSession& s, const StreamHeader& h, TIn& in);
  TReply Query2(TSession& s, const StreamHeader& h, TIn& in);
  // Functions registered by table and code (FunctionRegistry.h,
  // FunctionRegistry.cpp): false when none is registered for the request.
  class TRegistryContext;
  // Whether this session may read the record (the rights table and the
  // module's record hook, ServerRights.cpp), without a log line.
  bool SessionMayRead(TSession& s, const TRegisteredTable& t, std::int32_t fp,
                      std::string_view data);
  // A record hook's or list filter's view of the server for this session
  // (FunctionRegistry.cpp); that of a list a module works out or filters
  // (its writes need the row of the list's view type in the rights table).
  std::unique_ptr<TFunctionContext> NewContext(TSession& s, const TRegisteredTable* table);
  std::unique_ptr<TFunctionContext> NewListContext(TSession& s, const TRegisteredTable* table,
                                                   std::int16_t viewType);
  // The row of a server function, and the refusal's text for the user when
  // the session may not run it (empty: it may); logs why.
  const TFunctionRights* FunctionRow(const StreamHeader& h, std::int16_t function,
                                     TFunctionVia via);
  std::string FunctionRefused(TSession& s, const StreamHeader& h, std::int16_t function,
                              TFunctionVia via, const TFunctionRights*& row);
  // For a function that works out the figures of one record (its row's
  // Through): whether an outside login may read that record (Fp, the
  // request's first integer); the refusal's text, empty when it may.
  std::string ThroughRefused(TSession& s, const TFunctionRights* row, std::int32_t fp);
  // "Function N is not available on this server", in the session's language.
  std::string FunctionUnavailable(const TSession& s, std::int16_t function) const;
  // A function (What, as the log names it) that worked past its budget:
  // logged, and "The request took too long and was stopped" in the
  // session's language.
  std::string Stopped(const TSession& s, const std::string& what);
  // A request of its own answered by its registered handler.
  TReply RegisteredRequest(TSession& s, const StreamHeader& h, TIn& in,
                           const TRequestFunction& fn);
  // Runs the handler of a query or buffer query (Call) with the function's
  // row (Row; What names it for the log): refused when an outside login
  // may not read the one record the row's function is about, and answered
  // with an error (result 0) when it works past its budget.
  template <class TCall, class THandler>
  std::int32_t RunFunction(TSession& s, const TRegisteredTable* table, const TFunctionRights* row,
                           const std::string& what, const THandler& fn, TCall& call);
  // Whether a call of Function on Table with these texts or buffer is one
  // the options' refusal rules refuse, and the reason it is given.
  bool RefusedOnPurpose(const std::string& Table, std::int16_t Function,
                        std::initializer_list<std::string_view> Values) const;
  static std::string Refusal(const std::string& Table, std::int16_t Function);
  // Row: the function's row in the rights table.
  bool RegisteredQuery(TSession& s, const StreamHeader& h, const TFunctionRights* row,
                       std::int16_t type, std::int32_t& i1, std::int32_t& i2, std::int32_t& i3,
                       std::string& s1, std::string& s2, std::string& s3, std::int32_t& result);
  bool RegisteredBufferQuery(TSession& s, const StreamHeader& h, const TFunctionRights* row,
                             std::int16_t type, std::int32_t& i1, std::int32_t& i2,
                             std::string& text, std::string& buffer, std::int32_t& result);

  // Files (Files.cpp).
  // Resolves a client path inside the data folder and checks the login's
  // right to read or write it (the folder rights of Rights.h); Upgrade: an
  // upgrade file, which any connection reads.
  std::int32_t FilePath(TSession& s, const std::string& clientPath, bool write,
                        std::string& local, bool upgrade = false);
  // Whether a member's login reads clientPath as the stored file of one of
  // its own statements (DocAccess.h).
  bool ReadsOwnStatement(TSession& s, const std::string& clientPath, bool write);
  TReply UpgradeInfo(TSession& s, TIn& in);
  TReply UpgradeBlock(TSession& s, TIn& in);
  TReply UploadBlock(TSession& s, TIn& in);
  TReply FileInfo(TSession& s, TIn& in);
  TReply DownloadBlock(TSession& s, TIn& in);
  TReply ListDirectory(TSession& s, TIn& in);
  TReply DeleteFile(TSession& s, TIn& in);
  TReply FileExists(TSession& s, TIn& in);
  TReply RenameFile(TSession& s, TIn& in);
  bool ReadConfigFile(const std::string& name, std::string& text, std::int32_t& code);
  bool WriteConfigFile(const std::string& name, const std::string& text);

  TStandInOptions options_;
  TStandInLimits limits_;
  mutable TFairLock mutex_;
  TStandInStore store_;
  std::vector<TRegisteredTable> tables_;
  std::map<std::int32_t, std::size_t> tableIndex_;  // number -> tables_ index
  // The rights table's row of each table by its number (PrepareRights).
  std::vector<const TTableRights*> rightsRows_;
  std::int32_t usersTable_ = 0, membersTable_ = 0, documentsTable_ = 0, employeesTable_ = 0;
  std::map<std::int32_t, TSession> sessions_;
  std::int32_t nextConnection_ = 1;
  // (table, fp) -> connection holding the lock
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> locks_;
  // Settings of the server (StandIn.cfg).
  std::map<std::string, std::string> settings_;
  std::int32_t hashIterations_ = 0;
  std::int32_t systemId_ = 1;
  std::atomic<bool> open_{false};
  std::mutex logMutex_;
  std::set<std::string> loggedOnce_;
  // Failed password attempts, by address and user code.
  TLoginThrottle throttle_;
  // Connections not logged in, and when they must have.
  mutable std::mutex deadlineMutex_;
  std::map<std::int32_t, std::chrono::steady_clock::time_point> loginDeadlines_;
};
