// The registry of the stand-in's server functions and the view of the server
// that a registered function gets.

#include "standin/FunctionRegistry.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "standin/RecordHeader.h"
#include "standin/Server.h"
#include "standin/UserLog.h"

// The EDI workbench's line lists and a sub-packer's own lines
// (EDIItemListFunctions.cpp).
void RegisterEdiLineListFunctions();
// The picker and field statistics and the suspect pickings
// (PickingStatsFunctions.cpp).
void RegisterPickingStatsFunctions();

namespace {

using TKey = std::pair<std::string, std::int16_t>;  // upper-case table name, function

// All three maps are guarded by the one Mutex. Queries and buffer functions have maps of their
// own, so the same table and function number can have a handler in each; request functions are
// found by command alone, whatever the table.
struct TRegistry {
  std::mutex Mutex;
  std::map<TKey, TQueryFunction> Queries;
  std::map<TKey, TBufferFunction> Buffers;
  std::map<std::int32_t, TRequestFunction> Requests;
};

// Compares table names without building upper-case copies. The sizes are compared first because
// std::equal gets no end for B and would otherwise read past a shorter one.
bool SameTableName(std::string_view A, std::string_view B) {
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) {
           // The casts matter: toupper is undefined for negative values, and a byte above 127 is
           // negative where char is signed.
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// A local static is built on first use, and the language makes that thread-safe, so the registry
// exists before whichever registration or lookup comes first.
TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

// Registers every group of functions, once per process.
void RegisterAllGroups() {
  static std::once_flag once;
  // Threads that arrive during the first call wait here until every group is in, so no lookup sees
  // a half-filled registry. A new group must be added to this list, or its functions are not
  // found.
  std::call_once(once, [] {
    RegisterSystemConfigFunctions();
    RegisterCodeTableFunctions();
    RegisterSortingLabelFunctions();
    RegisterAdminFunctions();
    RegisterUserFunctions();
    RegisterMessageFunctions();
    RegisterDbAdminFunctions();
    RegisterJobFunctions();
    RegisterMultiSystemFunctions();
    RegisterMemberFunctions();
    RegisterMemberSearchFunctions();
    RegisterSupplierFunctions();
    RegisterLabelFunctions();
    RegisterLabelPrintFunctions();
    RegisterMemberPrintFunctions();
    RegisterDeliveryToolFunctions();
    RegisterItemFunctions();
    RegisterItemToolFunctions();
    RegisterStockFunctions();
    RegisterPriceFunctions();
    RegisterRecipeFunctions();
    RegisterPurchaseFunctions();
    RegisterQuotaFunctions();
    RegisterDocFunctions();
    RegisterDocListFunctions();
    RegisterDeliveryFunctions();
    RegisterGradingQueueFunctions();
    RegisterSiloFunctions();
    RegisterPrivateDeliveryFunctions();
    RegisterCrateFunctions();
    RegisterPlotFunctions();
    RegisterFieldFunctions();
    RegisterCropStatsFunctions();
    RegisterProdKorrFunctions();
    RegisterFieldExportFunctions();
    RegisterSprayFunctions();
    RegisterCropNoteFunctions();
    RegisterEmployeeRightsHooks();
    RegisterWorkFunctions();
    RegisterPickingFunctions();
    RegisterWorkSumFunctions();
    RegisterPickingPayFunctions();
    RegisterPickingStatsFunctions();
    RegisterGrenvaktaFunctions();
    RegisterSortingFunctions();
    RegisterOrderFunctions();
    RegisterOrderListFunctions();
    RegisterOrderPickingLists();
    RegisterOrderSubPackerLists();
    RegisterReceiptFunctions();
    RegisterCheckWeighingFunctions();
    RegisterPalletFunctions();
    RegisterWaybillFunctions();
    RegisterWaybillSendFunctions();
    RegisterWaybillFormFunctions();
    RegisterWaybillPrintFunctions();
    RegisterWaybillOverviewFunctions();
    RegisterWaybillExportFunctions();
    RegisterWaybillLinkFunctions();
    RegisterDeliverySplitFunctions();
    RegisterPalletCrateFunctions();
    RegisterPalletStoreFunctions();
    RegisterPalletSumFunctions();
    RegisterTodayOrderFunctions();
    RegisterDeliveryOverviewFunctions();
    RegisterDeliveryPickListFunctions();
    RegisterDeliveryAnnounceFunctions();
    RegisterProdPlanFunctions();
    RegisterPaymentFunctions();
    RegisterPaymentListFunctions();
    RegisterPakkeTrekkFunctions();
    RegisterSortingUpdateFunctions();
    RegisterSortingOverviewFunctions();
    RegisterMiddelFunctions();
    RegisterInvoiceFunctions();
    RegisterInvoiceLineFunctions();
    RegisterSalesExportFunctions();
    RegisterAvreknExtraFunctions();
    RegisterDirectDeliveryFunctions();
    RegisterSortingStatsFunctions();
    RegisterDeliveryAnalysisFunctions();
    RegisterQualityTestFunctions();
    RegisterSettlementRunFunctions();
    RegisterEDIFunctions();
    RegisterEdiLineListFunctions();
    RegisterEmployeeFunctions();
    RegisterProcedureFunctions();
    RegisterEmployeeOverviewFunctions();
    RegisterCertificateFunctions();
    RegisterWorkExportFunctions();
    RegisterSettlementReportFunctions();
  });
}

}  // namespace

// The name is stored in capitals, as FindQueryFunction looks it up, so "Teig" and "TEIG" are one
// key. Registering the same table and function again silently replaces the earlier handler, which
// makes the order in RegisterAllGroups count where two groups share a key.
void RegisterQueryFunction(const std::string& Table, std::int16_t Function,
                           TQueryFunction Handler) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Mutex);
  r.Queries[{UpperText(Table), Function}] = std::move(Handler);
}

// Keyed like the queries but kept in a map of its own: a buffer handler does not displace a query
// handler with the same table and number.
void RegisterBufferFunction(const std::string& Table, std::int16_t Function,
                            TBufferFunction Handler) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Mutex);
  r.Buffers[{UpperText(Table), Function}] = std::move(Handler);
}

