#pragma once
// The result files a Greefa grader without database access writes, one text
// file per graded batch: the fixed-column report (first line "+-") and the
// blank-separated table (a fifth line that begins with a digit). What the
// lines hold, read without any screen; the grading form puts it on its
// exit rows.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TGreefaLayout : std::int32_t { Unknown = 0, Report = 1, Table = 2 };

// One class line of the report layout.
struct TGreefaReportClass {
  std::string Name;
  double Kg = 0;
  std::int32_t Pieces = 0;
};

// What a report-layout file holds.
struct TGreefaReport {
  std::string GraderText;  // line 3, characters 19-35
  std::string LotNr;       // line 5, characters 19-28
  std::string Program;     // line 6, characters 19-39
  double TotalKg = 0;      // line 6, characters 63-74
  std::int32_t Day = 0, Month = 0, Year = 0;  // line 7: the day of grading
  std::string TimeUsed;    // line 7, characters 62-69, as hh:mm:ss
  // The class lines from line 12 up to the closing line, in file order.
  std::vector<TGreefaReportClass> Classes;
};

// One line of the table layout.
struct TGreefaTableLine {
  std::array<std::string, 5> Fields;  // fields 1-5 as texts
  std::int32_t Kg = 0;                // field 6, rounded half up
  std::int32_t Second = 0;            // field 7, rounded half up
  std::string ClassName;              // the rest of the line after field 8
};

// A file's bytes as text lines: UTF-8 when they are valid UTF-8, else
// Windows-1252 (the grader's own), split at CR LF, LF or CR.
std::vector<std::string> GreefaFileLines(std::string_view Bytes);

// The layout of a file of more than four lines: a first line beginning with
// "+-" is the report, else a fifth line longer than one character that
// begins with a digit is the table; anything else is not known.
TGreefaLayout GreefaLayoutOf(const std::vector<std::string>& Lines);

// Characters From to To (1-based, counted as characters) of Line, without
// leading blanks, control characters and commas and without trailing
// blanks; what lies beyond the line's end is not there.
std::string GreefaColumns(std::string_view Line, int From, int To);

// A number of the report layout: "." separates thousands, "," decimals
// ("1.234,5" is 1234.5); 0 when it is no number.
double GreefaReportNumber(std::string_view Text);

// The report layout. The class columns come from the header line 10: a
// class name stands around the "S" of "SIZE", its kg end under the "G" of
// "KG" and its pieces under the last letter of "PIECES".
TGreefaReport ReadGreefaReportLines(const std::vector<std::string>& Lines);

// The table layout: leading blank lines dropped (while two lines remain);
// no lines unless more than four remain. Blank lines give no line.
std::vector<TGreefaTableLine> ReadGreefaTableLines(std::vector<std::string> Lines);

// The date in the first six characters of a result file's name (yymmdd,
// the year below 60 in 20xx); 0 when they are no date.
double GreefaFileNameDate(std::string_view Name);
