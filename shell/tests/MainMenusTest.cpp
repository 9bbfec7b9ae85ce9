// The main window's menu tree and buttons, the menu rights per kind of login
// and the captions per language, on real widgets (offscreen): a menu bar
// and a button area as the main window holds them.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "shell/login/LoginSettings.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/MainMenus.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Myedits.h"

namespace {

// toStdString gives UTF-8, so the results compare directly with the literals below that hold
// letters such as å and ø, and gtest prints them readably when a check fails.
std::string S(const QString& Text) { return Text.toStdString(); }

// A caption without the '&' that marks its Alt letter ("&&" stays one '&').
std::string Plain(const QString& Text) {
  // Each '&' is skipped and the character after it copied unseen, which turns "E&xit" into "Exit"
  // and "A && B" into "A & B". The bounds check keeps a '&' at the very end as it is, since no
  // character follows it to be marked.
  QString out;
  for (int i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'&' && i + 1 < Text.size()) ++i;
    out += Text[i];
  }
  return S(out);
}

// Grants access area k the way the login does: the areas kept in the
// current-user record there, all others in the login profile.
void Grant(int k) {
  // Grant only switches areas on, so going from one user to another needs ResetLogin first, which
  // clears both places. The index is used unchecked in the default branch; the highest area
  // granted in these tests is 52.
  switch (k) {
    case 20: CurrentUser.AccessArea20 = true; break;
    case 25: CurrentUser.AccessArea25 = true; break;
    case 28: CurrentUser.AccessArea28 = true; break;
    case 29: CurrentUser.AccessArea29 = true; break;
    case 30: CurrentUser.AccessArea30 = true; break;
    case 31: CurrentUser.AccessArea31 = true; break;
    case 43: CurrentUser.AccessArea43 = true; break;
    default: LoginProfile.Access[k] = true; break;
  }
}

class MainMenusTest : public ::testing::Test {
 public:
  // The window owns the bar, the area and the labels through their Qt parents, while the menus are
  // held on their own. The window is left unshown here, so a test that needs real visibility or an
  // active window has to call show itself.
  void SetUp() override {
    // A QApplication must exist before the first QWidget is made, hence this call comes before
    // anything else.
    testsupport::TestApp();
    window_ = std::make_unique<QWidget>();
    window_->resize(1000, 300);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    bar_ = new QMenuBar(window_.get());
    layout->setMenuBar(bar_);
    area_ = new QWidget(window_.get());
    layout->addWidget(area_, 1);
    userLabel_ = new QLabel(area_);
    info_ = new QLabel(area_);
    menus_holder_ = std::make_unique<TMainMenus>(bar_, area_);
    menus_ = menus_holder_.get();
    menus_->SetWindowLabels(userLabel_, info_);
    // The source reads the fixture's members when it is asked, not when it is set. A test can
    // therefore change infoText_ or infoOk_ between two calls of Apply and see the effect on the
    // second.
    menus_->SetInfoSource([this](std::string& Text) {
      Text = infoText_;
      return infoOk_;
    });
    // Counts how often it is asked, so that a test can tell a list that was not fetched from a
    // list that was fetched and came back empty.
    menus_->SetMainOrderSource([this](std::string& Text) {
      ++mainOrderAsks_;
      Text = mainOrders_;
      return true;
    });
    ResetLogin();
    // A login counts as the developer when its user code equals this setting. ResetLogin leaves
    // the setting alone, so it holds for the whole test, across several logins.
    LoginSettings.DeveloperUserCode = "DEVEL";
  }

  void TearDown() override {
    // The menus go before the window, while the bar and the area they were given still exist.
    menus_holder_.reset();
    window_.reset();
    // Login, configuration and language are globals shared by the tests of the whole program. The
    // language is put back only here, as SetUp does not set it; without this a test ending in
    // English would hand that language to the next one.
    ResetLogin();
    LoginSettings.DeveloperUserCode.clear();
    CurrentLan = 1;
  }

  // Returns the login globals to a state without login kind, areas or configuration choices. The
  // widgets are not touched: they show the previous user until the next Apply. The memset is valid
  // only as long as SystemConfig stays a plain, trivially copyable record.
  static void ResetLogin() {
    LoginProfile = TLoginProfile{};
    SetCurrentUserDefaults();
    std::memset(&SystemConfig, 0, sizeof SystemConfig);
  }

  // Adds to the present login instead of replacing it: areas granted earlier stay granted. A test
  // that changes user therefore calls ResetLogin before this, and Apply after it, because the
  // rights reach the menus only through ApplyRights.
  void Staff(int Level, std::vector<int> Areas = {}) {
    LoginProfile.StaffLogin = true;
    CurrentUser.Level = Level;
    for (int k : Areas) Grant(k);
  }

  // The switches are given by position: the first turns the menus off, the second the information
  // line, the third the buttons. Reordering the fields of TBackgroundSwitches would silently
  // change what the braced values in these tests mean.
  void Apply(TBackgroundSwitches Switches = {}) { menus_->ApplyRights(Switches); }

  // isHidden reads the button's own state. isVisible would be false for every button here as long
  // as the window itself is not shown, whatever the rights say. The button is used without a null
  // check, so the name must be one that exists.
  bool Shown(const std::string& Button) const { return !menus_->Button(Button)->isHidden(); }

  testsupport::TempWorkFolder work_;
  std::unique_ptr<QWidget> window_;
  QMenuBar* bar_ = nullptr;
  QWidget* area_ = nullptr;
  QLabel* userLabel_ = nullptr;
  QLabel* info_ = nullptr;
  // Declared after window_, so that also by member order the menus are destroyed before the
  // widgets they work on.
  std::unique_ptr<TMainMenus> menus_holder_;
  TMainMenus* menus_ = nullptr;
  std::string infoText_ = "Velkommen til kveldsmøtet";
  bool infoOk_ = true;
  std::string mainOrders_;
  int mainOrderAsks_ = 0;
};

// What one kind of login must and must not reach and use.
struct RightsCase {
  // Also becomes the last part of the gtest test name, so it must be unique in the table and may
  // hold only letters, digits and underscores.
  const char* Name;
  // Runs inside the test body, after SetUp has cleared the login globals and before ApplyRights
  // reads them. It gets the fixture so that a case can call Staff; the remaining logins set the
  // globals directly.
  std::function<void(MainMenusTest&)> Setup;
  TBackgroundSwitches Switches;
  // The lists name only what a case wants to pin down. An empty list checks nothing, and an item
  // in none of them may be in either state without failing the case.
  std::vector<std::string> Reach;     // visible with every menu above it
  std::vector<std::string> NoReach;   // not reachable
  std::vector<std::string> Usable;    // reachable and enabled
  std::vector<std::string> Unusable;  // reachable but disabled, or not reachable
  std::vector<std::string> ButtonsShown;
  std::vector<std::string> ButtonsHidden;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// RightsCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const RightsCase& Case, std::ostream* Out) { *Out << Case.Name; }

}  // namespace

// ---------------------------------------------------------------------------
// The tree

TEST_F(MainMenusTest, TreeHoldsEveryItemOnceUnderItsMenuWithNameAndTag) {
  // insert returns false in second for a name already present, which is how a row listed twice is
  // caught. Lookup goes by name, so of two rows with one name only one could be found.
  std::set<std::string> seen;
  for (const TMenuRow& row : MainMenuRows()) {
    EXPECT_TRUE(seen.insert(row.Name).second) << "twice: " << row.Name;
    QAction* item = menus_->Item(row.Name);
    // An assertion rather than an expectation, because the lines after it use the pointer.
    ASSERT_NE(item, nullptr) << row.Name;
    EXPECT_EQ(S(item->objectName()), row.Name);
    EXPECT_EQ(TagOf(item), row.Tag) << row.Name;
    EXPECT_EQ(menus_->Menu(row.Name) != nullptr, row.IsMenu) << row.Name;
    // An empty parent name marks a top menu, which must hang directly on the bar. Any other name
    // must belong to a menu, since a plain item yields no QMenu to look in.
    if (*row.Parent) {
      QMenu* parent = menus_->Menu(row.Parent);
      ASSERT_NE(parent, nullptr) << row.Name;
      EXPECT_TRUE(parent->actions().contains(item)) << row.Name << " not in " << row.Parent;
    } else {
      EXPECT_TRUE(bar_->actions().contains(item)) << row.Name;
    }
  }
  // The loop shows that each row has its item; the equal counts close the other direction, so that
  // no named item exists without a row.
  EXPECT_EQ(menus_->ItemNames().size(), MainMenuRows().size());
  EXPECT_EQ(menus_->Item("NoSuchItem"), nullptr);
  EXPECT_EQ(menus_->Menu("MenuFileExit"), nullptr);  // an item, not a menu
  // An unknown name gives -1, the same number that SetMenuItemsByTag takes for every item. Passing
  // this result on unchecked would therefore address the whole tree.
  EXPECT_EQ(menus_->ItemTag("NoSuchItem"), -1);
}

