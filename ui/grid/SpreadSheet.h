#pragma once
// The grid's hand-over of its lines to the desktop's office programs.
//
// The spreadsheet export writes a new workbook (.xlsx, through the
// spreadsheet writer THojaCalc of platform/office) into the folder "TMP\"
// below the working folder and opens it with the desktop's program for
// spreadsheets; the word-processor export writes the lines as a table in a
// Rich Text document (.rtf), which the desktop's word processor opens. The
// user then goes on in that program; nothing comes back.
//
// The opening goes through an opener that tests replace (SetDocumentOpener),
// so that no test starts a desktop program.
//
// Failures (the file cannot be written, no program opens it) are told to
// the user through the message dialog and reported by a false result with
// the reason in Error; the file written stays in "TMP\".
//
// User-interface thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One column of the grid as the spreadsheet gets it.
struct TSheetColumn {
  std::string Title;            // the header panel's caption
  std::int32_t PixelWidth = 0;  // the header panel's width in pixels
};

// Opens a finished document (a local path) with the desktop's program for
// its kind; true when the desktop took it. The default opens through the
// client's desktop opener (OpenFileOnDesktop, which tells the user why when
// no program opens it).
using TDocumentOpener = std::function<bool(const std::string& LocalPath)>;
// Installs an opener; an empty one brings back the desktop's.
void SetDocumentOpener(TDocumentOpener Opener);
bool OpenDocument(const std::string& LocalPath);

// The grid's spreadsheet export: a new workbook with one sheet named
// SheetName (the grid passes "Saltbergsoft"), the column titles bold in row
// 1, each column as wide as its header panel (pixels x 28 hundredths of a
// millimetre), and from row 2 the lines of ClipboardText (the grid's
// clipboard text without titles: cells followed by TAB, lines separated by
// CR LF). Cells that are plain numbers in the system's decimal format become
// numbers, all others text. Written to "TMP\<SheetName> <date and time>.xlsx"
// and opened. FileName gets the local path written (empty when none).
bool ExportToSpreadsheet(const std::vector<TSheetColumn>& Columns, const std::string& ClipboardText,
                         const std::string& SheetName, std::string& FileName, std::string& Error);

// The grid's word-processor export: the lines of ClipboardText (the grid's
// clipboard text with its title line) as a table, the title row bold, in a
// Rich Text document named after Title (blank: "Saltbergsoft") in "TMP\",
// opened. FileName gets the local path written (empty when none).
bool ExportToWordProcessor(const std::string& ClipboardText, const std::string& Title,
                           std::string& FileName, std::string& Error);

// The cells of a clipboard text: lines split at CR LF (or LF), cells at
// TAB; the empty cell after a line's last TAB is dropped, so is a last empty
// line.
std::vector<std::vector<std::string>> SplitClipboardText(const std::string& Text);
