#include "fields/MyGrenvakta.h"

#include <cstring>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/net/dBLink.h"

TdBGrenvakta* dBGrenvakta = nullptr;

TdBGrenvakta::TdBGrenvakta(TEntityWindow* Owner)
    : TdbView(Owner, "Grenvakta", GrenvaktaRecordSize) {
  Caption1 = "¦Analyse¦Analysis¦¦";
  Caption2 = "¦Analyser¦Analysis¦¦";
}

bool TdBGrenvakta::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  if (!TdbView::InitNewRecord(FilterText, Record, View)) return false;
  TGrenvaktaRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.Opprettet = NowDateTime();
  r.OpprettetAv.set(CurrentUser.Name.get());
  std::memcpy(Record, &r, sizeof r);
  return true;
}

bool TdBGrenvakta::FindFpByMedlem(std::int32_t MedlemFp, std::int32_t& Fp) {
  Fp = 0;
  if (!dBLink || !CheckBound("FindFpByMedlem")) return false;
  std::int32_t i1 = MedlemFp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, GrenvaktaFn::FindFpByMedlem, i1, i2, i3, s1, s2, s3))
    return false;
  if (i2 <= 0) return false;
  Fp = i2;
  return true;
}

TRecordEditForm* TdBGrenvakta::OpenForProducer(TEntityWindow* Owner,
                                               const TGrenvaktaProducer& Producer,
                                               std::int32_t Left, std::int32_t Top) {
  std::int32_t fp = 0;
  if (Producer.MedlemFp > 0 && FindFpByMedlem(Producer.MedlemFp, fp))
    return OpenEditFormByFp(Owner, fp, Top, Left, std::string());
  TGrenvaktaRecord r;
  if (!InitNewRecord(std::string(), &r, nullptr)) return nullptr;
  r.MedlemFp = Producer.MedlemFp;
  r.MedlemsNr = Producer.MedlemsNr;
  r.Navn.set(Producer.Navn);  // cut to 60 characters
  r.Adresse.set(Producer.Adresse);
  r.Mobil.set(Producer.Mobil);
  return OpenEditFormForCopy(Owner, nullptr, Top, Left, &r, std::string());
}
