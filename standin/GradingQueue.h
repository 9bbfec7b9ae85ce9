#pragma once
// What other groups of stand-in functions ask of the grading queue.

#include <cstdint>
#include <string>

#include "standin/FunctionRegistry.h"

// Whether the delivery stands in the queue of the machine (its code
// compared on its first 30 characters, without case and outer blanks).
bool DeliveryStandsInQueue(TFunctionContext& c, std::int32_t DeliveryFp,
                           const std::string& MachineCode);
