// The Ellips grading lines against a real StandInServer, with the test
// library of our own simulating the machine: the connection and version
// boxes, the active program's exits on the exit rows, kg per exit on the
// ticks (from the machine or from pieces and mean weight), resetting the
// machine, the test line's classes from the class-exit distribution, a
// library without a required entry point, and the menu's check for the
// library file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "sorting/ellips/SorteringEllips.h"
#include "sorting/tests/GradingLineTestSupport.h"
#include "sorting/tests/ellipsdouble/EllipsDoubleControl.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

using gradingtest::TestMachine;

// Paths set by the build: a complete test library, and one that lacks EFGResetGradingProgramBatch.
const std::string kFormsLibrary = ELLIPS_DOUBLE_LIBRARY;
const std::string kFormsNoResetLibrary = ELLIPS_DOUBLE_NORESET_LIBRARY;

// Each test prepares the simulated machine through the control, writes the line's settings and
// opens a form that loads the same library. The form is then driven by clicks and single ticks and
// judged by its rows, its log and its boxes.
class EllipsFormsTest : public gradingtest::GradingExitSession {
 protected:
  void SetUp() override {
    gradingtest::GradingExitSession::SetUp();
    // A failed ASSERT in the base's SetUp only leaves that function. Without this check the set-up
    // would go on with a session that is not there.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(machine.Ok());
    machine.Reset();
    // The menu test opens the forms by name through OpenScreen, which needs them registered.
    RegisterEllipsScreens();
  }
  void TearDown() override {
    machine.Reset();
    gradingtest::GradingExitSession::TearDown();
  }

  // Writes the settings file the form reads, so it must run before the form is made. Open always
  // uses the default address; a test that needs another one makes its form itself.
  void WriteLineSettings(const std::string& Library, bool WeightFromCount,
                         const std::string& Address = "192.168.1.20") {
    work_.write("CONFIG/EllipsCamelon.cfg",
                "MachineQueueName=" + TestMachine + "\r\nEllipsLibrary=" + Library +
                    "\r\nGradingIPAddress=" + Address +
                    "\r\nWeightFromCount=" + (WeightFromCount ? "True" : "False") + "\r\n");
  }
  // The machine's library and its version number the same.
  void Versions(int Library, int Machine) {
    // Slots 0 and 1 belong to the library and slots 3 and 4 to the machine. Slot 2, the connection
    // flag, is left alone.
    machine.Set("version0", Library);
    machine.Set("version1", Library);
    machine.Set("version3", Machine);
    machine.Set("version4", Machine);
  }

  // The line made and shown (its timer stopped; the test runs the ticks).
  template <class TForm>
  TForm* Open(bool WeightFromCount = false, const std::string& Library = kFormsLibrary) {
    // The order matters: the settings go first because the form reads them, the clock and the
    // groups are set before show, and form_ is assigned at once because Tick, Logged and Shown
    // work through it.
    WriteLineSettings(Library, WeightFromCount);
    auto* f = new TForm(nullptr);
    form_ = f;
    f->SetClock([this] { return now_; });
    f->RunningSorting.Hovedgruppe.set("EPLE");
    f->RunningSorting.Undergruppe.set("AROMA");
    f->show();
    // Stopped before the events are handled, so no tick of its own can run among them, and once
    // more afterwards in case one of those events started it again.
    f->Timer1->stop();
    QApplication::processEvents();
    f->Timer1->stop();
    return f;
  }
  // Runs exactly one tick and stops the timer again, so amounts are read only when the test asks
  // for it.
  void Tick() {
    form_->RunOneTick();
    form_->Timer1->stop();
  }
  bool Logged(const std::string& Line) const {
    return form_->MLog->toPlainText().contains(QString::fromStdString(Line));
  }
  // A log line that is Text after its time of day.
  bool LoggedLine(const std::string& Text) const {
    // The text must end the line. "Name = " therefore matches only where the name is empty, which
    // Logged could not tell.
    for (const QString& line : form_->MLog->toPlainText().split('\n'))
      if (line.endsWith(QString::fromStdString(" " + Text))) return true;
    return false;
  }
  // Rows count from 1, while the machine's exits and the Utgang records count from 0.
  std::string Shown(int Row) const {
    return form_->ExitRow(Row).EGr->text().toStdString();
  }

