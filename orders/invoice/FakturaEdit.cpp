/*
 * Builds the invoice edit window and carries out what its buttons do. Three panels add their
 * controls to the shared Fields builder; a record reaches them through RecordToForm and AfterFill
 * and comes back through AfterRead. The sums are held in net_, vat_ and total_, the boxes being
 * mere display. Invoice lines are TBestillingRecord rows tied to the invoice by FakturaFp, and
 * they are written through dBBestilling as soon as they are changed, apart from the saving of the
 * invoice itself. Line handlers read a row with its lock, check who holds it, and then write or
 * unlock.
 */
#include "orders/invoice/FakturaEdit.h"

#include <QComboBox>
#include <QPlainTextEdit>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "orders/MyBestilling.h"
#include "orders/MyFaktura.h"
#include "orders/invoice/FakturaEditScreens.h"
#include "orders/invoice/FakturaLineDialogs.h"
#include "orders/invoice/FakturaSetDato.h"
#include "records/orders/BestillingRecord.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

// These texts hold one version per language between the ¦ marks, in the order Bokmål, English,
// Nynorsk, and must pass through LanText before they are shown. Some leave out the Nynorsk
// version.
constexpr const char* kFeLockText =
    "¦Faktura må låses før denne funksjonen kan brukes¦Lock invoice before this function can be "
    "used¦Faktura må låsast før denne funksjonen kan brukast¦¦";
constexpr const char* kFeCreditCaption = "¦KREDITNOTA¦CREDIT INVOICE¦¦";
constexpr const char* kFeSent =
    "¦Faktura er sendt, kan ikke endres¦Invoice sent, no edit¦Faktura er sendt, kan ikkje endrast";
constexpr const char* kFeTransferred =
    "¦Faktura overført til regneskap, kan ikke endres¦Invoice transferred to accounting, no "
    "edit¦Faktura er overført til rekneskap, kan ikkje endrast";
constexpr const char* kFeReceived =
    "¦Faktura er mottatt, kan ikke endres¦Invoice received, no edit¦Faktura er motteken, kan "
    "ikkje endrast";
constexpr const char* kFeLocked =
    "¦Faktura er låst, kan ikke endres¦Invoice locked, no edit¦Faktura er låst, kan ikkje endrast¦¦";
constexpr const char* kFeNotLocked = "¦er ikke låst¦not locked¦¦";
constexpr const char* kFeBadDate = "¦Ugyldig dato¦Not a valid date¦Ugyldig dato¦¦";

std::string FeUserName() { return CurrentUser.Name.get(); }

// Returns the button pressed, which the callers that ask a question compare with mrYes. Without a
// third argument the box has only OK and the result can be ignored.
std::int32_t FeMessage(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons = mbOK) {
  return UiBridge().MessageDlg(Text, Type, Buttons);
}

void FeReadOnly(QWidget* W, bool ReadOnly) {
  // Each kind of control has its own way to refuse typing, so the type is tested first. A combo
  // box has no read-only mode for its choice and is disabled instead; a widget of another kind is
  // left as it is.
  if (auto* e = qobject_cast<TMyEdit*>(W)) {
    e->SetEditable(!ReadOnly);
  } else if (auto* m = qobject_cast<TMyMaskEdit*>(W)) {
    m->SetEditable(!ReadOnly);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(W)) {
    p->setReadOnly(ReadOnly);
  } else if (auto* c = qobject_cast<QComboBox*>(W)) {
    c->setEnabled(!ReadOnly);
  }
}

// The text after the first blank (the whole text when there is none).
std::string FeAfterFirstBlank(const std::string& Text) {
  const std::size_t blank = Text.find(' ');
  return blank == std::string::npos ? Text : Text.substr(blank + 1);
}

// Copies an item into an invoice line: not stocked off, the item's number,
// name, unit, kg per unit, item number and sub-units.
void FeCopyItemToLine(const TVareRecord& Item, TBestillingRecord& Line) {
  // Price, discount and VAT are not touched here. A caller that wants the item's VAT on the line
  // must copy it itself, as EditOwnedLine does.
  Line.AnnenVare = 0;
  Line.VareFp = Item.Header.RecNo;
  Line.VareTekst.set(Item.Navn.get());
  Line.Enhet.set(Item.Enhet.get());
  Line.KgPrEnhet = Item.KgPrEnhet;
  Line.VareNr.set(Item.VareNr.get());
  Line.SubUnitNavn.set(Item.SubUnitNavn.get());
  Line.AntSubUnits = Item.AntSubUnits;
}

// Changes an item's stock by Units, the item read with its lock; the stock
// is left as it is when the lock cannot be had.
void FeChangeStock(std::int32_t ItemFp, std::int32_t Units) {
  // Negative Units take goods out and positive ones put them back. A line without an item has
  // record number 0 and ends here, so callers need not test for it.
  if (!dBVare || ItemFp <= 0 || Units == 0) return;
  auto item = std::make_unique<TVareRecord>();
  if (!dBVare->ReadAndLock(ItemFp, item.get())) return;
  // A successful read does not prove that the lock was won, since the record may be held by
  // another user. Writing without this test could overwrite that user's change to the stock.
  if (!TdbView::IsLockedByMe(item.get())) return;
  item->PaaLager += Units;
  if (!dBVare->WriteRecord(item.get())) dBVare->UnlockRecord(item.get());
}

// The record numbers of the view's selected lines, first to last.
std::vector<std::int32_t> FeSelectedFps(const TView& View) {
  std::vector<std::int32_t> fps;
  // The search starts before the first row, and each call moves row and fp on to the next selected
  // line. Rows without a record number are dropped, so the list can be empty or shorter than the
  // selection.
  std::int32_t row = -1, fp = 0;
  while (View.NextSelectedFp(row, fp))
    if (fp > 0) fps.push_back(fp);
  return fps;
}

}  // namespace

// ---------------------------------------------------------------------------
// The panels

namespace {

// A field's width in average characters.
constexpr int kInvoiceWide = 28;
constexpr int kInvoiceNarrow = 10;

// The day part of a date-time held in a double (the paid day).
TEntryValue<TFakturaRecord, std::int32_t> PaidDay() {
  // The time of day is cut off when shown and is not restored on saving: 45450.75 is shown as day
  // 45450 and goes back into Betalt as 45450.0.
  return {[](const TFakturaRecord& r) { return static_cast<std::int32_t>(std::floor(r.Betalt)); },
          [](TFakturaRecord& r, std::int32_t v) { r.Betalt = static_cast<double>(v); }};
}

// A button with its hint, both in three languages.
TMyBitBtn* HintedButton(QWidget* Parent, const char* Name, const char* Bokmal,
                        const char* English, const char* Nynorsk, const char* Hint) {
  TMyBitBtn* b = NamedButton(Parent, Name, Bokmal, English, Nynorsk);
  b->setToolTip(QString::fromStdString(LanText(Hint)));
  return b;
}

}  // namespace

