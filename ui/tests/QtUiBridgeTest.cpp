// The Qt side of the bridge the foundation talks through: events processed,
// the hourglass set and restored, messages through the message dialog, and
// the reconnect window, alone and driven by a real exchange of the server
// link against a scripted peer that drops the connection.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/MySockets.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PeerStream.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/ScriptedPeer.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/DlgReconnect.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/QtUiBridge.h"

using testsupport::PeerFrame;
using testsupport::PeerReply;
using testsupport::ScriptedPeer;

namespace {

using testsupport::ConnectStream;
using testsupport::ReloginLink;

using testsupport::WhenModal;

// The shape of the application's override cursor; -1 when none is set.
int OverrideShape() {
  // Qt returns null when no override cursor is set, and otherwise the one set last. Cursor shapes
  // are not negative, so -1 cannot be mistaken for one.
  const QCursor* c = QGuiApplication::overrideCursor();
  return c ? static_cast<int>(c->shape()) : -1;
}

std::vector<std::string> ListLines(const QListWidget* list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
  return lines;
}

// Installs the Qt bridge for each test and removes it afterwards, together with any change to the
// current language, so that a test may set CurrentLan freely.
class QtUiBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    savedLan_ = CurrentLan;
    bridge_ = &InstallQtUiBridge();
    // Replaces the ending of the program by a note of the exit code; without it a click on Cancel
    // could not be tested from within the same process.
    bridge_->SetEndProgramHandler([this](int code) { endCodes.push_back(code); });
  }
  void TearDown() override {
    UninstallQtUiBridge();
    // Windows released with deleteLater are deleted only when such events are handled. No event
    // loop runs between the tests, so they are sent by hand here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CurrentLan = savedLan_;
  }

  TQtUiBridge& bridge() { return *bridge_; }
  // Gives null when there is no reconnect window, since dynamic_cast of a null pointer is null.
  // Tests must check this before they use the window.
  TDlgReconnectForm* Window() {
    auto* d = dynamic_cast<TQtDlgReconnect*>(bridge().ReconnectDialog());
    return d ? d->Form() : nullptr;
  }

  testsupport::FixedClock clock{testsupport::DateTimeOf(2024, 3, 1, 7, 5)};
  std::vector<int> endCodes;

 private:
  TQtUiBridge* bridge_ = nullptr;
  std::uint16_t savedLan_ = 1;
};

}  // namespace

TEST_F(QtUiBridgeTest, InstalledUntilUninstalled) {
  EXPECT_EQ(&UiBridge(), &bridge());
  // A second install hands back the bridge already in place, so installing twice needs no second
  // uninstall.
  EXPECT_EQ(&InstallQtUiBridge(), &bridge());  // one bridge
  UninstallQtUiBridge();
  EXPECT_EQ(&UiBridge(), &PlainUiBridge());
  InstallQtUiBridge();  // for TearDown
}