TEST_F(MainMenusTest, TopMenusStandInTheirOrderAndTheFileMenuIsFoundByName) {
  std::vector<std::string> top;
  // The actions come in the order in which the bar shows them, so comparing the whole list finds a
  // menu that is missing, added or moved.
  for (QAction* a : bar_->actions()) top.push_back(S(a->objectName()));
  const std::vector<std::string> expected = {
      "MenuFile",   "MenuMedlem",  "MenuFelt",      "MenuFruktInn", "MenuForedling",
      "MenuSilo",   "MenuAvlingsresultat", "MenuVarer", "MenuKontakt", "MenuDoumenter",
      "MenuPO",     "MenuEconomi", "MenuWorker",    "MenuPlukkere", "MenuHelp"};
  EXPECT_EQ(top, expected);
  EXPECT_EQ(S(menus_->Item("MenuFile")->text()), "&Fil");
  EXPECT_EQ(S(menus_->Item("MenuFileExit")->text()), "&Avslutt");
  // The main window takes its pointers by object name.
  EXPECT_EQ(bar_->findChild<QMenu*>("MenuFileLan"), menus_->Menu("MenuFileLan"));
  EXPECT_EQ(menus_->Item("MenuNorskBokmal")->parent() != nullptr, true);
  // The tag of a language item is the language number itself, the same 1, 2 and 3 that SetCaptions
  // takes for bokmål, English and nynorsk.
  EXPECT_EQ(TagOf(menus_->Item("MenuNorskBokmal")), 1);
  EXPECT_EQ(TagOf(menus_->Item("MenuEngelsk")), 2);
  EXPECT_EQ(TagOf(menus_->Item("MenuNorskNynorsk")), 3);
  EXPECT_TRUE(menus_->Item("MenuEngelsk")->isCheckable());
  EXPECT_EQ(menus_->Menu("MenuFK")->actions().size(), 0);  // filled by the code table
  EXPECT_EQ(menus_->ItemTag("MenuMyTools"), kDeveloperMenuTag);
  EXPECT_EQ(menus_->ItemTag("MenuFeltOversikt"), kProducerMenuTag);
}

TEST_F(MainMenusTest, ButtonsStandHiddenAtTheirDesignedPlaceWithTagAndLevel) {
  for (const TMainButtonRow& row : MainButtonRows()) {
    TMyBitBtn* b = menus_->Button(row.Name);
    ASSERT_NE(b, nullptr) << row.Name;
    EXPECT_EQ(b->parentWidget(), area_);
    // This is the state before any ApplyRights. The place checked below is the designed one: once
    // the rights show a button, its left edge moves to kShownButtonLeft, so this comparison holds
    // only on freshly made menus.
    EXPECT_TRUE(b->isHidden()) << row.Name;
    EXPECT_EQ(b->Tag(), row.Tag) << row.Name;
    EXPECT_EQ(b->UserLevel(), row.UserLevel) << row.Name;
    EXPECT_EQ(b->geometry(), QRect(row.Left, row.Top, row.Width, row.Height)) << row.Name;
  }
  EXPECT_EQ(menus_->Button("BtnRelogin")->Caption(1), "Bytt bruker");
  EXPECT_EQ(menus_->Button("BtnRelogin")->Caption(2), "Change user");
  EXPECT_EQ(menus_->Button("BtnKontantSalg")->Tag(), 2);
  EXPECT_EQ(menus_->Button("BtnVisOmsetning")->UserLevel(), 2);
  EXPECT_EQ(menus_->Button("BtnSorting")->Tag(), 1);
  EXPECT_EQ(menus_->Button("BtnAnsattData")->Tag(), 3);
  // A customer sees the member buttons designed above 116: two of them.
  int above = 0;
  for (const TMainButtonRow& row : MainButtonRows())
    if (row.Tag == 1 && row.Top < 116) ++above;
  EXPECT_EQ(above, 2);
}

TEST_F(MainMenusTest, GoesOnceWithItsOwnerOrLaterWithItsBar) {
  {
    // An owner that deletes it after the bar is gone deletes it once.
    QWidget parent;
    // The bar has no parent here, so that it can be destroyed on its own, ahead of the menus that
    // were built on it.
    auto bar = std::make_unique<QMenuBar>();
    auto owned = std::make_unique<TMainMenus>(bar.get(), &parent);
    bar.reset();
    owned.reset();
    // No event loop runs in the test, so deletions asked for with deleteLater are carried out here
    // by hand. Deleting a QObject drops the events posted to it; a second deletion of the menus
    // would otherwise come to light at this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  {
    // Made with new and left to the window: it goes with the bar.
    QWidget parent;
    auto* bar = new QMenuBar(&parent);
    // QPointer turns null when its object is destroyed, which lets the test see the deletion
    // without touching freed memory.
    QPointer<TMainMenus> left = new TMainMenus(bar, &parent);
    ASSERT_FALSE(left.isNull());
    delete bar;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(left.isNull());
  }
}

// ---------------------------------------------------------------------------
// Menu operations

TEST_F(MainMenusTest, SetMenuItemsByTagActionsReachItemsAndTheirMenus) {
  // The first argument picks the items by tag, the second says what to do with them; 0 hides.
  // Starting with everything hidden means that what is visible further down can only come from the
  // call under test.
  menus_->SetMenuItemsByTag(-1, 0);
  for (const std::string& name : menus_->ItemNames()) ASSERT_FALSE(menus_->Item(name)->isVisible());

  // 1: shown with every hidden menu above it.
  menus_->SetMenuItemsByTag(kProducerMenuTag, 1);
  EXPECT_TRUE(menus_->Reachable("BestillingLevert"));  // Varer > Bestillinger > Levert
  EXPECT_TRUE(menus_->Reachable("MenuFeltOversikt"));
  EXPECT_FALSE(menus_->Item("MenuTeigOversikt")->isVisible());  // tag 0 untouched

  // 2 and 3: shown and disabled / enabled, menus above left as they are.
  menus_->SetMenuItemsByTag(-1, 0);
  // The tag is matched item by item and nothing above is opened. An item can thus be visible by
  // its own flag and still out of the user's reach, which is the difference between isVisible on
  // the action and Reachable.
  menus_->SetMenuItemsByTag(kDeveloperMenuTag, 2);
  EXPECT_TRUE(menus_->Item("MenuTranslationOversikt")->isVisible());
  EXPECT_FALSE(menus_->Item("MenuTranslationOversikt")->isEnabled());
  EXPECT_FALSE(menus_->Reachable("MenuTranslationOversikt"));  // the file menu stays hidden
  menus_->SetMenuItemsByTag(kDeveloperMenuTag, 3);
  EXPECT_TRUE(menus_->Item("MenuTranslationOversikt")->isEnabled());

  // 4: the menus above are shown and enabled as well.
  menus_->SetMenuItemsByTag(-1, 0);
  // Both menus are already hidden by the line above. Disabling them as well means that action 4
  // has to undo two things on the way up, not just show them.
  menus_->Item("MenuFile")->setEnabled(false);
  menus_->Item("MenuMyTools")->setEnabled(false);
  menus_->SetMenuItemsByTag(kDeveloperMenuTag, 4);
  EXPECT_TRUE(menus_->Usable("MenuTranslationOversikt"));
  EXPECT_TRUE(menus_->Usable("MenuSetDebugLevel"));
  EXPECT_TRUE(menus_->Item("MenuServerAdmin")->isVisible());  // parent of a tag-99 item
  EXPECT_FALSE(menus_->Item("MenuShowUser")->isVisible());

  // Every item: also the categories the code table adds at run time.
  QAction* category = menus_->Menu("MenuFK")->addAction("Sorter");
  menus_->SetMenuItemsByTag(-1, 2);
  EXPECT_TRUE(category->isVisible());
  EXPECT_FALSE(category->isEnabled());
  EXPECT_FALSE(menus_->Item("MenuHelpAbout")->isEnabled());
  menus_->SetMenuItemsByTag(-1, 0);
  EXPECT_FALSE(category->isVisible());
}

