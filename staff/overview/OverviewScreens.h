#pragma once
// The screens of the work overview: the overview of work periods with its
// base-hours export, the monthly timesheets and the monthly salary view.

// The work overview's screen name ("OneEmployee" in the options hides its
// employee choice).
inline constexpr const char* WorkOversiktScreen = "TWorkOversikt";

// Installs the work overview (the work table's overview and the screen
// "TWorkOversikt") and the timesheet and salary screens. Called by
// RegisterStaff().
void RegisterWorkOverview();
