/*
 * Turns the lines selected in the payments grid into an accounting file, marks on the payments or
 * a printed bank list. Making the file and marking its payments are separate steps: the first
 * returns the path and a string of grid line numbers, the second stamps the payments on those
 * lines. Since line numbers and not record numbers link the two, the grid must keep its order in
 * between. All stamps go through one helper that reads the record again, so nothing is saved back
 * from the cells on screen.
 */
#include "settlement/payment/PaymentExportActions.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <QWidget>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "settlement/MyPayment.h"
#include "settlement/payment/SettlementExport.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"
#include "ui/output/MyInternalFTP.h"
#include "ui/print/Print.h"

namespace {

const char* const kPayExpCaption = "¦Betalinger¦Payments¦Betalingar¦¦";
// Columns of the payments list (list 1002 of the payment table).
constexpr std::int32_t kColDate = 1, kColMemberNo = 2, kColKind = 4, kColRef = 5, kColSum = 15,
                       kColToPay = 18, kColBankList = 19, kColExported = 20, kColCancelled = 21;

// A context without a view gives null here, so callers test the result before they use the grid.
TView* PayExpGrid(const TPaymentOversiktContext& Ctx) { return dynamic_cast<TView*>(Ctx.View); }

void PayExpInfo(const std::string& Text) {
  UiBridge().MessageDlg(Text, TMsgDlgType::Information, mbOK);
}

// The clock is read once and both halves are decoded from that value, so date and time cannot come
// from different sides of midnight. The result becomes part of a file name, hence hyphens instead
// of colons: 9:07:02 gives "09-07-02".
std::string PayExpStamp() {
  const double now = NowDateTime();
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDateValue(now, y, mo, d);
  DecodeTimeValue(now, h, mi, s, ms);
  return IntZeroPad(4, y) + "-" + IntZeroPad(2, mo) + "-" + IntZeroPad(2, d) + " " +
         IntZeroPad(2, h) + "-" + IntZeroPad(2, mi) + "-" + IntZeroPad(2, s);
}

// Reads the payment of a line afresh, changes it and saves it; the line's
// cell Col gets CellText. False when it could not be read or saved.
template <class Change>
bool PayExpStampLine(TView& Grid, std::int32_t Line, bool Lock, std::int32_t Col,
                     const std::string& CellText, Change&& ChangeRecord) {
  // A line with no record behind it has nothing to stamp and counts as a failure.
  const std::int32_t fp = Grid.LineFp(Line);
  if (fp <= 0 || !dBPayment) return false;
  auto p = std::make_unique<TPaymentRecord>();
  const bool read = Lock ? dBPayment->ReadAndLock(fp, p.get()) : dBPayment->ReadRecordMode2(fp, p.get());
  if (!read || p->Header.RecNo != fp) return false;
  // The change is applied to the record just read, so the other fields are saved as the table
  // holds them now, even if the grid shows older values.
  ChangeRecord(*p);
  std::string lineText;
  if (!dBPayment->SaveRecord(p.get(), PaymentView::Payments, lineText, 3)) {
    // A failed save still holds the lock taken by ReadAndLock, so it is released before returning.
    if (Lock) dBPayment->UnlockRecord(p.get());
    return false;
  }
  // The cell is written only after the save succeeded, so the grid shows no mark that the record
  // lacks.
  Grid.SetCell(Line, Col, CellText);
  return true;
}

// Bank-list done and transferred: every selected line.
void PayExpStampSelected(const TPaymentOversiktContext& Ctx, bool BankList) {
  TView* grid = PayExpGrid(Ctx);
  if (!grid || !grid->RequireSelection(kPayExpCaption)) return;
  // Read once before the loop, so every line of one run gets the same date.
  const std::int32_t today = TodayDayNumber();
  std::int32_t line = -1;
  while (grid->NextSelected(line)) {
    if (BankList)
      PayExpStampLine(*grid, line, true, kColBankList, "X",
                      [](TPaymentRecord& p) { p.BankListPrinted = 1; });
    else
      PayExpStampLine(*grid, line, true, kColExported, DateText(true, true, today),
                      [today](TPaymentRecord& p) { p.EksportDato = today; });
  }
  grid->update();
}

}  // namespace

