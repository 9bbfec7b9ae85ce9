// The hour sums of the work periods against a real StandInServer: the week
// choosers and their years, the week sums per week and summed, "&Arbeid" on
// a week's line, the hours per activity, the long-shift view's start week
// and its salary file compared byte for byte with a golden copy.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/SalarySetup.h"
#include "staff/StaffScreens.h"
#include "staff/sums/SumScreens.h"
#include "staff/sums/WorkSumCalc.h"
#include "staff/sums/WorkSumViews.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::ChooseIndex;

// Day numbers are whole days. Callers cast them to 32-bit integers or add a fraction for the time
// of day, so 10.0 / 24 is ten o'clock.
double Day(int Year, int Month, int D) { return EncodeDateValue(Year, Month, D); }

// ---------------------------------------------------------------------------
// The rules without a screen

TEST(WorkSumCalc, IsoWeeksBeginOnTheirMonday) {
  // The cases sit on year boundaries, where the ISO year and the calendar year differ. Week 1 is
  // the week holding the year's first Thursday: 30 December 2024 starts week 1 of 2025 because
  // that Thursday is 2 January. 1 January 2021 is a Friday, so it still belongs to week 53 of 2020
  // and week 1 waits until 4 January.
  struct {
    int year, week;
    double monday;
  } cases[] = {
      {2025, 1, Day(2024, 12, 30)}, {2025, 14, Day(2025, 3, 31)}, {2026, 1, Day(2025, 12, 29)},
      {2026, 53, Day(2026, 12, 28)}, {2021, 1, Day(2021, 1, 4)},   {2020, 53, Day(2020, 12, 28)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsoWeekMonday(c.year, c.week), static_cast<std::int32_t>(c.monday))
        << c.year << " week " << c.week;
    // The way back must give the same week even where the Monday lies in the previous calendar
    // year: 30 December 2024 gives 1, not 53.
    EXPECT_EQ(WeekNumberOf(IsoWeekMonday(c.year, c.week)), c.week);
    EXPECT_EQ(DayOfWeekIso(IsoWeekMonday(c.year, c.week)), 1);
  }
}

TEST(WorkSumCalc, TheChoosersStartAtThePreviousWeekButNeverBelowWeekTwo) {
  // The start week is the current ISO week less one, raised to 2 where that gives 0 or 1. Week 12
  // gives 11, week 2 would give 1 and becomes 2. 31 December 2025 already counts as week 1 of
  // 2026, so it gives 2 and not 52.
  struct {
    double today;
    int week;
  } cases[] = {
      {Day(2026, 1, 2), 2},    // week 1
      {Day(2026, 1, 8), 2},    // week 2
      {Day(2026, 1, 15), 2},   // week 3
      {Day(2026, 3, 18), 11},  // week 12
      {Day(2025, 12, 31), 2},  // week 1 of 2026
  };
  for (const auto& c : cases)
    EXPECT_EQ(StartWeekOf(static_cast<std::int32_t>(c.today)), c.week) << DateText(true, true, c.today);
  // The arguments are year, first week, last week. A last week below the first is taken to lie in
  // the next year, so 50 to 2 of 2025 ends in 2026; equal weeks stay in the same year.
  EXPECT_EQ(LastWeekYear(2025, 50, 2), 2026);
  EXPECT_EQ(LastWeekYear(2025, 2, 50), 2025);
  EXPECT_EQ(LastWeekYear(2025, 7, 7), 2025);
}

TEST(WorkSumCalc, TheFilterLettersComeInTheirOrder) {
  TWeekSumOptions all{true, true, true, true, true, true, true};
  EXPECT_EQ(WeekSumFilter(all, 17), "DOKSMWA|17");
  TWeekSumOptions some;
  // The options are set here in the opposite order to their letters, which shows that the text
  // follows a fixed order. The number after the bar is written even when it is 0.
  some.OvertimeByLaw = true;
  some.SaturdaySunday = true;
  EXPECT_EQ(WeekSumFilter(some, 0), "SM|0");
}

