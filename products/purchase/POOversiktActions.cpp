// The purchase-order overview's workflow: sending orders and price
// enquiries by e-mail, the receipt, and the tools (export to accounting,
// unlock, change number series).

#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <cstring>

#include "codes/CodeTableForms.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyLev.h"
#include "records/members/LevRecord.h"
#include "products/MyPO.h"
#include "products/POOversikt.h"
#include "products/PODefaults.h"
#include "products/purchase/POExport.h"
#include "products/purchase/POMotta.h"
#include "records/products/PORecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Pickers.h"
#include "ui/grid/MyView.h"
#include "ui/output/mapimail.h"

namespace {

// Carries out what the user picks for the orders marked in the overview grid: mailing them as PDF,
// opening the receipt form, unlocking, renumbering and writing an accounting file. A change to an
// order runs in a fixed order: ReadAndCheckLock fetches and locks the record, the fields are
// altered, POActionStamp notes who and when, SaveRecord stores it and hands back the text of its
// grid line, ReplaceLine shows that line, and UnlockRecord ends the work. Two locks must be kept
// apart: the record lock held during such a change, and the stored field LockedAfterSend, which
// marks an order that has gone to the supplier.
constexpr const char* kPOCannotLock =
    "¦Kan ikke låse PO for endring¦Can not lock PO for modifiy¦Kan ikkje låsa PO for endring¦¦";

// Belongs right before SaveRecord, since it changes the record in memory and stores nothing
// itself. The user name is cut to 16 before it goes into ChangedBy.
void POActionStamp(TPORecord& R) {
  R.Header.ChangeDate = TodayDayNumber();
  R.Header.ChangedBy.set(Utf8Left(CurrentUser.Name.get(), 16));
}

// The series record of an order; false when the order has none or it does
// not exist.
bool POActionSeries(const TPORecord& R, TFKRecord& Series) {
  // A series code of blanks counts as no series, so it is trimmed before the test.
  const std::string code = TrimText(R.Series.get());
  // The order of the tests matters: the code table is asked last, when there is a code to look for
  // and dBFK has been set up.
  return !code.empty() && dBFK != nullptr && dBFK->GetCode(FKPurchaseOrderSeries, code, &Series);
}

}  // namespace

// The base class does its own work first, so that the focus set here is the one that stands when
// the form appears.
void TPOOversikt::FormShow() {
  TdBForm::FormShow();
  ESeek->setFocus();
}

// Returns the record numbers as a list of its own, so a caller can replace grid lines or change
// the selection while it loops, as ExportToAccounting does. The search starts from line -1, before
// the first line, and selected lines without a positive record number are left out.
std::vector<std::int32_t> TPOOversikt::MarkedOrders() {
  std::vector<std::int32_t> out;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp))
    if (fp > 0) out.push_back(fp);
  return out;
}

// ---------------------------------------------------------------------------
// Send

void TPOOversikt::SendClick() {
  QMenu menu(this);
  // The menu lives on this function's stack, so openMenu_ may point to it just while exec runs. It
  // is set back to null before the choice is acted on.
  openMenu_ = &menu;
  const std::pair<const char*, int> types[] = {
      {"¦Send til leverandør¦Send to supplier", 1},
      {"¦Send prisforespørsel til valgt leverandør¦Send Quotation to selected supplier", 2},
      {"¦Send prisforespørsel til flere¦Send Quotation to many¦Send prisforespørsel til fleire", 3}};
  for (const auto& [text, type] : types) {
    // The send type travels as the action's data, so the texts can be translated or reordered
    // without touching the dispatch below.
    QAction* a = menu.addAction(QString::fromStdString(LanString(CurrentLan, text)));
    a->setData(type);
  }
  // exec blocks until the menu closes and gives null when nothing was chosen. Without a button to
  // hang under, the menu opens at the mouse pointer.
  QAction* chosen = menu.exec(BtnSend ? BtnSend->mapToGlobal(QPoint(0, BtnSend->height())) : QCursor::pos());
  openMenu_ = nullptr;
  if (chosen != nullptr) SendByEmail(chosen->data().toInt());
}