  ellipsdouble::TControl machine{kFormsLibrary};
};

TEST_F(EllipsFormsTest, VersionBoxesOfTheDailyLine) {
  // The borders of the daily line: 1341 brings the "required" box, 1350 and 1387 the "recommended"
  // one, and from 1388 on there is none.
  struct Case {
    int version;
    const char* box;  // empty: none
  } cases[] = {{1341, "ELLIPS VERSION 1342 IS REQUIRED"},
               {1350, "ELLIPS VERSION 1388 IS RECOMMENDED"},
               {1387, "ELLIPS VERSION 1388 IS RECOMMENDED"},
               {1388, ""},
               {1400, ""}};
  for (const Case& c : cases) {
    machine.Reset();
    Versions(c.version, c.version);
    ui_.Messages.clear();
    auto* f = Open<TSorteringEllips2>();
    const std::vector<std::string> boxes = MessageTexts();
    // The first character decides: it is the terminating zero when no box is expected.
    if (*c.box)
      EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << c.version;
    else
      EXPECT_TRUE(boxes.empty()) << c.version << ": " << LastMessage();
    // Connected: the line's status captions follow the connection.
    EXPECT_TRUE(f->MachineConnected) << c.version;
    EXPECT_EQ(f->GNow->title().toStdString(), "Ellips opened at 192.168.1.20");
    EXPECT_TRUE(Logged("API: " + std::to_string(c.version) + " Connected to " +
                       std::to_string(c.version)));
    EXPECT_TRUE(Logged("API:" + std::to_string(c.version) + "/" + std::to_string(c.version) +
                       " Yes "));
    EXPECT_EQ(machine.Get("ip0"), 192);
    EXPECT_EQ(machine.Get("ip3"), 20);
    // The form goes before the next case resets the machine and opens a new one.
    delete f;
  }
}

TEST_F(EllipsFormsTest, VersionBoxOfTheTestLineAndTheConnectionFlag) {
  // The test line is stricter than the daily one: at 1399 it shows its box and stays unconnected
  // although the flag is set. At 1400 only the flag decides, and a missing connection is logged
  // without a box.
  struct Case {
    int version;
    bool connectedFlag;
    bool connected;
    const char* box;
  } cases[] = {{1399, true, false, "ELLIPS VERSION 1400 IS REQUIRED"},
               {1400, true, true, ""},
               {1400, false, false, ""}};
  for (const Case& c : cases) {
    machine.Reset();
    Versions(c.version, c.version);
    // The flag is true only when the low 16 bits are all set, so 0xFFFF means connected and 0 not.
    machine.Set("version2", c.connectedFlag ? 0xFFFF : 0);
    machine.Set("lanes", 99);  // the classes are not read: no step boxes after the first
    ui_.Messages.clear();
    auto* f = Open<TSorteringEllips3>();
    EXPECT_EQ(f->MachineConnected, c.connected) << c.version;
    std::vector<std::string> boxes;
    // Keeps the boxes that begin with ELLIPS, since this line also shows boxes for its single
    // steps.
    for (const std::string& b : MessageTexts())
      if (b.rfind("ELLIPS", 0) == 0) boxes.push_back(b);
    if (*c.box)
      EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    else
      EXPECT_TRUE(boxes.empty());
    if (!c.connectedFlag) {
      EXPECT_TRUE(Logged("API: 1400 NO CONNECTION !!"));
    }
    delete f;
  }
}