// The command is the whole key, so a command has one handler for all tables; a later registration
// replaces an earlier one.
void RegisterRequestFunction(std::int32_t Command, TRequestFunction Handler) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Mutex);
  r.Requests[Command] = std::move(Handler);
}

TRequestFunction FindRequestFunction(std::int32_t Command) {
  // Must come before the lock: the groups register through functions that take the same mutex,
  // which is not recursive, so calling this with the mutex held would deadlock on the first
  // lookup.
  RegisterAllGroups();
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Mutex);
  auto it = r.Requests.find(Command);
  // Hands out a copy, so the caller runs the handler after the mutex is released and a slow
  // function does not hold up other lookups. An empty handler means that nothing is registered for
  // the command.
  return it == r.Requests.end() ? TRequestFunction() : it->second;
}

// Lists queries first, then buffer functions, then requests, each group in the order of its map's
// keys. A request entry has an empty table name and carries its command in the function's place.
std::vector<TRegisteredFunction> RegisteredFunctions() {
  RegisterAllGroups();
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Mutex);
  std::vector<TRegisteredFunction> out;
  for (const auto& [key, fn] : r.Queries)
    out.push_back({key.first, key.second, TFunctionVia::Query});
  for (const auto& [key, fn] : r.Buffers)
    out.push_back({key.first, key.second, TFunctionVia::Buffer});
  for (const auto& [command, fn] : r.Requests)
    out.push_back({std::string(), static_cast<std::int16_t>(command), TFunctionVia::Request});
  return out;
}

TQueryFunction FindQueryFunction(const std::string& Table, std::int16_t Function) {
  RegisterAllGroups();
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Mutex);
  auto it = r.Queries.find({UpperText(Table), Function});
  // As with the request functions, the result is a copy used outside the lock, and it is empty
  // when the table has no such function; RegisteredQuery tests for that.
  return it == r.Queries.end() ? TQueryFunction() : it->second;
}

TBufferFunction FindBufferFunction(const std::string& Table, std::int16_t Function) {
  RegisterAllGroups();
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Mutex);
  auto it = r.Buffers.find({UpperText(Table), Function});
  return it == r.Buffers.end() ? TBufferFunction() : it->second;
}

// ---------------------------------------------------------------------------
// The server as a registered function sees it

class TStandInServer::TRegistryContext final : public TFunctionContext, public TServerSessions {
 public:
  // What the view serves: a record hook's rule or a list's filter (the
  // request's own check decided; their writes follow it), a server
  // function (its row decides what it reads and writes, and it has a time
  // budget), or a list a module works out or filters (its writes need the
  // row of the list's view type).
  enum class TServes { Hook, Function, List };

  // The defaults give the view of a record hook: no row and no time budget. The clock starts at
  // construction, so a view that serves a function is made right before the call and used for that
  // one call. Server, session, table and row are only referred to and must outlive the view.
  TRegistryContext(TStandInServer& server, TSession& session, const TRegisteredTable* table,
                   TServes serves = TServes::Hook, const TFunctionRights* row = nullptr,
                   std::string what = {})
      : server_(server), s_(session), table_(table), serves_(serves), row_(row),
        what_(std::move(what)), started_(std::chrono::steady_clock::now()) {}

  // Whether the function worked past its budget.
  bool OverBudget() const { return overBudget_; }

  std::int32_t Connection() const override { return s_.Id; }
  std::int32_t UserLevel() const override { return s_.Level; }
  // Gives 0 until the session is logged in, whatever number the session holds.
  std::int32_t UserFp() const override { return s_.LoggedIn ? s_.UserFp : 0; }
  std::string UserCode() const override { return s_.UserCode; }
  std::string UserName() const override { return s_.UserName; }

  bool UserRecord(std::string& Record) override { return server_.OwnUserRecord(s_, Record); }

