// The stand-in's server functions and list views of the recipes and production from recipes.

#include "standin/FunctionRegistry.h"
#include "standin/TableCatalog.h"

void RegisterRecipeFunctions() {}

void AddRecipeViews(std::vector<TTableDef>& Catalog) { (void)Catalog; }
