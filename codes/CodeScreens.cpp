// The code tables' registration: their dialogs for the code lookups.

#include "codes/CodeScreens.h"

#include "codes/CodeTableForms.h"

void RegisterCodes() { RegisterCodeTableScreens(); }
