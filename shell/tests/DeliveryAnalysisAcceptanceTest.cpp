// The delivered kg and the discarded kg end to end, as the client runs them:
// the program's table objects bound against a real StandInServer and every
// module's screens registered. A new office user draws the delivered kg of
// two years with the forecast from the menu, then writes the discarded-kg
// file for the wholesaler; "Vis vegekø" and the start command's queue open
// the weighing queue of a grading machine.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/DeliveredKgGraph.h"
#include "deliveries/LeveringKgUtkast.h"
#include "deliveries/MyLevering.h"
#include "fields/MyFelt.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyMedlem.h"
#include "platform/charts/ChartWidget.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/members/MedlemRecord.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/MainMenus.h"
#include "shell/start/MenuMap.h"
#include "shell/start/ShellScreens.h"
#include "shell/start/TableObjects.h"
#include "testsupport/AdminSession.h"
#include "testsupport/RawRecords.h"
#include "testsupport/TestSupport.h"
#include "testsupport/UrlCatcher.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::MakeZeroed;
using testsupport::Settle;

// Noon of the given day: a date value counts whole days, so the added half is twelve hours and the
// day stays the same wherever the time is cut off.
double At(int Year, int Month, int Day) { return EncodeDateValue(Year, Month, Day) + 0.5; }

class DeliveryAnalysisAcceptance : public testsupport::AdminSession {
 protected:
  // Set in the constructor, so the language already holds when SetUp and the hooks below run.
  DeliveryAnalysisAcceptance() { Language = 1; }

  void SetUp() override {
    SetVersionDefaults();
    SystemConfig.MultiSystem = 0;
    AdminSession::SetUp();
  }

  void AddTables() override { tables_ = CreateGlobalTables(nullptr, false, false); }

  void AfterBind() override {
    // LoginProfile is global; the copy taken here is put back in TearDown so the office login does
    // not leak into later tests.
    savedProfile_ = LoginProfile;
    LoginProfile.StaffLogin = true;
    LoginProfile.MemberLogin = false;
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(0, 0, 900, 600);
    main_->show();
    bar_ = new QMenuBar(main_.get());
    menus_ = std::make_unique<TMainMenus>(bar_, main_.get());
    // Built on the menus and the bare table pointer, which it does not own, so both must outlive
    // it.
    actions_ = std::make_unique<TMainActions>(main_.get(), *menus_, tables_.get());
    actions_->ConnectMenuMap();
    InstallOverviewForms();
    InstallEditForms();
    InstallPrintDialogs();
    RegisterAllScreens();
    // Menu() learns which window a click opened only through this observer. It captures the
    // fixture, so it must be taken away before the fixture goes.
    SetScreenObserver([this](const std::string& Name, bool, QWidget* Window) {
      opened_.push_back({Name, Window});
    });
  }

  // The order matters: the observer goes first so closing windows cannot report into opened_, then
  // the forms, then the actions before the menus and tables they use. bar_ is a child of main_ and
  // is deleted with it.
  void BeforeClose() override {
    SetScreenObserver(nullptr);
    testsupport::CloseClientForms();
    actions_.reset();
    menus_.reset();
    main_.reset();
    tables_.reset();
  }

  void TearDown() override {
    // Drops the fixed clock a test may have installed, so the next test does not inherit its date.
    SetClock({});
    AdminSession::TearDown();
    LoginProfile = savedProfile_;
    SystemConfig.MultiSystem = 0;
  }

  // Clicks a menu item and returns the last window reported while the click was handled. Null
  // means that the item is unknown, nothing opened, or the window is already deleted; callers cast
  // the result and check that.
  QWidget* Menu(const char* Name) {
    QAction* item = menus_->Item(Name);
    EXPECT_NE(item, nullptr) << Name;
    if (!item) return nullptr;
    // QAction::trigger does nothing on a disabled item. Forcing it on means these tests do not
    // show whether the login enables the item.
    item->setEnabled(true);
    opened_.clear();
    item->trigger();
    Settle();
    return opened_.empty() ? nullptr : opened_.back().Window.data();
  }

  struct TOpened {
    std::string Name;
    // Turns null when the window is deleted, so a form that frees itself leaves no dangling
    // pointer.
    QPointer<QWidget> Window;
  };

  testsupport::FixedFormat format_{'.'};
  TLoginProfile savedProfile_;
  // Declared in the order they depend on each other; destruction runs backwards and so matches
  // BeforeClose.
  std::unique_ptr<TGlobalTables> tables_;
  std::unique_ptr<QWidget> main_;
  QMenuBar* bar_ = nullptr;
  std::unique_ptr<TMainMenus> menus_;
  std::unique_ptr<TMainActions> actions_;
  std::vector<TOpened> opened_;
};

