#pragma once
// Files dropped on the main window.
//
// The dropped names (one a line) are recognised by markers in their text,
// case ignored, and the tests are made in this order:
//   1. "SV-Ordre" and level above 6: "Importer Solvenar ordre" -> own order file;
//   2. "ordre" and level above 6: "Importer ordre" -> foreign order file;
//   3. ".txt" and level above 6: "Importer pakkedata" -> packing data;
//   4. ".XML": the restore form (only for a level that may restore).
// A question answered No ends the handling of that name; a test whose level
// does not allow it passes to the next. Several files dropped at once are
// handled one name at a time, each through the tests.
//
// The importers and the restore form belong to their modules, which set
// their handlers here; an unset handler gives a clear message.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

// RestoreNotAllowed: an XML file dropped by a user whose level may not
// restore (told so; nothing is restored).
enum class TDroppedFileKind {
  None,
  OwnOrderFile,
  ForeignOrderFile,
  PackingData,
  Restore,
  RestoreNotAllowed
};

// What one dropped name leads to for a user of Level: the kind, and the
// question to ask first (empty for the restore and for nothing).
struct TDroppedFileAction {
  TDroppedFileKind Kind = TDroppedFileKind::None;
  std::string Question;
};
TDroppedFileAction DroppedFileAction(const std::string& Name, std::int32_t Level);

// The names of a drop text (one a line; blank lines skipped, CR removed).
std::vector<std::string> DroppedFileNames(const std::string& Files);

// A handler receives the main window and the one file name.
using TDroppedFileHandler = std::function<void(QWidget* MainForm, const std::string& FileName)>;
struct TDroppedFileHandlers {
  TDroppedFileHandler ImportOrderFile;         // the order table's own order file
  TDroppedFileHandler ImportForeignOrderFile;  // the order table's foreign order file
  TDroppedFileHandler ImportSortingFile;       // the sorting table's packing data
  TDroppedFileHandler Restore;                 // the restore form with the file
};
// The program's handlers (set by the modules).
TDroppedFileHandlers& DroppedFileHandlers();

// Asks a question with Yes and No; true for Yes. The default asks through
// the message dialog; tests replace it.
using TDroppedFileAsk = std::function<bool(QWidget* MainForm, const std::string& Question)>;
void SetDroppedFileAsk(TDroppedFileAsk Ask);

// Handles a drop: each name through the tests for the current user's level.
// Returns the kinds that reached a handler (or its missing-handler message),
// in order, for the caller's record.
std::vector<TDroppedFileKind> HandleDroppedFiles(QWidget* MainForm, const std::string& Files,
                                                 std::int32_t Level);
