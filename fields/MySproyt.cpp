#include "fields/MySproyt.h"

TdBSproyt* dBSproyt = nullptr;
TdBSproytLink* dBSproytLink = nullptr;

TdBSproyt::TdBSproyt(TEntityWindow* Owner) : TdbView(Owner, "SPROYT", SproytRecordSize) {
  Caption1 = "¦Behandling¦Treatment¦Behandling¦¦";
  Caption2 = "¦Behandlinger¦Treatments¦Behandlingar¦¦";
}

TdBSproytLink::TdBSproytLink(TEntityWindow* Owner)
    : TdbView(Owner, "SproytLink", SproytLinkRecordSize) {
  Caption1 = "¦SprøytFelt¦SprayField¦SprøytFelt¦¦";
  Caption2 = "¦SprøytFelt¦SprayField¦SprøytFelt¦¦";
}
