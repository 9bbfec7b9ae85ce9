// The work table's server look-ups against a real StandInServer: the last,
// current and open periods of an employee, the overlap check of the edit
// forms, the hour split again for a work-time scheme, and the employee's
// open period kept by the server.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "testsupport/AdminSession.h"
#include "ui/grid/MyView.h"

namespace {

// The employee record's fields the work functions read.
constexpr std::size_t kWorkFpAt = 408;
// Byte offsets into the employee record, which must follow its layout. An offset of 2139 is not
// aligned for a 32-bit integer, so these fields are copied with memcpy and not read through a
// pointer.
constexpr std::size_t kSalarySetupAt = 2139;

// The date-time form the look-ups take: whole days plus minutes / 1440, so 06:45 adds 405 / 1440 =
// 0.28125.
double At(std::int32_t Day, int Hour, int Minute = 0) { return Day + (Hour * 60 + Minute) / 1440.0; }

// Binds the employee and work tables and calls the look-ups on the table objects directly, with no
// form between. Employee and Period store rows and return their record numbers, which the tests
// then compare with what the server finds.
class WorkFunctions : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBAnsatt, employees_);
    UseTable(dBWork, work_);
  }

  // Scheme is the work-time scheme that RecalcHourSplit selects employees by; it is written into
  // the raw bytes of the record.
  std::int32_t Employee(std::int32_t Nr, std::int32_t Scheme = 1) {
    auto a = std::make_unique<TAnsattRecord>();
    std::memset(a.get(), 0, sizeof *a);
    employees_.InitRecord(a.get());
    a->AnsattNr = Nr;
    std::memcpy(reinterpret_cast<char*>(a.get()) + kSalarySetupAt, &Scheme, sizeof Scheme);
    EXPECT_TRUE(employees_.WriteRecord(a.get()));
    return a->Header.RecNo;
  }

  // A period of the employee from Start to End (End 0: open).
  std::int32_t Period(std::int32_t EmployeeFp, double Start, double End, float Dag = 0) {
    // Each end of the period gets its own day, so a period may run past midnight. Without an end,
    // DatoSlutt and SluttTid are not set, which is how an open period is stored.
    auto w = std::make_unique<TWorkRecord>();
    std::memset(w.get(), 0, sizeof *w);
    work_.InitRecord(w.get());
    w->AnsattFp = EmployeeFp;
    w->WorkType = WorkTypeArbeid;
    w->Dato = static_cast<std::int32_t>(std::floor(Start));
    w->StartTid = Start - w->Dato;
    // The clock-in time is set equal to the start, as if the employee had clocked in at that
    // minute.
    w->CardIn = w->StartTid;
    if (End > 0) {
      w->DatoSlutt = static_cast<std::int32_t>(std::floor(End));
      w->SluttTid = End - w->DatoSlutt;
    }
    w->TimerDag = Dag;
    EXPECT_TRUE(work_.WriteRecord(w.get()));
    return w->Header.RecNo;
  }

  // Reads the row back from the table, so the value is the one the server keeps and not one left
  // in a client's copy.
  std::int32_t StoredWorkFp(std::int32_t EmployeeFp) {
    const TAnsattRecord a = Stored<TAnsattRecord>(employees_, EmployeeFp);
    std::int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(&a) + kWorkFpAt, sizeof v);
    return v;
  }

  TdBAnsatt employees_{nullptr};
  TdBWork work_{nullptr};
  const std::int32_t day_ = 46000;
};

// Each case asks about one candidate period against Anna's 07:00 to 12:00 and Bo's 13:00 to 16:00.
// A candidate of 11:00 to 14:00 shares an hour with the morning and is caught; one of 12:00 to
// 13:00 shares only an end point and is not. An own number leaves that row out of the check, and
// an end of 0 stands for an open period.
TEST_F(WorkFunctions, TheOverlapCheckFindsTheEmployeesOwnOverlappingPeriodsOnly) {
  const std::int32_t anna = Employee(12), bo = Employee(13);
  const std::int32_t morning = Period(anna, At(day_, 7), At(day_, 12));
  Period(bo, At(day_, 13), At(day_, 16));
  struct {
    const char* what;
    std::int32_t own, employee;
    double from, to;
    std::int32_t expected;
  } cases[] = {
      {"a new period inside the morning", 0, anna, At(day_, 8), At(day_, 9), morning},
      {"a new period across its end", 0, anna, At(day_, 11), At(day_, 14), morning},
      {"a new open period begun in it", 0, anna, At(day_, 11, 30), 0, morning},
      {"a new period that only touches it", 0, anna, At(day_, 12), At(day_, 13), 0},
      {"another employee's afternoon", 0, anna, At(day_, 13), At(day_, 16), 0},
      {"the morning itself being saved", morning, anna, At(day_, 7), At(day_, 12, 30), 0},
      {"the morning, its employee asked of the server", morning, 0, At(day_, 7), At(day_, 8), 0},
      {"the next day", 0, anna, At(day_ + 1, 8), At(day_ + 1, 9), 0},
  };
  for (const auto& c : cases) {
    // Starting from -1 shows that the call itself writes 0 when it finds nothing.
    std::int32_t other = -1;
    const bool found = work_.FindOverlap(c.own, c.employee, c.from, c.to, other);
    EXPECT_EQ(found, c.expected > 0) << c.what;
    EXPECT_EQ(other, c.expected) << c.what;
  }
}

