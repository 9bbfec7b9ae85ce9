/*
 * Lets the user edit EDI order lines in two dialogs and runs the workbench's double click on a
 * line. EditEdiLine reads the line with its lock, sets the dialog's limits, fills the controls,
 * and after OK copies them back, works out a result text and has the workbench save the line.
 * Within the first dialog, the chosen item, the ordered quantity and the unit are kept beside the
 * controls, and the handlers for quantity, item and ready mark depend on them. The limits must
 * therefore be set before the dialog is filled. The second dialog only collects input and stores
 * nothing itself.
 */
#include "orders/edi/EdiLineDialogs.h"

#include <QComboBox>

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "orders/edi/EdiWorkbench.h"
#include "products/MyVare.h"
#include "products/VareSearch.h"
#include "records/orders/EDIItemRecord.h"
#include "records/orders/EDIRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/grid/MyView.h"

namespace {

std::string L(std::string_view Text) { return LanText(Text); }

// A GTIN as the ready mark compares it: leading blanks and commas and
// trailing blanks removed.
std::string GtinKey(const std::string& Gtin) {
  std::size_t from = 0;
  while (from < Gtin.size() && (Gtin[from] == ' ' || Gtin[from] == ',')) ++from;
  // Only leading commas go; one inside or at the end stays and makes the keys differ. ",
  // 7040512345678 " becomes "7040512345678".
  return TrimTrailing(Gtin.substr(from));
}

TMyEdit* Field(QWidget* Parent, const char* Name, int Chars, FDataTypeItems Type = eString) {
  TMyEdit* e = NamedEdit(Parent, Name, 0, Type);
  // The width allows eight pixels a character, so 16 characters give at least 128 pixels. It is a
  // minimum width and does not limit what can be typed.
  e->setMinimumWidth(Chars * 8);
  return e;
}

}  // namespace

// Compares what was ordered with what will be delivered. With 40 ordered, 30 to deliver and the
// same item, only the quantity text is returned. An empty result means no difference, and
// EditEdiLine then leaves the stored result text alone.
std::string EdiLineResultText(std::int32_t QuantityOrdered, std::int32_t QuantityDeliver,
                              std::int32_t ItemOrdered, std::int32_t ItemDeliver) {
  const bool quantity = QuantityDeliver != QuantityOrdered;
  const bool item = ItemDeliver != ItemOrdered;
  if (quantity && item)
    return L("¦ANTALL OG VARE ENDRET¦COUNT AND ITEMS CHANGED¦ANTAL OG VARE ENDRA¦¦");
  if (quantity) return L("¦ANTALL ENDRET¦NO ITEMS CHANGED¦ANTAL ENDRA¦¦");
  if (item) return L("¦VARE ENDRET¦ITEM CHANGED¦VARE ENDRA¦¦");
  return {};
}

// ---------------------------------------------------------------------------
// TBestillingImportOrdreEdit

