/*
 * Turns order text from the clipboard into review grids, and the reviewed grid lines into saved
 * customer orders or a producer announcement. A paste is sorted by layout: a purchase order fills
 * one review form, a delivery list one form per producer. Each grid line carries two numbers
 * beside its cells: the item's record number, looked up when the line is added, and a tag with the
 * order made from it. Later steps rely on those two numbers rather than on the visible text.
 * Customer, item and order tables are reached through shared table objects, which are tested for
 * null before use.
 */
#include "orders/import/BestillingImportPasteOrdre.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "deliveries/MyLevering.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "orders/BestillingCalc.h"
#include "orders/BestillingOversikt.h"
#include "orders/MyBestilling.h"
#include "orders/edi/EdiLineDialogs.h"
#include "orders/import/OrderImportText.h"
#include "products/MyVare.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

std::string L(std::string_view Text) { return LanText(Text); }

// The headings stand in the same order as TColumn, from position to OK, and AddOrderLine writes
// its cells in that order too. A column moved in one of the three must be moved in all of them.
constexpr const char* kColumns =
    "JS0408Pos\r\nJS0409¦Antall¦Ordered¦¦\r\nAS0412¦Enhet¦Unit¦¦\r\nJS0610¦Varenr¦ItemNo¦¦\r\n"
    "AS1020¦Vare¦Item¦¦\r\nDS0810¦Leveres¦Deliver¦¦\r\nAS0412¦Referanse¦Order ref¦¦\r\nAF04OK";

// The view numbers the orders and the announcements are listed with.
constexpr std::int16_t kOrderOverviewType = 1002;
constexpr std::int16_t kOrderView = 1009;
constexpr std::int16_t kAnnouncementType = 1013;
constexpr std::int16_t kAnnouncementView = 1;

// Joins the cells with CR LF between them and none at the end, so three texts give two separators.
// An empty text still takes its place, which keeps the later cells in their columns.
std::string Cells(const std::vector<std::string>& Texts) {
  std::string line;
  for (std::size_t i = 0; i < Texts.size(); ++i) line += (i ? "\r\n" : "") + Texts[i];
  return line;
}

// Day 0 or below means no date and gives an empty cell.
std::string DayText(std::int32_t Day) { return Day > 0 ? DateText(false, true, Day) : std::string(); }

template <class TRec>
std::unique_ptr<TRec> Cleared() {
  // The byte-wise clearing also zeroes padding, and it overwrites whatever a constructor set, so
  // TRec must be a record for which all zero bytes is a valid empty state.
  auto r = std::make_unique<TRec>();
  std::memset(static_cast<void*>(r.get()), 0, sizeof *r);
  return r;
}

// A whole number of a cell (0 when it is none).
std::int32_t CellWhole(const TView& View, std::int32_t Line, std::int32_t Col) {
  std::int32_t n = 0;
  return ParseIntText(TrimText(View.Cell(Line, Col)), n) ? n : 0;
}

