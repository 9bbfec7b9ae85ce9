// The work overview against a real StandInServer, driven as a user does:
// "Endre arbeid" over marked periods, a new period from the overview,
// "Logge ut", approval and the base-hours export with its stamps, log and
// files; the stand-in's rules for who stamps exports and who approves; and
// the overview's rules that need no screen.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "records/shell/UserRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "records/staff/WorkSummaryRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/StaffDialogs.h"
#include "staff/StaffScreens.h"
#include "staff/overview/WorkOverviewCalc.h"
#include "staff/overview/WorkOversikt.h"
#include "staff/work/WorkEdit.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Checks the work overview at two levels: the calculation tests call the rule functions directly,
// while the tests on WorkOverviewForms write records through the tables, open the screen, click as
// a user would and read the records back with StoredWork. Record times are fractions of a day, so
// Hours turns 7.5 into 0.3125 and the checks multiply by 24 again. The fixture shares global
// settings, the clock and the desktop opener with the screens; AfterBind sets them and BeforeClose
// puts them back. A message box blocks the click that raises it, so its answer is armed before
// that click.
double Hours(double H) { return H / 24; }

// Binary mode keeps "\r\n" as it stands on disk, which the length and line-end checks of the
// payroll file need. A file that can't be opened gives an empty string, so a missing golden file
// shows up as a failed comparison.
std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Built on the BRIM_SOURCE_ROOT macro, so an update run writes into the golden folder under that
// root and not into the working directory.
std::filesystem::path GoldenDir() {
  return std::filesystem::path(BRIM_SOURCE_ROOT) / "staff" / "tests" / "golden";
}

// The golden file's bytes; with BRIM_UPDATE_GOLDEN=1 the file is written
// from Actual first.
std::string Golden(const std::string& Name, const std::string& Actual) {
  const std::filesystem::path p = GoldenDir() / Name;
  // Only the exact value "1" updates the file; unset or any other value leaves it alone and the
  // test compares. In an update run the comparison reads back what was just written, so it says
  // nothing about whether the new content is right.
  if (const char* u = std::getenv("BRIM_UPDATE_GOLDEN"); u && std::string(u) == "1") {
    // The stream lives in this block so that it is flushed and closed before ReadFile opens the
    // same path.
    std::ofstream out(p, std::ios::binary);
    out << Actual;
  }
  return ReadFile(p.string());
}

// ---------------------------------------------------------------------------
// Rules without a screen

TEST(WorkOverviewCalc, ANewPeriodStartsAtTheNearestWholeHourAndEndsEightHoursLater) {
  // Start and End are in hours of the day, as the expected values are easier to read that way; the
  // loop converts the results before comparing.
  struct Case {
    int Hour, Minute;
    double Start, End;
  };
  // Examples of the rule: 7:29 rounds down to 7 and ends at 15, 15:31 rounds up to 16 and would
  // end at 24. An end at or past 24 is held at kLastMomentOfDay, so the period stays within its
  // own day. The two half-hour cases go opposite ways: 12:30 falls back to 12 and 13:30 goes on to
  // 14.
  const Case cases[] = {
      {21, 40, 22, kLastMomentOfDay * 24},  // the end would pass midnight
      {7, 10, 7, 15},
      {7, 29, 7, 15},
      {12, 30, 12, 20},  // exactly half past: the even hour
      {13, 30, 14, 22},
      {15, 31, 16, kLastMomentOfDay * 24},  // 24:00 is the day's last moment
      {0, 0, 0, 8},
  };
  for (const Case& c : cases) {
    // Both begin at -1 because the midnight case expects a start of 0; a start left unset would
    // otherwise pass.
    double start = -1, end = -1;
    NewPeriodTimes(Hours(c.Hour + c.Minute / 60.0), start, end);
    EXPECT_NEAR(start * 24, c.Start, 1e-6) << c.Hour << ":" << c.Minute;
    EXPECT_NEAR(end * 24, c.End, 1e-6) << c.Hour << ":" << c.Minute;
  }
  double start = 0, end = 0;
  NewPeriodTimes(Hours(21 + 40 / 60.0), start, end);
  // The day's last moment is a fraction just under 1: 0.999999 of 86400 seconds is 86399.91. The
  // text must cut this to 23:59:59 and not round it up to 24:00:00.
  EXPECT_EQ(TimeToHHMMSS(end), "23:59:59");
}

// Checks a fixed-width line of 164 characters by position: the fields are 6, 5, 12, 72, 6, 10, 10,
// 13 and 30 wide. A field one character too long or short would shift all that follow it, so the
// total length is asserted before the parts.
TEST(WorkOverviewCalc, ThePayrollLineOfEmployee42PutsEveryValueInItsColumn) {
  const std::int32_t day = EncodeDayNumber(3, 3, 2025);
  const std::string line = PayrollFileLine(42, "110", 7, day, 7.5, 200);
  ASSERT_EQ(line.size(), kPayrollLineLength);
  EXPECT_EQ(line.substr(0, 6), "000042");
  EXPECT_EQ(line.substr(6, 5), "00110");
  EXPECT_EQ(line.substr(11, 12), "000000000007");
  EXPECT_EQ(line.substr(23, 72), std::string(72, ' '));
  EXPECT_EQ(line.substr(95, 6), "030325");
  // The hours stand as hours and minutes without a point: 7.5 becomes 7.30 and then 730.
  EXPECT_EQ(line.substr(101, 10), "0000000730");
  EXPECT_EQ(line.substr(111, 10), "0000020000");
  // The amount is worked out from the decimal hours, 7.5 x 200 = 1500.00, written in hundredths.
  // Using the 7.30 of the hours field instead would give 1460.00.
  EXPECT_EQ(line.substr(121, 13), "0000000150000");
  EXPECT_EQ(line.substr(134), std::string(30, ' '));
  // Salary-type codes: padded below 5, cut from 6 on.
  EXPECT_EQ(PayrollFileLine(1, "12345", 1, day, 1, 1).substr(6, 5), "12345");
  EXPECT_EQ(PayrollFileLine(1, "1234567", 1, day, 1, 1).substr(6, 5), "12345");
  // An empty code still fills its five places with zeros, so the columns after it keep their
  // positions.
  EXPECT_EQ(PayrollFileLine(1, "", 1, day, 1, 1).substr(6, 5), "00000");
  EXPECT_EQ(PayrollFileName(7), "IT7TRS.HLW");
}

// The second argument tells whether export is chosen for the period's work type, and an empty text
// means the period is exported. The texts end in a space because the export report puts the date
// and the employee's name straight after them.
TEST(WorkOverviewCalc, WhyAPeriodIsNotExported) {
  TWorkRecord w{};
  w.WorkType = 2;
  EXPECT_EQ(WorkExportSkipText(w, false), "No export selected for Sick, skipped ");
  EXPECT_EQ(WorkExportSkipText(w, true), "");
  w.WorkType = 5;
  EXPECT_EQ(WorkExportSkipText(w, false), "No export selected for \"other\", skipped ");
  w.WorkType = 7;
  EXPECT_EQ(WorkExportSkipText(w, false), "No export selected for temporary leave, skipped ");
  w.WorkType = 0;
  // A missing type, type 8 and a rotation period are skipped even when export is chosen, so these
  // calls pass true to show that the setting doesn't override them.
  EXPECT_EQ(WorkExportSkipText(w, true), "WorkData missing work type, skipped ");
  w.WorkType = 8;
  EXPECT_EQ(WorkExportSkipText(w, true), "WorkData is laid off, skipped ");
  w.WorkType = 1;
  w.Turnus = 1;
  EXPECT_EQ(WorkExportSkipText(w, true), "WorkData is turnus, skipped ");
  // Here the digits after the point are minutes, not a decimal part: half an hour becomes .30.
  // Such a value is for showing or writing out; adding or multiplying it gives wrong sums.
  EXPECT_DOUBLE_EQ(HoursMinutesForm(7.5), 7.30);
  EXPECT_DOUBLE_EQ(HoursMinutesForm(162.5), 162.30);
}

