/*
 * Runs the invoice table: its edit form and caption, the server's invoice number and sums, and the
 * filing of an invoice's PDF in the document archive. The server calls need a bound table and a
 * live dBLink and treat a LastQueryResult of 0 or less as failure, but each reports failure in its
 * own way: a zero, untouched outputs or false. Archiving goes step by step from printout to
 * document record, folder, upload and saved record, and stops at the first step that fails.
 */
#include "orders/MyFaktura.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "archive/MyDoc.h"
#include "records/archive/DocRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UdBEdit.h"

TdBFaktura* dBFaktura = nullptr;

namespace {
// The level a member's login would need to save an invoice: none has it.
constexpr int FakturaMemberSaveLevel = 11;
}  // namespace

TdBFaktura::TdBFaktura(TEntityWindow* Owner) : TTableForms(Owner, "Faktura", FakturaRecordSize) {
  Caption1 = "¦Faktura¦Invoice¦¦";
  Caption2 = "¦Fakturaer¦Invoices¦¦";
}

bool TdBFaktura::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = TableName;
  Body.clear();
  return true;
}

TRecordEditForm* TdBFaktura::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                            std::int32_t Left, std::int16_t TableNo, void* Record,
                                            const std::string& Caption) {
  TRecordEditForm* form = TTableForms::CreateEditForm(Owner, View, Top, Left, TableNo, Record, Caption);
  // A member looks at its invoices but does not save them.
  if (LoginProfile.MemberLogin)
    if (auto* edit = dynamic_cast<TdBEdit*>(form); edit && edit->OKBtn) {
      // The level is set on the button and the enabled state is also worked out at once from the
      // current user's level.
      edit->OKBtn->SetUserLevel(FakturaMemberSaveLevel);
      edit->OKBtn->setEnabled(CurrentUser.Level >= FakturaMemberSaveLevel);
    }
  return form;
}

void TdBFaktura::EditCaption(const void* Record, std::string& Caption) {
  // A credit note (total below 0; exactly 0 is an invoice) is captioned as
  // one while the caption is built.
  double total = 0;
  // Only Total is copied out of the untyped record, by its offset, so the buffer's alignment does
  // not matter. A null Record leaves total at 0 and gets the ordinary invoice caption.
  if (Record) std::memcpy(&total, static_cast<const char*>(Record) + offsetof(TFakturaRecord, Total), sizeof total);
  if (!(total < 0)) {
    TdbView::EditCaption(Record, Caption);
    return;
  }
  // Caption1 belongs to the table object, not to this record. It must be put back after the base
  // call, or later captions would also say credit note.
  const std::string saved = Caption1;
  Caption1 = "¦KREDIT NOTA¦CREDIT INVOICE¦¦";
  TdbView::EditCaption(Record, Caption);
  Caption1 = saved;
}

std::int32_t TdBFaktura::NextInvoiceNo() {
  if (TableNo <= 0 || !dBLink) return 0;
  std::int32_t number = 0;
  if (!dBLink->QueryI1(TableNo, FakturaFn::NextInvoiceNo, number) || dBLink->LastQueryResult <= 0) return 0;
  // Negative replies are folded into 0, so a caller has one failure value to test for.
  return number > 0 ? number : 0;
}

void TdBFaktura::GetSums(std::int32_t InvoiceFp, bool UpdateVat, double& Net, double& Vat) {
  if (TableNo <= 0 || !dBLink || InvoiceFp <= 0) return;
  std::string s1, s2;
  std::int32_t i1 = InvoiceFp, i2 = UpdateVat ? 1 : 0;
  if (!dBLink->QueryS2I2(TableNo, FakturaFn::Sums, s1, s2, i1, i2) || dBLink->LastQueryResult <= 0) return;
  // Parsing goes into locals so that Net and Vat change together or not at all: if s1 is "100" and
  // s2 is no number, Net must not become 100 beside an old Vat.
  double net = 0, vat = 0;
  // Both texts must be numbers; otherwise the sums stay as they were.
  if (!ParseFloatText(s1, net) || !ParseFloatText(s2, vat)) return;
  Net = net;
  Vat = vat;
}

