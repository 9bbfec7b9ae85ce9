#pragma once
// Who may see which customer orders on the stand-in server: a member's or
// customer's own login reaches only the orders of its own member; the office
// reaches all. The lists of table "Bestilling" that a module works out
// itself ask this for each order they would show.

#include <string_view>

#include "standin/FunctionRegistry.h"

// Whether the session's login may see the order (its stored bytes).
bool MaySeeOrder(TFunctionContext& Context, std::string_view Order);
