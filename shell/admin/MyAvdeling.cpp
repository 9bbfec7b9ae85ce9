// The department table and its edit form.

#include "shell/admin/MyAvdeling.h"

#include <QWidget>

#include <algorithm>
#include <cstring>

#include "ui/forms/Felles1.h"


namespace {

TAvdelingRecord AvdelingOf(const void* Record) {
  TAvdelingRecord r{};
  if (Record) std::memcpy(&r, Record, sizeof r);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdBAvdeling

TdBAvdeling::TdBAvdeling(TEntityWindow* Owner)
    : TdbView(Owner, "Avdeling", AvdelingRecordSize) {
  Caption1 = "¦Båt¦Avdeling¦¦";
  Caption2 = "¦Båter¦Avdelings¦¦";
}

void TdBAvdeling::GetRecordText(const void* Record, std::string& Text) {
  Text = Record ? AvdelingOf(Record).Navn.get() : std::string();
}

TRecordEditForm* TdBAvdeling::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t,
                                             std::int32_t, std::int16_t TableNo, void* Record,
                                             const std::string& Caption) {
  return new TAvdelingEdit(dynamic_cast<QWidget*>(Owner), View, this, TableNo, Record, Caption);
}

// ---------------------------------------------------------------------------
// TAvdelingEdit

TAvdelingEdit::TAvdelingEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                             std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TdBEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("AvdelingEdit");
  auto* panel = new QWidget(this);
  panel->setObjectName("FieldPanel");
  fields_ = std::make_unique<TRecordBuilder<TAvdelingRecord>>(panel);
  ENavn = fields_->Text("¦Navn¦Name¦Namn¦¦", &TAvdelingRecord::Navn, 40);
  ENavn->setObjectName("ENavn");
  EID = fields_->Cardinal("ID", &TAvdelingRecord::SystemId);
  EID->setObjectName("EID");
  CAktiv = fields_->Check("¦Aktiv¦Active¦Aktiv¦¦", &TAvdelingRecord::Aktiv);
  CAktiv->setObjectName("CAktiv");
  panel->adjustSize();
  const int h = panel->height();
  const int w = std::max(panel->width(), 340);
  panel->setGeometry(0, 0, w, h);
  CloseBtn->move(8, h + 8);
  OKBtn->move(88, h + 8);
  resize(w, h + 8 + 25 + 8);
}

TAvdelingEdit::~TAvdelingEdit() = default;

void TAvdelingEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

bool TAvdelingEdit::CanSave() {
  TAvdelingRecord r{};
  if (fields_->Read(r)) return true;
  LanMessageDlg(this, "¦Ugyldig verdi¦Invalid value¦Ugyldig verdi¦¦", TMsgDlgType::Error, mbOK);
  if (QWidget* w = fields_->FirstInvalid()) w->setFocus();
  return false;
}

void TAvdelingEdit::RecordToForm(const void* Record) {
  if (Record) fields_->Fill(AvdelingOf(Record));
}

void TAvdelingEdit::FormToRecord(void* Record) {
  if (!Record) return;
  TAvdelingRecord r = AvdelingOf(Record);
  fields_->Read(r);
  std::memcpy(Record, &r, sizeof r);
}