  std::string Lan(std::string_view Text) const override { return server_.Lan(s_, Text); }
  bool CheckPasswordAnswer(const std::string& Kind, const std::function<bool()>& Verify) override {
    return server_.CheckPasswordAnswer(s_.Id, Kind, Verify);
  }
  const TLoginRights& Rights() const override { return s_.Rights; }
  // Answers for the session's login alone: neither the function's row nor its time budget is
  // asked. A caller that already holds the record passes its bytes and saves the load; with an
  // empty Record the stored one is judged.
  bool MayRead(std::int32_t Table, std::int32_t Fp, std::string_view Record) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t) return false;
    std::string stored;
    if (Record.empty()) {
      if (!server_.LoadRecord(*t, Fp, stored)) return false;
      // Record is only a view, so the loaded bytes sit in a local declared outside this block,
      // which lives until the check below is done.
      Record = stored;
    }
    return server_.MayReach(s_, *t, TRecordAccess::Read, Fp, Record, {}, false);
  }
  std::string Denied(std::int32_t Level) const override { return server_.Denied(s_, Level); }

  // A request for table 0 has no registered table; number, name and record size then read as 0 or
  // empty.
  std::int32_t TableNo() const override { return table_ ? table_->No : 0; }
  std::string TableName() const override { return table_ ? table_->Name : std::string(); }
  std::int32_t RecordSize() const override { return table_ ? table_->RecordSize : 0; }

  std::int32_t TableNumber(const std::string& Name) const override {
    return server_.TableNoOf(Name);
  }
  std::int32_t TableRecordSize(std::int32_t Table) const override {
    const TRegisteredTable* t = server_.TableOf(Table);
    return t ? t->RecordSize : 0;
  }

  std::string TableNameOfDocKey(std::int32_t DocKey) const override {
    // Keys of 0 and below are turned away before the search, so they cannot match a table whose
    // DocKey holds such a value.
    if (DocKey <= 0) return {};
    for (const TRegisteredTable& t : server_.tables_)
      if (t.DocKey == DocKey) return t.Name;
    return {};
  }

  bool ReadRecord(std::int32_t Table, std::int32_t Fp, std::string& Record) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    // The order counts: the cheap tests of table, budget and row come before the load, and the
    // record's own rule comes last because it judges the loaded bytes.
    if (!t || !WithinBudget() || !MayReadTable(*t) || !server_.LoadRecord(*t, Fp, Record) ||
        !MayReadRecord(*t, Fp, Record)) {
      // Record is emptied on every failure, so the bytes of a record that was loaded and then
      // refused do not stay with the caller.
      Record.clear();
      return false;
    }
    return true;
  }

  // Unlike ReadRecord, this asks neither the budget, nor the row, nor the login's rights. A rule
  // can therefore decide on a record that the login may not read; the bytes are for deciding and
  // not for passing on to the reader.
  bool ReadForRule(std::int32_t Table, std::int32_t Fp, std::string& Record) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t || Fp <= 0 || !server_.LoadRecord(*t, Fp, Record)) {
      Record.clear();
      return false;
    }
    return true;
  }

  // Walks the table's records and gives Visit those the login may read. The walk ends when Visit
  // returns false or when the budget runs out; a caller that must tell these apart asks
  // WithinBudget afterwards.
  void ForEachRecord(std::int32_t Table, const TVisit& Visit) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t || !WithinBudget() || !MayReadTable(*t)) return;
    const std::size_t size = static_cast<std::size_t>(t->RecordSize);
    std::uint32_t visited = 0;
    server_.store_.ForEachRecord(t->No, [&](std::int32_t fp, std::string_view data) {
      // Looks at the clock once in 256 records (at the 256th, the 512th and so on), which keeps
      // the check cheap. Returning false ends the store's walk.
      if ((++visited & 255u) == 0 && !WithinBudget()) return false;
      MakeWay(t->No, fp, visited);
      std::string full;
      // Visit is promised exactly RecordSize bytes, so it may copy them into the record's struct.
      // A stored record of another length is cut or filled with zeros: with a size of 200, one of
      // 180 bytes gets 20 zero bytes at its end. The buffer is declared outside the block because
      // data views it afterwards.
      if (data.size() != size) {
        full.assign(data.substr(0, size));
        full.resize(size, '\0');
        data = full;
      }
      // True means "go on": a record the login may not read is passed over without a word to
      // Visit.
      if (!MayReadRecord(*t, fp, data)) return true;
      return Visit(fp, data);
    });
  }

  // The same walk with the same guards as ForEachRecord, but the store narrows it to the records
  // whose Field lies in Range. Reading rights are still asked record by record, since the range
  // says nothing about who owns a record.
  void ForEachRecordWhere(std::int32_t Table, const TIndexedField& Field, const TIndexRange& Range,
                          const TVisit& Visit) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t || !WithinBudget() || !MayReadTable(*t)) return;
    const std::size_t size = static_cast<std::size_t>(t->RecordSize);
    std::uint32_t visited = 0;
    server_.store_.ForEachRecordWhere(t->No, Field, Range,
                                      [&](std::int32_t fp, std::string_view data) {
                                        if ((++visited & 255u) == 0 && !WithinBudget()) return false;
                                        MakeWay(t->No, fp, visited);
                                        std::string full;
                                        if (data.size() != size) {
                                          full.assign(data.substr(0, size));
                                          full.resize(size, '\0');
                                          data = full;
                                        }
                                        if (!MayReadRecord(*t, fp, data)) return true;
                                        return Visit(fp, data);
                                      });
  }

  void ForEachRecordPausing(std::int32_t Table, const TVisit& Visit,
                            const std::function<void()>& Resumed) override {
    // Without a field WalkPausing walks the whole table; with one it walks the given range.
    WalkPausing(Table, nullptr, nullptr, Visit, Resumed);
  }
  void ForEachRecordWherePausing(std::int32_t Table, const TIndexedField& Field,
                                 const TIndexRange& Range, const TVisit& Visit,
                                 const std::function<void()>& Resumed) override {
    WalkPausing(Table, &Field, &Range, Visit, Resumed);
  }

  // ForEachRecordWhere with a starting point: AfterFp goes to the store, which is the same way
  // WalkPausing takes up a range again after a pause. Budget, record length and reading rights are
  // treated as in the other walks.
  void ForEachRecordWhereAfter(std::int32_t Table, const TIndexedField& Field,
                               const TIndexRange& Range, std::int32_t AfterFp,
                               const TVisit& Visit) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t || !WithinBudget() || !MayReadTable(*t)) return;
    const std::size_t size = static_cast<std::size_t>(t->RecordSize);
    std::uint32_t visited = 0;
    server_.store_.ForEachRecordWhere(
        t->No, Field, Range,
        [&](std::int32_t fp, std::string_view data) {
          if ((++visited & 255u) == 0 && !WithinBudget()) return false;
          MakeWay(t->No, fp, visited);
          std::string full;
          if (data.size() != size) {
            full.assign(data.substr(0, size));
            full.resize(size, '\0');
            data = full;
          }
          if (!MayReadRecord(*t, fp, data)) return true;
          return Visit(fp, data);
        },
        AfterFp);
  }

  // Once the view is stopped no pause is due any more: the function should only come to its end.
  bool YieldDue() const override { return !overBudget_ && server_.YieldDue(); }
  bool YieldToWaiting() override {
    const auto before = std::chrono::steady_clock::now();
    // False means that no pause took place, so what the caller has read needs no second look.
    if (overBudget_ || !server_.YieldToWaiting()) return false;
    // Moves the start forward by the length of the pause, so that waiting for others is not
    // charged to the function. Started at 0 ms, worked until 300 and paused until 500: the start
    // becomes 200, and the time spent is still 300 ms.
    started_ += std::chrono::steady_clock::now() - before;
    // Logged out meanwhile: nothing more is read for the session.
    if (!s_.LoggedIn) overBudget_ = true;
    return true;
  }

  double MaxIndexedValue(std::int32_t Table, const TIndexedField& Field) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t || !WithinBudget() || !MayReadTable(*t)) return 0;
    double max = 0;
    // The store answers at once where it keeps an index on the field; only otherwise are all the
    // records read.
    if (server_.store_.MaxIndexedValue(t->No, Field.Offset, max)) return max;
    // Not indexed: the table's records, every one of them.
    server_.store_.ForEachRecord(t->No, [&](std::int32_t, std::string_view data) {
      // A value of type 2 is passed over, type 0 is compared by its whole number and the rest by
      // Real. The search starts from 0, so an empty table, or one with only values below zero,
      // gives 0 on this path.
      for (const TIndexValue& v : IndexValuesOf({Field}, data))
        if (v.Type != 2) max = std::max(max, v.Type == 0 ? static_cast<double>(v.Int) : v.Real);
      return true;
    });
    return max;
  }

  std::string ForReader(std::int32_t Table, std::int32_t Fp, std::string Record) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    // For an unknown table there is nothing to adapt, and the record goes back as it came.
    if (!t) return Record;
    return server_.ForReader(s_, *t, Fp, std::move(Record));
  }

  bool LockRecord(std::int32_t Table, std::int32_t Fp) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (Fp <= 0 || !t || !WithinBudget()) return false;
    // A request that runs beside others takes no locks.
    if (server_.InSharedRequest()) {
      Refused(t->Name, "locks a record, and its row names no writes");
      return false;
    }
    // An owner of 0 means that nobody holds the record. The session's own lock passes as well, so
    // locking a record twice succeeds.
    const std::int32_t owner = server_.LockOwner(Table, Fp);
    if (owner != 0 && owner != s_.Id) return false;
    // A lock is taken for a write: only by a login that may write the
    // record.
    std::string data;
    if (!server_.LoadRecord(*t, Fp, data)) return false;
    // The stored bytes stand for both the old and the new record, so the rule judges a write that
    // changes nothing. A login that may not write the record cannot keep others from it either.
    if (!MayWrite(*t, TRightsAction::Write, Fp, data, data, "lock")) return false;
    server_.locks_[{Table, Fp}] = s_.Id;
    return true;
  }

  // Deleting does not take the record out of the store: its active flag is cleared, the change is
  // stamped with the day and the user, and the whole record is written back under the same number.
  // False means that nothing was deleted.
  bool DeleteRecord(std::int32_t Table, std::int32_t Fp) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t || Fp <= 0 || !WithinBudget()) return false;
    // Users and attached texts keep data beside the record (password,
    // text index); they are deleted through the delete request only.
    if (t->Name == kUserTableName || t->Name == kTextTableName) return false;
    const std::int32_t owner = server_.LockOwner(Table, Fp);
    if (owner != 0 && owner != s_.Id) return false;
    std::string data;
    if (!server_.LoadRecord(*t, Fp, data)) return false;
    TStandInRecordHeader h = ReadRecordHeader(data);
    // A record that is already deleted gives false and keeps the date and name of its first
    // deletion.
    if (!(h.Flags & kFlagActive)) return false;
    // Asked while data still holds the record as stored, before the flags and stamps are changed;
    // the sent record is empty because nothing takes its place.
    if (!MayWrite(*t, TRightsAction::Delete, Fp, data, {}, "delete")) return false;
    h.Flags = static_cast<std::uint8_t>(h.Flags & ~(kFlagActive | kFlagLocked));
    h.ChangeDate = TodayDayNumber();
    h.ChangedBy.set(Utf8Left(s_.UserName, 16));
    WriteRecordHeader(data, h);
    if (!server_.store_.Begin()) return false;
    // If writing or committing fails, the transaction is rolled back and the lock is kept, so the
    // session can try again.
    if (!server_.store_.PutRecord(t->No, Fp, data) || !server_.store_.Commit()) {
      server_.store_.Rollback();
      return false;
    }
    // The lock goes only after the commit, when there is nothing left for it to guard.
    server_.locks_.erase({Table, Fp});
    return true;
  }

  // Writes a whole record and returns its number, or 0 when it was refused or failed. Each call is
  // a transaction of its own, so records written earlier by the same function stay when a later
  // one is refused. A lock the session holds on the record is left in place.
  std::int32_t StoreRecord(std::int32_t Table, std::int32_t Fp, std::string_view Record) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t || Record.size() != static_cast<std::size_t>(t->RecordSize) || !WithinBudget())
      return 0;
    // Refused for the same reason as in DeleteRecord: these two tables keep data beside the record
    // that a plain write would not bring along.
    if (t->Name == kUserTableName || t->Name == kTextTableName) return 0;
    // Without a number the record becomes a new one after the highest in use: with 41 as the
    // highest it gets 42. The test for the largest number comes first because adding 1 to it would
    // overflow.
    if (Fp <= 0) {
      const std::int32_t max = server_.store_.MaxFp(t->No);
      if (max >= std::numeric_limits<std::int32_t>::max()) return 0;
      Fp = max + 1;
    }
    const std::int32_t owner = server_.LockOwner(Table, Fp);
    if (owner != 0 && owner != s_.Id) return 0;
    std::string old;
    const bool exists = server_.LoadRecord(*t, Fp, old);
    // A number that is given but not in the store counts as a new record: the rule then gets 0 and
    // empty stored bytes instead of a number it could look up.
    if (!MayWrite(*t, TRightsAction::Write, exists ? Fp : 0, exists ? old : std::string(), Record,
                  "write"))
      return 0;
    // What a record may hold: its links (an outside login's to its own
    // records) and the numbers the function sets (within what their fields
    // can mean). The database administration's restores and repairs, which
    // may write every table, keep a record's bytes as they come.
    std::string why = server_.StoredValuesRefusal(s_, *t, exists ? old : std::string(), Record);
    // An asterisk in the row's Writes marks a function that may write every table; its numbers are
    // not checked, so restored bytes are kept.
    const bool copies = row_ && std::string_view(row_->Writes).find('*') != std::string_view::npos;
    // The numbers are looked at only when the check before passed, so the log names the first
    // reason. Hooks are left out, as their writes follow from a request that was already checked.
    if (why.empty() && serves_ != TServes::Hook && !copies)
      why = server_.FunctionNumbersRefusal(*t, exists ? old : std::string(), Record);
    if (!why.empty()) {
      server_.Log(t->Name + " " + std::to_string(Fp) + ": write refused to connection " +
                  std::to_string(s_.Id) + ": " + why);
      return 0;
    }
    std::string data(Record);
    TStandInRecordHeader h = ReadRecordHeader(data);
    // The number in the header must agree with the one the record is stored under. A new record,
    // or one copied from another, arrives with a different number in its bytes.
    h.RecNo = Fp;
    // The flags of an edit (new, copy) never go into a stored record.
    h.Flags = static_cast<std::uint8_t>(h.Flags & ~(kFlagNew | kFlagCopy));
    WriteRecordHeader(data, h);
    if (!server_.store_.Begin()) return 0;
    if (!server_.store_.PutRecord(t->No, Fp, data) || !server_.store_.Commit()) {
      server_.store_.Rollback();
      return 0;
    }
    return Fp;
  }

  // Changes a few bytes of a stored record on behalf of a hook; functions and lists are turned
  // away and must go through StoreRecord. The offset has to lie past the header, so the record
  // number, flags and change stamps cannot be altered this way.
  bool PutServerField(std::int32_t Table, std::int32_t Fp, std::int32_t Offset,
                      std::string_view Bytes) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t || serves_ != TServes::Hook || Fp <= 0 ||
        Offset < static_cast<std::int32_t>(kStandInHeaderSize))
      return false;
    if (t->Name == kUserTableName || t->Name == kTextTableName) return false;
    std::string data;
    // The bytes must fit wholly inside the stored record. In a record of 100 bytes, 4 bytes at
    // offset 96 fit and at 97 they do not; otherwise the replace below would make the record
    // longer.
    if (!server_.LoadRecord(*t, Fp, data) ||
        static_cast<std::size_t>(Offset) + Bytes.size() > data.size())
      return false;
    // When the field already holds these bytes, the call succeeds without a transaction.
    if (data.compare(static_cast<std::size_t>(Offset), Bytes.size(), Bytes) == 0) return true;
    data.replace(static_cast<std::size_t>(Offset), Bytes.size(), Bytes);
    if (!server_.store_.Begin()) return false;
    if (!server_.store_.PutRecord(t->No, Fp, data) || !server_.store_.Commit()) {
      server_.store_.Rollback();
      return false;
    }
    return true;
  }

  std::int32_t MaxFp(std::int32_t Table) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    // A negative answer from the store is turned into 0, so callers can take the result as "no
    // records".
    return t ? std::max(server_.store_.MaxFp(t->No), 0) : 0;
  }

  // Removes the records from Fp to the end of the table for good, unlike DeleteRecord, which only
  // clears a flag. Returns how many went, where 0 is a success, or -1 when it was refused or
  // failed.
  std::int32_t RemoveRecordsFrom(std::int32_t Table, std::int32_t Fp) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t || Fp <= 0 || !WithinBudget()) return -1;
    if (t->Name == kUserTableName || t->Name == kTextTableName) return -1;
    // Only an office login may cut a table. The rule is asked with record number 0 and no bytes
    // because the table is judged as a whole, not one of its records.
    if (!s_.Rights.Office() || !MayWrite(*t, TRightsAction::Delete, 0, {}, {}, "cut")) return -1;
    // A single lock of another session within the range refuses the whole cut, before anything is
    // removed.
    for (const auto& [key, owner] : server_.locks_)
      if (key.first == Table && key.second >= Fp && owner != s_.Id) return -1;
    const std::int32_t removed = server_.store_.RemoveRecordsFrom(t->No, Fp);
    if (removed < 0) return -1;
    // Any locks still left in the range are the session's own, and they go with their records.
    // After a cut from 100, a lock on 120 is gone and one on 99 stays.
    std::erase_if(server_.locks_,
                  [&](const auto& entry) { return entry.first.first == Table && entry.first.second >= Fp; });
    return removed;
  }

  std::string ViewLineText(std::int32_t Table, std::int32_t ViewNo, std::int32_t Fp) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    const TTableDef* def = t ? server_.DefOf(*t) : nullptr;
    std::string data;
    // A view line shows the record's contents, so it takes the same checks as ReadRecord. Any
    // failure, an unknown table definition included, gives an empty text.
    if (!def || !WithinBudget() || !MayReadTable(*t) || !server_.LoadRecord(*t, Fp, data) ||
        !MayReadRecord(*t, Fp, data))
      return {};
    return server_.ViewLine(*t, server_.ViewOf(*def, ViewNo), data);
  }

  std::int32_t MaxRequestRecords() const override { return server_.limits_.MaxRequestRecords; }

  bool WithinBudget() override {
    // Comes before the test of what the view serves: YieldToWaiting sets the flag when the session
    // was logged out during a pause, and that must stop hooks and lists too, although they have no
    // time budget. Once set, the flag stays.
    if (overBudget_) return false;
    if (serves_ != TServes::Function) return true;
    const auto spent = std::chrono::steady_clock::now() - started_;
    if (spent <= std::chrono::milliseconds(server_.limits_.MaxFunctionMs)) return true;
    overBudget_ = true;
    return false;
  }

  std::string DataFolder() const override { return server_.DataFolder(); }
  std::int32_t PasswordHashIterations() const override { return server_.PasswordHashIterations(); }
  std::string ServerSetting(const std::string& Key, const std::string& Default) const override {
    return server_.Setting(Key, Default);
  }

  // ---- TServerSessions ----
  std::vector<TSessionInfo> Sessions() override {
    std::vector<TSessionInfo> out;
    for (const auto& [id, x] : server_.sessions_) {
      // Connections of the file service are left out; main connections are listed whether logged
      // in or not.
      if (x.Kind != TServiceKind::Main) continue;
      out.push_back({id, x.LoggedIn, x.UserName, x.UserCode, x.Peer, x.LoginTime});
    }
    return out;
  }
  std::vector<TLockInfo> Locks() override {
    std::vector<TLockInfo> out;
    for (const auto& [key, owner] : server_.locks_) {
      const TRegisteredTable* t = server_.TableOf(key.first);
      // A lock whose table is not known is still listed, with an empty name, so the list shows
      // every lock that is held.
      out.push_back({key.first, t ? t->Name : std::string(), key.second, owner});
    }
    return out;
  }
  bool LogOut(std::int32_t Connection) override {
    // Ending a session changes the server: never beside other requests.
    if (server_.InSharedRequest()) return false;
    auto it = server_.sessions_.find(Connection);
    if (it == server_.sessions_.end() || !it->second.LoggedIn) return false;
    // Logged before the session is ended, while it still holds the user code that the line names.
    server_.Log("connection " + std::to_string(Connection) + ": " + it->second.UserCode +
                " logged out by " + s_.UserCode);
    server_.EndSession(it->second);
    return true;
  }

  std::string Value(const std::string& Key, const std::string& Default) override {
    return server_.store_.GetValue(Key, Default);
  }
  bool PutValue(const std::string& Key, const std::string& Value) override {
    if (!WithinBudget()) return false;
    // The values a function keeps are its table's: written with the right
    // to write the table, by a function whose row says it keeps them.
    if (serves_ != TServes::Hook) {
      std::string why;
      // A list did not pass the check that a function passes before it is run, so its row is asked
      // here first. Without a row it keeps no values.
      if (serves_ == TServes::List) why = row_ ? FunctionRefusal(s_.Rights, row_)
                                              : "the list has no row in the rights table";
      if (why.empty())
        why = FunctionValuesRefusal(s_.Rights, row_, table_ ? table_->Name : std::string());
      if (!why.empty()) {
        // Two kinds of refusal: a row that does not name "Values" is a matter of the rights table
        // and is logged once, while a login without the right is logged each time, with its
        // connection.
        if (!row_ || !NamesTable(row_->Writes, "Values"))
          Refused("values", "keeps values its row does not name");
        else
          server_.Log("values of " + (table_ ? table_->Name : std::string("the server")) +
                      ": refused to connection " + std::to_string(s_.Id) + " (" + what_ +
                      "): " + why);
        return false;
      }
    }
    return server_.store_.PutValue(Key, Value);
  }

  std::int32_t OwnLoginFp(std::int32_t Kind, std::int32_t Owner) override {
    return server_.OwnLoginFp(Kind, Owner);
  }
  // The own logins are made and closed by the record hooks of the records
  // they belong to (what follows a write or delete the request's own check
  // allowed); a function or list only when its row says it writes users.
  bool PutOwnLogin(const TOwnLogin& Login, const TPasswordHash* Hash, std::string& Why) override {
    // Hooks pass this test at once. Refused functions and lists get the reason in Why, and
    // MayChangeOwnLogins has logged it already.
    if (!MayChangeOwnLogins()) {
      Why = "the function does not declare that it writes users";
      return false;
    }
    return server_.PutOwnLogin(s_, Login, Hash, Why);
  }
  bool CloseOwnLogin(std::int32_t Kind, std::int32_t Owner) override {
    return MayChangeOwnLogins() && server_.CloseOwnLogin(s_, Kind, Owner);
  }

  void Log(const std::string& Text) override { server_.Log(Text); }

 private:
  // A long walk of a request that only reads makes way now and then for
  // the requests that wait (a writer, and the readers behind it); it reads
  // on from its own snapshot, so what it has read so far still holds.
  void MakeWay(std::int32_t table, std::int32_t fp, std::uint32_t visited) {
    // The probe, when one is set in the options, is told of each record before its rights are
    // checked, so it also sees records that are passed over.
    if (server_.options_.WalkProbe) server_.options_.WalkProbe(table, fp);
    // Every 64th record, and only in a request that runs beside others. This is the server's own
    // yield and not the view's, so the start time is not moved and the pause counts as time spent.
    if ((visited & 63u) == 0 && server_.InSharedRequest()) server_.YieldToWaiting();
  }

  // Whether the function may read records of the table at all: one its row
  // names. A table it does not name is refused (logged once).
  bool MayReadTable(const TRegisteredTable& t) {
    // Hooks, lists and functions without a row are not held to a list of tables here. A table the
    // row names for writing may be read as well, since a function reads what it changes.
    if (serves_ != TServes::Function || !row_) return true;
    if (NamesTable(row_->Reads, t.Name) || NamesTable(row_->Writes, t.Name)) return true;
    Refused(t.Name, "reads a table its row does not name");
    return false;
  }

  // Whether an outside login may read the record through the function: the
  // rights table's rule and the table's record hook, as a read request
  // decides (silently: a record it may not read is one it does not find).
  bool MayReadRecord(const TRegisteredTable& t, std::int32_t Fp, std::string_view Data) {
    // The record's own rule is asked only for an outside login in a function whose row says Owned.
    // In the other cases the record passes here, and what protects it is the check made before the
    // function ran.
    if (serves_ != TServes::Function || !row_ || s_.Rights.Office() ||
        row_->Outside != TOutsideReads::Owned)
      return true;
    return server_.MayReach(s_, t, TRecordAccess::Read, Fp, Data, {}, false);
  }

  // Unlike MayWrite this asks only whether the row names the user table among its writes, not what
  // the login itself may do.
  bool MayChangeOwnLogins() {
    if (serves_ == TServes::Hook) return true;
    if (row_ && NamesTable(row_->Writes, kUserTableName)) return true;
    Refused(kUserTableName, "changes an own login, and its row does not name the table");
    return false;
  }

  // Whether the login may write, delete or lock the record through this
  // function or list: the rights table's rule with the function's row.
  bool MayWrite(const TRegisteredTable& t, TRightsAction Action, std::int32_t Fp,
                std::string_view Stored, std::string_view Sent, const char* What) {
    std::string why;
    // Lists are checked here because nothing asked their row when the view was made; functions had
    // that check before they were called. A list without a row can therefore show records but not
    // write, delete or lock them.
    if (serves_ == TServes::List && !row_)
      why = "the list has no row in the rights table";
    else if (serves_ == TServes::List)
      why = FunctionRefusal(s_.Rights, row_);
    if (why.empty())
      why = FunctionWriteRefusal(s_.Rights, serves_ == TServes::Hook ? nullptr : row_, t.Name,
                                 Action, Fp, Stored, Sent);
    if (why.empty()) return true;
    // Tells the two causes apart for the log: a table missing from the row is the same for every
    // caller and is reported once through Refused, whereas a refusal by the login's rights depends
    // on the session and record and is logged each time.
    if (serves_ != TServes::Hook && (!row_ || !NamesTable(row_->Writes, t.Name))) {
      Refused(t.Name, std::string(What) + " on a table its row does not name");
      return false;
    }
    server_.Log(t.Name + " " + std::to_string(Fp) + ": " + What + " refused to connection " +
                std::to_string(s_.Id) + (what_.empty() ? "" : " (" + what_ + ")") + ": " + why);
    return false;
  }

  // A refusal that shows a fault of the rights table (a function or list
  // that reaches what its row does not name): logged once per function.
  void Refused(const std::string& About, const std::string& Why) {
    // The key joins function, table and reason, so the same function is logged again when it
    // reaches for another table or fails in another way.
    server_.LogOnce(what_ + "|" + About + "|" + Why,
                    what_ + ": " + Why + " (" + About + "), refused");
  }

  TStandInServer& server_;
  TSession& s_;
  const TRegisteredTable* table_;
  TServes serves_;
  const TFunctionRights* row_;
  std::string what_;  // the function or list, for the log
  // The walk of ForEachRecord(Where)Pausing: it stops before a record when
  // others wait and this request has worked its slice, lets them run, and
  // goes on after the last record it visited (no statement stays open over
  // the pause).
  void WalkPausing(std::int32_t Table, const TIndexedField* Field, const TIndexRange* Range,
                   const TVisit& Visit, const std::function<void()>& Resumed) {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t || !WithinBudget() || !MayReadTable(*t)) return;
    const std::size_t size = static_cast<std::size_t>(t->RecordSize);
    std::uint32_t visited = 0;
    // The last record passed, and the point where the next round takes up the walk. Going on by
    // number works only if the store hands out records in rising order of their numbers.
    std::int32_t after = 0;
    bool pause = true, stop = false;
    // Each round is one walk of the store. It is repeated only when step broke it off to make a
    // pause; a walk that comes to its end leaves both flags false and finishes the loop.
    while (pause && !stop) {
      pause = false;
      auto step = [&](std::int32_t fp, std::string_view data) {
        // Tested before the record is counted as passed. If the 64th record brings a pause, after
        // still holds the 63rd, and the next round begins with the 64th, so none is lost or
        // visited twice. The count runs on over the rounds, so that record is then number 65 and
        // does not pause again at once.
        if ((++visited & 63u) == 0) {
          if (!WithinBudget()) {
            stop = true;
            return false;
          }
          if (server_.YieldDue()) {
            pause = true;
            return false;
          }
        }
        // Set before the rights are checked: a record the login may not read has been dealt with
        // too and must not come up again after a pause.
        after = fp;
        std::string full;
        if (data.size() != size) {
          full.assign(data.substr(0, size));
          full.resize(size, '\0');
          data = full;
        }
        if (!MayReadRecord(*t, fp, data)) return true;
        if (Visit(fp, data)) return true;
        // Visit has had enough. The flag ends the outer loop as well, which a bare false would not
        // make plain.
        stop = true;
        return false;
      };
      if (Field)
        server_.store_.ForEachRecordWhere(t->No, *Field, *Range, step, after);
      else
        server_.store_.ForEachRecordAfter(t->No, after, step);
      // By now the store's walk has returned, so the pause holds no open statement. If nobody was
      // let in after all, the loop simply goes on with the next round and Resumed is not called.
      if (pause && !stop && YieldToWaiting()) {
        // The session may have been logged out during the pause; then neither Resumed nor another
        // record is reached.
        if (!WithinBudget()) return;
        // Called after a real pause and before the next record is read, so the caller can refresh
        // what others may have changed meanwhile.
        if (Resumed) Resumed();
      }
    }
  }

  // The budget is measured from here; YieldToWaiting moves it forward by the length of its pauses.
  std::chrono::steady_clock::time_point started_;
  // Goes from false to true and not back. RunFunction and RegisteredRequest read it through
  // OverBudget once the handler has returned and then answer with a refusal in place of its
  // result.
  bool overBudget_ = false;
};

