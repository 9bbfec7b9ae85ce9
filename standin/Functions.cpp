// The stand-in server's functions of the two query requests: the server-wide
// functions the link's own operations use; every other function is refused
// with result 0 and a text that says so.

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/shell/ServerBlocks.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/UserRecord.h"
#include "standin/PathGuard.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Server.h"

namespace {

// The path (as the client writes it) of a table's raw data file below the
// data folder.
std::string TableDataFilePath(const TRegisteredTable& t) { return "DATA\\" + t.Name + ".dat"; }

// The largest raw data file: the table information block keeps a file's
// size in 32 bits.
constexpr std::int64_t kMaxTableDataFile = INT32_MAX;

// Writes a table's records as its raw data file: each record at the place
// of its position ((fp - 1) times the record size), positions never used
// as zero bytes. False when the file cannot be written, or would be larger
// than a table's data file can be (a record stored at a far position).
bool WriteTableDataFile(TStandInStore& store, const std::string& folder, const TRegisteredTable& t) {
  if (!IsPlainFileName(t.Name + ".dat") || t.RecordSize <= 0) return false;
  if (static_cast<std::int64_t>(std::max(store.MaxFp(t.No), 0)) * t.RecordSize >
      kMaxTableDataFile)
    return false;
  std::string local;
  if (ResolveDataPath(folder, TableDataFilePath(t), local) != 1) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(local).parent_path(), ec);
  const std::string temp = local + ".part";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    std::int64_t at = 0;
    const std::string zero(static_cast<std::size_t>(t.RecordSize), '\0');
    bool ok = true;
    store.ForEachRecord(t.No, [&](std::int32_t fp, std::string_view data) {
      const std::int64_t place = static_cast<std::int64_t>(fp - 1) * t.RecordSize;
      while (at < place) {
        f.write(zero.data(), static_cast<std::streamsize>(zero.size()));
        at += t.RecordSize;
      }
      std::string record(data.substr(0, static_cast<std::size_t>(t.RecordSize)));
      record.resize(static_cast<std::size_t>(t.RecordSize), '\0');
      f.write(record.data(), static_cast<std::streamsize>(record.size()));
      at += t.RecordSize;
      ok = static_cast<bool>(f);
      return ok;
    });
    f.close();
    if (!ok || !f) {
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, local, ec);
  return !ec;
}

// A file name from a request, fit for one log line: control characters
// shown as "?", cut at 200 characters.
std::string SettingsFileNameForLog(const std::string& Text) {
  std::string out;
  for (char c : Text.substr(0, 200)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return out;
}

}  // namespace

