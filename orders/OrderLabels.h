#pragma once
// The box labels of an order. The label layer, which lies above the orders,
// makes the label form for orders and sets this hook when it registers; the
// order form's "IFCO lapp" opens it for the order shown, the picking list's
// for the orders chosen in it.

#include <cstdint>
#include <vector>

#include "foundation/lib/HookSlot.h"

class QWidget;

// The label form with the row of the stored order OrderFp, owned by Owner
// and not shown yet; null when it could not be made.
using TOrderLabelForm = THookSlot<QWidget*(QWidget* Owner, std::int32_t OrderFp)>;
TOrderLabelForm& OrderLabelForm();

// The label form with a row for each of the stored orders OrderFps, in that
// order, owned by Owner and not shown yet; null when it could not be made.
using TOrdersLabelForm =
    THookSlot<QWidget*(QWidget* Owner, const std::vector<std::int32_t>& OrderFps)>;
TOrdersLabelForm& OrdersLabelForm();
