#pragma once
// The order files dropped on the main window, turned into orders: the
// program's own order file ("Version ... Solvenar ... - 01", item lines
// "ItemNNN:customer|reference|order date|delivery date|item number|item
// text|quantity|text|number|rest") and the Velmora order file ("HEADER|"
// line, item lines up to "TREC**"). Both are read as Windows-1252. Every
// item line becomes one member's own order, saved at once and listed in
// a new order overview that stays open for checking; a stop leaves the
// orders saved before it.

#include <string>

class QWidget;
class TBestillingsOversikt;

// The own order file FileName (a local path). MainForm owns the messages
// and the overview.
void ImportOrderFile(QWidget* MainForm, const std::string& FileName);
// The Velmora order file FileName.
void ImportForeignOrderFile(QWidget* MainForm, const std::string& FileName);

// The overview the last import opened (null when none was opened); for
// the caller's record.
TBestillingsOversikt* LastImportOverview();
