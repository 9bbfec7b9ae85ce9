#pragma once
// The pallet sums of the stand-in server (PalletSumFunctions.cpp) that share
// a list type with the pallet store: list 1005 of "Palle" is the store's
// list unless the request asks for the sums sent or produced (view 1001,
// or the flags "Produced" or "PrProducer" in the filter's first field).

#include "standin/RecordHooks.h"

bool IsPalletSumRequest(const TListRequest& r);
bool BuildPalletSumsSentOrProduced(TFunctionContext& c, const TListRequest& r, TBuiltList& List);
