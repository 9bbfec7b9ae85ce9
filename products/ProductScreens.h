#pragma once
// The products module's registration with the program, and the product
// choosers that later modules' screens offer.

#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"

class QWidget;
struct TPalleRecord;

// Installs what the products module provides:
//   the forms of its table classes (each class's EditFormMaker and
//   OverviewMaker): items, price groups, out-prices, recipes, purchase
//   orders, quotas, stock bookings in and out, stock adjustments;
//   its screens in the screen registry: items ("TVareEdit", "TVareOversikt",
//   "TVareSearch", "TVareHovedOrdreOversikt", the imports "TImportVare" and
//   "TImportVarePris"), stock ("TVareBookInOversikt",
//   "TVareJusteringOversikt", "TVareBookInTouch"), prices
//   ("TPrisGruppeOversikt", "TFruktUtPrisOversikt", "TToolSwapPriceGroup"),
//   recipes ("TReseptOversikt", "TProduserFraResept"), purchase orders
//   ("TPODefaultedit", "TPOOversikt2"), quotas ("TKvoteOversikt",
//   "TZadoProdPlanlegging");
//   its hooks: none of its own yet; the item screens' slots for other
//   parts keep their defaults (VareOversikt.h, VareBookInTouch.h).
// The module's table objects register beside it (RegisterProductTables).
// Calling it again changes nothing.
void RegisterProducts();

// The item search over Owner for the items of one fruit main group: the
// chosen item's record number, 0 when the user cancelled.
std::int32_t SearchVareOfMainGroup(QWidget* Owner, const std::string& MainGroup);

// The item search over Owner with a filter ("sales org|main group|sub
// group") and the item to pre-select in RecNo: mrOk with the chosen item in
// RecNo, 3 when the user cleared the choice, else the search's answer.
std::int32_t SearchVareWithClear(QWidget* Owner, const std::string& Filter, std::int32_t& RecNo);

// The touch booking's printing of a pallet's label straight to the
// printer; the pallets module sets it (TVareBookInTouch::PrintPalletLabel
// is this slot).
THookSlot<void(QWidget* Owner, const TPalleRecord& Pallet)>& TouchBookingPrintPalletLabel();

// The touch booking's search of a delivery by its delivery-note number in a
// period (day numbers): its record number, 0 when none. The deliveries
// module sets it (TVareBookInTouch::FindDelivery is this slot).
THookSlot<std::int32_t(std::int32_t Number, std::int32_t First, std::int32_t Last)>&
TouchBookingFindDelivery();

// The scale the production's batch dialog ("Veie") weighs with: true and the
// total net kg and the sum of tares after the user accepted a weighing. The
// deliveries module sets the universal weighing form here; by default the
// user is told that no scale is set up (false).
using TBatchScale =
    THookSlot<bool(QWidget* Owner, const std::string& SettingsFile, double& NetKg, double& TareKg)>;
TBatchScale& BatchScale();
