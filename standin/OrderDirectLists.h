#pragma once
// The stand-in's lists of members' orders of single items (the main-order
// sheet, a member's orders) and the lookup of a member's order of an item.

#include <cstdint>

#include "standin/RecordHooks.h"

// Whether a "Bestilling" list of view type 1002 with this view number is
// one of these lists, and its lines.
bool IsDirectOrderList(std::int16_t ViewNo);
bool DirectOrderList(TFunctionContext& Context, const TListRequest& Request, TBuiltList& List);
// Registers the function and the item table's sheet list.
void RegisterOrderDirectFunctions();
