// The monthly timesheets and the monthly salary view against a real
// StandInServer: the salary period of a start day, the server's month
// summary, the timesheet's PDF, its mails over a loopback SMTP peer and
// through the desktop's mail program, and the salary view's list and XML
// export.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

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
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "records/staff/WorkSummaryRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/StaffScreens.h"
#include "staff/timesheet/AnsattMndSalaryView.h"
#include "staff/timesheet/AnsattVisTimeListe.h"
#include "staff/timesheet/TimesheetCalc.h"
#include "testsupport/AdminSession.h"
#include "testsupport/FakeMailProgram.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/SmtpTestServer.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;
using testsupport::TSmtpTestServer;

// Binary mode keeps the bytes as they are, including the CR LF line ends that the export's pattern
// looks for. A file that can't be opened gives an empty string, so a comparison with expected
// content fails instead of throwing.
std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A period runs from the start day to the day before it in the next month. Start day 1 therefore
// ends on the last day of the same month, 29 February in the leap year 2024, and start day 21 in
// December ends on 20 January of the next year.
TEST(TimesheetCalc, TheSalaryPeriodOfAStartDay) {
  struct Case {
    int StartDay, Month, Year;
    const char* From;
    const char* To;
  };
  const Case cases[] = {
      {1, 12, 2025, "01.12.2025", "31.12.2025"},
      {21, 12, 2025, "21.12.2025", "20.01.2026"},
      {1, 2, 2024, "01.02.2024", "29.02.2024"},
      {28, 1, 2025, "28.01.2025", "27.02.2025"},
  };
  for (const Case& c : cases) {
    std::int32_t from = 0, to = 0;
    SalaryPeriod(c.StartDay, c.Month, c.Year, from, to);
    EXPECT_EQ(DateText(true, true, from), c.From) << c.StartDay << "." << c.Month;
    EXPECT_EQ(DateText(true, true, to), c.To) << c.StartDay << "." << c.Month;
  }
}

// The flag decides how zero hours look: true leaves the text empty, false gives 00:00. Negative
// hours also show as 00:00, and hours may pass 24, so 162.5 becomes 162:30. ISO week 1 is the week
// holding 4 January, a Sunday in 2026, so that week starts on 29 December 2025.
TEST(TimesheetCalc, HoursAndAmountsAsTheTimesheetAndTheFileShowThem) {
  EXPECT_EQ(TimesheetHoursText(162.5, false), "162:30");
  EXPECT_EQ(TimesheetHoursText(7.5, true), "07:30");
  EXPECT_EQ(TimesheetHoursText(0, true), "");
  EXPECT_EQ(TimesheetHoursText(0, false), "00:00");
  EXPECT_EQ(TimesheetHoursText(-2, false), "00:00");
  EXPECT_EQ(SalaryAmountText(1500), "1500");
  EXPECT_EQ(SalaryAmountText(187.5), "187.5");
  EXPECT_EQ(SalaryAmountText(187.456, 2), "187.46");
  EXPECT_EQ(DateText(true, true, IsoWeekMonday(2026, 1)), "29.12.2025");
  EXPECT_EQ(DateText(true, true, IsoWeekMonday(2025, 10)), "03.03.2025");
}

