// Handing the grid's lines on: the clipboard, a CSV file, the word
// processor, the spreadsheet and a printed list.

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <filesystem>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/GridInternal.h"
#include "ui/grid/MyView.h"
#include "ui/grid/SpreadSheet.h"
#include "ui/print/Print.h"

namespace {

// The function-local static is built on the first call, so a setter may run before the other
// statics of this file exist. An empty hook means that the built-in export is used.
TViewExportHook& WordHook() {
  static TViewExportHook hook;
  return hook;
}

TViewExportHook& SpreadsheetHook() {
  static TViewExportHook hook;
  return hook;
}

// An empty developer code matches nobody; without that test a current user whose own code is empty
// would count as the developer.
bool IsDeveloperUser() {
  const std::string& code = ViewDeveloperUserCode();
  return !code.empty() && CurrentUser.Code.get() == code;
}

// The document-count ("O") and text-marker ("T") columns: their header entry
// is the bare letter (after an optional "C").
bool IsMarkerColumn(const TColumnCtl& col) {
  // "O" and "CT" pass; "IT" fails on its first letter, and a code of three characters or more
  // fails on its length.
  const std::string& code = col.Code;
  if (code.empty() || code.size() > 2) return false;
  if (code.size() == 2 && code[0] != 'C') return false;
  return code.back() == 'T' || code.back() == 'O';
}

}  // namespace

// The hook given replaces the one before; an empty one brings back the built-in export in
// ExportToWord.
void SetViewWordExport(TViewExportHook Hook) { WordHook() = std::move(Hook); }
void SetViewSpreadsheetExport(TViewExportHook Hook) { SpreadsheetHook() = std::move(Hook); }

// ---------------------------------------------------------------------------
// Clipboard

std::string TView::ClipboardText(bool WithTitles) const {
  // For the developer user each line ends with its fp. Every title and cell is followed by a tab,
  // the last one too, so the fp lands in a column of its own under "fp".
  const bool developer = IsDeveloperUser();
  std::string result;
  if (WithTitles) {
    for (const TViewColumn* panel : panels_) {
      result += panel->Caption();
      result += '\t';
    }
    if (developer) result += "fp";
  }
  const std::int32_t columns = ColumnCount();
  // Starts before the first line; NextSelectedOrAny moves the row on by reference and ends the
  // loop by returning false.
  std::int32_t row = -1;
  std::string line;
  while (NextSelectedOrAny(row)) {
    line.clear();
    for (std::int32_t c = 0; c < columns; ++c) {
      std::string_view cell = lines_->CellView(row, c);
      const char kind = lines_->ColumnType(c);
      if (IsSymbolCell(cell)) {
        // The leading mark is dropped, so a check cell "#Y" is copied as "Y".
        line.append(cell.substr(1));
      } else if (kind == 'I' || kind == 'J') {
        line += LocalDecimalSep(cell);
      } else if (kind == 'D') {
        line += LocalDateSep(cell);
      } else {
        line.append(cell);
      }
      line += '\t';
    }
    if (developer) line += std::to_string(lines_->GetFp(row));
    // Leading blank lines are dropped: a line replaces a text that holds
    // nothing above blank.
    if (StrIsBlank(result)) {
      // Also the way the first line gets in when no titles were asked for: the result is still
      // empty then, and no line break is put before it.
      result = line;
    } else {
      result += "\r\n";
      result += line;
    }
  }
  return result;
}

void TView::CopyToClipboard(bool WithTitles) {
  const std::string text = ClipboardText(WithTitles);
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
}

// ---------------------------------------------------------------------------
// CSV

