// Placeholder bodies of the workbench's exchange steps until the import,
// the order responses and the web-service exchange are in place.

#include "orders/edi/EdiWorkbenchSteps.h"

namespace {
const char* const kNotReady = "¦Ikke tilgjengelig ennå¦Not available yet¦Ikkje tilgjengeleg enno¦¦";
}

bool ImportEDIMessage(TEdiWorkbench& Bench, const QString&, int) {
  Bench.AddMessage(QString::fromUtf8(kNotReady));
  return false;
}
void FetchZadoOrders(TEdiWorkbench& Bench) { Bench.AddMessage(QString::fromUtf8(kNotReady)); }
void LockZadoOrder(TEdiWorkbench& Bench) { Bench.AddMessage(QString::fromUtf8(kNotReady)); }
void TestZadoTimeout(TEdiWorkbench& Bench) { Bench.AddMessage(QString::fromUtf8(kNotReady)); }
void ConfirmEdiOrder(TEdiWorkbench& Bench) { Bench.AddMessage(QString::fromUtf8(kNotReady)); }
