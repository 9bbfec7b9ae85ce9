// The stand-in server's part in the delivery table's mass updates: the
// deliveries' standard list (view 1), whose columns show what the tools
// change, so that a saved delivery's returned line shows its new values.
// The tools themselves read, lock and save deliveries with the generic
// record requests.

#include <cstddef>

#include "records/deliveries/LeveringRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

void RegisterDeliveryToolFunctions() {}

void AddDeliveryToolViews(std::vector<TTableDef>& Catalog) {
  TTableDef* table = CatalogTable(Catalog, "Levering");
  if (!table) return;
  TViewDef view = StandardView({
      ViewColumn('L', offsetof(TLeveringRecord, LeveringNr), 4, 'J', 'S', 4, 7, "¦Nr¦No¦¦"),
      ViewColumn('T', offsetof(TLeveringRecord, LeveringsDato), 8, 'D', 'F', 16, 16,
                 "¦Dato¦Date¦¦"),
      ViewColumn('S', offsetof(TLeveringRecord, ProdusentNavn), 40, 'A', 'S', 10, 24,
                 "¦Produsent¦Producer¦¦"),
      ViewColumn('S', offsetof(TLeveringRecord, Hovedgruppe), 30, 'A', 'S', 4, 10,
                 "¦Hovedgruppe¦Main Group¦¦"),
      ViewColumn('S', offsetof(TLeveringRecord, Undergruppe), 30, 'A', 'S', 4, 10,
                 "¦Sort¦Variety¦¦"),
      ViewColumn('S', offsetof(TLeveringRecord, Enhet), 30, 'A', 'S', 4, 10, "¦Enhet¦Unit¦Eining¦¦"),
      ViewColumn('F', offsetof(TLeveringRecord, AntKasser), 8, 'J', 'S', 4, 8,
                 "¦Antall¦Crates¦¦"),
      ViewColumn('F', offsetof(TLeveringRecord, KgEstimert), 8, 'J', 'S', 4, 9,
                 "¦Kg estimert¦Kg estimated¦¦"),
      ViewColumn('S', offsetof(TLeveringRecord, SalgsOrg), 30, 'A', 'S', 4, 10,
                 "¦SalgsOrg¦Sales Org¦¦"),
      ViewColumn('S', offsetof(TLeveringRecord, BilNr), 10, 'A', 'S', 4, 8, "¦Bil Nr¦Truck No¦¦"),
      ViewColumn('S', offsetof(TLeveringRecord, PakkeriNavn), 30, 'A', 'S', 6, 14,
                 "¦Pakkeri¦Packery¦¦"),
      ViewColumn('L', offsetof(TLeveringRecord, AvregningNr), 4, 'J', 'S', 4, 7,
                 "¦Avregning¦Settlement¦¦"),
  });
  // The table's first listed view becomes this one.
  for (TViewDef& v : table->Views)
    if (v.Number == 0) {
      v = std::move(view);
      return;
    }
  table->Views.insert(table->Views.begin(), std::move(view));
}
