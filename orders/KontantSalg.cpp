/*
 * Sells goods over the counter to a one-off customer and shows what has been sold. The sale
 * overview asks for name, address and day in a modal dialog and keeps name and address in its own
 * fields; its order lines are found again by the shared cash customer number and the name. Stock
 * is booked out when the line form first saves a line and booked back when the overview deletes
 * it. The invoice is written before the lines are linked to it, because the links need its record
 * number, and cancelling a new invoice undoes the links. The two other overviews read orders by
 * period and change none. In each overview building_ holds list requests back until the controls
 * they read exist.
 */
#include "orders/KontantSalg.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "orders/MyBestilling.h"
#include "orders/MyFaktura.h"
#include "orders/invoice/FakturaEditOpen.h"
#include "members/MyMedlem.h"
#include "products/MyVare.h"
#include "records/orders/BestillingRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// These tags tie each button to its case in FormMessage. They must differ from one another and
// from the tags the base form handles, since a tag matched here never reaches
// TdBForm::FormMessage.
constexpr int kKsTagFindVare = 2401;
constexpr int kKsTagAnnaVare = 2402;
constexpr int kKsTagSlett = 2403;
constexpr int kKsTagInvoice = 2404;
constexpr int kKsTagVisKunde = 2405;

constexpr int kKsNameChars = 40;

// The first and the last day of the month Day lies in.
std::int32_t KsFirstOfMonth(std::int32_t Day) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  return static_cast<std::int32_t>(EncodeDateValue(y, m, 1));
}

// Takes the day before the first of the next month, so the month's length and leap years need no
// table: in February it is 1 March less one, the 28th or 29th. December is answered directly, as m
// + 1 would be month 13.
std::int32_t KsLastOfMonth(std::int32_t Day) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  if (m == 12) return static_cast<std::int32_t>(EncodeDateValue(y, 12, 31));
  return static_cast<std::int32_t>(EncodeDateValue(y, m + 1, 1)) - 1;
}

std::int32_t KsFirstOfYear(std::int32_t Day) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  return static_cast<std::int32_t>(EncodeDateValue(y, 1, 1));
}

// An amount rounded to whole øre.
double KsOre(double V) { return std::round(V * 100) / 100; }

std::string KsUserName() { return TrimText(CurrentUser.Name.get()); }

}  // namespace

// ---------------------------------------------------------------------------
// TKontantSalgOppsett

