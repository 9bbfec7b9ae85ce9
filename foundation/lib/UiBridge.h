#pragma once
// What the foundation asks of the user interface.
//
// The foundation includes no user-interface code. Whatever it needs from the
// screen -- let the interface process its pending events, show the hourglass,
// show the reconnect window while the server link reconnects, ask the user
// through the message dialog, end the program -- goes through the bridge
// installed here. The user-interface layer derives from TUiBridge and
// installs its bridge at start-up with SetUiBridge; until then (and in tests)
// the plain bridge TPlainUiBridge is in place: it logs, shows nothing and
// records what was asked, so that tests can check it.
//
// The waits of the server link (the reconnect schedule) go through SleepMs,
// whose implementation a test can replace to check the schedule without
// sleeping.
//
// User-interface thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Message dialog types, buttons and answers (the answers are the dialog's
// modal results).

enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };

using TMsgDlgButtons = std::uint32_t;
inline constexpr TMsgDlgButtons mbYes = 1u << 0;
inline constexpr TMsgDlgButtons mbNo = 1u << 1;
inline constexpr TMsgDlgButtons mbOK = 1u << 2;
inline constexpr TMsgDlgButtons mbCancel = 1u << 3;
inline constexpr TMsgDlgButtons mbAbort = 1u << 4;
inline constexpr TMsgDlgButtons mbRetry = 1u << 5;
inline constexpr TMsgDlgButtons mbIgnore = 1u << 6;
inline constexpr TMsgDlgButtons mbAll = 1u << 7;
inline constexpr TMsgDlgButtons mbNoToAll = 1u << 8;
inline constexpr TMsgDlgButtons mbYesToAll = 1u << 9;
inline constexpr TMsgDlgButtons mbHelp = 1u << 10;

inline constexpr std::int32_t mrNone = 0;
inline constexpr std::int32_t mrOk = 1;
inline constexpr std::int32_t mrCancel = 2;
inline constexpr std::int32_t mrAbort = 3;
inline constexpr std::int32_t mrRetry = 4;
inline constexpr std::int32_t mrIgnore = 5;
inline constexpr std::int32_t mrYes = 6;
inline constexpr std::int32_t mrNo = 7;
inline constexpr std::int32_t mrAll = 8;
inline constexpr std::int32_t mrNoToAll = 9;
inline constexpr std::int32_t mrYesToAll = 10;

// The modal result of the first button of a set, in the order Yes, No, OK,
// Cancel, Abort, Retry, Ignore, All, No to all, Yes to all; mrNone for an
// empty set (or Help alone).
std::int32_t FirstButtonResult(TMsgDlgButtons buttons);

// ---------------------------------------------------------------------------
// The reconnect window

// The non-modal window shown while the server link reconnects: the time of
// the first failure (DFailed, shown dd.mm.yyyy hh:nn), the number of
// connection attempts so far (ERetries) and the progress lines, newest first
// (English only). This base keeps the values; the user-interface layer
// derives its window from it and shows them (Changed is called after every
// change, for the window to repaint at once).
class TDlgReconnect {
 public:
  explicit TDlgReconnect(std::string caption);
  virtual ~TDlgReconnect();
  TDlgReconnect(const TDlgReconnect&) = delete;
  TDlgReconnect& operator=(const TDlgReconnect&) = delete;

  // Inserts "hh:nn" of the current time, a blank and Text as the first line.
  void AddLine(const std::string& text);
  void SetDFailed(double dateTime);
  void SetERetries(std::int32_t retries);
  // Makes the window visible.
  virtual void Show();

  const std::string& Caption() const { return caption_; }
  double DFailed() const { return dFailed_; }
  std::int32_t ERetries() const { return eRetries_; }
  // The progress lines, newest first.
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Visible() const { return visible_; }

 protected:
  // Called after each change of lines, DFailed or ERetries.
  virtual void Changed() {}

  std::string caption_;
  double dFailed_ = 0;
  std::int32_t eRetries_ = 0;
  std::vector<std::string> lines_;
  bool visible_ = false;
};

// ---------------------------------------------------------------------------
// The bridge

