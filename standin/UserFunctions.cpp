// The stand-in server's functions for users, the user log and the server's
// administration lists:
//
//   "USER" UserFn (packing houses): by id, by GLN, every packing house (the
//        own company first), GLN by name
//   "UserLog" UserLogFn::LoginsPerDay: I1 first day, I2 last day -> S1
//        "n,n,..."
//   table 0 ServerFn::Transactions: S1 one line per record lock
//   table 0 ServerFn::UserLog:      S1 one line per login, newest first
//   table 0 ServerFn::Errors:       S1 the error lines of the server's log
//   table 0 ServerFn::LogOutUser:   I1 connection -> I1 1 when logged out
//
// A packing house is a user marked as sub-packer; its name is the name of
// its sub-packer address, or the user's name when that is blank. The list of
// every packing house starts with the own company (the system settings'
// company name and GLN), which has no user record and so is not found by id,
// GLN or name. The lists
// and the log-out are for the database administrator's level and above.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "records/shell/MyUser.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/Passwords.h"
#include "standin/RecordHeader.h"
#include "standin/UserLog.h"

namespace {

// The most lines the server's user-log text holds (the newest).
constexpr std::size_t kUserLogLines = 2000;

struct TPackingHouse {
  std::int32_t Fp = 0;
  std::string Id;
  std::string Name;
  std::int64_t GLN = 0;
};

// Every active user marked as sub-packer, in fp order.
std::vector<TPackingHouse> PackingHouses(TFunctionContext& c) {
  std::vector<TPackingHouse> out;
  const std::int32_t table = c.TableNumber("USER");
  if (table <= 0) return out;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view data) {
    if (data.size() < sizeof(TUserRecord)) return true;
    TUserRecord u;
    std::memcpy(&u, data.data(), sizeof u);
    if (!(u.Header.Flags & kFlagActive) || u.IsSubPacker != 1) return true;
    TPackingHouse p;
    p.Fp = fp;
    p.Id = TrimText(u.PackingHouseId.get());
    // The name is the first part of the address (name|address|postcode|city).
    const std::string address = u.SubPackerAddress.get();
    p.Name = TrimText(address.substr(0, address.find('|')));
    if (p.Name.empty()) p.Name = TrimText(u.Name.get());
    std::int64_t gln = 0;
    std::memcpy(&gln, &u.GLN, sizeof gln);
    p.GLN = gln;
    out.push_back(std::move(p));
    return true;
  });
  return out;
}

// The own company as the first packing house: the stored system settings'
// company name and GLN; a blank name and GLN 0 while none are stored (the
// line is still there, as every client takes line 0 for the own company).
TPackingHouse OwnCompanyPackingHouse(TFunctionContext& c) {
  TPackingHouse own;
  std::string bytes;
  if (!BytesOfHex(c.Value("SystemConfig", ""), bytes) || bytes.size() != sizeof(TSystemConfigRecord))
    return own;
  TSystemConfigRecord r;
  std::memcpy(&r, bytes.data(), sizeof r);
  own.Name = TrimText(r.Name.get());
  std::int64_t gln = 0;
  std::memcpy(&gln, &r.GLN, sizeof gln);
  own.GLN = gln > 0 ? gln : 0;
  return own;
}

// A name as one line of the list: a line break inside it would shift every
// later name against its GLN, so it becomes a blank.
std::string PackingHouseListLine(const std::string& Name) {
  std::string line = Name;
  std::replace(line.begin(), line.end(), '\r', ' ');
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line + "\r\n";
}

bool SameText(const std::string& a, const std::string& b) {
  return UpperText(TrimText(a)) == UpperText(TrimText(b));
}

std::vector<TUserLogRecord> UserLogRecords(TFunctionContext& c) {
  std::vector<TUserLogRecord> out;
  const std::int32_t table = c.TableNumber("UserLog");
  if (table <= 0) return out;
  c.ForEachRecord(table, [&](std::int32_t, std::string_view data) {
    TUserLogRecord r;
    std::memset(&r, 0, sizeof r);
    std::memcpy(&r, data.data(), std::min(data.size(), sizeof r));
    if (r.Header.Flags & kFlagActive) out.push_back(r);
    return true;
  });
  return out;
}

bool IsAdmin(TFunctionContext& c) { return c.UserLevel() >= UserLevelDbAdmin; }

std::int32_t NotAvailable(TFunctionContext& c, TQueryCall& call) {
  return call.Refuse(c.Lan("¦Funksjon " + std::to_string(call.Function) +
                           " finnes ikke på denne serveren¦Function " +
                           std::to_string(call.Function) +
                           " is not available on this server¦Funksjon " +
                           std::to_string(call.Function) + " finst ikkje på denne serveren¦¦"));
}

}  // namespace