TEST_F(EllipsFormsTest, NoAddressLeavesTheMachineNotFound) {
  // A host name is not accepted as an address, so the line gives up before EFGOpenConnection is
  // called.
  WriteLineSettings(kFormsLibrary, false, "ellips-pc");
  auto* f = new TSorteringEllips2(nullptr);
  form_ = f;
  f->show();
  f->Timer1->stop();
  EXPECT_FALSE(f->MachineConnected);
  EXPECT_EQ(f->GNow->title().toStdString(), "Ellips PC not found");
  EXPECT_EQ(machine.Calls("EFGOpenConnection"), 0);
  EXPECT_TRUE(Logged("Ellips PC not found"));
}

TEST_F(EllipsFormsTest, ExitsInUseGetTheirClassesOnTheRows) {
  const std::int32_t stor = StorePriceGroup("EPLE", "Stor", 1, 180);
  const std::int32_t medium = StorePriceGroup("EPLE", "Medium", 1, 150);
  // Exit 2 is left out on purpose. Row r belongs to exit r - 1, so row 3 must stay empty and exit
  // 3 must land on row 4, not move up.
  const std::uint8_t inUse[] = {0, 1, 3};
  machine.SetExitsInUse(inUse, 3);
  machine.AddExitClass(0, "Stor");
  machine.AddExitClass(1, "Medium");
  machine.AddExitClass(3, "Liten");
  machine.NameProgram(1, "Aroma 2026");
  auto* f = Open<TSorteringEllips2>();
  QTest::mouseClick(f->BtnHentProgram, Qt::LeftButton);
  EXPECT_EQ(Shown(1), "Stor");
  EXPECT_EQ(f->ExitRow(1).PrisGruppe, stor);
  EXPECT_EQ(f->ExitRow(1).MachineExit, 0);
  EXPECT_EQ(Shown(2), "Medium");
  EXPECT_EQ(f->ExitRow(2).PrisGruppe, medium);
  EXPECT_EQ(f->ExitRow(2).MachineExit, 1);
  EXPECT_EQ(Shown(3), "");
  // -1 marks a row without a machine exit; 0 would mean the first exit.
  EXPECT_EQ(f->ExitRow(3).MachineExit, -1);
  // A class without a price group is shown in red, and so is on the row.
  EXPECT_EQ(Shown(4), "Liten");
  // The row keeps its exit number although no price group was found; the missing group shows as 0.
  EXPECT_EQ(f->ExitRow(4).PrisGruppe, 0);
  EXPECT_EQ(f->ExitRow(4).MachineExit, 3);
  EXPECT_TRUE(f->ExitRow(4).EGr->property("classMissing").toBool());
  // Utgang[1] is row 2, so the price group has also reached the running sorting and not just the
  // screen.
  EXPECT_EQ(f->Running().Utgang[1].PrisGruppe, medium);
  EXPECT_TRUE(LoggedLine("Position 3, Not in use, Name = "));
  EXPECT_TRUE(Logged("Aktivt program = Aroma 2026"));
  EXPECT_EQ(f->GPrisGruppe->title().toStdString(), "Aroma 2026");
  EXPECT_TRUE(Logged("Ellips.UpdateExitClassNames ok"));
  EXPECT_TRUE(Logged("Mer enn 22 klasser definert"));
}

