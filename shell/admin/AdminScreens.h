#pragma once
// The administration screens, registered with the main window's screen
// registry (ui/forms/ScreenRegistry.h).

// Database administration and the table maintenance view.
void RegisterDbAdminScreens();
// Backup, restore and replication.
void RegisterBackupScreens();
// Departments, translations and the multi-system views.
void RegisterMultiSystemScreens();
