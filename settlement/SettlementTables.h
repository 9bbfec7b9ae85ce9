#pragma once
// The settlement module's registrations, called once at start-up:
// RegisterSettlementTables registers the makers of its tables with the
// table makers (foundation/entity/TableMakers.h), before the tables are
// created; RegisterSettlement registers its screens with the screen
// registry (the payment lists and forms, the packing fees, the extras for
// the next settlement, the settlement run, the reports to the authorities
// and the settlement statistics).
void RegisterSettlementTables();
void RegisterSettlement();
