// The import's shared steps: its notes and report, locks taken by force,
// and what a ZADO change does to the orders and waybill lines that earlier
// messages made.

#include "orders/edi/EdiImportRun.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/entity/MyList.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiImport.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/FraktbrevPrintLineRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "ui/print/Print.h"

namespace {

// The view number MarkLineDeleted gives SaveRecord. The text that call fills in goes straight to
// the workbench's ReplaceLine, so the view has to suit that list.
constexpr std::int32_t kWorkbenchView = 11;

std::string Num(std::int64_t Value) { return std::to_string(Value); }

// A quantity with the given decimals.
std::string Quantity(double Value, int Decimals) {
  // snprintf cuts a longer text to fit the buffer instead of writing past it. A Value of 12 with
  // one decimal gives "12.0", with none "12".
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", Decimals, Value);
  return buf;
}

}  // namespace

std::string EdiLan(const std::string& Text) { return LanString(CurrentLan, Text); }

std::string EdiStampText() { return DateTimeTextWith('.', ':', NowDateTime()); }

TdbView* EdiTable(const char* Name) {
  TdbView* t = TableList.Find(Name);
  // An entry without a positive table number counts as missing, so callers need only the null test
  // before they use the table.
  return t && t->TableNo > 0 ? t : nullptr;
}

TEdiImportRun::TEdiImportRun(TEdiWorkbench& B, TEDIRecord& M) : Bench(B), Msg(M) {}

// Ends the report even when an import step returns early. FinishReport reads Bench and Msg, so
// both must outlive this object.
TEdiImportRun::~TEdiImportRun() { FinishReport(); }

void TEdiImportRun::Log(const std::string& Text) { Bench.AddMessage(QString::fromStdString(Text)); }

void TEdiImportRun::NoteForcedLock(const std::string& Text) {
  Log("Forced lock on " + Text);
  // The notes get the text with its language parts intact, while the log gets only the part for
  // the current language.
  LogMsg("EDI import: forced lock on " + EdiLan(Text));
}

bool TEdiImportRun::StartReport() {
  // Report and ReportTable call this first, so a run that prints nothing never creates a report. A
  // failed start is remembered, and later lines are then dropped without another try.
  if (report_) return true;
  if (reportFailed_) return false;
  const std::string pdf = Bench.ImportReportPdf();
  // With a PDF path set, the report gets no parent window; the window is passed only when the
  // result will be previewed.
  report_ = TPrint::StartReport(pdf.empty() ? Bench.Window() : nullptr, "EDI Import", false, pdf);
  if (!report_) {
    reportFailed_ = true;
    return false;
  }
  // y_ is the running print position. Each printed line or table returns the Y below itself, which
  // becomes the start of the next one.
  y_ = report_->PrintHeader() + 2;
  return true;
}

void TEdiImportRun::Report(const std::string& Text) {
  if (!StartReport()) return;
  y_ = PrintReportLine(*report_, Text, y_, 1);
}

void TEdiImportRun::ReportTable(TStrFpList& List) {
  if (!StartReport()) return;
  y_ = report_->PrintTable("", List, 1, y_, 0, false, 0, true, false, true) + 1;
}

void TEdiImportRun::FinishReport() {
  if (!report_) return;
  // The member is cleared before the report is finished, so a second call, such as the
  // destructor's after an explicit one, finds nothing to do.
  TPrint* report = report_;
  report_ = nullptr;
  const std::string pdf = Bench.ImportReportPdf();
  if (pdf.empty()) {
    std::string full;
    report->SetPdfFileName("TMP\\ORDER_" + Num(Msg.MessageRef), full);
  }
  // SetPdfFileName makes the PDF the output; the preview keeps the screen.
  if (pdf.empty()) report->Document->OutputChannel = TAllBoxOutput::Display;
  const bool done = report->FinishDoc();
  // Only a finished report without a PDF path is shown, and after show() this run no longer holds
  // it. In the other cases, a failed finish included, it is deleted here.
  if (done && pdf.empty())
    report->show();
  else
    delete report;
}

bool TEdiImportRun::Take(TdbView& Table, std::int32_t Fp, void* Record, const std::string& What) {
  if (Fp <= 0) return false;
  // A successful read does not prove the lock, so the record itself must also carry this client's
  // mark.
  if (Table.ReadAndLock(Fp, Record) && TdbView::IsLockedByMe(Record)) return true;
  // Reached both when the first read failed and when another client holds the lock. The record is
  // read afresh into the same buffer, and the forced lock is noted only once that read has
  // succeeded.
  if (!Table.ReadRecordMode2(Fp, Record)) return false;
  NoteForcedLock(What);
  return true;
}

