/*
 * Takes rows copied from a spreadsheet into an editable grid, whose cells an import form built on
 * TCalcImport then reads one by one. A paste comes from the keyboard through FormKeyDown or from
 * the popup menu that the grid asks for with PopupRequested; both end in PasteAt, which splits the
 * clipboard text into lines and tab-separated cells. Row 0 is the title row, kept in the table's
 * header, so data starts at row 1 and QTableWidget's own row numbers are one lower. Pastes and
 * typed values set unimported_, BtnGo clears it, and FormClose asks before closing while it is
 * set.
 */
#include "ui/forms/PasteImport.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

constexpr int kClientWidth = 587;
constexpr int kClientHeight = 522;
constexpr int kRowHeight = 20;
// A new import grid: the title row, one data row and five columns.
constexpr int kStartRows = 2;
constexpr int kStartCols = 5;

bool IsNullText(const std::string& Text) { return Text == "NULL"; }

constexpr const char* kLeftOutText =
    "¦Celler til høyre for tabellens kolonner ble ikke limt inn¦Cells right of the grid's "
    "columns were not pasted¦Celler til høgre for kolonnane i tabellen vart ikkje limte inn¦¦";
constexpr const char* kCloseQuestion =
    "¦Radene i tabellen er ikke importert. Vil du lukke likevel?¦The rows in the grid have not "
    "been imported. Close anyway?¦Radene i tabellen er ikkje importerte. Vil du lukke "
    "likevel?¦¦";

bool IsPasteKey(int Key, Qt::KeyboardModifiers Shift) {
  // The mask drops flags such as the keypad's, so Shift+Insert works there too; the exact
  // comparison after it keeps Ctrl+Shift+V from counting as a paste.
  const Qt::KeyboardModifiers mods = Shift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  return (Key == Qt::Key_V && mods == Qt::ControlModifier) ||
         (Key == Qt::Key_Insert && mods == Qt::ShiftModifier);
}

}  // namespace

// ---------------------------------------------------------------------------
// TImportGrid

TImportGrid::TImportGrid(QWidget* Parent) : QTableWidget(Parent) {
  setColumnCount(kStartCols);
  // The table counts data rows only, so the title row is taken off: 2 - 1 leaves one.
  setRowCount(kStartRows - 1);
  // No fixed columns: the row numbers are not shown.
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setShowGrid(true);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // The cell editor opens as soon as a cell is reached and a key is typed.
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed |
                  QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed);
  // Without an item Qt would show the column's number as its title.
  for (int c = 0; c < kStartCols; ++c) setHorizontalHeaderItem(c, new QTableWidgetItem());
  horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    const int col = horizontalHeader()->logicalIndexAt(p);
    emit PopupRequested(horizontalHeader()->mapToGlobal(p), col);
  });
}

// Rows includes the title row: 4 gives three data rows, and 1 or less gives none.
void TImportGrid::SetRowCount(int Rows) { setRowCount(std::max(Rows, 1) - 1); }

void TImportGrid::SetColCount(int Cols) {
  const int old = columnCount();
  setColumnCount(std::max(Cols, 0));
  // Added columns get an empty title item, as in the constructor; when the grid shrinks the loop
  // does not run.
  for (int c = old; c < columnCount(); ++c) setHorizontalHeaderItem(c, new QTableWidgetItem());
}