TKontantSalgOppsett::TKontantSalgOppsett(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("KontantSalgOppsett");
  SetLanCaptions("Kontantsalg", "Cash sale", "Kontantsal");
  Panel1->hide();
  TFormBuilder f(this);
  DBestillt = NamedDate(f.Target(), "DBestillt", 0);
  f.Row("¦Dato¦Date¦Dato¦¦", DBestillt);
  EMottattAv = NamedEdit(f.Target(), "EMottattAv", f.CharWidth(kKsNameChars));
  EMottattAv->setMaxLength(kKsNameChars);
  f.Row("¦Kunde¦Customer¦Kunde¦¦", EMottattAv);
  MAddress = new QPlainTextEdit(f.Target());
  MAddress->setObjectName("MAddress");
  MAddress->setTabChangesFocus(true);
  MAddress->setMinimumSize(f.CharWidth(kKsNameChars), 64);
  f.Row("¦Adresse¦Address¦Adresse¦¦", MAddress);
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
  DBestillt->SetDayNumber(TodayDayNumber());
  BtnOK->setDefault(true);
  // The button carries no result of its own, so pressing it does not close the dialog; BtnOKClick
  // decides that and can refuse a name that is too short.
  BtnOK->SetModalResult(mrNone);
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

void TKontantSalgOppsett::BtnOKClick() {
  // The name is counted in characters, not bytes (ø and å are one each).
  if (QString::fromStdString(CustomerName()).size() < MinNameLength) {
    // Clears the result first, so the dialog stays open after the warning and the name can be
    // corrected.
    SetModalResult(mrNone);
    UiBridge().MessageDlg("Kundenavn ikke fyllt ut", TMsgDlgType::Warning, mbOK);
    EMottattAv->setFocus();
    return;
  }
  SetModalResult(mrOk);
  // Outside a modal run there is no loop waiting for the result, so the dialog is closed through
  // done() instead.
  if (!ShownModally()) done(mrOk);
}

// Trimmed before the length is tested, so surrounding spaces do not help a short name: "  Per  "
// counts as 3 characters and is refused, "Ola N" counts as 5 and passes.
std::string TKontantSalgOppsett::CustomerName() const { return TrimText(EMottattAv->GetStr()); }

// A separator is added only once something has been collected. Empty lines before the first text
// therefore vanish, while those between texts are kept: the lines "", "A", "", "B" become "A", CR
// LF, CR LF, "B".
std::string TKontantSalgOppsett::CustomerAddress() const {
  // The record keeps the lines separated by CR LF.
  std::string out;
  for (const QString& line : MAddress->toPlainText().split('\n')) {
    if (!out.empty()) out += "\r\n";
    out += line.toStdString();
  }
  return TrimText(out);
}

// A date field that gives no positive day number counts as today, so the caller gets a usable day
// even when the field has been emptied.
std::int32_t TKontantSalgOppsett::SaleDay() const {
  const std::int32_t day = DBestillt->GetDayNumber();
  return day > 0 ? day : TodayDayNumber();
}

// ---------------------------------------------------------------------------
// TKontantSalgOversikt

TKontantSalgOversikt::TKontantSalgOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  // The start dialog belongs to the main window, as the sale does not
  // exist yet.
  TKontantSalgOppsett dlg(Owner ? Owner->window() : nullptr);
  // Leaving here skips Build: the button pointers stay null and building_ stays true, so
  // RefreshList does nothing. Such an object is only good for asking Cancelled() and deleting,
  // which the registered screen function does.
  if (dlg.exec() != mrOk) {
    cancelled_ = true;
    return;
  }
  name_ = dlg.CustomerName();
  address_ = dlg.CustomerAddress();
  Build(dlg.SaleDay());
}

// Name is taken as it is, since the minimum length is tested only in the dialog. A Day of 0
// becomes today in Build.
TKontantSalgOversikt::TKontantSalgOversikt(QWidget* Owner, TdbView* Table,
                                           const std::string& Name, const std::string& Address,
                                           std::int32_t Day)
    : TdBForm(Owner, Table, TBareTag{}), name_(Name), address_(Address) {
  Build(Day);
}

// Shared by both constructors and run once. name_ must be set before the call, because the
// presets, the list request, the captions and the print title are all made from it.
void TKontantSalgOversikt::Build(std::int32_t Day) {
  SetFormName("KontantSalgOversikt");
  BtnFindVare = NamedMsgButton(this, "BtnFindVare", "Finn vare", "Find item", kKsTagFindVare, 90, 0);
  BtnAnnaVare =
      NamedMsgButton(this, "BtnAnnaVare", "Anna vare", "Other item", kKsTagAnnaVare, 90, 0);
  BtnSlett = NamedMsgButton(this, "BtnSlett", "Slett", "Delete", kKsTagSlett, 75, 0);
  BtnInvoice =
      NamedMsgButton(this, "BtnInvoice", "Lag faktura", "Make invoice", kKsTagInvoice, 90, 0);
  resize(std::max(width(), 860), std::max(height(), 420));
  // The presets a new line of this sale takes (the order table reads them).
  TBestillingPresets p;
  p.OrderDay = Day > 0 ? Day : TodayDayNumber();
  p.LastName = name_;
  p.Rabatt = 0;
  // Opened before InitOverview, so that a refresh asked for from there on is no longer turned away
  // by RefreshList.
  building_ = false;
  InitOverview(ListType, ListViewNo, 1, KontantKundeNr, 1, 1, name_, 0);
  TdBBestilling::SetPresets(View, p);
  SetLanCaptions("Kontantsalg til " + name_, "Cash sale to " + name_, "Kontantsal til " + name_);
  View->PrintTitle = "KONTANTSALG " + name_;
  View->PrintLayouts = "E";
  AllowDelete = true;
  HideDelete = false;
  AllowCopy = false;
  HideAddCopy = false;
  // Adding stays available in this overview, so the copy button is hidden by itself; the pointer
  // is tested because the form may have none.
  if (TBtnCopyRec) TBtnCopyRec->setVisible(false);
  AnchorAtCurrentSize(this);
}

