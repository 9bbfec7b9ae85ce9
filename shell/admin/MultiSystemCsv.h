#pragma once
// The full CSV exports of the multi-system overviews: every marked line (all
// lines when none is marked) of the overview is read with the records it
// points to and written as one row, with the system and record ids of each
// record, into "TMP\<caption>.csv" for analysis elsewhere.
//
// The file is the system's CSV layout (date as day, month, year fields, '.'
// as decimal separator); every text is written between double quotes with
// any double quote inside doubled, so that texts holding the separator,
// quotes or line breaks read back unchanged.
//
// Each export asks first (Yes/No), shows a progress window with a stop
// button, and ends by showing the file in the file manager. True when the
// file was written (also when stopped early); false when declined or it
// could not be created.

#include <cstdint>
#include <string>

class TdbFormMultiSystem;

bool ExportSprayingCsv(TdbFormMultiSystem& View);
bool ExportSortingCsv(TdbFormMultiSystem& View);
bool ExportDeliveriesCsv(TdbFormMultiSystem& View);
bool ExportFieldsCsv(TdbFormMultiSystem& View);
bool ExportMembersCsv(TdbFormMultiSystem& View);

// The local path of the export file of a view caption.
std::string MultiSystemCsvPath(const std::string& Caption);

// Whether the exports show the finished file in the file manager (on at
// start; tests switch it off).
void SetMultiSystemCsvShowFile(bool Show);