TEST(TimesheetCalc, TheSalaryFileCarriesAmountsInKronerAndOre) {
  // Pay figures come from the server as singles: 3396.6667 is stored as
  // 3396.666748047 and 4245.8335 as 4245.833496094.
  TWorkSummary s{};
  s.AnsattNr = 12;
  s.BaseHourSalary = 187.5f;
  s.BaseSalary = 3396.6667f;
  s.EveningNightPay = 849.1667f;
  s.OvertimeWeeksPay = 234.375f;
  s.SumSalary = 4245.8335f;
  TSalaryExportInfo info;
  info.From = EncodeDayNumber(1, 12, 2025);
  info.To = EncodeDayNumber(31, 12, 2025);
  const std::string xml = SalaryExportXml(info, {s});
  // OVERTIME is expected twice with different values, 0.00 and 234.38. The search only proves that
  // each text occurs somewhere, not in which order or under which parent. The hourly rate keeps
  // its short form 187.5, while the pay amounts have two decimals.
  for (const char* part :
       {"<BASE_SALARY>3396.67</BASE_SALARY>", "<OVERTIME>0.00</OVERTIME>",
        "<SUM>3396.67</SUM>", "<EVENING_NIGHT>849.17</EVENING_NIGHT>",
        "<OVERTIME>234.38</OVERTIME>", "<SUM_SALARY>4245.83</SUM_SALARY>",
        "<BASE_HOUR_SALARY>187.5</BASE_HOUR_SALARY>"})
    EXPECT_NE(xml.find(part), std::string::npos) << part << " in\n" << xml;
  EXPECT_EQ(xml.find("3396.666"), std::string::npos);
  // A tiny negative amount must not come out as "-0.00", and half an øre rounds up.
  EXPECT_EQ(SalaryOreText(-0.001), "0.00");
  EXPECT_EQ(SalaryOreText(0.005), "0.01");
  EXPECT_EQ(SalaryOreText(1500), "1500.00");
}

// Fixture for the timesheet and salary view tests. It changes values shared by the whole program
// (version texts, accounting type, desktop opener) and puts them back before the session closes.
// Employees and periods are written through the tables, while the work-time scheme is changed
// through the server's configuration.
class TimesheetForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBAnsatt, employees_);
    UseTable(dBWork, periods_);
  }
  void AfterBind() override {
    RegisterStaff();
    savedVersion_ = VersionInfo;
    VersionInfo.VersionText = "9.8.7";
    VersionInfo.CustomerText = "Bedriften AS";
    AccountingType = kAccSolvenar;
    SetDesktopOpener([](const QUrl&) { return true; });
    // Work-time scheme 1: day overtime from 7.5 hours a day at 50 %.
    Edit([](TSystemConfigRecord& c) {
      c.Salary[0].DagStart = 7;
      c.Salary[0].KveldStart = 19;
      c.Salary[0].NattStart = 21;
      c.Salary[0].DayOvertid1Hr = 7.5;
      c.Salary[0].DayOvertid1Prosent = 50;
    });
  }
  // Open forms are closed first, while the values they may use are still in place. AccountingType
  // goes back to 0, not to a remembered value.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    SetDesktopOpener({});
    VersionInfo = savedVersion_;
    AccountingType = 0;
  }

  // The whole configuration is loaded, changed and saved again, so fields that Change leaves alone
  // keep their values. If the load fails, the ASSERT returns before the save and no blank
  // configuration is written. It leaves only this helper, though; the calling test goes on.
  void Edit(const std::function<void(TSystemConfigRecord&)>& Change) {
    auto c = std::make_unique<TSystemConfigRecord>();
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
    Change(*c);
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
  }

  // Returns the record number, which periods and timesheets use, not Nr. SalarySetup 1 ties the
  // employee to the scheme set in AfterBind, and Pay is the hourly rate behind the expected
  // amounts.
  std::int32_t Employee(std::int32_t Nr, const char* First, const char* Last, const char* Mail,
                        double Pay = 200, bool Rotation = false) {
    auto a = std::make_unique<TAnsattRecord>();
    std::memset(a.get(), 0, sizeof *a);
    employees_.InitRecord(a.get());
    a->AnsattNr = Nr;
    a->ForNavn.set(First);
    a->EtterNavn.set(Last);
    a->Email.set(Mail);
    a->Stilling.set("Pakker");
    a->BaseSalary = Pay;
    a->SalarySetup = 1;
    a->LunchLengd = 30;
    a->AktiverTurnus = Rotation ? 1 : 0;
    EXPECT_TRUE(employees_.WriteRecord(a.get()));
    return a->Header.RecNo;
  }

  // From and To are hours on one day and are stored as fractions of a day. From must not be later
  // than 19, or the day hours turn negative.
  std::int32_t Period(std::int32_t EmployeeFp, std::int32_t Day, double From, double To,
                      std::uint8_t Type = WorkTypeArbeid, bool Approved = false) {
    TWorkRecord w{};
    periods_.InitRecord(&w);
    w.AnsattFp = EmployeeFp;
    w.Navn.set("x");
    w.WorkType = Type;
    w.Dato = Day;
    w.DatoSlutt = Day;
    w.StartTid = From / 24;
    w.SluttTid = To / 24;
    w.Activity.set("PAKKING");
    w.Approved = Approved ? 1 : 0;
    // The split follows the scheme in AfterBind: day until 19, evening from 19 to 21. For 12 to 20
    // this gives 7 day hours and 1 evening hour. Time after 21 is put in neither field.
    w.TimerDag = static_cast<float>(std::min(To, 19.0) - From);
    w.TimerKveld = static_cast<float>(std::max(0.0, std::min(To, 21.0) - 19));
    EXPECT_TRUE(periods_.WriteRecord(&w));
    return w.Header.RecNo;
  }

  // A timesheet form for the employees, on December 2025 with start day 1.
  TAnsattVisTimeListe* Timesheet(std::vector<std::int32_t> Fps, int StartDay = 1) {
    // The form has no parent, so the tests that open one delete it themselves.
    auto* f = new TAnsattVisTimeListe(nullptr, std::move(Fps));
    f->show();
    Settle();
    // The year is found by its text, because its place in the list is not fixed here. Month and
    // start day go by index from 0, so 11 is December and StartDay 1 is index 0.
    f->Period.CYear->setCurrentIndex(f->Period.CYear->findText("2025"));
    f->Period.CMonth->setCurrentIndex(11);
    f->Period.CStartDay->setCurrentIndex(StartDay - 1);
    Settle();
    return f;
  }

  testsupport::FixedFormat format_{'.'};
  TdBAnsatt employees_{nullptr};
  TdBWork periods_{nullptr};
  TVersionInfo savedVersion_{};
  // Tests count days from here: dec1_ + 5 is Saturday the 6th and dec1_ + 30 is the 31st, the last
  // day of the period.
  const std::int32_t dec1_ = EncodeDayNumber(1, 12, 2025);  // a Monday
};