TEST(WorkSumCalc, TheOvertimeRateRaisesTheBasePayByThePercentage) {
  // The rate is base * (1 + percent / 100): 200 at 50 % gives 300, and 0 % leaves the base as it
  // is.
  EXPECT_DOUBLE_EQ(LongShiftRate(200, 50), 300);
  EXPECT_DOUBLE_EQ(LongShiftRate(180, 0), 180);
  EXPECT_DOUBLE_EQ(LongShiftRate(150, 100), 300);
  // The limit is a fraction of a day and is printed as hours and minutes, so 10.5 / 24 becomes
  // 10:30 and not 10.50.
  EXPECT_EQ(LongShiftKind(8.0 / 24), "Overtid > 08:00 timer");
  EXPECT_EQ(LongShiftKind(10.5 / 24), "Overtid > 10:30 timer");
}

// ---------------------------------------------------------------------------
// The screens against the stand-in

class WorkSums : public testsupport::AdminSession {
 protected:
  // The tests write their records straight into these two tables, and the screens then read them
  // through the server. The tables are members of the fixture, which gtest builds anew for each
  // test, so no records carry over.
  void AddTables() override {
    UseTable(dBAnsatt, employees_);
    UseTable(dBWork, work_);
  }
  void AfterBind() override {
    RegisterWorkSums();
    // AccountingType is a global that some tests change. The value found here is put back in
    // BeforeClose.
    accounting_ = AccountingType;
    ResetSalarySettings();
  }
  void BeforeClose() override {
    // The clock and the desktop opener are process-wide. One test's opener holds a reference to a
    // vector on that test's stack, so it must not stay installed once the test is over.
    SetClock({});
    SetDesktopOpener({});
    AccountingType = accounting_;
    ResetSalarySettings();
  }

  // Returns the record number, not the employee number. Period needs both: the record number links
  // the period to the employee, while Nr is stored beside it. Scheme counts from 1, so scheme 2 is
  // Salary[1] in the system configuration.
  std::int32_t Employee(std::int32_t Nr, const std::string& First, const std::string& Family,
                        double BaseSalary = 0, std::int32_t Scheme = 1,
                        const std::string& Bank = "") {
    auto a = std::make_unique<TAnsattRecord>();
    // Clearing has to come before InitRecord; the other way round it would wipe out what
    // InitRecord sets.
    std::memset(a.get(), 0, sizeof *a);
    employees_.InitRecord(a.get());
    a->AnsattNr = Nr;
    a->ForNavn.set(First);
    a->EtterNavn.set(Family);
    a->BaseSalary = BaseSalary;
    a->SalarySetup = Scheme;
    a->BankKonto.set(Bank);
    a->Status = 1;
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and do not compile
    // in a function that returns one. The record number is read only after the write.
    EXPECT_TRUE(employees_.WriteRecord(a.get()));
    return a->Header.RecNo;
  }

  // A closed working period of the employee on Date from one hour to
  // another (hours of the day, the end may pass midnight no further).
  std::int32_t Period(std::int32_t EmployeeFp, std::int32_t Nr, double Date, double FromHour,
                      double ToHour, const std::string& Activity = "") {
    auto w = std::make_unique<TWorkRecord>();
    std::memset(w.get(), 0, sizeof *w);
    work_.InitRecord(w.get());
    w->AnsattFp = EmployeeFp;
    w->AnsattNr = Nr;
    w->WorkType = WorkTypeArbeid;
    w->Dato = static_cast<std::int32_t>(Date);
    // Hours become fractions of a day: 12.5 is stored as 12.5 / 24, about 0.521. The end date is
    // set to the start date below, so a ToHour above 24 would not move the period into the next
    // day.
    w->StartTid = FromHour / 24;
    w->CardIn = w->StartTid;
    w->DatoSlutt = w->Dato;
    w->SluttTid = ToHour / 24;
    w->Activity.set(Activity);
    EXPECT_TRUE(work_.WriteRecord(w.get()));
    return w->Header.RecNo;
  }

  // Loads the whole configuration, lets Change edit it and saves it back, so fields the test does
  // not touch keep their values. A failed ASSERT leaves only this function; the calling test runs
  // on.
  void Config(const std::function<void(TSystemConfigRecord&)>& Change) {
    auto c = std::make_unique<TSystemConfigRecord>();
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
    Change(*c);
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
    // What the shell's receiver hands the staff module when it reads them.
    std::array<TSalarySetup, SalarySetupCount> setups{};
    // The setups are copied from the changed record with the same index, so the server and the
    // staff module work with the same schemes.
    for (int i = 0; i < SalarySetupCount; ++i) setups[i] = c->Salary[i];
    ApplyStaffSalarySetups(setups);
  }

