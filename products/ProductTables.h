#pragma once
// The table objects of the products module (items, stock bookings, purchase
// orders, prices, recipes, barcode numbers, quotas): registers the makers of
// its tables with the table makers (foundation/entity/TableMakers.h). Called
// once at start-up, before the tables are created.
void RegisterProductTables();