TEST_F(EllipsFormsTest, FailedReadsStopWithTheirBoxes) {
  // The cases follow the order of the reads. A failure in the first two leaves the rows as they
  // were; by the time the exits are read the rows have been cleared, so the old text is gone.
  struct Case {
    const char* entry;
    std::vector<std::string> boxes;
    bool rowsCleared;
  } cases[] = {{"EFGGetGradingPrograms", {"Not able to read list of programs "}, false},
               {"EFGGetActiveGradingProgram", {"Not able to read current program name "}, false},
               {"EFGGetExitsInGradingProgram",
                {"TEllips.UpdateWithExitsInUse failed\nERROR Not Implemented",
                 "Update Exits in use failed"},
                true},
               {"EFGGetExitsWithClasses", {"Getting Exits names failed"}, true}};
  const std::uint8_t inUse[] = {0};
  auto* f = Open<TSorteringEllips2>();
  for (const Case& c : cases) {
    // Also removes the failure set for the case before, so just one entry point fails at a time.
    machine.Reset();
    machine.SetExitsInUse(inUse, 1);
    machine.AddExitClass(0, "Stor");
    machine.Set(std::string("result.") + c.entry, 16);
    ui_.Messages.clear();
    // An old text on the row shows whether the click cleared it.
    f->ExitRow(1).EGr->setText("gammel");
    QTest::mouseClick(f->BtnHentProgram, Qt::LeftButton);
    EXPECT_EQ(MessageTexts(), c.boxes) << c.entry;
    EXPECT_EQ(Shown(1), c.rowsCleared ? "" : "gammel") << c.entry;
  }
  // Not ready: nothing read, nothing said.
  machine.Reset();
  machine.Set("ready", 0);
  ui_.Messages.clear();
  QTest::mouseClick(f->BtnHentProgram, Qt::LeftButton);
  EXPECT_TRUE(MessageTexts().empty());
  EXPECT_EQ(machine.Calls("EFGGetGradingPrograms"), 0);
}

TEST_F(EllipsFormsTest, KgFromTheMachineDividedForLibraryVersion1380) {
  StorePriceGroup("EPLE", "Stor", 1, 180);
  const std::int32_t small = StorePriceGroup("EPLE", "Liten", 2, 100);
  // 1380 is one of the versions whose exit weights are divided by 1000.
  Versions(1380, 1380);
  const std::uint8_t inUse[] = {0, 1};
  machine.SetExitsInUse(inUse, 2);
  machine.AddExitClass(0, "Stor");
  machine.AddExitClass(1, "Liten");
  auto* f = Open<TSorteringEllips2>(false);
  QTest::mouseClick(f->BtnHentProgram, Qt::LeftButton);
  ASSERT_EQ(f->ExitRow(2).MachineExit, 1);
  machine.AddAmount(0, 100, 12500);
  // An exit without pieces must give a mean weight of 0 and not a division by zero.
  machine.AddAmount(1, 0, 0);
  // A row the operator gave a price group that is no machine exit.
  f->ExitRow(5).PrisGruppe = small;
  f->SetExitKg(5, 3.5);
  Tick();
  // 12500 / 1000 = 12.5 kg, and 12.5 kg over 100 pieces is a mean weight of 125 g.
  EXPECT_NEAR(f->ExitKg(1), 12.5, 1e-9);
  EXPECT_NEAR(f->ExitRow(1).ESnitt->GetFloat(), 125, 1e-9);
  EXPECT_NEAR(f->Running().Utgang[0].Kg, 12.5, 1e-6);
  EXPECT_NEAR(f->ExitKg(2), 0, 1e-9);
  EXPECT_NEAR(f->ExitRow(2).ESnitt->GetFloat(), 0, 1e-9);
  EXPECT_TRUE(Logged("Exit not found for ID -1 in pos 5"));
  EXPECT_NEAR(f->ExitKg(5), 3.5, 1e-9);
  // The total takes in the operator's row as well: 12.5 + 0 + 3.5 = 16.0.
  EXPECT_EQ(f->EKgSortert->text().toStdString(), FloatText(1, 16.0));
  // Newer libraries give the weight as it is.
  machine.Reset();
  Versions(1400, 1400);
  machine.AddAmount(0, 100, 12500);
  delete f;
  f = Open<TSorteringEllips2>(false);
  // The row is tied to exit 0 by hand, since nothing was fetched from the machine for this form.
  f->ExitRow(1).PrisGruppe = small;
  f->ExitRow(1).MachineExit = 0;
  f->cShowClassAndResult->click();
  Tick();
  EXPECT_NEAR(f->ExitKg(1), 12500, 1e-9);
  EXPECT_TRUE(Logged("Setting kg from machine " + FloatText(2, 12500) + " on outlet 1"));
}

