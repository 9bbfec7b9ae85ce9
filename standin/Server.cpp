// The stand-in server: connections, sessions, login and logout, the table
// binding and the dispatch of every request.

#include "standin/Server.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/shell/UserRecord.h"
#include "records/shell/ServerFunctions.h"
#include "standin/LogonMessage.h"
#include "standin/Passwords.h"
#include "standin/PathGuard.h"
#include "standin/RecordHeader.h"
#include "standin/UserLog.h"

namespace fs = std::filesystem;

namespace {

// The settings file of the server in the data folder, with its defaults.
constexpr const char* kSettingsFile = "StandIn.cfg";
constexpr const char* kDatabaseFile = "StandIn.sqlite";

struct TSettingDefault {
  const char* key;
  const char* value;
};
// SystemId: the system number given to records that come without one.
// ClientVersion: the lowest client version accepted; older clients are told
//   to upgrade ("NEWVER"); empty accepts every version.
// NewLangPassword: the password of the client's language-change login.
// PasswordHashIterations: PBKDF2 iterations of new password hashes.
// SystemMessage: the text shown in the client's welcome dialog until an
//   administrator writes the logon message (LogonMessage.h).
// LoginTimeoutMs: a connection not logged in this long after it came (or
//   after its logout) is closed; 0 never closes it.
// MaxConnectionsPerAddress: connections one address may hold open.
// MaxRequestRecords: the most record numbers one request may carry.
// MaxReplyBytes: the largest reply body the server sends.
// MaxFunctionMs: the longest a server function may work on one request; one
//   that works longer is stopped and answered with an error.
// LoginFreeFailures, LoginDelayMs, LoginMaxDelayMs: failed logins (and wrong
//   answers to the passwords the server checks) of one address or user code
//   beyond the free ones wait LoginDelayMs before they are checked, doubled
//   with every further failure up to LoginMaxDelayMs.
// ReplicationPeerRoot: the folder inside which a replication peer's data
//   folder must lie; empty allows none.
// PickingOnly: 1 makes the installation a harvest-picking one (staff and
//   harvest picking only), 0 not: the system settings carry the switch,
//   which the server then keeps whatever a client stores (the
//   --picking-only option sets 1 for one run); empty leaves the switch as
//   the stored system settings hold it.
const TSettingDefault kSettingDefaults[] = {
    {"SystemId", "1"},
    {"ClientVersion", ""},
    {"NewLangPassword", "kvelbor71x"},
    {"PasswordHashIterations", "600000"},
    {"SystemMessage", ""},
    {"LoginTimeoutMs", "30000"},
    {"MaxConnectionsPerAddress", "64"},
    {"MaxRequestRecords", "250000"},
    {"MaxReplyBytes", "134217728"},
    {"MaxFunctionMs", "30000"},
    {"LoginFreeFailures", "3"},
    {"LoginDelayMs", "1000"},
    {"LoginMaxDelayMs", "30000"},
    {"ReplicationPeerRoot", ""},
    {"PickingOnly", ""},
};

// How long a long request works before it lets waiting requests in.
constexpr auto kWorkSlice = std::chrono::milliseconds(2);

// A whole number of a setting, or of an option when that is given (0 or
// more); Def when neither holds one.
std::int64_t LimitOf(std::int64_t option, const std::string& setting, std::int64_t def) {
  if (option >= 0) return option;
  char* end = nullptr;
  const std::string text = TrimText(setting);
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || !end || *end != '\0' || v < 0) return def;
  return v;
}

// The folders of the file service below the data folder.
const char* const kDataFolders[] = {"UPGRADE", "CONFIG", "REPLICATE/IN", "TMP", "UPLOADED"};

// Version texts compared number by number ("3.702" < "3.710" < "4.1").
bool VersionOlder(const std::string& have, const std::string& want) {
  auto parts = [](const std::string& v) {
    std::vector<long long> out;
    long long n = 0;
    bool any = false;
    for (char c : v) {
      if (c >= '0' && c <= '9') {
        if (n < 100000000) n = n * 10 + (c - '0');
        any = true;
      } else if (c == '.') {
        out.push_back(n);
        n = 0;
        any = false;
      } else {
        break;
      }
    }
    if (any || !out.empty()) out.push_back(n);
    return out;
  };
  const auto a = parts(have), b = parts(want);
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const long long x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y;
  }
  return false;
}

std::string NowStamp() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading a request body

std::int32_t TStandInServer::TIn::I32() {
  std::int32_t v = 0;
  if (ok && !s.ReadInt32(v)) ok = false;
  return ok ? v : 0;
}
std::int16_t TStandInServer::TIn::I16() {
  std::int16_t v = 0;
  if (ok && !s.ReadInt16(v)) ok = false;
  return ok ? v : 0;
}
std::uint8_t TStandInServer::TIn::U8() {
  std::uint8_t v = 0;
  if (ok && !s.ReadByte(v)) ok = false;
  return ok ? v : 0;
}
double TStandInServer::TIn::Dbl() {
  double v = 0;
  if (ok && !s.ReadDouble(v)) ok = false;
  return ok ? v : 0;
}
std::string TStandInServer::TIn::Text() {
  std::string v;
  if (ok && !s.ReadText(v)) ok = false;
  return ok ? v : std::string();
}
std::string TStandInServer::TIn::TextBytes() {
  std::string v;
  if (ok && !s.ReadTextBytes(v)) ok = false;
  return ok ? v : std::string();
}
std::string TStandInServer::TIn::Rest() {
  if (!ok) return {};
  const std::int64_t n = s.Remaining();
  std::string v(static_cast<std::size_t>(n), '\0');
  if (n > 0) s.Read(v.data(), n);
  return v;
}

