/*
 * Converts between date-time values, calendar parts, day numbers and text. Reading a value goes
 * through SplitValue, which rounds it to a millisecond and separates day from time, and then
 * PartsOf, which turns the day into year, month and day for the text layouts. Writing goes the
 * other way: the parsers pick numbers out of text by position or digit group and pass them to
 * TryEncodeDate and TryEncodeTime, whose results are added together. No state is kept between
 * calls here, but separators and the year width are read from SystemFormat at the time of use, so
 * the same value can give different text after a settings change.
 */
#include "foundation/lib/MyTime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/SystemFormat.h"

namespace {

constexpr int64_t kMsPerDay = 86400000;
// Date-time value of 1 January 1970.
constexpr int64_t kUnixEpochDay = 25569;
// The calendar the library formats: years 1 to 9999.
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

// Days since 1 January 1970 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The year is counted from March, so January and February belong to the year before and the leap
  // day comes last, where it shifts no other month.
  y -= m <= 2 ? 1 : 0;
  // Division truncates towards zero, so negative years are lowered by 399 first to get the floor.
  // That keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year, from 0. For 1 May the month index is 2, and (153 * 2 + 2) / 5 =
  // 61, the 31 days of March plus the 30 of April.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year cycle has 146097 days, and 719468 days lie between 1 March of year 0 and 1 January
  // 1970.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years and 400-year cycles. The year is
// 64 bits wide because a day far outside the calendar is converted before PartsOf checks its
// range.
void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing by 365. On the last day of a cycle, doe = 146096, this
  // gives 146096 - 100 + 4 - 1 = 145999 and year 399; without the last term it would be 146000 and
  // year 400, which does not exist in the cycle.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted in the previous March-based year, so one year is added back.
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  // The month indexes the table unchecked and must be 1 to 12; IsValidDate tests that before it
  // calls here.
  return days[month - 1];
}

// A date-time value split into its day and its time of day in milliseconds.
// The value is rounded to the millisecond first, so that a time of day that
// rounds to 24:00 moves into the next day. Like the platform's serial, a
// negative value holds its time of day as a positive fraction.
struct Split {
  int64_t day = 0;
  int64_t ms = 0;
  bool ok = false;
};

Split SplitValue(double value) {
  Split s;
  // Infinite, NaN and huge values leave ok false and day 0. The bound also keeps the conversion to
  // an integer day within range.
  if (!std::isfinite(value) || std::fabs(value) > 1e9) return s;
  double whole = std::trunc(value);
  int64_t ms = std::llround(std::fabs(value - whole) * kMsPerDay);
  // For 2.999999999 the fraction is 86399999.91 ms, which rounds to a full day, so the result is
  // day 3 at 0 ms and not day 2 at 24:00.
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    whole += value < 0 ? -1 : 1;
  }
  s.day = static_cast<int64_t>(whole);
  s.ms = ms;
  s.ok = true;
  return s;
}

struct Parts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  bool ok = false;  // within the calendar (years 1-9999)
};

// Shared by the decoders and the text layouts. The time fields are set only after the year has
// passed the range check, so callers that must tell a real midnight from a rejected value have to
// look at ok.
Parts PartsOf(double value) {
  Parts p;
  const Split s = SplitValue(value);
  if (!s.ok) return p;
  int64_t y = 0;
  CivilFromDays(s.day - kUnixEpochDay, y, p.month, p.day);
  if (y < kMinYear || y > kMaxYear) return p;
  p.year = static_cast<int>(y);
  p.hour = static_cast<int>(s.ms / 3600000);
  p.minute = static_cast<int>(s.ms / 60000 % 60);
  p.second = static_cast<int>(s.ms / 1000 % 60);
  p.millis = static_cast<int>(s.ms % 1000);
  p.ok = true;
  return p;
}

std::string Two(int v) { return PadZeros(2, IntText(v)); }
std::string Four(int v) { return PadZeros(4, IntText(v)); }

std::string DateSep(bool useDot) {
  return std::string(1, useDot ? '.' : SystemFormat().DateSeparator);
}
std::string TimeSep(bool useColon) {
  return std::string(1, useColon ? ':' : SystemFormat().TimeSeparator);
}