TEST_F(MainMenusTest, HideEmptyMenuHidesAVisibleMenuWithoutVisibleItems) {
  // With every item hidden, showing just the menu's own entry gives a menu that is visible but
  // would open with nothing in it.
  menus_->SetMenuItemsByTag(-1, 0);
  menus_->Item("MenuFelt")->setVisible(true);
  menus_->HideEmptyMenu("MenuFelt");
  EXPECT_FALSE(menus_->Item("MenuFelt")->isVisible());

  menus_->Item("MenuFelt")->setVisible(true);
  // One visible item directly under the menu is enough to keep it.
  menus_->Item("MenuVanning")->setVisible(true);
  menus_->HideEmptyMenu("MenuFelt");
  EXPECT_TRUE(menus_->Item("MenuFelt")->isVisible());

  // Only direct items count: a visible sub-menu keeps its menu even when
  // the sub-menu is empty.
  menus_->Item("MenuFile")->setVisible(true);
  // The order of calls matters for nested menus. Asked first, the file menu stays because the
  // server menu still counts as a visible item, although that one is empty. A caller that wants
  // both gone has to treat the inner menu before the outer one.
  menus_->Item("MenuServerAdmin")->setVisible(true);
  menus_->HideEmptyMenu("MenuFile");
  EXPECT_TRUE(menus_->Item("MenuFile")->isVisible());
  menus_->HideEmptyMenu("MenuServerAdmin");
  EXPECT_FALSE(menus_->Item("MenuServerAdmin")->isVisible());

  // A hidden menu and an unknown name are left alone.
  menus_->HideEmptyMenu("MenuWorker");
  // The name is looked up first, and a name without a menu makes the call do nothing, so callers
  // need not check it beforehand.
  menus_->HideEmptyMenu("NoSuchMenu");
  EXPECT_FALSE(menus_->Item("MenuWorker")->isVisible());
}

// ---------------------------------------------------------------------------
// The menu rights, one table of cases per kind of login

class MainMenusRights : public MainMenusTest, public ::testing::WithParamInterface<RightsCase> {};

// One body for all kinds of login: set the globals, apply the rights once, then compare. The
// checks after the lists hold for each case, so a new kind of login has to satisfy them too.
TEST_P(MainMenusRights, LoginSeesAndUsesWhatItsRightsGive) {
  const RightsCase& c = GetParam();
  // The setup must come before Apply, since ApplyRights reads login and configuration at the
  // moment it is called; a change made afterwards would not show.
  c.Setup(*this);
  Apply(c.Switches);
  for (const auto& n : c.Reach) EXPECT_TRUE(menus_->Reachable(n)) << "should reach " << n;
  for (const auto& n : c.NoReach) EXPECT_FALSE(menus_->Reachable(n)) << "should not reach " << n;
  for (const auto& n : c.Usable) EXPECT_TRUE(menus_->Usable(n)) << "should use " << n;
  for (const auto& n : c.Unusable) EXPECT_FALSE(menus_->Usable(n)) << "should not use " << n;
  for (const auto& n : c.ButtonsShown) EXPECT_TRUE(Shown(n)) << "button hidden: " << n;
  for (const auto& n : c.ButtonsHidden) EXPECT_FALSE(Shown(n)) << "button shown: " << n;
  // Every login keeps the file menu with the language choice, unless the
  // menus are off, and the change of user.
  EXPECT_EQ(menus_->Reachable("MenuFileExit"), !c.Switches.MenuOff);
  EXPECT_EQ(menus_->Reachable("MenuNorskNynorsk"), !c.Switches.MenuOff);
  // And the help menu with the about box.
  EXPECT_EQ(menus_->Usable("MenuHelpAbout"), !c.Switches.MenuOff);
  // Checked also in the cases that switch the menus or the buttons off, so neither switch may take
  // away the way to change user.
  EXPECT_TRUE(Shown("BtnRelogin"));
}