TEST_F(QtUiBridgeTest, ProcessMessagesRunsPendingEvents) {
  bool ran = false;
  // A queued call is only posted, so the flag stays false until ProcessMessages handles the event.
  // A direct call would set it at once and prove nothing.
  QMetaObject::invokeMethod(qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
  EXPECT_FALSE(ran);
  UiBridge().ProcessMessages();
  EXPECT_TRUE(ran);
}

TEST_F(QtUiBridgeTest, HourglassNestsAndIsRestored) {
  ASSERT_EQ(OverrideShape(), -1);
  UiBridge().ShowHourglass();
  EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
  UiBridge().ShowHourglass();
  EXPECT_EQ(bridge().HourglassDepth(), 2);
  UiBridge().RestoreCursor();
  // The depth falls from 2 to 1 and the hourglass stays; only the restore that matches the first
  // call takes it away.
  EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
  UiBridge().RestoreCursor();
  EXPECT_EQ(OverrideShape(), -1);
  UiBridge().RestoreCursor();  // one too many changes nothing
  EXPECT_EQ(OverrideShape(), -1);
  EXPECT_EQ(bridge().HourglassDepth(), 0);

  // Uninstalling with the hourglass still shown takes it away.
  UiBridge().ShowHourglass();
  UninstallQtUiBridge();
  EXPECT_EQ(OverrideShape(), -1);
  // Needed for TearDown, which expects an installed bridge; the handler is set again along with
  // it.
  InstallQtUiBridge().SetEndProgramHandler([this](int code) { endCodes.push_back(code); });
}

TEST_F(QtUiBridgeTest, MessagesGoThroughTheMessageDialogWithTheArrowCursor) {
  CurrentLan = 2;
  UiBridge().ShowHourglass();
  // The value -2 is neither a shape nor the -1 for no cursor, so it would show that the callback
  // never ran.
  int shapeWhileOpen = -2;
  QString text;
  // Must be set up before MessageDlg, which does not return until the dialog is closed. The
  // callback therefore has to end with a click on a button.
  WhenModal<TMessageForm>([&](TMessageForm* d) {
    shapeWhileOpen = OverrideShape();
    text = d->MessageLabel()->text();
    EXPECT_EQ(d->windowTitle(), "Confirmation");
    EXPECT_EQ(d->Button(mrYes)->text(), "Yes");
    QTest::mouseClick(d->Button(mrNo), Qt::LeftButton);
  });
  EXPECT_EQ(UiBridge().MessageDlg("¦Avslutte?¦Quit?", TMsgDlgType::Confirmation, mbYes | mbNo),
            mrNo);
  EXPECT_EQ(text, "Quit?");
  EXPECT_EQ(shapeWhileOpen, Qt::ArrowCursor);
  EXPECT_EQ(OverrideShape(), Qt::WaitCursor);  // back to the hourglass
  UiBridge().RestoreCursor();
}

TEST_F(QtUiBridgeTest, ReconnectWindowShowsItsValuesNewestLineFirst) {
  CurrentLan = 2;
  TDlgReconnect* d = UiBridge().CreateReconnectDialog("Reconnect to server...");
  ASSERT_NE(dynamic_cast<TQtDlgReconnect*>(d), nullptr);
  d->Show();
  // The half minute is there to be dropped: 07:04:30 is shown as 07:04.
  d->SetDFailed(testsupport::DateTimeOf(2024, 3, 1, 7, 4, 30));
  d->SetERetries(0);
  d->AddLine("Retry in 1 seconds");
  // Each line is stamped with the time it is added, so moving the clock from 07:05 to 07:06 gives
  // the two lines different stamps and makes their order visible.
  clock.advanceSeconds(60);
  d->SetERetries(1);
  d->AddLine("Socket connected");

  TDlgReconnectForm* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), "Reconnect to server...");
  EXPECT_EQ(w->LLost->text(), "Connection lost");
  EXPECT_EQ(w->LRetries->text(), "Retries");
  EXPECT_EQ(w->BtnCancel->text(), "Cancel");
  EXPECT_EQ(w->DFailed->text(), "01.03.2024 07:04");
  EXPECT_EQ(w->ERetries->text(), "1");
  EXPECT_EQ(ListLines(w->ListBox1),
            (std::vector<std::string>{"07:06 Socket connected", "07:05 Retry in 1 seconds"}));

  // The same window is used until it is freed; freeing it removes it.
  EXPECT_EQ(UiBridge().CreateReconnectDialog("x"), d);
  // QPointer turns null when its object is deleted. As no events are handled in between, this
  // shows that freeing deletes the window at once, unlike closing it by hand.
  QPointer<TDlgReconnectForm> alive(w);
  UiBridge().FreeReconnectDialog();
  EXPECT_FALSE(alive);
}