TFakturaHeadPanel::TFakturaHeadPanel(TRecordBuilder<R>& F) : TRecordPanel(F, TPanelBox::Here) {
  const int w = F.CharWidth(kInvoiceWide);
  const int n = F.CharWidth(kInvoiceNarrow);
  // The customer is the invoice's: shown, never typed (its texts are set
  // apart from the rows, a one-off customer shows in the cash box instead).
  GMedlem = Named(Group("¦Kunde¦Customer¦Kunde¦¦"), "GMedlem");
  EMedlem = Add("¦Navn¦Name¦Namn¦¦", NamedEdit(F.Target(), "EMedlem", w));
  ENr = Add("¦Kundenr¦Customer no¦Kundenr¦¦", NamedEdit(F.Target(), "ENr", n, eInt));
  GCashInvoice = Named(Group("¦Kontant Faktura¦Cash Invoice¦Kontant Faktura¦¦"), "GCashInvoice");
  LKontantKunde = Add("", NamedLabel(F.Target(), "LKontantKunde", ""));
  LKontantKunde->setMinimumWidth(w);
  EndGroup();
  const TNumberLook count{.Width = n};
  EBetalingsfrist = Count("¦Betalingsfrist (dager)¦Payment deadline (days)¦Betalingsfrist (dagar)¦¦",
                          &R::BetalingsFrist, "EBetalingsfrist", count);
  EFakturaNr = Count("¦Fakturanr¦Invoice no¦Fakturanr¦¦", &R::FakturaNr, "EFakturaNr", count);
  DDatoFakturert = Date("¦Fakturadato¦Invoice date¦Fakturadato¦¦", &R::FakturaDato, "DDatoFakturert");
  EClientRef = Text("¦Deres ref¦Your ref¦Dykkar ref¦¦", &R::DeresRef, "EClientRef", kInvoiceWide);
  EOurRef = Text("¦Vår ref¦Our ref¦Vår ref¦¦", &R::VarRef, "EOurRef", kInvoiceWide);
  // The payment kind and, for a giro, the KID the form works out.
  CBetaling = new QComboBox(F.Target());
  CBetaling->setObjectName("CBetaling");
  for (int kind = 0; kind <= 2; ++kind)
    CBetaling->addItem(QString::fromStdString(PaymentKindText(kind)));
  // The index in the list is the stored BetalingsMate value, so the order in which the kinds were
  // added must not change. A stored value above 2 is shown as the first kind, and is then saved as
  // 0. An empty choice, index -1, is also saved as 0.
  F.Bind(
      CBetaling, [this](const R& r) { CBetaling->setCurrentIndex(r.BetalingsMate <= 2 ? r.BetalingsMate : 0); },
      [this](R& r) {
        r.BetalingsMate = static_cast<std::uint8_t>(std::max(0, CBetaling->currentIndex()));
        return true;
      });
  LKID = NamedLabel(F.Target(), "LKID", "");
  LKID->setMinimumWidth(n * 2);
  AddRow("¦Betaling¦Payment¦Betaling¦¦", {CBetaling, LKID});
  EFakNavn = Text("¦Fakturanavn¦Invoice name¦Fakturanamn¦¦", &R::FakturaNavn, "EFakNavn", kInvoiceWide);
  MFakAdr = Memo("¦Fakturaadresse¦Invoice address¦Fakturaadresse¦¦", &R::FakturaAdresse, "MFakAdr",
                 {.Width = w, .Height = 64});
  // SetHeadEditable finds its fields by this tag. A head field left out of the list keeps its
  // state when the invoice is closed for editing.
  for (QWidget* c : std::initializer_list<QWidget*>{EMedlem, ENr, EBetalingsfrist, EFakturaNr,
                                                    DDatoFakturert, EClientRef, EOurRef, EFakNavn,
                                                    MFakAdr})
    SetTagOf(c, TFakturaEdit::TagHead);
  EMedlem->SetEditable(false);
  EMedlem->setEnabled(false);
  ENr->setEnabled(false);
  // Just one of the two customer boxes is shown at a time; AfterFill chooses between them once the
  // customer number is known.
  GCashInvoice->setVisible(false);
}

TFakturaCoursePanel::TFakturaCoursePanel(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Column) {
  const int w = F.CharWidth(kInvoiceWide);
  const int n = F.CharWidth(kInvoiceNarrow);
  Group("¦Merknad¦Note¦Merknad¦¦");
  // The note is kept with its line breaks as typed.
  MAnmerk = Add("", new QPlainTextEdit(F.Target()));
  MAnmerk->setObjectName("MAnmerk");
  MAnmerk->setFixedSize(w, 64);
  // Tab moves on to the next control instead of putting a tab character into the note.
  MAnmerk->setTabChangesFocus(true);
  F.Bind(
      MAnmerk, [this](const R& r) { MAnmerk->setPlainText(QString::fromStdString(r.Anmerk.get())); },
      [this](R& r) {
        r.Anmerk.set(MAnmerk->toPlainText().toStdString());
        return true;
      });

  Group("¦Status¦Status¦Status¦¦");
  // "<" puts today into the date beside it.
  DSendt = NamedDate(F.Target(), "DSendt", n);
  F.Bind(
      DSendt, [this](const R& r) { DSendt->SetDayNumber(r.Sendt); },
      [this](R& r) {
        r.Sendt = DSendt->GetDayNumber();
        return true;
      });
  BtnDate1 = NamedButton(F.Target(), "BtnDate1", "<", "<", "<");
  AddRow("¦Sendt¦Sent¦Sendt¦¦", {DSendt, BtnDate1});
  DMottatt = NamedDate(F.Target(), "DMottatt", n);
  // DMottatt shows and sets Betalt, the paid day, whatever its name suggests. LinesEditable reads
  // the same control when it decides whether the lines are closed.
  const auto paid = PaidDay();
  F.Bind(
      DMottatt, [this, paid](const R& r) { DMottatt->SetDayNumber(paid.Get(r)); },
      [this, paid](R& r) {
        paid.Set(r, DMottatt->GetDayNumber());
        return true;
      });
  BtnDate2 = NamedButton(F.Target(), "BtnDate2", "<", "<", "<");
  AddRow("¦Betalt¦Paid¦Betalt¦¦", {DMottatt, BtnDate2});
  DTransferred = DateTime("¦Overført regnskap¦Transferred to accounting¦Overført rekneskap¦¦",
                          &R::Overfort, "DTransferred");
  LRekSysAv = Figure("¦Overført av¦Transferred by¦Overført av¦¦", "LRekSysAv",
                     [](const R& r) { return r.OverfortAv.get(); });
  // The accounting file of the last transfer, for the system's own staff.
  Lfn = Rule(Figure("", "Lfn", [](const R& r) { return r.RegnskapFil.get(); }),
             {.ShowLevel = 11});

  // The sums as the server gives them, grouped: shown, never typed.
  Group("¦Sum¦Sum¦Sum¦¦");
  // The three boxes have no Bind, so nothing typed or shown in them reaches the record. ShowSums
  // fills them, and AfterRead stores net_, vat_ and total_.
  EGrunnlag = Add("¦Grunnlag¦Net¦Grunnlag¦¦", NamedEdit(F.Target(), "EGrunnlag", n, eReal));
  EMVA = Add("¦Mva¦VAT¦Mva¦¦", NamedEdit(F.Target(), "EMVA", n, eReal));
  ESum = Add("¦Totalt¦Total¦Totalt¦¦", NamedEdit(F.Target(), "ESum", n, eReal));
  EndGroup();
  for (TMyEdit* e : {EGrunnlag, EMVA, ESum}) {
    e->SetDecimals(2);
    e->setEnabled(false);
  }
  for (TMyBitBtn* b : {BtnDate1, BtnDate2}) b->SetUserLevel(0);
}

