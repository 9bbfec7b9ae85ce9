/*
 * Runs the direct-sale window, in which one member is chosen, order lines are added for that
 * member and the lines are invoiced together. A short timer opens the member search once the
 * window is built, and SetMember then rebuilds the list and stores the presets that new lines
 * start from. The add, delete and invoice steps work on the order table behind the view, and
 * several return early until memberFp_ holds a member. invoiceFp_ remembers the invoice made from
 * this window, so a later press on the invoice button reopens it instead of making another.
 */
#include "orders/DirekteSalgOversikt.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "orders/BestillingCalc.h"
#include "orders/MyBestilling.h"
#include "orders/MyFaktura.h"
#include "orders/invoice/FakturaEditOpen.h"
#include "products/MyVare.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/FakturaRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// The lines of the first list, before a member is chosen: a customer
// record number that belongs to nobody.
constexpr std::int32_t kNoMember = 99999;

}  // namespace

// Builds the buttons before the list, then fills the list with a customer number that matches
// nobody, so the view is fully set up before a member is known. SetMember later repeats the list
// setup with the real member.
TDirekteSalgOversikt::TDirekteSalgOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  SetFormName("DirekteSalgOversikt");
  setObjectName("DirekteSalgOversikt");
  TFilterRow row(TopPanel, "ButtonRow", 34, 700);
  BtnFindVare = row.Button("BtnFindVare", "Finn vare", "Find item", "Finn vare");
  BtnAnnaVare = row.Button("BtnAnnaVare", "Anna vare", "Other item", "Anna vare");
  BtnSlett = row.Button("BtnSlett", "Slett", "Delete", "Slett");
  MyBitBtn1 = row.Button("MyBitBtn1", "Utlev.Seddel", "Delivery note", "Utlev.Setel");
  BtnInvoice = row.Button("BtnInvoice", "Lag faktura", "Make invoice", "Lag faktura");
  row.Finish();
  TopPanel->setFixedHeight(66);
  connect(BtnFindVare, &QPushButton::clicked, this, [this] { BtnFindVareClick(); });
  connect(BtnAnnaVare, &QPushButton::clicked, this, [this] { BtnAnnaVareClick(); });
  connect(BtnSlett, &QPushButton::clicked, this, [this] { BtnSlettClick(); });
  connect(MyBitBtn1, &QPushButton::clicked, this, [this] { BtnUtlevSeddelClick(); });
  connect(BtnInvoice, &QPushButton::clicked, this, [this] { BtnInvoiceClick(); });

  InitOverview(BestillingView::SalesListType, BestillingView::DirectSaleLines,
               BestillingView::SalesListMask, kNoMember, 0, TodayDayNumber(), "", 0);
  View->PrintLayouts = "E";
  AllowCopy = false;
  AllowDelete = false;
  HideAddCopy = false;
  SetLanCaptions("Direkte salg til kunde", "Direct sale to customer", "Direkte sal til kunde");

  TimerShowMedlemSearch = new QTimer(this);
  TimerShowMedlemSearch->setObjectName("TimerShowMedlemSearch");
  TimerShowMedlemSearch->setInterval(100);
  TimerShowMedlemSearch->setSingleShot(true);
  // The search runs from the event loop and not inside the constructor, because it may end in
  // close(), which needs a finished window.
  connect(TimerShowMedlemSearch, &QTimer::timeout, this, [this] { TimerShowMedlemSearchTimer(); });
  TimerShowMedlemSearch->start();
}

std::string TDirekteSalgOversikt::FilterText() { return TdBBestilling::FilterDirekteSalg; }

void TDirekteSalgOversikt::TimerShowMedlemSearchTimer() {
  TimerShowMedlemSearch->stop();
  // The window can be destroyed while the search is open, so the members are read afterwards only
  // if this guarded pointer is still set.
  QPointer<TDirekteSalgOversikt> self(this);
  const bool chosen = SearchMemberRecord(
      this, dBMedlem, memberFp_,
      [this](const TMedlemRecord* Chosen) {
        if (Chosen) SetMember(Chosen->Header.RecNo);
      },
      "A");
  // A direct sale is always to a member: without one the overview closes.
  if (self && (!chosen || memberFp_ <= 0)) close();
}

