#pragma once
// The table objects of the pallets module: registers the makers of its tables
// with the table makers (foundation/entity/TableMakers.h). Called once at
// start-up, before the tables are created.
void RegisterPalletTables();

// Installs what the pallets module provides beside its tables: the edit
// forms of its table classes, the pallet, waybill, split and store screens
// and the hooks of the touch booking (PalletScreens.h). Calling it again
// changes nothing.
void RegisterPallets();
