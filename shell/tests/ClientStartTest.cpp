// The client's start against a real StandInServer, offscreen: the main
// window is created in this process, its login timer opens the login dialog,
// and the test types into the dialogs and presses their buttons as a user
// would (a small script answers each modal dialog as it comes up).

#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "shell/login/LoginDialogs.h"
#include "shell/login/LoginSettings.h"
#include "records/shell/MyUser.h"
#include "records/shell/UserRecord.h"
#include "shell/start/Main.h"
#include "shell/start/MainMenus.h"
#include "shell/tests/MainWindowLogin.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/QtUiBridge.h"

// The administrator's password, Text and the settings the program ships.
using namespace main_window_login;

namespace {

// Answers the modal dialogs of a run in order. Each step names the dialog
// class it expects; a dialog nobody expects is recorded and closed, and so
// is every dialog still open at the deadline, so that a test never hangs.
class DialogScript {
 public:
  using Step = std::function<void(QWidget*)>;

  DialogScript() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
    deadline_.start();
  }

  template <class T>
  void Expect(std::function<void(T*)> Action) {
    steps_.push_back([this, Action](QWidget* w) {
      if (auto* d = qobject_cast<T*>(w)) {
        Action(d);
      } else {
        Unexpected(w);
      }
    });
  }

  // A message dialog: its text is kept, then the first of its buttons is
  // pressed.
  void ExpectMessage() {
    Expect<TMessageForm>([this](TMessageForm* m) {
      messages.push_back(Text(m->MessageLabel()->text()));
      for (std::int32_t r : {mrOk, mrYesToAll, mrYes, mrCancel})
        if (QPushButton* b = m->Button(r)) {
          b->click();
          return;
        }
    });
  }

  bool Done() const { return steps_.empty(); }
  std::vector<std::string> messages;
  std::vector<std::string> unexpected;

 private:
  void Unexpected(QWidget* w) {
    std::string what = w->metaObject()->className();
    if (auto* m = qobject_cast<TMessageForm*>(w)) what += ": " + Text(m->MessageLabel()->text());
    unexpected.push_back(what);
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
  }

  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (w != handled_) handled_ = nullptr;
    if (w == nullptr || w == handled_ || !w->isVisible()) return;
    if (deadline_.elapsed() > 20000) {
      Unexpected(w);
      return;
    }
    handled_ = w;
    if (steps_.empty()) {
      Unexpected(w);
      return;
    }
    Step s = steps_.front();
    steps_.pop_front();
    s(w);
  }

  QTimer timer_;
  QElapsedTimer deadline_;
  std::deque<Step> steps_;
  QPointer<QWidget> handled_;
};

