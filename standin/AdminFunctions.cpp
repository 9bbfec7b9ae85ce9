// The stand-in server's functions for server administration: blocked addresses, maintenance jobs of the tables.

#include "standin/FunctionRegistry.h"

void RegisterAdminFunctions() {}
