/*
 * Reports wiring mistakes found at run time: a call into an empty slot reaches the log and the
 * user, a failed presence check the log alone.
 */
#include "foundation/lib/HookSlot.h"

#include <string>

#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"

void ReportUnsetHookSlot(const char* Name, bool& Logged) {
  if (!Logged) {
    Logged = true;
    LogError(std::string("Wiring: ") + (Name ? Name : "a hook") + " is not set");
  }
  UiBridge().MessageDlg(kHookNotAvailableText, TMsgDlgType::Information, mbOK);
}

bool CheckWired(bool Present, const char* What) {
  if (!Present) LogError(std::string("Wiring: ") + (What ? What : "a part") + " is missing");
  return Present;
}
