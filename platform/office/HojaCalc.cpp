/*
 * Collects sheets, cells and column widths in memory and hands them to libxlsxwriter only when
 * SaveAs runs. Cell writes, widths and the reading methods work on the sheet at index active_,
 * which the sheet methods move, so a sheet is chosen or added before it is filled. PasteText
 * splits a text into cells and lets NumberOfCell decide which of them become numbers. Callers
 * count sheets, rows and columns from 1, while sheets_ and the library count from 0. The active
 * sheet is indexed without a check, so sheets_ must not become empty and active_ must stay inside
 * it.
 */
#include "platform/office/HojaCalc.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/SystemFormat.h"

namespace {

bool IsBlank(const std::string& s) {
  // An empty text counts as blank too. The cast keeps the bytes of UTF-8 letters, negative in a
  // signed char, from passing as blanks.
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

std::string Upper(std::string s) {
  std::u32string u = Utf8ToU32(s);
  // Beyond ASCII only U+00E0 to U+00FE are changed, whose capitals lie 0x20 lower: 0xE9 becomes
  // 0xC9. 0xF7 is the division sign and has no capital. Other characters stay as they are.
  for (char32_t& c : u)
    if (c < 0x80) c = static_cast<char32_t>(std::toupper(static_cast<int>(c)));
    else if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) c -= 0x20;
  return U32ToUtf8(u);
}

// The shortest text of a number that reads back as the same value.
std::string NumberText(double v) {
  char buf[64];
  // 17 significant digits reproduce any finite double, so the loop needs no further fallback. 0.25
  // fails as "0.2" with one digit and succeeds with two.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

}  // namespace

THojaCalc::THojaCalc() {
  sheets_.push_back(TSheet{"Plan1", {}, {}});
}

// ---------------------------------------------------------------------------
// Sheets

std::string THojaCalc::ValidSheetName(const std::string& Name) const {
  std::string s = Name;
  // Going byte by byte is enough, as the characters replaced are ASCII and no byte of a multi-byte
  // UTF-8 character is.
  for (char& c : s)
    if (c == ':' || c == '/' || c == '\\' || c == '?' || c == '*' || c == '[' || c == ']' || c == '"')
      c = '_';
  if (IsBlank(s)) s = "Plan" + std::to_string(SheetCount());
  return Utf8Left(s, 31);
}

bool THojaCalc::ActivateSheet(std::int32_t N) {
  if (N <= 0) {
    lastError_ = "Can not activate sheet #" + std::to_string(N);
    return false;
  }
  while (SheetCount() < N) {
    // AddNewSheet inserts behind the active sheet, so the last one is made active first and new
    // sheets go to the end. With one sheet and N = 3 this adds "New sheet 2" and "New sheet 3".
    active_ = SheetCount() - 1;
    AddNewSheet("New sheet " + std::to_string(SheetCount() + 1), false);
  }
  active_ = N - 1;
  return true;
}

void THojaCalc::SetSheetName(const std::string& Name) { Active().Name = ValidSheetName(Name); }

std::string THojaCalc::SheetName(std::int32_t N) const {
  if (N < 1 || N > SheetCount()) return {};
  return sheets_[static_cast<std::size_t>(N - 1)].Name;
}

void THojaCalc::AddNewSheet(const std::string& Name, bool RemoveOthers) {
  const std::string name = ValidSheetName(Name);
  sheets_.insert(sheets_.begin() + active_ + 1, TSheet{name, {}, {}});
  ++active_;
  // RemoveOthers has an effect only on the first sheet added to the document; sheets that
  // ActivateSheet adds count as well, since they come through here.
  if (RemoveOthers && newDocCreated_) RemoveAllSheetsExcept(name, true);
  newDocCreated_ = false;
}

// Name is compared as given, without ValidSheetName. Every sheet that matches is kept, in its old
// order.
void THojaCalc::RemoveAllSheetsExcept(const std::string& Name, bool CaseSensitive) {
  const std::string keep = CaseSensitive ? Name : Upper(Name);
  std::vector<TSheet> left;
  for (TSheet& s : sheets_)
    if ((CaseSensitive ? s.Name : Upper(s.Name)) == keep) left.push_back(std::move(s));
  // A workbook keeps at least one sheet.
  if (left.empty()) left.push_back(TSheet{ValidSheetName(Name), {}, {}});
  sheets_ = std::move(left);
  // The old index could lie beyond the shortened list.
  active_ = 0;
}

// ---------------------------------------------------------------------------
// Cells

void THojaCalc::WriteCell(std::int32_t Row, std::int32_t Col, const std::string& Text) {
  // Positions below 1 are dropped without an error, because SaveAs subtracts 1 and converts to
  // unsigned types.
  if (Row < 1 || Col < 1) return;
  // Creates the cell when it is new. On an existing cell Bold is left alone, so text and bold may
  // be set in either order.
  TCell& c = Active().Cells[{Row, Col}];
  c.Text = Text;
  c.IsNumber = false;
  c.Number = 0;
}

void THojaCalc::WriteNumber(std::int32_t Row, std::int32_t Col, double Value) {
  // NaN and infinity can't be stored as a number in the file; the cell keeps what it had.
  if (Row < 1 || Col < 1 || !std::isfinite(Value)) return;
  TCell& c = Active().Cells[{Row, Col}];
  c.Number = Value;
  c.IsNumber = true;
  c.Text = NumberText(Value);
}

void THojaCalc::SetCellBold(std::int32_t Row, std::int32_t Col) {
  if (Row < 1 || Col < 1) return;
  // This may create a cell without text, which SaveAs then writes as a blank with the bold format.
  Active().Cells[{Row, Col}].Bold = true;
}

void THojaCalc::SetColumnWidth(std::int32_t Col, std::int32_t Width) {
  if (Col < 1) return;
  // A width of 2540 (25.4 mm) gives 25.4 / 3 = 8.47, rounded to 8 characters. The next line raises
  // negative widths to 0.
  const double chars = std::min(std::round(Width / 100.0 / 3.0), 255.0);
  Active().Widths[Col] = std::max(0.0, chars);
}

double THojaCalc::ColumnWidth(std::int32_t Col) const {
  const auto& w = sheets_[static_cast<std::size_t>(active_)].Widths;
  const auto it = w.find(Col);
  return it == w.end() ? -1 : it->second;
}

bool THojaCalc::NumberOfCell(const std::string& Text, double& Value) {
  const char sep = SystemFormat().DecimalSeparator;
  std::string t = Text;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  std::size_t i = 0;
  std::string plain;
  if (i < t.size() && t[i] == '-') plain += t[i++];
  const std::size_t firstDigit = i;
  std::size_t digits = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) plain += t[i++], ++digits;
  if (digits == 0) return false;
  // Only a zero before another digit is refused; "0" and "0.5" have a single digit here and pass.
  if (digits > 1 && t[firstDigit] == '0') return false;  // a code, such as "0123"
  if (i < t.size() && (t[i] == sep || t[i] == '.')) {
    // The system's separator is replaced by a point for strtod: with a comma as separator, "12,50"
    // becomes "12.50" and gives 12.5.
    plain += '.';
    ++i;
    std::size_t decimals = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) plain += t[i++], ++decimals;
    if (decimals == 0) return false;
    digits += decimals;
  }
  // Anything left over, as in "12 kg", makes it text. A double keeps 15 decimal digits exactly, so
  // longer digit strings stay text and lose nothing.
  if (i != t.size() || digits > 15) return false;
  char* end = nullptr;
  Value = std::strtod(plain.c_str(), &end);
  return end && *end == '\0' && std::isfinite(Value);
}