bool TdBFaktura::GetServerSums(std::int32_t InvoiceFp, double& SumA, double& SumB) {
  SumA = SumB = 0;
  if (InvoiceFp <= 0 || TableNo <= 0 || !dBLink) return false;
  std::int32_t i1 = InvoiceFp, i2 = 0;
  if (!dBLink->QueryI2(TableNo, FakturaFn::ServerSums, i1, i2) || dBLink->LastQueryResult <= 0) return false;
  // The server answers in whole thousandths: 1250 becomes 1.25. With i1 at 100 SumA is 0.1 and the
  // result is false; 101 gives true. Both sums are filled in either case.
  SumA = i1 / 1000.0;
  SumB = i2 / 1000.0;
  return SumA > 0.1;
}

bool TdBFaktura::ArchivePdf(TLinkView*, QWidget* Form, const TFakturaRecord& Record) {
  if (!dbDoc || dbDoc->TableNo <= 0 || Record.Header.RecNo <= 0) return false;
  auto* owner = dynamic_cast<TEntityWindow*>(Form);
  const std::string number = std::to_string(Record.FakturaNr);
  // 1. The PDF of the printout.
  std::string file = "Faktura " + number;
  // file goes in as a bare name and is afterwards used as the location of the finished PDF, for
  // the size check, the short name and the upload.
  if (!PrintRecordToPdf(owner, LanString(CurrentLan, "¦Faktura¦Invoice¦¦") + " " + number, file, &Record, false))
    return false;
  if (FileByteSize(file) <= 0) return false;
  // 2. The document record.
  auto doc = std::make_unique<TDocRecord>();
  // Initialising comes before the field assignments, so that it cannot overwrite them.
  dbDoc->InitRecord(doc.get());
  const double now = NowDateTime();
  const std::string user = TrimText(CurrentUserName());
  doc->Header.ChangeDate = static_cast<std::int32_t>(TodayDayNumber());
  // The same user name is stored in several fields of different length, each cut to its own limit:
  // 16, 40 or 20 characters.
  doc->Header.ChangedBy.set(Utf8Left(user, 16));
  doc->Tittel.set(Utf8Left(LanString(CurrentLan, "¦Faktura¦Invoice¦¦") + " " + number, 60));
  std::string shortName = file;
  // Either kind of slash ends the folder part: "C:\tmp\Faktura 12.pdf" becomes "Faktura 12.pdf". A
  // name without a slash is kept whole.
  const auto slash = shortName.find_last_of("\\/");
  if (slash != std::string::npos) shortName = shortName.substr(slash + 1);
  doc->Userfn.set(Utf8Left(CleanFileName(shortName), 160));
  doc->Registered = now;
  doc->Changed = now;
  doc->RegisteredBy.set(Utf8Left(user, 40));
  doc->ChangedBy.set(Utf8Left(user, 40));
  doc->ChangeUserName.set(Utf8Left(user, 20));
  doc->FileSize = FileByteSize(file);
  doc->FileDate = PackedFileDate(now);
  doc->ServerFileName.set(TdbDoc::NewServerFileName());
  // 3. The invoice's own folder of the archive.
  std::int32_t folderFp = 0;
  std::string folder;
  if (!GetDocFolder(Record.Header.RecNo, true, folderFp, folder) || folderFp <= 0) return false;
  doc->ParentFp = folderFp;
  doc->Position.set(Utf8Left(folder, 40));
  // 4. The file, then the record that points to it.
  if (!dbDoc->UploadDocFile(owner, file, doc->ServerFileName.get())) return false;
  return dbDoc->WriteRecord(doc.get()) && doc->Header.RecNo > 0;
}