bool PaymentMakeExportFile(const TPaymentOversiktContext& Ctx, std::string& FileName,
                           std::string& Lines) {
  // Both results are emptied first and filled only after the file is written, so a false return
  // leaves them empty.
  FileName.clear();
  Lines.clear();
  if (SettlementExportRefusedForSubPacker()) return false;
  TView* grid = PayExpGrid(Ctx);
  if (!grid || !dBPayment) return false;
  std::string ext;
  // The accounting system decides the file type. An unsupported one stops here, before a folder is
  // made or a payment is read.
  switch (AccountingType) {
    case kAccSolvenar: ext = ".xml"; break;
    case kAccAgroOkonomi:
    case kAccDuett:
    case kAccDI: ext = ".csv"; break;
    case kAccVismaGlobal:
    case kAccVismaBusiness: ext = ".txt"; break;
    default:
      SettlementExportError(
          "¦Regnskapssystem ikke valgt eller ikke støttet¦Economysystem not supported/selected¦"
          "Rekneskapssystem ikkje valgt eller ikke støtta");
      return false;
  }
  const std::string folder = LocalPath("AVREKNING");
  if (!CreateDirPath(folder)) {
    SettlementExportError(
        "¦Kan ikke lage mappen¦Can not create the folder¦Kan ikkje lage mappa¦¦ " + folder);
    return false;
  }
  const std::string name = "Avrekning " + PayExpStamp() + ext;
  if (!grid->RequireSelection(kPayExpCaption)) return false;

  auto config = std::make_unique<TSystemConfigRecord>();
  // Set before any export text is built. If the configuration cannot be loaded, the table object
  // keeps the voucher type it already had.
  if (SettlementLoadSystemConfig(*config)) dBPayment->ExportVoucherType = config->BilagsArt;
  std::string text, part;
  dBPayment->ExportHeader(text);
  std::string lines;
  bool any = false;
  auto p = std::make_unique<TPaymentRecord>();
  std::int32_t line = -1;
  while (grid->NextSelected(line)) {
    const std::int32_t fp = grid->LineFp(line);
    if (fp <= 0 || !dBPayment->GetRecord(fp, p.get())) continue;
    // One condition is enough: a VAT percentage above 1, or home-packed and sorted value together
    // above 1. With 0 percent, 0 home-packed and 12500 sorted the payment is exported; with all
    // three at 0 the user gets the message below and the loop continues.
    if (p->FruktMvaProsent > 1 || p->Heimepakka + p->Sortert > 1) {
      dBPayment->ExportPayment(*p, part);
      if (!StrIsBlank(part)) {
        text += part;
        lines += IntText(line) + ",";
        any = true;
      }
    } else {
      PayExpInfo("¦Avrekning¦Payment¦¦ " + IntText(p->AvrekNr) +
                 " ¦er laget før det var klargjort for eksport¦was made before it was possible to "
                 "export¦¦");
    }
  }
  // The footer is added even when nothing was exported; in that case the whole text is dropped
  // below and no file is written.
  dBPayment->ExportFooter(part);
  text += part;
  if (!any) {
    PayExpInfo("¦Ingen data¦No data¦Ingen data¦¦");
    return false;
  }
  const std::string path = folder + "/" + name;
  if (!SaveStrToFile(PaymentExportFileBytes(text), path)) {
    SettlementExportError("¦Kan ikke skrive filen¦Can not write the file¦Kan ikkje skrive fila¦¦ " +
                          path);
    return false;
  }
  FileName = path;
  Lines = lines;
  return true;
}

std::int32_t PaymentMarkExported(const TPaymentOversiktContext& Ctx, const std::string& Lines) {
  TView* grid = PayExpGrid(Ctx);
  if (!grid) return 0;
  const std::int32_t today = TodayDayNumber();
  std::int32_t count = 0;
  for (std::int32_t line : SettlementExportLineList(Lines)) {
    // The numbers come from an earlier step, so those outside the present grid are passed over.
    if (line < 0 || line >= grid->LineCount()) continue;
    if (PayExpStampLine(*grid, line, false, kColExported, DateText(true, true, today),
                        [today](TPaymentRecord& p) { p.EksportDato = today; }))
      ++count;
  }
  grid->update();
  return count;
}

// Supplies only the two steps that are particular to payments; the sequence around them belongs to
// the shared settlement code.
void PaymentMakeTransferFile(const TPaymentOversiktContext& Ctx) {
  SettlementMakeTransferFile(
      SettlementExportStepsOf(Ctx, &PaymentMakeExportFile, &PaymentMarkExported), Ctx.ShowFile);
}

void PaymentSendFiles(const TPaymentOversiktContext& Ctx) {
  SettlementSendFile(
      Ctx.Form, &TSystemConfigRecord::RekExpAvrekning,
      SettlementExportStepsOf(Ctx, &PaymentMakeExportFile, &PaymentMarkExported),
      [](TMyInternalFTP& Ftp, const std::string& File, const std::string& Remote,
         const std::string& Name) { return Ftp.UploadAs(File, Remote, Name); });
}