TEST_F(DeliveryAnalysisAcceptance, ANewUserDrawsTwoYearsWithTheForecastAndWritesTheDiscardedKgFile) {
  // Makes 2025 the current year, which is the year the forecast series is expected to carry.
  SetClock([] { return At(2025, 3, 10); });
  auto m = MakeZeroed<TMedlemRecord>();
  dBMedlem->InitRecord(m.get());
  m->MedlemsNr = 105;
  m->EtterNavn.set("Aasen");
  m->ZidezoreveduzNr.set("Z-105");
  ASSERT_TRUE(dBMedlem->WriteRecord(m.get()));
  // Read after the write; the deliveries and the field below point to the member through this
  // record number.
  const std::int32_t member = m->Header.RecNo;
  auto org = MakeZeroed<TFKRecord>();
  dBFK->InitRecord(org.get());
  org->Category.set("SS");
  org->Code.set("ZADO");
  org->Name.set("ZADO");
  // Comes back as the first column of the expected file line, as the member's Z-105 does as the
  // fourth.
  org->Str223.set("4711");
  ASSERT_TRUE(dBFK->WriteRecord(org.get()));
  int number = 0;
  // Numbers the deliveries 1, 2, 3 in call order and keeps sorted plus discarded equal to weighed:
  // the third has 2000 weighed, 1234 discarded and thus 766 sorted.
  const auto deliver = [&](double Date, double Kg, double Discarded) {
    auto l = MakeZeroed<TLeveringRecord>();
    dBLevering->InitRecord(l.get());
    l->MedlemFp = member;
    l->MedlemNr = 105;
    l->LeveringNr = ++number;
    l->SalgsOrg.set("ZADO");
    l->Hovedgruppe.set("EPLE");
    l->Undergruppe.set("AROMA");
    l->LeveringsDato = Date;
    l->KgVegd = Kg;
    l->KgSortert = Kg - Discarded;
    l->KgVrak = Discarded;
    EXPECT_TRUE(dBLevering->WriteRecord(l.get()));
  };
  // Only the third delivery has discarded kg, and the discarded-kg screen is later expected to
  // list exactly one line.
  deliver(At(2023, 9, 20), 100, 0);
  deliver(At(2024, 9, 18), 300, 0);
  deliver(At(2025, 2, 3), 2000, 1234);
  auto f = MakeZeroed<TFeltRecord>();
  dBFelt->InitRecord(f.get());
  f->MedlemFp = member;
  f->Hovedgruppe.set("EPLE");
  f->Undergruppe.set("AROMA");
  // The year comes last here, unlike in EncodeDateValue.
  f->PlanteDato = EncodeDayNumber(1, 4, 2015);
  f->Areal = 2;
  f->ForventetAvling = 1500;
  ASSERT_TRUE(dBFelt->WriteRecord(f.get()));

  // "Levert mengde - Grafisk": 2023 and 2024 with the forecast.
  auto* graph = dynamic_cast<TLeveringKgGraf2*>(Menu("MenuLevertmengdeGrafisk"));
  ASSERT_NE(graph, nullptr);
  testsupport::ChooseCode(graph->FKHovedGruppe, "EPLE");
  testsupport::ChooseCode(graph->FKUnderGruppe, "AROMA");
  testsupport::ChooseIndex(graph->ComboFra, graph->ComboFra->findText("2023"));
  testsupport::ChooseIndex(graph->ComboTil, graph->ComboTil->findText("2024"));
  Settle();
  // A click on a disabled box would do nothing, and the missing third series would then hide the
  // real cause.
  ASSERT_TRUE(graph->CPrognose->isEnabled());
  graph->CPrognose->click();
  Settle();
  const auto& series = graph->Chart->Chart().Series;
  ASSERT_EQ(series.size(), 3u) << "two years and the forecast";
  EXPECT_EQ(series[0].Tag, 2023);
  EXPECT_EQ(series[1].Tag, 2024);
  EXPECT_EQ(series[2].Tag, 2025);

  // "ZADO: Overfør kg utkast": the wholesaler's item number set up, the
  // line marked, the file written.
  std::filesystem::create_directories(LocalPath("CONFIG"));
  // The temporary stream closes at the end of this statement, so the setting is on disk before the
  // screen opens. Binary mode keeps the line end as written.
  std::ofstream(LocalPath("CONFIG/Installation.cfg"), std::ios::binary) << "UtkastVarenr=654321\r\n";
  testsupport::UrlCatcher shown;
  // Catches the request to open the written file, so no desktop program starts and the requests
  // can be counted.
  QDesktopServices::setUrlHandler("file", &shown, "open");
  auto* utkast = dynamic_cast<TBAMA_Overfor_KgUtkast*>(Menu("MenuZadoOverforUtkast"));
  ASSERT_NE(utkast, nullptr);
  testsupport::ChooseCode(utkast->FKHovedGruppe, "EPLE");
  testsupport::ChooseCode(utkast->FKSalgOrg, "ZADO");
  Settle();
  ASSERT_EQ(utkast->View1->LineCount(), 1);
  testsupport::ClickLine(*utkast->View1, utkast->View1->LineFp(0));
  QTest::mouseClick(utkast->BtnLagFil, Qt::LeftButton);
  Settle();
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_FALSE(utkast->LastFile().empty());
  std::ifstream in(utkast->LastFile(), std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The line breaks at both ends pin the whole line: 1234 discarded kg becomes 1234.0 and 3
  // February 2025 becomes 03.02.2025. Other lines of the file are not checked.
  EXPECT_NE(bytes.find("\r\n4711;3;3;Z-105;654321;1234.0;0.000;03.02.2025;;\r\n"), std::string::npos)
      << bytes;
  EXPECT_EQ(shown.urls.size(), 1u);
}

TEST_F(DeliveryAnalysisAcceptance, TheQueueMenuAndTheStartCommandOpenTheWeighingQueue) {
  QWidget* fromMenu = Menu("MenuVisVegeQueue");
  EXPECT_NE(dynamic_cast<TLeveringVegdOversikt*>(fromMenu), nullptr);
  // The command's window is taken from its return value, not from the observer; the menu's window
  // has not been closed by the test at this point.
  opened_.clear();
  QWidget* fromCommand = actions_->ShowSortingQueue();
  Settle();
  EXPECT_NE(dynamic_cast<TLeveringVegdOversikt*>(fromCommand), nullptr);
}

}  // namespace