  void FixToday(double Today) {
    // Today is captured by value because the clock is called long after FixToday has returned. The
    // time stands still at 10:00, which keeps the start weeks and the date in the salary file's
    // name predictable.
    SetClock([Today] { return Today + 10.0 / 24; });
  }

  template <class T>
  T* Open(const char* Screen, std::int16_t ViewType, std::int16_t ViewNo) {
    // The screen is opened through the registry by name, as the program does it, and then cast to
    // the expected class. A missing screen or one of another class gives nullptr, so callers must
    // check the result before using it.
    TScreenArgs args;
    args.ViewType = ViewType;
    args.ViewNo = ViewNo;
    QWidget* w = OpenScreen(Screen, nullptr, args);
    auto* form = dynamic_cast<T*>(w);
    EXPECT_NE(form, nullptr) << Screen;
    if (form) testsupport::Settle();
    return form;
  }

  static int IndexOfText(QComboBox* Combo, const std::string& Text) {
    // findText gives -1 when the text is not in the list.
    return Combo->findText(QString::fromStdString(Text));
  }

  // Clicks line LineNr of the grid.
  static void ClickLineNr(TView& View, std::int32_t LineNr) {
    int y = 0;
    // Lines count from 0. The line has to be scrolled into view, because the click goes to a real
    // pixel: 30 from the left and halfway down the row.
    ASSERT_TRUE(View.LineTopPixel(LineNr, y)) << "line " << LineNr << " is not in sight";
    QTest::mouseClick(View.RowArea(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(30, y + View.RowHeight / 2));
    QApplication::processEvents();
  }

  // The lines of a grid as their cells joined by " | ".
  static std::vector<std::string> Lines(TView& View, int Columns) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < View.LineCount(); ++i) {
      std::string s;
      for (int c = 0; c < Columns; ++c) s += (c ? " | " : "") + View.Cell(i, c);
      out.push_back(s);
    }
    return out;
  }

  TdBAnsatt employees_{nullptr};
  TdBWork work_{nullptr};
  std::uint32_t accounting_ = 0;
};

TEST_F(WorkSums, TheWeekSumsRunIntoTheNextYearAndMoveTheFirstWeekDown) {
  FixToday(Day(2026, 3, 18));  // week 12
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  const std::int32_t bo = Employee(13, "Bo", "Dahl", 150);
  Period(anna, 12, Day(2025, 12, 8), 7, 15);       // week 50: 8 h
  Period(bo, 13, Day(2025, 12, 9), 8, 10);         // week 50: 2 h
  Period(anna, 12, Day(2026, 1, 1), 8, 12.5);      // week 1: 4 h 30 min
  Period(anna, 12, Day(2026, 1, 5), 7, 17);        // week 2: 10 h
  Period(anna, 12, Day(2026, 1, 12), 7, 9);        // week 3: outside

  auto* f = Open<TWorkSummerWeeks>(WorkSummerWeeksScreen, 1005, 1);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->Summed());
  EXPECT_EQ(f->ComboWeek1->currentText().toStdString(), "Week11");
  EXPECT_EQ(f->ComboWeek2->currentText().toStdString(), "Week11");
  EXPECT_EQ(f->ComboYear->currentText().toStdString(), "2026");
  EXPECT_TRUE(f->COvertimeLaw->isChecked());

  // A last week below the first moves the first week to it.
  ChooseIndex(f->ComboWeek1, 11);  // week 12
  ChooseIndex(f->ComboWeek2, 9);   // week 10
  EXPECT_EQ(f->FirstWeek(), 10);
  EXPECT_EQ(f->LastWeek(), 10);

  // Weeks 50 to 2 of 2025: chosen last week first, then the first week.
  ChooseIndex(f->ComboYear, IndexOfText(f->ComboYear, "2025"));
  // The order matters. Choosing last week 2 while the first is 10 pulls the first down to 2, by
  // the rule just tested. Raising the first week to 50 afterwards leaves the last at 2, and the
  // range runs over New Year. Choosing 50 first and 2 second would end as week 2 to 2.
  ChooseIndex(f->ComboWeek2, 1);
  ChooseIndex(f->ComboWeek1, 49);
  EXPECT_EQ(f->FirstWeek(), 50);
  EXPECT_EQ(f->LastWeek(), 2);
  EXPECT_EQ(f->LYear2->text().toStdString(), "2026");
  // Lines follow the calendar, with week 50 of 2025 before week 1 of 2026, and then the employee
  // number. Hours are shown as hours.minutes, so 4.30 is four and a half hours. The period on 12
  // January falls in week 3 and is left out.
  EXPECT_EQ(Lines(*f->View, 4),
            (std::vector<std::string>{"50 | 12 | Anna Berg | 8.00", "50 | 13 | Bo Dahl | 2.00",
                                      "1 | 12 | Anna Berg | 4.30", "2 | 12 | Anna Berg | 10.00"}));
  EXPECT_NEAR(f->View->CellHours(2, 3), 4.5, 1e-9);
  EXPECT_EQ(f->View->Cell(3, 4), "2000.00");  // 10 h at 200.00

  // Minutes as decimals: the cells and their reading change together.
  QTest::mouseClick(f->CDecimal, Qt::LeftButton);
  testsupport::Settle();
  ASSERT_EQ(f->View->LineCount(), 4);
  EXPECT_EQ(f->View->Cell(2, 3), "4.50");
  // CellHours has to know which format is in use. Read as hours.minutes, 4.50 would be 4 h 50 min,
  // about 4.83 hours.
  EXPECT_NEAR(f->View->CellHours(2, 3), 4.5, 1e-9);
  // Saves a picture of the view only when the variable names a folder; the test's result does not
  // depend on it.
  if (const char* shot = std::getenv("BRIM_SUMS_SHOTS")) {
    f->resize(1100, 500);
    testsupport::Settle();
    f->grab().save(QString(shot) + "/weeks.png");
  }
}