namespace {

// The registered name of a request's table: "" for table 0; false when the
// request names a table the server does not have.
bool RequestTableName(std::int32_t tableNo, const TRegisteredTable* table, std::string& name) {
  // Table 0 is no error: it stands for functions registered under the empty name. A number other
  // than 0 without a table gives false, so it cannot fall through to those functions.
  if (tableNo == 0) {
    name.clear();
    return true;
  }
  if (!table) return false;
  name = table->Name;
  return true;
}

}  // namespace

// The common path of query and buffer functions: first the check of the row and of what the call's
// first number reaches, then a fresh view whose budget starts here, then the handler.
template <class TCall, class THandler>
std::int32_t TStandInServer::RunFunction(TSession& s, const TRegisteredTable* table,
                                         const TFunctionRights* row, const std::string& what,
                                         const THandler& fn, TCall& call) {
  if (const std::string why = ThroughRefused(s, row, call.I1); !why.empty())
    return call.Refuse(why);
  TRegistryContext context(*this, s, table, TRegistryContext::TServes::Function, row, what);
  const std::int32_t result = fn(context, call);
  // A function that went over its budget is answered as stopped even if it returned a result,
  // because its walks broke off and the result may be partial. What it had stored by then stays,
  // as each write commits by itself.
  return context.OverBudget() ? call.Refuse(Stopped(s, what)) : result;
}

