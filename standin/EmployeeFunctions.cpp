// The stand-in server's functions for employees and crew items.
//
// Rules of table "Ansatt":
// * Who reads, lists, writes and deletes employees is the rights table's
//   (Rights.cpp): staff read at level 0, write at 3, delete at 5; an
//   employee's own login reads its own record only.
// * The outside-login password (offset 1972) never stays readable: a
//   password received in an employee record is replaced by its salted hash
//   (kept among the server's values under "AnsattPassord:<fp>"), the stored
//   record keeps the field blank and no record leaves the server with it. A
//   blank password keeps the stored hash. Only users who may administer
//   employees (level 9, or level 6 with the staff-administration right,
//   access area 28) set one; setting it makes or updates the employee's own
//   login: a user record of login kind 2 tied to the employee, its user code
//   the employee number, checked against the same hash. Removing the
//   password closes that login (function 2091), as deleting the employee
//   does.
// * The personal number (`PersonNr`) goes only to users of level 8 and
//   above, users with the staff-administration right and the employee's own
//   login; the others get it blank, and their writes keep the stored value.
//
// Functions (AnsattFn; request 55):
//   2001 I1 employee number -> I2 record number (0: none)
//   2002 -> I1 the next free employee number
//   2007 I1 own record number, S1 first name, S2 family name -> I1 another
//        employee of that name (0: none)
//   2010 I1 picker number, I2 own record number, I3 hiring member's record
//        number -> I1 the record number of another picker of that member
//        with that number (0: free)
//   2011 I1 employee number, I2 own record number, S1 password -> I1 1 when
//        no other employee of that number has that password (administrators
//        of employees only)
//   2012 I1 card number -> I1 employee number, I2 record number (0: none)
//   2090 I1 employee record number -> I2 1 when a password is set
//   2091 I1 employee record number -> the password removed and the login
//        closed; I1 1
// Lists: "CrewItem" 1002 (one employee's items; N2 the employee's record
// number). "Ansatt" 1002 is the employee overview's
// (EmployeeOverviewFunctions.cpp); the certificates' lists are in
// CertificateFunctions.cpp.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyString.h"
#include "records/shell/UserRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/CrewItemRecord.h"
#include "records/ui/ListViews.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/Passwords.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kTable = "Ansatt";
constexpr const char* kCrewItem = "CrewItem";

TAnsattRecord AnsattOf(std::string_view Data) {
  TAnsattRecord a{};
  std::memcpy(&a, Data.data(), std::min(Data.size(), sizeof a));
  return a;
}

bool IsActive(std::string_view Record) {
  return !Record.empty() && (static_cast<std::uint8_t>(Record[0]) & kFlagActive) != 0;
}

std::string PasswordKey(std::int32_t Fp) { return "AnsattPassord:" + std::to_string(Fp); }

// Whether the session may administer employees.
bool MayAdminister(TFunctionContext& c) {
  const TLoginRights& r = c.Rights();
  return r.Office() && MayAdministerEmployees(r.Level, r.HasArea(AnsattAdminArea));
}

// Whether the session sees employee Fp's personal number.
bool SeesPersonNr(TFunctionContext& c, std::int32_t Fp) {
  const TLoginRights& r = c.Rights();
  if (r.Employee > 0 && r.Employee == Fp) return true;
  return r.Office() && MaySeePersonNr(r.Level, r.HasArea(AnsattAdminArea));
}

void BlankField(std::string& Record, std::size_t Offset, std::size_t Bytes) {
  if (Record.size() < Offset + Bytes) return;
  std::memset(Record.data() + Offset, 0, Bytes);
}

void BlankPassword(std::string& Record) {
  BlankField(Record, offsetof(TAnsattRecord, Password), sizeof(ShortStr<20>));
}

// The first active employee the predicate accepts (as far as the session
// may read it); 0 when none.
template <class TPred>
std::int32_t FindEmployee(TFunctionContext& c, TPred Accept) {
  std::int32_t found = 0;
  const std::int32_t table = c.TableNumber(kTable);
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view data) {
    if (!IsActive(data) || data.size() < sizeof(TAnsattRecord)) return true;
    if (!Accept(fp, AnsattOf(data)) || !c.MayRead(table, fp, data)) return true;
    found = fp;
    return false;
  });
  return found;
}

// ---------------------------------------------------------------------------
// The employee's own login

// The user code and name of an employee's own login.
std::string LoginCode(const TAnsattRecord& a) { return std::to_string(a.AnsattNr); }
std::string LoginName(const TAnsattRecord& a) {
  return Utf8Left(TrimText(a.EtterNavn.get() + " " + a.ForNavn.get()), 40);
}

