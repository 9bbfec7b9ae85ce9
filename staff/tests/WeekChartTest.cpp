// The week chart: its range, its bars, its week numbers, and its print.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "staff/WeekChart.h"
#include "testsupport/PdfTools.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/print/PrintDialogs.h"

namespace {

class WeekChart : public ::testing::Test {
 protected:
  // TestApp comes first because Qt widgets cannot be built without an application object, and each
  // test makes its chart straight away.
  void SetUp() override {
    testsupport::TestApp();
    InstallPrintDialogs();
  }
  testsupport::TempWorkFolder dir_;
  // Monday 2 March 2026, 10:00.
  testsupport::FixedClock clock_{testsupport::DateTimeOf(2026, 3, 2, 10, 0)};
  // The floor drops the 10:00 from the fixed clock's date-time and leaves the whole day number, so
  // expected days can be written as offsets from it.
  std::int32_t Monday() const { return static_cast<std::int32_t>(std::floor(NowDateTime())); }

  // The chart painted onto an image of 600 x 300; the week numbers drawn.
  static std::vector<int> Paint(TVedGannt& Chart) {
    QImage image(600, 300, QImage::Format_RGB32);
    QPainter p(&image);
    std::vector<int> weeks;
    Chart.PaintChart(p, QRect(0, 0, 600, 300), &weeks);
    return weeks;
  }
};

TEST_F(WeekChart, AnEmptyChartShowsThirtyDaysBackAndSixtyAhead) {
  auto* chart = new TVedGannt();
  chart->ComputeRange();
  // Counted from 2 March 2026, the range runs from 31 January to 1 May.
  EXPECT_EQ(chart->FirstDay(), Monday() - 30);
  EXPECT_EQ(chart->LastDay(), Monday() + 60);
  delete chart;
}

TEST_F(WeekChart, BarsArePlacedByDayAndHourAndAreAtLeastASixthOfAColumn) {
  auto* chart = new TVedGannt();
  chart->AddItem(Monday(), 0, 0, 1, "Truck", "", 0, 0, 7, "", "");
  chart->AddItem(Monday() + 2, 1, 12, 48, "Kran", "A1", 0x00FF00, 0, 8, "", "");
  chart->ComputeRange();
  // One day of margin on each side: the second bar starts on Monday + 2 at 12:00 and lasts 48
  // hours, so it ends on Monday + 4 and the range on Monday + 5.
  EXPECT_EQ(chart->FirstDay(), Monday() - 1);
  EXPECT_EQ(chart->LastDay(), Monday() + 5);
  EXPECT_EQ(chart->RowOfKey(8), 1);
  EXPECT_EQ(chart->RowOfKey(0), -1);
  EXPECT_EQ(chart->RowOfKey(99), -1);
  Paint(*chart);
  const QRect one = chart->Items()[0].Rect;
  // One hour would be 20 / 24, less than a pixel, so the minimum width applies: 20 / 6 is 3 in
  // whole pixels.
  EXPECT_EQ(one.width(), 20 / 6) << "an hour at 20-pixel columns";
  EXPECT_EQ(one.left(), 20 + 1) << "the second column";
  const QRect two = chart->Items()[1].Rect;
  EXPECT_EQ(two.width(), 40);
  // The range starts a day before Monday, so Monday + 2 is the fourth column: 60 pixels, 10 more
  // for the 12 hours, and 1 for the offset.
  EXPECT_EQ(two.left(), 3 * 20 + 10 + 1);
  EXPECT_GT(two.top(), one.top());
  delete chart;
}

TEST_F(WeekChart, WeekNumbersStandOverMondays) {
  auto* chart = new TVedGannt();
  chart->SetFirstDay(Monday());
  chart->SetLastDay(Monday() + 60);
  const std::vector<int> weekly = Paint(*chart);
  ASSERT_GE(weekly.size(), 3u);
  EXPECT_EQ(weekly[0], WeekNumberOf(Monday()));
  // Adding one holds because the weeks after 2 March do not cross a new year.
  EXPECT_EQ(weekly[1], weekly[0] + 1);
  // Seven days a column starting on a Monday: every column has its week.
  chart->DaysPerDivision = 7;
  EXPECT_EQ(Paint(*chart).size(), static_cast<std::size_t>(600 / 20));
  // Starting on a Tuesday no column begins on a Monday.
  chart->SetFirstDay(Monday() + 1);
  // Steps of seven days from a Tuesday land on Tuesdays only, so no column gets a number.
  EXPECT_TRUE(Paint(*chart).empty());
  delete chart;
}

TEST_F(WeekChart, TheChartPrintsToPdfWithBarsAndWeekNumbers) {
  auto* chart = new TVedGannt();
  chart->SetCaption("Sertifikater");
  chart->SetFirstDay(Monday() - 3);
  chart->SetLastDay(Monday() + 40);
  // The bar starts on Tuesday at 08:00 and runs for 30 hours, well inside the range set above.
  chart->AddItem(Monday() + 1, 0, 8, 30, "Truckførar", "Gyldig", 0, 0, 1, "", "");
  chart->show();
  testsupport::Settle();
  ASSERT_TRUE(chart->PrintChart("TMP\\weekchart.pdf"));
  const std::string text = pdftest::PdfText(LocalPath("TMP\\weekchart.pdf"));
  EXPECT_NE(text.find("Sertifikater"), std::string::npos) << text;
  EXPECT_NE(text.find("Truckførar"), std::string::npos) << text;
  EXPECT_NE(text.find("Gyldig"), std::string::npos) << text;
  // The week label and its number (narrow columns: pdftotext may set them
  // on lines of their own).
  EXPECT_NE(text.find(LanText("¦Uke¦Week¦Veke¦¦")), std::string::npos) << text;
  EXPECT_NE(text.find(std::to_string(WeekNumberOf(Monday()))), std::string::npos) << text;
  chart->close();
}

}  // namespace
