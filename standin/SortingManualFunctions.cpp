// The stand-in server's part of grading by hand:
//
//   price-group list PrisGruppeView::ListType (1002) asked with view
//       ManualSortView::PriceGroups (1004): the filtered price-group list
//       (the filter of the price-group lists) with the columns the manual
//       sorting reads: name, class, main group, and in the fourth column the
//       home-packed mark, so that groups of home-packed fruit (1) are not
//       put on the exit rows of a table where fruit is graded.

#include <cstddef>
#include <vector>

#include "records/products/PrisGruppeRecord.h"
#include "records/sorting/ManualSortView.h"
#include "standin/TableCatalog.h"

void AddSortingManualViews(std::vector<TTableDef>& Catalog) {
  TTableDef* pg = CatalogTable(Catalog, "PrisGruppe");
  if (!pg) return;
  TViewDef v = StandardView(
      {
          ViewColumn('S', offsetof(TPrisGruppeRecord, Navn), 60, 'A', 'S', 10, 24,
                     "¦Navn¦Name¦Namn¦¦"),
          ViewColumn('L', offsetof(TPrisGruppeRecord, Klasse), 4, 'I', 'S', 3, 5,
                     "¦Klasse¦Class¦Klasse¦¦"),
          ViewColumn('S', offsetof(TPrisGruppeRecord, Hovedgruppe), 30, 'A', 'S', 6, 12,
                     "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦"),
          ViewColumn('B', offsetof(TPrisGruppeRecord, Hjemmepakket), 1, 'I', 'S', 3, 5,
                     "¦Hjemmepakket¦Home packed¦Heimepakka¦¦"),
      },
      false);
  v.Name = "¦Manuell sortering¦Manual grading¦Manuell sortering¦¦";
  v.Number = ManualSortView::PriceGroups;
  pg->Views.push_back(std::move(v));
}