// The array's order is not the order of the work type numbers: type 4 takes entry 1 and type 5
// takes entry 6. A distinct name in each entry makes a lookup by plain type number fail here.
TEST(WorkOverviewCalc, TheExportSettingsOfEachWorkTypeComeFromItsOwnEntry) {
  std::array<TStaffWorkTypeCode, StaffWorkTypeCodeCount> codes{};
  const char* names[] = {"work", "training", "sick", "holiday", "timeoff", "leave", "other"};
  for (int i = 0; i < StaffWorkTypeCodeCount; ++i) {
    codes[static_cast<std::size_t>(i)] = {names[i], std::string(names[i]) + "S", i % 2 == 0};
  }
  const std::pair<std::uint8_t, const char*> types[] = {{1, "work"},    {2, "sick"},
                                                         {3, "holiday"}, {4, "training"},
                                                         {5, "other"},   {6, "timeoff"},
                                                         {7, "leave"}};
  for (const auto& [type, name] : types) {
    const TWorkTypeExport e = WorkTypeExportOf(codes, type);
    EXPECT_EQ(e.Permanent, name) << int(type);
  }
  const TWorkTypeExport work = WorkTypeExportOf(codes, 1);
  // The last argument picks the second code, but for type 1; type 2 keeps its first code, "sick",
  // even when it is true.
  EXPECT_EQ(SalaryTypeCode(work, 1, true), "workS");
  EXPECT_EQ(SalaryTypeCode(work, 1, false), "work");
  EXPECT_EQ(SalaryTypeCode(WorkTypeExportOf(codes, 2), 2, true), "sick");
}

// ---------------------------------------------------------------------------
// The overview

class WorkOverviewForms : public testsupport::AdminSession {
 protected:
  // Connects the table objects that the helpers below write through; Employee, Period and
  // ActivityCode depend on it.
  void AddTables() override {
    UseTable(dBAnsatt, employees_);
    UseTable(dBWork, periods_);
    UseTable(dBFK, codes_);
  }
  // Gives every test the same starting point. The user and version globals are saved before
  // anything is changed, so BeforeClose can restore them.
  void AfterBind() override {
    RegisterStaff();
    savedUser_ = CurrentUser;
    savedVersion_ = VersionInfo;
    VersionInfo.VersionText = "9.8.7";
    VersionInfo.CustomerText = "Bedriften AS";
    AccountingType = kAccSolvenar;
    AccountingDepartmentNo = 7;
    // All work types are emptied first and then just the first entry, ordinary work, gets codes
    // and export. That is why a sick period is skipped by the export in these tests.
    for (auto& c : StaffWorkTypeCodes) c = {"", "", false};
    StaffWorkTypeCodes[0] = {"110", "120", true};
    // Takes the place of the desktop, so an export opens no outside program. The address is kept
    // in shown_ for the tests to count, and true reports it as opened.
    SetDesktopOpener([this](const QUrl& Url) {
      shown_.push_back(Url.toString().toStdString());
      return true;
    });
  }
  // The forms are closed while the settings they use are still in place. The opener and the clock
  // are then emptied because their lambdas hold this fixture's pointer, which must not outlive the
  // test.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    SetDesktopOpener({});
    SetClock({});
    FixedLunchBreaks = {};
    CurrentUser = savedUser_;
    VersionInfo = savedVersion_;
    AccountingType = 0;
    AccountingDepartmentNo = 0;
    for (auto& c : StaffWorkTypeCodes) c = {"", "", false};
  }

  // Writes an employee and returns the record number, which the other helpers take as EmployeeFp;
  // it is not the employee number Nr. The lunch length of 30 minutes matters later: periods made
  // in the form take it over and subtract it from the paid hours.
  std::int32_t Employee(std::int32_t Nr, const char* First, const char* Last, double Pay,
                        bool Rotation = false) {
    auto a = std::make_unique<TAnsattRecord>();
    // Zeroes the whole record before InitRecord, so the fields not set below hold zero and not
    // leftover memory.
    std::memset(a.get(), 0, sizeof *a);
    employees_.InitRecord(a.get());
    a->AnsattNr = Nr;
    a->ForNavn.set(First);
    a->EtterNavn.set(Last);
    a->BaseSalary = Pay;
    a->AktiverTurnus = Rotation ? 1 : 0;
    a->DagerOn = 14;
    a->LunchLengd = 30;
    EXPECT_TRUE(employees_.WriteRecord(a.get()));
    return a->Header.RecNo;
  }

  // Writes a period straight to the table, past the form and its calculation. The hours all count
  // as day hours with no lunch taken off, so 7 to 15 is stored as 8. Start and end share one date,
  // so To can't describe a period that runs past midnight.
  std::int32_t Period(std::int32_t EmployeeFp, std::int32_t Day, double From, double To,
                      std::uint8_t Type = WorkTypeArbeid, bool Rotation = false,
                      const char* Activity = "") {
    TAnsattRecord a{};
    EXPECT_TRUE(employees_.GetRecord(EmployeeFp, &a));
    TWorkRecord w{};
    periods_.InitRecord(&w);
    w.AnsattFp = EmployeeFp;
    w.AnsattNr = a.AnsattNr;
    // The name is stored on the period as last name and first name, "Berg Anna", the form that the
    // reports and the edit form are checked against.
    w.Navn.set(std::string(a.EtterNavn.get()) + " " + a.ForNavn.get());
    w.WorkType = Type;
    w.Turnus = Rotation ? 1 : 0;
    w.Activity.set(Activity);
    w.Dato = Day;
    w.StartTid = Hours(From);
    // A To of 0 makes an open period: end date, end time and hours all stay zero. The logout test
    // and the check for periods left open build on this.
    if (To > 0) {
      w.DatoSlutt = Day;
      w.SluttTid = Hours(To);
      w.TimerDag = static_cast<float>(To - From);
    }
    EXPECT_TRUE(periods_.WriteRecord(&w));
    return w.Header.RecNo;
  }

  TWorkRecord StoredWork(std::int32_t Fp) { return Stored<TWorkRecord>(periods_, Fp); }

  // An activity (code category "WT") with its description.
  void ActivityCode(const char* Code, const char* Description) {
    auto fk = std::make_unique<TFKRecord>();
    std::memset(static_cast<void*>(fk.get()), 0, sizeof *fk);
    codes_.InitRecord(fk.get());
    fk->Category.set("WT");
    fk->Code.set(Code);
    fk->Name.set(Description);
    ASSERT_TRUE(codes_.WriteRecord(fk.get()));
  }

  // Opens an overview for the days From to To, both included; an EmployeeFp of 0 covers all
  // employees. In Filter the activity code stands after a bar, as in "|PLUKK". A screen of the
  // wrong type is recorded as a failure and returned as null, so callers assert the result before
  // using it.
  TWorkOversikt* Open(std::int32_t EmployeeFp, std::int32_t From, std::int32_t To,
                      std::int16_t View = 1, const std::string& Filter = "") {
    TScreenArgs a;
    a.P2 = EmployeeFp;
    a.P3 = From;
    a.P4 = To;
    a.ViewNo = View;
    a.Text = Filter;
    auto* f = qobject_cast<TWorkOversikt*>(OpenScreen(WorkOversiktScreen, nullptr, a));
    EXPECT_NE(f, nullptr);
    if (f) {
      f->show();
      Settle();
    }
    return f;
  }

  // Clicks "Verktøy" and chooses the menu item named Name.
  void Tool(TWorkOversikt* f, const char* Name) {
    QTest::mouseClick(f->BtnTools, Qt::LeftButton);
    Settle();
    ASSERT_NE(f->ToolsMenu, nullptr);
    ASSERT_TRUE(f->ToolsMenu->isVisible());
    // The item is looked up by object name and not by its shown text, so a changed wording doesn't
    // break the tests.
    QAction* action = f->ToolsMenu->findChild<QAction*>(Name);
    ASSERT_NE(action, nullptr) << Name;
    // The item is made the active one and then chosen with Return, so it runs through the menu's
    // own key handling. Any box it raises appears during this call and must have its answer armed
    // beforehand. A failed ASSERT here leaves only this helper; the test itself goes on.
    f->ToolsMenu->setActiveAction(action);
    QTest::keyClick(f->ToolsMenu, Qt::Key_Return);
    Settle();
  }

  // Opens the menu afresh so that it reflects the current user's rights, looks for the item
  // without choosing it, and hides the menu again so the screen can take the next click.
  bool HasTool(TWorkOversikt* f, const char* Name) {
    QTest::mouseClick(f->BtnTools, Qt::LeftButton);
    Settle();
    const bool has = f->ToolsMenu && f->ToolsMenu->findChild<QAction*>(Name) != nullptr;
    if (f->ToolsMenu) f->ToolsMenu->hide();
    return has;
  }

  // A user Code of level Level, with the staff-administration right when
  // AdminRight.
  void User(const std::string& Code, std::int32_t Level, bool AdminRight) {
    // The fixture holds no table object for users, so the table number is taken from the first
    // entry that binding by name returns, and the record is written through the link directly.
    const auto lines = BindByName("USER");
    ASSERT_FALSE(lines.empty());
    TUserRecord u{};
    u.Header.Flags = RecFlagActive;
    u.Code.set(Code);
    // The password is made from the code, "lonn" giving "lonn-Pw-1"; tests that log in with AsUser
    // must build it in the same way.
    u.Password.set(Code + "-Pw-1");
    u.Name.set("Kari " + Code);
    u.Level = Level;
    // Every user here works in the work overview ("Arbeid").
    std::string access(UserAccessAreas, '0');
    // Areas are numbered from 1 while the string counts from 0, so area 29 is the character at
    // index 28.
    access[29 - 1] = '1';
    if (AdminRight) access[WorkExportArea - 1] = '1';
    u.Access.set(access);
    ASSERT_TRUE(dBLink->WriteRecord(std::stoi(lines[0]), &u, sizeof u, 1));
  }

  // Fixes the decimal sign to a point, so cells such as "22.50" read the same whatever the
  // machine's regional settings.
  testsupport::FixedFormat format_{'.'};
  TdBAnsatt employees_{nullptr};
  TdBWork periods_{nullptr};
  TdBFK codes_{nullptr};
  TCurrentUser savedUser_{};
  TVersionInfo savedVersion_{};
  // The addresses that the screens asked to have opened, in order; one entry for each call to the
  // opener.
  std::vector<std::string> shown_;
  // 3 March 2025, a fixed Monday that the tests count their days from. The payroll golden file
  // contains this date, so moving it changes that file.
  const std::int32_t monday_ = EncodeDayNumber(3, 3, 2025);
};

