#pragma once
// The search of a table's records by text: the program's search dialog
// ("Søk etter" and the table's plural name), then an overview of the
// records found. When nothing is found the dialog says so and asks again;
// Cancel ends the search.

#include <cstdint>
#include <string>

class TdbView;
class TEntityWindow;
class TEntityViewForm;

// Runs the search of Table. The overview of the records found is shown at
// the owner's left + Left and top + Top and returned (null when the search
// was cancelled). With WithDepartment the dialog offers the department
// lookup set to Department's code text DepartmentText.
TEntityViewForm* RunTableSearch(TdbView& Table, TEntityWindow* Owner, std::int32_t Left,
                                std::int32_t Top, const std::string& DepartmentText,
                                bool WithDepartment, std::int32_t Department);