double PrintReportLine(TPrint& Report, const std::string& Text, double Y, double X) {
  // The test comes before printing, so a line is not begun in the bottom margin. With a printable
  // height of 280, a Y of 270 still prints on this page and 271 moves to the next.
  if (Y > Report.PrintableHeight() - 10) {
    Report.NewPage();
    Y = Report.PrintHeader() + 2;
  }
  return Report.PrintAt(Text, 0, X, Y, 0) + 0.5;
}

bool ReadEdiRecord(TdbView& Table, std::int32_t Fp, void* Record) {
  // A bad record number, a missing table number, no database link and a failed read all leave an
  // initialised record, so the caller finds no leftovers in the buffer.
  if (Fp <= 0 || Table.TableNo <= 0 || !dBLink ||
      !dBLink->ReadRecord(Table.TableNo, Fp, kReadPlain, Record, Table.RecordSize)) {
    Table.InitRecord(Record);
    return false;
  }
  TdbView::AsStored(Record);
  // An inactive record also gives false, but here the buffer keeps the contents that were read.
  return TdbView::IsActive(Record);
}

bool IsLineWaybillSent(std::int32_t LineFp) {
  TdBEDIItem::TLineFlags flags;
  // Without the table object, or when the flags cannot be read, the answer is false; it does not
  // tell "not sent" from "unknown".
  return dBEDIItem && dBEDIItem->GetLineFlags(LineFp, flags) && flags.S;
}

bool IsLineOnWaybill(std::int32_t LineFp) {
  TdBEDIItem::TLineFlags flags;
  return dBEDIItem && dBEDIItem->GetLineFlags(LineFp, flags) && flags.C;
}

void ReopenWaybill(TEdiWorkbench& Bench, std::int32_t WaybillFp) {
  TdbView* waybills = EdiTable("FraktBrev");
  if (WaybillFp <= 0 || !waybills) return;
  auto w = std::make_unique<TFraktBrevRecord>();
  // Stricter than Take: a failed read ends the step, and force is used only when the read
  // succeeded but the lock is not ours.
  if (!waybills->ReadAndLock(WaybillFp, w.get())) return;
  if (!TdbView::IsLockedByMe(w.get())) {
    if (!waybills->ReadRecordMode2(WaybillFp, w.get())) return;
    Bench.AddMessage(QString::fromStdString("Forced lock on FraktBrev " + Num(WaybillFp)));
    LogMsg("EDI import: forced lock on waybill " + Num(WaybillFp));
  }
  w->AsnDato = 0;
  if (!waybills->WriteRecord(w.get())) waybills->UnlockRecord(w.get());
}

bool AdjustOrderToChange(TEdiImportRun& Run, const TEDIItemRecord& Line, std::int32_t OldQuantity,
                         const std::string& Reason) {
  (void)Reason;
  if (Line.BestillingFp <= 0 || !dBBestilling) return false;
  auto order = std::make_unique<TBestillingRecord>();
  // False means that there is no order or that it could not be read. Failures to store further
  // down go to the notes and do not change the result.
  if (!Run.Take(*dBBestilling, Line.BestillingFp, order.get(),
                "bestilling " + Num(Line.BestillingFp)))
    return false;
  const std::int32_t newQuantity = Line.QuantityOrdered;
  const std::string ref = Utf8Left(order->OrdreNr.get(), 97);
  Run.Report("¦Justert bestilling¦Adjusted order¦¦ " + ref + " " + Num(OldQuantity) + " " +
             order->VareNr.get() + " " + order->VareTekst.get() +
             " -> ¦Endret til¦Changed to¦Endra til¦¦ " + Quantity(newQuantity, 1));
  order->Antall = newQuantity;
  // The newest change goes in front of the old remark, so the cut at 255 drops the oldest text. A
  // change from 40 to 30 puts "EDI 40 -> 30" on the first line.
  order->Anmerkning.set(Utf8Left("EDI " + Num(OldQuantity) + " -> " + Num(newQuantity) + "\r\n" +
                                     order->Anmerkning.get(),
                                 255));
  Run.Log(Line.OrderNo.get() + " Bestilling (" + Num(Line.BestillingFp) + ") " + Num(OldQuantity) +
          " -> " + Num(newQuantity));
  const std::int32_t waybillLine = order->FraktBrevLinjeFp;
  if (!dBBestilling->WriteRecord(order.get())) {
    dBBestilling->UnlockRecord(order.get());
    Run.Log("¦Bestillingen kunne ikke lagres¦The order could not be stored¦Bestillinga kunne "
            "ikkje lagrast¦¦ (" + Num(Line.BestillingFp) + ")");
  }
  TdbView* lines = EdiTable("FraktbrevItem");
  if (waybillLine > 0 && lines) {
    auto w = std::make_unique<TFraktbrevItemRecord>();
    bool taken = lines->ReadAndLock(waybillLine, w.get()) && TdbView::IsLockedByMe(w.get());
    if (!taken) {
      Run.Report("¦Jusrter fraktbrev¦Adjusted Consignment¦¦ " + Num(order->FraktBrevNr) +
                 ": ¦ordre¦order¦¦ " + ref + " " + Num(OldQuantity) + " " + order->VareNr.get() +
                 " " + order->VareTekst.get() + " -> Changed to " + Quantity(newQuantity, 1));
      // The waybill line follows the order's quantity even when another client holds it; the
      // forced lock is then noted.
      taken = lines->ReadRecordMode2(waybillLine, w.get());
      if (taken) Run.NoteForcedLock("FraktBrevItem " + Num(waybillLine));
    }
    if (taken) {
      w->Antall = newQuantity;
      if (!lines->WriteRecord(w.get())) {
        lines->UnlockRecord(w.get());
        Run.Log("¦Fraktbrevlinjen kunne ikke lagres¦The waybill line could not be stored¦"
                "Fraktbrevlina kunne ikkje lagrast¦¦ (" + Num(waybillLine) + ")");
      }
    }
  }
  return true;
}

