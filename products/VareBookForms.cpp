// The edit forms of the stock bookings and adjustments.

#include "products/VareBookForms.h"

#include <QButtonGroup>
#include <QRadioButton>

#include <cstring>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "members/MyLev.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

constexpr const char* kInvalidValue = "¦Ugyldig verdi¦Invalid value¦Ugyldig verdi¦¦";
constexpr const char* kZeroCount =
    "¦Antall kan ikke være 0¦The number can not be 0¦Antal kan ikkje vera 0¦¦";
constexpr const char* kNoItem =
    "¦Ingen vare er valgt¦No item is chosen¦Ingen vare er vald¦¦";

// The kinds of the radios, in their order.
constexpr std::int16_t kRadioKinds[4] = {JusteringVaretelling, JusteringKassering,
                                         JusteringGittBort, JusteringEndring};

// A read-only field of the form (shown, never typed in, still bound).
void MakeReadOnly(QWidget* Control) { SetControlEditable(Control, false); }

// The rows both booking forms have.
template <class TRec>
void BookingRows(TRecordBuilder<TRec>& f, QWidget* Panel, TBookingControls& c) {
  // Fills c for both booking forms, so TRec needs the fields Dato, VareNavn, Antall and Anmerk.
  // The unit label has no binding; each form sets it in its AfterFill.
  c.EDato = Named(f.DateTime("¦Dato¦Date¦Dato¦¦", &TRec::Dato), "EDato");
  c.EVare = Named(f.Text("¦Vare¦Item¦Vare¦¦", &TRec::VareNavn, 40), "EVare");
  c.EAntall = Named(f.Int("¦Antall¦Number¦Antal¦¦", &TRec::Antall), "EAntall");
  c.LEnhet = Named(new TMyLabel(Panel), "LEnhet");
  f.Row("", c.LEnhet);
  c.EAnmerk = Named(f.Text("¦Anmerk¦Note¦Merknad¦¦", &TRec::Anmerk, 40), "EAnmerk");
}

// Whole numbers typed in a field: false when the text is not one.
bool IntOf(TMyEdit* Edit, std::int32_t& Value) {
  return ParseIntText(TrimText(Edit->GetStr()), Value);
}

}  // namespace

// ---------------------------------------------------------------------------
// TStockEdit

template <class TRec>
void TStockEdit<TRec>::OKBtnClick(QObject* Sender) {
  // Another sender is turned into a click on the OK button, so saving takes the same way as the
  // button. A disabled button ignores click(), and then nothing is saved.
  if (Sender != this->OKBtn) {
    this->OKBtn->click();
    return;
  }
  if (!this->ReadOnly()) {
    TRec probe;
    // The checks work on a copy built up as the record would be saved: the form's record, then the
    // controls, then what AfterRead adds. A refused save therefore leaves the form's record
    // unchanged.
    std::memcpy(&probe, this->EditRecord(), sizeof probe);
    std::string message;
    QWidget* culprit = nullptr;
    if (!this->Fields.Read(probe)) {
      message = kInvalidValue;
      culprit = this->Fields.FirstInvalid();
    } else {
      this->AfterRead(probe);
      // The answer of CheckInput is not used; a non-empty message is what stops the save. An
      // override that refuses must therefore set Message. Culprit may stay null, and then no
      // control gets the focus.
      CheckInput(probe, message, culprit);
    }
    if (!message.empty()) {
      UiBridge().MessageDlg(message, TMsgDlgType::Error, mbOK);
      if (culprit) culprit->setFocus();
      return;
    }
  }
  TdBEdit::OKBtnClick(this->OKBtn);
}

// OKBtnClick is defined in this source file, so the class is instantiated here for each record
// type. A further type used from another source file needs its own line, or the program may not
// link.
template class TStockEdit<TVareBookInRecord>;
template class TStockEdit<TVareBookUtRecord>;
template class TStockEdit<TVareJusteringRecord>;

// ---------------------------------------------------------------------------
// TVareBookInEdit