class ClientStart : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    ASSERT_FALSE(testsupport::StandIn::ServerPath().empty()) << "no StandInServer in this build";
    work_ = std::make_unique<testsupport::TempWorkFolder>();
    work_->write("CONFIG/Login.cfg", ShippedLoginSettings());
    bridge_ = &InstallQtUiBridge();
    bridge_->SetEndProgramHandler([this](int code) { endCodes_.push_back(code); });
    SetProgramArguments({});
    CurrentLan = LanEnglish;
    work_->write("CONFIG/LANG.CFG", "2\r\n");
  }

  void TearDown() override {
    form_.reset();
    SetMainForm(nullptr);
    bridge_->SetEndProgramHandler(nullptr);
    UninstallQtUiBridge();
    SetProgramRestarter(nullptr);
    SetSleepFunction(nullptr);
    ClearSavedCredentials();
    server_.Stop();
  }

  // A server with the administrator "admin".
  void StartServer(bool WithAdmin = true) {
    ASSERT_TRUE(server_.Start()) << server_.LastError();
    if (WithAdmin) {
      ASSERT_TRUE(server_.CreateFirstAdmin("admin", kAdminPassword)) << server_.LastError();
    }
    work_->write("CONFIG/ServerIP.cfg", "127.0.0.1\r\n");
    work_->write("CONFIG/ServerPort.CFG", std::to_string(server_.Port()) + "\r\n");
  }

  // Creates the main window and runs its start-up; the login timer then
  // opens the login dialog.
  void StartClient() {
    form_.reset();
    form_ = std::make_unique<TMainForm>(nullptr, false);
    SetMainForm(form_.get());
    form_->StartUp();
    form_->show();
  }

  // Lets the program run until Done or the time is up.
  bool Ended() const { return !endCodes_.empty(); }

  // The login dialog: user and password typed, the login button pressed.
  void ExpectLogin(DialogScript& Script, const std::string& User, const std::string& Password) {
    Script.Expect<TLoginForm>([User, Password](TLoginForm* d) {
      TypeOver(d->EUser, User);
      TypeOver(d->EPassword, Password);
      ASSERT_TRUE(d->LoginBtn->isEnabled());
      d->LoginBtn->click();
    });
  }

  // Logs the administrator in through the dialog.
  void LoginAsAdmin(DialogScript& Script) {
    ExpectLogin(Script, "admin", kAdminPassword);
    StartClient();
    ASSERT_TRUE(WaitUntil([&] { return form_->LoggedIn || Ended(); }));
    ASSERT_TRUE(form_->LoggedIn);
  }

  // Stores a user through the client's own user table (logged in as
  // administrator); an empty password leaves the user without one.
  void AddUser(const std::string& Code, const std::string& Name, const std::string& Password,
               std::int32_t Level) {
    TdbView* users = TableList.Find("USER");
    ASSERT_NE(users, nullptr);
    TUserRecord u;
    users->InitNewRecord("", &u, nullptr);
    u.Name.set(Name);
    u.Code.set(Code);
    u.Password.set(Password);
    u.Level = Level;
    ASSERT_TRUE(users->WriteRecord(&u));
  }

  std::unique_ptr<testsupport::TempWorkFolder> work_;
  testsupport::StandIn server_;
  TQtUiBridge* bridge_ = nullptr;
  std::unique_ptr<TMainForm> form_;
  std::vector<int> endCodes_;
};

// ---------------------------------------------------------------------------
// Pure rules of the start

TEST(ClientStartRules, LoginArgumentsNeedFiveCharacters) {
  std::string user, password;
  LoginArgumentsOf({"U-anna", "P-ab"}, user, password);
  EXPECT_EQ(user, "anna");
  EXPECT_EQ(password, "");  // "P-" and two more: no password
  LoginArgumentsOf({"U-anna", "P-abc", "", "U-other"}, user, password);
  EXPECT_EQ(user, "anna");
  EXPECT_EQ(password, "abc");
  EXPECT_EQ(RestartArguments({"U-anna", "P-secret", "R-DocTree"}),
            (std::vector<std::string>{"U-anna", "R-DocTree"}));
}

TEST(ClientStartRules, StartLanguage) {
  testsupport::TempWorkFolder work;
  SetVersionDefaults();
  EXPECT_EQ(ReadStartLanguage(), 1);  // no LANG.CFG
  for (const auto& [text, lan] : std::vector<std::pair<std::string, int>>{
           {"0", 2}, {"7", 2}, {"3", 3}, {"1", 1}, {"x", 2}}) {
    work.write("CONFIG/LANG.CFG", text + "\r\n");
    EXPECT_EQ(ReadStartLanguage(), lan) << text;
  }
}

TEST(ClientStartRules, OwnBarcodes) {
  // 13 characters: the check digit goes; table 12, system 01, record 0000345.
  TBarcodeParts p = SplitOwnBarcode("2120100003457");
  ASSERT_TRUE(p.Valid);
  EXPECT_EQ(p.TableNo, 12);
  EXPECT_EQ(p.Fp, 345);
  EXPECT_EQ(p.Code, "0000345");
  EXPECT_FALSE(SplitOwnBarcode("212010000").Valid);  // 9 characters
  // 15 characters beginning with '0': the '0' goes, the last two are extra.
  for (const char* code : {"021201000034577", "091201000034577"}) {
    p = SplitOwnBarcode(code);
    ASSERT_TRUE(p.Valid) << code;
    EXPECT_EQ(p.TableNo, 12);
    EXPECT_EQ(p.Fp, 345);
    EXPECT_EQ(p.Extra, "77");
  }
  EXPECT_FALSE(SplitOwnBarcode("512010000345777").Valid);  // long code not '2' or '9'
  EXPECT_FALSE(SplitOwnBarcode("2AB0100003457").Valid);    // table not a number
}

