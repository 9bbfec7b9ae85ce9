#include "settlement/payment/PaymentExportActions.h"

void PaymentMakeTransferFile(const TPaymentOversiktContext&) {}
void PaymentSendFiles(const TPaymentOversiktContext&) {}
void PaymentBankliste(const TPaymentOversiktContext&) {}
void PaymentMarkBankListeDone(const TPaymentOversiktContext&) {}
void PaymentSetTransferred(const TPaymentOversiktContext&) {}
