// Command words: the parts of a command text, and what RunStartCommand
// opens (read through recording screen openers), with the rights checks,
// the messages and the refusal of a settings-file path for the scales.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>

#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "shell/settings/uLocalConfig.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/CommandWords.h"
#include "shell/start/MainMenus.h"
#include "shell/start/MenuMap.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

using testsupport::WhenModal;

// ---------------------------------------------------------------------------
// ParseCommandText

struct TParseCase {
  // The command text as given; the fields below hold the parts ParseCommandText should find in it.
  const char* Text;
  const char* Word;
  std::int32_t A, B, C;
  const char* T;
};

// Each row runs through the same checks, so a new rule needs only a new row. Missing, empty and
// unreadable numbers all end as 0, which means a caller cannot tell "Word" from "Word,0,0,0".
TEST(CommandWordsParse, SplitsWordNumbersAndText) {
  const TParseCase cases[] = {
      {"PalletsSentView,0,30,7", "PalletsSentView", 0, 30, 7, ""},
      {"PalletsSentView", "PalletsSentView", 0, 0, 0, ""},
      {"Word,5", "Word", 5, 0, 0, ""},
      {"Word,1,2", "Word", 1, 2, 0, ""},
      // Only the first four commas separate: T keeps its own.
      {"DocTree,1,2,3,a,b|c,d", "DocTree", 1, 2, 3, "a,b|c,d"},
      {"FindPallet,,,,123", "FindPallet", 0, 0, 0, "123"},
      {"W,1,2,3,", "W", 1, 2, 3, ""},
      // Not a number gives 0; the rest is still read.
      {"Word,x,2,y,T", "Word", 0, 2, 0, "T"},
      {"Word,-4,+5,1.0", "Word", -4, 5, 1, ""},
      // The word is kept exactly, blanks included.
      {"Produce_Orders_Today ,0,1,2", "Produce_Orders_Today ", 0, 1, 2, ""},
      {"", "", 0, 0, 0, ""},
  };
  for (const TParseCase& c : cases) {
    // Adds the command text to a failure message, as the checks below are shared by all rows.
    SCOPED_TRACE(c.Text);
    const TCommandText p = ParseCommandText(c.Text);
    EXPECT_EQ(p.Word, c.Word);
    EXPECT_EQ(p.A, c.A);
    EXPECT_EQ(p.B, c.B);
    EXPECT_EQ(p.C, c.C);
    EXPECT_EQ(p.T, c.T);
  }
}

TEST(CommandWordsParse, PlainSettingsFileNames) {
  // Upper case in the extension and blanks around or inside the name are accepted.
  for (const char* ok : {"Vekt.cfg", "ComPortVekt.CFG", " vekt 2.cfg "}) {
    EXPECT_TRUE(IsPlainSettingsFileName(ok)) << ok;
  }
  // Refused are blank names, both kinds of slash, a drive colon, and two dots in a row even inside
  // a name, as in "a..b".
  for (const char* bad : {"", "   ", "../Vekt.cfg", "..", "sub/Vekt.cfg", "CONFIG\\Vekt.cfg",
                          "/etc/passwd", "C:Vekt.cfg", "a..b"}) {
    EXPECT_FALSE(IsPlainSettingsFileName(bad)) << bad;
  }
}

// ---------------------------------------------------------------------------
// RunStartCommand

struct TOpened {
  std::string Screen;
  // A copy of the arguments, so a test can read them after RunStartCommand has returned.
  TScreenArgs Args;
};

