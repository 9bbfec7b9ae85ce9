#pragma once
// The base form of the import screens: the user copies a column from a
// spreadsheet, right-clicks a column of the form's grid and pastes it,
// column by column, then presses "Importer"; the descendant reads the cells
// row by row with the typed, default-aware readers below and writes the
// records (binding BtnGo to its import).
//
// Rows are counted as in a string grid with one fixed title row: row 0 holds
// the column titles (the grid's header), rows 1 and below the data.
// RowCount includes the title row. Columns count from 0.
//
// A block of rows copied from a spreadsheet (lines of cells separated by
// tabs) pastes as rows: with Ctrl+V (or Shift+Insert) at the current cell,
// or with "Lim inn colonne" from row 1 of the column; each line's cells go
// into that column and the ones to its right. Escape in a cell cancels that
// cell's edit only; closing the form while pasted or typed rows have not
// been imported asks first.

#include <QTableWidget>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"

class QAction;
class QMenu;

// The grid of an import form: a string grid whose row 0 is its title row.
class TImportGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit TImportGrid(QWidget* Parent = nullptr);

  // Rows including the title row (at least 1).
  int RowCount() const { return rowCount() + 1; }
  void SetRowCount(int Rows);
  int ColCount() const { return columnCount(); }
  void SetColCount(int Cols);
  // The current column (the column of the current cell; 0 when none).
  int Col() const;
  // The current row in grid rows (1 and below: data); 1 when none.
  int Row() const;

  // Whether a cell's editor is open.
  bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
  // Closes an open cell editor without taking what it holds.
  void CancelEdit();

  // A cell; row 0 is the title row. False (and an empty text) outside the
  // grid.
  bool GetCell(int Col, int Row, std::string& Text) const;
  // False outside the grid.
  bool SetCell(int Col, int Row, const std::string& Text);

 signals:
  // A right click asked for the popup menu at a global position, for the
  // column under the mouse (-1 when none).
  void PopupRequested(const QPoint& GlobalPos, int Col);

 protected:
  void contextMenuEvent(QContextMenuEvent* Event) override;
};

class TCalcImport : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TCalcImport(QWidget* Owner = nullptr);

  TImportGrid* Grid;   // 8, 8, anchored on all sides; row height 20
  TMyBitBtn* BtnClose; // "Lukk" / "Close"
  TMyBitBtn* BtnGo;    // "Importer" / "Import" / "Importer" (no action here)
  TMyLabel* LInfo;     // hidden label at the bottom for the descendants' messages
  QMenu* PopupMenu;    // "Lim inn colonne"
  QAction* PasteColumnItem;

  // Pastes the clipboard's text into a column from row 1 (PasteAt).
  virtual void PasteColumn(int ColIndex);
  // PasteColumn for the grid's current column.
  void PasteIntoCurrentColumn();
  // Pastes the clipboard's text with its first line at grid row Row: its
  // lines (CR LF or LF; a line break at the end makes no further line) go
  // into rows Row, Row + 1, ...; a line's cells, separated by tabs as a
  // spreadsheet copies them, go unchanged into columns Col, Col + 1, ... up
  // to LastPasteColumn (a line without a tab is one cell). When the lines
  // reach the last data row or beyond, the grid gets rows for all of them.
  // Rows below the pasted lines, and columns right of a line's cells, keep
  // their values. Cells that find no column are left out and LInfo says so.
  virtual void PasteAt(int Row, int Col);
  // The right-most column that takes pasted cells (the grid's last column
  // here; an import whose further columns show results stops before them).
  virtual int LastPasteColumn() const;
  // The lines that PasteColumn takes from a clipboard text.
  static std::vector<std::string> SplitPastedLines(std::string_view Text);
  // The cells of one pasted line (separated by tabs).
  static std::vector<std::string> SplitPastedCells(std::string_view Line);

  // Whether the grid holds rows pasted or typed since the last import, which
  // closing the form would lose. Pressing "Importer" clears it before the
  // descendant's import runs; an import that leaves rows behind (rows it
  // refused) sets it again.
  bool HasUnimportedRows() const { return unimported_; }
  void SetUnimportedRows(bool Value) { unimported_ = Value; }

  // Row 0 of the column := LanText(Title).
  void SetColumnTitle(int ColIndex, const std::string& Title);
  // Writes a cell (descendants write results into their result columns).
  void SetCell(int Row, int Col, const std::string& Text);

  // The cell trimmed (TrimText); "NULL" counts as empty; an empty or blank
  // result gives Default; a cell outside the grid gives an empty text.
  void CellText(int Row, int Col, const std::string& Default, std::string& Text) const;
  std::string CellText(int Row, int Col, const std::string& Default = {}) const;
  // Default when the cell is blank or "NULL"; otherwise ParseIntText (any
  // ',' or '.' as decimal separator, rounded half up), 0 when not a number.
  std::int32_t CellInt(int Row, int Col, std::int32_t Default) const;
  // Default when blank or "NULL"; otherwise ParseFloatText, 0 when not a
  // number.
  double CellFloat(int Row, int Col, double Default) const;

  void BtnCloseClick();

  // Escape in an open cell editor is left to the editor (it cancels that
  // cell's edit); Ctrl+V or Shift+Insert in the grid pastes the clipboard's
  // rows at the current cell (a single value typed into an open editor is
  // pasted by the editor itself).
  void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
  // Asks before the form closes with rows that were not imported; No keeps
  // the form and its rows.
  void FormClose(TCloseAction& Action) override;

 private:
  // Ctrl+V in the grid: true when the clipboard's text went into the grid.
  bool PasteIntoGrid();

  bool unimported_ = false;

  // The trimmed cell, empty for "NULL" and for a cell outside the grid.
  std::string CellValue(int Row, int Col) const;
};

// Registers the import base ("TCalcImport", with sample titles and cells) in
// the form registry of the developer tool. Calling it again changes nothing.
void RegisterPasteImportForms();
