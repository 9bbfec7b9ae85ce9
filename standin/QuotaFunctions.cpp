// The stand-in's server functions and list views of the quotas and the production plan.

#include "standin/FunctionRegistry.h"
#include "standin/TableCatalog.h"

void RegisterQuotaFunctions() {}

void AddQuotaViews(std::vector<TTableDef>& Catalog) { (void)Catalog; }
