#pragma once
// The sorting overview and the sorting control view: their screens, the
// sorting table's overview maker and their forms for the layout check.

// Registers "TSorteringOversikt" and "TSorteringKontrollOversikt" and makes
// the sorting overview the sorting table's overview form.
void RegisterSortingOverviewScreens();
void RegisterSortingOverviewFormsForLayout();