// The worked hours are 10 + 8 + 4 + 3 = 25, and the 7.5 hours off are counted apart. At 200 an
// hour that gives 25 x 200 = 5000 in base pay and 7.5 x 200 = 1500 for time off. Overtime is 2.5 +
// 0.5 = 3 hours, measured against the 7.5 hour level for each day.
TEST_F(TimesheetForms, TheSummaryAddsUpTheEmployeesPeriods) {
  const std::int32_t anna = Employee(12, "Anna", "Berg", "anna@berg.test", 200);
  Period(anna, dec1_, 7, 17);             // 10 h: 2.5 h above the day level
  Period(anna, dec1_ + 1, 12, 20, 1, true);  // 8 h (0.5 above), 1 h evening, approved
  Period(anna, dec1_ + 5, 8, 12);         // Saturday 4 h
  Period(anna, dec1_ + 6, 8, 11);         // Sunday 3 h
  Period(anna, dec1_ + 2, 8, 15.5, 6);    // time off 7.5 h
  Period(anna, dec1_ + 40, 8, 16);        // outside the period
  TWorkSummary s;
  ASSERT_TRUE(RequestWorkSummary(anna, dec1_, dec1_ + 30, false, s));
  EXPECT_EQ(s.AnsattNr, 12);
  EXPECT_EQ(s.Navn.get(), "Anna Berg");
  EXPECT_FLOAT_EQ(s.Hours, 25);
  EXPECT_FLOAT_EQ(s.OvertimeDay1, 3);
  EXPECT_FLOAT_EQ(s.OvertimeDay2, 0);
  EXPECT_FLOAT_EQ(s.HoursEvening, 1);
  EXPECT_FLOAT_EQ(s.HoursSaturday1, 4);
  EXPECT_FLOAT_EQ(s.HoursSunday, 3);
  EXPECT_FLOAT_EQ(s.HoursOff, 7.5);
  EXPECT_FLOAT_EQ(s.BaseSalary, 5000);
  EXPECT_FLOAT_EQ(s.OvertimeWeeksPay, 300);  // 3 h at 50 % of 200
  EXPECT_FLOAT_EQ(s.TimeOffPay, 1500);
  // The total must equal the sum of its parts. This also brings in the Saturday and Sunday pay,
  // which have no expected amounts of their own here.
  EXPECT_FLOAT_EQ(s.SumSalary, s.BaseSalary + s.OvertimeMonthPay + s.EveningNightPay +
                                   s.OvertimeWeeksPay + s.SaturdayPay + s.SundayPay + s.TimeOffPay);
  // Weeks are ISO weeks with their own year: 31 December 2025 is a Wednesday in week 1 of 2026, so
  // the period ends in another year than its last date.
  EXPECT_EQ(s.WeekStart, 49);
  EXPECT_EQ(s.YearStart, 2025);
  EXPECT_EQ(s.WeekEnd, 1);
  EXPECT_EQ(s.YearEnd, 2026);
  // Only approved work.
  ASSERT_TRUE(RequestWorkSummary(anna, dec1_, dec1_ + 30, true, s));
  // Only the 8 hours of 2 December were marked approved.
  EXPECT_FLOAT_EQ(s.Hours, 8);
  // An unknown employee has no summary.
  EXPECT_FALSE(RequestWorkSummary(anna + 1000, dec1_, dec1_ + 30, false, s));
}

