// The menu map against a real StandInServer, logged in as administrator,
// with the global table objects bound by the login: every item and button
// of the main menu opens what the map names (the plain overview of its
// table while the module's screen is not there), samples carry their view
// values, date symbols, captions and places, the member and worker rules
// hold, and no request is refused for a table that does not exist.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "fields/MySproyt.h"
#include "records/fields/SproytRecord.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "pallets/MyPalle.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/MainMenus.h"
#include "shell/start/MenuMap.h"
#include "shell/start/TableObjects.h"
#include "shell/users/UserForms.h"
#include "testsupport/AdminSession.h"
#include "testsupport/LinkFixture.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"
#include "pallets/PalletTables.h"
#include "settlement/SettlementTables.h"

namespace {

using testsupport::DateTimeOf;
using testsupport::WhenModal;

std::int32_t Day(int y, int m, int d) { return static_cast<std::int32_t>(DateTimeOf(y, m, d)); }

struct TSeen {
  std::string Name;
  bool Registered = false;
  QPointer<QWidget> Window;
};

class MenuMapServer : public testsupport::AdminSession {
 protected:
  MenuMapServer() { Language = 1; }

  void SetUp() override {
    SetVersionDefaults();
    SystemConfig.MultiSystem = 0;
    AdminSession::SetUp();
  }

  void AddTables() override { tables_ = CreateGlobalTables(nullptr, false, false); }

  void AfterBind() override {
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(0, 0, 700, 500);
    main_->show();
    bar_ = new QMenuBar(main_.get());
    menus_ = std::make_unique<TMainMenus>(bar_, main_.get());
    actions_ = std::make_unique<TMainActions>(main_.get(), *menus_, tables_.get());
    actions_->ConnectMenuMap();
    // The user screens are the program's own in every run (another test of
    // the program may have registered them already).
    RegisterUserScreens();
    // The screens of the overviews the sample rows open.
    RegisterPallets();
    RegisterSettlement();
    SetScreenObserver([this](const std::string& Name, bool Registered, QWidget* Window) {
      seen_.push_back({Name, Registered, Window});
    });
    SetDebugErrorSink([this](const std::string& Text) { errors_.push_back(Text); });
  }

  void TearDown() override {
    SetDebugErrorSink(nullptr);
    SetScreenObserver(nullptr);
    CloseWindows();
    actions_.reset();
    menus_.reset();
    main_.reset();
    AdminSession::TearDown();
    SystemConfig.MultiSystem = 0;
  }

  void BeforeClose() override { tables_.reset(); }

  // Closes every window the last click opened and every message.
  void CloseWindows() {
    for (TSeen& s : seen_) delete s.Window.data();
    seen_.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TMessageForm*>(w)) delete w;
  }

  // Clicks an item or button as the user does.
  void Click(const std::string& Name) {
    if (QAction* item = menus_->Item(Name)) {
      item->setEnabled(true);
      item->trigger();
    } else if (TMyBitBtn* button = menus_->Button(Name)) {
      button->setEnabled(true);
      button->click();
    } else {
      ADD_FAILURE() << Name << " is neither an item nor a button";
    }
    QApplication::processEvents();
  }

  // The one overview a click opened.
  TdBForm* ClickForOverview(const std::string& Name, const std::string& Screen) {
    CloseWindows();
    Click(Name);
    if (seen_.size() != 1u) {
      ADD_FAILURE() << Name << " opened " << seen_.size() << " screens";
      return nullptr;
    }
    EXPECT_EQ(seen_[0].Name, Screen) << Name;
    auto* form = qobject_cast<TdBForm*>(seen_[0].Window.data());
    EXPECT_NE(form, nullptr) << Name;
    return form;
  }

  // A form is placed at its offset from the main window; a form that would
  // reach beyond the screen there is moved back onto it by its first show,
  // so only places that fit are compared.
  static void ExpectPlacedAt(QWidget* Form, const QPoint& Expected) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (screen.contains(QRect(Expected, Form->frameGeometry().size()))) {
      EXPECT_EQ(Form->pos(), Expected);
    }
  }

  std::vector<std::string> TableRefusals() const {
    std::vector<std::string> out;
    for (const std::string& e : errors_)
      if (e.find("refused") != std::string::npos || e.find("not connected") != std::string::npos)
        out.push_back(e);
    return out;
  }

  testsupport::FixedClock clock_{DateTimeOf(2026, 3, 15, 10, 30)};
  std::unique_ptr<TGlobalTables> tables_;
  std::unique_ptr<QWidget> main_;
  QMenuBar* bar_ = nullptr;
  std::unique_ptr<TMainMenus> menus_;
  std::unique_ptr<TMainActions> actions_;
  std::vector<TSeen> seen_;
  std::vector<std::string> errors_;
};