TBestillingImportOrdreEdit::TBestillingImportOrdreEdit(QWidget* Owner)
    : TOverlappedEditForm(Owner), support_(IsViewDeveloperUser()) {
  setObjectName("BestillingImportOrdreEdit");
  SetLanCaptions("BestillingImportOrdreEdit", "BestillingImportOrdreEdit",
                 "BestillingImportOrdreEdit");
  TFormBuilder f(this);
  QWidget* t = f.Target();

  f.Group("¦Referanse¦Reference¦Referanse¦¦");
  EOrdre = Field(t, "EOrdre", 16);
  f.Row("¦Ordre¦Order¦Ordre¦¦", EOrdre);
  ELineID = Field(t, "ELineID", 8, eInt);
  f.Row("¦Linje¦Line¦Linje¦¦", ELineID);
  EShipment = Field(t, "EShipment", 24);
  f.Row("Shipment", EShipment);
  COrgRec = NamedCheck(t, "COrgRec", "Org Record", "Org Record", "Org Record");
  f.Row("", COrgRec);

  f.Group("¦Bestilling¦Order¦Bestilling¦¦");
  EAntBest = Field(t, "EAntBest", 8, eInt);
  LEnhetBest = NamedLabel(t, "LEnhetBest", "", "", "");
  f.Row("¦Antall¦Quantity¦Antal¦¦", {EAntBest, LEnhetBest});
  ComboConf = new QComboBox(t);
  ComboConf->setObjectName("ComboConf");
  // The position in this list is the value stored in ConfirmMode: None is 0, All is 1 and
  // ChangesOnly is 2. Reordering the entries would change the meaning of stored lines.
  ComboConf->addItems({"None", "All", "ChangesOnly"});
  LConf = f.Row("¦Bekfretelse¦Confirm¦Stadfesting¦¦", ComboConf);
  LConf->setObjectName("LConf");
  EVareNavnBest = Field(t, "EVareNavnBest", 30);
  f.Row("¦Vare¦Item¦Vare¦¦", EVareNavnBest);
  EGTINBest = Field(t, "EGTINBest", 16);
  f.Row("GTIN", EGTINBest);
  EVareNrBest = Field(t, "EVareNrBest", 16);
  f.Row("¦Varenr¦Item no¦Varenr¦¦", EVareNrBest);
  EBestfp = Field(t, "EBestfp", 8, eInt);
  f.Row("¦Bestilling fp¦Order fp¦Bestilling fp¦¦", EBestfp);
  EFaktfp = Field(t, "EFaktfp", 8, eInt);
  f.Row("¦Fraktbrev fp¦Waybill fp¦Fraktbrev fp¦¦", EFaktfp);

  f.Group("¦Levering¦Deliver¦Levering¦¦");
  EVareNavnLev = Field(t, "EVareNavnLev", 30);
  BtnFindVare = NamedButton(t, "BtnFindVare", "Finn", "Find", "Finn");
  f.Row("¦Vare¦Item¦Vare¦¦", {EVareNavnLev, BtnFindVare});
  EAntLev = Field(t, "EAntLev", 8, eInt);
  LEnhetLev = NamedLabel(t, "LEnhetLev", "", "", "");
  LEnhetLev->setMinimumWidth(160);
  f.Row("¦Antall¦Quantity¦Antal¦¦", {EAntLev, LEnhetLev});
  EGTINLev = Field(t, "EGTINLev", 16);
  f.Row("GTIN", EGTINLev);
  EVareNrLev = Field(t, "EVareNrLev", 16);
  f.Row("¦Varenr¦Item no¦Varenr¦¦", EVareNrLev);
  COK = NamedCheck(t, "COK", "Bestilling ok", "Order ok", "Bestilling ok");
  f.Row("", COK);
  CBuyerDeleted = NamedCheck(t, "CBuyerDeleted", "BuyerDeleted", "BuyerDeleted", "BuyerDeleted");
  f.Row("", CBuyerDeleted);
  CDeleted = NamedCheck(t, "CDeleted", "Deleted", "Deleted", "Deleted");
  f.Row("", CDeleted);
  GRest = f.Group("Rest");
  GRest->setObjectName("GRest");
  DRest = NamedDate(t, "DRest", 100);
  f.Row("¦Estimert leveringsdato¦Esimated deliverydate¦Estimert leveringsdato¦¦", DRest);
  f.EndGroup();
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();

  // Read-only for everyone: the item names, the GTIN and number to deliver
  // (they follow the chosen item).
  for (TMyEdit* e : {EVareNavnBest, EVareNavnLev, EGTINLev, EVareNrLev}) e->SetEditable(false);
  // The references and what was ordered: the support user's alone, who
  // also sees the order and waybill numbers and the deletion marks.
  if (!support_) {
    for (TMyEdit* e : {EOrdre, ELineID, EAntBest, EGTINBest, EVareNrBest}) e->SetEditable(false);
    COrgRec->setEnabled(false);
    ComboConf->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(EBestfp), static_cast<QWidget*>(EFaktfp),
                       static_cast<QWidget*>(CBuyerDeleted), static_cast<QWidget*>(CDeleted)}) {
      // The hidden controls still take part: FillFrom loads them and StoreInto writes them back,
      // so they must be filled for every user or the stored numbers and marks would be lost.
      w->hide();
      if (TMyLabel* caption = f.CaptionOf(w)) caption->hide();
    }
  }

  // OK closes only after the range check.
  BtnOK->SetModalResult(mrNone);
  BtnOK->setDefault(true);
  connect(BtnOK, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(BtnFindVare, &QPushButton::clicked, this, [this] { BtnFindVareClick(); });
  // Qt sends textChanged for text set by code as well as for typing, so the rest group also
  // follows a quantity that FillFrom or ChooseItem puts in.
  connect(EAntLev, &QLineEdit::textChanged, this, [this] { EAntLevChange(); });
  connect(EAntLev, &TMyEdit::Exited, this, [this] { EAntLevExit(); });
  // clicked is sent for the user's action but not for setChecked, so loading a line or taking the
  // mark away in code does not run the checks in COKClick.
  connect(COK, &QCheckBox::clicked, this, [this](bool Checked) {
    if (Checked) COKClick();
  });
}

