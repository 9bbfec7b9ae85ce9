// The waybill's printout and its PDF, its transport labels and the order
// overview.

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/labels/PalleLapp.h"
#include "records/pallets/FraktbrevPrintLineRecord.h"
#include "pallets/waybill/PrintFraktBrev.h"
#include "ui/forms/Felles1.h"
#include "ui/print/Print.h"

namespace {

std::string FboLan(std::string_view Text) { return LanString(static_cast<std::uint16_t>(CurrentLan), Text); }

// The installation's company name: the first line of the customer text.
std::string FboCompanyName() { return TrimText(TextBeforeChar(VersionInfo.CustomerText, U'#')); }

// The lines of a waybill in list order.
bool FboListLines(std::int32_t WaybillFp, TStrFpList& Lines) {
  // Lines stays as it was passed in when the table object is missing or the waybill number is not
  // positive. The callers below pass an empty list and loop over its count without looking at the
  // result, so a failed request leaves them with no rows to handle.
  if (!dBFraktbrevItem || WaybillFp <= 0) return false;
  return dBFraktbrevItem->RequestList(FraktbrevItemView::LinesOfWaybill, FraktbrevItemView::LinesFormat, 1,
                                      WaybillFp, 0, 0, IntText(WaybillFp), Lines, false);
}

// A list line's cells on one line.
std::string FboCellsText(std::string Text) {
  // Replacing byte by byte is possible in UTF-8 because these control codes do not occur inside a
  // multi-byte character. "12\tApples\r" becomes "12 Apples" once the trailing space is trimmed.
  for (char& c : Text)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return TrimText(Text);
}

// The running total for one crate name over the lines of a waybill; the name is the key, already
// trimmed and cut to length.
struct TFboCrate {
  std::string Name;
  std::int32_t Count = 0;
};

}  // namespace

bool FetchFraktbrevPrintLine(std::int32_t LineFp, TFraktbrevPrintLine& Line) {
  // Cleared before the checks, so an early false leaves a zeroed record and no leftovers from an
  // earlier line. The record is filled as raw bytes, which is why it is cleared the same way.
  std::memset(static_cast<void*>(&Line), 0, sizeof Line);
  if (!dBLink || !dBFraktbrevItem || dBFraktbrevItem->TableNo <= 0 || LineFp <= 0) return false;
  // These three go to the query as variables and are read again after it: the refusal test below
  // needs the values that came back, not the ones sent.
  std::int32_t i1 = LineFp, i2 = 0;
  std::string text;
  if (!dBLink->QueryDatabase2(dBFraktbrevItem->TableNo, FraktbrevItemFn::PrintLine, i1, i2, text, &Line,
                              FraktbrevPrintLineSize))
    return false;
  // A refusal gives the numbers back as 0 with the reason as text.
  return !(i1 == 0 && !StrIsBlank(text));
}

