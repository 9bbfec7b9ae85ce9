/*
 * Checks the date and time helpers, which hold a moment as a double: whole days since 30.12.1899,
 * with the time of day as the fraction. Results are compared with DateTimeOf, or with fixed texts
 * and numbers. Whatever depends on the surroundings is set first by an object in the test:
 * FixedClock for the present moment, FixedFormat for separators and short date layout,
 * FixedTimeZone for the zone. Many routines use 0 for an empty date and some -1 for an unreadable
 * one, and the tables show which does what.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/lib/MyTime.h"
#include "testsupport/TestSupport.h"

using testsupport::DateTimeOf;
using testsupport::FixedClock;
using testsupport::FixedFormat;
using testsupport::FixedTimeZone;

namespace {
// A day is 1 and has 1440 minutes, so times can be added to dates directly.
constexpr double kMinute = 1.0 / 1440.0;
constexpr double kHour = 1.0 / 24.0;
}  // namespace

// ---------------------------------------------------------------------------
// Calendar arithmetic

TEST(MyTimeCalendar, ExpandYear) {
  // Two-digit years turn at 60: 59 becomes 2059 and 60 becomes 1960. From 100 on, the year is
  // taken as written.
  const struct { int in, out; } cases[] = {
      {0, 2000}, {59, 2059}, {60, 1960}, {99, 1999}, {100, 100}, {2024, 2024}};
  for (const auto& c : cases) EXPECT_EQ(ExpandYear(c.in), c.out) << c.in;
}

TEST(MyTimeCalendar, EncodeAndDecodeAgreeWithTheSerial) {
  // The first date is day 0, the same value that an impossible date gives further down.
  const struct { int y, m, d; } dates[] = {
      {1899, 12, 30}, {1900, 1, 1}, {2000, 2, 29}, {2024, 5, 17}, {2100, 1, 1}, {9999, 12, 31}};
  for (const auto& c : dates) {
    EXPECT_EQ(EncodeDateValue(c.y, c.m, c.d), DateTimeOf(c.y, c.m, c.d)) << c.y;
    int y = 0, m = 0, d = 0;
    // The added 13:45 must not move the decoded date.
    DecodeDateValue(DateTimeOf(c.y, c.m, c.d, 13, 45), y, m, d);
    // Packs the three parts into one number to compare them at once: 17 May 2024 becomes 20240517.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
  }
  // kMaxDayNumber is no limit for encoding, as the year 9999 above shows; the text routines below
  // are the ones that stop at it.
  EXPECT_EQ(EncodeDateValue(2100, 1, 1), kMaxDayNumber);
  EXPECT_EQ(EncodeDateValue(2023, 2, 29), 0);
  EXPECT_EQ(EncodeDateValue(2024, 13, 1), 0);
  EXPECT_EQ(EncodeDateValue(10000, 1, 1), 0);
}

TEST(MyTimeCalendar, TimeRoundsToTheMillisecondAndCarriesIntoTheNextDay) {
  int h = 0, mi = 0, s = 0, ms = 0;
  DecodeTimeValue(DateTimeOf(2024, 5, 17, 9, 5, 7, 250), h, mi, s, ms);
  EXPECT_EQ((std::to_string(h) + ":" + std::to_string(mi) + ":" + std::to_string(s) + "." +
             std::to_string(ms)),
            "9:5:7.250");
  // A hair before midnight is midnight of the next day, not 24:00.
  const double almost = DateTimeOf(2024, 5, 17) + 0.9999999999;
  // The moment lies about 9 microseconds before midnight and so rounds up. Date and time must
  // carry together, or the text would show the 17th at 00:00, a whole day too early.
  int y = 0, m = 0, d = 0;
  DecodeDateValue(almost, y, m, d);
  DecodeTimeValue(almost, h, mi, s, ms);
  EXPECT_EQ(d, 18);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(DateTimeText(true, almost), "18.05.2024 00:00");
}

TEST(MyTimeCalendar, IsoWeekdayAndWeekNumber) {
  EXPECT_EQ(DayOfWeekIso(DateTimeOf(2024, 1, 1)), 1);   // Monday
  EXPECT_EQ(DayOfWeekIso(DateTimeOf(2024, 5, 19)), 7);  // Sunday
  EXPECT_EQ(DayOfWeekIso(0), 6);                        // 30.12.1899 was a Saturday
  // ISO weeks start on Monday, and week 1 is the one with the year's first Thursday. So Sunday 3
  // January 2021 is still in week 53, and Monday 30 December 2024 is already in week 1.
  const struct { int y, m, d, week; } cases[] = {
      {2021, 1, 3, 53},  {2021, 1, 4, 1},  {2024, 5, 17, 20}, {2024, 12, 30, 1},
      {2026, 1, 1, 1},   {2027, 1, 1, 53}, {2020, 12, 31, 53}, {2019, 12, 30, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(WeekNumberOf(DateTimeOf(c.y, c.m, c.d, 15)), c.week)
        << c.y << "-" << c.m << "-" << c.d;
}

// ---------------------------------------------------------------------------
// Clock and today

TEST(MyTimeClock, TodayAndNowComeFromTheClock) {
  FixedClock clock(DateTimeOf(2024, 5, 7, 9, 5, 7, 250));
  EXPECT_EQ(DayNumberToday(), static_cast<int64_t>(DateTimeOf(2024, 5, 7)));
  EXPECT_EQ(HourNow(), 9);
  EXPECT_EQ(NowTimeText(), "09:05:07");
  EXPECT_EQ(TodayYYYYMMDD(), "20240507");
  // Moves the same clock, which shows that the helpers read it anew on every call.
  clock.set(DateTimeOf(2024, 12, 31, 23, 59, 59));
  EXPECT_EQ(HourNow(), 23);
  EXPECT_EQ(TodayYYYYMMDD(), "20241231");
}

TEST(MyTimeClock, TodayAsADayNumberField) {
  // Late on a day, early on the next, and days far from 1899 in both
  // directions: always the day the clock is on.
  const struct {
    double now;
    // Counted from 30.12.1899 as day 0: 1 January 1900 is 2, and 31 December 2099 is 73050, one
    // below kMaxDayNumber.
    std::int32_t day;
  } cases[] = {
      {DateTimeOf(2024, 5, 7, 23, 59, 59), static_cast<std::int32_t>(DateTimeOf(2024, 5, 7))},
      {DateTimeOf(2024, 5, 8, 0, 0, 1), static_cast<std::int32_t>(DateTimeOf(2024, 5, 8))},
      {DateTimeOf(2099, 12, 31, 12), 73050},
      {DateTimeOf(1900, 1, 1, 6), 2},
  };
  for (const auto& c : cases) {
    FixedClock clock(c.now);
    EXPECT_EQ(TodayDayNumber(), c.day) << c.now;
    EXPECT_EQ(TodayDayNumber(), DayNumberToday()) << c.now;
  }
}

TEST(MyTimeClock, TimeZoneOffsetIsSignedStandardTime) {
  // Standard time in either season, and in both hemispheres.
  const struct { const char* tz; double days; } cases[] = {
      {"UTC", 0.0},
      {"Europe/Oslo", 1 * kHour},
      {"America/New_York", -5 * kHour},
      {"Australia/Sydney", 10 * kHour},
      {"Asia/Kolkata", 5 * kHour + 30 * kMinute},
      {"America/St_Johns", -3 * kHour - 30 * kMinute},
      {"XXX-1", 1 * kHour},  // POSIX form: east of UTC is written negative
      {"XXX+1", -1 * kHour},
  };
  // One date in each half of the year, so that summer time is in force once for Oslo and New York
  // and once for Sydney. The expected offset stays the same: Oslo gives one hour in July too.
  for (double now : {DateTimeOf(2024, 1, 15, 12), DateTimeOf(2024, 7, 15, 12)}) {
    FixedClock clock(now);
    for (const auto& c : cases) {
      FixedTimeZone zone(c.tz);
      // The offset is a fraction of a day such as 1/24, which a double cannot hold exactly, hence
      // the tolerance.
      EXPECT_NEAR(TimeZoneOffsetDays(), c.days, 1e-12) << c.tz;
    }
  }
}

// ---------------------------------------------------------------------------
// Date to text

TEST(MyTimeText, DateTextFollowsSeparatorAndShortDateLayout) {
  const double may17 = DateTimeOf(2024, 5, 17, 18, 30);
  {
    FixedFormat f(',', '/', ':', "dd/mm/yyyy");
    // The first flag fixes the separator to a point whatever the format says; the second, used in
    // the next block, forces a four-digit year on a two-digit layout.
    EXPECT_EQ(DateText(false, false, may17), "17/05/2024");
    EXPECT_EQ(DateText(true, false, may17), "17.05.2024");
    // An empty or negative date is written as zeros in the same layout, so columns keep their
    // width.
    EXPECT_EQ(DateText(false, false, 0), "00/00/0000");
    EXPECT_EQ(DateText(true, false, -3), "00.00.0000");
  }
  {
    FixedFormat f(',', '-', ':', "dd-mm-yy");
    EXPECT_EQ(DateText(false, false, may17), "17-05-24");
    EXPECT_EQ(DateText(false, true, may17), "17-05-2024");
    EXPECT_EQ(DateText(false, false, 0), "00-00-00");
    EXPECT_EQ(DateText(true, true, 0), "00.00.0000");
    EXPECT_EQ(DateText(false, false, DateTimeOf(2005, 1, 2)), "02-01-05");
  }
  // Beyond the calendar: the day number as a number.
  EXPECT_EQ(DateText(true, true, 3000000.5), "3000000");
}

TEST(MyTimeText, MakeDateTextNormalisesMonthsAndYears) {
  FixedFormat f(',', '.');
  // Months outside 1-12 carry into the year: month 0 of 2024 is December 2023 and month -12 is
  // December 2022. A short year is expanded before that: 99 becomes 1999, and 25 months on from
  // its start gives January 2001. A day the month lacks is not carried but gives the zero date.
  const struct { int d, m, y; const char* text; } cases[] = {
      {1, 13, 2023, "01.01.2024"}, {31, 2, 2024, "00.00.0000"}, {29, 2, 24, "29.02.2024"},
      {29, 2, 23, "00.00.0000"},   {5, 0, 24, "05.12.2023"},    {5, -12, 2024, "05.12.2022"},
      {1, 25, 99, "01.01.2001"},   {0, 5, 2024, "00.00.0000"},  {17, 5, 1960, "17.05.1960"}};
  for (const auto& c : cases) EXPECT_EQ(MakeDateText(c.d, c.m, c.y), c.text) << c.d << "/" << c.m;
  FixedFormat slash(',', '/');
  EXPECT_EQ(MakeDateText(1, 2, 2024), "01/02/2024");
}

TEST(MyTimeText, DateTimeLayouts) {
  FixedFormat f(',', '/', '.');
  const double t = DateTimeOf(2024, 5, 7, 9, 5, 7);
  // With false the text uses the format's separators, here / and a point; with true it is always
  // points and a colon.
  EXPECT_EQ(DateTimeText(false, t), "07/05/2024 09.05");
  EXPECT_EQ(DateTimeText(true, t), "07.05.2024 09:05");
  EXPECT_EQ(DateTimeText(false, 0), "00/00/0000 00.00");
  EXPECT_EQ(DateTimeTextWith('-', 'h', t), "07-05-2024 09h05");
  EXPECT_EQ(DateTimeTextWith('-', 'h', -1), "00-00-0000 00h00");
  EXPECT_EQ(DayMonthTimeText(false, t), "07/05 09.05");
  EXPECT_EQ(DayMonthTimeText(true, 0), "00.00 00:00");
  EXPECT_EQ(DateToYMDText(t, "-"), "2024-05-07");
  EXPECT_EQ(DateToYMDText(t, ""), "20240507");
  EXPECT_EQ(DateToDMYText(t, "."), "07.05.2024");
  EXPECT_EQ(TimeToHMSText(t, "-"), "09-05-07");
  // Day, hour and minute, not a time of day: the 7th at 09:05.
  EXPECT_EQ(DateTimeToDHNText(t, ":"), "07:09:05");
  EXPECT_EQ(DateToDDMMYY(t), "070524");
  EXPECT_EQ(DateToDDMMYYYY(t), "07052024");
  EXPECT_EQ(DateToMMDDYYYY(t), "05072024");
  EXPECT_EQ(TimeToHHMMSS(t), "09:05:07");
}

TEST(MyTimeText, TimeText) {
  FixedFormat f(',', '.', '.');
  EXPECT_EQ(TimeText(true, 0), "");
  // 0.4 seconds rounds to nothing and counts as no time, so the flag leaves it blank. Two seconds,
  // further down, is a time and is written as 00.00.
  EXPECT_EQ(TimeText(true, 0.4 / 86400), "");
  EXPECT_EQ(TimeText(false, 0), "00.00");
  EXPECT_EQ(TimeText(false, -0.5), "00.00");
  // Values from beyond kMaxDayNumber are shown as zero, even though the fraction alone would be
  // 12.00.
  EXPECT_EQ(TimeText(false, kMaxDayNumber + 0.5), "00.00");
  EXPECT_EQ(TimeText(true, 0.5), "12.00");
  // Seconds are cut, not rounded.
  EXPECT_EQ(TimeText(false, DateTimeOf(2024, 5, 7, 23, 59, 59)), "23.59");
  EXPECT_EQ(TimeText(true, 2.0 / 86400), "00.00");
}

TEST(MyTimeText, HoursMinutesText) {
  FixedFormat f(',', '.', '.');
  // Hours run on past 24 because the value is a duration: 1.5 days is 36 hours.
  EXPECT_EQ(HoursMinutesText(':', false, 1.5), "36:00");
  // Minutes are rounded here, unlike in TimeText: 1 hour 59.7 minutes becomes 02:00 and not 01:60.
  EXPECT_EQ(HoursMinutesText(':', false, kHour + 59.7 * kMinute), "02:00");
  EXPECT_EQ(HoursMinutesText(':', false, 5 * kMinute), "00:05");
  // A space or a NUL as separator means the one from the format, here a point.
  EXPECT_EQ(HoursMinutesText(' ', false, 2 * kHour + 7 * kMinute), "02.07");
  EXPECT_EQ(HoursMinutesText('\0', false, 2 * kHour), "02.00");
  EXPECT_EQ(HoursMinutesText(':', false, 100 * kHour + 1 * kMinute), "100:01");
  EXPECT_EQ(HoursMinutesText(':', true, 0), "");
  EXPECT_EQ(HoursMinutesText(':', false, 0), "00:00");
  EXPECT_EQ(HoursMinutesText(':', false, -0.5), "00:00");
  EXPECT_EQ(HoursMinutesText(':', false, kMaxDayNumber + 1), "00:00");
}

TEST(MyTimeText, DaysHoursText) {
  FixedFormat f(',', '.', ':');
  EXPECT_EQ(DaysHoursText(false, false, 1.5), "01 12:00");
  EXPECT_EQ(DaysHoursText(false, false, 12.25), "12 06:00");
  EXPECT_EQ(DaysHoursText(false, false, 123 + 5 * kMinute), "123 00:05");
  // The first flag blanks negative values. Without it the size is written and the sign is lost, as
  // the next line shows.
  EXPECT_EQ(DaysHoursText(true, false, -1.5), "");
  EXPECT_EQ(DaysHoursText(false, false, -1.5), "01 12:00");
  // 0.00005 day is 4.32 seconds, under a minute, so the second flag treats it as zero.
  EXPECT_EQ(DaysHoursText(false, true, 0.00005), "");
  EXPECT_EQ(DaysHoursText(false, false, 0.00005), "00 00:00");
}

TEST(MyTimeText, DayAndMonthNamesInEachLanguage) {
  // The arguments are language, ISO weekday and short form. Language 2 gives English names, 1 and
  // 3 the Norwegian ones here.
  EXPECT_EQ(DayNameLan(3, 6, false), "Lørdag");
  EXPECT_EQ(DayNameLan(2, 1, true), "Mon");
  EXPECT_EQ(DayNameLan(1, 7, true), "Søn");  // three characters, not bytes
  EXPECT_EQ(DayNameLan(2, 3, false), "Wednesday");
  EXPECT_EQ(DayNameLan(3, 1, false), "Mandag");
  EXPECT_EQ(DayNameLan(1, 0, false), "???");
  EXPECT_EQ(DayNameLan(1, 8, true), "???");

  EXPECT_EQ(MonthNameLan(1, 3), "Mars");
  EXPECT_EQ(MonthNameLan(2, 3), "March");
  EXPECT_EQ(MonthNameLan(2, 1), "Jan");
  EXPECT_EQ(MonthNameLan(3, 12), "Des");
  // Months wrap round instead of failing like the weekdays: 15 is March, 0 December and -1
  // November.
  EXPECT_EQ(MonthNameLan(1, 15), "Mars");
  EXPECT_EQ(MonthNameLan(2, 0), "Dec");
  EXPECT_EQ(MonthNameLan(1, -1), "Nov");
}

// ---------------------------------------------------------------------------
// Hours as numbers

TEST(MyTimeHours, ClockAndDecimalHours) {
  // A clock number carries minutes in its two decimals: 1.5 hours is 1.30 and 7.25 hours is 7.15.
  EXPECT_NEAR(HoursToClock(1.5), 1.30, 1e-9);
  EXPECT_NEAR(HoursToClock(7.25), 7.15, 1e-9);
  EXPECT_NEAR(ClockToHours(1.30), 1.5, 1e-9);
  EXPECT_NEAR(ClockToHours(7.45), 7.75, 1e-9);
  // Sums of clock numbers can reach 60 minutes; those become a full hour, while 59 stay as they
  // are.
  EXPECT_NEAR(CarryClockMinutes(1.60), 2.00, 1e-9);
  EXPECT_NEAR(CarryClockMinutes(1.59), 1.59, 1e-9);
  FixedFormat comma(',');
  EXPECT_EQ(HoursClockText(1.5), "1:30");
  EXPECT_EQ(HoursClockText(1.999), "2:00");  // not 1:60
  // No conversion to minutes here: the decimals are kept and only the separator becomes a colon,
  // so 2.5 hours reads 2:50, where HoursClockText would give 2:30.
  EXPECT_EQ(HoursColonText(2.5), "2:50");
  FixedFormat dot('.');
  EXPECT_EQ(HoursClockText(8.75), "8:45");
}

// ---------------------------------------------------------------------------
// Text to date

TEST(MyTimeParse, ParseDateText) {
  // 0 stands for a date left empty, be it an unfilled mask, blanks or all zeros, and -1 for text
  // that is no date. A zero day beside a real month is an error, not an empty date.
  const struct { const char* text; double value; } cases[] = {
      {"31.12.99", DateTimeOf(1999, 12, 31)},
      {"17.05.2024", DateTimeOf(2024, 5, 17)},
      {"17/05/24", DateTimeOf(2024, 5, 17)},
      {"01.01.59", DateTimeOf(2059, 1, 1)},
      {"__.__.____", 0},
      {"  .  .    ", 0},
      {"00.00.0000", 0},
      {"00.00.00", 0},
      {"32.01.2024", -1},
      {"29.02.2023", -1},
      {"00.05.2024", -1},
      {"ab.05.2024", -1},
      {"1.5.2024", -1},  // fixed positions: "1." is no day
      {"1.5.24", -1},    // seven characters or fewer
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDateText(c.text), c.value) << c.text;
}

TEST(MyTimeParse, ParseDateTimeText) {
  // Differs from ParseDateText in that a zero day or month alone already gives 0. An unreadable
  // time is dropped and leaves midnight, but a readable time out of range, such as 25:00, spoils
  // the whole value.
  const struct { const char* text; double value; } cases[] = {
      {"17.05.24 09:30", DateTimeOf(2024, 5, 17, 9, 30)},
      {"17.05.2024 09:30", DateTimeOf(2024, 5, 17, 9, 30)},
      {"17.05.2024", DateTimeOf(2024, 5, 17)},
      {"17.05.2024 ab:cd", DateTimeOf(2024, 5, 17)},
      {"00.05.2024 10:00", 0},
      {"17.00.2024", 0},
      {"17.13.2024", -1},
      {"30.02.2024 10:00", -1},
      {"17.05.2024 25:00", -1},
      {"xx.05.2024", -1},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_NEAR(ParseDateTimeText(c.text), c.value, 1e-9) << c.text;
  EXPECT_TRUE(IsDateText("17.05.2024 09:30"));
  // The empty date is accepted as a date text, so a true result does not promise a day above 0.
  EXPECT_TRUE(IsDateText("00.00.0000"));
  EXPECT_FALSE(IsDateText("31.04.2024"));
}

TEST(MyTimeParse, ParseTimeText) {
  // One or two digits are whole hours. Text without a time gives 0, the same value as midnight,
  // and only numbers out of range or too long give -1.
  const struct { const char* text; double value; } cases[] = {
      {"7", 7 * kHour},         {"12", 12 * kHour},        {"7:30", 7 * kHour + 30 * kMinute},
      {"07:30", 7.5 * kHour},   {"23:59", 23 * kHour + 59 * kMinute},
      {"ab", 0},                {"", 0},                   {"25:00", -1},
      {"10:75", -1},            {"123456", -1}};
  for (const auto& c : cases) EXPECT_NEAR(ParseTimeText(c.text), c.value, 1e-12) << c.text;
}

TEST(MyTimeParse, DigitGroupDates) {
  // These parsers read groups of digits instead of fixed positions, so one-digit days and months
  // work here although ParseDateText refuses them.
  EXPECT_EQ(ParseDMYDate("1.2.2024"), DateTimeOf(2024, 2, 1));
  EXPECT_EQ(ParseDMYDate("17-05-24"), DateTimeOf(2024, 5, 17));
  EXPECT_EQ(ParseDMYDate("1.2.2024 10:30"), DateTimeOf(2024, 2, 1));
  // Two separators in a row break the pattern, and this parser answers 0 for every failure, with
  // no -1.
  EXPECT_EQ(ParseDMYDate("1..2.2024"), 0);
  EXPECT_EQ(ParseDMYDate("31.2.2024"), 0);
  EXPECT_EQ(ParseDMYDate("1.2"), 0);
  EXPECT_EQ(ParseDMYDate("abc"), 0);
  EXPECT_EQ(ParseYMDDate("2020-05-17"), DateTimeOf(2020, 5, 17));
  EXPECT_EQ(ParseYMDDate("2020-05-17 10:00:00"), DateTimeOf(2020, 5, 17));
  EXPECT_EQ(ParseYMDDate("NULL"), 0);
  EXPECT_EQ(ParseYMDDate(""), 0);
}

TEST(MyTimeParse, DigitGroupDateTimes) {
  EXPECT_NEAR(ParseDMYDateTime("17.05.2024 10:30:15"), DateTimeOf(2024, 5, 17, 10, 30, 15), 1e-9);
  EXPECT_NEAR(ParseDMYDateTime("17.05.2024 10:30"), DateTimeOf(2024, 5, 17, 10, 30), 1e-9);
  EXPECT_EQ(ParseDMYDateTime("17.05.2024"), DateTimeOf(2024, 5, 17));
  // Too few groups gives 0, whereas a complete but impossible date or time gives -1; 24:00 counts
  // as impossible.
  EXPECT_EQ(ParseDMYDateTime("17.05"), 0);
  EXPECT_EQ(ParseDMYDateTime("31.02.2024"), -1);
  EXPECT_EQ(ParseDMYDateTime("17.05.2024 24:00"), -1);
  // The year is taken as written.
  EXPECT_EQ(ParseDMYDateTime("17.05.1999"), DateTimeOf(1999, 5, 17));
  // ParseDMYDate reads the same kind of short year as 2024, so the two cannot be swapped for such
  // texts.
  EXPECT_NE(ParseDMYDateTime("17.05.24"), DateTimeOf(2024, 5, 17));

  EXPECT_NEAR(ParseIsoDateTime("2024-05-17 10:30:15"), DateTimeOf(2024, 5, 17, 10, 30, 15), 1e-9);
  EXPECT_EQ(ParseIsoDateTime("2024-05-17"), DateTimeOf(2024, 5, 17));
  EXPECT_EQ(ParseIsoDateTime("2024-02-30 00:00:00"), -1);
}

TEST(MyTimeParse, MonthFromText) {
  // Norwegian and English names are both found, in any case and anywhere in the text, and "des."
  // shows that a short form is enough. 0 means no month.
  const struct { const char* text; int month; } cases[] = {
      {"12 May 2024", 5}, {"3. juni", 6},     {"MARS 2024", 3}, {"1 October", 10},
      {"des.", 12},       {"no month here", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(MonthFromText(c.text), c.month) << c.text;
}

TEST(MyTimeParse, EncodeDayNumber) {
  EXPECT_EQ(EncodeDayNumber(29, 2, 23), 0);
  EXPECT_EQ(EncodeDayNumber(29, 2, 24), DateTimeOf(2024, 2, 29));
  // Month 13 carries into the next year as in MakeDateText, but a day the month lacks gives 0.
  EXPECT_EQ(EncodeDayNumber(1, 13, 2023), DateTimeOf(2024, 1, 1));
  EXPECT_EQ(EncodeDayNumber(0, 1, 2024), 0);
}

TEST(MyTimeParse, SplitAndDecodeDates) {
  int d = 0, m = 0, y = 0;
  SplitDateText("17.05.2024", d, m, y);
  EXPECT_EQ(d * 1000000 + m * 10000 + y, 17052024);
  SplitDateText("17.05.24", d, m, y);
  // The year comes back as written and is not expanded to 2024.
  EXPECT_EQ(y, 24);
  SplitDateText("xx.05.24", d, m, y);
  // An unreadable part becomes 0 without stopping the others: the month is still read.
  EXPECT_EQ(d, 0);
  EXPECT_EQ(m, 5);

  const double may17 = DateTimeOf(2024, 5, 17, 8);
  {
    FixedFormat f(',', '.', ':', "dd.mm.yyyy");
    DecodeDateDMY(may17, d, m, y);
    EXPECT_EQ(d * 1000000 + m * 10000 + y, 17052024);
    DecodeDateDMY(0, d, m, y);
    EXPECT_EQ(d + m + y, 0);
    EXPECT_EQ(MonthOfDate(may17), 5);
    EXPECT_EQ(DayOfDate(may17), 17);
    // Day 0 is the empty date here, so the month is 0 and not the 12 of 30.12.1899.
    EXPECT_EQ(MonthOfDate(0), 0);
  }
  {
    FixedFormat f(',', '/', ':', "dd/mm/yy");
    DecodeDateDMY(may17, d, m, y);
    // The year follows the short date layout: with "yy" it is 24, with "yyyy" above it was 2024.
    EXPECT_EQ(y, 24);
  }
}

TEST(MyTimeParse, LocalDateSep) {
  FixedFormat f(',', '.');
  EXPECT_EQ(LocalDateSep("1-2-2024"), "1.2.2024");
  // Only the date part is changed; the dash in the time after the space stays.
  EXPECT_EQ(LocalDateSep("1/2/2024 10-30"), "1.2.2024 10-30");
  EXPECT_EQ(LocalDateSep("12:30"), "12:30");
  EXPECT_EQ(LocalDateSep("1ø2"), "1.2");  // one character, however many bytes
  EXPECT_EQ(LocalDateSep(""), "");
}
