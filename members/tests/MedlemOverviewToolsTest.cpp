// The member overview's buttons and tools against a real StandInServer:
// which buttons each login kind, right and level gets; the screens the
// member buttons open and what they are told; the main window's commands
// for a member; SMS to the marked members; the customer data for the
// accounting system; the expected-yield adjustment; a member's logins.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MedlemAutojusterAvling.h"
#include "members/MedlemOversikt.h"
#include "members/MemberCommands.h"
#include "members/MyMedlem.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/UrlCatcher.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/output/EditSms.h"
#include "ui/output/Melding.h"

namespace {

using testsupport::ReadFile;

using testsupport::Settle;
using testsupport::WhenModal;

// The arguments of the last opening of each screen name a test took over.
std::map<std::string, TScreenArgs>& Opened() {
  // One map serves the whole test process and its entries outlast the test that made them, so a
  // test that checks that nothing opened has to clear it first.
  static std::map<std::string, TScreenArgs> opened;
  return opened;
}

// Takes over a screen: keeps its arguments and opens a plain window.
void Capture(const std::string& Name) {
  // The name is captured by value because the registered opener is called long after this function
  // has returned. A second opening under the same name overwrites the first, so tests copy the
  // arguments after each click.
  RegisterScreen(Name, [Name](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    Opened()[Name] = Args;
    auto* w = new QWidget(Owner, Qt::Window);
    // A captured window deletes itself when it is closed; one that stays open goes with its owner,
    // if it has one.
    w->setAttribute(Qt::WA_DeleteOnClose);
    return w;
  });
}

// Compares the whole option, key and value together, so "MemberDiscount=7.50" also pins the two
// decimals and the decimal point.
bool HasSwitch(const TScreenArgs& a, const std::string& s) {
  return std::find(a.Options.begin(), a.Options.end(), s) != a.Options.end();
}

// The year is worked out at run time, so that the expected dates and the deliveries in the tests
// move with the calendar.
int ThisYear() {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(DayNumberToday()), y, m, d);
  return y;
}

std::int32_t Today() { return TodayDayNumber(); }

