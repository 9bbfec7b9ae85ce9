/*
 * Gives library code one way to reach the user interface, whether or not a real one is present.
 * Callers go through UiBridge(), which returns the installed bridge or else a plain one that
 * counts calls, records messages and answers them from a queue. SleepMs uses the same route to
 * keep messages flowing during a wait, unless a sleep function has been set to take its place. The
 * base bridge also owns the single reconnect dialog.
 */
#include "foundation/lib/UiBridge.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "foundation/lib/Clock.h"
#include "foundation/lib/uLogging.h"

namespace {

// Not owned: whoever installs a bridge must keep it alive until another one or null is set.
TUiBridge* installedBridge = nullptr;

TSleepFunction& SleepFunction() {
  static TSleepFunction fn;
  return fn;
}

// "hh:nn" of a date-time value (rounded to the millisecond first, so that
// 09:59:59.9999 shows 10:00).
std::string HourMinuteText(double dateTime) {
  double frac = dateTime - std::floor(dateTime);
  // The remainder brings a time rounded up to a full day back to 0, so 23:59:59.9999 shows 00:00
  // and not 24:00.
  auto ms = static_cast<long long>(std::llround(frac * 86400000.0)) % 86400000LL;
  if (ms < 0) ms += 86400000LL;
  const long long minutes = ms / 60000;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", (minutes / 60) % 24, minutes % 60);
  return buf;
}

}  // namespace

std::int32_t FirstButtonResult(TMsgDlgButtons buttons) {
  // The order of this table decides the result when several buttons are offered: Yes and Cancel
  // together give mrYes.
  static const struct {
    TMsgDlgButtons button;
    std::int32_t result;
  } order[] = {{mbYes, mrYes},       {mbNo, mrNo},         {mbOK, mrOk},          {mbCancel, mrCancel},
               {mbAbort, mrAbort},   {mbRetry, mrRetry},   {mbIgnore, mrIgnore},  {mbAll, mrAll},
               {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll}};
  for (const auto& o : order)
    if (buttons & o.button) return o.result;
  return mrNone;
}

// ---------------------------------------------------------------------------
// TDlgReconnect

TDlgReconnect::TDlgReconnect(std::string caption) : caption_(std::move(caption)) {}
TDlgReconnect::~TDlgReconnect() = default;

void TDlgReconnect::AddLine(const std::string& text) {
  // Newest line first, each stamped with the time it was added.
  lines_.insert(lines_.begin(), HourMinuteText(NowDateTime()) + " " + text);
  Changed();
}

void TDlgReconnect::SetDFailed(double dateTime) {
  dFailed_ = dateTime;
  Changed();
}

void TDlgReconnect::SetERetries(std::int32_t retries) {
  eRetries_ = retries;
  Changed();
}

void TDlgReconnect::Show() { visible_ = true; }

// ---------------------------------------------------------------------------
// TUiBridge

TUiBridge::TUiBridge() = default;
TUiBridge::~TUiBridge() = default;

TDlgReconnect* TUiBridge::CreateReconnectDialog(const std::string& caption) {
  // While a dialog exists it is handed out again and the new caption is ignored. The pointer stays
  // the bridge's property and is invalid once the dialog is freed or reported closed.
  if (!reconnect_) reconnect_ = NewReconnectDialog(caption);
  return reconnect_.get();
}

void TUiBridge::FreeReconnectDialog() { reconnect_.reset(); }

void TUiBridge::ReconnectDialogClosed() { reconnect_.reset(); }

std::unique_ptr<TDlgReconnect> TUiBridge::NewReconnectDialog(const std::string& caption) {
  return std::make_unique<TDlgReconnect>(caption);
}

// ---------------------------------------------------------------------------
// TPlainUiBridge

void TPlainUiBridge::ProcessMessages() {
  ++ProcessMessagesCount;
  if (OnProcessMessages) OnProcessMessages();
}

void TPlainUiBridge::KeepPainting() {
  ++KeepPaintingCount;
  if (OnKeepPainting) OnKeepPainting();
}

void TPlainUiBridge::ShowHourglass() {
  ++HourglassDepth;
  ++HourglassShownCount;
}

void TPlainUiBridge::RestoreCursor() {
  // Stops at 0, so a surplus restore can't cancel out a later ShowHourglass.
  if (HourglassDepth > 0) --HourglassDepth;
}

std::int32_t TPlainUiBridge::MessageDlg(const std::string& text, TMsgDlgType type,
                                        TMsgDlgButtons buttons) {
  Messages.push_back({text, type, buttons});
  LogMsg("Message: " + text);
  // Queued answers are used up in order and returned without a check against the buttons offered;
  // with none left, the first offered button in table order is the answer.
  if (!Answers.empty()) {
    const std::int32_t answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  return FirstButtonResult(buttons);
}

void TPlainUiBridge::EndProgram(int exitCode) {
  // Only records the request; control returns to the caller and the process goes on.
  ++EndProgramCount;
  LastExitCode = exitCode;
  LogMsg("End of program requested (" + std::to_string(exitCode) + ")");
}

// ---------------------------------------------------------------------------
// Installed bridge

TPlainUiBridge& PlainUiBridge() {
  static TPlainUiBridge plain;
  return plain;
}

// Looked up on each call, so a newly installed bridge takes effect at once, and setting null
// brings the plain one back.
TUiBridge& UiBridge() { return installedBridge ? *installedBridge : PlainUiBridge(); }

void SetUiBridge(TUiBridge* bridge) { installedBridge = bridge; }

// ---------------------------------------------------------------------------
// Waits

void SleepMs(std::int64_t ms) {
  if (ms <= 0) return;
  // The replacement gets the full time in one call, and no messages are processed here.
  if (SleepFunction()) {
    SleepFunction()(ms);
    return;
  }
  // Sleeping in slices lets messages through at least about every 100 ms: a wait of 250 becomes
  // 100, 100 and 50, with ProcessMessages after each. Time spent in those handlers is not
  // deducted, so the whole wait can last longer than asked.
  constexpr std::int64_t slice = 100;
  while (ms > 0) {
    const std::int64_t step = ms < slice ? ms : slice;
    std::this_thread::sleep_for(std::chrono::milliseconds(step));
    ms -= step;
    UiBridge().ProcessMessages();
  }
}

// An empty function brings back the real, sliced wait.
void SetSleepFunction(TSleepFunction sleeper) { SleepFunction() = std::move(sleeper); }