// Fixture for running real commands against a real menu bar. Screens named in Record() only leave
// an entry in opened_; others open as usual and are noted in seen_. The global login and system
// settings are set before each test and cleared after it.
class CommandWordsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    // The message texts compared in the tests are the ones for this language.
    CurrentLan = 1;
    LoginProfile = TLoginProfile{};
    // Staff login with no access areas granted, so a test must set the area it needs.
    LoginProfile.StaffLogin = true;
    SystemConfig.MultiSystem = 0;
    // Not 0, as EDI_Order shows a message first when the GLN is 0.
    SystemConfig.GLN = 7080000000001;
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(50, 60, 800, 600);
    bar_ = new QMenuBar(main_.get());
    menus_ = std::make_unique<TMainMenus>(bar_, main_.get());
    actions_ = std::make_unique<TMainActions>(main_.get(), *menus_, nullptr);
    // Answers yes for every menu item, so that only the test about menu rights, which resets this,
    // depends on the items' state.
    actions_->ItemAllowed.Set([](const std::string&) { return true; });
    SetScreenObserver([this](const std::string& Name, bool, QWidget*) { seen_.push_back(Name); });
  }
  void TearDown() override {
    // The observer captures this fixture and must be gone before the fixture is.
    SetScreenObserver(nullptr);
    // The recording openers capture the fixture too; registering null under the same names keeps
    // later tests from calling them.
    for (const std::string& name : recorded_) RegisterScreen(name, nullptr);
    // Reverse order of creation: the actions were given the menus, and both were given main_.
    actions_.reset();
    menus_.reset();
    main_.reset();
    // topLevelWidgets returns a list of its own, so deleting forms does not disturb the loop.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TMessageForm*>(w)) delete w;
    LoginProfile = TLoginProfile{};
    SystemConfig.MultiSystem = 0;
    SystemConfig.GLN = 0;
  }
  // Screens of these names are recorded instead of opened.
  void Record(std::initializer_list<const char*> Names) {
    for (const char* name : Names) {
      // The opener runs after this loop has ended, so it captures its own copy of the name.
      const std::string n = name;
      RegisterScreen(n, [this, n](QWidget*, const TScreenArgs& Args) -> QWidget* {
        opened_.push_back({n, Args});
        // No window is made, so a recorded screen leaves nothing for the test to delete.
        return nullptr;
      });
      recorded_.push_back(n);
    }
  }
  // Runs a command that must show one message; returns its text.
  std::string RunExpectingMessage(const std::string& Text) {
    // Stays empty if no message form appears, which makes the caller's comparison fail.
    std::string shown;
    WhenModal<TMessageForm>([&](TMessageForm* d) {
      shown = d->MessageLabel()->text().toStdString();
      // Closes the modal form; RunStartCommand cannot return while it is open.
      d->done(mrOk);
    });
    // The handler must be set up before this call, because the call blocks in the message form.
    actions_->RunStartCommand(Text);
    return shown;
  }
  // The same date as clock_ but without its 10:30, so it is a whole day number to which days can
  // be added.
  std::int32_t Today() const { return static_cast<std::int32_t>(DateTimeOf(2026, 3, 15)); }

  testsupport::TempWorkFolder work_;
  testsupport::FixedClock clock_{testsupport::DateTimeOf(2026, 3, 15, 10, 30)};
  std::unique_ptr<QWidget> main_;
  // Owned by main_ as its Qt parent, hence the plain pointer.
  QMenuBar* bar_ = nullptr;
  std::unique_ptr<TMainMenus> menus_;
  std::unique_ptr<TMainActions> actions_;
  std::vector<std::string> seen_;
  std::vector<TOpened> opened_;
  std::vector<std::string> recorded_;

  static double DateTimeOf(int y, int m, int d) { return testsupport::DateTimeOf(y, m, d); }
};

TEST_F(CommandWordsRun, PalletsSentViewDefaultsToThirtyDaysBackAndSevenAhead) {
  Record({"TPalleSendtOversikt", "TMultiSystemPalletsSent"});
  actions_->RunStartCommand("PalletsSentView");
  // 46000 and 46010 are expected back unchanged as P3 and P4, while the command without numbers
  // counts its days from today.
  actions_->RunStartCommand("PalletsSentView,5,46000,46010");
  ASSERT_EQ(opened_.size(), 2u);
  const TScreenArgs& a = opened_[0].Args;
  EXPECT_EQ(opened_[0].Screen, "TPalleSendtOversikt");
  EXPECT_EQ(a.ViewType, 1002);
  EXPECT_EQ(a.ViewNo, 1);
  EXPECT_EQ(a.P1, 2u);
  EXPECT_EQ(a.P2, 0);
  EXPECT_EQ(a.P3, Today() - 30);
  EXPECT_EQ(a.P4, Today() + 7);
  EXPECT_EQ(a.Text, "SD");
  EXPECT_EQ(LanString(2, a.Caption), "View pallets by sent date");
  EXPECT_EQ(a.Left, 100);
  EXPECT_EQ(a.Top, 280);
  EXPECT_TRUE(a.Has("ShowTransportInvoiceButton"));
  const TScreenArgs& b = opened_[1].Args;
  EXPECT_EQ(b.P2, 5);
  EXPECT_EQ(b.P3, 46000);
  EXPECT_EQ(b.P4, 46010);

  // A multi-system installation opens its own view.
  SystemConfig.MultiSystem = 1;
  // The same actions_ object now picks the other screen, so MultiSystem is read when the command
  // runs, not when the object is built.
  actions_->RunStartCommand("PalletsSentView,0,30,7");
  ASSERT_EQ(opened_.size(), 3u);
  EXPECT_EQ(opened_[2].Screen, "TMultiSystemPalletsSent");
  EXPECT_EQ(opened_[2].Args.ViewType, 1012);
  EXPECT_EQ(opened_[2].Args.ViewNo, 1014);
}

