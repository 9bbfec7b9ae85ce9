#pragma once
// The code tables' registration with the program.

// Installs what the code tables provide: the pick dialog of the code
// lookups (RegisterFKSelectDialog) and the code lookup's list picker
// (CodeListPicker). The code table objects register beside it
// (RegisterCodesTables). Calling it again changes nothing.
void RegisterCodes();