// The row an item runs (an alias followed).
const TMenuMapRow* RowOf(const std::string& Name) {
  const TMenuMapRow* row = FindMenuMapRow(Name);
  for (int i = 0; row && i < 4 && !row->Handler.empty() && row->Handler[0] == '='; ++i)
    row = FindMenuMapRow(row->Handler.substr(1));
  return row;
}

TEST_F(MenuMapServer, EveryItemAndButtonOfTheMapOpensItsScreen) {
  // Handlers that ask first, need a login of another kind or a module's
  // look-up; their own tests are elsewhere.
  const std::set<std::string> asking = {"Search",      "LogonMessage", "KslReport",
                                        "FindDelivery", "Announcement", "AnnouncementReceive",
                                        "MemberAnnouncement", "GrenvaktaOwn", "OwnEmployee",
                                        "ZadoProdPlan", "EditOwnRecord", "SortEllips"};
  // Whatever modal dialog a click shows is cancelled.
  QTimer closer;
  std::vector<std::string> modals;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      modals.push_back(d->metaObject()->className());
      d->done(mrCancel);
    }
  });
  closer.start(5);

  std::vector<std::string> names = menus_->ItemNames();
  const std::vector<std::string> buttons = menus_->ButtonNames();
  names.insert(names.end(), buttons.begin(), buttons.end());
  int mapped = 0, overviews = 0;
  for (const std::string& name : names) {
    const TMenuMapRow* row = RowOf(name);
    if (!row) continue;
    SCOPED_TRACE(name);
    ++mapped;
    CloseWindows();
    Click(name);
    if (row->Handler.empty() || row->Handler == "MainGroupText" || row->Handler == "VegeKassar" ||
        row->Handler == "Invoicing" || row->Handler == "PlannedAnnouncement" ||
        row->Handler == "MemberDelivered") {
      ASSERT_GE(seen_.size(), 1u);
      EXPECT_EQ(seen_[0].Name, row->Screen);
      const bool hasTable = !row->Table.empty() && tables_->Find(row->Table) != nullptr;
      if (hasTable && !seen_[0].Registered) {
        auto* form = qobject_cast<TdBForm*>(seen_[0].Window.data());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Table(), tables_->Find(row->Table));
        EXPECT_TRUE(form->isVisible());
        ++overviews;
      } else if (!hasTable && !seen_[0].Registered) {
        EXPECT_TRUE(seen_[0].Window.isNull());
      }
    } else if (row->Handler != "DocGroups" && !asking.count(row->Handler)) {
      // A shared action or an opener of the command words: one screen.
      EXPECT_GE(seen_.size(), 1u);
    }
  }
  CloseWindows();
  closer.stop();
  // The map covers the menus: many items still open a table's overview
  // where no module's own screen has taken its place yet (fewer as the
  // modules' screens come in), and no table name in the map is unknown to
  // the server.
  EXPECT_GT(mapped, 200);
  EXPECT_GT(overviews, 40);
  const std::vector<std::string> refusals = TableRefusals();
  EXPECT_TRUE(refusals.empty()) << refusals.front();
}

TEST_F(MenuMapServer, EveryTableTheMapNamesIsAGlobalTable) {
  // The picking tables exist only with PickingOnly, the departments only in
  // a multi-system installation.
  const std::set<std::string> optional = {"Henting", "HentingDag", "HentingPris",
                                          "AnsattUtbetaling", "AkkordOverstyring", "Avdeling"};
  for (const TMenuMapRow& row : MenuMapRows()) {
    if (row.Table.empty() || optional.count(row.Table)) continue;
    EXPECT_NE(tables_->Find(row.Table), nullptr) << row.Name << " names " << row.Table;
  }
}

