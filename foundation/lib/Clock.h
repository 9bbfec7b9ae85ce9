#pragma once
// The clock of the library: the current local moment as a date-time value
// (days since 30 December 1899, the fraction the time of day). Every routine
// that asks for "now" or "today" reads it here, so that tests can fix it.

#include <functional>

// The current local date-time.
double NowDateTime();

// Replaces the clock; an empty function restores the real one.
void SetClock(std::function<double()> clock);

// The date-time value of a moment given as seconds since 1970 UTC, in local
// time (the process time zone, TZ).
double UnixToLocalDateTime(double unixSeconds);