void TBestillingImportOrdreEdit::SetUnitToDeliver(const std::string& Unit) {
  // The unit is kept apart from its label because ShowRange may add the limits to the label's
  // text. StoreInto takes the unit from here and not from the label.
  unitDeliver_ = Utf8Left(TrimText(Unit), 20);
  ShowRange();
}

void TBestillingImportOrdreEdit::ShowRange() {
  std::string text = unitDeliver_;
  // A maximum of zero or less means that there is no range. With the unit KASSE and limits 10 and
  // 40 the label reads "KASSE (Min 10, Max 40)".
  if (QuantityMax > 0)
    text += " (Min " + std::to_string(QuantityMin) + ", Max " + std::to_string(QuantityMax) + ")";
  LEnhetLev->setText(QString::fromStdString(text));
}

void TBestillingImportOrdreEdit::FillFrom(const TEDIItemRecord& r) {
  // A stored mode above 2 has no entry in the list and is shown as None, so it becomes 0 if the
  // line is then stored.
  ComboConf->setCurrentIndex(r.ConfirmMode <= 2 ? r.ConfirmMode : 0);
  // Set before the quantity field is filled, because filling that field can run EAntLevChange,
  // which compares against this value.
  OrderedQuantity = r.QuantityOrdered;
  ItemToDeliver = r.ItemFpDeliver;
  EAntBest->SetInt(r.QuantityOrdered);
  EOrdre->SetStr(r.OrderNo.get());
  EShipment->SetStr(r.LoadId.get());
  ELineID->SetInt(r.LineId);
  EAntLev->SetInt(r.QuantityDeliver);
  EVareNavnBest->SetStr(r.ItemNameOrdered.get());
  EVareNavnLev->SetStr(r.ItemNameDeliver.get());
  LEnhetBest->setText(QString::fromStdString(TrimText(r.UnitOrdered.get())));
  SetUnitToDeliver(r.UnitDeliver.get());
  EGTINBest->SetStr(r.GtinOrdered.get());
  EGTINLev->SetStr(r.GtinDeliver.get());
  EVareNrBest->SetStr(r.ItemNoOrdered.get());
  EVareNrLev->SetStr(r.ItemNoDeliver.get());
  DRest->SetDate(r.RestDate);
  COK->setChecked(r.Ready != 0);
  // The box is the reverse of the field: it is checked when NotFirstRecord is 0.
  COrgRec->setChecked(r.NotFirstRecord == 0);
  EBestfp->SetInt(r.BestillingFp);
  EFaktfp->SetInt(r.FraktBrevFp);
  CBuyerDeleted->setChecked(r.DeletedByBuyer != 0);
  CDeleted->setChecked(r.Deleted != 0);
  // Called outright because Qt sends no change signal when the text is the same as before. It has
  // to come after the rest date is loaded, since it may clear that date or propose one.
  EAntLevChange();
}

