/*
 * Builds export lines in memory, field by field, and writes each finished line to an open file as
 * Windows-1252; apart from that writer, plain functions quote, join and parse general CSV text.
 * The add calls append a field and its ',' to the pending line, and EndLine ends that line and
 * hands it to Write. A failed open or write only sets a flag, and later calls carry on. The
 * parsers walk the text once, switching between a quoted and an unquoted state.
 */
#include "foundation/lib/CsvFile.h"

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"

namespace {

bool NeedsQuotes(std::string_view field, char sep) {
  for (char c : field)
    if (c == sep || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// TCSVFile

TCSVFile::TCSVFile(const std::string& path, int dateMode, char decimalSep, std::string dateSep)
    : decimalSep_(decimalSep), dateSep_(std::move(dateSep)), dateMode_(dateMode) {
  // Without a path no file is opened: lines are still built, Write drops them, and the failure
  // flag stays false.
  if (StrIsBlank(path)) return;
  fileName_ = LocalPath(path);
  const std::size_t cut = fileName_.find_last_of('/');
  // A '/' in first position means the root folder, which would give an empty folder name here.
  if (cut != std::string::npos && cut > 0) CreateDirPath(fileName_.substr(0, cut));
  file_ = std::fopen(fileName_.c_str(), "wb");
  if (!file_) failed_ = true;
}

TCSVFile::~TCSVFile() {
  if (!StrIsBlank(line_)) Write(line_);
  if (file_ && std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
}

void TCSVFile::Write(std::string_view utf8) {
  if (!file_) return;
  const std::string bytes = Utf8ToCp1252(utf8);
  // The count is compared with the converted bytes, since 'ø' takes two bytes in memory but one in
  // the file.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
}

void TCSVFile::AddText(std::string_view text) {
  line_ += '"';
  for (char c : text)
    if (c != '"' && c != '\'') line_ += c;
  line_ += "\",";
}

void TCSVFile::AddInt(std::int32_t value) {
  line_ += IntText(value);
  line_ += ',';
}

void TCSVFile::AddFloat(std::int32_t decimals, double value) {
  // The cast keeps a separator above 127 from becoming a negative number before the lookup.
  const std::string number =
      FloatTextSep(decimals, Cp1252ToCodePoint(static_cast<unsigned char>(decimalSep_)), value);
  if (decimalSep_ == ',')
    line_ += "\"" + number + "\"";
  else
    line_ += number;
  line_ += ',';
}

void TCSVFile::AddDate(double date) {
  std::string field;
  if (dateMode_ == 2) {
    // Day numbers below 1000 count as no date; three zeros keep the column count the same.
    if (date < 1000) {
      field = "0,0,0";
    } else {
      int year, month, day;
      DecodeDateValue(date, year, month, day);
      field = IntText(day) + "," + IntText(month) + "," + IntText(year);
    }
  } else {
    field = dateMode_ == 1 ? DateToYMDText(date, dateSep_) : DateToDMYText(date, dateSep_);
    // A date separator that would split or break the field is quoted.
    field = CsvQuoteField(field, ',');
  }
  line_ += field;
  line_ += ',';
}

void TCSVFile::AddDateTitle(std::string_view title) {
  // Mode 2 needs three titles, because AddDate then writes three columns.
  if (dateMode_ == 2) {
    const std::string t(title);
    AddText(t + "Day");
    AddText(t + "Mnd");
    AddText(t + "Year");
  } else {
    AddText(title);
  }
}

void TCSVFile::EndLine() {
  if (line_.empty()) return;
  // SetLine can leave a line without a closing ',', so the last character is tested first.
  if (line_.back() == ',') line_.pop_back();
  line_ += "\r\n";
  Write(line_);
  line_.clear();
}

// ---------------------------------------------------------------------------
// General CSV fields

std::string CsvQuoteField(std::string_view field, char sep) {
  if (!NeedsQuotes(field, sep)) return std::string(field);
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CsvJoinFields(const std::vector<std::string>& fields, char sep) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += sep;
    out += CsvQuoteField(fields[i], sep);
  }
  return out;
}

bool CsvParseText(std::string_view text, std::vector<std::vector<std::string>>& records, char sep) {
  records.clear();
  std::vector<std::string> record;
  std::string field;
  bool inQuotes = false;
  bool pending = false;  // a record has begun and is not yet stored
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (inQuotes) {
      if (c == '"') {
        if (i + 1 < n && text[i + 1] == '"') {
          field += '"';
          i += 2;
          continue;
        }
        // Text after the closing quote still joins the same field: "ab"c reads as abc.
        inQuotes = false;
      } else {
        field += c;
      }
      ++i;
      continue;
    }
    if (c == '"') {
      inQuotes = true;
      // A text of just two double quotes thereby still gives a record with one empty field.
      pending = true;
    } else if (c == sep) {
      record.push_back(std::move(field));
      field.clear();
      pending = true;
    } else if (c == '\r' || c == '\n') {
      record.push_back(std::move(field));
      field.clear();
      records.push_back(std::move(record));
      record.clear();
      pending = false;
      // Left in place, the LF of a CR LF would add a record with one empty field.
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    } else {
      field += c;
      pending = true;
    }
    ++i;
  }
  // A last line without a line end is stored here; "a," gives "a" and an empty field.
  if (pending || inQuotes) {
    record.push_back(std::move(field));
    records.push_back(std::move(record));
  }
  return !inQuotes;
}

bool CsvSplitLine(std::string_view line, std::vector<std::string>& fields, char sep) {
  fields.clear();
  // The line as one record: its line breaks only count inside quotes.
  std::string field;
  bool inQuotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inQuotes) {
      if (c == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          inQuotes = false;
        }
      } else {
        field += c;
      }
    } else if (c == '"') {
      inQuotes = true;
    } else if (c == sep) {
      fields.push_back(std::move(field));
      field.clear();
    } else if (c != '\r' && c != '\n') {
      field += c;
    }
  }
  // The last field has no separator after it, so an empty line also gives one empty field.
  fields.push_back(std::move(field));
  return !inQuotes;
}

bool CsvReadFile(const std::string& path, std::vector<std::vector<std::string>>& records, char sep) {
  records.clear();
  std::string bytes;
  if (!LoadStrFromFile(path, bytes)) return false;
  return CsvParseText(Cp1252ToUtf8(bytes), records, sep);
}
