#pragma once
// The pallets of one waybill line as a list (one line per pallet), shared by
// the pallet-line list 1004 when it is asked with a format and by the
// pallet's line text (function 2008 on "Palle").

#include "standin/RecordHooks.h"

// List 1004 of "PalleItem" with format 1003 or 1015: L1 the waybill line.
// False for any other format (the list keeps its printable columns).
bool BuildPalletsOfWaybillLine(TFunctionContext& c, const TListRequest& r, TBuiltList& List);
