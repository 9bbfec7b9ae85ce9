#pragma once
// The result files of a MicroTec grader: semicolon-separated text (".csv"),
// a first line describing the batch and one line per class with its kg,
// pieces and exit number. What a file holds and which exit row each class
// goes to, read without any screen; the grading form shows it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int MicroTecRows = 26;
inline constexpr int MicroTecMeanWeightRows = 22;

struct TMicroTecClass {
  std::string Name;         // field 1, trimmed
  double Kg = 0;            // field 2 ("." or "," as the decimal point)
  std::int32_t Pieces = 0;  // field 3
  std::int32_t Exit = 0;    // field 5
};

struct TMicroTecFile {
  // The first line's fields 1-10 (missing ones empty).
  std::array<std::string, 10> Batch;
  std::vector<TMicroTecClass> Classes;
  // Field n (1-10) of the first line.
  const std::string& Field(int N) const { return Batch[static_cast<std::size_t>(N - 1)]; }
};

// The file's bytes (UTF-8, or Windows-1252 when they are not valid UTF-8):
// the first line and every further non-blank line.
TMicroTecFile ParseMicroTecFile(std::string_view Bytes);

// A time field of the first line: a day-month-year date (with or without a
// time of day) as a date-time, a time of day alone ("08:12" or "08:12:30")
// as a fraction of a day; 0 for anything else, the empty text included.
double MicroTecTime(std::string_view Text);

// The ignore lists of the setup page: the integers among the comma-separated
// exit numbers, and the non-blank comma-separated texts.
struct TMicroTecIgnore {
  std::vector<std::int32_t> Exits;
  std::vector<std::string> Texts;
  bool IgnoresExit(std::int32_t Row) const;
  // A class whose name holds one of the texts, case aside.
  bool IgnoresClass(std::string_view Name) const;
};
TMicroTecIgnore MicroTecIgnoreLists(std::string_view ExitNumbers, std::string_view Texts);

// What the file puts on exit row r (index r - 1).
struct TMicroTecRow {
  bool Seen = false;
  double Kg = 0;                    // summed over the row's lines of this file
  std::int32_t Pieces = 0;
  std::vector<std::string> Names;   // the classes of the row, in file order
};

// The rows of a file, by the file's class order (ByClass: the n-th class
// line goes to row n, ignored classes keeping their row) or by the exit
// numbers in the file (1-26; others skipped). Ignored exit rows and Fixed
// rows take nothing. In class order a 27th class line ends the reading; its
// log line goes to *Log.
std::array<TMicroTecRow, MicroTecRows> MicroTecRowsOf(const TMicroTecFile& File, bool ByClass,
                                                      const TMicroTecIgnore& Ignore,
                                                      const std::array<bool, MicroTecRows>& Fixed,
                                                      std::string* Log = nullptr);

// The name under which a read file is kept in "SORTED": field 6 + "-" +
// field 9 + ".csv" made a plain file name, or the file's own name when
// field 6 is blank.
std::string MicroTecSortedName(const TMicroTecFile& File, std::string_view OwnName);