TEST_F(QtUiBridgeTest, ReconnectWindowLabelsFollowTheLanguage) {
  // The language is set before the window is created. The title is passed in by the caller; only
  // the labels and the button come from the form.
  CurrentLan = 1;
  UiBridge().CreateReconnectDialog("Reconnect to server...")->Show();
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->LLost->text(), "Mistet forbindelse");
  EXPECT_EQ(Window()->LRetries->text(), "Forsøk");
  EXPECT_EQ(Window()->BtnCancel->text(), "Avbryt");
  UiBridge().FreeReconnectDialog();
}

TEST_F(QtUiBridgeTest, CancelEndsTheProgram) {
  UiBridge().CreateReconnectDialog("Reconnect to server...")->Show();
  ASSERT_NE(Window(), nullptr);
  QTest::mouseClick(Window()->BtnCancel, Qt::LeftButton);
  EXPECT_EQ(endCodes, (std::vector<int>{1}));
}

TEST_F(QtUiBridgeTest, ClosingTheWindowFreesIt) {
  UiBridge().CreateReconnectDialog("Reconnect to server...")->Show();
  QPointer<TDlgReconnectForm> w(Window());
  ASSERT_TRUE(w);
  w->close();
  // The bridge forgets the window as soon as it is closed, while the object itself lives until the
  // deferred delete is handled. Code that holds a pointer to the form must not rely on it after
  // that.
  EXPECT_EQ(UiBridge().ReconnectDialog(), nullptr);
  // Closing only gives up on the window; ending the program is left to Cancel.
  EXPECT_TRUE(endCodes.empty());
  ASSERT_TRUE(w);  // deleted once its close handling is over
  EXPECT_FALSE(w->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w);

  // Escape closes it too.
  UiBridge().CreateReconnectDialog("Reconnect to server...")->Show();
  ASSERT_NE(Window(), nullptr);
  // The key goes to the list inside the window, so Escape has to work from a child that has the
  // focus too.
  QTest::keyClick(Window()->ListBox1, Qt::Key_Escape);
  EXPECT_EQ(UiBridge().ReconnectDialog(), nullptr);
}

// ---------------------------------------------------------------------------
// The reconnect of the server link, with the Qt bridge installed

namespace {

// Replaces the waiting of the server link by a function that notes the wait and returns at once,
// so retries of many seconds take no real time. At each wait it also records what the user would
// see.
class LinkReconnect : public QtUiBridgeTest {
 protected:
  void SetUp() override {
    // The base comes first, as the sleep function looks up the window through the bridge installed
    // there.
    QtUiBridgeTest::SetUp();
    savedLevel_ = CurrentUser.CompressionLevel;
    CurrentUser.CompressionLevel = 0;
    SetSleepFunction([this](std::int64_t ms) {
      sleeps.push_back(ms);
      // What the user sees while the link waits.
      cursorWhileWaiting = OverrideShape();
      if (TDlgReconnectForm* w = Window()) {
        seenVisible = w->isVisible();
        seenRetries = w->ERetries->text().toStdString();
        seenLines = ListLines(w->ListBox1);
      }
      // Called last, after the state has been recorded, because a test may close the window here.
      // The argument counts the waits so far and starts at 1.
      if (onSleep) onSleep(sleeps.size());
    });
  }
  void TearDown() override {
    // The function set in SetUp refers to this object, so it is taken out before the fixture goes
    // away.
    SetSleepFunction({});
    CurrentUser.CompressionLevel = savedLevel_;
    QtUiBridgeTest::TearDown();
  }

  ScriptedPeer peer;
  std::vector<std::int64_t> sleeps;
  std::function<void(std::size_t)> onSleep;
  int cursorWhileWaiting = -2;
  bool seenVisible = false;
  std::string seenRetries;
  std::vector<std::string> seenLines;

 private:
  std::int32_t savedLevel_ = 1;
};

}  // namespace

