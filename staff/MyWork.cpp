#include "staff/MyWork.h"

TdBWork* dBWork = nullptr;
TdBWork2* dBWork2 = nullptr;

TdBWork::TdBWork(TEntityWindow* Owner) : TdbView(Owner, "Work", WorkRecordSize) {
  Caption1 = "¦Arbeid¦Work¦Arbeid¦¦";
  Caption2 = "¦Arbeid¦Works¦Arbeid¦¦";
}

TdBWork2::TdBWork2(TEntityWindow* Owner) : TdBWork(Owner) {}
