/*
 * Checks on bare widgets and a tiny image how a form's monitor area is found, how a form is fitted
 * into an area and how a bitmap is turned a quarter, with TestApp() called first in the tests
 * because widgets need a QApplication.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include "ui/forms/ScreenArea.h"

#include "testsupport/QtTestApp.h"

namespace {
}  // namespace

TEST(ScreenArea, MonitorAreaOfAFormOnTheScreen) {
  testsupport::TestApp();
  QWidget form;
  form.setGeometry(10, 10, 200, 100);
  int l = -1, t = -1, w = -1, h = -1;
  ASSERT_TRUE(GetFormMonitorArea(&form, l, t, w, h));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(QRect(l, t, w, h), area);
}

TEST(ScreenArea, NoMonitorHoldsAFormFarAway) {
  testsupport::TestApp();
  QWidget form;
  form.setGeometry(100000, 100000, 200, 100);
  int l, t, w, h;
  EXPECT_FALSE(GetFormMonitorArea(&form, l, t, w, h));
}

TEST(ScreenArea, FitNarrowsAndMovesIntoTheArea) {
  testsupport::TestApp();
  QWidget form;
  form.setGeometry(-50, 900, 900, 300);
  // The width 900 is cut to 800 and x goes from -50 to 0; the bottom edge 900 + 300 = 1200 passes
  // 1000, so y becomes 1000 - 300 = 700.
  FitFormToArea(&form, 0, 0, 800, 1000, 0);
  EXPECT_EQ(form.geometry(), QRect(0, 700, 800, 300));
}

TEST(ScreenArea, FitTallContentGetsAreaHeightAndScrollBarRoom) {
  testsupport::TestApp();
  QScrollArea form;
  form.setGeometry(100, 100, 300, 400);
  // Content 1200 high does not fit in 500: the form takes the full height from y 0, grows 300 + 12
  // = 312 wide, and scrolls 1200 - 500 = 700.
  FitFormToArea(&form, 0, 0, 1000, 500, 1200);
  EXPECT_EQ(form.geometry(), QRect(100, 0, 312, 500));
  EXPECT_EQ(form.verticalScrollBar()->maximum(), 700);
}

TEST(ScreenArea, RotateQuarterTurns) {
  testsupport::TestApp();
  QImage img(3, 2, QImage::Format_RGB32);
  img.fill(Qt::white);
  img.setPixel(0, 0, qRgb(255, 0, 0));  // red in the top-left corner
  QImage right = img;
  RotateBitmapRight(right);
  ASSERT_EQ(right.size(), QSize(2, 3));
  EXPECT_EQ(right.pixel(1, 0), qRgb(255, 0, 0));  // clockwise: top-left goes top-right
  QImage left = img;
  RotateBitmapLeft(left);
  EXPECT_EQ(left.pixel(0, 2), qRgb(255, 0, 0));  // counter-clockwise: goes bottom-left
  RotateBitmapLeft(right);
  EXPECT_EQ(right, img);
}