// Returns false before anything is changed when the number is not positive or the member cannot be
// read, so the previous member and list stay in place. Otherwise the list is created first and the
// presets are put on the view after it.
bool TDirekteSalgOversikt::SetMember(std::int32_t MedlemFp) {
  TMedlemRecord m{};
  if (MedlemFp <= 0 || !dBMedlem || !dBMedlem->GetRecord(MedlemFp, &m)) return false;
  memberFp_ = MedlemFp;
  Create2(BestillingView::SalesListType, BestillingView::DirectSaleLines,
          BestillingView::SalesListMask, memberFp_, 0, TodayDayNumber(), "");
  TBestillingPresets p;
  p.KundeNr = m.MedlemsNr;
  // Order day and delivery day are both today, since the goods are handed over at the sale.
  p.OrderDay = TodayDayNumber();
  p.DeliveryDay = TodayDayNumber();
  p.MedlemFp = memberFp_;
  p.LastName = TrimText(m.EtterNavn.get());
  p.FirstName = TrimText(m.ForNavn.get());
  p.Extra = CurrentUser.Name.get();
  p.SalesOrg = TrimText(m.SalgsOrg.get());
  p.Rabatt = m.RabattDirekte;
  TdBBestilling::SetPresets(View, p);
  const std::string shown = DirectSaleMemberText(m);
  SetLanCaptions("Direktesalg til " + shown, "Direct sale to " + shown, "Direktesal til " + shown);
  View->PrintTitle = "UTLEVERINGSSEDDEL " + shown;
  return true;
}

// The form's general add and delete commands take the same path as the buttons, so the member
// check and the delete confirmation apply to them too.
void TDirekteSalgOversikt::DoAdd() { BtnFindVareClick(); }

void TDirekteSalgOversikt::DoDelete() { BtnSlettClick(); }

void TDirekteSalgOversikt::BtnFindVareClick() {
  auto* orders = dynamic_cast<TdBBestilling*>(Table());
  // The member is read again on each click, so the sales organisation, name and customer number
  // come from the stored record and not from the presets.
  TMedlemRecord m{};
  if (!orders || memberFp_ <= 0 || !dBMedlem || !dBMedlem->GetRecord(memberFp_, &m)) return;
  orders->AddOrdersFromItems(this, MemberItemSearchSalesOrg(m.MedlemType.get(), m.SalgsOrg.get()),
                             View, TrimText(m.EtterNavn.get()) + " " + TrimText(m.ForNavn.get()),
                             m.MedlemsNr, memberFp_, BestillingDirect);
}

void TDirekteSalgOversikt::BtnAnnaVareClick() {
  auto* orders = dynamic_cast<TdBBestilling*>(Table());
  if (!orders) return;
  // The buffer takes the larger of the struct size and the table's own record size, so a table
  // with longer records does not write past the end. The vector also starts it zeroed.
  std::vector<char> buffer(std::max<std::size_t>(sizeof(TBestillingRecord),
                                                 static_cast<std::size_t>(orders->RecordSize)));
  auto& r = *reinterpret_cast<TBestillingRecord*>(buffer.data());
  if (!orders->InitNewRecord(FilterText(), &r, View)) return;
  const TBestillingPresets p = TdBBestilling::PresetsOf(View);
  // These values must come after InitNewRecord, which fills the record; set earlier, they could be
  // overwritten.
  r.BestillingType = BestillingDirect;
  r.AnnenVare = 1;
  r.Antall = 1.0;
  r.Enhet.set("stk");
  r.LevertDato = TodayDayNumber();
  r.KundeNr = p.KundeNr;
  r.KundeNavn.set(Utf8Left(p.LastName + " " + p.FirstName, 60));
  orders->OpenEditFormForCopy(this, this, FormTop() + 50, FormLeft() + 100, &r, "");
}

void TDirekteSalgOversikt::BtnSlettClick() {
  auto* orders = dynamic_cast<TdBBestilling*>(Table());
  if (!orders || !View->RequireSelection("¦Slett¦Delete¦Sletta¦¦")) return;
  if (LanMessageDlg(this, "Slette " + std::to_string(View->SelectedCount()) + " varesalg",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // The keys are collected before anything is deleted, because deleting a line moves those below
  // it and would upset the walk through the selection.
  std::vector<std::int32_t> fps;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp))
    if (fp > 0) fps.push_back(fp);
  for (const std::int32_t orderFp : fps) {
    TBestillingRecord o{};
    // An order that cannot be read is left alone.
    if (!orders->GetRecord(orderFp, &o)) continue;
    TVareRecord v{};
    if (o.VareFp > 0 && dBVare && dBVare->ReadAndCheckLock(o.VareFp, &v)) {
      // Deleting a sale puts its quantity back in stock, on an item record read with its lock. If
      // the write fails, the lock is released explicitly.
      v.PaaLager += TdBBestilling::StockUnits(o.Antall);
      if (!dBVare->WriteRecord(&v)) dBVare->UnlockRecord(&v);
    }
    if (!orders->DeleteRecord(orderFp, 0, 0, 0, "")) continue;
    std::int32_t at = -1;
    if (View->FindFp(orderFp, at)) View->DeleteLine(at);
  }
  View->update();
}

