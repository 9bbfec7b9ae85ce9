#pragma once
// The screens of the hour sums and the work-hour status board.

// Registers "TWorkSummerTimerView", "TWorkSummerWeeks",
// "TWorkSummerLongShift" and "TAnsattDisplay" (the status board). Called by
// RegisterStaff(); a second call puts the same openers back.
void RegisterWorkSums();
