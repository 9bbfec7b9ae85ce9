#pragma once
// The stand-in server's one SQLite file: the registry of bound tables, the
// records of every table (fixed-size blobs addressed by table number and
// fp), the index of attached texts, the password hashes of the users and a
// few server values. Writes and the reads of a writing request go through
// one connection, used by one thread at a time (the server's lock admits
// one writer alone); a request that only reads opens a read of its own
// (TReadScope) and reads, beside other such reads, from a connection of its
// own inside one read transaction.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "standin/IndexedFields.h"
#include "standin/Passwords.h"

struct sqlite3;
struct sqlite3_stmt;

// What a change stamp of the store compares: the store's own count of
// changes and the database file's version (which moves when another
// connection commits to the file).
struct TStoreStamp {
  std::uint64_t Own = 0;
  std::int64_t File = -1;
  bool operator==(const TStoreStamp&) const = default;
};

// One table of the registry.
struct TRegisteredTable {
  std::int32_t No = 0;
  std::string Name;
  std::int32_t RecordSize = 0;
  std::int32_t TextKey = 0;
  std::int32_t DocKey = 0;
  std::int32_t BarcodeKey = 0;
  bool Flag5 = false;
  bool Flag6 = false;
  bool OfficeOnly = false;
  std::string XmlName;
};

class TStandInStore {
  struct TConnection;

 public:
  TStandInStore() = default;
  ~TStandInStore();
  TStandInStore(const TStandInStore&) = delete;
  TStandInStore& operator=(const TStandInStore&) = delete;

  // Opens (creating when missing) the database file and its tables.
  bool Open(const std::string& file, std::string& error);
  void Close();
  bool IsOpen() const { return main_.Db != nullptr; }

  // A read of its own. While it lives, this thread's calls of the store
  // read through a connection of their own inside one read transaction:
  // every read sees the file as it stood when the scope began (a snapshot
  // of SQLite's write-ahead log), whatever is written meanwhile, and other
  // threads' scopes read beside it. Inside it every write is refused. The
  // server opens one for each request that only reads, while it holds its
  // lock shared: no write of this store runs while it is made.
  class TReadScope {
   public:
    explicit TReadScope(TStandInStore& store);
    ~TReadScope();
    TReadScope(const TReadScope&) = delete;
    TReadScope& operator=(const TReadScope&) = delete;
    // False when no read connection could be had (the calls then go to
    // the writing connection, which the caller may not use beside others).
    bool Ok() const { return conn_ != nullptr; }
    // The request let go of the server's lock (writes may have come in
    // meanwhile): the snapshot is kept, but the change stamps no longer
    // tell what it holds (ChangeStamp answers false from now on).
    void Paused();

   private:
    TStandInStore& store_;
    std::unique_ptr<TConnection> conn_;
    const TStandInStore* outerStore_ = nullptr;
    TConnection* outerConn_ = nullptr;
  };
  // Whether this thread reads through a TReadScope of this store.
  bool InReadScope() const;

  // One transaction around several changes. Inside an open transaction
  // Begin opens a nested one (a savepoint): its Commit keeps its changes
  // for the outer one's commit, its Rollback undoes only them.
  bool Begin();
  bool Commit();
  void Rollback();
  // Whether a transaction of Begin is open.
  bool InTransaction() const;

  // Registry.
  std::vector<TRegisteredTable> LoadRegistry();
  bool AddTable(const TRegisteredTable& table);
  bool SetRecordSize(std::int32_t no, std::int32_t size);

  // Records.
  bool GetRecord(std::int32_t table, std::int32_t fp, std::string& data);
  bool PutRecord(std::int32_t table, std::int32_t fp, std::string_view data);
  // The highest record number the table has given: its last record's, or
  // that of a record removed after it (a removed record's number is never
  // given again).
  std::int32_t MaxFp(std::int32_t table);
  // Removes one record for good (no deleted record stays behind); its
  // number is not given again.
  bool RemoveRecord(std::int32_t table, std::int32_t fp);
  // Clears the flags of an edit (new record, copy) that stored records of
  // every table may hold from before they were cleared on every store; the
  // number of records changed, -1 when the database refused.
  std::int64_t ClearEditFlags();
  // The first record after (Step > 0) or before (Step < 0) From; with From
  // 0 and Step < 0 the last record. False at the end.
  bool NextRecord(std::int32_t table, std::int32_t from, std::int32_t step, std::int32_t& fp,
                  std::string& data);
  // Every record of a table in fp order; Visit returns false to stop. Data
  // is the stored blob itself, valid only during the call.
  void ForEachRecord(std::int32_t table,
                     const std::function<bool(std::int32_t fp, std::string_view data)>& visit);
  // The same from the first record after AfterFp on (a long walk goes on
  // where it stopped, with no statement left open in between).
  void ForEachRecordAfter(std::int32_t table, std::int32_t afterFp,
                          const std::function<bool(std::int32_t fp, std::string_view data)>& visit);