TVareBookInEdit::TVareBookInEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                 std::int16_t TableNo, const void* Record,
                                 const std::string& Caption)
    : TStockEdit<TVareBookInRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("VareBookInEdit");
  BookingRows(Fields, Panel, C);
  // The supplier lookup has no binding in Fields: AfterFill puts the record's supplier in, and
  // AfterRead takes a new choice out.
  CLev = Named(new TDBLookup(Panel), "CLev");
  CLev->setMinimumWidth(Fields.CharWidth(30));
  // The suppliers' pick list.
  CLev->CViewType = LevView::SelectType;
  CLev->COversiktNr = 1;
  if (dBLev) CLev->SetTableNo(dBLev->TableNo);
  Fields.Row("¦Leverandør¦Supplier¦Leverandør¦¦", CLev);
  FinishLayout();
}

void TVareBookInEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

void TVareBookInEdit::AfterFill(const TVareBookInRecord& Record) {
  C.LEnhet->setText(QString::fromStdString(Record.Enhet.get()));
  if (dBLev) CLev->SetValue(dBLev->TableNo, Record.LevNavn.get(), Record.LevFp);
}

void TVareBookInEdit::AfterRead(TVareBookInRecord& Record) {
  // Another supplier chosen: its name and number.
  const std::int32_t fp = CLev->CurrentFp();
  // Only a real and different choice is written. With LevFp 12, a lookup answering 0 or 12 leaves
  // the supplier and its stored name as they are, and 15 replaces both. OKBtnClick runs this on a
  // copy, so it must change nothing but Record.
  if (fp > 0 && fp != Record.LevFp) {
    Record.LevFp = fp;
    Record.LevNavn.set(CLev->CurrentText());
  }
}

bool TVareBookInEdit::CheckInput(const TVareBookInRecord& Record, std::string& Message,
                                 QWidget*& Culprit) {
  // Only 0 is refused; a negative count passes.
  if (Record.Antall == 0) {
    Message = kZeroCount;
    Culprit = C.EAntall;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TVareBookUtEdit

TVareBookUtEdit::TVareBookUtEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                 std::int16_t TableNo, const void* Record,
                                 const std::string& Caption)
    : TStockEdit<TVareBookUtRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("VareBookUtEdit");
  BookingRows(Fields, Panel, C);
  FinishLayout();
}

void TVareBookUtEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

void TVareBookUtEdit::AfterFill(const TVareBookUtRecord& Record) {
  C.LEnhet->setText(QString::fromStdString(Record.Enhet.get()));
}