TEST(ClientStartRules, CardLines) {
  std::int32_t n = 0;
  EXPECT_TRUE(CardLineUserNumber(";WORKER-00123?", n));
  EXPECT_EQ(n, 123);
  EXPECT_TRUE(CardLineUserNumber("worker-7", n));
  EXPECT_EQ(n, 7);
  EXPECT_FALSE(CardLineUserNumber("BADGE-00123?", n));
  EXPECT_FALSE(CardLineUserNumber("WORKER-ABC?", n));
}

TEST(ClientStartRules, LoginSettingsComeFromTheSettingsFile) {
  testsupport::TempWorkFolder work;
  EXPECT_FALSE(LoadLoginSettings());
  EXPECT_FALSE(IsDeveloperUserCode(""));  // nothing set: no developer user at all
  EXPECT_FALSE(IsSpecialLoginPassword(""));
  work.write("CONFIG/Login.cfg", ShippedLoginSettings());
  ASSERT_TRUE(LoadLoginSettings());
  EXPECT_FALSE(LoginSettings.DeveloperUserCode.empty());
  EXPECT_TRUE(IsDeveloperUserCode(LoginSettings.DeveloperUserCode));
  EXPECT_FALSE(LoginSettings.CardLoginPassword.empty());
  EXPECT_FALSE(LoginSettings.LanguageChangePassword.empty());
  EXPECT_EQ(Utf8Length(LoginSettings.SpecialLoginPassword), 5u);  // read from Windows-1252
}

// ---------------------------------------------------------------------------
// The dialogs' rules

TEST(ClientStartDialogs, PasswordChangeMessages) {
  testsupport::TestApp();
  CurrentLan = LanEnglish;
  TChangePassword d;
  d.EKode->setText("anna");
  EXPECT_FALSE(d.BtnOK->isEnabled());
  TypeOver(d.EPassord1, "ab");
  EXPECT_EQ(Text(d.LMsg->text()), "Password must be at least three charactes long");
  TypeOver(d.EPassord1, "anna");
  TypeOver(d.EPassord2, "anna");
  EXPECT_EQ(Text(d.LMsg->text()), "The password must be different from the user code");
  TypeOver(d.EPassord2, "other");
  EXPECT_EQ(Text(d.LMsg->text()), "The passwords do not match");
  EXPECT_FALSE(d.BtnOK->isEnabled());
  TypeOver(d.EPassord1, "other");
  EXPECT_EQ(Text(d.LMsg->text()), "OK");
  EXPECT_TRUE(d.BtnOK->isEnabled());
}

TEST(ClientStartDialogs, LoginDialogSettings) {
  testsupport::TestApp();
  testsupport::TempWorkFolder work;
  work.write("CONFIG/Connection.cfg", "0\r\n");
  work.write("CONFIG/ServerIP.cfg", "10.0.0.7\r\n127.0.0.1\r\n");
  work.write("CONFIG/Login.cfg", ShippedLoginSettings());
  LoadLoginSettings();
  TLoginForm d;
  EXPECT_EQ(d.CompressionLevel(), 1);  // 0 in the file shows level 1
  EXPECT_EQ(d.Address(), "10.0.0.7");
  EXPECT_FALSE(d.LoginBtn->isEnabled());
  TypeOver(d.EUser, "anna");
  TypeOver(d.EPassword, "ab");
  EXPECT_FALSE(d.LoginBtn->isEnabled());
  TypeOver(d.EPassword, "abc");
  EXPECT_TRUE(d.LoginBtn->isEnabled());
  // An empty user with the special login password.
  TypeOver(d.EUser, "");
  d.EPassword->setText(QString::fromStdString(LoginSettings.SpecialLoginPassword));
  EXPECT_TRUE(d.LoginBtn->isEnabled());

  // The first administrator's dialog says, as the passwords are typed, why
  // OK is still off.
  CurrentLan = LanBokmal;
  TCreateAdmin a;
  EXPECT_EQ(Text(a.EKode->text()), "Administrator");
  EXPECT_EQ(Text(a.LMsg->text()), "");
  TypeOver(a.EPassord1, "abcd");
  TypeOver(a.EPassord2, "abcd");
  EXPECT_FALSE(a.BtnOK->isEnabled());  // at least 5 characters
  EXPECT_EQ(Text(a.LMsg->text()), "Passord må være minst fem tegn langt");
  TypeOver(a.EPassord1, "abcde");
  EXPECT_FALSE(a.BtnOK->isEnabled());
  EXPECT_EQ(Text(a.LMsg->text()), "Passordene er ikke like");
  TypeOver(a.EPassord2, "abcde");
  EXPECT_TRUE(a.BtnOK->isEnabled());
  EXPECT_EQ(Text(a.LMsg->text()), "");
}