  // Attached texts: the fp of the text record of (TextKey, owner fp); 0 when
  // there is none.
  std::int32_t TextFp(std::int32_t textKey, std::int32_t ownerFp);
  bool SetTextFp(std::int32_t textKey, std::int32_t ownerFp, std::int32_t textFp);
  bool DeleteTextFp(std::int32_t textKey, std::int32_t ownerFp);
  // The owner fps (ascending) of every attached text of a text key.
  std::vector<std::int32_t> TextOwnerFps(std::int32_t textKey);

  // Password hashes by the user record's fp.
  bool GetPassword(std::int32_t userFp, TPasswordHash& hash);
  bool PutPassword(std::int32_t userFp, const TPasswordHash& hash);
  bool DeletePassword(std::int32_t userFp);

  // Server values.
  std::string GetValue(const std::string& key, const std::string& defaultValue);
  bool PutValue(const std::string& key, const std::string& value);

  // Indexed fields. Each registered table keeps the fields its catalogue
  // entry declares (IndexedFieldsOf) as indexed values beside its records,
  // changed with every write, removal and cut in the same transaction. A
  // table whose indexes are missing or were made from another declaration
  // (a data folder written before) gets them built when the file is opened;
  // TakeNotes says which.
  //
  // The records of Table whose Field holds a value in Range, in
  // fp order, from the first record after AfterFp on; Visit returns false to
  // stop. A field the table does not index is compared record by record
  // (the same answer, read from the whole table).
  void ForEachRecordWhere(std::int32_t table, const TIndexedField& field, const TIndexRange& range,
                          const std::function<bool(std::int32_t fp, std::string_view data)>& visit,
                          std::int32_t afterFp = 0);
  // How many records of Table a walk of ForEachRecordWhere from AfterFp on
  // would find (counted from the index, stopping at Cap when it is not
  // negative; a record whose array field holds several values in Range
  // counts once per value); -1 when the field is not looked up by index.
  std::int64_t CountRecordsWhere(std::int32_t table, const TIndexedField& field,
                                 const TIndexRange& range, std::int32_t afterFp = 0,
                                 std::int64_t cap = -1);
  bool IsIndexed(std::int32_t table, std::int32_t offset) const;
  // The highest number an indexed field of Table holds; false when the
  // table has no records with it (or the field is not indexed).
  bool MaxIndexedValue(std::int32_t table, std::int32_t offset, double& max);
  // The records handed to the visitors of the walks and lookups so far (what
  // a lookup costs, for the tests).
  std::uint64_t RecordsVisited() const { return visited_.load(std::memory_order_relaxed); }
  // What opening the file did to the indexes, one line each (for the log).
  std::vector<std::string> TakeNotes();

  // A stamp that changes whenever the records of Table may have changed
  // (and, with Texts, the index of attached texts): by a write through this
  // store, a rolled-back transaction, a reopening or a commit of another
  // connection to the file. False when it cannot be told; a caller then
  // must not reuse anything made from the records.
  bool ChangeStamp(std::int32_t table, bool texts, TStoreStamp& stamp);

  // Removes the records of Table from Fp on (the file cut at a position;
  // their numbers are given again); the number removed, -1 when the
  // database refused.
  std::int32_t RemoveRecordsFrom(std::int32_t table, std::int32_t fp);

  // The last error of this thread's connection.
  const std::string& LastError() const;