// Fixture for the overview tests. The tables are its own members: tests write records through
// them, and the overview under test is opened on the same medlem_ object, so it lists what the
// test has just written.
class OverviewTools : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    TableList.Add(&users_);
    UseTable(dBFK, fk_);
    UseTable(dBMedlem, medlem_);
    TableList.Add(&felt_);
    TableList.Add(&levering_);
    TableList.Add(&sortering_);
    TableList.Add(&userLog_);
    TableList.Add(&melding_);
  }
  void AfterBind() override {
    InstallOverviewForms();
    // The tests start with these rights granted, so a case only has to take away the right it is
    // about. The button test does so with areas 3, 7, 8, 10 and 15.
    CurrentUser.MaySendSms = true;
    for (int area : {3, 7, 8, 10, 15, 19}) LoginProfile.Access[area] = true;
  }
  void BeforeClose() override {
    // These settings are process-wide and would carry over into the next test. The commands and
    // the observer also hold lambdas that refer to local variables of a test body, which are gone
    // once the test has returned.
    ShowMemberFields().Reset();
    AnnounceForMember().Reset();
    SetScreenObserver(nullptr);
    AccountingType = kAccNone;
  }

  std::int32_t AddMember(std::int32_t nr, const std::string& first, const std::string& last,
                         const std::function<void(TMedlemRecord&)>& fill = nullptr) {
    // InitRecord runs before any field is set, and fill runs last, so a test can both add fields
    // and override the ones set here, such as the member type.
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = nr;
    m->ForNavn.set(first);
    m->EtterNavn.set(last);
    m->MedlemType.set("PRODUSENT");
    if (fill) fill(*m);
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    // The record number is read after the write. It is the key the tests use for the member from
    // then on, unlike MedlemsNr, which is the number the user sees.
    return m->Header.RecNo;
  }

  TMedlemOversikt* Open() {
    // The window has no parent, so no owner deletes it; the button test deletes each one before it
    // opens the next. It must be shown here, since a button in an unshown window counts as not
    // visible.
    auto* o = new TMedlemOversikt(nullptr, &medlem_, 1004, 1, 1, 0, 0, 0, "");
    o->show();
    Settle();
    return o;
  }

  // Marks the lines of these members.
  static void Mark(TMedlemOversikt* o, std::initializer_list<std::int32_t> fps) {
    // Clearing first makes the marked set exactly the given members. ToggleSelected flips a line,
    // so a line that was already marked, or a member given twice, would end up unmarked. A member
    // that is not in the list is passed over without an error.
    o->View->UnselectAll();
    for (std::int32_t i = 0; i < o->View->LineCount(); ++i)
      for (std::int32_t fp : fps)
        if (o->View->LineFp(i) == fp) o->View->ToggleSelected(i);
  }

  std::int32_t AddCode(const std::string& category, const std::string& code) {
    TFKRecord r;
    fk_.InitRecord(&r);
    r.Category.set(category);
    r.Code.set(code);
    r.Name.set(code);
    EXPECT_TRUE(fk_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  TdbView users_{nullptr, "USER", 10313};
  TdBFK fk_{nullptr};
  TdBMedlem medlem_{nullptr};
  TdbView felt_{nullptr, "Felt", FeltRecordSize};
  TdbView levering_{nullptr, "Levering", LeveringRecordSize};
  TdbView sortering_{nullptr, "Sortering", 3361};
  TdbView userLog_{nullptr, "UserLog", 296};
  TdBMelding melding_{nullptr};
};

// ---------------------------------------------------------------------------

TEST_F(OverviewTools, ButtonsFollowTheLoginKindTheRightsAndTheLevel) {
  // The member is written before the cases, because the member login case captures its record
  // number and sets it as the login's own member.
  const std::int32_t own = AddMember(1, "Ola", "Nordmann");
  enum : int { Hidden, Disabled, Enabled };
  struct Case {
    const char* what;
    std::function<void()> setup;
    std::map<std::string, int> expected;
  };
  const std::map<std::string, int> allOn = {
      {"BtnEmail", Enabled},     {"BtnNewOrders", Enabled}, {"BtnOldOrders", Enabled},
      {"BtnDiv", Enabled},       {"BtnFelter", Enabled},    {"BtnSproyt", Enabled},
      {"BtnSendSMS", Enabled},   {"BtnSortering", Enabled}, {"BtnInnmeldingMedlem", Enabled}};
  // Starts from a copy of allOn and overwrites the named buttons, so a case lists only what
  // differs. A misspelt name would become an extra entry and stop the test at the findChild check.
  auto with = [&](std::map<std::string, int> changes) {
    std::map<std::string, int> e = allOn;
    for (const auto& [k, v] : changes) e[k] = v;
    return e;
  };
  // Each setup changes only the global login profile and user, and runs before the overview is
  // opened. The text in front names the case in a failure message.
  const Case cases[] = {
      {"staff, level 11, every right", [] {}, allOn},
      {"staff, level 8", [] { CurrentUser.Level = 8; }, with({{"BtnDiv", Disabled}})},
      {"staff without the fields right", [] { LoginProfile.Access[8] = false; },
       with({{"BtnFelter", Disabled}})},
      {"staff without the order right", [] { LoginProfile.Access[7] = false; },
       with({{"BtnNewOrders", Disabled}, {"BtnOldOrders", Disabled}})},
      {"staff without announcements, sorting and spraying set-up",
       [] { LoginProfile.Access[3] = LoginProfile.Access[15] = LoginProfile.Access[10] = false; },
       with({{"BtnInnmeldingMedlem", Disabled}, {"BtnSortering", Disabled}, {"BtnSproyt", Disabled}})},
      {"staff of level 11 without the SMS permission", [] { CurrentUser.MaySendSms = false; },
       with({{"BtnSendSMS", Disabled}})},
      {"staff of level 3 with the SMS permission", [] { CurrentUser.Level = 3; },
       with({{"BtnDiv", Disabled}})},
      {"a member's own login",
       [own] {
         // The member's own login needs all three values: not staff, a member, and which member.
         // Of the nine buttons only BtnEmail stays as it was.
         LoginProfile.StaffLogin = false;
         LoginProfile.MemberLogin = true;
         LoginProfile.MemberFp = own;
       },
       with({{"BtnNewOrders", Hidden}, {"BtnOldOrders", Hidden}, {"BtnDiv", Hidden},
             {"BtnFelter", Hidden}, {"BtnSproyt", Hidden}, {"BtnSendSMS", Hidden},
             {"BtnSortering", Hidden}, {"BtnInnmeldingMedlem", Hidden}})},
      {"a limited sub-packer login",
       [] {
         // BtnSendSMS is not among the changes here, so the sub-packer is expected to keep it
         // along with BtnEmail, where the member's login keeps only BtnEmail.
         LoginProfile.StaffLogin = false;
         LoginProfile.SubPacker = true;
       },
       with({{"BtnNewOrders", Hidden}, {"BtnOldOrders", Hidden}, {"BtnDiv", Hidden},
             {"BtnFelter", Hidden}, {"BtnSproyt", Hidden}, {"BtnSortering", Hidden},
             {"BtnInnmeldingMedlem", Hidden}})},
  };
  // The starting values are kept and put back before each case. Without that the cases would add
  // up: the level 8 of the second case would still hold in the third.
  const TLoginProfile profile = LoginProfile;
  const TCurrentUser user = CurrentUser;
  for (const Case& c : cases) {
    LoginProfile = profile;
    CurrentUser = user;
    c.setup();
    TMedlemOversikt* o = Open();
    for (const auto& [name, state] : c.expected) {
      auto* b = o->findChild<QPushButton*>(QString::fromStdString(name));
      ASSERT_NE(b, nullptr) << name;
      // Visibility is tested first, so a hidden button counts as Hidden whether or not it is also
      // disabled.
      const int seen = !b->isVisible() ? Hidden : b->isEnabled() ? Enabled : Disabled;
      EXPECT_EQ(seen, state) << c.what << ": " << name;
    }
    // The overview is deleted and pending events are handled before the next case changes the
    // login, so two cases never have a window open at the same time.
    delete o;
    Settle();
  }
}

TEST_F(OverviewTools, OnlyTheMaintenanceUserSeesHowLongTheListTook) {
  AddMember(1, "Kari", "Nordmann");
  TMedlemOversikt* o = Open();
  EXPECT_EQ(o->Caption().find(" seconds"), std::string::npos) << o->Caption();
  o->close();
  Settle();

  SetViewDeveloperUserCode("admin");
  o = Open();
  o->RefreshList();  // as a change of a filter refreshes it
  // The caption is copied and the user code put back before anything is checked, so a failed check
  // cannot leave the code set for later tests.
  const std::string caption = o->Caption();
  SetViewDeveloperUserCode("");
  // The whole caption must match: digits, a point or a comma, one decimal and the word, as in "0.1
  // seconds" or "0,1 seconds".
  static const std::regex seconds("^[0-9]+[.,][0-9] seconds$");
  EXPECT_TRUE(std::regex_match(caption, seconds)) << caption;
  EXPECT_EQ(o->View->LineCount(), 1);
}

TEST_F(OverviewTools, MemberButtonsOpenTheirScreensWithTheViewValues) {
  Capture("TBestillingsOversikt");
  Capture("TSproytOversikt");
  // The two discounts differ on purpose: 5 would show that the net discount was passed on, 7.50
  // shows that it was the direct-sale one.
  const std::int32_t fp = AddMember(42, "Kari", "Li", [](TMedlemRecord& m) {
    m.Rute.set("VEST");
    m.RabattNett = 5;
    m.RabattDirekte = 7.5;
  });
  // A second member that is not marked, so the list has another line the buttons could wrongly
  // take their values from.
  AddMember(43, "Per", "Dal");
  TMedlemOversikt* o = Open();
  Mark(o, {fp});
  const std::int32_t today = Today();

  o->BtnNewOrders->click();
  Settle();
  ASSERT_EQ(Opened().count("TBestillingsOversikt"), 1u);
  // A copy, because the next click on an order button replaces the entry for the same screen.
  TScreenArgs a = Opened()["TBestillingsOversikt"];
  EXPECT_EQ(a.Table, TableList.Find("Bestilling"));
  EXPECT_EQ(a.ViewType, 1002);
  EXPECT_EQ(a.ViewNo, 1009);
  EXPECT_EQ(a.P1, 0x80001u);
  EXPECT_EQ(a.P2, fp);
  // The period starts on 1 January three years back; in 2026 that is 1 January 2023.
  // EncodeDayNumber takes day, month and year in that order.
  EXPECT_EQ(a.P3, EncodeDayNumber(1, 1, ThisYear() - 3));
  EXPECT_EQ(a.P4, today);
  EXPECT_EQ(a.Text, "");
  // The caption carries its text in several languages, and LanString picks one by number: 1 gives
  // the Norwegian text here and 2 the English.
  EXPECT_EQ(LanString(1, a.Caption), "Ikke leverte bestillinger til Kari Li");
  EXPECT_EQ(LanString(2, a.Caption), "Outstanding orders for Kari Li");
  EXPECT_EQ(a.Left, 70);
  EXPECT_EQ(a.Top, 60);
  for (const char* s : {"MemberNo=42", "MemberLastName=Li", "MemberFirstName=Kari",
                        "MemberRoute=VEST", "MemberDiscount=7.50"})
    EXPECT_TRUE(HasSwitch(a, s)) << s << " (staff get the direct-sale discount)";

  o->BtnOldOrders->click();
  Settle();
  a = Opened()["TBestillingsOversikt"];
  EXPECT_EQ(a.ViewNo, 1005);
  // Both order buttons open the same screen. The view number and this mask tell them apart: the
  // lowest bit is shared, and the higher bit is another one than for the outstanding orders.
  EXPECT_EQ(a.P1, 0x40001u);
  EXPECT_EQ(a.P2, fp);
  EXPECT_EQ(LanString(2, a.Caption), "Delivered orders for Kari Li");
  EXPECT_EQ(a.Left, 60);
  EXPECT_EQ(a.Top, 50);
  EXPECT_TRUE(HasSwitch(a, "MemberNo=42"));

  o->BtnSproyt->click();
  Settle();
  a = Opened()["TSproytOversikt"];
  EXPECT_EQ(a.Table, TableList.Find("SPROYT"));
  EXPECT_EQ(a.ViewType, 1002);
  EXPECT_EQ(a.ViewNo, 1);
  EXPECT_EQ(a.P1, 1u);
  EXPECT_EQ(a.P2, fp);
  EXPECT_EQ(a.Left, 60);
  EXPECT_EQ(a.Top, 60);
  // These are built as strings because one of them contains the record number given at run time.
  // The spraying screen gets the name as one text, last name first, where the order screen gets
  // first and last name separately.
  for (const std::string& s : std::vector<std::string>{"MemberNo=42", "MemberFp=" + std::to_string(fp), "MemberName=Li Kari",
                              "MemberField=42 Li Kari"})
    EXPECT_TRUE(HasSwitch(a, s)) << s;

  // The sorting overview is no module's screen yet: the plain overview of
  // the sorting table opens with the view values.
  std::string name;
  bool registered = true;
  QWidget* window = nullptr;
  // The observer reports the screen's name, whether a module has registered it, and the window
  // that opened. It writes to the local variables above, so it must not be called after this test;
  // BeforeClose removes it.
  SetScreenObserver([&](const std::string& n, bool r, QWidget* w) {
    name = n;
    registered = r;
    window = w;
  });
  o->BtnSortering->click();
  Settle();
  EXPECT_EQ(name, "TSorteringOversikt");
  EXPECT_FALSE(registered);
  // The cast gives null for any other kind of window, and the check below then ends the test
  // before the pointer is used.
  auto* form = dynamic_cast<TdBForm*>(window);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Table(), &sortering_);
  const TViewCtl& v = form->View->ViewCtl;
  EXPECT_EQ(v.ViewType, 1002);
  EXPECT_EQ(v.OversiktNr, 1004);
  EXPECT_EQ(v.RecMask, 1u);
  EXPECT_EQ(v.L1, fp);
  // The sorting period starts on 1 January of the current year, not three years back as for the
  // orders.
  EXPECT_EQ(v.L2, EncodeDayNumber(1, 1, ThisYear()));
  EXPECT_EQ(v.L3, today);
  // The name stands after five bars, so the five parts before it are empty.
  EXPECT_EQ(v.AStr, "|||||Li Kari");
}

