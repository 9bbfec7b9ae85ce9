// Where the stand-in server asks its rights table (Rights.h): the session's
// rights from its user record, table requests before any record is looked
// at, single records (with the module's record hook), server functions and
// the makers of the files of per-login folders.

#include <algorithm>
#include <cstring>

#include "records/archive/DocRecord.h"
#include "foundation/lib/MyString.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/MyUser.h"
#include "records/shell/SystemConfigRecord.h"
#include "records/shell/UserRecord.h"
#include "records/staff/AnsattRecord.h"
#include "standin/Passwords.h"
#include "standin/FieldBounds.h"
#include "standin/RecordHeader.h"
#include "standin/Server.h"

namespace {

// Where the system settings are kept among the server's values.
constexpr const char* kSystemSettingsValue = "SystemConfig";

// A member whose type names a customer logs in as a customer.
bool IsCustomerMember(std::string_view Record) {
  if (Record.size() < sizeof(TMedlemRecord)) return false;
  TMedlemRecord m;
  std::memcpy(&m, Record.data(), sizeof m);
  return UpperText(m.MedlemType.get()).find("KUNDE") != std::string::npos;
}

TRightsAction ActionOf(TRecordAccess Access) {
  switch (Access) {
    case TRecordAccess::Read: return TRightsAction::Read;
    case TRecordAccess::Write: return TRightsAction::Write;
    case TRecordAccess::Delete: return TRightsAction::Delete;
  }
  return TRightsAction::Read;
}

// The user record of a path's maker, among the server's values.
std::string MadeByKey(const std::string& ClientPath) {
  std::string p = UpperText(ClientPath);
  for (char& c : p)
    if (c == '/') c = '\\';
  while (!p.empty() && p[0] == '\\') p.erase(0, 1);
  return "FileMadeBy:" + p;
}

}  // namespace

void TStandInServer::PrepareRights() {
  std::int32_t highest = 0;
  for (const TRegisteredTable& t : tables_) highest = std::max(highest, t.No);
  rightsRows_.assign(static_cast<std::size_t>(highest) + 1, nullptr);
  for (const TRegisteredTable& t : tables_)
    if (t.No >= 0) rightsRows_[static_cast<std::size_t>(t.No)] = &TableRightsOf(t.Name);
  usersTable_ = TableNoOf(kUserTableName);
  membersTable_ = TableNoOf("Medlem");
  documentsTable_ = TableNoOf("DOC");
  employeesTable_ = TableNoOf("Ansatt");
}

const TTableRights& TStandInServer::RightsRowOf(const TRegisteredTable& t) const {
  if (t.No >= 0 && static_cast<std::size_t>(t.No) < rightsRows_.size())
    if (const TTableRights* row = rightsRows_[static_cast<std::size_t>(t.No)]) return *row;
  return TableRightsOf(t.Name);
}

