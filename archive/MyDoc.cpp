#include "archive/MyDoc.h"

class TDocList {};

TdbDoc* dbDoc = nullptr;
TdbDocIdx* dbDocIdx = nullptr;
TdBDocGroup* dBDocGroup = nullptr;
TdBDocGroupLink* dBDocGroupLink = nullptr;

TdbDoc::TdbDoc(TEntityWindow* Owner) : TdbView(Owner, "DOC", DocRecordSize), docList_(std::make_unique<TDocList>()) {
  Caption1 = "¦Dokument¦Document¦Dokument¦¦";
  Caption2 = "¦Dokumenter¦Documents¦Dokumenter¦¦";
}

TdbDocIdx::TdbDocIdx(TEntityWindow* Owner, TdbView* TargetView)
    : TdbTable(Owner, nullptr, TargetView, "DOCIDX", DocIdxRecordSize) {
  Caption1 = "¦Dokument kobling¦Document link¦Dokument kobling¦¦";
  Caption2 = "¦Dokument koblinger¦Document links¦Dokument koblingar¦¦";
}

TdBDocGroup::TdBDocGroup(TEntityWindow* Owner) : TdbView(Owner, "DocGroup", DocGroupRecordSize) {
  Caption1 = "¦Dokumentgruppe¦Document Group¦Dokumentgruppe¦¦";
  Caption2 = "¦Dokumentgrupper¦Document Groups¦Dokumentgrupper¦¦";
}

TdBDocGroupLink::TdBDocGroupLink(TEntityWindow* Owner)
    : TdbView(Owner, "DocGroupLink", DocGroupLinkRecordSize) {
  Caption1 = "¦DokumentGruppeLink¦Document Group Link¦DokumentGruppeLinker¦¦";
  Caption2 = "¦DokumentGruppeLinker¦Document Group Links¦DokumentGrupperLinker¦¦";
}

// ---------------------------------------------------------------------------
// Placeholders until the archive's operations are built: every operation
// answers "nothing done".


namespace {
QStatusBar* statusBar_ = nullptr;
}

TdbDoc::~TdbDoc() = default;

TEditFormMakerSlot<TdbDoc>& TdbDoc::EditFormMaker() {
  static TEditFormMakerSlot<TdbDoc> slot("TdbDoc::EditFormMaker");
  return slot;
}

TOverviewMakerSlot<TdbDoc>& TdbDoc::OverviewMaker() {
  static TOverviewMakerSlot<TdbDoc> slot("TdbDoc::OverviewMaker");
  return slot;
}