std::string TStandInServer::NoAccess(const TSession& s) const {
  return Lan(s, "¦Ingen tilgang¦No access¦Ingen tilgang¦¦");
}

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
  const TFunctionRights* row = nullptr;
  if (const std::string why = FunctionRefused(s, h, type, TFunctionVia::Query, row); !why.empty())
    return refuse(why);
  auto needLevel = [&](std::int32_t level) { return s.Level >= level; };
  const TRegisteredTable* table = TableOf(h.Table);

  switch (type) {
    case ServerFn::LoggedInUsers: {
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
    case ServerFn::UnlockAll: {
      if (!needLevel(UserLevelDbAdmin)) return refuse(Denied(s, UserLevelDbAdmin));
      i1 = static_cast<std::int32_t>(locks_.size());
      locks_.clear();
      Log(s.UserCode + " unlocked all records (" + std::to_string(i1) + ")");
      return answer(1);
    }
    case ServerFn::UnlockUser: {
      if (!needLevel(UserLevelDbAdmin)) return refuse(Denied(s, UserLevelDbAdmin));
      i2 = sessions_.count(i1) ? ReleaseLocks(i1) : 0;
      Log(s.UserCode + " unlocked the records of connection " + std::to_string(i1) + " (" +
          std::to_string(i2) + ")");
      return answer(1);
    }
    case ServerFn::UserInfo: {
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
    case ServerFn::ReadServerConfig: {
      if (const std::string why = SettingsFileRefusal(s.Rights, s1, false); !why.empty()) {
        Log("settings file \"" + SettingsFileNameForLog(s1) + "\" refused to connection " + std::to_string(s.Id) +
            ": " + why);
        return refuse(NoAccess(s));
      }
      std::string text;
      std::int32_t code = 0;
      ReadConfigFile(s1, text, code);
      s2 = text;
      i1 = code;
      return answer(1);
    }
    case ServerFn::WriteServerConfig: {
      if (const std::string why = SettingsFileRefusal(s.Rights, s1, true); !why.empty()) {
        Log("writing the settings file \"" + SettingsFileNameForLog(s1) + "\" refused to connection " +
            std::to_string(s.Id) + ": " + why);
        return refuse(NoAccess(s));
      }
      i1 = WriteConfigFile(s1, s2) ? 1 : 0;
      if (i1 == 1) Log(s.UserCode + " wrote the settings file " + s1);
      return answer(1);
    }
    case ServerFn::SaveServerFile: {
      // S1 a folder and S2 a file name below the data folder, S3 the text,
      // I1 1 to make the folder -> I1 1 saved; -1 the folder is not allowed
      // (outside the data folder, the server's own, or refused by the
      // folder's rule), -2 it could not be made, -3 it does not exist, -4
      // the file could not be written.
      const bool create = i1 == 1;
      std::string local;
      if (!IsPlainFileName(s2) || FilePath(s, s1 + "\\" + s2, true, local) != 1) {
        i1 = -1;
        return answer(1);
      }
      std::error_code ec;
      const std::filesystem::path folder = std::filesystem::path(local).parent_path();
      if (!std::filesystem::is_directory(folder, ec)) {
        if (!create) {
          i1 = -3;
          return answer(1);
        }
        std::filesystem::create_directories(folder, ec);
        if (ec || !std::filesystem::is_directory(folder, ec)) {
          i1 = -2;
          return answer(1);
        }
      }
      std::ofstream out(local, std::ios::binary | std::ios::trunc);
      out.write(s3.data(), static_cast<std::streamsize>(s3.size()));
      out.close();
      i1 = out ? 1 : -4;
      if (i1 == 1) Log(s.UserCode + " saved a file below " + SettingsFileNameForLog(s1));
      s2.clear();
      s3.clear();
      return answer(1);
    }
    case ServerFn::SetDebugLevel: {
      if (!needLevel(UserLevelDbAdmin)) return refuse(Denied(s, UserLevelDbAdmin));
      store_.PutValue("DebugLevel", std::to_string(i1));
      return answer(1);
    }
    case ServerFn::GetDebugLevel: {
      if (!needLevel(UserLevelDbAdmin)) return refuse(Denied(s, UserLevelDbAdmin));
      i1 = 0;
      try {
        i1 = std::stoi(store_.GetValue("DebugLevel", "0"));
      } catch (...) {
        i1 = 0;
      }
      return answer(1);
    }
    case TableFn::Undelete: {
      if (!table) break;
      std::string line;
      if (const std::string why = UndeleteRecord(s, *table, i1, i2, line); !why.empty())
        return refuse(why);
      s1 = line;
      s2.clear();
      s3.clear();
      return answer(1);
    }
    case TableFn::ReportDeleted: {
      if (!table) break;
      Log(table->Name + " " + std::to_string(i1) + " was deleted right after it was created");
      return answer(1);
    }
    case TableFn::LockOwner: {
      if (!table) break;
      const std::int32_t owner = LockOwner(table->No, i1);
      i1 = owner;
      i2 = owner != 0 ? 1 : 0;
      return answer(1);
    }
    case TableFn::Flush: {
      if (!table) break;
      // Every write is in the database when its reply goes out. For an
      // administrator the table's records are also written out as its raw
      // data file (the path of the table information block), which the
      // database administration downloads; tables whose records are read
      // only record by record (with a rule on who may read which) keep no
      // such file.
      i1 = 1;
      if (s.Level >= UserLevelAdmin) {
        const TRecordHooks* hooks = FindRecordHooks(table->Name);
        if (!(hooks && hooks->Allow) && !WriteTableDataFile(store_, DataFolder(), *table)) i1 = 0;
      }
      return answer(1);
    }
    default: {
      std::int32_t result = 0;
      if (RegisteredQuery(s, h, row, type, i1, i2, i3, s1, s2, s3, result)) return answer(result);
      break;
    }
  }
  Log("function " + std::to_string(type) + " on table " + std::to_string(h.Table) +
      " refused: not available");
  return refuse(FunctionUnavailable(s, type));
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
  const bool setupInfo =
      s.Setup && type == TableFn::TableInfo && table && table->Name == kUserTableName;
  if (!s.LoggedIn && !setupInfo) return refuse(NotLoggedIn(s));
  const TFunctionRights* row = nullptr;
  if (!setupInfo) {
    if (const std::string why = FunctionRefused(s, h, type, TFunctionVia::Buffer, row);
        !why.empty())
      return refuse(why);
  }

  if (type == TableFn::TableInfo && table) {
    // The table information block, from the stored records: active and
    // deleted records, record positions (the highest fp), record size, the
    // size of the table's raw data (positions times record size), the
    // share of deleted records as fragmentation, the path of its raw data
    // file and the archive and export permissions (ServerFn::ArchivePermission),
    // and the table's number. The stand-in keeps no index file: its
    // sizes are 0.
    std::int32_t active = 0, deleted = 0;
    store_.ForEachRecord(table->No, [&](std::int32_t, std::string_view data) {
      if (!data.empty() && (static_cast<std::uint8_t>(data[0]) & kFlagActive))
        ++active;
      else
        ++deleted;
      return true;
    });
    const std::int32_t positions = std::max(store_.MaxFp(table->No), 0);
    const std::int64_t dataBytes = static_cast<std::int64_t>(positions) * table->RecordSize;
    TTableInfoBlock info{};
    info.Active = active;
    info.Deleted = deleted;
    info.Positions = positions;
    info.RecordSize = table->RecordSize;
    info.DataFileSize = static_cast<std::int32_t>(std::min<std::int64_t>(dataBytes, INT32_MAX));
    info.Fragmentation = positions > 0 ? 100.0 * deleted / positions : 0.0;
    // The table's number, in bytes the administration does not read.
    info.TableNo = table->No;
    info.Path.set(TableDataFilePath(*table));
    const std::string permissions = store_.GetValue("ArchivePermission." + UpperText(table->Name), "11");
    info.MayArchive = permissions.size() > 0 && permissions[0] == '0' ? 0 : 1;
    info.MayExport = permissions.size() > 1 && permissions[1] == '0' ? 0 : 1;
    std::memcpy(buffer.data(), &info, std::min<std::size_t>(buffer.size(), sizeof info));
    i1 = active;
    return answer(1);
  }
  std::int32_t result = 0;
  if (RegisteredBufferQuery(s, h, row, type, i1, i2, text, buffer, result)) return answer(result);
  Log("function " + std::to_string(type) + " (buffer) on table " + std::to_string(h.Table) +
      " refused: not available");
  return refuse(FunctionUnavailable(s, type));
}
