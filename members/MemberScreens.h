#pragma once
// The screens of the member module, registered with the main window's
// screen registry (ui/forms/ScreenRegistry.h).

// Members: overview, edit form and member tools.
void RegisterMemberScreens();
// Suppliers, contact persons and the code tables.
void RegisterSupplierScreens();