// Builds the complete page from the waybill, its lines and the buyer's member record. The caller
// owns the returned form. Null means that the document could not be started or that a line could
// not be fetched; the half-built form is then destroyed by its unique_ptr.
TPrintFraktBrev* TdBFraktBrev::BuildFraktBrevPage(QWidget* Owner, const TFraktBrevRecord& Record, bool Preview) {
  const TFraktBrevRecord r = Record;
  auto buyer = std::make_unique<TMedlemRecord>();
  // The buyer's member record supplies just the mail address. The name and address blocks come
  // from the waybill itself, so the page is also built when the member is unknown.
  const bool haveBuyer = dBMedlem && r.BuyerFp > 0 && dBMedlem->GetRecord(r.BuyerFp, buyer.get());

  auto form = std::make_unique<TPrintFraktBrev>(Owner, r);
  form->IsPreview = Preview;
  // Without a preview the document gets no output channel here; PrintFraktBrevPdf then saves the
  // finished form to the archive or to a named file.
  form->Document->OutputChannel = Preview ? TAllBoxOutput::Display : TAllBoxOutput::None;
  EnsureFolder("FRAKTBREV");
  form->Document->OutputFileName =
      QString::fromStdString(LocalPath("FRAKTBREV\\FraktBrev_" + IntText(r.FraktBrevNr) + ".pdf"));

  std::string title = FboLan("¦Fraktbrev¦Consignment letter¦¦") + " " + IntText(r.FraktBrevNr) + " " +
                      FboLan("¦fra¦from¦frå¦¦") + " " + FboCompanyName();
  // The unlocked state is tested first, so a waybill that was sent and then opened again is titled
  // as modified after sending, not simply as sent.
  if (r.LaastOpp)
    title += " (" + FboLan("¦MODIFISERT ETTER SENDT¦MODIFIED AFTER SENT¦MODIFISERT ETTER SENDT¦¦)");
  else if (r.Sendt)
    title += " (" + FboLan("¦SENDT¦SENT¦SENDT¦¦)");
  // Removes the space left at the end when the company name is empty and no status was added.
  title = TrimText(title);
  form->Title = title;
  form->Document->Title = QString::fromStdString(title);
  form->setWindowTitle(QString::fromStdString(title));
  std::string heading = FboLan("¦(FRAKTBREV / LEVERINGSEDDEL UTKAST)¦(CONSIGNMENT PREVIEW)¦¦");
  if (r.LaastOpp) heading += FboLan("-¦LÅST OPP¦UNLOCKED¦¦");
  // This replaces the whole heading, including the unlocked suffix. The suffix is therefore seen
  // only while neither FraktbrevSendt nor Sendt is set; for a sent waybill the title carries that
  // information.
  if (r.FraktbrevSendt || r.Sendt) heading = FboLan("¦FRAKTBREV / LEVERINGSEDDEL¦CONSIGNMENT¦¦");
  form->Heading = heading;
  if (haveBuyer) form->MailTo = TrimText(buyer->EMail.get());
  form->MailSubject = title;

  // The fields below are added to a started document, so nothing is filled in if the start fails.
  if (!form->StartDoc()) return nullptr;
  form->SetFraktBrevNr(r.FraktBrevNr);
  form->AddBarcodeField("");
  form->AddDate(r.Dato);
  form->AddSenderBlock(r.SupplierName.get(), r.SupplierKode.get(), r.SupplierSted.get(), r.SupplierPostNr.get(),
                       r.SupplierAdr.get());
  form->AddBuyerBlock(r.BuyerName.get(), r.BuyerKode.get(), r.BuyerSted.get(), r.BuyerPostNr.get(),
                      r.BuyerAdr.get());
  form->AddDeliverToBlock(r.DeliverToName.get(), r.DeliverToKode.get(), r.DeliverToSted.get(),
                          r.DeliverToPostNr.get(), r.DeliverToAdr.get());
  // The vehicle number and the issue date are left for the driver.
  form->AddTransportBlock(r.TransporterName.get(), 0, r.PallerTransporter, r.PallerSupplier, r.FraktBetaler, 0,
                          r.FraktbetalerSted.get(), r.FraktbetalerPostNr.get(), r.FraktbetalerAdr.get(),
                          r.FraktbetalerKode.get(), r.FraktbetalerNavn.get(), r.TranspBuyerRef.get(),
                          r.TranspBuyerNo.get(), r.TranspSupplierRef.get(), r.TranspSupplierNo.get());
  form->AddTransportReference("");

  TStrFpList lines;
  FboListLines(r.Header.RecNo, lines);
  double totalKg = 0, places = 0;
  // Pallet counts in a fixed order: Euro wood, Euro plastic, half wood, half plastic, Euro box.
  // The sums in the loop, the weights in the total and typeNames all rely on the same order, so
  // change them together.
  double types[5] = {0, 0, 0, 0, 0};
  std::vector<TFboCrate> crates;
  for (std::int32_t row = 0; row < lines.Count(); ++row) {
    const std::int32_t lineFp = lines.GetFp(row);
    if (lineFp <= 0) continue;
    TFraktbrevPrintLine p{};
    // One line that cannot be fetched stops the whole page, since a waybill lacking a line would
    // show wrong totals. The document is finished before the message opens, and the message names
    // the line by its list text and number.
    if (!FetchFraktbrevPrintLine(lineFp, p)) {
      form->FinishDoc();
      LanMessageDlg(Owner,
                    FboLan("¦Utskriftslinjen kunne ikke hentes for fraktbrevlinje¦The print line could not be "
                           "fetched for consignment line¦Utskriftslinja kunne ikkje hentast for fraktbrevlinje¦¦") +
                        " " + FboCellsText(lines.GetLineText(row)) + " (" +
                        IntText(lineFp) + ")",
                    TMsgDlgType::Error, mbOK);
      return nullptr;
    }
    totalKg += p.Kg1 + p.Kg2;
    std::string perBox = FraktBrevWeightPerBoxText(p.VektPrKasseTekst.get());
    form->AddLine(lineFp, p.VareNummer.get(), p.OrdreRef.get(), 0, p.TempUt, p.KvantumTekst.get(),
                  p.VareBeskrivelse.get(), perBox, p.AntKasser, p.AntPrPalle, p.KgPrKasse, p.AntPaller,
                  p.VareBeskrivelse.get());
    types[0] += p.EuroTre;
    types[1] += p.EuroPlast;
    types[2] += p.HalvTre;
    types[3] += p.HalvPlast;
    types[4] += p.EuroKasse;
    places += p.AntPaller;
    // The crates come as one text of alternating counts and names, consumed from the front.
    // "10,A,5,B,3,A" adds 10 to A, 5 to B and 3 to A, so the line contributes 13 of A and 5 of B.
    std::string list = p.Kasser.get();
    // The shortest usable pair, such as "1,A", has three characters, so a remainder of two or
    // fewer ends the loop.
    while (Utf8Length(list) > 2) {
      std::int32_t count = 0;
      const std::string countText = TrimText(TakeField(list, U','));
      // Names are cut to 30 characters before they are compared, so two names that differ only
      // after that are counted as one crate.
      const std::string name = Utf8Left(TrimText(TakeField(list, U',')), 30);
      // Both fields have already been taken at this point, so skipping a pair with a bad or zero
      // count or a blank name keeps the following pairs aligned.
      if (!ParseIntText(countText, count) || count == 0 || StrIsBlank(name)) continue;
      // A linear search in a vector keeps the crates in the order they first appear on the lines,
      // which is the order they are printed in.
      auto it = std::find_if(crates.begin(), crates.end(), [&](const TFboCrate& c) { return c.Name == name; });
      if (it == crates.end())
        crates.push_back({name, count});
      else
        it->Count += count;
    }
  }
  form->AddPositionField("");
  // Goods weight plus a fixed weight for each pallet type. With 500 kg of goods, 2 wooden Euro
  // pallets and 1 half plastic pallet it is 500 + 60 + 10 = 570 kg.
  const double total = totalKg + 30 * types[0] + 20 * types[1] + 15 * types[2] + 10 * types[3] + 30 * types[4];
  form->AddTotalWeight(FloatText(0, total) + " kg");
  for (const TFboCrate& c : crates) form->AddCrateLine(c.Name, c.Count);
  const char* typeNames[] = {"¦Europalle tre¦Europallet wood¦¦", "¦Europalle plast¦Europallet plastic¦¦",
                             "¦1/2 Europalle tre¦1/2 Europallet wood¦¦",
                             "¦1/2 Europalle plast¦1/2 Europallet plastic¦¦", "¦Eurpalle kasse¦Europallet box¦¦"};
  // The counts are doubles and are rounded to whole pallets for each type, while the sum below
  // uses the unrounded values. Counts of 2.5 and 1.5 print as 3 and 2, but add up to 4.
  for (int i = 0; i < 5; ++i) form->AddPalletTypeLine(std::round(types[i]), FboLan(typeNames[i]));
  form->AddEuroPalletPlaces(places);
  form->SetFieldText("PallerFraProdusent",
                     FloatGroupedShortText(1, types[0] + types[1] + types[2] + types[3] + types[4]));
  form->AddComment(r.Comment.get());
  form->Render();
  form->FinishDoc();
  // Ownership passes to the caller only here, after the page is rendered and the document
  // finished.
  return form.release();
}

