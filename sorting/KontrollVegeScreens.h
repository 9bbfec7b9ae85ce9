#pragma once
// The check-weighing screens by name (ui/forms/ScreenRegistry.h), for the
// main window's menu and for the modules above sorting (the pallet edit
// form starts a check weighing at every so many pallets). Qt-free.

// The overview: P3 the first day, P4 the last, Text "|type|GLN".
inline constexpr const char* KontrollVegeOverviewScreen = "TKontrollVegeOversikt";
// A new check weighing of the type in Text, its edit form opened with the
// scale.
inline constexpr const char* KontrollVegeNewScreen = "TKontrollVegeNy";

// Installs the edit form and the overview of the check-weighing table and
// registers both screens. Called once at start-up.
void RegisterKontrollVegeScreens();

// Registers the check-weighing forms in the form registry of the developer
// tools and the layout check: a stored check weighing's edit form (the
// overview is checked as the menu's screen).
void RegisterCheckWeighingFormsForLayout();
