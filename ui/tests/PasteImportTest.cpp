// The spreadsheet paste import base: columns pasted from the clipboard
// through the grid's popup menu, typed into cells, and read back with the
// typed, default-aware cell readers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/PasteImport.h"

namespace {

void SetClipboard(const std::string& text) {
  QApplication::clipboard()->setText(QString::fromStdString(text));
}

// A column of the grid from row 1 to its last row.
std::vector<std::string> Column(const TCalcImport& form, int col) {
  std::vector<std::string> out;
  for (int row = 1; row < form.Grid->RowCount(); ++row) out.push_back(form.CellText(row, col));
  return out;
}

// Right-clicks a data cell of the grid and chooses "Lim inn colonne".
void PasteByPopup(TCalcImport& form, int row, int col) {
  QTableWidget* grid = form.Grid;
  const QRect rect = grid->visualRect(grid->model()->index(row - 1, col));
  const QPoint local = rect.center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, local, grid->viewport()->mapToGlobal(local));
  QApplication::sendEvent(grid->viewport(), &event);
  QApplication::processEvents();
  ASSERT_TRUE(form.PopupMenu->isVisible());
  form.PopupMenu->hide();
  form.PasteColumnItem->trigger();
}

// A row of cells as a spreadsheet copies it.
std::string Cells(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
  return line;
}

class CalcImport : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentLan = 1;
    form.SetFreeOnClose(false);
  }
  void TearDown() override { form.hide(); }

  // Shows the form, active, as the user sees it.
  void ShowActive() {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  // Clicks a data cell of the grid with the mouse; it becomes the current
  // cell (the editor opens on a cell reached from another one).
  void ClickCell(int row, int col) {
    QTableWidget* grid = form.Grid;
    const QModelIndex index = grid->model()->index(row - 1, col);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(index).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->currentIndex() == index; }));
  }
  // A key pressed where the keyboard is.
  static void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
    QApplication::processEvents();
  }
  // The data rows of the grid, each its cells as they stand.
  std::vector<std::vector<std::string>> Rows() const {
    std::vector<std::vector<std::string>> rows;
    for (int row = 1; row < form.Grid->RowCount(); ++row) {
      std::vector<std::string> cells;
      for (int col = 0; col < form.Grid->ColCount(); ++col) {
        std::string text;
        form.Grid->GetCell(col, row, text);
        cells.push_back(text);
      }
      rows.push_back(cells);
    }
    return rows;
  }

  QApplication& app = testsupport::TestApp();  // before the form
  testsupport::FixedFormat format{','};
  TCalcImport form;
};

}  // namespace

TEST_F(CalcImport, PastingGrowsTheGridAndKeepsRowsBelowTheLines) {
  form.show();
  QApplication::processEvents();
  ASSERT_EQ(form.Grid->RowCount(), 2);  // the title row and one data row
  EXPECT_EQ(form.PasteColumnItem->text().toStdString(), "Lim inn colonne");

  SetClipboard("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
  PasteByPopup(form, 1, 0);
  EXPECT_EQ(form.Grid->RowCount(), 11);
  EXPECT_EQ(Column(form, 0),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));

  // Another column gets three lines; a line break alone (LF) works too.
  form.SetCell(5, 1, "old 5");
  form.SetCell(10, 1, "old 10");
  SetClipboard("a\nb\n c \n");
  PasteByPopup(form, 4, 1);
  EXPECT_EQ(form.Grid->Col(), 1);
  EXPECT_EQ(form.Grid->RowCount(), 11);
  EXPECT_EQ(Column(form, 1), (std::vector<std::string>{"a", "b", "c", "", "old 5", "", "", "", "",
                                                       "old 10"}));
  std::string raw;
  ASSERT_TRUE(form.Grid->GetCell(1, 3, raw));
  EXPECT_EQ(raw, " c ");  // pasted unchanged

  // Pasting the same ten lines again changes no size.
  SetClipboard("x\r\ny");
  form.PasteColumn(0);
  EXPECT_EQ(form.Grid->RowCount(), 11);
  EXPECT_EQ(form.CellText(1, 0), "x");
  EXPECT_EQ(form.CellText(3, 0), "3");
}

