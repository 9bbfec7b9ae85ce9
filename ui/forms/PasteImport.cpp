#include "ui/forms/PasteImport.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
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

}  // namespace

// ---------------------------------------------------------------------------
// TImportGrid

TImportGrid::TImportGrid(QWidget* Parent) : QTableWidget(Parent) {
  setColumnCount(kStartCols);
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
  for (int c = 0; c < kStartCols; ++c) setHorizontalHeaderItem(c, new QTableWidgetItem());
  horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    const int col = horizontalHeader()->logicalIndexAt(p);
    emit PopupRequested(horizontalHeader()->mapToGlobal(p), col);
  });
}

void TImportGrid::SetRowCount(int Rows) { setRowCount(std::max(Rows, 1) - 1); }

void TImportGrid::SetColCount(int Cols) {
  const int old = columnCount();
  setColumnCount(std::max(Cols, 0));
  for (int c = old; c < columnCount(); ++c) setHorizontalHeaderItem(c, new QTableWidgetItem());
}

int TImportGrid::Col() const { return std::max(currentColumn(), 0); }

int TImportGrid::Row() const { return std::max(currentRow(), 0) + 1; }

bool TImportGrid::GetCell(int Col, int Row, std::string& Text) const {
  Text.clear();
  if (Col < 0 || Col >= columnCount() || Row < 0 || Row > rowCount()) return false;
  const QTableWidgetItem* it = Row == 0 ? horizontalHeaderItem(Col) : item(Row - 1, Col);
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
    if (col >= 0 && Grid->rowCount() > 0 && col != Grid->currentColumn())
      Grid->setCurrentCell(std::max(Grid->currentRow(), 0), col);
    PopupMenu->popup(globalPos);
  });
  connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
}

std::vector<std::string> TCalcImport::SplitPastedLines(std::string_view Text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < Text.size()) {
    std::size_t end = Text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? Text.size() : end + 1;
    if (end == std::string_view::npos) end = Text.size();
    std::string_view line = Text.substr(start, end - start);
    if (end < Text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = next;
  }
  return lines;
}

void TCalcImport::PasteColumn(int ColIndex) {
  if (ColIndex < 0 || ColIndex >= Grid->ColCount()) return;
  const std::string text = QApplication::clipboard()->text().toStdString();
  const std::vector<std::string> lines = SplitPastedLines(text);
  const int count = static_cast<int>(lines.size());
  if (count >= Grid->RowCount() - 1) Grid->SetRowCount(count + 1);
  for (int i = 0; i < count; ++i) Grid->SetCell(ColIndex, i + 1, lines[static_cast<std::size_t>(i)]);
}

void TCalcImport::PasteIntoCurrentColumn() { PasteColumn(Grid->Col()); }

void TCalcImport::SetColumnTitle(int ColIndex, const std::string& Title) {
  Grid->SetCell(ColIndex, 0, LanText(Title));
}

void TCalcImport::SetCell(int Row, int Col, const std::string& Text) {
  Grid->SetCell(Col, Row, Text);
}

std::string TCalcImport::CellValue(int Row, int Col) const {
  std::string text;
  if (!Grid->GetCell(Col, Row, text)) return {};
  text = TrimText(text);
  if (IsNullText(text)) return {};
  return text;
}

void TCalcImport::CellText(int Row, int Col, const std::string& Default, std::string& Text) const {
  std::string raw;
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
        form->Grid->SetRowCount(4);
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) form->SetCell(r + 1, c, rows[r][c]);
        return form;
      },
      "the spreadsheet paste import base, with three pasted rows");
}
