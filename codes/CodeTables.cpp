#include "codes/CodeTables.h"

#include "codes/MyFK.h"
#include "foundation/entity/TableMakers.h"

void RegisterCodeTables() { RegisterTableClass<TdBFK>("FK", dBFK); }
