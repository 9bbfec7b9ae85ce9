// The stand-in server's functions for the message (SMS) log and sending.

#include "standin/FunctionRegistry.h"

void RegisterMessageFunctions() {}
