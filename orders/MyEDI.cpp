#include "orders/MyEDI.h"

TdBEDI* dBEDI = nullptr;
TdBEDIItem* dBEDIItem = nullptr;

TdBEDI::TdBEDI(TEntityWindow* Owner) : TdbView(Owner, "EDI", EDIRecordSize) {}

TdBEDIItem::TdBEDIItem(TEntityWindow* Owner) : TdbView(Owner, "EDIItem", EDIItemRecordSize) {}
