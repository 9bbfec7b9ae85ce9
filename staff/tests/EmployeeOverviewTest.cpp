// The employee overview against a real StandInServer, driven as a user
// does: the filters and the search, the work periods and certificates each
// user may open, the employee file for the accounting system, mail to the
// desktop's mail program, SMS through a loopback gateway, combining two
// employees into one (and who may), the workers' "På arbeid" overview and
// the pickers' overview with its status filter; and the overview's rules
// that need no screen.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "records/codes/FKRecord.h"
#include "records/shell/MyUser.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/AnsattSertRecord.h"
#include "records/staff/CrewItemRecord.h"
#include "records/staff/HentingRecord.h"
#include "records/staff/WorkRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/StaffDialogs.h"
#include "staff/StaffScreens.h"
#include "staff/employees/AnsattBaseOversikt.h"
#include "staff/employees/EmployeeOverviewCalc.h"
#include "staff/overview/WorkOversikt.h"
#include "testsupport/AdminSession.h"
#include "testsupport/FakeMailProgram.h"
#include "testsupport/HttpTestServer.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/output/EditSms.h"
#include "ui/output/Melding.h"
#include "records/ui/MeldingRecord.h"
#include "testsupport/OverviewEdits.h"
#include "ui/output/SmsGateway.h"

namespace {

using testsupport::LineFps;
using testsupport::MarkLines;
using testsupport::Settle;

// ---------------------------------------------------------------------------
// Rules without a screen

TEST(EmployeeOverviewCalc, TheProjectNumberComesFromTheProjectField) {
  // The number is read only after "Prosjekt:fp=". The opening bracket may be missing and a blank
  // may precede the digits, and reading stops at the first other character, so "12,navn=Bru" gives
  // 12. Without the field, or without digits in it, the result is 0, which stands for no project.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"(Prosjekt:fp=77)", 77}, {"(Prosjekt:fp=12,navn=Bru)", 12}, {"Prosjekt:fp= 5)", 5},
      {"", 0},                  {"(Prosjekt:fp=)", 0},              {"(Prosjekt:77)", 0},
      {"fp=77", 0},             {"(Prosjekt:fp=abc)", 0},
  };
  for (const auto& [text, fp] : cases) EXPECT_EQ(ProjectFpOfFilter(text), fp) << text;
  // Project, department and area always keep their places between two bars, even when empty, so a
  // reader of the text can tell them apart by position. Blanks around a code are trimmed: " PAKK "
  // with no project and no area becomes "|PAKK|".
  EXPECT_EQ(EmployeeListFilter(77, "PAKK", "NORD"), "(Prosjekt:fp=77)|PAKK|NORD");
  EXPECT_EQ(EmployeeListFilter(0, " PAKK ", ""), "|PAKK|");
  // The comma at the end must not add a third number of 0.
  EXPECT_EQ(NumbersOfCommaText("12,7,"), (std::vector<std::int32_t>{12, 7}));
}

TEST(EmployeeOverviewCalc, TheAccountingLineHasTwentyFieldsInTheirPlaces) {
  // AccountingType is global and is put back straight after the call, ahead of the assertions,
  // since a failing ASSERT leaves the test at once and would skip it.
  const std::uint32_t saved = AccountingType;
  AccountingType = kAccUniMicro;
  auto a = std::make_unique<TAnsattRecord>();
  std::memset(a.get(), 0, sizeof *a);
  a->AnsattNr = 42;
  a->ForNavn.set("Kari");
  a->EtterNavn.set("Nordmann");
  // The last address line is split at the blank into postal code and place. The lines before it
  // are joined into one field.
  a->LocalAdresse.set("Storgata 1\r\nOppgang B\r\n3800 Bø");
  a->Mobil.set("912 34 567");
  a->Stilling.set("Pakker, sesong");
  a->BankKonto.set("1234.56.78901");
  a->AnsattFra = EncodeDayNumber(1, 3, 2024);
  const std::string line = EmployeeAccountingLine(*a);
  AccountingType = saved;
  std::vector<std::string> f;
  std::size_t at = 0;
  // Each field, the last one included, ends with a comma, so 20 commas mean 20 fields and nothing
  // may follow the final one. A comma inside a value would shift all later fields, which is why
  // "Pakker, sesong" must come out as "Pakker. sesong".
  for (std::size_t comma; (comma = line.find(',', at)) != std::string::npos; at = comma + 1)
    f.push_back(line.substr(at, comma - at));
  ASSERT_EQ(f.size(), 20u) << line;
  EXPECT_EQ(line.back(), ',');
  EXPECT_EQ(f[0], "20");
  EXPECT_EQ(f[1], "42");
  EXPECT_EQ(f[2], "Kari Nordmann");
  EXPECT_EQ(f[3], "Storgata 1. Oppgang B");  // the ", " of the address becomes ". "
  EXPECT_EQ(f[4], "3800");
  EXPECT_EQ(f[5], "Bø");
  EXPECT_EQ(f[6], "912 34 567");
  EXPECT_FALSE(f[7].empty());
  for (int i = 9; i <= 13; ++i) EXPECT_EQ(f[static_cast<std::size_t>(i)], "") << i;
  EXPECT_EQ(f[14], "Pakker. sesong");
  EXPECT_EQ(f[15], "0");
  EXPECT_EQ(f[16], "0");
  EXPECT_EQ(f[17], "");
  EXPECT_EQ(f[18], "1234.56.78901");
  EXPECT_EQ(f[19], "");
}

// ---------------------------------------------------------------------------
// The overview against the stand-in

