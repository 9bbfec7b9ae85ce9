#pragma once
// The open waybills offered for linking pallets ("FraktBrev" list 1002 with
// format 1013) and the waybill check's line (view 1102), for whichever
// builder and line hook of the waybill table answer those views.

#include <cstdint>
#include <string>
#include <string_view>

#include "standin/RecordHooks.h"

// False for any other format than the open waybills'.
bool BuildOpenWaybillsForLinking(TFunctionContext& C, const TListRequest& R, TBuiltList& List);
// False for any other view number than the check's.
bool WaybillCheckLine(TFunctionContext& C, std::int32_t ViewNo, std::int32_t Fp,
                      std::string_view Record, std::string& Line);
