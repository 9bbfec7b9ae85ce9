#include "fields/MyMiddel.h"

TdBMiddel* dBMiddel = nullptr;
TdBMiddelIkkeBlande* dBMiddelIkkeBlande = nullptr;

TdBMiddel::TdBMiddel(TEntityWindow* Owner) : TdbView(Owner, "Middel", MiddelRecordSize) {
  Caption1 = "¦Middel¦Chemical¦Middel¦¦";
  Caption2 = "¦Midler¦Chemicals¦Midler¦¦";
}

TdBMiddelIkkeBlande::TdBMiddelIkkeBlande(TEntityWindow* Owner)
    : TdbView(Owner, "MiddelIkkeBlande", MiddelIkkeBlandeRecordSize) {
  Caption1 = "¦MiddelIkkeBlande¦MoMediumMix¦MiddelIkkeBlande¦¦";
  Caption2 = "¦MiddelIkkeBlandes¦MoMediumMix¦MiddelIkkeBlandes¦¦";
}
