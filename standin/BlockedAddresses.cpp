/*
 * Keeps a tally of invalid frames per address in memory and answers whether an address is blocked.
 * A report goes through ReportInvalidFrame, which reads the AttackCheck setting from the data
 * folder's database and only then adds to the process-wide table that IsAddressBlocked asks. The
 * setting is consulted when reporting, not when asking, so switching it off leaves addresses
 * already recorded blocked. One mutex guards the map in every method that touches it.
 */
#include "standin/BlockedAddresses.h"

#include <cstddef>
#include <filesystem>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "records/shell/SystemConfigRecord.h"
#include "standin/Store.h"

namespace {

// The database file of a data folder and the server value that holds the
// system settings record (as hexadecimal digits).
constexpr const char* kDatabaseFile = "StandIn.sqlite";
constexpr const char* kSystemConfigKey = "SystemConfig";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void TBlockedAddresses::Record(const std::string& Address, const std::string& Why, double When) {
  if (Address.empty()) return;
  std::lock_guard<std::mutex> g(mutex_);
  // Indexing creates the entry when the address is new; a Count of 0 marks that case, so First is
  // set once while Last and Why follow the latest frame.
  TEntry& e = entries_[Address];
  if (e.Count == 0) {
    e.Address = Address;
    e.First = When;
  }
  ++e.Count;
  e.Last = When;
  e.Why = Why;
}

bool TBlockedAddresses::IsBlocked(const std::string& Address) const {
  std::lock_guard<std::mutex> g(mutex_);
  // Being in the table is enough: a single recorded frame blocks, whatever the count.
  return entries_.count(Address) != 0;
}

std::vector<TBlockedAddresses::TEntry> TBlockedAddresses::Entries() const {
  std::lock_guard<std::mutex> g(mutex_);
  std::vector<TEntry> out;
  out.reserve(entries_.size());
  for (const auto& [address, e] : entries_) out.push_back(e);
  return out;
}

std::int32_t TBlockedAddresses::Count() const {
  std::lock_guard<std::mutex> g(mutex_);
  return static_cast<std::int32_t>(entries_.size());
}

std::int32_t TBlockedAddresses::Clear() {
  std::lock_guard<std::mutex> g(mutex_);
  const auto n = static_cast<std::int32_t>(entries_.size());
  entries_.clear();
  return n;
}

std::string TBlockedAddresses::Text() const {
  // Works on a copy, so the text is put together without the lock. Entries() locks mutex_ itself,
  // and std::mutex is not recursive, so it must not be held here.
  const std::vector<TEntry> entries = Entries();
  if (entries.empty()) return "No blocked addresses\r\n";
  std::string text;
  for (const TEntry& e : entries) {
    text += e.Address + "  invalid frames: " + std::to_string(e.Count) +
            "  first: " + DateTimeText(true, e.First) + "  last: " + DateTimeText(true, e.Last);
    if (!e.Why.empty()) text += "  (" + e.Why + ")";
    text += "\r\n";
  }
  return text;
}

TBlockedAddresses& BlockedAddresses() {
  static TBlockedAddresses table;
  return table;
}

bool AttackCheckOn(const std::string& DataFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file = fs::path(DataFolder) / kDatabaseFile;
  // An empty folder would otherwise make the path relative to the working directory. The error
  // code keeps a failing file check from throwing.
  if (DataFolder.empty() || !fs::is_regular_file(file, ec)) return false;
  // A connection of its own: the caller is a connection thread, outside the
  // server's lock; SQLite lets the two connections share the file.
  TStandInStore store;
  std::string error;
  if (!store.Open(file.string(), error)) return false;
  const std::string hex = store.GetValue(kSystemConfigKey, "");
  constexpr std::size_t offset = offsetof(TSystemConfigRecord, AttackCheck);
  // The length must fit the record exactly, two digits per byte, which also keeps the indexes
  // below within the text.
  if (hex.size() != 2 * sizeof(TSystemConfigRecord)) return false;
  // Byte n of the record is digits 2n and 2n + 1, so a byte at offset 10 would be digits 20 and
  // 21. "01" gives 0 * 16 + 1 = 1, which is on; only "00" is off.
  const int hi = HexDigit(hex[2 * offset]), lo = HexDigit(hex[2 * offset + 1]);
  if (hi < 0 || lo < 0) return false;
  return hi * 16 + lo != 0;
}

bool ReportInvalidFrame(const std::string& DataFolder, const std::string& Peer,
                        const std::string& Why) {
  // The setting is read afresh for each report, so a stored change counts from the next invalid
  // frame.
  if (Peer.empty() || !AttackCheckOn(DataFolder)) return false;
  BlockedAddresses().Record(Peer, Why, NowDateTime());
  return true;
}

bool IsAddressBlocked(const std::string& Peer) { return BlockedAddresses().IsBlocked(Peer); }
