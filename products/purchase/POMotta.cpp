/*
 * Shows the lines of one order in a grid and stores received quantities, typed one by one or taken
 * in full for all lines. Each stored line goes through the same steps: read with lock, register
 * the receipt, book it, write it back. A typed quantity also sets changed_, which makes closing
 * check for over-receipt and then report the receipt through the order table. Receiving all sets
 * the order status itself and clears changed_, so the close has nothing more to report. New
 * overview text for the order goes back through the onOrderLine_ callback.
 */
#include "products/purchase/POMotta.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "products/MyPO.h"
#include "products/MyVare.h"
#include "records/products/PORecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

// The overview of the labels of received parts: one line per part received.
class TPOLabelsView : public TdBForm {
 public:
  TPOLabelsView(QWidget* Owner, TdbView* Table) : TdBForm(Owner, Table, TBareTag{}) {}
};

}  // namespace

TPOMotta::TPOMotta(QWidget* Owner, TdBPO* Table, std::int32_t OrderFp, std::int16_t OversiktNr,
                   std::function<void(std::int32_t, const std::string&)> OnOrderLine)
    : TMyLanForm(Owner),
      po_(Table),
      orderFp_(OrderFp),
      oversiktNr_(OversiktNr),
      onOrderLine_(std::move(OnOrderLine)) {
  setObjectName("TPOMotta");
  // The form is destroyed once a close is accepted, so a pointer to it must not be used after
  // that. The order table is held as a plain pointer and not deleted here.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  SetLanCaptions("Motta varer", "Receive parts", "Motta varer");
  auto* layout = new QVBoxLayout(this);
  View = new TView(this);
  View->setObjectName("View");
  View->setMinimumSize(560, 220);
  layout->addWidget(View);
  auto* row = new QHBoxLayout;
  BtnClose = new TMyBitBtn("&Lukk", "&Close", "&Lukk", this);
  BtnClose->setObjectName("BtnClose");
  BtnAll = new TMyBitBtn("&Motta alle", "&Receive all", "&Motta alle", this);
  BtnAll->setObjectName("BtnAll");
  BtnLabels = new TMyBitBtn("&Merkelapper", "&Labels", "&Merkelappar", this);
  BtnLabels->setObjectName("BtnLabels");
  for (TMyBitBtn* b : {BtnClose, BtnAll, BtnLabels}) {
    b->SetLan(CurrentLan);
    row->addWidget(b);
  }
  row->addStretch(1);
  layout->addLayout(row);
  // Only the received column is handled. Leaving the cell with the same text, ignoring outer
  // spaces, registers nothing, so no second receipt arises from just passing through; a refused
  // value is replaced by the old text.
  View->OnEditCellExit = [this](TView*, std::int32_t Line, std::int32_t Col, const std::string& Old,
                                std::string& Text) {
    if (Col != ColReceived) return;
    if (TrimText(Text) == TrimText(Old)) return;
    if (!CellEdited(Line, Text)) Text = Old;
  };
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
  connect(BtnAll, &QPushButton::clicked, this, [this] {
    if (LanMessageDlg(this,
                      "¦Vil du motta alle delene på denne PO-en¦Receive all parts on this PO¦Vil du "
                      "motta alle delane på denne PO-en¦¦ ?",
                      TMsgDlgType::Confirmation, mbOK | mbCancel) == mrOk)
      ReceiveAll();
  });
  connect(BtnLabels, &QPushButton::clicked, this, [this] { ShowLabels(); });
  RefreshLines();
}

// Empties the grid before asking for the order's lines, and marks the received column editable
// each time.
void TPOMotta::RefreshLines() {
  View->ClearAll();
  if (dBPOItem != nullptr)
    dBPOItem->RequestView(POItemView::ListType, POItemView::Receipt, 1, 0, 0, orderFp_, "", *View);
  if (TViewColumn* c = View->Column(ColReceived)) c->Editable = true;
}