TMyEdit* Edit(QWidget* Parent, const char* Name, int Width) {
  auto* e = NamedEdit(Parent, Name, Width);
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------
// TBestillingImportPasteOrdreView

TBestillingImportPasteOrdreView::TBestillingImportPasteOrdreView(QWidget* Owner)
    : TMyOverlappedForm(Owner) {
  setObjectName("BestillingImportPasteOrdreView");
  SetLanCaptions("Importert bestilling", "Imported order", "Importert bestilling");
  TFormBuilder f(this);
  QWidget* t = f.Target();
  EKunde = Edit(t, "EKunde", 260);
  // The name cannot be typed, because the orders are made from CustomerRecord and not from this
  // text. The two change together in SetCustomer, SetCustomerError and BtnFindMedlemClick.
  EKunde->setReadOnly(true);
  BtnFindMedlem = NamedButton(t, "BtnFindMedlem", "Finn", "Find", "Finn");
  f.Row("¦Kunde¦Customer¦Kunde¦¦", {EKunde, BtnFindMedlem});
  DDato = NamedDate(t, "DDato", 100);
  EBestAv = Edit(t, "EBestAv", 200);
  f.Row("¦Bestillt¦Ordered¦Bestilt¦¦", {DDato, NamedLabel(t, "LBestAv", "av", "by", "av"), EBestAv});
  EOrdre = Edit(t, "EOrdre", 160);
  f.Row("¦Ordre nr¦Order no¦Ordre nr¦¦", EOrdre);
  DLeveres = NamedDate(t, "DLeveres", 100);
  BtnUpdate = NamedButton(t, "BtnUpdate", "Oppdater merkede linjer", "Update selected lines",
                          "Oppdater merka linjer");
  f.Row("¦Leveres¦Deliver¦Leverast¦¦", {DLeveres, BtnUpdate});
  View1 = new TView(t);
  View1->setObjectName("View1");
  View1->setMinimumSize(760, 260);
  // Delete, update and the producer announcement all work on the selected lines, so several must
  // be selectable at once.
  View1->MultiSelect = true;
  View1->SetHeader(kColumns);
  f.WideRow(View1);
  const auto buttons = f.Buttons(
      {{.Caption = "¦Lukk¦Close¦Lukk¦¦", .OnClick = [this] { close(); }, .Name = "BtnClose"},
       {.Caption = "¦Slett¦Delete¦Slett¦¦", .OnClick = [this] { BtnDeleteClick(); }, .Name = "BtnDelete"},
       {.Caption = "¦Lag bestillinger¦Create orders¦Lag bestillingar¦¦",
        .OnClick = [this] { BtnOrderClick(); },
        .Name = "BtnOrder"},
       {.Caption = "¦Lag innmeldinger¦Create deliveries¦Lag innmeldingar¦¦",
        .OnClick = [this] { BtnOrderProdusentClick(); },
        .Name = "BtnOrderProdusent",
        .Hint = "¦Varer som leveres ferdigpakket kan bestilles fra produsent vha innmelding + "
                "SMS/Epost¦Items delivered ready packed can be ordered from the producer by an "
                "announcement and SMS/e-mail¦Varer som blir leverte ferdigpakka kan bestillast "
                "frå produsent med innmelding + SMS/Epost¦¦"}});
  // The buttons come back in the order of the list above, so a button inserted there shifts these
  // indexes.
  BtnClose = buttons[0];
  BtnDelete = buttons[1];
  BtnOrder = buttons[2];
  BtnOrderProdusent = buttons[3];
  f.Finish();
  connect(BtnFindMedlem, &QPushButton::clicked, this, [this] { BtnFindMedlemClick(); });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { BtnUpdateClick(); });
  View1->OwnerListDoubleClicked = [this](TView*, std::int32_t LineNr, std::int32_t) {
    View1ListDoubleClicked(LineNr);
  };
}

void TBestillingImportPasteOrdreView::AddOrderLine(std::int32_t Position, std::int32_t Quantity,
                                                   std::int32_t DeliveryDay,
                                                   const std::string& Reference,
                                                   const std::string& ItemName,
                                                   const std::string& ItemNumber,
                                                   const std::string& Unit) {
  // A count of 0 forces fp to 0, whatever the lookup left in it. The line is still added with its
  // pasted texts and "#N", so the user can correct the item by double-clicking it.
  std::int32_t fp = 0, count = 0;
  if (dBVare && StrNotBlank(ItemNumber)) dBVare->FindVareByNr(ItemNumber, fp, count);
  if (count <= 0) fp = 0;
  View1->AddLine(Cells({IntText(Position), IntText(Quantity), Unit, ItemNumber, ItemName,
                        DayText(DeliveryDay), Reference, fp > 0 ? "#Y" : "#N"}),
                 fp);
}