TFakturaLinesPanel::TFakturaLinesPanel(TRecordBuilder<R>& F) : TRecordPanel(F, TPanelBox::Column) {
  View1 = Add("", new TView(F.Target()));
  View1->setObjectName("View1");
  View1->setMinimumSize(F.CharWidth(kInvoiceWide) + F.CharWidth(kInvoiceNarrow) * 2, 260);
  BtnAdd = HintedButton(F.Target(), "BtnAdd", "Legg til", "Add", "Legg til",
                        "¦Legg til varelinje for denne fakturaen¦Add an item line to this "
                        "invoice¦Legg til varelinje for denne fakturaen¦¦");
  BtnRemove = HintedButton(F.Target(), "BtnRemove", "Fjern", "Remove", "Fjern",
                           "¦Slett merket varelinje fra faktura¦Remove the selected item lines "
                           "from the invoice¦Slett merka varelinje frå faktura¦¦");
  BtnRefakturer = HintedButton(F.Target(), "BtnRefakturer", "Fakturer", "Invoice", "Fakturer",
                               "¦Fakturer varelinjen på nytt¦Release the item for new "
                               "invoice¦Fakturer varelinja på nytt¦¦");
  AddRow("", {BtnAdd, BtnRemove, BtnRefakturer});
  BntPrint1 = HintedButton(F.Target(), "BntPrint1", "Giro", "Giro", "Giro",
                           "¦Skriv ut giro¦Print invoice as giro¦Skriv ut giro¦¦");
  BtnEmail = HintedButton(F.Target(), "BtnEmail", "Giro", "Giro", "Giro",
                          "¦Send faktura som E-Post¦Send invoice as email¦Send faktura som e-post¦¦");
  AddRow("", {BntPrint1, BtnEmail});
  // The tag makes these buttons follow the head's state in SetHeadEditable, which makes an
  // exception there for print and mail.
  for (QWidget* b : {BtnEmail, BntPrint1, BtnRemove, BtnAdd, BtnRefakturer})
    SetTagOf(b, TFakturaEdit::TagHead);
  for (TMyBitBtn* b : {BtnAdd, BtnRemove, BtnRefakturer}) b->SetUserLevel(3);
  for (TMyBitBtn* b : {BtnEmail, BntPrint1}) b->SetUserLevel(0);
}

// ---------------------------------------------------------------------------
// The form

TFakturaEdit::TFakturaEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                           std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption),
      Head(Fields),
      Course(Fields),
      Lines(Fields) {
  // The panels add their rows to Fields while they are constructed, so the layout can first be
  // finished here in the body, when all three are in place. The signals are connected after that,
  // when the controls they use exist.
  setObjectName("FakturaEdit");
  FinishLayout();
  resize(std::max(width(), 800), height());

  // Creation: today's date on the date buttons, the lock text.
  const std::string today = DateText(true, true, TodayDayNumber());
  for (TMyBitBtn* b : {BtnDate1, BtnDate2}) b->SetCaptions("< " + today, "< " + today, "< " + today);
  lockText_ = LanText(kFeLockText);
  LKID->clear();

  // The KID depends on both the payment kind and the invoice number, so a change to either works
  // it out again. Signals that arrive before the window is visible have no effect, since UpdateKid
  // returns at once; FormShow makes the first call that counts.
  connect(CBetaling, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this] { UpdateKid(); });
  connect(EFakturaNr, &QLineEdit::textChanged, this, [this] { UpdateKid(); });
  connect(BtnDate1, &QPushButton::clicked, this, [this] { BtnDate1Click(); });
  connect(BtnDate2, &QPushButton::clicked, this, [this] { BtnDate2Click(); });
  connect(BtnAdd, &QPushButton::clicked, this, [this] { BtnAddClick(); });
  connect(BtnRemove, &QPushButton::clicked, this, [this] { BtnRemoveClick(); });
  connect(BtnRefakturer, &QPushButton::clicked, this, [this] { BtnRefakturerClick(); });
  connect(BtnEmail, &QPushButton::clicked, this, [this] { BtnEmailClick(); });
  connect(BntPrint1, &QPushButton::clicked, this, [this] { BntPrint1Click(); });
  View1->OnListDoubleClicked = [this](TView*, std::int32_t LineNr, std::int32_t Fp) {
    View1ListDoubleClicked(LineNr, Fp);
  };
  View1->OnListChanged = [this](TView*) { UpdateSums(); };

  if (SourceGrid) AddPrevNextButtons();
  const TFakturaRecord& r = Invoice();
  // Offered only when the invoice is locked or has a sent, transferred or paid value above 100.
  // AfterFill repeats the same test, so a change to the condition must be made in both places.
  BtnRefakturer->setVisible(r.Laast != 0 || r.Sendt > 100 || r.Overfort > 100 || r.Betalt > 100);
  AnchorAtCurrentSize(this);
}

