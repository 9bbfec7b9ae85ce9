// The invoice printout with its giro, its PDF and its mailing.
#include "orders/MyFaktura.h"

bool TdBFaktura::PrintRecord(TEntityWindow*, TEntityPrint*, const void*, bool) { return true; }
void TdBFaktura::EmailInvoice(QWidget*, const TFakturaRecord&) {}