// Clearing the record sets its record number to 0, and that is what makes BtnOrderClick refuse to
// go on until a customer has been found.
void TBestillingImportPasteOrdreView::SetCustomerError(const std::string& Text) {
  std::memset(static_cast<void*>(&CustomerRecord), 0, sizeof CustomerRecord);
  EKunde->SetStr("ERROR " + Text);
}

void TBestillingImportPasteOrdreView::SetCustomer(const TMedlemRecord& Member) {
  CustomerRecord = Member;
  EKunde->SetStr(MedlemName(Member));
}

// The tag is written by BtnOrderClick after a successful save. It is separate from the line's Fp,
// which holds the item.
std::int32_t TBestillingImportPasteOrdreView::OrderOfLine(std::int32_t LineNr) const {
  return View1->LineTag(LineNr);
}

// Copies the line into a modal dialog and writes it back only on OK, so a cancelled dialog leaves
// the line as it was. The order tag is not touched.
void TBestillingImportPasteOrdreView::View1ListDoubleClicked(std::int32_t LineNr) {
  if (LineNr < 0 || LineNr >= View1->LineCount()) return;
  TBestillingImportEdit dialog(this);
  dialog.ItemFp = View1->LineFp(LineNr);
  dialog.EVareNr->SetStr(View1->Cell(LineNr, ColItemNo));
  dialog.EVare->SetStr(View1->Cell(LineNr, ColItem));
  dialog.EAntBestillt->SetStr(View1->Cell(LineNr, ColQuantity));
  dialog.LEnhet->setText(QString::fromStdString(View1->Cell(LineNr, ColUnit)));
  dialog.DLeveres->SetDayNumber(View1->CellDay(LineNr, ColDeliver));
  dialog.EOrdreNr->SetStr(View1->Cell(LineNr, ColRef));
  if (dialog.exec() != mrOk) return;
  double quantity = 0;
  ParseFloatText(TrimText(dialog.EAntBestillt->GetStr()), quantity);
  View1->SetCell(LineNr, ColItemNo, TrimText(dialog.EVareNr->GetStr()));
  View1->SetCell(LineNr, ColItem, TrimText(dialog.EVare->GetStr()));
  View1->SetCell(LineNr, ColUnit, TrimText(dialog.LEnhet->text().toStdString()));
  // CellWhole reads this cell back as a whole number, so a decimal entry is rounded first, halves
  // away from zero: 12.5 becomes 13 and 12.4 becomes 12.
  View1->SetCell(LineNr, ColQuantity, IntText(static_cast<std::int32_t>(std::lround(quantity))));
  View1->SetCell(LineNr, ColDeliver, DayText(dialog.DLeveres->GetDayNumber()));
  View1->SetCell(LineNr, ColRef, TrimText(dialog.EOrdreNr->GetStr()));
  // The mark and the record number are both taken from the dialog's ItemFp. BtnOrderClick counts
  // wrong lines by the mark but skips them by the number, so the two must agree.
  View1->SetCell(LineNr, ColOk, dialog.ItemFp > 0 ? "#Y" : "#N");
  View1->SetLineFp(LineNr, dialog.ItemFp > 0 ? dialog.ItemFp : 0);
  View1->update();
}

// Takes the chosen member as customer. When the selection ends without a member, the customer is
// cleared as well, and orders cannot be made until one is chosen.
void TBestillingImportPasteOrdreView::BtnFindMedlemClick() {
  if (!dBMedlem) return;
  auto m = Cleared<TMedlemRecord>();
  if (dBMedlem->SelectMedlem(nullptr, false, m.get(), CustomerRecord.Header.RecNo) &&
      m->Header.RecNo > 0) {
    CustomerRecord = *m;
    // The trailing trim removes the space that is left when the member has no first name.
    EKunde->SetStr(TrimTrailing(IntText(m->MedlemsNr) + " " + TrimText(m->EtterNavn.get()) + " " +
                                TrimText(m->ForNavn.get())));
  } else {
    std::memset(static_cast<void*>(&CustomerRecord), 0, sizeof CustomerRecord);
    EKunde->SetStr("");
  }
}

