#pragma once
// The administration screens, registered with the main window's screen
// registry (ui/forms/ScreenRegistry.h).

// Installs the administration's screens: database administration and the
// table maintenance view, backup, restore and replication, departments,
// translations and the multi-system views. Calling it again changes
// nothing.
void RegisterAdmin();

// The parts of RegisterAdmin.
// Database administration and the table maintenance view.
void RegisterDbAdminScreens();
// Backup, restore and replication.
void RegisterBackupScreens();
// Departments, translations and the multi-system views.
void RegisterMultiSystemScreens();
