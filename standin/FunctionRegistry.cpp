// The registry of the stand-in's server functions and the view of the server
// that a registered function gets.

#include "standin/FunctionRegistry.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "standin/RecordHeader.h"
#include "standin/Server.h"
#include "standin/UserLog.h"

namespace {

using TKey = std::pair<std::string, std::int16_t>;  // upper-case table name, function

struct TRegistry {
  std::mutex Mutex;
  std::map<TKey, TQueryFunction> Queries;
  std::map<TKey, TBufferFunction> Buffers;
  std::map<std::int32_t, TRequestFunction> Requests;
};

TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

// Registers every group of functions, once per process.
void RegisterAllGroups() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterSystemConfigFunctions();
    RegisterCodeTableFunctions();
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
    RegisterDeliveryFunctions();
    RegisterGradingQueueFunctions();
    RegisterSiloFunctions();
    RegisterCrateFunctions();
    RegisterPlotFunctions();
    RegisterFieldFunctions();
    RegisterSprayFunctions();
    RegisterCropNoteFunctions();
    RegisterSortingFunctions();
    RegisterOrderFunctions();
    RegisterOrderListFunctions();
    RegisterReceiptFunctions();
    RegisterCheckWeighingFunctions();
    RegisterPalletFunctions();
    RegisterWaybillFunctions();
    RegisterWaybillFormFunctions();
    RegisterWaybillPrintFunctions();
    RegisterDeliverySplitFunctions();
    RegisterPalletStoreFunctions();
    RegisterDeliveryOverviewFunctions();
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
    RegisterAvreknExtraFunctions();
    RegisterSortingStatsFunctions();
    RegisterQualityTestFunctions();
    RegisterSettlementRunFunctions();
  });
}

}  // namespace

void RegisterQueryFunction(const std::string& Table, std::int16_t Function,
                           TQueryFunction Handler) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Mutex);
  r.Queries[{UpperText(Table), Function}] = std::move(Handler);
}

void RegisterBufferFunction(const std::string& Table, std::int16_t Function,
                            TBufferFunction Handler) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Mutex);
  r.Buffers[{UpperText(Table), Function}] = std::move(Handler);
}

void RegisterRequestFunction(std::int32_t Command, TRequestFunction Handler) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Mutex);
  r.Requests[Command] = std::move(Handler);
}

TRequestFunction FindRequestFunction(std::int32_t Command) {
  RegisterAllGroups();
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Mutex);
  auto it = r.Requests.find(Command);
  return it == r.Requests.end() ? TRequestFunction() : it->second;
}