// The active user whose code is Code (compared without case); 0 for none.
std::int32_t UserFpOfCode(TFunctionContext& c, const std::string& Code) {
  const std::string key = UpperText(TrimText(Code));
  std::int32_t found = 0;
  c.ForEachRecord(c.TableNumber(kUserTableName), [&](std::int32_t fp, std::string_view data) {
    if (!IsActive(data) || data.size() < sizeof(TUserRecord)) return true;
    if (UpperText(TrimText(RecordAs<TUserRecord>(data).Code.get())) != key) return true;
    found = fp;
    return false;
  });
  return found;
}

// An employee's own login reads its own records at level 0.
constexpr std::int32_t kEmployeeLoginLevel = 0;

std::string BeforeStore(TFunctionContext& c, std::int32_t Fp, std::string& Record) {
  if (Record.size() < sizeof(TAnsattRecord)) return {};
  const TAnsattRecord a = AnsattOf(Record);
  const bool password = !a.Password.raw().empty();
  if (password) {
    if (!MayAdminister(c))
      return "only users who may administer employees set an employee's password";
    if (a.AnsattNr <= 0) return "an employee without a number cannot have a login of its own";
    const std::int32_t login = Fp > 0 ? c.OwnLoginFp(LoginKindEmployee, Fp) : 0;
    const std::int32_t other = UserFpOfCode(c, LoginCode(a));
    if (other > 0 && other != login)
      return "the user code " + LoginCode(a) + " of the employee's login belongs to another user";
  }
  BlankPassword(Record);
  // A user who does not see the personal number keeps the stored one.
  if (Fp > 0 && !SeesPersonNr(c, Fp)) {
    std::string stored;
    if (c.ReadRecord(c.TableNumber(kTable), Fp, stored) && stored.size() >= sizeof(TAnsattRecord)) {
      const std::size_t at = offsetof(TAnsattRecord, PersonNr);
      std::memcpy(Record.data() + at, stored.data() + at, sizeof(ShortStr<10>));
    }
  }
  return {};
}

void AfterStore(TFunctionContext& c, std::int32_t Fp, std::string_view Sent) {
  if (Fp <= 0 || Sent.size() < sizeof(TAnsattRecord)) return;
  const TAnsattRecord a = AnsattOf(Sent);
  const std::string_view password = a.Password.raw();
  std::string why;
  if (!password.empty()) {
    TPasswordHash hash;
    if (!HashPassword(password, c.PasswordHashIterations(), hash)) {
      c.Log("employee " + std::to_string(Fp) + ": the password could not be hashed");
      return;
    }
    c.PutValue(PasswordKey(Fp), PasswordHashText(hash));
    if (!c.PutOwnLogin({LoginKindEmployee, Fp, LoginCode(a), LoginName(a), kEmployeeLoginLevel},
                       &hash, why))
      c.Log("employee " + std::to_string(Fp) + ": the login was not made: " + why);
    return;
  }
  // The login keeps the employee's number and name.
  const std::int32_t user = c.OwnLoginFp(LoginKindEmployee, Fp);
  std::string data;
  if (user <= 0 || !c.ReadRecord(c.TableNumber(kUserTableName), user, data)) return;
  const auto u = RecordAs<TUserRecord>(data);
  if (u.Code.get() == LoginCode(a) && u.Name.get() == LoginName(a)) return;
  if (!c.PutOwnLogin({LoginKindEmployee, Fp, LoginCode(a), LoginName(a), kEmployeeLoginLevel},
                     nullptr, why))
    c.Log("employee " + std::to_string(Fp) + ": the login was not updated: " + why);
}

void BeforeSend(TFunctionContext& c, std::int32_t Fp, std::string& Record) {
  BlankPassword(Record);
  if (!SeesPersonNr(c, Fp))
    BlankField(Record, offsetof(TAnsattRecord, PersonNr), sizeof(ShortStr<10>));
}

void AfterDelete(TFunctionContext& c, std::int32_t Fp, std::string_view) {
  c.PutValue(PasswordKey(Fp), "");
  if (!c.CloseOwnLogin(LoginKindEmployee, Fp))
    c.Log("employee " + std::to_string(Fp) + ": the login could not be closed");
}

// ---------------------------------------------------------------------------
// Functions

std::int32_t FindByNr(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t nr = call.I1;
  call.I2 = nr > 0 ? FindEmployee(c, [&](std::int32_t, const TAnsattRecord& a) {
    return a.AnsattNr == nr;
  }) : 0;
  return 1;
}

