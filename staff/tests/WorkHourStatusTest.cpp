// The work-hour status board: its bars painted on the system settings'
// limits and colours, and the board against a real StandInServer: who is
// listed, each sort with a kept-on-top row first, the "Fri" board, the
// timer's refresh (a clock-out drops the row, unchanged hours repaint no
// bar, a failed refresh keeps the rows and the timer).

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QTimer>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/SalarySetup.h"
#include "staff/StaffScreens.h"
#include "staff/board/WorkHourStatus.h"
#include "staff/sums/SumScreens.h"
#include "testsupport/AdminSession.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

const QColor kGreen(0, 128, 0), kYellow(255, 255, 0), kRed(255, 0, 0), kWhite(255, 255, 255);

// The limits and colours as the system settings hand them over (colours
// 0x00BBGGRR: low, medium and high for day, week and month).
void Limits(std::array<double, 6> Hours, std::array<std::int32_t, 9> Colours = {
                                             0x008000, 0x00FFFF, 0x0000FF, 0x008000, 0x00FFFF,
                                             0x0000FF, 0x008000, 0x00FFFF, 0x0000FF}) {
  ApplyStaffWorkHourLimits(Hours, Colours);
}

QColor At(const QImage& Image, int X) { return QColor(Image.pixel(X, Image.height() / 2)); }

// The colour of the bar at Hours on its scale (a point a little inside).
QColor AtHours(const QImage& Image, double Hours, double Full) {
  return At(Image, static_cast<int>(std::floor(Image.width() * Hours / Full)));
}

class WorkHourBars : public ::testing::Test {
 protected:
  void TearDown() override { ResetSalarySettings(); }
};

TEST_F(WorkHourBars, TheDayBarTurnsYellowAtTheNormalHoursAndRedAtTheOvertimeLimit) {
  Limits({7.5, 9, 40, 48, 140, 180});
  const TWorkHourBarScale day = DayBarScale();
  EXPECT_DOUBLE_EQ(day.Full, 13);
  QImage image(130, 19, QImage::Format_RGB32);
  struct {
    double value;
    double probe;
    QColor colour;
  } cases[] = {
      // 8.25 h: green to the 7.5 mark, yellow from there to 8.25 of 13.
      {8.25, 7.0, kGreen},
      {8.25, 7.8, kYellow},
      {8.25, 8.6, kWhite},
      // 10 h: green, yellow to 9, red to 10.
      {10, 3, kGreen},
      {10, 8, kYellow},
      {10, 9.5, kRed},
      {10, 10.4, kWhite},
      // Under the normal hours: green only.
      {5, 4.5, kGreen},
      {5, 5.5, kWhite},
  };
  for (const auto& c : cases) {
    DrawWorkHourBar(image, c.value, day);
    EXPECT_EQ(AtHours(image, c.probe, 13), c.colour) << c.value << " h at " << c.probe;
  }
  // The marks at 7.5 and 9 hours and the right edge are black.
  DrawWorkHourBar(image, 10, day);
  EXPECT_EQ(At(image, 75), QColor(Qt::black));
  EXPECT_EQ(At(image, 90), QColor(Qt::black));
  EXPECT_EQ(At(image, 129), QColor(Qt::black));
}

TEST_F(WorkHourBars, WeekAndMonthBarsHaveTheirOwnLimitsAndAFullWeekFillsTheBar) {
  Limits({7.5, 9, 40, 48, 140, 180});
  const TWorkHourBarScale week = WeekBarScale(), month = MonthBarScale();
  EXPECT_DOUBLE_EQ(week.Full, 78);
  EXPECT_DOUBLE_EQ(month.Full, 230);
  QImage image(156, 19, QImage::Format_RGB32);
  DrawWorkHourBar(image, 44, week);
  EXPECT_EQ(AtHours(image, 39, 78), kGreen);
  EXPECT_EQ(AtHours(image, 42, 78), kYellow);
  EXPECT_EQ(AtHours(image, 47, 78), kWhite);
  // Above the full scale: red to the image's width.
  DrawWorkHourBar(image, 90, week);
  EXPECT_EQ(AtHours(image, 50, 78), kRed);
  EXPECT_EQ(At(image, 154), kRed);
  DrawWorkHourBar(image, 160, month);
  EXPECT_EQ(AtHours(image, 139, 230), kGreen);
  EXPECT_EQ(AtHours(image, 150, 230), kYellow);
  EXPECT_EQ(AtHours(image, 165, 230), kWhite);
  DrawWorkHourBar(image, 200, month);
  EXPECT_EQ(AtHours(image, 190, 230), kRed);
}