void THojaCalc::PasteText(std::int32_t Row, std::int32_t Col, const std::string& Text) {
  std::int32_t r = Row;
  std::size_t at = 0;
  // "a TAB b CR LF c CR LF" fills two cells in Row and one in Row + 1. The <= lets the empty rest
  // behind the last line feed be seen, and the check on an empty last line ends the loop there.
  while (at <= Text.size()) {
    std::size_t end = Text.find('\n', at);
    std::string line = Text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (end == std::string::npos && line.empty()) break;
    std::int32_t c = Col;
    std::size_t from = 0;
    while (from <= line.size()) {
      const std::size_t tab = line.find('\t', from);
      const std::string cell = line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
      // A TAB at the end of a line does not begin another cell.
      if (tab == std::string::npos && cell.empty() && from > 0) break;
      double v = 0;
      if (NumberOfCell(cell, v))
        WriteNumber(r, c, v);
      else if (!cell.empty())
        WriteCell(r, c, cell);
      // An empty cell writes nothing, so older content stays, but it still takes up its column.
      ++c;
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    ++r;
    if (end == std::string::npos) break;
    at = end + 1;
  }
}

// The pointer leads into the active sheet's map and holds only while that cell exists; null means
// that nothing was ever set there.
const THojaCalc::TCell* THojaCalc::Cell(std::int32_t Row, std::int32_t Col) const {
  const auto& cells = sheets_[static_cast<std::size_t>(active_)].Cells;
  const auto it = cells.find({Row, Col});
  return it == cells.end() ? nullptr : &it->second;
}

std::string THojaCalc::CellText(std::int32_t Row, std::int32_t Col) const {
  const TCell* c = Cell(Row, Col);
  return c ? c->Text : std::string();
}

bool THojaCalc::CellIsNumber(std::int32_t Row, std::int32_t Col) const {
  const TCell* c = Cell(Row, Col);
  return c && c->IsNumber;
}

bool THojaCalc::CellIsBold(std::int32_t Row, std::int32_t Col) const {
  const TCell* c = Cell(Row, Col);
  return c && c->Bold;
}

// ---------------------------------------------------------------------------
// Output

bool THojaCalc::SaveAs(const std::string& FileName) {
  lastError_.clear();
  lxw_workbook_options options{};
  options.constant_memory = LXW_FALSE;
  options.tmpdir = nullptr;
  lxw_workbook* book = workbook_new_opt(FileName.c_str(), &options);
  if (!book) {
    lastError_ = "The spreadsheet file " + FileName + " could not be made";
    return false;
  }
  // One format serves all the sheets. It belongs to the workbook and is released with it.
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  bool ok = true;
  for (const TSheet& s : sheets_) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, s.Name.c_str());
    if (!sheet) {
      lastError_ = "The sheet name \"" + s.Name + "\" was refused";
      ok = false;
      // Leaves the loop instead of returning, because workbook_close must still run to free the
      // workbook.
      break;
    }
    for (const auto& [col, width] : s.Widths)
      worksheet_set_column(sheet, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1),
                           width, nullptr);
    for (const auto& [at, cell] : s.Cells) {
      const auto row = static_cast<lxw_row_t>(at.first - 1);
      const auto col = static_cast<lxw_col_t>(at.second - 1);
      lxw_format* format = cell.Bold ? bold : nullptr;
      // A cell without text goes out as a blank, which the library stores only when it has a
      // format.
      lxw_error e = cell.IsNumber ? worksheet_write_number(sheet, row, col, cell.Number, format)
                    : cell.Text.empty() ? worksheet_write_blank(sheet, row, col, format)
                                        : worksheet_write_string(sheet, row, col, cell.Text.c_str(), format);
      // A failed cell does not stop the others; the error text is that of the last one that
      // failed.
      if (e != LXW_NO_ERROR) {
        lastError_ = std::string("A cell could not be written: ") + lxw_strerror(e);
        ok = false;
      }
    }
  }
  const lxw_error closed = workbook_close(book);
  // An earlier reason is kept, as it is nearer to the cause.
  if (closed != LXW_NO_ERROR && ok) {
    lastError_ = "The spreadsheet file " + FileName + " could not be written: " + lxw_strerror(closed);
    ok = false;
  }
  return ok;
}
