#include "fields/MyFelt.h"

TdBFelt* dBFelt = nullptr;

TdBFelt::TdBFelt(TEntityWindow* Owner) : TdbView(Owner, "Felt", FeltRecordSize) {
  Caption1 = "¦Felt¦Field¦¦";
  Caption2 = "¦Felt¦Fields¦¦";
}