TEST_F(WorkOverviewForms, ChangingThreePeriodsChangesTwoAndSkipsTheRotationPeriod) {
  // The helpers return record numbers, which the test uses afterwards both to mark lines and to
  // read the stored periods.
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  const std::int32_t p1 = Period(anna, monday_, 7, 15);
  const std::int32_t p2 = Period(anna, monday_ + 1, 7, 15);
  const std::int32_t rot = Period(anna, monday_ + 2, 7, 15, WorkTypeArbeid, true);
  TWorkOversikt* f = Open(anna, monday_, monday_ + 6);
  ASSERT_NE(f, nullptr);
  // Three periods, the separator and the sum line.
  ASSERT_EQ(f->View->LineCount(), 5);
  EXPECT_EQ(f->LSum->text().toStdString(), "Timer = 24:00");
  EXPECT_EQ(f->View->Cell(4, 6), "24:00");
  testsupport::ClickLine(*f->View, p1);
  // A plain click starts a new selection and a Ctrl click adds to it, which gives the three marked
  // lines.
  testsupport::ClickLine(*f->View, p2, Qt::ControlModifier);
  testsupport::ClickLine(*f->View, rot, Qt::ControlModifier);
  ASSERT_EQ(f->View->SelectedCount(), 3);

  std::string group, skipped;
  // The dialog runs its own event loop inside the click on BtnChangeWork, so what happens in it
  // has to be set up before that click.
  testsupport::WhenModal<TWorkSetWorkTime>([&](TWorkSetWorkTime* d) {
    group = d->GroupActivity->title().toStdString();
    // Ticking CBStart applies the start alone: the end stays at 15:00, so 06:30 gives 8.5 hours.
    QTest::mouseClick(d->CBStart, Qt::LeftButton);
    testsupport::TypeOver(d->EStart, "06:30");
    // The box that counts the skipped periods comes after the dialog.
    testsupport::AnswerMessage(mrOk, &skipped);
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnChangeWork, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !skipped.empty(); }));
  EXPECT_NE(skipped.find("1 skipped because of turnus"), std::string::npos) << skipped;
  EXPECT_EQ(group, "3 records");
  EXPECT_NEAR(StoredWork(p1).StartTid * 24, 6.5, 1e-6);
  EXPECT_NEAR(StoredWork(p2).StartTid * 24, 6.5, 1e-6);
  EXPECT_NEAR(StoredWork(rot).StartTid * 24, 7, 1e-6) << "the rotation period keeps its start";
  // The hours were split again and the lines show the saved periods.
  EXPECT_NEAR(StoredWork(p1).TimerDag + StoredWork(p1).TimerNatt, 8.5, 1e-4);
  std::int32_t line = -1;
  ASSERT_TRUE(f->View->FindFp(p1, line));
  EXPECT_EQ(f->View->Cell(line, 4), "06:30");
  // A period's cell shows hours and minutes with a point, so 8.5 hours read 8.30, while the sum
  // line uses a colon.
  EXPECT_EQ(f->View->Cell(line, 6), "8.30");
  // The sum line and the label follow the changed hours.
  ASSERT_EQ(f->View->LineCount(), 5);
  // Two periods of 8.5 hours and the untouched rotation period of 8 make 25.
  EXPECT_EQ(f->View->Cell(4, 6), "25:00");
  EXPECT_EQ(f->LSum->text().toStdString(), "Timer = 25:00");
}

