// The stand-in server's functions for table checks and repairs of the
// database administration, answered from the stored records:
//
//   1016  index check of a block of record positions (I1 first, I2 end, not
//         included): records whose header does not match their position
//         (record number, unknown or stored lock flags, an over-long
//         "changed by" text) are errors; with "F" (always) or "U" (on
//         errors) they are repaired, with "S" the replication flags of the
//         active records checked are set. I1 errors, I2 the last position
//         checked, S1 the report.
//   1005  record ids: records without id or system id, and ids that occur
//         twice; I1 faults, S1 report
//   1017  record number = position check; S1 report
//   1015  document-index reset: the stand-in keeps no document index, so
//         nothing changes (I1 0)
//   1018  replication flags of all records (I2 1 clear, 2 set; S1 the types;
//         I3 system id, 0 for all); I1 records changed
//   1003  cut the table at a position: the records from there are removed;
//         I2 the number removed
//   1025  replication flags of listed positions (S2), S1 the five-character
//         choice; S1 back: the positions' new line texts, separated by char 2
//   214   (table 0) archive and export permission of a table (S1 name)
//   request 16: new record ids with a new system id, for all records or the
//         records of this system only
//   lists of view type 102: every record position of a table (the client
//         asks for active and deleted records)
//
// The replication flags live in the record header's third byte (the first
// of its two unused bytes): bit 0 for replication type 1 up to bit 3 for
// type 4; a set bit means the record waits for that replication.
//
// Every function needs the database-administration level; the record-id
// rebuild and the cut of a table need the administrator level.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/FieldStream.h"
#include "foundation/net/dBLink.h"
#include "foundation/lib/TextFields.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/UserRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

// Where the replication flags live in the header, and the flag bits that
// a stored record may carry.
constexpr std::size_t kReplicationByte = offsetof(TRecordHeader, Unused2);
constexpr std::uint8_t kKnownFlags = kFlagActive | kFlagNew | kFlagCopy;

// The parts of a text between commas.
std::vector<std::string> CommaParts(const std::string& text) { return SeparatedFields(text, ','); }

bool IsActive(std::string_view record) {
  return !record.empty() && (static_cast<std::uint8_t>(record[0]) & kFlagActive) != 0;
}

// The replication bits of a text of type digits ("1234", "13").
std::uint8_t ReplicationBits(std::string_view digits) {
  std::uint8_t bits = 0;
  for (char c : digits)
    if (c >= '1' && c <= '4') bits = static_cast<std::uint8_t>(bits | (1u << (c - '1')));
  return bits;
}

// Sets or clears bits of a record's replication byte; true when it changed.
bool ChangeReplication(std::string& record, std::uint8_t bits, bool set) {
  if (record.size() < kStandInHeaderSize) return false;
  const auto was = static_cast<std::uint8_t>(record[kReplicationByte]);
  const auto now = static_cast<std::uint8_t>(set ? (was | bits) : (was & ~bits));
  record[kReplicationByte] = static_cast<char>(now);
  return now != was;
}

// The key under which the server keeps a table's archive permissions (two
// characters, archive and export, "1" allowed; the table information block
// reads the same key).
std::string PermissionKey(const std::string& table) { return "ArchivePermission." + UpperText(table); }

// This server's system id (its settings file, as the server reads it).
std::int32_t ServerSystemId(TFunctionContext& c) {
  TIniFile ini((std::filesystem::path(c.DataFolder()) / "StandIn.cfg").string());
  const std::int32_t id = ini.GetInt("SystemId", 1);
  return id > 0 ? id : 1;
}

// ---------------------------------------------------------------------------
// Index check of one block

// The faults of one stored record's header against its position; empty
// when it is sound. Repair puts them right in the record.
std::string HeaderFaults(std::int32_t fp, std::string& record, bool repair) {
  std::string faults;
  TStandInRecordHeader h = ReadRecordHeader(record);
  if (h.RecNo != fp) {
    faults += " record number " + std::to_string(h.RecNo);
    h.RecNo = fp;
  }
  if ((h.Flags & ~kKnownFlags) != 0) {
    faults += " flags " + std::to_string(h.Flags);
    h.Flags = static_cast<std::uint8_t>(h.Flags & kKnownFlags);
  }
  if (h.ChangedBy.len > 16) {
    faults += " changed-by length " + std::to_string(h.ChangedBy.len);
    h.ChangedBy.len = 16;
  }
  if (repair && !faults.empty()) WriteRecordHeader(record, h);
  return faults;
}

