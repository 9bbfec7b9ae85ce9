// The SMS compose-and-send form.

#include "ui/output/EditSms.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "ui/output/SmsGateway.h"

namespace {

constexpr const char* kSlashRefused =
    "¦Melding kan ikke inneholde tegnet /¦You can not use \"/\" in the text"
    "¦Melding kan ikkje innehalda tegnet /¦¦";

// The first line of a result text: a transport failure's reason without the
// request body that follows it (phone numbers and the message stay out of
// the log).
std::string FirstLine(const std::string& Text) {
  // Either CR or LF ends the line; a text without them is returned whole.
  const auto end = Text.find_first_of("\r\n");
  return end == std::string::npos ? Text : Text.substr(0, end);
}

}  // namespace

// The form keeps a reference to Recipients and the plain View pointer, so both must outlive it.
// View may be null; the send then leaves out the selection update.
TEditSMS::TEditSMS(QWidget* Owner, TView* View, TTlfNrList& Recipients,
                   const std::string& InitialText, const std::string& SenderText)
    : TMyLanForm2(Owner), view_(View), recipients_(Recipients) {
  setObjectName("EditSMS");
  // The inherited panel and its buttons give way to the form's own SEND and close buttons.
  Panel1->hide();
  BtnOK->hide();
  BtnCancel->hide();
  setFixedSize(424, 392);

  const std::string count = std::to_string(Recipients.Count());
  const std::string caption = "¦Send SMS til¦Send SMS to¦¦";
  const std::string tail = "¦mottakere¦recipients¦¦";
  // The number stands in the middle of the caption, so each language is put together separately
  // from its own two halves.
  SetLanCaptions(LanString(1, caption) + " " + count + " " + LanString(1, tail),
                 LanString(2, caption) + " " + count + " " + LanString(2, tail),
                 LanString(3, caption) + " " + count + " " + LanString(3, tail));

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setGeometry(8, 8, 408, 160);
  LTegn = new TMyLabel(this);
  LTegn->setObjectName("LTegn");
  LTegn->setGeometry(8, 174, 200, 18);
  LAnt = new TMyLabel(this);
  LAnt->setObjectName("LAnt");
  LAnt->setGeometry(216, 174, 200, 18);
  LAnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LStatus = new TMyLabel("Status", "Status", "Status", this);
  LStatus->setObjectName("LStatus");
  LStatus->setGeometry(8, 198, 200, 18);
  MemoError = new TMyMemo(this);
  MemoError->setObjectName("MemoError");
  MemoError->setGeometry(8, 218, 408, 126);
  MemoError->setReadOnly(true);
  BtnSend = new TMyBitBtn("SEND SMS", "SEND SMS", "SEND SMS", this);
  BtnSend->setObjectName("BtnSend");
  BtnSend->setGeometry(8, 356, 100, 25);
  BtnClose = new TMyBitBtn("Lukk", "Close", "Lukk", this);
  BtnClose->setObjectName("BtnClose");
  BtnClose->setGeometry(112, 356, 75, 25);

  senderText_ = StrIsBlank(SenderText) ? CurrentUser.Name.get() : SenderText;
  Memo1->setPlainText(QString::fromStdString(InitialText));
  // The initial text is set before textChanged is connected, so the counters need this first call.
  // It also cuts an initial text that is too long.
  UpdateCounters();
  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { UpdateCounters(); });
  connect(BtnSend, &QPushButton::clicked, this, [this] { BtnSendClick(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
  CentreOnOwnerForm(this, Owner);
}

std::string TEditSMS::GetMessageText() const { return Memo1->toPlainText().toStdString(); }

// Adding 139 before dividing rounds up: 161 characters give 1 + 140 / 140 = 2 parts, 300 still
// give 2, and 301 give 3. The full 459 give 1 + 438 / 140 = 4.
std::int32_t TEditSMS::SmsParts(std::int32_t Chars) {
  if (Chars <= 0) return 0;
  if (Chars <= 160) return 1;
  return 1 + (Chars - 160 + 139) / 140;
}

void TEditSMS::UpdateCounters() {
  // Cutting the text below changes the memo, which fires textChanged and comes back here; the flag
  // ends that nested call at once.
  if (limiting_) return;
  // QString counts UTF-16 units, so a character such as an emoji takes two of the 459.
  std::int32_t length = static_cast<std::int32_t>(Memo1->toPlainText().size());
  if (length > MaxChars) {
    // The memo takes no character beyond the limit: what was just typed or
    // pasted in front of the cursor is cut back.
    limiting_ = true;
    QTextCursor cursor = Memo1->textCursor();
    const int over = length - MaxChars;
    const int end = cursor.position();
    // With 450 characters and 20 pasted at the end, over is 11 and the cursor stands at 470, so
    // 459 to 470 is removed. A cursor nearer the start than over selects only what lies before it,
    // and the check below deals with the rest.
    cursor.setPosition(std::max(0, end - over));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    length = static_cast<std::int32_t>(Memo1->toPlainText().size());
    if (length > MaxChars) {
      // The cursor was not behind the new text: cut the end.
      Memo1->setPlainText(Memo1->toPlainText().left(MaxChars));
      Memo1->moveCursor(QTextCursor::End);
      length = MaxChars;
    }
    Memo1->setTextCursor(Memo1->textCursor());
    limiting_ = false;
  }
  LTegn->setText(QString::fromStdString(std::to_string(MaxChars - length) + " tegn igjen"));
  LAnt->setText(QString::fromStdString(std::to_string(SmsParts(length)) + " SMS"));
}

void TEditSMS::LogFailure(const std::string& What) { LogError("SMS: " + What); }

// Sends the text and then sorts out the outcome on two levels: resultText_ tells whether the send
// as a whole worked, and the list tells how each recipient fared.
void TEditSMS::BtnSendClick() {
  const std::string text = GetMessageText();
  if (text.find('/') != std::string::npos) {
    UiBridge().MessageDlg(kSlashRefused, TMsgDlgType::Warning, mbOK);
    return;
  }
  smsCount_ = 0;
  // The status has to be painted before SendSms is called, hence the explicit repaint and the
  // message processing.
  MemoError->SetText("Sending SMS .....");
  MemoError->repaint();
  UiBridge().ProcessMessages();

  SendSms(this, recipients_, senderText_, text, resultText_);
  // Here sent_ stays false and the button enabled, so the user can try again. The memo shows the
  // full reason, the log just its first line.
  if (resultText_ != "OK") {
    MemoError->SetText("ERROR: " + resultText_);
    LogFailure("not sent to " + std::to_string(recipients_.Count()) + " recipient(s): " +
               FirstLine(resultText_));
    return;
  }

  // Set even when some recipients failed, since the message did go out and WasSent must tell the
  // caller so. The button is disabled so that those who were accepted do not get the message a
  // second time.
  sent_ = true;
  BtnSend->setEnabled(false);
  // With an empty list the loop below would find no failure; starting from false keeps the form
  // from reporting success.
  bool allSent = recipients_.Count() > 0;
  std::string errors;
  std::int32_t failed = 0;
  for (std::int32_t i = 0; i < recipients_.Count(); ++i) {
    smsCount_ += recipients_.GetSmsCount(i);
    if (recipients_.IsSent(i)) {
      const std::int32_t line = recipients_.GetOwnerValue(i);
      // Accepted recipients leave the grid's selection, so those that failed remain selected
      // there. A negative owner value stands for no line.
      if (line >= 0 && view_ != nullptr) view_->RemoveFromSelection(line);
      continue;
    }
    allSent = false;
    ++failed;
    // Each failure goes to the top of the status memo.
    errors = "ERROR: " + recipients_.GetName(i) + " " + recipients_.GetNumber(i) + ": " +
             recipients_.GetResultCode(i) + " " + recipients_.GetMessage(i) + "\n" + errors;
  }
  if (!errors.empty()) {
    // The failures go in front of what the memo already shows. The log line carries the numbers
    // alone, without names or phone numbers.
    MemoError->SetText(errors + MemoError->Text());
    LogFailure(std::to_string(failed) + " of " + std::to_string(recipients_.Count()) +
               " recipient(s) not accepted by the gateway");
  }
  if (allSent) {
    MemoError->SetText("SMS SENT OK");
    close();
  }
}

#include "moc_EditSms.cpp"