TEST_F(OverviewTools, FieldsAndAnnouncementRunTheMainWindowsCommands) {
  const std::int32_t fp = AddMember(5, "Ola", "Nordmann");
  TMedlemOversikt* o = Open();
  Mark(o, {fp});
  // No main window has set the commands: the user is told.
  o->BtnFelter->click();
  EXPECT_TRUE(MessageShown("This is not available in this installation yet"));
  // Cleared so that the message from the first button cannot satisfy the check for the second.
  ui_.Messages.clear();
  o->BtnInnmeldingMedlem->click();
  EXPECT_TRUE(MessageShown("not available"));

  std::vector<std::pair<std::string, std::int32_t>> calls;
  // The command also receives the window that asked for it, which has to be the overview itself.
  ShowMemberFields().Set([&](QWidget* owner, std::int32_t f) {
    EXPECT_EQ(owner, o);
    calls.emplace_back("fields", f);
  });
  AnnounceForMember().Set([&](QWidget*, std::int32_t f) { calls.emplace_back("announce", f); });
  ui_.Messages.clear();
  o->BtnFelter->click();
  o->BtnInnmeldingMedlem->click();
  EXPECT_TRUE(ui_.Messages.empty());
  // Comparing the whole list checks three things at once: each command ran exactly once, in the
  // order of the clicks, and got the marked member's record number.
  const std::vector<std::pair<std::string, std::int32_t>> expected = {{"fields", fp},
                                                                      {"announce", fp}};
  EXPECT_EQ(calls, expected);
}

