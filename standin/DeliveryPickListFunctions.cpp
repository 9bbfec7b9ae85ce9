// The stand-in server's pick list of deliveries:
//
//   "Levering" list 1021 (the pick lists of the conversion to a finished
//   item and of the manual sorting station): L1 the first and L2 the last
//   day (0: open), the filter as the delivery overview reads it (flags:
//   announced, in store, packed, planned, home-packed, kind; then "|" +
//   sales organisation, main group, sub group, quality, route, pickup
//   point, unit, area, packing-house GLN). "01000000" lists the deliveries
//   standing in store; "11  AA" those announced or in store. The lines are
//   those of the view asked for (the first view when the table has no view
//   of that number). Rows a login may not read are left out by the rights
//   table.

#include <cstdint>

#include "records/deliveries/LeveringRecord.h"
#include "standin/DeliveryOverviewFunctions.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHooks.h"

namespace {

TListPredicate DeliveryPickList(TFunctionContext& C, const TListRequest& R) {
  // The overview's filter with the period in its place: every member.
  TListRequest asked = R;
  asked.L1 = 0;
  asked.L2 = R.L1;
  asked.L3 = R.L2;
  TListPredicate keep = DeliveryOverviewList(C, asked);
  // The indexed values the overview's filter narrowed the list to.
  R.Narrowing = asked.Narrowing;
  return keep;
}

}  // namespace

void RegisterDeliveryPickListFunctions() {
  RegisterListFilter("Levering", LeveringView::InStore, DeliveryPickList);
}