std::string TView::CsvText() const {
  // The header and the lines both run over these indexes, so the fields stay under their titles
  // when marker columns are left out.
  std::vector<std::int32_t> columns;
  for (std::int32_t c = 0; c < ColumnCount(); ++c) {
    const TColumnCtl* col = lines_->Column(c);
    if (col != nullptr && !IsMarkerColumn(*col)) columns.push_back(c);
  }
  // A field between double quotes; a double quote inside is doubled so
  // that the field stays one field.
  auto quoted = [](std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
      if (ch == '"') out += '"';
      out += ch;
    }
    out += '"';
    return out;
  };
  // An unquoted field; one that holds the separator, a quote or a line
  // break is quoted all the same, so that the line keeps its fields.
  auto plain = [&quoted](std::string_view text) {
    if (text.find_first_of(",\"\r\n") != std::string_view::npos) return quoted(text);
    return std::string(text);
  };
  auto field = [&](char kind, std::string_view text) {
    switch (kind) {
      case 'A':
      case 'D':
      case 'K':
      case 'L': return quoted(text);
      case 'I':
      case 'J': {
        std::string number(text);
        // The decimal comma becomes a point before the separator test: "12,5" goes out as 12.5
        // without quotes, where plain would otherwise have quoted it for its comma.
        std::replace(number.begin(), number.end(), ',', '.');
        return plain(number);
      }
      default: return plain(text);
    }
  };

  std::string out;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const TColumnCtl* col = lines_->Column(columns[i]);
    if (i > 0) out += ',';
    const char kind = col->Kind;
    // Titles follow the quoting of their column's kind but keep their commas: a number column
    // titled "A,B" gets the title quoted by plain, not changed to "A.B".
    if (kind == 'A' || kind == 'D' || kind == 'K' || kind == 'L') out += quoted(col->Title);
    else out += plain(col->Title);
  }
  out += "\r\n";
  // All lines are written, whatever is selected, unlike the clipboard text.
  for (std::int32_t row = 0; row < LineCount(); ++row) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) out += ',';
      out += field(lines_->ColumnType(columns[i]), lines_->CellView(row, columns[i]));
    }
    out += "\r\n";
  }
  return out;
}

bool TView::ExportCsv(const std::string& FileName, const std::string& Caption) {
  std::string name = FileName;
  // Without a file name the caption, cleaned for use in a path, names a file in the TMP folder.
  if (StrIsBlank(name)) name = "TMP\\" + CleanFilePath(Caption, true) + ".csv";
  const std::filesystem::path local(LocalPath(name));
  std::error_code ec;
  // Only a file that already exists is tested, so that one held open elsewhere is reported and
  // left untouched. A new file goes straight on to the save.
  if (std::filesystem::exists(local, ec) && !CanOpenExclusive(name)) {
    DebugError(Caption + " CSV save failed because file not writable (" + name + ")");
    return false;
  }
  // The error code overload keeps a folder that can't be made from throwing; the result returned
  // is that of the save alone.
  if (local.has_parent_path()) std::filesystem::create_directories(local.parent_path(), ec);
  return SaveStrToFile(Utf8ToCp1252(CsvText()), name);
}

// ---------------------------------------------------------------------------
// Word processor and spreadsheet

bool TView::ExportToWord() {
  // An installed hook takes over the whole export, and its answer is returned as it is.
  if (WordHook()) return WordHook()(*this);
  std::string fileName, error;
  return ::ExportToWordProcessor(ClipboardText(true), PrintTitle, fileName, error);
}

bool TView::ExportToSpreadsheet() {
  if (SpreadsheetHook()) return SpreadsheetHook()(*this);
  std::vector<TSheetColumn> columns;
  // Titles and pixel widths travel in this list, which is why the text below is fetched without
  // its title line.
  for (const TViewColumn* panel : panels_) {
    TSheetColumn column;
    column.Title = panel->Caption();
    column.PixelWidth = panel->width();
    columns.push_back(column);
  }
  std::string fileName, error;
  // The leading :: is needed: inside the class the plain name finds the member functions, which
  // hide the free function.
  return ::ExportToSpreadsheet(columns, ClipboardText(false), "Saltbergsoft", fileName, error);
}

bool TView::ExportListToSpreadsheet(const TStrFpList& List) {
  // A hidden grid that lives only for this call, so that a plain list can go through the same
  // export as a grid on the screen.
  TView grid(MainForm());
  grid.hide();
  // The extra header entry and the fp added to each line's text below belong together; dropping
  // one would leave the cells and columns out of step.
  grid.SetHeader(List.GetHeader() + "\r\nIF06fp");
  grid.HoldUpdates();
  for (std::int32_t row = 0; row < List.Count(); ++row) {
    grid.Lines().AddLine(List.GetLineText(row) + "\r\n" + std::to_string(List.GetFp(row)), List.GetFp(row));
  }
  // ClipboardText takes its lines through the selection, so all are selected to bring the whole
  // list along.
  grid.Lines().SelectAll();
  grid.UpdatesHeld = false;
  return grid.ExportToSpreadsheet();
}

// ---------------------------------------------------------------------------
// Printed list

TPrint* TView::PrintList(const std::string& Title, bool OnlySelected, bool Landscape) {
  auto* print = new TPrint(this);
  print->IsPreview = true;
  // The orientation is set before StartDoc, and the preview is shown only after FinishDoc, when
  // the list is complete. The caller gets the window already shown.
  print->Document->SetOrientation(Landscape ? TAllBoxOrientation::Landscape : TAllBoxOrientation::Portrait);
  print->StartDoc();
  print->PrintFormList(*lines_, Title, OnlySelected, header_);
  print->FinishDoc();
  print->show();
  return print;
}
