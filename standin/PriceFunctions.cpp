// The stand-in's server functions and list views of the price groups and fruit out-prices.

#include "standin/FunctionRegistry.h"
#include "standin/TableCatalog.h"

void RegisterPriceFunctions() {}

void AddPriceViews(std::vector<TTableDef>& Catalog) { (void)Catalog; }
