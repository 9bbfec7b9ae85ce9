#include "deliveries/receipt/ReceiptScreens.h"

#include "deliveries/MyLevering.h"
#include "deliveries/receipt/LeveringEdit.h"
#include "ui/forms/FormMakers.h"

void RegisterReceiptScreens() {
  // Every delivery opens in the goods-receipt form.
  SetEditFormMaker<TLeveringEdit>(TdBLevering::EditFormMaker());
}