class EmployeeOverview : public testsupport::AdminSession {
 protected:
  // Tables that the tests touch, directly or through the server's combining of employees. UseTable
  // also takes the global table pointer that the screens work through, while the rest are just
  // added to the list. The document links have no record type here, so that table is a plain
  // TdbView given a name and a record size.
  void AddTables() override {
    TableList.Add(&users_);
    UseTable(dBFK, codes_);
    UseTable(dBAnsatt, employees_);
    UseTable(dBWork, periods_);
    UseTable(dBAnsattItem, items_);
    UseTable(dBAnsattSert, certs_);
    TableList.Add(&docLinks_);
    TableList.Add(&melding_);
  }
  // Saves the global user and version data before changing them, since tests alter rights freely.
  // The starting user has staff administration and may send SMS. The desktop opener and the screen
  // observer are replaced by recorders, so no folder opens on the desktop and tests can see what
  // was asked for.
  void AfterBind() override {
    RegisterStaff();
    savedUser_ = CurrentUser;
    savedVersion_ = VersionInfo;
    VersionInfo.CustomerText = "Fruktlaget";
    CurrentUser.AccessArea28 = true;
    CurrentUser.MaySendSms = true;
    SetDesktopOpener([this](const QUrl& Url) {
      shown_.push_back(Url.toString().toStdString());
      return true;
    });
    SetScreenObserver([this](const std::string& Name, bool, QWidget*) { opened_.push_back(Name); });
  }
  // The forms are closed first, while the tables and the user they work with are still in place.
  // The opener and the observer hold a pointer to this fixture, and the certificate screen
  // registered by one test refers to that test's local map, so all three must be removed before a
  // later test can call them. The other lines undo globals that tests switch on.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    SetScreenObserver(nullptr);
    SetDesktopOpener({});
    CurrentUser = savedUser_;
    VersionInfo = savedVersion_;
    AccountingType = 0;
    StaffUsesBusinessAreas = false;
    RegisterScreen("TAnsattSertOversikt", nullptr);
  }

  // Writes an employee and returns the record number, which is what the views and links use; it is
  // not the employee number Nr. The defaults are status 1, employment type 1 and department PAKK.
  // Fill runs last before the write, so it can replace any of them.
  std::int32_t Employee(std::int32_t Nr, const char* First, const char* Last,
                        const std::function<void(TAnsattRecord&)>& Fill = nullptr) {
    auto a = std::make_unique<TAnsattRecord>();
    std::memset(a.get(), 0, sizeof *a);
    employees_.InitRecord(a.get());
    a->AnsattNr = Nr;
    a->ForNavn.set(First);
    a->EtterNavn.set(Last);
    a->Status = 1;
    a->Forhold = 1;
    a->Avd.set("PAKK");
    if (Fill) Fill(*a);
    EXPECT_TRUE(employees_.WriteRecord(a.get())) << First;
    return a->Header.RecNo;
  }

  // The code doubles as its own name. A code must be written before the overview opens if the test
  // is to choose it in a combo.
  void Code(const char* Category, const char* Code) {
    auto r = std::make_unique<TFKRecord>();
    codes_.InitRecord(r.get());
    r->Category.set(Category);
    r->Code.set(Code);
    r->Name.set(Code);
    EXPECT_TRUE(codes_.WriteRecord(r.get()));
  }

  // Opens a screen by name as the menus do.
  template <class TForm>
  TForm* Open(const std::string& Screen, std::int16_t ViewType, std::int32_t P2 = 0,
              const std::string& Text = "") {
    // The cast gives null when the registry makes no form or one of another type. As the function
    // returns a pointer it can't use ASSERT, so it reports the failure and returns null; the
    // caller must check with ASSERT_NE before using the form.
    TScreenArgs a;
    a.ViewType = ViewType;
    a.ViewNo = 1;
    a.P1 = 1;
    a.P2 = P2;
    a.Text = Text;
    auto* form = dynamic_cast<TForm*>(OpenScreen(Screen, nullptr, a));
    EXPECT_NE(form, nullptr) << Screen;
    if (form) {
      Settle();
      EXPECT_TRUE(testsupport::WaitUntil([form] { return form->isVisible(); }));
    }
    return form;
  }

  // AtWork travels as P2: 0 lists the employees in general, 1 just those clocked in. Text is the
  // starting filter in the form that EmployeeListFilter builds.
  TAnsattWorkerOversikt* OpenWorkers(std::int32_t AtWork = 0, const std::string& Text = "") {
    return Open<TAnsattWorkerOversikt>("TAnsattWorkerOversikt", AnsattView::List, AtWork, Text);
  }

  // A mouse click on a disabled button does nothing and raises no error, so the state is checked
  // first to make the cause plain. A failed ASSERT here leaves Click, not the calling test.
  static void Click(QWidget* Button) {
    ASSERT_TRUE(Button->isVisible());
    ASSERT_TRUE(Button->isEnabled());
    QTest::mouseClick(Button, Qt::LeftButton);
    QApplication::processEvents();
  }

  // The record numbers listed, sorted.
  static std::vector<std::int32_t> Listed(TView& View) {
    // For checks of which employees are listed, whatever their order. Where the order itself
    // matters the tests use LineFps directly.
    std::vector<std::int32_t> fps = LineFps(View);
    std::sort(fps.begin(), fps.end());
    return fps;
  }

  // The password is made from the code, and the tests that log in as the user build it the same
  // way. Level and the staff-administration right are set independently, so each can be tested
  // without the other.
  void AddUser(const std::string& Code, std::int32_t Level, bool StaffAdmin) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set(Code);
    u->Password.set("pw-" + Code);
    u->Name.set("User " + Code);
    u->Level = Level;
    if (StaffAdmin) SetUserAccess(*u, AnsattAdminArea, true);
    ASSERT_TRUE(users_.WriteRecord(u.get())) << Code;
  }

  TdbView users_{nullptr, "USER", CatalogRecordSize("USER")};
  TdBFK codes_{nullptr};
  TdBAnsatt employees_{nullptr};
  TdBWork periods_{nullptr};
  TdBAnsattItem items_{nullptr};
  TdBAnsattSert certs_{nullptr};
  TdbView docLinks_{nullptr, "AnsattDocLink", AnsattDocLinkRecordSize};
  TdBMelding melding_{nullptr};
  // The saved user and version data go back in BeforeClose. shown_ collects the addresses handed
  // to the desktop and opened_ the names of the screens opened, both in order of the calls.
  TCurrentUser savedUser_{};
  TVersionInfo savedVersion_{};
  std::vector<std::string> shown_;
  std::vector<std::string> opened_;
};

