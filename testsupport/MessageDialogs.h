#pragma once
// Answering the client's message dialogs (TMessageForm) that a widget test
// opens. For other dialogs see ModalDialogs.h.

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/ModalDialogs.h"
#include "ui/forms/Felles1.h"

namespace testsupport {

// Answers the next message dialog with the button of Result (ended with
// Result when it has no such button), keeping its text in *Shown when
// given. A dialog that never appears fails the test (see WhenModal). It
// answers one dialog only: for several, call it once per dialog or use
// MessageAnswerer. A message dialog that nobody answers fails the test and
// is closed after StrayDialogSeconds (see GuardStrayMessages) instead of
// waiting for ever.
void AnswerMessage(std::int32_t Result, std::string* Shown = nullptr);

// How long a message dialog may stay open unanswered in a test.
inline constexpr int StrayDialogSeconds = 10;

// From the first call on (AnswerMessage and MessageAnswerer call it), a
// message dialog that stays open StrayDialogSeconds is a test failure
// naming its text, and is closed with Cancel.
void GuardStrayMessages();

// While it lives, answers every message dialog that opens with the button
// of Result (ended with Result when it has no such button) and keeps each
// dialog's text, in the order they were shown, in texts.
class MessageAnswerer {
 public:
  explicit MessageAnswerer(std::int32_t Result = mrOk);
  ~MessageAnswerer();
  MessageAnswerer(const MessageAnswerer&) = delete;
  MessageAnswerer& operator=(const MessageAnswerer&) = delete;
  std::vector<std::string> texts;

 private:
  QTimer* timer_;
};

// While it lives, answers every "Lagre endringer ?" question of an edit
// form (TEditKeepChange) with No and counts them, so that a test can check
// that none was asked without hanging when one is.
class KeepChangeWatch {
 public:
  KeepChangeWatch();
  ~KeepChangeWatch();
  KeepChangeWatch(const KeepChangeWatch&) = delete;
  KeepChangeWatch& operator=(const KeepChangeWatch&) = delete;
  int Asked() const { return asked_; }

 private:
  QTimer* timer_;
  int asked_ = 0;
};

}  // namespace testsupport
