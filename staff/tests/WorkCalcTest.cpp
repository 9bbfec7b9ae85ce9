// The split of work periods into day, evening and night hours, on work
// records laid out as the table "Work" stores them.

#include <gtest/gtest.h>

#include <cstring>

#include "staff/SalarySettingsIn.h"
#include "staff/SalarySetup.h"
#include "staff/WorkCalc.h"
#include "records/staff/WorkRecord.h"
#include "testsupport/RawRecords.h"

namespace {

using testsupport::ReadAt;

double Clock(int hour, int minute = 0) { return (hour + minute / 60.0) / 24.0; }

TWorkRecord Period(int fromH, int fromM, int toH, int toM) {
  TWorkRecord w;
  std::memset(&w, 0, sizeof w);
  w.WorkType = WorkTypeArbeid;
  w.StartTid = Clock(fromH, fromM);
  w.SluttTid = Clock(toH, toM);
  return w;
}

// Tests that change the shared set-ups put the defaults back.
class WorkCalcSetups : public ::testing::Test {
 protected:
  void TearDown() override { ResetSalarySettings(); }
};

}  // namespace

TEST(WorkCalc, LunchOverlap) {
  struct Case {
    double minutes, lunch, from, to, expected;
  } cases[] = {
      {30, 11.5, 8, 17, 0.5},     // the whole lunch inside the window
      {30, 11.5, 8, 11.75, 0.25}, // the window ends during the lunch
      {30, 11.5, 11.75, 17, 0.25},// the window starts during the lunch
      {30, 11.5, 8, 11.5, 0},     // the window ends as the lunch starts
      {30, 11.5, 12, 17, 0},      // the window starts as the lunch ends
      {30, 11.5, 13, 17, 0},
      {0, 11.5, 8, 17, 0},        // no lunch
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(LunchOverlapHours(c.minutes, c.lunch, c.from, c.to), c.expected)
        << c.from << "-" << c.to;
}

TEST(WorkCalc, HoursInWindowLessUnpaidLunches) {
  TWorkRecord w = Period(8, 0, 17, 0);
  w.Lunch1Start = Clock(11, 30);
  w.Lunch1Lengd = 30;
  EXPECT_DOUBLE_EQ(WorkHoursInWindow(w, 0, 24) * 24, 8.5);
  EXPECT_DOUBLE_EQ(WorkHoursInWindow(w, 12, 24) * 24, 5);  // after the lunch
  EXPECT_DOUBLE_EQ(WorkHoursInWindow(w, 17, 24), 0);        // after the period
  EXPECT_DOUBLE_EQ(WorkHoursInWindow(w, 0, 8), 0);          // before it
  EXPECT_DOUBLE_EQ(WorkHoursInWindow(w, 10, 10), 0);        // an empty window
  EXPECT_DOUBLE_EQ(WorkHoursInWindow(w, 12, 10), 0);

  // A paid lunch is worked time.
  w.PayedLunch1 = 1;
  EXPECT_DOUBLE_EQ(WorkHoursInWindow(w, 0, 24) * 24, 9);

  // A second, unpaid break.
  w.Lunch2Start = Clock(14, 0);
  w.Lunch2Lengd = 15;
  EXPECT_DOUBLE_EQ(WorkHoursInWindow(w, 0, 24) * 24, 8.75);

  // A window inside an unpaid lunch holds no work.
  TWorkRecord l = Period(8, 0, 17, 0);
  l.Lunch1Start = Clock(11, 30);
  l.Lunch1Lengd = 30;
  EXPECT_DOUBLE_EQ(WorkHoursInWindow(l, 11.6, 11.9), 0);
}

TEST(WorkCalc, OnlyWorkPeriodsCarryHours) {
  for (std::uint8_t type : {0, 2, 3, 8}) {
    TWorkRecord w = Period(8, 0, 17, 0);
    w.WorkType = type;
    EXPECT_DOUBLE_EQ(WorkHoursInWindow(w, 0, 24), 0) << int(type);
    SplitWorkHours(1, w);
    EXPECT_FLOAT_EQ(w.TimerDag + w.TimerKveld + w.TimerNatt, 0) << int(type);
  }
}

TEST(WorkCalc, SplitWithTheDefaultSetUp) {
  TWorkRecord w = Period(8, 0, 17, 0);
  w.Lunch1Start = Clock(11, 30);
  w.Lunch1Lengd = 30;
  SplitWorkHours(1, w);
  EXPECT_FLOAT_EQ(ReadAt<float>(&w, 491), 8.5f);  // day
  EXPECT_FLOAT_EQ(ReadAt<float>(&w, 495), 0);     // evening
  EXPECT_FLOAT_EQ(ReadAt<float>(&w, 499), 0);     // night

  // 05:00-23:00 covers every band: night 05-07 and 21-23, day 07-19 less
  // the lunch, evening 19-21.
  TWorkRecord l = Period(5, 0, 23, 0);
  l.Lunch1Start = Clock(11, 30);
  l.Lunch1Lengd = 30;
  SplitWorkHours(1, l);
  EXPECT_FLOAT_EQ(l.TimerDag, 11.5f);
  EXPECT_FLOAT_EQ(l.TimerKveld, 2);
  EXPECT_FLOAT_EQ(l.TimerNatt, 4);

  // A lunch that starts as the evening starts is taken from the evening
  // only.
  TWorkRecord e = Period(8, 0, 22, 0);
  e.Lunch1Start = Clock(19, 0);
  e.Lunch1Lengd = 30;
  SplitWorkHours(1, e);
  EXPECT_FLOAT_EQ(e.TimerDag, 11);
  EXPECT_FLOAT_EQ(e.TimerKveld, 1.5f);
  EXPECT_FLOAT_EQ(e.TimerNatt, 1);
}

TEST_F(WorkCalcSetups, SplitFollowsTheSetUpsBoundaries) {
  SalarySetups[2].DagStart = 6;
  SalarySetups[2].KveldStart = 16;
  SalarySetups[2].NattStart = 22;
  TWorkRecord w = Period(5, 0, 23, 0);
  SplitWorkHours(3, w);
  EXPECT_FLOAT_EQ(w.TimerDag, 10);
  EXPECT_FLOAT_EQ(w.TimerKveld, 6);
  EXPECT_FLOAT_EQ(w.TimerNatt, 2);

  // Another set-up still has the defaults.
  SplitWorkHours(1, w);
  EXPECT_FLOAT_EQ(w.TimerDag, 12);
  EXPECT_FLOAT_EQ(w.TimerKveld, 2);
  EXPECT_FLOAT_EQ(w.TimerNatt, 4);
}

TEST_F(WorkCalcSetups, UnsetAndUnknownSetUpsUseTheDefaultBoundaries) {
  SalarySetups[4].DagStart = 0;
  SalarySetups[4].KveldStart = 0;
  SalarySetups[4].NattStart = 0;
  for (std::int32_t setUp : {5, 0, 7, -1}) {
    TWorkRecord w = Period(5, 0, 23, 0);
    SplitWorkHours(setUp, w);
    EXPECT_FLOAT_EQ(w.TimerDag, 12) << setUp;
    EXPECT_FLOAT_EQ(w.TimerKveld, 2) << setUp;
    EXPECT_FLOAT_EQ(w.TimerNatt, 4) << setUp;
  }
}

TEST(WorkCalc, DefaultsHoldUntilTheSettingsAreRead) {
  for (const TSalarySetup& s : SalarySetups) {
    EXPECT_DOUBLE_EQ(s.DagStart, 7);
    EXPECT_DOUBLE_EQ(s.KveldStart, 19);
    EXPECT_DOUBLE_EQ(s.NattStart, 21);
    EXPECT_DOUBLE_EQ(s.NattTillegg, 40);
    EXPECT_DOUBLE_EQ(s.SaturDayHighStart, 13);
    EXPECT_DOUBLE_EQ(s.SaturdayHighRate, 50);
    EXPECT_DOUBLE_EQ(s.SundayRate, 100);
    EXPECT_DOUBLE_EQ(s.WeekOvertid1Prosent, 50);
    EXPECT_DOUBLE_EQ(s.WeekOvertid1Hr, 40);
    EXPECT_DOUBLE_EQ(s.WeekOvertid2Prosent, 100);
    EXPECT_DOUBLE_EQ(s.WeekOvertid2Hr, 50);
    EXPECT_DOUBLE_EQ(s.LongShiftProsent, 50);
    EXPECT_DOUBLE_EQ(s.LongShiftOvertidHr, 10);
    EXPECT_DOUBLE_EQ(s.KveldTillegg, 0);
    EXPECT_DOUBLE_EQ(s.Feriepenger, 0);
    EXPECT_EQ(s.SalaryName.get(), "");
  }
  EXPECT_DOUBLE_EQ(WorkHourLimits.DayLow, 7.5);
  EXPECT_DOUBLE_EQ(WorkHourLimits.DayHigh, 9);
  EXPECT_DOUBLE_EQ(WorkHourLimits.WeekLow, 40);
  EXPECT_DOUBLE_EQ(WorkHourLimits.WeekHigh, 48);
  EXPECT_DOUBLE_EQ(WorkHourLimits.MndLow, 140);
  EXPECT_DOUBLE_EQ(WorkHourLimits.MndHigh, 180);
  EXPECT_EQ(WorkHourLimits.ColDayLow, 0x008000u);     // green
  EXPECT_EQ(WorkHourLimits.ColWeekMedium, 0x00FFFFu); // yellow
  EXPECT_EQ(WorkHourLimits.ColMndHigh, 0x0000FFu);    // red
}

// A salary set-up changed in the system settings reaches the hour split.
TEST(WorkCalcSettings, ASetUpFromTheSettingsReachesTheSplit) {
  ResetSalarySettings();
  TSalarySetup six[SalarySetupCount];
  for (auto& s : six) s = DefaultSalarySetup();
  six[1].DagStart = 6;
  six[1].KveldStart = 16;
  six[1].NattStart = 22;
  ReceiveSalarySetups(six, sizeof six);
  TWorkRecord w{};
  w.WorkType = WorkTypeArbeid;
  w.Dato = w.DatoSlutt = 46000;
  w.StartTid = 8 / 24.0;
  w.SluttTid = 18 / 24.0;
  SplitWorkHours(2, w);
  EXPECT_FLOAT_EQ(w.TimerDag, 8);
  EXPECT_FLOAT_EQ(w.TimerKveld, 2);
  SplitWorkHours(1, w);
  EXPECT_FLOAT_EQ(w.TimerDag, 10) << "set-up 1 keeps 7-19";
  // Too short a block changes nothing.
  ResetSalarySettings();
  ReceiveSalarySetups(six, 10);
  SplitWorkHours(2, w);
  EXPECT_FLOAT_EQ(w.TimerDag, 10);
  ResetSalarySettings();
}