// SendType 1 sends the order to its supplier, 2 sends a price enquiry to that same supplier, and 3
// sends an enquiry to suppliers picked in a dialog. The result is true when the mail went and the
// changed order was saved as well.
bool TPOOversikt::SendByEmail(int SendType) {
  if (SendType < 1 || SendType > 3) {
    LanMessageDlg(this, "SendType is not 1 to 3", TMsgDlgType::Error, mbOK);
    return false;
  }
  if (po_ == nullptr) return false;
  const std::int32_t fp = SelectedOrder();
  if (fp <= 0) return false;
  TPORecord r{};
  if (!po_->ReadAndCheckLock(fp, &r)) {
    po_->UnlockRecord(&r);
    LanMessageDlg(this, kPOCannotLock, TMsgDlgType::Error, mbOK);
    return false;
  }
  // Every path below releases the lock.
  struct TRelease {
    // The destructor unlocks through a pointer, so UnlockRecord gets what r holds at the moment of
    // return, not what it held when this object was made.
    TdBPO* Po;
    TPORecord* R;
    ~TRelease() { Po->UnlockRecord(R); }
  } release{po_, &r};

  // The changes are made in a copy. Until SaveRecord near the end, a return leaves the stored
  // order as it was, with its old status.
  TPORecord sent = r;
  // Sending an order dates it and sets LockedAfterSend, which Unlock can clear again. An enquiry
  // leaves the order open for editing, and SentSupplierDay keeps its value.
  if (SendType == 1) {
    sent.Status = POStatusSent;
    sent.SentSupplierDay = TodayDayNumber();
    sent.LockedAfterSend = 1;
  } else {
    sent.Status = POStatusEnquirySent;
    sent.LockedAfterSend = 0;
  }

  // The recipients.
  TEmailList to;
  std::string sentTo;
  if (SendType != 3) {
    TLevRecord lev{};
    // A missing or unreadable supplier is no error at this point: the list stays empty and the
    // check on the address count below ends the sending.
    if (sent.LevFp > 0 && dBLev != nullptr && dBLev->GetRecord(sent.LevFp, &lev)) {
      to.AddAddresses(lev.EMail.get());
      sentTo = TrimText(lev.Name.get());
    }
  } else {
    if (dBLev == nullptr) return false;
    TdBPickForm picker(this, dBLev, LevView::SelectType, 1, 1003, 0, 0, 0, "S");
    picker.move(x() + 150, y() + 150);
    // The order's own supplier is picked beforehand, and the user can add others.
    if (sent.LevFp > 0) picker.PickFp(sent.LevFp);
    if (picker.ShowModal() != mrOk) return false;
    std::vector<std::string> without;
    std::int32_t i = -1, levFp = 0;
    while (picker.NextPicked(i, levFp)) {
      TLevRecord lev{};
      if (!dBLev->GetRecord(levFp, &lev)) continue;
      // A supplier enters sentTo when at least one address was taken from it, so the note in the
      // order names those who were mailed. Two such suppliers A and B give "A, B".
      if (to.AddAddresses(lev.EMail.get()) > 0) {
        sentTo += (sentTo.empty() ? "" : ", ") + TrimText(lev.Name.get());
      } else {
        without.push_back(TrimText(lev.Name.get()));
      }
    }
    // This message just informs. The sending goes on with the suppliers that do have an address.
    if (!without.empty()) {
      std::string text = std::to_string(without.size()) +
                         " ¦leverandører har ikke epost¦suppliers without email¦leverandørar har ikkje epost¦¦:\r\n";
      for (const std::string& n : without) text += n + "\r\n";
      LanMessageDlg(this, text, TMsgDlgType::Information, mbOK);
    }
  }
  // Nothing goes, and nothing changes, without a usable address.
  if (to.Count() == 0) {
    LanMessageDlg(this,
                  "¦Ingen mottaker har en gyldig epostadresse, ingenting er sendt¦No recipient has "
                  "a valid email address, nothing was sent¦Ingen mottakar har ei gyldig "
                  "epostadresse, ingenting er sendt¦¦",
                  TMsgDlgType::Error, mbOK);
    return false;
  }

  // The printout of the changed order as PDF.
  std::string file = CleanFileName(TrimText(sent.PONr.get()).empty() ? std::string("PO")
                                                                      : TrimText(sent.PONr.get()));
  // The PDF is made from the copy and not from the stored record, so it already carries the new
  // status although nothing is saved yet. The name in file is afterwards given to SendEmail as the
  // attachment.
  if (!po_->PrintRecordToPdf(nullptr, sent.Title.get(), file, &sent, false)) {
    LanMessageDlg(this, "¦Kunne ikke lage PDF av ordren¦Could not make the PDF of the PO¦Kunne ikkje laga PDF av ordren¦¦",
                  TMsgDlgType::Error, mbOK);
    return false;
  }

  // Sender, subject and body.
  std::string senderName = TrimText(sent.CompanyName.get());
  if (!TrimText(sent.Enhet.get()).empty()) senderName += " " + TrimText(sent.Enhet.get());
  const std::string senderPhone = TrimText(sent.OurTlf.get());
  std::string senderMail = TrimText(sent.OurEMail.get());
  TFKRecord series{};
  // A series can have a sender name of its own, which replaces company and unit in subject and
  // body. If it is blank, the name built above stays.
  if (POActionSeries(sent, series)) {
    const std::string a1 = TrimText(GetPOSeriesSenderName(series));
    if (!a1.empty()) senderName = a1;
    const std::string invoiceMail = TrimText(GetPOSeriesInvoiceEmail(series));
    if (!invoiceMail.empty() && IsValidEmail(invoiceMail)) senderMail = invoiceMail;
  }
  (void)senderMail;
  // In English, a sent order with number 123 gives "PURCHASE ORDER: PO No 123". The same line
  // serves as the end of the subject and the start of the body.
  const std::string titleLine =
      LanString(CurrentLan, SendType == 1 ? "¦BESTILLINGSORDRE¦PURCHASE ORDER¦¦"
                                          : "¦PRISFORESPØRSEL¦QUOTATION¦¦") +
      ": " + LanString(CurrentLan, "¦PO Nr¦PO No¦¦") + " " + TrimText(sent.PONr.get());
  const std::string subject = senderName + " - " + titleLine;
  const std::string body = titleLine + "\r\n" + LanString(CurrentLan, "¦Tittel¦Title¦¦") + ": " +
                           sent.Title.get() + "\r\n" + LanString(CurrentLan, "¦Fra¦From¦¦") + ": " +
                           senderName + "\r\n\r\n" + CurrentUser.Name.get() + "\r\n" +
                           LanString(CurrentLan, "¦Tlf¦Tel¦¦") + " : " + senderPhone + "\r\n" +
                           LanString(CurrentLan, "¦Faktura epost¦Invoice email¦¦") + " : " +
                           TrimText(sent.InvoiceEMail.get());
  // One mail goes out for the whole recipient list. If it fails, the function leaves before the
  // note and the save, so the order does not claim to have been sent.
  if (!SendEmail(to.AsText(), "", "", "", subject, body, file, true)) return false;

  // The note in front of the internal comment, saved once the mail went.
  std::string note = DateTimeText(true, NowDateTime()).substr(0, 16) + " " + CurrentUser.Name.get() + " ";
  if (SendType == 1)
    note += "¦Sendt PO til¦Sendt PO to¦¦ ";
  else if (SendType == 2)
    note += "¦Sendt prisforespørsel til¦Sent quotation to¦¦ ";
  else
    note += "¦Sendt prisforespørsel til¦Sent quotation to¦¦(" + std::to_string(to.Count()) + ") ";
  // The language is chosen before the old comment is appended. Otherwise a ¦ in the old comment
  // would be taken for a language separator.
  note = LanString(CurrentLan, note + sentTo) + "\r\n" + ZText(sent.Comment);
  // The newest note stands first, so when the text is too long it is the oldest part at the end
  // that is cut. One byte of the field is left free for the terminating zero.
  SetZText(sent.Comment, Utf8Left(note, POCommentBytes - 1));
  POActionStamp(sent);
  std::string line;
  const bool saved = po_->SaveRecord(&sent, View->ViewCtl.OversiktNr, line);
  if (saved) {
    ReplaceLine(fp, line);
    // The destructor of release works on r, so after a successful save r must be the saved version
    // before the record is unlocked.
    r = sent;
  }
  UpdateButtons(fp);
  return saved;
}