// Builds the page once and sends it one of three ways: PdfOnly saves it to the archive and ignores
// FileName, a file name saves it there, and otherwise it is shown as a preview window. True means
// saved or shown.
bool TdBFraktBrev::PrintFraktBrevPdf(QWidget* Owner, const TFraktBrevRecord& FraktBrev,
                                     const std::string& NameSuffix, bool PdfOnly, const std::string& FileName,
                                     int OverviewLine, TLinkView* OverviewView) {
  const bool preview = !PdfOnly && FileName.empty();
  std::unique_ptr<TPrintFraktBrev> form(BuildFraktBrevPage(Owner, FraktBrev, preview));
  if (!form) return false;
  form->OverviewLine = OverviewLine;
  form->OverviewView = OverviewView;
  if (PdfOnly) return form->SavePdfToArchive(NameSuffix);
  if (!FileName.empty()) {
    std::string full;
    // Gives the full path back in full, which both the folder creation and the save below use.
    form->SetPdfFileName(FileName, full);
    // The folder must exist before saving. The result is not tested here; a folder that cannot be
    // created shows up as a failed save, which is reported.
    QDir().mkpath(QFileInfo(QString::fromStdString(full)).absolutePath());
    if (!form->Document->SavePdf(QString::fromStdString(full))) {
      LanMessageDlg(Owner, form->Document->LastError().toStdString(), TMsgDlgType::Error, mbOK);
      return false;
    }
    return true;
  }
  // The window outlives this call, so the unique_ptr gives it up and Qt deletes it when the user
  // closes it. Without the attribute closing would only hide it.
  TPrintFraktBrev* shown = form.release();
  shown->setAttribute(Qt::WA_DeleteOnClose);
  shown->show();
  return true;
}

