// The message log's table object and edit form.

#include "ui/output/Melding.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <functional>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/uLogging.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"

namespace {

// Copies the bytes instead of casting the pointer, so the buffer needs no particular alignment. It
// must hold at least a whole TMeldingRecord.
TMeldingRecord RecordOf(const void* Buffer) {
  TMeldingRecord r;
  std::memcpy(&r, Buffer, sizeof r);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdBMelding

TdBMelding::TdBMelding(TEntityWindow* Owner) : TdbView(Owner, "Melding", MeldingRecordSize) {
  Caption1 = "¦Melding¦Message¦Melding¦¦";
  Caption2 = "¦Meldinger¦Messages¦Meldingar¦¦";
}

// A record is represented by the start of its message, cut to 20, and not by its recipients or
// date.
void TdBMelding::GetRecordText(const void* Record, std::string& Text) {
  const TMeldingRecord r = RecordOf(Record);
  Text = Utf8Left(MeldingTextGet(r.MessageText), 20);
}

// Prints nothing and reports that with false, whatever the arguments.
bool TdBMelding::PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                             bool IncludeText) {
  (void)Form;
  (void)Print;
  (void)Record;
  (void)IncludeText;
  return false;
}

// The base class fills the record first and the time of sending is put in afterwards; in the other
// order the base could overwrite it. The filter text is cut to MaxFilterLength before it is passed
// on. The base's result is returned unchanged, and the time is set whatever that result is.
bool TdBMelding::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  const bool result = TdbView::InitNewRecord(Utf8Left(FilterText, MaxFilterLength), Record, View);
  const double now = NowDateTime();
  // Record is untyped here, so the field is reached through its offset and written bytewise.
  std::memcpy(static_cast<std::uint8_t*>(Record) + offsetof(TMeldingRecord, SentAt), &now,
              sizeof now);
  return result;
}

TRecordEditForm* TdBMelding::CreateEditForm(TEntityWindow* Owner, TLinkView* View,
                                            std::int32_t Top, std::int32_t Left,
                                            std::int16_t TableNo, void* Record,
                                            const std::string& Caption) {
  (void)Top;
  (void)Left;
  // The cast goes across from the window interface to QWidget and gives null when the owner is no
  // widget; the form is then created without an owner.
  return new TMeldingEdit(dynamic_cast<QWidget*>(Owner), View, this, TableNo, Record, Caption);
}

// A missing record or one with record number 0 may be edited at any user level, so new messages
// are open to all. For the others the user's level must reach ChangeLevel. Reason is set only on
// refusal and is otherwise left as the caller passed it.
bool TdBMelding::CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
                         std::string& Reason) {
  (void)EditForm;
  (void)View;
  if (Record == nullptr || RecordOf(Record).Header.RecNo == 0) return true;
  if (CurrentUserLevel() >= ChangeLevel) return true;
  Reason = "¦Du kan ikke endre melding¦You can not change message¦Du kan ikkje endra melding¦¦";
  return false;
}

TEntityViewForm* TdBMelding::CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                                std::uint32_t RecMask, std::int32_t L1,
                                                std::int32_t L2, std::int32_t L3,
                                                const std::string& Filter) {
  return TdbView::CreateOverviewForm(Owner, ViewType, RecMask, L1, L2, L3, Filter);
}

// Stores a message without going through the edit form. The caller gets false when the record
// could not be written; the user is not told here, only the log is.
bool TdBMelding::LogMessage(const std::string& RecipientsText, const std::string& MessageText,
                            const std::string& SenderText, std::int32_t RecipientCount,
                            std::int32_t SmsCount, const std::string& ResultText) {
  TMeldingRecord r;
  // Must come before the assignments below, which fill in the fields of an initialised record.
  InitRecord(&r);
  r.SentAt = NowDateTime();
  // The user logged on and the sender are kept apart, because SenderText may be a text other than
  // the user's name.
  r.Header.ChangedBy.set(CurrentUser.Name.get());
  r.SentBy.set(SenderText);
  r.Count = RecipientCount;
  r.Kind = MeldingKindSms;
  r.Zero = 0;
  r.PerSms = SmsCount > 0 ? RecipientCount / SmsCount : 0;
  r.Result.set(ResultText);
  // Both texts are cut to MeldingTextMax before they go into the record's fixed character arrays,
  // so a long recipient list is stored shortened.
  MeldingTextSet(r.MessageText, Utf8Left(MessageText, MeldingTextMax));
  MeldingTextSet(r.Recipients, Utf8Left(RecipientsText, MeldingTextMax));
  if (WriteRecord(&r)) return true;
  LogError("The message log record of an SMS could not be stored");
  return false;
}