// Copies the controls back into the record that FillFrom read. Texts are shortened to fixed
// lengths on the way, and fields without a control keep their values.
void TBestillingImportOrdreEdit::StoreInto(TEDIItemRecord& r) const {
  r.BestillingFp = EBestfp->GetInt();
  r.FraktBrevFp = EFaktfp->GetInt();
  std::int32_t quantity = 0;
  // An empty field stores 0, while text that is not a whole number leaves the record's quantity
  // unchanged. OkClick stops such text before it gets here.
  if (QuantityToDeliver(quantity)) r.QuantityDeliver = quantity;
  r.UnitDeliver.set(unitDeliver_);
  r.ItemNameDeliver.set(Utf8Left(EVareNavnLev->GetStr(), 60));
  r.ItemFpDeliver = ItemToDeliver;
  const double rest = DRest->GetDate();
  // Zero stands for no rest date, which is what EAntLevChange sets when nothing remains to be
  // delivered.
  r.RestDate = rest > 0 ? rest : 0;
  r.Ready = COK->isChecked() ? 1 : 0;
  r.ItemNoDeliver.set(Utf8Left(EVareNrLev->GetStr(), 20));
  r.GtinDeliver.set(Utf8Left(EGTINLev->GetStr(), 20));
  r.LoadId.set(Utf8Left(EShipment->GetStr(), 40));
  r.LineId = ELineID->GetInt();
  r.OrderNo.set(Utf8Left(EOrdre->GetStr(), 20));
  // The index is -1 when nothing is selected; it is raised to 0 so that it does not wrap round to
  // 255 in the unsigned byte.
  r.ConfirmMode = static_cast<std::uint8_t>(std::max(0, ComboConf->currentIndex()));
  r.ItemNoOrdered.set(Utf8Left(EVareNrBest->GetStr(), 20));
  r.GtinOrdered.set(Utf8Left(EGTINBest->GetStr(), 20));
  r.DeletedByBuyer = CBuyerDeleted->isChecked() ? 1 : 0;
  r.Deleted = CDeleted->isChecked() ? 1 : 0;
}

void TBestillingImportOrdreEdit::FormShow() {
  TOverlappedEditForm::FormShow();
  // The line can be marked ready only when an item to deliver has been chosen.
  COK->setEnabled(ItemToDeliver > 0);
  if (!WithRest) GRest->hide();
  // The range and the rest group are worked out again here, so limits set after FillFrom but
  // before the dialog is shown still count.
  ShowRange();
  EAntLevChange();
  adjustSize();
}

bool TBestillingImportOrdreEdit::QuantityToDeliver(std::int32_t& Quantity) const {
  Quantity = 0;
  const std::string text = TrimText(EAntLev->GetStr());
  // An empty field counts as zero and as valid. False is kept for text that cannot be read as a
  // whole number.
  if (text.empty()) return true;
  return ParseIntText(text, Quantity);
}

bool TBestillingImportOrdreEdit::CheckQuantityRange() {
  // Without a maximum there is nothing to check, and even unreadable text passes here; OkClick
  // tests for that separately.
  if (QuantityMax <= 0) return true;
  std::int32_t quantity = 0;
  const bool number = QuantityToDeliver(quantity);
  // Both limits are included: with 10 and 40, the quantities 10 and 40 pass while 9 and 41 are
  // refused. An empty field counts as 0 and is refused when the minimum is above 0.
  if (number && quantity >= QuantityMin && quantity <= QuantityMax) return true;
  LanMessageDlg(this,
                L("¦Antall må være mellom¦No. of items must be between¦¦") + " " +
                    std::to_string(QuantityMin) + " " + L("¦og¦and¦og¦¦") + " " +
                    std::to_string(QuantityMax),
                TMsgDlgType::Error, mbOK);
  // The check runs both on leaving the field and on OK, and in both cases the user is taken back
  // to the quantity.
  EAntLev->setFocus();
  return false;
}