TQueryFunction FindQueryFunction(const std::string& Table, std::int16_t Function) {
  RegisterAllGroups();
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Mutex);
  auto it = r.Queries.find({UpperText(Table), Function});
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
  TRegistryContext(TStandInServer& server, TSession& session, const TRegisteredTable* table)
      : server_(server), s_(session), table_(table) {}

  std::int32_t Connection() const override { return s_.Id; }
  std::int32_t UserLevel() const override { return s_.Level; }
  std::int32_t UserFp() const override { return s_.LoggedIn ? s_.UserFp : 0; }
  std::string UserCode() const override { return s_.UserCode; }
  std::string UserName() const override { return s_.UserName; }

  bool UserRecord(std::string& Record) override {
    Record.clear();
    if (!s_.LoggedIn || s_.UserFp <= 0) return false;
    const TRegisteredTable* ut = server_.TableOf(server_.TableNoOf(kUserTableName));
    std::string data;
    if (!ut || !server_.LoadRecord(*ut, s_.UserFp, data)) return false;
    Record = server_.ForReader(s_, *ut, s_.UserFp, std::move(data));
    return true;
  }

  std::string Lan(std::string_view Text) const override { return server_.Lan(s_, Text); }
  bool CheckPasswordAnswer(const std::string& Kind, const std::function<bool()>& Verify) override {
    return server_.CheckPasswordAnswer(s_.Id, Kind, Verify);
  }
  const TLoginRights& Rights() const override { return s_.Rights; }
  bool MayRead(std::int32_t Table, std::int32_t Fp, std::string_view Record) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t) return false;
    std::string stored;
    if (Record.empty()) {
      if (!server_.LoadRecord(*t, Fp, stored)) return false;
      Record = stored;
    }
    return server_.MayReach(s_, *t, TRecordAccess::Read, Fp, Record, {}, false);
  }
  std::string Denied(std::int32_t Level) const override { return server_.Denied(s_, Level); }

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
    if (DocKey <= 0) return {};
    for (const TRegisteredTable& t : server_.tables_)
      if (t.DocKey == DocKey) return t.Name;
    return {};
  }

  bool ReadRecord(std::int32_t Table, std::int32_t Fp, std::string& Record) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t) {
      Record.clear();
      return false;
    }
    return server_.LoadRecord(*t, Fp, Record);
  }

  void ForEachRecord(std::int32_t Table, const TVisit& Visit) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t) return;
    const std::size_t size = static_cast<std::size_t>(t->RecordSize);
    server_.store_.ForEachRecord(t->No, [&](std::int32_t fp, std::string_view data) {
      if (data.size() == size) return Visit(fp, data);
      std::string full(data.substr(0, size));
      full.resize(size, '\0');
      return Visit(fp, full);
    });
  }

  std::string ForReader(std::int32_t Table, std::int32_t Fp, std::string Record) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t) return Record;
    return server_.ForReader(s_, *t, Fp, std::move(Record));
  }

  bool LockRecord(std::int32_t Table, std::int32_t Fp) override {
    if (Fp <= 0 || !server_.TableOf(Table)) return false;
    const std::int32_t owner = server_.LockOwner(Table, Fp);
    if (owner != 0 && owner != s_.Id) return false;
    server_.locks_[{Table, Fp}] = s_.Id;
    return true;
  }

  bool DeleteRecord(std::int32_t Table, std::int32_t Fp) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t || Fp <= 0) return false;
    // Users and attached texts keep data beside the record (password,
    // text index); they are deleted through the delete request only.
    if (t->Name == kUserTableName || t->Name == kTextTableName) return false;
    const std::int32_t owner = server_.LockOwner(Table, Fp);
    if (owner != 0 && owner != s_.Id) return false;
    std::string data;
    if (!server_.LoadRecord(*t, Fp, data)) return false;
    TStandInRecordHeader h = ReadRecordHeader(data);
    if (!(h.Flags & kFlagActive)) return false;
    if (const std::string why =
            FunctionWriteRefusal(s_.Rights, t->Name, TRightsAction::Delete, Fp, data, {});
        !why.empty()) {
      server_.Log(t->Name + " " + std::to_string(Fp) + ": delete refused to connection " +
                  std::to_string(s_.Id) + ": " + why);
      return false;
    }
    h.Flags = static_cast<std::uint8_t>(h.Flags & ~(kFlagActive | kFlagLocked));
    h.ChangeDate = TodayDayNumber();
    h.ChangedBy.set(Utf8Left(s_.UserName, 16));
    WriteRecordHeader(data, h);
    if (!server_.store_.Begin()) return false;
    if (!server_.store_.PutRecord(t->No, Fp, data) || !server_.store_.Commit()) {
      server_.store_.Rollback();
      return false;
    }
    server_.locks_.erase({Table, Fp});
    return true;
  }

  std::int32_t StoreRecord(std::int32_t Table, std::int32_t Fp, std::string_view Record) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t || Record.size() != static_cast<std::size_t>(t->RecordSize)) return 0;
    if (t->Name == kUserTableName || t->Name == kTextTableName) return 0;
    if (Fp <= 0) {
      const std::int32_t max = server_.store_.MaxFp(t->No);
      if (max >= std::numeric_limits<std::int32_t>::max()) return 0;
      Fp = max + 1;
    }
    const std::int32_t owner = server_.LockOwner(Table, Fp);
    if (owner != 0 && owner != s_.Id) return 0;
    std::string old;
    const bool exists = server_.LoadRecord(*t, Fp, old);
    if (const std::string why = FunctionWriteRefusal(s_.Rights, t->Name, TRightsAction::Write,
                                                     exists ? Fp : 0, exists ? old : std::string(),
                                                     Record);
        !why.empty()) {
      server_.Log(t->Name + " " + std::to_string(Fp) + ": write refused to connection " +
                  std::to_string(s_.Id) + ": " + why);
      return 0;
    }
    std::string data(Record);
    TStandInRecordHeader h = ReadRecordHeader(data);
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

  std::int32_t MaxFp(std::int32_t Table) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    return t ? std::max(server_.store_.MaxFp(t->No), 0) : 0;
  }

  std::int32_t RemoveRecordsFrom(std::int32_t Table, std::int32_t Fp) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    if (!t || Fp <= 0) return -1;
    if (t->Name == kUserTableName || t->Name == kTextTableName) return -1;
    if (!FunctionWriteRefusal(s_.Rights, t->Name, TRightsAction::Delete, 0, {}, {}).empty() ||
        !s_.Rights.Office())
      return -1;
    for (const auto& [key, owner] : server_.locks_)
      if (key.first == Table && key.second >= Fp && owner != s_.Id) return -1;
    const std::int32_t removed = server_.store_.RemoveRecordsFrom(t->No, Fp);
    if (removed < 0) return -1;
    std::erase_if(server_.locks_,
                  [&](const auto& entry) { return entry.first.first == Table && entry.first.second >= Fp; });
    return removed;
  }

  std::string ViewLineText(std::int32_t Table, std::int32_t ViewNo, std::int32_t Fp) override {
    const TRegisteredTable* t = server_.TableOf(Table);
    const TTableDef* def = t ? server_.DefOf(*t) : nullptr;
    std::string data;
    if (!def || !server_.LoadRecord(*t, Fp, data)) return {};
    return server_.ViewLine(*t, server_.ViewOf(*def, ViewNo), data);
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
      if (x.Kind != TServiceKind::Main) continue;
      out.push_back({id, x.LoggedIn, x.UserName, x.UserCode, x.Peer, x.LoginTime});
    }
    return out;
  }
  std::vector<TLockInfo> Locks() override {
    std::vector<TLockInfo> out;
    for (const auto& [key, owner] : server_.locks_) {
      const TRegisteredTable* t = server_.TableOf(key.first);
      out.push_back({key.first, t ? t->Name : std::string(), key.second, owner});
    }
    return out;
  }
  bool LogOut(std::int32_t Connection) override {
    auto it = server_.sessions_.find(Connection);
    if (it == server_.sessions_.end() || !it->second.LoggedIn) return false;
    server_.Log("connection " + std::to_string(Connection) + ": " + it->second.UserCode +
                " logged out by " + s_.UserCode);
    server_.EndSession(it->second);
    return true;
  }

  std::string Value(const std::string& Key, const std::string& Default) override {
    return server_.store_.GetValue(Key, Default);
  }
  bool PutValue(const std::string& Key, const std::string& Value) override {
    return server_.store_.PutValue(Key, Value);
  }

  std::int32_t OwnLoginFp(std::int32_t Kind, std::int32_t Owner) override {
    return server_.OwnLoginFp(Kind, Owner);
  }
  bool PutOwnLogin(const TOwnLogin& Login, const TPasswordHash* Hash, std::string& Why) override {
    return server_.PutOwnLogin(s_, Login, Hash, Why);
  }
  bool CloseOwnLogin(std::int32_t Kind, std::int32_t Owner) override {
    return server_.CloseOwnLogin(s_, Kind, Owner);
  }

  void Log(const std::string& Text) override { server_.Log(Text); }

 private:
  TStandInServer& server_;
  TSession& s_;
  const TRegisteredTable* table_;
};