void TDirekteSalgOversikt::BtnUtlevSeddelClick() {
  View->UnselectAll();
  if (Table()) Table()->ShowPrintDialog(this, true);
}

// Ties every line in the view, selected or not, to the invoice, or frees them all when Invoice is
// null. Record number, invoice number and user name are set or cleared together so they always
// agree.
void TDirekteSalgOversikt::LinkLines(const TFakturaRecord* Invoice) {
  auto* orders = dynamic_cast<TdBBestilling*>(Table());
  if (!orders) return;
  for (std::int32_t i = 0; i < View->LineCount(); ++i) {
    const std::int32_t fp = View->LineFp(i);
    TBestillingRecord o{};
    // Lines that cannot be read with their lock are skipped.
    if (fp <= 0 || !orders->ReadAndCheckLock(fp, &o)) {
      orders->UnlockRecord(&o);
      continue;
    }
    o.FakturaFp = Invoice ? Invoice->Header.RecNo : 0;
    o.FakturaNr = Invoice ? Invoice->FakturaNr : 0;
    o.FakturertAv.set(Invoice ? CurrentUser.Name.get() : std::string());
    if (!orders->WriteRecord(&o)) orders->UnlockRecord(&o);
  }
}

void TDirekteSalgOversikt::BtnInvoiceClick() {
  if (!dBFaktura || memberFp_ <= 0) return;
  TMedlemRecord m{};
  if (!dBMedlem || !dBMedlem->GetRecord(memberFp_, &m)) return;
  std::vector<char> buffer(std::max<std::size_t>(sizeof(TFakturaRecord),
                                                 static_cast<std::size_t>(dBFaktura->RecordSize)));
  auto& f = *reinterpret_cast<TFakturaRecord*>(buffer.data());
  // A positive invoiceFp_ means an invoice already exists; it is then read with its lock, and its
  // number and customer fields are left as stored.
  const bool isNew = invoiceFp_ <= 0;
  if (isNew) {
    dBFaktura->InitRecord(&f);
    f.KundeNr = m.MedlemsNr;
    f.FakturaDato = TodayDayNumber();
    f.LagetAv.set(CurrentUser.Name.get());
    f.KundeNavn.set(TrimText(m.EtterNavn.get()) + " " + TrimText(m.ForNavn.get()));
    f.FakturaNr = dBFaktura->NextInvoiceNo();
    f.BetalingsMate = FakturaBetaling::Giro;
    f.FakturaNavn.set(MedlemInvoiceName(m));
    f.FakturaAdresse.set(MedlemInvoiceAddress(m));
    f.KundeFp = memberFp_;
    // Written once, its lock kept while its form is open: the number it
    // gets links the lines.
    if (!dBFaktura->WriteKeepLock(&f) || f.Header.RecNo <= 0) {
      LanMessageDlg(this,
                    "¦Fakturaen kunne ikke lagres¦The invoice could not be stored¦Fakturaen kunne "
                    "ikkje lagrast¦¦",
                    TMsgDlgType::Error, mbOK);
      return;
    }
    invoiceFp_ = f.Header.RecNo;
  } else if (!dBFaktura->ReadAndCheckLock(invoiceFp_, &f)) {
    dBFaktura->UnlockRecord(&f);
    return;
  }
  // Linking needs the record number, which a new invoice has only after the write above. On a
  // reopened invoice it also picks up lines added since the last time.
  LinkLines(&f);
  TFakturaEditEvents events;
  // Only a new invoice gets these handlers, so cancelling the form of a reopened one leaves its
  // lines linked.
  if (isNew) {
    // The handlers hold a guarded pointer because the edit form may report back after this window
    // is gone.
    QPointer<TDirekteSalgOversikt> self(this);
    events.Cancelled = [self](const TFakturaRecord&) {
      if (!self) return;
      // A cancelled new invoice is forgotten and its lines freed.
      self->invoiceFp_ = 0;
      self->LinkLines(nullptr);
    };
    events.Saved = [self](const TFakturaRecord& Saved) {
      if (self && Saved.Header.RecNo > 0) self->invoiceFp_ = Saved.Header.RecNo;
    };
  }
  QWidget* form = OpenFakturaEdit(this, View, f, isNew, events);
  if (form) form->move(x() + 60, y() + 30);
}

#include "moc_DirekteSalgOversikt.cpp"
