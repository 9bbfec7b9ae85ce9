#pragma once
// The spreadsheet document of the grid's spreadsheet export: a workbook of
// named sheets whose cells are filled one by one and which is then written
// as an .xlsx file (through libxlsxwriter) for the desktop's spreadsheet
// program to open.
//
// It keeps the operations that the export relies on from an office program
// driven by automation: sheets counted, activated, added, named and removed
// by name; cells written (rows and columns from 1); cells made bold; column
// widths given in hundredths of a millimetre; a TAB/CR LF text "pasted" at a
// cell. The workbook lives in memory until SaveAs writes it, so sheets may be
// renamed and removed freely before that.
//
// Sheet names follow the spreadsheet's rules (ValidSheetName): the
// characters : / \ ? * [ ] and the double quote become '_', a blank name
// becomes "Plan" + the number of sheets, and names are cut to 31 characters.
//
// Cells hold text or numbers. Failures come back as false with a reason in
// LastError(); nothing throws.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class THojaCalc {
 public:
  // A new document with one sheet ("Plan1"), that sheet active.
  THojaCalc();

  // --- Document and sheets --------------------------------------------------
  std::int32_t SheetCount() const { return static_cast<std::int32_t>(sheets_.size()); }
  // The active sheet's number (from 1).
  std::int32_t ActiveSheet() const { return active_ + 1; }
  // Makes sheet N (from 1) active; sheets are added first ("New sheet 2",
  // ...) while there are fewer than N. False for N <= 0.
  bool ActivateSheet(std::int32_t N);
  // Renames the active sheet (ValidSheetName).
  void SetSheetName(const std::string& Name);
  std::string SheetName(std::int32_t N) const;
  // Adds a sheet after the active one and makes it active; with
  // RemoveOthers every other sheet of a document that has not had a sheet
  // added yet is removed.
  void AddNewSheet(const std::string& Name, bool RemoveOthers);
  // Removes every sheet whose name differs from Name (upper-cased when not
  // CaseSensitive); the active sheet is then the first that is left.
  void RemoveAllSheetsExcept(const std::string& Name, bool CaseSensitive);
  // The name made valid for a sheet (see above).
  std::string ValidSheetName(const std::string& Name) const;

  // --- Cells of the active sheet (rows and columns from 1) -------------------
  void WriteCell(std::int32_t Row, std::int32_t Col, const std::string& Text);
  void WriteNumber(std::int32_t Row, std::int32_t Col, double Value);
  void SetCellBold(std::int32_t Row, std::int32_t Col);
  // Width in hundredths of a millimetre; kept as the spreadsheet's width
  // in characters: min(round(Width / 100 / 3), 255).
  void SetColumnWidth(std::int32_t Col, std::int32_t Width);
  // The width in characters set for a column; -1 when none was set.
  double ColumnWidth(std::int32_t Col) const;
  // Lines of Text (CR LF) from Row down, cells (TAB) from Col right; a
  // cell that is a plain number in the system's decimal format (see
  // NumberOfCell) is written as a number.
  void PasteText(std::int32_t Row, std::int32_t Col, const std::string& Text);

  // What a cell holds: its text (a number's shortest text), whether it is a
  // number, whether it is bold. An empty cell gives "".
  std::string CellText(std::int32_t Row, std::int32_t Col) const;
  bool CellIsNumber(std::int32_t Row, std::int32_t Col) const;
  bool CellIsBold(std::int32_t Row, std::int32_t Col) const;

  // The value of a cell text that is a plain number: an optional minus,
  // digits, and at most one decimal separator of the system (or '.')
  // followed by digits; no thousands separators, no leading zero before
  // another digit (codes such as "0123" stay text), at most 15 digits.
  static bool NumberOfCell(const std::string& Text, double& Value);

  // --- Output -----------------------------------------------------------------
  // Writes the workbook as an .xlsx file (a local path); false when it could
  // not be written.
  bool SaveAs(const std::string& FileName);
  const std::string& LastError() const { return lastError_; }

 private:
  struct TCell {
    std::string Text;
    double Number = 0;
    bool IsNumber = false;
    bool Bold = false;
  };
  struct TSheet {
    std::string Name;
    std::map<std::pair<std::int32_t, std::int32_t>, TCell> Cells;
    std::map<std::int32_t, double> Widths;  // column -> characters
  };
  TSheet& Active() { return sheets_[static_cast<std::size_t>(active_)]; }
  const TCell* Cell(std::int32_t Row, std::int32_t Col) const;

  std::vector<TSheet> sheets_;
  std::int32_t active_ = 0;
  bool newDocCreated_ = true;
  std::string lastError_;
};