namespace {

// The registered name of a request's table: "" for table 0; false when the
// request names a table the server does not have.
bool RequestTableName(std::int32_t tableNo, const TRegisteredTable* table, std::string& name) {
  if (tableNo == 0) {
    name.clear();
    return true;
  }
  if (!table) return false;
  name = table->Name;
  return true;
}

}  // namespace

bool TStandInServer::RegisteredQuery(TSession& s, const StreamHeader& h, std::int16_t type,
                                     std::int32_t& i1, std::int32_t& i2, std::int32_t& i3,
                                     std::string& s1, std::string& s2, std::string& s3,
                                     std::int32_t& result) {
  const TRegisteredTable* table = TableOf(h.Table);
  std::string name;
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
  TRegistryContext context(*this, s, table);
  result = fn(context, call);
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
  return std::make_unique<TRegistryContext>(*this, s, table);
}

TReply TStandInServer::RegisteredRequest(TSession& s, const StreamHeader& h, TIn& in,
                                         const TRequestFunction& fn) {
  TReply r;
  if (!s.LoggedIn) return r;
  const TRegisteredTable* table = TableOf(h.Table);
  TRequestCall call;
  call.Command = h.Command;
  call.TableNo = table ? table->No : 0;
  call.Body = in.Rest();
  TRegistryContext context(*this, s, table);
  r.Result = fn(context, call);
  r.Body = std::move(call.Reply);
  return r;
}

bool TStandInServer::RegisteredBufferQuery(TSession& s, const StreamHeader& h, std::int16_t type,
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
  TRegistryContext context(*this, s, table);
  result = fn(context, call);
  i1 = call.I1;
  i2 = call.I2;
  text = std::move(call.Text);
  buffer = std::move(call.Buffer);
  return true;
}