void TBestillingImportOrdreEdit::EAntLevExit() { CheckQuantityRange(); }

void TBestillingImportOrdreEdit::EAntLevChange() {
  // Lines without rest handling, such as the ZADO lines of EditEdiLine, keep their rest date
  // untouched.
  if (!WithRest) return;
  std::int32_t quantity = 0;
  QuantityToDeliver(quantity);
  // With 40 ordered and 30 to deliver in KASSE, the caption becomes "Rest 10 KASSE". Unreadable
  // text does not stop the update, as the result of the parsing is not used here.
  if (quantity < OrderedQuantity) {
    const std::string caption = "Rest " + std::to_string(OrderedQuantity - quantity) + " " +
                                LEnhetLev->text().toStdString();
    GRest->SetCaptions(caption, caption, caption);
    GRest->SetLan(CurrentLan);
    DRest->SetEditable(true);
    // A date below 100 counts as not set, and the current date and time plus 1 is proposed. A date
    // already entered stays while the user changes the quantity.
    if (DRest->GetDate() < 100) DRest->SetDate(NowDateTime() + 1);
  } else {
    GRest->SetCaptions("Ingen Rest", "No rest", "Ingen Rest");
    GRest->SetLan(CurrentLan);
    DRest->SetEditable(false);
    // Delivering the ordered quantity or more leaves no rest, so the date is cleared and StoreInto
    // writes 0.
    DRest->SetDate(0);
  }
}

// Runs when the user ticks the ready mark and takes it away again if the item is missing or its
// GTIN differs from the one ordered.
void TBestillingImportOrdreEdit::COKClick() {
  if (TrimText(EVareNavnLev->GetStr()).empty()) {
    LanMessageDlg(this, "¦Vare mangler¦Item missing¦Vara manglar¦¦", TMsgDlgType::Error, mbOK);
    COK->setChecked(false);
    EVareNavnLev->setFocus();
    return;
  }
  const std::string ordered = GtinKey(EGTINBest->GetStr());
  // A line ordered without a GTIN skips the comparison. Otherwise both sides are reduced by
  // GtinKey first, so surrounding blanks or leading commas do not count as a difference.
  if (!ordered.empty() && ordered != GtinKey(EGTINLev->GetStr())) {
    LanMessageDlg(this, "¦Vare har feil GTIN¦Item GTIN error¦Vara har feil GTIN¦¦",
                  TMsgDlgType::Error, mbOK);
    COK->setChecked(false);
    EGTINBest->setFocus();
  }
}

void TBestillingImportOrdreEdit::OkClick() {
  std::int32_t quantity = 0;
  // This test must come before the range check, which accepts anything when no maximum is set.
  // Without it the dialog would close and StoreInto would quietly keep the old quantity.
  if (!QuantityToDeliver(quantity)) {
    LanMessageDlg(this,
                  "¦Antall må være et heltall¦The quantity must be a whole number¦Antal må "
                  "vere eit heiltal¦¦",
                  TMsgDlgType::Error, mbOK);
    EAntLev->setFocus();
    return;
  }
  if (!CheckQuantityRange()) return;
  // The button itself carries no closing result, so this is the one place where OK ends the
  // dialog.
  SetModalResult(mrOk);
}

