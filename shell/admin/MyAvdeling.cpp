// The department table and its edit form.

#include "shell/admin/MyAvdeling.h"

#include <QWidget>

#include <algorithm>
#include <cstring>

#include "ui/forms/Felles1.h"


namespace {

// Describes the department table and builds the form that edits one department. The table view
// hands its own pointer, the link view and the raw record to the form, whose fields are bound to
// members of the typed record. Raw records are copied into a typed one before a field is read.
// When the form is saved, the bound fields are first read into a scratch record, and a failure
// keeps the form open.
TAvdelingRecord AvdelingOf(const void* Record) {
  TAvdelingRecord r{};
  // A null record yields a zeroed department; otherwise the buffer must hold at least sizeof r
  // bytes.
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
  // The cast gives null when the owning window is not a widget, and the form then has no parent.
  return new TAvdelingEdit(dynamic_cast<QWidget*>(Owner), View, this, TableNo, Record, Caption);
}

// ---------------------------------------------------------------------------
// TAvdelingEdit

TAvdelingEdit::TAvdelingEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                             std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("AvdelingEdit");
  Panel->setObjectName("FieldPanel");
  ENavn = Named(Fields.Text("¦Navn¦Name¦Namn¦¦", &TAvdelingRecord::Navn, 40), "ENavn");
  EID = Named(Fields.Cardinal("ID", &TAvdelingRecord::SystemId), "EID");
  CAktiv = Named(Fields.Check("¦Aktiv¦Active¦Aktiv¦¦", &TAvdelingRecord::Aktiv), "CAktiv");
  FinishLayout();
  resize(std::max(width(), 340), height());
}

TAvdelingEdit::~TAvdelingEdit() = default;

void TAvdelingEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

bool TAvdelingEdit::CanSave() {
  TAvdelingRecord r{};
  // The record read here is thrown away, so a failed check leaves the edited record untouched.
  if (Fields.Read(r)) return true;
  LanMessageDlg(this, "¦Ugyldig verdi¦Invalid value¦Ugyldig verdi¦¦", TMsgDlgType::Error, mbOK);
  if (QWidget* w = Fields.FirstInvalid()) w->setFocus();
  return false;
}

#include "moc_MyAvdeling.cpp"