// The arguments are ignored: the list of a sale is fixed by its customer name, whatever the caller
// passes.
void TKontantSalgOversikt::Create2(std::int16_t, std::int16_t, std::uint32_t, std::int32_t,
                                   std::int32_t, std::int32_t, const std::string&) {
  RefreshList();
}

void TKontantSalgOversikt::RefreshList() {
  if (building_ || !Table()) return;
  // The customer's name picks this sale's lines among the cash customer's.
  Table()->RequestView(ListType, ListViewNo, 1, KontantKundeNr, 1, 1, Utf8Left(name_, 60), *View);
}

std::string TKontantSalgOversikt::FilterText() { return TdBBestilling::FilterKontantSalg; }

void TKontantSalgOversikt::InitNewRecordForm(void* Record) {
  // The base fills the record first; the customer fields are set afterwards so that they override
  // whatever it put there. MedlemFp 0 means the line belongs to no member.
  TdBForm::InitNewRecordForm(Record);
  auto* o = static_cast<TBestillingRecord*>(Record);
  o->KundeNr = KontantKundeNr;
  o->MedlemFp = 0;
  o->KundeNavn.set(Utf8Left(name_, 60));
}

void TKontantSalgOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case kKsTagFindVare: BtnFindVareClick(); break;
    case kKsTagAnnaVare: BtnAnnaVareClick(); break;
    case kKsTagSlett: BtnSlettClick(); break;
    case kKsTagInvoice: BtnInvoiceClick(); break;
    default: TdBForm::FormMessage(Msg); break;
  }
}

void TKontantSalgOversikt::BtnFindVareClick() {
  // Adding orders from items is offered by the order table only, so with another table, or none,
  // the button does nothing.
  auto* orders = dynamic_cast<TdBBestilling*>(Table());
  if (!orders) return;
  orders->AddOrdersFromItems(this, "", View, Utf8Left(name_, 60), KontantKundeNr, 0,
                             BestillingCash);
}

// Prepares an order for something outside the item register and opens it in the edit form; nothing
// is stored here. AnnenVare 1 is also what makes BtnSlettClick leave the stock alone when the line
// is deleted.
void TKontantSalgOversikt::BtnAnnaVareClick() {
  auto* orders = dynamic_cast<TdBBestilling*>(Table());
  if (!orders) return;
  TBestillingRecord r{};
  orders->InitNewRecord(FilterText(), &r, View);
  r.BestillingType = BestillingCash;
  r.AnnenVare = 1;
  r.Antall = 1.0;
  r.Enhet.set("stk");
  r.KundeNr = KontantKundeNr;
  r.MedlemFp = 0;
  r.LevertDato = TodayDayNumber();
  r.KundeNavn.set(Utf8Left(name_, 60));
  orders->OpenEditFormForCopy(this, this, y() + 50, x() + 100, &r, "");
}

void TKontantSalgOversikt::BtnSlettClick() {
  if (!View->RequireSelection(windowTitle().toStdString()) || !Table()) return;
  const std::int32_t count = View->SelectedCount();
  if (UiBridge().MessageDlg("Slette " + std::to_string(count) + " varesalg",
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // The record numbers are gathered before anything is deleted. Removing a line moves those below
  // it, which would upset a walk through the selection by line number.
  std::vector<std::int32_t> fps;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp))
    if (fp > 0) fps.push_back(fp);
  for (const std::int32_t orderFp : fps) {
    TBestillingRecord o{};
    // An order that cannot be read and locked is passed over and stays in the grid, and the
    // remaining ones are still handled.
    if (!Table()->ReadAndLock(orderFp, &o)) continue;
    // The sold quantity goes back into the item's stock.
    if (o.VareFp > 0 && o.AnnenVare == 0 && dBVare)
      dBVare->ChangeStock(o.VareFp, TdBBestilling::StockUnits(o.Antall));
    if (!Table()->DeleteRecord(orderFp, 0, 0, 0, "")) {
      Table()->UnlockRecord(&o);
      continue;
    }
    // The line is looked up by record number at this point, because earlier removals may have
    // changed its position.
    std::int32_t at = -1;
    if (View->FindFp(orderFp, at)) View->DeleteLine(at);
  }
}