bool TBestillingImportOrdreEdit::ChooseItem(std::int32_t ItemFp) {
  // The ready mark belongs to the item it was set for, so it is removed before anything else, even
  // if the new item is then refused.
  COK->setChecked(false);
  auto item = std::make_unique<TVareRecord>();
  if (!dBVare || ItemFp <= 0 || !dBVare->GetRecord(ItemFp, item.get())) return false;
  const std::string orderedNo = TrimText(EVareNrBest->GetStr());
  const std::string itemNo = TrimText(item->VareNr.get());
  // Unless the choice is free, an item must have the ordered number. If 1001 was ordered, item
  // 1002 is refused and the fields keep the earlier item. A line without an ordered number accepts
  // any item that can be read.
  if (!FreeItemChoice && !orderedNo.empty() && orderedNo != itemNo) {
    LanMessageDlg(this,
                  L("¦Vare med anna varenummer er ikke tillatt¦Item with different item number "
                    "not allowed¦Vare med anna varenummer er ikkje tillatt¦¦") +
                      "\r\n" + L("¦Bestillt¦Ordered¦¦") + " = " + orderedNo + " " +
                      L("¦men¦but¦¦") + " " + TrimText(item->Navn.get()) + " " + L("¦har¦have¦¦") +
                      " " + itemNo,
                  TMsgDlgType::Error, mbOK);
    COK->setEnabled(ItemToDeliver > 0);
    return false;
  }
  EVareNavnLev->SetStr(item->Navn.get());
  SetUnitToDeliver(item->Enhet.get());
  EGTINLev->SetStr(item->Gtin.get());
  EVareNrLev->SetStr(item->VareNr.get());
  ItemToDeliver = ItemFp;
  std::int32_t quantity = 0;
  // A missing, zero or unreadable quantity is replaced by the ordered one; another quantity the
  // user has entered is kept.
  if (!QuantityToDeliver(quantity) || quantity == 0) EAntLev->SetInt(OrderedQuantity);
  COK->setEnabled(ItemToDeliver > 0);
  // Needed even when the quantity is unchanged, because the rest caption repeats the unit label,
  // which may now show another unit.
  EAntLevChange();
  return true;
}

// Undoes the choice of item but leaves the quantity as it is. With no item left, the ready mark is
// both cleared and disabled.
void TBestillingImportOrdreEdit::ClearItem() {
  COK->setChecked(false);
  EVareNavnLev->SetStr("");
  SetUnitToDeliver("");
  EGTINLev->SetStr("");
  EVareNrLev->SetStr("");
  ItemToDeliver = 0;
  COK->setEnabled(false);
}

void TBestillingImportOrdreEdit::BtnFindVareClick() {
  if (!dBVare) return;
  auto* search = new TVareSearch(this, dBVare, "", ItemToDeliver);
  const std::string gtin = TrimText(EGTINBest->GetStr());
  // The search starts from the ordered GTIN, or from the ordered item number when the line has no
  // GTIN.
  search->PresetSearchText = !gtin.empty() ? gtin : TrimText(EVareNrBest->GetStr());
  // Keeps the search window alive after it closes, so that the chosen record can be read before
  // the window is deleted below.
  search->SetFreeOnClose(false);
  const std::int32_t result = search->ShowModal();
  const std::int32_t chosen = search->ChosenRecNo();
  delete search;
  if (result == mrOk && chosen > 0)
    ChooseItem(chosen);
  else if (result == TVareSearch::RemoveResult)
    ClearItem();
  COK->setEnabled(ItemToDeliver > 0);
}

// ---------------------------------------------------------------------------
// The workbench's double click

