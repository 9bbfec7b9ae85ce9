#pragma once
// The stand-in server's table of blocked addresses. When the system setting
// AttackCheck is on, an address that sends an invalid frame is recorded here
// and stays until the server restarts or an administrator clears the table
// (server functions 211 and 212 list and clear it).
//
// One table per server process; every call may come from any connection
// thread.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class TBlockedAddresses {
 public:
  struct TEntry {
    std::string Address;
    std::int32_t Count = 0;   // invalid frames received from the address
    double First = 0;         // date-time of the first and the last one
    double Last = 0;
    std::string Why;          // what was wrong with the last one
  };

  // Records one invalid frame of Address (an empty address is ignored).
  void Record(const std::string& Address, const std::string& Why, double When);
  bool IsBlocked(const std::string& Address) const;
  // Every address, in address order.
  std::vector<TEntry> Entries() const;
  std::int32_t Count() const;
  // Forgets every address; the number forgotten.
  std::int32_t Clear();
  // The table as text: one line per address (address, invalid frames, first
  // and last time, reason), CR LF after each; a line saying that no address
  // is blocked when the table is empty.
  std::string Text() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, TEntry> entries_;
};

// The table of this server process.
TBlockedAddresses& BlockedAddresses();

// Whether the system settings stored in the data folder's database have
// AttackCheck on; false when there are none or they cannot be read.
bool AttackCheckOn(const std::string& DataFolder);

// The network layer calls this when Peer sent an invalid frame: the address
// is recorded when AttackCheck is on in DataFolder's stored system settings.
// True when it was recorded.
bool ReportInvalidFrame(const std::string& DataFolder, const std::string& Peer,
                        const std::string& Why);

// Whether connections from Peer are to be refused.
bool IsAddressBlocked(const std::string& Peer);