TEST_F(WorkSums, TheSummedWeeksGiveOneLinePerEmployee) {
  FixToday(Day(2026, 3, 18));
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  const std::int32_t bo = Employee(13, "Bo", "Dahl", 150);
  Period(anna, 12, Day(2026, 3, 2), 7, 15);   // week 10
  Period(anna, 12, Day(2026, 3, 10), 7, 9);   // week 11
  Period(anna, 12, Day(2026, 3, 7), 8, 12);   // week 10, a Saturday
  Period(bo, 13, Day(2026, 3, 11), 8, 11);    // week 11
  Period(bo, 13, Day(2026, 3, 16), 8, 11);    // week 12: outside

  auto* f = Open<TWorkSummerWeeks>(WorkSummerWeeksScreen, 1005, 2);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Summed());
  EXPECT_NE(f->windowTitle().toStdString().find("over weeks"), std::string::npos);
  // Only the first week is chosen. The last week keeps its start value, 11, the week before the
  // fixed date.
  ChooseIndex(f->ComboWeek1, 9);  // week 10 to 11
  // There is no week column here, so the cells are number, name, hours and pay. Anna has 8 + 2 + 4
  // = 14 hours at 200, which is 2800; Bo has 3 hours at 150, which is 450.
  EXPECT_EQ(Lines(*f->View, 4), (std::vector<std::string>{"12 | Anna Berg | 14.00 | 2800.00",
                                                          "13 | Bo Dahl | 3.00 | 450.00"}));
  // Saturday and Sunday hours on demand, before the overtime by law.
  QTest::mouseClick(f->CSaturdaySunday, Qt::LeftButton);
  testsupport::Settle();
  EXPECT_EQ(f->ListFilter(), "SMW|0");
  ASSERT_EQ(f->View->LineCount(), 2);
  // The 4.00 is Anna's Saturday shift from 8 to 12 on 7 March. Those hours are also part of her
  // 14. Bo worked on a Wednesday only and gets 0.00.
  EXPECT_EQ(f->View->Cell(0, 4), "4.00");
  EXPECT_EQ(f->View->Cell(0, 5), "0.00");
  EXPECT_EQ(f->View->Cell(1, 4), "0.00");
}

