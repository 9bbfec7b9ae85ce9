#pragma once
// The order overview's list of one customer's orders transferred to
// accounting in a period ("Bestilling" 1008/9, SalesExportFunctions.cpp):
// asked by the overview's list filter of the other list types
// (OrderListFunctions.cpp), which tells it apart by its view number.

#include "standin/FunctionRegistry.h"
#include "standin/RecordHooks.h"

TListPredicate TransferredOrderLines(TFunctionContext& Context, const TListRequest& Request);