TEST_F(CalcImport, PastedLinesSplitAtLineBreaks) {
  using V = std::vector<std::string>;
  EXPECT_EQ(TCalcImport::SplitPastedLines(""), V{});
  EXPECT_EQ(TCalcImport::SplitPastedLines("a"), V{"a"});
  EXPECT_EQ(TCalcImport::SplitPastedLines("a\r\n"), V{"a"});
  EXPECT_EQ(TCalcImport::SplitPastedLines("a\r\n\r\nb"), (V{"a", "", "b"}));
  EXPECT_EQ(TCalcImport::SplitPastedLines("a\tb\nc"), (V{"a\tb", "c"}));
  EXPECT_EQ(TCalcImport::SplitPastedLines("\n"), V{""});
}

TEST_F(CalcImport, CellReadersTrimAndTakeDefaults) {
  form.Grid->SetRowCount(9);
  const char* cells[] = {"12,5", "NULL", "   ", "", " ,7 ", "abc", "1.5", "-2,5"};
  for (int i = 0; i < 8; ++i) form.SetCell(i + 1, 0, cells[i]);

  struct Case {
    int row;
    std::string text;
    std::int32_t asInt;
    double asFloat;
  };
  const Case cases[] = {
      {1, "12,5", 13, 12.5}, {2, "def", -1, -1.5}, {3, "def", -1, -1.5}, {4, "def", -1, -1.5},
      {5, "7", 7, 7.0},      {6, "abc", 0, 0.0},   {7, "1.5", 2, 1.5},   {8, "-2,5", -3, -2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(form.CellText(c.row, 0, "def"), c.text);
    EXPECT_EQ(form.CellInt(c.row, 0, -1), c.asInt);
    EXPECT_DOUBLE_EQ(form.CellFloat(c.row, 0, -1.5), c.asFloat);
  }
  // Cells outside the grid read as empty (the defaults for numbers).
  std::string text = "x";
  form.CellText(99, 0, "def", text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(form.CellText(1, 42, "def"), "");
  EXPECT_EQ(form.CellInt(99, 0, 4), 4);
}

TEST_F(CalcImport, TitlesInTheLanguageAndTypedCells) {
  CurrentLan = 2;
  form.SetColumnTitle(0, "¦Varenr¦Item no¦¦");
  form.SetColumnTitle(1, "¦Pris¦Price¦¦");
  EXPECT_EQ(form.Grid->horizontalHeaderItem(0)->text().toStdString(), "Item no");
  EXPECT_EQ(form.CellText(0, 1), "Price");

  form.show();
  QApplication::processEvents();
  form.Grid->setFocus();
  form.Grid->setCurrentCell(0, 1);
  QTest::keyClicks(form.Grid->viewport()->focusWidget() ? form.Grid->viewport()->focusWidget()
                                                        : form.Grid,
                   "42,5");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(form.CellFloat(1, 1, 0), 42.5);
  CurrentLan = 1;
}

// Rows copied from a spreadsheet and pasted with Ctrl+V go into their
// columns from the current cell, the grid growing for them; a line's cells
// beyond the last column are named, not silently lost.
TEST_F(CalcImport, CtrlVPastesSpreadsheetRowsIntoTheirColumns) {
  using R = std::vector<std::vector<std::string>>;
  ShowActive();
  ASSERT_EQ(form.Grid->ColCount(), 5);
  ClickCell(1, 1);
  SetClipboard(Cells({"a1", "b1", "c1"}) + "\r\n" + Cells({"a2", "", "c2"}) + "\r\n");
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(form.Grid->IsEditing()) << "the pasted rows are not typed into the cell's editor";
  EXPECT_EQ(Rows(), (R{{"", "a1", "b1", "c1", ""}, {"", "a2", "", "c2", ""}}));
  EXPECT_TRUE(form.LInfo->isHidden());
  EXPECT_TRUE(form.HasUnimportedRows());

  // From the second row, further right: the rows go on below; the cell that
  // finds no column is named.
  ClickCell(2, 3);
  SetClipboard(Cells({"x", "y", "z"}) + "\n" + Cells({"u", "v"}) + "\n" + "w");
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Rows(), (R{{"", "a1", "b1", "c1", ""},
                       {"", "a2", "", "x", "y"},
                       {"", "", "", "u", "v"},
                       {"", "", "", "w", ""}}));
  EXPECT_FALSE(form.LInfo->isHidden());
  EXPECT_EQ(form.LInfo->text().toStdString(),
            "Celler til høyre for tabellens kolonner ble ikke limt inn");

  // "Lim inn colonne" takes rows as well, from the first row.
  SetClipboard(Cells({"1", "2"}) + "\r\n");
  PasteByPopup(form, 3, 0);
  EXPECT_EQ(Rows()[0], (std::vector<std::string>{"1", "2", "b1", "c1", ""}));
  EXPECT_EQ(Rows().size(), 4u) << "rows below the pasted lines stay";
}

// Escape in a cell cancels that cell's edit and nothing else; closing the
// form with rows not imported asks, and No keeps the form and its rows.
TEST_F(CalcImport, EscapeInACellCancelsItsEditAndClosingAsksFirst) {
  ShowActive();
  ClickCell(1, 0);
  SetClipboard(Cells({"N-1", "Eple"}) + "\n" + Cells({"N-2", "Pære"}) + "\n");
  Press(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(form.CellText(2, 1), "Pære");

  ClickCell(2, 1);
  QTest::keyClicks(QApplication::focusWidget(), "Plomme");
  ASSERT_TRUE(form.Grid->IsEditing());
  Press(Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible()) << "Escape in a cell closes only the cell's edit";
  EXPECT_FALSE(form.Grid->IsEditing());
  EXPECT_EQ(form.CellText(2, 1), "Pære") << "the edit is cancelled";
  EXPECT_EQ(form.CellText(1, 0), "N-1");

  // Escape outside a cell's edit closes the form, after asking.
  std::string question;
  testsupport::AnswerMessage(mrNo, &question);
  Press(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !question.empty(); }));
  EXPECT_NE(question.find("Radene i tabellen er ikke importert"), std::string::npos) << question;
  testsupport::Settle();
  EXPECT_TRUE(form.isVisible()) << "No keeps the form";
  EXPECT_EQ(form.CellText(2, 0), "N-2") << "and its rows";

  // A cell typed into counts as well; Yes closes.
  ShowActive();
  ClickCell(2, 2);
  QTest::keyClicks(QApplication::focusWidget(), "Kasse");
  Press(Qt::Key_Return);
  ASSERT_EQ(form.CellText(2, 2), "Kasse");
  testsupport::AnswerMessage(mrYes);
  form.BtnClose->click();
  testsupport::Settle();
  EXPECT_FALSE(form.isVisible());
}

