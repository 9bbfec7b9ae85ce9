#include "archive/PrivacyNotice.h"

#include "archive/MyDoc.h"
#include "records/archive/DocRecord.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"

namespace {

constexpr const char* kNotInArchive =
    "¦Personvernerklæringen finnes ikke i dokumentarkivet"
    "¦The privacy notice is not in the document archive"
    "¦Personvernerklæringa finst ikkje i dokumentarkivet¦¦";

}  // namespace

bool ShowPrivacyDocument(QWidget* Owner, std::int32_t DocumentFp) {
  if (DocumentFp <= 0) return false;
  if (!CheckWired(dbDoc != nullptr, "the document table of the privacy notice")) return false;
  // A record number that no longer names a document (deleted, or the
  // settings of another database) gets its own message; the archive's
  // opening reports its own failures (download, a program's question).
  TDocRecord doc{};
  if (!dbDoc->GetRecord(DocumentFp, &doc) || (doc.Header.Flags & RecFlagActive) == 0) {
    LanMessageDlg(Owner, kNotInArchive, TMsgDlgType::Warning, mbOK);
    return false;
  }
  return dbDoc->OpenDocByFp(dynamic_cast<TEntityWindow*>(Owner), DocumentFp);
}

bool AskPrivacyNotice(QWidget* Owner, std::int32_t DocumentFp) {
  if (!ShowPrivacyDocument(Owner, DocumentFp)) return false;
  return LanMessageDlg(Owner, kPrivacyNoticeQuestion, TMsgDlgType::Confirmation,
                       mbYes | mbNo) == mrYes;
}