TEST_F(WorkSums, WorkOnAWeeksLineOpensTheEmployeesPeriodsOfThatIsoWeek) {
  FixToday(Day(2025, 4, 16));  // week 16
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  Period(anna, 12, Day(2025, 3, 25), 7, 15);              // week 13
  const std::int32_t week14 = Period(anna, 12, Day(2025, 4, 1), 7, 15);  // week 14

  TScreenArgs opened;
  QWidget* placedOn = nullptr;
  int opens = 0;
  // A recorder takes the place of the period list: it keeps the arguments and the owner and
  // returns no window, so the test sees just what the button asks for.
  RegisterScreen(WorkOversiktScreen, [&](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    opened = Args;
    placedOn = Owner;
    ++opens;
    return nullptr;
  });
  auto* f = Open<TWorkSummerWeeks>(WorkSummerWeeksScreen, 1005, 1);
  ASSERT_NE(f, nullptr);
  ChooseIndex(f->ComboWeek1, 12);  // week 13 to 15
  ChooseIndex(f->ComboWeek2, 14);
  ASSERT_EQ(f->View->LineCount(), 2);
  ASSERT_EQ(f->View->Cell(1, 0), "14");

  ClickLineNr(*f->View, 1);
  ASSERT_EQ(f->View->SelectedCount(), 1);
  QTest::mouseClick(f->BtnWork, Qt::LeftButton);
  ASSERT_EQ(opens, 1);
  EXPECT_EQ(placedOn, f);
  // The employee is passed by record number, not by the number 12 shown in the grid.
  EXPECT_EQ(opened.P2, anna);
  EXPECT_EQ(opened.P3, static_cast<std::int32_t>(Day(2025, 3, 31)));  // Monday of week 14
  EXPECT_EQ(opened.P4, static_cast<std::int32_t>(Day(2025, 4, 6)));   // its Sunday
  EXPECT_EQ(opened.ViewNo, 1);
  EXPECT_TRUE(opened.Has("SortDescending"));
  EXPECT_EQ(opened.Value("SortColumn"), "4");
  EXPECT_TRUE(opened.Has("OneEmployee"));
  // The period to be marked is the one inside the chosen week, not the employee's earlier one in
  // week 13.
  EXPECT_EQ(opened.Value("SelectFp"), std::to_string(week14));
  EXPECT_EQ(opened.Left, 120);
  EXPECT_EQ(opened.Top, 100);

  // With no line marked nothing opens; the user is told to mark one.
  f->View->UnselectAll();
  std::string told;
  // The answer must be arranged before the click. The dialog is modal, so mouseClick does not
  // return until something has closed it.
  testsupport::OnNextModal([&](QWidget* w) {
    told = testsupport::DialogText(w);
    w->close();
  });
  QTest::mouseClick(f->BtnWork, Qt::LeftButton);
  EXPECT_EQ(opens, 1);
  EXPECT_NE(told.find("Select one"), std::string::npos) << told;
}

TEST_F(WorkSums, TheHoursPerActivityAreAskedOfTheWorkTableForThePeriod) {
  FixToday(Day(2026, 3, 18));
  const std::int32_t anna = Employee(12, "Anna", "Berg");
  const std::int32_t bo = Employee(13, "Bo", "Dahl");
  Period(anna, 12, Day(2026, 2, 2), 7, 15, "PAKK");
  Period(anna, 12, Day(2026, 2, 3), 7, 10, "PAKK");
  Period(bo, 13, Day(2026, 2, 3), 7, 9, "SORT");
  Period(bo, 13, Day(2026, 3, 3), 7, 9, "SORT");  // this month: outside

  // 0 as the period: the previous calendar month.
  auto* f = Open<TWorkSummerTimerView>(WorkSummerTimerScreen, 1003, 1001);
  ASSERT_NE(f, nullptr);
  // The fixed date is 18 March, so the period proposed is the whole of February, 1 to 28.
  EXPECT_EQ(f->Date1->GetDayNumber(), static_cast<std::int32_t>(Day(2026, 2, 1)));
  EXPECT_EQ(f->Date2->GetDayNumber(), static_cast<std::int32_t>(Day(2026, 2, 28)));
  // Periods with the same activity and employee are added up: PAKK is 8 + 3 = 11 hours.
  EXPECT_EQ(Lines(*f->View, 4), (std::vector<std::string>{"PAKK | 12 | Anna Berg | 11.00",
                                                          "SORT | 13 | Bo Dahl | 2.00"}));
  // A new period and "Oppdater".
  testsupport::TypeOver(f->Date2, "31.03.2026");
  // The field is left before the button is clicked, as a user would do it, so the typed date is
  // taken over first.
  testsupport::LeaveField(f->Date2);
  QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
  testsupport::Settle();
  ASSERT_EQ(f->View->LineCount(), 2);
  // With the end moved to 31 March the period on 3 March counts too: 2 + 2 = 4 hours. It joins the
  // existing SORT line, so there are still two lines.
  EXPECT_EQ(f->View->Cell(1, 3), "4.00");
}