std::int32_t CheckIndex(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelDbAdmin) return call.Refuse(c.Denied(UserLevelDbAdmin));
  const std::string letters = UpperText(call.S1);
  const bool always = letters.find('F') != std::string::npos;
  const bool onError = letters.find('U') != std::string::npos;
  const bool setReplication = letters.find('S') != std::string::npos;
  const std::int32_t table = c.TableNo();
  // The range in 64 bits (no end overflows it); the stored records in it
  // are walked, not every number of the range.
  const std::int64_t last = c.MaxFp(table);
  const std::int32_t first = std::max(call.I1, 1);
  const std::int32_t end =
      static_cast<std::int32_t>(std::min<std::int64_t>(call.I2, last + 1));
  std::int32_t errors = 0, repaired = 0;
  std::string report;
  std::vector<std::pair<std::int32_t, std::string>> changed;
  std::vector<std::pair<std::int32_t, std::string>> stored;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view data) {
    if (fp >= first && fp < end) stored.emplace_back(fp, std::string(data));
    return true;
  });
  for (auto& [fp, record] : stored) {
    std::string fixed = record;
    const std::string faults = HeaderFaults(fp, fixed, true);
    bool change = false;
    if (!faults.empty()) {
      ++errors;
      report += c.TableName() + " fp " + std::to_string(fp) + ":" + faults + "\r\n";
      change = always || onError;
    }
    if (setReplication && IsActive(fixed) && ChangeReplication(fixed, 0x0F, true)) change = true;
    if (change) changed.emplace_back(fp, std::move(fixed));
  }
  for (auto& [fp, record] : changed) {
    if (c.StoreRecord(table, fp, record) == fp) ++repaired;
  }
  if (errors > 0 && (always || onError))
    report += c.TableName() + ": " + std::to_string(repaired) + " records written\r\n";
  call.I1 = errors;
  const std::int32_t lastChecked =
      static_cast<std::int32_t>(std::max<std::int64_t>(first, std::int64_t{end} - 1));
  call.I2 = lastChecked;
  call.I3 = 0;
  call.S1 = report;
  call.S2.clear();
  call.S3.clear();
  if (errors > 0 || !changed.empty())
    c.Log(c.UserCode() + " checked " + c.TableName() + " " + std::to_string(first) + ".." +
          std::to_string(lastChecked) + ": " + std::to_string(errors) + " errors");
  return 1;
}

// ---------------------------------------------------------------------------
// Record ids and record numbers

std::int32_t CheckIds(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelDbAdmin) return call.Refuse(c.Denied(UserLevelDbAdmin));
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> seen;  // (sys, id) -> fp
  std::int32_t faults = 0;
  std::string report;
  c.ForEachRecord(c.TableNo(), [&](std::int32_t fp, std::string_view record) {
    if (!IsActive(record)) return true;
    const TStandInRecordHeader h = ReadRecordHeader(record);
    if (h.RecId == 0 || h.SysId == 0) {
      ++faults;
      report += "fp " + std::to_string(fp) + ": id " + std::to_string(h.SysId) + ":" +
                std::to_string(h.RecId) + "\r\n";
      return true;
    }
    auto [it, fresh] = seen.emplace(std::make_pair(h.SysId, h.RecId), fp);
    if (!fresh) {
      ++faults;
      report += "fp " + std::to_string(fp) + ": id " + std::to_string(h.SysId) + ":" +
                std::to_string(h.RecId) + " also fp " + std::to_string(it->second) + "\r\n";
    }
    return true;
  });
  call.I1 = faults;
  call.I2 = call.I3 = 0;
  call.S1 = report;
  call.S2.clear();
  call.S3.clear();
  return 1;
}

