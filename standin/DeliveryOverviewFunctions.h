#pragma once
// The stand-in's delivery overview lists (table "Levering", view type
// 1002 with the view numbers of LeveringDeskView): the filter read as data.
// The view type's filter hook (RecipeFunctions.cpp) hands these view
// numbers here.

#include "standin/RecordHooks.h"

TListPredicate DeliveryOverviewList(TFunctionContext& C, const TListRequest& R);
