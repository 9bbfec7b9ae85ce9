#pragma once
// The stand-in's delivery overview lists (table "Levering", view type
// 1002 with the view numbers of LeveringDeskView): the filter read as data.
// The view type's filter hook (RecipeFunctions.cpp) hands these view
// numbers here.

#include "records/deliveries/LeveringRecord.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

TListPredicate DeliveryOverviewList(TFunctionContext& C, const TListRequest& R);

// The kg a delivery has standing in store: the kg of its store parts not
// taken out, while the delivery itself is received and not out of store.
double DeliveryKgInStore(const TLeveringRecord& L);
// The column "Lager" of the delivery lists: DeliveryKgInStore of the line's
// delivery.
TViewField DeliveryStoreKgColumn();
