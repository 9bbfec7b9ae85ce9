#include "fields/MyTeig.h"

TdBTeig* dBTeig = nullptr;

TdBTeig::TdBTeig(TEntityWindow* Owner) : TdbView(Owner, "Teig", TeigRecordSize) {
  Caption1 = "¦Teig¦Area¦¦";
  Caption2 = "¦Teiger¦Area¦¦";
}
