// The stand-in server's functions of the two query requests: the server-wide
// functions the link's own operations use; every other function is refused
// with result 0 and a text that says so.

#include <cstring>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "shell/users/UserRecord.h"
#include "standin/PathGuard.h"
#include "standin/RecordHeader.h"
#include "standin/Server.h"

namespace {

// Server functions of the query request (request 55).
enum : std::int16_t {
  fnLoggedInUsers = 100,
  fnUnlockAll = 104,
  fnUnlockUser = 106,
  fnUserInfo = 109,
  fnReadConfig = 201,
  fnWriteConfig = 202,
  fnSetDebugLevel = 209,
  fnGetDebugLevel = 210,
  fnReportDeleted = 1014,
  fnLockOwner = 1019,
  fnFlushTable = 1020,
};
// Functions of the buffer query (request 59).
enum : std::int16_t {
  fnTableInfo = 1002,
};

// Size of the table information block.
constexpr std::int32_t kInfoBlockSize = 231;

}  // namespace

TReply TStandInServer::Query(TSession& s, const StreamHeader& h, TIn& in) {
  const std::int16_t type = in.I16();
  std::int32_t i1 = in.I32(), i2 = in.I32(), i3 = in.I32();
  std::string s1 = in.Text(), s2 = in.Text(), s3 = in.Text();
  TReply r;
  auto answer = [&](std::int32_t result) {
    TFieldStream out;
    out.WriteInt32(i1);
    out.WriteInt32(i2);
    out.WriteInt32(i3);
    out.WriteText(s1);
    out.WriteText(s2);
    out.WriteText(s3);
    r.Result = result;
    r.Body = out.Bytes();
    return r;
  };
  auto refuse = [&](const std::string& why) {
    i1 = i2 = i3 = 0;
    s1 = why;
    s2.clear();
    s3.clear();
    return answer(0);
  };
  if (!in.ok) return refuse(Lan(s, "¦Ufullstendig forespørsel¦Incomplete request¦¦"));
  if (!s.LoggedIn) return refuse(NotLoggedIn(s));
  auto needLevel = [&](std::int32_t level) { return s.Level >= level; };
  const TRegisteredTable* table = TableOf(h.Table);

  switch (type) {
    case fnLoggedInUsers: {
      if (!needLevel(UserLevelDbAdmin)) return refuse(Denied(s, UserLevelDbAdmin));
      std::string lines;
      std::int32_t n = 0;
      for (const auto& [id, x] : sessions_) {
        if (x.Kind != TServiceKind::Main || !x.LoggedIn) continue;
        ++n;
        lines += "ID=" + std::to_string(id) + ", " + x.UserName + " (" + x.UserCode + "), " +
                 Lan(s, "¦nivå¦level¦¦") + " " + std::to_string(x.Level) + ", " + x.Peer + ", " +
                 DateTimeText(true, x.LoginTime) + ", " + x.ClientText + "\r\n";
      }
      s1 = lines;
      s2 = Lan(s, "¦Innloggede brukere¦Logged-in users¦Innlogga brukarar¦¦");
      s3.clear();
      i1 = n;
      return answer(1);
    }
    case fnUnlockAll: {
      if (!needLevel(UserLevelDbAdmin)) return refuse(Denied(s, UserLevelDbAdmin));
      i1 = static_cast<std::int32_t>(locks_.size());
      locks_.clear();
      Log(s.UserCode + " unlocked all records (" + std::to_string(i1) + ")");
      return answer(1);
    }
    case fnUnlockUser: {
      if (!needLevel(UserLevelDbAdmin)) return refuse(Denied(s, UserLevelDbAdmin));
      i2 = sessions_.count(i1) ? ReleaseLocks(i1) : 0;
      Log(s.UserCode + " unlocked the records of connection " + std::to_string(i1) + " (" +
          std::to_string(i2) + ")");
      return answer(1);
    }
    case fnUserInfo: {
      auto it = sessions_.find(i1);
      if (it == sessions_.end() || !(it->second.LoggedIn || it->second.Setup)) {
        i1 = 0;
        s1.clear();
        s2.clear();
        s3.clear();
        return answer(1);
      }
      s1 = it->second.UserName;
      s2 = it->second.Peer;
      s3 = it->second.Department;
      return answer(1);
    }
    case fnReadConfig: {
      std::string text;
      std::int32_t code = 0;
      ReadConfigFile(s1, text, code);
      s2 = text;
      i1 = code;
      return answer(1);
    }
    case fnWriteConfig: {
      if (!needLevel(UserLevelSave)) return refuse(Denied(s, UserLevelSave));
      i1 = WriteConfigFile(s1, s2) ? 1 : 0;
      if (i1 == 1) Log(s.UserCode + " wrote the settings file " + s1);
      return answer(1);
    }
    case fnSetDebugLevel: {
      if (!needLevel(UserLevelDbAdmin)) return refuse(Denied(s, UserLevelDbAdmin));
      store_.PutValue("DebugLevel", std::to_string(i1));
      return answer(1);
    }
    case fnGetDebugLevel: {
      if (!needLevel(UserLevelDbAdmin)) return refuse(Denied(s, UserLevelDbAdmin));
      i1 = 0;
      try {
        i1 = std::stoi(store_.GetValue("DebugLevel", "0"));
      } catch (...) {
        i1 = 0;
      }
      return answer(1);
    }
    case fnReportDeleted: {
      if (!table) break;
      Log(table->Name + " " + std::to_string(i1) + " was deleted right after it was created");
      return answer(1);
    }
    case fnLockOwner: {
      if (!table) break;
      const std::int32_t owner = LockOwner(table->No, i1);
      i1 = owner;
      i2 = owner != 0 ? 1 : 0;
      return answer(1);
    }
    case fnFlushTable: {
      if (!table) break;
      i1 = 1;  // every write is in the database when its reply goes out
      return answer(1);
    }
    default: {
      std::int32_t result = 0;
      if (RegisteredQuery(s, h, type, i1, i2, i3, s1, s2, s3, result)) return answer(result);
      break;
    }
  }
  Log("function " + std::to_string(type) + " on table " + std::to_string(h.Table) +
      " refused: not available");
  return refuse(Lan(s, "¦Funksjon " + std::to_string(type) +
                           " finnes ikke på denne serveren¦Function " + std::to_string(type) +
                           " is not available on this server¦Funksjon " + std::to_string(type) +
                           " finst ikkje på denne serveren¦¦"));
}

