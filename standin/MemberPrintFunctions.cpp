// The stand-in server's part in the member printouts: the lists the quality
// sheet of a delivery prints (soil samples and spraying of a field).

#include "standin/FunctionRegistry.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

void RegisterMemberPrintFunctions() {}

void AddMemberPrintViews(std::vector<TTableDef>&) {}