// ---------------------------------------------------------------------------
// Life of the server

TStandInServer::TStandInServer(TStandInOptions options) : options_(std::move(options)) {}

TStandInServer::~TStandInServer() { Close(); }

void TStandInServer::Log(const std::string& line) {
  // Whatever a line quotes from outside, it stays one line of the log.
  const std::string text = LogLine(line);
  KeepServerLogLine(text);
  std::lock_guard<std::mutex> g(logMutex_);
  if (options_.LogSink) {
    options_.LogSink(text);
    return;
  }
  std::fprintf(stderr, "%s StandInServer: %s\n", NowStamp().c_str(), text.c_str());
  std::fflush(stderr);
}

void TStandInServer::LogOnce(const std::string& key, const std::string& text) {
  {
    std::lock_guard<std::mutex> g(logMutex_);
    // A bounded memory of what was logged: past it, lines are logged again.
    if (loggedOnce_.size() >= 10000) loggedOnce_.clear();
    if (!loggedOnce_.insert(key).second) return;
  }
  Log(text);
}

std::string TStandInServer::Setting(const std::string& key, const std::string& def) const {
  auto it = settings_.find(key);
  return it == settings_.end() ? def : it->second;
}

std::string TStandInServer::LogonMessage() {
  return store_.GetValue(kLogonMessageKey, Setting(kLogonMessageSetting, ""));
}

bool TStandInServer::Open(std::string& error) {
  std::lock_guard<TFairLock> g(mutex_);
  if (open_) return true;
  if (options_.DataFolder.empty()) {
    error = "no data folder given";
    return false;
  }
  std::error_code ec;
  fs::create_directories(options_.DataFolder, ec);
  if (!fs::is_directory(options_.DataFolder, ec)) {
    error = "data folder " + options_.DataFolder + " cannot be used";
    return false;
  }
  options_.DataFolder = fs::weakly_canonical(options_.DataFolder, ec).string();
  for (const char* sub : kDataFolders) fs::create_directories(fs::path(options_.DataFolder) / sub, ec);

  {
    // The settings file, written with its defaults where a key is missing.
    TIniFile ini((fs::path(options_.DataFolder) / kSettingsFile).string());
    for (const auto& d : kSettingDefaults) {
      std::string value;
      if (!ini.ReadValue(d.key, value)) {
        ini.PutStr(d.key, d.value);
        value = d.value;
      }
      settings_[d.key] = TrimText(value);
    }
  }
  if (options_.PickingOnly >= 0) settings_["PickingOnly"] = options_.PickingOnly > 0 ? "1" : "0";
  std::int32_t n = 0;
  systemId_ = ParseIntText(Setting("SystemId", "1"), n) && n > 0 ? n : 1;
  hashIterations_ = options_.HashIterations > 0 ? options_.HashIterations
                    : ParseIntText(Setting("PasswordHashIterations", ""), n) && n >= 1000
                        ? n
                        : kDefaultHashIterations;

  limits_.LoginTimeoutMs = LimitOf(options_.LoginTimeoutMs, Setting("LoginTimeoutMs", ""), 30000);
  limits_.MaxConnectionsPerAddress = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      LimitOf(options_.MaxConnectionsPerAddress, Setting("MaxConnectionsPerAddress", ""), 64), 1,
      100000));
  limits_.MaxRequestRecords = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      LimitOf(options_.MaxRequestRecords, Setting("MaxRequestRecords", ""), 250000), 1,
      kMaxRequestBytes / 4));
  limits_.MaxReplyBytes = std::clamp<std::int64_t>(
      LimitOf(options_.MaxReplyBytes, Setting("MaxReplyBytes", ""), 128LL * 1024 * 1024), 1024,
      kMaxMessageSize - 1024);
  limits_.MaxFunctionMs = std::clamp<std::int64_t>(
      LimitOf(options_.MaxFunctionMs, Setting("MaxFunctionMs", ""), 30000), 1, 3600000);
  {
    TLoginThrottleSettings t;
    t.FreeFailures = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        LimitOf(options_.LoginFreeFailures, Setting("LoginFreeFailures", ""), 3), 0, 1000));
    t.FirstDelay = std::chrono::milliseconds(std::clamp<std::int64_t>(
        LimitOf(options_.LoginDelayMs, Setting("LoginDelayMs", ""), 1000), 0, 600000));
    t.MaxDelay = std::chrono::milliseconds(std::clamp<std::int64_t>(
        LimitOf(options_.LoginMaxDelayMs, Setting("LoginMaxDelayMs", ""), 30000), 0, 600000));
    if (t.MaxDelay < t.FirstDelay) t.MaxDelay = t.FirstDelay;
    throttle_.SetSettings(t);
  }

  if (!store_.Open((fs::path(options_.DataFolder) / kDatabaseFile).string(), error)) return false;

  // The registry: every table of the catalogue, numbered in the catalogue's
  // order when it is first made; numbers stay as they are once given.
  tables_ = store_.LoadRegistry();
  store_.Begin();
  std::int32_t next = 1;
  for (const auto& t : tables_) next = std::max(next, t.No + 1);
  for (const auto& def : StandInCatalog()) {
    bool found = false;
    for (auto& t : tables_) {
      if (UpperText(t.Name) != UpperText(def.Name)) continue;
      found = true;
      if (t.RecordSize != def.RecordSize && store_.SetRecordSize(t.No, def.RecordSize))
        t.RecordSize = def.RecordSize;
    }
    if (found) continue;
    TRegisteredTable t;
    t.No = next++;
    t.Name = def.Name;
    t.RecordSize = def.RecordSize;
    const bool isText = def.Name == kTextTableName;
    const bool isDoc = def.Name == "DOC" || def.Name == "DOCIDX";
    t.TextKey = isText ? 0 : t.No;
    t.DocKey = isText || isDoc ? 0 : t.No;
    t.BarcodeKey = isText ? 0 : t.No;
    t.XmlName = def.Name;
    // Binding flag 6 marks the tables a manual backup offers: all but the
    // users and the attached texts.
    t.Flag6 = !isText && def.Name != kUserTableName;
    if (!store_.AddTable(t)) {
      error = "cannot register table " + def.Name + ": " + store_.LastError();
      store_.Rollback();
      store_.Close();
      return false;
    }
    tables_.push_back(t);
  }
  if (!store_.Commit()) {
    error = "cannot register the tables: " + store_.LastError();
    store_.Close();
    return false;
  }
  tableIndex_.clear();
  for (std::size_t i = 0; i < tables_.size(); ++i) tableIndex_[tables_[i].No] = i;
  PrepareRights();
  ClearStoredEditFlags();
  open_ = true;
  Log("data folder " + options_.DataFolder + ", " + std::to_string(tables_.size()) + " tables");
  for (const std::string& note : store_.TakeNotes()) Log(note);
  // A function without a row in the rights table is refused whenever it is
  // asked for: said once here, so that the fault shows before anyone asks.
  for (const TRegisteredFunction& f : RegisteredFunctions()) {
    const std::string table = f.Via == TFunctionVia::Request ? std::string("*") : f.Table;
    if (const std::string what = FunctionText(f.Table, f.Function, f.Via);
        !FunctionRightsOf(table, f.Function, f.Via))
      LogOnce("no row|" + what, what + " has no row in the rights table: refused");
  }
  return true;
}