TEST_F(WorkHourBars, TheLimitsAndColoursComeFromTheSystemSettings) {
  // Other limits and colours than the defaults: 6 and 8 hours a day, blue,
  // grey and black.
  Limits({6, 8, 30, 35, 100, 120},
         {0xFF0000, 0x808080, 0x000000, 0xFF0000, 0x808080, 0x000000, 0xFF0000, 0x808080,
          0x000000});
  const TWorkHourBarScale day = DayBarScale();
  EXPECT_DOUBLE_EQ(day.Full, 12);
  QImage image(120, 19, QImage::Format_RGB32);
  DrawWorkHourBar(image, 9, day);
  EXPECT_EQ(AtHours(image, 5.5, 12), QColor(0, 0, 255));
  EXPECT_EQ(AtHours(image, 7.0, 12), QColor(128, 128, 128));
  EXPECT_EQ(AtHours(image, 8.5, 12), QColor(0, 0, 0));
  EXPECT_EQ(AtHours(image, 9.5, 12), kWhite);
  EXPECT_DOUBLE_EQ(WeekBarScale().Full, 65);
  EXPECT_DOUBLE_EQ(MonthBarScale().Full, 170);
}

// ---------------------------------------------------------------------------
// The board against the stand-in

class WorkHourBoard : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBAnsatt, employees_);
    UseTable(dBWork, work_);
  }
  void AfterBind() override {
    RegisterWorkSums();
    Limits({7.5, 9, 40, 48, 140, 180});
  }
  void BeforeClose() override {
    TWorkHourStatus::SetRefreshInterval(4000);
    ResetSalarySettings();
  }

  std::int32_t Employee(std::int32_t Nr, const std::string& First, const std::string& Family,
                        const std::string& Avd = "") {
    auto a = std::make_unique<TAnsattRecord>();
    std::memset(a.get(), 0, sizeof *a);
    employees_.InitRecord(a.get());
    a->AnsattNr = Nr;
    a->ForNavn.set(First);
    a->EtterNavn.set(Family);
    a->Avd.set(Avd);
    a->Status = 1;
    EXPECT_TRUE(employees_.WriteRecord(a.get()));
    return a->Header.RecNo;
  }

  // A period from Start to End (date-times; End 0: open).
  std::int32_t Period(std::int32_t EmployeeFp, double Start, double End) {
    auto w = std::make_unique<TWorkRecord>();
    std::memset(w.get(), 0, sizeof *w);
    work_.InitRecord(w.get());
    w->AnsattFp = EmployeeFp;
    w->WorkType = WorkTypeArbeid;
    w->Dato = static_cast<std::int32_t>(std::floor(Start));
    w->StartTid = Start - w->Dato;
    if (End > 0) {
      w->DatoSlutt = static_cast<std::int32_t>(std::floor(End));
      w->SluttTid = End - w->DatoSlutt;
    }
    EXPECT_TRUE(work_.WriteRecord(w.get()));
    return w->Header.RecNo;
  }

  void Close(std::int32_t WorkFp, double End) {
    TWorkRecord w{};
    ASSERT_TRUE(work_.ReadAndLock(WorkFp, &w));
    w.DatoSlutt = static_cast<std::int32_t>(std::floor(End));
    w.SluttTid = End - w.DatoSlutt;
    ASSERT_TRUE(work_.WriteRecord(&w));
  }

  TWorkHourStatus* OpenBoard() {
    TScreenArgs args;
    QWidget* w = OpenScreen(WorkHourStatusScreen, nullptr, args);
    auto* board = dynamic_cast<TWorkHourStatus*>(w);
    EXPECT_NE(board, nullptr);
    if (board) {
      board->show();
      testsupport::Settle();
    }
    return board;
  }

  static std::vector<std::string> Names(TWorkHourStatus* Board) {
    std::vector<std::string> out;
    for (TWorkHourStatusFrame* f : Board->Rows()) out.push_back(f->LName->text().toStdString());
    return out;
  }

  static std::vector<std::string> Sorted(TWorkHourStatus* Board, TMyRadio* Choice) {
    QTest::mouseClick(Choice, Qt::LeftButton);
    testsupport::Settle();
    return Names(Board);
  }

  static TWorkHourStatusFrame* Row(TWorkHourStatus* Board, const std::string& Name) {
    for (TWorkHourStatusFrame* f : Board->Rows())
      if (f->LName->text().toStdString() == Name) return f;
    return nullptr;
  }

  TdBAnsatt employees_{nullptr};
  TdBWork work_{nullptr};
  const double today_ = std::floor(NowDateTime());
  const double now_ = NowDateTime();
};

