#pragma once
// The staff module's registration with the program: the forms of its
// tables and its screens. The module's table objects register beside it
// (RegisterStaffTables). Calling it again changes nothing.
void RegisterStaff();