// Works on a freshly read and locked order, so the test of its present invoice and the write
// belong together. The callers make sure that Table() is there. With From and InvoiceFp both 15,
// an order on 0 or 15 is written, while one on 12 is unlocked unchanged.
void TKontantSalgOversikt::LinkOrder(std::int32_t Fp, std::int32_t From, std::int32_t InvoiceFp,
                                     std::int32_t InvoiceNo) {
  TBestillingRecord o{};
  if (Fp <= 0 || !Table()->ReadAndLock(Fp, &o)) return;
  // A line already on another invoice stays there.
  if (o.FakturaFp != 0 && o.FakturaFp != From && o.FakturaFp != InvoiceFp) {
    Table()->UnlockRecord(&o);
    return;
  }
  o.FakturaFp = InvoiceFp;
  o.FakturaNr = InvoiceNo;
  // The name of the invoicing user follows the link: taking the order off its invoice (InvoiceFp
  // 0) empties it along with the two numbers.
  o.FakturertAv.set(InvoiceFp > 0 ? Utf8Left(KsUserName(), 40) : std::string());
  // A failed write leaves the lock to be released here.
  if (!Table()->WriteRecord(&o)) Table()->UnlockRecord(&o);
}

QWidget* TKontantSalgOversikt::BtnInvoiceClick() {
  if (!Table() || !dBFaktura) return nullptr;
  TFakturaRecord f{};
  // True at the first press and again after a cancelled invoice, since InvoiceCancelled sets
  // invoiceFp_ back to 0. Otherwise the invoice already made is opened again.
  const bool made = invoiceFp_ <= 0;
  if (made) {
    dBFaktura->InitRecord(&f);
    const double now = NowDateTime();
    const std::int32_t today = TodayDayNumber();
    f.KundeNr = KontantKundeNr;
    f.FakturaDato = now;
    // A counter sale is settled on the spot, so the invoice is stored as paid and sent today, with
    // cash as the way of payment.
    f.Betalt = today;
    f.EngangsNavn.set(Utf8Left(name_, 40));
    f.LagetAv.set(Utf8Left(KsUserName(), 40));
    f.KundeNavn.set(Utf8Left(name_, 60));
    f.EngangsAdresse.set(Utf8Left(address_, 255));
    f.FakturaNr = dBFaktura->NextInvoiceNo();
    f.BetalingsMate = FakturaBetaling::Kontant;
    f.Sendt = today;
    f.Header.Flags |= RecFlagNew;
    // Keeps the record locked for the edit form, matching ReadAndLock in the other branch. A
    // record number above 0 is also required, since the order lines refer to the invoice by it.
    if (!dBFaktura->WriteKeepLock(&f) || f.Header.RecNo <= 0) {
      UiBridge().MessageDlg(LanText("¦Fakturaen kunne ikke lagres¦The invoice could not be "
                                    "saved¦Fakturaen kunne ikkje lagrast¦¦"),
                            TMsgDlgType::Error, mbOK);
      return nullptr;
    }
    invoiceFp_ = f.Header.RecNo;
  } else if (!dBFaktura->ReadAndLock(invoiceFp_, &f)) {
    UiBridge().MessageDlg(LanText("¦Fakturaen kunne ikke leses¦The invoice could not be "
                                  "read¦Fakturaen kunne ikkje lesast¦¦"),
                          TMsgDlgType::Error, mbOK);
    return nullptr;
  }
  // Goes through the whole grid at every press, not just the selection, so lines added after the
  // invoice was first made come onto it too. Lines without an order number are passed over by
  // LinkOrder.
  for (std::int32_t line = 0; line < View->LineCount(); ++line)
    LinkOrder(View->LineFp(line), invoiceFp_, invoiceFp_, f.FakturaNr);

  TFakturaEditEvents events;
  // The callbacks may run after this overview has been closed. The QPointer is then null and they
  // do nothing, where a plain this would point to a deleted object.
  QPointer<TKontantSalgOversikt> self(this);
  // Only a newly made invoice gets the cancel callback. Cancelling the edit of an older one must
  // leave its order lines linked.
  if (made)
    events.Cancelled = [self](const TFakturaRecord& Invoice) {
      if (self) self->InvoiceCancelled(Invoice);
    };
  events.Saved = [self](const TFakturaRecord& Invoice) {
    if (self && Invoice.Header.RecNo > 0) self->invoiceFp_ = Invoice.Header.RecNo;
  };
  QWidget* form = OpenFakturaEdit(this, View, f, made, events);
  if (form) form->move(x() + 60, y() + 30);
  return form;
}