// Checks the text first, then reads the order, and locks the line last, so bad input never takes a
// lock. A failed write gives the lock back before returning false.
bool TPOMotta::CellEdited(std::int32_t LineNr, std::string& Text) {
  std::int32_t quantity = 0;
  const std::string typed = TrimText(Text);
  // Nine digits at most keeps the value at 999999999 or below, which fits in 32 bits. The digit
  // test turns away "-1", "+5", "2.5" and an empty cell.
  const bool digits = !typed.empty() && typed.size() <= 9 &&
                      std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits || !ParseIntText(typed, quantity) || quantity < 0) {
    LanMessageDlg(this,
                  "¦Mottatt antall må være et heltall, 0 eller mer¦The received quantity must be a "
                  "whole number, 0 or more¦Motteke tal må vere eit heiltal, 0 eller meir¦¦",
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  const std::int32_t fp = View->LineFp(LineNr);
  TPORecord order{};
  TPOItemRecord line{};
  if (dBPOItem == nullptr || po_ == nullptr || fp <= 0 || !po_->GetRecord(orderFp_, &order))
    return false;
  if (!dBPOItem->ReadAndCheckLock(fp, &line)) {
    dBPOItem->UnlockRecord(&line);
    LanMessageDlg(this, "¦Linjen er låst av en annen¦The line is locked by someone else¦Lina er låst av ein annan¦¦",
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  // The receipt is registered in the line before the booking gets it, and the write comes last so
  // that the stored line holds what both calls left in it.
  TdBPOItem::RegisterReceipt(line, quantity);
  po_->CreateOrUpdateVareBookInUsage(order, line);
  if (!dBPOItem->WriteRecord(&line)) {
    dBPOItem->UnlockRecord(&line);
    return false;
  }
  // Text is the caller's cell text, so this tidies what was typed: "007" is shown as 7.
  Text = std::to_string(quantity);
  View->SetCell(LineNr, ColLog, line.ReceiptLog.get());
  changed_ = true;
  return true;
}

// A line that cannot be locked or written makes the result false, but the loop goes on with the
// others.
bool TPOMotta::ReceiveAll() {
  if (dBPOItem == nullptr || po_ == nullptr) return false;
  TPORecord order{};
  if (!po_->GetRecord(orderFp_, &order)) return false;
  bool ok = true;
  for (std::int32_t i = 0; i < View->LineCount(); ++i) {
    TPOItemRecord line{};
    const std::int32_t fp = View->LineFp(i);
    if (fp <= 0 || !dBPOItem->ReadAndCheckLock(fp, &line)) {
      dBPOItem->UnlockRecord(&line);
      ok = false;
      continue;
    }
    // Passes the whole ordered quantity, not the remainder: with 10 ordered and 4 already
    // received, it passes 10.
    TdBPOItem::RegisterReceipt(line, line.Ordered);
    po_->CreateOrUpdateVareBookInUsage(order, line);
    if (!dBPOItem->WriteRecord(&line)) {
      dBPOItem->UnlockRecord(&line);
      ok = false;
      continue;
    }
    View->SetCell(i, ColReceived, std::to_string(line.Received));
    View->SetCell(i, ColLog, line.ReceiptLog.get());
  }
  std::string text;
  if (po_->SetStatus(oversiktNr_, POStatusReceived, orderFp_, text)) {
    if (onOrderLine_) onOrderLine_(orderFp_, text);
  } else {
    ok = false;
  }
  // Everything is taken into stock by the status change: nothing is left
  // for the close.
  changed_ = false;
  RefreshLines();
  return ok;
}

// Reads each line from the table again instead of using the grid cells, and skips a line that
// cannot be read.
TdBForm* TPOMotta::ShowLabels() {
  if (dBVare == nullptr || dBPOItem == nullptr) return nullptr;
  TdBForm* f = new TPOLabelsView(this, dBVare);
  f->SetFormName("POMottaMerkelapper");
  f->SetLanCaptions("Merkelapper for mottatte deler", "Print labels for received parts",
                    "Merkelappar for motekne delar");
  f->HideAddCopy = true;
  f->HideDelete = true;
  f->View->SetHeader("AS2040¦Del¦Spare Part¦¦");
  for (std::int32_t i = 0; i < View->LineCount(); ++i) {
    TPOItemRecord line{};
    if (!dBPOItem->GetRecord(View->LineFp(i), &line)) continue;
    // One row per booked unit, each carrying the item's VareFp: Booked 3 gives three equal rows, 0
    // gives none.
    for (std::int32_t n = 0; n < line.Booked; ++n) f->View->AddLine(line.Name.get(), line.VareFp);
  }
  f->move(x() + 100, y() + 40);
  f->show();
  return f;
}

// Without a typed change since the last report, the form closes with no question and no report.
bool TPOMotta::CanClose() {
  if (!changed_) return true;
  for (std::int32_t i = 0; i < View->LineCount(); ++i) {
    const std::int32_t ordered = View->CellInt(i, ColOrdered);
    const std::int32_t received = View->CellInt(i, ColReceived);
    if (received <= ordered) continue;
    // With 10 ordered and 12 received, the question names 2 and the text of the line's first
    // column.
    const std::string question = "¦Du har mottatt¦You have received¦Du har motteke¦¦ " +
                                 std::to_string(received - ordered) + " " + View->Cell(i, 0) +
                                 " ¦mer enn bestillt, er det riktig¦more than ordered, is this "
                                 "correct¦meir enn bestilt, er det rett¦¦ ?";
    // Any answer but Yes keeps the form open with the quantity cell in question ready for editing.
    if (LanMessageDlg(this, question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) {
      View->SelectLine(i);
      View->StartCellEdit(i, ColReceived);
      return false;
    }
    // One Yes is enough: later lines are not asked about, so a close shows this question at most
    // once.
    break;
  }
  std::string text;
  // The callback is tested last, so the receipt is reported even when no callback was given.
  if (po_ != nullptr && po_->ReceiptDone(oversiktNr_, orderFp_, text) && onOrderLine_)
    onOrderLine_(orderFp_, text);
  changed_ = false;
  return true;
}

// Ignoring the event keeps the form alive; the base class sees only closes that CanClose has let
// through.
void TPOMotta::closeEvent(QCloseEvent* Event) {
  if (!CanClose()) {
    Event->ignore();
    return;
  }
  TMyLanForm::closeEvent(Event);
}

#include "moc_POMotta.cpp"
