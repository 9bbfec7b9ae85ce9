#include "products/MyVare.h"

TdBVare* dBVare = nullptr;

TdBVare::TdBVare(TEntityWindow* Owner) : TdbView(Owner, "Vare", VareRecordSize) {
  Caption1 = "¦Vare¦Item¦¦";
  Caption2 = "¦Varer¦Items¦¦";
}