// Only the length of the layout counts: dd.mm.yyyy has 10 characters, dd.mm.yy has 8.
bool FourDigitYears() { return SystemFormat().ShortDateFormat.size() >= 10; }

// A whole number of at most 9 digits, blanks around it allowed; false for
// anything else.
bool ParseDigits(std::u32string_view t, int& value) {
  size_t b = 0, e = t.size();
  while (b < e && t[b] == U' ') ++b;
  while (e > b && t[e - 1] == U' ') --e;
  // Nine digits are at most 999,999,999, which fits an int, so the sum below cannot overflow. On
  // failure value keeps what the caller put there.
  if (b == e || e - b > 9) return false;
  int v = 0;
  for (size_t i = b; i < e; ++i) {
    if (t[i] < U'0' || t[i] > U'9') return false;
    v = v * 10 + static_cast<int>(t[i] - U'0');
  }
  value = v;
  return true;
}

// Characters [from, from+count) of a text, 1-based, clipped.
std::u32string_view Chars(std::u32string_view t, size_t from1, size_t count) {
  // A start past the end gives an empty view, which ParseDigits then rejects, so callers need no
  // length check of their own. The result points into the caller's text and must not outlive it.
  if (from1 < 1 || from1 > t.size()) return {};
  return t.substr(from1 - 1, count);
}

// Digit groups: every non-digit character ends a group.
std::vector<std::u32string> DigitGroups(std::u32string_view t) {
  // There is at least one group, possibly empty. Two separators in a row leave an empty group
  // between them, so 1..2 gives three groups and the middle one fails in ParseDigits.
  std::vector<std::u32string> groups(1);
  for (char32_t c : t) {
    if (c >= U'0' && c <= U'9') groups.back() += c;
    else groups.emplace_back();
  }
  return groups;
}

// Months outside 1-12 move into other years in steps of 12; two-digit years
// are expanded.
void NormaliseMonth(int& month, int& year) {
  // The year must be expanded before months move it: month 13 of year 99 becomes January 2000,
  // whereas moving first would give year 100, which ExpandYear leaves alone.
  year = ExpandYear(year);
  if (month > 12) {
    // Month 24 adds (24 - 1) / 12 = 1 year and stays December; a plain month / 12 would add 2.
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
  } else if (month < 1) {
    // Month 0 goes back one year to December; month -11 also goes back one, to January, and month
    // -12 goes back two, to December.
    const int back = (12 - month) / 12;
    year -= back;
    month += back * 12;
  }
}

const char* const kDayNames[7] = {"¦Mandag¦Monday", "¦Tirsdag¦Tuesday", "¦Onsdag¦Wednesday",
                                  "¦Torsdag¦Thursday", "¦Fredag¦Friday", "¦Lørdag¦Saturday",
                                  "¦Søndag¦Sunday"};
const char* const kMonthNames[12] = {"Jan", "Feb", "¦Mars¦March¦Mars", "Apr",
                                     "¦Mai¦May¦Mai", "¦Juni¦June¦Juni", "¦Juli¦July¦Juli", "Aug",
                                     "Sep", "¦Okt¦Oct¦Okt", "Nov", "¦Des¦Dec¦Des"};

}  // namespace

// ---------------------------------------------------------------------------
// Calendar arithmetic

int32_t ExpandYear(int32_t year) {
  // Expanding twice is harmless, since 0 to 99 lands in 1960 to 2059 and such years pass through
  // unchanged.
  if (year < 60) return 2000 + year;
  if (year < 100) return 1900 + year;
  return year;
}

bool IsValidDate(int year, int month, int day) {
  // The order matters: the month is known to be 1 to 12 by the time DaysInMonth uses it as an
  // index.
  return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

bool TryEncodeDate(int year, int month, int day, double& date) {
  if (!IsValidDate(year, month, day)) return false;
  date = static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochDay);
  return true;
}

double EncodeDateValue(int year, int month, int day) {
  // The result 0 is also the value of 30 December 1899, and earlier dates are negative; use
  // TryEncodeDate where a failure must be told apart.
  double d = 0;
  return TryEncodeDate(year, month, day, d) ? d : 0;
}