void TImportGrid::CancelEdit() {
  if (!IsEditing()) return;
  // Closing the editor without its commit leaves the cell as it was.
  if (QWidget* editor = indexWidget(currentIndex()))
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

int TImportGrid::Col() const { return std::max(currentColumn(), 0); }

// With no current cell currentRow() is -1 and the answer is 1, the first data row; table row 2 is
// row 3 here.
int TImportGrid::Row() const { return std::max(currentRow(), 0) + 1; }

bool TImportGrid::GetCell(int Col, int Row, std::string& Text) const {
  Text.clear();
  // Row may equal rowCount(): with three data rows, rows 0 to 3 are valid and row 3 is table row
  // 2.
  if (Col < 0 || Col >= columnCount() || Row < 0 || Row > rowCount()) return false;
  const QTableWidgetItem* it = Row == 0 ? horizontalHeaderItem(Col) : item(Row - 1, Col);
  // A cell that has no item yet still exists: the result is true and Text stays empty. False means
  // a position outside the grid.
  if (it) Text = it->text().toStdString();
  return true;
}

bool TImportGrid::SetCell(int Col, int Row, const std::string& Text) {
  if (Col < 0 || Col >= columnCount() || Row < 0 || Row > rowCount()) return false;
  if (Row == 0) {
    QTableWidgetItem* it = horizontalHeaderItem(Col);
    if (!it) setHorizontalHeaderItem(Col, it = new QTableWidgetItem());
    it->setText(Q(Text));
    return true;
  }
  QTableWidgetItem* it = item(Row - 1, Col);
  // Items are made at the first write to a cell, and the table owns them from then on.
  if (!it) setItem(Row - 1, Col, it = new QTableWidgetItem());
  it->setText(Q(Text));
  return true;
}

void TImportGrid::contextMenuEvent(QContextMenuEvent* Event) {
  // The clicked cell becomes the current one, so the paste goes into the
  // column the user pointed at.
  const QPoint p = viewport()->mapFromGlobal(Event->globalPos());
  const QModelIndex index = indexAt(p);
  int col = columnAt(p.x());
  if (index.isValid()) {
    setCurrentIndex(index);
  } else if (col >= 0 && rowCount() > 0) {
    // A click below the last row hits no cell but still names a column, so the current row is kept
    // and only the column changes.
    setCurrentCell(std::max(currentRow(), 0), col);
  }
  emit PopupRequested(Event->globalPos(), col);
  Event->accept();
}

// ---------------------------------------------------------------------------
// TCalcImport

TCalcImport::TCalcImport(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("CalcImport");
  resize(kClientWidth, kClientHeight);

  Grid = new TImportGrid(this);
  Grid->setObjectName("Grid");
  Grid->setGeometry(8, 8, kClientWidth - 16, 457);
  SetAnchors(Grid, akAll);

  BtnClose = new TMyBitBtn("Lukk", "Close", "", this);
  BtnClose->setObjectName("BtnClose");
  BtnClose->setGeometry(8, 484, 92, 25);
  SetAnchors(BtnClose, akLeft | akBottom);

  BtnGo = new TMyBitBtn("Importer", "Import", "Importer", this);
  BtnGo->setObjectName("BtnGo");
  BtnGo->setGeometry(104, 484, 92, 25);
  SetAnchors(BtnGo, akLeft | akBottom);

  LInfo = new TMyLabel(this);
  LInfo->setObjectName("LInfo");
  // The right edge is 208 + 587 - 216 = 579, in line with the grid's, 8 pixels from the border.
  LInfo->setGeometry(208, 488, kClientWidth - 216, 17);
  LInfo->hide();
  SetAnchors(LInfo, akLeft | akRight | akBottom);

  // The popup menu of the grid (its one item is not translated).
  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName("PopupMenu");
  PasteColumnItem = PopupMenu->addAction("Lim inn colonne");
  PasteColumnItem->setObjectName("PasteColumnItem");
  connect(PasteColumnItem, &QAction::triggered, this, [this] { PasteIntoCurrentColumn(); });
  connect(Grid, &TImportGrid::PopupRequested, this, [this](const QPoint& globalPos, int col) {
    // The grid's title row asks for the menu without moving the current cell, so it is moved here;
    // PasteIntoCurrentColumn reads the column from it. A col of -1, beside the columns, leaves the
    // current cell alone.
    if (col >= 0 && Grid->rowCount() > 0 && col != Grid->currentColumn())
      Grid->setCurrentCell(std::max(Grid->currentRow(), 0), col);
    PopupMenu->popup(globalPos);
  });
  connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
  // A value typed into a cell is a row not yet imported.
  connect(Grid->itemDelegate(), &QAbstractItemDelegate::commitData, this, [this](QWidget* editor) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Editors open just by moving between cells and commit even when nothing was typed, so only a
    // modified line counts. An editor of another kind cannot be asked and counts as changed.
    if (!line || line->isModified()) unimported_ = true;
  });
  // Connected before the descendant binds its import, so that it runs
  // first: the import then decides what is left unimported.
  connect(BtnGo, &QPushButton::clicked, this, [this] { unimported_ = false; });
}