TEST_F(WorkOverviewForms, TheSumLineBelowThePeriodsAddsUpTheHoursButNotTheEmployeeNumbers) {
  // The hours are 8, 8, 4.5 and 2, together 22.5, or 22:30. The two employee numbers differ, so a
  // sum taken over that column would show as a number where the test expects an empty cell.
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  const std::int32_t bo = Employee(30, "Bo", "Dahl", 180);
  Period(anna, monday_, 7, 15);
  Period(anna, monday_ + 1, 7, 15);
  Period(anna, monday_ + 2, 7, 11.5);
  Period(bo, monday_ + 3, 7, 9);
  TWorkOversikt* f = Open(0, monday_, monday_ + 6);
  ASSERT_NE(f, nullptr);
  TView& v = *f->View;
  ASSERT_EQ(v.LineCount(), 6) << "four periods, the separator and the sum line";
  const std::int32_t last = v.LineCount() - 1;
  EXPECT_TRUE(v.IsFootLine(last));
  // Separator and sum line belong to no record, so their record number is 0. Other tests tell
  // periods from these lines by asking for a number above 0.
  EXPECT_EQ(v.LineFp(last), 0);
  EXPECT_GT(v.LineFp(last - 2), 0) << "the periods come before the sum lines";
  std::int32_t nr = -1, sum = -1;
  // Columns are found by title and not by a fixed position; a title that isn't there stops the
  // test before the cells are read.
  ASSERT_TRUE(v.FindColumn("Sum", sum, 3, false));
  ASSERT_TRUE(v.FindColumn("¦Nr¦No¦¦", nr, 1, false));
  EXPECT_EQ(v.Cell(last, sum), "22:30");
  EXPECT_EQ(v.Cell(last, nr), "") << "the employee numbers are not summed";
  EXPECT_EQ(f->LSum->text().toStdString(), "Timer = 22:30");

  // Decimal hours: the cells and the sum line in decimals, the label as
  // hours and minutes.
  QTest::mouseClick(f->CBDecimal, Qt::LeftButton);
  // The last line's number is asked for again at every try, since the list may be filled anew
  // while the test waits.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return v.Cell(v.LineCount() - 1, sum) == "22.50"; }))
      << v.Cell(v.LineCount() - 1, sum);
  EXPECT_EQ(v.LineCount(), 6);
  EXPECT_EQ(f->LSum->text().toStdString(), "Timer = 22:30");

  // One employee's one period: no sum line.
  QTest::mouseClick(f->CBDecimal, Qt::LeftButton);
  Settle();
  TWorkOversikt* one = Open(bo, monday_, monday_ + 6);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->View->LineCount(), 1);
  EXPECT_FALSE(one->View->LastLineIsFoot());
  EXPECT_EQ(one->LSum->text().toStdString(), "Timer = 2:00");
}

TEST_F(WorkOverviewForms, ANewPeriodSavedFromTheOverviewIsListedAboveTheSumLine) {
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  Period(anna, monday_ - 2, 7, 15);
  Period(anna, monday_ - 1, 7, 15);
  // The clock gives a day number plus the fraction of the day, here Monday at 21:40. It sets both
  // the date and the start of the new period.
  SetClock([this] { return monday_ + Hours(21 + 40 / 60.0); });
  // Fixed lunch breaks in the work-time settings: the new period takes
  // their two starts.
  FixedLunchBreaks = {true, Hours(11), Hours(17.5)};
  TWorkOversikt* f = Open(anna, monday_ - 7, monday_);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->View->LineCount(), 4);
  QTest::mouseClick(f->TBtnAdd, Qt::LeftButton);
  Settle();
  std::vector<TWorkEdit*> forms = testsupport::OpenWindows<TWorkEdit>();
  ASSERT_EQ(forms.size(), 1u);
  QTest::mouseClick(forms[0]->OKBtn, Qt::LeftButton);
  TView& v = *f->View;
  // The list takes up the saved period when its events are handled, so the test waits for the
  // fifth line: three periods, the separator and the sum.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return v.LineCount() == 5; })) << v.LineCount();
  const std::int32_t last = v.LineCount() - 1;
  EXPECT_EQ(v.LineFp(last), 0) << "the sum line stays the last";
  // Stopping at last - 1 leaves out the separator and the sum line, which have no record to read.
  for (std::int32_t row = 0; row < last - 1; ++row) EXPECT_GT(v.LineFp(row), 0) << row;
  std::int32_t added = 0, addedRow = -1;
  // The new period is found by its date, as its row depends on the sorting; the other two periods
  // lie on earlier days.
  for (std::int32_t row = 0; row < last - 1; ++row)
    if (StoredWork(v.LineFp(row)).Dato == monday_) added = v.LineFp(row), addedRow = row;
  ASSERT_GT(added, 0);
  // 22:00 to the day's last minute, and two periods of 8 hours.
  EXPECT_EQ(v.Cell(addedRow, 6), "1.59");
  EXPECT_EQ(v.Cell(last, 6), "17:59");
  EXPECT_EQ(f->LSum->text().toStdString(), "Timer = 17:59");
  EXPECT_NEAR(StoredWork(added).StartTid * 24, 22, 1e-6);
  // The fixed breaks at 11:00 and 17:30 are stored although they lie outside the period, so
  // nothing is taken from its hours.
  EXPECT_NEAR(StoredWork(added).Lunch1Start * 24, 11, 1e-6);
  EXPECT_NEAR(StoredWork(added).Lunch2Start * 24, 17.5, 1e-6);
}

TEST_F(WorkOverviewForms, TheChosenActivitysDescriptionShowsBesideItsCode) {
  ActivityCode("PLUKK", "Plukking av eple");
  ActivityCode("SORT", "Sortering");
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  const std::int32_t picking = Period(anna, monday_, 7, 15, WorkTypeArbeid, false, "PLUKK");
  Period(anna, monday_ + 1, 7, 15, WorkTypeArbeid, false, "SORT");
  TWorkOversikt* f = Open(anna, monday_, monday_ + 6);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->LActivity->text().toStdString(), "");
  // Two periods, the separator and the sum line. Once the filter leaves a single period, the sum
  // lines go too and one line remains.
  EXPECT_EQ(f->View->LineCount(), 4);

  testsupport::ChooseCode(f->FKActivity, "PLUKK");
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f->View->LineCount() == 1; }));
  EXPECT_EQ(f->LActivity->text().toStdString(), "Plukking av eple");
  EXPECT_EQ(f->View->LineFp(0), picking);
  testsupport::ChooseCode(f->FKActivity, "SORT");
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] { return f->LActivity->text().toStdString() == "Sortering"; }));

  // Opened for one activity: its description from the start; a code that
  // is not in the list has none.
  TWorkOversikt* opened = Open(anna, monday_, monday_ + 6, 1, "|PLUKK");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->FKActivity->Text(), "PLUKK");
  EXPECT_EQ(opened->LActivity->text().toStdString(), "Plukking av eple");
  TWorkOversikt* unknown = Open(anna, monday_, monday_ + 6, 1, "|KAFFE");
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->LActivity->text().toStdString(), "");
  // An unknown code still filters: no period carries it, so the list is empty and does not fall
  // back to all activities.
  EXPECT_EQ(unknown->View->LineCount(), 0);
}

