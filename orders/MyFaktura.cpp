#include "orders/MyFaktura.h"

TdBFaktura* dBFaktura = nullptr;

TdBFaktura::TdBFaktura(TEntityWindow* Owner) : TdbView(Owner, "Faktura", FakturaRecordSize) {
  Caption1 = "¦Faktura¦Invoice¦¦";
  Caption2 = "¦Fakturaer¦Invoices¦¦";
}
