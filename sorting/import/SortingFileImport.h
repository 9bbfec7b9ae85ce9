#pragma once
// The packing line's result file ("pakkedata") turned into sortings: one
// sorting per delivery run (the consecutive lines of one delivery number
// and sequence), its exits from the lines' price groups and kg, linked to
// the grower's delivery, whose date out of store becomes the sorting date.
//
// A line: delivery number, member number (above 20000 less 10000),
// "yymmdd.sequence", two unused fields, kg, total kg, estimated kg and the
// price-group name (the rest of the line). Fields after the kg are read only
// when the kg is above 0.
//
// Problems are gathered in an error list, one line each: the input line,
// "#", the line's index from 0, "-" and the message. A refused field ends
// the import at its line (runs closed before it stay saved); a run of more
// than 26 exits, several deliveries of one number, a failed save and a
// delivery that could not be locked are listed and the import goes on.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TSortingImportResult {
  std::vector<std::string> Errors;
  // The sortings saved, with their line in the sorting list.
  std::vector<std::int32_t> Saved;
  std::vector<std::string> SavedLines;
};

// Imports the lines of a result file through the program's table objects
// (sortings, deliveries, members, price groups) with today Today (a day
// number). OnSaved, when set, gets each saved sorting's record number and
// line text.
TSortingImportResult ImportSortingLines(
    const std::vector<std::string>& Lines, std::int32_t Today,
    const std::function<void(std::int32_t Fp, const std::string& LineText)>& OnSaved = nullptr);

// The lines of a file's text (CR LF or LF; a text that is not UTF-8 is
// taken as Windows-1252).
std::vector<std::string> SortingFileLines(const std::string& Bytes);

// The error file's name for a dropped file: "TMP\" + the file's own name
// (without folders) up to its first "." + "-ERROR.txt".
std::string SortingImportErrorFileName(const std::string& DroppedFile);