// The fields are filled by position: name, setup, switches, then the six lists in the order of
// RightsCase. The table must stand above the INSTANTIATE line that reads it. The setups are only
// stored here; they do not run until their own test does.
const RightsCase kRightsCases[] = {
    {"StaffLevel2NoAreas",
     []([[maybe_unused]] MainMenusTest& t) { t.Staff(2); },
     {},
     {"MenuTools"},
     // Members, fields and documents are emptied and hidden.
     {"MenuMedlem", "MenuFelt", "MenuDoumenter", "MenuOppsett", "MenuLabelStd", "MenuDiverse",
      "MenuFeltOversikt", "MenuServerAdmin", "MenuMyTools", "MenuPlukkere", "MenuHelpFile"},
     {"MenuTools"},
     {},
     {},
     {"BtnKontantSalg", "BtnInnmelding", "BtnMedlemBestill", "BtnAnsattData", "BtnUpload"}},
    {"StaffLevel3WithDeliveryAndOrderAreas",
     []([[maybe_unused]] MainMenusTest& t) { t.Staff(3, {2, 5}); },
     {},
     {"MenuOppsett", "MenuLocalSystem", "MenuLabelStd", "MenuFruktInnmeldt", "BestillingIkkeLevert",
      "MenuPlukkliste", "MenuIFCOMerkelapper", "MenuDiverse", "MenuTemperaturMonitor"},
     {"MenuFeltOversikt", "MenuFruktInnSummert", "MenuVareInnkjop", "MenuFileUsers", "MenuEconomi"},
     {"MenuOppsett", "MenuLabelStd", "BestillingIkkeLevert", "MenuFruktInnmeldt"},
     {"MenuLocalSystem", "MenuDiverse"},  // level 4 uses them
     {"BtnKontantSalg", "BtnMedlemSalg", "BtnInnmelding", "BtnKSL", "BtnGrenvaktaLager"},
     {"BtnMedlemBestill", "BtnAnsattData"}},
    {"StaffLevel6WithFieldArea",
     []([[maybe_unused]] MainMenusTest& t) { t.Staff(6, {8}); },
     {},
     {"MenuFeltOversikt", "MenuTeigOversikt", "MenuKontrollerLevering", "MenuFelt"},
     {"MenuReplicate", "MenuProdPlan", "MenuFileDatabase"},
     {"MenuFeltOversikt", "MenuKontrollerLevering"},
     {},
     {"BtnMotta"},
     {}},
    {"StaffLevel10NoAreasSeesButCannotUse",
     []([[maybe_unused]] MainMenusTest& t) { t.Staff(10); },
     {},
     {"MenuFeltOversikt", "MenuProdPlan", "MenuShowUser", "MenuFileDatabase", "MenuFK",
      "MenuFruktInnOgLager", "MenuDocOversikt", "MenuLogonControlClear", "MenuKvoteOversikt"},
     // The economy menu needs its own area; the logon-control list stays
     // hidden; today's undelivered orders need level 11.
     {"MenuEconomi", "MenuVisUtbetalinger", "MenuLogonControlOv", "MenuLevIDagIkkeLevert",
      "MenuGrenvakta", "MenuPlukkere"},
     {"MenuOppsett", "MenuIFCOMerkelapper", "MenuFelt"},
     {"MenuFeltOversikt", "MenuProdPlan", "MenuShowUser", "MenuFileDatabase", "MenuFK",
      "MenuFruktInnOgLager", "MenuDocOversikt", "MenuKvoteOversikt", "MenuMedlemOversikt"},
     {"BtnKontantSalg", "BtnFinnInnlevering"},
     {}},
    {"StaffLevel11NoAreasUsesEverything",
     []([[maybe_unused]] MainMenusTest& t) { t.Staff(11); },
     {},
     {"MenuLevIDagIkkeLevert", "MenuReplicate"},
     {"MenuMyTools", "MenuSetDebugLevel", "MenuLogonControlOv", "MenuPlukkere", "MenuSilo",
      "MenuResept", "MenuSortEllips", "MenuNotatOversikt", "MenuGHProdAvtale"},
     {"MenuFeltOversikt", "MenuShowUser", "MenuFK", "MenuFruktInnOgLager", "MenuLevIDagIkkeLevert",
      "MenuMedlemOversikt", "MenuPOOversikt"},
     {},
     {"BtnKontantSalg"},
     {"BtnUpload", "BtnTest1"}},
    {"StaffWithCodeCategoriesAndDocumentAreas",
     []([[maybe_unused]] MainMenusTest& t) {
       // Areas 25, 31 and 43 land in the current-user record, 32, 33 and 40 in the login profile,
       // so this case shows that the rights are read from both places.
       t.Staff(3, {40, 31, 25, 43, 32, 33});
     },
     {},
     {"MenuFK", "MenuDokumentgrupper", "MenuDocTreoversikt", "MenuServerAdmin", "MenuShowUser",
      "MenuLogonControl", "MenuFileBacupRestore", "MenuEconomi", "MenuAvrekn", "MenuSummerTrekkTotal"},
     {"MenuFileUsers", "MenuDocOversikt", "MenuLogonControlOv", "MenuFaktura"},
     {"MenuFK", "MenuShowUser", "MenuSummerTrekkTotal"},
     {},
     {},
     {}},
    {"StaffWithGradingMachinesAndSilo",
     []([[maybe_unused]] MainMenusTest& t) {
       t.Staff(5, {15});
       // Only the first of the grading machines is switched on, so the entries of the others must
       // stay out of reach. A machine's menu depends on its setting here, not on the level alone.
       SystemConfig.SortEllips1 = 1;
       SystemConfig.SorterTilSilo = 1;
       SystemConfig.ReseptInUse = 1;
     },
     {},
     {"MenuSortEllips", "MenuSilo", "MenuSiloOversikt", "MenuSiloLagPalle", "MenuResept",
      "MenuSortManual"},
     {"MenuSortCelox", "MenuSortEllips2", "MenuSorterUtenMaskin"},
     {"MenuSortEllips", "MenuSiloOversikt", "MenuResept"},
     {"MenuSiloLagPalle"},  // needs the pallet area as well
     {},
     {}},
    {"PlainMemberIsRuledAsStaff",
     []([[maybe_unused]] MainMenusTest& t) {
       // A member login with neither the producer nor the customer flag. The next case differs
       // from this one only by ProducerLogin, so the two together show what that flag opens.
       LoginProfile.MemberLogin = true;
       CurrentUser.Level = 0;
     },
     {},
     {},
     {"MenuFelt", "MenuFeltOversikt", "BestillingLevert", "MenuOppsett"},
     {},
     {},
     {},
     {"BtnMedlemBestill", "BtnKontantSalg"}},
    {"Producer",
     []([[maybe_unused]] MainMenusTest& t) {
       LoginProfile.MemberLogin = true;
       // Being a producer is an addition to MemberLogin, not a replacement for it; both flags are
       // set, as in the other producer cases.
       LoginProfile.ProducerLogin = true;
       CurrentUser.Level = 0;
     },
     {},
     {"MenuFeltOversikt", "BestillingLevert", "MenuAlleLeveringer", "MenuMedlemOversikt",
      "MenuOppsett", "MenuLabelStd", "MenuKvoteOversikt", "MenuProveStatistikk", "MenuVisPakka"},
     {"MenuGHProdAvtale", "MenuPaller", "MenuTeigOversikt", "MenuFileUsers", "MenuHenterOversikt",
      "MenuKontakt"},
     {"MenuFeltOversikt", "BestillingLevert", "MenuMedlemOversikt", "MenuKvoteOversikt"},
     {},
     {"BtnMedlemBestill", "BtnLevert", "BtnSorting", "BtnGrenvaktaProd", "BtnFieldss"},
     {"BtnKontantSalg", "BtnAnsattData"}},
    {"ProducerOfZadoWithoutMemberListSeeingSentPallets",
     []([[maybe_unused]] MainMenusTest& t) {
       LoginProfile.MemberLogin = true;
       LoginProfile.ProducerLogin = true;
       LoginProfile.SalesOrg = "ZADO";
       // This setting takes away the use of the member list but not the sight of it: the item
       // stays reachable and is disabled. In the plain producer case above the same item is
       // usable.
       SystemConfig.MemberCanNotSeMemberList = 1;
       SystemConfig.ProducerCanSeeItemsOnPalletsSent = 1;
       CurrentUser.Level = 0;
     },
     {},
     {"MenuGHProdAvtale", "MenuPaller", "MenuSummerPalleSendtVarer", "MenuMedlemOversikt"},
     {"MenuSummerVarerprodusert", "MenuPalleOversikt"},
     {"MenuGHProdAvtale", "MenuSummerPalleSendtVarer"},
     {"MenuMedlemOversikt"},
     {"BtnMedlemBestill"},
     {}},
    {"ProducerInPickingInstallation",
     []([[maybe_unused]] MainMenusTest& t) {
       LoginProfile.MemberLogin = true;
       LoginProfile.ProducerLogin = true;
       // In a picking installation the producer loses the order list and the member buttons that
       // the plain producer case has, and gets the picking menu instead.
       SystemConfig.PickingOnly = 1;
       CurrentUser.Level = 6;
     },
     {},
     {"MenuLabelStd", "MenuPlukkere", "MenuHenterOversikt", "MenuHentingPriser", "MenuSalgprdag",
      "MenuFeltOversikt", "MenuHelpAbout"},
     {"MenuHentingPrisgrupper", "BestillingLevert", "MenuDocSeek", "MenuDocOversikt"},
     {},
     {},
     {},
     {"BtnMedlemBestill", "BtnSorting"}},
    {"Customer",
     []([[maybe_unused]] MainMenusTest& t) {
       LoginProfile.MemberLogin = true;
       // A customer reaches none of the menus listed below and gets the two member buttons
       // designed above 116. The member buttons further down, which the producer sees, stay
       // hidden.
       LoginProfile.CustomerLogin = true;
       CurrentUser.Level = 0;
     },
     {},
     {},
     {"MenuFelt", "MenuVarer", "BestillingLevert", "MenuOppsett", "MenuMedlem"},
     {},
     {},
     {"BtnMedlemBestill", "BtnLevert"},
     {"BtnMedlemEndreInfo", "BtnFieldss", "BtnSorting", "BtnKontantSalg"}},
    {"CustomerWithButtonsOff",
     []([[maybe_unused]] MainMenusTest& t) {
       LoginProfile.MemberLogin = true;
       LoginProfile.CustomerLogin = true;
     },
     {false, false, true},
     {},
     {},
     {},
     {},
     {},
     {"BtnMedlemBestill", "BtnLevert"}},
    {"SubPackerDirectDelivery",
     []([[maybe_unused]] MainMenusTest& t) {
       LoginProfile.SubPacker = true;
       // UserType decides between the two kinds of sub-packer: with 1 the direct-delivery menu is
       // shown and the announced fruit is not, while with 0 in the next case it is the other way
       // round.
       LoginProfile.UserType = 1;
       CurrentUser.Level = 3;
     },
     {},
     {"MenuDirekteLevering", "MenuIFCOMerkelapper", "MenuLocalSystem", "MenuLabelBigBoxes"},
     {"MenuFruktInnmeldt", "MenuVarer", "MenuDiverse", "MenuForedling"},
     {"MenuIFCOMerkelapper", "MenuDirekteLevering"},
     {},
     {},
     {"BtnKontantSalg", "BtnMedlemBestill"}},
    {"SubPackerStandardWithGradingAndSilo",
     []([[maybe_unused]] MainMenusTest& t) {
       LoginProfile.SubPacker = true;
       LoginProfile.UserType = 0;
       CurrentUser.Level = 2;
       SystemConfig.SortEllips1 = 1;
       // The temporary store alone is enough to open the silo menu; SorterTilSilo stays off here.
       // In the level 6 case below neither is set, and the silo menu is gone.
       SystemConfig.SorterTilMellomlager = 1;
     },
     {},
     {"MenuSortEllips", "MenuSiloLagPalle", "MenuSiloMultiDisplay", "MenuPalleSendt", "MenuFruktInnmeldt",
      "BestillingLevert", "MenuEDI", "MenuVegeKassar", "MenuFraktBrevLagGrunnlag", "MenuProveStatistikk"},
     {"MenuSortCelox", "MenuVareOversikt", "MenuDirekteLevering", "MenuFileUsers", "MenuPalletsInHouse"},
     {"MenuSortEllips"},
     {},
     {},
     {"BtnKontantSalg"}},
    {"SubPackerStandardAtLevel6SeesItems",
     []([[maybe_unused]] MainMenusTest& t) {
       LoginProfile.SubPacker = true;
       CurrentUser.Level = 6;
     },
     {},
     {"MenuVareOversikt"},
     {"MenuSilo", "MenuSortEllips", "MenuSorterUtenMaskin"},
     {},
     {},
     {},
     {}},
    {"WorkerOutsidePicking",
     []([[maybe_unused]] MainMenusTest& t) {
       LoginProfile.WorkerLogin = true;
       CurrentUser.Level = 0;
     },
     {},
     {},
     {"MenuPlukkere", "MenuWorker", "MenuFelt"},
     {},
     {},
     {"BtnAnsattData"},
     {"BtnMedlemBestill", "BtnKontantSalg"}},
    {"WorkerInPickingInstallation",
     []([[maybe_unused]] MainMenusTest& t) {
       LoginProfile.WorkerLogin = true;
       // Without this setting, as in the case above, the worker does not reach the picking menu at
       // all.
       SystemConfig.PickingOnly = 1;
       CurrentUser.Level = 6;
     },
     {},
     {"MenuPlukkere", "MenuAnsattHenting", "MenuHentingSalaryReport", "MenuDagsrapportmengde",
      "MenuFeltOversikt"},
     {"MenuHenterOversikt", "MenuAkkordoverstyring", "MenuWorker"},
     {},
     {},
     {},
     {"BtnAnsattData"}},
    {"MultiSystemLevel10",
     []([[maybe_unused]] MainMenusTest& t) {
       t.Staff(10);
       // Compare the plain level 10 case: there the database menu can be seen but not used, while
       // here the same level may use it.
       SystemConfig.MultiSystem = 1;
     },
     {},
     {"MenuFileDatabase", "MenuSetDebugLevel", "MenuVisSortert", "MenuReplicate", "MenuPalleSendt",
      "MenuLevertmengdeGrafisk", "MenuOversiktPrisgrupper", "MenuLogonControlOv", "MenuLocalSystem"},
     {"MenuSetupLabels", "MenuVisUtbetalinger", "MenuPalleOversikt", "MenuShowNonInvoiced"},
     {"MenuFileDatabase", "MenuVisSortert"},
     {},
     {},
     {"BtnFinnInnlevering", "BtnKontantSalg"}},
    {"MultiSystemLevel11",
     []([[maybe_unused]] MainMenusTest& t) {
       // One level up from the case before; the payments menu and the delivery search button, both
       // withheld at level 10, appear.
       t.Staff(11);
       SystemConfig.MultiSystem = 1;
     },
     {},
     {"MenuVisUtbetalinger"},
     {},
     {},
     {},
     {"BtnFinnInnlevering"},
     {}},
    {"MultiSystemLevel6",
     []([[maybe_unused]] MainMenusTest& t) {
       t.Staff(6);
       SystemConfig.MultiSystem = 1;
     },
     {},
     {"MenuReplicate", "MenuMedlemOversikt", "MenuAlleLeveringer"},
     {"MenuFileDatabase", "MenuVisSortert", "MenuEconomi"},
     {},
     {},
     {},
     {}},
    {"PickingOnlyStaff",
     []([[maybe_unused]] MainMenusTest& t) {
       // Areas 2 and 5 would open deliveries and orders in an ordinary installation. They are
       // granted here to show that the picking setting overrules them, both in the menus and for
       // the buttons.
       t.Staff(10, {2, 5});
       SystemConfig.PickingOnly = 1;
     },
     {},
     {"MenuPlukkere", "MenuHenterOversikt", "MenuHelpAbout", "MenuDocOversikt", "MenuNotatOversikt",
      "MenuFeltOversikt", "MenuKgProdTilskotHenting"},
     {"MenuFruktInn", "MenuVarer", "MenuDocSeek", "MenuHentingPrisgrupper", "MenuSilo",
      "MenuSalgprdag"},
     {},
     {"MenuNotatOversikt"},  // shown, but the staff rules left it disabled
     {},
     {"BtnKontantSalg", "BtnInnmelding", "BtnKSL"}},
    {"Developer",
     []([[maybe_unused]] MainMenusTest& t) {
       t.Staff(11);
       // The code matches LoginSettings.DeveloperUserCode from SetUp. Level 11 alone does not give
       // the developer's menu, as the level 11 case above shows.
       CurrentUser.Code.set("DEVEL");
     },
     {},
     {"MenuMyTools", "MenuTranslationOversikt", "MenuSetDebugLevel", "MenuByttprisgrupper",
      "Stripemptylines1"},
     {"MenuHentingPrisgrupper"},
     {"MenuMyTools", "MenuSetDebugLevel"},
     {},
     {"BtnUpload", "BtnTest1", "BtnTest2"},
     {"BtnSetPasswd"}},
    {"DeveloperInPickingInstallation",
     []([[maybe_unused]] MainMenusTest& t) {
       t.Staff(3);
       // The price-group item needs both conditions: the developer in an ordinary installation and
       // the staff of a picking installation are each refused it in the cases above. Level 3 shows
       // that the developer needs no high level for it.
       SystemConfig.PickingOnly = 1;
       CurrentUser.Code.set("DEVEL");
     },
     {},
     {"MenuHentingPrisgrupper", "MenuMyTools"},
     {},
     {},
     {},
     {},
     {}},
    {"MenuOffHidesEverythingAlsoForAnAdministrator",
     []([[maybe_unused]] MainMenusTest& t) {
       // Highest level, several areas and the developer code, and still no menu is reachable once
       // the first switch is set. The buttons are ruled by a switch of their own and stay.
       t.Staff(11, {2, 5, 8, 43});
       CurrentUser.Code.set("DEVEL");
     },
     {true, false, false},
     {},
     {"MenuFile", "MenuMyTools", "MenuFeltOversikt", "MenuShowUser", "MenuHelp"},
     {},
     {},
     {"BtnKontantSalg", "BtnUpload"},
     {}},
    {"ButtonsOffStaff",
     []([[maybe_unused]] MainMenusTest& t) { t.Staff(11, {2, 5}); },
     {false, false, true},
     {"MenuFeltOversikt"},
     {},
     {},
     {},
     {},
     {"BtnKontantSalg", "BtnInnmelding", "BtnKSL"}},
};