TEST_F(WorkFunctions, TheLastCurrentAndOpenPeriodsOfAnEmployee) {
  const std::int32_t anna = Employee(12);
  std::int32_t fp = -1;
  std::uint8_t kind = 9;
  double in = -1, out = -1;
  // With no periods stored the call fails and resets fp to 0, although it was -1 before.
  EXPECT_FALSE(work_.LastClockTimes(anna, fp, kind, in, out));
  EXPECT_EQ(fp, 0);

  const std::int32_t yesterday = Period(anna, At(day_ - 1, 7), At(day_ - 1, 15, 30));
  ASSERT_TRUE(work_.LastClockTimes(anna, fp, kind, in, out));
  EXPECT_EQ(fp, yesterday);
  EXPECT_EQ(kind, WorkTypeArbeid);
  EXPECT_NEAR(in, At(day_ - 1, 7), 1e-6);
  EXPECT_NEAR(out, At(day_ - 1, 15, 30), 1e-6);
  // Yesterday's period lies in the window but is closed, so it is not an open check-in.
  EXPECT_FALSE(work_.FindOpenCheckIn(anna, At(day_ - 1, 0), At(day_, 23), fp));

  const std::int32_t today = Period(anna, At(day_, 6, 45), 0);
  ASSERT_TRUE(work_.LastClockTimes(anna, fp, kind, in, out));
  EXPECT_EQ(fp, today);
  EXPECT_NEAR(in, At(day_, 6, 45), 1e-6);
  // An open period has no clock-out, which comes back as a value of 0 or less.
  EXPECT_LE(out, 0);
  ASSERT_TRUE(work_.FindOpenCheckIn(anna, At(day_ - 1, 0), At(day_, 8), fp));
  EXPECT_EQ(fp, today);
  // Begun before the window: not this clock-out's period.
  EXPECT_FALSE(work_.FindOpenCheckIn(anna, At(day_, 7), At(day_, 8), fp));
  ASSERT_TRUE(work_.CurrentPeriodOf(anna, fp));
  EXPECT_EQ(fp, today);
  // A later closed period does not hide the open one as the current period.
  Period(anna, At(day_ + 1, 7), At(day_ + 1, 8));
  ASSERT_TRUE(work_.CurrentPeriodOf(anna, fp));
  EXPECT_EQ(fp, today);
}

TEST_F(WorkFunctions, APeriodBegunTodayIsFoundInItsHourWindow) {
  const std::int32_t anna = Employee(12);
  const double now = NowDateTime();
  const auto today = static_cast<std::int32_t>(std::floor(now));
  // The period is stored under the day read here, while the server works out today for itself. In
  // the last six minutes before midnight the two could differ, so the test is skipped.
  if (now - today > 23.9 / 24) GTEST_SKIP() << "too near midnight for the server's today";
  // Cut down to the full hour: at 14:37 the period starts at 14:00. The window 12 to 15 then holds
  // it and the window 15 to 17 does not. Shortly after midnight the lower bound is negative.
  const int hour = static_cast<int>((now - today) * 24);
  const std::int32_t fp = Period(anna, At(today, hour), 0);
  std::int32_t found = -1;
  ASSERT_TRUE(work_.FindPeriodInHours(anna, hour - 2, hour + 1, found));
  EXPECT_EQ(found, fp);
  EXPECT_FALSE(work_.FindPeriodInHours(anna, hour + 1, hour + 3, found));
  EXPECT_EQ(found, 0);
}

