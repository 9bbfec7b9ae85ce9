// The bars of one certificate on the certificate chart, worked out without
// a screen: validity, silver middle and expiry warning; planned courses;
// certificates that never expire; a certificate without a from-date.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/lib/MyTime.h"
#include "staff/cert/SertCalc.h"

namespace {

// Formats a day number for the expected bar texts, so no test has to spell out a date.
std::string Day(std::int32_t D) { return DateText(true, true, static_cast<double>(D)); }

// A fixed day handed to SertBars as today, so the results do not depend on the clock.
constexpr std::int32_t kToday = 46100;
// Language number passed to SertBars. With 1 a planned course reads PLANLAGT, with 2 it reads
// PLANNED.
constexpr std::uint16_t kBokmal = 1;

// Builds a chart line in which just the kind and the two dates vary. Kind 'G' is used with both
// dates, 'P' with the course date in From, and 'N' with From alone; To is 0 for the last two.
TSertChartLine Line(char Kind, std::int32_t From, std::int32_t To) {
  TSertChartLine l;
  l.RowText = "Kari Dale: Sikkerhetskurs";
  l.Code = "HMS";
  l.Group = "PAKK";
  l.From = From;
  l.To = To;
  l.Kind = Kind;
  return l;
}

TEST(SertBars, A184DayCertificateHasAGreenMonthASilverMiddleAndTheExpiryBar) {
  struct Case {
    const char* what;
    std::int32_t from;
    std::uint32_t expiryColour;
  };
  // The colour turns between 120 and 119 days left. In the second case From is 46036 and To 46220,
  // 120 days after 46100, so the bar is yellow; one day less makes it red.
  const Case cases[] = {
      {"more than 120 days left", kToday - 10, SertYellow},
      {"exactly 120 days left", kToday + 120 - 184, SertYellow},
      {"119 days left", kToday + 119 - 184, SertRed},
      {"expired", kToday - 400, SertRed},
  };
  for (const Case& c : cases) {
    const std::int32_t f = c.from, t = f + 184;
    const std::vector<TSertBar> bars = SertBars(Line('G', f, t), kToday, false, kBokmal);
    // Hours are days times 24. The silver length is the whole validity less 120 days, here 184 -
    // 120 = 64; the 30 green days are not taken off.
    const std::vector<TSertBar> expected = {
        {f, 30 * 24, SertLime, Day(f)},
        {f + 30, 64 * 24, SertSilver, "PAKK HMS"},
        {t - 120, 120 * 24, c.expiryColour, Day(t) + " HMS"},
    };
    EXPECT_EQ(bars, expected) << c.what;
  }
}

TEST(SertBars, AChosenDepartmentLeavesTheGroupOffTheSilverBar) {
  const std::vector<TSertBar> bars = SertBars(Line('G', kToday, kToday + 365), kToday, true, kBokmal);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[1].Comment, "HMS");
  EXPECT_EQ(bars[1].Hours, (365 - 120) * 24);
}

TEST(SertBars, AShortCertificateHasOnlyTheBarsItsLengthAllows) {
  struct Case {
    std::int32_t days;
    std::vector<std::uint32_t> colours;
  };
  // The certificates start 200 days ahead, so even the 10-day one has 210 days left and its expiry
  // bar stays yellow. That leaves length as the one thing that varies: silver needs more than 120
  // days, green more than 90.
  const Case cases[] = {
      {121, {SertLime, SertSilver, SertYellow}},  // a silver bar of one day
      {120, {SertLime, SertYellow}},              // no silver without a middle
      {91, {SertLime, SertYellow}},
      {90, {SertYellow}},                          // no green month when F + 90 reaches T
      {10, {SertYellow}},
  };
  for (const Case& c : cases) {
    const std::vector<TSertBar> bars =
        SertBars(Line('G', kToday + 200, kToday + 200 + c.days), kToday, false, kBokmal);
    std::vector<std::uint32_t> colours;
    for (const TSertBar& b : bars) colours.push_back(b.Colour);
    EXPECT_EQ(colours, c.colours) << c.days << " days";
  }
}

TEST(SertBars, APlannedCourseIsTealThenYellowWithin90DaysAndRedWhenPast) {
  struct Case {
    std::int32_t in;
    std::uint32_t colour;
  };
  const Case cases[] = {{120, SertTeal},  {90, SertTeal}, {89, SertYellow}, {60, SertYellow},
                        {0, SertYellow}, {-1, SertRed},  {-10, SertRed}};
  for (const Case& c : cases) {
    const std::int32_t f = kToday + c.in;
    const std::vector<TSertBar> bars = SertBars(Line('P', f, 0), kToday, false, kBokmal);
    ASSERT_EQ(bars.size(), 1u) << c.in;
    // The bar covers the 90 days (2160 hours) that lead up to the course. For a course in 60 days
    // it starts 30 days before today.
    EXPECT_EQ(bars[0], (TSertBar{f - 90, 2160, c.colour, Day(f) + " - HMS PLANLAGT"})) << c.in;
  }
  EXPECT_EQ(SertBars(Line('P', kToday, 0), kToday, false, 2)[0].Comment,
            Day(kToday) + " - HMS PLANNED");
}

TEST(SertBars, ACertificateThatNeverExpiresRunsOnFromItsFirstMonth) {
  const std::vector<TSertBar> bars = SertBars(Line('N', kToday - 5, 0), kToday, false, 2);
  // The first bar is 30 days (720 hours), so the second starts at kToday - 5 + 30. Its 854400
  // hours are 35600 days, standing in for an open end.
  const std::vector<TSertBar> expected = {
      {kToday - 5, 720, SertLime, Day(kToday - 5)},
      {kToday + 25, 854400, SertLime, "HMS - NO EXPIRY"},
  };
  EXPECT_EQ(bars, expected);
}

TEST(SertBars, WithoutAFromDateTheRedBarNamesItsOwnCertificate) {
  // From 0 means no from-date. The result is a single bar of 60 days (1440 hours) that ends today,
  // whatever To says.
  TSertChartLine first = Line('G', 0, kToday + 100);
  TSertChartLine second = first;
  second.RowText = "Ola Lie: Truck";
  const std::vector<TSertBar> a = SertBars(first, kToday, false, kBokmal);
  const std::vector<TSertBar> b = SertBars(second, kToday, false, kBokmal);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0].Day, kToday - 60);
  EXPECT_EQ(a[0].Hours, 1440);
  EXPECT_EQ(a[0].Colour, SertRed);
  // rfind with position 0 finds a match at the start alone, so this is a prefix test. The text
  // after "ERROR: " is left open.
  EXPECT_EQ(a[0].Comment.rfind("Kari Dale: Sikkerhetskurs ERROR: ", 0), 0u) << a[0].Comment;
  EXPECT_EQ(b[0].Comment.rfind("Ola Lie: Truck ERROR: ", 0), 0u) << b[0].Comment;
}

}  // namespace
