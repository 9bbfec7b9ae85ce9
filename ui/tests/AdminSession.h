#pragma once
// What the widget tests of every module share: letting posted events and
// deferred deletes run, finding the open windows of a kind, reading a
// dialog's texts, and a fixture with an administrator logged in to a real
// StandInServer on loopback with the table objects bound.
//
// A test derives from AdminSession, adds its table objects in AddTables()
// (in the client's table order) and finds them bound in the test body:
//
//   class MyForms : public testsupport::AdminSession {
//    protected:
//     void AddTables() override { TableList.Add(&fk_); }
//     void AfterBind() override { dBFK = &fk_; }
//     void BeforeClose() override { dBFK = nullptr; }
//     TdBFK fk_;
//   };

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/print/uPrintBase.h"

namespace testsupport {

// Runs what is posted, deferred deletes included.
inline void Settle() {
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

// The visible top-level windows of this kind.
template <class T>
std::vector<T*> OpenWindows() {
  std::vector<T*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) out.push_back(t);
  return out;
}

// Every label text of a dialog, a line each.
inline std::string DialogText(QWidget* dialog) {
  std::string text;
  for (auto* l : dialog->findChildren<QLabel*>()) text += l->text().toStdString() + "\n";
  return text;
}

// Deletes every open form of the client (what a test left open): the
// forms and the print frames and previews. The program's resource form
// (MyResurs(), never shown, kept for the program's life) stays. A form
// that deletes another as it goes is followed through the guarded
// pointers.
inline void CloseClientForms() {
  std::vector<QPointer<QWidget>> open;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (dynamic_cast<TMyResurs*>(w) != nullptr) continue;
    if (dynamic_cast<TMyLanForm*>(w) != nullptr || dynamic_cast<TPrintbase*>(w) != nullptr)
      open.emplace_back(w);
  }
  for (auto& w : open) delete w.data();
  Settle();
}

// An administrator ("admin", level 11, "Administrator Account") logged in
// to a fresh stand-in; the link is dBLink; language CurrentLan (2 unless a
// test sets Language before SetUp, e.g. in its constructor); the
// administrator's password AdminPassword (likewise); compression off so
// that the stand-in's log reads plainly. The working folder is a fresh
// temporary one. A derived fixture that overrides SetUp calls the base
// first and returns when it failed (HasFatalFailure()).
class AdminSession : public ::testing::Test {
 protected:
  // The table objects to bind, added to TableList in the client's order.
  virtual void AddTables() {}
  // After the tables are bound: set the global table pointers here.
  virtual void AfterBind() {}
  // Before the link goes: clear the global table pointers here.
  virtual void BeforeClose() {}

  void SetUp() override {
    TestApp();
    SetUiBridge(&ui_);
    SetCurrentUserDefaults();
    CurrentUser.CompressionLevel = 0;
    CurrentLan = Language;
    LoginProfile = TLoginProfile();
    LoginProfile.StaffLogin = true;
    ClearSavedCredentials();
    ASSERT_EQ(server_.StartWithAdminLink(AdminPassword, socket_, link_), "");
    dBLink = link_.get();
    CreateTableList();
    AddTables();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(TdbView::BindTableNumbers());
    CurrentUser.Name.set("Administrator Account");
    CurrentUser.Code.set("admin");
    CurrentUser.Level = 11;
    CurrentUser.RecNo = 1;
    AfterBind();
  }

  void TearDown() override {
    CloseClientForms();
    BeforeClose();
    TableList.Clear();
    dBLink = nullptr;
    link_.reset();
    socket_.reset();
    SetUiBridge(nullptr);
    FreeSystemLogs();
    ClearSavedCredentials();
    SetCurrentUserDefaults();
    LoginProfile = TLoginProfile();
  }

  // Logs a new link in to the session's server as Code with Password, in
  // language Lan from this workstation text; Socket holds its connection.
  // Null when the server refused. dBLink stays the session's link.
  std::unique_ptr<TLink> LogIn(std::unique_ptr<TClientSocket>& Socket, const std::string& Code,
                               const std::string& Password, std::uint16_t Lan = 2,
                               const std::string& Workstation = "Login|test") {
    Socket = std::make_unique<TClientSocket>("127.0.0.1", server_.Port());
    if (!Socket->Open()) return nullptr;
    auto link = std::make_unique<TLink>(*Socket);
    std::string message, systemMessage;
    TLink* const session = dBLink;
    const bool ok = link->Login(Code, Password, Workstation, Lan, 0, nullptr, message, systemMessage);
    dBLink = session;
    return ok ? std::move(link) : nullptr;
  }

  // Runs Body with the program's link logged in as another user (Code,
  // Password); the session's link and the current user are given back
  // afterwards. False, and Body not run, when the server refused the login.
  bool AsUser(const std::string& Code, const std::string& Password,
              const std::function<void()>& Body) {
    const TCurrentUser savedUser = CurrentUser;
    std::unique_ptr<TClientSocket> socket;
    std::unique_ptr<TLink> link = LogIn(socket, Code, Password);
    if (!link) {
      CurrentUser = savedUser;
      return false;
    }
    TLink* const saved = dBLink;
    dBLink = link.get();
    Body();
    dBLink = saved;
    CurrentUser = savedUser;
    return true;
  }

  // Binds tables by name through the session's link, as a form's lookups
  // find them, without table objects: the reply's lines, eight a table in
  // the order asked (its number first, its text key second); empty when
  // the server refused.
  std::vector<std::string> BindByName(const std::string& Names) {
    std::string reply = Names;
    if (!link_ || !link_->BindTables(reply)) return {};
    std::vector<std::string> lines;
    std::int32_t lineNo = 0;
    std::string line;
    while (NextLineOf(reply, lineNo, line)) lines.push_back(line);
    return lines;
  }

  int Language = 2;
  std::string AdminPassword = "Admin-Pw-7";
  TempWorkFolder work_;
  TPlainUiBridge ui_;
  StandIn server_;
  std::unique_ptr<TClientSocket> socket_;
  std::unique_ptr<TLink> link_;
};

}  // namespace testsupport