void TKontantSalgOversikt::InvoiceCancelled(const TFakturaRecord& Invoice) {
  // Has to be worked out before invoiceFp_ is cleared, because that field is the fallback when the
  // record handed back has no number.
  const std::int32_t forgotten = Invoice.Header.RecNo > 0 ? Invoice.Header.RecNo : invoiceFp_;
  invoiceFp_ = 0;
  if (!Table()) return;
  for (std::int32_t line = 0; line < View->LineCount(); ++line) {
    TBestillingRecord o{};
    const std::int32_t fp = View->LineFp(line);
    // Tests each order with a plain read first, so just the orders on the forgotten invoice are
    // locked and written. LinkOrder repeats the test under the lock, in case the order has changed
    // meanwhile.
    if (fp <= 0 || !Table()->GetRecord(fp, &o) || o.FakturaFp != forgotten) continue;
    LinkOrder(fp, forgotten, 0, 0);
  }
}

// ---------------------------------------------------------------------------
// TKontantSalg

TKontantSalg::TKontantSalg(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                           std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TSmallOrderEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("KontantSalg");
  OrderGroup("¦Kontantsalg¦Cash sale¦Kontantsal¦¦");
  ItemRow(true, "EVare");
  QuantityRow();
  EPris = Amount("¦Pris¦Price¦Pris¦¦", &R::Pris, "EPris");
  ESum = WorkedOut("¦Sum¦Sum¦Sum¦¦", "ESum");
  LocationRow();
  NoteRow();
  SetLanCaptions("Kontantsalg", "Cash sale", "Kontantsal");
  TBestillingRecord& r = Rec();
  // Record number 0 marks an order that has not been stored yet. It is noted now because EditDone
  // runs after the save and could no longer tell from the record.
  newSale_ = r.Header.RecNo == 0;
  r.BetalingsType = BetalingKontant;
  // On an invoiced line the item may no longer be exchanged.
  if (r.FakturaFp > 0) BtnFindVare->setEnabled(false);
  EPris->SetEditable(false);
  // The price field is locked, so of the two factors only the quantity can be typed. textEdited
  // fires for the user's typing, not when the program sets the text.
  connect(EAntall, &QLineEdit::textEdited, this, [this] { Recalc(); });
  FinishLayout();
}

// Uses the same rounding as AfterRead, which stores the amount: 1.3 at 19.99 is 25.987 and shows
// as 25.99.
void TKontantSalg::Recalc() { ESum->SetFloat(KsOre(EAntall->GetFloat() * EPris->GetFloat())); }

void TKontantSalg::OKBtnClick(QObject* Sender) {
  // Tests the quantity as whole stock units, not as typed: 0.5 rounds to the even 0 and is
  // refused, while 1.5 becomes 2 and passes. A read-only form skips the test, so it can be closed
  // whatever it shows.
  if (!ReadOnly() && TdBBestilling::StockUnits(EAntall->GetFloat()) < 1) {
    UiBridge().MessageDlg("Antall bestillt er " + EAntall->GetStr(), TMsgDlgType::Warning, mbOK);
    EAntall->setFocus();
    return;
  }
  TSmallOrderEdit::OKBtnClick(Sender);
}

void TKontantSalg::AfterRead(TBestillingRecord& r) {
  // Sold and delivered now: the whole quantity is packed; the seller is the
  // one who took the order.
  r.AntallPakket = r.Antall;
  // Fills the seller only when blank, so a name already there survives a later edit. It must come
  // before the next line, which copies it to BestilltAv.
  if (TrimText(r.LevertAv.get()).empty()) r.LevertAv.set(Utf8Left(KsUserName(), 40));
  r.BestilltAv = r.LevertAv;
  r.LeveringsDato = NowDateTime();
  r.BetalingsType = BetalingKontant;
  r.Belop = KsOre(r.Antall * r.Pris);
}

