#include "standin/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <tuple>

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
    "CREATE TABLE IF NOT EXISTS records("
    " tab INTEGER NOT NULL, fp INTEGER NOT NULL, data BLOB NOT NULL,"
    " PRIMARY KEY(tab, fp)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS texts("
    " text_key INTEGER NOT NULL, owner_fp INTEGER NOT NULL, text_fp INTEGER NOT NULL,"
    " PRIMARY KEY(text_key, owner_fp)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS passwords("
    " user_fp INTEGER PRIMARY KEY, salt BLOB NOT NULL, hash BLOB NOT NULL,"
    " iterations INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS server_values(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS removed_fps(tab INTEGER PRIMARY KEY, fp INTEGER NOT NULL);";

}  // namespace

TStandInStore::~TStandInStore() { Close(); }

bool TStandInStore::Open(const std::string& file, std::string& error) {
  Close();
  // One connection, used by one thread at a time (the server serialises
  // every call), so SQLite need not lock it on every call.
  if (sqlite3_open_v2(file.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    error = db_ ? sqlite3_errmsg(db_) : "out of memory";
    Close();
    return false;
  }
  everything_ = Touch();
  sqlite3_busy_timeout(db_, 5000);
  if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=NORMAL;") || !Exec(kSchema)) {
    error = lastError_;
    Close();
    return false;
  }
  return true;
}

void TStandInStore::Close() {
  everything_ = Touch();
  FinalizeKept();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool TStandInStore::Exec(const char* sql) {
  if (!db_) return false;
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
    lastError_ = msg ? msg : "sqlite error";
    sqlite3_free(msg);
    return false;
  }
  return true;
}

sqlite3_stmt* TStandInStore::Prepare(const char* sql) {
  if (!db_) return nullptr;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
    lastError_ = sqlite3_errmsg(db_);
    return nullptr;
  }
  return s;
}

sqlite3_stmt* TStandInStore::Kept(const char* sql) {
  for (const auto& [text, stmt] : kept_)
    if (text == sql) return stmt;
  sqlite3_stmt* s = Prepare(sql);
  if (s) kept_.emplace_back(sql, s);
  return s;
}

void TStandInStore::FinalizeKept() {
  for (const auto& entry : kept_) sqlite3_finalize(entry.second);
  kept_.clear();
}

bool TStandInStore::Begin() { return Exec("BEGIN IMMEDIATE;"); }
bool TStandInStore::Commit() { return Exec("COMMIT;"); }
void TStandInStore::Rollback() {
  // What the transaction wrote is gone again: whatever was made from the
  // records in between must not be reused.
  everything_ = Touch();
  Exec("ROLLBACK;");
}

void TStandInStore::TableTouched(std::int32_t table) { tableChanged_[table] = Touch(); }

bool TStandInStore::ChangeStamp(std::int32_t table, bool texts, TStoreStamp& stamp) {
  stamp = TStoreStamp{};
  // The file's version: it changes when another connection has committed
  // to the file since this one last looked (this store's own writes are
  // counted below).
  TStmt s(Kept("PRAGMA data_version"), true);
  if (!s || s.Step() != SQLITE_ROW) return false;
  stamp.File = s.ColInt(0);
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
  return s.Step() == SQLITE_DONE;
}

bool TStandInStore::SetRecordSize(std::int32_t no, std::int32_t size) {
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
  TableTouched(table);
  TStmt s(Kept("INSERT OR REPLACE INTO records(tab, fp, data) VALUES(?,?,?)"), true);
  if (!s) return false;
  s.Int(1, table);
  s.Int(2, fp);
  s.Blob(3, data);
  if (s.Step() == SQLITE_DONE) return true;
  lastError_ = sqlite3_errmsg(db_);
  return false;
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
  TableTouched(table);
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
  lastError_ = sqlite3_errmsg(db_);
  return false;
}

std::int64_t TStandInStore::ClearEditFlags() {
  // Bits 2 (new record being edited) and 3 (copy) of the flags byte, the
  // first byte of every record, belong to an edit and never to a stored
  // record: either set makes the byte's low hex digit 4 or more.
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
  TStmt s(Prepare("SELECT fp, data FROM records WHERE tab = ? ORDER BY fp"));
  if (!s) return;
  s.Int(1, table);
  while (s.Step() == SQLITE_ROW) {
    const auto fp = static_cast<std::int32_t>(s.ColInt(0));
    if (!visit(fp, s.ColView(1))) break;
  }
}

void TStandInStore::ForEachRecordAfter(
    std::int32_t table, std::int32_t afterFp,
    const std::function<bool(std::int32_t, std::string_view)>& visit) {
  TStmt s(Prepare("SELECT fp, data FROM records WHERE tab = ? AND fp > ? ORDER BY fp"));
  if (!s) return;
  s.Int(1, table);
  s.Int(2, afterFp);
  while (s.Step() == SQLITE_ROW) {
    const auto fp = static_cast<std::int32_t>(s.ColInt(0));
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
  textsChanged_ = Touch();
  TStmt s(Kept("INSERT OR REPLACE INTO texts(text_key, owner_fp, text_fp) VALUES(?,?,?)"), true);
  if (!s) return false;
  s.Int(1, textKey);
  s.Int(2, ownerFp);
  s.Int(3, textFp);
  return s.Step() == SQLITE_DONE;
}

bool TStandInStore::DeleteTextFp(std::int32_t textKey, std::int32_t ownerFp) {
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
  TStmt s(Kept("INSERT OR REPLACE INTO server_values(key, value) VALUES(?,?)"), true);
  if (!s) return false;
  s.Text(1, key);
  s.Text(2, value);
  return s.Step() == SQLITE_DONE;
}

std::int32_t TStandInStore::RemoveRecordsFrom(std::int32_t table, std::int32_t fp) {
  TableTouched(table);
  // The file cut at a position: its numbers from there on are free again.
  TStmt free(Prepare("UPDATE removed_fps SET fp = MIN(fp, ?2 - 1) WHERE tab = ?1"));
  TStmt s(Prepare("DELETE FROM records WHERE tab = ?1 AND fp >= ?2"));
  if (!free || !s) return -1;
  for (TStmt* t : {&free, &s}) {
    t->Int(1, table);
    t->Int(2, fp);
  }
  if (free.Step() != SQLITE_DONE || s.Step() != SQLITE_DONE) {
    lastError_ = sqlite3_errmsg(db_);
    return -1;
  }
  return static_cast<std::int32_t>(sqlite3_changes(db_));
}