void EditEdiLine(TEDI_ItemOversikt& Bench, std::int32_t LineNr, std::int32_t Fp) {
  TdbView* table = Bench.Table();
  if (!table || Fp <= 0) return;
  auto line = std::make_unique<TEDIItemRecord>();
  if (!table->ReadAndCheckLock(Fp, line.get())) return;
  const bool support = IsViewDeveloperUser();
  // Everyone is told that the customer has deleted the line, but only the support user may go on
  // to open it. For others the lock is given back before returning.
  if (line->DeletedByBuyer) {
    LanMessageDlg(&Bench,
                  "¦Varelinjen er slettet av kunde¦Order line is deleted by customer¦Varelinja er "
                  "sletta av kunde¦¦",
                  TMsgDlgType::Information, mbOK);
    if (!support) {
      table->UnlockRecord(line.get());
      return;
    }
  }
  auto* dialog = new TBestillingImportOrdreEdit(&Bench);
  dialog->SetFreeOnClose(false);
  // A ZADO line has no rest, brings its own quantity limits and must keep the ordered item number.
  // This is set before FillFrom, which already uses the limits and the rest setting.
  if (line->Format == EDIFormat::ZadoXml) {
    dialog->WithRest = false;
    dialog->QuantityMin = line->MinQuantity;
    dialog->QuantityMax = line->MaxQuantity;
    dialog->FreeItemChoice = false;
  }
  const std::string fp = std::to_string(line->Header.RecNo);
  dialog->SetLanCaptions(L("¦Bestilling¦Ordre¦¦") + " (" + fp + ")",
                         LanString(LanEnglish, "¦Bestilling¦Ordre¦¦") + " (" + fp + ")",
                         LanString(LanNynorsk, "¦Bestilling¦Ordre¦¦") + " (" + fp + ")");
  dialog->FillFrom(*line);
  if (support) {
    const std::string caption = "Best=" + std::to_string(line->BestillingFp) + ", Item=" + fp +
                                ", EDI=" + std::to_string(line->EdiFp);
    // Replaces the caption set above with the order, line and message numbers, for the support
    // user only.
    dialog->SetLanCaptions(caption, caption, caption);
  } else if (line->Deleted) {
    dialog->SetLanCaptions("SLETTET", "DELETED", "SLETTA");
    dialog->BtnOK->SetUserLevel(-1);
  }
  if (dialog->ShowModal() == mrOk) {
    const std::int32_t ordered = line->QuantityOrdered;
    const std::int32_t itemOrdered = line->ItemFpOrdered;
    dialog->StoreInto(*line);
    // Compares the ordered values with what StoreInto has just put into the line, so it has to
    // come after that call and before the save.
    const std::string result =
        EdiLineResultText(ordered, line->QuantityDeliver, itemOrdered, line->ItemFpDeliver);
    // When nothing differs, the earlier result text stays in the line.
    if (!result.empty()) line->ResultText.set(Utf8Left(result, 20));
    Bench.SaveLine(*line);
  }
  delete dialog;
  // After a cancel the lock is still held and must be released here. The test covers the case
  // where the record no longer carries the lock after the save.
  if (TdbView::IsLockedByMe(line.get())) table->UnlockRecord(line.get());
  (void)LineNr;
  Bench.UpdateButtons();
}

// ---------------------------------------------------------------------------
// TBestillingImportEdit

