// The stand-in server's functions for members: the member lookups the
// client's screens need, the rules of the member table and the filters of
// the member lists.
//
// Rules of table "Medlem":
// * Who reads, lists, writes and deletes members is the rights table's
//   (Rights.cpp): a member's own login reaches only its own member and
//   deletes none; the lookups below answer a session only about the members
//   it may read.
// * The member's login password never stays readable: a password received
//   in a member record is replaced by its salted hash (kept among the
//   server's values under "MedlemPassord:<fp>"), the stored record keeps the
//   field blank and no record leaves the server with it. A blank password
//   in a written record keeps the stored hash.
// * The member's own login follows its password. An office login (one that
//   may write members: "Endre medlemmer" or the administrator level) that
//   sets a member's password makes or updates the member's login: a user
//   record of login kind 1 tied to the member (8295), its user code the
//   member number, its name the member's, level 3, its password the same
//   salted hash. Later saves keep its code and name with the member's. A
//   record sent with change flag MedlemCtlCloseLogin and no password
//   removes the password and closes the login, as deleting the member
//   does. A member's own login that sets its password changes its login's.
//   A member number that is another user's code refuses the save.
// * Filters typed by the user are data: the list filter compares codes
//   taken from the filter text with the records' fields.
//
// Functions (MedlemFn; request 55 unless said):
//   2001 I1 member number -> I2 record number (0: none)
//   2002 (59) I1 member number -> the member record in the buffer
//   2003 I1 member record number -> I1 the user record of its own login,
//        I2 1 when it has one
//   2004 I1 member number -> S1 last and first name, S2 the postal address
//   2015 S1 a name ("last first" or "first last") -> I1 record number
//   2016 (59) text a GLN -> the member record in the buffer, I1 its number
//   2018 -> S1 the countries of the members, one a line
//   2025 I1 member record number, I2 first day, I3 last day -> I1 the logins
//        of the member's own user in the period (user log; 0 without a user)
//   2025 (59) I1 first day, I2 last day (0: open), text = kind letters "|"
//        member record number (0: all members) "|" main group "|" variety
//        (blank: any) -> the 192-byte history block of the member's
//        deliveries in the period, as doubles: byte 0 deliveries counted,
//        8 kg (weighed, else estimated), 16 crates, 88 class-1 kg (price
//        group 1's share of the kg, all when no share is given, and price
//        group 2 the rest, for groups whose class counts as class 1: 1-3,
//        5-7); the rest 0. Kind letters: "C" conventional deliveries only,
//        "E" ecological only, "L" only deliveries received into store, "S"
//        only deliveries with a price group (graded).
//   2026 I1 member, I2 day, I3 mode, S1 main group (blank: all), S2 "from|to"
//        years, S3 "U" -> I1 fields changed, S1 kg per year. Administrators
//        only. The expected yield is the field's own expected crop (kg per
//        decare: kg per year ÷ the active area, offset 234) and the day it
//        was last set by mode 0 with "U" its confirmation day (offset 568);
//        the backup of the crop is a value the stand-in keeps beside the
//        record ("FeltForventaKgBackup:<field>"). The fields are
//        the member's fields of the main group not cleared (removal date
//        0). Mode 0: a field set after the day is left alone; the others
//        get the kg of the member's deliveries of the years from..to that
//        name the field (a delivery's kg shared among its fields by their
//        crates, evenly when no crates are given) divided by the number of
//        years; a field counts as changed when its figure changed; "U" sets
//        the field's day to today. Mode 1 copies each figure to its backup,
//        mode 2 the backup back (fields without one are skipped); each copy
//        counts as changed. S1: the total of the figures written.
//   2028 I1 kept member, I2 merged member -> I1 sub-records moved; -1 when
//        refused. The stand-in keeps no sub-records of members, so a combine
//        that is allowed moves none.
//   2032 I1 member, I2 sprayer 1-3 -> I1 tank volume, I2 pressure (whole
//        bar, rounded), S1-S3 l/min all open / one closed / two closed
//   2033 I1 member -> S1-S3 the names of sprayers 1-3
//   2034 I1 member record number, I2 member number -> I1 the first producer
//        whose production-plan data the member may add (0: none), S1 the
//        record numbers of all of them, S2 their member numbers (both
//        comma-separated). Staff reach every active producer but the member
//        itself; a member's own login only the producers whose owner list
//        ("Eiere") names its member number.

#include <algorithm>
#include <cmath>
#include <map>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "foundation/net/FieldStream.h"
#include "foundation/net/dBLink.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/UserRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/TableIndexes.h"
#include "standin/Passwords.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/UserLog.h"
#include "records/ui/ListViews.h"

