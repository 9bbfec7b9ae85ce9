// The packing-house filters of the overviews as the client runs them: the
// program's table objects bound against a real StandInServer, the system
// settings saved with the own company and the sub-packer switch, one
// sub-packer in the user table. Every overview's combo lists the own
// company once, first, then the sub-packer, then the blank "all" line; the
// switch alone decides whether staff see the combo and "Set Pakkeri".

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "records/shell/MyUser.h"
#include "records/shell/SystemConfigRecord.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/MainMenus.h"
#include "shell/start/MenuMap.h"
#include "shell/start/ShellScreens.h"
#include "shell/start/TableObjects.h"
#include "testsupport/AdminSession.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/udBForm.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::Settle;

constexpr std::int64_t kCombosOwnGln = 7080000000017;
constexpr std::int64_t kCombosOddaGln = 7080001234567;

class PakkeriCombos : public testsupport::AdminSession {
 protected:
  void SetUp() override {
    SetVersionDefaults();
    savedConfig_ = std::make_unique<TSystemConfigRecord>(SystemConfig);
    savedOwn_ = OwnPakkeri();
    savedMode_ = PakkeriMode();
    SystemConfig.MultiSystem = 0;
    AdminSession::SetUp();
  }

  void AddTables() override { tables_ = CreateGlobalTables(nullptr, false, false); }

  void AfterBind() override {
    savedProfile_ = LoginProfile;
    LoginProfile.StaffLogin = true;
    LoginProfile.MemberLogin = false;
    LoginProfile.SubPacker = false;
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(0, 0, 900, 600);
    main_->show();
    bar_ = new QMenuBar(main_.get());
    menus_ = std::make_unique<TMainMenus>(bar_, main_.get());
    actions_ = std::make_unique<TMainActions>(main_.get(), *menus_, tables_.get());
    actions_->ConnectMenuMap();
    InstallOverviewForms();
    InstallEditForms();
    InstallPrintDialogs();
    RegisterAllScreens();
    SetScreenObserver([this](const std::string&, bool, QWidget* Window) { opened_ = Window; });
    AddSubPacker();
  }

  void BeforeClose() override {
    SetScreenObserver(nullptr);
    testsupport::CloseClientForms();
    actions_.reset();
    menus_.reset();
    main_.reset();
    tables_.reset();
  }

  void TearDown() override {
    AdminSession::TearDown();
    LoginProfile = savedProfile_;
    SystemConfig = *savedConfig_;
    OwnPakkeri() = savedOwn_;
    PakkeriMode() = savedMode_;
  }

  // "Odda Pakkeri", a sub-packer of the user table.
  void AddSubPacker() {
    auto* users = TableList.Find("USER");
    ASSERT_NE(users, nullptr);
    std::vector<std::uint8_t> b(UserRecordSize);
    users->InitRecord(b.data());
    TUserRecord u;
    std::memcpy(&u, b.data(), sizeof u);
    u.Code.set("odda");
    u.Password.set("pw-odda-1");
    u.Name.set("User odda");
    u.Level = 3;
    u.IsSubPacker = 1;
    u.GLN = kCombosOddaGln;
    u.SubPackerAddress.set("Odda Pakkeri|Vegen 1|5750|Odda");
    std::memcpy(b.data(), &u, sizeof u);
    ASSERT_TRUE(users->WriteRecord(b.data()));
  }

  // The system settings saved on the server with the own company and the
  // sub-packer switch, and applied as at login.
  void SaveSettings(bool SubPackerSwitch) {
    SystemConfig.Name.set("Brimvalden Fruktlager SA");
    SystemConfig.GLN = kCombosOwnGln;
    SystemConfig.Reserved6929[1] = SubPackerSwitch ? 1 : 0;
    SaveSystemConfig();
    ASSERT_EQ(PakkeriMode(), SubPackerSwitch);
    ASSERT_EQ(OwnPakkeri().Gln, kCombosOwnGln);
  }

  QWidget* OpenMenu(const std::string& Item) {
    opened_ = nullptr;
    QAction* a = menus_->Item(Item);
    if (!a) return nullptr;
    a->setEnabled(true);
    a->trigger();
    Settle();
    return opened_.data();
  }

