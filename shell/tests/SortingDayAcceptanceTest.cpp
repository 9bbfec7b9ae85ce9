// The day's sortings end to end, as the client runs them: the program's
// table objects bound against a real StandInServer and every module's
// screens registered. A new office user opens "today's sorted fruit" from
// the menu, opens a sorting from the list, adds its overweight, saves it
// and approves it from the overview; the stored sorting carries the
// overweight and the approval.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/MainMenus.h"
#include "shell/start/MenuMap.h"
#include "shell/start/ShellScreens.h"
#include "shell/start/TableObjects.h"
#include "sorting/MySortering.h"
#include "sorting/edit/SorteringEdit.h"
#include "sorting/overview/SorteringOversikt.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/RawRecords.h"
#include "testsupport/TestSupport.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::MakeZeroed;
using testsupport::Settle;

// Takes one sorting from a directly written record to approval, through the menu, the overview and
// the edit form. The base session's hooks stage it: AddTables creates the table objects, AfterBind
// builds window, menu and screens on top of them, and BeforeClose takes these down before the
// tables go. A screen observer notes the windows opened in opened_, which is how the test gets
// hold of the overview. Results are read back through the link, not from the forms, so they show
// what the server holds.
class SortingDayAcceptance : public testsupport::AdminSession {
 protected:
  SortingDayAcceptance() { Language = 1; }

  void SetUp() override {
    SetVersionDefaults();
    // SystemConfig is global and may carry a value from an earlier test in the same process, so it
    // is set before the base class starts the session.
    SystemConfig.MultiSystem = 0;
    AdminSession::SetUp();
  }

  void AddTables() override { tables_ = CreateGlobalTables(nullptr, false, false); }

  void AfterBind() override {
    ASSERT_NE(dBSortering, nullptr);
    ASSERT_GT(dBSortering->TableNo, 0);
    savedProfile_ = LoginProfile;
    LoginProfile.StaffLogin = true;
    LoginProfile.MemberLogin = false;
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(0, 0, 900, 600);
    main_->show();
    bar_ = new QMenuBar(main_.get());
    menus_ = std::make_unique<TMainMenus>(bar_, main_.get());
    // Gets the menus by reference and the tables as a raw pointer, so it is built after both and
    // has to be destroyed before either.
    actions_ = std::make_unique<TMainActions>(main_.get(), *menus_, tables_.get());
    actions_->ConnectMenuMap();
    InstallOverviewForms();
    InstallEditForms();
    InstallPrintDialogs();
    RegisterAllScreens();
    // The callback captures this fixture, so it must be unhooked before the fixture's members go;
    // BeforeClose does that first.
    SetScreenObserver([this](const std::string& Name, bool, QWidget* Window) {
      opened_.push_back({Name, Window});
    });
  }

  void BeforeClose() override {
    // The order matters: without the observer, closing forms cannot write to opened_; the forms
    // close while their tables still exist; the actions go before the menus and tables they refer
    // to, and the menus before main_, which owns bar_.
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
    SystemConfig.MultiSystem = 0;
  }

  // A sorting of today as the grading line leaves it: 900 kg class 1 and
  // 100 kg class 2, 5 % overweight not yet added, not approved.
  std::int32_t AddTodaysSorting() {
    auto s = MakeZeroed<TSorteringRecord>();
    dBSortering->InitRecord(s.get());
    s->Dato = TodayDayNumber();
    s->MedlemsNr = 1001;
    s->MedlemNavn.set("Aasen");
    s->Hovedgruppe.set("EPLE");
    s->Undergruppe.set("AROMA");
    s->Utgang[0].PrisGruppeNavn.set("KL1");
    s->Utgang[0].PrisGruppe = 1;
    s->Utgang[0].Klasse = 1;
    s->Utgang[0].Kg = 900;
    s->Utgang[1].PrisGruppeNavn.set("KL2");
    s->Utgang[1].PrisGruppe = 2;
    s->Utgang[1].Klasse = 4;
    s->Utgang[1].Kg = 100;
    // Written by hand, the sums have to agree with the two outputs: 900 + 100 = 1000.
    s->KgSortert = 1000;
    s->KgKlasse1 = 900;
    s->KgKlasse2 = 100;
    s->OvervektProsent = 5;
    EXPECT_TRUE(dBSortering->WriteRecord(s.get()));
    return s->Header.RecNo;
  }