// The parser keeps the trailing blank, so the two spellings are different words and both must be
// known to RunStartCommand.
TEST_F(CommandWordsRun, ProduceOrdersTodayWithAndWithoutTheTrailingBlank) {
  Record({"TProduserPlukkIhhtLeveringsdato"});
  actions_->RunStartCommand("Produce_Orders_Today ,0,1,2");
  actions_->RunStartCommand("Produce_Orders_Today,0,-1,3");
  ASSERT_EQ(opened_.size(), 2u);
  // B and C are day offsets from today here: 1 and 2 give tomorrow and the day after, and -1 in
  // the second command gives yesterday.
  EXPECT_EQ(opened_[0].Args.P3, Today() + 1);
  EXPECT_EQ(opened_[0].Args.P4, Today() + 2);
  EXPECT_EQ(opened_[1].Args.P3, Today() - 1);
  EXPECT_EQ(opened_[1].Args.P4, Today() + 3);
  EXPECT_EQ(opened_[1].Args.ViewType, 1002);
  EXPECT_EQ(opened_[1].Args.ViewNo, 1025);
}

TEST_F(CommandWordsRun, ControlSortedKgOpensTheDaysComparisonAndPalletsProducedTheirOverview) {
  Record({"TLeveringSorteringPalleSammenlikning", "TPalleSendtOversikt"});
  actions_->RunStartCommand("Control_Sorted_Kg");
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].Screen, "TLeveringSorteringPalleSammenlikning");
  EXPECT_EQ(opened_[0].Args.Left, 150);
  EXPECT_EQ(opened_[0].Args.Top, 150);
  actions_->RunStartCommand("PalletsProducedView");
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[1].Screen, "TPalleSendtOversikt");
  // The sent and produced views share one screen; the sent view passes "SD" here and the produced
  // view an empty text.
  EXPECT_EQ(opened_[1].Args.Text, "");
  EXPECT_EQ(opened_[1].Args.P3, Today() - 30);
  EXPECT_EQ(opened_[1].Args.P4, Today() + 7);
}

TEST_F(CommandWordsRun, WordsAreExactAndCaseSensitive) {
  Record({"TPalleBuildOversikt"});
  for (const char* text : {"palletbuild", "PALLETBUILD", "PalletBuild ", " PalletBuild",
                           "NoSuchWord,1,2,3"})
    actions_->RunStartCommand(text);
  // An unknown word is ignored: nothing opens, and no message handler is set because none is
  // expected.
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(seen_.empty());
  // The exact word does open the screen, which shows that the empty lists above were not due to a
  // missing recorder.
  actions_->RunStartCommand("PalletBuild");
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].Args.ViewType, 1005);
  EXPECT_EQ(opened_[0].Args.Left, 200);
}

TEST_F(CommandWordsRun, BoxViewNeedsAccessAreaTwentyThreeForStaff) {
  Record({"TKasseBestOversikt"});
  const std::string shown = RunExpectingMessage("BoxView,3,46000,46100");
  EXPECT_EQ(shown, "Du har ikke tilgang til kassebestilling");
  EXPECT_TRUE(opened_.empty());

  LoginProfile.Access[23] = true;
  actions_->RunStartCommand("BoxView,3,46000,46100");
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].Args.P2, 3);
  EXPECT_EQ(opened_[0].Args.P3, 46000);
  EXPECT_EQ(opened_[0].Args.P4, 46100);
  EXPECT_EQ(opened_[0].Args.Left, 200);
  EXPECT_EQ(opened_[0].Args.Top, 220);

  // A member's login is not a staff login: no area is asked for.
  LoginProfile = TLoginProfile{};
  LoginProfile.MemberLogin = true;
  actions_->RunStartCommand("BoxView");
  // Two in total: the staff opening above and this one, made with no access area set.
  EXPECT_EQ(opened_.size(), 2u);
}

TEST_F(CommandWordsRun, LocalConfigNeedsAccessAreaFortyFourAndOpensOnThePage) {
  const std::string shown = RunExpectingMessage("Local_Config,2");
  EXPECT_EQ(shown, "Du har ikke tilgang til lokalt oppsett");
  // The refusal comes before the form is created, not after.
  EXPECT_TRUE(seen_.empty());

  LoginProfile.Access[44] = true;
  actions_->RunStartCommand("Local_Config,2");
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0], "TLocalConfig");
  // This form is not recorded, so a real window opens and the test must delete it.
  auto* form = qobject_cast<TLocalConfig*>(actions_->LastWindow.data());
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->PageControl, nullptr);
  // Page 2 must exist, or the command would fall back to the first page and the next check would
  // fail for another reason.
  ASSERT_GT(form->PageControl->count(), 2);
  EXPECT_EQ(form->PageControl->currentIndex(), 2);
  delete form;

  // A page outside the form's pages leaves the first page.
  actions_->RunStartCommand("Local_Config,99");
  form = qobject_cast<TLocalConfig*>(actions_->LastWindow.data());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->PageControl->currentIndex(), 0);
  delete form;
}