// No employees are needed for this, as the period depends on the choosers alone. Index 20 is start
// day 21, which moves the end into the next year. From and To are both days within the period.
TEST_F(TimesheetForms, ThePeriodFollowsTheChoosers) {
  auto* f = Timesheet({});
  EXPECT_EQ(f->Period.LPeriod->text().toStdString(), "01.12.2025 - 31.12.2025");
  f->Period.CStartDay->setCurrentIndex(20);
  Settle();
  EXPECT_EQ(f->Period.LPeriod->text().toStdString(), "21.12.2025 - 20.01.2026");
  EXPECT_EQ(f->Period.From, EncodeDayNumber(21, 12, 2025));
  EXPECT_EQ(f->Period.To, EncodeDayNumber(20, 1, 2026));
  delete f;
}

TEST_F(TimesheetForms, TheTimesheetPrintsItsDayTableAndOvertimeSummary) {
  const std::int32_t anna = Employee(12, "Anna", "Berg", "anna@berg.test");
  const std::int32_t rota = Employee(13, "Rolf", "Turnus", "rolf@t.test", 200, true);
  Period(anna, dec1_, 7, 17);
  Period(anna, dec1_ + 3, 7, 15);
  Period(rota, dec1_, 7, 15);
  auto* f = Timesheet({anna, rota});
  const std::string file = work_.file("TMP/ark.pdf");
  ASSERT_TRUE(f->MakePdf(file));
  const std::string text = pdftest::PdfText(file);
  // Anna's 10 and 8 hours make the sum 18:00, and 2.5 + 0.5 hours above the day level make 03:00.
  // The overtime part covers whole weeks, so it runs on to Sunday 4 January although the period
  // ends on 31 December.
  for (const char* part : {"Montly timesheet", "01.12.2025 - 31.12.2025", "12 Anna Berg",
                           ", Pakker", "01.12.2025", "04.12.2025", "PAKKING",
                           "Overtime Week 49 - 1", "(01.12.2025 - 04.01.2026)", "Day1",
                           "03:00", "Sum hours", "18:00", "Overtime month", "Mnd1"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  EXPECT_EQ(text.find("Rolf"), std::string::npos) << "a rotation employee has no timesheet";
  // Two employees were asked for but only one gets a sheet, hence a single page.
  EXPECT_EQ(pdftest::PdfPages(file), 1);
  const auto portrait = pdftest::PdfPageSizeMm(file);
  EXPECT_LT(portrait.first, portrait.second);

  // With every overtime: landscape.
  QTest::mouseClick(f->RBOvertime, Qt::LeftButton);
  // The same file is written again, so the page size and text must be read anew after this call.
  ASSERT_TRUE(f->MakePdf(file));
  const auto landscape = pdftest::PdfPageSizeMm(file);
  EXPECT_GT(landscape.first, landscape.second);
  const std::string wide = pdftest::PdfText(file);
  EXPECT_NE(wide.find("04.12.2025"), std::string::npos) << wide;
  EXPECT_EQ(wide.find("04.12.2025.1"), std::string::npos) << "the day's number is cut off";
  delete f;
}

TEST_F(TimesheetForms, TheTimesheetNamesDaysLeftOpenAndDaysOverSixteenHours) {
  const std::int32_t anna = Employee(12, "Anna", "Berg", "anna@berg.test");
  Period(anna, dec1_ + 1, 7, 15);
  // From 7 to 23:30 is 16.5 hours, just over the limit of 16. The 8 hour day before it must not be
  // named.
  Period(anna, dec1_ + 2, 7, 23.5);  // a clock-out forgotten until midnight
  // A clock-in on 4 December never closed.
  TWorkRecord open{};
  // This record is written by hand because Period fills in both an end day and an end time. Here
  // neither is set, which is what a missing clock-out looks like.
  periods_.InitRecord(&open);
  open.AnsattFp = anna;
  open.WorkType = WorkTypeArbeid;
  open.Dato = dec1_ + 3;
  open.StartTid = 7.0 / 24;
  ASSERT_TRUE(periods_.WriteRecord(&open));
  auto* f = Timesheet({anna});
  const std::string file = work_.file("TMP/kontroll.pdf");
  ASSERT_TRUE(f->MakePdf(file));
  const std::string text = pdftest::PdfText(file);
  EXPECT_NE(text.find("Check"), std::string::npos) << text;
  EXPECT_NE(text.find("03.12.2025 over 16 hours, 04.12.2025 left open"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("02.12.2025 over"), std::string::npos) << text;
  delete f;
}

// Four employees cover the cases: two with address and hours, one with hours but no usable
// address, and one with an address but no hours. Only the first two get a mail; the other two must
// be named in the message shown afterwards.
TEST_F(TimesheetForms, MailsGoOverSmtpToEachEmployeeWithAnAddressAndHours) {
  TSmtpTestServer smtp;
  Edit([&](TSystemConfigRecord& c) {
    c.SMTPAddr.set("127.0.0.1");
    c.SMTPPort = smtp.Port();
    c.SMTPLogin.set("timer");
    c.SMTPPasswd.set("Smtp-Pw-3");
    c.EMail.set("kontor@brimvalden.test");
  });
  const std::int32_t anna = Employee(12, "Anna", "Berg", "anna@berg.test");
  const std::int32_t per = Employee(14, "Per", "Dal", "per@dal.test");
  const std::int32_t none = Employee(15, "Ola", "Uten", "ikke en adresse");
  const std::int32_t idle = Employee(16, "Siv", "Ledig", "siv@ledig.test");
  Period(anna, dec1_, 7, 15);
  Period(per, dec1_ + 1, 7, 16);
  Period(none, dec1_, 7, 15);
  auto* f = Timesheet({anna, none, per, idle});
  // Preview is ticked when the form opens, so this click turns it off and the mails go straight to
  // the SMTP server.
  QTest::mouseClick(f->CBPreview, Qt::LeftButton);
  ASSERT_FALSE(f->CBPreview->isChecked());
  std::string shown;
  // The answer is set up before the click, because the message appears while the sending is
  // handled. Its text ends up in shown.
  testsupport::AnswerMessage(mrOk, &shown);
  QTest::mouseClick(f->BtnMail, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(smtp.WaitForMessages(2));
  const auto messages = smtp.Messages();
  // The wait ends once two messages are in; this check then requires exactly two.
  ASSERT_EQ(messages.size(), 2u);
  ASSERT_EQ(f->MailedFiles().size(), 2u);
  const char* receivers[] = {"anna@berg.test", "per@dal.test"};
  for (std::size_t i = 0; i < 2; ++i) {
    // Each mail has a single receiver, so no employee is sent another's timesheet.
    ASSERT_EQ(messages[i].To.size(), 1u);
    EXPECT_EQ(messages[i].To[0], receivers[i]);
    EXPECT_EQ(TSmtpTestServer::Header(messages[i].Data, "Subject"),
              "TimeListe " + f->Period.CMonth->currentText().toStdString());
    std::string pdf;
    // The attachment is picked by its file name. If there is none, pdf stays empty and the
    // comparison with the kept file fails.
    for (const auto& part : TSmtpTestServer::DecodeMime(messages[i].Data))
      if (part.FileName.find(".pdf") != std::string::npos) pdf = part.Bytes;
    EXPECT_EQ(pdf, ReadFile(f->MailedFiles()[i])) << "the PDF arrives byte for byte";
  }
  std::string body;
  for (const auto& part : TSmtpTestServer::DecodeMime(messages[0].Data))
    if (part.ContentType.find("text/plain") != std::string::npos) body = part.Bytes;
  EXPECT_NE(body.find("TimeSheet from Bedriften AS"), std::string::npos) << body;
  EXPECT_NE(body.find("Sent by Administrator Account"), std::string::npos) << body;
  EXPECT_NE(shown.find("ERROR: not valid email Ola Uten"), std::string::npos) << shown;
  EXPECT_NE(shown.find("ERROR: No hours found Siv Ledig"), std::string::npos) << shown;
  // The mail password must not leak into the text shown to the user.
  EXPECT_EQ(shown.find("Smtp-Pw-3"), std::string::npos);
  delete f;
}

TEST_F(TimesheetForms, WithPreviewTheMailGoesToTheDesktopsMailProgram) {
  testsupport::FakeMailProgram mail;
  mail.Install();
  const std::int32_t anna = Employee(12, "Anna", "Berg", "anna@berg.test");
  Period(anna, dec1_, 7, 15);
  auto* f = Timesheet({anna});
  ASSERT_TRUE(f->CBPreview->isChecked());
  QTest::mouseClick(f->BtnMail, Qt::LeftButton);
  Settle();
  // The mail program's start is waited for; its arguments can't be read before it has run.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return mail.Ran(); }));
  const std::vector<std::string> args = mail.Arguments();
  // The arguments are joined into one text, so the checks don't depend on which argument carries
  // the address, the subject or the file.
  std::string all;
  for (const auto& a : args) all += a + "\n";
  EXPECT_NE(all.find("anna@berg.test"), std::string::npos) << all;
  EXPECT_NE(all.find("TimeListe "), std::string::npos) << all;
  EXPECT_NE(all.find("TimeListe-"), std::string::npos) << "the PDF is attached\n" << all;
  delete f;
}

// The employee works 10 + 4 = 14 hours at 187.5, which gives 14 x 187.5 = 2625.00. The "&" in the
// name is a character that XML must escape, so the comparison with the golden file covers that
// too.
TEST_F(TimesheetForms, TheSalaryViewListsTheMonthAndExportsOneEmployee) {
  const std::int32_t anna = Employee(12, "Anna", "Berg & Co", "anna@berg.test", 187.5);
  Period(anna, dec1_, 7, 17);
  Period(anna, dec1_ + 5, 8, 12);
  TScreenArgs a;
  auto* f = qobject_cast<TAnsattMndSalaryView*>(OpenScreen(AnsattMndSalaryViewScreen, nullptr, a));
  ASSERT_NE(f, nullptr);
  f->Period.CYear->setCurrentIndex(f->Period.CYear->findText("2025"));
  f->Period.CMonth->setCurrentIndex(11);
  Settle();
  ASSERT_EQ(f->View->LineCount(), 1);
  EXPECT_EQ(f->View->Cell(0, 3), "14.00") << "hours as hours.minutes";
  // The same column 3 that held the hours now holds the base salary, since the choice switches the
  // view to another set of columns.
  QTest::mouseClick(f->RBSalary, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->View->ViewCtl.OversiktNr, AnsattMonthView::Pay);
  EXPECT_EQ(f->View->ColumnTitle(3), "Base salary");
  EXPECT_EQ(f->View->Cell(0, 3), "2625.00");

  f->BtnExport->click();
  Settle();
  ASSERT_FALSE(f->LastExportFile().empty());
  EXPECT_NE(f->LastExportFile().find("SolvenarExport_Salay_01.12.2025-31.12.2025.xml"),
            std::string::npos);
  std::string xml = ReadFile(f->LastExportFile());
  // The time of export differs from run to run, so it is masked before the comparison. A DATE is
  // masked only when a TIME line follows it directly; other dates stay and are compared.
  xml = std::regex_replace(xml, std::regex("<DATE>\\d\\d\\.\\d\\d\\.\\d{4}</DATE>(\r\n    <TIME>)"),
                           "<DATE>##.##.####</DATE>$1");
  xml = std::regex_replace(xml, std::regex("<TIME>\\d\\d:\\d\\d</TIME>"), "<TIME>##:##</TIME>");
  const std::filesystem::path golden =
      std::filesystem::path(BRIM_SOURCE_ROOT) / "staff" / "tests" / "golden" / "SalaryExport.xml";
  // With BRIM_UPDATE_GOLDEN set to 1 the golden file is replaced by this output, so the comparison
  // below then matches its own result. Look through the changed file before keeping it.
  if (const char* u = std::getenv("BRIM_UPDATE_GOLDEN"); u && std::string(u) == "1") {
    std::ofstream out(golden, std::ios::binary);
    out << xml;
  }
  EXPECT_EQ(xml, ReadFile(golden.string()));

  // An employee gone since the list was made is left out and named.
  TAnsattRecord gone{};
  // The record is read and locked before it is deleted. The view is not rebuilt in between, so its
  // list still holds the employee when the export starts.
  ASSERT_TRUE(employees_.ReadAndLock(anna, &gone));
  ASSERT_TRUE(employees_.DeleteRecord(anna, 0, 0, 1, ""));
  std::string said;
  testsupport::AnswerMessage(mrOk, &said);
  f->BtnExport->click();
  Settle();
  EXPECT_NE(said.find("Left out of the export"), std::string::npos) << said;
  EXPECT_NE(said.find("12 Anna Berg & Co"), std::string::npos) << said;
  // A file is still written, just without an employee in it.
  EXPECT_EQ(ReadFile(f->LastExportFile()).find("<EMPLOYEE>"), std::string::npos);

  // Without an accounting system, and with one that takes no salary file.
  for (const auto& [type, text] :
       {std::pair<std::uint32_t, const char*>{kAccNone, "Economysystem not selected in system setup"},
        {kAccUniMicro, "Selected economysystem does not support salary export"}}) {
    // Both types must stop the export with their own message. LastExportFile has to be empty
    // afterwards, so the name from the earlier export may not linger.
    AccountingType = type;
    std::string box;
    testsupport::AnswerMessage(mrOk, &box);
    f->BtnExport->click();
    Settle();
    EXPECT_EQ(box, text);
    EXPECT_TRUE(f->LastExportFile().empty());
  }
}

}  // namespace