TEST_F(OverviewTools, SmsGoesToTheMobileNumbersOfTheMarkedMembers) {
  const std::int32_t a = AddMember(1, "Ola", "Nordmann", [](TMedlemRecord& m) { m.Mobil.set("98765432"); });
  const std::int32_t b =
      AddMember(2, "Kari", "Li", [](TMedlemRecord& m) { m.Mobil.set("41234567, 93456789"); });
  const std::int32_t none = AddMember(3, "Per", "Dal");
  TMedlemOversikt* o = Open();

  Mark(o, {a, b, none});
  std::string caption;
  // The handler has to be in place before the click, because the modal dialog runs inside the
  // click and the test only goes on once it is closed. It reads the title and closes the dialog
  // without sending.
  WhenModal<TEditSMS>([&](TEditSMS* d) {
    caption = d->windowTitle().toStdString();
    d->BtnClose->click();
  });
  o->BtnSendSMS->click();
  Settle();
  // The count is of numbers, not members: one for Ola, two for Kari from the comma-separated field
  // and none for Per make 3, although three members are also marked.
  EXPECT_EQ(caption, "Send SMS to 3 recipients");
  EXPECT_FALSE(MessageShown("No valid telephone numbers"));

  // A member without a mobile number: no dialog.
  Mark(o, {none});
  o->BtnSendSMS->click();
  Settle();
  EXPECT_TRUE(MessageShown("No valid telephone numbers found"));
  EXPECT_TRUE(testsupport::OpenWindows<TEditSMS>().empty());
}

