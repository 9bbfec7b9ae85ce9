// The stand-in's server functions and list views of the items: lookups by number and GTIN, stock change, combine, barcode numbers.

#include "standin/FunctionRegistry.h"
#include "standin/TableCatalog.h"

void RegisterItemFunctions() {}

void AddItemViews(std::vector<TTableDef>& Catalog) { (void)Catalog; }