bool TryEncodeTime(int hour, int minute, int second, int millis, double& time) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millis < 0 || millis > 999)
    return false;
  // The milliseconds are summed as an int, at most 86399999, and divided once, so 06:30 is
  // 23400000 / 86400000.
  time = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + millis) / kMsPerDay;
  return true;
}

void DecodeDateValue(double dateTime, int& year, int& month, int& day) {
  const Parts p = PartsOf(dateTime);
  year = p.year;
  month = p.month;
  day = p.day;
}

void DecodeTimeValue(double dateTime, int& hour, int& minute, int& second, int& millis) {
  const Parts p = PartsOf(dateTime);
  hour = p.hour;
  minute = p.minute;
  second = p.second;
  millis = p.millis;
}

int DayOfWeekIso(double date) {
  // Adding 7 before the second remainder keeps days before 2 in range: day 1 gives -1, then 6, and
  // so 7, Sunday. A value that SplitValue rejects counts as day 0 and gives 6.
  const Split s = SplitValue(date);
  // Day 2 (1 January 1900) was a Monday.
  return static_cast<int>(((s.day - 2) % 7 + 7) % 7) + 1;
}

// ---------------------------------------------------------------------------
// Clock and today

int64_t DayNumberToday() { return SplitValue(NowDateTime()).day; }
std::int32_t TodayDayNumber() { return static_cast<std::int32_t>(DayNumberToday()); }

int HourNow() { return PartsOf(NowDateTime()).hour; }

std::string NowTimeText() { return TimeToHHMMSS(NowDateTime()); }

std::string TodayYYYYMMDD() { return DateToYMDText(NowDateTime(), ""); }

double TimeZoneOffsetDays() {
  // The standard-time offset is the smaller of the offsets in January and
  // July: daylight saving adds to it, in either hemisphere.
  const Parts now = PartsOf(NowDateTime());
  // The maximum marks that no probe has succeeded yet.
  long smallest = std::numeric_limits<long>::max();
  for (int month : {1, 7}) {
    std::tm probe{};
    probe.tm_year = (now.ok ? now.year : 2000) - 1900;
    probe.tm_mon = month - 1;
    probe.tm_mday = 15;
    probe.tm_hour = 12;
    // A negative flag lets mktime decide whether daylight saving applies on the probed day. Noon
    // in mid-month keeps the probe away from the hours at which clocks are usually changed.
    probe.tm_isdst = -1;
    const std::time_t t = std::mktime(&probe);
    std::tm local{};
    if (t == static_cast<std::time_t>(-1) || !localtime_r(&t, &local)) continue;
    smallest = std::min(smallest, local.tm_gmtoff);
  }
  if (smallest == std::numeric_limits<long>::max()) return 0;
  const long minutes = smallest / 60;
  // Quotient and remainder carry the same sign, so -210 minutes gives -3 / 24 - 30 / 1440.
  return static_cast<double>(minutes / 60) / 24.0 + static_cast<double>(minutes % 60) / 1440.0;
}

std::int32_t IsoWeekMonday(int Year, int Week) {
  const double jan4 = EncodeDateValue(Year, 1, 4);
  // The year is taken as written, without ExpandYear. Years before 1900 also end here, because
  // their 4 January lies below day 0.
  if (jan4 <= 0) return 0;
  // In 2024, 4 January is day 45295, a Thursday, so week 1 starts three days earlier on 45292, 1
  // January.
  const auto monday1 = static_cast<std::int32_t>(jan4) - (DayOfWeekIso(jan4) - 1);
  return monday1 + (Week - 1) * 7;
}

int WeekNumberOf(double date) {
  const Split s = SplitValue(date);
  if (!s.ok) return 0;
  // The week belongs to the year of its Thursday; week 1 holds 4 January.
  const int64_t thursday = s.day - DayOfWeekIso(date) + 4;
  int64_t y = 0;
  int m = 0, d = 0;
  CivilFromDays(thursday - kUnixEpochDay, y, m, d);
  const int64_t jan1 = DaysFromCivil(y, 1, 1) + kUnixEpochDay;
  // Friday 1 January 2021 is day 44197 and its Thursday is 44196, in 2020. That is 365 days after
  // 1 January 2020, and 365 / 7 + 1 gives week 53.
  return static_cast<int>((thursday - jan1) / 7 + 1);
}

