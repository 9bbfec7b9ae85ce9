#pragma once
// The table objects of the user-interface layer (the attached texts and the
// message log): registers the makers of "TEXT" and "Melding" with the table
// makers (foundation/entity/TableMakers.h). Called once at start-up, before
// the tables are created.
void RegisterUiTables();
