#include "products/MyPO.h"

TdBPO2* dBPO = nullptr;
TdBPOItem* dBPOItem = nullptr;

TdBPO2::TdBPO2(TEntityWindow* Owner) : TdbView(Owner, "PO", PORecordSize) {
  Caption1 = "¦Bestillingsordre (PO)¦Purchase Order¦¦";
  Caption2 = "¦Bestillingsordrer (PO)¦Purchase Orders¦¦";
}

TdBPOItem::TdBPOItem(TEntityWindow* Owner) : TdbView(Owner, "POItem", POItemRecordSize) {
  Caption1 = "¦Bestillt vare¦Ordered Part¦¦";
  Caption2 = "¦Bestillte varer¦Ordered Parts¦¦";
}
