/*
 * Ties three table classes to their names and to the global variables dBPakkeTrekk, dBPayment and
 * dBAvreknExtra, and gathers the screen registrations of the module's parts in one call.
 */
#include "settlement/SettlementTables.h"

#include "foundation/entity/TableMakers.h"
#include "settlement/MyAvreknExtra.h"
#include "settlement/MyPakkeTrekk.h"
#include "settlement/MyPayment.h"
#include "settlement/extra/AvreknExtraForms.h"
#include "settlement/payment/MedlemSearchLagForskudd.h"
#include "settlement/payment/PaymentOversikt.h"
#include "settlement/reports/SettlementStatistics.h"
#include "settlement/reports/SubsidyReports.h"
#include "settlement/run/AvreknVelg.h"
#include "settlement/trekk/PakkeTrekkForms.h"

void RegisterSettlementTables() {
  RegisterTableClass<TdBPakkeTrekk>("PakkeTrekk", dBPakkeTrekk);
  RegisterTableClass<TdBPayment>("Payment", dBPayment);
  // The extras' export reaches its table through dBAvreknExtra and gives up while that is null.
  RegisterTableClass<TdBAvreknExtra>("AvreknExtra", dBAvreknExtra);
}

void RegisterSettlement() {
  RegisterPaymentScreens();
  RegisterPaymentFormScreens();
  RegisterPakkeTrekkScreens();
  RegisterAvreknExtraScreens();
  RegisterAvreknVelgScreens();
  RegisterSubsidyReportScreens();
  RegisterSettlementStatisticsScreens();
}
