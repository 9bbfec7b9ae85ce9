#pragma once
// The deliveries module's registration with the program.

// Installs what the deliveries module provides:
//   its screens: none registered yet (the menu's delivery overviews open
//   as the plain overviews of their tables);
//   its hooks: the kg of a delivery on the member's quality sheet
//   (KslDeliveryKg, members/MedlemKsl.h: the delivery's LeveringKg); the
//   touch booking's search by delivery-note number
//   (TVareBookInTouch::FindDelivery: FindLeveringByNr, any member).
// Its own slots keep their defaults: the item search and the price-group
// chooser of the delivery tools are the products module's
// (LeveringVareSearch, LeveringPrisGruppeChooser).
// The module's table objects register beside it (RegisterDeliveryTables).
// Calling it again changes nothing.
void RegisterDeliveries();

// The silo screens ("TSiloOversikt", "TSiloInnUtOversikt", the silo display
// "TSiloDisplay" and its starter "TSiloRunDisplay") and the forms of the
// silo tables; part of RegisterDeliveries.
void RegisterSiloScreens();
