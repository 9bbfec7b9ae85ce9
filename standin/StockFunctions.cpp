// The stand-in's server functions and list views of the stock bookings in, out and adjustments.

#include "standin/FunctionRegistry.h"
#include "standin/TableCatalog.h"

void RegisterStockFunctions() {}

void AddStockViews(std::vector<TTableDef>& Catalog) { (void)Catalog; }
