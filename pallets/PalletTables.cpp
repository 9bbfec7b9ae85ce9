/*
 * Hooks the pallets module into the program in two steps. RegisterPalletTables names the table
 * classes and ties each to its global pointer, such as dBPalle, while RegisterPallets has each
 * screen group install itself. The makers have to be registered before the tables are created.
 */
#include "pallets/PalletTables.h"

#include "foundation/entity/TableMakers.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/PalleItemEdit.h"
#include "pallets/PalletScreens.h"
#include "pallets/crates/PalleLagPaller.h"
#include "pallets/direct/DirekteLevOversikt.h"
#include "pallets/outlets/SorterTilPalle.h"
#include "pallets/silo/SiloLagPalle.h"
#include "pallets/sums/PalleSumOversikt.h"
#include "pallets/today/BestillingProduserIhhtFraktbrev.h"
#include "pallets/waybill/FraktBrevOversikt.h"
#include "pallets/waybill/WaybillSend.h"
#include "pallets/waybill/FraktBrevLagGrunnlag.h"
#include "pallets/waybill/WaybillLinkScreens.h"

void RegisterPalletTables() {
  RegisterTableClass<TdBPalle>("Palle", dBPalle);
  RegisterTableClass<TdBFraktbrevItem>("FraktbrevItem", dBFraktbrevItem);
  RegisterTableClass<TdBFraktBrev>("FraktBrev", dBFraktBrev);
  RegisterTableClass<TdBPalleItem>("PalleItem", dBPalleItem);
}

// Holds no logic of its own: a new screen group joins the module by a call here.
void RegisterPallets() {
  RegisterWaybillSend();
  RegisterOutletScreens();
  RegisterSiloPalletScreens();
  RegisterPalletTableForms();
  RegisterPalletScreens();
  RegisterDirekteLevScreens();
  RegisterWaybillOverviewScreens();
  RegisterWaybillExportScreens();
  RegisterWaybillLinkScreens();
  RegisterPalletSumScreens();
  RegisterLagPallerScreens();
  RegisterTodayOrderScreens();
}