void RegisterUserFunctions() {
  // ---- packing houses ----------------------------------------------------
  RegisterQueryFunction("USER", UserFn::PakkeriById, [](TFunctionContext& c, TQueryCall& call) {
    const std::string id = call.S1;
    call.I1 = call.I2 = call.I3 = 0;
    call.S2.clear();
    call.S3.clear();
    if (TrimText(id).empty()) return 1;
    for (const auto& p : PackingHouses(c)) {
      if (!SameText(p.Id, id)) continue;
      call.I1 = p.Fp;
      call.S2 = std::to_string(p.GLN);
      call.S3 = p.Name;
      break;
    }
    return 1;
  });
  RegisterQueryFunction("USER", UserFn::PakkeriByGln, [](TFunctionContext& c, TQueryCall& call) {
    std::int64_t gln = 0;
    const bool ok = ParseInt64Text(TrimText(call.S1), gln) && gln > 0;
    call.I1 = call.I2 = call.I3 = 0;
    call.S2.clear();
    call.S3.clear();
    if (!ok) return 1;
    for (const auto& p : PackingHouses(c)) {
      if (p.GLN != gln) continue;
      call.I1 = p.Fp;
      call.S2 = p.Name;
      break;
    }
    return 1;
  });
  RegisterQueryFunction("USER", UserFn::PakkeriList, [](TFunctionContext& c, TQueryCall& call) {
    std::string names, glns;
    std::int32_t n = 0;
    std::vector<TPackingHouse> houses{OwnCompanyPackingHouse(c)};
    for (auto& p : PackingHouses(c)) houses.push_back(std::move(p));
    for (const auto& p : houses) {
      names += PackingHouseListLine(p.Name);
      glns += std::to_string(p.GLN) + "\r\n";
      ++n;
    }
    call.I1 = n;
    call.I2 = call.I3 = 0;
    call.S1 = names;
    call.S2 = glns;
    call.S3.clear();
    return 1;
  });
  RegisterQueryFunction("USER", UserFn::PakkeriGln, [](TFunctionContext& c, TQueryCall& call) {
    const std::string name = call.S1;
    call.I1 = call.I2 = call.I3 = 0;
    call.S2.clear();
    call.S3.clear();
    if (TrimText(name).empty()) return 1;
    for (const auto& p : PackingHouses(c)) {
      if (!SameText(p.Name, name)) continue;
      call.I1 = p.Fp;
      call.S2 = std::to_string(p.GLN);
      break;
    }
    return 1;
  });

  // ---- the user log --------------------------------------------------------
  RegisterQueryFunction("UserLog", UserLogFn::LoginsPerDay,
                        [](TFunctionContext& c, TQueryCall& call) {
                          if (!IsAdmin(c)) return call.Refuse(c.Denied(UserLevelDbAdmin));
                          call.S1 = UserLogLoginsPerDay(UserLogRecords(c), call.I1, call.I2);
                          call.S2.clear();
                          call.S3.clear();
                          return 1;
                        });

  // ---- the server's administration lists -----------------------------------
  RegisterQueryFunction("", ServerFn::Transactions, [](TFunctionContext& c, TQueryCall& call) {
    if (!IsAdmin(c)) return call.Refuse(c.Denied(UserLevelDbAdmin));
    auto* sessions = dynamic_cast<TServerSessions*>(&c);
    if (!sessions) return NotAvailable(c, call);
    const auto users = sessions->Sessions();
    auto userOf = [&](std::int32_t connection) {
      for (const auto& u : users)
        if (u.Connection == connection) return u.UserName + " (" + u.UserCode + ")";
      return std::string("?");
    };
    std::string lines;
    std::int32_t n = 0;
    for (const auto& l : sessions->Locks()) {
      lines += "ID=" + std::to_string(l.Connection) + ", " + userOf(l.Connection) + ", " +
               l.TableName + " " + c.Lan("¦post¦record¦¦") + " " + std::to_string(l.Fp) +
               "\r\n";
      ++n;
    }
    call.I1 = n;
    call.I2 = call.I3 = 0;
    call.S1 = lines;
    call.S2 = c.Lan("¦Åpne transaksjoner¦Open transactions¦Opne transaksjonar¦¦");
    call.S3.clear();
    return 1;
  });
  RegisterQueryFunction("", ServerFn::UserLog, [](TFunctionContext& c, TQueryCall& call) {
    if (!IsAdmin(c)) return call.Refuse(c.Denied(UserLevelDbAdmin));
    std::vector<TUserLogRecord> records = UserLogRecords(c);
    std::stable_sort(records.begin(), records.end(),
                     [](const TUserLogRecord& a, const TUserLogRecord& b) {
                       return a.LoginTime > b.LoginTime;
                     });
    if (records.size() > kUserLogLines) records.resize(kUserLogLines);
    const double now = NowDateTime();
    std::string lines;
    for (const auto& r : records) lines += UserLogLine(r, now) + "\r\n";
    call.I1 = static_cast<std::int32_t>(records.size());
    call.I2 = call.I3 = 0;
    call.S1 = lines;
    call.S2 = c.Lan("¦Brukerlogg¦User log¦Brukarlogg¦¦");
    call.S3.clear();
    return 1;
  });
  RegisterQueryFunction("", ServerFn::Errors, [](TFunctionContext& c, TQueryCall& call) {
    if (!IsAdmin(c)) return call.Refuse(c.Denied(UserLevelDbAdmin));
    const std::vector<std::string> errors = ServerErrorLines();
    std::string lines;
    for (const auto& e : errors) lines += e + "\r\n";
    call.I1 = static_cast<std::int32_t>(errors.size());
    call.I2 = call.I3 = 0;
    call.S1 = lines;
    call.S2 = c.Lan("¦Feillogg¦Error log¦Feillogg¦¦");
    call.S3.clear();
    return 1;
  });
  RegisterQueryFunction("", ServerFn::LogOutUser, [](TFunctionContext& c, TQueryCall& call) {
    if (!IsAdmin(c)) return call.Refuse(c.Denied(UserLevelDbAdmin));
    auto* sessions = dynamic_cast<TServerSessions*>(&c);
    if (!sessions) return NotAvailable(c, call);
    const std::int32_t connection = call.I1;
    if (connection == c.Connection())
      return call.Refuse(c.Lan("¦Du kan ikke logge ut deg selv her¦You cannot log yourself out "
                               "here¦Du kan ikkje logge ut deg sjølv her¦¦"));
    const bool done = sessions->LogOut(connection);
    if (done)
      c.Log(c.UserCode() + " logged out connection " + std::to_string(connection));
    call.I1 = done ? 1 : 0;
    call.I2 = call.I3 = 0;
    call.S1.clear();
    call.S2.clear();
    call.S3.clear();
    return 1;
  });
}