std::int32_t CheckFp(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelDbAdmin) return call.Refuse(c.Denied(UserLevelDbAdmin));
  std::int32_t records = 0, faults = 0;
  std::string report;
  c.ForEachRecord(c.TableNo(), [&](std::int32_t fp, std::string_view record) {
    ++records;
    const TStandInRecordHeader h = ReadRecordHeader(record);
    if (h.RecNo != fp) {
      ++faults;
      report += "fp " + std::to_string(fp) + " <> Rec.No " + std::to_string(h.RecNo) + "\r\n";
    }
    return true;
  });
  report += std::to_string(records) + " records, " + std::to_string(faults) + " faults\r\n";
  call.I1 = faults;
  call.I2 = records;
  call.I3 = 0;
  call.S1 = report;
  call.S2.clear();
  call.S3.clear();
  return 1;
}

std::int32_t ResetDocIndex(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelDbAdmin) return call.Refuse(c.Denied(UserLevelDbAdmin));
  // The stand-in keeps no document index: no record refers to one.
  call.I1 = call.I2 = call.I3 = 0;
  call.S1.clear();
  call.S2.clear();
  call.S3.clear();
  return 1;
}

// Request 16: byte 1, byte all (1) or own records only (0), int32 new id.
std::int32_t RebuildIds(TFunctionContext& c, TRequestCall& call) {
  call.Reply.clear();
  if (c.UserLevel() < UserLevelAdmin) {
    c.Log(c.UserCode() + ": new record ids refused (level)");
    return 0;
  }
  TFieldStream in;
  in.Assign(call.Body);
  std::uint8_t version = 0, all = 0;
  std::int32_t newId = 0;
  if (!in.ReadByte(version) || !in.ReadByte(all) || !in.ReadInt32(newId) || version != 1 ||
      newId <= 0 || call.TableNo <= 0)
    return 0;
  const std::int32_t own = ServerSystemId(c);
  std::vector<std::pair<std::int32_t, std::string>> changed;
  c.ForEachRecord(call.TableNo, [&](std::int32_t fp, std::string_view record) {
    const TStandInRecordHeader h = ReadRecordHeader(record);
    if (all == 0 && h.SysId != own && h.SysId != 0) return true;
    std::string data(record);
    TStandInRecordHeader n = h;
    n.SysId = newId;
    n.RecId = fp;
    WriteRecordHeader(data, n);
    changed.emplace_back(fp, std::move(data));
    return true;
  });
  std::int32_t written = 0;
  for (const auto& [fp, data] : changed)
    if (c.StoreRecord(call.TableNo, fp, data) == fp) ++written;
  c.Log(c.UserCode() + " gave " + std::to_string(written) + " records of table " +
        std::to_string(call.TableNo) + " new ids of system " + std::to_string(newId));
  return written == static_cast<std::int32_t>(changed.size()) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Replication flags

std::int32_t ReplicationAll(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelDbAdmin) return call.Refuse(c.Denied(UserLevelDbAdmin));
  if (call.I2 != 1 && call.I2 != 2)
    return call.Refuse(c.Lan("¦Ukjent valg¦Unknown choice¦¦"));
  const std::uint8_t bits = ReplicationBits(call.S1);
  const bool set = call.I2 == 2;
  const std::int32_t system = call.I3;
  const std::int32_t table = c.TableNo();
  std::vector<std::pair<std::int32_t, std::string>> changed;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view record) {
    if (!IsActive(record)) return true;
    if (system != 0 && ReadRecordHeader(record).SysId != system) return true;
    std::string data(record);
    if (ChangeReplication(data, bits, set)) changed.emplace_back(fp, std::move(data));
    return true;
  });
  std::int32_t count = 0;
  for (const auto& [fp, data] : changed)
    if (c.StoreRecord(table, fp, data) == fp) ++count;
  call.I1 = count;
  call.I2 = call.I3 = 0;
  call.S1.clear();
  call.S2.clear();
  call.S3.clear();
  return 1;
}

