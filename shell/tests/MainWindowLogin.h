#pragma once
// The main window logged in against a real StandInServer, offscreen, for
// the tests that go through the login as a user does: a driver answers the
// login and change-user dialogs with the credentials set last (and the
// download dialog and the messages), and the fixture starts the window,
// changes the user with the window's button and stores users and members
// through the administrator's own client.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "archive/UpDownLoad.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "records/members/MedlemRecord.h"
#include "shell/login/LoginDialogs.h"
#include "records/shell/UserRecord.h"
#include "shell/start/DroppedFiles.h"
#include "shell/start/Main.h"
#include "shell/start/MainMenus.h"
#include "shell/start/Upgrade.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/QtUiBridge.h"

// The files that use it name the namespace with a using-directive, which
// keeps them apart from the test files that have helpers of these names.
namespace main_window_login {

using testsupport::TypeOver;
using testsupport::WaitUntil;

inline const std::string kAdminPassword = "Admin-Pw-1";

inline std::string Text(const QString& s) { return s.toStdString(); }

inline std::string ShippedLoginSettings() {
  const std::filesystem::path file =
      std::filesystem::path(BRIM_SOURCE_ROOT) / "shell" / "defaults" / "CONFIG" / "Login.cfg";
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Answers every modal dialog as a user would: the login and change-user
// dialogs with the credentials set last, the forced password change with
// NewPassword (when set), the download dialog with Start, a message with
// its first button (its text kept). Anything else is noted and closed.
class Driver {
 public:
  Driver() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
  }
  std::string User, Password;
  std::string NewPassword;
  std::vector<std::string> Messages;
  std::vector<std::string> Unexpected;
  int Downloads = 0;
  // The buttons a message is answered with, the first one it has.
  std::vector<std::int32_t> Answers = {mrOk, mrYes, mrCancel};
  // Run when the login or the change-user dialog is up, before it is
  // answered: what the window shows while nobody is logged in.
  std::function<void()> WhileLoginAsked;
  // Run with every other modal window (and every message) before it is
  // answered or closed: what it shows.
  std::function<void(QWidget*)> BeforeAnswer;
  // Answers a modal window that is no login, message or download dialog
  // (true when it did); the others are closed.
  std::function<bool(QWidget*)> AnswerOther;
  // Whether a modal window that is no dialog is closed (else it is left).
  bool CloseModalWindows = false;

 private:
  void Tick() {
    QWidget* w = QApplication::activeModalWidget();
    if (w == nullptr || !w->isVisible() || busy_) return;
    if (w->property("driven").toBool()) return;
    busy_ = true;
    w->setProperty("driven", true);
    if ((qobject_cast<TLoginForm*>(w) != nullptr || qobject_cast<TReLogin*>(w) != nullptr) &&
        WhileLoginAsked)
      WhileLoginAsked();
    if (auto* login = qobject_cast<TLoginForm*>(w)) {
      TypeOver(login->EUser, User);
      TypeOver(login->EPassword, Password);
      login->LoginBtn->click();
    } else if (auto* relogin = qobject_cast<TReLogin*>(w)) {
      TypeOver(relogin->EUser, User);
      TypeOver(relogin->EPassword, Password);
      relogin->BtnOK->click();
    } else if (auto* change = qobject_cast<TChangePassword*>(w); change && !NewPassword.empty()) {
      TypeOver(change->EPassord1, NewPassword);
      TypeOver(change->EPassord2, NewPassword);
      change->BtnOK->click();
    } else if (auto* download = qobject_cast<TUpgradeFile*>(w)) {
      ++Downloads;
      QTest::mouseClick(download->BtnStart, Qt::LeftButton);
    } else if (qobject_cast<TUpDownLoadBase*>(w) != nullptr) {
      // A file transfer of the archive runs and closes by itself.
    } else if (auto* m = qobject_cast<TMessageForm*>(w)) {
      if (BeforeAnswer) BeforeAnswer(w);
      Messages.push_back(Text(m->MessageLabel()->text()));
      for (std::int32_t r : Answers)
        if (QPushButton* b = m->Button(r)) {
          b->click();
          break;
        }
    } else if (AnswerOther && AnswerOther(w)) {
      // answered by the test
    } else {
      if (BeforeAnswer) BeforeAnswer(w);
      Unexpected.push_back(w->metaObject()->className());
      if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
      else if (CloseModalWindows)
        w->close();
    }
    busy_ = false;
  }
  QTimer timer_;
  bool busy_ = false;
};

class MainFormLogin : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    // The driver's timer needs the application.
    driver_ = std::make_unique<Driver>();
    ASSERT_FALSE(testsupport::StandIn::ServerPath().empty()) << "no StandInServer in this build";
    work_ = std::make_unique<testsupport::TempWorkFolder>();
    work_->write("CONFIG/Login.cfg", ShippedLoginSettings());
    work_->write("CONFIG/LANG.CFG", "2\r\n");
    bridge_ = &InstallQtUiBridge();
    bridge_->SetEndProgramHandler([this](int code) { endCodes_.push_back(code); });
    SetProgramArguments({});
    CurrentLan = LanEnglish;
    ASSERT_TRUE(server_.Start()) << server_.LastError();
    ASSERT_TRUE(server_.CreateFirstAdmin("admin", kAdminPassword)) << server_.LastError();
    work_->write("CONFIG/ServerIP.cfg", "127.0.0.1\r\n");
    work_->write("CONFIG/ServerPort.CFG", std::to_string(server_.Port()) + "\r\n");
  }

  void TearDown() override {
    form_.reset();
    SetMainForm(nullptr);
    bridge_->SetEndProgramHandler(nullptr);
    UninstallQtUiBridge();
    SetProgramArguments({});
    SetDroppedFileAsk(nullptr);
    DroppedFileHandlers() = {};
    ClearSavedCredentials();
    server_.Stop();
  }

  // A new main window; the login dialog is answered with User and Password.
  void LoginFresh(const std::string& User, const std::string& Password) {
    form_.reset();
    driver_->User = User;
    driver_->Password = Password;
    form_ = std::make_unique<TMainForm>(nullptr, false);
    SetMainForm(form_.get());
    form_->StartUp();
    form_->show();
    ASSERT_TRUE(WaitUntil([&] { return form_->LoggedIn || !endCodes_.empty(); }));
    ASSERT_TRUE(form_->LoggedIn);
  }

  // The change of user through the window's button.
  void ChangeUser(const std::string& User, const std::string& Password) {
    driver_->User = User;
    driver_->Password = Password;
    form_->BtnRelogin->click();
    ASSERT_EQ(std::string(CurrentUser.Code.get()), User.substr(0, 10));
  }

  // Stores a user through the administrator's client; Change fills the rest.
  void AddUser(const std::string& Code, std::int32_t Level, std::int32_t Kind,
               const std::function<void(TUserRecord&)>& Change = nullptr) {
    TdbView* users = TableList.Find("USER");
    ASSERT_NE(users, nullptr);
    TUserRecord u;
    users->InitNewRecord("", &u, nullptr);
    u.Name.set("User " + Code);
    u.Code.set(Code);
    u.Password.set(Code + "-secret");
    u.Level = Level;
    u.LoginKind = Kind;
    u.Access.set("1");
    if (Change) Change(u);
    ASSERT_TRUE(users->WriteRecord(&u));
  }

  // Stores a member; its record number.
  std::int32_t AddMember(std::int32_t Number, const std::string& Type) {
    TdbView* members = TableList.Find("Medlem");
    EXPECT_NE(members, nullptr);
    if (members == nullptr) return 0;
    TMedlemRecord m;
    members->InitNewRecord("", &m, nullptr);
    m.MedlemsNr = Number;
    m.ForNavn.set("Kari");
    m.EtterNavn.set("Nordmann");
    m.MedlemType.set(Type);
    m.Mobil.set("91234567,4799887766");
    EXPECT_TRUE(members->WriteRecord(&m));
    return m.Header.RecNo;
  }

  TMainMenus& Menus() { return *form_->Menus(); }
  // The buttons of a tag the user sees.
  int VisibleButtons(int Tag) {
    int n = 0;
    for (const std::string& name : Menus().ButtonNames())
      if (TMyBitBtn* b = Menus().Button(name); b->Tag() == Tag && b->isVisible()) ++n;
    return n;
  }

  std::unique_ptr<testsupport::TempWorkFolder> work_;
  testsupport::StandIn server_;
  TQtUiBridge* bridge_ = nullptr;
  std::unique_ptr<Driver> driver_;
  std::unique_ptr<TMainForm> form_;
  std::vector<int> endCodes_;
};

}  // namespace main_window_login