// A session's rights are made from its user record, the member of a
// member's or customer's login (whose type makes it a customer), the
// maintenance user's file and, for a member's or customer's login, the
// privacy notice (the system settings and the document they name). They are
// made when the session logs in and kept, request after request, until one
// of these changes: the change stamps of the users, members and documents
// (any write through this server, a restore, a write of another program to
// the database file) and the file and settings themselves tell.
void TStandInServer::RefreshRights(TSession& s) {
  if (s.Setup || !s.LoggedIn) {
    TLoginRights r;
    r.Setup = s.Setup;
    if (s.Setup) r.Level = s.Level;
    s.Rights = r;
    s.RightsBasis = {};
    return;
  }
  const std::string maintenance = MaintenanceUserCode(options_.DataFolder);
  if (RightsCurrent(s, maintenance)) return;

  TSession::TRightsBasis basis;
  basis.UserFp = s.UserFp;
  basis.Maintenance = maintenance;
  // The stamps are taken before the records are read: a change that comes
  // in between shows at the next request.
  basis.Valid = store_.ChangeStamp(usersTable_, false, basis.Users);
  s.Rights = TLoginRights{};
  const TRegisteredTable* ut = TableOf(usersTable_);
  basis.UserLoaded = ut && LoadRecord(*ut, s.UserFp, basis.UserRecord);
  const std::string& rec = basis.UserRecord;
  // A user record that is gone (or deleted) leaves the login no rights.
  if (!basis.UserLoaded || rec.size() < sizeof(TUserRecord) ||
      !(static_cast<std::uint8_t>(rec[0]) & kFlagActive)) {
    s.RightsBasis = std::move(basis);
    return;
  }
  TUserRecord u;
  std::memcpy(&u, rec.data(), sizeof u);
  bool customer = false;
  if (UserLoginKind(u) == TLoginKind::Member && u.LoginMemberRecNo > 0) {
    basis.WithMember = true;
    basis.Valid = store_.ChangeStamp(membersTable_, false, basis.Members) && basis.Valid;
    const TRegisteredTable* mt = TableOf(membersTable_);
    std::string member;
    customer = mt && LoadRecord(*mt, u.LoginMemberRecNo, member) && IsCustomerMember(member);
  }
  s.Rights = LoginRightsOf(u, s.UserFp, customer,
                           !maintenance.empty() && std::string(u.Code.get()) == maintenance);
  if ((s.Rights.Kind & lkMember) && s.Rights.Member > 0 && employeesTable_ > 0) {
    basis.WithHires = true;
    basis.Valid = store_.ChangeStamp(employeesTable_, false, basis.Employees) && basis.Valid;
    FindHiredEmployees(s.Rights);
  }
  // A worker's login: the grower that hires it, from its employee record
  // (the rights are made again when the employees change).
  if ((s.Rights.Kind & lkEmployee) && s.Rights.Employee > 0 && employeesTable_ > 0) {
    basis.WithHires = true;
    basis.Valid = store_.ChangeStamp(employeesTable_, false, basis.Employees) && basis.Valid;
    const TRegisteredTable* et = TableOf(employeesTable_);
    std::string employee;
    if (et && LoadRecord(*et, s.Rights.Employee, employee) &&
        employee.size() >= sizeof(TAnsattRecord) &&
        (static_cast<std::uint8_t>(employee[0]) & kFlagActive)) {
      TAnsattRecord a;
      std::memcpy(&a, employee.data(), sizeof a);
      s.Rights.HiringGrower = a.HiredByFp > 0 ? a.HiredByFp : 0;
    }
  }
  if (s.Rights.Kind & lkMembers) {
    basis.WithNotice = true;
    basis.Valid = store_.ChangeStamp(documentsTable_, false, basis.Documents) && basis.Valid;
    basis.Settings = store_.GetValue(kSystemSettingsValue, "");
    FindPrivacyNotice(s.Rights, basis.Settings);
  }
  s.RightsBasis = std::move(basis);
}

bool TStandInServer::RightsCurrent(TSession& s, const std::string& maintenance) {
  const TSession::TRightsBasis& b = s.RightsBasis;
  if (!b.Valid || b.UserFp != s.UserFp || b.Maintenance != maintenance) return false;
  TStoreStamp now;
  if (!store_.ChangeStamp(usersTable_, false, now) || !(now == b.Users)) return false;
  if (b.WithMember && (!store_.ChangeStamp(membersTable_, false, now) || !(now == b.Members)))
    return false;
  if (b.WithHires && (!store_.ChangeStamp(employeesTable_, false, now) || !(now == b.Employees)))
    return false;
  if (b.WithNotice && (!store_.ChangeStamp(documentsTable_, false, now) ||
                       !(now == b.Documents) || store_.GetValue(kSystemSettingsValue, "") != b.Settings))
    return false;
  return true;
}

bool TStandInServer::OwnUserRecord(TSession& s, std::string& record) {
  record.clear();
  if (!s.LoggedIn || s.UserFp <= 0) return false;
  const TRegisteredTable* ut = TableOf(usersTable_);
  if (!ut) return false;
  const TSession::TRightsBasis& b = s.RightsBasis;
  std::string data;
  TStoreStamp now;
  if (b.Valid && b.UserFp == s.UserFp && store_.ChangeStamp(usersTable_, false, now) &&
      now == b.Users) {
    if (!b.UserLoaded) return false;
    data = b.UserRecord;
  } else if (!LoadRecord(*ut, s.UserFp, data)) {
    return false;
  }
  record = ForReader(s, *ut, s.UserFp, std::move(data));
  return true;
}

void TStandInServer::FindHiredEmployees(TLoginRights& Rights) {
  Rights.HiredEmployees.clear();
  constexpr std::size_t at = offsetof(TAnsattRecord, HiredByFp);
  store_.ForEachRecord(employeesTable_, [&](std::int32_t fp, std::string_view data) {
    if (data.size() < at + sizeof(std::int32_t) ||
        !(static_cast<std::uint8_t>(data[0]) & kFlagActive))
      return true;
    std::int32_t hiredBy = 0;
    std::memcpy(&hiredBy, data.data() + at, sizeof hiredBy);
    if (hiredBy == Rights.Member) Rights.HiredEmployees.push_back(fp);
    return true;
  });
  std::sort(Rights.HiredEmployees.begin(), Rights.HiredEmployees.end());
}

