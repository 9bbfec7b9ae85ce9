#pragma once
// The fixture of the widget tests of every module: an administrator logged
// in to a real StandInServer on loopback with the test's table objects
// bound; what a test leaves open is closed after it.
//
// A test derives from AdminSession and names its table objects in
// AddTables() (in the client's table order). UseTable also points the
// program's reference to the table at the test's object once the tables
// are bound, and gives the reference back its old value at the end:
//
//   class MyForms : public testsupport::AdminSession {
//    protected:
//     void AddTables() override { UseTable(dBFK, fk_); }
//     TdBFK fk_{nullptr};
//   };
//
// AfterBind() and BeforeClose() are there for what else a test sets up and
// takes down with the link standing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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
#include "testsupport/Widgets.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/print/uPrintBase.h"

namespace testsupport {

// Deletes every open form of the client (what a test left open): the
// forms and the print frames and previews. The program's resource form
// (never shown, kept for the program's life) stays.
void CloseClientForms();

// An administrator ("admin", level 11, "Administrator Account") logged in
// to a fresh stand-in; the link is dBLink; language CurrentLan (2 unless a
// test sets Language before SetUp, e.g. in its constructor); the
// administrator's password AdminPassword (likewise); compression off so
// that the stand-in's log reads plainly. The working folder is a fresh
// temporary one. A derived fixture that overrides SetUp calls the base
// first and returns when it failed (HasFatalFailure()).
class AdminSession : public ::testing::Test {
 protected:
  // The table objects to bind, added to TableList in the client's order
  // (TableList.Add or UseTable).
  virtual void AddTables() {}
  // After the tables are bound (and the references of UseTable set).
  virtual void AfterBind() {}
  // Before the link goes (the references of UseTable are given back
  // after it).
  virtual void BeforeClose() {}

  void SetUp() override;
  void TearDown() override;

  // Adds Table to the table list; once the tables are bound, the program's
  // reference Global points at it, and when the session ends Global gets
  // back the value it had.
  template <class G, class T>
  void UseTable(G*& Global, T& Table) {
    TableList.Add(&Table);
    G* const old = Global;
    uses_.emplace_back([&Global, &Table] { Global = &Table; }, [&Global, old] { Global = old; });
  }

  // The record Fp of Table as the server holds it.
  template <class TRec>
  TRec Stored(TdbView& Table, std::int32_t Fp) {
    TRec r{};
    EXPECT_TRUE(link_->ReadRecord(Table.TableNo, Fp, 0, &r, sizeof r));
    return r;
  }

  // Logs a new link in to the session's server as Code with Password, in
  // language Lan from this workstation text; Socket holds its connection.
  // Null when the server refused. dBLink stays the session's link.
  std::unique_ptr<TLink> LogIn(std::unique_ptr<TClientSocket>& Socket, const std::string& Code,
                               const std::string& Password, std::uint16_t Lan = 2,
                               const std::string& Workstation = "Login|test");

  // A second link of the administrator (workstation "Login|second"), as
  // another client of the same user.
  std::unique_ptr<TLink> SecondLink(std::unique_ptr<TClientSocket>& Socket) {
    return LogIn(Socket, "admin", AdminPassword, 2, "Login|second");
  }

  // Stops the session's server, runs WhileStopped on its data folder (a
  // change behind the server's back), starts the server again on that
  // folder and logs the session's link in again as the administrator
  // (dBLink); the client's record caches are cleared. False, and the test
  // failed, when the server did not start or refused the login.
  bool RestartServer(const std::function<void(const std::string& DataFolder)>& WhileStopped);

  // Runs Body with the program's link logged in as another user (Code,
  // Password); the session's link and the current user are given back
  // afterwards. False, and Body not run, when the server refused the login.
  bool AsUser(const std::string& Code, const std::string& Password,
              const std::function<void()>& Body);

  // Binds tables by name through the session's link, as a form's lookups
  // find them, without table objects: the reply's lines, eight a table in
  // the order asked (its number first, its text key second); empty when
  // the server refused.
  std::vector<std::string> BindByName(const std::string& Names);

  // The texts of the messages shown through the user-interface bridge, in
  // order; whether one of them holds Part; the last one (empty when none).
  std::vector<std::string> MessageTexts() const;
  bool MessageShown(const std::string& Part) const;
  std::string LastMessage() const;

  int Language = 2;
  std::string AdminPassword = "Admin-Pw-7";
  TempWorkFolder work_;
  TPlainUiBridge ui_;
  StandIn server_;
  std::unique_ptr<TClientSocket> socket_;
  std::unique_ptr<TLink> link_;

 private:
  // What UseTable sets once the tables are bound, and gives back at the end.
  std::vector<std::pair<std::function<void()>, std::function<void()>>> uses_;
};

}  // namespace testsupport