// Makes one order per grid line that has a known item and no order yet. The checks and questions
// come first, so leaving early creates neither an overview window nor an order.
void TBestillingImportPasteOrdreView::BtnOrderClick() {
  if (!dBBestilling) return;
  if (CustomerRecord.Header.RecNo == 0) {
    LanMessageDlg(this, L("¦Kunde ikkje funnen¦Customer not found¦Kunde ikkje funnen"),
                  TMsgDlgType::Error, mbOK);
    return;
  }
  if (View1->LineCount() == 0) {
    LanMessageDlg(this, L("¦Ingen ordrer¦No orders¦Ingen ordrar"), TMsgDlgType::Error, mbOK);
    return;
  }
  // The lines still without an order; when orders were made before and
  // none of the others names an item, there is nothing more to make.
  std::vector<std::int32_t> open;
  // With three lines where the first two have orders and the third has no item, madeBefore is true
  // and makeable false, and the user is told that nothing remains. If no order was made before,
  // unknown items lead to the question below instead.
  bool madeBefore = false, makeable = false;
  for (std::int32_t i = 0; i < View1->LineCount(); ++i) {
    if (OrderOfLine(i) > 0) {
      madeBefore = true;
      continue;
    }
    open.push_back(i);
    if (View1->LineFp(i) > 0) makeable = true;
  }
  if (madeBefore && !makeable) {
    LanMessageDlg(this,
                  L("¦Bestillinger er allerede laget for alle linjer med kjent vare¦Orders have "
                    "already been made for every line with a known item¦Bestillingar er alt "
                    "laga for alle linjer med kjend vare¦¦"),
                  TMsgDlgType::Information, mbOK);
    return;
  }
  // Lines that already have an order are not counted. Answering yes does not make orders for the
  // wrong lines; the loop below passes over those without an item record.
  std::int32_t wrong = 0;
  for (const std::int32_t i : open)
    if (View1->Cell(i, ColOk) != "#Y") ++wrong;
  if (wrong > 0 &&
      LanMessageDlg(this,
                    IntText(wrong) + " " +
                        L("¦ordrelinjer har feil varenummer¦orders with incorrect item "
                          "no¦ordrelinjer har feil varenummer¦¦") +
                        "\r\n" + L("¦Fortsette¦Continue¦Fortsett¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;

  // The overview is opened for this customer and then emptied, so that it lists just the orders
  // saved in this run.
  auto* overview = new TBestillingsOversikt(this, dBBestilling, kOrderOverviewType, kOrderView, "",
                                            0, 0, CustomerRecord.Header.RecNo, 0);
  overview->setAttribute(Qt::WA_DeleteOnClose);
  overview->View->ClearLines();
  overview->EMedlem->SetStr(MedlemNrAndName(CustomerRecord));
  overview->move(x() + 100, y() + 100);
  // The overview deletes itself when closed. The member is a QPointer, which then becomes null
  // instead of dangling.
  lastOverview_ = overview;

  const double today = std::floor(NowDateTime());
  auto item = Cleared<TVareRecord>();
  auto order = Cleared<TBestillingRecord>();
  for (const std::int32_t i : open) {
    const std::int32_t itemFp = View1->LineFp(i);
    if (itemFp == 0) continue;
    // One item buffer and one order buffer serve all the lines, so both are reset for each line.
    // Otherwise values from the previous line could carry over.
    std::memset(static_cast<void*>(item.get()), 0, sizeof *item);
    if (!dBVare || !dBVare->GetRecord(itemFp, item.get())) continue;
    dBBestilling->InitRecord(order.get());
    // The item's own facts first (kg per unit, sub-units, price unit),
    // then the fields of a pasted line.
    BestillingSetVare(*item, *order);
    // The grid counts sub-units while the order counts whole units. With 10 in the cell and
    // AntSubUnits 4, Antall is 2.5; the fraction is kept. The maximum with 1 makes an item with
    // AntSubUnits 0 count one to one and avoids dividing by zero.
    const std::int32_t perUnit = std::max(item->AntSubUnits, 1);
    order->Antall = static_cast<double>(CellWhole(*View1, i, ColQuantity)) / perUnit;
    // The order date is read from the form at this moment, so a change the user made after the
    // paste counts. The delivery day comes from the line, not from DLeveres.
    order->BestillingsDato = DDato->GetDayNumber();
    order->LeveringsDato = View1->CellDay(i, ColDeliver);
    order->BestillingType = BestillingPhone;
    order->KundeNr = CustomerRecord.MedlemsNr;
    order->MedlemFp = CustomerRecord.Header.RecNo;
    order->VareFp = itemFp;
    order->LeveringsMetode.set(CustomerRecord.Rute.get());
    order->Lokasjon.set(item->Lokasjon.get());
    order->VareFilter.set(item->SalgsOrg.get());
    order->BestilltAv.set(CurrentUser.Name.get());
    order->Anmerkning.set(DateTimeText(false, today) + " " + L("¦av¦by¦¦") + " " +
                          CurrentUser.Name.get() + " " + SourceLabel + "\r\n" +
                          item->Anmerkning.get());
    // The text is the one in the grid, including the user's corrections, while unit, number and
    // price come from the item record.
    order->VareTekst.set(View1->Cell(i, ColItem));
    order->Enhet.set(item->Enhet.get());
    order->KundeNavn.set(MedlemName(CustomerRecord));
    order->OrdreNr.set(View1->Cell(i, ColRef));
    order->Pris = item->PrisUt;
    order->Rabatt = 0;
    // Needs Pris and Antall to be set already: a price of 50 and a quantity of 2.5 give 125.
    order->Belop = order->Pris * order->Antall;
    order->MvaProsent = item->MvaProsent;
    order->LastLeveringsDato = order->LeveringsDato > 0 ? 1 : 0;
    order->VareNr.set(item->VareNr.get());
    std::string line;
    // A line whose save fails gets no tag and is not listed, so the next press of the button tries
    // it again.
    if (!dBBestilling->SaveRecord(order.get(), kOrderView, line, 3) || order->Header.RecNo <= 0)
      continue;
    overview->View->AddLine(line, order->Header.RecNo);
    // This tag is what keeps a second press from making the same order twice.
    View1->SetLineTag(i, order->Header.RecNo);
  }
  overview->View->update();
  overview->show();
}

// Removes the selected lines from the grid after a confirmation. No order record is touched, even
// when a removed line has an order.
void TBestillingImportPasteOrdreView::BtnDeleteClick() {
  const std::int32_t n = View1->SelectedCount();
  if (n < 1) return;
  if (LanMessageDlg(this,
                    L("¦Slette¦Remove¦Sletta¦¦") + " " + IntText(n) + " " +
                        L("¦ordrelinjer¦order lines¦ordrelinjer¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  for (std::int32_t i = View1->LineCount() - 1; i >= 0; --i)
    if (View1->IsSelected(i)) View1->DeleteLine(i);
  View1->update();
}

// Writes the day to the selected lines only. An empty date in DLeveres empties their delivery
// cells, since DayText gives no text for it.
void TBestillingImportPasteOrdreView::BtnUpdateClick() {
  const std::string day = DayText(DLeveres->GetDayNumber());
  for (std::int32_t i = 0; i < View1->LineCount(); ++i)
    if (View1->IsSelected(i)) View1->SetCell(i, ColDeliver, day);
  View1->update();
}

// Packs the selected lines into one text and hands it to the announcement screen together with the
// chosen producer. The lines are not tagged here, and lines that already have a customer order are
// included.
void TBestillingImportPasteOrdreView::BtnOrderProdusentClick() {
  if (!dBMedlem) return;
  auto producer = Cleared<TMedlemRecord>();
  if (!dBMedlem->SelectMedlem(nullptr, true, producer.get(), 0) || producer->Header.RecNo <= 0)
    return;
  // No selection means the whole grid. The lines stay selected afterwards.
  if (View1->SelectedCount() == 0) View1->SelectAll();
  // The order number comes first, and the first line's fields follow directly without a line
  // break. Order 4500012345 with 10 of item 1001 gives "4500012345|10|1001|", then the day number
  // and a closing bar; each further line starts on a new row.
  std::string filter = TrimText(EOrdre->GetStr()) + "|";
  auto item = Cleared<TVareRecord>();
  for (std::int32_t i = 0; i < View1->LineCount(); ++i) {
    if (!View1->IsSelected(i)) continue;
    double quantity = CellWhole(*View1, i, ColQuantity);
    const std::int32_t itemFp = View1->LineFp(i);
    // Converts sub-units to units as BtnOrderClick does, but to a whole number, since the text
    // carries integers. With AntSubUnits 4, a quantity of 10 gives 2.5 and becomes 2, while 14
    // gives 3.5 and becomes 4.
    if (dBVare && itemFp > 0 && dBVare->GetRecord(itemFp, item.get()) && item->AntSubUnits > 1)
      quantity = std::nearbyint(quantity / item->AntSubUnits);  // halves to the even neighbour
    filter += IntText(static_cast<std::int32_t>(quantity)) + "|" + TrimText(View1->Cell(i, ColItemNo)) +
              "|" + IntText(View1->CellDay(i, ColDeliver)) + "|\r\n";
  }
  // Drops the line break after the last line; the closing bar stays. The loop stops there at the
  // latest, because the text holds at least the bar after the order number.
  while (!filter.empty() && (filter.back() == ' ' || filter.back() == '\r' || filter.back() == '\n'))
    filter.pop_back();
  TScreenArgs a;
  a.Table = dBLevering;
  a.ViewType = kAnnouncementType;
  a.ViewNo = kAnnouncementView;
  a.P1 = 1;
  // The producer is passed by record number, not by member number.
  a.P2 = producer->Header.RecNo;
  a.Text = filter;
  // The screen is opened by its registered name and can come back null. LastAnnouncements then
  // returns null too, instead of the window from an earlier press.
  QWidget* view = OpenScreen("TBestillingLagInnmeldingView", this, a);
  if (view) view->move(x() + 100, y() + 100);
  lastAnnouncements_ = view;
}

// ---------------------------------------------------------------------------
// TBestillingImportPasteOrdre

TBestillingImportPasteOrdre::TBestillingImportPasteOrdre(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("BestillingImportPasteOrdre");
  SetLanCaptions("Import Ordre", "Import Order", "Import Ordre");
  TFormBuilder f(this);
  LInstruction = NamedLabel(f.Target(), "LInstruction",
                            "Kopier tekst frå bestilling til utklippstavlen og trykk på knappen "
                            "nedenfor",
                            "Copy text from the order file to the clipboard, and press the button "
                            "below",
                            "Kopier tekst frå bestilling til utklippstavla og trykk på knappen "
                            "nedanfor");
  LInstruction->setWordWrap(true);
  f.WideRow(LInstruction);
  const auto buttons = f.Buttons(
      {{.Caption = "¦Lim inn tekst¦Paste tekst¦Lim inn tekst¦¦", .OnClick = [this] { BtnPasteClick(); }, .Name = "BtnPaste"},
       {.Caption = "¦Lukk¦Close¦Lukk¦¦", .OnClick = [this] { close(); }, .Name = "BtnClose"}});
  BtnPaste = buttons[0];
  BtnClose = buttons[1];
  f.Finish();
}

// Review forms delete themselves when closed, which turns their QPointer null. Those entries stay
// in reviews_ and are passed over here.
std::vector<TBestillingImportPasteOrdreView*> TBestillingImportPasteOrdre::ReviewForms() const {
  std::vector<TBestillingImportPasteOrdreView*> out;
  for (const auto& r : reviews_)
    if (r) out.push_back(r.data());
  return out;
}

// The form is created hidden, owned by this window and placed relative to it. It is not yet in
// reviews_: the caller must add and show it, or delete it.
TBestillingImportPasteOrdreView* TBestillingImportPasteOrdre::NewReviewForm(int Dx, int Dy,
                                                                         const std::string& Source) {
  auto* form = new TBestillingImportPasteOrdreView(this);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->SourceLabel = Source;
  form->move(x() + Dx, y() + Dy);
  return form;
}

// Only fetches the text, as UTF-8; without a clipboard the text is empty. The import itself starts
// in PasteText, which can be called without a clipboard.
void TBestillingImportPasteOrdre::BtnPasteClick() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  PasteText(clipboard ? clipboard->text().toStdString() : std::string());
}

void TBestillingImportPasteOrdre::PasteText(const std::string& Text) {
  switch (PasteLayoutOf(Text)) {
    case TPasteLayout::NoText:
      LanMessageDlg(this, L("¦Ingen tekst i utklippstavlen¦No text in clipboard¦Ikkje tekst i utklippstavla¦¦"),
                    TMsgDlgType::Error, mbOK);
      break;
    case TPasteLayout::PurchaseOrder: ImportPurchaseOrder(Text); break;
    case TPasteLayout::DeliveryList: ImportDeliveryList(Text); break;
    case TPasteLayout::Unknown:
      LanMessageDlg(this,
                    L("¦Fant ikke treff på innkjøpsordre¦No tekst match on order¦Ikkje treff på "
                      "innkjøpsordre¦¦"),
                    TMsgDlgType::Error, mbOK);
      break;
  }
}

// Fills one review form and saves nothing. An unknown customer or item does not stop the import;
// both are shown as errors in the form for the user to correct.
void TBestillingImportPasteOrdre::ImportPurchaseOrder(const std::string& Text) {
  const TPurchaseOrder po = ReadPurchaseOrder(Text, TodayDayNumber());
  TBestillingImportPasteOrdreView* form = NewReviewForm(100, 60, "ImportICA");
  form->EBestAv->SetStr(po.Signer);
  form->EOrdre->SetStr(po.OrderNo);
  form->DDato->SetDayNumber(po.OrderDay);
  std::int32_t fp = 0;
  auto member = Cleared<TMedlemRecord>();
  // The order of the tests matters: fp has a meaning only after the name was found, and the record
  // is read only for a positive fp. A failure at any step leaves the form without a customer but
  // showing the consignee's name.
  if (dBMedlem && StrNotBlank(po.Consignee) && dBMedlem->FindFpByName(po.Consignee, fp) && fp > 0 &&
      dBMedlem->GetRecord(fp, member.get()))
    form->SetCustomer(*member);
  else
    form->SetCustomerError(po.Consignee);
  for (const TPastedLine& l : po.Lines)
    form->AddOrderLine(l.Position, l.Quantity, l.DeliveryDay, l.Reference, l.ItemName, l.ItemNumber,
                       l.Unit);
  // Each line has its own delivery day from the document. This date is only a proposal for the
  // update button and changes no line by itself.
  form->DLeveres->SetDayNumber(po.DeliveryDay);
  reviews_.push_back(form);
  form->show();
}

// Builds a form for each producer first, then spreads the items over them, and finally keeps the
// forms that received lines.
void TBestillingImportPasteOrdre::ImportDeliveryList(const std::string& Text) {
  const std::int32_t today = TodayDayNumber();
  const TDeliveryList list = ReadDeliveryList(Text, today);
  // A day number of 99 or less is not taken as a real date, and tomorrow is used instead. The same
  // day goes into the date field and into all the lines.
  const std::int32_t deliver = list.DeliveryDay > 99 ? list.DeliveryDay : today + 1;
  std::vector<TBestillingImportPasteOrdreView*> forms;
  std::string leftOut;
  for (std::size_t p = 0; p < list.Producers.size(); ++p) {
    const std::string& number = list.Producers[p];
    // Producers after the twentieth get no form but are collected for the message at the end. With
    // 22 producers, those at index 20 and 21 are named there.
    if (p >= MaxProducers) {
      leftOut += (leftOut.empty() ? "" : ", ") + number;
      continue;
    }
    // Each form is shifted 20 pixels from the one before so that all stay reachable: the first
    // lies at 120, 80 and the twentieth at 500, 460 from this window.
    const int k = static_cast<int>(p) + 1;
    TBestillingImportPasteOrdreView* form =
        NewReviewForm(100 + 20 * k, 60 + 20 * k, "ImportZadoProdusentPakkeriet");
    form->DDato->SetDayNumber(today);
    form->DLeveres->SetDayNumber(deliver);
    std::int32_t no = 0;
    auto member = Cleared<TMedlemRecord>();
    if (dBMedlem && ParseIntText(number, no) && no > 0 && dBMedlem->GetMedlemByNr(no, false, member.get()))
      form->SetCustomer(*member);
    else
      form->SetCustomerError(number);
    // A form is added for each producer under the limit, even one not found as a member. Therefore
    // forms[p] and Quantities[p] below belong to the same producer.
    forms.push_back(form);
  }
  for (const TDeliveryListItem& item : list.Items)
    for (std::size_t p = 0; p < forms.size() && p < item.Quantities.size(); ++p)
      if (item.Quantities[p] >= 1)
        forms[p]->AddOrderLine(item.Position, item.Quantities[p], deliver, "", item.ItemName,
                               item.ItemNumber, item.Unit);
  for (TBestillingImportPasteOrdreView* form : forms) {
    if (form->View1->LineCount() > 0) {
      reviews_.push_back(form);
      form->show();
    } else {
      // This form was never shown, so it will not be closed and delete itself. Without the delete
      // it would stay hidden until its owner goes.
      delete form;
    }
  }
  if (!leftOut.empty())
    LanMessageDlg(this,
                  L("¦Bare de 20 første produsentene får eget skjema. Uten skjema:¦Only the first 20 "
                    "producers get a form of their own. Without a form:¦Berre dei 20 første "
                    "produsentane får eige skjema. Utan skjema:¦¦") +
                      " " + leftOut,
                  TMsgDlgType::Warning, mbOK);
}

// ---------------------------------------------------------------------------
// Registration

void RegisterOrderImport() {
  RegisterScreen("TBestillingImportPasteOrdre", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TBestillingImportPasteOrdre(Owner);
  });
}

// Registers both windows so that they can be built without a paste. The review gets sample values,
// with its line added straight to the grid and item record 0, so no item lookup is made.
void RegisterOrderImportFormsForLayout() {
  RegisterForm(
      "TBestillingImportPasteOrdre",
      [](QWidget* Owner) -> QWidget* { return new TBestillingImportPasteOrdre(Owner); },
      "Orders from pasted text");
  RegisterForm(
      "TBestillingImportPasteOrdreView",
      [](QWidget* Owner) -> QWidget* {
        auto* form = new TBestillingImportPasteOrdreView(Owner);
        form->EKunde->SetStr("ICA Maxi Haugesund");
        form->EOrdre->SetStr("4500012345");
        form->View1->AddLine("1\r\n10\r\nKASSE\r\n1001\r\nAroma eple 4 kg\r\n05.10.2026\r\n4500012345\r\n#Y", 0);
        return form;
      },
      "The review of a pasted order");
}

#include "moc_BestillingImportPasteOrdre.cpp"