// Collects the selected lines into one row per member and prints them with a total. It sets no
// marks; that is left to PaymentMarkBankListeDone.
void PaymentBankliste(const TPaymentOversiktContext& Ctx) {
  TView* grid = PayExpGrid(Ctx);
  if (!grid || !grid->RequireSelection(kPayExpCaption)) return;
  struct TRow {
    std::int32_t MedlemNr = 0;
    std::string Name, Account, Refs;
    double Sum = 0, ToPay = 0;
  };
  std::vector<TRow> rows;
  // Maps a member number to a position in rows. Positions stay valid when the vector grows, which
  // pointers would not, and the rows keep the order in which members first appear.
  std::map<std::int32_t, std::size_t> index;
  const std::int32_t today = TodayDayNumber();
  // Starting values that any ordinary date replaces. If no line has a date, first stays above
  // last, and the printout leaves both dates empty.
  std::int32_t first = today + 10000, last = 0;
  auto m = std::make_unique<TMedlemRecord>();
  std::int32_t line = -1;
  while (grid->NextSelected(line)) {
    const std::string kind = UpperText(grid->Cell(line, kColKind));
    if (kind.find("AVREKN") == std::string::npos && kind.find("PAYMENT") == std::string::npos)
      continue;
    // Lines already marked as done are left out, so a payment does not come on a second list.
    if (!StrIsBlank(grid->Cell(line, kColBankList))) continue;
    // A cancelled payment (a settlement reset to be settled again) is paid
    // by its redo, never by itself.
    if (!StrIsBlank(grid->Cell(line, kColCancelled))) continue;
    const std::int32_t day = grid->CellDay(line, kColDate);
    const std::int32_t nr = grid->CellInt(line, kColMemberNo);
    auto it = index.find(nr);
    if (it == index.end()) {
      TRow r;
      r.MedlemNr = nr;
      // Looked up once per member. If the member is not found, name and account stay empty but the
      // amounts are still listed.
      if (dBMedlem && dBMedlem->GetMedlemByNr(nr, false, m.get())) {
        r.Name = TrimText(m->ForNavn.get() + " " + m->EtterNavn.get());
        r.Account = m->Konto.get();
      }
      // The size is taken before push_back, so it is the index the new row is about to get.
      it = index.emplace(nr, rows.size()).first;
      rows.push_back(r);
    }
    TRow& r = rows[it->second];
    r.Sum += grid->CellFloat(line, kColSum);
    r.ToPay += grid->CellFloat(line, kColToPay);
    const std::string ref = TrimText(grid->Cell(line, kColRef));
    if (!ref.empty()) r.Refs += (r.Refs.empty() ? "" : ",") + ref;
    if (day > 0) {
      first = std::min(first, day);
      last = std::max(last, day);
    }
  }
  if (rows.empty()) {
    PayExpInfo("¦Ingen data¦No data¦Ingen data¦¦");
    return;
  }
  TStrFpList list;
  // The six titles correspond to the six cells, separated by "\r", in each AddLine below; change
  // them together.
  list.SetHeader(
      "JS0408¦Medl.Nr¦Memb.No¦¦\r\nAS1030¦Navn¦Name¦Namn¦¦\r\nJS1014¦Konto¦Account¦Konto¦¦\r\n"
      "AS1020Ref\r\nIS0812Sum\r\nIS0812¦Utbetales¦Payed¦¦");
  double sum = 0, toPay = 0;
  for (const TRow& r : rows) {
    list.AddLine(IntText(r.MedlemNr) + "\r" + r.Name + "\r" + r.Account + "\r" + r.Refs + "\r" +
                     FloatGroupedText(2, r.Sum) + "\r" + FloatGroupedText(2, r.ToPay),
                 0);
    sum += r.Sum;
    toPay += r.ToPay;
  }
  list.AddLine("\r¦Sum¦Sum¦Sum¦¦\r\r\r" + FloatGroupedText(2, sum) + "\r" +
                   FloatGroupedText(2, toPay),
               0);
  TPrint* print = TPrint::StartReport(Ctx.Form, "BankListe", false, Ctx.PdfFile);
  if (!print) return;
  double y = print->PrintHeader() + 5;
  print->SetFontSize(12);
  y = print->PrintLabelValue("Fra", first <= last ? DateText(false, false, first) : "", 0, y, 20);
  y = print->PrintLabelValue("Til", first <= last ? DateText(false, false, last) : "", 0, y, 20);
  print->SetFontSize(10);
  print->PrintTable("", list, 0, y, 0, false, 0, true, false, false);
  // If finishing fails, the print object is deleted in preview mode as well.
  const bool done = print->FinishDoc();
  // The list goes to the print preview, which is shown; a list written to a
  // PDF file needs no window.
  if (done && Ctx.PdfFile.empty())
    print->show();
  else
    delete print;
}

// Puts "X" in the bank list column, which keeps these lines off the next bank list.
void PaymentMarkBankListeDone(const TPaymentOversiktContext& Ctx) {
  PayExpStampSelected(Ctx, true);
}

// Sets the same export date as PaymentMarkExported, but on the selected lines and with the record
// locked.
void PaymentSetTransferred(const TPaymentOversiktContext& Ctx) {
  PayExpStampSelected(Ctx, false);
}
