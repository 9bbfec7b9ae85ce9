// The demo grower's own login, as the read-me tells a newcomer to make it on
// a demo season made as `scripts/run` makes it: the administrator opens the
// grower in "Medlemmer → Oversikt", types a password into "Passord" on the
// tab "Kontakt" and saves; "Bytt bruker" then logs in as the grower, who
// gets the producer's screens and sees his own deliveries and payments only,
// and whose member list offers no new, copied or deleted member.

#include <gtest/gtest.h>

#include <QPointer>

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdint>
#include <string>
#include <vector>

#include "archive/DocTree.h"
#include "deliveries/desk/LeveringOversikt.h"
#include "fields/grenvakta/GrenvaktaEdit.h"
#include "foundation/entity/LoginProfile.h"
#include "members/MedlemEdit.h"
#include "members/MedlemOversikt.h"
#include "records/shell/MyUser.h"
#include "foundation/lib/MyTime.h"
#include "settlement/payment/PaymentOversikt.h"
#include "settlement/run/AvreknVelg.h"
#include "shell/tests/MainWindowLogin.h"
#include "testsupport/TestSupport.h"
#include "testsupport/UrlCatcher.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/grid/MyView.h"

using namespace main_window_login;

namespace {

class DemoGrowerLogin : public MainFormLogin {
 protected:
  void SetUp() override {
    server_.ExtraArguments = {"--demo-data"};
    MainFormLogin::SetUp();
    work_->write("CONFIG/LANG.CFG", "1\r\n");
  }

  // The line of the member with this number in the open member overview.
  static std::int32_t MemberLine(TView& Grid, std::int32_t No) {
    std::int32_t line = -1;
    for (std::int32_t col = 0; col < 6 && line < 0; ++col)
      if (!Grid.FindCellText(std::to_string(No), col, line)) line = -1;
    return line;
  }

  // The administrator, as the read-me says: the grower's line in the member
  // overview opened with a double click, the password typed into "Passord"
  // on the tab "Kontakt", saved.
  void OfficeGivesPassword(std::int32_t No, const std::string& Password) {
    LoginFresh("admin", kAdminPassword);
    AddUser("sjef", 11, 0, [](TUserRecord& u) { GrantAllAccess(u); });
    ChangeUser("sjef", "sjef-secret");
    QAction* item = Menus().Item("MenuMedlemOversikt");
    ASSERT_NE(item, nullptr);
    item->trigger();
    testsupport::Settle();
    const auto overviews = testsupport::OpenWindows<TMedlemOversikt>();
    ASSERT_EQ(overviews.size(), 1u);
    TView& grid = *overviews.front()->View;
    ASSERT_TRUE(WaitUntil([&] { return MemberLine(grid, No) >= 0; })) << "grower " << No;
    testsupport::DoubleClickLine(grid, grid.LineFp(MemberLine(grid, No)));
    testsupport::Settle();
    const auto forms = testsupport::OpenWindows<TMedlemEdit>();
    ASSERT_EQ(forms.size(), 1u);
    TMedlemEdit* f = forms.front();
    for (int i = 0; f->Tabs && i < f->Tabs->count(); ++i)
      if (f->Tabs->widget(i)->isAncestorOf(f->EPassord)) f->Tabs->setCurrentIndex(i);
    ASSERT_TRUE(f->EPassord->isVisible());
    TypeOver(f->EPassord, Password);
    const QPointer<TMedlemEdit> guard(f);  // a saved form frees itself
    f->OKBtn->click();
    testsupport::Settle();
    EXPECT_TRUE(!guard || guard->Closed());
    overviews.front()->close();
    testsupport::Settle();
  }

