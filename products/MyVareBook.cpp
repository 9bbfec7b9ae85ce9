#include "products/MyVareBook.h"

TdBVareBookIn* dBVareBookIn = nullptr;
TdBVareBookUt* dBVareBookUt = nullptr;
TdBVareJustering* dBVareJustering = nullptr;

TdBVareBookIn::TdBVareBookIn(TEntityWindow* Owner)
    : TdbView(Owner, "VareBookIn", VareBookInRecordSize) {
  Caption1 = "¦VareBookIn¦ItemIntoStore¦VareBookIn¦¦";
  Caption2 = "¦VareBookInar¦ItemsIntoStore¦VareBookInar¦¦";
}

TdBVareBookUt::TdBVareBookUt(TEntityWindow* Owner)
    : TdbView(Owner, "VareBookUt", VareBookUtRecordSize) {
  Caption1 = "¦VareBookUt¦ItemOutOfStore¦VareBookUt¦¦";
  Caption2 = "¦VareBookUtar¦ItemsOutOfStore¦VareBookUtar¦¦";
}

TdBVareJustering::TdBVareJustering(TEntityWindow* Owner)
    : TdbView(Owner, "VareJustering", VareJusteringRecordSize) {
  Caption1 = "¦VareJustering¦StoreItemAdjusted¦¦";
  Caption2 = "¦VareJusteringar¦StoreItemsAdjusted¦¦";
}