TEST_F(WorkHourBoard, TheBoardListsThoseAtWorkAndSortsByEachChoiceWithAKeptRowFirst) {
  const std::int32_t anna = Employee(1, "Anna", "Zeta");
  const std::int32_t bo = Employee(2, "Bo", "Alfa");
  const std::int32_t cato = Employee(3, "Cato", "Midt");
  const std::int32_t dina = Employee(4, "Dina", "Hjemme");
  // Today's hours: Anna 8.25, Bo 10, Cato 2, each closed, and an open
  // period of each begun a minute ago (at work; it adds no hours to speak
  // of). Dina went home yesterday.
  Period(anna, today_ + 7.0 / 24, today_ + 15.25 / 24);
  Period(bo, today_ + 6.0 / 24, today_ + 16.0 / 24);
  Period(cato, today_ + 8.0 / 24, today_ + 10.0 / 24);
  for (std::int32_t e : {anna, bo, cato}) Period(e, now_ - 1.0 / 1440, 0);
  Period(dina, today_ - 1 + 8.0 / 24, today_ - 1 + 12.0 / 24);
  // Cato's long day earlier this week (or later, when today is Monday).
  const double monday = today_ - (DayOfWeekIso(today_) - 1);
  const double other = monday < today_ ? monday : today_ + 1;
  Period(cato, other + 7.0 / 24, other + 19.0 / 24);
  int y = 0, m = 0, d = 0, oy = 0, om = 0;
  DecodeDateValue(today_, y, m, d);
  DecodeDateValue(other, oy, om, d);
  const bool sameMonth = oy == y && om == m;

  TWorkHourStatus* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->windowTitle().toStdString().rfind("BRIMVALDEN:", 0), 0u)
      << board->windowTitle().toStdString();
  EXPECT_TRUE(board->cShowWork->isChecked());
  EXPECT_TRUE(board->RSortFornavn->isChecked());
  EXPECT_EQ(Names(board), (std::vector<std::string>{"Anna Zeta", "Bo Alfa", "Cato Midt"}));
  TWorkHourStatusFrame* annaRow = Row(board, "Anna Zeta");
  ASSERT_NE(annaRow, nullptr);
  EXPECT_NEAR(annaRow->ImageDay->LastValue(), 8.25, 0.05);
  EXPECT_TRUE(annaRow->LTid->isVisible());
  EXPECT_EQ(annaRow->LKlInn->text().toStdString(),
            TimeText(false, std::floor((now_ - 1.0 / 1440) * 1440) / 1440));

  // Anna's day bar on the board: green to the 7.5 mark, yellow to 8.25.
  const QImage& bar = annaRow->ImageDay->Image();
  ASSERT_GT(bar.width(), 40);
  EXPECT_EQ(AtHours(bar, 6.5, 13), kGreen);
  EXPECT_EQ(AtHours(bar, 7.9, 13), kYellow);
  EXPECT_EQ(AtHours(bar, 9.5, 13), kWhite);

  if (const char* shot = std::getenv("BRIM_SUMS_SHOTS")) board->grab().save(QString(shot) + "/board.png");
  EXPECT_EQ(Sorted(board, board->RSortEtternavn),
            (std::vector<std::string>{"Bo Alfa", "Cato Midt", "Anna Zeta"}));
  EXPECT_EQ(Sorted(board, board->RSortDag),
            (std::vector<std::string>{"Bo Alfa", "Anna Zeta", "Cato Midt"}));
  // This week: Cato 14, Bo 10, Anna 8.25.
  EXPECT_EQ(Sorted(board, board->RSortWeek),
            (std::vector<std::string>{"Cato Midt", "Bo Alfa", "Anna Zeta"}));
  const std::vector<std::string> byMonth =
      sameMonth ? std::vector<std::string>{"Cato Midt", "Bo Alfa", "Anna Zeta"}
                : std::vector<std::string>{"Bo Alfa", "Anna Zeta", "Cato Midt"};
  EXPECT_EQ(Sorted(board, board->RSortMnd), byMonth);
  // All clocked in a minute ago: the order of the day's sort stands.
  EXPECT_EQ(Sorted(board, board->RSortHrIn).size(), 3u);

  // "Keep on top": Cato first under every sort.
  TWorkHourStatusFrame* catoRow = Row(board, "Cato Midt");
  ASSERT_NE(catoRow, nullptr);
  QTest::mouseClick(catoRow->CStayOnTop, Qt::LeftButton);
  ASSERT_TRUE(catoRow->CStayOnTop->isChecked());
  for (TMyRadio* r : {board->RSortFornavn, board->RSortEtternavn, board->RSortDag,
                      board->RSortWeek, board->RSortMnd, board->RSortHrIn}) {
    const std::vector<std::string> names = Sorted(board, r);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Cato Midt") << r->text().toStdString();
  }
  EXPECT_EQ(Sorted(board, board->RSortDag),
            (std::vector<std::string>{"Cato Midt", "Bo Alfa", "Anna Zeta"}));

  // "Fri": Dina, with the clock-out's date and time; the time column hidden.
  QTest::mouseClick(board->CShowHome, Qt::LeftButton);
  testsupport::Settle();
  EXPECT_EQ(Names(board), (std::vector<std::string>{"Dina Hjemme"}));
  TWorkHourStatusFrame* dinaRow = Row(board, "Dina Hjemme");
  ASSERT_NE(dinaRow, nullptr);
  EXPECT_EQ(dinaRow->LKlInn->text().toStdString(),
            DateTimeText(false, today_ - 1 + 12.0 / 24));
  EXPECT_FALSE(dinaRow->LTid->isVisible());
  EXPECT_FALSE(board->LTid->isVisible());
  EXPECT_EQ(board->RSortHrIn->text().toStdString(), "Time off");

  QTest::mouseClick(board->cShowAll, Qt::LeftButton);
  testsupport::Settle();
  EXPECT_EQ(Names(board).size(), 4u);
}

