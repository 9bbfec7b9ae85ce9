#pragma once
// Dates, times and day numbers.
//
// A date-time value is a double of days since 30 December 1899 00:00, the
// fraction being the time of day (1 hour = 1/24). A day number is the whole
// part, held in records as int32_t; day number 0 (and anything at or below
// 0) means "no date". Day number 73,051 is 1 January 2100.
//
// "Now" and "today" come from NowDateTime() (Clock.h). The system date and
// time separators and the short date layout come from SystemFormat().
// Texts are UTF-8; positions and lengths count characters.

#include <cstdint>
#include <string>
#include <string_view>

// Day number of 1 January 2100, the upper bound of valid times of day.
constexpr int32_t kMaxDayNumber = 73051;

// ---------------------------------------------------------------------------
// Calendar arithmetic (proleptic Gregorian calendar)

// Two-digit years: below 60 -> 2000 + year, 60-99 -> 1900 + year, 100 and
// above unchanged.
int32_t ExpandYear(int32_t year);

// True when year (1-9999), month and day form a date.
bool IsValidDate(int year, int month, int day);
// The date-time value of a date, or false when it is not a valid date.
bool TryEncodeDate(int year, int month, int day, double& date);
// The date-time value of a date; 0 when it is not a valid date.
double EncodeDateValue(int year, int month, int day);
// The time-of-day fraction of a time; false when a part is out of range
// (hour 0-23, minute and second 0-59, millisecond 0-999).
bool TryEncodeTime(int hour, int minute, int second, int millis, double& time);
// Year, month and day of a date-time value (after rounding it to the
// millisecond, so 23:59:59.9999 falls on the next day).
void DecodeDateValue(double dateTime, int& year, int& month, int& day);
// Hour, minute, second and millisecond of a date-time value (rounded to the
// millisecond).
void DecodeTimeValue(double dateTime, int& hour, int& minute, int& second, int& millis);
// ISO day of the week: 1 Monday ... 7 Sunday.
int DayOfWeekIso(double date);

// ---------------------------------------------------------------------------
// Clock and today

// Today's day number.
int64_t DayNumberToday();
// The same as a record's day-number field holds it.
std::int32_t TodayDayNumber();
// The current hour 0-23.
int HourNow();
// The current time as hh:mm:ss (':' separators).
std::string NowTimeText();
// Today as yyyymmdd.
std::string TodayYYYYMMDD();
// The standard-time (not daylight-saving) distance of the local time zone
// (process TZ) from UTC in days, signed: UTC+1 gives +1/24, UTC-1 gives
// -1/24. Whole hours / 24 + remaining minutes / 1440.
double TimeZoneOffsetDays();
// ISO 8601 week number 1-53.
int WeekNumberOf(double date);
// The day number of the Monday of ISO week Week of Year (4 January lies in
// week 1; a week past the year's last runs on into the next year); 0 when
// the year cannot be encoded.
std::int32_t IsoWeekMonday(int Year, int Week);

// ---------------------------------------------------------------------------
// Date to text. Day, month, hour, minute and second have two digits.

// dd.mm.yyyy with the system date separator ('.' with useDot); a four-digit
// year when fourDigitYear is set or the system short date format has 10 or
// more characters, else two digits. A date at or below 0 gives 00.00.0000
// (or 00.00.00); a date outside the calendar gives IntText of its day number.
std::string DateText(bool useDot, bool fourDigitYear, double date);
// dd.mm.yyyy with the system date separator from three numbers: months
// outside 1-12 move into the next or previous years in steps of 12, a
// two-digit year is expanded; not a valid date gives 00.00.0000.
std::string MakeDateText(int day, int month, int year);
// dd.mm.yyyy hh:nn with the system separators ('.' and ':' with useDotColon);
// at or below 0 gives 00.00.0000 00:00.
std::string DateTimeText(bool useDotColon, double dateTime);
// The same with the two separators given.
std::string DateTimeTextWith(char dateSep, char timeSep, double dateTime);
// dd.mm hh:nn; at or below 0 gives 00.00 00:00.
std::string DayMonthTimeText(bool useDotColon, double dateTime);
// yyyy Sep mm Sep dd.
std::string DateToYMDText(double date, std::string_view sep);
// dd Sep mm Sep yyyy.
std::string DateToDMYText(double date, std::string_view sep);
// hh Sep nn Sep ss.
std::string TimeToHMSText(double dateTime, std::string_view sep);
// Day of month, hour and minute: dd Sep hh Sep nn.
std::string DateTimeToDHNText(double dateTime, std::string_view sep);
// ddmmyy (the year's last two digits), ddmmyyyy, mmddyyyy.
std::string DateToDDMMYY(double date);
std::string DateToDDMMYYYY(double date);
std::string DateToMMDDYYYY(double date);
// hh:mm:ss.
std::string TimeToHHMMSS(double dateTime);
// hh:nn with the system time separator; with blankWhenZero the empty text
// when the value is less than one second from 0; at or below 0 or above day
// number 73,051 gives 00:00.
std::string TimeText(bool blankWhenZero, double time);
// A time span as hours and minutes, hours not wrapped at 24 (1.5 days gives
// 36:00), minutes rounded with 60 carried into the hours. sep ' ' or '\0'
// means the system time separator. blankWhenZero as for TimeText; at or
// below 0 or above 73,051 gives 00:00.
std::string HoursMinutesText(char sep, bool blankWhenZero, double span);
// dd hh:nn: whole days (at least two digits), a blank and the time of day.
// A negative span gives "" with blankWhenNegative, else its absolute value
// is shown; a span below 0.0001 day gives "" with blankWhenZero, else
// 00 00:00.
std::string DaysHoursText(bool blankWhenNegative, bool blankWhenZero, double span);
// The weekday name (day 1 Monday ... 7 Sunday) in the language, at most 20
// characters; shortName keeps the first 3. Any other day gives "???".
std::string DayNameLan(uint16_t lang, int day, bool shortName);
// The short month name in the language; the month is first brought into
// 1-12 by steps of 12.
std::string MonthNameLan(uint16_t lang, int month);

