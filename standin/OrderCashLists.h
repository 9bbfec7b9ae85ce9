#pragma once
// The stand-in's lists of counter sales on table "Bestilling": the lines of
// one cash sale, the cash turnover of a period and the sales of one item.

#include "standin/FunctionRegistry.h"
#include "standin/RecordHooks.h"

// The lines of one cash sale (view type 1002, view 1013, P2 1000001): the
// one-off customer's orders under the name the filter text gives.
bool CashSaleLines(TFunctionContext& C, const TListRequest& Q, TBuiltList& List);
// The cash turnover list (1020) and the item sales list (1010).
void RegisterOrderCashLists();