TdBFaktura* TFakturaEdit::Faktura() const {
  // The table the form was opened with goes before the global one. The result can still be null
  // when neither is there, which is why the callers test it.
  if (auto* t = dynamic_cast<TdBFaktura*>(Table())) return t;
  return dBFaktura;
}

// ---------------------------------------------------------------------------
// State

bool TFakturaEdit::LinesEditable(std::string& Why) const {
  // The three dates are read from the controls, not from the record, so a sent date just typed
  // closes the lines before anything is saved. The first reason found is the one reported. A
  // locked invoice gives false with an empty Why; BtnAddClick and BtnRemoveClick then show
  // kFeLocked themselves.
  Why.clear();
  if (DSendt->GetDayNumber() > 0) {
    Why = LanText(kFeSent);
    return false;
  }
  if (DTransferred->GetDateTime() > 0) {
    Why = LanText(kFeTransferred);
    return false;
  }
  if (DMottatt->GetDayNumber() > 0) {
    Why = LanText(kFeReceived);
    return false;
  }
  const auto& r = *static_cast<const TFakturaRecord*>(const_cast<TFakturaEdit*>(this)->EditRecord());
  return r.Laast == 0;
}

void TFakturaEdit::SetHeadEditable(bool Editable) {
  headReadOnly_ = !Editable;
  // Goes through all child widgets, whichever panel they sit in, and acts on those with the head
  // tag: buttons are enabled or disabled, and input fields go through FeReadOnly.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (TagOf(w) != TagHead) continue;
    if (auto* b = qobject_cast<TMyBitBtn*>(w)) {
      // The invoice may still be printed and mailed once it is final.
      if (b == BtnEmail || b == BntPrint1) continue;
      b->setEnabled(Editable);
      continue;
    }
    FeReadOnly(w, !Editable);
  }
  // EMedlem carries the head tag, so the loop would open it for typing together with the rest. The
  // customer is never typed here, and the name is therefore closed again last.
  EMedlem->SetEditable(false);
}

void TFakturaEdit::ApplyHeadState() {
  const TFakturaRecord& r = Invoice();
  // A cash invoice is never final by this rule. A giro invoice with a sent day has its head
  // closed, while a cash invoice with the same day stays open unless the whole form is read-only.
  const bool final = r.BetalingsMate != FakturaBetaling::Kontant &&
                     (r.Laast != 0 || r.Overfort > 0 || r.Sendt > 0);
  if (final || ReadOnly()) SetHeadEditable(false);
  if (ReadOnly()) {
    BtnAdd->setEnabled(false);
    BtnRemove->setEnabled(false);
  }
}

void TFakturaEdit::FormShow() {
  TBuiltEdit::FormShow();
  const TFakturaRecord& r = Invoice();
  // An invoice that is stored, locked, transferred and sent is not summed again here. If just one
  // of the four is lacking, for example a locked invoice not yet sent, the sums are fetched anew.
  if (r.Header.RecNo <= 0 || r.Laast == 0 || r.Overfort == 0 || r.Sendt == 0) UpdateSums();
  ApplyHeadState();
  // creditNote_ was set when the record was filled in, before UpdateSums above could change the
  // sums. Testing both keeps the credit note caption even if the record no longer looks like one
  // after the new sums.
  if (creditNote_ || IsKreditnota(r)) SetFormCaption(LanText(kFeCreditCaption));
  UpdateKid();
}

