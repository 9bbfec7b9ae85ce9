#pragma once
// Registers the screens of every part of the client with the screen
// registry (ui/forms/ScreenRegistry.h), so that the main window's menus,
// buttons and command words open each module's own screens. Called once
// before the main window connects its menus; calling it again is harmless.
void RegisterAllScreens();
