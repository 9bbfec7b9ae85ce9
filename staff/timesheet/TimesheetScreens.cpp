#include "staff/timesheet/TimesheetScreens.h"

void RegisterTimesheetScreens() {}