// ValuesIn takes its copy of the table when the tests are registered, before any fixture exists.
INSTANTIATE_TEST_SUITE_P(MainMenus, MainMenusRights, ::testing::ValuesIn(kRightsCases),
                         [](const ::testing::TestParamInfo<RightsCase>& info) {
                           // Replaces the running number gtest would give, so that one case can be
                           // picked with a test filter by its name and keeps it when cases are
                           // inserted above.
                           return std::string(info.param.Name);
                         });

TEST_F(MainMenusTest, StaffButtonsFollowTheirAreasAndStandAtTheLeft) {
  // Level and area do different jobs here: level 3 shows the staff buttons, and the area decides
  // which of them are enabled. With area 2 alone the delivery buttons work, while the sales
  // buttons stand there disabled.
  Staff(3, {2});
  Apply();
  for (const char* name : {"BtnInnmelding", "BtnFinnInnlevering", "BtnMottattFruktLager"})
    EXPECT_TRUE(menus_->Button(name)->isEnabled()) << name;
  for (const char* name : {"BtnKontantSalg", "BtnMedlemSalg", "BtnTlfBestilling", "BtnVisOmsetning",
                           "BtnPlukkListe", "BtnKSL"})
    EXPECT_FALSE(menus_->Button(name)->isEnabled()) << name;
  EXPECT_EQ(menus_->Button("BtnKontantSalg")->x(), kShownButtonLeft);
  EXPECT_EQ(mainOrderAsks_, 0);  // the order area creates the main-order buttons

  ResetLogin();
  // Areas 6 and 24 without area 2 turn the picture round: the turnover and quick-report buttons
  // work, and the delivery button that area 2 enabled is off.
  Staff(3, {6, 24});
  Apply();
  EXPECT_TRUE(menus_->Button("BtnVisOmsetning")->isEnabled());
  EXPECT_FALSE(menus_->Button("BtnInnmelding")->isEnabled());
  EXPECT_TRUE(menus_->Button("BtnKSL")->isEnabled());

  // The quick-report button also for a user below the buttons' level.
  ResetLogin();
  Staff(2, {24});
  Apply();
  EXPECT_TRUE(Shown("BtnKSL"));
  EXPECT_FALSE(Shown("BtnInnmelding"));
}