// ---------------------------------------------------------------------------
// Date to text

std::string DateText(bool useDot, bool fourDigitYear, double date) {
  const std::string sep = DateSep(useDot);
  const bool four = fourDigitYear || FourDigitYears();
  // Tested before decoding, since 0 and negative values are real calendar days to PartsOf and
  // would show as dates of 1899 or earlier.
  if (date <= 0) return "00" + sep + "00" + sep + (four ? "0000" : "00");
  const Parts p = PartsOf(date);
  if (!p.ok) {
    const double whole = std::trunc(date);
    // The bound keeps the cast within int32_t. NaN fails the comparison too and gives the empty
    // text.
    if (std::fabs(whole) < 2147483647.0) return IntText(static_cast<int32_t>(whole));
    return {};
  }
  return Two(p.day) + sep + Two(p.month) + sep + (four ? Four(p.year) : Two(p.year % 100));
}

std::string MakeDateText(int day, int month, int year) {
  // Month 14 of year 23 becomes February 2024. Only months are moved; a day past the end of its
  // month gives the zero date.
  NormaliseMonth(month, year);
  const std::string sep = DateSep(false);
  if (!IsValidDate(year, month, day)) return "00" + sep + "00" + sep + "0000";
  return Two(day) + sep + Two(month) + sep + Four(year);
}

std::string DateTimeTextWith(char dateSep, char timeSep, double dateTime) {
  const std::string ds(1, dateSep), ts(1, timeSep);
  const Parts p = PartsOf(dateTime);
  if (dateTime <= 0 || !p.ok) return "00" + ds + "00" + ds + "0000 00" + ts + "00";
  return Two(p.day) + ds + Two(p.month) + ds + Four(p.year) + " " + Two(p.hour) + ts +
         Two(p.minute);
}

std::string DateTimeText(bool useDotColon, double dateTime) {
  return DateTimeTextWith(DateSep(useDotColon)[0], TimeSep(useDotColon)[0], dateTime);
}

std::string DayMonthTimeText(bool useDotColon, double dateTime) {
  const std::string ds = DateSep(useDotColon), ts = TimeSep(useDotColon);
  const Parts p = PartsOf(dateTime);
  if (dateTime <= 0 || !p.ok) return "00" + ds + "00 00" + ts + "00";
  return Two(p.day) + ds + Two(p.month) + " " + Two(p.hour) + ts + Two(p.minute);
}

// The layouts below show zeros for a value outside the calendar.
std::string DateToYMDText(double date, std::string_view sep) {
  const Parts p = PartsOf(date);
  const std::string s(sep);
  return Four(p.year) + s + Two(p.month) + s + Two(p.day);
}

std::string DateToDMYText(double date, std::string_view sep) {
  const Parts p = PartsOf(date);
  const std::string s(sep);
  return Two(p.day) + s + Two(p.month) + s + Four(p.year);
}

std::string TimeToHMSText(double dateTime, std::string_view sep) {
  const Parts p = PartsOf(dateTime);
  const std::string s(sep);
  return Two(p.hour) + s + Two(p.minute) + s + Two(p.second);
}

std::string DateTimeToDHNText(double dateTime, std::string_view sep) {
  const Parts p = PartsOf(dateTime);
  const std::string s(sep);
  return Two(p.day) + s + Two(p.hour) + s + Two(p.minute);
}

std::string DateToDDMMYY(double date) {
  const Parts p = PartsOf(date);
  return Two(p.day) + Two(p.month) + Two(p.year % 100);
}

std::string DateToDDMMYYYY(double date) {
  const Parts p = PartsOf(date);
  return Two(p.day) + Two(p.month) + Four(p.year);
}

std::string DateToMMDDYYYY(double date) {
  const Parts p = PartsOf(date);
  return Two(p.month) + Two(p.day) + Four(p.year);
}

std::string TimeToHHMMSS(double dateTime) { return TimeToHMSText(dateTime, ":"); }

