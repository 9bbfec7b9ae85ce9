/*
 * Hands the registering on to the two functions that install the screens.
 */
#include "staff/overview/OverviewScreens.h"

#include "staff/overview/WorkOversikt.h"
#include "staff/timesheet/TimesheetScreens.h"

void RegisterWorkOverview() {
  RegisterWorkOversikt();
  RegisterTimesheetScreens();
}