void TKontantSalg::EditDone(int Cancelled) {
  // A cancelled edit books nothing and leaves newSale_ set. An order that was already stored when
  // the form opened books nothing here either.
  if (Cancelled != 0 || !newSale_) return;
  newSale_ = false;
  // The first save of the sale takes its quantity out of the stock, once.
  if (auto* t = dynamic_cast<TdBBestilling*>(Table())) t->BookStockChange(Rec(), 0.0);
}

// ---------------------------------------------------------------------------
// TBestillingKontantView

TBestillingKontantView::TBestillingKontantView(QWidget* Owner, const TScreenArgs& Args)
    : TBestillingKontantView(Owner, Args.Table, Args.ViewNo, Args.P3, Args.P4) {}

// Days of 0 or less give the current month, from its first to its last day, and a view number of 0
// or less gives view 7.
TBestillingKontantView::TBestillingKontantView(QWidget* Owner, TdbView* Table,
                                               std::int16_t ViewNo, std::int32_t FromDay,
                                               std::int32_t ToDay)
    : TdBForm(Owner, Table, TBareTag{}), viewNo_(ViewNo > 0 ? ViewNo : 7) {
  SetFormName("BestillingKontantView");
  TFilterRow row(TopPanel, "FilterRow", 34, 900);
  row.Period(Date1, Date2);
  // The order of the choices matters, as the index itself goes to the server as the payment
  // filter: 0 blank, 1 invoice, 2 cash, 3 card.
  CBPaymentType = row.Choices("CBPaymentType", {" ", "¦Faktura¦Invoice¦¦", "¦Kontant¦Cash¦¦",
                                                "¦Kort¦Card¦¦"},
                              90);
  BtnUpdate = row.Button("BtnUpdate", "Oppdater", "Refresh", "Oppdater");
  row.Stretch();
  row.Finish();
  TopPanel->setFixedHeight(66);
  const std::int32_t today = TodayDayNumber();
  Date1->SetDayNumber(FromDay > 0 ? FromDay : KsFirstOfMonth(today));
  Date2->SetDayNumber(ToDay > 0 ? ToDay : KsLastOfMonth(today));
  CBPaymentType->setCurrentIndex(0);
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { BtnUpdateClick(); });
  // Connected after the first index is set, so that setting it does not ask for the list; later
  // choices refresh at once.
  connect(CBPaymentType, &QComboBox::currentIndexChanged, this, [this] { BtnUpdateClick(); });
  resize(std::max(width(), 900), std::max(height(), 480));
  building_ = false;
  InitOverview(ListType, viewNo_, 1, 0, Date1->GetDayNumber(), Date2->GetDayNumber(), "", 0);
  SetLanCaptions("Oversikt kontantomsetning", "View cash sales", "Oversikt kontantomsetnad");
  View->PrintLayouts = "WE";
  AllowAdd = false;
  AllowDelete = false;
  AllowDocuments = false;
  HideAddCopy = true;
  HideDelete = true;
  HideDocuments = true;
  AnchorAtCurrentSize(this);
}

void TBestillingKontantView::Create2(std::int16_t, std::int16_t, std::uint32_t, std::int32_t,
                                     std::int32_t, std::int32_t, const std::string&) {
  BtnUpdateClick();
}

void TBestillingKontantView::BtnUpdateClick() {
  if (building_ || !Table()) return;
  // currentIndex() is -1 when nothing is chosen, which is sent as 0, the same as the blank choice.
  Table()->RequestView(ListType, viewNo_, 1, std::max(CBPaymentType->currentIndex(), 0),
                       Date1->GetDayNumber(), Date2->GetDayNumber(), "", *View);
  if (View->LineCount() > 0) View->AddSumLines();
}

// ---------------------------------------------------------------------------
// TBestillingVisSalg

