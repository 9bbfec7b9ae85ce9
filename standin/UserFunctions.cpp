// The stand-in server's functions for users, user log and login statistics.

#include "standin/FunctionRegistry.h"

void RegisterUserFunctions() {}
