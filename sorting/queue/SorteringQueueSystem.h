#pragma once
// The system settings a grading line follows, handed in by the main window
// (the sorting module cannot read the system settings itself): where the
// graded fruit goes and how a batch gets its number.

#include <cstdint>

#include "foundation/lib/HookSlot.h"

struct TGradingSystemSettings {
  bool SortToStock = false;         // "Sorter til varelager"
  bool SortToSilo = false;          // "Sorter til silo"
  bool SortToIntermediate = false;  // "Sorter til mellomlager"
  // 0 "Bruk leveringsnummer", 1 "Bruk Dato-Tid (f.eks 311830)",
  // 2 "Bruk løpenummer".
  std::int32_t BatchNoMode = 0;
};

// Set by the main window; until then all off and batch numbers from the
// delivery number.
THookSlot<TGradingSystemSettings()>& GradingSystemSettings();

// The batch number of a new batch: mode 0 the delivery number, 1 the day of
// month, hour and minute of Now, two digits each ("311830"), 2 the
// server's next running number (NextRunning); another mode as 0.
std::int32_t GradingBatchNumber(std::int32_t Mode, std::int32_t DeliveryNr, double Now,
                                std::int32_t NextRunning);
