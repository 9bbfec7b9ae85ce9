// The system settings form against a real stand-in server: one field changed
// through its control on every page and stored, every other byte of the
// record carried unchanged; Cancel; the conversions of numbers, dates, times
// and the GLN; a save the server refuses; masked passwords; the maker's SMS
// account; the English page captions; the screen registration.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "archive/ArchiveLookups.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "products/MyKvote.h"
#include "records/products/ZadoProdPlanLists.h"
#include "records/shell/MyUser.h"
#include "orders/edi/EdiExchange.h"
#include "shell/settings/SystemConfigForm.h"
#include "shell/settings/uSystemConfig.h"
#include "testsupport/LinkFixture.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/output/SmsGateway.h"

namespace {

using Rec = TSystemConfigRecord;

// Checks the settings form by comparing whole records as raw bytes, so a field changed by accident
// shows up as clearly as one a test names. A typical test stores a record, creates the form, works
// its controls by name and reads the record back from the server. SystemConfig is shared by the
// form, Store and ServerRecord, and ServerRecord overwrites it, so checks of the in-memory copy
// have to come first. The link is shared too, through dBLink, and a test that reconnects must
// point dBLink at the new one.
std::string Bytes(const Rec& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

// The offsets at which two records differ.
std::vector<std::size_t> Differences(const Rec& a, const Rec& b) {
  // Both strings are sizeof(Rec) long, so one index serves both. Padding is compared too, and an
  // empty result means that the records are identical.
  const std::string x = Bytes(a), y = Bytes(b);
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i] != y[i]) at.push_back(i);
  return at;
}

class SystemConfigFormTest : public linktest::LinkFixture {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    LinkFixture::SetUp();
    // A fatal failure inside a helper leaves just that helper. The wrapper makes SetUp stop as
    // well, instead of going on without a logged-in link.
    ASSERT_NO_FATAL_FAILURE(StartAsAdmin(server, "Admin-Pw-1"));
    dBLink = link.get();
    std::memset(&SystemConfig, 0, sizeof SystemConfig);
  }

  void TearDown() override {
    std::memset(&SystemConfig, 0, sizeof SystemConfig);
    // dBLink merely borrows the fixture's link, so it is cleared before the base class takes the
    // link down.
    dBLink = nullptr;
    LinkFixture::TearDown();
  }

  // A record of arbitrary bytes whose coded fields hold values the form
  // knows, stored on the server.
  static Rec Seeded() {
    Rec r;
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. Filling the
    // whole record, padding included, lets a lost or altered byte anywhere show up.
    std::mt19937 gen(4711);
    auto* p = reinterpret_cast<unsigned char*>(&r);
    for (std::size_t i = 0; i < sizeof r; ++i) p[i] = static_cast<unsigned char>(gen());
    // Random codes would not survive a save: the form stores an accounting type it does not know
    // as 0, for example, and the byte comparison would then blame the wrong thing. The coded
    // fields therefore get values that come back unchanged.
    r.BatchNoMode = 0;
    r.HeimePKPriceDate = 2;
    r.SortertPriceDate = 3;
    r.SalgsOrgViaMedlem = 1;
    // Has to be the opposite of SalgsOrgViaMedlem, since the form stores it as that field's
    // negation; 1 and 1 would come back as 1 and 0.
    r.SalgsOrgViaLevering = 0;
    r.RekType = RekTypeAgro;
    r.PalleNrMode = 0;
    r.NextPalleNr = 0;
    r.PalleNrAutoChosen = 0;
    r.PalleType = 1;
    // Flags are 0 or 1.
    for (std::size_t off : {offsetof(Rec, SerieFelles), offsetof(Rec, MultiInnmeld),
                            offsetof(Rec, UseKIDKundeNr), offsetof(Rec, FraktBrevDatoSend),
                            offsetof(Rec, FraktBrevDatoMotta)})
      p[off] = 0;
    r.FraktBrevDatoSend = 1;
    r.DocGDPRFp = 812;
    r.SmsAccountEnabledBy.clear();
    return r;
  }

  void Store(const Rec& r) {
    // On success the global and the server hold the same record, which is the starting point the
    // tests compare against. The ASSERT ends this helper alone, not the test that called it.
    SystemConfig = r;
    SaveSystemConfig();
    ASSERT_EQ(Bytes(SystemConfig), Bytes(r)) << "the server did not store the record";
  }

  static Rec ServerRecord() {
    // Cleared first, so that values left in memory cannot pass for the server's. The call replaces
    // SystemConfig: a test that wants to check the in-memory settings must do so before calling
    // it.
    std::memset(&SystemConfig, 0, sizeof SystemConfig);
    LoadSystemConfig();
    return SystemConfig;
  }

  // Shows the page that holds a control, as a user would pick the tab.
  static void ShowPageOf(TSystemConfig* form, QWidget* control) {
    // A control on a page that is not current is hidden and cannot take focus or clicks as it
    // would from a user. A control outside the tabs leaves the current page as it is. Pending
    // events are then handled so that the layout is in place before a position is worked out from
    // a control's height.
    for (TMyTabSheet* tab : form->Tabs)
      if (tab->isAncestorOf(control)) form->PageControl->setCurrentWidget(tab);
    QApplication::processEvents();
  }

  static void Type(TSystemConfig* form, const std::string& name, const std::string& text) {
    // Sends real key events instead of calling setText, so the field's own filters apply: "12AB"
    // typed into the GLN leaves "12". Select all and Delete remove the old text first, and an
    // empty text therefore just clears the field.
    auto* e = form->Control<QLineEdit>(name);
    ASSERT_NE(e, nullptr) << name;
    ShowPageOf(form, e);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, QString::fromStdString(text));
  }

  static void Click(TSystemConfig* form, const std::string& name) {
    auto* b = form->Control<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name;
    ShowPageOf(form, b);
    // Aims near the left edge at half height. A check box or radio button reacts on its indicator
    // and caption only, so the centre of a wide one could miss.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
  }

  // Writes a user record through the admin's link.
  void AddUser(const std::string& code, const std::string& password, std::int32_t level) {
    std::string names = "USER\r\n";
    // BindTables answers in the string it was given: the table name goes in, and the text up to
    // the first carriage return comes out as the table's number.
    ASSERT_TRUE(link->BindTables(names));
    const std::int32_t userTable = std::stoi(names.substr(0, names.find('\r')));
    TUserRecord u{};
    u.Header.Flags = RecFlagActive;
    u.Code.set(code);
    u.Name.set("Kontor Bruker");
    u.Password.set(password);
    // The caller's level decides what the new user may do; the test of a refused save passes 5 to
    // stay below administrator.
    u.Level = level;
    ASSERT_TRUE(link->WriteRecord(userTable, &u, sizeof u, kWriteEndEdit));
  }

  // Pins the decimal comma, so that "12,5" is read as 12.5 whatever the locale of the machine.
  testsupport::FixedFormat format{','};
  testsupport::StandIn server;
};

