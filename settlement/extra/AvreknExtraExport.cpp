#include "settlement/extra/AvreknExtraExport.h"

#include <cstring>
#include <memory>
#include <vector>

#include <QWidget>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "members/records/MedlemRecord.h"
#include "settlement/MyAvreknExtra.h"
#include "shell/records/ServerFunctions.h"
#include "shell/records/SystemConfigRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"
#include "ui/output/MyInternalFTP.h"

namespace {

const char* const kExtraCaption =
    "¦Tillegg/Trekk Avregninger¦Extra/Cost payments¦Tillegg/Trekk avrekningar¦¦";

TView* ExtraGrid(const TAvreknExtraExportContext& Ctx) { return dynamic_cast<TView*>(Ctx.View); }

void ExtraError(const std::string& Text) { UiBridge().MessageDlg(Text, TMsgDlgType::Error, mbOK); }

bool ExtraSubPackerRefused() {
  if (!LoginProfile.SubPacker) return false;
  ExtraError(
      "¦Eksport kan ikke kjøres av underpakkeri¦Export can not be done by sub-packery¦Eksport kan "
      "ikkje kjøres av underpakkeri¦¦");
  return true;
}

std::vector<std::int32_t> ExtraLineList(const std::string& Lines) {
  std::vector<std::int32_t> out;
  std::size_t start = 0;
  while (start <= Lines.size()) {
    std::size_t end = Lines.find(',', start);
    if (end == std::string::npos) end = Lines.size();
    const std::string t = TrimText(Lines.substr(start, end - start));
    std::int32_t n = 0;
    if (!t.empty() && ParseIntText(t, n)) out.push_back(n);
    start = end + 1;
  }
  return out;
}

}  // namespace

bool AvreknExtraMakeVoucherFile(const TAvreknExtraExportContext& Ctx, std::string& FileName,
                                std::string& Lines) {
  FileName.clear();
  Lines.clear();
  TView* grid = ExtraGrid(Ctx);
  if (!grid || !dBAvreknExtra) return false;
  if (ExtraSubPackerRefused()) return false;
  if (UiBridge().MessageDlg(
          "¦Overføre bilag til regnskap, da kommer de ikke med på neste avregning¦Transfer items to "
          "accounting, the items will not be used in payments¦Overføre bilag til rekneskap, da kjem "
          "dei ikkje med på neste avrekning¦¦",
          TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return false;
  if (AccountingType != kAccSolvenar) {
    ExtraError(
        "¦Regnskapssystem ikke valgt eller ikke støttet¦Economysystem not supported/selected¦"
        "Rekneskapssystem ikkje valgt eller ikke støtta");
    return false;
  }
  const std::string folder = LocalPath("AVREKNING");
  const std::string path = folder + "/Bilag " + FileStampText(true, false) + ".xml";
  if (!grid->RequireSelection(kExtraCaption)) return false;

  std::string text = TdBAvreknExtra::VoucherHeader();
  std::string lines;
  bool any = false;
  auto e = std::make_unique<TAvreknExtraRecord>();
  auto m = std::make_unique<TMedlemRecord>();
  std::int32_t line = -1;
  while (grid->NextSelected(line)) {
    const std::int32_t fp = grid->LineFp(line);
    if (fp <= 0 || !dBAvreknExtra->GetRecord(fp, e.get())) continue;
    if (AvreknExtraLocked(*e)) continue;
    if (!dBMedlem || !dBMedlem->GetRecord(e->MedlemFp, m.get()))
      std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
    text += TdBAvreknExtra::VoucherItem(*e, *m);
    lines += IntText(line) + ",";
    any = true;
  }
  text += TdBAvreknExtra::VoucherFooter();
  if (!any) {
    UiBridge().MessageDlg("¦Ingen data¦No data¦Ingen data¦¦", TMsgDlgType::Information, mbOK);
    return false;
  }
  if (!CreateDirPath(folder) || !SaveStrToFile(text, path)) {
    ExtraError("¦Kan ikke skrive filen¦Can not write the file¦Kan ikkje skrive fila¦¦ " + path);
    return false;
  }
  FileName = path;
  Lines = lines;
  return true;
}

std::int32_t AvreknExtraStampExported(const TAvreknExtraExportContext& Ctx,
                                      const std::string& Lines) {
  TView* grid = ExtraGrid(Ctx);
  if (!grid || !dBAvreknExtra) return 0;
  std::int32_t count = 0;
  auto e = std::make_unique<TAvreknExtraRecord>();
  for (std::int32_t line : ExtraLineList(Lines)) {
    if (line < 0 || line >= grid->LineCount()) continue;
    const std::int32_t fp = grid->LineFp(line);
    if (fp <= 0 || !dBAvreknExtra->ReadRecordMode2(fp, e.get()) || e->Header.RecNo != fp) continue;
    e->ExportTid = NowDateTime();
    e->ExportAv.set(Utf8Left(CurrentUser.Name.get(), 20));
    std::string lineText;
    if (!dBAvreknExtra->SaveRecord(e.get(), 1, lineText, 3)) continue;
    grid->SetCell(line, AvreknExtraColExported, DateTimeText(true, e->ExportTid));
    grid->SetCell(line, AvreknExtraColExportedBy, e->ExportAv.get());
    ++count;
  }
  grid->update();
  return count;
}

void AvreknExtraMakeTransferFile(const TAvreknExtraExportContext& Ctx) {
  std::string file, lines;
  if (!AvreknExtraMakeVoucherFile(Ctx, file, lines)) return;
  AvreknExtraStampExported(Ctx, lines);
  if (Ctx.ShowFile)
    Ctx.ShowFile(file);
  else
    ShowInExplorer(file);
}

void AvreknExtraSendFiles(const TAvreknExtraExportContext& Ctx) {
  if (ExtraSubPackerRefused()) return;
  auto config = std::make_unique<TSystemConfigRecord>();
  std::memset(static_cast<void*>(config.get()), 0, sizeof *config);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  const bool read = dBLink && dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text,
                                                     config.get(),
                                                     static_cast<std::int32_t>(sizeof *config));
  const TExportUpload& up = config->RekExpBilag;
  if (!read || !up.Export || StrIsBlank(up.Server.get()) || up.Port <= 0 ||
      StrIsBlank(up.User.get()) || StrIsBlank(up.PassWd.get()) || StrIsBlank(up.HomeDir.get())) {
    ExtraError(
        "¦Eksport er ikke satt opp i Systemconfig¦Export are not setup in System Config¦Eksport er "
        "ikkje satt opp i systemoppsett¦¦");
    return;
  }
  std::string file, lines;
  if (!AvreknExtraMakeVoucherFile(Ctx, file, lines)) return;
  const std::size_t slash = file.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  if (StrIsBlank(name)) {
    ExtraError(
        "¦Feil, exportfil har ikke navn¦Error, export file name missing¦Feil, exportfil har ikke "
        "navn¦¦");
    return;
  }
  auto* ftp = new TMyInternalFTP(Ctx.Form, TrimText(up.Server.get()),
                                 static_cast<std::uint16_t>(up.Port));
  ftp->setAttribute(Qt::WA_DeleteOnClose);
  ftp->show();
  // The password goes to the log-on only; it is never shown or logged.
  if (!ftp->Connect(up.User.get(), up.PassWd.get())) return;
  if (ftp->UploadFile(file, TrimText(up.HomeDir.get()) + "\\" + name, true) != 1) return;
  AvreknExtraStampExported(Ctx, lines);
  ftp->ShowFinished();
}
