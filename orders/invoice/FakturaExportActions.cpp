// The invoice overview's transfer to accounting: the file of the selected
// locked invoices in the folder "FAKTURA", the transfer marks of the
// invoices that went into it, and the upload of the file to the accounting
// system's file service.

#include "orders/invoice/FakturaExportActions.h"

#include <QWidget>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "orders/MyFaktura.h"
#include "orders/invoice/FakturaExportSettings.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"
#include "ui/output/MyInternalFTP.h"

namespace {

// Returns the raw answer of the dialog. Callers compare it with mrYes, so closing the box in any
// other way counts as no.
std::int32_t FxaAsk(const std::string& Text) {
  return UiBridge().MessageDlg(LanString(CurrentLan, Text), TMsgDlgType::Confirmation,
                               mbYes | mbNo);
}

void FxaTell(const std::string& Text, TMsgDlgType Type = TMsgDlgType::Information) {
  UiBridge().MessageDlg(LanString(CurrentLan, Text), Type, mbOK);
}

// The selected lines of the overview: row and invoice record number.
std::vector<std::pair<std::int32_t, std::int32_t>> FxaSelected(TLinkView& View) {
  // The pairs are a copy taken at the moment of the call, so the row numbers can go stale when the
  // list changes later. A selected line without a positive record number is left out, which means
  // the result can be empty although lines are selected.
  std::vector<std::pair<std::int32_t, std::int32_t>> rows;
  TStrFpList& lines = View.LinkLines();
  for (std::int32_t r = 0; r < lines.Count(); ++r)
    if (lines.IsSelected(r) && lines.GetFp(r) > 0) rows.emplace_back(r, lines.GetFp(r));
  return rows;
}

// A TView does its own selection check and gets the window title for it, or an empty text without
// a form. Any other list is judged by FxaSelected, so selected lines without a record number count
// as no selection there.
bool FxaRequireSelection(const TFakturaOversiktContext& Ctx) {
  if (auto* grid = dynamic_cast<TView*>(Ctx.View))
    return grid->RequireSelection(Ctx.Form ? Ctx.Form->windowTitle().toStdString() : "");
  if (!FxaSelected(*Ctx.View).empty()) return true;
  FxaTell("¦Ingen linjer er valgt¦No lines selected¦Ingen linjer er valde¦¦");
  return false;
}

// The accounting system decides the extension. An empty result is the sign for a system that has
// no file here, and FakturaMakeAccountingFile turns it into a warning before a folder or file is
// touched.
std::string FxaFileName() {
  const std::string stamp = FileStampText(true, false);
  switch (AccountingType) {
    case kAccSolvenar:
      return "Faktura " + stamp + ".xml";
    case kAccAgroOkonomi:
    case kAccUniMicro:
    case kAccDuett:
    case kAccDI:
      return "Faktura " + stamp + ".csv";
    case kAccVismaGlobal:
    case kAccVismaBusiness:
      return "Faktura " + stamp + ".txt";
    default:
      return {};
  }
}

}  // namespace