// Once the rows are imported, closing asks nothing.
TEST_F(CalcImport, ClosingAfterTheImportAsksNothing) {
  ShowActive();
  SetClipboard("1001\n1002\n");
  PasteByPopup(form, 1, 0);
  ASSERT_TRUE(form.HasUnimportedRows());
  form.BtnGo->click();
  EXPECT_FALSE(form.HasUnimportedRows());
  EXPECT_FALSE(testsupport::OpensModal([&] { form.BtnClose->click(); }));
  EXPECT_FALSE(form.isVisible());
}

TEST_F(CalcImport, CloseClosesTheFormAndImportDoesNothingHere) {
  form.show();
  QApplication::processEvents();
  form.BtnGo->click();
  EXPECT_TRUE(form.isVisible());
  form.BtnClose->click();
  QApplication::processEvents();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(CalcImport, RendersAsATidyForm) {
  form.SetLanCaptions("Import av varer", "Item import", "");
  form.SetColumnTitle(0, "¦Varenr¦Item no¦¦");
  form.SetColumnTitle(1, "¦Navn¦Name¦¦");
  form.SetColumnTitle(2, "¦Pris¦Price¦¦");
  SetClipboard("1001\r\n1002\r\n1003\r\n");
  form.PasteColumn(0);
  SetClipboard("Eple Aroma\r\nPære Conference\r\nPlomme\r\n");
  form.PasteColumn(1);
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(form.size(), QSize(587, 522));
  const QRect grid = form.Grid->geometry();
  EXPECT_EQ(grid.topLeft(), QPoint(8, 8));
  EXPECT_LE(grid.right(), form.width() - 8);
  EXPECT_GT(form.BtnClose->y(), grid.bottom());
  testsupport::TempWorkFolder work;
  EXPECT_TRUE(form.grab().save(QString::fromStdString(work.file("calcimport.png"))));
}

TEST(CalcImportRegistry, TheDeveloperToolCanCreateTheForm) {
  testsupport::TestApp();
  testsupport::FixedFormat format{','};
  RegisterPasteImportForms();
  std::unique_ptr<QWidget> widget(CreateRegisteredForm("TCalcImport"));
  auto* form = dynamic_cast<TCalcImport*>(widget.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->CellText(2, 1), "Pære Conference");
  EXPECT_DOUBLE_EQ(form->CellFloat(1, 2, 0), 12.5);
  EXPECT_DOUBLE_EQ(form->CellFloat(3, 2, -1), -1);  // NULL
}
