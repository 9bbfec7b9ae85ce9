/*
 * Turns a title or a user's choice in the tree into a document's record number, with 0 standing
 * for nothing found or chosen.
 */
#include "archive/ArchiveLookups.h"

#include "archive/MyDoc.h"
#include "foundation/lib/MyString.h"

std::int32_t FindDocumentByTitle(const std::string& Title) {
  const std::string title = TrimText(Title);
  if (title.empty() || !CheckWired(dbDoc != nullptr, "the document table of FindDocumentByTitle"))
    return 0;
  std::int32_t fp = 0;
  if (!dbDoc->FindNodeByPath(title, false, "", fp)) return 0;
  return fp > 0 ? fp : 0;
}

void InstallFindDocumentByTitle(THookSlot<std::int32_t(const std::string& Title)>& Slot) {
  Slot.Set([](const std::string& Title) { return FindDocumentByTitle(Title); });
}

TDocumentPickerSlot& DocumentPicker() {
  static TDocumentPickerSlot slot("DocumentPicker");
  return slot;
}

bool PickDocument(QWidget* Owner, const std::string& Caption, std::int32_t StartFp,
                  std::int32_t& Fp, std::string& Title) {
  // Cleared before the call too, so a picker that answers false without writing leaves no earlier
  // values with the caller.
  Fp = 0;
  Title.clear();
  if (DocumentPicker()(Owner, Caption, StartFp, Fp, Title) && Fp > 0) return true;
  Fp = 0;
  Title.clear();
  return false;
}
