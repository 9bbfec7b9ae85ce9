#pragma once
// The work button of the employee forms: the employee's work periods in the
// work overview, for this employee only, beside the edit form.

#include <cstdint>

#include "records/staff/AnsattRecord.h"

class QWidget;
class TWorkOversikt;

enum class TEmployeeWorkKind {
  Employee,  // view 5 for rotation employees, else view 1; read-only without the right
  Picker,    // view 26 from the first of the month three months back; never read-only
};

// The work list's view, period and the column it is sorted on (descending)
// for an employee opened on Today.
struct TEmployeeWorkRange {
  std::int32_t View = 1;
  std::int32_t FromDay = 0;
  std::int32_t ToDay = 0;
  std::int32_t SortColumn = 2;
};
TEmployeeWorkRange EmployeeWorkRange(TEmployeeWorkKind Kind, const TAnsattRecord& Employee,
                                     std::int32_t Today);

// Whether the current user may add, copy and delete the work periods shown
// from the employee form (staff-administration right or level 10 and above).
bool MayChangeEmployeeWork();

// Opens the overview (not modal) 100 pixels below and 120 to the right of
// Form; null when there is no work table.
TWorkOversikt* OpenEmployeeWork(QWidget* Form, const TAnsattRecord& Employee,
                                TEmployeeWorkKind Kind);
