// Clocking employees in and out against a real StandInServer with a fixed
// clock: a new period, a change of activity, the clock-out, a period begun
// yesterday split at midnight, and a clock-out without a clock-in.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/lib/MyHeader.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/work/ClockOps.h"
#include "testsupport/AdminSession.h"
#include "testsupport/TestSupport.h"

namespace {

// Times of day are fractions of a day, so a minute is 1/1440.
constexpr double kMinute = 1.0 / 1440;

// Gives a moment as day number plus fraction: At(46000, 7, 0, 40) is 46000 + 25240 / 86400, about
// 46000.29213.
double At(std::int32_t Day, int Hour, int Minute = 0, int Second = 0) {
  return Day + (Hour * 3600 + Minute * 60 + Second) / 86400.0;
}

// The employee record holds the number of the open work period, and the tests follow it from there
// into the work table.
class ClockOps : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBAnsatt, employees_);
    UseTable(dBWork, work_);
  }

  // Employee 12, Anna Berg, department "PAKK", a paid 30-minute lunch.
  std::int32_t Anna() {
    auto a = std::make_unique<TAnsattRecord>();
    std::memset(a.get(), 0, sizeof *a);
    employees_.InitRecord(a.get());
    a->AnsattNr = 12;
    auto* b = reinterpret_cast<unsigned char*>(a.get());
    // Writes a text as a length byte followed by its characters, with no terminator. "PAKK" at 377
    // puts 4 there and the letters in 378 to 381. The length is not checked against the field.
    auto text = [&](std::size_t at, const std::string& t) {
      b[at] = static_cast<unsigned char>(t.size());
      std::memcpy(b + at + 1, t.data(), t.size());
    };
    text(49, "Anna");
    text(90, "Berg");
    text(377, "PAKK");
    const std::int32_t lunch = 30;
    // Copied bytewise because the offset is odd, where an int32 cannot be accessed directly on
    // every platform. It fills 1599 to 1602, just before the byte set next.
    std::memcpy(b + 1599, &lunch, sizeof lunch);
    b[1603] = 1;
    EXPECT_TRUE(employees_.WriteRecord(a.get()));
    return a->Header.RecNo;
  }

  TWorkRecord Period(std::int32_t Fp) { return Stored<TWorkRecord>(work_, Fp); }

  // Returns the period number stored at offset 408, or 0 when the employee is clocked out. The
  // cache entry is dropped first so that the read gives the stored record and not an earlier copy.
  std::int32_t OpenPeriodOf(std::int32_t EmployeeFp) {
    employees_.Cache.Invalidate(EmployeeFp);
    TAnsattRecord a = Stored<TAnsattRecord>(employees_, EmployeeFp);
    std::int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(&a) + 408, sizeof v);
    return v;
  }

  TdBAnsatt employees_{nullptr};
  TdBWork work_{nullptr};
  const std::int32_t day_ = 46000;
};

