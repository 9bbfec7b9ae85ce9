#include "orders/MyBestilling.h"

TdBBestilling* dBBestilling = nullptr;

TdBBestilling::TdBBestilling(TEntityWindow* Owner)
    : TdbView(Owner, "Bestilling", BestillingRecordSize) {
  Caption1 = "¦Bestilling¦Orders¦Bestilling¦¦";
  Caption2 = "¦Bestillingar¦Orders¦Bestillingar¦¦";
}