std::string TimeText(bool blankWhenZero, double time) {
  const std::string ts = TimeSep(false);
  // The limit is one second on either side of 0, and it is tested first so that a tiny negative
  // value is blank rather than 00:00.
  if (blankWhenZero && std::fabs(time) < 1.0 / 86400.0) return {};
  if (time <= 0 || time > kMaxDayNumber) return "00" + ts + "00";
  // The day part is ignored and seconds are cut off, so 12:30:59 shows 12:30, while
  // HoursMinutesText rounds.
  const Parts p = PartsOf(time);
  return Two(p.hour) + ts + Two(p.minute);
}

std::string HoursMinutesText(char sep, bool blankWhenZero, double span) {
  const std::string s(1, (sep == ' ' || sep == '\0') ? SystemFormat().TimeSeparator : sep);
  if (blankWhenZero && std::fabs(span) < 1.0 / 86400.0) return {};
  if (span <= 0 || span > kMaxDayNumber) return "00" + s + "00";
  // Whole minutes, halves to the even neighbour; a rounded 60 carries.
  const auto minutes = static_cast<int64_t>(std::nearbyint(span * 1440.0));
  // A span of 0.9999 day is 1439.856 minutes, which rounds to 1440 and shows 24:00. Splitting
  // after the rounding is what prevents 23:60.
  const int64_t hours = minutes / 60;
  return PadZeros(2, Int64PaddedText(hours)) + s + Two(static_cast<int>(minutes % 60));
}

std::string DaysHoursText(bool blankWhenNegative, bool blankWhenZero, double span) {
  if (span < 0) {
    if (blankWhenNegative) return {};
    // From here on the sign is lost: -1.25 shows as 01 06:00, the same as 1.25.
    span = -span;
  }
  const std::string ts = TimeSep(false);
  if (span < 0.0001) return blankWhenZero ? std::string() : "00 00" + ts + "00";
  // The time of day comes from the millisecond split with seconds cut off, and a span too large
  // for SplitValue gives the empty text.
  const Split s = SplitValue(span);
  if (!s.ok) return {};
  const int hour = static_cast<int>(s.ms / 3600000);
  const int minute = static_cast<int>(s.ms / 60000 % 60);
  return PadZeros(2, Int64PaddedText(s.day)) + " " + Two(hour) + ts + Two(minute);
}

std::string DayNameLan(uint16_t lang, int day, bool shortName) {
  if (day < 1 || day > 7) return "???";
  // The table entry holds several languages, so LanString must choose one before the name is
  // shortened.
  std::string name = Utf8Left(LanString(lang, kDayNames[day - 1]), 20);
  return shortName ? Utf8Left(name, 3) : name;
}

std::string MonthNameLan(uint16_t lang, int month) {
  // Month 0 gives index 11, December, and month 13 gives index 0, January; the remainder is made
  // non-negative as in DayOfWeekIso.
  const int m = ((month - 1) % 12 + 12) % 12;
  return LanString(lang, kMonthNames[m]);
}

// ---------------------------------------------------------------------------
// Hours as numbers

double HoursToClock(double hours) {
  const double whole = std::trunc(hours);
  // The fraction of an hour becomes hundredths that read as minutes. The carry catches fractions
  // that come within rounding distance of 0.60.
  return CarryClockMinutes(whole + (hours - whole) * 60.0 / 100.0);
}

double ClockToHours(double clock) {
  const double whole = std::trunc(clock);
  // Minutes of 60 or more still count in full: 1.75 is one hour and 75 minutes and gives 2.25.
  return whole + (clock - whole) / 60.0 * 100.0;
}

double CarryClockMinutes(double clock) {
  const double fraction = clock - std::trunc(clock);
  // The limit lies just below 0.6 because 0.6 is not exact in binary; 8.6 - 8 comes out slightly
  // smaller. A clock value of 1.75 becomes 2.15.
  if (fraction > 0.5999999) return clock + 1.0 - 0.6;
  return clock;
}

std::string HoursClockText(double hours) {
  // Rounded to whole minutes first, so that 1.999 hours shows 2:00 and not
  // 1:60 after the two-decimal rounding.
  const double rounded = std::nearbyint(hours * 60.0) / 60.0;
  return FloatTextSep(2, U':', HoursToClock(rounded));
}

// No conversion takes place, so the value must already be hours.minutes: 1.5 shows 1:50 here but
// 1:30 in HoursClockText.
std::string HoursColonText(double value) { return FloatTextSep(2, U':', value); }

