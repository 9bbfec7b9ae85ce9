#pragma once
// The table objects of the document archive: registers the makers of its
// tables ("DOC", "DOCIDX", "DocGroup", "DocGroupLink") with the table
// makers (foundation/entity/TableMakers.h). Called once at start-up, before
// the tables are created.
void RegisterArchiveTables();