// The first-administrator dialog answers the keyboard: the cursor starts in
// the code field with the preset code marked, Tab goes through the fields,
// and Enter presses OK only once the passwords agree.
TEST(LoginDialogKeyboard, FirstAdministratorDialogStartsInTheCodeAndEnterPressesOk) {
  testsupport::TestApp();
  CurrentLan = LanEnglish;
  TCreateAdmin d;
  d.SetFreeOnClose(false);
  std::int32_t result = mrNone;
  bool early = false;
  QTimer::singleShot(0, &d, [&] {
    EXPECT_EQ(d.focusWidget(), d.EKode);
    EXPECT_EQ(Text(d.EKode->selectedText()), "Administrator");
    // Enter with the passwords missing leaves the dialog open.
    QTest::keyClick(d.EKode, Qt::Key_Return);
    QTest::qWait(200);
    early = !d.isVisible();
    QTest::keyClick(d.EKode, Qt::Key_Tab);
    EXPECT_EQ(d.focusWidget(), d.EPassord1);
    QTest::keyClicks(d.EPassord1, "abcde");
    QTest::keyClick(d.EPassord1, Qt::Key_Tab);
    EXPECT_EQ(d.focusWidget(), d.EPassord2);
    QTest::keyClicks(d.EPassord2, "abcde");
    // Enter in the last field presses OK.
    QTest::keyClick(d.EPassord2, Qt::Key_Return);
  });
  QTimer::singleShot(5000, &d, [&] { d.SetModalResult(mrCancel); });  // never hangs
  result = d.ShowModal();
  EXPECT_FALSE(early);
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(Text(d.EKode->text()), "Administrator");
}

// The small dialogs grow from the base form's size: once shown, their panel
// and their buttons lie inside the window, the buttons below the panel.
TEST(LoginDialogLayout, PanelAndButtonsStayInsideTheShownWindow) {
  testsupport::TestApp();
  TCreateAdmin admin;
  TSelectServer server;
  TChangePassword password;
  for (TMyLanForm2* d : std::vector<TMyLanForm2*>{&admin, &server, &password}) {
    SCOPED_TRACE(d->objectName().toStdString());
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    const QRect inside = d->rect();
    for (QWidget* w : std::vector<QWidget*>{d->Panel1, d->BtnOK, d->BtnCancel})
      EXPECT_TRUE(inside.contains(w->geometry())) << w->objectName().toStdString();
    EXPECT_GE(d->BtnOK->geometry().top(), d->Panel1->geometry().bottom());
    d->hide();
  }
}

// ---------------------------------------------------------------------------
// Against the server

TEST_F(ClientStart, LoginThroughTheDialogShowsTheMainWindow) {
  StartServer();
  DialogScript script;
  LoginAsAdmin(script);
  EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front();
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(CurrentUser.Code.get(), "admin");
  EXPECT_NE(Text(form_->windowTitle()).find("Administrator Account"), std::string::npos);
  EXPECT_TRUE(form_->BtnRelogin->isVisible());
  EXPECT_TRUE(form_->MenuFile->menuAction()->isVisible());
  // The welcome dialog shows the server's greeting.
  ASSERT_NE(form_->WelcomeDialog(), nullptr);
  EXPECT_TRUE(form_->WelcomeDialog()->isVisible());
  EXPECT_NE(Text(form_->WelcomeDialog()->LTitle->text()).find("Welcome"), std::string::npos);
  // Tables bound, timers on, settings written.
  ASSERT_NE(TableList.Find("Levering"), nullptr);
  EXPECT_GT(TableList.Find("Levering")->TableNo, 0);
  EXPECT_EQ(TableList.Get(0)->TableName, "TEXT");
  EXPECT_TRUE(form_->TimerPingServer->isActive());
  EXPECT_TRUE(form_->TimerAutoLogout->isActive());
  EXPECT_EQ(work_->read("CONFIG/ServerIP.cfg").substr(0, 9), "127.0.0.1");
  EXPECT_EQ(work_->read("CONFIG/Connection.cfg"), "1\r\n");
  EXPECT_TRUE(endCodes_.empty());
}

