#pragma once
// The screens of the ramp and barcode weighing forms: "TVektFormStrekkoder"
// (the menu's barcode weighing and the command word for the fourth
// weighing method) opens the barcode weighing form with the workstation's
// scale settings. The ramp is opened by the goods receipt with its
// delivery (TVektRampe2KolliSorteringsmaskin's constructor).

// Registers the screens above; called from the module's registration.
void RegisterRampScreens();

// Registers the ramp and barcode weighing forms for the layout check.
void RegisterRampFormsForLayoutCheck();
