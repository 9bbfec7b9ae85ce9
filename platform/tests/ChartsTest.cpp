/*
 * Tests charts by drawing them into grey images and then counting and locating pixels that have
 * exactly a series' colour, so no stored reference pictures are needed. For bars the usual path is
 * to find the lowest coloured row, take the runs of colour along it as the bars, and measure each
 * bar in its centre column. Hit tests are given the same box as the painting, so a position found
 * in the image can be asked about directly. The last two tests repeat such checks through a live
 * widget and through a PDF page, which needs pdftotext and pdftoppm.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "platform/charts/Chart.h"
#include "platform/charts/ChartWidget.h"
#include "testsupport/QtTestApp.h"

namespace {

const QColor Red(200, 0, 0);
const QColor Green(0, 150, 0);
const QColor Blue(0, 0, 220);

QImage Blank(int width, int height) {
  // Pixels of this format read back as fully opaque, as QColor::rgb() also reports, so the helpers
  // can compare the two values directly. Blended edge pixels differ from the pure colour and are
  // not counted.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::gray);
  return image;
}

QImage Draw(const TChart& chart, QImage image, const QRectF& box) {
  QPainter painter(&image);
  chart.Paint(painter, box);
  return image;
}

// Pixels of exactly Colour in column X.
int CountInColumn(const QImage& image, int x, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    if (image.pixel(x, y) == colour.rgb()) ++count;
  return count;
}

int CountAll(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour.rgb()) ++count;
  return count;
}

// Lowest row of Colour in column X; -1 when there is none.
int BottomInColumn(const QImage& image, int x, const QColor& colour) {
  for (int y = image.height() - 1; y >= 0; --y)
    if (image.pixel(x, y) == colour.rgb()) return y;
  return -1;
}

// The centre columns of the runs of Colour along row Y.
std::vector<int> RunCentres(const QImage& image, int y, const QColor& colour) {
  std::vector<int> centres;
  int start = -1;
  // Runs one column past the right edge so that a run touching the edge is closed too; the width
  // test comes first and keeps that column from being read.
  for (int x = 0; x <= image.width(); ++x) {
    const bool in = x < image.width() && image.pixel(x, y) == colour.rgb();
    if (in && start < 0) start = x;
    if (!in && start >= 0) {
      // x is the first column after the run: a run over columns 10 to 14 closes at x = 15 and
      // gives (10 + 14) / 2 = 12.
      centres.push_back((start + x - 1) / 2);
      start = -1;
    }
  }
  return centres;
}

TChart BarChart() {
  TChart chart;
  // A legend could hold the series colour as well and would disturb the pixel counts.
  chart.Legend = TChartLegend::Hidden;
  // Equal to the image size most tests draw into, so those charts appear at their reference size.
  chart.ReferenceSize = QSizeF(400, 300);
  auto& bars = chart.AddSeries(TChartSeriesKind::Bar, "Kg", Red);
  // Each value is twice the one before, so the bar heights must stand as 1 : 2 : 4.
  bars.Points = {{1, 10, "A"}, {2, 20, "B"}, {3, 40, "C"}};
  return chart;
}

class Charts : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::TestApp(); }
};

TEST_F(Charts, BarsHaveProportionalHeightsOnOneBaseline) {
  const QImage image = Draw(BarChart(), Blank(400, 300), QRectF(0, 0, 400, 300));
  // A row just above the baseline crosses all three bars.
  int baseline = -1;
  // Rows are numbered downwards, so the greatest row is the lowest on the image. The result stays
  // -1 when no red was drawn, which the next check catches.
  for (int x = 0; x < image.width(); ++x) baseline = std::max(baseline, BottomInColumn(image, x, Red));
  ASSERT_GT(baseline, 0);
  const std::vector<int> bars = RunCentres(image, baseline, Red);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_LT(bars[0], bars[1]);
  EXPECT_LT(bars[1], bars[2]);
  const int h1 = CountInColumn(image, bars[0], Red);
  const int h2 = CountInColumn(image, bars[1], Red);
  const int h3 = CountInColumn(image, bars[2], Red);
  // The first bar must be tall enough for the tolerances below to mean something: at 50 pixels the
  // others must come within 98 to 102 and 197 to 203.
  ASSERT_GT(h1, 20);
  EXPECT_NEAR(h2, 2 * h1, 2);
  EXPECT_NEAR(h3, 4 * h1, 3);
  for (int x : bars) EXPECT_EQ(BottomInColumn(image, x, Red), baseline);
}

TEST_F(Charts, TwoBarSeriesStandSideBySideInTheirColours) {
  TChart chart = BarChart();
  auto& second = chart.AddSeries(TChartSeriesKind::Bar, "Kr", Green);
  // The same values in reverse order, so the first green bar and the third red bar both stand for
  // 40 and must be equally high on the shared axis.
  second.Points = {{1, 40}, {2, 20}, {3, 10}};
  const QImage image = Draw(chart, Blank(400, 300), QRectF(0, 0, 400, 300));
  int baseline = 0;
  for (int x = 0; x < image.width(); ++x) baseline = std::max(baseline, BottomInColumn(image, x, Red));
  const std::vector<int> red = RunCentres(image, baseline, Red);
  // Searching green along the red baseline also shows that both series stand on the same row.
  const std::vector<int> green = RunCentres(image, baseline, Green);
  ASSERT_EQ(red.size(), 3u);
  ASSERT_EQ(green.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_LT(red[i], green[i]);  // each group: first series left
  EXPECT_NEAR(CountInColumn(image, green[0], Green), CountInColumn(image, red[2], Red), 2);
}

TEST_F(Charts, PaintsOnlyInsideItsBoxAndScalesWithIt) {
  // The same chart in a box twice the reference size, away from the corner.
  const QImage image = Draw(BarChart(), Blank(1000, 700), QRectF(100, 50, 800, 600));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The box covers columns 100 to 899 and rows 50 to 649; everything else must still be the
      // grey fill.
      if (x < 100 || x >= 900 || y < 50 || y >= 650) {
        // An ASSERT leaves the test at the first wrong pixel instead of reporting up to 220000 of
        // them.
        ASSERT_EQ(image.pixel(x, y), QColor(Qt::gray).rgb()) << x << "," << y;
      }
    }
  }
  const QImage small = Draw(BarChart(), Blank(400, 300), QRectF(0, 0, 400, 300));
  int baseSmall = 0, baseLarge = 0;
  for (int x = 0; x < small.width(); ++x) baseSmall = std::max(baseSmall, BottomInColumn(small, x, Red));
  for (int x = 0; x < image.width(); ++x) baseLarge = std::max(baseLarge, BottomInColumn(image, x, Red));
  const auto barsSmall = RunCentres(small, baseSmall, Red);
  const auto barsLarge = RunCentres(image, baseLarge, Red);
  ASSERT_EQ(barsLarge.size(), 3u);
  // The box is twice the reference size in both directions, so the tallest bar must be twice as
  // high as in the small image.
  EXPECT_NEAR(CountInColumn(image, barsLarge[2], Red), 2 * CountInColumn(small, barsSmall[2], Red), 4);
}

TEST_F(Charts, PieSlicesFollowTheValuesClockwiseFromTwelve) {
  TChart chart;
  chart.Legend = TChartLegend::Hidden;
  chart.ReferenceSize = QSizeF(300, 300);
  auto& pie = chart.AddSeries(TChartSeriesKind::Pie, "Sort");
  // The shares of 50, 25 and 25 give sweeps of 180, 90 and 90 degrees. The empty slice has a
  // colour of its own so that any trace of it could be found.
  pie.Points = {{0, 50, "Eple", Red}, {0, 25, "Pære", Green}, {0, 25, "Plomme", Blue}, {0, 0, "Ingen", Qt::black}};
  const QImage image = Draw(chart, Blank(300, 300), QRectF(0, 0, 300, 300));
  const QPointF centre(150, 150);
  // Samples a point 80 pixels from the centre. Rows grow downwards, hence the minus before the
  // cosine: 90 degrees gives (230, 150), to the right, and 225 gives about (93, 207), to the lower
  // left.
  const auto at = [&](double degreesFromTwelve) {
    const double a = degreesFromTwelve * 3.14159265358979 / 180;
    const QPoint p = (centre + QPointF(std::sin(a) * 80, -std::cos(a) * 80)).toPoint();
    return QColor(image.pixel(p));
  };
  EXPECT_EQ(at(90), Red);     // first half: twelve to six o'clock on the right
  EXPECT_EQ(at(225), Green);  // then the lower left quarter
  EXPECT_EQ(at(315), Blue);   // then the upper left quarter
  const double red = CountAll(image, Red), green = CountAll(image, Green), blue = CountAll(image, Blue);
  // Compares areas, with 3 per cent allowed for blended pixels along the edges.
  EXPECT_NEAR(red / (green + blue), 1.0, 0.03);
  EXPECT_NEAR(green / blue, 1.0, 0.03);
  EXPECT_EQ(CountAll(image, Qt::black), 0);  // a slice of 0 is not drawn

  EXPECT_EQ(chart.HitTest(QRectF(0, 0, 300, 300), QPointF(200, 150)).Point, 0);
  EXPECT_EQ(chart.HitTest(QRectF(0, 0, 300, 300), QPointF(100, 190)).Point, 1);
  EXPECT_EQ(chart.HitTest(QRectF(0, 0, 300, 300), QPointF(100, 110)).Point, 2);
  // The corner is about 205 pixels from the centre, outside any circle that fits the box; a series
  // of -1 means nothing was hit.
  EXPECT_EQ(chart.HitTest(QRectF(0, 0, 300, 300), QPointF(5, 5)).Series, -1);
}

TEST_F(Charts, LineRunsThroughItsPointsInTheSeriesColour) {
  TChart chart;
  chart.Legend = TChartLegend::Hidden;
  chart.ReferenceSize = QSizeF(400, 300);
  auto& line = chart.AddSeries(TChartSeriesKind::Line, "2024", Blue);
  line.Points = {{1, 10}, {2, 40}, {3, 20}};
  const QImage image = Draw(chart, Blank(400, 300), QRectF(0, 0, 400, 300));
  // The highest blue pixel lies near the middle point, above those at the
  // ends.
  int topX = -1, topY = image.height();
  int leftX = image.width(), rightX = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == Blue.rgb()) {
        // Rows are visited from the top, so this is true only for the first blue pixel met: the
        // leftmost one in the highest row.
        if (y < topY) topX = x, topY = y;
        leftX = std::min(leftX, x);
        rightX = std::max(rightX, x);
      }
  ASSERT_GE(topX, 0);
  // The middle point has x = 2, halfway between 1 and 3. The margin allows for the width of the
  // drawn point.
  EXPECT_NEAR(topX, (leftX + rightX) / 2, 6);
  // Subtracting from the image height turns a row into a height above the lower edge, so greater
  // means higher. Two columns inwards avoids the outermost pixels of the line.
  const int leftTop = image.height() - BottomInColumn(image, leftX + 2, Blue);
  const int rightTop = image.height() - BottomInColumn(image, rightX - 2, Blue);
  EXPECT_LT(leftTop, rightTop);  // 10 lies lower than 20
  // Three rows below the topmost pixel, to aim at the body of the point instead of its edge.
  const TChartHit hit = chart.HitTest(QRectF(0, 0, 400, 300), QPointF(topX, topY + 3));
  EXPECT_EQ(hit.Series, 0);
  EXPECT_EQ(hit.Point, 1);
}

TEST_F(Charts, LegendAppearsWithMoreThanOneSeries) {
  TChart chart;
  chart.ReferenceSize = QSizeF(400, 300);
  auto& first = chart.AddSeries(TChartSeriesKind::Line, "2023", Blue);
  first.Points = {{1, 10}, {2, 20}};
  const QImage one = Draw(chart, Blank(400, 300), QRectF(0, 0, 400, 300));
  auto& second = chart.AddSeries(TChartSeriesKind::Line, "2024", Green);
  second.Points = {{1, 15}, {2, 5}};
  const QImage two = Draw(chart, Blank(400, 300), QRectF(0, 0, 400, 300));
  // The legend's swatches are solid squares of the series colours; the lines
  // (2 pixels wide, points of 5) hold no such square.
  const auto hasSquare = [](const QImage& image, const QColor& colour) {
    // One more than the 5 pixel points, so neither these nor the lines can fill the square.
    const int side = 6;
    for (int y = 0; y + side <= image.height(); ++y)
      for (int x = 0; x + side <= image.width(); ++x) {
        bool solid = true;
        // Both loops stop at the first pixel of another colour, which keeps the search over all
        // positions short.
        for (int dy = 0; dy < side && solid; ++dy)
          for (int dx = 0; dx < side && solid; ++dx) solid = image.pixel(x + dx, y + dy) == colour.rgb();
        if (solid) return true;
      }
    return false;
  };
  EXPECT_FALSE(hasSquare(one, Blue));
  EXPECT_TRUE(hasSquare(two, Blue));
  EXPECT_TRUE(hasSquare(two, Green));
  // Two series are still present, so this shows that the setting wins over their number.
  chart.Legend = TChartLegend::Hidden;
  EXPECT_FALSE(hasSquare(Draw(chart, Blank(400, 300), QRectF(0, 0, 400, 300)), Green));
}

TEST_F(Charts, WidgetShowsTheChartAndReportsClicks) {
  TChartWidget widget;
  widget.resize(400, 300);
  widget.Chart() = BarChart();
  // Called after the chart has been replaced, so that the widget shows the new content.
  widget.Redraw();
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  // The grabbed picture may have another pixel format; converting it keeps the exact colour
  // comparisons valid.
  const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  int baseline = 0;
  for (int x = 0; x < shown.width(); ++x) baseline = std::max(baseline, BottomInColumn(shown, x, Red));
  const std::vector<int> bars = RunCentres(shown, baseline, Red);
  ASSERT_EQ(bars.size(), 3u);

  // Must exist before the click, as a spy records only signals emitted after it was connected.
  QSignalSpy spy(&widget, &TChartWidget::SeriesClicked);
  // Five rows above the baseline in the centre column is inside the third bar; the signal then
  // carries series 0 and point 2, both counted from 0.
  QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(bars[2], baseline - 5));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
  EXPECT_EQ(spy.at(0).at(1).toInt(), 2);
  QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(3, 3));  // outside every bar
  // The count is unchanged, so a click that hits no bar emits nothing.
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(widget.Image().size(), QSize(400, 300));
}

TEST_F(Charts, DrawsIntoAPdfPageInMillimetres) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString pdf = folder.filePath("chart.pdf");
  TChart chart = BarChart();
  chart.Title = "Kr levert pr uke";
  chart.LeftAxisTitle = "Kroner";
  {
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setResolution(300);
    // The painter is destroyed before the writer at the end of the block, which completes the file
    // for the tools that read it next.
    QPainter painter(&writer);
    // 300 dots per inch make about 11.8 dots per millimetre, so the box below is given in
    // millimetres.
    painter.scale(writer.resolution() / 25.4, writer.resolution() / 25.4);
    chart.Paint(painter, QRectF(5, 20, 270, 150));
  }
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString out = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(out.contains("Kr levert pr uke")) << out.toStdString();
  // The axis title may be extracted one letter to a line. Turned to read upwards, "Kroner" then
  // comes out from its end, as r, e, n, o, r, K, which is where "r\ne" comes from.
  EXPECT_TRUE(out.contains("Kroner") || out.contains("r\ne")) << out.toStdString();
  EXPECT_TRUE(out.contains("40")) << out.toStdString();

  // The page as an image: the bars are there in their colour.
  QProcess render;
  render.start("pdftoppm", {"-r", "50", "-png", "-singlefile", pdf, folder.filePath("page")});
  ASSERT_TRUE(render.waitForFinished(30000));
  const QImage page(folder.filePath("page.png"));
  // Also catches a pdftoppm that finished but wrote no image, which waiting for it does not show.
  ASSERT_FALSE(page.isNull());
  // At 50 dots per inch the landscape A4 page is about 585 by 413 pixels, so 1000 red ones is a
  // low bar that still rules out stray dots.
  EXPECT_GT(CountAll(page.convertToFormat(QImage::Format_RGB32), Red), 1000);
}

}  // namespace