// Each edit is made twice, once through a control and once by hand on expected, a copy of the
// seed. If the stored record equals expected byte for byte, the form has changed these fields and
// no others.
TEST_F(SystemConfigFormTest, OneFieldChangedOnEveryPageIsStoredAndEveryOtherByteIsCarried) {
  const Rec seed = Seeded();
  Store(seed);

  // The form may delete itself when it closes. The QPointer then turns null, and the delete at the
  // end of the test does nothing.
  QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
  form->show();
  ASSERT_EQ(form->Tabs.size(), 12u);
  // Checked before the first edit: the form has taken over the record unchanged, so a difference
  // found later comes from the editing or the saving.
  EXPECT_EQ(Bytes(form->Record()), Bytes(seed));

  Rec expected = seed;
  // Company: the e-mail address.
  Type(form, "EEMail", "post@brimvalden.no");
  expected.EMail.set("post@brimvalden.no");
  // Delivery: announcements over several days.
  Click(form, "CMultiInnmeld");
  expected.MultiInnmeld = 1;
  // Sorting: the lot number by date and time.
  Click(form, "RBatchNoDato");
  expected.BatchNoMode = 1;
  // Settlement: the title of addition 3.
  {
    auto* combo = form->Control<QComboBox>("ComboTillegg3");
    ASSERT_NE(combo, nullptr);
    ShowPageOf(form, combo);
    // The combo box is editable, so the title is typed into its inner line edit. Additions are
    // numbered from 1 on the form and from 0 in the record, hence Tillegg[2].
    combo->lineEdit()->selectAll();
    QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(combo->lineEdit(), "Sommerpris");
    expected.Tillegg[2].set("Sommerpris");
  }
  // Other: the statistics' least area, a double with a decimal comma.
  Type(form, "EStatistikkMinArea", "12,5");
  expected.StatistikkMinArea = 12.5;
  // Salary: set-up 3 chosen, its evening addition changed.
  {
    ShowPageOf(form, form->CBSalaryNr);
    form->CBSalaryNr->setFocus();
    QTest::keyClick(form->CBSalaryNr, Qt::Key_Down);
    QTest::keyClick(form->CBSalaryNr, Qt::Key_Down);
    // Two steps down lead from set-up 1 to set-up 3. This is asserted before typing, since the
    // same controls serve the other set-ups and the addition would otherwise land in the wrong
    // one.
    ASSERT_EQ(form->SalaryShown(), 3);
    Type(form, "EKveldTillegg", "33,25");
    expected.Salary[2].KveldTillegg = 33.25;
  }
  // Accounting: Duett.
  Click(form, "RRekDuett");
  expected.RekType = RekTypeDuett;
  // Shares: year 7.
  Type(form, "EYr7", "2031");
  expected.PartYear[6] = 2031;
  // Employees: the high limit per week.
  Type(form, "EwdTimerWeekHigh", "48,5");
  expected.wdTimerWeekHigh = 48.5;
  // Invoices: the customer number in the KID.
  Click(form, "CUseKIDKundeNr");
  expected.UseKIDKundeNr = 1;
  // Pallets: automatic numbers, switched to in this save.
  Click(form, "RPalleNrAuto");
  expected.PalleNrMode = 1;
  // No control is touched for this field. The seed has mode 0, and going from there to automatic
  // numbers is what sets the mark during the save.
  expected.PalleNrAutoChosen = 1;
  // SMS and e-mail: the SMTP port.
  Type(form, "ESMTPPort", "587");
  expected.SMTPPort = 587;

  QTest::mouseClick(form->BtnOK, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(form.isNull() || !form->isVisible()) << "OK closes the form";
  // Has to come before ServerRecord below, which clears and reloads SystemConfig.
  EXPECT_EQ(Bytes(SystemConfig), Bytes(expected)) << "the in-memory copy is the stored record";

  const Rec stored = ServerRecord();
  // Compares lists of offsets, so a failure names the bytes that differ instead of printing two
  // binary records.
  EXPECT_EQ(Differences(stored, expected), std::vector<std::size_t>{});
  EXPECT_EQ(stored.EMail.get(), "post@brimvalden.no");
  EXPECT_EQ(stored.Salary[2].KveldTillegg, 33.25);
  EXPECT_EQ(stored.BatchNoMode, 1);
  delete form.data();
}

// Changes a text, a choice and a number before cancelling. Both the in-memory copy and the
// server's record must still equal the seed, which shows that these edits stay in the form until
// OK.
TEST_F(SystemConfigFormTest, CancelStoresNothing) {
  const Rec seed = Seeded();
  Store(seed);
  QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
  form->show();
  Type(form, "EEMail", "endret@brimvalden.no");
  Click(form, "RRekDuett");
  Type(form, "EYr1", "1999");
  QTest::mouseClick(form->BtnCancel, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(form.isNull() || !form->isVisible());
  EXPECT_EQ(Bytes(SystemConfig), Bytes(seed));
  EXPECT_EQ(Bytes(ServerRecord()), Bytes(seed));
  delete form.data();
}

// A GLN pasted with letters in it is not saved as 0: OK reports it with the
// focus on the field and the text kept, and the server keeps its GLN.
TEST_F(SystemConfigFormTest, AGlnPastedWithLettersIsRefusedAndNothingIsStored) {
  Rec r{};
  r.GLN = 7080003123456;
  r.GLNText.set("7080003123456");
  Store(r);
  QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
  form->show();
  auto* gln = form->Control<QLineEdit>("EGLN");
  ASSERT_NE(gln, nullptr);
  ShowPageOf(form, gln);
  // The sixth character is the letter O, not a zero. It is pasted because letters typed into this
  // field are dropped key by key, and the check made on OK would never see them.
  testsupport::PasteOver(gln, "70800O3123456");
  // Emptied just before OK, so that the count of one below covers that click alone.
  ui.Messages.clear();
  QTest::mouseClick(form->BtnOK, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_FALSE(form.isNull());
  EXPECT_TRUE(form->isVisible());
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].text, "Ikke gyldig tall 70800O3123456");
  EXPECT_EQ(form->focusWidget(), gln);
  EXPECT_EQ(gln->text().toStdString(), "70800O3123456");
  const Rec s = ServerRecord();
  EXPECT_EQ(s.GLN, 7080003123456);
  EXPECT_EQ(s.GLNText.get(), "7080003123456");
  delete form.data();
}

// Stores known values and checks the texts shown for them, then types new texts and checks the
// values stored. Fields that are not touched in between have to survive the round trip through
// text.
TEST_F(SystemConfigFormTest, NumbersDatesTimesAndTheGlnConvertBothWays) {
  Rec r{};
  r.StatistikkMinArea = 2.5;
  r.StatistikkMinKr = 1000.25;
  r.StatistikkIgnoreAntMaxPrDa = 3;
  r.GLN = 7080003123456;
  r.GLNText.set("7080003123456");
  r.GS1 = 7071234;
  r.Salary[0].DagStart = 7.25;
  // The shift length is a fraction of a day, so 7.5 / 24 is shown as the time 07:30. DagStart is a
  // plain number of hours and is shown as 7,25.
  r.Salary[0].ShiftLenTimer = 7.5 / 24;
  r.Salary[0].SalaryName.set("Sesong");
  r.Salary[1].SalaryName.set("Fast");
  r.RekType = 9;  // unknown: shown as "Ingen", stored as 0
  r.PalleNrMode = 0;
  r.wdColDayHigh = 0x0000FF;  // red
  Store(r);

  QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
  form->show();
  auto text = [&](const char* name) { return form->Control<QLineEdit>(name)->text().toStdString(); };
  EXPECT_EQ(text("EStatistikkMinArea"), "2,5");
  EXPECT_EQ(text("EStatistikkMinKr"), "1000,25");
  EXPECT_EQ(text("EStatistikkIgnoreAntMaxPrDa"), "3");
  EXPECT_EQ(text("EGLN"), "7080003123456");
  EXPECT_EQ(text("EGS1"), "7071234");
  EXPECT_EQ(text("EDagStart"), "7,25");
  EXPECT_EQ(text("EShiftLenTimer"), "07:30");
  EXPECT_EQ(text("ESalaryName"), "Sesong");
  EXPECT_TRUE(form->Control<QRadioButton>("RRekNone")->isChecked());
  EXPECT_TRUE(form->Control<QRadioButton>("RPalleNone")->isChecked());
  EXPECT_EQ(form->Control<TColourShape>("SwdColDayHigh")->Colour(), 0x0000FF);
  // The recalculation period: the first of the month four months back (the
  // clock stands at 17 May 2024), and today.
  EXPECT_EQ(form->DUpdate1->ShownText(), "01.01.2024");
  EXPECT_EQ(form->DUpdate2->ShownText(), "17.05.2024");

  Type(form, "EStatistikkMinKr", "1234,75");
  // Typed with decimals, the count is rounded as it is stored.
  Type(form, "EStatistikkIgnoreAntMaxPrDa", "4,4");
  // The GLN takes digits only: the letters typed do not go in.
  Type(form, "EGLN", "12AB");
  EXPECT_EQ(text("EGLN"), "12");
  // The colon is not typed, the field supplies it: 0815 becomes 08:15, which is 8.25 hours and is
  // stored as 8.25 / 24.
  Type(form, "EShiftLenTimer", "0815");
  Type(form, "EDagStart", "6,5");
  // "Choose the number" without typing one keeps the server's counter.
  Click(form, "RPalleNrUseNext");
  // Choosing "use next" makes the number field available. It is left alone here, so mode 2 is
  // stored together with number 0.
  EXPECT_TRUE(form->Control<QLineEdit>("ENextPalleNr")->isEnabled());
  QTest::mouseClick(form->BtnOK, Qt::LeftButton);
  QApplication::processEvents();

  const Rec s = ServerRecord();
  EXPECT_EQ(s.StatistikkMinKr, 1234.75);
  EXPECT_EQ(s.StatistikkIgnoreAntMaxPrDa, 4);
  EXPECT_EQ(s.GLN, 12);
  EXPECT_EQ(s.GLNText.get(), "12");
  EXPECT_DOUBLE_EQ(s.Salary[0].ShiftLenTimer, 8.25 / 24);
  EXPECT_EQ(s.Salary[0].DagStart, 6.5);
  EXPECT_EQ(s.StatistikkMinArea, 2.5);
  // The unknown type 9 was shown as none, and the save writes what was shown. Opening and saving
  // the form therefore replaces a code it does not know.
  EXPECT_EQ(s.RekType, 0);
  EXPECT_EQ(s.PalleNrMode, 2);
  EXPECT_EQ(s.NextPalleNr, 0);
  EXPECT_EQ(s.PalleNrAutoChosen, 0);
  // The record started with both fields at 0. The form derives this one from the other on saving,
  // so it becomes 1 although nobody touched it.
  EXPECT_EQ(s.SalgsOrgViaLevering, 1) << "the negation of SalgsOrgViaMedlem";
  EXPECT_EQ(s.wdColDayHigh, 0x0000FF);
  delete form.data();

  // A typed pallet number is stored with "choose the number"; a change to
  // "automatic" from the mode as loaded is marked.
  form = new TSystemConfig(nullptr);
  form->show();
  // The second form is built from what the first one stored, so mode 2 has to lead back to the
  // same radio button. The number typed next replaces the 0.
  EXPECT_TRUE(form->Control<QRadioButton>("RPalleNrUseNext")->isChecked());
  Type(form, "ENextPalleNr", "5000");
  QTest::mouseClick(form->BtnOK, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(ServerRecord().NextPalleNr, 5000);
  delete form.data();
}

// One set of controls serves six salary set-ups, so the values shown have to be put away before
// another set-up is loaded. The test goes from 1 to 2 and back: "Sommer" must reappear in the
// first, and OK must store both edited set-ups.
TEST_F(SystemConfigFormTest, TheSalarySetUpShownIsKeptWhenAnotherIsChosen) {
  Rec r{};
  // Distinct names make a mix-up of set-ups visible; "Oppsett 3" must still stand in the third at
  // the end.
  for (int i = 0; i < 6; ++i) r.Salary[i].SalaryName.set("Oppsett " + std::to_string(i + 1));
  Store(r);
  QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
  form->show();
  Type(form, "ESalaryName", "Sommer");
  Type(form, "ENattTillegg", "40");
  form->CBSalaryNr->setFocus();
  QTest::keyClick(form->CBSalaryNr, Qt::Key_Down);
  EXPECT_EQ(form->Control<QLineEdit>("ESalaryName")->text(), "Oppsett 2");
  Type(form, "ESalaryName", "Vinter");
  QTest::keyClick(form->CBSalaryNr, Qt::Key_Up);
  EXPECT_EQ(form->Control<QLineEdit>("ESalaryName")->text(), "Sommer");
  QTest::mouseClick(form->BtnOK, Qt::LeftButton);
  QApplication::processEvents();
  const Rec s = ServerRecord();
  EXPECT_EQ(s.Salary[0].SalaryName.get(), "Sommer");
  EXPECT_EQ(s.Salary[0].NattTillegg, 40);
  EXPECT_EQ(s.Salary[1].SalaryName.get(), "Vinter");
  EXPECT_EQ(s.Salary[2].SalaryName.get(), "Oppsett 3");
  delete form.data();
}

TEST_F(SystemConfigFormTest, ASaveWithoutTheRightIsRefusedAndTheFormKeepsItsValues) {
  const Rec seed = Seeded();
  Store(seed);
  AddUser("kontor", "Kontor-Pw-1", 5);  // staff, no "System oppsett", below administrator

  // Ends the administrator's session before the clerk logs in. Until dBLink is set again below, it
  // points at a destroyed link, so nothing may go through it in between.
  link.reset();
  Connect(server.Port());
  LoginAs("kontor", "Kontor-Pw-1");
  dBLink = link.get();

  QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
  form->show();
  // Taken after the form is built and before the edits, so the later comparison shows what the
  // refused save did to memory and nothing else.
  const Rec loaded = SystemConfig;
  Type(form, "EEMail", "ny@brimvalden.no");
  Click(form, "RRekDuett");

  std::string shown;
  // Set up before the click: the message is modal, and the click does not return until something
  // has closed it.
  testsupport::WhenModal<TMessageForm>([&](TMessageForm* m) {
    shown = m->MessageLabel()->text().toStdString();
    m->done(mrOk);
  });
  QTest::mouseClick(form->BtnOK, Qt::LeftButton);
  QApplication::processEvents();

  ASSERT_FALSE(form.isNull());
  EXPECT_TRUE(form->isVisible()) << "the form stays open";
  EXPECT_NE(shown.find("Systemoppsettet ble ikke lagret"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\n"), std::string::npos) << "the server's reason follows: " << shown;
  EXPECT_EQ(form->Control<QLineEdit>("EEMail")->text(), "ny@brimvalden.no");
  EXPECT_TRUE(form->Control<QRadioButton>("RRekDuett")->isChecked());
  EXPECT_EQ(Bytes(SystemConfig), Bytes(loaded)) << "the in-memory settings stay as they were";

  // Logs in as administrator again to read the record over a fresh link, so the final comparison
  // does not depend on the clerk's rights.
  link.reset();
  Connect(server.Port());
  LoginAs("admin", "Admin-Pw-1");
  dBLink = link.get();
  EXPECT_EQ(Bytes(ServerRecord()), Bytes(seed));
  delete form.data();
}

TEST_F(SystemConfigFormTest, PasswordsAreShownMasked) {
  Rec r{};
  r.NLP_Passord.set("nlp-pw");
  r.SMTPPasswd.set("smtp-pw");
  r.SmsPassword.set("sms-pw");
  r.RekExpAvrekning.PassWd.set("avr-pw");
  r.RekExpFaktura.PassWd.set("fak-pw");
  r.RekExpBilag.PassWd.set("bil-pw");
  r.RekExpSalary.PassWd.set("lon-pw");
  Store(r);
  QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
  form->show();
  // Pairs of control name and stored password. The names have to match the form's own spelling
  // exactly, ERekExpSalarrPassWd included, or the control is not found.
  const std::pair<const char*, const char*> passwords[] = {
      {"ENLP_Passord", "nlp-pw"},          {"ESMTPPasswd", "smtp-pw"},
      {"ESmsPassword", "sms-pw"},          {"ERekExpAvrekningPassWd", "avr-pw"},
      {"ERekExpFakturaPassWd", "fak-pw"},  {"ERekExpBilagPassWd", "bil-pw"},
      {"ERekExpSalarrPassWd", "lon-pw"}};
  for (const auto& [name, value] : passwords) {
    SCOPED_TRACE(name);
    auto* e = form->Control<QLineEdit>(name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    EXPECT_EQ(e->text().toStdString(), value);
    // text() still returns the real password, because the form needs it for saving. What is drawn
    // on the screen is displayText(), and the password must not occur in that.
    EXPECT_EQ(e->displayText().toStdString().find(value), std::string::npos);
  }
  delete form.data();
}

TEST_F(SystemConfigFormTest, TheFtpSetUpButtonOpensTheEdiExchangeWithItsProfilesEditable) {
  // Written before the button is clicked, because the exchange form takes its profiles from this
  // file. The keys count from 1 and the frames from 0: Server2 appears in Frame[1], while Name2
  // labels the tab with index 2.
  ASSERT_TRUE(link->WriteServerConfig("EDI_Order.cfg", "Name2=BUYER\r\nServer2=ftp.example.no\r\n"));
  QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
  form->show();
  Click(form, "BtnFTPSetup");
  QApplication::processEvents();
  auto opened = testsupport::OpenWindows<TBestillingEDIMainForm>();
  ASSERT_EQ(opened.size(), 1u);
  TBestillingEDIMainForm* edi = opened.front();
  EXPECT_FALSE(edi->Fixed());
  EXPECT_TRUE(edi->Frame[0]->isEnabled());
  EXPECT_FALSE(edi->Frame[0]->BtnSave->isHidden());
  EXPECT_TRUE(edi->Pages->isTabVisible(4));
  // The profiles come from the server's settings file.
  EXPECT_EQ(edi->Pages->tabText(2).toStdString(), "BUYER");
  EXPECT_EQ(edi->Frame[1]->EServer->text().toStdString(), "ftp.example.no");
  edi->close();
  delete form.data();
}

TEST_F(SystemConfigFormTest, ThePalletPoolDefaultAccountIsNotShown) {
  // The default account is a server setting: a workstation file is not read.
  work.write("CONFIG/PalletPool.cfg", "DefaultUser=egen-bruker\r\nDefaultPassword=annet\r\n");
  ASSERT_TRUE(dBLink->WriteServerConfig("PalletPool.cfg",
                                        "DefaultUser=pool-user\r\nDefaultPassword=pool-pw\r\n"));
  Rec r{};
  r.NLP_Konto.set("konto");
  r.NLP_User.set("pool-user");
  r.NLP_Passord.set("pool-pw");
  Store(r);
  QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
  // The form is never shown in this test; its controls are already filled when the constructor
  // returns.
  EXPECT_EQ(form->Control<QLineEdit>("ENLP_Konto")->text(), "konto");
  EXPECT_EQ(form->Control<QLineEdit>("ENLP_User")->text(), "");
  EXPECT_EQ(form->Control<QLineEdit>("ENLP_Passord")->text(), "");
  delete form.data();

  // This name is the default in the workstation's file but not in the server's. It is shown like
  // any other account, which proves that the workstation's file does not decide what is hidden.
  r.NLP_User.set("egen-bruker");
  Store(r);
  form = new TSystemConfig(nullptr);
  EXPECT_EQ(form->Control<QLineEdit>("ENLP_User")->text(), "egen-bruker");
  delete form.data();
}

TEST_F(SystemConfigFormTest, TheMakersSmsAccountIsFilledInOnYesAndBlankedOnNo) {
  work.write("CONFIG/Sms.cfg",
             "MakerUserName=maker-user\r\nMakerPassword=maker-pw\r\nMakerPartnerID=73410\r\n"
             "MakerPlatformID=PLATFORM\r\nMakerAccountMarker=MARKER01\r\n");
  // The file was written after the fixture had started, so it has to be loaded explicitly for the
  // maker's account to be known.
  LoadSmsSettingsFile();
  CurrentUser.Name.set("Ola Admin");
  Rec r{};
  r.SmsSenderName.set("Brimvalden");
  r.SmsUserName.set("own-user");
  r.SmsPassword.set("own-pw");
  Store(r);

  QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
  form->show();
  EXPECT_FALSE(form->CUseSaltbergSms->isChecked());
  std::string asked;
  // The question comes up while the tick is being handled, so the answer must be waiting before
  // Click is called.
  testsupport::WhenModal<TMessageForm>([&](TMessageForm* m) {
    asked = m->MessageLabel()->text().toStdString();
    QTest::mouseClick(m->Button(mrYes), Qt::LeftButton);
  });
  Click(form, "CUseSaltbergSms");
  EXPECT_NE(asked.find("Saltbergsoft Vorlak"), std::string::npos) << asked;
  EXPECT_EQ(form->Control<QLineEdit>("ESmsSenderName")->text(), "");
  EXPECT_EQ(form->Control<QLineEdit>("ESmsUserName")->text(), "maker-user");
  EXPECT_EQ(form->Control<QLineEdit>("ESmsPassword")->text(), "maker-pw");
  EXPECT_EQ(form->Control<QLineEdit>("ESmsPartnerID")->text(), "73410");
  EXPECT_EQ(form->Control<QLineEdit>("ESmsPlatformID")->text(), "PLATFORM");
  // Marker and "enabled by" text are in memory as soon as the question is answered, before OK. The
  // text joins the test clock's date and the current user's name, hence "17.05.2024: Ola Admin".
  EXPECT_EQ(SystemConfig.SmsAccountMarker.get(), "MARKER01");
  EXPECT_EQ(SystemConfig.SmsAccountEnabledBy.get(), "17.05.2024: Ola Admin");
  EXPECT_EQ(form->LSMS_SaltbergSmsEnabledBy->text(), "17.05.2024: Ola Admin");

  QTest::mouseClick(form->BtnOK, Qt::LeftButton);
  QApplication::processEvents();
  Rec s = ServerRecord();
  EXPECT_EQ(s.SmsUserName.get(), "maker-user");
  EXPECT_EQ(s.SmsAccountMarker.get(), "MARKER01");
  EXPECT_EQ(s.SmsAccountEnabledBy.get(), "17.05.2024: Ola Admin");
  delete form.data();

  // Ticked again and answered No: the company's own account data are blanked
  // as well, and the marker goes.
  form = new TSystemConfig(nullptr);
  form->show();
  EXPECT_TRUE(form->CUseSaltbergSms->isChecked());
  // Unticking asks nothing, so no answer is prepared for it; the account fields are simply
  // emptied.
  Click(form, "CUseSaltbergSms");  // unticked
  EXPECT_EQ(form->Control<QLineEdit>("ESmsUserName")->text(), "");
  testsupport::WhenModal<TMessageForm>(
      [](TMessageForm* m) { QTest::mouseClick(m->Button(mrNo), Qt::LeftButton); });
  Click(form, "CUseSaltbergSms");  // ticked, answered No
  EXPECT_FALSE(form->CUseSaltbergSms->isChecked());
  EXPECT_EQ(form->Control<QLineEdit>("ESmsPassword")->text(), "");
  QTest::mouseClick(form->BtnOK, Qt::LeftButton);
  QApplication::processEvents();
  s = ServerRecord();
  // The company's first account, own-user, does not come back: Yes had overwritten it, and No
  // leaves blanks that OK then stores.
  EXPECT_EQ(s.SmsUserName.get(), "");
  EXPECT_EQ(s.SmsPassword.get(), "");
  EXPECT_EQ(s.SmsAccountMarker.get(), "");
  EXPECT_EQ(s.SmsAccountEnabledBy.get(), "");
  delete form.data();
}

TEST_F(SystemConfigFormTest, RemovingThePrivacyDocumentActsAtOnceAndTheButtonsFollow) {
  Rec r{};
  r.DocGDPRRef.set("Personvernerklæring");
  r.DocGDPRFp = 812;
  Store(r);
  QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
  form->show();
  EXPECT_TRUE(form->BtnShowGDPRDoc->isEnabled());
  EXPECT_TRUE(form->BtnDelGDPRDoc->isEnabled());
  testsupport::WhenModal<TMessageForm>(
      [](TMessageForm* m) { QTest::mouseClick(m->Button(mrYes), Qt::LeftButton); });
  Click(form, "BtnDelGDPRDoc");
  // Looked at before ServerRecord is called, since that call loads the server's 812 back into
  // SystemConfig.
  EXPECT_EQ(SystemConfig.DocGDPRFp, 0) << "at once, in memory";
  EXPECT_EQ(form->Control<QLineEdit>("EDocGDPRRef")->text(), "");
  EXPECT_FALSE(form->BtnShowGDPRDoc->isEnabled());
  EXPECT_FALSE(form->BtnDelGDPRDoc->isEnabled());
  EXPECT_EQ(ServerRecord().DocGDPRFp, 812) << "the server's copy changes only with OK";
  delete form.data();
}

TEST_F(SystemConfigFormTest, EnglishCaptionsOnNinePagesAndTheRegisteredScreen) {
  // Set before the form is created, so that the captions are made in this language.
  CurrentLan = 2;
  RegisterSettingsScreens();
  // The owner lives on the stack and is the form's parent, so the form must not outlive it. It is
  // deleted at the end of the test, while the owner still exists.
  QWidget owner;
  TScreenArgs args;
  QPointer<QWidget> window = OpenScreen("TSystemConfig", &owner, args);
  auto* form = qobject_cast<TSystemConfig*>(window.data());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->parentWidget(), &owner);
  EXPECT_TRUE(form->isVisible());
  // A modal form would hold up the caller; this one leaves the main window usable while it is
  // open.
  EXPECT_FALSE(form->isModal());
  QApplication::processEvents();
  std::vector<std::string> captions;
  for (int i = 0; i < form->PageControl->count(); ++i)
    captions.push_back(form->PageControl->tabText(i).toStdString());
  // Nine captions are English. The last three stay Norwegian in this language too, and the list
  // pins that.
  EXPECT_EQ(captions, (std::vector<std::string>{"Company", "Delivery", "Sorting", "Payment", "Other",
                                                "Salary", "Accounting", "Parts", "Employees", "Faktura",
                                                "Paller/Fraktbrev", "SMS-Epost"}));

  // For a look at the pages: SYSTEMCONFIG_PNG_DIR=<folder> saves one picture
  // per page.
  if (const char* dir = std::getenv("SYSTEMCONFIG_PNG_DIR")) {
    for (int i = 0; i < form->PageControl->count(); ++i) {
      form->PageControl->setCurrentIndex(i);
      QApplication::processEvents();
      // The pictures are numbered from 1, page1.png up to page12.png. The folder must exist
      // already, because saving a picture does not create it.
      EXPECT_TRUE(form->grab().save(QString("%1/page%2.png").arg(dir).arg(i + 1)));
    }
  }
  delete window.data();
}

}  // namespace

TEST_F(SystemConfigFormTest, ChoosingThePrivacyDocumentActsAtOnceAndOKStoresIt) {
  Rec r{};
  Store(r);
  // The archive's picker, answered as a user would: each run takes the next
  // answer and notes what it was given.
  struct Answer {
    bool Chosen;
    std::int32_t Fp;
    std::string Title;
  };
  // One answer for each of the three clicks below: cancelled, a short title, a title too long for
  // the field. A fourth run of the picker would make at() throw instead of reading past the end.
  std::vector<Answer> answers = {
      {false, 0, ""},
      {true, 4242, "Personvernerklæring for medlemmer"},
      {true, 5151, "Personvernerklæring for medlemmer og kunder, gjeldende fra 1. januar 2027"},
  };
  std::vector<std::pair<std::string, std::int32_t>> given;  // caption, start document
  std::size_t next = 0;
  // The callback refers to local variables of this test, so it has to be removed before the test
  // ends; Reset near the end does that.
  DocumentPicker().Set([&](QWidget*, const std::string& Caption, std::int32_t StartFp,
                           std::int32_t& Fp, std::string& Title) {
    given.emplace_back(Caption, StartFp);
    const Answer& a = answers.at(next++);
    Fp = a.Fp;
    Title = a.Title;
    return a.Chosen;
  });
  QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
  form->show();
  auto* title = form->Control<QLineEdit>("EDocGDPRRef");
  ASSERT_NE(title, nullptr);
  EXPECT_FALSE(form->BtnShowGDPRDoc->isEnabled());

  // Cancelled: nothing changes.
  Click(form, "BtnDocGDPRRef");
  EXPECT_EQ(SystemConfig.DocGDPRFp, 0);
  EXPECT_EQ(title->text(), "");
  EXPECT_FALSE(form->BtnShowGDPRDoc->isEnabled());
  EXPECT_FALSE(form->BtnDelGDPRDoc->isEnabled());

  // Chosen: at once in memory and in the form, both buttons on.
  Click(form, "BtnDocGDPRRef");
  EXPECT_EQ(SystemConfig.DocGDPRFp, 4242);
  EXPECT_EQ(std::string(SystemConfig.DocGDPRRef.get()), "Personvernerklæring for medlemmer");
  EXPECT_EQ(title->text().toStdString(), "Personvernerklæring for medlemmer");
  EXPECT_TRUE(form->BtnShowGDPRDoc->isEnabled());
  EXPECT_TRUE(form->BtnDelGDPRDoc->isEnabled());
  // This read puts the server's 0 back into SystemConfig. The picker is still expected to start on
  // 4242 the next time, so the form has to remember the chosen document itself.
  EXPECT_EQ(ServerRecord().DocGDPRFp, 0) << "the server's copy changes only with OK";

  // Chosen again from the current one: a long title is cut to the field.
  Click(form, "BtnDocGDPRRef");
  // The title has 73 characters and is cut after "fra 1". The limit counts characters, not bytes:
  // the letter æ takes two bytes in UTF-8 but counts as one.
  const std::string cut = Utf8Left(answers[2].Title, 60);  // 60 characters
  EXPECT_EQ(title->text().toStdString(), cut);
  ASSERT_EQ(given.size(), 3u);
  for (const auto& [caption, start] : given)
    EXPECT_NE(caption.find("Select document"), std::string::npos) << caption;
  EXPECT_EQ(given[0].second, 0);
  EXPECT_EQ(given[2].second, 4242) << "the picker starts on the current document";

  QTest::mouseClick(form->BtnOK, Qt::LeftButton);
  QApplication::processEvents();
  const Rec s = ServerRecord();
  EXPECT_EQ(s.DocGDPRFp, 5151);
  EXPECT_EQ(std::string(s.DocGDPRRef.get()), cut);
  DocumentPicker().Reset();
  delete form.data();
}

TEST_F(SystemConfigFormTest, WithoutTheArchivesPickerTheUserIsToldSo) {
  Rec r{};
  r.DocGDPRRef.set("Personvern");
  r.DocGDPRFp = 812;
  Store(r);
  // Removes a picker that may still be registered from elsewhere in the process, so that the
  // button really finds none.
  DocumentPicker().Reset();
  QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
  form->show();
  ui.Messages.clear();
  Click(form, "BtnDocGDPRRef");
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_NE(ui.Messages[0].text.find("not available in this installation"), std::string::npos)
      << ui.Messages[0].text;
  // The message is the only effect: document number and title stay as they were.
  EXPECT_EQ(SystemConfig.DocGDPRFp, 812);
  EXPECT_EQ(form->Control<QLineEdit>("EDocGDPRRef")->text().toStdString(), "Personvern");
  delete form.data();
}

// The plan-service password is written only: the form never shows it, a
// typed one reaches the server on OK, and an empty field keeps the stored.
TEST_F(SystemConfigFormTest, APlanServicePasswordTypedIsStoredAndAnEmptyFieldKeepsIt) {
  Store(Seeded());
  std::string names = "KVOTE\r\n";
  ASSERT_TRUE(link->BindTables(names));
  // A table object made for this test alone. It gets its number from the binding above, and the
  // global pointer is set to it because the form reaches the plan service through that.
  TdBKvote kvote(nullptr);
  kvote.TableNo = std::stoi(names.substr(0, names.find('\r')));
  dBKvote = &kvote;
  // Asks the server directly, since the form never shows the password; the answer comes back in
  // the first of the three strings.
  auto stored = [&] {
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    std::string s1, s2, s3;
    EXPECT_TRUE(link->QueryDataBase(kvote.TableNo, ZadoPlanFn::PlanPassword, i1, i2, i3, s1, s2, s3));
    return s1;
  };

  // The order matters: the first pass stores the password, and the second leaves the field empty
  // and must find the same one still there.
  for (const char* typed : {"Plan-Pw-7", ""}) {
    SCOPED_TRACE(typed);
    QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
    form->show();
    auto* e = form->Control<QLineEdit>("EPlanPassword");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(e->text().isEmpty()) << "the stored password is never shown";
    if (*typed) Type(form, "EPlanPassword", typed);
    QTest::mouseClick(form->BtnOK, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(stored(), "Plan-Pw-7");
    delete form.data();
  }
  // kvote is a local object, so the global pointer is cleared before it goes out of scope.
  dBKvote = nullptr;
}

// A click into an ordinary field of any page only puts the cursor there; a
// click into one of the two invoice item names opens the item search on the
// item stored before.
TEST_F(SystemConfigFormTest, AClickInAFieldOpensNothingButTheItemNamesOpenTheItemSearch) {
  Rec r{};
  r.FakturaGebyrVareFp = 77;
  r.FakturaGebyrVareNavn.set("Fakturagebyr");
  r.FraktPrKgVareFp = 88;
  Store(r);
  std::vector<std::int32_t> searchedFrom;
  // The destructor unregisters the screen even when an ASSERT leaves the test early. Otherwise the
  // registry would keep a callback that refers to searchedFrom after it is gone.
  struct Unregister {
    ~Unregister() { RegisterScreen("TVareSearch", nullptr); }
  } unregister;
  RegisterScreen("TVareSearch", [&](QWidget*, const TScreenArgs& Args) -> QWidget* {
    // P2 carries the number of the item stored before, which is where the search is to start.
    searchedFrom.push_back(Args.P2);
    return nullptr;  // the user closed the search without choosing
  });
  QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
  form->show();
  ui.Messages.clear();
  int clicked = 0;
  for (QLineEdit* e : form->findChildren<QLineEdit*>()) {
    const std::string name = e->objectName().toStdString();
    // Editors without a name are passed over, as are the two item names, which have their own part
    // below.
    if (name.empty() || name == "EFakturaGebyrVareNavn" || name == "EFraktPrKgVareNavn") continue;
    if (!e->isEnabled()) continue;
    ShowPageOf(form, e);
    // Asked after the page has been brought to the front, so what is skipped here is a field
    // hidden on its own page, not one on a page that was not current.
    if (!e->isVisible()) continue;
    QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(4, e->height() / 2));
    ++clicked;
  }
  // Guards against a loop that skipped nearly everything and would then pass without having tested
  // anything.
  EXPECT_GT(clicked, 20);
  EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front().text;
  EXPECT_TRUE(searchedFrom.empty());

  for (const char* name : {"EFakturaGebyrVareNavn", "EFraktPrKgVareNavn"}) {
    auto* e = form->Control<QLineEdit>(name);
    ASSERT_NE(e, nullptr) << name;
    ShowPageOf(form, e);
    QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(4, e->height() / 2));
  }
  // One search for each click, in the order of the clicks and starting from the stored items 77
  // and 88.
  EXPECT_EQ(searchedFrom, (std::vector<std::int32_t>{77, 88}));
  EXPECT_TRUE(ui.Messages.empty());
  EXPECT_EQ(form->Control<QLineEdit>("EFakturaGebyrVareNavn")->text().toStdString(), "Fakturagebyr");
  delete form.data();
}
