#pragma once
// The screens of the sales export to accounting and the sales graph:
// "TBestillingAgroExportView", "TBestillingSumTransferred" and
// "TBestillingKrGraf". Called by RegisterOrders (OrderScreens.h).
void RegisterSalesScreens();
