#include "orders/invoice/FakturaExportActions.h"

void FakturaTransferToAccounting(const TFakturaOversiktContext&) {}
bool FakturaMakeAccountingFile(const TFakturaOversiktContext&, std::string&, TStrFpList&) {
  return false;
}
void FakturaMarkTransferred(const TFakturaOversiktContext&, const TStrFpList&, const std::string&) {}
void FakturaSendFilesFtp(const TFakturaOversiktContext&) {}