// Matches a call against the refusals set in the options. An entry with an empty Holding refuses
// every call of the function; otherwise one of the values must contain it, so "12" matches the
// value "A12|B".
bool TStandInServer::RefusedOnPurpose(const std::string& Table, std::int16_t Function,
                                      std::initializer_list<std::string_view> Values) const {
  for (const TStandInOptions::TRefusal& r : options_.Refusals) {
    if (r.Function != Function || !SameTableName(r.Table, Table)) continue;
    if (r.Holding.empty()) return true;
    for (std::string_view v : Values)
      if (v.find(r.Holding) != std::string_view::npos) return true;
  }
  return false;
}

std::string TStandInServer::Refusal(const std::string& Table, std::int16_t Function) {
  return "refused on purpose (--refuse-function " + Table + ":" + std::to_string(Function) + ")";
}

bool TStandInServer::RegisteredQuery(TSession& s, const StreamHeader& h,
                                     const TFunctionRights* row, std::int16_t type,
                                     std::int32_t& i1, std::int32_t& i2, std::int32_t& i3,
                                     std::string& s1, std::string& s2, std::string& s3,
                                     std::int32_t& result) {
  const TRegisteredTable* table = TableOf(h.Table);
  std::string name;
  // False tells the caller that no registered function took the call. Both such exits come before
  // the texts are moved, so the arguments are then still whole.
  if (!RequestTableName(h.Table, table, name)) return false;
  const TQueryFunction fn = FindQueryFunction(name, type);
  if (!fn) return false;
  TQueryCall call;
  call.Function = type;
  call.I1 = i1;
  call.I2 = i2;
  call.I3 = i3;
  call.S1 = std::move(s1);
  call.S2 = std::move(s2);
  call.S3 = std::move(s3);
  // Looks at the texts in call, since the parameters were emptied by the moves above. A refusal on
  // purpose does not run the handler and comes before the rights check in RunFunction.
  if (RefusedOnPurpose(name, type, {call.S1, call.S2, call.S3}))
    result = call.Refuse(Refusal(name, type));
  else
    result = RunFunction(s, table, row, FunctionText(name, type, TFunctionVia::Query), fn, call);
  // The fields of the call serve as input and output, so they are copied back after a refusal too;
  // whatever Refuse left in them reaches the caller.
  i1 = call.I1;
  i2 = call.I2;
  i3 = call.I3;
  s1 = std::move(call.S1);
  s2 = std::move(call.S2);
  s3 = std::move(call.S3);
  return true;
}