std::string TdbDoc::GetNodePath(std::int32_t) { return {}; }
bool TdbDoc::FindNodeByPath(const std::string&, bool, const std::string&, std::int32_t& NodeFp) {
  NodeFp = 0;
  return false;
}
bool TdbDoc::GetOwnerNode(std::int32_t, std::int32_t, const std::string&, std::int32_t,
                          std::int32_t& NodeFp, bool& Flag) {
  NodeFp = 0;
  Flag = false;
  return false;
}
bool TdbDoc::FindOwnerNode(std::int32_t, std::int32_t, std::int32_t& NodeFp) {
  NodeFp = 0;
  return false;
}
bool TdbDoc::FindChildByTitle(const std::string&, const std::string&, std::int32_t,
                              std::int32_t& Fp, bool) {
  Fp = -1;
  return false;
}
std::int32_t TdbDoc::CountNodesBelow(std::int32_t) { return 0; }
bool TdbDoc::SetTitle(std::int32_t, const std::string&) { return false; }
bool TdbDoc::DocStateQuery(std::int32_t) { return false; }
void TdbDoc::CheckDocDatabase(bool, std::string& Text1, std::string& Text2) {
  Text1.clear();
  Text2.clear();
}
std::int32_t TdbDoc::MarkForReplication(std::int32_t, bool, bool, bool) { return 0; }
std::int32_t TdbDoc::TrimNodes(std::int32_t, bool, const std::string&, const std::string&,
                               const std::string&) {
  return 0;
}
std::int32_t TdbDoc::ReplaceInTitles(std::int32_t, const std::string&, const std::string&,
                                     const std::string&, bool, const std::string&,
                                     const std::string&, std::int32_t) {
  return 0;
}
void TdbDoc::RemoveEmptyNode(std::int32_t) {}
bool TdbDoc::ExportStructureXml(std::int32_t, std::int32_t, TXMLBaseWriter&) { return false; }
bool TdbDoc::UploadDocFile(TEntityWindow*, const std::string&, const std::string&) { return false; }
bool TdbDoc::LocalCopyIsCurrent(const TDocRecord&) { return false; }
bool TdbDoc::DownloadToCache(TEntityWindow*, const TDocRecord&) { return false; }
bool TdbDoc::EnsureLocalCopy(TEntityWindow*, const TDocRecord&) { return false; }
bool TdbDoc::OpenDocument(TEntityWindow*, const TDocRecord&) { return false; }
bool TdbDoc::ShowDocument(TEntityWindow*, const TDocRecord&) { return false; }
bool TdbDoc::OpenDocByFp(TEntityWindow*, std::int32_t) { return false; }
void TdbDoc::DeleteDocsOfView(std::int32_t, std::int32_t, TLinkView&, bool) {}
std::string TdbDoc::NewServerFileName() { return {}; }
void TdbDoc::SetStatusBar(QStatusBar* StatusBar) { statusBar_ = StatusBar; }
QStatusBar* TdbDoc::StatusBar() { return statusBar_; }
TDocList& TdbDoc::DocList() { return *docList_; }

void TdbDoc::GetRecordText(const void* Record, std::string& Text) {
  TdbView::GetRecordText(Record, Text);
}
bool TdbDoc::PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                         bool IncludeText) {
  return TdbView::PrintRecord(Form, Print, Record, IncludeText);
}
bool TdbDoc::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  return TdbView::GetLabelTexts(Record, Title, Body);
}
bool TdbDoc::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  return TdbView::InitNewRecord(FilterText, Record, View);
}
TRecordEditForm* TdbDoc::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t,
                                        std::int32_t, std::int16_t TableNo_, void* Record,
                                        const std::string& Caption) {
  return EditFormMaker()(Owner, View, this, TableNo_, Record, Caption);
}
bool TdbDoc::CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
                     std::string& Reason) {
  return TdbView::CanEdit(EditForm, View, Record, Reason);
}
void TdbDoc::InitRecord(void* Record) { TdbView::InitRecord(Record); }
TEntityViewForm* TdbDoc::CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                            std::uint32_t RecMask, std::int32_t L1,
                                            std::int32_t L2, std::int32_t L3,
                                            const std::string& Filter) {
  return OverviewMaker()(Owner, this, ViewType, RecMask, L1, L2, L3, Filter);
}

bool TdbDocIdx::GetDbFromDocID(std::int32_t, TdbView*& Table) {
  Table = nullptr;
  return false;
}
bool TdbDocIdx::FindFirstDoc(std::int32_t, std::int32_t, std::int32_t& DocFp) {
  DocFp = 0;
  return false;
}
bool TdbDocIdx::FindFirstDocByDocfpReturnIdxfp(std::int32_t, std::int32_t, std::int32_t,
                                               std::int32_t& IdxFp) {
  IdxFp = 0;
  return false;
}
std::int32_t TdbDocIdx::CopyDocToNewOwnerAsLinks(std::int32_t, std::int32_t, std::int32_t) {
  return 0;
}
std::int32_t TdbDocIdx::GetNoOfDocLinks(std::int32_t, std::int32_t) { return 0; }
std::int32_t TdbDocIdx::GetNoOfDocLinksForDoc(std::int32_t) { return 0; }
std::int32_t TdbDocIdx::DelDocLink(std::int32_t, std::int32_t, std::int32_t, bool) { return 0; }
