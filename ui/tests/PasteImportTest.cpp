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
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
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

class CalcImport : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentLan = 1;
    form.SetFreeOnClose(false);
  }
  void TearDown() override { form.hide(); }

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