bool TFakturaEdit::CanSave() {
  // Stops at the first bad date and puts the cursor there, so the user gets one message at a time.
  for (TMyDate* d : {DDatoFakturert, DSendt, DMottatt}) {
    if (d->IsValid()) continue;
    FeMessage(LanText(kFeBadDate), TMsgDlgType::Warning);
    d->setFocus();
    return false;
  }
  // The date-time control has a test of its own: a negative value is refused, while 0, no
  // transfer, is accepted.
  if (DTransferred->GetDateTime() < 0) {
    FeMessage(LanText(kFeBadDate), TMsgDlgType::Warning);
    DTransferred->setFocus();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Record and controls

void TFakturaEdit::LoadLines() {
  const TFakturaRecord& r = Invoice();
  // An invoice without a record number cannot have lines pointing at it. The list is emptied
  // rather than left alone, so that lines from a record shown earlier do not remain.
  if (r.Header.RecNo <= 0 || !dBBestilling) {
    View1->ClearLines();
    return;
  }
  dBBestilling->RequestView(0, LineList, 1, 0, 0, r.Header.RecNo, std::string(), *View1);
}

void TFakturaEdit::RecordLoaded(void* Record) {
  (void)Record;
  LoadLines();
  if (View1->LineCount() > 0) View1->CopyToClipboard(true);
}

void TFakturaEdit::RecordToForm(const void* Record) {
  // The record is changed in place although it comes in as const. Both changes must come before
  // the base class fills the controls: an invoice without a number gets the next one, and the KID
  // is blanked when KIDs are not in use.
  auto& r = *static_cast<TFakturaRecord*>(const_cast<void*>(Record));
  if (r.FakturaNr == 0 && Faktura()) r.FakturaNr = Faktura()->NextInvoiceNo();
  if (!KidSettings.UseKid) r.Kid.set(std::string());
  TBuiltEdit::RecordToForm(Record);
}

void TFakturaEdit::AfterFill(const TFakturaRecord& r) {
  // A credit note stays captioned as one while its sums are summed anew.
  creditNote_ = IsKreditnota(r);
  if (creditNote_) SetFormCaption(LanText(kFeCreditCaption));
  // A one-off customer has no name or number worth showing from a customer record, so the name and
  // address kept on the invoice itself are shown in the cash box.
  const bool oneOff = r.KundeNr == FakturaEngangsKunde;
  GMedlem->setVisible(!oneOff);
  GCashInvoice->setVisible(oneOff);
  if (oneOff) {
    LKontantKunde->setText(
        QString::fromStdString(r.EngangsNavn.get() + "\r\n" + r.EngangsAdresse.get()));
  } else {
    ENr->SetInt(r.KundeNr);
    EMedlem->SetStr(r.KundeNavn.get());
  }
  // The stored sums are shown first. UpdateSums replaces them later if it is called while the
  // window is visible.
  net_ = r.Netto;
  vat_ = r.Mva;
  total_ = r.Total;
  ShowSums();
  const std::string kid = r.Kid.get();
  // A KID of blanks alone counts as none. The prefix put on here is taken off again in AfterRead,
  // so it must keep its single blank, placed right before the number.
  if (TrimText(kid).empty())
    LKID->clear();
  else
    LKID->setText(QString::fromStdString("KID: " + kid));
  BtnRefakturer->setVisible(r.Laast != 0 || r.Sendt > 100 || r.Overfort > 100 || r.Betalt > 100);
}

void TFakturaEdit::AfterRead(TFakturaRecord& r) {
  // The sums as the server summed them (the boxes show them with groups of
  // digits, which are not read back), rounded to øre as they are shown: a
  // figure stored unrounded before is rounded on this save.
  r.Netto = net_;
  r.Mva = vat_;
  r.Total = total_;
  RoundFakturaSums(r);
  // The label is the source of the saved KID: "KID: 12345" is stored as "12345". A cleared label
  // gives an empty text, so changing the payment from giro to another kind also removes the stored
  // KID.
  r.Kid.set(FeAfterFirstBlank(LKID->text().toStdString()));
}

void TFakturaEdit::ShowSums() {
  EGrunnlag->SetStr(FloatGroupedText(2, net_));
  EMVA->SetStr(FloatGroupedText(2, vat_));
  ESum->SetStr(FloatGroupedText(2, total_));
}

// ---------------------------------------------------------------------------
// Sums and KID

void TFakturaEdit::UpdateSums() {
  // Nothing is fetched until the window is visible, so list changes during the building of the
  // form cost no call to the table.
  if (!isVisible()) return;
  TdBFaktura* table = Faktura();
  if (!table) return;
  TFakturaRecord& r = Invoice();
  // The variables start with the record's own figures and are passed on for GetSums to fill. The
  // result goes into the record being edited as well as into the boxes, and SetFakturaSums comes
  // before the copying because net_, vat_ and total_ are taken from the record afterwards.
  double net = r.Netto, vat = r.Mva;
  table->GetSums(r.Header.RecNo, false, net, vat);
  SetFakturaSums(r, net, vat);
  net_ = r.Netto;
  vat_ = r.Mva;
  total_ = r.Total;
  ShowSums();
}

void TFakturaEdit::UpdateKid() {
  if (!isVisible()) return;
  // Uses the invoice number in the edit box, not the stored one, so the KID follows the typing.
  // The customer part comes from AccCustomerNo, which is given both the customer number and the
  // number used in accounting. For any payment kind but giro the label is cleared.
  if (KidSettings.UseKid && CBetaling->currentIndex() == FakturaBetaling::Giro) {
    const TFakturaRecord& r = Invoice();
    LKID->setText(QString::fromStdString(
        "KID: " + MakeKid(AccCustomerNo(r.KundeNr, r.RegnskapKundeNr), EFakturaNr->GetInt())));
  } else {
    LKID->clear();
  }
}

// The day is fetched at the click. If the window has been open past midnight, the new day is
// stored even though the button still shows the date from when the form was made.
void TFakturaEdit::BtnDate1Click() { DSendt->SetDayNumber(TodayDayNumber()); }
void TFakturaEdit::BtnDate2Click() { DMottatt->SetDayNumber(TodayDayNumber()); }

// ---------------------------------------------------------------------------
// Print and mail

void TFakturaEdit::BntPrint1Click() {
  TdBFaktura* table = Faktura();
  if (!table) return;
  // Works on a copy filled from the controls, so the print shows what is on the screen, unsaved
  // changes included, and the record being edited is left untouched.
  TFakturaRecord copy = Invoice();
  FormToRecord(&copy);
  TEntityPrint* print = nullptr;
  if (!table->PrintRecordToPrint(this, "¦Faktura¦Invoice¦¦ " + std::to_string(copy.FakturaNr),
                                 &copy, false, print) ||
      !print)
    return;
  auto* preview = dynamic_cast<TPrint*>(print);
  // A print object that is not a preview window cannot be shown, and it is released here since
  // nobody else takes it over.
  if (!preview) {
    TdbView::FreeEntityPrint(print);
    return;
  }
  // An invoice that is neither locked nor cash can be looked at, but the preview's tools are
  // locked and lockText_ tells why. BtnEmailClick uses the same rule to refuse sending.
  if (copy.Laast == 0 && copy.BetalingsMate != FakturaBetaling::Kontant) {
    preview->ToolsLocked = true;
    preview->ToolWarning = lockText_;
  }
  preview->show();
  preview->raise();
}

void TFakturaEdit::BtnEmailClick() {
  TdBFaktura* table = Faktura();
  if (!table) return;
  TFakturaRecord copy = Invoice();
  // As for printing, the mail is made from the values on the screen, and the test below uses the
  // payment kind chosen there.
  FormToRecord(&copy);
  if (copy.Laast != 0 || copy.BetalingsMate == FakturaBetaling::Kontant) {
    table->EmailInvoice(this, copy);
    return;
  }
  FeMessage(LanText(table->Caption1) + " " + LanText(kFeNotLocked), TMsgDlgType::Warning);
}

// ---------------------------------------------------------------------------
// Lines

void TFakturaEdit::ReplaceLine(std::int32_t Fp, const std::string& Text) {
  std::int32_t row = -1;
  // The row is found by record number, not by position, so the right line is replaced even if rows
  // have moved. A line not in the list is added at the end.
  if (View1->FindFp(Fp, row))
    View1->SetLine(row, Text, Fp);
  else
    View1->AddLine(Text, Fp);
  View1->update();
}

void TFakturaEdit::View1ListDoubleClicked(std::int32_t, std::int32_t Fp) {
  if (!dBBestilling || Fp <= 0) return;
  std::string why;
  bool editable = LinesEditable(why);
  // A closed line is still opened after the message, so that it can be read. A line that is closed
  // only by the invoice's lock opens without a message, since Why is then empty.
  if (!why.empty()) FeMessage(why, TMsgDlgType::Information);
  auto order = std::make_unique<TBestillingRecord>();
  if (!dBBestilling->ReadAndLock(Fp, order.get())) return;
  // Held by another user: shown, not changed.
  if (!TdbView::IsLockedByMe(order.get())) editable = false;
  if (ReadOnly()) editable = false;
  // A line made for the invoice itself, with FraFakturering 1, has a simpler dialog than a line
  // that came from an ordinary order.
  if (order->FraFakturering == 1)
    EditOwnedLine(*order, editable);
  else
    EditOrdinaryLine(*order, editable);
  // Reached after a save, a cancel and a look at a closed line alike. The lock is tested anew
  // because it may have been released already or may belong to another user.
  if (TdbView::IsLockedByMe(order.get())) dBBestilling->UnlockRecord(order.get());
  UpdateSums();
}

bool TFakturaEdit::EditOwnedLine(TBestillingRecord& o, bool Editable) {
  auto* d = new TFakturerEditOwnedBestilling(this);
  // The dialog must live on after it is closed, because its fields are read afterwards. The
  // unique_ptr then frees it on every way out of the function, before the parent window would do
  // it.
  d->SetFreeOnClose(false);
  std::unique_ptr<TFakturerEditOwnedBestilling> keep(d);
  d->ETittel->SetStr(o.VareTekst.get());
  d->EAnt->SetStr(FloatShortText(4, o.AntallPakket));
  d->EEnhet->SetStr(o.Enhet.get());
  d->EPris->SetStr(FloatShortText(4, o.Pris));
  d->ERabatt->SetStr(FloatShortText(4, o.Rabatt));
  d->EOrdreNr->SetStr(o.OrdreNr.get());
  d->ELevAnmerk->SetStr(o.PakkeAnmerk.get());
  d->VareFp = o.VareFp;
  if (!Editable) d->MakeReadOnly();
  // OK in a dialog opened for reading only saves nothing, just like cancel.
  if (d->ShowModal() != mrOk || !Editable) return false;

  double quantity = 0, price = 0, discount = 0;
  ParseFloatText(d->EAnt->GetStr(), quantity);
  ParseFloatText(d->EPris->GetStr(), price);
  ParseFloatText(d->ERabatt->GetStr(), discount);
  o.Antall = quantity;
  o.AntallPakket = quantity;
  o.VareTekst.set(d->ETittel->GetStr());
  o.Enhet.set(d->EEnhet->GetStr());
  o.Pris = price;
  o.Rabatt = discount;
  o.OrdreNr.set(d->EOrdreNr->GetStr());
  o.PakkeAnmerk.set(d->ELevAnmerk->GetStr());
  o.Belop = FakturaLineNet(quantity, price, discount);
  auto item = std::make_unique<TVareRecord>();
  // The item is applied after the typed fields, so its name and unit replace those from the
  // dialog. Price and discount stay as confirmed, while the VAT comes from the item.
  if (d->VareFp > 0 && dBVare && dBVare->GetRecord(d->VareFp, item.get())) {
    FeCopyItemToLine(*item, o);
    o.MvaProsent = item->MvaProsent;
  } else {
    // No item: the line keeps the text, unit and price confirmed, and is
    // not stocked.
    o.VareFp = 0;
    o.AnnenVare = 1;
  }
  std::string text;
  if (!dBBestilling->SaveRecord(&o, LineList, text, 3)) return false;
  ReplaceLine(o.Header.RecNo, text);
  return true;
}

bool TFakturaEdit::EditOrdinaryLine(TBestillingRecord& o, bool Editable) {
  auto item = std::make_unique<TVareRecord>();
  std::memset(static_cast<void*>(item.get()), 0, sizeof *item);
  const bool haveItem = o.VareFp > 0 && dBVare && dBVare->GetRecord(o.VareFp, item.get());
  // Without an item, or with an item that has no positive weight, one unit counts as 1 kg. Writing
  // the test as a negation also catches a value that is not a number.
  double kgPerUnit = haveItem ? item->KgPrEnhet : 1.0;
  if (!(kgPerUnit > 0)) kgPerUnit = 1.0;
  o.KgPrEnhet = kgPerUnit;
  // A line that was not weighed gets its weight from the quantity: 10 packages at 4 kg give 40 kg.
  // These changes are in memory only, and nothing of them is stored if the dialog is cancelled.
  if (o.KgVeid == 0) o.Kg = o.AntallPakket * kgPerUnit;

  auto* d = new TFakturaEditBestilling(this, o);
  d->SetFreeOnClose(false);
  std::unique_ptr<TFakturaEditBestilling> keep(d);
  d->move(x() + 20, y() + 20);
  // The override needs user level 9 or higher, and a line with neither an EdiFp nor a FraktBrevFp.
  d->CAntOverride->setEnabled(CurrentUser.Level >= 9 && o.EdiFp <= 0 && o.FraktBrevFp <= 0);
  if (!Editable) d->MakeReadOnly();
  std::string exportUnit;
  if (haveItem) {
    switch (item->EksportEnhet) {
      case 0: exportUnit = LanText("¦Hoved-Enhet¦Main-Unit¦¦") + " = " + o.Enhet.get(); break;
      case 1: exportUnit = LanText("¦Enhet¦Unit¦¦") + " = KG"; break;
      case 2: exportUnit = LanText("¦Under-Enhet¦Sub-Unit¦¦") + " = " + item->SubUnitNavn.get(); break;
      default: break;
    }
  }
  d->LExportType->setText(QString::fromStdString(
      LanText("¦Enhet for eksport til regneskap¦Unit for economi system export¦Eining for eksport "
              "til rekenskap¦¦") +
      ": " + exportUnit));
  if (d->ShowModal() != mrOk || !Editable) return false;

  double discount = 0, vatPercent = 0;
  ParseFloatText(d->ERabatt->GetStr(), discount);
  ParseFloatText(d->EMVAProsent->GetStr(), vatPercent);
  // The dialog is asked for the quantity and price in main units, so Belop below multiplies two
  // figures for the same unit, whichever unit the price was typed in.
  o.AntallPakket = d->QuantityMainUnits();
  o.VareTekst.set(d->ETittel->GetStr());
  o.Pris = d->PricePerMainUnit();
  o.PrisFast = d->CPrisOverride->isChecked() ? 1 : 0;
  o.Rabatt = discount;
  o.MvaProsent = vatPercent;
  o.OrdreNr.set(d->EOrdreNr->GetStr());
  o.PakkeAnmerk.set(d->ELevAnmerk->GetStr());
  o.PrisEnhet = d->PrisEnhet();
  // The kg follow the quantity unless they were weighed or typed in kg.
  if (o.PrisEnhet == PrisEnhetKg) {
    double kg = 0;
    ParseFloatText(d->EAnt->GetStr(), kg);
    o.Kg = kg;
  } else if (o.KgVeid == 0) {
    o.Kg = o.AntallPakket * FakturaLineKgPerUnit(o.KgPrEnhet);
  }
  // The discount is a percentage: 10 units at 120 with a 10 percent discount give 120 * 10 * 0.9 =
  // 1080.
  o.Belop = o.Pris * o.AntallPakket * ((100.0 - o.Rabatt) / 100.0);
  o.MottattAv.set(FeUserName());
  o.Header.ChangeDate = TodayDayNumber();
  // The item's fields are copied only when another item was chosen, so a text edited by hand is
  // otherwise kept. The VAT typed in the dialog stays even when the item is replaced.
  if (d->VareEndret() && d->VareFp() > 0 && dBVare) {
    auto chosen = std::make_unique<TVareRecord>();
    if (dBVare->GetRecord(d->VareFp(), chosen.get())) FeCopyItemToLine(*chosen, o);
  }
  std::string text;
  if (!dBBestilling->SaveRecord(&o, LineList, text, 3)) return false;
  ReplaceLine(o.Header.RecNo, text);
  return true;
}

void TFakturaEdit::BtnAddClick() {
  if (!dBBestilling) return;
  std::string why;
  if (!LinesEditable(why)) {
    FeMessage(why.empty() ? LanText(kFeLocked) : why, TMsgDlgType::Information);
    return;
  }
  // The line points at the invoice by record number, so a new invoice must get one before the
  // dialog opens. If that fails, no line is made.
  if (Invoice().Header.RecNo <= 0 && !EnsureRecNo()) return;
  auto* d = new TFakturerNyOwnedBestilling(this);
  d->SetFreeOnClose(false);
  std::unique_ptr<TFakturerNyOwnedBestilling> keep(d);
  if (d->ShowModal() != mrOk) return;

  const TFakturaRecord& r = Invoice();
  const TVareRecord& item = d->Vare();
  double quantity = 0, price = 0, discount = 0, vatPercent = 0;
  ParseFloatText(d->EAnt->GetStr(), quantity);
  ParseFloatText(d->EPris->GetStr(), price);
  ParseFloatText(d->ERabatt->GetStr(), discount);
  ParseFloatText(d->EMVAPr->GetStr(), vatPercent);
  // The number and date on the screen go before those in the record, as they may have been changed
  // without being saved. The record's values are used when a box holds nothing above 0.
  const std::int32_t invoiceNo = EFakturaNr->GetInt() > 0 ? EFakturaNr->GetInt() : r.FakturaNr;
  double invoiceDate = DDatoFakturert->GetDate();
  if (!(invoiceDate > 0)) invoiceDate = r.FakturaDato;
  const std::string user = FeUserName();

  auto o = std::make_unique<TBestillingRecord>();
  dBBestilling->InitRecord(o.get());
  o->VareTekst.set("**" + d->EVare->GetStr() + "**");
  o->Enhet.set(d->EEnhet->GetStr());
  o->Lokasjon.set(item.Lokasjon.get());
  o->VareFp = item.Header.RecNo;
  // When no item was chosen its record number is 0; the line then points at no item and is marked
  // as other goods, the same state EditOwnedLine gives a line without an item.
  o->AnnenVare = item.Header.RecNo == 0 ? 1 : 0;
  o->KundeNavn.set(r.KundeNavn.get());
  o->KundeNr = r.KundeNr;
  o->MedlemFp = r.KundeFp;
  const double day = static_cast<double>(d->DDate->GetDayNumber());
  o->BestillingsDato = day;
  o->LeveringsDato = day;
  o->LevertDato = day;
  o->BestillingType = 3;
  // FakturertDag holds whole days, so a time in the invoice date is cut off: 45450.5 becomes
  // 45450.
  o->FakturertDag = static_cast<std::int32_t>(std::floor(invoiceDate));
  o->FakturaFp = r.Header.RecNo;
  o->FakturaNr = invoiceNo;
  o->Antall = quantity;
  o->AntallPakket = quantity;
  o->AntallForst = quantity;
  o->BestilltAv.set(user);
  o->LevertAv.set(user);
  o->FakturertAv.set(user);
  o->Anmerkning.set("Added " + DateText(true, true, NowDateTime()) + " by faktura " +
                    std::to_string(invoiceNo) + " user:" + user);
  o->Pris = price;
  o->Rabatt = discount;
  o->Belop = FakturaLineNet(quantity, price, discount);
  o->MvaProsent = vatPercent;
  o->OrdreNr.set(d->EOrdreNr->GetStr());
  o->PakkeAnmerk.set(d->ELevAnmerk->GetStr());
  // Marks the line as owned by the invoice. This decides which dialog opens on a double click, and
  // that BtnRemoveClick deletes the line instead of setting it free.
  o->FraFakturering = 1;
  std::string text;
  if (!dBBestilling->SaveRecord(o.get(), LineList, text, 3)) return;
  View1->AddLine(text, o->Header.RecNo);
  // The stock is reduced only after the line is saved, so a failed save takes no goods out.
  // BtnRemoveClick uses the same conversion to units, so adding and removing an unchanged line
  // cancel each other out.
  FeChangeStock(item.Header.RecNo, -FakturaStockUnits(quantity));
  View1->update();
  UpdateSums();
}

void TFakturaEdit::BtnRemoveClick() {
  if (!dBBestilling) return;
  // The record numbers are collected before anything is removed, since deleting rows from the list
  // during the loop would disturb a walk through its selection.
  const std::vector<std::int32_t> fps = FeSelectedFps(*View1);
  if (fps.empty()) {
    View1->RequireSelection(Caption());
    return;
  }
  std::string why;
  if (!LinesEditable(why)) {
    FeMessage(why.empty() ? LanText(kFeLocked) : why, TMsgDlgType::Information);
    return;
  }
  const std::string question = LanText("¦Fjerne¦Remove¦Fjerna¦¦") + " " +
                               std::to_string(fps.size()) + " " +
                               LanText("¦bestillinger fra faktura¦deliveries from invoice¦bestillingar frå faktura¦¦");
  if (FeMessage(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
  const std::int32_t invoiceFp = Invoice().Header.RecNo;
  for (const std::int32_t fp : fps) {
    auto o = std::make_unique<TBestillingRecord>();
    // A line that cannot be read, or that another user holds, is passed over and stays both on the
    // invoice and in the list; the others are still handled.
    if (!dBBestilling->ReadAndLock(fp, o.get())) continue;
    if (!TdbView::IsLockedByMe(o.get())) continue;
    // Only a line of this invoice is taken off it.
    if (o->FakturaFp != invoiceFp) {
      dBBestilling->UnlockRecord(o.get());
      continue;
    }
    bool removed = false;
    // An owned line exists only for this invoice and is deleted, with its goods put back in stock.
    // An ordinary line is an order of its own: it is only taken off the invoice, and its stock is
    // not changed.
    if (o->FraFakturering == 1) {
      // Deleted first: the stock comes back only for a line that is gone.
      const std::int32_t itemFp = o->VareFp;
      const std::int32_t units = FakturaStockUnits(o->AntallPakket);
      removed = dBBestilling->DeleteRecord(fp, 0, 0, 0, std::string());
      if (removed)
        FeChangeStock(itemFp, units);
      else
        dBBestilling->UnlockRecord(o.get());
    } else {
      o->FakturaFp = 0;
      o->FakturertAv.set(std::string());
      o->FakturaNr = 0;
      // Free to be invoiced again.
      o->FakturertDag = 0;
      removed = dBBestilling->WriteRecord(o.get());
      if (!removed) dBBestilling->UnlockRecord(o.get());
    }
    if (!removed) continue;
    // The row is looked up again for each line, because earlier deletions move the rows below:
    // after row 2 is gone, the former row 5 is row 4.
    std::int32_t row = -1;
    if (View1->FindFp(fp, row)) View1->DeleteLine(row);
  }
  View1->update();
  UpdateSums();
}

void TFakturaEdit::BtnRefakturerClick() {
  if (!dBBestilling) return;
  if (!View1->RequireSelection(Caption())) return;
  const std::vector<std::int32_t> fps = FeSelectedFps(*View1);
  const std::string question = LanText("¦Fakturere¦Invoice¦¦") + " " + std::to_string(fps.size()) +
                               " " + LanText("¦varelinjer på nytt¦items again¦¦");
  if (FeMessage(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
  const std::int32_t invoiceFp = Invoice().Header.RecNo;
  for (const std::int32_t fp : fps) {
    auto o = std::make_unique<TBestillingRecord>();
    if (!dBBestilling->ReadAndLock(fp, o.get())) continue;
    if (!TdbView::IsLockedByMe(o.get())) continue;
    if (o->FakturaFp != invoiceFp) {
      dBBestilling->UnlockRecord(o.get());
      continue;
    }
    // Text and invoice number are put aside before the record is changed, since the line that
    // stays and the copy both build on the original. "Pears" becomes "(1) Pears" on this invoice
    // and "(2) Pears" on the copy.
    const std::string t = o->VareTekst.get();
    const std::int32_t lineInvoiceNo = o->FakturaNr;
    // It stays on the invoice, owned by it.
    o->FraFakturering = 1;
    o->VareTekst.set("(1) " + t);
    std::string text;
    // The changed original is saved before the copy is made. If this fails, the lock is released
    // and no copy is written, so the goods cannot end up on two lines.
    if (!dBBestilling->SaveRecord(o.get(), LineList, text, 3)) {
      dBBestilling->UnlockRecord(o.get());
      continue;
    }
    ReplaceLine(fp, text);
    // A copy on no invoice, to be invoiced again.
    o->Header.RecNo = 0;
    o->Header.RecId = 0;
    o->Header.SysId = 0;
    o->Header.Flags = 1;
    o->Anmerkning.set(LanText("¦Fakturert på nytt, se faktura¦Invocied again, please see invoice¦¦") +
                      " " + std::to_string(lineInvoiceNo));
    o->VareTekst.set("(2) " + t);
    o->FakturaFp = 0;
    o->FakturertAv.set(std::string());
    o->FakturaNr = 0;
    o->FakturertDag = 0;
    // The copy is an ordinary line again, so removing it from a later invoice sets it free instead
    // of deleting it.
    o->FraFakturering = 0;
    dBBestilling->WriteRecord(o.get());
  }
  // The sums are not fetched again, since the original line keeps its amount on this invoice and
  // the copy belongs to none.
  View1->update();
  FeMessage(std::to_string(fps.size()) + " " +
                LanText("¦varelinjer kan faktureres på nytt¦items can be invoiced¦¦"),
            TMsgDlgType::Information);
}

// ---------------------------------------------------------------------------
// Registration

void RegisterFakturaEditScreens() { SetEditFormMaker<TFakturaEdit>(TdBFaktura::EditFormMaker()); }

// Registers the invoice form and its dialogs under their names, each with a function that makes
// one with sample values, so they can be opened without a stored invoice.
void RegisterFakturaEditFormsForLayout() {
  RegisterForm(
      "TFakturaEdit",
      [](QWidget* Owner) -> QWidget* {
        // The record and the table are static so that they are still there after the function
        // returns, while the form is in use. The invoice number is filled in, so RecordToForm does
        // not ask for the next one.
        static TFakturaRecord record{};
        record.Header.Flags = 1;
        record.Header.RecNo = 7;
        record.KundeNr = 101;
        record.KundeNavn.set("Fruktgrossisten AS");
        record.FakturaNr = 7;
        record.FakturaDato = 45450;
        record.BetalingsFrist = 14;
        // The sample sums agree with each other: 25 percent VAT on 1000 is 250, which gives 1250
        // in total.
        record.Netto = 1000;
        record.Mva = 250;
        record.Total = 1250;
        record.FakturaNavn.set("Fruktgrossisten AS");
        record.FakturaAdresse.set("Kaiveien 3\r\n5003 Bergen");
        static TdBFaktura table;
        auto* form = new TFakturaEdit(Owner, nullptr, &table, 0, &record, "Faktura");
        form->FormCreated();
        return form;
      },
      "A stored invoice");
  RegisterForm(
      "TFakturaEditBestilling",
      [](QWidget* Owner) -> QWidget* {
        static TBestillingRecord order{};
        order.Header.RecNo = 12;
        order.VareTekst.set("Aroma 4 kg");
        order.Enhet.set("KASSE");
        order.AntallPakket = 10;
        order.Pris = 120;
        order.MvaProsent = 15;
        order.AntSubUnits = 6;
        order.SubUnitNavn.set("POSE");
        order.KgPrEnhet = 4;
        // Matches the quantity and weight above, 10 units at 4 kg each.
        order.Kg = 40;
        return new TFakturaEditBestilling(Owner, order);
      },
      "An invoice line");
  RegisterForm(
      "TFakturerEditOwnedBestilling",
      [](QWidget* Owner) -> QWidget* { return new TFakturerEditOwnedBestilling(Owner); },
      "A line owned by the invoice");
  RegisterForm(
      "TFakturerNyOwnedBestilling",
      [](QWidget* Owner) -> QWidget* { return new TFakturerNyOwnedBestilling(Owner); },
      "A new line owned by the invoice");
  RegisterForm(
      "TFakturaSetDatoSentMottatt",
      [](QWidget* Owner) -> QWidget* { return new TFakturaSetDatoSentMottatt(Owner, 3); },
      "Sent and received days of chosen invoices");
}

#include "moc_FakturaEdit.cpp"