// A line break ends a line rather than starting a new one: "a\r\nb\r\n" gives "a" and "b" with no
// empty line after them, while "a\n\nb" keeps the empty line between. Empty text gives no lines.
std::vector<std::string> TCalcImport::SplitPastedLines(std::string_view Text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < Text.size()) {
    std::size_t end = Text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? Text.size() : end + 1;
    if (end == std::string_view::npos) end = Text.size();
    std::string_view line = Text.substr(start, end - start);
    // The carriage return is dropped only as part of a line break; a last line without one is kept
    // as it is.
    if (end < Text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = next;
  }
  return lines;
}

// Gives one cell more than there are tabs, so "a\t\tb" becomes "a", "" and "b", and an empty line
// is one empty cell that blanks the cell it is pasted on.
std::vector<std::string> TCalcImport::SplitPastedCells(std::string_view Line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = Line.find('\t', start);
    if (tab == std::string_view::npos) {
      cells.emplace_back(Line.substr(start));
      return cells;
    }
    cells.emplace_back(Line.substr(start, tab - start));
    start = tab + 1;
  }
}

// Starts at the first data row whatever row is current, while a paste from the keyboard starts at
// the current cell.
void TCalcImport::PasteColumn(int ColIndex) { PasteAt(1, ColIndex); }

int TCalcImport::LastPasteColumn() const { return Grid->ColCount() - 1; }

void TCalcImport::PasteAt(int Row, int Col) {
  // The grid's own last column caps the limit, so a larger answer from LastPasteColumn cannot lead
  // outside the grid.
  const int last = std::min(LastPasteColumn(), Grid->ColCount() - 1);
  if (Col < 0 || Col > last) return;
  Row = std::max(Row, 1);
  const std::string text = QApplication::clipboard()->text().toStdString();
  const std::vector<std::string> lines = SplitPastedLines(text);
  const int count = static_cast<int>(lines.size());
  if (count == 0) return;
  // An editor open on a cell would write its old text back when it closes.
  Grid->CancelEdit();
  // The last row written is Row - 1 + count. Three lines pasted at row 1 of a new grid reach row
  // 3, past its last row 1, so the count becomes 1 + 3 = 4 with the title row. A shorter paste
  // leaves the rows below it in place.
  if (Row - 1 + count >= Grid->RowCount() - 1) Grid->SetRowCount(Row + count);
  bool leftOut = false;
  for (int i = 0; i < count; ++i) {
    const std::vector<std::string> cells = SplitPastedCells(lines[static_cast<std::size_t>(i)]);
    for (std::size_t j = 0; j < cells.size(); ++j) {
      const int col = Col + static_cast<int>(j);
      if (col > last) {
        // Blank cells past the limit, such as those from trailing tabs, are dropped without a
        // message.
        leftOut = leftOut || !StrIsBlank(cells[j]);
        continue;
      }
      Grid->SetCell(col, Row + i, cells[j]);
    }
  }
  unimported_ = true;
  if (leftOut) {
    LInfo->setText(QString::fromStdString(LanText(kLeftOutText)));
    LInfo->show();
  }
}

void TCalcImport::PasteIntoCurrentColumn() { PasteColumn(Grid->Col()); }

// False means that the key was not used here and should go on to the control that has the focus.
bool TCalcImport::PasteIntoGrid() {
  const std::string text = QApplication::clipboard()->text().toStdString();
  if (text.empty()) return false;
  // One value without a line break typed into an open editor goes where the
  // editor's cursor is; rows and cells go into the grid.
  const bool rows = text.find_first_of("\t\r\n") != std::string::npos;
  if (Grid->IsEditing() && !rows) return false;
  PasteAt(Grid->Row(), Grid->Col());
  return true;
}