std::unique_ptr<TFunctionContext> TStandInServer::NewContext(TSession& s,
                                                             const TRegisteredTable* table) {
  // Made for record hooks: without a row and without a time budget.
  return std::make_unique<TRegistryContext>(*this, s, table);
}

std::unique_ptr<TFunctionContext> TStandInServer::NewListContext(TSession& s,
                                                                 const TRegisteredTable* table,
                                                                 std::int16_t viewType) {
  const std::string name = table ? table->Name : std::string();
  return std::make_unique<TRegistryContext>(
      *this, s, table, TRegistryContext::TServes::List,
      FunctionRightsOf(name, viewType, TFunctionVia::List),
      FunctionText(name, viewType, TFunctionVia::List));
}

TReply TStandInServer::RegisteredRequest(TSession& s, const StreamHeader& h, TIn& in,
                                         const TRequestFunction& fn) {
  TReply r;
  // Without a login the reply is left as it was made, and neither the rights nor the handler are
  // reached.
  if (!s.LoggedIn) return r;
  const TFunctionRights* row = nullptr;
  // This check also fills in row, which the view below needs for its tests of tables and records.
  // A refusal is sent as a text in the body, with the result left untouched.
  if (const std::string why = FunctionRefused(s, h, static_cast<std::int16_t>(h.Command),
                                              TFunctionVia::Request, row);
      !why.empty()) {
    TFieldStream out;
    out.WriteText(why);
    r.Body = out.Bytes();
    return r;
  }
  const TRegisteredTable* table = TableOf(h.Table);
  TRequestCall call;
  call.Command = h.Command;
  call.TableNo = table ? table->No : 0;
  call.Body = in.Rest();
  const std::string what = FunctionText(table ? table->Name : std::string(),
                                        static_cast<std::int16_t>(h.Command),
                                        TFunctionVia::Request);
  // Takes the same steps as RunFunction, written out here because a request answers with a reply
  // body and not through the fields of a call.
  TRegistryContext context(*this, s, table, TRegistryContext::TServes::Function, row, what);
  r.Result = fn(context, call);
  r.Body = std::move(call.Reply);
  // The body the handler built is dropped and replaced by the text that it was stopped, with
  // result 0, so that a partial answer is not taken for a whole one.
  if (context.OverBudget()) {
    TFieldStream out;
    out.WriteText(Stopped(s, what));
    r.Result = 0;
    r.Body = out.Bytes();
  }
  return r;
}