TEST_F(ClockOps, ClockInChangeOfActivityAndClockOut) {
  const std::int32_t anna = Anna();
  testsupport::FixedClock clock(At(day_, 7, 0, 40));
  // Starts as the opposite of what is expected, so the check below proves that ClockInEmployee
  // sets it.
  bool wasIn = true;
  ASSERT_TRUE(ClockInEmployee(employees_, anna, "HOST", wasIn));
  EXPECT_FALSE(wasIn);
  const std::int32_t first = OpenPeriodOf(anna);
  ASSERT_GT(first, 0);
  TWorkRecord w = Period(first);
  EXPECT_EQ(w.Dato, day_);
  EXPECT_EQ(w.DatoSlutt, 0);
  EXPECT_NEAR(w.StartTid, 7 / 24.0 + kMinute, 1e-9) << "rounded to the minute";
  // CardIn keeps the seconds, 7:00:40, while StartTid moves up to 7:01.
  EXPECT_NEAR(w.CardIn, 7 / 24.0 + 40 / 86400.0, 1e-9);
  EXPECT_EQ(w.Navn.get(), "Berg Anna");
  EXPECT_EQ(w.Avd.get(), "PAKK");
  EXPECT_EQ(w.Activity.get(), "HOST");
  EXPECT_EQ(w.Lunch1Lengd, 30);
  // Counted from the rounded start: 7:01 plus four hours is 11:01.
  EXPECT_NEAR(w.Lunch1Start, 11 / 24.0 + kMinute, 1e-9) << "four hours after the start";
  // The employee's lock is released.
  auto probe = std::make_unique<TAnsattRecord>();
  // The lock can be taken only if the clock-in let go of it. The probe must then release its own,
  // or the next clock-in would meet it.
  ASSERT_TRUE(employees_.ReadAndLock(anna, probe.get()));
  employees_.UnlockRecord(probe.get());

  // A second clock-in changes the activity: closed at the minute below
  // now, the new one opened at the minute above.
  clock.set(At(day_, 10, 20, 20));
  ASSERT_TRUE(ClockInEmployee(employees_, anna, "PAKKING", wasIn));
  EXPECT_TRUE(wasIn);
  w = Period(first);
  EXPECT_EQ(w.DatoSlutt, day_);
  EXPECT_NEAR(w.SluttTid, 10 / 24.0 + 20 * kMinute, 1e-9);
  // From 7:01 to 10:20 is about 3.3167 hours. The period ends before the lunch at 11:01, so none
  // is taken off.
  EXPECT_NEAR(w.TimerDag, 10 + 20 / 60.0 - (7 + 1 / 60.0), 1e-4);
  const std::int32_t second = OpenPeriodOf(anna);
  ASSERT_GT(second, first);
  w = Period(second);
  // 10:20:20 closes the old period at 10:20 and opens the new one at 10:21.
  EXPECT_NEAR(w.StartTid, 10 / 24.0 + 21 * kMinute, 1e-9);
  EXPECT_EQ(w.SluttTid, 0);
  EXPECT_EQ(w.Activity.get(), "PAKKING");

  // The clock-out closes it.
  clock.set(At(day_, 15, 0, 10));
  TWorkRecord out{};
  ASSERT_TRUE(ClockOutEmployee(employees_, anna, out));
  EXPECT_EQ(out.Header.RecNo, second);
  w = Period(second);
  EXPECT_EQ(w.DatoSlutt, day_);
  // The end is rounded down, from 15:00:10 to 15:00.
  EXPECT_NEAR(w.SluttTid, 15 / 24.0, 1e-9);
  EXPECT_EQ(OpenPeriodOf(anna), 0);
}

TEST_F(ClockOps, APeriodBegunYesterdayIsSplitAtMidnight) {
  const std::int32_t anna = Anna();
  testsupport::FixedClock clock(At(day_ - 1, 22, 0));
  bool wasIn = false;
  ASSERT_TRUE(ClockInEmployee(employees_, anna, "VAKT", wasIn));
  const std::int32_t evening = OpenPeriodOf(anna);
  ASSERT_GT(evening, 0);
  clock.set(At(day_, 6, 0));
  TWorkRecord out{};
  // One clock-out closes the evening's period and stores a second one for the morning, which is
  // the one returned in out.
  ASSERT_TRUE(ClockOutEmployee(employees_, anna, out));

  const TWorkRecord before = Period(evening);
  EXPECT_EQ(before.DatoSlutt, day_ - 1);
  // The evening ends just short of 1.0, so it stays within its own day; the morning starts at
  // 0.00001, under a second past midnight.
  EXPECT_NEAR(before.SluttTid, 0.999999, 1e-9);
  EXPECT_NE(before.Note.get().find("Auto check out before midnight"), std::string::npos)
      << before.Note.get();
  ASSERT_GT(out.Header.RecNo, evening);
  const TWorkRecord after = Period(out.Header.RecNo);
  EXPECT_EQ(after.Dato, day_);
  EXPECT_EQ(after.DatoSlutt, day_);
  EXPECT_NEAR(after.StartTid, 0.00001, 1e-9);
  EXPECT_NEAR(after.SluttTid, 6 / 24.0, 1e-9);
  EXPECT_NE(after.Note.get().find("Auto continue after midnight"), std::string::npos)
      << after.Note.get();
  // The activity follows along into the new period.
  EXPECT_EQ(after.Activity.get(), "VAKT");
  EXPECT_EQ(OpenPeriodOf(anna), 0);
}

// With no open period the clock-out still succeeds and stores one that starts and ends at the same
// time, so its day, evening and night hours add up to 0. The note tells why.
TEST_F(ClockOps, AClockOutWithoutClockInStoresNoHours) {
  const std::int32_t anna = Anna();
  testsupport::FixedClock clock(At(day_, 16, 30));
  TWorkRecord out{};
  ASSERT_TRUE(ClockOutEmployee(employees_, anna, out));
  ASSERT_GT(out.Header.RecNo, 0);
  const TWorkRecord w = Period(out.Header.RecNo);
  EXPECT_EQ(w.Dato, day_);
  EXPECT_EQ(w.DatoSlutt, day_);
  EXPECT_NEAR(w.StartTid, w.SluttTid, 1e-9);
  EXPECT_FLOAT_EQ(w.TimerDag + w.TimerKveld + w.TimerNatt, 0);
  EXPECT_NE(w.Note.get().find("Check-In not found"), std::string::npos);
}

}  // namespace