TEST_F(EllipsFormsTest, CountModeGivesKgFromPiecesAndMeanWeight) {
  StorePriceGroup("EPLE", "Stor", 1, 150);
  // A price group with a mean weight of 0 is found, yet gives no weight to calculate with.
  StorePriceGroup("EPLE", "Uten vekt", 1, 0);
  const std::uint8_t inUse[] = {0, 1, 2};
  machine.SetExitsInUse(inUse, 3);
  machine.AddExitClass(0, "Stor");
  machine.AddExitClass(1, "Uten vekt");
  machine.AddExitClass(2, "Ukjent");
  auto* f = Open<TSorteringEllips2>(true);
  QTest::mouseClick(f->BtnHentProgram, Qt::LeftButton);
  EXPECT_NEAR(f->ExitRow(1).ESnitt->GetFloat(), 150, 1e-9);
  // A class without a price group gets the mean of the rows' mean weights.
  EXPECT_NEAR(f->ExitRow(3).MeanWeight, 150, 1e-9);
  EXPECT_NEAR(f->ExitRow(3).ESnitt->GetFloat(), 150, 1e-9);
  // The odd weights must not show up anywhere, as this mode uses only the pieces.
  machine.AddAmount(0, 120, 99999);
  machine.AddAmount(1, 50, 99999);
  Tick();
  // 120 pieces of 150 g are 18000 g, or 18.0 kg.
  EXPECT_NEAR(f->ExitKg(1), 18.0, 1e-9);
  EXPECT_NEAR(f->ExitKg(2), 0, 1e-9);
  // 50 pieces at a mean weight of 0 come to 0 kg, and the log tells which outlet is the reason.
  EXPECT_TRUE(Logged("Snittvekt zero for outlet 2"));
  EXPECT_NEAR(f->ExitKg(3), 0, 1e-9) << "no price group: not read";
  EXPECT_NEAR(f->Running().KgSortert, 18.0, 1e-6);
}

TEST_F(EllipsFormsTest, ResetMaskinResetsTheMachinesBatch) {
  auto* f = Open<TSorteringEllips2>();
  // The answer is queued before the click, because the question is asked while the click is being
  // handled. Each click needs an answer of its own.
  ui_.Answers.push_back(mrYes);
  QTest::mouseClick(f->BtnResetMaskin, Qt::LeftButton);
  EXPECT_EQ(machine.Calls("EFGResetGradingProgramBatch"), 1);
  EXPECT_TRUE(Logged("TSorteringEllips2.ClrGradingResult SUCCESS !"));
  // From here the library refuses the reset, which must reach both the log and the operator.
  machine.Set("result.EFGResetGradingProgramBatch", 3);
  ui_.Answers.push_back(mrYes);
  ui_.Messages.clear();
  QTest::mouseClick(f->BtnResetMaskin, Qt::LeftButton);
  EXPECT_TRUE(Logged("TSorteringEllips2.ClrGradingResult FAILED"));
  EXPECT_TRUE(MessageShown("Reset maskin feilet"));
}

