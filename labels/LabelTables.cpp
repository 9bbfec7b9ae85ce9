/*
 * Ties the label layout table's class to its name and global pointer.
 */
#include "labels/LabelTables.h"

#include "foundation/entity/TableMakers.h"
#include "labels/MyPrintEtikett.h"

void RegisterLabelTables() {
  RegisterTableClass<TdBPrintEtikett>("PrintEtikett", dBPrintEtikett);
}