TBestillingVisSalg::TBestillingVisSalg(QWidget* Owner, const TScreenArgs& Args)
    : TBestillingVisSalg(Owner, Args.Table, Args.ViewType, Args.ViewNo, Args.P1, Args.P2, Args.P3,
                         Args.P4) {}

// Type, number and mask of 0 fall back to the defaults. Without days the period runs from 1
// January to the end of the current month.
TBestillingVisSalg::TBestillingVisSalg(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                       std::int16_t ViewNo, std::uint32_t P1, std::int32_t ItemFp,
                                       std::int32_t FromDay, std::int32_t ToDay)
    : TdBForm(Owner, Table, TBareTag{}),
      viewType_(ViewType > 0 ? ViewType : ListType),
      viewNo_(ViewNo > 0 ? ViewNo : ListViewNo),
      p1_(P1 > 0 ? P1 : 1),
      itemFp_(ItemFp) {
  SetFormName("BestillingVisSalg");
  TFilterRow row(TopPanel, "FilterRow", 34, 900);
  row.Period(Date1, Date2);
  BtnUpdate = row.Button("BtnUpdate", "Oppdater", "Refresh", "Oppdater");
  row.Label("Antall", "Count", "Tal");
  EAnt = row.ReadOnlyEdit("EAnt", 70);
  row.Label("Sum", "Sum", "Sum");
  ESum = row.ReadOnlyEdit("ESum", 90);
  row.Label("Snitt", "Average", "Snitt");
  ESnitt = row.ReadOnlyEdit("ESnitt", 70);
  row.Stretch();
  row.Finish();
  TopPanel->setFixedHeight(66);
  BtnVisKunde = NamedMsgButton(this, "BtnVisKunde", "Vis Kunde", "Show Customer", kKsTagVisKunde,
                               90, 0);
  const std::int32_t today = TodayDayNumber();
  Date1->SetDayNumber(FromDay > 0 ? FromDay : KsFirstOfYear(today));
  Date2->SetDayNumber(ToDay > 0 ? ToDay : KsLastOfMonth(today));
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { BtnUpdateClick(); });
  // A new from date may be asked for again.
  connect(Date1, &QLineEdit::textEdited, this, [this] {
    if (building_) return;
    // Remembered as well as shown on the button, because FormShow sets the button's state anew
    // from this flag. A changed to date is simply read along with the from date at the next
    // refresh.
    fromChanged_ = true;
    BtnUpdate->setEnabled(true);
  });
  View->OnListChanged = [this](TView*) { ViewListChanged(); };
  resize(std::max(width(), 900), std::max(height(), 480));
  building_ = false;
  InitOverview(viewType_, viewNo_, p1_, itemFp_, Date1->GetDayNumber(), Date2->GetDayNumber(), "",
               0);
  SetLanCaptions("Oversikt solgte varer", "View sold items", "Oversikt selde varer");
  View->PrintLayouts = "WE";
  AllowAdd = false;
  AllowCopy = false;
  AllowDelete = false;
  AllowDocuments = false;
  HideAddCopy = true;
  HideDelete = true;
  HideDocuments = true;
  BtnUpdate->setEnabled(false);
  AnchorAtCurrentSize(this);
}

// The arguments are ignored in favour of the stored view values and the two date fields. That is
// why BtnUpdateClick can pass 0 for both days.
void TBestillingVisSalg::Create2(std::int16_t, std::int16_t, std::uint32_t, std::int32_t,
                                 std::int32_t, std::int32_t, const std::string&) {
  if (building_ || !Table()) return;
  Table()->RequestView(viewType_, viewNo_, p1_, itemFp_, Date1->GetDayNumber(),
                       Date2->GetDayNumber(), "", *View);
  // Called directly too, so the totals match the new list even if the view reports no change.
  ViewListChanged();
}

void TBestillingVisSalg::BtnUpdateClick() {
  Create2(viewType_, viewNo_, p1_, itemFp_, 0, 0, "");
  fromChanged_ = false;
  BtnUpdate->setEnabled(false);
}

void TBestillingVisSalg::FormShow() {
  TdBForm::FormShow();
  BtnUpdate->setEnabled(fromChanged_);
}