TEST_F(EllipsFormsTest, SettingsCarryAddressAndLibrary) {
  auto* f = Open<TSorteringEllips2>();
  EXPECT_EQ(f->EGradingIP->text(), "192.168.1.20");
  EXPECT_EQ(f->LibraryPath(), kFormsLibrary);
  EXPECT_EQ(f->LPort->text(), "(Port 6204)");
  // The page has to be the current one before its field is typed in and its button clicked.
  f->PageControl1->setCurrentWidget(f->TabOppsett);
  testsupport::TypeOver(f->EGradingIP, "10.1.2.30");
  QTest::mouseClick(f->BtnSaveCamelonPath, Qt::LeftButton);
  const std::string saved = work_.read("CONFIG/EllipsCamelon.cfg");
  EXPECT_NE(saved.find("GradingIPAddress=10.1.2.30"), std::string::npos) << saved;
  // Saving a new address must keep the library's path in the file.
  EXPECT_NE(saved.find("EllipsLibrary=" + kFormsLibrary), std::string::npos) << saved;
  EXPECT_TRUE(testsupport::FieldEditable(f, "EEllipsLibrary"));
  delete f;
  // Below level 10 the library's path is not changed at the line.
  CurrentUser.Level = 9;
  // The level is set before the form is opened. Open also writes the settings file afresh, so the
  // address saved above is gone.
  f = Open<TSorteringEllips2>();
  EXPECT_FALSE(testsupport::FieldEditable(f, "EEllipsLibrary"));
  // The user is a global, so the level is raised again before the test ends.
  CurrentUser.Level = 11;
}

TEST_F(EllipsFormsTest, TestLineTakesItsClassesFromTheDistribution) {
  StorePriceGroup("EPLE", "Stor", 1, 180);
  StorePriceGroup("EPLE", "Medium", 1, 120);
  Versions(1400, 1400);
  machine.Set("lanes", 2);
  // An entry gives the lane, the class, the exit, the pieces and the weight in grams. One class
  // may go to several exits, as "Stor" does here, and then fills a row for each.
  machine.AddDistribution(0, "Stor", 5, 40, 6000);
  machine.AddDistribution(0, "Stor", 6, 10, 1500);
  machine.AddDistribution(0, "Rar", 9, 3, 300);
  machine.AddDistribution(1, "Medium", 7, 20, 2400);
  auto* f = Open<TSorteringEllips3>(false);
  ui_.Messages.clear();
  QTest::mouseClick(f->BtnHentProgram, Qt::LeftButton);
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"Get Classes", "Calling GetClassExitDistribution",
                                      "Calling GetClassExitDistribution", "Looping",
                                      "Setting Exit", "Setting Exit", "Setting Exit",
                                      "Setting Exit", "Looping done", "Get Classes Done"}));
  // Row r shows the class at position r - 1.
  EXPECT_EQ(Shown(1), "Stor");
  // On this line the row follows the place in the distribution, not the exit's number: exit 5 is
  // on row 1 and exit 7 on row 4.
  EXPECT_EQ(f->ExitRow(1).MachineExit, 5);
  EXPECT_EQ(Shown(2), "Stor");
  EXPECT_EQ(f->ExitRow(2).MachineExit, 6);
  EXPECT_EQ(Shown(3), "Rar");
  // "Rar" has no price group, so its row is marked but still kept.
  EXPECT_TRUE(f->ExitRow(3).EGr->property("classMissing").toBool());
  EXPECT_EQ(Shown(4), "Medium");
  EXPECT_NEAR(f->ExitRow(4).MeanWeight, 120, 1e-9);
  EXPECT_EQ(Shown(5), "");
  // Fetching the program only sets up the classes. The weights in the distribution are not shown
  // before a tick reads them.
  EXPECT_EQ(f->ExitRow(1).EKg->text(), "0.0");
  EXPECT_EQ(f->ExitRow(1).Pro->text(), "0.0%");
  // Utgang[2] is row 3: the class name is recorded even though no price group matches it.
  EXPECT_EQ(f->Running().Utgang[2].PrisGruppeNavn.get(), "Rar");
  EXPECT_TRUE(Logged("Matching class Medium to Medium"));
  EXPECT_TRUE(Logged("ERROR: class Rar not found"));

  ui_.Messages.clear();
  Tick();
  // A tick reads the distribution again but does not set up the classes anew, so the "Setting
  // Exit" boxes are missing.
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Calling GetClassExitDistribution",
                                                       "Start looping", "Finished looping"}));
  // These weights are divided by 1000 at version 1400 too, where the daily line takes its exit
  // weights as they are: 6000 becomes 6.0 and 300 becomes 0.3.
  EXPECT_NEAR(f->ExitKg(1), 6.0, 1e-9);
  EXPECT_NEAR(f->ExitKg(2), 1.5, 1e-9);
  EXPECT_NEAR(f->ExitKg(3), 0.3, 1e-9);
  EXPECT_NEAR(f->ExitKg(4), 2.4, 1e-9);
  // 6.0 + 1.5 + 0.3 + 2.4 = 10.2, so the class without a price group counts in the total.
  EXPECT_NEAR(f->Running().KgSortert, 10.2, 1e-5);
  EXPECT_EQ(f->EKgSortert->text().toStdString(), FloatText(1, 10.2));
}