// ---------------------------------------------------------------------------
// TMeldingEdit

namespace {

// A text of the message log (NUL-terminated, at most MeldingTextMax
// characters) in a multi-line field, stored as typed.
template <std::size_t N>
QPlainTextEdit* MessageTextRow(TRecordBuilder<TMeldingRecord>& F, const std::string& Caption,
                               char (TMeldingRecord::*Field)[N], const char* Name, int Height) {
  // The template parameter N lets one function serve both text fields, whatever the sizes of their
  // arrays.
  auto* m = Named(new QPlainTextEdit(F.Target()), Name);
  m->setMinimumSize(380, Height);
  F.Row(Caption, m);
  // The first function fills the field from the record, the second stores it back. Both capture by
  // value, because they are called after this function has returned and its parameters are gone.
  F.Bind(
      m,
      [=](const TMeldingRecord& r) {
        m->setPlainText(QString::fromStdString(MeldingTextGet(r.*Field)));
      },
      [=](TMeldingRecord& r) {
        // Cut to the same limit as in LogMessage, so an edited text obeys the same bound as a
        // logged one.
        MeldingTextSet(r.*Field, Utf8Left(m->toPlainText().toStdString(), MeldingTextMax));
        return true;
      });
  return m;
}

// A figure of the send in an edit field: shown, never stored.
TMyEdit* ShownRow(TRecordBuilder<TMeldingRecord>& F, const std::string& Caption, const char* Name,
                  std::function<void(TMyEdit*, const TMeldingRecord&)> Show) {
  auto* e = Named(new TMyEdit(F.Target()), Name);
  F.Row(Caption, e);
  // The storing function returns true without touching the record, so saving goes on and the
  // figure keeps its stored value even if the user types in the field.
  F.Bind(
      e, [=](const TMeldingRecord& r) { Show(e, r); }, [](TMeldingRecord&) { return true; });
  return e;
}

}  // namespace

TMeldingEdit::TMeldingEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                           std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("MeldingEdit");
  using R = TMeldingRecord;
  auto& f = Fields;
  // A date that is no date leaves the stored one.
  TDate = Named(new TMyDateTime(Panel), "TDate");
  f.Row("Dato", TDate);
  // An unusable date does not stop the saving: the function returns true either way, and just a
  // value above 0 replaces SentAt.
  f.Bind(
      TDate, [this](const R& r) { TDate->SetDateTime(r.SentAt); },
      [this](R& r) {
        const double when = TDate->GetDateTime();
        if (when > 0) r.SentAt = when;
        return true;
      });
  EAnt = ShownRow(f, "¦Antall¦Count¦Antall¦¦", "EAnt",
                  [](TMyEdit* e, const R& r) { e->SetInt(r.Count); });
  EAnt->SetDataType(eInt);
  // Unlike the count and the result, which go through ShownRow, the sender is bound to its record
  // field by TextRow.
  ESentBy = TextRow(f, "¦Sendt av¦Sent by¦Sendt av¦¦", &R::SentBy, "ESentBy");
  EMsg = MessageTextRow(f, "¦Melding¦Message¦Melding¦¦", &R::MessageText, "EMsg", 90);
  EMottakere = MessageTextRow(f, "¦Mottaker¦Recipients¦Mottakar¦¦", &R::Recipients, "EMottakere", 60);
  ERes = ShownRow(f, "¦Resultat¦Result¦Resultat¦¦", "ERes",
                  [](TMyEdit* e, const R& r) { e->SetStr(r.Result.get()); });
  ERes->setMaxLength(80);
  ERes->setMinimumWidth(380);
  // Comes after the last row, and the resize after it, so that width() and height() reflect the
  // finished layout. The form becomes at least 490 wide; a wider layout keeps its width.
  FinishLayout();
  resize(std::max(490, width()), height());
}

// Gives the record the same kind that LogMessage writes, whatever it held before, so a message
// entered by hand is also marked as an SMS.
void TMeldingEdit::AfterRead(TMeldingRecord& Record) { Record.Kind = MeldingKindSms; }

void RegisterSmsScreens() {}

#include "moc_Melding.cpp"
