/*
 * Fetches and deletes a record's extra text through the server link, and lets the user edit it in
 * a dialog that holds it to the stored size. RecordTextOf turns a reply of ReadText into UTF-8,
 * the form SetText takes, and Text gives the edited result back with CR LF. A change in the memo
 * is first noted with its position, then measured and, if the text is too long, cut by
 * LimitLength. The buttons and Escape end in a modal result; writing or deleting the text is left
 * to the caller.
 */
#include "ui/forms/MyText.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

#include "foundation/lib/Codepage.h"
#include "foundation/net/dBLink.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"

TdBText* dBText = nullptr;

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// The cream of a read-only text.
const QColor kCream(255, 251, 240);

constexpr int kClientWidth = 480;
constexpr int kClientHeight = 320;

}  // namespace

// ---------------------------------------------------------------------------
// TdBText

TdBText::TdBText(TEntityWindow* Owner) : TdbView(Owner, "TEXT", TextRecordSize) {
  Caption1 = "¦Tekst¦Text¦Tekst";
  Caption2 = "¦Tekst¦Text¦Tekst";
}

bool TdBText::ReadText(std::int32_t TextKey, std::int32_t Fp, std::int16_t Mode,
                       std::string& Buffer, std::int32_t& Size) {
  // Cleared before the link is tested, so without a link the caller sees an empty buffer and size
  // 0.
  Buffer.clear();
  Size = 0;
  if (!dBLink) return false;
  const bool ok = dBLink->ReadRecordText(TextKey, Fp, Mode, Buffer);
  Size = static_cast<std::int32_t>(Buffer.size());
  return ok;
}

bool TdBText::DeleteRecordBuffer(void* Record, std::uint8_t /*FlagB*/, std::uint8_t /*Force*/) {
  if (!Record) return false;
  const bool ok = dBLink && dBLink->WriteRecordText(Record, std::string());
  // Must come after the write, which still needs the header to name the text. It is also done
  // after a failed write, so the caller has to go by the result.
  SetHeaderRecNo(Record, 0);
  return ok;
}

TRecordEditForm* TdBText::CreateEditForm(TEntityWindow*, TLinkView*, std::int32_t, std::int32_t,
                                         std::int16_t, void*, const std::string&) {
  return nullptr;
}

std::string TdBText::RecordTextOf(const std::string& Buffer) {
  if (Buffer.size() < static_cast<std::size_t>(RecordHeaderSize)) return {};
  std::string_view text(Buffer);
  text.remove_prefix(static_cast<std::size_t>(RecordHeaderSize));
  // Without a NUL, find gives npos and substr keeps all that is left. A 49-byte header followed by
  // "AB", a NUL and filler gives "AB"; a bare header gives an empty text.
  text = text.substr(0, text.find('\0'));
  return Cp1252ToUtf8(text);
}

// ---------------------------------------------------------------------------
// TEditText

TEditText::TEditText(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("EditText");
  SetLanCaptions("Tilleggs tekst", "Extra text", "");
  resize(kClientWidth, kClientHeight);

  MText = new QPlainTextEdit(this);
  MText->setObjectName("MText");
  MText->setGeometry(8, 8, kClientWidth - 16, kClientHeight - 50);
  // Soft line breaks stay out of the text: the memo wraps at its width, and
  // only the user's own line breaks are part of the text.
  MText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  MText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  MText->setTabChangesFocus(true);
  SetAnchors(MText, akAll);
  // The change is noted as it happens and cut back once the memo has
  // finished it.
  connect(MText->document(), &QTextDocument::contentsChange, this,
          [this](int position, int, int added) {
            // The cut made by LimitLength changes the document too; noting it would overwrite the
            // position of the user's own insert.
            if (limiting_) return;
            lastPosition_ = position;
            lastAdded_ = added;
          });
  connect(MText, &QPlainTextEdit::textChanged, this, [this] {
    const int added = lastAdded_;
    // Reset before the call, so that the textChanged raised by the cut itself finds 0 and does no
    // work.
    lastAdded_ = 0;
    LimitLength(lastPosition_, added);
  });

  // The buttons run from 287 to 312, which leaves 8 pixels below them; the memo ends at 278.
  const int top = kClientHeight - 33;
  BtnOK = new TMyBitBtn("OK", "OK", "", this);
  BtnOK->setObjectName("BtnOK");
  BtnOK->setGeometry(8, top, 92, 25);
  BtnOK->SetModalResult(mrOk);
  SetAnchors(BtnOK, akLeft | akBottom);

  BtnDelete = new TMyBitBtn("Slett", "Delete", "", this);
  BtnDelete->setObjectName("BtnDelete");
  BtnDelete->setGeometry(104, top, 92, 25);
  BtnDelete->SetModalResult(mrNo);
  SetAnchors(BtnDelete, akLeft | akBottom);

  // Its result is decided in its click (Cancel, or OK for a changed text
  // the user wants saved), after the question has been answered.
  BtnClose = new TMyBitBtn("Lukk", "Close", "", this);
  BtnClose->setObjectName("BtnClose");
  BtnClose->setGeometry(200, top, 92, 25);
  SetAnchors(BtnClose, akLeft | akBottom);
  connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
}

