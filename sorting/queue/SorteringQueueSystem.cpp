// The system settings a grading line follows.

#include "sorting/queue/SorteringQueueSystem.h"

THookSlot<TGradingSystemSettings()>& GradingSystemSettings() {
  static THookSlot<TGradingSystemSettings()> slot("GradingSystemSettings",
                                                  [] { return TGradingSystemSettings{}; });
  return slot;
}
