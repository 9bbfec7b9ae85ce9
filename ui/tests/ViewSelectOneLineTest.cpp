// The choice of one line from a list of display lines: which lines it shows,
// the one-line selection, the choice it returns and the column check.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <string>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "testsupport/QtTestApp.h"
#include "ui/forms/ViewSelectOneLine.h"
#include "ui/grid/MyView.h"

namespace {

// Five lines: a packing house and its GLN (fp 11 ... 15).
void Fill(TStrFpList& list) {
  // Each \r\n-separated entry describes one column. A title with ¦ holds one text per language, so
  // column 0 reads "Pakkeri" when CurrentLan is 1 and "Packing house" when it is 2.
  list.SetHeader("AS1030¦Pakkeri¦Packing house¦¦\r\nAS1013GLN");
  const char* names[] = {"Nord", "Sør", "Øst", "Vest", "Midt"};
  // \r separates the cells of a line. The fp is 11 + i, so row 3 ("Vest") carries fp 14, and a
  // test can tell a row number from an fp.
  for (int i = 0; i < 5; ++i)
    list.AddLine(std::string(names[i]) + "\r70000000000" + std::to_string(i), 11 + i);
}

class ViewSelectOneLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs the application object before the first widget is built.
    testsupport::TestApp();
    CurrentLan = 1;
  }
  // CurrentLan is global and one test sets it to 2, so it is put back for the tests that follow.
  void TearDown() override { CurrentLan = 1; }
};

}  // namespace

TEST_F(ViewSelectOneLineTest, ShowsTheSelectedLinesOrAll) {
  TStrFpList list;
  Fill(list);
  list.SelectLine(1);
  list.SelectLine(3);
  TViewSelectOneLine two(nullptr, "¦Velg pakkeri¦Select packing house¦¦", "¦Hvilket?¦Which?¦¦", list);
  ASSERT_EQ(two.View1->LineCount(), 2);
  EXPECT_EQ(two.View1->LineFp(0), 12);
  EXPECT_EQ(two.View1->LineFp(1), 14);
  EXPECT_EQ(two.View1->Cell(0, 0), "Sør");
  EXPECT_EQ(two.View1->ColumnTitle(0), "Pakkeri");
  EXPECT_EQ(two.Caption(), "Velg pakkeri");
  EXPECT_EQ(two.LInfo->text().toStdString(), "Hvilket?");
  EXPECT_EQ(two.ChosenFp(), -1);
  EXPECT_EQ(two.ChosenLine(), -1);

  // With no line selected in the source list, the dialog shows all five.
  TStrFpList none;
  Fill(none);
  CurrentLan = 2;
  TViewSelectOneLine all(nullptr, "¦Velg pakkeri¦Select packing house¦¦", "", none);
  EXPECT_EQ(all.View1->LineCount(), 5);
  EXPECT_EQ(all.View1->ColumnTitle(0), "Packing house");
  all.show();
  QApplication::processEvents();
  EXPECT_EQ(all.BtnOK->text().toStdString(), "Select");
}

TEST_F(ViewSelectOneLineTest, VelgReturnsTheCurrentLineAndItsFp) {
  TStrFpList list;
  Fill(list);
  TViewSelectOneLine dialog(nullptr, "Velg", "", list);
  // The dialog is a local object and is run twice, so closing it must not delete it.
  dialog.SetFreeOnClose(false);
  // ShowModal blocks, so the clicks are queued first and run inside its event loop.
  QTimer::singleShot(0, [&] {
    dialog.View1->SelectAndClick(3);
    QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(dialog.ChosenLine(), 3);
  EXPECT_EQ(dialog.ChosenFp(), 14);

  QTimer::singleShot(0, [&] { QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton); });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

TEST_F(ViewSelectOneLineTest, OnlyOneLineStaysSelected) {
  TStrFpList list;
  Fill(list);
  TViewSelectOneLine dialog(nullptr, "Velg", "", list);
  dialog.show();
  QApplication::processEvents();
  dialog.View1->SelectAndClick(2);
  // Shift and a click on line 4 would mark a range: one line stays.
  int y = 0;
  ASSERT_TRUE(dialog.View1->LineTopPixel(4, y));
  QTest::mouseClick(dialog.View1->RowArea(), Qt::LeftButton, Qt::ShiftModifier,
                    QPoint(30, y + dialog.View1->RowHeight / 2));
  EXPECT_EQ(dialog.View1->SelectedCount(), 1);
  EXPECT_TRUE(dialog.View1->IsSelected(2));
  dialog.View1->SelectAll();
  EXPECT_EQ(dialog.View1->SelectedCount(), 1);
}

TEST_F(ViewSelectOneLineTest, ColumnAllEqual) {
  TStrFpList empty;
  empty.SetHeader("AS1030Navn\r\nAS1030By");
  TViewSelectOneLine none(nullptr, "Velg", "", empty);
  EXPECT_FALSE(none.ColumnAllEqual(0)) << "no lines";

  TStrFpList list;
  list.SetHeader("AS1030Navn\r\nAS1030By\r\nAS1030Land");
  // The trailing \r leaves the third cell blank. Column 2 is therefore equal on all three lines,
  // yet the check returns false because its first cell is blank.
  list.AddLine("Ola\rOslo\r", 1);
  list.AddLine("Kari\roslo\r", 2);
  list.AddLine("Per\rOSLO\r", 3);
  TViewSelectOneLine dialog(nullptr, "Velg", "", list);
  EXPECT_TRUE(dialog.ColumnAllEqual(1)) << "equal ignoring case";
  EXPECT_FALSE(dialog.ColumnAllEqual(0));
  EXPECT_FALSE(dialog.ColumnAllEqual(2)) << "blank first cell";
}