TBestillingImportEdit::TBestillingImportEdit(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("BestillingImportEdit");
  SetLanCaptions("BestillingImportEdit", "BestillingImportEdit", "BestillingImportEdit");
  TFormBuilder f(this);
  QWidget* t = f.Target();
  EVareNr = Field(t, "EVareNr", 12);
  EVare = Field(t, "EVare", 30);
  BtnFindVare = NamedButton(t, "BtnFindVare", "Finn", "Find", "Finn");
  f.Row("¦Vare¦Item¦Vare¦¦", {EVareNr, EVare, BtnFindVare});
  EAntBestillt = Field(t, "EAntBestillt", 8, eReal);
  LEnhet = NamedLabel(t, "LEnhet", "", "", "");
  LEnhet->setMinimumWidth(80);
  f.Row("¦Antall¦Quantity¦Antal¦¦", {EAntBestillt, LEnhet});
  DLeveres = NamedDate(t, "DLeveres", 100);
  CLockDelivery = NamedCheck(t, "CLockDelivery", "Låst", "Locked", "Låst");
  CLockDelivery->SetHints("Kan bare leveres denne dato", "Only deliver on exact day",
                          "Kan berre leverast denne datoen");
  CLockDelivery->hide();
  f.Row("¦Leveres¦Deliver¦Leverast¦¦", {DLeveres, CLockDelivery});
  EOrdreNr = Field(t, "EOrdreNr", 24);
  EOrdreNr->SetHints("Ev. tekst her kommer med på avrekning",
                     "Any text will be added to the invoice",
                     "Ev. tekst her kjem med på avrekninga");
  f.Row("¦Ordre/Tekst¦Order/Txt¦Ordre/Tekst¦¦", EOrdreNr);
  BtnCancel = NamedButton(t, "BtnCancel", "Avbryt", "Cancel", "Avbryt");
  BtnCancel->SetModalResult(mrCancel);
  BtnSave = NamedButton(t, "BtnSave", "Lagre", "Save", "Lagre");
  // Save closes the form at once. Nothing is checked here, unlike in the dialog above, so whoever
  // opens the form has to judge the values.
  BtnSave->SetModalResult(mrOk);
  BtnSave->setDefault(true);
  f.AddButtons({BtnCancel, BtnSave});
  f.Finish();
  connect(BtnFindVare, &QPushButton::clicked, this, [this] { BtnFindVareClick(); });
}

void TBestillingImportEdit::FormShow() {
  TMyOverlappedForm::FormShow();
  // The item number and name are filled by ChooseItem and cannot be typed, so they do not drift
  // away from the chosen item.
  EVareNr->SetEditable(false);
  EVare->SetEditable(false);
}

bool TBestillingImportEdit::ChooseItem(std::int32_t Fp) {
  ItemFp = Fp;
  auto item = std::make_unique<TVareRecord>();
  // When the item cannot be read, the texts on the form stay as they were and the caller gets
  // false.
  if (!dBVare || Fp <= 0 || !dBVare->GetRecord(Fp, item.get())) return false;
  EVareNr->SetStr(item->VareNr.get());
  EVare->SetStr(item->Navn.get());
  LEnhet->setText(QString::fromStdString(TrimText(item->Enhet.get())));
  return true;
}

void TBestillingImportEdit::BtnFindVareClick() {
  if (!dBVare) return;
  auto* search = new TVareSearch(this, dBVare, "", ItemFp);
  search->SetFreeOnClose(false);
  const std::int32_t result = search->ShowModal();
  const std::int32_t chosen = search->ChosenRecNo();
  delete search;
  // A cancelled search, or one closed without a chosen record, leaves the form unchanged.
  if (result == mrOk && chosen > 0) ChooseItem(chosen);
}

void RegisterEdiLineDialogFormsForLayout() {
  RegisterForm(
      "TBestillingImportOrdreEdit",
      [](QWidget* Owner) -> QWidget* {
        auto* d = new TBestillingImportOrdreEdit(Owner);
        // The braces set the fields not filled below to zero. The sample orders 40 and delivers
        // 30, so that the rest group has a rest of 10 to show.
        TEDIItemRecord line{};
        line.QuantityOrdered = 40;
        line.QuantityDeliver = 30;
        line.OrderNo.set("PO-4711");
        line.ItemNameOrdered.set("Aroma eple 4 kg");
        line.ItemNameDeliver.set("Aroma eple 4 kg");
        line.UnitOrdered.set("KASSE");
        line.UnitDeliver.set("KASSE");
        line.GtinOrdered.set("7040512345678");
        line.GtinDeliver.set("7040512345678");
        // FillFrom copies the values into the controls, so the local line may go out of scope when
        // the form is returned.
        d->FillFrom(line);
        return d;
      },
      "An EDI line of the workbench");
  RegisterForm(
      "TBestillingImportEdit",
      [](QWidget* Owner) -> QWidget* { return new TBestillingImportEdit(Owner); },
      "A line of a pasted order");
}

#include "moc_EdiLineDialogs.cpp"