struct TSample {
  const char* Item;
  const char* Screen;
  const char* Table;
  std::int16_t ViewType;
  std::uint16_t ViewNo;
  std::uint32_t RecMask;
  std::int32_t L1, L2, L3;
  const char* AStr;
  const char* Caption;  // bokmål; empty: not checked
  int Left, Top;  // -1: the place is not compared
};

TEST_F(MenuMapServer, SampleRowsCarryTheirViewValues) {
  LoginProfile.MemberFp = 17;  // a staff user linked to a member (sub-packers)
  const std::int32_t today = Day(2026, 3, 15);
  const TSample samples[] = {
      // The user-log overview asks for its period first, then the user (-1: all).
      {"MenuVisLogin", "TUserLogOversikt", "UserLog", 1002, 1, 1, Day(2026, 3, 1), today, -1, "",
       "", 120, 88},
      {"MenuFruktInnmeldt", "TLeveringOversikt", "Levering", 1002, 1005, 1, 0, Day(2025, 1, 1),
       today + 60, "1000AA", "Innmeldinger", 0, 0},
      {"BestillingLevert", "TBestillingsOversikt", "Bestilling", 1002, 1007, 262145, 0,
       Day(2026, 2, 1), today, "", "Ferdig levert", 0, 0},
      {"MenuViskontrollveging", "TKontrollVegeOversikt", "KontrollVege", 1002, 1, 1, 0,
       Day(2025, 9, 1), today, "", "", 0, 0},
      {"MenuPakkeTillegg", "TPakkeTrekkOversikt", "PakkeTrekk", 1002, 1, 1, 0, 0, 1, "A||||||0", "", 0,
       0},
      {"MenuStatistikkMedlem", "TMedlemStatistikkSortKgPrAreal", "Medlem", 1009, 1001, 1, 0, 0,
       2026, "EPLE", "", 80, 120},
      {"MenuKasserOversikt", "TKasseBestOversikt", "KasseBest", 1002, 1, 1, 17, 0, 0, "", "", 80,
       120},
      {"MenuUnderpakkeriOmsetning", "TUnderpakkeriOmsetningView", "Medlem", 1024, 1, 1001, 0,
       Day(2026, 1, 1), Day(2026, 12, 31), "", "", 0, 0},
      {"MenuPalleOversikt", "TPalleOversikt", "Palle", 1002, 1005, 2, 0, today - 721, today + 100,
       "HLE||||0|", "Oversikt paller på lager", -1, -1},  // its place reaches the screen's edge
      {"BtnMottattFruktLager", "TLeveringOversikt", "Levering", 1002, 1021, 1, 0,
       Day(2026, 1, 1), Day(2026, 12, 31), "", "Innmeldt eller mottatt på lager", 60, 60},
      {"MenuHentingPrisgrupper", "TPrisGruppeOversikt", "PrisGruppe", 1002, 1, 1, 0, 0, 0, "", "",
       0, 0},
      // The packing screen asks for the waybill days first, then the customer.
      {"MenuLevIDagByggpalleFraktbrev", "TBestillingProduserIhhtFraktbrev", "Bestilling", 1016,
       1023, 1, today, today, 0, "||||0", "", 130, 150},
  };
  for (const TSample& s : samples) {
    SCOPED_TRACE(s.Item);
    TdBForm* form = ClickForOverview(s.Item, s.Screen);
    if (!form) continue;
    EXPECT_EQ(form->Table(), tables_->Find(s.Table));
    const TViewCtl& ctl = form->View->ViewCtl;
    EXPECT_EQ(ctl.ViewType, s.ViewType);
    EXPECT_EQ(ctl.OversiktNr, s.ViewNo);
    EXPECT_EQ(ctl.RecMask, s.RecMask);
    EXPECT_EQ(ctl.L1, s.L1);
    EXPECT_EQ(ctl.L2, s.L2);
    EXPECT_EQ(ctl.L3, s.L3);
    EXPECT_EQ(ctl.AStr, s.AStr);
    if (*s.Caption) {
      EXPECT_EQ(form->Caption(), s.Caption);
    }
    if (s.Left > 0 || s.Top > 0) {
      ExpectPlacedAt(form, main_->pos() + QPoint(s.Left, s.Top));
    } else if (s.Left == 0) {
      // Without a place of its own: centred on the main window's monitor,
      // not over the main window's menu.
      const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
      EXPECT_TRUE(area.contains(form->frameGeometry()));
      EXPECT_NEAR(form->frameGeometry().center().x(), area.center().x(), 2);
      EXPECT_NE(form->pos(), main_->pos());
    }
  }
  // "Levert" for staff: nothing may be added, copied or deleted there.
  TdBForm* delivered = ClickForOverview("BestillingLevert", "TBestillingsOversikt");
  ASSERT_NE(delivered, nullptr);
  EXPECT_FALSE(delivered->AllowAdd);
  EXPECT_FALSE(delivered->AllowCopy);
  EXPECT_FALSE(delivered->AllowDelete);
  EXPECT_FALSE(delivered->ReadOnlyView);
  const std::vector<std::string> refusals = TableRefusals();
  EXPECT_TRUE(refusals.empty()) << refusals.front();
}