std::int32_t ReplicationListed(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelDbAdmin) return call.Refuse(c.Denied(UserLevelDbAdmin));
  const std::string choice = call.S1 + std::string(5, ' ');
  const bool set = choice[0] == '1';
  std::uint8_t bits = 0;
  for (int k = 0; k < 4; ++k)
    if (choice[static_cast<std::size_t>(k + 1)] == '1') bits = static_cast<std::uint8_t>(bits | (1u << k));
  const std::int32_t table = c.TableNo();
  const std::int32_t view = call.I1 > 0 ? call.I1 : 1;
  std::string lines;
  std::int32_t count = 0;
  bool first = true;
  for (const std::string& part : CommaParts(call.S2)) {
    std::int32_t fp = 0;
    if (!ParseIntText(TrimText(part), fp) || fp <= 0) continue;
    std::string data;
    if (c.ReadRecord(table, fp, data) && ChangeReplication(data, bits, set) &&
        c.StoreRecord(table, fp, data) == fp)
      ++count;
    if (!first) lines += '\x02';
    first = false;
    lines += c.ViewLineText(table, view, fp);
  }
  call.I1 = count;
  call.I2 = call.I3 = 0;
  call.S1 = lines;
  call.S2.clear();
  call.S3.clear();
  return 1;
}

// ---------------------------------------------------------------------------
// Cutting a table, archive permissions

std::int32_t Truncate(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelAdmin) return call.Refuse(c.Denied(UserLevelAdmin));
  if (call.I1 <= 0) return call.Refuse(c.Lan("¦Ugyldig posisjon¦Invalid position¦¦"));
  const std::int32_t removed = c.RemoveRecordsFrom(c.TableNo(), call.I1);
  if (removed < 0)
    return call.Refuse(c.Lan("¦Kan ikke kutte tabellen¦The table can not be truncated¦¦"));
  c.Log(c.UserCode() + " cut " + c.TableName() + " at " + std::to_string(call.I1) + " (" +
        std::to_string(removed) + " records removed)");
  call.I2 = removed;
  call.I3 = 0;
  call.S1.clear();
  call.S2.clear();
  call.S3.clear();
  return 1;
}

std::int32_t ArchivePermission(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelDbAdmin) return call.Refuse(c.Denied(UserLevelDbAdmin));
  const std::string name = TrimText(call.S1);
  if (name.empty() || c.TableNumber(name) <= 0)
    return call.Refuse(c.Lan("¦Ukjent tabell¦Unknown table¦¦"));
  std::string value;
  value += call.I1 != 0 ? '1' : '0';
  value += call.I2 != 0 ? '1' : '0';
  if (!c.PutValue(PermissionKey(name), value))
    return call.Refuse(c.Lan("¦Kunne ikke lagre¦Could not store¦¦"));
  c.Log(c.UserCode() + " set the archive permissions of " + name + " to " + value);
  call.I3 = 0;
  call.S2.clear();
  call.S3.clear();
  return 1;
}

}  // namespace

void RegisterDbAdminFunctions() {
  RegisterQueryFunction("", ServerFn::ArchivePermission, ArchivePermission);
  for (const TTableDef& t : StandInCatalog()) {
    RegisterQueryFunction(t.Name, TableFn::Truncate, Truncate);
    RegisterQueryFunction(t.Name, TableFn::CheckIds, CheckIds);
    RegisterQueryFunction(t.Name, TableFn::ResetDocIndex, ResetDocIndex);
    RegisterQueryFunction(t.Name, TableFn::CheckIndex, CheckIndex);
    RegisterQueryFunction(t.Name, TableFn::CheckFp, CheckFp);
    RegisterQueryFunction(t.Name, TableFn::ReplicationAll, ReplicationAll);
    RegisterQueryFunction(t.Name, TableFn::ReplicationListed, ReplicationListed);
    // The maintenance list: every record position the request's mask asks
    // for, for the database administrators only.
    RegisterListFilter(t.Name, ListView::Maintenance, [](TFunctionContext& c, const TListRequest&) {
      const bool allowed = c.UserLevel() >= UserLevelDbAdmin;
      return TListPredicate([allowed](std::int32_t, std::string_view) { return allowed; });
    });
  }
  RegisterRequestFunction(rqRebuildIds, RebuildIds);
}

void AddDbAdminViews(std::vector<TTableDef>&) {}