TEST_F(OverviewTools, MailWithoutAnyAddressTellsTheUser) {
  const std::int32_t a = AddMember(1, "Ola", "Nordmann");
  // An address of spaces only has to count as no address, just like the empty one of the other
  // member.
  const std::int32_t b = AddMember(2, "Kari", "Li", [](TMedlemRecord& m) { m.EMail.set("   "); });
  TMedlemOversikt* o = Open();
  Mark(o, {a, b});
  o->BtnEmail->click();
  EXPECT_TRUE(MessageShown("No email addresses found"));
}

class AccountingTransfer : public OverviewTools {
 protected:
  void SetUp() override {
    OverviewTools::SetUp();
    // Opening a file address through QDesktopServices now calls the catcher's open slot instead of
    // starting the desktop's file manager. The handler is global and points to a member of this
    // fixture, so TearDown removes it before the fixture is destroyed.
    QDesktopServices::setUrlHandler("file", &catcher_, "open");
  }
  void TearDown() override {
    QDesktopServices::unsetUrlHandler("file");
    OverviewTools::TearDown();
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    const std::string folder = LocalPath("AVREKNING");
    // A missing folder means that no file was written. Without this check directory_iterator would
    // throw.
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      files.push_back(e.path().filename().string());
    return files;
  }
  testsupport::UrlCatcher catcher_;
};