TEST_F(MenuMapServer, MemberLoginGetsItsOwnViewsAndRecords) {
  LoginProfile = TLoginProfile{};
  LoginProfile.MemberLogin = true;
  LoginProfile.MemberFp = 42;
  const std::int32_t today = Day(2026, 3, 15);

  TdBForm* soil = ClickForOverview("MenuJordProve", "TJordProveOversikt");
  ASSERT_NE(soil, nullptr);
  EXPECT_EQ(soil->View->ViewCtl.OversiktNr, 1);
  EXPECT_EQ(soil->View->ViewCtl.L1, 42);

  TdBForm* sold = ClickForOverview("BtnVisOmsetning", "TBestillingsOversikt");
  ASSERT_NE(sold, nullptr);
  EXPECT_EQ(sold->View->ViewCtl.L1, 42);
  EXPECT_EQ(sold->View->ViewCtl.L2, today - 10);

  // "Leverte varer": the member's delivered orders of this year, read-only.
  TdBForm* delivered = ClickForOverview("BtnLevert", "TBestillingsOversikt");
  ASSERT_NE(delivered, nullptr);
  EXPECT_EQ(delivered->View->ViewCtl.OversiktNr, 1005);
  EXPECT_EQ(delivered->View->ViewCtl.L1, 42);
  EXPECT_EQ(delivered->View->ViewCtl.L2, Day(2026, 1, 1));
  EXPECT_EQ(delivered->View->ViewCtl.L3, today);
  EXPECT_TRUE(delivered->ReadOnlyView);

  // The same items for staff: m is 0 there, and the staff view.
  LoginProfile = TLoginProfile{};
  LoginProfile.StaffLogin = true;
  LoginProfile.MemberFp = 42;
  soil = ClickForOverview("MenuJordProve", "TJordProveOversikt");
  ASSERT_NE(soil, nullptr);
  EXPECT_EQ(soil->View->ViewCtl.OversiktNr, 2);
  EXPECT_EQ(soil->View->ViewCtl.L1, 0);
  delivered = ClickForOverview("BtnLevert", "TBestillingsOversikt");
  ASSERT_NE(delivered, nullptr);
  EXPECT_EQ(delivered->View->ViewCtl.OversiktNr, 1007);
  EXPECT_EQ(delivered->View->ViewCtl.L2, Day(2026, 2, 1));
}

