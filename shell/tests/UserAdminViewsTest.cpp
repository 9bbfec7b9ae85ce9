// The administrator's views of the server against a real StandInServer:
// the user log for a period and its record view, the logins per month as a
// chart (its data, a rendering and its PDF), the server's list windows and
// the release of a user's locks; and the sent-SMS list's default period.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "platform/charts/ChartWidget.h"
#include "shell/users/UserAdminViews.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/TestSupport.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"
#include "records/ui/MeldingRecord.h"

namespace {

// Writes known rows through table objects, opens a window on them and compares its lines, labels,
// chart or PDF with values worked out by hand. The fixture puts its tables in TableList, and a
// test can write to them once binding has given them table numbers. Time zone and clock are
// pinned, so durations and proposed periods do not depend on the day of the run. A test opens a
// window, calls Settle() and then reads the window's public controls. Where a click leads to a
// question, the answer is queued before the click. The plain text and period rules are tested
// without a fixture.
const std::string kAdminPassword = "Admin-Pw-6";

using testsupport::Settle;

class UserAdminViews : public testsupport::AdminSession {
 protected:
  // GoogleTest constructs the fixture before it calls SetUp(), so the password is in place before
  // any work done there.
  UserAdminViews() { AdminPassword = kAdminPassword; }

  // The list is given the addresses of the fixture's own members, so both tables live as long as
  // the test that uses them.
  void AddTables() override {
    TableList.Add(&log_);
    TableList.Add(&silo_);
  }

  // Stops at once if the log table got no number, because the later reads and log windows go by
  // TableNo.
  void AfterBind() override { ASSERT_GT(log_.TableNo, 0); }