namespace {

constexpr const char* kTable = "Medlem";

TMedlemRecord MedlemOf(std::string_view Data) {
  TMedlemRecord m{};
  std::memcpy(&m, Data.data(), std::min(Data.size(), sizeof m));
  return m;
}

bool IsActive(std::string_view Record) {
  return !Record.empty() && (static_cast<std::uint8_t>(Record[0]) & kFlagActive) != 0;
}

// The member a member's own login is tied to; 0 for every other login.
std::int32_t OwnMemberOfSession(TFunctionContext& c) {
  std::string user;
  if (!c.UserRecord(user) || user.size() < sizeof(TUserRecord)) return 0;
  TUserRecord u;
  std::memcpy(&u, user.data(), sizeof u);
  if (u.LoginKind != LoginKindMember) return 0;
  // A member login without a member sees none (-1 matches no record).
  return u.LoginMemberRecNo > 0 ? u.LoginMemberRecNo : -1;
}

// Whether the session may see the member Fp (Record: its stored bytes when
// the caller has them). Every read rule of the member table applies, so the
// look-ups by number, name and GLN keep to what the session's lists show (a
// member login: its own member; a limited sub-packer: its customers).
bool MaySee(TFunctionContext& c, std::int32_t Fp, std::string_view Record = {}) {
  return Fp > 0 && c.MayRead(c.TableNumber(kTable), Fp, Record);
}

// The first active member the predicate accepts; 0 when none.
template <class TPred>
std::int32_t FindMember(TFunctionContext& c, TPred Accept, std::string* Record = nullptr) {
  std::int32_t found = 0;
  c.ForEachRecord(c.TableNumber(kTable), [&](std::int32_t fp, std::string_view data) {
    if (!IsActive(data) || !MaySee(c, fp, data)) return true;
    if (!Accept(MedlemOf(data))) return true;
    found = fp;
    if (Record) Record->assign(data);
    return false;
  });
  return found;
}

// Last name, a blank and first name.
std::string MedlemName(const TMedlemRecord& m) {
  return TrimText(m.EtterNavn.get() + " " + m.ForNavn.get());
}

std::string PasswordKey(std::int32_t Fp) { return "MedlemPassord:" + std::to_string(Fp); }

void BlankPassword(std::string& Record) {
  if (Record.size() < sizeof(TMedlemRecord)) return;
  std::memset(Record.data() + offsetof(TMedlemRecord, Passord), 0, sizeof(ShortStr<20>));
}

// ---------------------------------------------------------------------------
// Record hooks

// The level of a member's own login: it saves its own records.
constexpr std::int32_t kMemberLoginLevel = UserLevelSave;

// The user code and name of a member's own login.
std::string LoginCode(const TMedlemRecord& m) { return std::to_string(m.MedlemsNr); }
std::string LoginName(const TMedlemRecord& m) { return Utf8Left(MedlemName(m), 40); }

// Whether the session writes as the office (the rights table let it write
// the member: "Endre medlemmer" or the administrator level).
bool OfficeWrite(TFunctionContext& c) { return c.Rights().Office(); }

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

std::string BeforeStore(TFunctionContext& c, std::int32_t Fp, std::string& Record) {
  if (Record.size() < sizeof(TMedlemRecord)) return {};
  const TMedlemRecord m = MedlemOf(Record);
  const bool password = !m.Passord.raw().empty();
  const bool closes = !password && (m.Header.UserCtl & MedlemCtlCloseLogin) != 0;
  const std::int32_t login = Fp > 0 ? c.OwnLoginFp(LoginKindMember, Fp) : 0;
  if (OfficeWrite(c) && (password || login > 0)) {
    // As for every user: a login above the writer's level is not his to
    // change.
    std::string user;
    if (login > 0 && c.ReadRecord(c.TableNumber(kUserTableName), login, user)) {
      const auto u = RecordAs<TUserRecord>(user);
      const bool changes = password || closes || u.Code.get() != LoginCode(m) ||
                           u.Name.get() != LoginName(m);
      if (changes && u.Level > c.UserLevel())
        return "the member's login has a level above the writer's";
    }
    // The login's code is the member number, and must be free.
    if (!closes && m.MedlemsNr <= 0)
      return "a member without a number cannot have a login of its own";
    const std::int32_t other = closes ? 0 : UserFpOfCode(c, LoginCode(m));
    if (other > 0 && other != login)
      return "the user code " + LoginCode(m) + " of the member's login belongs to another user";
  }
  BlankPassword(Record);
  // The close mark is an order, not a state: it is not stored.
  Record[offsetof(TRecordHeader, UserCtl)] = static_cast<char>(
      static_cast<std::uint8_t>(Record[offsetof(TRecordHeader, UserCtl)]) & ~MedlemCtlCloseLogin);
  return {};
}

void AfterStore(TFunctionContext& c, std::int32_t Fp, std::string_view Sent) {
  if (Fp <= 0 || Sent.size() < sizeof(TMedlemRecord)) return;
  const TMedlemRecord m = MedlemOf(Sent);
  const bool office = OfficeWrite(c);
  const std::string_view password = m.Passord.raw();  // the bytes a login compares
  std::string why;
  if (!password.empty()) {
    TPasswordHash hash;
    if (!HashPassword(password, c.PasswordHashIterations(), hash)) {
      c.Log("member " + std::to_string(Fp) + ": the password could not be hashed");
      return;
    }
    c.PutValue(PasswordKey(Fp), PasswordHashText(hash));
    // The member's own login changes the password of its login only.
    const bool own = c.Rights().Member == Fp && c.OwnLoginFp(LoginKindMember, Fp) > 0;
    if (!office && !own) return;
    TFunctionContext::TOwnLogin login{LoginKindMember, Fp, office ? LoginCode(m) : std::string(),
                                      LoginName(m), kMemberLoginLevel};
    if (!c.PutOwnLogin(login, &hash, why))
      c.Log("member " + std::to_string(Fp) + ": the login was not made: " + why);
    return;
  }
  if (!office) return;
  if (m.Header.UserCtl & MedlemCtlCloseLogin) {
    c.PutValue(PasswordKey(Fp), "");
    if (!c.CloseOwnLogin(LoginKindMember, Fp))
      c.Log("member " + std::to_string(Fp) + ": the login could not be closed");
    return;
  }
  // The login keeps the member's number and name.
  const std::int32_t user = c.OwnLoginFp(LoginKindMember, Fp);
  std::string data;
  if (user <= 0 || !c.ReadRecord(c.TableNumber(kUserTableName), user, data)) return;
  const auto u = RecordAs<TUserRecord>(data);
  if (u.Code.get() == LoginCode(m) && u.Name.get() == LoginName(m)) return;
  if (!c.PutOwnLogin({LoginKindMember, Fp, LoginCode(m), LoginName(m), kMemberLoginLevel}, nullptr,
                     why))
    c.Log("member " + std::to_string(Fp) + ": the login was not updated: " + why);
}

void BeforeSend(TFunctionContext&, std::int32_t, std::string& Record) { BlankPassword(Record); }

// A deleted member's login goes with it (a login whose member is gone would
// start as an office login).
void AfterDelete(TFunctionContext& c, std::int32_t Fp, std::string_view) {
  c.PutValue(PasswordKey(Fp), "");
  if (!c.CloseOwnLogin(LoginKindMember, Fp))
    c.Log("member " + std::to_string(Fp) + ": the login could not be closed");
}

// ---------------------------------------------------------------------------
// List filter of the member overview: "flags|type|org|area|main group".

bool SameCode(const std::string& A, const std::string& B) {
  return UpperText(TrimText(A)) == UpperText(TrimText(B));
}

TListPredicate MemberListFilter(TFunctionContext&, const TListRequest& Request) {
  std::vector<std::string> parts;
  std::string filter = Request.Filter;
  if (filter == "P") filter = "|PRODUSENT";  // the producer picker
  std::size_t from = 0;
  while (true) {
    const std::size_t bar = filter.find('|', from);
    parts.push_back(filter.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  parts.resize(5);
  const bool withDeactivated = parts[0].find('I') != std::string::npos;
  const std::string type = TrimText(parts[1]), org = TrimText(parts[2]), area = TrimText(parts[3]);
  // The producers' lists (the overview's default filter, the producer
  // picker) also hold the members saved without a type, who would
  // otherwise be in no list but the unfiltered one.
  const bool producers = SameCode(type, "PRODUSENT");
  return [=](std::int32_t, std::string_view Data) {
    const TMedlemRecord m = MedlemOf(Data);
    if (m.Deaktivert && !withDeactivated) return false;
    const bool untyped = producers && TrimText(m.MedlemType.get()).empty();
    if (!type.empty() && !untyped && !(producers ? UpperText(m.MedlemType.get()).find("PRODUSENT") != std::string::npos : SameCode(type, m.MedlemType.get()))) return false;
    if (!org.empty() && !SameCode(org, m.SalgsOrg.get())) return false;
    if (!area.empty() && !SameCode(area, m.Omraade.get())) return false;
    return true;
  };
}

// ---------------------------------------------------------------------------
// Functions

std::int32_t FindFpByNr(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t nr = call.I1;
  call.I2 = nr > 0 ? FindMember(c, [&](const TMedlemRecord& m) { return m.MedlemsNr == nr; }) : 0;
  return 1;
}

std::int32_t GetByNr(TFunctionContext& c, TBufferCall& call) {
  if (call.Buffer.size() != sizeof(TMedlemRecord)) return call.Refuse("buffer size");
  const std::int32_t nr = call.I1;
  std::string record;
  const std::int32_t fp =
      nr > 0 ? FindMember(c, [&](const TMedlemRecord& m) { return m.MedlemsNr == nr; }, &record)
             : 0;
  if (fp <= 0) {
    std::fill(call.Buffer.begin(), call.Buffer.end(), '\0');
    return 1;
  }
  BlankPassword(record);
  call.Buffer = c.ForReader(c.TableNo(), fp, record);
  return 1;
}

std::int32_t UserOfMember(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t member = call.I1;
  if (!MaySee(c, member)) return call.Refuse(c.Lan("¦Ingen tilgang¦No access¦¦"));
  call.I1 = c.OwnLoginFp(LoginKindMember, member);
  call.I2 = call.I1 > 0 ? 1 : 0;
  return 1;
}

std::int32_t NamesByNr(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t nr = call.I1;
  std::string record;
  call.S1.clear();
  call.S2.clear();
  if (nr > 0 &&
      FindMember(c, [&](const TMedlemRecord& m) { return m.MedlemsNr == nr; }, &record) > 0) {
    const TMedlemRecord m = MedlemOf(record);
    call.S1 = MedlemName(m);
    call.S2 = m.Adresse.get();
  }
  return 1;
}

std::int32_t FindFpByName(TFunctionContext& c, TQueryCall& call) {
  const std::string name = UpperText(TrimText(call.S1));
  call.I1 = name.empty() ? 0 : FindMember(c, [&](const TMedlemRecord& m) {
    return UpperText(MedlemName(m)) == name ||
           UpperText(TrimText(m.ForNavn.get() + " " + m.EtterNavn.get())) == name;
  });
  return 1;
}

std::int32_t GetByGln(TFunctionContext& c, TBufferCall& call) {
  if (call.Buffer.size() != sizeof(TMedlemRecord)) return call.Refuse("buffer size");
  std::int64_t gln = 0;
  std::string record;
  std::int32_t fp = 0;
  if (ParseInt64Text(TrimText(call.Text), gln) && gln > 0)
    fp = FindMember(c, [&](const TMedlemRecord& m) { return m.Gln == gln; }, &record);
  call.I1 = fp;
  if (fp > 0) {
    BlankPassword(record);
    call.Buffer = c.ForReader(c.TableNo(), fp, record);
  } else {
    std::fill(call.Buffer.begin(), call.Buffer.end(), '\0');
  }
  return 1;
}

std::int32_t CountryList(TFunctionContext& c, TQueryCall& call) {
  std::set<std::string> countries{"NORGE"};
  c.ForEachRecord(c.TableNo(), [&](std::int32_t fp, std::string_view data) {
    if (IsActive(data) && MaySee(c, fp, data)) {
      const std::string land = TrimText(MedlemOf(data).Land.get());
      if (!land.empty()) countries.insert(UpperText(land));
    }
    return true;
  });
  call.S1.clear();
  for (const auto& land : countries) call.S1 += land + "\r\n";
  return 1;
}

std::int32_t Combine(TFunctionContext& c, TQueryCall& call) {
  auto refuse = [&](const std::string& why) {
    call.Refuse(why);
    call.I1 = -1;
    return 0;
  };
  if (c.UserLevel() < UserLevelAdmin) return refuse(c.Denied(UserLevelAdmin));
  const std::int32_t keep = call.I1, source = call.I2;
  std::string a, b;
  if (keep <= 0 || source <= 0 || keep == source || !c.ReadRecord(c.TableNo(), keep, a) ||
      !c.ReadRecord(c.TableNo(), source, b) || !IsActive(a) || !IsActive(b))
    return refuse(c.Lan("¦Finner ikke medlemmene¦The members were not found¦¦"));
  c.Log(c.UserCode() + " combined member " + std::to_string(source) + " into " +
        std::to_string(keep));
  call.I1 = 0;  // no sub-records of members are kept here
  call.I2 = call.I3 = 0;
  call.S1.clear();
  return 1;
}

// ---------------------------------------------------------------------------
// Logins, production-plan history, yield adjustment, sprayers

// The active member record Fp; false when there is none.
bool ReadMember(TFunctionContext& c, std::int32_t Fp, TMedlemRecord& M) {
  std::string data;
  if (Fp <= 0 || !c.ReadRecord(c.TableNumber(kTable), Fp, data) || !IsActive(data)) return false;
  M = MedlemOf(data);
  return true;
}

std::string DecimalText(double Value) { return FloatTextSep(2, '.', Value); }

std::int32_t YearOfDay(double Day) {
  int year = 0, month = 0, day = 0;
  DecodeDateValue(Day, year, month, day);
  return year;
}

std::int32_t CountLogins(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t member = call.I1;
  if (!MaySee(c, member)) return call.Refuse(c.Lan("¦Ingen tilgang¦No access¦¦"));
  const std::int32_t user = c.OwnLoginFp(LoginKindMember, member);
  std::int32_t count = 0;
  if (user > 0) {
    c.ForEachRecord(c.TableNumber("UserLog"), [&](std::int32_t, std::string_view data) {
      if (IsActive(data) && UserLogInPeriod(data, call.I2, call.I3, user)) ++count;
      return true;
    });
  }
  call.I1 = count;
  return 1;
}

// The delivered kg of a delivery: weighed, else estimated.
double DeliveryKg(const TLeveringRecord& L) { return L.KgVegd > 0 ? L.KgVegd : L.KgEstimert; }

// Whether a sorting class counts as class 1 (classes 1-3 and 5-7).
bool CountsAsClass1(int Class) { return (Class >= 1 && Class <= 3) || (Class >= 5 && Class <= 7); }

// Visits the active deliveries: one grower's through the grower index
// (Member above 0), else all.
template <class TVisitDelivery>
void ForEachDelivery(TFunctionContext& c, std::int32_t Member, TVisitDelivery Visit) {
  auto visit = [&](std::int32_t, std::string_view data) {
    if (!IsActive(data) || data.size() < sizeof(TLeveringRecord)) return true;
    TLeveringRecord l;
    std::memcpy(&l, data.data(), sizeof l);
    Visit(l);
    return true;
  };
  const std::int32_t table = c.TableNumber("Levering");
  if (Member > 0)
    c.ForEachRecordWhere(table, table_index::DeliveryMember, TIndexRange::Equal(Member), visit);
  else
    c.ForEachRecord(table, visit);
}

std::int32_t ProdPlanBlock(TFunctionContext& c, TBufferCall& call) {
  if (call.Buffer.size() != sizeof(TMedlemProdPlanBlock)) return call.Refuse("buffer size");
  // Text: kind letters "|" record number "|" main group "|" variety.
  std::vector<std::string> parts(1);
  for (char ch : call.Text) {
    if (ch == '|')
      parts.emplace_back();
    else
      parts.back() += ch;
  }
  parts.resize(4);
  std::int32_t member = 0;
  if (!ParseIntText(TrimText(parts[1]), member) || member < 0)
    return call.Refuse(c.Lan("¦Ugyldig forespørsel¦Invalid request¦¦"));
  if (member > 0 && !MaySee(c, member)) return call.Refuse(c.Lan("¦Ingen tilgang¦No access¦¦"));
  const std::string kinds = UpperText(parts[0]);
  const bool conventional = kinds.find('C') != std::string::npos;
  const bool organic = kinds.find('E') != std::string::npos;
  const bool received = kinds.find('L') != std::string::npos;
  const bool graded = kinds.find('S') != std::string::npos;
  const std::string mainGroup = TrimText(parts[2]), variety = TrimText(parts[3]);
  const std::int32_t first = call.I1, last = call.I2;
  TMedlemProdPlanBlock block{};
  // The producers of every-member sums, as seen by a grower's own login.
  const std::int32_t own = ListOwnMember(c);
  std::set<std::int32_t> producers;
  ForEachDelivery(c, member, [&](const TLeveringRecord& l) {
    if (member > 0 && l.MedlemFp != member) return;
    const auto day = static_cast<std::int32_t>(l.LeveringsDato);
    if ((first > 0 && day < first) || (last > 0 && day > last)) return;
    if ((conventional && l.Okologisk) || (organic && !l.Okologisk)) return;
    if (!mainGroup.empty() && !SameCode(mainGroup, l.Hovedgruppe.get())) return;
    if (!variety.empty() && !SameCode(variety, l.Undergruppe.get())) return;
    if (received && l.DatoInn <= 0) return;
    if (graded && l.PrisGruppe[0].PrisGruppeFp <= 0) return;
    const double kg = DeliveryKg(l);
    // A producer counts among the others when it adds kg to the sums.
    if (l.MedlemFp != own && kg > 0) producers.insert(l.MedlemFp);
    block.Leveringer += 1;
    block.Kg += kg;
    block.Kasser += l.AntKasser;
    // The class-1 share: price group 1 takes its share (all when no share
    // is given), price group 2 the rest.
    const double share1 = l.PrisGruppe1Andel > 0 ? l.PrisGruppe1Andel / 100.0 : 1.0;
    if (CountsAsClass1(l.PrisGruppe[0].Klasse)) block.KgKlasse1 += kg * share1;
    if (share1 < 1.0 && CountsAsClass1(l.PrisGruppe[1].Klasse))
      block.KgKlasse1 += kg * (1.0 - share1);
  });
  // Sums over every member reach a login that sees only its own member
  // when at least two other producers with kg are in them, so that no single
  // grower's deliveries can be read by taking one's own away.
  if (member == 0 && own != 0 && producers.size() < 2) block = TMedlemProdPlanBlock{};
  std::memcpy(call.Buffer.data(), &block, sizeof block);
  return 1;
}

// The stored expected-yield figures of a field (kg per year).
std::string YieldKey(const char* What, std::int32_t FieldFp) {
  return std::string("FeltForventaKg") + What + ":" + std::to_string(FieldFp);
}

std::int32_t AdjustYield(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelAdmin) return call.Refuse(c.Denied(UserLevelAdmin));
  const std::int32_t member = call.I1, notAfter = call.I2, mode = call.I3;
  TMedlemRecord m{};
  if (!ReadMember(c, member, m))
    return call.Refuse(c.Lan("¦Finner ikke medlemmet¦The member was not found¦¦"));
  std::int32_t yearFrom = 0, yearTo = 0;
  const std::size_t bar = call.S2.find('|');
  if (mode < 0 || mode > 2 || bar == std::string::npos ||
      !ParseIntText(TrimText(call.S2.substr(0, bar)), yearFrom) ||
      !ParseIntText(TrimText(call.S2.substr(bar + 1)), yearTo) || yearFrom > yearTo ||
      yearTo - yearFrom > 50)
    return call.Refuse(c.Lan("¦Ugyldig forespørsel¦Invalid request¦¦"));
  const std::string mainGroup = TrimText(call.S1);
  const bool setDate = TrimText(call.S3) == "U";

  // The member's fields of the main group that are still in the ground.
  const std::int32_t fieldTable = c.TableNumber("Felt");
  std::vector<std::int32_t> fields;
  c.ForEachRecord(fieldTable, [&](std::int32_t fp, std::string_view data) {
    if (!IsActive(data) || data.size() < sizeof(TFeltRecord)) return true;
    TFeltRecord f;
    std::memcpy(&f, data.data(), sizeof f);
    if (f.MedlemFp != member || f.RyddaDato > 0) return true;
    if (!mainGroup.empty() && !SameCode(mainGroup, f.Hovedgruppe.get())) return true;
    fields.push_back(fp);
    return true;
  });
  // A field's record as stored, and its write back.
  auto readField = [&](std::int32_t Fp, TFeltRecord& F) {
    std::string data;
    if (!c.ReadRecord(fieldTable, Fp, data) || data.size() < sizeof F) return false;
    std::memcpy(&F, data.data(), sizeof F);
    return true;
  };
  auto storeField = [&](std::int32_t Fp, const TFeltRecord& F) {
    return c.StoreRecord(fieldTable, Fp,
                         std::string_view(reinterpret_cast<const char*>(&F), sizeof F)) > 0;
  };
  std::int32_t changed = 0;
  double kgPerYear = 0;
  if (mode == 0) {
    // The kg picked from each field in the years, by the crates the
    // member's deliveries name for it.
    std::map<std::int32_t, double> kg;
    ForEachDelivery(c, member, [&](const TLeveringRecord& l) {
      if (l.MedlemFp != member) return;
      const std::int32_t year = YearOfDay(l.LeveringsDato);
      if (year < yearFrom || year > yearTo) return;
      double crates = 0;
      int named = 0;
      for (const auto& r : l.FeltRad)
        if (r.FeltFp > 0) {
          crates += r.Kasser;
          ++named;
        }
      for (const auto& r : l.FeltRad) {
        if (r.FeltFp <= 0) continue;
        const double part = crates > 0 ? r.Kasser / crates : 1.0 / named;
        kg[r.FeltFp] += DeliveryKg(l) * part;
      }
    });
    const double years = yearTo - yearFrom + 1;
    const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
    for (std::int32_t fp : fields) {
      TFeltRecord f;
      if (!readField(fp, f)) continue;
      if (f.BekreftetDato > 0 && notAfter > 0 && f.BekreftetDato > notAfter) continue;  // updated since
      const double average = std::round(kg[fp] / years * 100.0) / 100.0;
      // Without an area there is no crop per decare to set.
      const std::int32_t perDaa =
          f.Areal > 0 ? static_cast<std::int32_t>(std::lround(average / f.Areal))
                      : f.ForventetAvling;
      const bool figureChanged = f.Areal > 0 && perDaa != f.ForventetAvling;
      if (!figureChanged && !setDate) continue;
      f.ForventetAvling = perDaa;
      if (setDate) f.BekreftetDato = today;
      if (!storeField(fp, f) || !figureChanged) continue;
      ++changed;
      kgPerYear += average;
    }
  } else {
    for (std::int32_t fp : fields) {
      TFeltRecord f;
      if (!readField(fp, f)) continue;
      if (mode == 1) {
        c.PutValue(YieldKey("Backup", fp), std::to_string(f.ForventetAvling));
      } else {
        const std::string text = c.Value(YieldKey("Backup", fp), "");
        std::int32_t v = 0;
        if (text.empty() || !ParseIntText(text, v)) continue;
        f.ForventetAvling = v;
        if (!storeField(fp, f)) continue;
      }
      ++changed;
      kgPerYear += f.ForventetAvling * f.Areal;
    }
  }
  c.Log(c.UserCode() + " adjusted the expected yield of member " + std::to_string(member) +
        " (mode " + std::to_string(mode) + "): " + std::to_string(changed) + " fields");
  call.I1 = changed;
  call.I2 = call.I3 = 0;
  call.S1 = DecimalText(kgPerYear);
  call.S2.clear();
  call.S3.clear();
  return 1;
}

std::int32_t SprayerData(TFunctionContext& c, TQueryCall& call) {
  TMedlemRecord m{};
  const std::int32_t sprayer = call.I2;
  if (!MaySee(c, call.I1)) return call.Refuse(c.Lan("¦Ingen tilgang¦No access¦¦"));
  if (sprayer < 1 || sprayer > MedlemSprayers || !ReadMember(c, call.I1, m))
    return call.Refuse(c.Lan("¦Finner ikke sprøyta¦The sprayer was not found¦¦"));
  const TMedlemSproyte& s = m.Sproyter[sprayer - 1];
  call.I1 = s.TankVolum;
  call.I2 = static_cast<std::int32_t>(std::lround(s.Trykk));
  call.I3 = 0;
  call.S1 = DecimalText(s.LiterAlleOpne);
  call.S2 = DecimalText(s.LiterEnStengt);
  call.S3 = DecimalText(s.LiterToStengt);
  return 1;
}

std::int32_t SprayerNames(TFunctionContext& c, TQueryCall& call) {
  TMedlemRecord m{};
  if (!MaySee(c, call.I1)) return call.Refuse(c.Lan("¦Ingen tilgang¦No access¦¦"));
  if (!ReadMember(c, call.I1, m))
    return call.Refuse(c.Lan("¦Finner ikke medlemmet¦The member was not found¦¦"));
  call.I1 = call.I2 = call.I3 = 0;
  call.S1 = m.Sproyter[0].Navn.get();
  call.S2 = m.Sproyter[1].Navn.get();
  call.S3 = m.Sproyter[2].Navn.get();
  return 1;
}

// Whether a member-number list ("12, 40 7") names Nr.
bool ListsNumber(const std::string& List, std::int32_t Nr) {
  std::string digits;
  for (std::size_t i = 0; i <= List.size(); ++i) {
    const char ch = i < List.size() ? List[i] : ' ';
    if (ch >= '0' && ch <= '9') {
      digits += ch;
      continue;
    }
    std::int32_t n = 0;
    if (!digits.empty() && ParseIntText(digits, n) && n == Nr) return true;
    digits.clear();
  }
  return false;
}

bool IsProducer(const TMedlemRecord& M) {
  return UpperText(M.MedlemType.get()).find("PRODUSENT") != std::string::npos;
}

std::int32_t ProdPlanProducer(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t member = call.I1;
  TMedlemRecord asking{};
  if (!MaySee(c, member) || !ReadMember(c, member, asking))
    return call.Refuse(c.Lan("¦Ingen tilgang¦No access¦¦"));
  const bool ownLogin = OwnMemberOfSession(c) != 0;
  std::string fps, numbers;
  std::int32_t first = 0;
  c.ForEachRecord(c.TableNo(), [&](std::int32_t fp, std::string_view data) {
    if (!IsActive(data) || fp == member) return true;
    const TMedlemRecord m = MedlemOf(data);
    if (!IsProducer(m) || m.Deaktivert) return true;
    // A member's own login reaches the producers it is an owner of.
    if (ownLogin && !ListsNumber(m.Eiere.get(), asking.MedlemsNr)) return true;
    if (first == 0) first = fp;
    fps += (fps.empty() ? "" : ",") + std::to_string(fp);
    numbers += (numbers.empty() ? "" : ",") + std::to_string(m.MedlemsNr);
    return true;
  });
  call.I1 = first;
  call.I2 = call.I3 = 0;
  call.S1 = fps;
  call.S2 = numbers;
  call.S3.clear();
  return 1;
}

// ---------------------------------------------------------------------------
// A record as XML text (request 8): the member's fields by name, without the
// login password; a record of another table as its number and its bytes in
// hexadecimal.

std::string Element(const char* Tag, const std::string& Value) {
  return std::string("<") + Tag + ">" + TXMLBaseWriter::EscapeText(Value) + "</" + Tag + ">\r\n";
}

std::string MemberXml(std::int32_t Fp, const TMedlemRecord& m) {
  std::string x = Element("FP", std::to_string(Fp));
  x += Element("MEDLEMSNR", std::to_string(m.MedlemsNr));
  x += Element("FORNAVN", m.ForNavn.get());
  x += Element("ETTERNAVN", m.EtterNavn.get());
  x += Element("ADRESSE", m.Adresse.get());
  x += Element("TELEFON", m.Telefon.get());
  x += Element("MOBIL", m.Mobil.get());
  x += Element("EPOST", m.EMail.get());
  x += Element("KONTO", m.Konto.get());
  x += Element("TYPE", m.MedlemType.get());
  x += Element("OMRAADE", m.Omraade.get());
  x += Element("SALGSORG", m.SalgsOrg.get());
  x += Element("RUTE", m.Rute.get());
  x += Element("PRODUSENTNR", m.ProdusentNr.get());
  x += Element("ORGNR", m.OrgNr.get());
  x += Element("GLN", std::to_string(m.Gln));
  x += Element("LAND", m.Land.get());
  x += Element("DEAKTIVERT", std::to_string(m.Deaktivert));
  return x;
}

std::int32_t RecordXml(TFunctionContext& c, TRequestCall& call) {
  std::int32_t fp = 0;
  if (call.TableNo <= 0 || call.Body.size() < sizeof fp) return 0;
  std::memcpy(&fp, call.Body.data(), sizeof fp);
  std::string data;
  if (fp <= 0 || !c.ReadRecord(call.TableNo, fp, data) || !IsActive(data)) return 0;
  const std::string name = c.TableName();
  if (!c.MayRead(call.TableNo, fp, data)) return 0;
  std::string xml;
  if (UpperText(name) == UpperText(kTable)) {
    BlankPassword(data);
    xml = MemberXml(fp, MedlemOf(data));
  } else {
    xml = Element("FP", std::to_string(fp)) + Element("HEX", HexOf(data));
  }
  const std::string bytes = Utf8ToCp1252(xml);
  TFieldStream out;
  out.WriteInt32(1);
  out.WriteText(std::to_string(bytes.size()));
  out.WriteBlock(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  call.Reply = out.Bytes();
  return 1;
}

}  // namespace

void RegisterMemberFunctions() {
  RegisterRequestFunction(rqReadRecordXml, RecordXml);
  // Whether member I1 has a password, for the administrators' tool that
  // gives members without one a first password: the record never shows it.
  // I2 = 1 when one is stored.
  RegisterQueryFunction(kTable, MedlemFn::HasPassword,
                        [](TFunctionContext& c, TQueryCall& call) -> std::int32_t {
                          if (c.UserLevel() < UserLevelAdmin)
                            return call.Refuse(c.Denied(UserLevelAdmin));
                          call.I2 = c.Value(PasswordKey(call.I1), "").empty() ? 0 : 1;
                          return 1;
                        });
  TRecordHooks hooks;
  hooks.BeforeStore = BeforeStore;
  hooks.AfterStore = AfterStore;
  hooks.BeforeSend = BeforeSend;
  hooks.AfterDelete = AfterDelete;
  RegisterRecordHooks(kTable, std::move(hooks));
  RegisterListFilter(kTable, ListView::Plain, MemberListFilter);
  RegisterListFilter(kTable, MedlemView::SearchType, MemberListFilter);

  RegisterQueryFunction(kTable, MedlemFn::FindFpByNr, FindFpByNr);
  RegisterBufferFunction(kTable, MedlemFn::GetByNr, GetByNr);
  RegisterQueryFunction(kTable, MedlemFn::UserOfMember, UserOfMember);
  RegisterQueryFunction(kTable, MedlemFn::NamesByNr, NamesByNr);
  RegisterQueryFunction(kTable, MedlemFn::FindFpByName, FindFpByName);
  RegisterBufferFunction(kTable, MedlemFn::GetByGln, GetByGln);
  RegisterQueryFunction(kTable, MedlemFn::CountryList, CountryList);
  RegisterQueryFunction(kTable, MedlemFn::Combine, Combine);
  RegisterQueryFunction(kTable, MedlemFn::CountLogins, CountLogins);
  RegisterBufferFunction(kTable, MedlemFn::ProdPlanBlock, ProdPlanBlock);
  RegisterQueryFunction(kTable, MedlemFn::AutoAdjustYield, AdjustYield);
  RegisterQueryFunction(kTable, MedlemFn::SprayerData, SprayerData);
  RegisterQueryFunction(kTable, MedlemFn::SprayerNames, SprayerNames);
  RegisterQueryFunction(kTable, MedlemFn::FindProdPlanProducer, ProdPlanProducer);
}

void AddMemberViews(std::vector<TTableDef>& Catalog) {
  TTableDef* t = CatalogTable(Catalog, kTable);
  if (!t) return;
  using R = TMedlemRecord;
  auto text = [](std::size_t Offset, int Bytes, int Width, const char* Title) {
    return ViewColumn('S', static_cast<std::int32_t>(Offset), Bytes, 'A', 'S', 4, Width, Title);
  };
  const TViewField nr = ViewColumn('L', offsetof(R, MedlemsNr), 4, 'J', 'S', 3, 6, "¦Nr¦No¦¦");
  const TViewField last = text(offsetof(R, EtterNavn), 60, 20, "¦Etternamn¦Last name¦¦");
  const TViewField first = text(offsetof(R, ForNavn), 60, 16, "¦Fornamn¦First name¦¦");
  TViewDef members = StandardView({
      nr, last, first,
      text(offsetof(R, Adresse), 255, 30, "¦Adresse¦Address¦¦"),
      text(offsetof(R, Mobil), 40, 12, "¦Mobil¦Mobile¦¦"),
      text(offsetof(R, MedlemType), 30, 10, "¦Type¦Type¦¦"),
      text(offsetof(R, Omraade), 30, 8, "¦Område¦Area¦¦"),
      text(offsetof(R, SalgsOrg), 30, 8, "¦Salgs.Org¦Sales org.¦¦"),
      text(offsetof(R, Rute), 30, 8, "¦Rute¦Route¦¦"),
  });
  members.Name = "¦Medlemmer¦Members¦¦";
  TViewDef contact = StandardView({
      nr, last, first,
      text(offsetof(R, Telefon), 40, 12, "¦Telefon¦Telephone¦¦"),
      text(offsetof(R, Mobil), 40, 12, "¦Mobil¦Mobile¦¦"),
      text(offsetof(R, EMail), 80, 25, "¦E-post¦E-mail¦¦"),
      text(offsetof(R, Konto), 40, 14, "¦Konto¦Account¦¦"),
  });
  contact.Name = "¦Kontakt¦Contact¦¦";
  TViewDef producer = StandardView({
      nr, last, first,
      text(offsetof(R, ProdusentNr), 20, 10, "¦ProdusentNr¦Producer no¦¦"),
      text(offsetof(R, OrgNr), 20, 10, "¦Org.nr¦Org. no¦¦"),
      ViewColumn('L', offsetof(R, GardsNr), 4, 'J', 'S', 3, 6, "¦Gnr¦Farm¦¦"),
      ViewColumn('L', offsetof(R, BruksNr), 4, 'J', 'S', 3, 6, "¦Bnr¦Holding¦¦"),
      text(offsetof(R, KommuneNr), 10, 6, "¦Kommune¦Municipality¦¦"),
      ViewColumn('Q', offsetof(R, Gln), 8, 'J', 'S', 6, 14, "GLN"),
  });
  producer.Name = "¦Produsent¦Producer¦¦";
  t->Views = {members, contact, producer};
}
