#pragma once
// The orders module's registration with the program: the forms of its
// table classes (TdBBestilling::EditFormMaker, OverviewMaker) and its
// screens in the screen registry. Each part of the module adds its own
// registration routine here. Calling it again changes nothing.
void RegisterOrders();

// The order table's own part: nothing to install yet beyond the dialogs.
void RegisterOrderTableScreens();
