/*
 * Registers the monthly salary view, then the timesheet forms, in one call.
 */
#include "staff/timesheet/TimesheetScreens.h"

#include "staff/timesheet/AnsattMndSalaryView.h"
#include "staff/timesheet/AnsattVisTimeListe.h"

void RegisterTimesheetScreens() {
  RegisterAnsattMndSalaryView();
  RegisterTimesheetForms();
}