// Both results are emptied first and filled only on the way to success, so a false return leaves
// FileName and Lines empty. The text of the file is collected in memory and written in one go at
// the end; a user who says no halfway leaves no partial file behind.
bool FakturaMakeAccountingFile(const TFakturaOversiktContext& Ctx, std::string& FileName,
                               TStrFpList& Lines) {
  FileName.clear();
  Lines.ClearLines();
  if (!Ctx.View || !dBFaktura) return false;
  if (FxaAsk("¦Overføre faktura til regnskap¦Transfer invoice to accounting¦Overføre faktura til "
             "rekneskap¦¦") != mrYes)
    return false;
  const std::string name = FxaFileName();
  if (name.empty()) {
    FxaTell("¦Regnskapssystem ikke valgt eller ikke støttet¦Economysystem not supported/selected"
            "¦Rekneskapssystem ikkje valgt eller ikke støtta",
            TMsgDlgType::Warning);
    return false;
  }
  const std::string folder = LocalPath("FAKTURA");
  // With an error code the call reports failure without throwing. The code is not looked at here:
  // whether the file could be written is decided by SaveStrToFile below.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string path = LocalPath("FAKTURA\\" + name);
  if (!FxaRequireSelection(Ctx)) return false;

  // One snapshot serves both the check and the export, so the two passes go through the same
  // invoices even if the selection changes while a message box is open.
  const auto selected = FxaSelected(*Ctx.View);
  // The record is a view into this buffer, whose size comes from FakturaRecSize. Each read
  // overwrites the previous invoice, so one invoice must be finished before the next is fetched.
  std::vector<std::uint8_t> buffer(FakturaRecSize);
  auto* record = reinterpret_cast<TFakturaRecord*>(buffer.data());
  std::string problems;
  for (const auto& [row, fp] : selected)
    if (dBFaktura->GetRecord(fp, record)) dBFaktura->CheckForExport(*record, problems);
  // Remarks from all the invoices are gathered into one question. They do not block the export:
  // the user can answer yes and go on.
  if (!problems.empty() &&
      UiBridge().MessageDlg(LanString(CurrentLan, "¦Eksport kontroll¦Export Control¦¦") + " \r\n" +
                                LanString(CurrentLan, "¦Fortsette¦Continue¦¦") + "\r\n\r\n" +
                                problems,
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return false;

  std::string text, part;
  dBFaktura->ExportFileHead(Ctx.View->LinkLines(), part);
  text += part;
  std::int32_t exported = 0, skipped = 0;
  for (const auto& [row, fp] : selected) {
    // Read afresh: the check above may have seen a cached copy.
    if (!dBFaktura->ReadRecordMode2(fp, record)) {
      ++skipped;
      continue;
    }
    // The text and the entry in Lines are added together, so Lines names the invoices in the file,
    // in the file's order. An invoice that is not locked is released again, since the export does
    // not go on with it.
    if (record->Laast) {
      dBFaktura->MakeExportText(*record, part);
      text += part;
      // The row travels as text and the record number as the line's number: row 4 with record 1207
      // becomes "4" and 1207. FakturaMarkTransferred parses the text back.
      Lines.AddLine(std::to_string(row), fp);
      ++exported;
    } else {
      dBFaktura->UnlockRecord(record);
      ++skipped;
    }
  }
  dBFaktura->ExportFileFoot(part);
  text += part;
  // Head and foot alone make no file worth saving, so without an exported invoice nothing is
  // written. With three selected and one not locked, exported is 2 and skipped is 1: the user is
  // told of the one, and the file is made with the two.
  if (exported == 0) {
    Lines.ClearLines();
    FxaTell("¦Ingen fakturarer er låst, kan ikke overføres¦No invoices are locked¦Ingen fakturaer "
            "er låst, kan ikkje overførast¦¦",
            TMsgDlgType::Warning);
    return false;
  }
  if (skipped > 0)
    UiBridge().MessageDlg(
        std::to_string(skipped) +
            LanString(CurrentLan, "¦ fakturarer er ikke låst, blir ikke overført¦ invoices are not "
                                  "locked¦ fakturaer er ikkje låst, blir ikkje overført¦¦"),
        TMsgDlgType::Warning, mbOK);
  if (!SaveStrToFile(text, path)) {
    Lines.ClearLines();
    FxaTell("¦Kan ikke skrive filen¦Cannot write the file¦Kan ikkje skrive fila¦¦ " + path,
            TMsgDlgType::Error);
    return false;
  }
  // Set last, so a name that is not empty means the file has been written.
  FileName = path;
  return true;
}

// Takes Lines as FakturaMakeAccountingFile filled it and stamps each invoice with time, user and
// file name. A line that fails is passed over and the rest are still marked.
void FakturaMarkTransferred(const TFakturaOversiktContext& Ctx, const TStrFpList& Lines,
                            const std::string& FileName) {
  if (!Ctx.View || !dBFaktura) return;
  // The record gets the file name without its folder.
  const std::string bare = std::filesystem::path(FileName).filename().string();
  TStrFpList& view = Ctx.View->LinkLines();
  std::vector<std::uint8_t> buffer(FakturaRecSize);
  auto* record = reinterpret_cast<TFakturaRecord*>(buffer.data());
  const std::int32_t oversikt = Ctx.View->LinkViewCtl().OversiktNr;
  auto* grid = dynamic_cast<TView*>(Ctx.View);
  for (std::int32_t i = 0; i < Lines.Count(); ++i) {
    std::int32_t row = -1;
    if (!ParseIntText(Lines.GetLineText(i), row) || row < 0) continue;
    // The line is marked by the invoice that went into the file; when the
    // overview's lines moved meanwhile, the invoice is looked up by its
    // record number.
    std::int32_t fp = Lines.GetFp(i);
    // Without a record number in Lines, the invoice that stands in the row now is taken.
    if (fp <= 0) {
      if (row >= view.Count()) continue;
      fp = view.GetFp(row);
    }
    // If the invoice from row 4 now stands in row 5, the search sets row to 5. If it has left the
    // list, row stays -1: the invoice is still marked and no line is redrawn. Should it stand in
    // several rows, the last one is used.
    if (row >= view.Count() || view.GetFp(row) != fp) {
      row = -1;
      for (std::int32_t r = 0; r < view.Count(); ++r)
        if (view.GetFp(r) == fp) row = r;
    }
    // Read again just before the change, because the buffer is shared by all the invoices and the
    // marks must go onto the record as it is now.
    if (fp <= 0 || !dBFaktura->ReadRecordMode2(fp, record)) continue;
    record->Overfort = NowDateTime();
    record->OverfortAv.set(CurrentUser.Name.get());
    record->RegnskapFil.set(bare);
    std::string lineText;
    // The save also delivers the text for the invoice's line in the list. A failed save is logged
    // and does not stop the loop, as the file already holds the other invoices too.
    if (!dBFaktura->SaveRecord(record, oversikt, lineText, 3)) {
      LogError("invoice " + std::to_string(record->FakturaNr) + ": transfer mark not saved");
      continue;
    }
    if (row >= 0) {
      if (grid)
        grid->SetLine(row, lineText, fp);
      else
        view.SetLine(row, lineText, fp);
    }
    if (grid) grid->InvalidateRows();
  }
}

// The marks depend on the file: when none was made there is nothing to mark, and no folder is
// opened.
void FakturaTransferToAccounting(const TFakturaOversiktContext& Ctx) {
  std::string fileName;
  TStrFpList lines;
  if (!FakturaMakeAccountingFile(Ctx, fileName, lines)) return;
  FakturaMarkTransferred(Ctx, lines, fileName);
  if (Ctx.ShowFolder) ShowInExplorer(fileName);
}

void FakturaSendFilesFtp(const TFakturaOversiktContext& Ctx) {
  // Tested before the settings are read, so the upload password is not fetched for a user who may
  // not export.
  if (LoginProfile.SubPacker) {
    FxaTell("¦Eksport kan ikke kjøres av underpakkeri¦Export can not be done by sub-packery¦Eksport "
            "kan ikkje kjøres av underpakkeri¦¦",
            TMsgDlgType::Warning);
    return;
  }
  TFakturaExportSettings settings = ReadFakturaExportSettings();
  if (!settings.Upload.Complete()) {
    // From here on, each way out wipes the password first. A new early return must do the same.
    settings.Upload.ForgetPassword();
    FxaTell("¦Eksport er ikke satt opp i Systemconfig¦Export are not setup in System "
            "Config¦Eksport er ikkje satt opp i systemoppsett¦¦",
            TMsgDlgType::Warning);
    return;
  }
  std::string fileName;
  TStrFpList lines;
  if (!FakturaMakeAccountingFile(Ctx, fileName, lines)) {
    settings.Upload.ForgetPassword();
    return;
  }
  if (fileName.empty()) {
    settings.Upload.ForgetPassword();
    FxaTell("¦Feil, exportfil har ikke navn¦Error, export file name missing¦Feil, exportfil har "
            "ikke navn¦¦",
            TMsgDlgType::Error);
    return;
  }
  // A reference into settings, not a copy, so the password exists once here. Connect must
  // therefore run before ForgetPassword empties it.
  const TFakturaUploadTarget& up = settings.Upload;
  auto* ftp = new TMyInternalFTP(Ctx.Form, up.Server, static_cast<std::uint16_t>(up.Port));
  // The window deletes itself when closed, so nothing here deletes it. The returns below leave it
  // open on the screen.
  ftp->setAttribute(Qt::WA_DeleteOnClose);
  ftp->setObjectName("FakturaRegnskapFtp");
  ftp->show();
  const bool connected = ftp->Connect(up.User, up.Password);
  settings.Upload.ForgetPassword();
  if (!connected) return;
  // Closing slashes are cut so that the join below puts in exactly one: "inn\" and "inn" both give
  // "inn\" plus the file name. HomeDir is still there because ForgetPassword touches the password
  // alone.
  std::string home = settings.Upload.HomeDir;
  while (!home.empty() && (home.back() == '\\' || home.back() == '/')) home.pop_back();
  const std::string bare = std::filesystem::path(fileName).filename().string();
  // Only the answer 1 counts as uploaded. After anything else the invoices stay unmarked, while
  // the local file remains in its folder.
  if (ftp->UploadFile(fileName, home + "\\" + bare, false) != 1) return;
  FakturaMarkTransferred(Ctx, lines, fileName);
  ftp->ShowFinished();
}
