#include "settlement/MyPayment.h"

TdBPayment* dBPayment = nullptr;

TdBPayment::TdBPayment(TEntityWindow* Owner) : TdbView(Owner, "Payment", PaymentRecordSize) {
  Caption1 = "¦Betaling¦Payment¦Betaling¦¦";
  Caption2 = "¦Betalinger¦Payments¦Betalingar¦¦";
}