TEST_F(EmployeeOverview, TheFiltersNarrowTheListAndTheProjectGoesBackInEveryRequest) {
  for (const char* c : {"PAKK", "LAGER"}) Code("AD", c);
  for (const char* c : {"NORD", "SOR"}) Code("A1", c);
  const std::int32_t kari = Employee(12, "Kari", "Nordmann", [](TAnsattRecord& a) {
    a.Area.set("NORD");
  });
  const std::int32_t ola = Employee(7, "Ola", "Hansen", [](TAnsattRecord& a) {
    a.Avd.set("LAGER");
    a.Status = 2;
    a.Forhold = 3;
  });
  const std::int32_t per = Employee(30, "Per", "Dal", [](TAnsattRecord& a) { a.Area.set("SOR"); });
  const std::int32_t liv = Employee(3, "Liv", "Berg", [](TAnsattRecord& a) { a.Status = 6; });
  {
    auto a = std::make_unique<TAnsattRecord>();
    // Per is the one employee clocked in, which is what the at-work steps below rely on.
    bool wasIn = false;
    ASSERT_TRUE(employees_.ClockIn(per, "", wasIn, *a));
  }
  // Must be set before the overview opens, where the area combo is then expected to be visible.
  StaffUsesBusinessAreas = true;

  // Department PAKK leaves Ola out from the start, as he is in LAGER. The other three come by
  // employee number: 3, 12, 30.
  TAnsattWorkerOversikt* o = OpenWorkers(0, "(Prosjekt:fp=77)|PAKK|");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(LineFps(*o->View), (std::vector<std::int32_t>{liv, kari, per}));  // by number
  EXPECT_EQ(o->View->ViewCtl.AStr, "(Prosjekt:fp=77)|PAKK|");
  EXPECT_TRUE(o->FKArea->isVisible());
  EXPECT_TRUE(o->CJobb->isVisible());
  EXPECT_FALSE(o->BtnSkiftAktivitet->isVisible());

  // One change of the combos with the lines and the filter text expected after it. Steps aren't
  // independent: each starts from the choices that the earlier ones left, so moving or removing
  // one changes what the later ones should list.
  struct Step {
    const char* what;
    std::function<void()> choose;
    std::vector<std::int32_t> listed;
    std::string filter;
  };
  // The project has no combo of its own, so nothing on the screen would bring it back if a new
  // request dropped it; that is why each expected filter begins with it. Status, type and at-work
  // choices don't appear in this text, and only department and area change it.
  const Step steps[] = {
      {"at work", [o] { testsupport::ChooseIndex(o->CJobb, 1); }, {per}, "(Prosjekt:fp=77)|PAKK|"},
      {"not at work", [o] { testsupport::ChooseIndex(o->CJobb, 2); }, {kari, liv},
       "(Prosjekt:fp=77)|PAKK|"},
      {"left", [o] { testsupport::ChooseIndex(o->CStatus, 6); }, {liv}, "(Prosjekt:fp=77)|PAKK|"},
      {"every status, area north",
       [o] {
         testsupport::ChooseIndex(o->CStatus, 0);
         testsupport::ChooseIndex(o->CJobb, 0);
         testsupport::ChooseCode(o->FKArea, "NORD");
       },
       {kari}, "(Prosjekt:fp=77)|PAKK|NORD"},
      {"warehouse, every area",
       [o] {
         testsupport::ChooseCode(o->FKArea, "");
         testsupport::ChooseCode(o->FKAvd, "LAGER");
       },
       {ola}, "(Prosjekt:fp=77)|LAGER|"},
      {"vicars of the warehouse", [o] { testsupport::ChooseIndex(o->CType, 3); }, {ola},
       "(Prosjekt:fp=77)|LAGER|"},
      {"employed of the warehouse", [o] { testsupport::ChooseIndex(o->CType, 1); }, {},
       "(Prosjekt:fp=77)|LAGER|"},
  };
  for (const Step& s : steps) {
    s.choose();
    Settle();
    // Listed returns sorted record numbers, so the expected ones are sorted too; the table above
    // can then name them in any order.
    std::vector<std::int32_t> expected = s.listed;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listed(*o->View), expected) << s.what;
    EXPECT_EQ(o->View->ViewCtl.AStr, s.filter) << s.what;
  }

  // Refresh keeps the choices; the search brings the hits to the top.
  testsupport::ChooseIndex(o->CType, 0);
  testsupport::ChooseCode(o->FKAvd, "");
  Settle();
  EXPECT_EQ(Listed(*o->View), (std::vector<std::int32_t>{kari, ola, per, liv}));
  o->ESearch->setFocus();
  QTest::keyClicks(o->ESearch, "Dal");
  Settle();
  // The hit moves to the first line and is the one line selected, while the others stay in the
  // list: after the refresh there are still four.
  EXPECT_EQ(o->View->LineFp(0), per);
  EXPECT_TRUE(o->View->IsSelected(0));
  EXPECT_EQ(o->View->SelectedCount(), 1);
  Click(o->BtnUpdate);
  EXPECT_EQ(o->View->LineCount(), 4);
}

