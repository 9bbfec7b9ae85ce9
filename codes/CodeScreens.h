#pragma once
// The code tables' registration with the program.

// Installs what the code tables provide: the pick dialog of the code
// lookups (RegisterFKSelectDialog), the code lookup's list picker
// (CodeListPicker), the code forms (TdBFK::EditFormMaker) and the category
// overview (TdBFK::CategoryOverviewMaker). The code table objects register beside it
// (RegisterCodeTables). Calling it again changes nothing.
void RegisterCodes();

// Only the code forms and the category overview of RegisterCodes.
void RegisterCodeForms();
