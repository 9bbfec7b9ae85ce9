#include "sorting/MyKontrollVege.h"

TdBKontrollVege* dBKontrollVege = nullptr;

TdBKontrollVege::TdBKontrollVege(TEntityWindow* Owner)
    : TdbView(Owner, "KontrollVege", KontrollVegeRecordSize) {
  Caption1 = "¦KontrollVeging¦CheckWeight¦KontrollVeging¦¦";
  Caption2 = "¦KontrollVeginger¦CheckWeights¦KontrollVegingar¦¦";
}