class TUiBridge {
 public:
  TUiBridge();
  virtual ~TUiBridge();
  TUiBridge(const TUiBridge&) = delete;
  TUiBridge& operator=(const TUiBridge&) = delete;

  // Lets the user interface process its pending events (repaints, timers,
  // clicks).
  virtual void ProcessMessages() = 0;
  // Lets the user interface paint and run its timers while the program
  // works (a long list arriving and being read), holding the user's clicks
  // and keys until the work is done, so that nothing the user does starts
  // another request meanwhile. Nothing by default.
  virtual void KeepPainting() {}

  // Shows the hourglass cursor; calls nest, each ShowHourglass is undone by
  // one RestoreCursor, which brings back the cursor shown before it.
  virtual void ShowHourglass() = 0;
  virtual void RestoreCursor() = 0;

  // The three-language message dialog: Text is a triple-language text (or a
  // plain one), shown in the current language with the buttons given;
  // returns the answer (a modal result, mrOk for OK ...).
  virtual std::int32_t MessageDlg(const std::string& text, TMsgDlgType type,
                                  TMsgDlgButtons buttons) = 0;

  // Ends the program (the link's connection-lost handling, the Cancel button
  // of the reconnect window, an upgrade that the server demands). The real
  // interface does not return; the plain bridge records the request and
  // returns, so callers must return at once after calling it.
  virtual void EndProgram(int exitCode) = 0;

  // The reconnect window: the one that exists, created (with Caption) when
  // there is none. The bridge owns it.
  TDlgReconnect* CreateReconnectDialog(const std::string& caption);
  // The reconnect window, or null when there is none (never created, freed,
  // or closed by the user).
  TDlgReconnect* ReconnectDialog() const { return reconnect_.get(); }
  // Frees the reconnect window (after a successful relogin).
  void FreeReconnectDialog();
  // The user closed the reconnect window: it is freed, so that a waiting
  // reconnect ends.
  void ReconnectDialogClosed();

 protected:
  // Makes the window object; the user-interface layer returns its own.
  virtual std::unique_ptr<TDlgReconnect> NewReconnectDialog(const std::string& caption);

 private:
  std::unique_ptr<TDlgReconnect> reconnect_;
};

// The plain bridge: shows nothing, logs messages and the end of the program
// to the message log, and records every call for tests. MessageDlg returns
// the next queued answer, else the first button's result.
class TPlainUiBridge : public TUiBridge {
 public:
  struct MessageCall {
    std::string text;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
  };

  void ProcessMessages() override;
  void KeepPainting() override;
  void ShowHourglass() override;
  void RestoreCursor() override;
  std::int32_t MessageDlg(const std::string& text, TMsgDlgType type,
                          TMsgDlgButtons buttons) override;
  void EndProgram(int exitCode) override;

  // Called (when set) from ProcessMessages, so that a test can act while the
  // link waits (close the reconnect window, bring a server back).
  std::function<void()> OnProcessMessages;
  // Called (when set) from KeepPainting.
  std::function<void()> OnKeepPainting;

  // Recorded calls.
  int ProcessMessagesCount = 0;
  int KeepPaintingCount = 0;
  int HourglassDepth = 0;      // ShowHourglass calls not yet restored
  int HourglassShownCount = 0;  // ShowHourglass calls in all
  std::vector<MessageCall> Messages;
  std::deque<std::int32_t> Answers;  // answers for the next MessageDlg calls
  int EndProgramCount = 0;
  int LastExitCode = 0;
};

// The installed bridge (the plain one until SetUiBridge installs another).
TUiBridge& UiBridge();
// Installs a bridge (not owned; it must outlive its use); null installs the
// plain bridge again.
void SetUiBridge(TUiBridge* bridge);
// The plain bridge (for tests that check what it recorded).
TPlainUiBridge& PlainUiBridge();

// ---------------------------------------------------------------------------
// Waits

// Waits Ms milliseconds through the installed sleep function. The default
// sleeps in slices of 100 ms and lets the user interface process its events
// between them, so the windows repaint and a Cancel button works meanwhile.
void SleepMs(std::int64_t ms);
// Replaces the sleep function; an empty function restores the default.
using TSleepFunction = std::function<void(std::int64_t ms)>;
void SetSleepFunction(TSleepFunction sleeper);