// The counterpart of RegisteredQuery for calls with two numbers, a text and a buffer. It keeps the
// same order: find the handler, and only then move the arguments, so that false leaves them as
// they were.
bool TStandInServer::RegisteredBufferQuery(TSession& s, const StreamHeader& h,
                                           const TFunctionRights* row, std::int16_t type,
                                           std::int32_t& i1, std::int32_t& i2, std::string& text,
                                           std::string& buffer, std::int32_t& result) {
  const TRegisteredTable* table = TableOf(h.Table);
  std::string name;
  if (!RequestTableName(h.Table, table, name)) return false;
  const TBufferFunction fn = FindBufferFunction(name, type);
  if (!fn) return false;
  TBufferCall call;
  call.Function = type;
  call.I1 = i1;
  call.I2 = i2;
  call.Text = std::move(text);
  call.Buffer = std::move(buffer);
  // Both the text and the buffer are searched for the value that a refusal on purpose may name.
  if (RefusedOnPurpose(name, type, {call.Text, call.Buffer}))
    result = call.Refuse(Refusal(name, type));
  else
    result = RunFunction(s, table, row, FunctionText(name, type, TFunctionVia::Buffer), fn, call);
  // Handed back in every case once a handler was found, since text and buffer were moved into the
  // call and would otherwise be lost to the caller.
  i1 = call.I1;
  i2 = call.I2;
  text = std::move(call.Text);
  buffer = std::move(call.Buffer);
  return true;
}
