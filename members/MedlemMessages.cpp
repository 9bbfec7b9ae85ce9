// Mail and text messages to members: the e-mail of the member overview's
// marked members and the SMS to the marked lines' members.

#include <string>
#include <vector>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "members/MyMedlem.h"
#include "ui/grid/MyView.h"
#include "ui/output/EditSms.h"
#include "ui/output/Melding.h"
#include "ui/output/SmsGateway.h"
#include "ui/output/mapimail.h"

// Gathers contact data from member records and hands it to the mail program or the SMS dialog. The
// mail path gets a ready list of row ids, while the SMS path walks the marked lines of the view
// itself. Both read the records one by one, pass over those they cannot read, and stop with a
// message when no address or number is left.
void TdBMedlem::EmailMembersOfList(QWidget*, const std::vector<std::int32_t>& Fps) {
  std::string bcc;
  for (std::int32_t fp : Fps) {
    TMedlemRecord m{};
    if (fp <= 0 || !GetRecord(fp, &m) || StrIsBlank(m.EMail.get())) continue;
    bcc += (bcc.empty() ? "" : ";") + TrimText(m.EMail.get());
  }
  if (bcc.empty()) {
    UiBridge().MessageDlg(
        "¦Ingen epost adresser funnet¦No email addresses found¦Ingen epost adresser funnen",
        TMsgDlgType::Information, mbOK);
    return;
  }
  // Blind copies only; the mail program shows the mail for editing first.
  SendEmail("", "", bcc, "", "Fra " + VersionInfo.CustomerText, " ", "", true);
}

void TdBMedlem::SmsMarkedMembers(QWidget* Form, TView* View) {
  if (!View) return;
  TTlfNrList numbers;
  // The row starts at -1 so that the search begins before the first line.
  std::int32_t row = -1, fp = 0;
  while (View->LinkLines().NextSelectedFp(row, fp)) {
    TMedlemRecord m{};
    if (fp <= 0 || !GetRecord(fp, &m)) continue;
    numbers.AddNumbers(m.Mobil.get(), row, TrimText(m.ForNavn.get() + " " + m.EtterNavn.get()));
  }
  if (numbers.Count() == 0) {
    UiBridge().MessageDlg("¦Ingen gyldige telefonnummer¦No valid telephone numbers found¦¦",
                          TMsgDlgType::Error, mbOK);
    return;
  }
  TEditSMS dialog(Form, View, numbers, "", "");
  dialog.exec();
  // A dialog closed without sending leaves no log entry. The cast gives null when the table is
  // missing or of another type, and the message is then sent but not logged.
  if (!dialog.WasSent()) return;
  if (auto* log = dynamic_cast<TdBMelding*>(TableList.Find("Melding")); log && log->TableNo > 0)
    log->LogMessage(numbers.NumbersText(), dialog.GetMessageText(), dialog.SenderText(),
                    numbers.Count(), dialog.SmsCount(), dialog.GetResultText());
}
