// An overview whose list takes a while to arrive: the window keeps painting
// and its timers keep running while the reply comes in, the status line
// shows how much has arrived, the lines arrive complete and in order, and
// a window closed while its list arrives closes once the list is in and
// leaves the link ready for the next request.
//
// The server is a scripted peer that sends a long list reply in slow parts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/entity/dBView.h"
#include "foundation/net/dBLink.h"
#include "testsupport/LinkFixture.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

using linktest::Body;

constexpr int kLines = 4000;
constexpr int kParts = 16;
constexpr int kPartGapMs = 80;

// The list reply: two columns and kLines lines with record numbers 1..kLines.
std::string ListBody() {
  std::string lines;
  for (int fp = 1; fp <= kLines; ++fp)
    lines += Body().Text("Navn " + std::to_string(fp) + "\r" + std::to_string(fp)).I32(fp).I16(0).I32(0).Bytes();
  return Body().Text("00").Text("AS1030¦Navn¦Name¦¦\r\nJS0612Antall").Block(lines);
}

class ListArrival : public linktest::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    testsupport::TestApp();
    body_ = ListBody();
    peer.SetDefault([this](testsupport::PeerConnection& conn) {
      testsupport::PeerFrame req;
      while (conn.ReadRequest(req)) {
        if (req.header.Command == rqLogin) {
          conn.SendReply(req, 1, linktest::LoginReply("Welcome", ""));
        } else if (req.header.Command == rqList) {
          // The reply in slow parts, as from a server far away.
          const std::string frame = testsupport::ScriptedPeer::ReplyFrame(
              rqList, 1, body_, false, req.header.Table, req.header.Param);
          const std::size_t part = frame.size() / kParts + 1;
          for (std::size_t at = 0; at < frame.size(); at += part) {
            if (!conn.SendRaw(std::string_view(frame).substr(at, part))) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(kPartGapMs));
          }
        } else {
          conn.SendReply(req, 1, "");
        }
      }
    });
    Connect(peer.Port());
    LoginAs("admin", "pw");
    dBLink = link.get();
    table = std::make_unique<TdbView>(nullptr, "Notat", 1249);
    table->TableNo = 7;
    // A window of the program that must keep painting.
    other = std::make_unique<QWidget>();
    other->resize(200, 100);
    other->show();
  }

  void TearDown() override {
    delete form.data();
    other.reset();
    table.reset();
    dBLink = nullptr;
    LinkFixture::TearDown();
  }

  // The overview of the table, which fetches its list as it is made.
  TdBForm* OpenOverview() { return new TdBForm(nullptr, table.get(), 0, 1, 1, 0, 0, 0, ""); }

  // The overview whose list is arriving now, if any.
  static TViewForm* Receiving() {
    for (QWidget* w : QApplication::allWidgets()) {
      auto* f = qobject_cast<TViewForm*>(w);
      if (f != nullptr && f->View != nullptr && f->View->Receiving()) return f;
    }
    return nullptr;
  }

  static std::vector<std::int32_t> AllFps() {
    std::vector<std::int32_t> fps;
    for (int fp = 1; fp <= kLines; ++fp) fps.push_back(fp);
    return fps;
  }

  testsupport::ScriptedPeer peer;
  std::string body_;
  std::unique_ptr<TdbView> table;
  std::unique_ptr<QWidget> other;
  QPointer<TdBForm> form;
};

}  // namespace

TEST_F(ListArrival, WindowKeepsPaintingAndShowsProgressWhileTheListArrives) {
  int ticks = 0;
  int paintsOfOther = 0;
  QString progress;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    other->update();
    if (TViewForm* f = Receiving()) {
      const QString shown = f->StatusBar->currentMessage();
      if (!shown.isEmpty()) progress = shown;
    }
  });
  struct PaintCounter : QObject {
    int* count;
    explicit PaintCounter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*count;
      return false;
    }
  } counter(&paintsOfOther);
  other->installEventFilter(&counter);
  timer.start(20);

  const auto start = std::chrono::steady_clock::now();
  form = OpenOverview();
  const auto took = std::chrono::steady_clock::now() - start;
  timer.stop();
  other->removeEventFilter(&counter);

  // The list took over a second to arrive; the timers ran and the other
  // window painted all along.
  ASSERT_GT(took, std::chrono::milliseconds(kParts * kPartGapMs / 2));
  EXPECT_GE(ticks, 20);
  EXPECT_GE(paintsOfOther, 10);
  // After half a second the status line told how much had arrived.
  EXPECT_TRUE(progress.startsWith("Henter liste: ")) << progress.toStdString();
  EXPECT_TRUE(progress.endsWith(" kB")) << progress.toStdString();
  // The lines are complete and in the server's order; the status line
  // counts them.
  EXPECT_EQ(testsupport::LineFps(*form->View), AllFps());
  EXPECT_TRUE(form->StatusBar->currentMessage().isEmpty());
}

TEST_F(ListArrival, ClosingTheWindowWhileItsListArrivesLeavesTheLinkInStep) {
  bool closedWhileReceiving = false;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (closedWhileReceiving) return;
    if (TViewForm* f = Receiving()) {
      f->close();
      closedWhileReceiving = true;
    }
  });
  timer.start(100);
  form = OpenOverview();
  timer.stop();
  ASSERT_TRUE(closedWhileReceiving);
  // The window closes (and is freed) once its list is in.
  QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 5000);

  // The link is in step: the next overview gets the whole list.
  form = OpenOverview();
  EXPECT_EQ(testsupport::LineFps(*form->View), AllFps());
  EXPECT_FALSE(link->LinkLostFlag);
  EXPECT_EQ(ui.EndProgramCount, 0);
}

// A window the menu opens shows first, painted with "Henter liste …" on its
// status line, and fetches its list then; the list arrives complete.
TEST_F(ListArrival, AWindowTheMenuOpensShowsBeforeItsListIsFetched) {
  struct FirstPaint : QObject {
    TdBForm* form = nullptr;
    bool painted = false;
    QString message;
    int lines = -1;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint && !painted) {
        painted = true;
        message = form->StatusBar->currentMessage();
        lines = form->View->LineCount();
      }
      return false;
    }
  } first;
  {
    TListAfterShow afterShow;
    form = OpenOverview();
  }
  // Made, not yet fetched.
  EXPECT_TRUE(form->FirstListPending());
  EXPECT_EQ(form->View->LineCount(), 0);
  first.form = form;
  form->installEventFilter(&first);
  form->show();
  QTRY_VERIFY_WITH_TIMEOUT(!form->FirstListPending() && !form->View->Receiving(), 10000);
  form->removeEventFilter(&first);
  EXPECT_TRUE(first.painted);
  EXPECT_EQ(first.message.toStdString(), "Henter liste, venter på serveren …");
  EXPECT_EQ(first.lines, 0);
  EXPECT_EQ(testsupport::LineFps(*form->View), AllFps());
  EXPECT_TRUE(form->StatusBar->currentMessage().isEmpty());
}