TEST_F(EmployeeOverview, WorkAndCertificatesOpenByTheUsersRights) {
  const std::int32_t own = Employee(12, "Kari", "Nordmann");
  const std::int32_t other = Employee(7, "Ola", "Hansen", [](TAnsattRecord& a) {
    a.Avd.set("LAGER");
    a.Mobil.set("41234567");
  });
  std::map<std::string, TScreenArgs> certificates;
  // Stands in for the certificate screen and keeps the arguments it was opened with, so the
  // caption, the keys and the flags can be checked without the real form. The window deletes
  // itself when closed, as it has no other owner to rely on once its parent is gone.
  RegisterScreen("TAnsattSertOversikt", [&certificates](QWidget* Owner, const TScreenArgs& a) {
    certificates["last"] = a;
    auto* w = new QWidget(Owner, Qt::Window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    return w;
  });
  // Rights of the user, the line clicked and the buttons expected. Work and certificates open on
  // the user's own line, with the right for that area, with staff administration, or from level
  // 10; one of these is enough.
  struct Case {
    const char* who;
    std::int32_t level;
    bool admin, work, cert;
    std::int32_t line;
    bool workOn, certOn;
  };
  const Case cases[] = {
      {"level 5, another's line", 5, false, false, false, other, false, false},
      {"level 5, own line", 5, false, false, false, own, true, true},
      {"level 5 with the work right", 5, false, true, false, other, true, false},
      {"level 5 with the certificate right", 5, false, false, true, other, false, true},
      {"level 5 with the staff-administration right", 5, true, false, false, other, true, true},
      {"level 10", 10, false, false, false, other, true, true},
  };
  // The rights are set before the overview is opened, and it is closed at the end of each round,
  // so every case gets a form made under its own rights.
  for (const Case& c : cases) {
    CurrentUser.Level = c.level;
    CurrentUser.AccessArea28 = c.admin;
    CurrentUser.AccessArea29 = c.work;
    CurrentUser.AccessArea30 = c.cert;
    CurrentUser.EmployeeRecNo = own;
    TAnsattWorkerOversikt* o = OpenWorkers();
    ASSERT_NE(o, nullptr);
    testsupport::ClickLine(*o->View, c.line);
    EXPECT_EQ(o->BtnWork->isEnabled(), c.workOn) << c.who;
    EXPECT_EQ(o->BtnSert->isEnabled(), c.certOn) << c.who;
    // Stricter than BtnWork: the timesheets follow the work right alone, so staff administration
    // or level 10 without it leaves the button off. The accounting and tools buttons likewise
    // follow staff administration, and level 10 doesn't bring them out.
    EXPECT_EQ(o->BtnTimelister->isEnabled(), c.work) << c.who;
    EXPECT_EQ(o->BtnAccounting->isVisible(), c.admin) << c.who;
    EXPECT_EQ(o->BtnTools->isVisible(), c.admin) << c.who;
    // Nothing marked: only the position certificates, for those with rights.
    o->View->UnselectAll();
    // Called directly after the marks are cleared, so the buttons are judged again for an empty
    // selection. The line's owner no longer counts, hence the own-line case loses the certificate
    // button as well.
    o->SelectionChanged();
    EXPECT_FALSE(o->BtnWork->isEnabled()) << c.who;
    EXPECT_EQ(o->BtnSertStilling->isEnabled(), c.admin || c.cert || c.level > 9) << c.who;
    o->close();
    Settle();
  }

  // The own employee's work and certificates, as a level-5 user in another
  // department.
  CurrentUser.Level = 5;
  CurrentUser.AccessArea28 = CurrentUser.AccessArea29 = CurrentUser.AccessArea30 = false;
  CurrentUser.EmployeeRecNo = own;
  // Kari is in PAKK, so the user's department differs from hers although the line is the user's
  // own. That decides the NoAddCopyDelete flag checked further down.
  CurrentUser.DepartmentCode.set("LAGER");
  TAnsattWorkerOversikt* o = OpenWorkers();
  ASSERT_NE(o, nullptr);
  testsupport::ClickLine(*o->View, own);
  Click(o->BtnWork);
  // The work overview is tied to one employee, so it offers no employee lookup, and it starts with
  // the period from seven days ago to today.
  TWorkOversikt* work = o->LastWorkOverview();
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(work->EmployeeFp(), own);
  EXPECT_FALSE(work->LookupAnsatt->isVisible());
  EXPECT_EQ(work->Date2->GetDayNumber(), TodayDayNumber());
  EXPECT_EQ(work->Date1->GetDayNumber(), TodayDayNumber() - 7);

  // Closing the work overview fetches the employee's line again.
  {
    auto a = std::make_unique<TAnsattRecord>();
    // Changes the employee behind the open list. The list must still show the old line at first;
    // otherwise the later check could not tell that closing the work overview is what fetched the
    // new one.
    ASSERT_TRUE(employees_.ReadAndLock(own, a.get()));
    a->Mobil.set("99887766");
    ASSERT_TRUE(employees_.WriteRecord(a.get()));
  }
  EXPECT_EQ(testsupport::LineOf(*o->View, own).find("99887766"), std::string::npos);
  work->CloseBtn->click();
  // The line is fetched after the close through the event loop, so the text is polled, with Settle
  // letting pending work run in each round.
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    Settle();
    return testsupport::LineOf(*o->View, own).find("99887766") != std::string::npos;
  }));

  testsupport::ClickLine(*o->View, own);
  Click(o->BtnSert);
  ASSERT_EQ(certificates.count("last"), 1u);
  const TScreenArgs& a = certificates["last"];
  EXPECT_EQ(a.Table, dBAnsattSert);
  EXPECT_EQ(a.ViewType, 1003);
  EXPECT_EQ(a.ViewNo, 1004);
  EXPECT_EQ(a.P2, own);
  EXPECT_NE(a.Caption.find("Certificates and courses for Kari Nordmann"), std::string::npos);
  // Another department than the user's: no adding, copying or deleting.
  EXPECT_TRUE(a.Has("NoAddCopyDelete"));
  EXPECT_NE(std::find(opened_.begin(), opened_.end(), "TAnsattSertOversikt"), opened_.end());
}