bool TdBFraktBrev::MakePdf(QWidget* Owner, const TFraktBrevRecord& FraktBrev, const std::string& NameSuffix) {
  return PrintFraktBrevPdf(Owner, FraktBrev, NameSuffix, true, std::string());
}

// ---------------------------------------------------------------------------
// Transport labels

bool TdBFraktBrev::PrintTransportLabels(QWidget* Owner, const TFraktBrevRecord& FraktBrev, bool Preview,
                                        const std::vector<std::int32_t>& PalleFps, const TFraktbrevItemRecord* Line,
                                        const std::vector<std::int32_t>& LineFps) {
  return PrintTransportLabelsTo(Owner, FraktBrev, TPalletLabelOutput::ToPrinter(!Preview), PalleFps, Line, LineFps);
}

// Collects pairs of pallet and waybill line, then prints them as one job. With a stored line the
// pallets are those in PalleFps. Otherwise PalleFps is ignored and the pallets are looked up for
// LineFps, or for every line of the waybill when LineFps is empty.
bool TdBFraktBrev::PrintTransportLabelsTo(QWidget* Owner, const TFraktBrevRecord& Record,
                                          const TPalletLabelOutput& Output, const std::vector<std::int32_t>& PalleFps,
                                          const TFraktbrevItemRecord* Line,
                                          const std::vector<std::int32_t>& LineFps) {
  const std::string noPallets =
      "¦Ingen paller er lagt inn på ordrelinje¦No pallets assigned to this ordre line¦Ingen pallar er lagt inn på "
      "ordrelinja¦¦";
  if (!dBPalle) return false;
  const TFraktBrevRecord r = Record;
  std::string key, value;
  // Just this EDI type with a load number fills the extra field; in other cases label and value
  // both stay empty.
  if (r.EdiType == 4 && !StrIsBlank(r.LoadId.get())) {
    key = "LoadID";
    value = r.LoadId.get();
  }
  // What each label of a line carries.
  auto texts = [&](const TFraktbrevItemRecord& L) {
    TTransportLabelTexts t;
    t.SenderName = r.SupplierName.get();
    t.SenderAddress = r.SupplierAdr.get();
    t.SenderPostNo = r.SupplierPostNr.get();
    t.SenderPlace = r.SupplierSted.get();
    t.BuyerRef = L.BestRef.get();
    t.ReceiverName = r.BuyerName.get();
    t.ReceiverAddress = r.BuyerAdr.get();
    t.ReceiverPostNo = r.BuyerPostNr.get();
    t.ReceiverPlace = r.BuyerSted.get();
    t.ViaName = r.DeliverToName.get();
    t.ViaAddress = r.DeliverToAdr.get();
    t.ViaPostNo = r.DeliverToPostNr.get();
    t.ViaPlace = r.DeliverToSted.get();
    t.WaybillDate = r.Dato;
    t.WaybillNo = r.FraktBrevNr;
    t.ExtraLabel = key;
    t.ExtraValue = value;
    return t;
  };

  // The labels to print: each pallet with its line.
  std::vector<std::pair<std::int32_t, TFraktbrevItemRecord>> jobs;
  if (Line && Line->Header.RecNo > 0) {
    if (PalleFps.empty()) {
      LanMessageDlg(Owner, noPallets, TMsgDlgType::Information, mbOK);
      return false;
    }
    // Each job holds its own copy of the line, so the list does not depend on the caller's record
    // or on the temporary one used in the loop below.
    for (const std::int32_t fp : PalleFps) jobs.emplace_back(fp, *Line);
  } else {
    std::vector<std::int32_t> lineFps = LineFps;
    if (lineFps.empty()) {
      TStrFpList lines;
      FboListLines(r.Header.RecNo, lines);
      for (std::int32_t row = 0; row < lines.Count(); ++row)
        if (lines.GetFp(row) > 0) lineFps.push_back(lines.GetFp(row));
    }
    for (const std::int32_t lineFp : lineFps) {
      auto line = std::make_unique<TFraktbrevItemRecord>();
      // A line that cannot be read, or whose pallets cannot be listed, is passed over and the
      // others still print. The user gets a message only when no pallet at all was found.
      if (!dBFraktbrevItem || !dBFraktbrevItem->GetRecord(lineFp, line.get())) continue;
      TStrFpList pallets;
      if (!dBPalleItem || !dBPalleItem->RequestList(PalleItemWaybillLineView::PalletsOfLine,
                                                    PalleItemWaybillLineView::Format, 1, lineFp, 0, 0, "",
                                                    pallets, false))
        continue;
      for (std::int32_t row = 0; row < pallets.Count(); ++row)
        if (pallets.GetFp(row) > 0) jobs.emplace_back(pallets.GetFp(row), *line);
    }
    if (jobs.empty()) {
      LanMessageDlg(Owner, noPallets, TMsgDlgType::Information, mbOK);
      return false;
    }
  }

  auto lapp = std::make_unique<TPalleLapp>(Owner);
  if (!lapp->StartJob(Output)) return false;
  for (const auto& [palleFp, line] : jobs)
    PrintTransportLabel(*dBPalle, *lapp, palleFp, line.TransportTemp, texts(line));
  // The job is finished before the preview is shown, and its result is what the caller gets
  // whichever channel was used.
  const bool ok = lapp->FinishJob();
  if (Output.Channel == TPalletLabelOutput::Preview) {
    lapp->Show();
    // Keeps the preview window alive after the return; for other channels the unique_ptr destroys
    // the form here.
    lapp.release();
  }
  return ok;
}

