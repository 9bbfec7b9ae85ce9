/*
 * Gives the current local moment in days, from the function set with SetClock or else from the
 * system clock, converted by UnixToLocalDateTime with the zone offset valid at that moment.
 */
#include "foundation/lib/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {
std::function<double()>& ClockOverride() {
  static std::function<double()> clock;
  return clock;
}
constexpr double kUnixEpochDateTime = 25569.0;  // 1 January 1970
}  // namespace

double UnixToLocalDateTime(double unixSeconds) {
  // Rounding down matters before 1970: -0.5 belongs to second -1, while a bare cast would give 0.
  const std::time_t whole = static_cast<std::time_t>(std::floor(unixSeconds));
  std::tm local{};
  localtime_r(&whole, &local);
  // tm_gmtoff: seconds east of UTC at that moment.
  const double localSeconds = unixSeconds + static_cast<double>(local.tm_gmtoff);
  return kUnixEpochDateTime + localSeconds / 86400.0;
}

double NowDateTime() {
  if (ClockOverride()) return ClockOverride()();
  using namespace std::chrono;
  const double secs = duration<double>(system_clock::now().time_since_epoch()).count();
  return UnixToLocalDateTime(secs);
}

void SetClock(std::function<double()> clock) { ClockOverride() = std::move(clock); }
