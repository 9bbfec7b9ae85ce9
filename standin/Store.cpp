#include "standin/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <set>
#include <tuple>

#include "foundation/lib/MyString.h"
#include "standin/StoreFiles.h"
#include "standin/TableCatalog.h"

namespace {

// A prepared statement freed when it goes out of scope; a kept one (Kept)
// is reset instead and its bindings cleared, ready for the next call.
class TStmt {
 public:
  explicit TStmt(sqlite3_stmt* s, bool kept = false) : s_(s), kept_(kept) {}
  ~TStmt() {
    if (!kept_) {
      sqlite3_finalize(s_);
    } else if (s_) {
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
  }
  TStmt(const TStmt&) = delete;
  TStmt& operator=(const TStmt&) = delete;
  explicit operator bool() const { return s_ != nullptr; }
  sqlite3_stmt* get() const { return s_; }
  void Int(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
  void Text(int i, std::string_view v) {
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void Blob(int i, std::string_view v) {
    sqlite3_bind_blob(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  int Step() { return sqlite3_step(s_); }
  std::int64_t ColInt(int c) { return sqlite3_column_int64(s_, c); }
  std::string ColBytes(int c) { return std::string(ColView(c)); }
  // The column's bytes where SQLite keeps them (valid until the next step).
  std::string_view ColView(int c) {
    const void* p = sqlite3_column_blob(s_, c);
    const int n = sqlite3_column_bytes(s_, c);
    return p && n > 0 ? std::string_view(static_cast<const char*>(p), static_cast<std::size_t>(n))
                      : std::string_view();
  }

 private:
  sqlite3_stmt* s_;
  bool kept_;
};

const char* kSchema =
    "CREATE TABLE IF NOT EXISTS registry("
    " no INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    " record_size INTEGER NOT NULL, text_key INTEGER NOT NULL, doc_key INTEGER NOT NULL,"
    " barcode_key INTEGER NOT NULL, flag5 INTEGER NOT NULL, flag6 INTEGER NOT NULL,"
    " office_only INTEGER NOT NULL, xml_name TEXT NOT NULL);"
    // Each record beside its key, not inside it: the key (table, fp) is a
    // small index entry, the record's bytes a row of their own, so a lookup
    // by key compares keys of a few bytes and reads only the record it finds
    // (a record kept inside its key spills over into pages of its own that
    // every comparison on the way would read).
    "CREATE TABLE IF NOT EXISTS records("
    " tab INTEGER NOT NULL, fp INTEGER NOT NULL, data BLOB NOT NULL,"
    " PRIMARY KEY(tab, fp));"
    "CREATE TABLE IF NOT EXISTS texts("
    " text_key INTEGER NOT NULL, owner_fp INTEGER NOT NULL, text_fp INTEGER NOT NULL,"
    " PRIMARY KEY(text_key, owner_fp)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS passwords("
    " user_fp INTEGER PRIMARY KEY, salt BLOB NOT NULL, hash BLOB NOT NULL,"
    " iterations INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS server_values(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS removed_fps(tab INTEGER PRIMARY KEY, fp INTEGER NOT NULL);"
    // The indexed fields' values of every record (field: the field's offset
    // in the record), and the declaration each table's values were made
    // from.
    "CREATE TABLE IF NOT EXISTS record_index("
    " tab INTEGER NOT NULL, field INTEGER NOT NULL, value NOT NULL, fp INTEGER NOT NULL,"
    " PRIMARY KEY(tab, field, value, fp)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS record_index_decl(tab INTEGER PRIMARY KEY, fields TEXT NOT NULL);";

// Binds an index value to a statement's parameter.
void BindIndexValue(sqlite3_stmt* s, int i, const TIndexValue& v) {
  if (v.Type == 2)
    sqlite3_bind_text(s, i, v.Text.data(), static_cast<int>(v.Text.size()), SQLITE_TRANSIENT);
  else if (v.Type == 1)
    sqlite3_bind_double(s, i, v.Real);
  else
    sqlite3_bind_int64(s, i, v.Int);
}

// A record's bytes as the index reads them: an empty record (never stored
// by the server, but possible) has its values, all zero, kept like any
// other; an empty view means no record.
std::string_view AsIndexed(std::string_view data) {
  static const char zero = 0;
  return data.empty() ? std::string_view(&zero, 1) : data;
}

// Whether a field's values in Data lie in Range (the record-by-record
// comparison of a field that is not indexed).
bool FieldIn(const TIndexedField& field, std::string_view data, const TIndexRange& range) {
  for (const TIndexValue& v : IndexValuesOf({field}, data))
    if (v.In(range)) return true;
  return false;
}

}  // namespace

namespace {

// The read scope this thread is in: its store and its connection.
thread_local const TStandInStore* tlScopeStore = nullptr;
thread_local void* tlScopeConn = nullptr;

// Idle read connections kept for the next scopes.
constexpr std::size_t kIdleReaders = 16;

}  // namespace

TStandInStore::~TStandInStore() { Close(); }

TStandInStore::TConnection& TStandInStore::C() const {
  if (tlScopeStore == this && tlScopeConn) return *static_cast<TConnection*>(tlScopeConn);
  return main_;
}

bool TStandInStore::InReadScope() const { return tlScopeStore == this && tlScopeConn; }

const std::string& TStandInStore::LastError() const { return C().LastError; }

bool TStandInStore::Writable() {
  if (!InReadScope()) return true;
  C().LastError = "a request that only reads does not write";
  return false;
}

bool TStandInStore::Open(const std::string& file, std::string& error) {
  Close();
  // The writing connection, used by one thread at a time (the server's
  // lock admits one writer alone), so SQLite need not lock it on every call.
  if (sqlite3_open_v2(file.c_str(), &main_.Db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      StoreFilesVfs()) != SQLITE_OK) {
    error = main_.Db ? sqlite3_errmsg(main_.Db) : "out of memory";
    Close();
    return false;
  }
  file_ = file;
  ++opening_;
  everything_ = Touch();
  sqlite3_busy_timeout(main_.Db, 5000);
  if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=NORMAL;") || !Exec(kSchema) ||
      !KeepRecordsBesideKeys(error) || !PrepareIndexes(error)) {
    if (error.empty()) error = main_.LastError;
    Close();
    return false;
  }
  if (sqlite3_prepare_v2(main_.Db, "PRAGMA data_version", -1, &probe_, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(main_.Db);
    Close();
    return false;
  }
  StartCheckpoints();
  return true;
}

// Checkpoints: a commit appends the changed pages to the write-ahead log,
// which is all a write waits for (the log outlives a killed server; the
// file is brought up to date from it when it is opened again). Copying the
// log's pages into the file (a checkpoint, with its syncs) is done beside
// the writes by a thread of its own on a connection of its own, once the
// log holds kCheckpointFrames pages; only a log that grew far beyond that
// (the thread could not keep up) is checkpointed by the commit itself.
namespace {
constexpr int kCheckpointFrames = 1000;
constexpr int kCheckpointByCommitFrames = 16 * kCheckpointFrames;
}  // namespace

int TStandInStore::LogGrew(void* store, sqlite3* db, const char* name, int frames) {
  auto* self = static_cast<TStandInStore*>(store);
  if (frames >= kCheckpointByCommitFrames || !self->checkpointer_.joinable()) {
    sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
  }
  // The thread is woken once per kCheckpointFrames / 4 pages, not on
  // every commit.
  if (frames < self->checkpointAsked_) self->checkpointAsked_ = 0;
  if (frames >= kCheckpointFrames && frames >= self->checkpointAsked_ + kCheckpointFrames / 4) {
    self->checkpointAsked_ = frames;
    {
      std::lock_guard<std::mutex> g(self->checkpointMutex_);
      self->checkpointWanted_ = true;
    }
    self->checkpointCv_.notify_one();
  }
  return SQLITE_OK;
}

void TStandInStore::StartCheckpoints() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                      StoreFilesVfs()) != SQLITE_OK) {
    // Without a connection of its own the commits checkpoint themselves.
    if (db) sqlite3_close_v2(db);
    sqlite3_wal_autocheckpoint(main_.Db, kCheckpointFrames);
    return;
  }
  {
    std::lock_guard<std::mutex> g(checkpointMutex_);
    checkpointStop_ = false;
    checkpointWanted_ = false;
  }
  checkpointAsked_ = 0;
  checkpointer_ = std::thread([this, db] {
    std::unique_lock<std::mutex> g(checkpointMutex_);
    while (true) {
      checkpointCv_.wait(g, [&] { return checkpointStop_ || checkpointWanted_; });
      if (checkpointStop_) break;
      checkpointWanted_ = false;
      g.unlock();
      sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      g.lock();
    }
    g.unlock();
    sqlite3_close_v2(db);
  });
  sqlite3_wal_hook(main_.Db, &TStandInStore::LogGrew, this);
}

void TStandInStore::StopCheckpoints() {
  if (!checkpointer_.joinable()) return;
  {
    std::lock_guard<std::mutex> g(checkpointMutex_);
    checkpointStop_ = true;
  }
  checkpointCv_.notify_one();
  checkpointer_.join();
}

std::unique_ptr<TStandInStore::TConnection> TStandInStore::TakeReader() {
  {
    std::lock_guard<std::mutex> g(readersMutex_);
    while (!idleReaders_.empty()) {
      std::unique_ptr<TConnection> c = std::move(idleReaders_.back());
      idleReaders_.pop_back();
      if (c->Opening == opening_) return c;
      for (const auto& entry : c->Kept) sqlite3_finalize(entry.second);
      sqlite3_close_v2(c->Db);
    }
  }
  if (file_.empty() || !main_.Db) return nullptr;
  auto c = std::make_unique<TConnection>();
  c->Reader = true;
  c->Opening = opening_;
  // A connection of this thread's while its scope lasts; SQLite need not
  // lock it either. It never writes (query_only guards that as well).
  if (sqlite3_open_v2(file_.c_str(), &c->Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                      StoreFilesVfs()) != SQLITE_OK) {
    if (c->Db) sqlite3_close_v2(c->Db);
    return nullptr;
  }
  sqlite3_busy_timeout(c->Db, 5000);
  if (sqlite3_exec(c->Db, "PRAGMA query_only=1;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(c->Db);
    return nullptr;
  }
  return c;
}

void TStandInStore::GiveBackReader(std::unique_ptr<TConnection> c) {
  if (!c) return;
  c->Paused = false;
  c->LastError.clear();
  std::lock_guard<std::mutex> g(readersMutex_);
  if (c->Opening == opening_ && idleReaders_.size() < kIdleReaders && main_.Db) {
    idleReaders_.push_back(std::move(c));
    return;
  }
  for (const auto& entry : c->Kept) sqlite3_finalize(entry.second);
  sqlite3_close_v2(c->Db);
}

void TStandInStore::CloseReaders() {
  std::lock_guard<std::mutex> g(readersMutex_);
  for (auto& c : idleReaders_) {
    for (const auto& entry : c->Kept) sqlite3_finalize(entry.second);
    sqlite3_close_v2(c->Db);
  }
  idleReaders_.clear();
}

bool TStandInStore::StepKept(TConnection& c, const char* sql) {
  sqlite3_stmt* s = nullptr;
  for (const auto& [text, stmt] : c.Kept)
    if (text == sql) s = stmt;
  if (!s) {
    if (sqlite3_prepare_v2(c.Db, sql, -1, &s, nullptr) != SQLITE_OK) {
      sqlite3_finalize(s);
      return false;
    }
    c.Kept.emplace_back(sql, s);
  }
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool TStandInStore::FileVersion(std::int64_t& version) {
  std::lock_guard<std::mutex> g(probeMutex_);
  if (!probe_) return false;
  const bool ok = sqlite3_step(probe_) == SQLITE_ROW;
  if (ok) version = sqlite3_column_int64(probe_, 0);
  sqlite3_reset(probe_);
  return ok;
}

TStandInStore::TReadScope::TReadScope(TStandInStore& store) : store_(store) {
  // The file's version first, then the snapshot: a commit of another
  // program in between shows in the snapshot and moves the version the next
  // reader sees, so nothing read here is kept under an older version.
  std::int64_t version = -1;
  if (!store_.FileVersion(version)) return;
  conn_ = store_.TakeReader();
  if (!conn_) return;
  conn_->FileAtStart = version;
  conn_->Paused = false;
  // The read transaction begins with its first read: the snapshot is
  // taken now, before anything of the request is read. (The statements are
  // the connection's own, prepared once: a single record read costs little
  // more than their steps.)
  const bool begun =
      StepKept(*conn_, "BEGIN;") && StepKept(*conn_, "SELECT 1 FROM registry LIMIT 1");
  if (!begun) {
    sqlite3_exec(conn_->Db, "ROLLBACK;", nullptr, nullptr, nullptr);
    for (const auto& entry : conn_->Kept) sqlite3_finalize(entry.second);
    sqlite3_close_v2(conn_->Db);
    conn_.reset();
    return;
  }
  outerStore_ = tlScopeStore;
  outerConn_ = static_cast<TConnection*>(tlScopeConn);
  tlScopeStore = &store_;
  tlScopeConn = conn_.get();
}

TStandInStore::TReadScope::~TReadScope() {
  if (!conn_) return;
  tlScopeStore = outerStore_;
  tlScopeConn = outerConn_;
  // A read transaction that cannot be ended is dropped, so that the
  // connection goes back without one.
  if (!StepKept(*conn_, "COMMIT;"))
    sqlite3_exec(conn_->Db, "ROLLBACK;", nullptr, nullptr, nullptr);
  store_.GiveBackReader(std::move(conn_));
}

void TStandInStore::TReadScope::Paused() {
  if (conn_) conn_->Paused = true;
}

std::vector<std::string> TStandInStore::TakeNotes() {
  std::vector<std::string> out;
  out.swap(notes_);
  return out;
}

const std::vector<TIndexedField>* TStandInStore::IndexedOf(std::int32_t table) const {
  const auto it = indexed_.find(table);
  return it == indexed_.end() ? nullptr : &it->second;
}

bool TStandInStore::IsIndexed(std::int32_t table, std::int32_t offset) const {
  const auto* fields = IndexedOf(table);
  if (!fields) return false;
  for (const TIndexedField& f : *fields)
    if (f.Offset == offset) return true;
  return false;
}

bool TStandInStore::KeepRecordsBesideKeys(std::string& error) {
  // A file written before keeps its records inside their keys: they move,
  // in one transaction, into a table that keeps them beside their keys.
  bool inside = false;
  {
    TStmt s(Prepare("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'records'"));
    if (!s) return false;
    if (s.Step() == SQLITE_ROW) {
      const std::string sql = UpperText(s.ColBytes(0));
      inside = sql.find("WITHOUT ROWID") != std::string::npos;
    }
  }
  if (!inside) return true;
  if (!Begin()) {
    error = "cannot rebuild the records table: " + main_.LastError;
    return false;
  }
  std::int64_t moved = -1;
  bool ok = Exec("CREATE TABLE records_beside("
                 " tab INTEGER NOT NULL, fp INTEGER NOT NULL, data BLOB NOT NULL,"
                 " PRIMARY KEY(tab, fp));"
                 "INSERT INTO records_beside(tab, fp, data)"
                 " SELECT tab, fp, data FROM records ORDER BY tab, fp;");
  if (ok) moved = sqlite3_changes64(main_.Db);
  ok = ok && Exec("DROP TABLE records; ALTER TABLE records_beside RENAME TO records;");
  if (!ok || !Commit()) {
    error = "cannot rebuild the records table: " + main_.LastError;
    Rollback();
    return false;
  }
  notes_.push_back("records table rebuilt with each record beside its key: " +
                   std::to_string(moved) + " records");
  return true;
}

bool TStandInStore::PrepareIndexes(std::string& error) {
  indexed_.clear();
  struct TWanted {
    std::int32_t No;
    std::string Name, Signature;
  };
  std::vector<TWanted> wanted;
  for (const TRegisteredTable& t : LoadRegistry()) {
    const std::vector<TIndexedField> fields = IndexedFieldsOf(t.Name);
    if (!fields.empty()) indexed_[t.No] = fields;
    wanted.push_back({t.No, t.Name, IndexSignature(fields)});
  }
  // The tables whose stored indexes were made from another declaration (or
  // not at all: a data folder written before the tables had indexes).
  auto outOfDate = [&]() {
    std::map<std::int32_t, std::string> made;
    TStmt s(Prepare("SELECT tab, fields FROM record_index_decl"));
    if (s)
      while (s.Step() == SQLITE_ROW) made[static_cast<std::int32_t>(s.ColInt(0))] = s.ColBytes(1);
    std::vector<const TWanted*> out;
    for (const TWanted& w : wanted) {
      const auto it = made.find(w.No);
      if (it == made.end() ? !w.Signature.empty() : it->second != w.Signature) out.push_back(&w);
    }
    return out;
  };
  if (outOfDate().empty()) return true;
  // Looked at again inside the transaction: another connection to the file
  // may have built them meanwhile.
  if (!Begin()) {
    error = "cannot build the indexes: " + main_.LastError;
    return false;
  }
  for (const TWanted* w : outOfDate()) {
    if (!BuildIndex(w->No, w->Name, w->Signature)) {
      error = "cannot build the indexes of " + w->Name + ": " + main_.LastError;
      Rollback();
      return false;
    }
  }
  if (!Commit()) {
    error = "cannot build the indexes: " + main_.LastError;
    Rollback();
    return false;
  }
  return true;
}

bool TStandInStore::BuildIndex(std::int32_t table, const std::string& name,
                               const std::string& signature) {
  TableTouched(table);
  {
    TStmt clear(Prepare("DELETE FROM record_index WHERE tab = ?"));
    if (!clear) return false;
    clear.Int(1, table);
    if (clear.Step() != SQLITE_DONE) return false;
  }
  std::int64_t records = 0;
  if (const auto* fields = IndexedOf(table)) {
    TStmt s(Prepare("SELECT fp, data FROM records WHERE tab = ? ORDER BY fp"));
    if (!s) return false;
    s.Int(1, table);
    while (s.Step() == SQLITE_ROW) {
      const auto fp = static_cast<std::int32_t>(s.ColInt(0));
      for (const TIndexValue& v : IndexValuesOf(*fields, s.ColView(1)))
        if (!IndexWrite(true, table, fp, v)) return false;
      ++records;
    }
  }
  TStmt decl(Prepare("INSERT OR REPLACE INTO record_index_decl(tab, fields) VALUES(?,?)"));
  if (!decl) return false;
  decl.Int(1, table);
  decl.Text(2, signature);
  if (decl.Step() != SQLITE_DONE) return false;
  if (records > 0)
    notes_.push_back("indexes of " + name + " built: " + std::to_string(records) + " records (" +
                     (signature.empty() ? std::string("none") : signature) + ")");
  return true;
}

bool TStandInStore::IndexWrite(bool insert, std::int32_t table, std::int32_t fp,
                               const TIndexValue& v) {
  TStmt s(Kept(insert ? "INSERT OR IGNORE INTO record_index(tab, field, value, fp) VALUES(?,?,?,?)"
                      : "DELETE FROM record_index WHERE tab = ? AND field = ? AND value = ? AND fp = ?"),
          true);
  if (!s) return false;
  s.Int(1, table);
  s.Int(2, v.Field);
  BindIndexValue(s.get(), 3, v);
  s.Int(4, fp);
  if (s.Step() == SQLITE_DONE) return true;
  C().LastError = sqlite3_errmsg(Db());
  return false;
}

bool TStandInStore::ReindexRecord(std::int32_t table, std::int32_t fp, std::string_view oldData,
                                  std::string_view newData) {
  const auto* fields = IndexedOf(table);
  if (!fields) return true;
  const std::vector<TIndexValue> was =
      oldData.empty() ? std::vector<TIndexValue>{} : IndexValuesOf(*fields, oldData);
  const std::vector<TIndexValue> now =
      newData.empty() ? std::vector<TIndexValue>{} : IndexValuesOf(*fields, newData);
  auto holds = [](const std::vector<TIndexValue>& in, const TIndexValue& v) {
    return std::find(in.begin(), in.end(), v) != in.end();
  };
  for (const TIndexValue& v : was)
    if (!holds(now, v) && !IndexWrite(false, table, fp, v)) return false;
  for (const TIndexValue& v : now)
    if (!holds(was, v) && !IndexWrite(true, table, fp, v)) return false;
  return true;
}

void TStandInStore::Close() {
  everything_ = Touch();
  depth_ = 0;
  StopCheckpoints();
  CloseReaders();
  {
    std::lock_guard<std::mutex> g(probeMutex_);
    if (probe_) sqlite3_finalize(probe_);
    probe_ = nullptr;
  }
  FinalizeKept();
  if (main_.Db) sqlite3_close_v2(main_.Db);
  main_.Db = nullptr;
  ++opening_;
}

bool TStandInStore::Exec(const char* sql) {
  if (!Db()) return false;
  char* msg = nullptr;
  if (sqlite3_exec(Db(), sql, nullptr, nullptr, &msg) != SQLITE_OK) {
    C().LastError = msg ? msg : "sqlite error";
    sqlite3_free(msg);
    return false;
  }
  return true;
}

sqlite3_stmt* TStandInStore::Prepare(const char* sql) {
  if (!Db()) return nullptr;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(Db(), sql, -1, &s, nullptr) != SQLITE_OK) {
    C().LastError = sqlite3_errmsg(Db());
    return nullptr;
  }
  return s;
}

sqlite3_stmt* TStandInStore::Kept(const char* sql) {
  TConnection& c = C();
  for (const auto& [text, stmt] : c.Kept)
    if (text == sql) return stmt;
  sqlite3_stmt* s = Prepare(sql);
  if (s) c.Kept.emplace_back(sql, s);
  return s;
}

void TStandInStore::FinalizeKept() {
  for (const auto& entry : main_.Kept) sqlite3_finalize(entry.second);
  main_.Kept.clear();
}

// Transactions nest: inside an open one, Begin sets a savepoint that
// Commit releases and Rollback goes back to, so that what a change writes
// and what follows from it (a record and the follow-ups of its hooks)
// reach the file in the outermost transaction's one commit. The statements
// are prepared once and kept (every write runs them).
namespace {
struct TSavepointSql {
  std::string Set, Release, Back;
};
const TSavepointSql& SavepointSql(std::int32_t depth) {
  static const std::vector<TSavepointSql> kNames = [] {
    std::vector<TSavepointSql> out;
    for (int i = 0; i < 64; ++i) {
      const std::string name = "nested" + std::to_string(i);
      out.push_back({"SAVEPOINT " + name, "RELEASE " + name, "ROLLBACK TO " + name});
    }
    return out;
  }();
  return kNames[static_cast<std::size_t>(depth) % kNames.size()];
}
}  // namespace

bool TStandInStore::ExecKept(const char* sql) {
  TConnection& c = C();
  if (!c.Db) return false;
  if (StepKept(c, sql)) return true;
  c.LastError = sqlite3_errmsg(c.Db);
  return false;
}

bool TStandInStore::Begin() {
  if (!Writable()) return false;
  if (depth_ > 0) {
    if (depth_ >= 64) {
      C().LastError = "transactions nested too deep";
      return false;
    }
    if (!ExecKept(SavepointSql(depth_).Set.c_str())) return false;
    ++depth_;
    return true;
  }
  if (!ExecKept("BEGIN IMMEDIATE;")) return false;
  depth_ = 1;
  return true;
}

bool TStandInStore::Commit() {
  if (!Writable()) return false;
  if (depth_ > 1) {
    if (!ExecKept(SavepointSql(depth_ - 1).Release.c_str())) return false;
    --depth_;
    return true;
  }
  if (!ExecKept("COMMIT;")) return false;
  depth_ = 0;
  return true;
}

void TStandInStore::Rollback() {
  if (!Writable()) return;
  // What the transaction wrote is gone again: whatever was made from the
  // records in between must not be reused.
  everything_ = Touch();
  if (depth_ > 1) {
    const TSavepointSql& sp = SavepointSql(depth_ - 1);
    ExecKept(sp.Back.c_str());
    ExecKept(sp.Release.c_str());
    --depth_;
    return;
  }
  Exec("ROLLBACK;");
  depth_ = 0;
}

bool TStandInStore::InTransaction() const { return depth_ > 0; }

void TStandInStore::TableTouched(std::int32_t table) { tableChanged_[table] = Touch(); }

bool TStandInStore::ChangeStamp(std::int32_t table, bool texts, TStoreStamp& stamp) {
  stamp = TStoreStamp{};
  // The file's version: it changes when another connection has committed
  // to the file since the writing connection last looked (this store's own
  // writes are counted below). A read scope has the version its snapshot
  // began with; once its request let go of the lock, it cannot tell.
  if (InReadScope()) {
    const TConnection& c = C();
    if (c.Paused) return false;
    stamp.File = c.FileAtStart;
  } else if (!FileVersion(stamp.File)) {
    return false;
  }
  stamp.Own = everything_;
  auto it = tableChanged_.find(table);
  if (it != tableChanged_.end()) stamp.Own = std::max(stamp.Own, it->second);
  if (texts) stamp.Own = std::max(stamp.Own, textsChanged_);
  return true;
}

std::vector<TRegisteredTable> TStandInStore::LoadRegistry() {
  std::vector<TRegisteredTable> out;
  TStmt s(Prepare("SELECT no, name, record_size, text_key, doc_key, barcode_key, flag5, flag6,"
                  " office_only, xml_name FROM registry ORDER BY no"));
  if (!s) return out;
  while (s.Step() == SQLITE_ROW) {
    TRegisteredTable t;
    t.No = static_cast<std::int32_t>(s.ColInt(0));
    t.Name = s.ColBytes(1);
    t.RecordSize = static_cast<std::int32_t>(s.ColInt(2));
    t.TextKey = static_cast<std::int32_t>(s.ColInt(3));
    t.DocKey = static_cast<std::int32_t>(s.ColInt(4));
    t.BarcodeKey = static_cast<std::int32_t>(s.ColInt(5));
    t.Flag5 = s.ColInt(6) != 0;
    t.Flag6 = s.ColInt(7) != 0;
    t.OfficeOnly = s.ColInt(8) != 0;
    t.XmlName = s.ColBytes(9);
    out.push_back(std::move(t));
  }
  return out;
}

bool TStandInStore::AddTable(const TRegisteredTable& t) {
  if (!Writable()) return false;
  everything_ = Touch();
  TStmt s(Prepare("INSERT INTO registry(no, name, record_size, text_key, doc_key, barcode_key,"
                  " flag5, flag6, office_only, xml_name) VALUES(?,?,?,?,?,?,?,?,?,?)"));
  if (!s) return false;
  s.Int(1, t.No);
  s.Text(2, t.Name);
  s.Int(3, t.RecordSize);
  s.Int(4, t.TextKey);
  s.Int(5, t.DocKey);
  s.Int(6, t.BarcodeKey);
  s.Int(7, t.Flag5);
  s.Int(8, t.Flag6);
  s.Int(9, t.OfficeOnly);
  s.Text(10, t.XmlName);
  if (s.Step() != SQLITE_DONE) return false;
  // A new table's indexes start with its first record.
  const std::vector<TIndexedField> fields = IndexedFieldsOf(t.Name);
  if (!fields.empty()) indexed_[t.No] = fields;
  return BuildIndex(t.No, t.Name, IndexSignature(fields));
}

bool TStandInStore::SetRecordSize(std::int32_t no, std::int32_t size) {
  if (!Writable()) return false;
  everything_ = Touch();
  TStmt s(Prepare("UPDATE registry SET record_size = ? WHERE no = ?"));
  if (!s) return false;
  s.Int(1, size);
  s.Int(2, no);
  return s.Step() == SQLITE_DONE;
}

bool TStandInStore::GetRecord(std::int32_t table, std::int32_t fp, std::string& data) {
  data.clear();
  TStmt s(Kept("SELECT data FROM records WHERE tab = ? AND fp = ?"), true);
  if (!s) return false;
  s.Int(1, table);
  s.Int(2, fp);
  if (s.Step() != SQLITE_ROW) return false;
  data.assign(s.ColView(0));
  return true;
}

bool TStandInStore::PutRecord(std::int32_t table, std::int32_t fp, std::string_view data) {
  if (!Writable()) return false;
  TableTouched(table);
  const bool indexed = IndexedOf(table) != nullptr;
  // The record and its indexed values change together: outside a
  // transaction of the caller's, in one of their own.
  const bool own = indexed && sqlite3_get_autocommit(Db()) != 0;
  if (own && !Begin()) return false;
  std::string old;
  const bool had = indexed && GetRecord(table, fp, old);
  bool ok = false;
  {
    // A stored record is changed where it lies (its row and key stay).
    TStmt s(Kept("INSERT INTO records(tab, fp, data) VALUES(?,?,?)"
                 " ON CONFLICT(tab, fp) DO UPDATE SET data = excluded.data"),
            true);
    if (s) {
      s.Int(1, table);
      s.Int(2, fp);
      s.Blob(3, data);
      ok = s.Step() == SQLITE_DONE;
      if (!ok) C().LastError = sqlite3_errmsg(Db());
    }
  }
  ok = ok && (!indexed || ReindexRecord(table, fp, had ? AsIndexed(old) : std::string_view(),
                                        AsIndexed(data)));
  if (own) {
    if (ok && Commit()) return true;
    Rollback();
    return false;
  }
  return ok;
}

std::int32_t TStandInStore::MaxFp(std::int32_t table) {
  // A record removed at the end of the table keeps its number taken.
  TStmt s(Kept("SELECT MAX(COALESCE((SELECT MAX(fp) FROM records WHERE tab = ?1), 0),"
               " COALESCE((SELECT fp FROM removed_fps WHERE tab = ?1), 0))"),
          true);
  if (!s) return 0;
  s.Int(1, table);
  return s.Step() == SQLITE_ROW ? static_cast<std::int32_t>(s.ColInt(0)) : 0;
}

bool TStandInStore::RemoveRecord(std::int32_t table, std::int32_t fp) {
  if (!Writable()) return false;
  TableTouched(table);
  if (IndexedOf(table)) {
    const bool own = sqlite3_get_autocommit(Db()) != 0;
    if (own && !Begin()) return false;
    std::string old;
    bool ok = true;
    if (GetRecord(table, fp, old))
      ok = ReindexRecord(table, fp, AsIndexed(old), std::string_view());
    ok = ok && RemoveRecordRow(table, fp);
    if (own) {
      if (ok && Commit()) return true;
      Rollback();
      return false;
    }
    return ok;
  }
  return RemoveRecordRow(table, fp);
}

bool TStandInStore::RemoveRecordRow(std::int32_t table, std::int32_t fp) {
  TStmt mark(Kept("INSERT INTO removed_fps(tab, fp) VALUES(?1, ?2)"
                  " ON CONFLICT(tab) DO UPDATE SET fp = MAX(fp, excluded.fp)"),
             true);
  TStmt remove(Kept("DELETE FROM records WHERE tab = ? AND fp = ?"), true);
  if (!mark || !remove) return false;
  mark.Int(1, table);
  mark.Int(2, fp);
  remove.Int(1, table);
  remove.Int(2, fp);
  if (mark.Step() == SQLITE_DONE && remove.Step() == SQLITE_DONE) return true;
  C().LastError = sqlite3_errmsg(Db());
  return false;
}

std::int64_t TStandInStore::ClearEditFlags() {
  // Bits 2 (new record being edited) and 3 (copy) of the flags byte, the
  // first byte of every record, belong to an edit and never to a stored
  // record: either set makes the byte's low hex digit 4 or more.
  if (!Writable()) return -1;
  everything_ = Touch();
  std::vector<std::tuple<std::int32_t, std::int32_t, std::string>> flagged;
  {
    TStmt s(Prepare("SELECT tab, fp, data FROM records WHERE"
                    " substr(hex(substr(data, 1, 1)), 2, 1) NOT IN ('', '0', '1', '2', '3')"));
    if (!s) return -1;
    while (s.Step() == SQLITE_ROW)
      flagged.emplace_back(static_cast<std::int32_t>(s.ColInt(0)),
                           static_cast<std::int32_t>(s.ColInt(1)), s.ColBytes(2));
  }
  if (flagged.empty()) return 0;
  if (!Begin()) return -1;
  for (auto& [table, fp, data] : flagged) {
    data[0] = static_cast<char>(static_cast<std::uint8_t>(data[0]) & ~0x0Cu);
    if (!PutRecord(table, fp, data)) {
      Rollback();
      return -1;
    }
  }
  if (!Commit()) {
    Rollback();
    return -1;
  }
  return static_cast<std::int64_t>(flagged.size());
}

bool TStandInStore::NextRecord(std::int32_t table, std::int32_t from, std::int32_t step,
                               std::int32_t& fp, std::string& data) {
  const char* sql;
  if (step >= 0)
    sql = "SELECT fp, data FROM records WHERE tab = ? AND fp > ? ORDER BY fp LIMIT 1";
  else if (from <= 0)
    sql = "SELECT fp, data FROM records WHERE tab = ? ORDER BY fp DESC LIMIT 1";
  else
    sql = "SELECT fp, data FROM records WHERE tab = ? AND fp < ? ORDER BY fp DESC LIMIT 1";
  TStmt s(Kept(sql), true);
  if (!s) return false;
  s.Int(1, table);
  if (step >= 0 || from > 0) s.Int(2, from);
  if (s.Step() != SQLITE_ROW) return false;
  fp = static_cast<std::int32_t>(s.ColInt(0));
  data.assign(s.ColView(1));
  return true;
}

void TStandInStore::ForEachRecord(
    std::int32_t table, const std::function<bool(std::int32_t, std::string_view)>& visit) {
  ForEachRecordAfter(table, 0, visit);
}

namespace {
// A walk of more records than this through a read of its own reads the
// file in large pieces.
constexpr std::int64_t kReadAheadFrom = 4096;
}  // namespace

void TStandInStore::ForEachRecordAfter(
    std::int32_t table, std::int32_t afterFp,
    const std::function<bool(std::int32_t, std::string_view)>& visit) {
  // A long walk of a request that only reads reads the file in large
  // pieces (each page is copied from the piece read last), on its own read
  // connection and only while the walk lasts (StoreFiles.h).
  struct TReadAhead {
    sqlite3* Db = nullptr;
    ~TReadAhead() {
      if (Db) sqlite3_file_control(Db, "main", kStoreReadAheadOff, nullptr);
    }
  } readAhead;
  if (InReadScope() && static_cast<std::int64_t>(MaxFp(table)) - afterFp >= kReadAheadFrom &&
      sqlite3_file_control(Db(), "main", kStoreReadAheadOn, nullptr) == SQLITE_OK)
    readAhead.Db = Db();
  TStmt s(Prepare("SELECT fp, data FROM records WHERE tab = ? AND fp > ? ORDER BY fp"));
  if (!s) return;
  s.Int(1, table);
  s.Int(2, afterFp);
  while (s.Step() == SQLITE_ROW) {
    const auto fp = static_cast<std::int32_t>(s.ColInt(0));
    visited_.fetch_add(1, std::memory_order_relaxed);
    if (!visit(fp, s.ColView(1))) break;
  }
}

std::int32_t TStandInStore::TextFp(std::int32_t textKey, std::int32_t ownerFp) {
  TStmt s(Kept("SELECT text_fp FROM texts WHERE text_key = ? AND owner_fp = ?"), true);
  if (!s) return 0;
  s.Int(1, textKey);
  s.Int(2, ownerFp);
  return s.Step() == SQLITE_ROW ? static_cast<std::int32_t>(s.ColInt(0)) : 0;
}

bool TStandInStore::SetTextFp(std::int32_t textKey, std::int32_t ownerFp, std::int32_t textFp) {
  if (!Writable()) return false;
  textsChanged_ = Touch();
  TStmt s(Kept("INSERT OR REPLACE INTO texts(text_key, owner_fp, text_fp) VALUES(?,?,?)"), true);
  if (!s) return false;
  s.Int(1, textKey);
  s.Int(2, ownerFp);
  s.Int(3, textFp);
  return s.Step() == SQLITE_DONE;
}

bool TStandInStore::DeleteTextFp(std::int32_t textKey, std::int32_t ownerFp) {
  if (!Writable()) return false;
  textsChanged_ = Touch();
  TStmt s(Kept("DELETE FROM texts WHERE text_key = ? AND owner_fp = ?"), true);
  if (!s) return false;
  s.Int(1, textKey);
  s.Int(2, ownerFp);
  return s.Step() == SQLITE_DONE;
}

std::vector<std::int32_t> TStandInStore::TextOwnerFps(std::int32_t textKey) {
  std::vector<std::int32_t> out;
  TStmt s(Prepare("SELECT owner_fp FROM texts WHERE text_key = ? AND text_fp > 0 ORDER BY owner_fp"));
  if (!s) return out;
  s.Int(1, textKey);
  while (s.Step() == SQLITE_ROW) out.push_back(static_cast<std::int32_t>(s.ColInt(0)));
  return out;
}

bool TStandInStore::GetPassword(std::int32_t userFp, TPasswordHash& hash) {
  hash = TPasswordHash{};
  TStmt s(Kept("SELECT salt, hash, iterations FROM passwords WHERE user_fp = ?"), true);
  if (!s) return false;
  s.Int(1, userFp);
  if (s.Step() != SQLITE_ROW) return false;
  hash.Salt = s.ColBytes(0);
  hash.Hash = s.ColBytes(1);
  hash.Iterations = static_cast<std::int32_t>(s.ColInt(2));
  return true;
}

bool TStandInStore::PutPassword(std::int32_t userFp, const TPasswordHash& hash) {
  if (!Writable()) return false;
  TStmt s(Prepare("INSERT OR REPLACE INTO passwords(user_fp, salt, hash, iterations)"
                  " VALUES(?,?,?,?)"));
  if (!s) return false;
  s.Int(1, userFp);
  s.Blob(2, hash.Salt);
  s.Blob(3, hash.Hash);
  s.Int(4, hash.Iterations);
  return s.Step() == SQLITE_DONE;
}

bool TStandInStore::DeletePassword(std::int32_t userFp) {
  if (!Writable()) return false;
  TStmt s(Prepare("DELETE FROM passwords WHERE user_fp = ?"));
  if (!s) return false;
  s.Int(1, userFp);
  return s.Step() == SQLITE_DONE;
}

std::string TStandInStore::GetValue(const std::string& key, const std::string& defaultValue) {
  TStmt s(Kept("SELECT value FROM server_values WHERE key = ?"), true);
  if (!s) return defaultValue;
  s.Text(1, key);
  return s.Step() == SQLITE_ROW ? s.ColBytes(0) : defaultValue;
}

bool TStandInStore::PutValue(const std::string& key, const std::string& value) {
  if (!Writable()) return false;
  TStmt s(Kept("INSERT OR REPLACE INTO server_values(key, value) VALUES(?,?)"), true);
  if (!s) return false;
  s.Text(1, key);
  s.Text(2, value);
  return s.Step() == SQLITE_DONE;
}

std::int32_t TStandInStore::RemoveRecordsFrom(std::int32_t table, std::int32_t fp) {
  if (!Writable()) return -1;
  TableTouched(table);
  if (const auto* fields = IndexedOf(table)) {
    // The cut records' indexed values go with them, in one transaction.
    const bool own = sqlite3_get_autocommit(Db()) != 0;
    if (own && !Begin()) return -1;
    std::vector<std::pair<std::int32_t, std::vector<TIndexValue>>> cut;
    {
      TStmt s(Prepare("SELECT fp, data FROM records WHERE tab = ? AND fp >= ? ORDER BY fp"));
      if (s) {
        s.Int(1, table);
        s.Int(2, fp);
        while (s.Step() == SQLITE_ROW)
          cut.emplace_back(static_cast<std::int32_t>(s.ColInt(0)), IndexValuesOf(*fields, s.ColView(1)));
      }
    }
    bool ok = true;
    for (const auto& [f, values] : cut)
      for (const TIndexValue& v : values) ok = ok && IndexWrite(false, table, f, v);
    const std::int32_t removed = ok ? RemoveRecordRowsFrom(table, fp) : -1;
    if (own) {
      if (removed >= 0 && Commit()) return removed;
      Rollback();
      return -1;
    }
    return removed;
  }
  return RemoveRecordRowsFrom(table, fp);
}

std::int32_t TStandInStore::RemoveRecordRowsFrom(std::int32_t table, std::int32_t fp) {
  // The file cut at a position: its numbers from there on are free again.
  TStmt free(Prepare("UPDATE removed_fps SET fp = MIN(fp, ?2 - 1) WHERE tab = ?1"));
  TStmt s(Prepare("DELETE FROM records WHERE tab = ?1 AND fp >= ?2"));
  if (!free || !s) return -1;
  for (TStmt* t : {&free, &s}) {
    t->Int(1, table);
    t->Int(2, fp);
  }
  if (free.Step() != SQLITE_DONE || s.Step() != SQLITE_DONE) {
    C().LastError = sqlite3_errmsg(Db());
    return -1;
  }
  return static_cast<std::int32_t>(sqlite3_changes(Db()));
}

bool TStandInStore::ViaIndex(std::int32_t table, const TIndexedField& field,
                            const TIndexRange& range) const {
  bool viaIndex = false;
  if (const auto* fields = IndexedOf(table))
    for (const TIndexedField& f : *fields)
      viaIndex = viaIndex || (f.Offset == field.Offset && f.Kind == field.Kind &&
                              f.Bytes == field.Bytes && f.Count == field.Count &&
                              f.Stride == field.Stride);
  // An array's zero elements are not kept: a range that holds zero is
  // looked for record by record.
  if (viaIndex && field.Count > 1 && !range.IsText && range.From <= 0 && range.To >= 0)
    viaIndex = false;
  return viaIndex;
}

namespace {

// Binds the part of an index lookup that every statement of it shares:
// ?1 table, ?2 field, ?3 (and ?4) the range, ?5 the record after which
// the walk goes on.
void BindLookup(sqlite3_stmt* s, std::int32_t table, const TIndexedField& field,
                const TIndexRange& range, std::int32_t afterFp, int afterAt = 5) {
  sqlite3_bind_int64(s, 1, table);
  sqlite3_bind_int64(s, 2, field.Offset);
  if (range.IsText) {
    sqlite3_bind_text(s, 3, range.Text.data(), static_cast<int>(range.Text.size()),
                      SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_double(s, 3, range.From);
    if (afterAt != 4) sqlite3_bind_double(s, 4, range.To);
  }
  sqlite3_bind_int64(s, afterAt, afterFp);
}

// A walk through the index costs a lookup by key per record; reading the
// table from end to end costs a step per record. Beyond this share of a
// table's records (and for tables of more than a few pages), the table is
// read whole and each record's field compared.
constexpr std::int64_t kWholeTableShare = 4;  // one record in four
constexpr std::int64_t kWholeTableFrom = 4096;

}  // namespace

std::int64_t TStandInStore::CountRecordsWhere(std::int32_t table, const TIndexedField& field,
                                              const TIndexRange& range, std::int32_t afterFp,
                                              std::int64_t cap) {
  if (range.Empty()) return 0;
  if (!ViaIndex(table, field, range)) return -1;
  // An array holds a record once per element in range: a range of several
  // values counts its entries, at most that many records.
  TStmt s(Kept(range.IsText ? "SELECT count(*) FROM (SELECT 1 FROM record_index WHERE tab = ?1"
                              " AND field = ?2 AND value = ?3 AND fp > ?5 LIMIT ?6)"
                            : "SELECT count(*) FROM (SELECT 1 FROM record_index WHERE tab = ?1"
                              " AND field = ?2 AND value >= ?3 AND value <= ?4 AND fp > ?5"
                              " LIMIT ?6)"),
          true);
  if (!s) return -1;
  BindLookup(s.get(), table, field, range, afterFp);
  sqlite3_bind_int64(s.get(), 6, cap < 0 ? std::numeric_limits<std::int64_t>::max() : cap);
  if (s.Step() != SQLITE_ROW) return -1;
  return s.ColInt(0);
}

namespace {

// The statements of an indexed lookup, kept with each connection: a list
// that looks up the lines of each of its records runs them many times.
constexpr const char* kWhereOneValue =
    "SELECT i.fp, r.data FROM record_index i CROSS JOIN records r"
    " ON r.tab = i.tab AND r.fp = i.fp WHERE i.tab = ?1 AND i.field = ?2"
    " AND i.value = ?3 AND i.fp > ?4 ORDER BY i.fp";
constexpr const char* kWhereRange =
    "SELECT fp FROM record_index WHERE tab = ?1 AND field = ?2"
    " AND value >= ?3 AND value <= ?4 AND fp > ?5";
constexpr const char* kWhereRead = "SELECT data FROM records WHERE tab = ?1 AND fp = ?2";

}  // namespace

sqlite3_stmt* TStandInStore::KeptIdle(const char* sql, bool& kept) {
  // A lookup made from inside the visitor of another one (the lines of
  // each record of a walk) finds the kept statement still stepping: it
  // gets one of its own, freed after it.
  sqlite3_stmt* s = Kept(sql);
  kept = s != nullptr && sqlite3_stmt_busy(s) == 0;
  return kept ? s : Prepare(sql);
}

void TStandInStore::ForEachRecordWhere(
    std::int32_t table, const TIndexedField& field, const TIndexRange& range,
    const std::function<bool(std::int32_t, std::string_view)>& visit, std::int32_t afterFp) {
  if (range.Empty()) return;
  auto wholeTable = [&] {
    ForEachRecordAfter(table, afterFp, [&](std::int32_t fp, std::string_view data) {
      return !FieldIn(field, AsIndexed(data), range) || visit(fp, data);
    });
  };
  if (!ViaIndex(table, field, range)) {
    wholeTable();
    return;
  }
  // Many of the remaining records in range: the table read whole is
  // cheaper (the answer is the same: the index holds what the records'
  // fields hold). A lookup of a few records, the common one, is told by a
  // short count and goes on through the index at once.
  constexpr std::int64_t few = kWholeTableFrom / kWholeTableShare;
  if (CountRecordsWhere(table, field, range, afterFp, few) >= few) {
    const std::int64_t remaining = static_cast<std::int64_t>(MaxFp(table)) - afterFp;
    const std::int64_t cap = remaining / kWholeTableShare + 1;
    if (remaining >= kWholeTableFrom &&
        CountRecordsWhere(table, field, range, afterFp, cap) >= cap) {
      wholeTable();
      return;
    }
  }
  // One value: the index holds its records in record order, and each is
  // read by its key as the index walk reaches it (nothing is gathered
  // first, so a walk that goes on after a pause reads only what is left).
  if (range.IsText || range.From == range.To) {
    bool kept = false;
    sqlite3_stmt* st = KeptIdle(kWhereOneValue, kept);
    TStmt s(st, kept);
    if (!s) return;
    BindLookup(s.get(), table, field, range, afterFp, 4);
    while (s.Step() == SQLITE_ROW) {
      const auto fp = static_cast<std::int32_t>(s.ColInt(0));
      visited_.fetch_add(1, std::memory_order_relaxed);
      if (!visit(fp, s.ColView(1))) break;
    }
    return;
  }
  // A range of values: the index holds its records by value, so their
  // numbers (a few bytes each) are gathered and put in order first, then
  // each record read by its key.
  std::vector<std::int32_t> fps;
  {
    bool kept = false;
    sqlite3_stmt* st = KeptIdle(kWhereRange, kept);
    TStmt s(st, kept);
    if (!s) return;
    BindLookup(s.get(), table, field, range, afterFp);
    while (s.Step() == SQLITE_ROW) fps.push_back(static_cast<std::int32_t>(s.ColInt(0)));
  }
  std::sort(fps.begin(), fps.end());
  fps.erase(std::unique(fps.begin(), fps.end()), fps.end());
  bool keptRead = false;
  sqlite3_stmt* rd = KeptIdle(kWhereRead, keptRead);
  TStmt read(rd, keptRead);
  if (!read) return;
  for (const std::int32_t fp : fps) {
    read.Int(1, table);
    read.Int(2, fp);
    if (read.Step() == SQLITE_ROW) {
      visited_.fetch_add(1, std::memory_order_relaxed);
      if (!visit(fp, read.ColView(0))) return;
    }
    sqlite3_reset(read.get());
  }
}

bool TStandInStore::MaxIndexedValue(std::int32_t table, std::int32_t offset, double& max) {
  max = 0;
  if (!IsIndexed(table, offset)) return false;
  TStmt s(Kept("SELECT MAX(value) FROM record_index WHERE tab = ? AND field = ?"), true);
  if (!s) return false;
  s.Int(1, table);
  s.Int(2, offset);
  if (s.Step() != SQLITE_ROW) return false;
  const int type = sqlite3_column_type(s.get(), 0);
  if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return false;
  max = sqlite3_column_double(s.get(), 0);
  return true;
}
