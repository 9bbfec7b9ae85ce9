#pragma once
// The table objects of the staff module (work, employees, harvest picking):
// registers the makers of its tables with the table makers
// (foundation/entity/TableMakers.h). Called once at start-up, before the
// tables are created.
void RegisterStaffTables();