TEST_F(WorkOverviewForms, ANewPeriodMadeAt2140StartsAt22AndEndsAtTheDaysLastMoment) {
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  // No fixed lunch breaks are set in this test, so the lunch is counted from the start: 22 + 4 =
  // 26, which wraps round to 02:00.
  SetClock([this] { return monday_ + Hours(21 + 40 / 60.0); });
  TWorkOversikt* f = Open(anna, monday_ - 7, monday_);
  ASSERT_NE(f, nullptr);
  QTest::mouseClick(f->TBtnAdd, Qt::LeftButton);
  Settle();
  std::vector<TWorkEdit*> forms = testsupport::OpenWindows<TWorkEdit>();
  ASSERT_EQ(forms.size(), 1u);
  // This is the record inside the open form. Nothing has been saved, so the checks see what the
  // form was given and not what the server stored.
  const auto* w = static_cast<const TWorkRecord*>(forms[0]->EditRecord());
  EXPECT_EQ(w->AnsattFp, anna);
  EXPECT_EQ(w->Navn.get(), "Berg Anna");
  EXPECT_EQ(w->Dato, monday_);
  EXPECT_NEAR(w->StartTid * 24, 22, 1e-9);
  EXPECT_DOUBLE_EQ(w->SluttTid, 0.999999);
  EXPECT_NEAR(w->Lunch1Start * 24, 2, 1e-9) << "four hours after 22:00 is 02:00";
  // Taken from the employee's lunch length, which the Employee helper sets to 30.
  EXPECT_EQ(w->Lunch1Lengd, 30);
  EXPECT_EQ(w->WorkType, WorkTypeArbeid);
  EXPECT_EQ(w->Turnus, 0);
  // With no fixed breaks there is one lunch, and the second stays at zero.
  EXPECT_EQ(w->Lunch2Start, 0);
}

TEST_F(WorkOverviewForms, LoggingOutClosesTheSelectedEmployeesOpenPeriod) {
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  const std::int32_t open = Period(anna, monday_, 7, 0);
  // The logout takes its end date and end time from the clock, so 15:00 is what must be stored.
  SetClock([this] { return monday_ + Hours(15); });
  TWorkOversikt* f = Open(0, monday_ - 1, monday_ + 1);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->BtnLogOut->isVisible());
  testsupport::ClickLine(*f->View, open);
  std::int32_t line = -1;
  ASSERT_TRUE(f->View->FindFp(open, line));
  EXPECT_EQ(f->View->Cell(line, 5), "") << "open: no end";
  std::string asked;
  // The question appears during the click below. Answering OK lets the logout go on, and its text
  // is kept for the check that it was this question.
  testsupport::AnswerMessage(mrOk, &asked);
  QTest::mouseClick(f->BtnLogOut, Qt::LeftButton);
  Settle();
  EXPECT_NE(asked.find("Logge ut"), std::string::npos);
  const TWorkRecord w = StoredWork(open);
  EXPECT_EQ(w.DatoSlutt, monday_);
  EXPECT_NEAR(w.SluttTid * 24, 15, 1e-6);
  // The row is looked up again because the list may have changed after the save; the earlier row
  // number is not relied on.
  ASSERT_TRUE(f->View->FindFp(open, line));
  EXPECT_EQ(f->View->Cell(line, 5), "15:00");
}

TEST_F(WorkOverviewForms, ANewUserApprovesAndExportsAWeekOfPeriods) {
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  std::vector<std::int32_t> week;
  // Five periods from Monday to Friday, ordinary work with export chosen, so none is skipped.
  for (int d = 0; d < 5; ++d) week.push_back(Period(anna, monday_ + d, 7, 15));
  User("lonn", 8, true);
  // A failed ASSERT inside the lambda ends the lambda but not the test, so the result is kept and
  // checked afterwards.
  const bool ran = AsUser("lonn", "lonn-Pw-1", [&] {
    // What the login takes from the user record.
    CurrentUser.AccessArea28 = true;
    // Must match the name that User writes, "Kari " and the code, since the stamps and approvals
    // are compared with it.
    CurrentUser.Name.set("Kari lonn");
    CurrentUser.Level = 8;
    TWorkOversikt* f = Open(anna, monday_, monday_ + 6, WorkListView::Export);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->MayExport());
    ASSERT_EQ(f->View->LineCount(), 7) << "five periods, the separator and the sum line";
    testsupport::ClickLine(*f->View, week.front());
    // A Shift click extends the selection from the first line to the last, taking in the three
    // between them.
    testsupport::ClickLine(*f->View, week.back(), Qt::ShiftModifier);
    ASSERT_EQ(f->View->SelectedCount(), 5);
    Tool(f, "ActApprove");
    for (std::int32_t fp : week) {
      EXPECT_EQ(StoredWork(fp).Approved, 1) << fp;
      EXPECT_EQ(StoredWork(fp).ApprovedBy.get(), "Kari lonn");
    }
    // Answers the boxes as they come and keeps their texts. One text means that the export went
    // straight to its report, with no question about open or overlong periods first.
    testsupport::MessageAnswerer answers;
    Tool(f, "ActExport");
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("5 records exported to"), std::string::npos) << answers.texts[0];
    for (std::int32_t fp : week) {
      const TWorkRecord w = StoredWork(fp);
      EXPECT_GT(w.ExportedAt, 0) << fp;
      EXPECT_EQ(w.ExportedBy.get(), "Kari lonn");
      std::int32_t line = -1;
      ASSERT_TRUE(f->View->FindFp(fp, line));
      EXPECT_EQ(f->View->Cell(line, 7), "Kari lonn") << "the line shows the stamp";
    }
    ASSERT_FALSE(f->LastExportFile().empty());
    const std::string xml = ReadFile(f->LastExportFile());
    std::size_t count = 0;
    // Counts the opening tags by searching on from just behind the last hit; starting again at the
    // same place would never end.
    for (std::size_t at = xml.find("<PERIOD>"); at != std::string::npos;
         at = xml.find("<PERIOD>", at + 1))
      ++count;
    EXPECT_EQ(count, 5u);
    EXPECT_NE(f->LastExportFile().find("Solvenar_Base_WorkHours_"), std::string::npos);
    ASSERT_EQ(shown_.size(), 1u);
    // "Fjern godkjennt" on one of them.
    testsupport::ClickLine(*f->View, week.front());
    Tool(f, "ActRemoveApproval");
    EXPECT_EQ(StoredWork(week.front()).Approved, 0);
    EXPECT_EQ(StoredWork(week.front()).ApprovedBy.get(), "");
    EXPECT_EQ(StoredWork(week.back()).Approved, 1);
  });
  EXPECT_TRUE(ran);
}

TEST_F(WorkOverviewForms, ExportInAnotherViewSwitchesToTheExportViewAndExportsNothing) {
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  const std::int32_t p = Period(anna, monday_, 7, 15);
  TWorkOversikt* f = Open(anna, monday_, monday_ + 6, WorkListView::Approval);
  ASSERT_NE(f, nullptr);
  // The period is marked, so the missing stamp below comes from the change of view and not from an
  // empty selection.
  testsupport::ClickLine(*f->View, p);
  std::string said;
  testsupport::AnswerMessage(mrOk, &said);
  Tool(f, "ActExport");
  EXPECT_NE(said.find("Will change viewtype for export, try again"), std::string::npos) << said;
  EXPECT_EQ(f->AltView(), WorkListView::Export);
  // The export view's own columns, the stamp last.
  ASSERT_EQ(f->View->ColumnCount(), 8);
  EXPECT_EQ(f->View->ColumnTitle(7), "Exported by");
  EXPECT_EQ(StoredWork(p).ExportedAt, 0);
  EXPECT_TRUE(f->LastExportFile().empty());
  EXPECT_TRUE(shown_.empty());
  // The second try, in the export view, exports.
  testsupport::ClickLine(*f->View, p);
  testsupport::AnswerMessage(mrOk);
  Tool(f, "ActExport");
  EXPECT_GT(StoredWork(p).ExportedAt, 0);
  // Removing the stamp in the first view also switches the view first.
  f->ChangeView(WorkListView::Periods);
  testsupport::ClickLine(*f->View, p);
  // Emptied first, so the text of the earlier message, which reads the same, can't satisfy the
  // check below.
  said.clear();
  testsupport::AnswerMessage(mrOk, &said);
  Tool(f, "ActRemoveExport");
  EXPECT_NE(said.find("Will change viewtype for export"), std::string::npos) << said;
  EXPECT_EQ(f->AltView(), WorkListView::Export);
  EXPECT_GT(StoredWork(p).ExportedAt, 0) << "the stamp stays until asked again";
}