  // A user-log record written through the link; its fp.
  std::int32_t AddLog(const std::string& name, std::int32_t userFp, double login, double logout) {
    // The struct is cleared first so that fields not set here hold zero instead of stack contents.
    // The record number is read from r after WriteRecord(), since the caller uses it to fetch the
    // stored record again. A logout of 0 stands for a user who is still logged in.
    TUserLogRecord r;
    std::memset(&r, 0, sizeof r);
    log_.InitRecord(&r);
    r.UserName.set(name);
    r.UserFp = userFp;
    r.LoginTime = login;
    r.LogoutTime = logout;
    r.IP.set("10.0.0.7");
    r.Extra.set("Login|kontor");
    EXPECT_TRUE(log_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  // A second connection logged in as the administrator.
  testsupport::FixedTimeZone zone_{"UTC"};
  // Noon on 15 March 2026: the fraction 0.5 is half a day. The expected "25:12:00" and the
  // proposed SMS period further down are worked out from this moment, so changing it means
  // changing them.
  testsupport::FixedClock clock_{EncodeDateValue(2026, 3, 15) + 0.5};
  TdBUserLog log_{nullptr};
  // The size 204 must match the buffers that the lock test hands to WriteRecord() and
  // ReadRecord().
  TdbView silo_{nullptr, "Silo", 204};
};

}  // namespace

TEST(UserLogTexts, DurationsGrowWhileLoggedInAndSeriesTitlesGroupTheirDigits) {
  // Times are day numbers with the time of day as a fraction, so 8.0 / 24 is 08:00.
  const double in = EncodeDateValue(2026, 3, 15) + 8.0 / 24;
  // With a logout time the third argument, the present time, has no effect: five days later the
  // answer is still the hour and a half between login and logout.
  EXPECT_EQ(UserLogDurationText(in, in + 1.5 / 24, in + 5), "01:30:00");
  // A logout of 0 makes the duration run to the present time, here two hours and five seconds
  // after the login.
  EXPECT_EQ(UserLogDurationText(in, 0, in + 2.0 / 24 + 5.0 / 86400), "02:00:05");
  EXPECT_EQ(UserLogDurationText(in, 0, in + 3.0 / 24), "03:00:00");
  // A clock that stands before the login gives zero, not a negative duration.
  EXPECT_EQ(UserLogDurationText(in, 0, in - 1), "00:00:00");
  // The count is grouped in threes from the right, and the year is left ungrouped. 999 and 1000
  // below are the two sides of the first group limit.
  EXPECT_EQ(LoginSeriesTitle(2025, 1234567), "2025 1 234 567 login");
  EXPECT_EQ(LoginSeriesTitle(2024, 999), "2024 999 login");
  EXPECT_EQ(LoginSeriesTitle(2024, 1000), "2024 1 000 login");

  // Days counted into their months, 2024 being a leap year: day 60 is
  // 29 February, day 61 1 March.
  std::string daily;
  // Builds one comma-separated value per day of the year: days 1 to 59 have one login, days 60 and
  // 61 have two.
  for (int d = 1; d <= 61; ++d) daily += (d == 1 ? "" : ",") + std::string(d >= 60 ? "2" : "1");
  const auto months = LoginsPerMonth(2024, daily);
  EXPECT_EQ(months[0], 31);
  // February is days 32 to 60: 28 days with one login and the leap day with two, 30 in all.
  // Without the leap day, day 60 would fall in March.
  EXPECT_EQ(months[1], 28 + 2);
  EXPECT_EQ(months[2], 2);
  // Months past the end of the text count as zero.
  EXPECT_EQ(months[3], 0);
  // A value that is not a number adds nothing but still takes up its day, so the 3 belongs to 2
  // January.
  EXPECT_EQ(LoginsPerMonth(2025, "x,3")[0], 3);
}

TEST(MeldingPeriod, JanuaryProposesTheFirstOfDecemberOfTheYearBefore) {
  std::int32_t first = 0, last = 0;
  // EncodeDayNumber() takes day, month, year, while EncodeDateValue() takes year, month, day.
  // Swapping them would compile without complaint.
  const std::int32_t jan = EncodeDayNumber(15, 1, 2026);
  DefaultMeldingPeriod(jan, first, last);
  EXPECT_EQ(first, EncodeDayNumber(1, 12, 2025));
  EXPECT_EQ(last, jan);
  // The 31st has no counterpart in February; the period must still start on the first of the month
  // before.
  DefaultMeldingPeriod(EncodeDayNumber(31, 3, 2026), first, last);
  EXPECT_EQ(first, EncodeDayNumber(1, 2, 2026));
}

TEST_F(UserAdminViews, TheUserLogListShowsThePeriodNewestNameFirstAndItsRecordView) {
  const double day = EncodeDateValue(2026, 3, 14);
  // The fractions are 07:12 and 09:36; Ola's 0.45 below is 10:48 with no logout.
  AddLog("Kari", 2, day + 0.3, day + 0.4);
  const std::int32_t open = AddLog("Ola", 3, day + 0.45, 0);
  // The period reaches one day to each side of the logins, and user 0 sets no limit to one user,
  // so both names are expected.
  auto* list = new TUserLogOversikt(nullptr, &log_, "¦Logg¦Log¦¦",
                                    static_cast<std::int32_t>(day) - 1,
                                    static_cast<std::int32_t>(day) + 1, 0);
  list->show();
  Settle();
  EXPECT_EQ(list->windowTitle().toStdString(), "Log");
  EXPECT_EQ(list->Date1->GetDayNumber(), static_cast<std::int32_t>(day) - 1);
  TStrFpList& lines = list->View->LinkLines();
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_NE(lines.GetLineText(0).find("Ola"), std::string::npos);  // sorted descending
  EXPECT_NE(lines.GetLineText(1).find("Kari"), std::string::npos);

  // The record view of a user still logged in: the time so far.
  std::vector<std::uint8_t> b(UserLogRecordSize);
  ASSERT_TRUE(log_.GetRecord(open, b.data()));
  auto* view = new TUserLogEdit(nullptr, nullptr, &log_, log_.TableNo, b.data(), "");
  // The time passes a full day, and the hours run on past 24 instead of turning into days.
  view->RecordToForm(b.data());
  // Now is 15.03.2026 12:00, the login 14.03.2026 10:48.
  EXPECT_EQ(view->TDuration->text().toStdString(), "25:12:00");
  EXPECT_EQ(view->EName->text().toStdString(), "Ola");
  EXPECT_EQ(view->EIP->text().toStdString(), "10.0.0.7");
  // A logout time of 0 is shown as an empty field, not as the date that day number 0 would give.
  EXPECT_TRUE(view->TLogout->text().isEmpty());
  delete view;
}

// Needs the server to filter the user-log list by its period and user.
TEST_F(UserAdminViews, TheUserLogListLeavesOutOtherDaysAndUsers) {
  const double day = EncodeDateValue(2026, 3, 14);
  AddLog("Kari", 2, day + 0.3, day + 0.4);
  AddLog("Ola", 3, day + 0.45, 0);
  // Thirty days earlier is 12 February, outside the first period but the same user 2 as Kari.
  AddLog("Gammel", 2, day - 30, day - 29.9);
  // From and to are the same day, so the whole of that day must count. Ola falls out on the user,
  // Gammel on the date, and one line is left.
  auto* list = new TUserLogOversikt(nullptr, &log_, "", static_cast<std::int32_t>(day),
                                    static_cast<std::int32_t>(day), 2);
  Settle();
  TStrFpList& lines = list->View->LinkLines();
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_NE(lines.GetLineText(0).find("Kari"), std::string::npos);
  // Forty days back takes in Gammel's login; Ola is still left out by the user number, which gives
  // two lines.
  list->Date1->SetDayNumber(static_cast<std::int32_t>(day) - 40);
  QTest::mouseClick(list->BtnUpdate, Qt::LeftButton);
  // The same list reference is read straight after the click, so the update must refill that list
  // before the click returns.
  EXPECT_EQ(lines.Count(), 2);
}

TEST_F(UserAdminViews, TheLoginGraphCountsLoginsPerMonthAndYear) {
  // 2025: two in March, one in December; 2026: one in January.
  AddLog("Kari", 2, EncodeDateValue(2025, 3, 2) + 0.3, 0);
  // The last day of March, 31 December at 21:36 and 1 January at 02:24 lie close to month and year
  // limits, where a count that is off by a day or shifted by a time zone would show.
  AddLog("Kari", 2, EncodeDateValue(2025, 3, 31) + 0.3, 0);
  AddLog("Ola", 3, EncodeDateValue(2025, 12, 31) + 0.9, 0);
  AddLog("Ola", 3, EncodeDateValue(2026, 1, 1) + 0.1, 0);
  auto* graph = new TLoginGraph(nullptr, &log_);
  graph->resize(900, 560);
  graph->show();
  Settle();
  // With the clock in 2026 the window proposes the year before and the present year.
  EXPECT_EQ(graph->ComboYear1->currentText().toStdString(), "2025");
  EXPECT_EQ(graph->ComboYear2->currentText().toStdString(), "2026");
  EXPECT_EQ(graph->ComboYear1->itemText(0).toStdString(), "2009");

  const TChart& chart = graph->ChartData();
  ASSERT_EQ(chart.Series.size(), 2u);
  // The title carries the year's total: two logins in March and one in December make 3.
  EXPECT_EQ(chart.Series[0].Title, "2025 3 login");
  EXPECT_EQ(chart.Series[1].Title.substr(0, 5), "2026 ");  // the server's own logins count too
  // A year has twelve points even when months are empty, so January 2025 below is a point with
  // height 0.
  ASSERT_EQ(chart.Series[0].Points.size(), 12u);
  EXPECT_EQ(chart.Series[0].Points[2].Y, 2);
  EXPECT_EQ(chart.Series[0].Points[11].Y, 1);
  EXPECT_EQ(chart.Series[0].Points[0].Y, 0);
  // Points are indexed from 0 while X is the month number from 1, so index 2 is March with X 3.
  EXPECT_EQ(chart.Series[0].Points[2].X, 3);
  EXPECT_EQ(chart.Series[0].Points[2].Label, MonthNameLan(2, 3));
  EXPECT_EQ(chart.Series[1].Points[0].Y, 1);

  // Rendered on screen: something other than the background.
  const QImage image = graph->Chart->grab().toImage();
  // Pictures are written only when the environment variable names a folder; an ordinary run leaves
  // none behind.
  if (const char* dir = std::getenv("USERFORM_PNG_DIR")) image.save(QString(dir) + "/LoginGraph.png");
  // Looks at one pixel in nine. Black, white and grey have saturation 0, so it is coloured drawing
  // that passes the limit of 80; more than 20 hits stand for roughly 180 coloured pixels.
  int coloured = 0;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) {
      const QColor c = image.pixelColor(x, y);
      if (c.saturation() > 80) ++coloured;
    }
  EXPECT_GT(coloured, 20);