void TEditText::SetReadOnly() {
  readOnly_ = true;
  BtnOK->setEnabled(false);
  BtnOK->SetUserLevel(-11);
  BtnDelete->setEnabled(false);
  BtnDelete->SetUserLevel(-11);
  MText->setReadOnly(true);
  QPalette pal = MText->palette();
  pal.setColor(QPalette::Base, kCream);
  MText->setPalette(pal);
}

std::string TEditText::Text() const {
  QString text = MText->toPlainText();
  text.replace(QChar('\n'), QStringLiteral("\r\n"));
  return text.toStdString();
}

void TEditText::SetText(const std::string& Text) {
  QString text = Q(Text);
  // CR LF must go first: with lone CRs replaced before it, "A\r\nB" would become "A\n\nB", an
  // extra empty line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  MText->setPlainText(text);
  // Comes last, because filling the memo, and a possible cut by LimitLength, would otherwise count
  // as a change by the user.
  MText->document()->setModified(false);
}

bool TEditText::Modified() const { return MText->document()->isModified(); }

bool TEditText::AskSave() {
  // False therefore means either that there is nothing to save or that the user did not answer
  // Yes.
  if (!Modified()) return false;
  return LanMessageDlg(this, "Do you want to save", TMsgDlgType::Warning, mbYes | mbNo) == mrYes;
}

void TEditText::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  if (Key == Qt::Key_Escape && AskSave()) {
    // The key is used up and the form's own Escape handling skipped, so that it cannot replace the
    // OK result. Any answer but Yes falls through to that handling instead.
    Key = 0;
    SetModalResult(mrOk);
    if (!ShownModally()) close();
    return;
  }
  TMyLanForm::FormKeyDown(Key, Shift);
}

void TEditText::BtnCloseClick() {
  // readOnly_ is tested first, so a read-only dialog closes without a question.
  const bool save = !readOnly_ && AskSave();
  SetModalResult(save ? mrOk : mrCancel);
  if (!ShownModally()) close();
}

std::int32_t TEditText::StoredLength(const QString& Text) {
  std::int32_t length = 0;
  // Counted by code point, so a surrogate pair is one byte, like any other character: "Å\nB" gives
  // 1 + 2 + 1 = 4.
  for (char32_t c : Text.toUcs4()) length += c == U'\n' ? 2 : 1;
  return length;
}

void TEditText::LimitLength(int Position, int Added) {
  if (limiting_ || Added <= 0) return;
  const QString text = MText->toPlainText();
  // The limit is 2097 - 49 - 1 = 2047. With 2045 bytes stored, pasting "ab" and a line break gives
  // 2049, an excess of 2; removing the line break alone frees both bytes, and "ab" stays.
  std::int32_t excess = StoredLength(text) - kMaxRecordTextLength;
  if (excess <= 0) return;
  // Remove from the end of what was just inserted, a character at a time
  // (a line break frees two bytes).
  // The document counts its closing paragraph too: the insert ends at the
  // text's end at the latest.
  const int end = std::min(Position + Added, static_cast<int>(text.size()));
  if (end <= Position) return;
  Added = end - Position;
  const QString inserted = text.mid(Position, Added);
  // Counts UTF-16 units for the cursor, while excess counts stored bytes; the two differ for line
  // breaks and surrogate pairs.
  int cut = 0;
  for (int i = inserted.size() - 1; i >= 0 && excess > 0; --i) {
    // Both halves of a pair go together, since half a pair is not a character. They free one byte
    // but take two units.
    if (inserted[i].isLowSurrogate() && i > 0) {
      --excess;
      cut += 2;
      --i;
      continue;
    }
    excess -= inserted[i] == QChar('\n') ? 2 : 1;
    ++cut;
  }
  limiting_ = true;
  QTextCursor cursor(MText->document());
  // Selects the tail of the insert only. With Position 10, Added 5 and cut 2 it removes 13 to 15,
  // and text that stood after the insert is kept.
  cursor.setPosition(Position + Added - cut);
  cursor.setPosition(Position + Added, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  limiting_ = false;
}

// ---------------------------------------------------------------------------
// Registration

void RegisterTextPageForms() {
  // Static, so that the lambdas below can use it without a capture.
  static const char* const kSample =
      "Levert på feil lager.\r\nRing Per før neste levering.";
  RegisterForm(
      "TEditText",
      [](QWidget* Owner) -> QWidget* {
        auto* form = new TEditText(Owner);
        form->SetText(kSample);
        return form;
      },
      "the extra-text dialog of a record");
  RegisterForm(
      "TEditText.ReadOnly",
      [](QWidget* Owner) -> QWidget* {
        auto* form = new TEditText(Owner);
        form->SetText(kSample);
        form->SetReadOnly();
        return form;
      },
      "the extra-text dialog opened from a read-only form");
}

#include "moc_MyText.cpp"