TEST_F(WorkOverviewForms, SkippedAndLockedPeriodsAreLoggedAndLeftUnstampedUntilTheStampIsRemoved) {
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  const std::int32_t work = Period(anna, monday_, 7, 15);
  const std::int32_t sick = Period(anna, monday_ + 1, 7, 15, 2);
  const std::int32_t locked = Period(anna, monday_ + 2, 7, 15);
  // Another client holds the third period.
  std::unique_ptr<TClientSocket> socket;
  // The link is declared after its socket and is therefore destroyed before it, so it doesn't
  // outlive what it talks through.
  std::unique_ptr<TLink> other = SecondLink(socket);
  ASSERT_TRUE(other);
  TWorkRecord held{};
  // The read takes the record's lock for the second link, which keeps it for the rest of the test;
  // the export can't lock the period meanwhile.
  ASSERT_TRUE(other->ReadRecord(periods_.TableNo, locked, 1, &held, sizeof held));

  TWorkOversikt* f = Open(anna, monday_, monday_ + 6, WorkListView::Export);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(HasTool(f, "ActRemoveExport"));
  testsupport::ClickLine(*f->View, work);
  // The range takes in the sick period between the two, so the export meets one good, one skipped
  // and one locked period in a single run.
  testsupport::ClickLine(*f->View, locked, Qt::ShiftModifier);
  ASSERT_EQ(f->View->SelectedCount(), 3);
  std::string report;
  testsupport::AnswerMessage(mrOk, &report);
  Tool(f, "ActExport");
  EXPECT_GT(StoredWork(work).ExportedAt, 0);
  EXPECT_EQ(StoredWork(sick).ExportedAt, 0);
  EXPECT_EQ(StoredWork(locked).ExportedAt, 0);
  // A skipped and a locked period count alike, and neither stops the export of the first one.
  EXPECT_NE(report.find("2 records could not be exported"), std::string::npos) << report;
  // The skip text ends in a space, and the date and name follow it directly; the locked period is
  // named by its record number instead.
  EXPECT_NE(report.find("No export selected for Sick, skipped " +
                        DateText(false, true, monday_ + 1) + " Berg Anna"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Failed to lock WorkData in fp " + std::to_string(locked)),
            std::string::npos)
      << report;
  // Only the exported line stays marked.
  EXPECT_EQ(f->View->SelectedCount(), 1);
  std::int32_t line = -1;
  ASSERT_TRUE(f->View->FindFp(work, line));
  EXPECT_TRUE(f->View->IsSelected(line));
  // The sick period was not left locked by this client: another reads it
  // with its lock.
  TWorkRecord again{};
  // This read would fail as it would for a held record if the export kept its lock after deciding
  // to skip the period.
  EXPECT_TRUE(other->ReadRecord(periods_.TableNo, sick, 1, &again, sizeof again));

  // "Fjern status eksport" on the exported period clears its stamp.
  Tool(f, "ActRemoveExport");
  EXPECT_EQ(StoredWork(work).ExportedAt, 0);
  EXPECT_EQ(StoredWork(work).ExportedBy.get(), "");
}

TEST_F(WorkOverviewForms, TheBaseHoursXmlOfTwoPeriods) {
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  // The name holds an ampersand and a letter outside ASCII, so the golden file also fixes how such
  // characters are written in the XML. The pay of 187.5 with 8.75 hours gives 1640.625, which
  // makes the rounding of the amount visible as well.
  const std::int32_t ola = Employee(42, "Ola", "Nordmann & Sønn", 187.5);
  const std::int32_t a = Period(anna, monday_, 7, 14.5);
  const std::int32_t b = Period(ola, monday_ + 1, 6.25, 15);
  TWorkOversikt* f = Open(0, monday_, monday_ + 6, WorkListView::Export);
  ASSERT_NE(f, nullptr);
  testsupport::ClickLine(*f->View, a);
  testsupport::ClickLine(*f->View, b, Qt::ControlModifier);
  testsupport::AnswerMessage(mrOk);
  Tool(f, "ActExport");
  ASSERT_FALSE(f->LastExportFile().empty());
  // Two values change with each run. A date is masked just where an indented time follows it on
  // the next line, so dates elsewhere, such as those of the periods, are still compared.
  std::string xml = ReadFile(f->LastExportFile());
  // The moment of the export masked.
  xml = std::regex_replace(xml, std::regex("<DATE>\\d\\d\\.\\d\\d\\.\\d{4}</DATE>(\r\n    <TIME>)"),
                           "<DATE>##.##.####</DATE>$1");
  xml = std::regex_replace(xml, std::regex("<TIME>\\d\\d:\\d\\d</TIME>"), "<TIME>##:##</TIME>");
  // The masked text is passed on, so an update run stores the masks and not the moment of that
  // run.
  EXPECT_EQ(xml, Golden("BaseWorkHours.xml", xml));
}

TEST_F(WorkOverviewForms, ThePayrollFileOfTheExampleMatchesItsGoldenFile) {
  AccountingType = kAccHuldtLillevik;
  AccountingDepartmentNo = 7;
  const std::int32_t emp = Employee(42, "Ola", "Nordmann", 200);
  // From 7 to 14.5 is 7.5 hours at a pay of 200: the same figures as in the line test above, now
  // taken through records, screen and file.
  const std::int32_t p = Period(emp, monday_, 7, 14.5);
  TWorkOversikt* f = Open(emp, monday_, monday_, WorkListView::Export);
  ASSERT_NE(f, nullptr);
  testsupport::ClickLine(*f->View, p);
  testsupport::AnswerMessage(mrOk);
  Tool(f, "ActExport");
  ASSERT_FALSE(f->LastExportFile().empty());
  EXPECT_EQ(std::filesystem::path(f->LastExportFile()).filename().string(), "IT7TRS.HLW");
  const std::string file = ReadFile(f->LastExportFile());
  // One period makes one line of fixed length and its two-character line end, and nothing more.
  ASSERT_EQ(file.size(), kPayrollLineLength + 2);
  EXPECT_EQ(file.substr(kPayrollLineLength), "\r\n");
  EXPECT_EQ(file, Golden("IT7TRS.HLW", file));

  // Without a department number nothing is written.
  AccountingDepartmentNo = 0;
  std::string said;
  testsupport::AnswerMessage(mrOk, &said);
  Tool(f, "ActExport");
  EXPECT_EQ(said, "Department number missing for Huldt & Lillevik");
  // The first export filled this path, so finding it empty shows that a refused export also clears
  // the old one.
  EXPECT_TRUE(f->LastExportFile().empty());
  // Another accounting system has no base-hours export.
  AccountingType = kAccUniMicro;
  testsupport::AnswerMessage(mrOk, &said);
  Tool(f, "ActExport");
  EXPECT_EQ(said, "Selected economy system not supported");
}

TEST_F(WorkOverviewForms, OnlyUsersWithTheExportRightStampAndOnlyApproversApprove) {
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  const std::int32_t p = Period(anna, monday_, 7, 15);
  // Four users that separate the two rules: stamping goes with the right or with level 10,
  // approving with level 8 or 10. Level 5 with the right can stamp but not approve, and level 8
  // without it the other way round.
  User("clerk", 5, false);
  User("office", 5, true);
  User("leader", 8, false);
  User("chief", 10, false);
  struct Case {
    const char* Code;
    bool Stamp, Approve;
  };
  const Case cases[] = {
      {"clerk", false, false},
      {"office", true, false},
      {"leader", false, true},
      {"chief", true, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(AsUser(c.Code, std::string(c.Code) + "-Pw-1", [&] {
      TWorkRecord w{};
      ASSERT_TRUE(periods_.ReadAndLock(p, &w));
      const double before = w.ExportedAt;
      // Adding one to the stored value makes each attempt differ from what an earlier user left,
      // so a stamp that got through can't be mistaken for the old one.
      w.ExportedAt = before + 1;
      w.ExportedBy.set(c.Code);
      EXPECT_EQ(periods_.WriteRecord(&w), c.Stamp) << c.Code;
      // The stored record is read as well, because a refused write must leave nothing behind, not
      // just return false.
      EXPECT_EQ(StoredWork(p).ExportedAt == before + 1, c.Stamp) << c.Code;
      // Reading anew drops a stamp that was just refused. Left in the record, it would be written
      // along with the approval and spoil that check.
      ASSERT_TRUE(periods_.ReadAndLock(p, &w));
      const std::uint8_t approved = w.Approved;
      // The approval is turned over, not set, so every user attempts a real change: the leader
      // takes it from 0 to 1 and the chief back to 0.
      w.Approved = approved ? 0 : 1;
      w.ApprovedBy.set(approved ? "" : c.Code);
      EXPECT_EQ(periods_.WriteRecord(&w), c.Approve) << c.Code;
      EXPECT_EQ(StoredWork(p).Approved != approved, c.Approve) << c.Code;
      // A change of other fields stays open to every user who writes work.
      ASSERT_TRUE(periods_.ReadAndLock(p, &w));
      w.Note.set(c.Code);
      EXPECT_TRUE(periods_.WriteRecord(&w)) << c.Code;
      // Gives up the lock before the next user locks the same period.
      periods_.UnlockRecord(&w);
    })) << c.Code;
  }
  // The tools menu offers export and its removal only with the right.
  CurrentUser.Level = 8;
  CurrentUser.AccessArea28 = false;
  TWorkOversikt* f = Open(anna, monday_, monday_ + 6);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(HasTool(f, "ActExport"));
  EXPECT_FALSE(HasTool(f, "ActRemoveExport"));
  EXPECT_TRUE(HasTool(f, "ActApprove"));
}

// The XML export's periods, each as its start and its paid decimal hours
// and amount ("08:00 7.50 1500.00").
std::vector<std::string> ExportedPeriods(const std::string& Xml) {
  std::vector<std::string> out;
  // The gaps are matched as short as possible and across line ends, so a period takes the next
  // hours and amount after its start. This relies on every period holding the three tags in this
  // order.
  const std::regex period(
      "<START>([^<]*)</START>[\\s\\S]*?<HRS_PAID_100min>([^<]*)</HRS_PAID_100min>"
      "[\\s\\S]*?<SALARY>([^<]*)</SALARY>");
  for (auto it = std::sregex_iterator(Xml.begin(), Xml.end(), period); it != std::sregex_iterator();
       ++it)
    out.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
  // Sorted as text, which for two-digit hours is also by time, so the comparison doesn't depend on
  // the order of export.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(WorkOverviewForms, PeriodsMadeCutAndCopiedInTheFormExportTheHoursTheFormShows) {
  // Anna earns 200 an hour and takes an unpaid lunch of 30 minutes.
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  // Written by the helper without a lunch, which is why the cut to 07:00-11:00 below gives a full
  // 4 hours.
  const std::int32_t longDay = Period(anna, monday_ - 1, 7, 15);
  SetClock([this] { return monday_ + Hours(8); });
  TWorkOversikt* f = Open(anna, monday_ - 7, monday_, WorkListView::Export);
  ASSERT_NE(f, nullptr);
  TView& v = *f->View;
  // Kept because the list grows by more than one: with a second period the separator and sum line
  // appear too. The wait below therefore asks for more lines and not for an exact count.
  const std::int32_t before = v.LineCount();

  // Made at 08:00: 08:00-16:00 with the lunch at 12:00, 7.5 paid hours.
  QTest::mouseClick(f->TBtnAdd, Qt::LeftButton);
  Settle();
  std::vector<TWorkEdit*> forms = testsupport::OpenWindows<TWorkEdit>();
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0]->LBetaltFor->text().toStdString(), "07:30");
  QTest::mouseClick(forms[0]->OKBtn, Qt::LeftButton);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return v.LineCount() > before; }));
  // Closes the overview as well, so it is opened anew and v, which refers to the old list, must
  // not be used after this. It also leaves no old edit form behind to disturb the count of open
  // forms.
  testsupport::CloseClientForms();
  f = Open(anna, monday_ - 7, monday_, WorkListView::Export);
  ASSERT_NE(f, nullptr);

  // Yesterday's 07:00-15:00 cut to 07:00-11:00: 4 hours.
  testsupport::DoubleClickLine(*f->View, longDay);
  Settle();
  forms = testsupport::OpenWindows<TWorkEdit>();
  ASSERT_EQ(forms.size(), 1u);
  testsupport::TypeOver(forms[0]->TFerdig, "11:00");
  // Checked before saving: the form works the hours out again as the end is typed.
  EXPECT_EQ(forms[0]->LBetaltFor->text().toStdString(), "04:00");
  QTest::mouseClick(forms[0]->OKBtn, Qt::LeftButton);
  // Waits until the new end is stored, since the hours read next must be those of the cut period.
  // The old end of 15:00 lies above the limit of 12:00.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return StoredWork(longDay).SluttTid < Hours(12); }));
  EXPECT_NEAR(StoredWork(longDay).TimerDag, 4, 1e-4);
  Settle();

  // The cut period copied and moved to 17:00-19:30: 2 day and half an
  // evening hour.
  testsupport::ClickLine(*f->View, longDay);
  QTest::mouseClick(f->TBtnCopyRec, Qt::LeftButton);
  Settle();
  forms = testsupport::OpenWindows<TWorkEdit>();
  ASSERT_FALSE(forms.empty());
  // Taken as the last of the open edit forms, since the list was asserted just to be non-empty.
  TWorkEdit* copy = forms.back();
  testsupport::TypeOver(copy->TStart, "17:00");
  testsupport::TypeOver(copy->TFerdig, "19:30");
  // 17:00 to 19:30 is split at 19:00: two hours of day and half an hour of evening. The export
  // adds the parts up again to 2.50.
  EXPECT_EQ(copy->LTimerDag->text().toStdString(), "02:00");
  EXPECT_EQ(copy->LTimerKveld->text().toStdString(), "00:30");
  const std::int32_t lines = f->View->LineCount();
  QTest::mouseClick(copy->OKBtn, Qt::LeftButton);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return f->View->LineCount() > lines; }));
  testsupport::CloseClientForms();

  // Exported, the three carry the hours their forms showed.
  f = Open(anna, monday_ - 7, monday_, WorkListView::Export);
  ASSERT_NE(f, nullptr);
  std::vector<std::int32_t> fps = testsupport::LineFps(*f->View);
  // Removes the separator and the sum line, which carry no record, so that three periods are left
  // to mark.
  fps.erase(std::remove_if(fps.begin(), fps.end(), [](std::int32_t Fp) { return Fp <= 0; }),
            fps.end());
  ASSERT_EQ(fps.size(), 3u);
  testsupport::MarkLines(*f->View, fps);
  testsupport::AnswerMessage(mrOk);
  Tool(f, "ActExport");
  ASSERT_FALSE(f->LastExportFile().empty());
  // At a pay of 200 the amounts are 4 x 200 = 800, 7.5 x 200 = 1500 and 2.5 x 200 = 500. The
  // unpaid lunch lowers just the period that has one.
  EXPECT_EQ(ExportedPeriods(ReadFile(f->LastExportFile())),
            (std::vector<std::string>{"07:00 4.00 800.00", "08:00 7.50 1500.00",
                                      "17:00 2.50 500.00"}));
}