  // The one open window of class T, its lines once the list has come.
  template <class T>
  std::vector<std::int32_t> ShownLines() {
    const auto open = testsupport::OpenWindows<T>();
    EXPECT_EQ(open.size(), 1u);
    if (open.size() != 1) return {};
    std::vector<std::int32_t> fps;
    for (std::int32_t fp : testsupport::LineFps(*open.front()->View))
      if (fp > 0) fps.push_back(fp);
    return fps;
  }
};

TEST_F(DemoGrowerLogin, TheReadmeGrowerLoginShowsTheProducersScreensWithHisOwnLines) {
  OfficeGivesPassword(1002, "Berg-Ola-1");
  // "Bytt bruker": the grower logs in with his member number.
  ChangeUser("1002", "Berg-Ola-1");
  EXPECT_TRUE(LoginProfile.MemberLogin);
  EXPECT_TRUE(LoginProfile.ProducerLogin) << "the demo growers are producers";
  EXPECT_EQ(LoginProfile.MemberNo, 1002);
  EXPECT_GE(VisibleButtons(1), 8) << "the member and producer buttons";
  EXPECT_EQ(VisibleButtons(2), 0) << "no office button";

  // His delivery ("Levert"): the season's one of grower 1002.
  Menus().Button("BtnFruktLevert")->click();
  testsupport::Settle();
  std::vector<std::int32_t> lines;
  EXPECT_TRUE(WaitUntil([&] { return (lines = ShownLines<TLeveringOversikt>()).size() == 1; }))
      << "his delivery only, shown " << lines.size();
  for (TLeveringOversikt* w : testsupport::OpenWindows<TLeveringOversikt>()) w->close();
  testsupport::Settle();

  // His payments: Økonomi → Vis utbetalinger lists the advance paid to him.
  ASSERT_TRUE(Menus().Reachable("MenuVisUtbetalinger"));
  Menus().Item("MenuVisUtbetalinger")->trigger();
  testsupport::Settle();
  EXPECT_TRUE(WaitUntil([&] { return (lines = ShownLines<TPaymentOversikt>()).size() == 1; }))
      << "his advance, shown " << lines.size();
  for (TPaymentOversikt* w : testsupport::OpenWindows<TPaymentOversikt>()) w->close();
  testsupport::Settle();

  // His private deliveries: "Innlevering", "Private leveringer", which the
  // office's menus do not offer.
  EXPECT_TRUE(Menus().Reachable("MenuPrivateLeveringer"));

  // His member list offers no new, copied or deleted member.
  ASSERT_TRUE(Menus().Reachable("MenuMedlemOversikt"));
  Menus().Item("MenuMedlemOversikt")->trigger();
  testsupport::Settle();
  const auto members = testsupport::OpenWindows<TMedlemOversikt>();
  ASSERT_EQ(members.size(), 1u);
  EXPECT_FALSE(members.front()->TBtnAdd->isVisible()) << "\"+\"";
  EXPECT_FALSE(members.front()->TBtnCopyRec->isVisible());
  EXPECT_FALSE(members.front()->TBtnDelete->isVisible());
  members.front()->close();
  testsupport::Settle();

  // His statements: "Analyse", and on its analysis tab "Avrekninger" opens
  // his statement folder of the archive, which he only looks at: no
  // filters, no search and no "Neste".
  Menus().Button("BtnGrenvaktaProd")->click();
  testsupport::Settle();
  const auto analyses = testsupport::OpenWindows<TGrenvaktaEdit>();
  ASSERT_EQ(analyses.size(), 1u);
  TGrenvaktaEdit* analysis = analyses.front();
  analysis->Tabs->setCurrentWidget(analysis->TabAnalyse);
  QTest::mouseClick(analysis->BtnAvrekninger, Qt::LeftButton);
  testsupport::Settle();
  const auto trees = testsupport::OpenWindows<TDocTreeView>();
  ASSERT_EQ(trees.size(), 1u);
  TDocTreeView* tree = trees.front();
  for (QWidget* w : std::initializer_list<QWidget*>{tree->cShowAllDoc, tree->ESeek, tree->BtnNext,
                                                    tree->FKGr1, tree->FKGr2, tree->FKAvd})
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  tree->close();
  analysis->close();
  testsupport::Settle();

  // The office (the administrator with every right) has no such item.
  ChangeUser("sjef", "sjef-secret");
  EXPECT_FALSE(Menus().Reachable("MenuPrivateLeveringer"));

  EXPECT_TRUE(driver_->Unexpected.empty()) << driver_->Unexpected.front();
  EXPECT_TRUE(endCodes_.empty());
}

// The office settles grower 1001 (the demo's graded delivery) as the
// read-me says: "Økonomi → Avrekning", main group EPLE over the last month,
// his line locked ("Lås for avrekning") and finished ("Ferdigstill
// avregning"), which files his statement in the archive. He then logs in,
// opens "Analyse", "Avrekninger", the year of his statement folder, and
// sees and opens his statement; the other growers' are not his to see.
TEST_F(DemoGrowerLogin, TheGrowerFindsHisStatementUnderAvrekninger) {
  OfficeGivesPassword(1001, "Demo-1001");
  ASSERT_TRUE(Menus().Reachable("MenuAvrekn"));
  Menus().Item("MenuAvrekn")->trigger();
  testsupport::Settle();
  const auto runs = testsupport::OpenWindows<TAvreknVelg>();
  ASSERT_EQ(runs.size(), 1u);
  TAvreknVelg* run = runs.front();
  const std::int32_t today = TodayDayNumber();
  run->Date1->SetDayNumber(today - 30);
  ASSERT_TRUE(testsupport::LeaveField(run->Date1));
  run->Date2->SetDayNumber(today);
  ASSERT_TRUE(testsupport::LeaveField(run->Date2));
  TypeOver(run->FKHovedGruppe->lineEdit(), "EPLE");
  testsupport::Settle();
  TypeOver(run->ETittel, "Avregning");
  TView& growers = *run->View1;
  std::int32_t line = -1;
  ASSERT_TRUE(WaitUntil([&] { return growers.FindCellText("1001", 2, line) && line >= 0; }));
  growers.UnselectAll();
  growers.AddToSelection(line);
  run->BtnLock->click();
  testsupport::Settle();
  ASSERT_TRUE(run->Laast()) << run->LStatus->text().toStdString();
  growers.UnselectAll();
  ASSERT_TRUE(growers.FindCellText("1001", 2, line));
  growers.AddToSelection(line);
  run->RMarker->setChecked(true);
  run->BtnStart2->click();
  testsupport::Settle();
  ASSERT_EQ(run->RunDone, 1) << run->RunProblems;
  run->close();
  testsupport::Settle();

  // The grower's own login.
  ChangeUser("1001", "Demo-1001");
  ASSERT_EQ(LoginProfile.MemberNo, 1001);
  Menus().Button("BtnGrenvaktaProd")->click();
  testsupport::Settle();
  const auto analyses = testsupport::OpenWindows<TGrenvaktaEdit>();
  ASSERT_EQ(analyses.size(), 1u);
  TGrenvaktaEdit* analysis = analyses.front();
  analysis->Tabs->setCurrentWidget(analysis->TabAnalyse);
  QTest::mouseClick(analysis->BtnAvrekninger, Qt::LeftButton);
  testsupport::Settle();
  const auto trees = testsupport::OpenWindows<TDocTreeView>();
  ASSERT_EQ(trees.size(), 1u);
  TDocTreeView* tree = trees.front();
  // His folder, opened, with the year of the statement.
  int year = 0, month = 0, day = 0;
  DecodeDateValue(today, year, month, day);
  QTreeWidgetItem* yearNode = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const auto found = tree->TreeView->findItems(QString::number(year),
                                                 Qt::MatchExactly | Qt::MatchRecursive);
    yearNode = found.isEmpty() ? nullptr : found.front();
    return yearNode != nullptr;
  })) << [&] {
    std::string shown;
    for (QTreeWidgetItemIterator it(tree->TreeView); *it; ++it)
      shown += (*it)->text(0).toStdString() + "; ";
    for (const std::string& m : driver_->Messages) shown += "[" + m + "] ";
    return shown + tree->windowTitle().toStdString();
  }();
  ASSERT_EQ(tree->TreeView->topLevelItemCount(), 1);
  EXPECT_EQ(tree->TreeView->topLevelItem(0)->text(0).toStdString(), "1001 AVREKNING");
  tree->TreeView->scrollToItem(yearNode);
  const QRect at = tree->TreeView->visualItemRect(yearNode);
  QTest::mouseClick(tree->TreeView->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
  testsupport::Settle();
  std::vector<std::int32_t> docs;
  ASSERT_TRUE(WaitUntil([&] { return (docs = testsupport::LineFps(*tree->View)).size() == 1; }))
      << "his statement, shown " << docs.size();
  EXPECT_EQ(tree->View->Cell(0, 0).rfind("Avregning 1001_", 0), 0u) << tree->View->Cell(0, 0);

  // "Vis" fetches the statement from the server and opens it.
  testsupport::UrlCatcher urls;
  QDesktopServices::setUrlHandler("file", &urls, "open");
  testsupport::ClickLine(*tree->View, docs.front());
  QTest::mouseClick(tree->BtnShowDoc, Qt::LeftButton);
  const bool opened = WaitUntil([&] { return !urls.urls.empty(); });
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_TRUE(opened);
  QFile pdf(urls.urls.front().toLocalFile());
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << pdf.fileName().toStdString();
  EXPECT_TRUE(pdf.read(4) == "%PDF");
  tree->close();
  analysis->close();
  testsupport::Settle();

  EXPECT_TRUE(driver_->Unexpected.empty()) << driver_->Unexpected.front();
  EXPECT_TRUE(endCodes_.empty());
}

}  // namespace