TEST_F(EmployeeOverview, TheAccountingFileTakesTheMarkedEmployeesOnlyForType3) {
  const std::int32_t kari = Employee(12, "Kari", "Nordmann", [](TAnsattRecord& a) {
    a.LocalAdresse.set("Storgata 1\r\n3800 Bø");
    a.BankKonto.set("1234.56.78901");
  });
  const std::int32_t ola = Employee(7, "Ola", "Hansen");
  Employee(30, "Per", "Dal");
  TAnsattWorkerOversikt* o = OpenWorkers();
  ASSERT_NE(o, nullptr);
  const QDir salary(QString::fromStdString(LocalPath("SALARY")));

  // Another accounting system: the corrected message and no file.
  AccountingType = kAccSolvenar;
  // Two of three employees are marked, so the file must also prove that the unmarked Per is left
  // out.
  MarkLines(*o->View, {kari, ola});
  o->SelectionChanged();
  std::string said;
  testsupport::AnswerMessage(mrOk, &said);
  Click(o->BtnAccounting);
  EXPECT_NE(said.find("Valgt økonomisystem støtter ikke eksport av ansatte"), std::string::npos)
      << said;
  // The folder may be missing altogether, which is as good as empty: a refused export must leave
  // no file and show nothing on the desktop.
  EXPECT_TRUE(!salary.exists() || salary.entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(shown_.empty());

  // Changed while the same overview stays open with the same marks, so the system is looked up at
  // the click and not when the form is made.
  AccountingType = kAccUniMicro;
  Click(o->BtnAccounting);
  ASSERT_TRUE(salary.exists());
  const QStringList files = salary.entryList({"Ansatte_*.csv"}, QDir::Files);
  ASSERT_EQ(files.size(), 1);
  // The file is in code page 1252, where "ø" is a single byte; it is turned into UTF-8 before it
  // is compared with the literals here.
  const std::string text =
      Cp1252ToUtf8(work_.read("SALARY/" + files[0].toStdString()));
  // Ola comes first with number 7, though Kari was named first when marking. After his name stands
  // the comma that ends it, then four more for the empty address, postal code, place and mobile
  // number.
  EXPECT_EQ(text.substr(0, 20), "20,7,Ola Hansen,,,,,") << text;
  EXPECT_NE(text.find("\r\n20,12,Kari Nordmann,Storgata 1,3800,Bø,"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_EQ(shown_.size(), 1u);  // the folder is shown
}

TEST_F(EmployeeOverview, MailGoesToTheDesktopWithTheAddressesAsBlindCopies) {
  const std::int32_t kari =
      Employee(12, "Kari", "Nordmann", [](TAnsattRecord& a) { a.Email.set("kari@example.no"); });
  const std::int32_t ola =
      Employee(7, "Ola", "Hansen", [](TAnsattRecord& a) { a.Email.set("ola@example.no"); });
  const std::int32_t per = Employee(30, "Per", "Dal");
  testsupport::FakeMailProgram mail;
  mail.Install();
  TAnsattWorkerOversikt* o = OpenWorkers();
  ASSERT_NE(o, nullptr);

  // Per has no address. Marked alone he gives the message and no mail program is started; marked
  // with the others below he is passed over and the mail still goes out.
  MarkLines(*o->View, {per});
  o->SelectionChanged();
  std::string said;
  testsupport::AnswerMessage(mrOk, &said);
  Click(o->BtnEmail);
  EXPECT_NE(said.find("No email addresses found"), std::string::npos) << said;
  EXPECT_FALSE(mail.Ran());

  MarkLines(*o->View, {kari, ola, per});
  o->SelectionChanged();
  Click(o->BtnEmail);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return mail.Ran(); }));
  const std::vector<std::string> args = mail.Arguments();
  std::vector<std::string> bcc;
  // An address is the argument right after "--bcc". The loop stops one short of the end so that
  // looking at the next argument stays within the list. Blind copies keep the employees from
  // seeing each other's addresses, so no "--cc" may occur.
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--bcc") bcc.push_back(args[i + 1]);
  EXPECT_EQ(bcc, (std::vector<std::string>{"kari@example.no", "ola@example.no"}));
  EXPECT_EQ(std::count(args.begin(), args.end(), std::string("--cc")), 0);
  // The customer's name comes from VersionInfo.CustomerText, set in AfterBind.
  EXPECT_NE(std::find(args.begin(), args.end(), "Fra Fruktlaget"), args.end());
}

TEST_F(EmployeeOverview, SmsGoesThroughTheGatewayAndIsLogged) {
  testsupport::THttpTestServer gateway;
  // The settings point at the loopback server over plain http and must be written and loaded
  // before anything is sent. The reply is queued in advance too, so the server has an answer ready
  // when the request comes.
  work_.write("CONFIG\\Sms.cfg", "GatewayHost=" + gateway.HostAndPort() +
                                      "\r\nGatewayScheme=http\r\nUserName=coop\r\nPassword=pw\r\n"
                                      "PartnerID=7\r\nPlatformID=P\r\n");
  LoadSmsSettingsFile();
  gateway.Script(testsupport::THttpTestServer::Reply(
      "200 OK",
      "[{\"messageId\":\"id0\",\"refId\":\"0\",\"resultCode\":1005,\"message\":\"Queued\","
      "\"smsCount\":1}]"));
  const std::int32_t kari =
      Employee(12, "Kari", "Nordmann", [](TAnsattRecord& a) { a.Mobil.set("91234567"); });
  const std::int32_t per = Employee(30, "Per", "Dal");
  TAnsattWorkerOversikt* o = OpenWorkers();
  ASSERT_NE(o, nullptr);

  // Without a valid number: the message and no SMS editor.
  MarkLines(*o->View, {per});
  o->SelectionChanged();
  std::string said;
  testsupport::AnswerMessage(mrOk, &said);
  Click(o->BtnSMS);
  EXPECT_NE(said.find("No valid telephone numbers found"), std::string::npos) << said;
  EXPECT_TRUE(testsupport::OpenWindows<TEditSMS>().empty());

  // Per is marked as well but has no number, so the caption must say 1 recipient and not 2.
  MarkLines(*o->View, {kari, per});
  o->SelectionChanged();
  std::string caption;
  testsupport::WhenModal<TEditSMS>([&](TEditSMS* d) {
    caption = d->windowTitle().toStdString();
    QTest::keyClicks(d->Memo1, "Møte kl 8");
    QTest::mouseClick(d->BtnSend, Qt::LeftButton);
  });
  Click(o->BtnSMS);
  Settle();
  EXPECT_EQ(caption, "Send SMS to 1 recipients");
  ASSERT_EQ(gateway.Requests().size(), 1u);
  EXPECT_NE(gateway.Requests()[0].Body.find("91234567"), std::string::npos);
  // The send is logged in the message table.
  TStrFpList log;
  ASSERT_TRUE(melding_.RequestList(0, 1, 1, 0, 0, 0, "", log, false));
  ASSERT_EQ(log.Count(), 1);
  auto m = std::make_unique<TMeldingRecord>();
  ASSERT_TRUE(melding_.GetRecord(log.GetFp(0), m.get()));
  // The stored text is in code page 1252, so the "ø" of "Møte" would not match without the
  // conversion. The phone number is plain digits and is compared as it stands.
  EXPECT_NE(Cp1252ToUtf8(std::string(m->MessageText)).find("Møte kl 8"), std::string::npos);
  EXPECT_NE(std::string(m->Recipients).find("91234567"), std::string::npos);
  EXPECT_EQ(m->SentBy.get(), CurrentUser.Name.get());
}

