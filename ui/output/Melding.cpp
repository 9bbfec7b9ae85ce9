// The message log's table object and edit form.

#include "ui/output/Melding.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>
#include <cstring>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/uLogging.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/Myedits.h"

namespace {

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

void TdBMelding::GetRecordText(const void* Record, std::string& Text) {
  const TMeldingRecord r = RecordOf(Record);
  Text = Utf8Left(MeldingTextGet(r.MessageText), 20);
}

bool TdBMelding::PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                             bool IncludeText) {
  (void)Form;
  (void)Print;
  (void)Record;
  (void)IncludeText;
  return false;
}

bool TdBMelding::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  const bool result = TdbView::InitNewRecord(Utf8Left(FilterText, MaxFilterLength), Record, View);
  const double now = NowDateTime();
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
  return new TMeldingEdit(dynamic_cast<QWidget*>(Owner), View, this, TableNo, Record, Caption);
}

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

bool TdBMelding::LogMessage(const std::string& RecipientsText, const std::string& MessageText,
                            const std::string& SenderText, std::int32_t RecipientCount,
                            std::int32_t SmsCount, const std::string& ResultText) {
  TMeldingRecord r;
  InitRecord(&r);
  r.SentAt = NowDateTime();
  r.Header.ChangedBy.set(CurrentUser.Name.get());
  r.SentBy.set(SenderText);
  r.Count = RecipientCount;
  r.Kind = MeldingKindSms;
  r.Zero = 0;
  r.PerSms = SmsCount > 0 ? RecipientCount / SmsCount : 0;
  r.Result.set(ResultText);
  MeldingTextSet(r.MessageText, Utf8Left(MessageText, MeldingTextMax));
  MeldingTextSet(r.Recipients, Utf8Left(RecipientsText, MeldingTextMax));
  if (WriteRecord(&r)) return true;
  LogError("The message log record of an SMS could not be stored");
  return false;
}

// ---------------------------------------------------------------------------
// TMeldingEdit

TMeldingEdit::TMeldingEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                           std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TdBEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("MeldingEdit");
  auto* panel = new QWidget(this);
  panel->setGeometry(0, 0, 480, 330);
  TFormBuilder rows(panel);
  TDate = new TMyDateTime(panel);
  TDate->setObjectName("TDate");
  rows.Row("Dato", TDate);
  EAnt = new TMyEdit(panel);
  EAnt->setObjectName("EAnt");
  EAnt->SetDataType(eInt);
  rows.Row("¦Antall¦Count¦Antall¦¦", EAnt);
  ESentBy = new TMyEdit(panel);
  ESentBy->setObjectName("ESentBy");
  ESentBy->setMaxLength(40);
  ESentBy->setMinimumWidth(280);
  rows.Row("¦Sendt av¦Sent by¦Sendt av¦¦", ESentBy);
  EMsg = new QPlainTextEdit(panel);
  EMsg->setObjectName("EMsg");
  EMsg->setMinimumSize(380, 90);
  rows.Row("¦Melding¦Message¦Melding¦¦", EMsg);
  EMottakere = new QPlainTextEdit(panel);
  EMottakere->setObjectName("EMottakere");
  EMottakere->setMinimumSize(380, 60);
  rows.Row("¦Mottaker¦Recipients¦Mottakar¦¦", EMottakere);
  ERes = new TMyEdit(panel);
  ERes->setObjectName("ERes");
  ERes->setMaxLength(80);
  ERes->setMinimumWidth(380);
  rows.Row("¦Resultat¦Result¦Resultat¦¦", ERes);
  // The rows take the room they need; the buttons go below them.
  panel->adjustSize();
  const int bottom = panel->height();
  resize(std::max(490, panel->width()), bottom + 45);
  CloseBtn->move(8, bottom + 8);
  OKBtn->move(88, bottom + 8);
  // The anchored buttons keep these places from now on.
  AnchorAtCurrentSize(this);
}

void TMeldingEdit::RecordToForm(const void* Record) {
  const TMeldingRecord r = RecordOf(Record);
  TDate->SetDateTime(r.SentAt);
  EAnt->SetInt(r.Count);
  ESentBy->SetStr(r.SentBy.get());
  EMsg->setPlainText(QString::fromStdString(MeldingTextGet(r.MessageText)));
  EMottakere->setPlainText(QString::fromStdString(MeldingTextGet(r.Recipients)));
  ERes->SetStr(r.Result.get());
}

void TMeldingEdit::FormToRecord(void* Record) {
  TMeldingRecord r = RecordOf(Record);
  const double when = TDate->GetDateTime();
  if (when > 0) r.SentAt = when;
  r.Kind = MeldingKindSms;
  r.SentBy.set(Utf8Left(ESentBy->GetStr(), 40));
  MeldingTextSet(r.Recipients, Utf8Left(EMottakere->toPlainText().toStdString(), MeldingTextMax));
  MeldingTextSet(r.MessageText, Utf8Left(EMsg->toPlainText().toStdString(), MeldingTextMax));
  std::memcpy(Record, &r, sizeof r);
}

void RegisterSmsScreens() {}