TEST_F(AccountingTransfer, UniMicroGetsACustomerAndASupplierLinePerMember) {
  AccountingType = kAccUniMicro;
  // The data exercises the conversions: the semicolon in the name comes out as a point, and the
  // address is split at its line breaks into two street lines, post code, town and country.
  const std::int32_t fp = AddMember(12, "Ola", "Nordmann; AS", [](TMedlemRecord& m) {
    m.Adresse.set("Storgata 1\r\nPostboks 5\r\n5000 BERGEN\r\nNORGE");
    m.Telefon.set("55 12 34 56");
    m.OrgNr.set("987654321");
    m.Betalingsfrist = 14;
  });
  TMedlemOversikt* o = Open();
  Mark(o, {fp});
  const std::string path = o->TransferToAccounting();
  ASSERT_FALSE(path.empty());
  const std::string name = std::filesystem::path(path).filename().string();
  // Only the start and the ending of the file name are checked; what stands between them is left
  // open.
  EXPECT_EQ(name.rfind("Kunde_", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".csv");
  // Member 12 becomes customer 100012 in the first line and supplier 10012 in the second. The
  // payment term of 14 days appears only in the customer line, and the country is written even for
  // Norway.
  EXPECT_EQ(ReadFile(path),
            "30,100012,Ola Nordmann. AS,Storgata 1,Postboks 5,5000,BERGEN,0,,14,,0,0,55 12 34 "
            "56,,,0,0,,987654321,,NORGE,\r\n"
            "40,10012,Ola Nordmann. AS,Storgata 1,Postboks 5,5000,BERGEN,0,,,55 12 34 "
            "56,,,,,,,NORGE,,987654321\r\n");
  ASSERT_EQ(catcher_.urls.size(), 1u) << "the folder is shown";
  // Both paths are made absolute by QDir before they are compared, so that a different way of
  // writing the same folder does not matter.
  EXPECT_EQ(QDir(catcher_.urls[0].toLocalFile()).absolutePath().toStdString(),
            QDir(QString::fromStdString(LocalPath("AVREKNING"))).absolutePath().toStdString());
}

TEST_F(AccountingTransfer, DuettGetsAHeaderAndQuotedTextsWithoutNorway) {
  AccountingType = kAccDuett;
  // This member has an accounting customer number, so 7012 is expected instead of member number
  // 12. There is no ordinary telephone, so the mobile number takes its place.
  const std::int32_t a = AddMember(12, "Åse", "Nordmann", [](TMedlemRecord& m) {
    m.Adresse.set("Storgata 1\r\n5000 BERGEN\r\nNORGE");
    m.Mobil.set("41234567");
    m.EMail.set("ase@example.no");
    m.OrgNr.set("987654321");
    m.Betalingsfrist = 30;
    m.ReknskapKundeNr = 7012;
  });
  // The opposite choices: without an accounting number the member number 13 is used, and the
  // ordinary telephone goes before the mobile. The two street lines are joined as "Gata 2, Box 9",
  // and the foreign country is kept.
  const std::int32_t b = AddMember(13, "Sven", "Svensson", [](TMedlemRecord& m) {
    m.Adresse.set("Gata 2\r\nBox 9\r\n41101 GÖTEBORG\r\nSVERIGE");
    m.Telefon.set("+46 31 123");
    m.Mobil.set("0701234");
  });
  TMedlemOversikt* o = Open();
  Mark(o, {a, b});
  const std::string path = o->TransferToAccounting();
  ASSERT_FALSE(path.empty());
  // The source text is UTF-8 while the file is expected in code page 1252, so the expected text is
  // converted before the bytes are compared; Å and Ö would differ otherwise.
  EXPECT_EQ(ReadFile(path),
            Utf8ToCp1252(
                "Kundenummer;Kundenavn;Gateadresse;Postboksadresse;Postnummer;Orgnummer;Epost;"
                "Telefonnummer;Kredittid;Max purringer;Rentekode;Land\r\n"
                "7012;\"Åse Nordmann\";\"Storgata 1\";\"\";\"5000\";\"987654321\";"
                "\"ase@example.no\";\"41234567\";30;0;1;\"\"\r\n"
                "13;\"Sven Svensson\";\"Gata 2, Box 9\";\"\";\"41101\";\"\";\"\";\"+46 31 123\";"
                "0;0;1;\"SVERIGE\"\r\n"));
}

TEST_F(AccountingTransfer, AnotherAccountingSystemGetsTheMessageAndNoFile) {
  AccountingType = kAccAgroOkonomi;
  const std::int32_t fp = AddMember(12, "Ola", "Nordmann");
  TMedlemOversikt* o = Open();
  // A member is marked, so the refusal comes from the chosen accounting system and not from an
  // empty selection.
  Mark(o, {fp});
  EXPECT_EQ(o->TransferToAccounting(), "");
  EXPECT_TRUE(MessageShown("Valgt økonomisystem støtter ikke vareeksport"));
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(catcher_.urls.empty());
}

// ---------------------------------------------------------------------------

class YieldAdjustment : public OverviewTools {
 protected:
  std::int32_t AddField(std::int32_t member, const std::string& group, const std::string& name) {
    auto f = std::make_unique<TFeltRecord>();
    felt_.InitRecord(f.get());
    f->MedlemFp = member;
    f->Hovedgruppe.set(group);
    f->FeltNavn.set(name);
    f->Areal = 1;  // one decare: the expected crop per decare is the kg per year
    EXPECT_TRUE(felt_.WriteRecord(f.get()));
    return f->Header.RecNo;
  }
  // A delivery of kg in a year, its crates picked from these fields.
  void AddDelivery(std::int32_t member, int year, double kg,
                   std::vector<std::pair<std::int32_t, double>> fields) {
    auto l = std::make_unique<TLeveringRecord>();
    levering_.InitRecord(l.get());
    l->MedlemFp = member;
    l->LeveringsDato = EncodeDayNumber(15, 9, year);
    l->KgVegd = kg;
    // The rows are filled from the first one on. Each pair is a field's record number and its
    // crates, and the crates decide how the delivery's kilos are shared between the fields.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      l->FeltRad[i].FeltFp = fields[i].first;
      l->FeltRad[i].Kasser = fields[i].second;
    }
    EXPECT_TRUE(levering_.WriteRecord(l.get()));
  }
  // Runs the dialog with these choices.
  void Run(TMedlemOversikt* o, int mode, bool setDate) {
    // The choices are copied into the handler, which is set up before AutoAdjustYield opens the
    // modal dialog. It picks the main group EPLE and the two years before this one, and then
    // presses start.
    WhenModal<TMedlemAutojusterAvling>([=](TMedlemAutojusterAvling* d) {
      d->FKHovedGruppe->SetItem("EPLE");
      d->ComboFra->setCurrentText(QString::number(ThisYear() - 2));
      d->ComboTil->setCurrentText(QString::number(ThisYear() - 1));
      d->ComboModus->setCurrentIndex(mode);
      d->CSetDato->setChecked(setDate);
      d->BtnStart->click();
    });
    o->AutoAdjustYield();
    Settle();
  }
};

