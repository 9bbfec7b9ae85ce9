#include "pallets/MyFraktBrev.h"

TdBFraktBrev* dBFraktBrev = nullptr;
TdBFraktbrevItem* dBFraktbrevItem = nullptr;

TdBFraktBrev::TdBFraktBrev(TEntityWindow* Owner)
    : TdbView(Owner, "FraktBrev", FraktBrevRecordSize) {
  Caption1 = "¦FraktBrev¦Consignment¦FraktBrev¦¦";
  Caption2 = "¦FraktBrev¦Consignments¦FraktBrev¦¦";
}

TdBFraktbrevItem::TdBFraktbrevItem(TEntityWindow* Owner)
    : TdbView(Owner, "FraktbrevItem", FraktbrevItemRecordSize) {
  Caption1 = "¦FraktbrevItem¦Consignment Item¦FraktbrevItem¦¦";
  Caption2 = "¦FraktbrevItem¦Consignment Items¦FraktbrevItem¦¦";
}
