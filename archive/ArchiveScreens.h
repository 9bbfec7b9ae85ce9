#pragma once
// The document archive's registration: the forms of its tables, its screens
// (the document overview, the tree window, the document-link overview), the
// pickers that other forms reach through their slots, and the documents
// button of every table's overviews and edit forms. Called at start-up after
// the tables' registration; calling it again puts the same back.
void RegisterArchive();

// The archive's forms with the form registry, for the layout check and the
// form renderer. Calling it again changes nothing.
void RegisterArchiveFormsForLayout();