TEST_F(MainMenusTest, MemberButtonsMoveToTheLeftEdgeWhenShown) {
  LoginProfile.MemberLogin = LoginProfile.ProducerLogin = true;
  Apply();
  for (const TMainButtonRow& row : MainButtonRows()) {
    // Only the member buttons, tag 1, are shown to a producer. Their designed height is kept and
    // just the left edge changes, so the column stays in order.
    if (row.Tag != 1) continue;
    EXPECT_EQ(menus_->Button(row.Name)->pos(), QPoint(kShownButtonLeft, row.Top)) << row.Name;
  }
  // Only the profile is replaced; the current user and the configuration stay as they were. The
  // worker login must hide the member buttons that the producer before it had on screen.
  LoginProfile = TLoginProfile{};
  LoginProfile.WorkerLogin = true;
  Apply();
  EXPECT_EQ(menus_->Button("BtnAnsattData")->x(), kShownButtonLeft);
  EXPECT_FALSE(Shown("BtnFieldss"));
}

TEST_F(MainMenusTest, CodeCategoriesFollowTheCodeTableMenu) {
  // The categories are added before the rights are applied, as ApplyRights has to treat the items
  // it finds in the menu at that time.
  QAction* a = menus_->Menu("MenuFK")->addAction("Frukt");
  QAction* b = menus_->Menu("MenuFK")->addAction("Sorter");
  Staff(10);  // shown, not enabled
  Apply();
  EXPECT_TRUE(a->isVisible() && b->isVisible());
  EXPECT_TRUE(menus_->Reachable("MenuFK"));
  EXPECT_FALSE(menus_->Usable("MenuFK"));

  ResetLogin();
  // Area 40 makes the code table usable at level 3, where level 10 without the area could only
  // look at it.
  Staff(3, {40});
  Apply();
  EXPECT_TRUE(a->isVisible() && a->isEnabled());
  EXPECT_TRUE(menus_->Usable("MenuFK"));

  ResetLogin();
  Staff(3);
  Apply();
  EXPECT_FALSE(a->isVisible());
  EXPECT_FALSE(menus_->Reachable("MenuFK"));

  // A multi-system administrator's code-table menu holds its categories too.
  ResetLogin();
  Staff(10);
  SystemConfig.MultiSystem = 1;
  Apply();
  EXPECT_TRUE(menus_->Reachable("MenuFK"));
  EXPECT_TRUE(a->isVisible() && b->isVisible());
}

TEST_F(MainMenusTest, ARelogOfAnotherUserStartsFromTheDesignedState) {
  // A staff user of level 10 sees the member list without using it; the
  // producer after him uses it again.
  Staff(10);
  Apply();
  // Assertions, since the later checks prove a change only if the first login really left the item
  // visible and disabled.
  ASSERT_TRUE(menus_->Reachable("MenuMedlemOversikt"));
  ASSERT_FALSE(menus_->Usable("MenuMedlemOversikt"));
  ResetLogin();
  LoginProfile.MemberLogin = LoginProfile.ProducerLogin = true;
  Apply();
  EXPECT_TRUE(menus_->Usable("MenuMedlemOversikt"));
  EXPECT_FALSE(Shown("BtnKontantSalg"));

  // The developer, then an ordinary user: the developer's things are gone.
  ResetLogin();
  Staff(11);
  CurrentUser.Code.set("DEVEL");
  Apply();
  ASSERT_TRUE(Shown("BtnUpload"));
  ResetLogin();
  // The same level as the developer had; only the user code differs, so what disappears now is due
  // to the code alone.
  Staff(11);
  Apply();
  EXPECT_FALSE(Shown("BtnUpload"));
  EXPECT_FALSE(menus_->Reachable("MenuMyTools"));
}

TEST_F(MainMenusTest, ChangeOfUserButtonLabelsAndWindowHeight) {
  // The label holds the time of login, so the clock is fixed; 7 hours and 9 minutes must come out
  // as 07:09 in the text checked below.
  testsupport::FixedClock clock(testsupport::DateTimeOf(2026, 5, 4, 7, 9, 0, 0));
  testsupport::FixedFormat format(',', '.', ':');
  Staff(3);
  CurrentUser.Name.set("Åse Brattli");
  // Deliberately too low for the change-of-user button, so that ApplyRights has to enlarge the
  // window.
  window_->resize(1000, 300);
  Apply();
  TMyBitBtn* relogin = menus_->Button("BtnRelogin");
  EXPECT_TRUE(Shown("BtnRelogin"));
  // The button's own coordinates count from the area, which starts below the menu bar. mapTo turns
  // its lower edge into window coordinates, the only ones comparable with the window height.
  const int bottom = relogin->mapTo(window_.get(), QPoint(0, relogin->height())).y();
  EXPECT_EQ(window_->height(), bottom + 20);
  EXPECT_EQ(S(userLabel_->text()), "Åse Brattli logget inn 07:09");
  EXPECT_EQ(S(info_->text()), "Velkommen til kveldsmøtet");

  // A window tall enough keeps its height; info off and a failed query
  // both empty the information line.
  window_->resize(1000, 900);
  Apply({false, true, false});
  EXPECT_EQ(window_->height(), 900);
  EXPECT_EQ(S(info_->text()), "");
  // The source still fills in its text and merely returns false, so an empty line here means that
  // the returned flag is obeyed and the text ignored.
  infoOk_ = false;
  Apply();
  EXPECT_EQ(S(info_->text()), "");
}

// ---------------------------------------------------------------------------
// Main-order buttons

TEST_F(MainMenusTest, MainOrderButtonsComeFromTheListInGroupsOfThree) {
  // Each order takes three lines: code, caption and number. The eight lines here give two whole
  // groups and two lines left over, which have no number to use as a tag.
  mainOrders_ =
      "JUL2026\r\nJuletre og krans\r\n46000\r\n"
      "VÅR-KAMPANJE-MED-ET-SVÆRT-LANGT-NAVN\r\nVårkampanje\r\n46120\r\n"
      "HALV\r\nUten nummer";  // an unfinished group is left out
  // A window taller than the change-of-user button, so that only the
  // main-order buttons make it grow.
  window_->resize(1000, 700);
  // Read back from the window instead of reusing 700, so that the growth checked below is measured
  // from the height actually in force.
  const int windowHeight = window_->height();
  menus_->SetBackgroundBottom(40);
  LoginProfile.MemberLogin = LoginProfile.ProducerLogin = true;
  Apply();

  const auto buttons = menus_->MainOrderButtons();
  ASSERT_EQ(buttons.size(), 2u);
  // The number in the name counts the lines read up to the end of the group, not the buttons: 3
  // after the first group, 6 after the second.
  EXPECT_EQ(S(buttons[0]->objectName()), "BtnHovedOrdre3");
  EXPECT_EQ(S(buttons[1]->objectName()), "BtnHovedOrdre6");
  EXPECT_EQ(S(buttons[0]->text()), "Juletre og krans");
  EXPECT_EQ(S(buttons[0]->toolTip()), "JUL2026");
  // The code has 36 characters but 38 bytes in UTF-8, because Å and Æ take two each. A cut after
  // 30 bytes would leave 28 characters, so the cut must count characters.
  EXPECT_EQ(buttons[1]->toolTip().size(), 30);  // the code, cut to 30 characters
  EXPECT_EQ(TagOf(buttons[0]), 46000);
  EXPECT_EQ(TagOf(buttons[1]), 46120);
  // The first button runs from 8 to 33 and the next begins at 36, a step of 28 with a gap of 3.
  // The second thus ends at 36 + 25 = 61; with a margin of 10 that makes 71, and 71 - 40 = 31.
  EXPECT_EQ(buttons[0]->geometry(), QRect(250, 8, 180, 25));
  EXPECT_EQ(buttons[1]->geometry().topLeft(), QPoint(250, 36));
  EXPECT_FALSE(buttons[1]->isHidden());
  // The last button ends at 61; 71 lies 31 below the background.
  EXPECT_EQ(window_->height(), windowHeight + 31);
  // The buttons set info off: the information line stays empty.
  EXPECT_TRUE(menus_->Switches().InfoOff);
  EXPECT_EQ(S(info_->text()), "");

  // A relogin leaves one set; a login without the right leaves none.
  Apply();
  EXPECT_EQ(menus_->MainOrderButtons().size(), 2u);
  // Counts the real children of the area, not the list the menus keep. Old buttons that were
  // dropped from the list but still sat in the area would make this 4.
  EXPECT_EQ(area_->findChildren<QPushButton*>(QRegularExpression("^BtnHovedOrdre")).size(), 2);
  ResetLogin();
  Staff(11);
  Apply();
  EXPECT_TRUE(menus_->MainOrderButtons().empty());
  EXPECT_EQ(area_->findChildren<QPushButton*>(QRegularExpression("^BtnHovedOrdre")).size(), 0);
  // The switch set for the producer must not stick: it is worked out anew for each login, and the
  // information line comes back.
  EXPECT_FALSE(menus_->Switches().InfoOff);
  EXPECT_EQ(S(info_->text()), "Velkommen til kveldsmøtet");
}

