#pragma once
// The label of a pallet made from a crate scanned on the scale: the crate
// scanning of the deliveries module prints it through its slot
// (CrateScanPrintPalletLabel), which this sets.

// Sets the crate scanning's label slot to the pallet product label.
void RegisterCratePalletLabel();
