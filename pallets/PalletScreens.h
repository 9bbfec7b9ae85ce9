#pragma once
// The pallet screens of the pallets module: the pallet edit form as the
// pallet table's edit form, the touch booking's label printing, and the
// forms for the layout check.

// Installs the pallet edit form in the pallet table's form maker and sets
// the touch booking's pallet-label printing. Called from the pallets
// module's registration; calling it again changes nothing.
void RegisterPalletScreens();

// Registers the pallet edit form and the delivery chooser in the form
// registry, for the developer tools and the layout check.
void RegisterPalletFormsForLayout();