TEST_F(WorkOverviewForms, APeriodWithoutAnEmployeeIsNotMadeNorSaved) {
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  Period(anna, monday_, 7, 15);
  SetClock([this] { return monday_ + Hours(8); });
  // The overview of all employees: "+" asks for an employee, no form opens.
  TWorkOversikt* f = Open(0, monday_ - 7, monday_);
  ASSERT_NE(f, nullptr);
  std::string said;
  testsupport::AnswerMessage(mrOk, &said);
  QTest::mouseClick(f->TBtnAdd, Qt::LeftButton);
  Settle();
  EXPECT_NE(said.find("Choose an employee for the work period"), std::string::npos) << said;
  EXPECT_TRUE(testsupport::OpenWindows<TWorkEdit>().empty());

  // A period form without an employee refuses to save and keeps the form.
  TWorkRecord w{};
  // AnsattFp is left unset on purpose of the test, while type, date and times are filled in, so
  // the missing employee is what the form has to refuse.
  periods_.InitRecord(&w);
  w.WorkType = WorkTypeArbeid;
  w.Dato = monday_ + 1;
  w.StartTid = Hours(8);
  w.SluttTid = Hours(16);
  auto* form =
      dynamic_cast<TWorkEdit*>(periods_.OpenEditForm(nullptr, nullptr, 0, 0, &w, ""));
  // A null form means that the table opened nothing or another type; the test stops here before it
  // is used.
  ASSERT_NE(form, nullptr);
  form->ShowForm();
  Settle();
  std::int32_t saved = 0;
  // Notes the record number of a saved period. It stays 0 as long as nothing is saved, which is
  // what the check after the click relies on.
  form->OnEditSaved = [&saved](QObject*, TdBEdit* e) { saved = HeaderRecNo(e->EditRecord()); };
  said.clear();
  testsupport::AnswerMessage(mrOk, &said);
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_NE(said.find("Choose an employee"), std::string::npos) << said;
  EXPECT_EQ(saved, 0);
  EXPECT_TRUE(form->isVisible());
  // The range reaches one day further than before, so a period wrongly stored for that day would
  // be listed and counted.
  TWorkOversikt* all = Open(0, monday_ - 7, monday_ + 1);
  ASSERT_NE(all, nullptr);
  int periods = 0;
  for (std::int32_t fp : testsupport::LineFps(*all->View))
    if (fp > 0) {
      ++periods;
      EXPECT_EQ(StoredWork(fp).AnsattFp, anna) << "only Anna's period is stored";
    }
  EXPECT_EQ(periods, 1);
  // The form was opened without a parent and stays open after the refusal, so the test deletes it.
  // This also happens before saved, which its callback refers to, goes out of scope.
  delete form;
}

