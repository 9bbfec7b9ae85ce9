#pragma once
// CSV files of list and register exports.
//
// TCSVFile writes the system's export layout: every field is followed by
// ','; the last ',' of a line is dropped and the line ends with CR LF. Texts
// are written between double quotes with every double quote and apostrophe
// removed; numbers plainly (quoted only when the decimal separator is ',');
// dates in one of three modes. The file is Windows-1252; in memory the
// pending line is UTF-8.
//
// Beside it, general CSV helpers for other exports and for reading: a field
// that holds the separator, a double quote or a line break is quoted with
// its double quotes doubled, and the reader reads such fields back.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class TCSVFile {
 public:
  // The path (a path in the system's form or a local path) is expanded to a
  // local full path; when it is not blank the file is created (overwritten)
  // and kept open. DateMode 0: dd Sep mm Sep yyyy; 1: yyyy Sep mm Sep dd;
  // 2: three fields day, month, year.
  TCSVFile(const std::string& path, int dateMode, char decimalSep, std::string dateSep);
  // Writes a pending line that is not blank (unchanged, without CR LF) and
  // closes the file.
  ~TCSVFile();
  TCSVFile(const TCSVFile&) = delete;
  TCSVFile& operator=(const TCSVFile&) = delete;

  // The text without double quotes and apostrophes, between double quotes,
  // then ','.
  void AddText(std::string_view text);
  // IntText + ','.
  void AddInt(std::int32_t value);
  // FloatTextSep with the file's decimal separator, between double quotes
  // when that separator is ','; then ','.
  void AddFloat(std::int32_t decimals, double value);
  // The date (a day number) by the date mode; then ','.
  void AddDate(double date);
  // Modes 0 and 1: AddText(Title); mode 2: Title + "Day", Title + "Mnd",
  // Title + "Year".
  void AddDateTitle(std::string_view title);
  // Drops the trailing ',', appends CR LF, writes the line and empties the
  // pending line; an empty pending line writes nothing.
  void EndLine();

  const std::string& GetLine() const { return line_; }
  void SetLine(std::string_view line) { line_ = std::string(line); }

  // The local full path ("" when created without one).
  const std::string& FileName() const { return fileName_; }
  // True while the file is open.
  bool IsOpen() const { return file_ != nullptr; }
  // True when the file could not be created or a write failed.
  bool Failed() const { return failed_; }

 private:
  void Write(std::string_view utf8);

  std::string line_;
  std::FILE* file_ = nullptr;
  std::string fileName_;
  char decimalSep_;
  std::string dateSep_;
  int dateMode_;
  bool failed_ = false;
};

// ---------------------------------------------------------------------------
// General CSV fields

// The field as it stands, or between double quotes with its double quotes
// doubled when it holds the separator, a double quote, CR or LF.
std::string CsvQuoteField(std::string_view field, char sep = ',');

// The fields joined by the separator, each through CsvQuoteField.
std::string CsvJoinFields(const std::vector<std::string>& fields, char sep = ',');

// Reads a CSV text into records of fields. Records end at CR LF, LF or CR
// outside quotes; a quoted field may hold the separator, line breaks and
// doubled double quotes. A line end at the very end adds no record; an empty
// line gives a record of one empty field. False when the text ends inside a
// quoted field (the records read so far, the open field included, are kept).
bool CsvParseText(std::string_view text, std::vector<std::vector<std::string>>& records,
                  char sep = ',');

// The fields of one line (CsvParseText of a single record; line breaks inside
// quotes kept). False when the line ends inside a quoted field.
bool CsvSplitLine(std::string_view line, std::vector<std::string>& fields, char sep = ',');

// Reads a CSV file (Windows-1252; a path in the system's form or a local
// path) into records of UTF-8 fields. False when the file cannot be read or
// ends inside a quoted field.
bool CsvReadFile(const std::string& path, std::vector<std::vector<std::string>>& records,
                 char sep = ',');
