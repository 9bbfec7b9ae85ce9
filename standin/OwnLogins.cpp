// The own logins of members and employees: the user record of login kind 1
// (a member's) or 2 (an employee's) that the server makes and keeps for the
// member or employee record it is tied to. A member's login is made when
// the office sets the member's password, its password follows the member's
// and it is closed when the password is removed or the member deleted.
//
// The login is an ordinary user record: found by its code at the login,
// checked against the same salted hash as every user's password, its rights
// those of its login kind (Rights.h).

#include <cstring>
#include <string>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/shell/UserRecord.h"
#include "standin/Passwords.h"
#include "standin/RecordHeader.h"
#include "standin/Server.h"

namespace {

// The field of the user record that ties a login of this kind to its owner;
// null for a kind that has no owner.
std::int32_t* OwnerField(TUserRecord& U, std::int32_t Kind) {
  if (Kind == LoginKindMember) return &U.LoginMemberRecNo;
  if (Kind == LoginKindEmployee) return &U.EmployeeRecNo;
  return nullptr;
}

}  // namespace

std::int32_t TStandInServer::OwnLoginFp(std::int32_t kind, std::int32_t owner) {
  const TRegisteredTable* t = TableOf(TableNoOf(kUserTableName));
  if (!t || owner <= 0) return 0;
  std::int32_t found = 0;
  store_.ForEachRecord(t->No, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TUserRecord)) return true;
    auto u = RecordAs<TUserRecord>(data);
    const std::int32_t* tie = OwnerField(u, kind);
    if (u.LoginKind != kind || tie == nullptr || *tie != owner) return true;
    found = fp;
    return false;
  });
  return found;
}

bool TStandInServer::PutOwnLogin(const TSession& s, const TFunctionContext::TOwnLogin& login,
                                 const TPasswordHash* hash, std::string& why) {
  why.clear();
  const TRegisteredTable* t = TableOf(TableNoOf(kUserTableName));
  TUserRecord probe{};
  if (!t || login.Owner <= 0 || OwnerField(probe, login.Kind) == nullptr) {
    why = "no such login";
    return false;
  }
  std::int32_t fp = OwnLoginFp(login.Kind, login.Owner);
  std::string record;
  if (fp > 0 && !LoadRecord(*t, fp, record)) {
    why = "user record " + std::to_string(fp) + " cannot be read";
    return false;
  }
  const bool isNew = fp <= 0;
  if (isNew && StrIsBlank(login.Code)) {
    why = "a new login needs a user code";
    return false;
  }
  if (!StrIsBlank(login.Code)) {
    std::int32_t other = 0;
    std::string otherRecord;
    if (FindUserByCode(login.Code, other, otherRecord) && other != fp) {
      why = "the user code " + login.Code + " belongs to another user";
      return false;
    }
  }
  if (!isNew) {
    const std::int32_t owner = LockOwner(t->No, fp);
    if (owner != 0 && owner != s.Id) {
      why = "user record " + std::to_string(fp) + " is held by connection " + std::to_string(owner);
      return false;
    }
  }

  TUserRecord u{};
  if (isNew) {
    const std::int32_t max = store_.MaxFp(t->No);
    if (max < 0 || max >= 2147483647) {
      why = "the user table is full";
      return false;
    }
    fp = max + 1;
    u.Level = login.Level;
    u.LoginKind = login.Kind;
    *OwnerField(u, login.Kind) = login.Owner;
    u.Header.RecId = fp;
    u.Header.SysId = systemId_;
  } else {
    u = RecordAs<TUserRecord>(record);
  }
  u.Header.RecNo = fp;
  u.Header.Flags = static_cast<std::uint8_t>((u.Header.Flags & ~(RecFlagNew | RecFlagCopy)) | kFlagActive);
  u.Header.ChangeDate = TodayDayNumber();
  u.Header.ChangedBy.set(Utf8Left(s.UserName, 16));
  if (!StrIsBlank(login.Code)) u.Code.set(login.Code);
  u.Name.set(login.Name);
  u.Password.clear();
  u.ReplyNo = 0;
  record = RecordBytes(u);
  record.resize(static_cast<std::size_t>(t->RecordSize), '\0');

  if (!store_.Begin()) {
    why = "database busy: " + store_.LastError();
    return false;
  }
  if (!store_.PutRecord(t->No, fp, record) || (hash && !store_.PutPassword(fp, *hash)) ||
      !store_.Commit()) {
    why = "database: " + store_.LastError();
    store_.Rollback();
    return false;
  }
  Log(std::string(isNew ? "own login made" : "own login updated") + ": user record " +
      std::to_string(fp) + " of login kind " + std::to_string(login.Kind) + " for record " +
      std::to_string(login.Owner) + " by connection " + std::to_string(s.Id) +
      (hash ? " (new password)" : ""));
  return true;
}

bool TStandInServer::CloseOwnLogin(const TSession& s, std::int32_t kind, std::int32_t owner) {
  const TRegisteredTable* t = TableOf(TableNoOf(kUserTableName));
  if (!t) return false;
  const std::int32_t fp = OwnLoginFp(kind, owner);
  if (fp <= 0) return true;
  std::string record;
  if (!LoadRecord(*t, fp, record)) return false;
  TStandInRecordHeader h = ReadRecordHeader(record);
  h.Flags = static_cast<std::uint8_t>(h.Flags & ~(kFlagActive | kFlagLocked));
  h.ChangeDate = TodayDayNumber();
  h.ChangedBy.set(Utf8Left(s.UserName, 16));
  WriteRecordHeader(record, h);
  if (!store_.Begin()) return false;
  if (!store_.PutRecord(t->No, fp, record) || !store_.DeletePassword(fp) || !store_.Commit()) {
    store_.Rollback();
    return false;
  }
  locks_.erase({t->No, fp});
  Log("own login closed: user record " + std::to_string(fp) + " of login kind " +
      std::to_string(kind) + " for record " + std::to_string(owner) + " by connection " +
      std::to_string(s.Id));
  return true;
}