void TStandInServer::ClearStoredEditFlags() {
  // A data folder written while stores kept the flags of an edit holds
  // records that read as new (or as copies) when opened again: cleared
  // once, the first time the folder is opened.
  constexpr const char* kDoneKey = "EditFlagsCleared";
  if (store_.GetValue(kDoneKey, "") == "1") return;
  const std::int64_t cleared = store_.ClearEditFlags();
  if (cleared < 0) {
    Log("the flags of an edit could not be cleared from the stored records: " +
        store_.LastError());
    return;
  }
  if (cleared > 0)
    Log(std::to_string(cleared) + " stored records held the flags of an edit (new, copy): cleared");
  store_.PutValue(kDoneKey, "1");
}

void TStandInServer::Close() {
  std::lock_guard<TFairLock> g(mutex_);
  ClearListCache();
  store_.Close();
  open_ = false;
}

std::int32_t TStandInServer::TableNumber(const std::string& name) const {
  std::lock_guard<TFairLock> g(mutex_);
  const std::string key = UpperText(name);
  for (const auto& t : tables_)
    if (UpperText(t.Name) == key) return t.No;
  return 0;
}

std::int32_t TStandInServer::Connect(TServiceKind kind, const std::string& peer) {
  std::lock_guard<TFairLock> g(mutex_);
  TSession s;
  s.Id = nextConnection_++;
  s.Kind = kind;
  s.Peer = peer;
  sessions_[s.Id] = s;
  ArmLoginDeadline(s.Id);
  return s.Id;
}

void TStandInServer::Disconnect(std::int32_t connection) {
  std::lock_guard<TFairLock> g(mutex_);
  DisarmLoginDeadline(connection);
  auto it = sessions_.find(connection);
  if (it == sessions_.end()) return;
  CloseUserLog(it->second);
  const std::int32_t released = ReleaseLocks(connection);
  if (released > 0)
    Log("connection " + std::to_string(connection) + " closed, " + std::to_string(released) +
        " locks released");
  sessions_.erase(it);
}