void TStandInServer::FindPrivacyNotice(TLoginRights& Rights, const std::string& stored) {
  // The system settings as SystemConfigFunctions.cpp stores them (the
  // record in hexadecimal digits under "SystemConfig").
  std::string settings;
  if (!BytesOfHex(stored, settings) || settings.size() != sizeof(TSystemConfigRecord)) return;
  TSystemConfigRecord config;
  std::memcpy(&config, settings.data(), sizeof config);
  const std::int32_t fp = config.DocGDPRFp;
  const TRegisteredTable* docs = fp > 0 ? TableOf(documentsTable_) : nullptr;
  std::string rec;
  if (!docs || !LoadRecord(*docs, fp, rec) || rec.size() < sizeof(TDocRecord) ||
      !(static_cast<std::uint8_t>(rec[0]) & kFlagActive))
    return;
  TDocRecord doc;
  std::memcpy(&doc, rec.data(), sizeof doc);
  Rights.PrivacyDocument = fp;
  Rights.PrivacyDocumentFile = TrimText(doc.ServerFileName.get());
}

bool TStandInServer::TableRequestRefused(TSession& s, std::int32_t command,
                                         const TRegisteredTable& t, TReply& reply) {
  // The first administrator's set-up writes only its own user record
  // (StoreRecord keeps that rule).
  if (s.Setup) return false;
  TRightsAction action;
  switch (command) {
    case srList:
    case srRefreshLines: action = TRightsAction::List; break;
    case srReadRecord:
    case srReadNext:
    case srViewLine:
    case srSysRecId: action = TRightsAction::Read; break;
    case srWriteRecord:
    case srSaveRecord: action = TRightsAction::Write; break;
    // Deletes are decided record by record (a connection may drop the
    // records it has just made); the check before a delete answers with a
    // message; headers, locks and unlocks show nothing of a record.
    default: return false;
  }
  // A member's login reads the one privacy notice record; the record's own
  // check decides (RecordRefusal).
  if (command == srReadRecord && s.Rights.PrivacyDocument > 0 && (s.Rights.Kind & lkMembers) &&
      t.Name == "DOC")
    return false;
  const std::string why = TableRefusal(s.Rights, RightsRowOf(t), t.Name, action);
  if (why.empty()) return false;
  Log("request " + std::to_string(command) + " on " + t.Name + " refused to connection " +
      std::to_string(s.Id) + ": " + why);
  reply = TReply{};
  if (command == srList || command == srRefreshLines) {
    // A refused list still has the list form.
    TFieldStream out;
    out.WriteText("00");
    out.WriteText("");
    reply.Body = out.Bytes();
  } else if (command == srWriteRecord || command == srSaveRecord) {
    reply = RefusedWrite(t, why);
  }
  return true;
}

bool TStandInServer::MayReach(TSession& s, const TRegisteredTable& t, TRecordAccess access,
                              std::int32_t fp, std::string_view stored, std::string_view sent,
                              bool log, std::string* reason) {
  std::string why;
  if (s.Setup) {
    if (!(access == TRecordAccess::Write && t.Name == kUserTableName)) why = "set-up login";
  } else {
    why = RecordRefusal(s.Rights, RightsRowOf(t), t.Name, ActionOf(access), fp, stored, sent);
  }
  if (why.empty() && s.LoggedIn) {
    if (const TRecordHooks* hooks = FindRecordHooks(t.Name); hooks && hooks->Allow) {
      auto context = NewContext(s, &t);
      why = hooks->Allow(*context, access, fp, stored.empty() ? sent : stored);
    }
  }
  if (why.empty()) return true;
  if (log)
    Log(t.Name + " " + std::to_string(fp) + " refused to connection " + std::to_string(s.Id) +
        ": " + why);
  if (reason != nullptr) *reason = why;
  return false;
}

const TFunctionRights* TStandInServer::FunctionRow(const StreamHeader& h, std::int16_t function,
                                                   TFunctionVia via) {
  const TRegisteredTable* t = TableOf(h.Table);
  if (h.Table != 0 && !t) return nullptr;
  return FunctionRightsOf(t ? t->Name : std::string(), function, via);
}