// ---------------------------------------------------------------------------
// Text to date

int32_t ParseDateText(std::string_view text) {
  const std::u32string t = Utf8ToU32(text);
  if (t.size() <= 7) return -1;
  // Comes after the length test, so a blank text of 7 characters or fewer is invalid, not an empty
  // mask.
  if (t[0] == U'_' || t[0] == U' ') return 0;
  int day = 0, month = 0, year = 0;
  const bool okDay = ParseDigits(Chars(t, 1, 2), day);
  const bool okMonth = ParseDigits(Chars(t, 4, 2), month);
  // The characters between the parts are not checked. A text of 9 characters is read with a
  // two-digit year.
  const bool okYear = ParseDigits(Chars(t, 7, t.size() >= 10 ? 4 : 2), year);
  if (!okDay || !okMonth || !okYear) return -1;
  // Must come before ExpandYear, which turns year 0 into 2000 and would make an all-zero date
  // invalid.
  if (day == 0 && month == 0 && year == 0) return 0;
  year = ExpandYear(year);
  double d = 0;
  if (!TryEncodeDate(year, month, day, d)) return -1;
  return static_cast<int32_t>(d);
}

double ParseDateTimeText(std::string_view text) {
  std::u32string t = Utf8ToU32(text);
  // Padding guarantees that the ninth character exists and makes a bare dd.mm.yy look like a short
  // date with a blank time.
  if (t.size() < 16) t.append(16 - t.size(), U' ');
  const bool shortYear = t[8] == U' ';
  int day = 0, month = 0, year = 0;
  if (!ParseDigits(Chars(t, 1, 2), day) || !ParseDigits(Chars(t, 4, 2), month) ||
      !ParseDigits(Chars(t, 7, shortYear ? 2 : 4), year))
    return -1;
  if (month == 0 || day == 0) return 0;
  int hour = 0, minute = 0;
  // With a two-digit year the time starts two characters earlier, at 10 instead of 12. Only
  // unreadable parts become 0; a numeric hour such as 25 still fails in TryEncodeTime below.
  if (!ParseDigits(Chars(t, shortYear ? 10 : 12, 2), hour)) hour = 0;
  if (!ParseDigits(Chars(t, shortYear ? 13 : 15, 2), minute)) minute = 0;
  year = ExpandYear(year);
  double d = 0, tm = 0;
  if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, minute, 0, 0, tm)) return -1;
  return d + tm;
}

// An all-zero date gives 0 and so counts as date text, while a blank text gives -1 and does not.
bool IsDateText(std::string_view text) { return ParseDateTimeText(text) >= 0; }

double ParseTimeText(std::string_view text) {
  std::u32string t = Utf8ToU32(TrimText(text));
  if (t.size() == 1) t = U"0" + t;
  // Runs after the one-digit case, so 7 becomes 07 and then 07:00.
  if (t.size() == 2) t += U":00";
  if (t.size() > 5) return -1;
  // Brings h:mm to the fixed positions read below, 7:30 becoming 07:30. An empty text turns into
  // zeros and gives 0.
  if (t.size() < 5) t.insert(0, 5 - t.size(), U'0');
  int hour = 0, minute = 0;
  if (!ParseDigits(Chars(t, 1, 2), hour)) hour = 0;
  if (!ParseDigits(Chars(t, 4, 2), minute)) minute = 0;
  double tm = 0;
  if (!TryEncodeTime(hour, minute, 0, 0, tm)) return -1;
  return tm;
}

