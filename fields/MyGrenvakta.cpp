#include "fields/MyGrenvakta.h"

TdBGrenvakta* dBGrenvakta = nullptr;

TdBGrenvakta::TdBGrenvakta(TEntityWindow* Owner)
    : TdbView(Owner, "Grenvakta", GrenvaktaRecordSize) {
  Caption1 = "¦Analyse¦Analysis¦¦";
  Caption2 = "¦Analyser¦Analysis¦¦";
}
