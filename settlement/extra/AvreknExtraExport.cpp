/*
 * Turns the selected rows of the extras list into an XML voucher file and marks those extras as
 * exported. One step writes the file and hands back its path and the rows it took; the other
 * stamps the records of those rows. Both entry points pass these two steps to the shared
 * settlement export, one to show the file and one to upload it. The steps are linked by row
 * indexes, so the grid must keep its row order between them.
 */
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
#include "records/members/MedlemRecord.h"
#include "settlement/MyAvreknExtra.h"
#include "settlement/payment/SettlementExport.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"
#include "ui/output/MyInternalFTP.h"

namespace {

const char* const kExtraCaption =
    "¦Tillegg/Trekk Avregninger¦Extra/Cost payments¦Tillegg/Trekk avrekningar¦¦";

// Null when View is null or is not a TView; both steps then give up.
TView* ExtraGrid(const TAvreknExtraExportContext& Ctx) { return dynamic_cast<TView*>(Ctx.View); }

}  // namespace

bool AvreknExtraMakeVoucherFile(const TAvreknExtraExportContext& Ctx, std::string& FileName,
                                std::string& Lines) {
  // Cleared first, so that a false return leaves both empty; they are filled after the file is on
  // disk.
  FileName.clear();
  Lines.clear();
  TView* grid = ExtraGrid(Ctx);
  if (!grid || !dBAvreknExtra) return false;
  if (SettlementExportRefusedForSubPacker()) return false;
  if (UiBridge().MessageDlg(
          "¦Overføre bilag til regnskap, da kommer de ikke med på neste avregning¦Transfer items to "
          "accounting, the items will not be used in payments¦Overføre bilag til rekneskap, da kjem "
          "dei ikkje med på neste avrekning¦¦",
          TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return false;
  if (AccountingType != kAccSolvenar) {
    SettlementExportError(
        "¦Regnskapssystem ikke valgt eller ikke støttet¦Economysystem not supported/selected¦"
        "Rekneskapssystem ikkje valgt eller ikke støtta");
    return false;
  }
  const std::string folder = LocalPath("AVREKNING");
  const std::string path = folder + "/Bilag " + FileStampText(true, false) + ".xml";
  if (!grid->RequireSelection(kExtraCaption)) return false;

  // The text is built in memory, so a selection without a usable extra leaves no file of just
  // header and footer.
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
    // m is reused from row to row. Without the zeroing, an extra whose member can't be read would
    // go out with the member of the row before.
    if (!dBMedlem || !dBMedlem->GetRecord(e->MedlemFp, m.get()))
      std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
    text += TdBAvreknExtra::VoucherItem(*e, *m);
    // Rows 4 and 7 give "4,7,", the form that the stamping step takes apart again.
    lines += IntText(line) + ",";
    any = true;
  }
  text += TdBAvreknExtra::VoucherFooter();
  if (!any) {
    UiBridge().MessageDlg("¦Ingen data¦No data¦Ingen data¦¦", TMsgDlgType::Information, mbOK);
    return false;
  }
  if (!CreateDirPath(folder) || !SaveStrToFile(text, path)) {
    SettlementExportError("¦Kan ikke skrive filen¦Can not write the file¦Kan ikkje skrive fila¦¦ " +
                          path);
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
  for (std::int32_t line : SettlementExportLineList(Lines)) {
    if (line < 0 || line >= grid->LineCount()) continue;
    const std::int32_t fp = grid->LineFp(line);
    // The record is read anew and must carry the expected number; a row that fails this is neither
    // stamped nor counted.
    if (fp <= 0 || !dBAvreknExtra->ReadRecordMode2(fp, e.get()) || e->Header.RecNo != fp) continue;
    e->ExportTid = NowDateTime();
    e->ExportAv.set(Utf8Left(CurrentUser.Name.get(), 20));
    std::string lineText;
    // The cells are set after a successful save, so the list shows no stamp that the table lacks.
    if (!dBAvreknExtra->SaveRecord(e.get(), 1, lineText, 3)) continue;
    grid->SetCell(line, AvreknExtraColExported, DateTimeText(true, e->ExportTid));
    grid->SetCell(line, AvreknExtraColExportedBy, e->ExportAv.get());
    ++count;
  }
  grid->update();
  return count;
}

void AvreknExtraMakeTransferFile(const TAvreknExtraExportContext& Ctx) {
  SettlementMakeTransferFile(
      SettlementExportStepsOf(Ctx, &AvreknExtraMakeVoucherFile, &AvreknExtraStampExported),
      Ctx.ShowFile);
}

void AvreknExtraSendFiles(const TAvreknExtraExportContext& Ctx) {
  // RekExpBilag selects the upload settings for vouchers; the result of UploadFile goes back to
  // the shared sender.
  SettlementSendFile(
      Ctx.Form, &TSystemConfigRecord::RekExpBilag,
      SettlementExportStepsOf(Ctx, &AvreknExtraMakeVoucherFile, &AvreknExtraStampExported),
      [](TMyInternalFTP& Ftp, const std::string& File, const std::string& Remote,
         const std::string&) { return Ftp.UploadFile(File, Remote, true); });
}
