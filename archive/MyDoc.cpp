#include "archive/MyDoc.h"

TdbDoc* dbDoc = nullptr;
TdbDocIdx* dbDocIdx = nullptr;
TdBDocGroup* dBDocGroup = nullptr;
TdBDocGroupLink* dBDocGroupLink = nullptr;

TdbDoc::TdbDoc(TEntityWindow* Owner) : TdbView(Owner, "DOC", DocRecordSize) {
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