TReply TStandInServer::Query2(TSession& s, const StreamHeader& h, TIn& in) {
  const std::int16_t type = in.I16();
  std::int32_t i1 = in.I32(), i2 = in.I32();
  std::string text = in.Text();
  const std::int32_t size = in.I32();
  std::string buffer;
  if (in.ok && size >= 0 && size <= in.s.Remaining()) {
    buffer.assign(static_cast<std::size_t>(size), '\0');
    in.s.ReadBlock(buffer.data(), size);
  } else {
    in.ok = false;
  }
  TReply r;
  auto answer = [&](std::int32_t result) {
    TFieldStream out;
    out.WriteInt32(i1);
    out.WriteInt32(i2);
    out.WriteText(text);
    out.WriteInt32(static_cast<std::int32_t>(buffer.size()));
    out.WriteBlock(buffer.data(), static_cast<std::int64_t>(buffer.size()));
    r.Result = result;
    r.Body = out.Bytes();
    return r;
  };
  auto refuse = [&](const std::string& why) {
    // The caller's buffer goes back as it came.
    i1 = i2 = 0;
    text = why;
    return answer(0);
  };
  if (!in.ok) return refuse(Lan(s, "¦Ufullstendig forespørsel¦Incomplete request¦¦"));
  const TRegisteredTable* table = TableOf(h.Table);
  // The table information of the user table also answers the set-up of the
  // first administrator (an empty user table).
  const bool setupInfo = s.Setup && type == fnTableInfo && table && table->Name == kUserTableName;
  if (!s.LoggedIn && !setupInfo) return refuse(NotLoggedIn(s));

  if (type == fnTableInfo && table) {
    // The table information block: record count (the highest fp), active
    // records, record size, table number, locked records, the table's name.
    std::int32_t active = 0;
    store_.ForEachRecord(table->No, [&](std::int32_t, std::string_view data) {
      if (!data.empty() && (static_cast<std::uint8_t>(data[0]) & kFlagActive)) ++active;
      return true;
    });
    std::int32_t locked = 0;
    for (const auto& [key, owner] : locks_)
      if (key.first == table->No) ++locked;
    std::string info(kInfoBlockSize, '\0');
    const std::int32_t values[] = {store_.MaxFp(table->No), active, table->RecordSize, table->No,
                                   locked};
    std::memcpy(info.data(), values, sizeof values);
    ShortStr<20> name;
    name.set(table->Name);
    std::memcpy(info.data() + sizeof values, &name, sizeof name);
    std::memcpy(buffer.data(), info.data(), std::min<std::size_t>(buffer.size(), info.size()));
    i1 = values[0];
    return answer(1);
  }
  std::int32_t result = 0;
  if (RegisteredBufferQuery(s, h, type, i1, i2, text, buffer, result)) return answer(result);
  Log("function " + std::to_string(type) + " (buffer) on table " + std::to_string(h.Table) +
      " refused: not available");
  return refuse(Lan(s, "¦Funksjon " + std::to_string(type) +
                           " finnes ikke på denne serveren¦Function " + std::to_string(type) +
                           " is not available on this server¦Funksjon " + std::to_string(type) +
                           " finst ikkje på denne serveren¦¦"));
}
