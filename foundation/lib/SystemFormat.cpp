/*
 * Fills one shared settings object from the locale named by the environment. The values are
 * collected in a local copy that starts with the defaults and replaces the shared one at the end,
 * so earlier explicit settings are lost on each call.
 */
#include "foundation/lib/SystemFormat.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>

TSystemFormat& SystemFormat() {
  static TSystemFormat format;
  return format;
}

void InitSystemFormatFromLocale() {
  TSystemFormat f;
  locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) {
    SystemFormat() = f;
    return;
  }
  const char* dec = nl_langinfo_l(RADIXCHAR, loc);
  if (dec && dec[0] && !dec[1]) f.DecimalSeparator = dec[0];
  else if (dec && dec[0]) f.DecimalSeparator = ',';  // multibyte separator: fall back
  const char* thou = nl_langinfo_l(THOUSEP, loc);
  if (thou && thou[0] && !thou[1]) f.ThousandSeparator = thou[0];
  else f.ThousandSeparator = ' ';  // none, or a non-breaking space: use a blank

  // The date layout from the locale's date format, as %d.%m.%Y or %m/%d/%y.
  const char* dfmt = nl_langinfo_l(D_FMT, loc);
  std::string layout;
  char dateSep = 0;
  for (const char* p = dfmt; p && *p; ++p) {
    // Turns "%d.%m.%Y" into "dd.mm.yyyy"; the first literal character, here ".", becomes the
    // separator. Conversions not listed add nothing.
    if (*p == '%' && p[1]) {
      ++p;
      switch (*p) {
        case 'd': case 'e': layout += "dd"; break;
        case 'm': layout += "mm"; break;
        case 'Y': layout += "yyyy"; break;
        case 'y': layout += "yy"; break;
        case 'D': layout += "mm/dd/yy"; dateSep = '/'; break;
        case 'F': layout += "yyyy-mm-dd"; dateSep = '-'; break;
        default: break;
      }
    } else {
      layout += *p;
      if (!dateSep) dateSep = *p;
    }
  }
  if (dateSep) f.DateSeparator = dateSep;
  // Six characters is the length of "ddmmyy"; a shorter layout lacks a part, and the default
  // stays.
  if (layout.size() >= 6) f.ShortDateFormat = layout;

  const char* tfmt = nl_langinfo_l(T_FMT, loc);
  for (const char* p = tfmt; p && *p; ++p) {
    // Skips each conversion with its letter, so "%H:%M:%S" yields ":".
    if (*p == '%') { if (p[1]) ++p; continue; }
    f.TimeSeparator = *p;
    break;
  }
  freelocale(loc);
  SystemFormat() = f;
}