TEST_F(YieldAdjustment, TheDialogAdjustsBacksUpAndRemembersItsChoices) {
  AddCode("F1", "EPLE");
  AddCode("F1", "PERE");
  const std::int32_t a = AddMember(1, "Ola", "Nordmann");
  const std::int32_t b = AddMember(2, "Kari", "Li");
  const std::int32_t f1 = AddField(a, "EPLE", "Nord");
  const std::int32_t f2 = AddField(a, "EPLE", "Sør");
  const std::int32_t pear = AddField(a, "PERE", "Vest");
  // By crates, 3 of 4 and 1 of 4, the 2000 kg give f1 1500 and f2 500. The next delivery adds 1000
  // to f1 alone. The pears belong to another main group, and the 9000 kg lie outside the chosen
  // years.
  AddDelivery(a, ThisYear() - 2, 2000, {{f1, 3}, {f2, 1}});
  AddDelivery(a, ThisYear() - 1, 1000, {{f1, 4}});
  AddDelivery(a, ThisYear() - 1, 400, {{pear, 2}});
  AddDelivery(a, ThisYear() - 5, 9000, {{f1, 2}});  // outside the years

  // The workstation's default main group so far.
  std::filesystem::create_directories(LocalPath("CONFIG"));
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the next line reads the default back.
  std::ofstream(LocalPath("CONFIG/DefaultHovedGruppe.CFG")) << "PERE";
  ASSERT_EQ(medlem_.GetDefaultHovedGruppe(), "PERE");

  TMedlemOversikt* o = Open();
  // Two members marked: the user is asked first; No changes nothing.
  Mark(o, {a, b});
  // The answer is queued before the dialog runs, since the question comes up while it is working.
  ui_.Answers.push_back(mrNo);
  Run(o, TMedlemAutojusterAvling::ModeNewAverage, true);
  ASSERT_FALSE(ui_.Messages.empty());
  // The question is the last message, so no result was reported after the No.
  EXPECT_EQ(ui_.Messages.back().text,
            "¦Juster for¦Adjust for¦Juster for¦¦ 2 ¦produsenter¦producers¦produsentar¦¦");

  // One member: the average of two years, the pear field left alone:
  // (1500 + 1000) / 2 and 500 / 2.
  Mark(o, {a});
  ui_.Messages.clear();
  Run(o, TMedlemAutojusterAvling::ModeNewAverage, true);
  ASSERT_EQ(ui_.Messages.size(), 1u);
  // The averages are 1250 for f1 and 250 for f2, together the 1500 in the message. Both are
  // divided by two years, although f2 had a delivery in only one of them; otherwise the sum would
  // be 1750.
  EXPECT_EQ(ui_.Messages[0].text,
            "2 ¦felt endret med¦fields changed with¦felt endra med¦¦ 1500 ¦kg pr år¦kg per "
            "year¦kg pr år¦¦");
  // The chosen years are kept on the member table object, and the chosen main group replaces the
  // PERE written to the configuration file above.
  EXPECT_EQ(medlem_.YieldYearFrom, ThisYear() - 2);
  EXPECT_EQ(medlem_.YieldYearTo, ThisYear() - 1);
  EXPECT_EQ(medlem_.GetDefaultHovedGruppe(), "EPLE");

  // Backing up copies both figures.
  ui_.Messages.clear();
  Run(o, TMedlemAutojusterAvling::ModeBackup, false);
  ASSERT_EQ(ui_.Messages.size(), 1u);
  // Both apple fields are counted again, and the total is the same 1500 that the adjustment
  // reported.
  EXPECT_EQ(ui_.Messages[0].text.substr(0, 2), "2 ");
  EXPECT_NE(ui_.Messages[0].text.find(" 1500 "), std::string::npos);

  // The fields were set today, after the dialog's day: a new average
  // leaves them alone.
  ui_.Messages.clear();
  // This relies on the earlier adjustment having run with setDate true, which is what gave the
  // fields today's date.
  Run(o, TMedlemAutojusterAvling::ModeNewAverage, false);
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text.substr(0, 2), "0 ");

  // The start button's caption follows the mode.
  TMedlemAutojusterAvling d(nullptr, "EPLE", ThisYear() - 3, ThisYear() - 1, Today() - 90);
  EXPECT_EQ(d.Mode(), TMedlemAutojusterAvling::ModeBackup) << "backup is the default";
  EXPECT_EQ(d.BtnStart->text().toStdString(), "Backup");
  d.ComboModus->setCurrentIndex(TMedlemAutojusterAvling::ModeNewAverage);
  EXPECT_EQ(d.BtnStart->text().toStdString(), "Adjust");
  d.ComboModus->setCurrentIndex(TMedlemAutojusterAvling::ModeRestore);
  EXPECT_EQ(d.BtnStart->text().toStdString(), "Restore");
  // The list holds this year and the ten before it, which makes 11 entries.
  EXPECT_EQ(d.ComboFra->count(), 11) << "ten years back to this year";
}

