/*
 * Keeps a failure count and a next allowed time per key in one map, with a mutex around each
 * access to it. A caller builds the keys with KeysOf, asks Wait before checking the password, then
 * reports the outcome on the same keys through Failed or Succeeded. Nothing here sleeps: Wait only
 * returns the duration.
 */
#include "standin/LoginThrottle.h"

#include <algorithm>

#include "foundation/lib/MyString.h"

namespace {

// The part of a user code that makes its key.
constexpr std::size_t kKeyCodeBytes = 64;

}  // namespace

void TLoginThrottle::SetSettings(const TLoginThrottleSettings& settings) {
  std::lock_guard<std::mutex> g(mutex_);
  settings_ = settings;
}

TLoginThrottle::TKeys TLoginThrottle::KeysOf(const std::string& Address,
                                            const std::string& UserCode,
                                            const std::string& What) {
  std::string code = UpperText(TrimText(UserCode.substr(0, kKeyCodeBytes)));
  return {What + " from " + Address, What + " as " + code};
}

// Reads settings_ without locking; Wait and Failed call it with the mutex held. With the defaults
// the third failure gives 1 s, the fourth 2 s, and the eighth 32 s, cut to 30 s.
TLoginThrottle::TClock::duration TLoginThrottle::DelayAfter(std::int32_t failures) const {
  const std::int32_t over = failures - settings_.FreeFailures;
  if (over < 0) return TClock::duration::zero();
  TClock::duration d = settings_.FirstDelay;
  // Stopping at the ceiling keeps a large failure count from overflowing the duration.
  for (std::int32_t i = 0; i < over && d < settings_.MaxDelay; ++i) d *= 2;
  return std::min<TClock::duration>(d, settings_.MaxDelay);
}

TLoginThrottle::TClock::duration TLoginThrottle::Wait(const TKeys& Keys, TClock::time_point Now) {
  std::lock_guard<std::mutex> g(mutex_);
  TClock::duration wait = TClock::duration::zero();
  for (const auto& key : Keys) {
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.NextAllowed > Now)
      wait = std::max(wait, it->second.NextAllowed - Now);
  }
  // Returning before the booking below keeps refused attempts from lengthening the queue.
  if (wait > settings_.MaxDelay) return wait;
  // The attempt's turn is taken: the next one on these keys comes after it.
  for (const auto& key : Keys) {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.Failures < settings_.FreeFailures) continue;
    // With three failures and a free key, two attempts at the same moment get 0 s and 1 s.
    it->second.NextAllowed = Now + wait + DelayAfter(it->second.Failures);
  }
  return wait;
}

TLoginThrottle::TFailure TLoginThrottle::Failed(const TKeys& Keys, TClock::time_point Now) {
  std::lock_guard<std::mutex> g(mutex_);
  Prune(Now);
  TFailure out;
  for (std::size_t i = 0; i < Keys.size(); ++i) {
    TEntry& e = entries_[Keys[i]];
    // A stale burst restarts from zero, so its old count does not lengthen the new delays.
    if (e.Failures > 0 && Now - e.Last > settings_.Forget) {
      if (i == 0) out.Earlier = e.Failures;
      e = TEntry{};
    }
    ++e.Failures;
    e.Last = Now;
    // The later time wins, so turns already booked by Wait are not shortened.
    if (e.Failures >= settings_.FreeFailures)
      e.NextAllowed = std::max(e.NextAllowed, Now + DelayAfter(e.Failures));
    if (i == 0) {
      out.First = e.Failures == 1;
      out.Count = e.Failures;
    }
  }
  return out;
}

std::int32_t TLoginThrottle::Succeeded(const TKeys& Keys) {
  std::lock_guard<std::mutex> g(mutex_);
  std::int32_t before = 0;
  for (std::size_t i = 0; i < Keys.size(); ++i) {
    auto it = entries_.find(Keys[i]);
    if (it == entries_.end()) continue;
    if (i == 0) before = it->second.Failures;
    entries_.erase(it);
  }
  return before;
}

std::size_t TLoginThrottle::KeyCount() const {
  std::lock_guard<std::mutex> g(mutex_);
  return entries_.size();
}

// The caller must hold the mutex, which is not recursive.
void TLoginThrottle::Prune(TClock::time_point now) {
  if (entries_.size() < settings_.MaxKeys) return;
  std::erase_if(entries_, [&](const auto& kv) {
    return now - kv.second.Last > settings_.Forget && kv.second.NextAllowed <= now;
  });
  // Still full: the quietest half goes.
  if (entries_.size() >= settings_.MaxKeys) {
    std::vector<TClock::time_point> times;
    times.reserve(entries_.size());
    for (const auto& kv : entries_) times.push_back(kv.second.Last);
    auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    // Times 1, 2, 3, 4 give the cut 3, so 1 and 2 go; entries equal to the cut stay.
    const TClock::time_point cut = *middle;
    std::erase_if(entries_, [&](const auto& kv) { return kv.second.Last < cut; });
  }
}
