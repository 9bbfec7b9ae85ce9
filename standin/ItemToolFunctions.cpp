// The stand-in's server functions and list views of the item overview and item tools.

#include "standin/FunctionRegistry.h"
#include "standin/TableCatalog.h"

void RegisterItemToolFunctions() {}

void AddItemToolViews(std::vector<TTableDef>& Catalog) { (void)Catalog; }
