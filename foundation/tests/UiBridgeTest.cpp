// The bridge to the user interface: the plain bridge's records, the
// reconnect window's lines and the replaceable wait.

#include <gtest/gtest.h>

#include <chrono>

#include "foundation/lib/UiBridge.h"
#include "testsupport/TestSupport.h"

// Exercises the bridge lookup, the plain bridge that records calls instead of showing windows, and
// the wait function. The tests call the plain bridge directly and then compare its queues,
// counters and reconnect window with expected values. The installed bridge and the sleep function
// are shared state, so a test that replaces one puts the default back before its local object goes
// away.
TEST(UiBridge, PlainBridgeIsInstalledUntilAnotherIs) {
  TPlainUiBridge mine;
  EXPECT_EQ(&UiBridge(), &PlainUiBridge());
  SetUiBridge(&mine);
  EXPECT_EQ(&UiBridge(), &mine);
  SetUiBridge(nullptr);
  EXPECT_EQ(&UiBridge(), &PlainUiBridge());
}

TEST(UiBridge, MessageDialogAnswersFromTheQueueElseTheFirstButton) {
  TPlainUiBridge b;
  b.Answers = {mrNo};
  EXPECT_EQ(b.MessageDlg("¦Slette?¦Delete?", TMsgDlgType::Confirmation, mbYes | mbNo), mrNo);
  // The single queued answer is used up by the first call, so the same question now falls back to
  // its first button, Yes.
  EXPECT_EQ(b.MessageDlg("¦Slette?¦Delete?", TMsgDlgType::Confirmation, mbYes | mbNo), mrYes);
  EXPECT_EQ(b.MessageDlg("Feil", TMsgDlgType::Error, mbOK), mrOk);
  ASSERT_EQ(b.Messages.size(), 3u);
  EXPECT_EQ(b.Messages[2].text, "Feil");
  EXPECT_EQ(b.Messages[2].type, TMsgDlgType::Error);

  EXPECT_EQ(FirstButtonResult(mbOK | mbCancel), mrOk);
  EXPECT_EQ(FirstButtonResult(mbYesToAll), mrYesToAll);
  EXPECT_EQ(FirstButtonResult(mbCancel | mbAbort), mrCancel);
  // An empty button set has no first button and gives mrNone.
  EXPECT_EQ(FirstButtonResult(0), mrNone);
}

TEST(UiBridge, HourglassCallsNestAndEndProgramIsRecorded) {
  TPlainUiBridge b;
  b.ShowHourglass();
  b.ShowHourglass();
  b.RestoreCursor();
  EXPECT_EQ(b.HourglassDepth, 1);
  b.RestoreCursor();
  // One restore more than there were shows: the depth goes 2, 1, 0 and then stays at 0 instead of
  // reaching -1.
  b.RestoreCursor();
  EXPECT_EQ(b.HourglassDepth, 0);
  b.EndProgram(3);
  EXPECT_EQ(b.EndProgramCount, 1);
  EXPECT_EQ(b.LastExitCode, 3);
}

TEST(UiBridge, ReconnectWindowLinesAreStampedAndNewestFirst) {
  // At 07:05:59.999 the line must still be stamped 07:05, so the seconds are cut off, not rounded
  // up to the next minute.
  testsupport::FixedClock clock(testsupport::DateTimeOf(2024, 3, 1, 7, 5, 59, 999));
  TPlainUiBridge b;
  EXPECT_EQ(b.ReconnectDialog(), nullptr);
  TDlgReconnect* d = b.CreateReconnectDialog("Reconnect to server...");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(b.CreateReconnectDialog("other"), d);  // one window at a time
  EXPECT_EQ(d->Caption(), "Reconnect to server...");
  d->AddLine("Retry in 1 seconds");
  clock.set(testsupport::DateTimeOf(2024, 3, 1, 23, 59, 59, 999));
  clock.advanceSeconds(0.0006);  // 23:59:59.9996 rounds to the next day's 00:00
  d->AddLine("Socket connected");
  EXPECT_EQ(d->Lines(), (std::vector<std::string>{"00:00 Socket connected", "07:05 Retry in 1 seconds"}));
  d->SetERetries(4);
  EXPECT_EQ(d->ERetries(), 4);

  b.ReconnectDialogClosed();  // the user closed it
  EXPECT_EQ(b.ReconnectDialog(), nullptr);
  EXPECT_NE(b.CreateReconnectDialog("again"), nullptr);
  b.FreeReconnectDialog();
  EXPECT_EQ(b.ReconnectDialog(), nullptr);
}

TEST(UiBridge, SleepGoesThroughTheReplaceableFunction) {
  std::vector<std::int64_t> waits;
  SetSleepFunction([&](std::int64_t ms) { waits.push_back(ms); });
  SleepMs(25000);
  SleepMs(0);  // nothing to wait
  // The lambda refers to the local vector, so it must be removed before the test returns.
  SetSleepFunction({});
  EXPECT_EQ(waits, (std::vector<std::int64_t>{25000}));

  // The default sleeps for real and lets the interface process its events.
  TPlainUiBridge b;
  // Installed so that the calls made during the wait are counted; at least two in 250 ms means the
  // wait is split into slices.
  SetUiBridge(&b);
  const auto start = std::chrono::steady_clock::now();
  SleepMs(250);
  const auto took = std::chrono::steady_clock::now() - start;
  SetUiBridge(nullptr);
  EXPECT_GE(took, std::chrono::milliseconds(250));
  EXPECT_GE(b.ProcessMessagesCount, 2);
}