void TCalcImport::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  QWidget* focus = QApplication::focusWidget();
  const bool inGrid = focus && (focus == Grid || Grid->isAncestorOf(focus));
  if (inGrid && Key == Qt::Key_Escape && Grid->IsEditing()) return;  // the editor's own Escape
  if (inGrid && IsPasteKey(Key, Shift) && PasteIntoGrid()) {
    Key = 0;
    return;
  }
  // Noted before the base handler runs, as that gets Key by reference and may change it.
  const bool escape = Key == Qt::Key_Escape;
  TMyLanForm::FormKeyDown(Key, Shift);
  // Escape has closed the form or asked about it; the key goes no further
  // (the closing question takes the focus, and the key travelling on to
  // the form would ask again).
  if (escape) Key = 0;
}

void TCalcImport::FormClose(TCloseAction& Action) {
  bool typing = false;
  if (Grid->IsEditing())
    if (auto* editor = qobject_cast<QLineEdit*>(Grid->indexWidget(Grid->currentIndex())))
      typing = editor->isModified();
  if ((unimported_ || typing) &&
      LanMessageDlg(this, kCloseQuestion, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) {
    // Any answer but yes keeps the form open and skips the base class's closing.
    Action = TCloseAction::None;
    return;
  }
  TMyLanForm::FormClose(Action);
}

void TCalcImport::SetColumnTitle(int ColIndex, const std::string& Title) {
  Grid->SetCell(ColIndex, 0, LanText(Title));
}

void TCalcImport::SetCell(int Row, int Col, const std::string& Text) {
  // The grid takes the column first, this form the row first; both are ints, so the compiler would
  // not notice a swap.
  Grid->SetCell(Col, Row, Text);
}

// Outside the grid, blank and NULL all come back as an empty string, so the readers below treat
// them alike.
std::string TCalcImport::CellValue(int Row, int Col) const {
  std::string text;
  if (!Grid->GetCell(Col, Row, text)) return {};
  text = TrimText(text);
  // Compared after trimming and in capitals only: " NULL " counts as empty, "null" stays as text.
  if (IsNullText(text)) return {};
  return text;
}

void TCalcImport::CellText(int Row, int Col, const std::string& Default, std::string& Text) const {
  std::string raw;
  // A position outside the grid gives empty text, not Default, which stands in for blank or NULL
  // cells that do exist.
  if (!Grid->GetCell(Col, Row, raw)) {
    Text.clear();
    return;
  }
  Text = CellValue(Row, Col);
  if (StrIsBlank(Text)) Text = Default;
}

std::string TCalcImport::CellText(int Row, int Col, const std::string& Default) const {
  std::string text;
  CellText(Row, Col, Default, text);
  return text;
}

// Default is for an empty cell or one outside the grid. Text that is not a number gives 0, so a
// caller cannot tell it from a typed 0 by the result.
std::int32_t TCalcImport::CellInt(int Row, int Col, std::int32_t Default) const {
  const std::string text = CellValue(Row, Col);
  if (StrIsBlank(text)) return Default;
  std::int32_t value = 0;
  if (!ParseIntText(text, value)) return 0;
  return value;
}

double TCalcImport::CellFloat(int Row, int Col, double Default) const {
  const std::string text = CellValue(Row, Col);
  if (StrIsBlank(text)) return Default;
  double value = 0;
  // As in CellInt, unreadable text gives 0 rather than Default.
  if (!ParseFloatText(text, value)) return 0;
  return value;
}

void TCalcImport::BtnCloseClick() { close(); }

void RegisterPasteImportForms() {
  RegisterForm(
      "TCalcImport",
      [](QWidget* Owner) -> QWidget* {
        auto* form = new TCalcImport(Owner);
        form->SetLanCaptions("Import fra regneark", "Import from spreadsheet", "");
        form->SetColumnTitle(0, "¦Varenr¦Item no¦¦");
        form->SetColumnTitle(1, "¦Navn¦Name¦Namn¦¦");
        form->SetColumnTitle(2, "¦Pris¦Price¦¦");
        const char* rows[][3] = {{"1001", "Eple Aroma", "12,50"},
                                 {"1002", "Pære Conference", "18,00"},
                                 {"1003", "Plomme Victoria", "NULL"}};
        // The title row and three data rows; r + 1 below steps past the titles.
        form->Grid->SetRowCount(4);
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) form->SetCell(r + 1, c, rows[r][c]);
        return form;
      },
      "the spreadsheet paste import base, with three pasted rows");
}

#include "moc_PasteImport.cpp"