TEST_F(LinkReconnect, WindowCountsTheRetriesAndGoesAfterTheRelogin) {
  // The first request loses its connection; what comes after falls to the default below, where
  // command 1 is answered with a welcome and anything else with result 42. The 42 in the reply
  // thus shows that the request was sent anew after the relogin.
  peer.Then(ScriptedPeer::DropAfterRequest());
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame& r) {
    // The length 8 is given so that the closing zero byte is sent along with the seven letters.
    if (r.header.Command == 1) return PeerReply::Of(1, std::string("welcome\0", 8));
    return PeerReply::Of(42);
  }));
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  ReloginLink link(*ss);
  ss->Link = &link;
  // With the listener closed, the attempts to reconnect fail until the third wait opens it again.
  // That gives the waits of 1, 10 and 20 seconds, and the attempt after the third succeeds.
  link.onDisconnected = [&] { peer.CloseListener(); };
  QPointer<TDlgReconnectForm> window;
  onSleep = [&](std::size_t n) {
    window = Window();
    if (n == 3) peer.Reopen();
  };

  TNetStream m(4, true);
  ASSERT_TRUE(m.Transact(*ss));
  EXPECT_EQ(m.Header.Result, 42);
  EXPECT_EQ(sleeps, (std::vector<std::int64_t>{1000, 10000, 20000}));
  // At the third wait the window showed two attempts, newest line first.
  EXPECT_TRUE(seenVisible);
  // The third wait comes after two failed attempts. All lines are stamped 07:05 because the
  // replaced sleep does not move the fixed clock.
  EXPECT_EQ(seenRetries, "2");
  EXPECT_EQ(seenLines, (std::vector<std::string>{"07:05 Retry in 20 seconds",
                                                 "07:05 Retry in 10 seconds",
                                                 "07:05 Retry in 1 seconds"}));
  EXPECT_EQ(cursorWhileWaiting, Qt::WaitCursor);
  // After the relogin the window is gone and so is the hourglass.
  EXPECT_EQ(UiBridge().ReconnectDialog(), nullptr);
  EXPECT_FALSE(window);
  EXPECT_EQ(OverrideShape(), -1);
}

TEST_F(LinkReconnect, ClosingTheWindowEndsTheRetries) {
  peer.Then(ScriptedPeer::DropAfterRequest());
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  ReloginLink link(*ss);
  ss->Link = &link;
  link.onDisconnected = [&] { peer.CloseListener(); };
  onSleep = [&](std::size_t n) {
    // Closing during the second wait has to stop the loop before another attempt: no third wait,
    // no relogin, and Transact returns false.
    if (n == 2) Window()->close();  // the user closes the window
  };
  TNetStream m(4, true);
  EXPECT_FALSE(m.Transact(*ss));
  EXPECT_EQ(sleeps, (std::vector<std::int64_t>{1000, 10000}));
  EXPECT_EQ(link.relogins, 0);
  EXPECT_EQ(UiBridge().ReconnectDialog(), nullptr);
  // Giving up this way leaves the program running, in contrast to Cancel in the next test.
  EXPECT_TRUE(endCodes.empty());
  EXPECT_EQ(OverrideShape(), -1);
}

TEST_F(LinkReconnect, CancelInTheWindowEndsTheProgram) {
  peer.Then(ScriptedPeer::DropAfterRequest());
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  ReloginLink link(*ss);
  ss->Link = &link;
  link.onDisconnected = [&] { peer.CloseListener(); };
  onSleep = [&](std::size_t n) {
    if (n == 1) QTest::mouseClick(Window()->BtnCancel, Qt::LeftButton);
    // The test's end-program handler returns; the user then closes the
    // window so that the exchange ends.
    if (n == 2) Window()->close();
  };
  TNetStream m(4, true);
  EXPECT_FALSE(m.Transact(*ss));
  // One code only: the click is reported once, and closing the window at the second wait adds
  // none.
  EXPECT_EQ(endCodes, (std::vector<int>{1}));
}