bool TdBFraktBrev::PrintPalletTransportLabel(QWidget* Owner, const TFraktBrevRecord& FraktBrev, bool Preview,
                                             std::int32_t PalleFp, const TFraktbrevItemRecord& Line) {
  // Line must have a positive record number. With an unsaved line PrintTransportLabelsTo would
  // ignore the pallet and take all lines of the waybill.
  return PrintTransportLabels(Owner, FraktBrev, Preview, {PalleFp}, &Line, {});
}

// ---------------------------------------------------------------------------
// The order overview

namespace {

// The next cell of an overview row: up to the next CR, a leading LF dropped.
std::string TakeOverviewCell(std::string& Row) {
  // Dropping the line feed lets rows be separated by CR or by CR LF: "A\r\nB" gives "A" and then
  // "B". When no CR is left the rest is the last cell and Row becomes empty, so further calls
  // return empty cells and short rows are harmless.
  if (!Row.empty() && Row.front() == '\n') Row.erase(0, 1);
  const std::size_t cr = Row.find('\r');
  std::string cell = Row.substr(0, cr);
  Row = cr == std::string::npos ? std::string() : Row.substr(cr + 1);
  return cell;
}

// One row of seven cells; returns the Y of the next row (a new page when
// the next would not fit).
double PrintOverviewRow(TPrint& P, const std::string& Text, double Y) {
  std::string row = Text;
  const double x0 = 1;
  // Each call removes a cell from row, so the order matters; declarators in one declaration are
  // evaluated from left to right.
  const std::string c1 = TakeOverviewCell(row), c2 = TakeOverviewCell(row), c3 = TakeOverviewCell(row),
                    c4 = TakeOverviewCell(row), c5 = TakeOverviewCell(row), c6 = TakeOverviewCell(row),
                    c7 = TakeOverviewCell(row);
  // Callers switch font size and bold between rows, so the height is measured again before it is
  // used for the step and the page break.
  P.UpdateLineHeight();
  // The clipped cells are given their right edge, the right-aligned ones a width: 51 with 13 ends
  // at 64, just before the next column at 65.
  P.PrintClipped(c1, x0, Y, 25);
  P.PrintClipped(c2, 26, Y, 50);
  P.PrintRight(c3, 51, Y, 13);
  P.PrintRight(c4, 65, Y, 11);
  P.PrintClipped(c5, 77, Y, 94);
  P.PrintClipped(c6, 95, Y, 114);
  P.PrintClipped(c7, 115, Y, P.PrintableWidth());
  double y = Y + P.LineHeight();
  // Breaks while there is still room for one row plus a spare line. With a line height of 5 and a
  // printable height of 280, a next row below 270 goes to a new page, starting at 0.
  if (y + P.LineHeight() > P.PrintableHeight() - P.LineHeight()) {
    P.NewPage();
    y = 0;
  }
  return y;
}

}  // namespace

