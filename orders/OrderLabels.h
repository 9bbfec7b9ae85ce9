#pragma once
// The box labels of an order. The label layer, which lies above the orders,
// makes the label form for orders and sets this hook when it registers; the
// order form's "IFCO lapp" opens it for the order shown.

#include <cstdint>

#include "foundation/lib/HookSlot.h"

class QWidget;

// The label form with the row of the stored order OrderFp, owned by Owner
// and not shown yet; null when it could not be made.
using TOrderLabelForm = THookSlot<QWidget*(QWidget* Owner, std::int32_t OrderFp)>;
TOrderLabelForm& OrderLabelForm();