bool TVareBookUtEdit::CheckInput(const TVareBookUtRecord& Record, std::string& Message,
                                 QWidget*& Culprit) {
  // The message and the count edit go back to OKBtnClick, which shows the one and puts the cursor
  // in the other.
  if (Record.Antall == 0) {
    Message = kZeroCount;
    Culprit = C.EAntall;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TVareJusteringEdit

TVareJusteringEdit::TVareJusteringEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                       std::int16_t TableNo, const void* Record,
                                       const std::string& Caption)
    : TStockEdit<TVareJusteringRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  using R = TVareJusteringRecord;
  setObjectName("VareJusteringEdit");
  auto& f = Fields;
  EBruker = Named(f.Text("¦Registret av¦Entered by¦Registrert av¦¦", &R::Bruker, 30), "EBruker");
  f.Group("¦Vare¦Item¦Vare¦¦");
  EVare = Named(f.Text("¦Vare¦Item¦Vare¦¦", &R::VareNavn, 40), "EVare");
  EEnhet = Named(f.Text("¦Enhet¦Unit¦Eining¦¦", &R::Enhet, 12), "EEnhet");
  EFoer = Named(f.Int("¦På lager før endring¦In store before change¦På lager før endring¦¦",
                      &R::Foer),
                "EFoer");
  // EEtter has no binding, and neither has ESum below, because their values follow from the count
  // before, the change and the price. AfterFill and the edit handlers compute them.
  EEtter = Named(new TMyEdit(Panel), "EEtter");
  EEtter->SetDataType(eInt);
  EEtter->setFixedWidth(f.CharWidth(10));
  f.Row("¦etter endring¦after change¦etter endring¦¦", EEtter);
  f.Group("¦Grunn for endring¦Reason for change¦Grunn for endring¦¦");
  EGrunn = Named(f.Text("¦Grunn¦Reason¦Grunn¦¦", &R::Grunn, 40), "EGrunn");
  f.Group("¦Antall og Kostnad¦Count and cost¦Antal og kostnad¦¦");
  EEndring = Named(f.Int("¦Antall¦Count¦Antal¦¦", &R::Endring), "EEndring");
  EPris = Named(f.Float("¦Pris / Stk¦Price each¦Pris / Stk¦¦", &R::Pris, 2), "EPris");
  ESum = Named(new TMyEdit(Panel), "ESum");
  ESum->SetDataType(eReal);
  ESum->SetDecimals(2);
  ESum->setFixedWidth(f.CharWidth(12));
  f.Row("SUM", ESum);
  EDato = Named(f.Date("¦Dato¦Date¦Dato¦¦", &R::Dag), "EDato");
  f.Group("¦Grunn til endring¦Reason for change¦Grunn til endring¦¦");
  const char* radios[4][3] = {{"Varetelling", "Stock take", "Vareteljing"},
                              {"Kassering", "Scrapping", "Kassering"},
                              {"Gitt bort", "Given away", "Gitt bort"},
                              {"Endring i antall", "Count changed", "Endring i antal"}};
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    // RType[i] stands for kRadioKinds[i] both when loading and when storing, so the captions and
    // that list must keep the same order.
    RType[i] = new TMyRadio(radios[i][0], radios[i][1], radios[i][2], Panel);
    RType[i]->setObjectName(QString("RType%1").arg(i + 1));
    RType[i]->SetLan(CurrentLan);
    group->addButton(RType[i]);
    f.WideRow(RType[i]);
  }
  f.EndGroup();
  // The kind of the chosen radio (0 when none).
  f.Bind(
      RType[0], [this](const R& r) { kind_ = r.Type; },
      [this](R& r) {
        r.Type = 0;
        // A disabled radio still answers isChecked, so a record of the kind JusteringEndring keeps
        // its kind when the form is read.
        for (int i = 0; i < 4; ++i)
          if (RType[i]->isChecked()) r.Type = kRadioKinds[i];
        return true;
      });
  FinishLayout();

  for (QWidget* w : {static_cast<QWidget*>(EBruker), static_cast<QWidget*>(EVare),
                     static_cast<QWidget*>(EEnhet), static_cast<QWidget*>(EFoer),
                     static_cast<QWidget*>(EPris), static_cast<QWidget*>(ESum)})
    MakeReadOnly(w);
  RType[3]->setEnabled(false);
  // The two edits set each other. This does not go round in circles, because textEdited is sent
  // only for typing and not for text set by code.
  connect(EEndring, &QLineEdit::textEdited, this, [this] { ChangeEdited(); });
  connect(EEtter, &QLineEdit::textEdited, this, [this] { AfterEdited(); });
  // Saving a new adjustment moves the item's count by its change.
  OnEditSaved = [this](QObject*, TdBEdit*) { ApplyToItem(); };
}

void TVareJusteringEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

void TVareJusteringEdit::AfterFill(const TVareJusteringRecord& Record) {
  // The loaded count and price are kept apart from their edits, and the later arithmetic and
  // AfterRead use these. new_ marks a record that has no number yet, the only kind ApplyToItem
  // acts on.
  foer_ = Record.Foer;
  pris_ = Record.Pris;
  kind_ = Record.Type;
  new_ = Record.Header.RecNo <= 0;
  // A count before of 40 and a change of -3 show 37.
  EEtter->SetInt(Record.Foer + Record.Endring);
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    const bool on = Record.Type == kRadioKinds[i];
    RType[i]->setChecked(on);
    any = any || on;
  }
  // A record without a kind starts with "Kassering".
  if (!any && Record.Type == JusteringIngen) RType[1]->setChecked(true);
  ShowSum();
  UpdateEditState();
}