TEST_F(MainMenusTest, NoMainOrderButtonsWhenTheListFailsOrIsEmpty) {
  // The text holds one complete group, so a button would appear if the text were read without
  // looking at the returned false.
  menus_->SetMainOrderSource([](std::string& Text) {
    Text = "A\nB\n1\n";
    return false;
  });
  Staff(3, {5});
  Apply();
  EXPECT_TRUE(menus_->MainOrderButtons().empty());
  EXPECT_FALSE(menus_->Switches().InfoOff);
  // Without a source of its own and without a bound item table nothing is
  // asked and nothing is made.
  menus_->SetMainOrderSource(nullptr);
  // Called directly, past the check of rights in ApplyRights, so that it is the missing source and
  // not the login that is tested.
  menus_->CreateMainOrderButtons();
  EXPECT_TRUE(menus_->MainOrderButtons().empty());
}

// ---------------------------------------------------------------------------
// Captions

TEST_F(MainMenusTest, CaptionsFollowTheLanguageWithTheTickOnOneLanguage) {
  struct Row {
    std::uint16_t Lan;
    const char* Item;
    const char* Text;
  };
  // The rows jump between the languages, so each SetCaptions has to replace texts left by another
  // language and cannot build on them.
  const Row rows[] = {
      {1, "MenuFK", "Forkortelser/Grupper"},
      {2, "MenuFK", "Categories/Codes"},
      {3, "MenuFK", "Forkortelsar/Kodar"},
      {2, "MenuFruktInn", "FruitInn"},
      {3, "MenuMedlem", "Medlemer"},
      // A caption without its nynorsk text falls back to bokmål.
      {3, "MenuLogonControlOv", "Vis IP-Adresser"},
      {2, "MenuLogonControlOv", "Show IP-addresses"},
      {3, "MenuDagsrapportmengde", "Dagsrapport mengde"},
      // Plain text after the languages belongs to every language.
      {2, "MenuSortEllips", "Sort Ellips"},
      {3, "MenuSortEllips", "Sorter Ellips"},
      {1, "MenuZadoOverforUtkast", "ZADO: Overfør kg utkast"},
      {2, "MenuZadoOverforUtkast", "ZADO: Transfer kg disposed"},
      {2, "MenuPO", "PO"},
      {2, "MenuFileExit", "Exit"},
      {1, "MenuFile", "Fil"},
      // Items without captions of their own keep their designed text.
      {2, "MenuMyTools", "My Tools"},
      {2, "MenuTranslationOversikt", "Translation"},
  };
  for (const Row& r : rows) {
    CurrentLan = r.Lan;
    menus_->SetCaptions(r.Lan);
    // Compared without the Alt mark, since its place depends on which letters the neighbouring
    // items have taken and not on the caption alone.
    EXPECT_EQ(Plain(menus_->Item(r.Item)->text()), r.Text) << r.Item << " in language " << r.Lan;
  }
}

TEST_F(MainMenusTest, LanguageMenuTextsAndTickMoveWithTheLanguage) {
  // The three pointers are fetched once and used throughout, which also requires that SetCaptions
  // changes the existing items and does not make new ones.
  QAction* bokmal = menus_->Item("MenuNorskBokmal");
  QAction* nynorsk = menus_->Item("MenuNorskNynorsk");
  QAction* english = menus_->Item("MenuEngelsk");

  menus_->SetCaptions(2);
  EXPECT_EQ(Plain(bokmal->text()), "Norwegian bokmål");
  EXPECT_EQ(Plain(nynorsk->text()), "Norwegian nynorsk");
  EXPECT_EQ(Plain(english->text()), "English");
  // Tick and texts are checked after each change because both must follow the same call; the two
  // other ticks have to be taken off explicitly or as a group.
  EXPECT_TRUE(english->isChecked());
  EXPECT_FALSE(bokmal->isChecked() || nynorsk->isChecked());

  menus_->SetCaptions(3);
  EXPECT_EQ(Plain(bokmal->text()), "Norsk bokmål");
  EXPECT_EQ(Plain(english->text()), "Engelsk");
  EXPECT_TRUE(nynorsk->isChecked());
  EXPECT_FALSE(english->isChecked());
  EXPECT_FALSE(bokmal->isChecked());

  menus_->SetCaptions(1);
  EXPECT_TRUE(bokmal->isChecked());
  EXPECT_FALSE(nynorsk->isChecked() || english->isChecked());
  EXPECT_EQ(Plain(nynorsk->text()), "Norsk nynorsk");

  // Language 0 reads as English.
  menus_->SetCaptions(0);
  EXPECT_TRUE(english->isChecked());
  EXPECT_EQ(Plain(bokmal->text()), "Norwegian bokmål");
}

TEST_F(MainMenusTest, ConditionalCaptionsForTheAnalysisAndTheTemporaryStore) {
  menus_->SetCaptions(2);
  EXPECT_EQ(Plain(menus_->Item("MenuGrenvakta")->text()), "Grenvakta");
  EXPECT_EQ(Plain(menus_->Item("MenuSilo")->text()), "Silo");

  // The configuration is read on each call of SetCaptions, so the new settings show only after the
  // call below.
  SystemConfig.AltAnalysisTitle = 1;
  SystemConfig.SorterTilMellomlager = 1;
  menus_->SetCaptions(2);
  EXPECT_EQ(Plain(menus_->Item("MenuGrenvakta")->text()), "Hagesyn Pluss");
  EXPECT_EQ(Plain(menus_->Item("MenuSilo")->text()), "Temporary storage");
  EXPECT_EQ(Plain(menus_->Item("MenuSiloLagPalle")->text()), "Create pallet from temporary storage");
  EXPECT_EQ(Plain(menus_->Item("MenuSiloMultiDisplay")->text()), "Display - multipple");
  menus_->SetCaptions(3);
  EXPECT_EQ(Plain(menus_->Item("MenuGrenvakta")->text()), "Hagesyn Pluss");
  EXPECT_EQ(Plain(menus_->Item("MenuSiloLagPalle")->text()), "Lag palle frå mellomlager");

  // With silos as well the silo menu keeps its own name.
  SystemConfig.SorterTilSilo = 1;
  menus_->SetCaptions(1);
  EXPECT_EQ(Plain(menus_->Item("MenuSilo")->text()), "Silo");
  EXPECT_EQ(Plain(menus_->Item("MenuSiloLagPalle")->text()), "Lag palle fra silo");
}

TEST_F(MainMenusTest, ButtonsTakeTheirOwnLanguageCaptions) {
  menus_->SetCaptions(2);
  EXPECT_EQ(S(menus_->Button("BtnRelogin")->text()), "Change user");
  // Compared with the '&' in place: a button keeps the Alt mark of its own caption, and a caption
  // without one, such as that of the change-of-user button, gets none.
  EXPECT_EQ(S(menus_->Button("BtnKontantSalg")->text()), "&Cash sale");
  EXPECT_EQ(S(menus_->Button("BtnMottattFruktLager")->text()), "Received Fruit");
  menus_->SetCaptions(3);  // no nynorsk caption: bokmål
  EXPECT_EQ(S(menus_->Button("BtnRelogin")->text()), "Bytt bruker");
  EXPECT_EQ(S(menus_->Button("BtnKontantSalg")->text()), "&Kontant salg");
}

