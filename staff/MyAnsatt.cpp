#include "staff/MyAnsatt.h"

TdBAnsatt* dBAnsatt = nullptr;
TdBAnsatt2* dBAnsatt2 = nullptr;
TdBAnsattSert* dBAnsattSert = nullptr;
TdBAnsattDocLink* dBAnsattDocLink = nullptr;
TdBAnsattItem* dBAnsattItem = nullptr;

TdBAnsatt::TdBAnsatt(TEntityWindow* Owner) : TdbView(Owner, "Ansatt", AnsattRecordSize) {
  Caption1 = "¦Ansatt¦Employee¦Ansatt¦¦";
  Caption2 = "¦Ansatte¦Employees¦Ansatte¦¦";
}

TdBAnsatt2::TdBAnsatt2(TEntityWindow* Owner) : TdBAnsatt(Owner) {
  Caption1 = "¦Plukker¦Picker¦Henter¦¦";
  Caption2 = "¦Plukkere¦Pickers¦Henterar¦¦";
}

TdBAnsattSert::TdBAnsattSert(TEntityWindow* Owner)
    : TdbView(Owner, "AnsattSert", AnsattSertRecordSize) {
  Caption1 = "¦Ansatt sertifikat¦Employee Certificate¦Ansatt sertifikat¦¦";
  Caption2 = "¦Ansatt sertifikater¦Employee Certificates¦Ansatt sertifikater¦¦";
}

TdBAnsattDocLink::TdBAnsattDocLink(TEntityWindow* Owner)
    : TdbView(Owner, "AnsattDocLink", AnsattDocLinkRecordSize) {
  Caption1 = "¦AnsattDokumentLink¦Employee Document Link¦AnsattDokumentLink¦¦";
  Caption2 = "¦AnsattDokumenterLink¦Employee Document Linkss¦AnsattDokumentLinker¦¦";
}

TdBAnsattItem::TdBAnsattItem(TEntityWindow* Owner)
    : TdbView(Owner, "CrewItem", CrewItemRecordSize) {
  Caption1 = "¦MannskapUtlevering¦CrewItemReceived¦MannskapUtlevering¦¦";
  Caption2 = "¦MannskapUtleveringer¦CrewItemsReceived¦MannskapsUtlevering¦¦";
}
