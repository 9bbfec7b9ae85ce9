#pragma once
// Slowing down the guessing of passwords: the failed logins (and the wrong
// answers to other passwords the server checks) are counted per key, the
// caller's address and the user code tried. After a few failures in a row
// each further attempt on such a key waits before it is checked, the wait
// doubling with every failure up to a ceiling; parallel attempts on one key
// queue behind each other. A success clears the keys, and a key that has
// been quiet for a while is forgotten.
//
// It also tells the caller which failures to log: the first of a burst,
// and, when the burst ends, how many followed it, so that a flood of
// failures writes two log lines and not one per attempt.
//
// Thread-safe; the times are the caller's (steady clock), so that the
// tests need not sleep.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct TLoginThrottleSettings {
  // Failures of a key that cost nothing; the next ones wait.
  std::int32_t FreeFailures = 3;
  // The wait after the first failure beyond the free ones, doubled after
  // each further failure, never above MaxDelay.
  std::chrono::milliseconds FirstDelay{1000};
  std::chrono::milliseconds MaxDelay{30000};
  // A key without failures for this long is forgotten.
  std::chrono::milliseconds Forget{15 * 60 * 1000};
  // The most keys kept; beyond it the quietest ones are forgotten.
  std::size_t MaxKeys = 10000;
};

class TLoginThrottle {
 public:
  using TClock = std::chrono::steady_clock;
  using TKeys = std::vector<std::string>;

  explicit TLoginThrottle(TLoginThrottleSettings settings = {}) : settings_(settings) {}
  void SetSettings(const TLoginThrottleSettings& settings);
  const TLoginThrottleSettings& Settings() const { return settings_; }

  // The keys of an attempt: the address and the user code (cut and in
  // capitals, so that case and padding make no new key).
  static TKeys KeysOf(const std::string& Address, const std::string& UserCode,
                      const std::string& What = "login");

  // How long an attempt on Keys must wait before it is checked; the time
  // is taken, so that the next attempt waits behind it. Above MaxDelay the
  // attempt is to be refused unchecked (and nothing is taken).
  TClock::duration Wait(const TKeys& Keys, TClock::time_point Now);

  // A failed attempt. First: it starts a burst (to be logged). Earlier:
  // failures of an earlier burst of the first key that ended unreported
  // (the key was quiet long enough), 0 when none.
  struct TFailure {
    bool First = false;
    std::int32_t Count = 0;    // failures of the burst so far
    std::int32_t Earlier = 0;
  };
  TFailure Failed(const TKeys& Keys, TClock::time_point Now);
  // A successful attempt: the keys are cleared; the failures of the first
  // key's burst that went before it (0 when none).
  std::int32_t Succeeded(const TKeys& Keys);

  std::size_t KeyCount() const;

 private:
  struct TEntry {
    std::int32_t Failures = 0;
    TClock::time_point Last{};
    TClock::time_point NextAllowed{};
  };
  TClock::duration DelayAfter(std::int32_t failures) const;
  void Prune(TClock::time_point now);

  TLoginThrottleSettings settings_;
  mutable std::mutex mutex_;
  std::map<std::string, TEntry> entries_;
};