  std::unique_ptr<TSystemConfigRecord> savedConfig_;
  TPakkeri savedOwn_;
  bool savedMode_ = false;
  TLoginProfile savedProfile_;
  std::unique_ptr<TGlobalTables> tables_;
  std::unique_ptr<QWidget> main_;
  QMenuBar* bar_ = nullptr;
  std::unique_ptr<TMainMenus> menus_;
  std::unique_ptr<TMainActions> actions_;
  QPointer<QWidget> opened_;
};

// Whether the "Set Pakkeri" control of a screen (a button, or an action of
// a tools menu) is offered.
bool SetPakkeriOffered(QWidget* Screen, const std::string& Name) {
  if (auto* w = Screen->findChild<QWidget*>(QString::fromStdString(Name))) return !w->isHidden();
  if (auto* a = Screen->findChild<QAction*>(QString::fromStdString(Name))) return a->isVisible();
  ADD_FAILURE() << "no control " << Name;
  return false;
}

struct TComboScreen {
  const char* Menu;        // the menu item that opens the overview
  const char* SetPakkeri;  // its "Set Pakkeri" control
};

const TComboScreen kComboScreens[] = {
    {"MenuSortertfruktidag", "ActPakkeri"},
    {"MenuFruktInnOgLager", "BtnSetPakkeriGLN"},
    {"MenuProveOversikt", "BtnSetPakkeri"},
    {"MenuPalleOversikt", "BtnSetPakkeri"},
};

TEST_F(PakkeriCombos, EveryOverviewListsTheOwnCompanyOnceAndFirst) {
  SaveSettings(true);
  for (const TComboScreen& s : kComboScreens) {
    SCOPED_TRACE(s.Menu);
    QWidget* screen = OpenMenu(s.Menu);
    ASSERT_NE(screen, nullptr);
    auto* combo = screen->findChild<QComboBox*>("ComboPakkeri");
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isHidden());
    EXPECT_TRUE(SetPakkeriOffered(screen, s.SetPakkeri));
    // The first drop-down fills the combos that fill late.
    QTest::mousePress(combo, Qt::LeftButton);
    combo->hidePopup();
    Settle();
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(TrimText(combo->itemText(i).toStdString()));
    EXPECT_EQ(items, (std::vector<std::string>{"Brimvalden Fruktlager SA", "Odda Pakkeri", ""}));
    EXPECT_EQ(combo->currentIndex(), combo->count() - 1) << "all packing houses at first";
    delete screen;
    Settle();
  }
}

TEST_F(PakkeriCombos, WithTheSubPackerSwitchOffStaffSeeNoPackingHouseFilter) {
  SaveSettings(false);
  for (const TComboScreen& s : kComboScreens) {
    SCOPED_TRACE(s.Menu);
    QWidget* screen = OpenMenu(s.Menu);
    ASSERT_NE(screen, nullptr);
    auto* combo = screen->findChild<QComboBox*>("ComboPakkeri");
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isHidden()) << "the server still lists packing houses";
    EXPECT_FALSE(SetPakkeriOffered(screen, s.SetPakkeri));
    delete screen;
    Settle();
  }
}

TEST_F(PakkeriCombos, ASubPackersSenderAddressComesFromItsUserRecord) {
  SaveSettings(true);
  TPakkeriSender sender;
  ASSERT_TRUE(PakkeriSender("Odda Pakkeri", sender));
  EXPECT_EQ(sender.Name, "Odda Pakkeri");
  EXPECT_EQ(sender.Address, "Vegen 1");
  EXPECT_EQ(sender.PostNr, "5750");
  EXPECT_EQ(sender.Place, "Odda");
  // The own company has no user record, and an unknown name no address.
  EXPECT_FALSE(PakkeriSender("Brimvalden Fruktlager SA", sender));
  EXPECT_FALSE(PakkeriSender("Ukjent Pakkeri", sender));
  EXPECT_EQ(sender.Address, "");
}

}  // namespace