std::int32_t TStandInServer::ReleaseLocks(std::int32_t connection) {
  std::int32_t n = 0;
  for (auto it = locks_.begin(); it != locks_.end();) {
    if (it->second == connection) {
      it = locks_.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

// Completes the login log's record of a logged-in session of the main
// service with the logout time.
void TStandInServer::CloseUserLog(const TSession& s) {
  if (!s.LoggedIn || s.Kind != TServiceKind::Main) return;
  CloseUserLogLogin(store_, TableNoOf(kUserLogTableName), s.Id, s.UserFp, NowDateTime());
}

void TStandInServer::EndSession(TSession& s) {
  CloseUserLog(s);
  ReleaseLocks(s.Id);
  const std::int32_t id = s.Id;
  const TServiceKind kind = s.Kind;
  const std::string peer = s.Peer;
  s = TSession{};
  s.Id = id;
  s.Kind = kind;
  s.Peer = peer;
  // Logged out: the connection has the login time-out again.
  ArmLoginDeadline(id);
}

// ---------------------------------------------------------------------------
// Texts of the replies, in the session's language

std::string TStandInServer::Lan(const TSession& s, std::string_view text) const {
  return LanString(s.Language, text);
}

std::string TStandInServer::Denied(const TSession& s, std::int32_t level) const {
  return Lan(s, "¦Ingen tilgang: krever brukernivå " + std::to_string(level) +
                    "¦Access denied: user level " + std::to_string(level) +
                    " required¦Inga tilgang: krev brukarnivå " + std::to_string(level) + "¦¦");
}

std::string TStandInServer::NotLoggedIn(const TSession& s) const {
  return Lan(s, "¦Ikke logget inn¦Not logged in¦Ikkje logga inn¦¦");
}

// ---------------------------------------------------------------------------
// Dispatch

TReply TStandInServer::Handle(std::int32_t connection, const StreamHeader& header,
                              std::string_view body) {
  TReply reply = HandleRequest(connection, header, body);
  if (reply.Shared) {
    try {
      reply.Body = reply.Shared->Bytes();
    } catch (const std::exception&) {
      reply = TReply{};
    }
    reply.Shared.reset();
  }
  return reply;
}

TReply TStandInServer::HandleShared(std::int32_t connection, const StreamHeader& header,
                                    std::string_view body) {
  return HandleRequest(connection, header, body);
}

namespace {

// The request this thread handles (a TStandInServer::TRequestLock).
thread_local void* tlRequest = nullptr;

}  // namespace

TStandInServer::TRequestLock* TStandInServer::CurrentRequest() const {
  auto* r = static_cast<TRequestLock*>(tlRequest);
  return r && r->Server == this ? r : nullptr;
}

bool TStandInServer::InSharedRequest() const {
  const TRequestLock* r = CurrentRequest();
  return r && r->Shared;
}

void TStandInServer::LetGo(TRequestLock& r) {
  if (!r.Held) return;
  // A reader keeps its snapshot; what it was stamped with no longer tells.
  if (r.Snapshot) r.Snapshot->Paused();
  r.Held = false;
  if (r.Shared)
    mutex_.unlock_shared();
  else
    mutex_.unlock();
}

void TStandInServer::TakeAgain(TRequestLock& r) {
  if (r.Held) return;
  if (r.Shared)
    mutex_.lock_shared();
  else
    mutex_.lock();
  r.Held = true;
  r.WorkingSince = TLoginThrottle::TClock::now();
}

bool TStandInServer::FunctionOnlyReads(const StreamHeader& h, std::int16_t function,
                                       TFunctionVia via) const {
  // The server's own functions (answered before the registered ones): those
  // that only tell what is; the others change sessions, locks, settings
  // files or write the table's data file.
  if (via == TFunctionVia::Query) {
    switch (function) {
      case ServerFn::LoggedInUsers:
      case ServerFn::UserInfo:
      case ServerFn::ReadServerConfig:
      case ServerFn::GetDebugLevel:
      case TableFn::ReportDeleted:
      case TableFn::LockOwner: return true;
      case ServerFn::UnlockAll:
      case ServerFn::UnlockUser:
      case ServerFn::WriteServerConfig:
      case ServerFn::SaveServerFile:
      case ServerFn::SetDebugLevel:
      case TableFn::Flush: return false;
      default: break;
    }
  } else if (via == TFunctionVia::Buffer && function == TableFn::TableInfo && h.Table != 0) {
    return true;
  }
  const TRegisteredTable* t = TableOf(h.Table);
  if (h.Table == 0 || !t) return false;
  const TFunctionRights* row = FunctionRightsOf(t->Name, function, via);
  return row && (!row->Writes || !*row->Writes);
}

bool TStandInServer::OnlyReads(const StreamHeader& h, std::string_view body) const {
  if (!open_) return false;
  TIn in;
  in.s.Assign(body);
  switch (h.Command) {
    case srKeepAlive:
    case srRefreshLines:
    case srViewHeader:
    case srViewLine:
    case srSysRecId:
    case srIsLocked:
    case srHasText: return true;
    case srReadRecord: {
      // Mode 1 takes the record's lock.
      in.I32();
      in.I32();
      const std::int16_t mode = in.I16();
      return in.ok && mode != 1;
    }
    case srReadNext: {
      in.I32();
      const std::uint8_t lock = in.U8();
      return in.ok && lock != 1;
    }
    case srReadText: {
      in.I16();
      in.I32();
      const std::int16_t mode = in.I16();
      return in.ok && mode != 1;
    }
    case srList: {
      // A list a module works out may write when its row says so.
      const std::int16_t viewType = in.I16();
      if (!in.ok) return false;
      const TRegisteredTable* t = TableOf(h.Table);
      if (!t) return true;
      const TFunctionRights* row = FunctionRightsOf(t->Name, viewType, TFunctionVia::List);
      return !row || !row->Writes || !*row->Writes;
    }
    case srQuery:
    case srQuery2: {
      const std::int16_t function = in.I16();
      return in.ok && FunctionOnlyReads(h, function,
                                        h.Command == srQuery ? TFunctionVia::Query
                                                             : TFunctionVia::Buffer);
    }
    default: return false;
  }
}

TReply TStandInServer::HandleRequest(std::int32_t connection, const StreamHeader& header,
                                     std::string_view body) {
  TRequestLock request;
  request.Server = this;
  request.Shared = OnlyReads(header, body);
  // The lock goes back, and this thread's request is forgotten, however
  // the request ends.
  struct TEnd {
    TStandInServer& server;
    TRequestLock& request;
    void* outer;
    ~TEnd() {
      server.LetGo(request);
      tlRequest = outer;
    }
  } end{*this, request, tlRequest};
  tlRequest = &request;
  TakeAgain(request);
  TReply reply;
  // A reader's snapshot, taken under the lock: it holds every write made
  // before (it ends before the lock goes back).
  std::optional<TStandInStore::TReadScope> snapshot;
  if (request.Shared && open_) {
    snapshot.emplace(store_);
    if (snapshot->Ok()) {
      request.Snapshot = &*snapshot;
    } else {
      // No read connection to be had: the request runs alone.
      snapshot.reset();
      LetGo(request);
      request.Shared = false;
      TakeAgain(request);
    }
  }
  auto it = sessions_.find(connection);
  if (it == sessions_.end() || !open_) return reply;
  TIn in;
  in.s.Assign(body);
  try {
    request.WorkingSince = TLoginThrottle::TClock::now();
    reply = Dispatch(it->second, header, in);
    // No reply larger than the limit: it is refused as a whole (a list in
    // the form of an empty list).
    const std::size_t size = reply.Shared ? reply.Shared->Bytes().size() : reply.Body.size();
    if (size > static_cast<std::size_t>(limits_.MaxReplyBytes)) {
      Log("request " + std::to_string(header.Command) + " of connection " +
          std::to_string(connection) + " refused: its reply of " + std::to_string(size) +
          " bytes is above the limit of " + std::to_string(limits_.MaxReplyBytes));
      reply = TReply{};
      if (header.Command == srList || header.Command == srRefreshLines) {
        TFieldStream out;
        out.WriteText("00");
        out.WriteText("");
        reply.Body = out.Bytes();
      }
    }
  } catch (const std::exception& e) {
    Log("request " + std::to_string(header.Command) + " of connection " +
        std::to_string(connection) + " failed: " + e.what());
    reply = TReply{};
  } catch (...) {
    Log("request " + std::to_string(header.Command) + " of connection " +
        std::to_string(connection) + " failed");
    reply = TReply{};
  }
  request.Snapshot = nullptr;
  return reply;
}

bool TStandInServer::YieldDue() const {
  const TRequestLock* r = CurrentRequest();
  // Never inside an open transaction: the requests let in would write into
  // it (they share the writing connection).
  return r && r->Held && !store_.InTransaction() && mutex_.Waiting() &&
         TLoginThrottle::TClock::now() - r->WorkingSince >= kWorkSlice;
}

bool TStandInServer::YieldToWaiting() {
  if (!YieldDue()) return false;
  TRequestLock& r = *CurrentRequest();
  // The lock goes round: every request that waits now runs first.
  LetGo(r);
  TakeAgain(r);
  return true;
}

void TStandInServer::RunUnlocked(const std::function<void()>& work) {
  // Inside an open transaction the lock is kept (see YieldDue).
  TRequestLock* r = store_.InTransaction() ? nullptr : CurrentRequest();
  if (r) LetGo(*r);
  work();
  if (r) TakeAgain(*r);
}

// ---------------------------------------------------------------------------
// Login time-out and the slowing of password guesses

void TStandInServer::ArmLoginDeadline(std::int32_t connection) {
  std::lock_guard<std::mutex> g(deadlineMutex_);
  if (limits_.LoginTimeoutMs <= 0) {
    loginDeadlines_.erase(connection);
    return;
  }
  loginDeadlines_[connection] =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(limits_.LoginTimeoutMs);
}

void TStandInServer::DisarmLoginDeadline(std::int32_t connection) {
  std::lock_guard<std::mutex> g(deadlineMutex_);
  loginDeadlines_.erase(connection);
}

long long TStandInServer::LoginMsLeft(std::int32_t connection) const {
  std::lock_guard<std::mutex> g(deadlineMutex_);
  auto it = loginDeadlines_.find(connection);
  if (it == loginDeadlines_.end()) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        it->second - std::chrono::steady_clock::now())
                        .count();
  return left > 0 ? left : 0;
}

bool TStandInServer::WaitForAttempt(const TLoginThrottle::TKeys& keys) {
  const auto wait = throttle_.Wait(keys, TLoginThrottle::TClock::now());
  // Refused unchecked; not logged (the burst's first failure was).
  if (wait > throttle_.Settings().MaxDelay) return false;
  if (wait > TLoginThrottle::TClock::duration::zero())
    RunUnlocked([&] { std::this_thread::sleep_for(wait); });
  return true;
}

void TStandInServer::AttemptDone(const TSession& s, const TLoginThrottle::TKeys& keys,
                                 const std::string& what, const std::string& tried, bool ok) {
  if (ok) {
    const std::int32_t before = throttle_.Succeeded(keys);
    if (before > 1)
      Log(what + " from " + s.Peer + ": " + std::to_string(before) +
          " failed attempts before this one");
    return;
  }
  const TLoginThrottle::TFailure f = throttle_.Failed(keys, TLoginThrottle::TClock::now());
  if (f.Earlier > 1)
    Log(what + " from " + s.Peer + ": " + std::to_string(f.Earlier) +
        " failed attempts in an earlier burst");
  // One line per burst of failures: its first one (later ones are counted
  // and told when the burst ends).
  if (f.First)
    Log("connection " + std::to_string(s.Id) + " from " + s.Peer + ": " + what +
        " refused for \"" + LogText(tried) + "\"; further failures are slowed");
}

bool TStandInServer::CheckPasswordAnswer(std::int32_t connection, const std::string& kind,
                                         const std::function<bool()>& verify) {
  auto it = sessions_.find(connection);
  if (it == sessions_.end()) return false;
  const TSession& s = it->second;
  const TLoginThrottle::TKeys keys = TLoginThrottle::KeysOf(s.Peer, s.UserCode, kind);
  if (!WaitForAttempt(keys)) return false;
  bool ok = false;
  RunUnlocked([&] { ok = verify(); });
  // The session is looked up again: the map may have changed meanwhile.
  it = sessions_.find(connection);
  if (it == sessions_.end()) return false;
  AttemptDone(it->second, keys, kind, it->second.UserCode, ok);
  return ok;
}

TReply TStandInServer::Dispatch(TSession& s, const StreamHeader& h, TIn& in) {
  const std::int32_t cmd = h.Command;
  RefreshRights(s);
  if (s.Kind == TServiceKind::Files) {
    switch (cmd) {
      case srLogin: return Login(s, in);
      case srLogout: return TReply{1, {}};  // the file service's ping
      case srKeepAlive: return TReply{1, {}};
      case srUploadBlock: return UploadBlock(s, in);
      case srFileInfo: return FileInfo(s, in);
      case srDownloadBlock: return DownloadBlock(s, in);
      case srListDirectory: return ListDirectory(s, in);
      case srDeleteFile: return DeleteFile(s, in);
      case srFileExists: return FileExists(s, in);
      case srRenameFile: return RenameFile(s, in);
      default:
        Log("file service: request " + std::to_string(cmd) + " of connection " +
            std::to_string(s.Id) + " is not answered");
        return TReply{};
    }
  }

  switch (cmd) {
    case srLogin: return Login(s, in);
    case srLogout: return Logout(s);
    case srKeepAlive: return TReply{1, {}};
    case srBindTables: return BindTables(s, in);
    case srUpgradeInfo: return UpgradeInfo(s, in);
    case srUpgradeBlock: return UpgradeBlock(s, in);
    case srHasText: return HasText(s, in);
    case srWriteText: return WriteText(s, in);
    case srReadText: return ReadText(s, in);
    case srQuery: return Query(s, h, in);
    case srQuery2: return Query2(s, h, in);
    case srUploadBlock: return UploadBlock(s, in);
    case srFileInfo: return FileInfo(s, in);
    case srDownloadBlock: return DownloadBlock(s, in);
    default: break;
  }

  // Requests answered by a registered handler (jobs, table repairs).
  if (const TRequestFunction fn = FindRequestFunction(cmd)) return RegisteredRequest(s, h, in, fn);

  // Table requests.
  switch (cmd) {
    case srList: case srRefreshLines: case srViewHeader: case srViewLine:
    case srReadRecord: case srReadNext: case srWriteRecord: case srSaveRecord:
    case srDeleteRecord: case srUnlockRecord: case srCheckDelete: case srSysRecId:
    case srIsLocked: break;
    default:
      Log("request " + std::to_string(cmd) + " of connection " + std::to_string(s.Id) +
          " is not answered by this server");
      return TReply{};
  }
  const TRegisteredTable* t = TableOf(h.Table);
  const bool setupWrite = s.Setup && t && t->Name == kUserTableName &&
                          (cmd == srWriteRecord || cmd == srSaveRecord);
  if (!t || (!s.LoggedIn && !setupWrite)) {
    TReply r;
    if (cmd == srList || cmd == srRefreshLines) {
      // A refused list still has the list form: no head or foot lines, no
      // columns, no lines.
      TFieldStream out;
      out.WriteText("00");
      out.WriteText("");
      r.Body = out.Bytes();
    }
    if (!t)
      Log("request " + std::to_string(cmd) + " for unknown table " + std::to_string(h.Table));
    return r;
  }
  if (TReply refused; TableRequestRefused(s, cmd, *t, refused)) return refused;
  switch (cmd) {
    case srList: return List(s, *t, in);
    case srRefreshLines: return RefreshLines(s, *t, in);
    case srViewHeader: return ViewHeaderRequest(s, *t, in);
    case srViewLine: return ViewLineRequest(s, *t, in);
    case srReadRecord: return ReadRecord(s, *t, in);
    case srReadNext: return ReadNext(s, *t, in);
    case srWriteRecord: return WriteRecordRequest(s, *t, in, false);
    case srSaveRecord: return WriteRecordRequest(s, *t, in, true);
    case srDeleteRecord: return DeleteRecord(s, *t, in);
    case srUnlockRecord: return UnlockRecord(s, *t, in);
    case srCheckDelete: return CheckDelete(s, *t, in);
    case srSysRecId: return SysRecId(s, *t, in);
    case srIsLocked: return IsLocked(s, *t, in);
    default: return TReply{};
  }
}

// ---------------------------------------------------------------------------
// Users and login

bool TStandInServer::AnyUser() {
  const TRegisteredTable* t = nullptr;
  for (const auto& x : tables_)
    if (x.Name == kUserTableName) t = &x;
  if (!t) return false;
  bool any = false;
  store_.ForEachRecord(t->No, [&](std::int32_t, std::string_view data) {
    if (!data.empty() && (static_cast<std::uint8_t>(data[0]) & kFlagActive)) any = true;
    return !any;
  });
  return any;
}

bool TStandInServer::FindUserByCode(const std::string& code, std::int32_t& fp,
                                    std::string& record) {
  fp = 0;
  record.clear();
  const TRegisteredTable* t = nullptr;
  for (const auto& x : tables_)
    if (x.Name == kUserTableName) t = &x;
  if (!t || StrIsBlank(code)) return false;
  const std::string key = UpperText(code);
  store_.ForEachRecord(t->No, [&](std::int32_t f, std::string_view data) {
    if (data.size() < UserRecordSize || !(static_cast<std::uint8_t>(data[0]) & kFlagActive))
      return true;
    TUserRecord u;
    std::memcpy(&u, data.data(), sizeof u);
    if (UpperText(u.Code.get()) != key) return true;
    fp = f;
    record.assign(data.substr(0, UserRecordSize));
    return false;
  });
  return fp > 0;
}

void TStandInServer::LoginReplyBody(TReply& r, const TSession& s, const std::string& message,
                                    const std::string& systemMessage,
                                    const std::string* userRecord) {
  TFieldStream out;
  out.WriteText("StandInServer");
  out.WriteInt16(static_cast<std::int16_t>(s.Language));
  out.WriteText("1");
  out.WriteText(message);
  out.WriteText(systemMessage);
  if (userRecord) out.WriteBlock(userRecord->data(), static_cast<std::int64_t>(userRecord->size()));
  r.Body = out.Bytes();
}

TReply TStandInServer::Login(TSession& s, TIn& in) {
  TReply r;
  const std::string user = TrimText(in.Text());
  const std::string password = in.TextBytes();  // Windows-1252, as the record holds it
  const std::int16_t language = in.I16();
  const std::string clientText = in.Text();
  const std::string version = in.Text();
  const std::int32_t option = in.I32();
  (void)option;
  TSession reply = s;  // the language of this reply's texts
  if (language >= 1 && language <= 3) reply.Language = static_cast<std::uint16_t>(language);
  if (!in.ok) {
    Log("connection " + std::to_string(s.Id) + ": login request without all its fields");
    LoginReplyBody(r, reply, Lan(reply, "¦Ufullstendig påloggingsforespørsel¦Incomplete login request¦¦"),
                   "", nullptr);
    return r;
  }

  // Every password attempt waits the time its address's and user code's
  // earlier failures earned; beyond the longest wait it is refused unchecked.
  const TLoginThrottle::TKeys keys = TLoginThrottle::KeysOf(s.Peer, user);
  auto tooMany = [&] {
    LoginReplyBody(r, reply,
                   Lan(reply, "¦For mange mislykkede pålogginger, prøv igjen senere¦Too many failed "
                              "logins, try again later¦For mange mislukka pålogginger, prøv igjen "
                              "seinare¦¦"),
                   "", nullptr);
    return r;
  };

  // The language change of a logged-in client: the same user goes on in the
  // new language.
  if (s.Kind == TServiceKind::Main && s.LoggedIn && clientText == "NewLang") {
    if (!WaitForAttempt(keys)) return tooMany();
    const bool right = password == Utf8ToCp1252(Setting("NewLangPassword", ""));
    AttemptDone(s, keys, "language change", user, right);
    if (!right) {
      LoginReplyBody(r, reply, Lan(reply, "¦Språkbytte avvist¦Change of language refused¦¦"), "",
                     nullptr);
      return r;
    }
    s.Language = reply.Language;
    const TRegisteredTable* ut = TableOf(TableNoOf(kUserTableName));
    std::string rec;
    if (ut && LoadRecord(*ut, s.UserFp, rec)) {
      rec = ForReader(s, *ut, s.UserFp, rec);
      TUserRecord u;
      std::memcpy(&u, rec.data(), sizeof u);
      u.ReplyNo = s.Id;
      std::memcpy(rec.data(), &u, sizeof u);
      r.Result = 1;
      LoginReplyBody(r, s, Lan(s, "¦Språk endret¦Language changed¦Språk endra¦¦"),
                     LogonMessage(), &rec);
    }
    return r;
  }

  // An older client is told to fetch the new version first.
  const std::string wanted = Setting("ClientVersion", "");
  if (s.Kind == TServiceKind::Main && !wanted.empty() && VersionOlder(version, wanted)) {
    Log("connection " + std::to_string(s.Id) + ": client version \"" + LogText(version) +
        "\" below " + wanted);
    LoginReplyBody(r, reply,
                   "NEWVER" + Lan(reply, "¦Serveren har en ny versjon (" + wanted +
                                             "), den lastes ned nå¦The server has a new version (" +
                                             wanted + "), it is downloaded now¦¦"),
                   "", nullptr);
    return r;
  }

  // A data folder without users: the login is taken for the creation of
  // the first administrator, and nothing else.
  if (!AnyUser()) {
    if (s.Kind == TServiceKind::Files) {
      LoginReplyBody(r, reply, Lan(reply, "¦Ingen brukere¦No users¦Ingen brukarar¦¦"), "", nullptr);
      return r;
    }
    EndSession(s);
    DisarmLoginDeadline(s.Id);
    s.Setup = true;
    s.Language = reply.Language;
    s.ClientText = clientText;
    s.Version = version;
    s.LoginTime = NowDateTime();
    s.UserName = "Administrator Account";
    s.Level = UserLevelFirstAdmin;
    TUserRecord u;
    std::memset(&u, 0, sizeof u);
    u.Header.Flags = kFlagActive;
    u.Code.set(user);
    u.Level = UserLevelFirstAdmin;
    u.ReplyNo = s.Id;
    std::string rec(reinterpret_cast<const char*>(&u), sizeof u);
    r.Result = 1;
    LoginReplyBody(r, s,
                   Lan(s, "¦Ingen brukere ennå: opprett administratoren¦No users yet: create the "
                          "administrator¦Ingen brukarar enno: opprett administratoren¦¦"),
                   "", &rec);
    Log("connection " + std::to_string(s.Id) + " from " + s.Peer +
        ": no users, first-administrator login");
    return r;
  }

  if (!WaitForAttempt(keys)) return tooMany();
  std::int32_t fp = 0;
  std::string record;
  const bool found = FindUserByCode(user, fp, record);
  TPasswordHash hash;
  const bool hasHash = found && store_.GetPassword(fp, hash);
  std::string code;
  if (found) {
    TUserRecord u;
    std::memcpy(&u, record.data(), sizeof u);
    code = std::string(u.Code.raw());
  }
  if (!hasHash) {
    // The same work for an unknown user as for a known one.
    hash.Salt.assign(16, '\x5A');
    hash.Hash.assign(32, '\0');
    hash.Iterations = hashIterations_;
  }
  // The slow hash runs without holding up the other connections (the
  // session and the tables stay where they are meanwhile).
  bool ok = false;
  RunUnlocked([&] { ok = VerifyPassword(password, hash) && hasHash; });
  // A user without a password logs in with the user code as password (and
  // the client makes the user choose one).
  if (found && !hasHash && !password.empty() && password == code) ok = true;
  std::string current;
  const TRegisteredTable* ut = TableOf(TableNoOf(kUserTableName));
  if (ok && (!ut || !LoadRecord(*ut, fp, current) ||
             !(static_cast<std::uint8_t>(current[0]) & kFlagActive)))
    ok = false;
  AttemptDone(s, keys, "login", user, ok);
  if (!ok) {
    LoginReplyBody(r, reply,
                   Lan(reply, "¦Feil brukerkode eller passord¦Wrong user code or password¦Feil "
                              "brukarkode eller passord¦¦"),
                   "", nullptr);
    return r;
  }

  // Logged in: a relogin on the same connection keeps its locks.
  TUserRecord u;
  std::memcpy(&u, current.data(), sizeof u);
  CloseUserLog(s);
  s.LoggedIn = true;
  s.Setup = false;
  // A login's rights are made anew at its first request.
  s.RightsBasis = {};
  DisarmLoginDeadline(s.Id);
  s.UserFp = fp;
  s.Level = u.Level;
  s.UserName = u.Name.get();
  s.UserCode = u.Code.get();
  s.Department = u.DepartmentCode.get();
  s.Language = reply.Language;
  s.ClientText = clientText;
  s.Version = version;
  s.LoginTime = NowDateTime();
  if (s.Kind == TServiceKind::Main)
    AppendUserLogLogin(store_, TableNoOf(kUserLogTableName),
                       {s.Id, s.UserName, u.LoginKind, s.UserFp, s.Peer, clientText, version,
                        s.LoginTime, systemId_});
  std::string rec = ForReader(s, *ut, fp, current);
  std::memcpy(&u, rec.data(), sizeof u);
  u.ReplyNo = s.Id;
  std::memcpy(rec.data(), &u, sizeof u);
  r.Result = 1;
  LoginReplyBody(r, s,
                 Lan(s, "¦Velkommen¦Welcome¦Velkomen¦¦") + " " + s.UserName,
                 LogonMessage(), &rec);
  Log("connection " + std::to_string(s.Id) + " from " + s.Peer + ": " + LogText(s.UserCode) +
      " logged in (level " + std::to_string(s.Level) + ", " + LogText(clientText) + ")");
  return r;
}

TReply TStandInServer::Logout(TSession& s) {
  if (s.LoggedIn || s.Setup)
    Log("connection " + std::to_string(s.Id) + ": " +
        LogText(s.UserCode.empty() ? s.UserName : s.UserCode) + " logged out");
  EndSession(s);
  return TReply{1, {}};
}

TReply TStandInServer::BindTables(TSession& s, TIn& in) {
  TReply r;
  if (!s.LoggedIn && !s.Setup) {
    TFieldStream out;
    out.WriteText("");
    r.Body = out.Bytes();
    return r;
  }
  const std::string names = in.Text();
  std::string reply;
  auto addLine = [&](const std::string& line) {
    reply += line;
    reply += "\r\n";
  };
  std::int32_t count = 0, unknown = 0;
  std::string firstUnknown;
  for (const auto& raw : SplitTextLines(names)) {
    if (++count > 10000) break;
    const std::string name = TrimText(raw);
    const TRegisteredTable* t = nullptr;
    const std::string key = UpperText(name);
    for (const auto& x : tables_)
      if (UpperText(x.Name) == key) t = &x;
    if (!t) {
      if (++unknown == 1) firstUnknown = name;
      addLine("-1");
      addLine("0");
      addLine("0");
      addLine("0");
      addLine("N");
      addLine("N");
      addLine("N");
      addLine("");
      continue;
    }
    addLine(std::to_string(t->No));
    addLine(std::to_string(t->TextKey));
    addLine(std::to_string(t->DocKey));
    addLine(std::to_string(t->BarcodeKey));
    addLine(t->Flag5 ? "Y" : "N");
    addLine(t->Flag6 ? "Y" : "N");
    addLine(t->OfficeOnly ? "Y" : "N");
    addLine(t->XmlName);
  }
  // One line however many names are unknown.
  if (unknown > 0)
    Log("bind: no table \"" + LogText(firstUnknown) + "\"" +
        (unknown > 1 ? " and " + std::to_string(unknown - 1) + " more unknown names" : ""));
  TFieldStream out;
  out.WriteText(reply);
  r.Result = 1;
  r.Body = out.Bytes();
  return r;
}

std::int32_t TStandInServer::TableNoOf(const std::string& name) const {
  const std::string key = UpperText(name);
  for (const auto& t : tables_)
    if (UpperText(t.Name) == key) return t.No;
  return 0;
}