TEST_F(ClientStart, TheCaptionNamesTheInstallationsCustomer) {
  StartServer();
  work_->write("CONFIG/Installation.cfg", "SystemId=3\r\nCustomerText=Demo Fruktlager\r\n");
  DialogScript script;
  LoginAsAdmin(script);
  EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front();
  const std::string caption = Text(form_->windowTitle());
  EXPECT_NE(caption.find(" for Demo Fruktlager"), std::string::npos) << caption;
  EXPECT_EQ(caption.find("Bedriften AS"), std::string::npos) << caption;
  EXPECT_NE(caption.find("Administrator Account"), std::string::npos) << caption;
  SetVersionDefaults();
  SystemId = 0;
}

TEST_F(ClientStart, RefusedLoginShowsTheMessageAndStaysAtTheLogin) {
  StartServer();
  DialogScript script;
  ExpectLogin(script, "admin", "wrong-password");
  script.ExpectMessage();
  ExpectLogin(script, "admin", kAdminPassword);
  StartClient();
  ASSERT_TRUE(WaitUntil([&] { return form_->LoggedIn || Ended(); }));
  EXPECT_TRUE(form_->LoggedIn);
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0], "Wrong user code or password");
  EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front();
}

TEST_F(ClientStart, TheThirdRefusalEndsTheProgram) {
  StartServer();
  DialogScript script;
  for (int i = 0; i < 3; ++i) {
    ExpectLogin(script, "admin", "wrong-" + std::to_string(i));
    script.ExpectMessage();
  }
  StartClient();
  ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
  EXPECT_FALSE(form_->LoggedIn);
  EXPECT_EQ(script.messages.size(), 3u);
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front();  // no fourth dialog
}

TEST_F(ClientStart, CancelAtTheLoginEndsTheProgram) {
  StartServer();
  DialogScript script;
  script.Expect<TLoginForm>([](TLoginForm* d) { d->CancelBtn->click(); });
  StartClient();
  ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
  EXPECT_FALSE(form_->LoggedIn);
}

TEST_F(ClientStart, ReloginAsAnotherUser) {
  StartServer();
  DialogScript script;
  LoginAsAdmin(script);
  AddUser("anna", "Anna Berg", "anna-pw", 5);

  // A refused change keeps the administrator.
  script.Expect<TReLogin>([](TReLogin* d) {
    EXPECT_FALSE(d->BtnOK->isEnabled());
    TypeOver(d->EUser, "anna");
    TypeOver(d->EPassword, "not-hers");
    d->BtnOK->click();
  });
  script.ExpectMessage();
  form_->BtnRelogin->click();
  EXPECT_EQ(CurrentUser.Code.get(), "admin");
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0], "Change of user failed");

  script.Expect<TReLogin>([](TReLogin* d) {
    TypeOver(d->EUser, "anna");
    TypeOver(d->EPassword, "anna-pw");
    d->BtnOK->click();
  });
  form_->BtnRelogin->click();
  EXPECT_EQ(CurrentUser.Code.get(), "anna");
  EXPECT_EQ(CurrentUser.Level, 5);
  EXPECT_NE(Text(form_->windowTitle()).find("Anna Berg"), std::string::npos);
  EXPECT_EQ(form_->ReloginDialog, nullptr);
  // The link reconnects as the new user.
  EXPECT_EQ(SavedLoginUser(), "anna");
  EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front();
}