// ---------------------------------------------------------------------------
// Alt letters

// The letter a caption marks for Alt (lower case); 0 when it marks none.
char16_t AltLetter(const QString& Text) {
  // Stops at the first real mark: "E&xit" gives 'x', and in "A && &B" the pair is stepped over and
  // 'b' returned. A '&' at the very end marks nothing, as the loop needs a character after it.
  for (int i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != u'&') continue;
    if (Text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return Text[i + 1].toLower().unicode();
  }
  return 0;
}

// Every visible item of the bar and of each menu below it marks a letter;
// no two visible top menus mark the same (a long menu may share a letter
// among items once its captions have no free letter left: the key then
// steps through them).
void ExpectOwnAltLetters(const QList<QAction*>& Items, const std::string& Where,
                         bool Distinct = true) {
  // Begins empty for each menu, since a letter has to be unique only among the items that are open
  // at the same time; a sub-menu may use the letters of the bar again.
  std::map<char16_t, std::string> taken;
  for (QAction* a : Items) {
    // Separators have no caption to mark, and a hidden menu is skipped together with all that lies
    // below it.
    if (a->isSeparator() || !a->isVisible()) continue;
    const std::string name = S(a->objectName()) + " \"" + S(a->text()) + "\" in " + Where;
    const char16_t letter = AltLetter(a->text());
    EXPECT_NE(letter, 0) << name;
    if (letter != 0 && Distinct) {
      // emplace leaves an existing entry alone, so on a clash the message can name the item that
      // had the letter first.
      const auto [it, fresh] = taken.emplace(letter, name);
      EXPECT_TRUE(fresh) << name << " takes the letter of " << it->second;
    }
    // Below the first level only the presence of a letter is required. Where distinct letters are
    // wanted inside a menu, the caller passes that menu's items itself.
    if (QMenu* menu = a->menu()) ExpectOwnAltLetters(menu->actions(), S(a->objectName()), false);
  }
}

TEST_F(MainMenusTest, EveryVisibleMenuAndItemHasAnAltLetterOfItsOwnInEachLanguage) {
  std::vector<int> all;
  // All areas from 1 to 52: Grant puts seven of them in the current-user record and the other 45
  // in the login profile. This many rights open long menus, where free letters are hardest to
  // find.
  for (int k = 1; k <= 52; ++k) all.push_back(k);
  Staff(11, all);
  menus_->Menu("MenuFK")->addAction("Frukt");
  menus_->Menu("MenuFK")->addAction("Forpakning");
  Apply();
  for (std::uint16_t lan : {1, 2, 3}) {
    SCOPED_TRACE("language " + std::to_string(lan));
    CurrentLan = lan;
    menus_->SetCaptions(lan);
    ExpectOwnAltLetters(bar_->actions(), "the menu bar");
    // Menus of a few items have a letter for each.
    for (const char* menu : {"MenuFile", "MenuOppsett", "MenuMedlem", "MenuKontakt", "MenuHelp"})
      ExpectOwnAltLetters(menus_->Menu(menu)->actions(), menu);
  }
  // The letter a caption gives itself is kept.
  CurrentLan = 2;
  menus_->SetCaptions(2);
  EXPECT_EQ(S(menus_->Item("MenuFile")->text()), "&File");
  // The mark inside the caption is respected even though the first letter would be the simpler
  // choice.
  EXPECT_EQ(S(menus_->Item("MenuFileExit")->text()), "E&xit");
  EXPECT_EQ(S(menus_->Item("MenuMedlem")->text()), "&Members");
  // Two code categories beginning alike take different letters.
  const QList<QAction*> categories = menus_->Menu("MenuFK")->actions();
  // "Frukt" comes first and takes f; "Forpakning" finds f taken and moves on to its second letter,
  // o.
  EXPECT_EQ(S(categories[0]->text()), "&Frukt");
  EXPECT_EQ(S(categories[1]->text()), "F&orpakning");
}

TEST_F(MainMenusTest, AltLettersFollowWhatTheRightsLeaveVisible) {
  // A producer sees members, fields, deliveries ...: the hidden menus of
  // the staff take no letter from them, and a later staff login gets its
  // own letters again.
  LoginProfile.MemberLogin = LoginProfile.ProducerLogin = true;
  Apply();
  menus_->SetCaptions(1);
  ExpectOwnAltLetters(bar_->actions(), "the menu bar");
  ResetLogin();
  Staff(11, {2, 5, 32, 33});
  // SetCaptions is not called again after this login, so ApplyRights has to hand out the letters
  // itself for the menus that have become visible.
  Apply();
  ExpectOwnAltLetters(bar_->actions(), "the menu bar");
  // A hidden item shows its caption as given.
  EXPECT_FALSE(menus_->Item("MenuPlukkere")->isVisible());
  EXPECT_EQ(S(menus_->Item("MenuPlukkere")->text()), "Plukking");
}

TEST_F(MainMenusTest, AltWithTheLetterOpensItsMenu) {
  Staff(11, {18, 32});
  Apply();
  CurrentLan = 2;
  menus_->SetCaptions(2);
  window_->show();
  window_->activateWindow();
  // Alt letters on a menu bar work only in the active window, and activation arrives through the
  // event loop. Stopping here keeps a platform that never activates the window from looking like a
  // fault in the letters.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QMenu* members = menus_->Menu("MenuMedlem");
  ASSERT_EQ(S(members->title()), "&Members");
  QTest::keyClick(window_.get(), Qt::Key_M, Qt::AltModifier);
  // Waits up to two seconds, letting events run, until the menu has opened.
  EXPECT_TRUE(QTest::qWaitFor([&] { return members->isVisible(); }, 2000));
  // An open popup holds on to the keyboard and mouse, so it is closed before the window is torn
  // down.
  members->hide();
}

// ---------------------------------------------------------------------------
// A look at the menu bar as a staff user sees it.

TEST_F(MainMenusTest, MenuBarRendersWithTheVisibleTopMenus) {
  Staff(11);
  Apply();
  CurrentLan = 1;
  menus_->SetCaptions(1);
  window_->resize(1000, 600);
  // Shown before the picture is taken, so that the bar has been laid out and the geometry of its
  // items can be asked for below.
  window_->show();
  QImage picture = window_->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  QMenu* file = menus_->Menu("MenuFile");
  // The menu has not been opened and so has no size of its own yet; adjustSize gives it the size
  // its items need, without which the picture would not show the whole menu.
  file->adjustSize();
  QImage fileMenu = file->grab().toImage();
  ASSERT_FALSE(fileMenu.isNull());
  // A height above 100 pixels means several rows were drawn; a menu left empty by the rights would
  // fall well short of it.
  EXPECT_GT(fileMenu.height(), 100);
  // Only visible top menus take room in the bar: the pickers' menu is hidden.
  EXPECT_TRUE(bar_->actionGeometry(menus_->Item("MenuPlukkere")).isEmpty());
  EXPECT_FALSE(bar_->actionGeometry(menus_->Item("MenuFile")).isEmpty());
  // Pictures are written only when the variable names a folder, which must already exist because
  // save does not create one. The checks above are done by then, and the results of saving do not
  // affect the test.
  if (const char* dir = std::getenv("MAINMENUS_PICTURES")) {
    picture.save(QString::fromUtf8(dir) + "/main-window.png");
    fileMenu.save(QString::fromUtf8(dir) + "/file-menu.png");
    QMenu* goods = menus_->Menu("MenuVarer");
    goods->adjustSize();
    goods->grab().save(QString::fromUtf8(dir) + "/goods-menu.png");
    // A producer's window with two main orders.
    ResetLogin();
    // The staff login was cleared just above, so that the picture shows only what a producer gets.
    LoginProfile.MemberLogin = LoginProfile.ProducerLogin = true;
    mainOrders_ = "JUL\nJuletre og krans\n46000\nVÅR\nVårkampanje\n46120\n";
    Apply();
    menus_->SetCaptions(2);
    window_->grab().save(QString::fromUtf8(dir) + "/producer-window.png");
  }
}