TEST_F(EmployeeOverview, TwoEmployeesCombineIntoTheOneKept) {
  const std::int32_t keep = Employee(12, "Kari", "Nordmann");
  const std::int32_t other = Employee(112, "Kari", "Nordman");
  const std::int32_t third = Employee(30, "Per", "Dal");
  // The duplicate's work periods, certificate, procedure link and item.
  std::vector<std::int32_t> periods;
  // One period today and one yesterday, both with the duplicate's number 112 beside the link.
  // Combining has to change that copy too, not just the link.
  for (int d = 0; d < 2; ++d) {
    auto w = std::make_unique<TWorkRecord>();
    periods_.InitRecord(w.get());
    w->AnsattFp = other;
    w->AnsattNr = 112;
    w->Dato = TodayDayNumber() - d;
    ASSERT_TRUE(periods_.WriteRecord(w.get()));
    periods.push_back(w->Header.RecNo);
  }
  auto cert = std::make_unique<TAnsattSertRecord>();
  certs_.InitRecord(cert.get());
  cert->Header.LinkKey1 = other;
  cert->Tittel.set("Truck");
  ASSERT_TRUE(certs_.WriteRecord(cert.get()));
  auto item = std::make_unique<TCrewItemRecord>();
  items_.InitRecord(item.get());
  item->AnsattFp = other;
  item->Artikkel.set("Vernesko");
  ASSERT_TRUE(items_.WriteRecord(item.get()));
  // The link record is handled as raw bytes: the employee's record number lies directly after the
  // header, and the record's own number is read out of the header once the write has filled it in.
  std::string link(static_cast<std::size_t>(AnsattDocLinkRecordSize), '\0');
  docLinks_.InitRecord(link.data());
  std::memcpy(link.data() + sizeof(TRecordHeader), &other, sizeof other);
  ASSERT_TRUE(docLinks_.WriteRecord(link.data()));
  std::int32_t linkFp = 0;
  std::memcpy(&linkFp, link.data() + offsetof(TRecordHeader, RecNo), sizeof linkFp);

  TAnsattWorkerOversikt* o = OpenWorkers();
  ASSERT_NE(o, nullptr);

  // One or three marked: the warning, no dialog.
  for (const std::vector<std::int32_t>& marked :
       {std::vector<std::int32_t>{keep}, std::vector<std::int32_t>{keep, other, third}}) {
    MarkLines(*o->View, marked);
    std::string said;
    testsupport::AnswerMessage(mrOk, &said);
    // The menu is looked at after the click on the tools button, and the action is then triggered
    // by its object name, so the wording of the menu plays no part.
    Click(o->BtnTools);
    ASSERT_NE(o->ToolsMenu, nullptr);
    o->ToolsMenu->findChild<QAction*>("ActCombine")->trigger();
    Settle();
    EXPECT_NE(said.find("You must select at two items to combine"), std::string::npos) << said;
  }

  MarkLines(*o->View, {keep, other});
  // The starting values are the opposite of what is expected, so a dialog that never opens fails
  // the checks below instead of passing them by accident.
  bool okAtFirst = true, okAfterChoice = false;
  int listed = 0;
  testsupport::WhenModal<TDlgCombineData>([&](TDlgCombineData* d) {
    okAtFirst = d->BtnOK->isEnabled();
    listed = d->List->LineCount();
    // OK stays off until a line is chosen, because the choice decides which of the two employees
    // survives: the chosen one is kept and the other is merged into it.
    testsupport::ClickLine(*d->List, keep);
    okAfterChoice = d->BtnOK->isEnabled();
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  std::string said;
  // Set up before the tools menu is used: the message with the count comes up after the dialog
  // closes, within the same chain of calls.
  testsupport::AnswerMessage(mrOk, &said);
  Click(o->BtnTools);
  o->ToolsMenu->findChild<QAction*>("ActCombine")->trigger();
  Settle();
  EXPECT_FALSE(okAtFirst);
  EXPECT_TRUE(okAfterChoice);
  EXPECT_EQ(listed, 2);
  // Two work periods, one certificate, one item and one document link make 5.
  EXPECT_EQ(o->LastCombineCount(), 5);
  EXPECT_NE(said.find("5 work/sertificates/procedures/items relinked"), std::string::npos) << said;

  // The server moved everything and the duplicate is gone.
  for (std::int32_t fp : periods) EXPECT_EQ(Stored<TWorkRecord>(periods_, fp).AnsattFp, keep);
  EXPECT_EQ(Stored<TWorkRecord>(periods_, periods[0]).AnsattNr, 12);
  EXPECT_EQ(Stored<TAnsattSertRecord>(certs_, cert->Header.RecNo).Header.LinkKey1, keep);
  EXPECT_EQ(Stored<TCrewItemRecord>(items_, item->Header.RecNo).AnsattFp, keep);
  // The name was never set on the item when it was written, so it shows that the server fills in
  // the kept employee's name along with the link.
  EXPECT_EQ(Stored<TCrewItemRecord>(items_, item->Header.RecNo).AnsattNavn.get(),
            "Kari Nordmann");
  std::string storedLink(static_cast<std::size_t>(AnsattDocLinkRecordSize), '\0');
  ASSERT_TRUE(link_->ReadRecord(docLinks_.TableNo, linkFp, 0, storedLink.data(),
                                static_cast<std::int32_t>(storedLink.size())));
  std::int32_t linked = 0;
  std::memcpy(&linked, storedLink.data() + sizeof(TRecordHeader), sizeof linked);
  EXPECT_EQ(linked, keep);
  // Bit 0 of Flags marks a live record: cleared on the duplicate, still set on the employee kept.
  EXPECT_EQ(Stored<TAnsattRecord>(employees_, other).Header.Flags & 1, 0);
  EXPECT_EQ(Stored<TAnsattRecord>(employees_, keep).Header.Flags & 1, 1);

  // The overview: the duplicate's line gone, the kept one current.
  EXPECT_EQ(Listed(*o->View), (std::vector<std::int32_t>{keep, third}));
  // The kept employee is also the current and single selected line, so the next command works on
  // it and not on the line that has gone.
  EXPECT_EQ(o->View->CurrentFp(), keep);
  EXPECT_EQ(o->View->SelectedCount(), 1);
}

TEST_F(EmployeeOverview, CombiningNeedsTheStaffAdministrationRightOrLevel9) {
  const std::int32_t keep = Employee(12, "Kari", "Nordmann");
  AddUser("clerk8", 8, false);
  AddUser("staff6", 6, true);
  AddUser("boss9", 9, false);
  struct Case {
    const char* code;
    bool allowed;
  };
  // The two allowed users isolate the two grounds: staff6 has the right at a level below 9, and
  // boss9 has the level without the right. clerk8 is one level short and has neither.
  const Case cases[] = {{"clerk8", false}, {"staff6", true}, {"boss9", true}};
  std::int32_t nr = 200;
  for (const Case& c : cases) {
    // A fresh duplicate with one work period for each user, since a combining that is allowed uses
    // the duplicate up.
    const std::int32_t other = Employee(++nr, "Kari", "Dublett");
    auto w = std::make_unique<TWorkRecord>();
    periods_.InitRecord(w.get());
    w->AnsattFp = other;
    ASSERT_TRUE(periods_.WriteRecord(w.get()));
    std::int32_t i1 = keep, i2 = other;
    bool answered = false;
    std::int32_t result = 0;
    // The request goes straight to the server, past the screen, so it is the server's own check of
    // rights that is tested. The result is copied inside the call, while the session of that user
    // is still the one in use.
    ASSERT_TRUE(AsUser(c.code, std::string("pw-") + c.code, [&] {
      answered = dBLink->QueryI2(employees_.TableNo, AnsattFn::Combine, i1, i2);
      result = dBLink->LastQueryResult;
    }));
    EXPECT_EQ(answered && result > 0, c.allowed) << c.code;
    // A refusal must also leave the period where it was. When allowed, i1 comes back as the number
    // of records moved, here the one period; it went in as the record number to keep.
    EXPECT_EQ(Stored<TWorkRecord>(periods_, w->Header.RecNo).AnsattFp, c.allowed ? keep : other)
        << c.code;
    if (c.allowed) {
      EXPECT_EQ(i1, 1) << c.code;
    }
  }
  // Nor does the server combine an employee with itself.
  std::int32_t i1 = keep, i2 = keep;
  EXPECT_FALSE(dBLink->QueryI2(employees_.TableNo, AnsattFn::Combine, i1, i2) &&
               dBLink->LastQueryResult > 0);
}

TEST_F(EmployeeOverview, AtWorkHidesTheAtWorkChoiceAndChangesTheActivity) {
  Code("WT", "PAKKING");
  Code("WT", "SORTERING");
  const std::int32_t per = Employee(30, "Per", "Dal");
  const std::int32_t kari = Employee(12, "Kari", "Nordmann");
  {
    auto a = std::make_unique<TAnsattRecord>();
    bool wasIn = false;
    // The global activity is set for the clock-in and cleared right after, so the later change has
    // to get its activity from the dialog.
    CurrentActivity = "PAKKING";
    ASSERT_TRUE(employees_.ClockIn(per, "PAKKING", wasIn, *a));
    CurrentActivity.clear();
  }
  CurrentUser.Level = 6;
  TAnsattWorkerOversikt* o = OpenWorkers(1);
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(o->CJobb->isVisible());
  EXPECT_TRUE(o->BtnSkiftAktivitet->isVisible());
  // Kari never clocked in, so the list opened with 1 leaves her out.
  EXPECT_EQ(LineFps(*o->View), (std::vector<std::int32_t>{per}));
  (void)kari;

  MarkLines(*o->View, {per});
  o->SelectionChanged();
  testsupport::WhenModal<TAnsattChangeActivity>([](TAnsattChangeActivity* d) {
    testsupport::ChooseCode(d->FKActivity, "SORTERING");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  Click(o->BtnSkiftAktivitet);
  Settle();
  std::int32_t open = 0;
  // The activity is read from whichever period is open now, as the change may have started a new
  // one. Per is still at work afterwards, so his line must remain in the list.
  ASSERT_TRUE(periods_.CurrentPeriodOf(per, open));
  ASSERT_GT(open, 0);
  EXPECT_EQ(TrimText(Stored<TWorkRecord>(periods_, open).Activity.get()), "SORTERING");
  EXPECT_EQ(LineFps(*o->View), (std::vector<std::int32_t>{per}));
}

TEST_F(EmployeeOverview, ThePickersOverviewShowsActivePickersUntilAnotherStatusIsChosen) {
  const std::int32_t grower = 501;
  auto picker = [&](std::int32_t Nr, const char* Name, std::int32_t Status, std::int32_t Hired) {
    return Employee(Nr, Name, "Plukker", [=](TAnsattRecord& a) {
      a.Status = Status;
      a.HiredByFp = Hired;
    });
  };
  const std::int32_t active = picker(1, "Anna", 1, grower);
  const std::int32_t gone = picker(2, "Bo", 6, grower);
  const std::int32_t holiday = picker(3, "Cia", 2, grower);
  // Dan has the active status but belongs to grower 502, so he must be missing from every list
  // below, even the one with all statuses.
  picker(4, "Dan", 1, grower + 1);  // another grower's

  auto* o = Open<TAnsattPickerOversikt>("TAnsattPickerOversikt", HentingView::PickersOfGrower,
                                        grower);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->MedlemFp(), grower);
  EXPECT_TRUE(o->CStatus->isVisible());
  EXPECT_FALSE(o->CJobb->isVisible());
  EXPECT_FALSE(o->FKAvd->isVisible());
  // The pickers' overview starts with status 1 chosen, so Bo and Cia are hidden until another
  // status is picked. The grower goes to the server in L1 and the status in L3.
  EXPECT_EQ(o->CStatus->currentIndex(), 1);
  EXPECT_EQ(Listed(*o->View), (std::vector<std::int32_t>{active}));
  EXPECT_EQ(o->View->ViewCtl.L1, grower);
  EXPECT_EQ(o->View->ViewCtl.L3, 1);

  testsupport::ChooseIndex(o->CStatus, 0);
  Settle();
  EXPECT_EQ(Listed(*o->View), (std::vector<std::int32_t>{active, gone, holiday}));
  testsupport::ChooseIndex(o->CStatus, 6);
  Settle();
  EXPECT_EQ(Listed(*o->View), (std::vector<std::int32_t>{gone}));

  // "Arbeid" opens the picker's periods of the last three months.
  testsupport::ChooseIndex(o->CStatus, 1);
  Settle();
  testsupport::ClickLine(*o->View, active);
  QTest::mouseClick(o->BtnPickerWork, Qt::LeftButton);
  Settle();
  TWorkOversikt* work = o->LastWorkOverview();
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(work->EmployeeFp(), active);
  int y = 0, m = 0, d = 0;
  // The period starts on the first day of the month three months back. In February 2026 the month
  // becomes 2 - 3 = -1, which is below 1, so 12 is added and the year goes down: 1 November 2025.
  // Using day 1 avoids dates that a shorter month doesn't have.
  DecodeDateValue(static_cast<double>(TodayDayNumber()), y, m, d);
  m -= 3;
  if (m < 1) {
    m += 12;
    --y;
  }
  EXPECT_EQ(work->Date1->GetDayNumber(), EncodeDayNumber(1, m, y));
}

TEST_F(EmployeeOverview, TheEmployeeTablesOverviewIsTheEmployeeOverview) {
  Code("AD", "PAKK");
  Employee(12, "Kari", "Nordmann");
  Employee(13, "Ola", "Hansen", [](TAnsattRecord& a) { a.Avd.set("LAGER"); });
  // The table itself makes the form and returns it as the general TEntityViewForm, not yet shown.
  // The filter has an empty project and area around PAKK, so Ola in LAGER is left out and the
  // department combo must start on PAKK.
  TEntityViewForm* made =
      employees_.CreateOverviewForm(nullptr, AnsattView::List, 1, 0, 0, 0, "|PAKK|");
  auto* o = dynamic_cast<TAnsattBaseOversikt*>(made);
  ASSERT_NE(o, nullptr);
  o->show();
  Settle();
  EXPECT_EQ(o->View->LineCount(), 1);
  EXPECT_EQ(o->FKAvd->Text(), "PAKK");
  o->close();
}

}  // namespace

namespace {

TEST_F(EmployeeOverview, TimesheetsAreMadeForTheMarkedEmployees) {
  const std::int32_t kari = Employee(12, "Kari", "Nordmann");
  Employee(7, "Ola", "Hansen");
  const std::int32_t per = Employee(30, "Per", "Dal");
  std::string asked;
  // Stands in for the timesheet screen and keeps the text it was given. The function refers to a
  // local variable of this test, so RegisterStaff at the end puts the real screen back before that
  // variable is gone.
  RegisterScreen("TAnsattVisTimeListe", [&asked](QWidget* Owner, const TScreenArgs& a) {
    asked = a.Text;
    auto* w = new QWidget(Owner, Qt::Window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    return w;
  });
  CurrentUser.AccessArea29 = false;
  TAnsattWorkerOversikt* o = OpenWorkers();
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(o->BtnTimelister->isEnabled());
  o->close();
  Settle();
  // The overview is closed and opened again after the right is given, so the button is judged in a
  // form made with the new right.
  CurrentUser.AccessArea29 = true;
  o = OpenWorkers();
  ASSERT_NE(o, nullptr);
  testsupport::ClickLine(*o->View, kari);
  // The control key adds this line to the marks; a plain click would drop Kari.
  testsupport::ClickLine(*o->View, per, Qt::ControlModifier);
  Click(o->BtnTimelister);
  // The text holds record numbers and not the employee numbers 12 and 30, separated by commas, the
  // form that NumbersOfCommaText splits.
  EXPECT_EQ(asked, std::to_string(kari) + "," + std::to_string(per));
  RegisterStaff();
}

}  // namespace