TEST_F(ClientStart, IdleLogoutOpensTheRelogin) {
  StartServer();
  work_->write("CONFIG/LocalConfig.cfg", "Normal_Login_Min=10\r\n");
  DialogScript script;
  LoginAsAdmin(script);
  AddUser("anna", "Anna Berg", "anna-pw", 5);
  ASSERT_EQ(LoginTiming.NormalIdleMinutes, 10);

  testsupport::FixedClock clock(dBLink->LastRequest + 9.0 / 1440.0);
  form_->AutoLogoutTick();  // 9 minutes: nothing
  EXPECT_TRUE(form_->TimerAutoLogout->isActive());

  clock.set(dBLink->LastRequest + 11.0 / 1440.0);
  script.Expect<TReLogin>([](TReLogin* d) {
    TypeOver(d->EUser, "anna");
    TypeOver(d->EPassword, "anna-pw");
    d->BtnOK->click();
  });
  form_->AutoLogoutTick();
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(CurrentUser.Code.get(), "anna");
  EXPECT_TRUE(form_->TimerAutoLogout->isActive());
  EXPECT_TRUE(endCodes_.empty());
  EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front();
}

TEST_F(ClientStart, CancelAtTheIdleLogoutEndsTheProgram) {
  StartServer();
  work_->write("CONFIG/LocalConfig.cfg", "Normal_Login_Min=1\r\n");
  DialogScript script;
  LoginAsAdmin(script);
  testsupport::FixedClock clock(dBLink->LastRequest + 2.0 / 1440.0);
  script.Expect<TReLogin>([](TReLogin* d) { d->BtnCancel->click(); });
  form_->AutoLogoutTick();
  EXPECT_FALSE(endCodes_.empty());
}

TEST_F(ClientStart, PasswordEqualToTheCodeMustBeChanged) {
  StartServer();
  DialogScript script;
  LoginAsAdmin(script);
  AddUser("bob", "Bob Dahl", "", 3);  // without a password: logs in with the code

  script.Expect<TReLogin>([](TReLogin* d) {
    TypeOver(d->EUser, "bob");
    TypeOver(d->EPassword, "bob");
    d->BtnOK->click();
  });
  script.Expect<TChangePassword>([](TChangePassword* d) {
    EXPECT_EQ(Text(d->EKode->text()), "bob");
    EXPECT_TRUE(d->EKode->isReadOnly());  // below level 6
    TypeOver(d->EPassord1, "bobs-new");
    TypeOver(d->EPassord2, "bobs-new");
    d->BtnOK->click();
  });
  form_->BtnRelogin->click();
  EXPECT_EQ(CurrentUser.Code.get(), "bob");
  EXPECT_TRUE(script.Done());

  // The new password is the one that works now.
  script.Expect<TReLogin>([](TReLogin* d) {
    TypeOver(d->EUser, "bob");
    TypeOver(d->EPassword, "bobs-new");
    d->BtnOK->click();
  });
  form_->BtnRelogin->click();
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(CurrentUser.Code.get(), "bob");
  EXPECT_TRUE(script.messages.empty());
  EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front();
}

TEST_F(ClientStart, FirstAdministratorOnAnEmptyServer) {
  StartServer(false);
  {  // the first start, answered from the keyboard as a new user would
    DialogScript script;
    ExpectLogin(script, "someone", "anything");
    script.Expect<TCreateAdmin>([](TCreateAdmin* d) {
      EXPECT_FALSE(d->BtnOK->isEnabled());
      // The cursor stands in the code field; Tab keeps the code.
      EXPECT_EQ(d->focusWidget(), d->EKode);
      QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
      QTest::keyClicks(d->focusWidget(), "First-Pw");
      QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
      QTest::keyClicks(d->focusWidget(), "First-Pw");
      EXPECT_EQ(Text(d->EPassord2->text()), "First-Pw");
      // Enter presses OK.
      QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    });
    script.ExpectMessage();
    StartClient();
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
    ASSERT_EQ(endCodes_.size(), 1u);
    EXPECT_EQ(endCodes_[0], kExitFirstAdminCreated);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0], "Restart the program to log in");
    EXPECT_FALSE(form_->LoggedIn);
  }

  // The program started again logs the new administrator in.
  endCodes_.clear();
  ClearSavedCredentials();
  DialogScript again;
  ExpectLogin(again, "Administrator", "First-Pw");
  StartClient();
  ASSERT_TRUE(WaitUntil([&] { return form_->LoggedIn || Ended(); }));
  ASSERT_TRUE(form_->LoggedIn) << server_.Log()
                               << (again.unexpected.empty() ? "" : again.unexpected.front());
  EXPECT_EQ(CurrentUser.Level, UserLevelFirstAdmin);
  EXPECT_EQ(CurrentUser.Name.get(), "Administrator Account");
  EXPECT_TRUE(again.unexpected.empty()) << again.unexpected.front();

  // The first administrator was made with every access area, so the
  // first session can work: the member register takes changes, the staff
  // buttons are enabled and the accounting menu is there.
  for (int k = 1; k <= UserAccessAreas; ++k)
    EXPECT_TRUE(UserHasAccess(form_->LoginUserRecord, k)) << "area " << k;
  ASSERT_NE(dBMedlem, nullptr);
  std::string reason;
  EXPECT_TRUE(dBMedlem->CanEdit(nullptr, nullptr, nullptr, reason)) << reason;
  TMainMenus& menus = *form_->Menus();
  for (const char* button : {"BtnKontantSalg", "BtnMedlemSalg", "BtnInnmelding", "BtnVisOmsetning",
                             "BtnKSL"}) {
    EXPECT_TRUE(menus.Button(button)->isVisible()) << button;
    EXPECT_TRUE(menus.Button(button)->isEnabled()) << button;
  }
  for (const char* item : {"MenuEconomi", "MenuAvrekn", "MenuFakturaOversikt", "MenuFileUsers",
                           "MenuFK", "MenuMedlemOversikt"})
    EXPECT_TRUE(menus.Usable(item)) << item;
}