// ---------------------------------------------------------------------------
// Receive

TPOMotta* TPOOversikt::ReceiveClick() {
  if (po_ == nullptr) return nullptr;
  const std::int32_t fp = SelectedOrder();
  if (fp <= 0) return nullptr;
  const std::int32_t status = po_->GetStatus(fp);
  if (status < 0) return nullptr;
  // Receiving presupposes a sent order. For these three statuses the user may set it to sent here;
  // this alters the status and the stamp, while SentSupplierDay and LockedAfterSend stay as they
  // are.
  if (status == POStatusReady || status == POStatusDraft || status == POStatusSentOffice) {
    if (LanMessageDlg(this,
                      "¦Bestillingsordre er ikke sendt, endre status til Sendt først¦The PO is not "
                      "sent, change status first¦Bestillingsordren er ikkje sendt, endre status til "
                      "Sendt først¦¦ ?",
                      TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
      return nullptr;
    TPORecord r{};
    if (!po_->ReadAndCheckLock(fp, &r)) {
      po_->UnlockRecord(&r);
      LanMessageDlg(this, kPOCannotLock, TMsgDlgType::Error, mbOK);
      return nullptr;
    }
    r.Status = POStatusSent;
    POActionStamp(r);
    std::string line;
    if (po_->SaveRecord(&r, View->ViewCtl.OversiktNr, line)) ReplaceLine(fp, line);
    // The lock is given back before the receipt form opens on the same order.
    po_->UnlockRecord(&r);
    UpdateButtons(fp);
  }
  // The form calls back with a record number and a new line text after its changes. The callback
  // captures this overview, so it may run just as long as the overview exists.
  auto* form = new TPOMotta(this, po_, fp, static_cast<std::int16_t>(View->ViewCtl.OversiktNr),
                            [this](std::int32_t Fp, const std::string& Line) {
                              ReplaceLine(Fp, Line);
                              UpdateButtons(Fp);
                            });
  form->move(x() + 60, y() + 40);
  // show returns at once, so the caller gets a form that is still open.
  form->show();
  return form;
}

// ---------------------------------------------------------------------------
// Tools

void TPOOversikt::ToolsClick() {
  QMenu menu(this);
  openMenu_ = &menu;
  QAction* exportAction = menu.addAction(QString::fromStdString(
      LanString(CurrentLan, "¦Eksporter til regneskap¦Export to accounting¦Eksportert til rekneskap")));
  QAction* unlockAction = nullptr;
  QAction* groupAction = nullptr;
  // Actions the user's level does not allow are not created and stay null. At level 9, for
  // example, groupAction is null.
  if (CurrentUser.Level >= 8)
    unlockAction = menu.addAction(QString::fromStdString(LanString(CurrentLan, "¦Lås opp¦Un-Lock¦Lås opp")));
  if (CurrentUser.Level >= 11)
    groupAction =
        menu.addAction(QString::fromStdString(LanString(CurrentLan, "¦Sett gruppe¦Change group")));
  QAction* chosen = menu.exec(BtnTools ? BtnTools->mapToGlobal(QPoint(0, BtnTools->height())) : QCursor::pos());
  openMenu_ = nullptr;
  // Besides handling a closed menu, this return keeps a null choice from matching an action that
  // was never created, which would start Unlock or SetNumberGroup.
  if (chosen == nullptr) return;
  if (chosen == exportAction) ExportToAccounting();
  if (chosen == unlockAction) Unlock();
  if (chosen == groupAction) SetNumberGroup();
}

// Clears the mark that SendByEmail sets on a sent order. The record lock is held while the
// question is open, so it has to be released for both answers.
void TPOOversikt::Unlock() {
  if (po_ == nullptr) return;
  const std::int32_t fp = SelectedOrder();
  if (fp <= 0) return;
  TPORecord r{};
  if (!po_->ReadAndCheckLock(fp, &r)) {
    po_->UnlockRecord(&r);
    LanMessageDlg(this, kPOCannotLock, TMsgDlgType::Error, mbOK);
    return;
  }
  if (r.LockedAfterSend == 0) {
    po_->UnlockRecord(&r);
    LanMessageDlg(this, "¦Er ikke låst¦Not locked¦Er ikkje låst¦¦", TMsgDlgType::Information, mbOK);
    return;
  }
  if (LanMessageDlg(this, "¦Lås opp¦Unlock¦¦", TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes) {
    // WasUnlocked keeps the trace that the order has been opened again, since LockedAfterSend
    // alone would look like that of an order never sent.
    r.WasUnlocked = 1;
    r.LockedAfterSend = 0;
    POActionStamp(r);
    std::string line;
    if (po_->SaveRecord(&r, View->ViewCtl.OversiktNr, line)) ReplaceLine(fp, line);
  }
  po_->UnlockRecord(&r);
  UpdateButtons(fp);
}

void TPOOversikt::SetNumberGroup() {
  if (!View->RequireSelection(Caption())) return;
  TFKVelg1 chooser(this);
  chooser.SetLanCaptions("Sett Ordrenummergruppe", "Set PO Number Group", "Set Ordrenummergruppe");
  chooser.Label1->SetLanCaptions("¦Nr gruppe¦No group¦Nr gruppe¦¦");
  chooser.Label1->SetLan(CurrentLan);
  chooser.FKLookup1->SetFKCode(FKPurchaseOrderSeries);
  if (chooser.ShowModal() != mrOk) return;
  MoveToSeries(TrimText(chooser.FKLookup1->Text()));
}

// Returns the number of orders saved with the new series, and 0 at once for a blank or unknown
// code. Orders that cannot be locked are passed over, so the number can be lower than that of the
// marked ones.
std::int32_t TPOOversikt::MoveToSeries(const std::string& SeriesCode) {
  TFKRecord series{};
  if (po_ == nullptr || dBFK == nullptr || TrimText(SeriesCode).empty() ||
      !dBFK->GetCode(FKPurchaseOrderSeries, TrimText(SeriesCode), &series))
    return 0;
  std::int32_t moved = 0;
  for (const std::int32_t fp : MarkedOrders()) {
    TPORecord r{};
    if (!po_->ReadAndCheckLock(fp, &r)) {
      po_->UnlockRecord(&r);
      continue;
    }
    r.Series.set(TrimText(series.Code.get()));
    r.Prefix.set(GetPOSeriesPrefix(series));
    r.Suffix.set(GetPOSeriesSuffix(series));
    r.Digits = GetPOSeriesDigits(series);
    std::string number;
    // The number is built anew from the series' prefix, suffix and digits, but with the order's
    // own SeqNo and Account, so the running number itself does not change.
    FormatPONumber(r.Prefix.get(), r.Suffix.get(), r.Digits, number, r.Account.get(), r.SeqNo);
    r.PONr.set(Utf8Left(number, 20));
    POActionStamp(r);
    std::string line;
    if (po_->SaveRecord(&r, View->ViewCtl.OversiktNr, line)) {
      ReplaceLine(fp, line);
      ++moved;
    }
    po_->UnlockRecord(&r);
  }
  return moved;
}

// Collects the marked orders in one text, writes it to a file and returns the path, or an empty
// string when no file came out of it.
std::string TPOOversikt::ExportToAccounting() {
  if (po_ == nullptr || dBPOItem == nullptr || !View->RequireSelection(Caption())) return {};
  std::string text;
  std::int32_t exported = 0;
  for (const std::int32_t fp : MarkedOrders()) {
    TPORecord r{};
    std::int32_t line = -1;
    // The grid line is looked up first because an order that is refused below is taken out of the
    // selection.
    const bool found = View->FindFp(fp, line);
    if (!po_->ReadAndCheckLock(fp, &r)) {
      po_->UnlockRecord(&r);
      LanMessageDlg(this,
                    r.Title.get() + " ¦er låst, kan ikke eksporteres¦is locked and can not be "
                                    "exported¦er låst og kan ikkje eksporerast¦¦",
                    TMsgDlgType::Error, mbOK);
      if (found) View->RemoveFromSelection(line);
      continue;
    }
    if (r.Status != POStatusReceived && r.Status != POStatusPosted) {
      po_->UnlockRecord(&r);
      LanMessageDlg(this,
                    r.Title.get() + " ¦er ikke ferdig og kan ikke overføres¦is not finished¦er "
                                    "ikkje ferdig og kan ikkje eksporerast¦¦",
                    TMsgDlgType::Error, mbOK);
      if (found) View->RemoveFromSelection(line);
      continue;
    }
    // Tested after lock and status, so with an unsupported system the first finished order gives
    // this one message and ends the export. Nothing has been collected by then.
    if (AccountingType != kAccVismaGlobal) {
      po_->UnlockRecord(&r);
      LanMessageDlg(this,
                    "¦Valgt økonomisystem støtter ikke eksport av ordrer¦Selected economysystem "
                    "does not support PO export¦Valgt økonomisystem støttar ikkje eksport av "
                    "ordrar¦¦",
                    TMsgDlgType::Error, mbOK);
      return {};
    }
    TStrFpList lines;
    // The filter joins a fixed part and the order's currency; an order in EUR asks with "RV|EUR".
    dBPOItem->ListLines(fp, "RV|" + TrimText(r.Currency.get()), lines, POItemView::Export);
    std::vector<TPOExportLine> out;
    for (std::int32_t i = 0; i < lines.Count(); ++i) {
      TPOItemRecord l{};
      if (!dBPOItem->GetRecord(lines.GetFp(i), &l)) continue;
      TPOExportLine e;
      e.PartNo = l.PartNo.get();
      e.Name = l.Name.get();
      // The conversion uses the currency of the line, not that of the order. Without the code
      // table the price goes out unconverted.
      e.PriceBase = dBFK != nullptr ? dBFK->ToBaseCurrency(l.Currency.get(), l.Price) : l.Price;
      e.Received = l.Booked;
      out.push_back(e);
    }
    text += POExportLines(r, out);
    // The export leaves the status alone; the save records who handled the order and when.
    POActionStamp(r);
    std::string lineText;
    if (po_->SaveRecord(&r, View->ViewCtl.OversiktNr, lineText)) ReplaceLine(fp, lineText);
    po_->UnlockRecord(&r);
    ++exported;
  }
  if (exported == 0) {
    LanMessageDlg(this, "¦Ingen kan eksporters¦None can be exported¦Ingen kan eksporerast¦¦",
                  TMsgDlgType::Information, mbOK);
    return {};
  }
  const std::string folder = LocalPath("EXPORT");
  if (!CreateDirPath(folder)) return {};
  const std::string path = folder + "/PO_EXPORT_" + FileStampText(false, false) + ".csv";
  // The collected text is UTF-8 and the file is written in code page 1252, so the conversion has
  // to happen here, on the finished text.
  if (!SaveStrToFile(Utf8ToCp1252(text), path)) return {};
  ShowInExplorer(path);
  return path;
}
