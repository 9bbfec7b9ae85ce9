#include "members/MyLev.h"

TdBLev* dBLev = nullptr;

TdBLev::TdBLev(TEntityWindow* Owner) : TdbView(Owner, "LEV", LevRecordSize) {
  Caption1 = "¦Leverandør¦Supplier¦Leverandør¦¦";
  Caption2 = "¦Leverandører¦Suppliers¦Leverandørar¦¦";
}