TEST_F(ClientStart, UnattendedLoginFromTheCommandLine) {
  StartServer();
  SetProgramArguments({"U-admin", "P-" + kAdminPassword});
  DialogScript script;  // no dialog expected
  StartClient();
  ASSERT_TRUE(WaitUntil([&] { return form_->LoggedIn || Ended(); }));
  EXPECT_TRUE(form_->LoggedIn);
  EXPECT_TRUE(form_->UnattendedLogin);
  EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front();

  // A lost link restarts the program after 20 seconds, the password in the
  // new process's environment and not among its arguments.
  std::vector<std::int64_t> sleeps;
  SetSleepFunction([&](std::int64_t ms) { sleeps.push_back(ms); });
  std::vector<std::string> restartArgs;
  std::string restartPassword;
  SetProgramRestarter([&](const std::vector<std::string>& a, const std::string& p) {
    restartArgs = a;
    restartPassword = p;
    return true;
  });
  bool show = true;
  form_->LinkLostHandler(show);
  EXPECT_FALSE(show);
  EXPECT_EQ(sleeps, std::vector<std::int64_t>{20000});
  EXPECT_EQ(restartArgs, std::vector<std::string>{"U-admin"});
  EXPECT_EQ(restartPassword, kAdminPassword);
  EXPECT_FALSE(form_->TimerPingServer->isActive());
}

TEST_F(ClientStart, RestartedProgramTakesThePasswordFromItsEnvironment) {
  StartServer();
  SetProgramArguments({"U-admin"});
  setenv(kRestartPasswordVariable, kAdminPassword.c_str(), 1);
  DialogScript script;
  StartClient();
  EXPECT_EQ(std::getenv(kRestartPasswordVariable), nullptr);  // gone at once
  ASSERT_TRUE(WaitUntil([&] { return form_->LoggedIn || Ended(); }));
  EXPECT_TRUE(form_->LoggedIn);
  EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front();
}

TEST_F(ClientStart, LanguageChangeKeepsTheUsersCredentials) {
  StartServer();
  DialogScript script;
  LoginAsAdmin(script);
  form_->ChangeLanguage(LanBokmal);
  EXPECT_EQ(CurrentLan, LanBokmal);
  EXPECT_EQ(work_->read("CONFIG/LANG.CFG"), "1\r\n");
  EXPECT_EQ(SavedLoginUser(), "admin");
  // The menu captions carry their keyboard marks ("&Avslutt").
  EXPECT_EQ(Text(form_->MenuFileExit->text().remove(QChar('&'))), "Avslutt");
  // The session goes on: a request after the change is answered.
  std::string text;
  EXPECT_TRUE(dBLink->GetViewHeader(TableList.Find("Medlem")->TableNo, 1, text));
  EXPECT_TRUE(endCodes_.empty());
}

}  // namespace