// Prints onto a report that is already started, passing y from call to call as the position of the
// next output. It neither finishes nor shows the report; OrderOverviewReport finishes it.
void TdBFraktBrev::PrintOrderOverview(TPrint& P, TStrFpList& Lines, const TFraktBrevRecord& r) {
  const double x0 = 1;
  std::string title = "Fraktbrev " + IntText(r.FraktBrevNr);
  // A cancelled waybill gets its own title and is not checked for completeness.
  if (r.Annulert) {
    title = P.LanText("¦ANNULERT¦ANNULLED¦¦") + " " + IntText(r.FraktBrevNr);
  } else {
    std::int32_t pallets = 0, reported = 0;
    std::string reason;
    // Only the yes or no answer is used; the counts and the reason are required by the call but
    // not printed.
    if (!GetFinishedState(r.Header.RecNo, pallets, reason, reported))
      title += " " + P.LanText("¦UFERDIG¦INCOMPLETE¦UFERDIG¦¦");
  }
  // Set before the header is printed, and read again by OrderOverviewReport for the document's
  // title.
  P.Title = title;
  double y = P.PrintHeader();
  P.SetFontSize(14);
  y = P.PrintLabelValue("Kunde", r.BuyerName.get(), x0, y, 40);
  y = P.PrintLabelValue("Levert", r.Dato > 0 ? DateText(true, true, r.Dato) : "", x0, y, 40);
  y = P.PrintLabelValue("Mottas", r.DatoMottas > 0 ? DateText(true, true, r.DatoMottas) : "", x0, y, 40);
  y = P.DrawLine(0, y, P.PrintableWidth(), y, 0.1) + 5;
  P.SetBold(true);
  P.SetFontSize(12);
  y = P.PrintAt("OVERSIKT BESTILLT - LEVERT", 0, x0, y, -1);
  P.SetBold(false);
  P.SetFontSize(10);
  y = P.DrawLine(0, y, P.PrintableWidth(), y, 0.1) + 0.5;
  // The column headings go through the same function as the data rows, so they share their
  // positions and cannot drift apart.
  y = PrintOverviewRow(P,
                       P.LanText("¦OrdreNr¦OrderNo¦¦\r\n¦Dato/Palle¦Date/Pallet¦¦\r\nkg\r\n¦Antall¦NoItems¦¦\r\n"
                                 "¦Enhet¦Unit¦Eining¦¦\r\n¦VareNr¦ItemNo¦VareNr¦¦\r\n¦Vare¦Item¦¦"),
                       y);
  y = P.DrawLine(0, y, P.PrintableWidth(), y, 0.1) + 3;

  for (std::int32_t row = 0; row < Lines.Count(); ++row) {
    const std::int32_t lineFp = Lines.GetFp(row);
    if (lineFp <= 0) continue;
    auto line = std::make_unique<TFraktbrevItemRecord>();
    if (!dBFraktbrevItem || !dBFraktbrevItem->GetRecord(lineFp, line.get())) break;
    TStrFpList rows;
    // A line without overview rows is left out and the next one is tried.
    if (!RequestList(FraktBrevView::OrderedDelivered, 0, 1, lineFp, 0, 0, "", rows, false) || rows.Count() == 0)
      continue;
    P.SetBold(true);
    y = PrintOverviewRow(P, rows.GetLineText(0), y) + 1;
    P.SetBold(false);
    // Stops before the last row, which is printed separately as the total: with four rows this
    // loop prints rows 1 and 2.
    for (std::int32_t i = 1; i + 1 < rows.Count(); ++i) y = PrintOverviewRow(P, rows.GetLineText(i), y);
    std::string last = rows.GetLineText(rows.Count() - 1);
    std::string rest = last;
    // Swaps the second cell of the last row for the word for delivered and keeps the others.
    // "A\r\nB\r\n250" becomes "A\rLEVERT\r\n250"; the line feed left in front of the rest is
    // dropped when the row is split again.
    const std::string first = TakeOverviewCell(rest);
    TakeOverviewCell(rest);
    last = first + "\r" + P.LanText("¦LEVERT¦DELIVERED¦LEVERT¦¦") + "\r" + rest;
    P.SetBold(true);
    y = PrintOverviewRow(P, last, y) + 3;
    P.SetBold(false);
  }

  P.SetBold(true);
  P.SetFontSize(12);
  y = P.PrintAt("PALLEOVERSIKT", 0, x0, y, -1);
  P.SetBold(false);
  P.SetFontSize(10);
  TStrFpList pallets;
  // If the pallet list cannot be fetched the heading stands alone and y is unchanged, so the text
  // for a cancelled waybill follows directly below it.
  if (RequestList(FraktBrevView::PalletsOfWaybill, 0, 1, r.Header.RecNo, 0, 0, "", pallets, false))
    y = P.PrintTable("", pallets, x0, y, 0, false, 0, true, false, false) + 4;
  if (r.Annulert) P.PrintAt(AnnulertLinjerGet(r), 0, x0, y, -1);
}

// Returns a finished report that is not yet shown, or null when it could not be started. Showing
// it is left to the caller, as in ShowOrderOverview.
TPrint* TdBFraktBrev::OrderOverviewReport(QWidget* Owner, const TFraktBrevRecord& FraktBrev,
                                          const std::string& PdfFile) {
  TStrFpList lines;
  FboListLines(FraktBrev.Header.RecNo, lines);
  TPrint* print = TPrint::StartReport(Owner, "Fraktbrev " + IntText(FraktBrev.FraktBrevNr), false, PdfFile);
  if (!print) return nullptr;
  PrintOrderOverview(*print, lines, FraktBrev);
  // Copied after printing because PrintOrderOverview replaces the starting title with one that
  // tells whether the waybill is cancelled or incomplete.
  print->Document->Title = QString::fromStdString(print->Title);
  print->FinishDoc();
  return print;
}

void TdBFraktBrev::ShowOrderOverview(QWidget* Owner, const TFraktBrevRecord& FraktBrev) {
  if (TPrint* print = OrderOverviewReport(Owner, FraktBrev, "")) print->show();
}
