#pragma once
// Printing the documents' own files: each file is handed to the printing
// system's "lp" command, which prints it with the filter installed for its
// type. The command is started with an argument list (never through a
// shell), so a file or printer name cannot change what is run.

#include <string>
#include <vector>

// The names of the system's printers, from Qt's printer information.
std::vector<std::string> SystemPrinterNames();
// The name of the system's default printer; empty when there is none.
std::string SystemDefaultPrinterName();

// Prints one file with "lp": "-d Printer" for a named printer other than
// the system's default, then "--" and the file's path. Waits for the command
// (at most 60 seconds). False with Message (current language, with the
// command's own error text) when the command could not be started, did not
// finish or reported a failure.
bool PrintDocumentFile(const std::string& Path, const std::string& Printer, std::string& Message);
