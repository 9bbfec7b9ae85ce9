#pragma once
// Registers every part of the client with the program: each module's
// registration (its table classes' forms, its screens in the screen
// registry, ui/forms/ScreenRegistry.h, and its hooks), in the layer order,
// then the shell's own parts, so that the main window's menus, buttons and
// command words open each module's own screens. Called before the main
// window connects its menus; calling it again puts back whatever a test
// replaced.
void RegisterAllScreens();

// The shell's own parts: the settings, users and administration screens,
// the system settings' receivers and the packing houses of the user table.
void RegisterShell();
