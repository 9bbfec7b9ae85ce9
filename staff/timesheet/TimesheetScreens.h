#pragma once
// The monthly timesheets and the monthly salary view.

void RegisterTimesheetScreens();