TEST_F(WorkSums, TheLongShiftViewStartsAtThePreviousWeekOrWeekTwo) {
  struct {
    double today;
    const char* week;
    double from;
  } cases[] = {
      {Day(2026, 3, 18), "Week11", Day(2026, 3, 9)},
      {Day(2026, 1, 2), "Week2", Day(2026, 1, 5)},
      {Day(2026, 1, 8), "Week2", Day(2026, 1, 5)},
  };
  for (const auto& c : cases) {
    FixToday(c.today);
    auto* f = Open<TWorkSummerLongShift>(WorkSummerLongShiftScreen, 1006, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ComboWeek->currentText().toStdString(), c.week);
    EXPECT_EQ(f->Date1->GetDayNumber(), static_cast<std::int32_t>(c.from));
    EXPECT_EQ(f->Date2->GetDayNumber(), static_cast<std::int32_t>(c.from) + 6);
    // Passes if the date field is either disabled or read-only; what counts is that the user
    // cannot type in it, since the week sets the dates.
    EXPECT_FALSE(f->Date1->isEnabled() && !f->Date1->isReadOnly());
    // Each round needs a new view, because the start week is worked out from the clock when the
    // view opens.
    delete f;
  }
}

TEST_F(WorkSums, TheLongShiftSalaryFileHasANormalAndAnOvertimeLine) {
  FixToday(Day(2026, 3, 18));  // the view starts at week 11: 9-15 March 2026
  Config([](TSystemConfigRecord& c) {
    // The shift length is a fraction of a day, and index 1 is the scheme number 2 given to the
    // employees below.
    c.Salary[1].ShiftLenTimer = 8.0 / 24;  // scheme 2: overtime after 8 hours
    c.Salary[1].ShiftLenOvertimeProsent = 50;
  });
  AccountingType = kAccUniMicro;
  const std::int32_t kari = Employee(42, "Kari", "Nordmann", 200, 2, "1234.56.78903");
  // The comma and the semicolon in the account number are deliberate: left in the file, they could
  // be taken for field separators.
  const std::int32_t ola = Employee(43, "Ola", "Lie", 180.5, 2, "9876,54;321");
  Employee(44, "Per", "Uten", 150, 2);  // no periods: no line
  Period(kari, 42, Day(2026, 3, 9), 7, 17);    // 10 h: 8 normal, 2 overtime
  Period(kari, 42, Day(2026, 3, 10), 7, 15);   // 8 h normal
  Period(ola, 43, Day(2026, 3, 11), 8, 14);    // 6 h normal
  Period(ola, 43, Day(2026, 3, 16), 8, 20);    // week 12: outside

  std::vector<std::string> shown;
  // Records the path instead of starting a desktop program, and reports success.
  SetDesktopOpener([&](const QUrl& Url) {
    shown.push_back(Url.toLocalFile().toStdString());
    return true;
  });
  auto* f = Open<TWorkSummerLongShift>(WorkSummerLongShiftScreen, 1006, 1);
  ASSERT_NE(f, nullptr);
  // The third cell is normal hours and the fourth overtime. The limit applies to each shift, not
  // to the week: Kari's 10 hours split into 8 + 2 and her next 8 are all normal, giving 16 and 2.
  ASSERT_EQ(Lines(*f->View, 4), (std::vector<std::string>{"42 | Kari Nordmann | 16.00 | 2.00",
                                                          "43 | Ola Lie | 6.00 | 0.00"}));

  std::string info, proposed;
  // Set up before the click, since the dialog blocks. The texts are copied out here because the
  // dialog is gone once the click returns. The proposed name is cleared so that the file holds
  // only the typed "Uke 11".
  testsupport::WhenModal<TMyInputShortStr>([&](TMyInputShortStr* d) {
    info = d->LInfo->text().toStdString();
    proposed = d->MyEdit1->GetStr();
    d->MyEdit1->clear();
    QTest::keyClicks(d->MyEdit1, "Uke 11");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnAccounting, Qt::LeftButton);
  EXPECT_EQ(info, "Period");
  // The short month name of the week's Monday.
  EXPECT_EQ(proposed, MonthNameLan(CurrentLan, 3));
  EXPECT_FALSE(proposed.empty());

  // Exactly one file is expected, so the folder must hold none when the test begins.
  const QStringList files = QDir(QString::fromStdString(LocalPath("SALARY"))).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  const std::string name = files[0].toStdString();
  // "Salary_yyyy-mm-dd hh-nn.csv"
  ASSERT_EQ(name.size(), std::string("Salary_2026-03-18 10-00.csv").size()) << name;
  EXPECT_EQ(name.substr(0, 18), "Salary_2026-03-18 ");
  std::string bytes;
  ASSERT_TRUE(LoadStrFromFile(LocalPath("SALARY/" + name), bytes));
  // The golden copy (Windows-1252, CR LF); BRIM_UPDATE_GOLDEN=1 rewrites it.
  const std::string golden = std::string(BRIM_SOURCE_ROOT) + "/staff/tests/golden/long-shift-salary.csv";
  // In a rewriting run the golden copy equals the new file by definition, so the comparison below
  // cannot fail. The point checks after it still can, which keeps a wrong file from being accepted
  // unnoticed.
  if (std::getenv("BRIM_UPDATE_GOLDEN")) {
    ASSERT_TRUE(SaveStrToFile(bytes, golden));
  }
  std::string expected;
  ASSERT_TRUE(LoadStrFromFile(golden, expected)) << golden;
  EXPECT_EQ(bytes, expected);
  // What the golden copy holds, point by point: the week's Monday and
  // Sunday, the Windows-1252 "ø", the overtime rate of 200.00 at 50 %, the
  // separators of a text field made points.
  EXPECT_NE(bytes.find("60,42,,Grunnl\xF8nn,09.03.2026,15.03.2026,16.00,200.00,3200.00,,,"
                       "1234.56.78903,,,,Uke 11,,,,,\r\n"),
            std::string::npos);
  // The overtime line carries the raised rate: 2.00 hours at 300.00 make 600.00.
  EXPECT_NE(bytes.find("60,42,,Overtid > 08:00 timer,09.03.2026,15.03.2026,2.00,300.00,600.00,"),
            std::string::npos);
  // 6.00 * 180.50 = 1083.00, and the account number 9876,54;321 comes out as 9876.54.321.
  EXPECT_NE(bytes.find("60,43,,Grunnl\xF8nn,09.03.2026,15.03.2026,6.00,180.50,1083.00,,,"
                       "9876.54.321,"),
            std::string::npos);
  // An employee without overtime gets no overtime line, not one with zero hours, and employee 44,
  // who has no periods, does not appear at all.
  EXPECT_EQ(bytes.find("60,43,,Overtid"), std::string::npos);
  EXPECT_EQ(bytes.find(",44,"), std::string::npos);
  ASSERT_EQ(shown.size(), 1u);
  // The folder is opened once, not the file. Both sides go through absolutePath so that
  // differences in how the path is written do not matter.
  EXPECT_EQ(QDir(QString::fromStdString(shown[0])).absolutePath(),
            QDir(QString::fromStdString(LocalPath("SALARY"))).absolutePath());
}

TEST_F(WorkSums, TheSalaryFileIsRefusedForAnotherAccountingSystemAndCancelWritesNothing) {
  FixToday(Day(2026, 3, 18));
  const std::int32_t kari = Employee(42, "Kari", "Nordmann", 200, 2);
  Period(kari, 42, Day(2026, 3, 9), 7, 15);
  SetDesktopOpener([](const QUrl&) { return true; });
  auto* f = Open<TWorkSummerLongShift>(WorkSummerLongShiftScreen, 1006, 1);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->View->LineCount(), 1);

  // The system is changed while the view is open, here and again below, so the button has to look
  // at the setting when it is clicked.
  AccountingType = kAccVismaGlobal;
  std::string shown;
  // The refusal is a modal message, so its answer is arranged before the click; the text is kept
  // for the check that follows.
  testsupport::AnswerMessage(mrOk, &shown);
  QTest::mouseClick(f->BtnAccounting, Qt::LeftButton);
  EXPECT_NE(shown.find("does not support export of salary data"), std::string::npos) << shown;

  AccountingType = kAccUniMicro;
  testsupport::WhenModal<TMyInputShortStr>(
      [](TMyInputShortStr* d) { QTest::mouseClick(d->BtnCancel, Qt::LeftButton); });
  QTest::mouseClick(f->BtnAccounting, Qt::LeftButton);
  // Covers both attempts, the refused one and the cancelled one. A folder that was never created
  // also gives an empty list.
  EXPECT_TRUE(QDir(QString::fromStdString(LocalPath("SALARY"))).entryList(QDir::Files).isEmpty());
}

}  // namespace
