#include "deliveries/MyLevering.h"

TdBLevering* dBLevering = nullptr;

TdBLevering::TdBLevering(TEntityWindow* Owner) : TdbView(Owner, "Levering", LeveringRecordSize) {
  Caption1 = "¦Levering¦Delivery¦Levering¦¦";
  Caption2 = "¦Leveringer¦Deliveries¦Leveringar¦¦";
  NumberOnOpen = true;
}