  std::unique_ptr<TSorteringRecord> Stored(std::int32_t Fp) {
    auto s = MakeZeroed<TSorteringRecord>();
    EXPECT_TRUE(link_->ReadRecord(dBSortering->TableNo, Fp, 0, s.get(), sizeof *s));
    return s;
  }

  struct TOpened {
    std::string Name;
    // Becomes null when the window is destroyed, so a closed window fails the cast check instead
    // of leaving a dangling pointer.
    QPointer<QWidget> Window;
  };

  testsupport::FixedFormat format_{'.'};
  TLoginProfile savedProfile_;
  std::unique_ptr<TGlobalTables> tables_;
  std::unique_ptr<QWidget> main_;
  QMenuBar* bar_ = nullptr;
  std::unique_ptr<TMainMenus> menus_;
  std::unique_ptr<TMainActions> actions_;
  std::vector<TOpened> opened_;
};

TEST_F(SortingDayAcceptance, ANewUserAddsTheOverweightToTodaysSortingAndApprovesIt) {
  const std::int32_t fp = AddTodaysSorting();

  // "Sortert frukt i dag" from the menu.
  QAction* item = menus_->Item("MenuSortertfruktidag");
  ASSERT_NE(item, nullptr);
  // Enabled by hand, so that the choice does not depend on the state in which the menus start.
  item->setEnabled(true);
  item->trigger();
  Settle();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].Name, "TSorteringOversikt");
  auto* overview = dynamic_cast<TSorteringOversikt*>(opened_[0].Window.data());
  ASSERT_NE(overview, nullptr);
  std::int32_t line = -1;
  ASSERT_TRUE(overview->View->FindFp(fp, line)) << "today's sorting is listed";

  // The sorting opens from its line; "Overvekt" adds (900 + 100) x 5 %.
  testsupport::DoubleClickLine(*overview->View, fp);
  Settle();
  const std::vector<TSorteringEdit2*> edits = testsupport::OpenWindows<TSorteringEdit2>();
  ASSERT_EQ(edits.size(), 1u);
  TSorteringEdit2* edit = edits[0];
  ASSERT_TRUE(edit->BtnOvervekt->isEnabled());
  edit->BtnOvervekt->click();
  EXPECT_EQ(edit->EKgOvervekt->GetStr(), "50.0");
  edit->OKBtn->click();
  Settle();
  auto saved = Stored(fp);
  EXPECT_DOUBLE_EQ(saved->KgOvervekt, 50);
  // The overweight goes into the sorted total as well: 1000 + 50 = 1050. Saving from the edit form
  // does not approve.
  EXPECT_DOUBLE_EQ(saved->KgSortert, 1050);
  EXPECT_EQ(saved->Godkjent, 0);

  // Approved from the overview.
  overview->RefreshList();
  Settle();
  // The line number is looked up again, because the refresh may have moved the record to another
  // line.
  ASSERT_TRUE(overview->View->FindFp(fp, line));
  overview->View->UnselectAll();
  overview->View->AddToSelection(line);
  // Queued before the click, so that the confirmation asked while the click is handled finds its
  // answer.
  ui_.Answers.push_back(mrYes);
  overview->BtnGodkjenn->click();
  Settle();
  saved = Stored(fp);
  EXPECT_EQ(saved->Godkjent, 1);
  EXPECT_DOUBLE_EQ(saved->KgOvervekt, 50) << "approving keeps the corrected figures";
}

}  // namespace