  // The printout: one landscape page with the series' titles.
  TPrint* print = graph->MakeChartPrint("TMP\\logins");
  ASSERT_NE(print, nullptr);
  // The file name is taken from the print document, not built from the name passed in.
  const std::string pdf = print->Document->OutputFileName.toStdString();
  EXPECT_EQ(pdftest::PdfPages(pdf), 1);
  const std::string text = pdftest::PdfText(pdf);
  EXPECT_NE(text.find("2025 3 login"), std::string::npos) << text;

  // "Til" before "Fra": an empty chart.
  graph->ComboYear1->setCurrentText("2026");
  graph->ComboYear2->setCurrentText("2025");
  EXPECT_TRUE(graph->ChartData().Series.empty());
}

TEST_F(UserAdminViews, TheLoggedInUsersWindowShowsTheServersListAndReleasesAUsersLocks) {
  // Declared before the link so that the link is destroyed first and the socket outlives it.
  std::unique_ptr<TClientSocket> socket2;
  std::unique_ptr<TLink> second = SecondLink(socket2);
  ASSERT_NE(second, nullptr);
  // The second connection locks a record.
  std::vector<std::uint8_t> silo(204, 0);
  silo_.InitRecord(silo.data());
  ASSERT_TRUE(silo_.WriteRecord(silo.data()));
  const std::int32_t fp = HeaderRecNo(silo.data());
  std::vector<std::uint8_t> locked(204, 0);
  // The argument 1 asks for the lock. Whether it was granted is told by the flag in the record
  // that comes back, not by the return value.
  ASSERT_TRUE(second->ReadRecord(silo_.TableNo, fp, 1, locked.data(), 204));
  ASSERT_TRUE(HeaderFlags(locked.data()) & RecFlagLocked);

  auto* users = new TAdminShowUsers(nullptr);
  Settle();
  const auto lines = users->Lines();
  ASSERT_GE(lines.size(), 2u);
  // The server's title (in the session's language) and the count.
  const std::string title = users->windowTitle().toStdString();
  EXPECT_NE(title.find("(" + std::to_string(lines.size()) + ")"), std::string::npos) << title;
  EXPECT_GT(title.size(), 4u);
  int row = -1;
  // The row is found by its text because the order of the server's lines is not given.
  for (int i = 0; i < static_cast<int>(lines.size()); ++i)
    if (lines[static_cast<std::size_t>(i)].find("Login|second") != std::string::npos) row = i;
  ASSERT_GE(row, 0);

  // Nothing selected: said so, nothing sent.
  users->LB1->setCurrentRow(-1);
  users->LB1->clearSelection();
  QTest::mouseClick(users->BtnUnlockUser, Qt::LeftButton);
  EXPECT_TRUE(MessageShown("None selected"));

  // Cancel: the lock stays; OK: released and counted.
  users->LB1->setCurrentRow(row);
  // The answer has to be queued first, because the question comes up while the click is being
  // handled.
  ui_.Answers.push_back(mrCancel);
  QTest::mouseClick(users->BtnUnlockUser, Qt::LeftButton);
  std::vector<std::uint8_t> mine(204, 0);
  // Reading for edit succeeds although the other connection holds the lock, but the record comes
  // back without the lock flag. That shows that Cancel released nothing.
  ASSERT_TRUE(link_->ReadRecord(silo_.TableNo, fp, 1, mine.data(), 204));
  EXPECT_FALSE(HeaderFlags(mine.data()) & RecFlagLocked);
  ui_.Answers.push_back(mrOk);
  ui_.Answers.push_back(mrOk);
  QTest::mouseClick(users->BtnUnlockUser, Qt::LeftButton);
  EXPECT_TRUE(MessageShown("1 ¦poster låst opp¦records unlocked¦¦"));
  // The same read now gets the lock itself, which is possible only once the second connection's
  // lock is gone.
  ASSERT_TRUE(link_->ReadRecord(silo_.TableNo, fp, 1, mine.data(), 204));
  EXPECT_TRUE(HeaderFlags(mine.data()) & RecFlagLocked);

  std::int32_t id = 0;
  // The id is the number between "ID=" and the comma. A line without that prefix, or with
  // something other than a number there, gives false.
  EXPECT_TRUE(TAdminShowUsers::LineUserId("ID=12, Kari (kari)", id));
  EXPECT_EQ(id, 12);
  EXPECT_FALSE(TAdminShowUsers::LineUserId("Kari (kari), level 3", id));
  EXPECT_FALSE(TAdminShowUsers::LineUserId("ID=x1, Kari", id));
  // A line made up with an unreadable id takes the log-out button into its error path, and the
  // message names the text that could not be read.
  users->LB1->addItem("ID=x1, Kari");
  users->LB1->setCurrentRow(users->LB1->count() - 1);
  QTest::mouseClick(users->BtnLogOut, Qt::LeftButton);
  EXPECT_TRUE(MessageShown("Error decoding UserID: x1"));
  delete users;
}

TEST_F(UserAdminViews, TheServerUserLogWindowShowsTheServersLines) {
  AddLog("Kari Nordmann", 2, EncodeDateValue(2026, 3, 14) + 0.5, 0);
  auto* window = new TAdminShowUserLog(nullptr);
  Settle();
  const auto lines = window->Lines();
  bool found = false;
  for (const auto& l : lines) found = found || l.find("Kari Nordmann") != std::string::npos;
  EXPECT_TRUE(found);
  // No line is selected first, so the copy has to take the lines regardless of selection.
  QTest::mouseClick(window->BtnCopy, Qt::LeftButton);
  EXPECT_NE(QApplication::clipboard()->text().toStdString().find("Kari Nordmann"),
            std::string::npos);
  delete window;
}

TEST_F(UserAdminViews, TheSentSmsListProposesLastMonthAndListsTheMessages) {
  TdbView messages(nullptr, "Melding", MeldingRecordSize);
  TableList.Add(&messages);
  // This table joins the list after the fixture's own were bound, so the numbers are bound once
  // more to give it one.
  ASSERT_TRUE(TdbView::BindTableNumbers());
  ASSERT_GT(messages.TableNo, 0);
  // One message sent in the period and one sent before it.
  for (const double sent : {EncodeDayNumber(10, 3, 2026) + 0.5, EncodeDayNumber(20, 1, 2026) + 0.5}) {
    auto b = std::make_unique<TMeldingRecord>();
    messages.InitRecord(b.get());
    b->SentAt = sent;
    ASSERT_TRUE(messages.WriteRecord(b.get()));
  }
  auto* list = new TMeldingOversikt(nullptr, &messages);
  Settle();
  // Today is 15.03.2026: from 1 February.
  EXPECT_EQ(list->Date1->GetDayNumber(), EncodeDayNumber(1, 2, 2026));
  EXPECT_EQ(list->Date2->GetDayNumber(), EncodeDayNumber(15, 3, 2026));
  EXPECT_EQ(list->View->LinkLines().Count(), 1);
  // Updating with unchanged dates must replace the lines: a second copy of the message would make
  // the count 2.
  QTest::mouseClick(list->BtnUpdate, Qt::LeftButton);
  EXPECT_EQ(list->View->LinkLines().Count(), 1);
  delete list;
  // The table is a local variable, so it is taken out of the list before it goes out of scope, and
  // after the window that uses it is deleted.
  TableList.Remove(&messages);
}
