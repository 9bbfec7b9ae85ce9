// The stand-in server's part in the delivery table's mass updates.

#include "standin/FunctionRegistry.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

void RegisterDeliveryToolFunctions() {}

void AddDeliveryToolViews(std::vector<TTableDef>&) {}