TEST_F(WorkHourBoard, TheTimerDropsAClockedOutEmployeeAndRepaintsNoUnchangedBar) {
  TWorkHourStatus::SetRefreshInterval(40);
  const std::int32_t anna = Employee(1, "Anna", "Zeta");
  const std::int32_t bo = Employee(2, "Bo", "Alfa");
  Period(anna, today_ + 7.0 / 24, today_ + 15.0 / 24);
  const std::int32_t open = Period(anna, now_ - 1.0 / 1440, 0);
  Period(bo, now_ - 2.0 / 1440, 0);

  TWorkHourStatus* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->TimerRefresh->interval(), 40);
  ASSERT_EQ(Names(board), (std::vector<std::string>{"Anna Zeta", "Bo Alfa"}));
  TWorkHourStatusFrame* annaRow = Row(board, "Anna Zeta");
  const int start = board->Refreshes();
  QTRY_VERIFY_WITH_TIMEOUT(board->Refreshes() >= start + 10, 20000);
  // The same hours ten times over: each bar painted once.
  for (TWorkHourBar* b : {annaRow->ImageDay, annaRow->ImageWeek, annaRow->ImageMnd})
    EXPECT_EQ(b->Paintings(), 1) << b->objectName().toStdString();
  EXPECT_EQ(Row(board, "Anna Zeta"), annaRow);  // the row is kept, not made again

  // Anna clocks out: gone from the "På jobb" board at a coming refresh.
  Close(open, now_);
  QTRY_VERIFY_WITH_TIMEOUT(Names(board) == std::vector<std::string>{"Bo Alfa"}, 20000);
  QTest::mouseClick(board->CShowHome, Qt::LeftButton);
  testsupport::Settle();
  EXPECT_EQ(Names(board), (std::vector<std::string>{"Anna Zeta"}));
}

TEST_F(WorkHourBoard, AFailedRefreshKeepsTheRowsAndTheTimerGoesOn) {
  TWorkHourStatus::SetRefreshInterval(40);
  const std::int32_t anna = Employee(1, "Anna", "Zeta");
  Period(anna, now_ - 1.0 / 1440, 0);
  TWorkHourStatus* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(Names(board), (std::vector<std::string>{"Anna Zeta"}));
  TWorkHourStatusFrame* row = board->Rows()[0];

  ASSERT_TRUE(RestartServer([&](const std::string&) {
    QTRY_VERIFY_WITH_TIMEOUT(board->FailedRefreshes() > 0, 20000);
    EXPECT_EQ(Names(board), (std::vector<std::string>{"Anna Zeta"}));
    EXPECT_EQ(board->Rows()[0], row);
    EXPECT_TRUE(board->TimerRefresh->isActive());
  }));
  const int failed = board->FailedRefreshes();
  const int after = board->Refreshes();
  QTRY_VERIFY_WITH_TIMEOUT(board->Refreshes() >= after + 3, 20000);
  EXPECT_EQ(board->FailedRefreshes(), failed);
  EXPECT_EQ(Names(board), (std::vector<std::string>{"Anna Zeta"}));
}

}  // namespace
