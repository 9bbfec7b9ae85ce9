#pragma once
// The import of a packing line's result file dropped on the main window,
// for the shell's dropped-file handling (Qt-free: the main window is only
// passed on).

#include <functional>
#include <string>

class QWidget;

// Imports the file FileName (a local path) into sortings; when problems
// were listed, they are written to the error file in "TMP" of the working
// folder and that file is opened.
void ImportDroppedSortingFile(QWidget* MainForm, const std::string& FileName);

// Opens the error file (a local path); the default asks the desktop to open
// it. Tests replace it (null gives the default back).
using TSortingErrorFileOpener = std::function<void(const std::string& LocalFile)>;
void SetSortingErrorFileOpener(TSortingErrorFileOpener Opener);

// The registrations of the import and of the deliveries' sorted-kg update
// ("TLevOppdaterSorteringData"); called from the sorting module's own.
void RegisterSortingImport();
// The update form for the layout check.
void RegisterSortingImportFormsForLayout();
