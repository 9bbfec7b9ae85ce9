#pragma once
// The grading lines' status blocks kept by the stand-in server: one block
// per machine code (compared without case and outer blanks), stored by the
// line (function 2008) or by the store form of function 2009, read back by
// function 2009.

#include <string>

#include "standin/FunctionRegistry.h"

// Keeps the block as the last one of the machine.
bool PutGradingStatus(TFunctionContext& c, const std::string& Machine, const std::string& Block);
// The last block of the machine; false (Block empty) when none was kept.
bool GetGradingStatus(TFunctionContext& c, const std::string& Machine, std::string& Block);