TEST_F(CommandWordsRun, WeightTakesOnlyAPlainSettingsFileName) {
  Record({"TVektFormUniversal", "TVektForm"});
  // The file name is the text after the fourth comma. The cases are a climb out of the folder, a
  // subfolder, a drive path and bare dots.
  for (const char* text : {"Weight,2,10,20,../../etc/passwd", "Weight,2,10,20,sub/x.cfg",
                           "Weight,2,10,20,C:\\x.cfg", "Weight,2,10,20,.."}) {
    SCOPED_TRACE(text);
    const std::string shown = RunExpectingMessage(text);
    // Looks for a part of the message only; the full text is printed on failure.
    EXPECT_NE(shown.find("Ugyldig filnavn"), std::string::npos) << shown;
  }
  EXPECT_TRUE(opened_.empty());

  actions_->RunStartCommand("Weight,7,10,20,Vekt.cfg");  // no such scale
  EXPECT_TRUE(opened_.empty());

  actions_->RunStartCommand("Weight,2,10,20,Vekt.cfg");
  actions_->RunStartCommand("Weight,1,10,20");
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[0].Screen, "TVektFormUniversal");
  // The command puts the folder in front itself: "Vekt.cfg" becomes CONFIG\Vekt.cfg. That is why
  // the name given may not hold a path.
  EXPECT_EQ(opened_[0].Args.Text, "CONFIG\\Vekt.cfg");
  EXPECT_FALSE(opened_[0].Args.Place);
  EXPECT_EQ(opened_[1].Screen, "TVektForm");
  // Without a file name no folder is added either, and the text stays empty.
  EXPECT_EQ(opened_[1].Args.Text, "");
}

TEST_F(CommandWordsRun, WordsCheckTheRightsOfTheirMenuItems) {
  Record({"TPalleBuildOversikt", "TTeigOversikt"});
  actions_->ItemAllowed.Reset();  // the menus' own rights
  // Every item hidden, as the menu rights begin: nothing may run.
  menus_->SetMenuItemsByTag(-1, 0);
  const std::string shown = RunExpectingMessage("PalletBuild");
  EXPECT_EQ(shown, "Du har ikke tilgang til denne funksjonen");
  EXPECT_TRUE(opened_.empty());

  // Every item shown and enabled: the word runs.
  menus_->SetMenuItemsByTag(-1, 3);
  actions_->RunStartCommand("PalletBuild");
  EXPECT_EQ(opened_.size(), 1u);

  // An item shown but disabled may not be used.
  menus_->Item("MenuTeigOversikt")->setEnabled(false);
  // The other items are still enabled, so the refusal comes from this command's own menu item.
  const std::string refused = RunExpectingMessage("TeigView");
  EXPECT_EQ(refused, "Du har ikke tilgang til denne funksjonen");
  EXPECT_EQ(opened_.size(), 1u);
}

// Unlike the rights messages, this one is a notice: the screen opens once it is closed.
TEST_F(CommandWordsRun, EdiOrderTellsAboutAMissingGlnFirstAndStillOpens) {
  Record({"TEDI_ItemOversikt"});
  actions_->RunStartCommand("EDI_Order");
  ASSERT_EQ(opened_.size(), 1u);
  SystemConfig.GLN = 0;
  const std::string shown = RunExpectingMessage("EDI_Order");
  EXPECT_EQ(shown, "Eget GLN nr er ikke definert, gå til Fil, Oppsett, System");
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[1].Args.ViewType, 1002);
  EXPECT_EQ(opened_[1].Args.ViewNo, 11);
}

TEST_F(CommandWordsRun, DocTreeRearrangesTheFilterFields) {
  Record({"TDocTreeView"});
  // Longer than the 30 characters a field may keep, to show the cut.
  const std::string longText(40, 'x');
  actions_->RunStartCommand("DocTree,0,0,0,a|" + longText + "|c|d|e|f");
  ASSERT_EQ(opened_.size(), 1u);
  // The text splits at each bar into a, the long text, c, d, e and f. The fifth field moves to the
  // front, the first four follow with the long one cut from 40 to 30 characters, and the sixth is
  // dropped.
  EXPECT_EQ(opened_[0].Args.Text, "e|a|" + std::string(30, 'x') + "|c|d");
  EXPECT_EQ(opened_[0].Args.ViewType, 1);
  EXPECT_EQ(opened_[0].Args.ViewNo, 1005);
}

}  // namespace
