// The system settings a grading line follows.

#include "sorting/queue/SorteringQueueSystem.h"

#include <string>

#include "foundation/lib/MyTime.h"

THookSlot<TGradingSystemSettings()>& GradingSystemSettings() {
  static THookSlot<TGradingSystemSettings()> slot("GradingSystemSettings",
                                                  [] { return TGradingSystemSettings{}; });
  return slot;
}

std::int32_t GradingBatchNumber(std::int32_t Mode, std::int32_t DeliveryNr, double Now,
                                std::int32_t NextRunning) {
  switch (Mode) {
    case 1:
      return std::stoi(DateTimeToDHNText(Now, ""));
    case 2:
      return NextRunning;
    default:
      return DeliveryNr;
  }
}