namespace {
// Three digit groups in the order given by the indexes, then EncodeDayNumber.
int32_t ParseGroupsDate(std::string_view text, int dayAt, int monthAt, int yearAt) {
  const std::vector<std::u32string> g = DigitGroups(Utf8ToU32(text));
  // Groups after the third are ignored, so a time may follow the date. A text that starts with a
  // non-digit has an empty first group and gives 0.
  if (g.size() < 3) return 0;
  int v[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    if (!ParseDigits(g[static_cast<size_t>(i)], v[i])) return 0;
  return EncodeDayNumber(v[dayAt], v[monthAt], v[yearAt]);
}
}  // namespace

int32_t ParseDMYDate(std::string_view text) { return ParseGroupsDate(text, 0, 1, 2); }

int32_t ParseYMDDate(std::string_view text) {
  if (text == "NULL") return 0;
  return ParseGroupsDate(text, 2, 1, 0);
}

double ParseDMYDateTime(std::string_view text) {
  const std::vector<std::u32string> g = DigitGroups(Utf8ToU32(text));
  if (g.size() < 3) return 0;
  int v[6] = {0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < 6 && i < g.size(); ++i) {
    if (ParseDigits(g[i], v[i])) continue;
    if (i < 3) return 0;
    v[i] = 0;  // a missing or unreadable time group counts 0
  }
  double d = 0, tm = 0;
  // Unlike EncodeDayNumber, nothing is adjusted here: month 13 gives -1 instead of moving into the
  // next year, and the year is not expanded.
  if (!TryEncodeDate(v[2], v[1], v[0], d) || !TryEncodeTime(v[3], v[4], v[5], 0, tm)) return -1;
  return d + tm;
}

double ParseIsoDateTime(std::string_view text) {
  const std::u32string t = Utf8ToU32(text);
  // The date is rebuilt in day, month, year order for ParseDMYDateTime: 2024-03-05 08:30:00
  // becomes 05.03.2024 08:30:00. Missing characters leave empty groups, which give 0.
  std::u32string dmy = std::u32string(Chars(t, 9, 2)) + U"." + std::u32string(Chars(t, 6, 2)) +
                       U"." + std::u32string(Chars(t, 1, 4));
  // Only a blank introduces the time; without one the result is midnight.
  const size_t blank = t.find(U' ');
  if (blank != std::u32string::npos) dmy += U" " + t.substr(blank + 1);
  return ParseDMYDateTime(U32ToUtf8(dmy));
}

int MonthFromText(std::string_view text) {
  const std::string lower = LowerText(text);
  // All twelve months of one language are tried before the next language, and the first name found
  // anywhere in the text wins.
  for (uint16_t lang : {LanBokmal, LanEnglish, LanNynorsk})
    for (int m = 1; m <= 12; ++m)
      if (lower.find(LowerText(MonthNameLan(lang, m))) != std::string::npos) return m;
  return 0;
}

int32_t EncodeDayNumber(int day, int month, int year) {
  // Day 1, month 0, year 24 is 1 December 2023. Days are not moved, so 31 April gives 0.
  NormaliseMonth(month, year);
  double d = 0;
  if (!TryEncodeDate(year, month, day, d)) return 0;
  return static_cast<int32_t>(d);
}

void SplitDateText(std::string_view text, int& day, int& month, int& year) {
  const std::u32string t = Utf8ToU32(text);
  day = month = year = 0;
  if (!ParseDigits(Chars(t, 1, 2), day)) day = 0;
  if (!ParseDigits(Chars(t, 4, 2), month)) month = 0;
  // The year is returned as written; a two-digit year is not expanded.
  if (!ParseDigits(Chars(t, 7, t.size() > 9 ? 4 : 2), year)) year = 0;
}

void DecodeDateDMY(double date, int& day, int& month, int& year) {
  // Going through the text works because DateSep gives a single character, which puts the parts at
  // positions 1, 4 and 7. DecodeDateValue is the one that returns the full year whatever the
  // system layout.
  SplitDateText(DateText(false, false, date), day, month, year);
}

int MonthOfDate(double date) {
  int d = 0, m = 0, y = 0;
  // By this route a date at or below 0 gives 0, where PartsOf would give a real month.
  DecodeDateDMY(date, d, m, y);
  return m;
}

int DayOfDate(double date) {
  int d = 0, m = 0, y = 0;
  DecodeDateDMY(date, d, m, y);
  return d;
}

std::string LocalDateSep(std::string_view text) {
  std::u32string t = Utf8ToU32(text);
  // The cast through unsigned char keeps a separator above 127 from being sign-extended into a
  // different character code.
  const char32_t sep = static_cast<unsigned char>(SystemFormat().DateSeparator);
  for (char32_t& c : t) {
    if (c == U' ') break;
    // Leaving the colon alone keeps a text that holds only a time unchanged.
    if ((c < U'0' || c > U'9') && c != U':' && c != sep) c = sep;
  }
  return U32ToUtf8(t);
}
