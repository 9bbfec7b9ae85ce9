#pragma once
// The table objects of the members module: registers the makers of its
// tables ("LEV", "Person", "Medlem") with the table makers
// (foundation/entity/TableMakers.h). Called once at start-up, before the
// tables are created.
void RegisterMemberTables();
