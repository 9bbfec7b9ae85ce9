#pragma once
// The screens of the universal weighing forms and what they need from the
// program.
//
// "TVektFormUniversal" opens the universal weighing form with the settings
// file of the command (Args.Text; "CONFIG\ComPortVekt.CFG" when blank), or,
// with the option "SortingMachine", its sorting-machine variant. The
// production's batch weighing ("Veie") gets the universal form shown modally.

#include "foundation/lib/HookSlot.h"

// The settings file of the crate scale when the command names none.
inline constexpr const char* kUniversalScaleSettings = "CONFIG\\ComPortVekt.CFG";

// The workstation's pallet tare (the setting "PalleTara", kg) and its
// storing: the program points them at the workstation settings; until then
// they read and write the key in "CONFIG\LocalConfig.cfg" themselves
// (default 30 kg). Store gives true when the setting was written.
THookSlot<double()>& WorkstationPalletTare();
THookSlot<bool(double Kg)>& StoreWorkstationPalletTare();

// Registers the screens and sets the production's batch-scale slot.
void RegisterScaleFormScreens();
// The forms for the layout check.
void RegisterScaleFormsForLayoutCheck();