std::int32_t NextNr(TFunctionContext& c, TQueryCall& call) {
  std::int32_t highest = 0;
  c.ForEachRecord(c.TableNumber(kTable), [&](std::int32_t, std::string_view data) {
    if (data.size() >= sizeof(TAnsattRecord)) highest = std::max(highest, AnsattOf(data).AnsattNr);
    return true;
  });
  std::int32_t next = 0;
  if (!NumberAfter(highest, next)) return call.Refuse(NoFreeNumbers(c));
  call.I1 = next;
  return 1;
}

std::int32_t FindByName(TFunctionContext& c, TQueryCall& call) {
  const std::string first = UpperText(TrimText(call.S1)), last = UpperText(TrimText(call.S2));
  const std::int32_t own = call.I1;
  call.I1 = 0;
  if (first.empty() && last.empty()) return 1;
  call.I1 = FindEmployee(c, [&](std::int32_t fp, const TAnsattRecord& a) {
    return fp != own && UpperText(TrimText(a.ForNavn.get())) == first &&
           UpperText(TrimText(a.EtterNavn.get())) == last;
  });
  return 1;
}

std::int32_t PickerNrUsed(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t nr = call.I1, own = call.I2, member = call.I3;
  call.I1 = nr > 0 ? FindEmployee(c, [&](std::int32_t fp, const TAnsattRecord& a) {
    return fp != own && a.AnsattNr == nr && a.HiredByFp == member;
  }) : 0;
  return 1;
}

std::int32_t PasswordUnique(TFunctionContext& c, TQueryCall& call) {
  if (!MayAdminister(c)) return call.Refuse(c.Denied(AnsattAdminLevel));
  const std::int32_t nr = call.I1, own = call.I2;
  const std::string password = call.S1;
  call.S1.clear();
  call.I1 = 0;
  if (nr <= 0 || password.empty()) return 1;
  std::vector<TPasswordHash> others;
  c.ForEachRecord(c.TableNumber(kTable), [&](std::int32_t fp, std::string_view data) {
    if (fp == own || !IsActive(data) || data.size() < sizeof(TAnsattRecord)) return true;
    if (AnsattOf(data).AnsattNr != nr) return true;
    TPasswordHash h;
    if (ParsePasswordHashText(c.Value(PasswordKey(fp), ""), h)) others.push_back(h);
    return true;
  });
  // The record holds Windows-1252 bytes; the text came as UTF-8.
  ShortStr<20> asStored;
  asStored.set(password);
  const std::string bytes(asStored.raw());
  // A check against other employees' passwords is a guess at them: counted
  // and slowed per caller as the login's guesses are (a guess that finds
  // no password is a failure; one refused unchecked answers "unique").
  bool clash = false;
  if (!others.empty())
    clash = c.CheckPasswordAnswer("employee password check", [&] {
      bool hit = false;
      for (const TPasswordHash& h : others)
        if (VerifyPassword(bytes, h)) hit = true;
      return hit;
    });
  call.I1 = clash ? 0 : 1;
  return 1;
}

std::int32_t FindByCard(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t card = call.I1;
  std::int32_t nr = 0;
  const std::int32_t fp = card > 0 ? FindEmployee(c, [&](std::int32_t, const TAnsattRecord& a) {
    if (a.KortNr != card) return false;
    nr = a.AnsattNr;
    return true;
  }) : 0;
  call.I1 = fp > 0 ? nr : 0;
  call.I2 = fp;
  return 1;
}

// The active employee Fp; false when there is none.
bool EmployeeExists(TFunctionContext& c, std::int32_t Fp) {
  std::string data;
  return Fp > 0 && c.ReadRecord(c.TableNumber(kTable), Fp, data) && IsActive(data);
}

std::int32_t HasPassword(TFunctionContext& c, TQueryCall& call) {
  if (!MayAdminister(c)) return call.Refuse(c.Denied(AnsattAdminLevel));
  call.I2 = EmployeeExists(c, call.I1) && !c.Value(PasswordKey(call.I1), "").empty() ? 1 : 0;
  return 1;
}

std::int32_t RemovePassword(TFunctionContext& c, TQueryCall& call) {
  if (!MayAdminister(c)) return call.Refuse(c.Denied(AnsattAdminLevel));
  const std::int32_t fp = call.I1;
  if (!EmployeeExists(c, fp))
    return call.Refuse(c.Lan("¦Finner ikke den ansatte¦The employee was not found¦¦"));
  c.PutValue(PasswordKey(fp), "");
  if (!c.CloseOwnLogin(LoginKindEmployee, fp))
    return call.Refuse(c.Lan("¦Innloggingen kunne ikke stenges¦The login could not be closed¦¦"));
  c.Log(c.UserCode() + " removed the password of employee " + std::to_string(fp));
  call.I1 = 1;
  return 1;
}

