#pragma once
// Answering the client's message dialogs (TMessageForm) that a widget test
// opens. For other dialogs see ModalDialogs.h.

#include <cstdint>
#include <string>

#include "testsupport/ModalDialogs.h"
#include "ui/forms/Felles1.h"

namespace testsupport {

// Answers the next message dialog with the button of Result (ended with
// Result when it has no such button), keeping its text in *Shown when
// given. A dialog that never appears fails the test (see WhenModal).
void AnswerMessage(std::int32_t Result, std::string* Shown = nullptr);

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
