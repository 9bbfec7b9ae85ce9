// The stand-in's server functions and list views of the purchase orders, their lines and defaults.

#include "standin/FunctionRegistry.h"
#include "standin/TableCatalog.h"

void RegisterPurchaseFunctions() {}

void AddPurchaseViews(std::vector<TTableDef>& Catalog) { (void)Catalog; }