void TVareJusteringEdit::AfterRead(TVareJusteringRecord& Record) {
  // What the form shows of the item is what it was loaded with.
  Record.Foer = foer_;
  // EPris shows two decimals, so a price read back from it could be rounded; pris_ restores the
  // loaded one.
  Record.Pris = pris_;
}

void TVareJusteringEdit::UpdateEditState() {
  // The base class goes first, and the fields that are never typed in are closed after it. The
  // other order could leave them open.
  TStockEdit<TVareJusteringRecord>::UpdateEditState();
  for (QWidget* w : {static_cast<QWidget*>(EBruker), static_cast<QWidget*>(EVare),
                     static_cast<QWidget*>(EEnhet), static_cast<QWidget*>(EFoer),
                     static_cast<QWidget*>(EPris), static_cast<QWidget*>(ESum)})
    MakeReadOnly(w);
  RType[3]->setEnabled(false);
  if (kind_ == JusteringEndring || ReadOnly()) {
    // A count change made in the item form is kept as it was made.
    for (QWidget* w : {static_cast<QWidget*>(EEndring), static_cast<QWidget*>(EEtter),
                       static_cast<QWidget*>(EGrunn), static_cast<QWidget*>(EDato)})
      MakeReadOnly(w);
    for (TMyRadio* r : RType) r->setEnabled(false);
  }
}

void TVareJusteringEdit::ChangeEdited() {
  std::int32_t change = 0;
  // With 40 in store, typing -5 shows 35 after the change. A text that is no number yet, such as a
  // lone minus sign, leaves EEtter as it is.
  if (IntOf(EEndring, change)) EEtter->SetInt(foer_ + change);
  ShowSum();
}

void TVareJusteringEdit::AfterEdited() {
  std::int32_t after = 0;
  // The reverse way: with 40 in store, typing 32 makes the change -8, and the change is what gets
  // stored.
  if (IntOf(EEtter, after)) EEndring->SetInt(after - foer_);
  ShowSum();
}

void TVareJusteringEdit::ShowSum() {
  std::int32_t change = 0;
  if (!IntOf(EEndring, change)) change = 0;
  // The sum keeps the sign of the change: -5 at a price of 12.50 gives -62.50. An unreadable
  // change gives 0.
  ESum->SetFloat(static_cast<double>(change) * pris_);
}

bool TVareJusteringEdit::CheckInput(const TVareJusteringRecord& Record, std::string& Message,
                                    QWidget*& Culprit) {
  if (Record.VareFp <= 0) {
    Message = kNoItem;
    Culprit = EVare;
    return false;
  }
  std::int32_t after = 0;
  // EEtter has no binding, so Fields.Read does not notice a bad text in it and it is tested here.
  // A change of 0 is accepted, unlike a booking of 0.
  if (!IntOf(EEtter, after)) {
    Message = kInvalidValue;
    Culprit = EEtter;
    return false;
  }
  return true;
}

void TVareJusteringEdit::ApplyToItem() {
  if (!new_) return;
  // Cleared before any later return, so saving the same form again does not move the count twice.
  new_ = false;
  const auto r = Current();
  // There is nothing to move without an item, a change or the item table. A JusteringEndring
  // record comes from the item form and moves no count here.
  if (r.VareFp <= 0 || r.Endring == 0 || r.Type == JusteringEndring || !dBVare) return;
  TVareRecord item;
  if (!dBVare->ReadAndLock(r.VareFp, &item)) return;
  // A successful read does not by itself mean that the lock was gained, so that is tested
  // separately. The adjustment is already saved at this point; only the item's count is left
  // alone.
  if (!TdbView::IsLockedByMe(&item)) {
    UiBridge().MessageDlg(
        "¦Varen er låst av en annen bruker; antallet på lager er ikke endret¦The item is locked "
        "by another user; the count in store was not changed¦Varen er låst av ein annan brukar; "
        "antalet på lager er ikkje endra¦¦",
        TMsgDlgType::Warning, mbOK);
    return;
  }
  // The change is added to the count just read, not to foer_. If the form was opened at 40, the
  // change is -5 and the item now holds 38, the result is 33, not 35.
  item.PaaLager += r.Endring;
  dBVare->WriteRecord(&item);
}
