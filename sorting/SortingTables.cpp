/*
 * Pairs each of four table classes with its server table name and the global pointer through which
 * other code reaches the table's object.
 */
#include "sorting/SortingTables.h"

#include "foundation/entity/TableMakers.h"
#include "sorting/MyKontrollVege.h"
#include "sorting/MyProve.h"
#include "sorting/MySortering.h"

void RegisterSortingTables() {
  RegisterTableClass<TdBSortering>("Sortering", dBSortering);
  RegisterTableClass<TdBProve>("Prove", dBProve);
  RegisterTableClass<TdBProveItem>("ProveItem", dBProveItem);
  RegisterTableClass<TdBKontrollVege>("KontrollVege", dBKontrollVege);
}