// ---------------------------------------------------------------------------
// Hours as numbers

// Decimal hours to hours.minutes (1.5 -> 1.30).
double HoursToClock(double hours);
// Hours.minutes to decimal hours (1.30 -> 1.5).
double ClockToHours(double clock);
// When the minutes part is 60 or more (fraction above 0.5999999), carries it
// into the hours (adds 1 - 0.6).
double CarryClockMinutes(double clock);
// FloatText(2, HoursToClock(hours)) with ':' as decimal separator (1.5 ->
// "1:30").
std::string HoursClockText(double hours);
// FloatText(2, value) with ':' as decimal separator.
std::string HoursColonText(double value);

// ---------------------------------------------------------------------------
// Text to date. 0 means no date and -1 an invalid date.

// Fixed positions dd?mm?yy or dd?mm?yyyy (year at 7-10 when the text has 10
// or more characters). 7 characters or fewer give -1; a first character '_'
// or blank gives 0 (an empty input mask); 00?00?00 gives 0; a valid date
// gives its day number, an invalid one -1.
int32_t ParseDateText(std::string_view text);
// dd.mm.yy hh:nn (character 9 blank) or dd.mm.yyyy hh:nn in fixed positions;
// month or day 0 gives 0; a missing or non-numeric time counts as 0; an
// invalid combination or a non-numeric date part gives -1.
double ParseDateTimeText(std::string_view text);
// True when ParseDateTimeText gives 0 or more.
bool IsDateText(std::string_view text);
// h, hh, h:mm or hh:mm as a fraction of a day; non-numeric parts count 0;
// -1 when the text is not a time.
double ParseTimeText(std::string_view text);
// Digit groups day, month, year (one non-digit between groups); 0 when a
// group is missing or not a number, else EncodeDayNumber.
int32_t ParseDMYDate(std::string_view text);
// The same with groups year, month, day (2020-05-17); "NULL" gives 0.
int32_t ParseYMDDate(std::string_view text);
// Up to six digit groups day, month, year, hour, minute, second (missing
// time groups count 0), the year as written; 0 when a date group is missing
// or not a number, -1 when the values form no valid date-time.
double ParseDMYDateTime(std::string_view text);
// yyyy-mm-dd hh:nn:ss in fixed positions.
double ParseIsoDateTime(std::string_view text);
// The month 1-12 whose short name occurs in the text (ignoring case), trying
// bokmål, then English, then nynorsk; 0 when none.
int MonthFromText(std::string_view text);
// The day number of a day, month and year (two-digit years expanded, months
// outside 1-12 moved into other years); 0 when it is not a valid date.
int32_t EncodeDayNumber(int day, int month, int year);
// Day, month and year from characters 1-2, 4-5 and 7-8 (7-10 when the text
// is longer than 9 characters) of a text of at most 10 characters; parts
// that are not numbers give 0.
void SplitDateText(std::string_view text, int& day, int& month, int& year);
// Day, month and year of a date as DateText shows it (two-digit year when
// the system short date format is shorter than 10 characters); no date gives
// zeros.
void DecodeDateDMY(double date, int& day, int& month, int& year);
// The month, or the day of month, of a date; 0 for no date.
int MonthOfDate(double date);
int DayOfDate(double date);
// In the part before the first blank, every character other than a digit,
// ':' or the system date separator becomes the system date separator
// (1-2-2024 -> 1.2.2024 with '.'); the rest is left alone.
std::string LocalDateSep(std::string_view text);