TEST_F(WorkFunctions, TheServerKeepsTheEmployeesOpenPeriod) {
  const std::int32_t anna = Employee(12);
  EXPECT_EQ(StoredWorkFp(anna), 0);
  const std::int32_t open = Period(anna, At(day_, 7), 0);
  EXPECT_EQ(StoredWorkFp(anna), open);

  // The employee record written back by a client keeps it.
  auto a = std::make_unique<TAnsattRecord>();
  ASSERT_TRUE(employees_.ReadAndLock(anna, a.get()));
  std::int32_t zero = 0;
  // A client may hold an outdated copy of this field. Zero is put in to show that the server keeps
  // its own value when such a record is written.
  std::memcpy(reinterpret_cast<char*>(a.get()) + kWorkFpAt, &zero, sizeof zero);
  ASSERT_TRUE(employees_.WriteRecord(a.get()));
  EXPECT_EQ(StoredWorkFp(anna), open);

  // Closing it clears it.
  auto w = std::make_unique<TWorkRecord>();
  ASSERT_TRUE(work_.ReadAndLock(open, w.get()));
  // The end day and time are what turn the open period into a closed one; nothing in the employee
  // record is touched by the test.
  w->DatoSlutt = day_;
  w->SluttTid = 15.0 / 24;
  ASSERT_TRUE(work_.WriteRecord(w.get()));
  EXPECT_EQ(StoredWorkFp(anna), 0);

  // A deleted open period is no longer the employee's.
  const std::int32_t again = Period(anna, At(day_ + 1, 7), 0);
  EXPECT_EQ(StoredWorkFp(anna), again);
  // A fresh open period is needed because the first was closed above and the field is back at 0.
  ASSERT_TRUE(work_.DeleteRecord(again, 0, 0, 0, ""));
  EXPECT_EQ(StoredWorkFp(anna), 0);
}

TEST_F(WorkFunctions, RecalculatingASchemeSplitsItsEmployeesPeriodsAndCountsThem) {
  const std::int32_t anna = Employee(12, 1), bo = Employee(13, 2);
  const std::int32_t long_day = Period(anna, At(day_, 8), At(day_, 20));
  const std::int32_t other = Period(bo, At(day_, 8), At(day_, 20));
  Period(anna, At(day_ + 5, 8), At(day_ + 5, 20));  // outside the days asked
  // One row is counted: Bo has scheme 2, and Anna's second period starts after the last day asked
  // for.
  EXPECT_EQ(work_.RecalcHourSplit(1, day_, day_ + 1), 1);
  const TWorkRecord w = Stored<TWorkRecord>(work_, long_day);
  EXPECT_FLOAT_EQ(w.TimerDag, 11);   // 08-19
  EXPECT_FLOAT_EQ(w.TimerKveld, 1);  // 19-20
  EXPECT_FLOAT_EQ(w.TimerNatt, 0);
  // Still the 0 it was stored with, so neither the write nor the run for scheme 1 has split Bo's
  // hours.
  EXPECT_FLOAT_EQ(Stored<TWorkRecord>(work_, other).TimerDag, 0);
  // Nothing left to change.
  EXPECT_EQ(work_.RecalcHourSplit(1, day_, day_ + 1), 0);
}

TEST_F(WorkFunctions, TheEmployeesPeriodsAreListedWithTheirHoursInASumColumn) {
  const std::int32_t anna = Employee(12), bo = Employee(13);
  Period(anna, At(day_, 7), At(day_, 14, 30));
  Period(anna, At(day_ + 1, 12), At(day_ + 1, 15));
  Period(anna, At(day_ + 9, 12), At(day_ + 9, 15));  // outside the days asked
  Period(bo, At(day_, 7), At(day_, 15));
  TView grid;
  ASSERT_TRUE(work_.RequestView(WorkView::EmployeeType, 1, 1, anna, day_, day_ + 2, "|", grid));
  // Anna's first two periods; the third is nine days on and the fourth is Bo's.
  EXPECT_EQ(grid.LineCount(), 2);
  std::int32_t date = -1, sum = -1, nr = -1;
  EXPECT_TRUE(grid.FindColumn("¦Dato¦Date¦¦", date, 2, false));
  // "Sum" is an hours column; the employee number is not one that sums.
  ASSERT_TRUE(grid.FindColumn("Sum", sum, 3, false));
  ASSERT_TRUE(grid.FindColumn("¦Nr¦No¦¦", nr, 1, false) || grid.FindColumn("¦Nr¦No¦¦", nr, 0, false));
  EXPECT_NE(grid.Lines().ColumnType(nr), 'I');
  // 7 h 30 min and 3 h as hours.minutes.
  EXPECT_EQ(grid.Cell(0, sum), "7.30");
  // 7 h 30 min and 3 h make 10 h 30 min, which is written 10.30 and is not a decimal fraction of
  // an hour.
  EXPECT_NEAR(grid.ColumnSum(sum, false), 10.30, 1e-6);

  // Decimal hours with "D".
  TView decimal;
  ASSERT_TRUE(work_.RequestView(WorkView::EmployeeType, 1, 1, anna, day_, day_ + 2, "D|", decimal));
  EXPECT_EQ(decimal.Cell(0, sum), "7.50");
  // The grid has to be told that its cells hold decimal hours before it adds them. The sum is then
  // 7.50 + 3.00 = 10.50 hours, which is still given back as hours.minutes, 10.30.
  decimal.Lines().SetHoursDecimal(true);
  EXPECT_NEAR(decimal.ColumnSum(sum, false), 10.30, 1e-6);
}

}  // namespace