void TBestillingVisSalg::ViewListChanged() {
  double count = 0, sum = 0;
  for (std::int32_t line = 0; line < View->LineCount(); ++line) {
    // Foot lines are left out, since sums shown there would be counted a second time.
    if (View->IsFootLine(line)) continue;
    count += View->CellInt(line, 5);
    sum += View->CellFloat(line, 7);
  }
  EAnt->SetStr(FloatShortText(0, count));
  ESum->SetStr(FloatText(2, KsOre(sum)));
  // The average is per unit sold, not per line: 2 for 40.00 and 1 for 50.00 give 90.00 / 3 =
  // 30.00. With no count it shows 0.00 instead of dividing by zero.
  ESnitt->SetStr(FloatText(2, count > 0 ? KsOre(sum / count) : 0.0));
}

QWidget* TBestillingVisSalg::BtnVisKundeClick() {
  if (!View->RequireOneSelected(windowTitle().toStdString()) || !Table() || !dBMedlem)
    return nullptr;
  std::int32_t line = -1, fp = 0;
  if (!View->NextSelectedFp(line, fp)) return nullptr;
  TBestillingRecord o{};
  // A sale without a member, as the cash sales made in this overview's sister screen are, has
  // nobody to show, so nothing opens.
  if (!Table()->GetRecord(fp, &o) || o.MedlemFp <= 0) return nullptr;
  TRecordEditForm* f = dBMedlem->OpenEditFormByFp(this, o.MedlemFp, y() + 60, x() + 60, "");
  auto* w = dynamic_cast<QWidget*>(f);
  if (w) w->show();
  return w;
}

void TBestillingVisSalg::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == kKsTagVisKunde)
    BtnVisKundeClick();
  else
    TdBForm::FormMessage(Msg);
}

// ---------------------------------------------------------------------------
// Registration

void RegisterKontantSalgScreens() {
  RegisterScreen("TKontantSalgOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // The constructor used here runs the start dialog, so this call waits until the user has
    // answered it.
    QWidget* w = NewOverview<TKontantSalgOversikt>(Owner, a, dBBestilling, "TKontantSalgOversikt");
    auto* sale = dynamic_cast<TKontantSalgOversikt*>(w);
    if (sale && sale->Cancelled()) {
      // Cancel in the start dialog: no sale, nothing opens.
      delete sale;
      return nullptr;
    }
    return w;
  });
  RegisterScreen("TBestillingKontantView", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TBestillingKontantView>(Owner, a, dBBestilling, "TBestillingKontantView");
  });
  RegisterScreen("TBestillingVisSalg", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TBestillingVisSalg>(Owner, a, dBBestilling, "TBestillingVisSalg");
  });
}

namespace {

// Made at the first call and then shared by the forms below. It is not deleted here, so it
// outlasts each of them.
TdBBestilling& KsLayoutTable() {
  static TdBBestilling* table = new TdBBestilling(nullptr);
  return *table;
}

}  // namespace

void RegisterKontantSalgFormsForLayout() {
  RegisterForm(
      "TKontantSalgOppsett",
      [](QWidget* Owner) -> QWidget* { return new TKontantSalgOppsett(Owner); },
      "the start of a cash sale");
  RegisterForm(
      "TKontantSalgOversikt",
      [](QWidget* Owner) -> QWidget* {
        // Uses the constructor without the dialog, which would otherwise stop and wait for an
        // answer. Day 0 means today.
        return new TKontantSalgOversikt(Owner, &KsLayoutTable(), "Kari Nordmann", "", 0);
      },
      "the lines of a cash sale");
  RegisterForm(
      "TBestillingKontantView",
      [](QWidget* Owner) -> QWidget* {
        return new TBestillingKontantView(Owner, &KsLayoutTable(), 7, 0, 0);
      },
      "the cash turnover");
  RegisterForm(
      "TBestillingVisSalg",
      [](QWidget* Owner) -> QWidget* {
        return new TBestillingVisSalg(Owner, &KsLayoutTable(), TBestillingVisSalg::ListType,
                                      TBestillingVisSalg::ListViewNo, 1, 0, 0, 0);
      },
      "the sales of an item");
}

#include "moc_KontantSalg.cpp"
