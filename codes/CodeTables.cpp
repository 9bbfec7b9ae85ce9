/*
 * Registers the code-table class under "FK", tied to global dBFK.
 */
#include "codes/CodeTables.h"

#include "codes/MyFK2.h"
#include "foundation/entity/TableMakers.h"

void RegisterCodeTables() { RegisterTableClass<TdBFK2>("FK", dBFK); }
