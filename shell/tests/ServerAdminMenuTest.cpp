// The items of the main window's menus that show the server's own texts and
// the program's own windows, chosen by a user logged in through the login
// dialog against a real StandInServer: the about box of the help menu, the
// departments of "MultiLager", the logon message that an administrator
// writes and the next login is welcomed with, and the server's directory.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <filesystem>
#include <set>
#include <string>

#include "foundation/net/dBLink.h"
#include "records/shell/MyUser.h"
#include "records/shell/ServerFunctions.h"
#include "shell/tests/MainWindowLogin.h"
#include "ui/forms/UViewForm.h"
#include "ui/forms/udBForm.h"

namespace {

using namespace main_window_login;

std::set<QWidget*> ShownWindows() {
  std::set<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) out.insert(w);
  return out;
}

class ServerAdminMenu : public MainFormLogin {
 protected:
  // Chooses the item and returns the one window it opened (null when it
  // opened none or several).
  QWidget* Choose(const std::string& Item) {
    EXPECT_TRUE(Menus().Usable(Item)) << Item;
    const std::set<QWidget*> before = ShownWindows();
    Menus().Item(Item)->trigger();
    testsupport::Settle();
    QWidget* opened = nullptr;
    int n = 0;
    for (QWidget* w : ShownWindows())
      if (!before.count(w)) {
        opened = w;
        ++n;
      }
    return n == 1 ? opened : nullptr;
  }

  std::string StoredLogonMessage() {
    std::string text;
    EXPECT_TRUE(dBLink->QueryS1(0, ServerFn::LogonMessage, text));
    EXPECT_GT(dBLink->LastQueryResult, 0) << text;
    return text;
  }
};

TEST_F(ServerAdminMenu, HelpAboutOpensTheAboutBox) {
  LoginFresh("admin", kAdminPassword);
  QWidget* box = Choose("MenuHelpAbout");
  ASSERT_NE(box, nullptr) << (driver_->Messages.empty() ? "" : driver_->Messages.back());
  EXPECT_NE(qobject_cast<TAboutBox*>(box), nullptr) << box->metaObject()->className();
  EXPECT_TRUE(driver_->Messages.empty()) << driver_->Messages.front();
  box->close();
}

// An installation that does not (yet) run several systems sets up its
// departments too: "MultiLager" opens the plain overview of the department
// table, whose lines are the departments stored.
TEST_F(ServerAdminMenu, MultiLagerOpensTheDepartmentsOverview) {
  LoginFresh("admin", kAdminPassword);
  ASSERT_EQ(TableList.Find("Avdeling"), nullptr) << "a system of one department";
  QWidget* opened = Choose("MenuMultiLagerSetup");
  ASSERT_NE(opened, nullptr) << (driver_->Messages.empty() ? "" : driver_->Messages.back());
  EXPECT_TRUE(driver_->Messages.empty()) << driver_->Messages.front();
  auto* overview = dynamic_cast<TdBForm*>(opened);
  ASSERT_NE(overview, nullptr) << opened->metaObject()->className();
  TdbView* departments = TableList.Find("Avdeling");
  ASSERT_NE(departments, nullptr);
  EXPECT_GT(departments->TableNo, 0);
  // At (+130, +170) from the main window.
  EXPECT_EQ(overview->pos(), form_->pos() + QPoint(130, 170));
  overview->close();
  testsupport::Settle();
  // A second time the same table object serves.
  QWidget* again = Choose("MenuMultiLagerSetup");
  ASSERT_NE(dynamic_cast<TdBForm*>(again), nullptr);
  EXPECT_EQ(TableList.Find("Avdeling"), departments);
  again->close();
}

// "Velkomstmelding" offers the server's logon message in the text box; the
// text typed there is stored (read back with the server's read function)
// and the next login's welcome shows it.
TEST_F(ServerAdminMenu, TheLogonMessageWrittenFromTheMenuWelcomesTheNextLogin) {
  server_.Stop();
  server_.SetSetting("SystemMessage", "Velkommen til sesongen");
  ASSERT_TRUE(server_.Start(server_.DataFolder())) << server_.LastError();
  work_->write("CONFIG/ServerPort.CFG", std::to_string(server_.Port()) + "\r\n");
  LoginFresh("admin", kAdminPassword);
  ASSERT_NE(form_->WelcomeDialog(), nullptr);
  EXPECT_EQ(Text(form_->WelcomeDialog()->LSysMsg->text()), "Velkommen til sesongen");

  std::string offered;
  int asked = 0;
  driver_->AnswerOther = [&](QWidget* w) {
    auto* box = qobject_cast<TMyInputBox*>(w);
    if (box == nullptr) return false;
    ++asked;
    offered = Text(box->Memo->toPlainText());
    box->Memo->selectAll();
    QTest::keyClicks(box->Memo, "Husk sprøytejournalen");
    QTest::keyClick(box->Memo, Qt::Key_Return);
    QTest::keyClicks(box->Memo, "Lager B er stengt");
    box->BtnOK->click();
    return true;
  };
  Choose("MenuVelkomstmelding");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(offered, "Velkommen til sesongen");
  EXPECT_TRUE(driver_->Messages.empty()) << driver_->Messages.front();
  const std::string written = "Husk sprøytejournalen\nLager B er stengt";
  EXPECT_EQ(StoredLogonMessage(), written);

  LoginFresh("admin", kAdminPassword);
  ASSERT_NE(form_->WelcomeDialog(), nullptr);
  EXPECT_EQ(Text(form_->WelcomeDialog()->LSysMsg->text()), written);
  // The box offers the stored message the next time.
  Choose("MenuVelkomstmelding");
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(offered, written);
}

// A user whom the server refuses the logon message is told so, and no box
// offers the refusal as the message (its OK would store it for everyone).
TEST_F(ServerAdminMenu, ARefusedReadOfTheLogonMessageOpensNoBox) {
  LoginFresh("admin", kAdminPassword);
  AddUser("lager", 5, 0);
  ChangeUser("lager", "lager-secret");
  int asked = 0;
  driver_->AnswerOther = [&](QWidget* w) {
    if (qobject_cast<TMyInputBox*>(w) == nullptr) return false;
    ++asked;
    static_cast<QDialog*>(w)->accept();
    return true;
  };
  form_->EditLogonMessage();
  testsupport::Settle();
  EXPECT_EQ(asked, 0);
  ASSERT_EQ(driver_->Messages.size(), 1u);
  EXPECT_EQ(driver_->Messages[0], "No access");
  ChangeUser("admin", kAdminPassword);
  EXPECT_EQ(StoredLogonMessage(), "");
}

// "Vis server katalog" names the server's data folder and this
// workstation's current folder.
TEST_F(ServerAdminMenu, ShowServerDirectoryNamesTheServersFolder) {
  LoginFresh("admin", kAdminPassword);
  Choose("MenuShowserverdirectory");
  ASSERT_EQ(driver_->Messages.size(), 1u);
  const std::string folder = std::filesystem::weakly_canonical(server_.DataFolder()).string();
  EXPECT_EQ(driver_->Messages[0], "Server Directory: " + folder + "\r\nLocal current Directory: " +
                                      std::filesystem::current_path().string());
}

}  // namespace
