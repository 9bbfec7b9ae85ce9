#pragma once
// The "system" number, date and time formats: run-time settings taken from
// the locale at start (InitSystemFormatFromLocale) and set explicitly by
// tests. Routines that speak of the system decimal, thousands, date or time
// separator read them here; nothing hard-wires them.

#include <string>

struct TSystemFormat {
  char DecimalSeparator = ',';
  char ThousandSeparator = ' ';
  char DateSeparator = '.';
  char TimeSeparator = ':';
  // The short date layout, as dd.mm.yyyy; its length decides whether
  // dates show four-digit years.
  std::string ShortDateFormat = "dd.mm.yyyy";
};

// The one instance, read and written on the user-interface thread.
TSystemFormat& SystemFormat();

// Reads the separators and the short date layout from the process locale
// (LC_NUMERIC, LC_TIME as set by the environment). Norwegian gives
// ',' ' ' '.' ':' and dd.mm.yyyy.
void InitSystemFormatFromLocale();