TEST_F(EllipsFormsTest, TestLineFillsTwentyPositionsAtMost) {
  Versions(1400, 1400);
  // Five entries more than the line has positions for.
  for (int e = 0; e < 25; ++e) machine.AddDistribution(0, "Mange", e, 1, 100);
  auto* f = Open<TSorteringEllips3>(false);
  // No click comes before this: the test line reads its classes while it is being opened.
  for (int r = 1; r <= 20; ++r) EXPECT_EQ(Shown(r), "Mange") << r;
  EXPECT_EQ(Shown(21), "");
  EXPECT_TRUE(LoggedLine("Position 21, Not in use, Name = "));
  Tick();
  // Row 20 has only its own 100 g, so the entries beyond it are dropped and not added to the last
  // row.
  EXPECT_NEAR(f->ExitKg(20), 0.1, 1e-9);
  EXPECT_NEAR(f->ExitKg(21), 0, 1e-9);
}

TEST_F(EllipsFormsTest, LibraryWithoutARequiredEntryPointIsReported) {
  // A second control, because the fixture's own belongs to the other library and would count none
  // of these calls.
  ellipsdouble::TControl other(kFormsNoResetLibrary);
  ASSERT_TRUE(other.Ok());
  other.Reset();
  ui_.Messages.clear();
  auto* f = Open<TSorteringEllips2>(false, kFormsNoResetLibrary);
  ASSERT_FALSE(MessageTexts().empty());
  EXPECT_NE(MessageTexts()[0].find("EFGResetGradingProgramBatch"), std::string::npos)
      << MessageTexts()[0];
  EXPECT_TRUE(Logged("Ellips Open Error"));
  // The form still opens, merely without a machine, and the tick below has to cope with that.
  EXPECT_FALSE(f->MachineConnected);
  EXPECT_EQ(other.Calls("EFGOpen2"), 0);
  Tick();  // the line keeps running
  EXPECT_TRUE(f->isVisible());
}

TEST_F(EllipsFormsTest, MenuOpensTheLinesOnlyWithTheLibraryFile) {
  for (const char* screen : {"TSorteringEllips", "TSorteringEllips3"}) {
    // The relative path is looked up below the work folder, which is why the box shows it in full.
    WriteLineSettings("lib/missing.so", false);
    ui_.Messages.clear();
    EXPECT_EQ(OpenScreen(screen, nullptr, TScreenArgs{}), nullptr) << screen;
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Can not find " + work_.path() +
                                                       "/lib/missing.so"})
        << screen;
    // 1400 satisfies both lines, so neither brings up a version box.
    Versions(1400, 1400);
    WriteLineSettings(kFormsLibrary, false);
    QWidget* w = OpenScreen(screen, nullptr, TScreenArgs{});
    ASSERT_NE(w, nullptr) << screen;
    EXPECT_NE(dynamic_cast<TSorteringEllipsForm*>(w), nullptr);
    // The screen was made without a parent and is not held in form_, so the test has to delete it.
    delete w;
  }
}

}  // namespace