// ---------------------------------------------------------------------------

TEST_F(OverviewTools, ShowLoginOpensTheLogOfTheMembersOwnUser) {
  Capture("TUserLogOversikt");
  const std::int32_t fp = AddMember(9, "Ola", "Nordmann");
  const std::int32_t other = AddMember(10, "Kari", "Li");
  auto u = std::make_unique<TUserRecord>();
  users_.InitRecord(u.get());
  u->Code.set("ola");
  u->Password.set("Ola-Pw-1234");
  u->Name.set("Ola Nordmann");
  u->Level = 3;
  // The kind and the member's record number together tie this user to the member; the login count
  // and ShowLogin are asked by member and have to find the user through them.
  u->LoginKind = LoginKindMember;
  u->LoginMemberRecNo = fp;
  ASSERT_TRUE(users_.WriteRecord(u.get()));
  const std::int32_t userFp = u->Header.RecNo;

  // The member logs in twice.
  for (int i = 0; i < 2; ++i) {
    // The member logs in over a connection of its own, beside the fixture's. The socket is
    // declared before the link that uses it, so it is destroyed after it.
    TClientSocket socket("127.0.0.1", server_.Port());
    ASSERT_TRUE(socket.Open());
    TLink link(socket);
    // The globals for the current user and link are kept and put back around the login, so that
    // the rest of the test goes on in the fixture's own session.
    const TCurrentUser saved = CurrentUser;
    TLink* savedLink = dBLink;
    std::string message, systemMessage;
    ASSERT_TRUE(link.Login("ola", "Ola-Pw-1234", "Login|test", 2, 0, nullptr, message,
                           systemMessage))
        << message;
    dBLink = savedLink;
    CurrentUser = saved;
  }
  // Starts at -1, so a call that reports success without setting the count is noticed.
  std::int32_t count = -1;
  ASSERT_TRUE(medlem_.CountLogins(fp, Today() - 365, Today(), count));
  EXPECT_EQ(count, 2);
  ASSERT_TRUE(medlem_.CountLogins(other, Today() - 365, Today(), count));
  EXPECT_EQ(count, 0);

  TMedlemOversikt* o = Open();
  Mark(o, {fp});
  // Only two members exist, so if the first line is not the wanted one it must be the second. The
  // next check makes sure of it before ShowLogin is called.
  o->View->SelectAndClick(o->View->LineCount() > 0 && o->View->LineFp(0) == fp ? 0 : 1);
  ASSERT_EQ(o->CurrentLineFp(), fp);
  ASSERT_NE(o->ShowLogin(), nullptr);
  const TScreenArgs a = Opened()["TUserLogOversikt"];
  EXPECT_EQ(a.ViewType, 1);
  EXPECT_EQ(a.ViewNo, 1002);
  EXPECT_EQ(a.P2, userFp) << "the log of the member's own user";
  EXPECT_EQ(a.Table, &userLog_);
  EXPECT_EQ(a.Left, 100);
  EXPECT_EQ(a.Top, 110);

  // A member without a user of its own: nothing opens.
  Opened().clear();
  o->View->SelectAndClick(o->View->LineFp(0) == other ? 0 : 1);
  ASSERT_EQ(o->CurrentLineFp(), other);
  EXPECT_EQ(o->ShowLogin(), nullptr);
  EXPECT_TRUE(Opened().empty());
  EXPECT_TRUE(MessageShown("The member has no user of its own"));
}

}  // namespace