// ---------------------------------------------------------------------------
// Lists

// "CrewItem" 1002: the items of the employee in N2.
TListPredicate CrewItemList(TFunctionContext&, const TListRequest& Request) {
  const std::int32_t employee = Request.L1;
  return [employee](std::int32_t, std::string_view Data) {
    if (Data.size() < sizeof(TCrewItemRecord)) return false;
    TCrewItemRecord r;
    std::memcpy(&r, Data.data(), sizeof r);
    return employee > 0 && r.AnsattFp == employee;
  };
}

}  // namespace

void RegisterEmployeeFunctions() {
  TRecordHooks hooks;
  hooks.BeforeStore = BeforeStore;
  hooks.AfterStore = AfterStore;
  hooks.BeforeSend = BeforeSend;
  hooks.AfterDelete = AfterDelete;
  AddRecordHooks(kTable, std::move(hooks));
  RegisterQueryFunction(kTable, AnsattFn::FindByNr, FindByNr);
  RegisterQueryFunction(kTable, AnsattFn::NextNr, NextNr);
  RegisterQueryFunction(kTable, AnsattFn::FindByName, FindByName);
  RegisterQueryFunction(kTable, AnsattFn::PickerNrUsed, PickerNrUsed);
  RegisterQueryFunction(kTable, AnsattFn::PasswordUnique, PasswordUnique);
  RegisterQueryFunction(kTable, AnsattFn::FindByCard, FindByCard);
  RegisterQueryFunction(kTable, AnsattFn::HasPassword, HasPassword);
  RegisterQueryFunction(kTable, AnsattFn::RemovePassword, RemovePassword);
  RegisterListFilter(kCrewItem, CrewItemView::ForEmployee, CrewItemList);
}

void AddEmployeeViews(std::vector<TTableDef>& Catalog) {
  if (TTableDef* t = CatalogTable(Catalog, kTable)) {
    using R = TAnsattRecord;
    auto text = [](std::size_t Offset, int Bytes, int Width, const char* Title) {
      return ViewColumn('S', static_cast<std::int32_t>(Offset), Bytes, 'A', 'S', 4, Width, Title);
    };
    TViewDef list = StandardView({
        ViewColumn('L', offsetof(R, AnsattNr), 4, 'J', 'S', 3, 6, "¦Nr¦No¦¦"),
        text(offsetof(R, EtterNavn), 40, 20, "¦Etternavn¦Last name¦Etternamn¦¦"),
        text(offsetof(R, ForNavn), 40, 16, "¦Fornavn¦First name¦Fornamn¦¦"),
        text(offsetof(R, Avd), 30, 10, "¦Avdeling¦Department¦¦"),
        text(offsetof(R, Stilling), 30, 10, "¦Stilling¦Position¦¦"),
        text(offsetof(R, Mobil), 40, 12, "¦Mobil¦Mobile¦¦"),
        ViewColumn('L', offsetof(R, KortNr), 4, 'J', 'S', 3, 6, "¦Kort¦Card¦¦"),
    });
    list.Name = "¦Ansatte¦Employees¦¦";
    t->Views = {list};
  }
  if (TTableDef* t = CatalogTable(Catalog, kCrewItem)) {
    using R = TCrewItemRecord;
    auto text = [](std::size_t Offset, int Bytes, int Width, const char* Title) {
      return ViewColumn('S', static_cast<std::int32_t>(Offset), Bytes, 'A', 'S', 4, Width, Title);
    };
    TViewDef items = StandardView({
        ViewColumn('N', offsetof(R, Dato), 4, 'D', 'F', 10, 10, "¦Dato¦Date¦¦"),
        ViewColumn('L', offsetof(R, Antall), 4, 'J', 'S', 3, 6, "¦Antall¦Count¦¦"),
        text(offsetof(R, Artikkel), 40, 20, "¦Artikkel¦Item¦¦"),
        text(offsetof(R, Sted), 30, 10, "¦Sted¦Location¦¦"),
        text(offsetof(R, LevAv), 30, 12, "¦Utlevert av¦Delivered by¦¦"),
        ViewColumn('N', offsetof(R, InnDato), 4, 'D', 'F', 10, 10, "¦Levert tilbake¦Returned¦¦"),
        ViewColumn('L', offsetof(R, InnAntall), 4, 'J', 'S', 3, 6, "¦Antall inn¦Count in¦¦"),
        text(offsetof(R, InnAv), 30, 12, "¦Mottatt av¦Received by¦¦"),
        text(offsetof(R, Info), 200, 20, "¦Info¦Info¦¦"),
    });
    items.Name = "¦Utleveringer¦Items delivered¦¦";
    t->Views = {items};
  }
}