TEST_F(MenuMapServer, MemberBelowTheMinimumOfTreatmentsIsStoppedBeforeAnnouncing) {
  ASSERT_NE(dBMedlem, nullptr);
  ASSERT_NE(dBSproyt, nullptr);
  auto m = std::make_unique<TMedlemRecord>();
  dBMedlem->InitRecord(m.get());
  m->MedlemsNr = 501;
  m->EtterNavn.set("Lia");
  ASSERT_TRUE(dBMedlem->WriteRecord(m.get()));
  const std::int32_t member = m->Header.RecNo;
  const std::int32_t today = Day(2026, 3, 15);
  auto treat = [&](std::int32_t Date) {
    auto s = std::make_unique<TSproytRecord>();
    dBSproyt->InitRecord(s.get());
    s->MedlemFp = member;
    s->MedlemsNr = 501;
    s->Hovedgruppe.set("EPLE");
    s->Dato = Date;
    s->JobType = SproytType::Plantevern;
    EXPECT_TRUE(dBSproyt->WriteRecord(s.get()));
  };
  // One treatment in the last four months, one before them.
  treat(today - 30);
  treat(today - 200);

  struct TRestore {
    ~TRestore() {
      SystemConfig.MinSproyting = 0;
      SystemConfig.MultiInnmeld = false;
    }
  } restore;
  SystemConfig.MinSproyting = 2;
  SystemConfig.MultiInnmeld = false;
  LoginProfile = TLoginProfile{};
  LoginProfile.MemberLogin = true;
  LoginProfile.MemberFp = member;

  std::string shown;
  WhenModal<TMessageForm>([&](TMessageForm* d) {
    shown = d->MessageLabel()->text().toStdString();
    d->done(mrOk);
  });
  Click("BtnInnmeldingMedlem");
  EXPECT_NE(shown.find("Du har 1 sprøytinger, og du må ha minst 2"), std::string::npos) << shown;
  EXPECT_TRUE(seen_.empty()) << "nothing opens below the minimum";

  // At the minimum the announcement opens.
  treat(today - 100);
  shown.clear();
  CloseWindows();
  Click("BtnInnmeldingMedlem");
  EXPECT_EQ(shown, "");
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].Name, "TLeveringOversikt");
}

TEST_F(MenuMapServer, MultiSystemOpensTheMultiSystemForms) {
  SystemConfig.MultiSystem = 1;
  TdBForm* members = ClickForOverview("MenuMedlemOversikt", "TMultiSystemMedlemOversikt");
  ASSERT_NE(members, nullptr);
  EXPECT_EQ(members->View->ViewCtl.ViewType, 1025);
  EXPECT_EQ(members->View->ViewCtl.OversiktNr, 1006);
  // The member button that shares the handler follows it.
  TdBForm* fields = ClickForOverview("BtnFieldss", "TMultiSystemFeltOversikt");
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(fields->View->ViewCtl.ViewType, 1007);
  SystemConfig.MultiSystem = 0;
  TdBForm* plain = ClickForOverview("BtnFieldss", "TFeltOversikt");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->View->ViewCtl.ViewType, 1002);
}

TEST_F(MenuMapServer, PickingReportsRefuseWorkers) {
  LoginProfile = TLoginProfile{};
  LoginProfile.WorkerLogin = true;
  std::string shown;
  WhenModal<TMessageForm>([&](TMessageForm* d) {
    shown = d->MessageLabel()->text().toStdString();
    d->done(mrOk);
  });
  Click("MenuDagsrapportmengde");
  EXPECT_EQ(shown, "Ikke adgang for plukkere");
  EXPECT_TRUE(seen_.empty());

  // Staff get the report's screen (its table exists only with picking).
  LoginProfile = TLoginProfile{};
  LoginProfile.StaffLogin = true;
  Click("MenuDagsrapportmengde");
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].Name, "THentingDagRapportMengde");
}

TEST_F(MenuMapServer, ItemsWithoutHandlerDoNothing) {
  for (const char* name : {"MenuVisSMSFil", "MenuSlettSMSfil", "MenuHelpFile"}) {
    EXPECT_EQ(FindMenuMapRow(name), nullptr) << name;
    if (menus_->Item(name)) Click(name);
  }
  EXPECT_TRUE(seen_.empty());
}

TEST_F(MenuMapServer, ScannedSsccGoesToThePalletTableOnly) {
  ASSERT_NE(dBPalle, nullptr);
  const std::string sscc = "00370123450000000018";
  // No pallet screen waits for a scan: the SSCC is dropped, not passed on.
  EXPECT_TRUE(RouteSsccScan(sscc));
  std::vector<std::string> scanned;
  dBPalle->OnBarcode = [&](TdbView&, std::int32_t, const std::string& Code, const std::string&) {
    scanned.push_back(Code);
  };
  EXPECT_TRUE(RouteSsccScan(sscc));
  EXPECT_FALSE(RouteSsccScan("7080001234567"));
  EXPECT_FALSE(RouteSsccScan("00370123450000000018999"));
  EXPECT_EQ(scanned, std::vector<std::string>{sscc});
  dBPalle->OnBarcode = nullptr;
}

}  // namespace