 private:
  // One SQLite connection with its kept statements and its last error; a
  // read connection also with what its read transaction began with.
  struct TConnection {
    sqlite3* Db = nullptr;
    std::vector<std::pair<const char*, sqlite3_stmt*>> Kept;
    std::string LastError;
    bool Reader = false;
    std::int64_t FileAtStart = -1;
    bool Paused = false;
    // The store's opening the connection was made for (a read connection
    // made before the file was closed and opened again is not reused).
    std::uint64_t Opening = 0;
  };
  // This thread's connection: its read scope's, else the writing one.
  TConnection& C() const;
  sqlite3* Db() const { return C().Db; }
  // False (with the reason as last error) inside a read scope: a read does
  // not write.
  bool Writable();
  // A read connection for a scope, from the idle ones or new; back again.
  std::unique_ptr<TConnection> TakeReader();
  void GiveBackReader(std::unique_ptr<TConnection> conn);
  void CloseReaders();
  // Runs SQL (one statement without parameters) on C, prepared once and
  // kept with the connection; false when it failed.
  static bool StepKept(TConnection& c, const char* sql);
  // The file's version as the writing connection sees it (PRAGMA
  // data_version): it moves when another connection to the file commits.
  bool FileVersion(std::int64_t& version);

  bool Exec(const char* sql);
  // Runs SQL (one statement without parameters) on this thread's
  // connection through its kept statement; false (with the last error) when
  // it failed.
  bool ExecKept(const char* sql);
  sqlite3_stmt* Prepare(const char* sql);
  // The statement of SQL prepared once and kept while the file is open
  // (the statements of single-row reads and writes, run many times); null
  // when it cannot be prepared. The caller resets it after use.
  sqlite3_stmt* Kept(const char* sql);
  // Kept's statement when it is not stepping already (Kept then true);
  // else one prepared for this use alone (Kept false: the caller frees it).
  sqlite3_stmt* KeptIdle(const char* sql, bool& kept);
  void FinalizeKept();

  mutable TConnection main_;
  std::string file_;
  std::uint64_t opening_ = 0;
  // Idle read connections, and the data version asked of the writing
  // connection by scopes beside each other (one at a time).
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<TConnection>> idleReaders_;
  std::mutex probeMutex_;
  sqlite3_stmt* probe_ = nullptr;
  // Change counting: each change takes the next number; a table remembers
  // the number of its last change, the text index its own, and Everything
  // the last change that may touch any table (a rollback, opening,
  // closing, the registry).
  std::uint64_t Touch() { return ++changes_; }
  std::uint64_t changes_ = 0;
  std::uint64_t everything_ = 0;
  std::uint64_t textsChanged_ = 0;
  std::map<std::int32_t, std::uint64_t> tableChanged_;
  // How deep the writing connection's transactions of Begin are nested.
  std::int32_t depth_ = 0;
  void TableTouched(std::int32_t table);

  // The checkpoints of the write-ahead log, done beside the writes by a
  // thread of its own (Store.cpp); LogGrew is told of each commit.
  static int LogGrew(void* store, sqlite3* db, const char* name, int frames);
  void StartCheckpoints();
  void StopCheckpoints();
  std::thread checkpointer_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointCv_;
  bool checkpointStop_ = false;
  bool checkpointWanted_ = false;
  // The log's size in pages when the thread was last woken (writer only).
  int checkpointAsked_ = 0;

  // The indexed fields of each table that has any.
  std::map<std::int32_t, std::vector<TIndexedField>> indexed_;
  std::vector<std::string> notes_;
  std::atomic<std::uint64_t> visited_{0};
  // Moves the records of a file written before, kept inside their keys,
  // into the records table that keeps them beside their keys.
  bool KeepRecordsBesideKeys(std::string& error);
  // Takes the declarations of the registered tables and builds the indexes
  // that are missing or out of date.
  bool PrepareIndexes(std::string& error);
  bool BuildIndex(std::int32_t table, const std::string& name, const std::string& signature);
  // Keeps the index in step when a record's bytes go from Old (empty: none)
  // to New (empty: removed).
  bool ReindexRecord(std::int32_t table, std::int32_t fp, std::string_view oldData,
                     std::string_view newData);
  bool RemoveRecordRow(std::int32_t table, std::int32_t fp);
  std::int32_t RemoveRecordRowsFrom(std::int32_t table, std::int32_t fp);
  bool IndexWrite(bool insert, std::int32_t table, std::int32_t fp, const TIndexValue& v);
  const std::vector<TIndexedField>* IndexedOf(std::int32_t table) const;
  // Whether the records of Field in Range are found through the index.
  bool ViaIndex(std::int32_t table, const TIndexedField& field, const TIndexRange& range) const;
};
