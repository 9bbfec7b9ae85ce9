/*
 * Changes single rows of a data folder's SQLite database directly. Each public function supplies
 * an SQL statement and a lambda binding its parameters; one shared helper opens the database, runs
 * the statement and closes it again. Anything but exactly one changed row counts as failure, with
 * a text in Error.
 */
#include "testsupport/StoredData.h"

#include <sqlite3.h>

namespace testsupport {

namespace {

// Runs one statement with its parameters bound by Bind on the folder's
// database; true when it changed exactly one row.
template <class TBind>
bool ChangeOneRow(const std::string& DataFolder, const char* Sql, TBind Bind, std::string& Error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((DataFolder + "/StandIn.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE,
                      nullptr) != SQLITE_OK) {
    Error = db != nullptr ? sqlite3_errmsg(db) : "cannot open the data folder's database";
    // A failed open can still leave a handle that must be closed; closing null does nothing.
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* s = nullptr;
  bool ok = sqlite3_prepare_v2(db, Sql, -1, &s, nullptr) == SQLITE_OK;
  if (ok) {
    Bind(s);
    ok = sqlite3_step(s) == SQLITE_DONE;
  }
  if (!ok)
    Error = sqlite3_errmsg(db);
  else if (sqlite3_changes(db) != 1)
    Error = "no such row";
  ok = ok && sqlite3_changes(db) == 1;
  sqlite3_finalize(s);
  sqlite3_close(db);
  return ok;
}

}  // namespace

bool SetStoredRecordFlags(const std::string& DataFolder, std::int32_t Table, std::int32_t Fp,
                          std::uint8_t Flags, std::string& Error) {
  const char byte = static_cast<char>(Flags);
  // substr counts from 1, so everything after the first byte is kept: flags 4 on bytes 01 AA BB
  // gives 04 AA BB.
  return ChangeOneRow(
      DataFolder,
      "UPDATE records SET data = CAST(?1 AS BLOB) || substr(data, 2) WHERE tab = ?2 AND fp = ?3",
      [&](sqlite3_stmt* s) {
        sqlite3_bind_blob(s, 1, &byte, 1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 2, Table);
        sqlite3_bind_int(s, 3, Fp);
      },
      Error);
}

bool ForgetServerValue(const std::string& DataFolder, const std::string& Key, std::string& Error) {
  return ChangeOneRow(
      DataFolder, "DELETE FROM server_values WHERE key = ?1",
      [&](sqlite3_stmt* s) { sqlite3_bind_text(s, 1, Key.c_str(), -1, SQLITE_TRANSIENT); }, Error);
}

}  // namespace testsupport
