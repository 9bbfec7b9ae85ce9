#pragma once
// The system settings a grading line follows, handed in by the main window
// (the sorting module cannot read the system settings itself): where the
// graded fruit goes and how a batch gets its number.

#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"

struct TGradingSystemSettings {
  bool SortToStock = false;         // "Sorter til varelager"
  bool SortToSilo = false;          // "Sorter til silo"
  bool SortToIntermediate = false;  // "Sorter til mellomlager"
  // 0 "Bruk leveringsnummer", 1 "Bruk Dato-Tid (f.eks 311830)",
  // 2 "Bruk løpenummer".
  std::int32_t BatchNoMode = 0;
  // The own company's name (the packing factory the label system prints).
  std::string FirmaNavn;
};

// Set by the main window; until then all off and batch numbers from the
// delivery number.
THookSlot<TGradingSystemSettings()>& GradingSystemSettings();
