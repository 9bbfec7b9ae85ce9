// The stand-in's server functions and list views of the item overview and
// item tools. The overview's lists (view type 1002 with its filter and
// record-mask bits, the views 1, 2 and 13) and the combine function 2004
// are the item table's own and are answered by the item group; the tools
// change items through ordinary record reads, locks and saves. Nothing is
// added here.

#include "standin/FunctionRegistry.h"
#include "standin/TableCatalog.h"

void RegisterItemToolFunctions() {}

void AddItemToolViews(std::vector<TTableDef>& Catalog) { (void)Catalog; }
