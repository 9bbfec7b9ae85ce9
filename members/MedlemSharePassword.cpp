/*
 * Asks twice for a new password in a masked box and passes it to the member table only when both
 * answers are equal. AskMasked fetches one answer, and AskSharePassword compares them, reports the
 * outcome and overwrites its copies with Wipe on each path once they have been filled.
 */
#include "members/MedlemSharePassword.h"

#include <algorithm>
#include <string>

#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "members/MyMedlem.h"
#include "ui/forms/Felles1.h"

namespace {

// One masked answer; false when cancelled.
bool AskMasked(QWidget* Owner, const char* Info, std::string& Answer) {
  TMyInputShortStr ask(Owner);
  // The dialog is a local object, so closing it must not delete it; its field is still read after
  // ShowModal.
  ask.SetFreeOnClose(false);
  ask.Prepare(LanText("¦Passord¦Password¦Passord¦¦"), LanText(Info), "");
  ask.MyEdit1->setEchoMode(QLineEdit::Password);
  CentreOnOwnerForm(&ask, Owner);
  if (ask.ShowModal() != mrOk) return false;
  Answer = ask.MyEdit1->GetStr();
  ask.MyEdit1->clear();
  return true;
}

// Keeps the length but destroys the content, so it may only follow the last use of the text.
void Wipe(std::string& Text) { std::fill(Text.begin(), Text.end(), '\0'); }

}  // namespace

bool AskSharePassword(QWidget* Owner) {
  if (!CheckWired(dBMedlem != nullptr, "the table object dBMedlem of MedlemSharePassword"))
    return false;
  std::string first, second;
  if (!AskMasked(Owner, "¦Nytt passord for endring av parter¦New password for changing shares¦Nytt "
                        "passord for endring av partar¦¦",
                 first))
    return false;
  if (!AskMasked(Owner, "¦Gjenta passordet¦Repeat the password¦Gjenta passordet¦¦", second)) {
    Wipe(first);
    return false;
  }
  // Compared before the second answer is wiped. Two empty answers are equal and go on to
  // SetSharePassword.
  const bool same = first == second;
  Wipe(second);
  if (!same) {
    Wipe(first);
    UiBridge().MessageDlg("¦Passordene er ulike¦The passwords differ¦Passorda er ulike¦¦",
                          TMsgDlgType::Error, mbOK);
    return false;
  }
  std::string reason;
  const bool stored = dBMedlem->SetSharePassword(first, reason);
  Wipe(first);
  if (!stored) {
    // The reason given by SetSharePassword is shown when there is one, else a general text.
    UiBridge().MessageDlg(reason.empty() ? "¦Passordet ble ikke lagret¦The password was not "
                                           "stored¦Passordet vart ikkje lagra¦¦"
                                         : reason,
                          TMsgDlgType::Error, mbOK);
    return false;
  }
  UiBridge().MessageDlg("¦Passordet er lagret¦The password is stored¦Passordet er lagra¦¦",
                        TMsgDlgType::Information, mbOK);
  return true;
}