// The result tells whether the line pointed to an order, not whether the deletion worked. The line
// is changed only in memory, so the caller has to store it afterwards, as MarkLineDeleted does.
bool DeleteOrderOfLine(TEdiImportRun& Run, TEDIItemRecord& Line, const std::string& Reason) {
  const bool hadOrder = Line.BestillingFp > 0;
  if (hadOrder && dBBestilling) {
    auto order = std::make_unique<TBestillingRecord>();
    // The order is read before it is deleted because its waybill line number, quantities and item
    // text are needed afterwards.
    if (ReadEdiRecord(*dBBestilling, Line.BestillingFp, order.get())) {
      Run.Log("Delete Order: " + Quantity(order->Antall, 0) + " " + order->VareTekst.get());
      const std::int32_t waybillLine = order->FraktBrevLinjeFp;
      if (!dBBestilling->DeleteRecord(Line.BestillingFp, 0, 0, 0, ""))
        Run.Log("¦Bestillingen kunne ikke slettes¦The order could not be deleted¦Bestillinga "
                "kunne ikkje slettast¦¦ (" + Num(Line.BestillingFp) + ")");
      TdbView* lines = EdiTable("FraktbrevItem");
      TdbView* pallets = EdiTable("PalleItem");
      if (waybillLine > 0 && lines) {
        Run.Log("Delete Consignment line: " + Quantity(order->AntallPakket, 0) + " " +
                order->VareTekst.get());
        if (pallets) {
          TStrFpList list;
          // The pallets are listed while they still refer to the waybill line, then released from
          // it, and only then is the line deleted. An empty list prints nothing, but the release
          // is still sent.
          if (pallets->RequestList(PalleItemWaybillLineView::PalletsOfLine,
                                   PalleItemWaybillLineView::Format, 1, waybillLine, 0, 0, "", list,
                                   false) &&
              list.Count() > 0) {
            Run.Report("Removed " + Quantity(order->AntallPakket, 1) + " " +
                       order->VareTekst.get() + " with " + Num(list.Count()) + " pallets");
            Run.ReportTable(list);
          }
          std::string text = Reason + "->DELETE: " + EdiStampText();
          text = EdiLan(text);
          std::int32_t i1 = 0, i2 = waybillLine;
          if (dBLink)
            dBLink->QueryS1I2(pallets->TableNo, PalleItemFn::RemoveFromWaybillLine, text, i1, i2);
        }
        if (!lines->DeleteRecord(waybillLine, 0, 0, 0, ""))
          Run.Log("¦Fraktbrevlinjen kunne ikke slettes¦The waybill line could not be deleted¦"
                  "Fraktbrevlina kunne ikkje slettast¦¦ (" + Num(waybillLine) + ")");
      }
    }
  }
  // Both links are cleared even when the order could not be read or deleted.
  Line.BestillingFp = 0;
  Line.FraktBrevFp = 0;
  return hadOrder;
}

void MarkLineDeleted(TEdiImportRun& Run, TEDIItemRecord& Line, const std::string& StatusText,
                     const std::string& ResultText) {
  Line.StatusText.set(EdiLan(StatusText));
  Line.ResultText.set(EdiLan(ResultText));
  Line.DeletedByBuyer = 1;
  Line.Deleted = 1;
  std::string text;
  // SaveRecord also fills the text for the workbench row, so the list is updated only after a
  // successful save. On failure the row stays as it was and the record is unlocked.
  if (dBEDIItem->SaveRecord(&Line, kWorkbenchView, text)) {
    Run.Bench.ReplaceLine(Line.Header.RecNo, text, true);
  } else {
    dBEDIItem->UnlockRecord(&Line);
    Run.Log("¦Linjen kunne ikke lagres¦The line could not be stored¦Lina kunne ikkje lagrast¦¦: " +
            Line.ItemNameOrdered.get());
  }
}
