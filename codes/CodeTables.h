#pragma once
// The table objects of the code tables: registers the maker of "FK" with the
// table makers (foundation/entity/TableMakers.h). Called once at start-up,
// before the tables are created.
void RegisterCodeTables();