std::string TStandInServer::FunctionRefused(TSession& s, const StreamHeader& h,
                                            std::int16_t function, TFunctionVia via,
                                            const TFunctionRights*& row) {
  row = FunctionRow(h, function, via);
  const TRegisteredTable* t = TableOf(h.Table);
  const std::string why = FunctionRefusal(s.Rights, row, t ? t->Name : std::string());
  if (why.empty()) return {};
  // A table the server does not have is named by its number.
  const std::string what = FunctionText(
      t ? t->Name : h.Table == 0 ? std::string() : "table " + std::to_string(h.Table), function,
      via);
  if (!row) {
    // A function without a row: a fault of the rights table, or a function
    // this server does not have; either is refused, and said once.
    LogOnce("no row|" + what, what + " has no row in the rights table: refused");
    return FunctionUnavailable(s, function);
  }
  Log(what + " refused to connection " + std::to_string(s.Id) + ": " + why);
  // The user is told the level when that is what is missing.
  return s.Rights.Office() && s.Rights.Level < row->Rule.Level ? Denied(s, row->Rule.Level)
                                                               : NoAccess(s);
}

std::string TStandInServer::ThroughRefused(TSession& s, const TFunctionRights* row,
                                           std::int32_t fp) {
  if (!row || row->Outside != TOutsideReads::Through || !row->Through || s.Rights.Office())
    return {};
  const TRegisteredTable* t = TableOf(TableNoOf(row->Through));
  std::string data;
  if (t && fp > 0 && LoadRecord(*t, fp, data) && MayReach(s, *t, TRecordAccess::Read, fp, data))
    return {};
  return NoAccess(s);
}

std::string TStandInServer::FunctionUnavailable(const TSession& s, std::int16_t function) const {
  const std::string n = std::to_string(function);
  return Lan(s, "¦Funksjon " + n + " finnes ikke på denne serveren¦Function " + n +
                    " is not available on this server¦Funksjon " + n +
                    " finst ikkje på denne serveren¦¦");
}

std::string TStandInServer::Stopped(const TSession& s, const std::string& what) {
  Log(what + " of connection " + std::to_string(s.Id) + " was stopped: it worked longer than " +
      std::to_string(limits_.MaxFunctionMs) + " ms");
  return Lan(s, "¦Forespørselen tok for lang tid og ble stoppet¦The request took too long and "
                "was stopped¦Førespurnaden tok for lang tid og vart stoppa¦¦");
}

std::string TStandInServer::StoredValuesRefusal(TSession& s, const TRegisteredTable& t,
                                                std::string_view stored, std::string_view sent) {
  // Links: an outside login links its records only to records it owns.
  if (s.LoggedIn && !s.Rights.Office()) {
    for (const TRecordLink& l : LinksOf(t.Name)) {
      if ((l.Kinds & s.Rights.Kind) == 0) continue;
      const TRegisteredTable* target = TableOf(TableNoOf(l.Target));
      for (std::int32_t k = 0; k < l.Count; ++k) {
        const std::int64_t at = l.Offset + static_cast<std::int64_t>(k) * l.Stride;
        std::int32_t fp = 0, was = 0;
        if (at < 0 || static_cast<std::size_t>(at) + sizeof fp > sent.size()) break;
        std::memcpy(&fp, sent.data() + at, sizeof fp);
        if (static_cast<std::size_t>(at) + sizeof was <= stored.size())
          std::memcpy(&was, stored.data() + at, sizeof was);
        if (fp <= 0 || (!stored.empty() && fp == was)) continue;
        std::string linked;
        if (!target || !LoadRecord(*target, fp, linked) || !IsActiveRecord(linked) ||
            !OwnsRecord(s.Rights, target->Name, fp, linked))
          return "a link to " + std::string(l.Target) + " " + std::to_string(fp) +
                 ", which is not the login's own";
      }
    }
  }
  return {};
}

std::string TStandInServer::FunctionNumbersRefusal(const TRegisteredTable& t,
                                                  std::string_view stored, std::string_view sent) {
  return FieldBoundsRefusal(t.Name, stored, sent);
}

std::int32_t TStandInServer::FileMadeBy(const std::string& clientPath) {
  try {
    return std::stoi(store_.GetValue(MadeByKey(clientPath), "0"));
  } catch (...) {
    return 0;
  }
}

void TStandInServer::SetFileMadeBy(const std::string& clientPath, std::int32_t userFp) {
  store_.PutValue(MadeByKey(clientPath), std::to_string(userFp));
}

TReply TStandInServer::RefusedWrite(const TRegisteredTable& t, const std::string& why) {
  // Result 0 and the reason as one text, shorter than the record, so that
  // a client never takes it for the stored record.
  TReply r;
  std::string text = why;
  const std::size_t room = t.RecordSize > 1 ? static_cast<std::size_t>(t.RecordSize) - 1 : 0;
  if (text.size() > room) text.resize(room);
  TFieldStream out;
  out.WriteText(text);
  r.Body = out.Bytes();
  return r;
}