TEST_F(WorkOverviewForms, PeriodsLeftOpenOrOverSixteenHoursAreMarkedAndNamedBeforeTheExport) {
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  const std::int32_t ola = Employee(42, "Ola", "Nordmann", 200);
  const std::int32_t open = Period(anna, monday_, 7, 0);
  // 7 to 23.5 is 16.5 hours, just over the limit of 16.
  const std::int32_t longDay = Period(ola, monday_, 7, 23.5);
  const std::int32_t normal = Period(ola, monday_ + 1, 7, 15);
  // The next day at 10:00, so the period begun on Monday at 7 has stood open for 27 hours.
  SetClock([this] { return monday_ + 1 + Hours(10); });
  TWorkOversikt* f = Open(0, monday_, monday_ + 1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->LChecks->text().toStdString(), "1 left open, 1 over 16 hours");
  std::int32_t line = -1;
  for (const auto& [fp, checked] :
       {std::pair{open, true}, std::pair{longDay, true}, std::pair{normal, false}}) {
    // The same three periods are checked line by line, so the marks are known to sit on the two
    // counted in the label and not on the normal one.
    ASSERT_TRUE(f->View->FindFp(fp, line));
    EXPECT_EQ(f->LineChecked(line), checked) << fp;
  }

  // The export names them first; Cancel writes nothing.
  TWorkOversikt* e = Open(0, monday_, monday_ + 1, WorkListView::Export);
  ASSERT_NE(e, nullptr);
  testsupport::MarkLines(*e->View, {open, longDay, normal});
  std::string asked;
  testsupport::AnswerMessage(mrCancel, &asked);
  Tool(e, "ActExport");
  EXPECT_NE(asked.find(DateText(false, true, monday_) + " Berg Anna: left open"),
            std::string::npos)
      << asked;
  EXPECT_NE(asked.find(DateText(false, true, monday_) + " Nordmann Ola: over 16 hours"),
            std::string::npos)
      << asked;
  // The normal period is the one on this date, so the date's absence is enough to show that it
  // isn't named.
  EXPECT_EQ(asked.find(DateText(false, true, monday_ + 1)), std::string::npos) << asked;
  EXPECT_TRUE(e->LastExportFile().empty());
  // Cancel stops the whole export, the faultless period included, and not just the two that were
  // named.
  EXPECT_EQ(StoredWork(normal).ExportedAt, 0);
  // OK exports them as they are.
  {
    testsupport::MessageAnswerer answers(mrOk);
    Tool(e, "ActExport");
    // Two boxes this time: the question that names the periods, and then the report of the export.
    ASSERT_EQ(answers.texts.size(), 2u);
  }
  EXPECT_FALSE(e->LastExportFile().empty());
  EXPECT_GT(StoredWork(normal).ExportedAt, 0);
}

TEST_F(WorkOverviewForms, ADateTypedOverTheSelectedDateFieldReplacesIt) {
  const std::int32_t anna = Employee(12, "Anna", "Berg", 200);
  Period(anna, monday_, 7, 15);
  Period(anna, monday_ - 400, 7, 15);
  // The range starts 1000 days back so that the period 400 days ago is listed at first and its
  // disappearance can be seen.
  TWorkOversikt* f = Open(anna, monday_ - 1000, monday_ + 6);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(testsupport::LineFps(*f->View).size(), 4u) << "two periods, the separator and the sum";
  // The user selects the from date (Ctrl+A) and types a new one, then
  // leaves it.
  f->Date1->setFocus();
  QTest::keyClick(f->Date1, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(f->Date1, QString::fromStdString(DateText(false, true, monday_ - 7)));
  // Tab leaves the field, and the typed date is taken over and the list filled again from there.
  QTest::keyClick(f->Date1, Qt::Key_Tab);
  Settle();
  // Had the typing been added to the old text instead of replacing it, the field would not hold
  // this date.
  EXPECT_EQ(f->Date1->GetDayNumber(), monday_ - 7);
  // The older period falls outside the new range; the one left gets no separator or sum line.
  EXPECT_EQ(f->View->LineCount(), 1) << "the list covers the typed period";
}

}  // namespace
