#pragma once
// The table objects of the fields module (fields, plots, soil samples,
// spraying, grower analyses, irrigation, notes): registers the makers of its
// tables with the table makers (foundation/entity/TableMakers.h). Called once
// at start-up, before the tables are created.
void RegisterFieldTables();
