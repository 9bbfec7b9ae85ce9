#pragma once
// The lines of the client's grid (TView) in a widget test: the record
// numbers it shows, marking lines by record number and opening a line's
// record with a double click, as a user does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstdint>
#include <vector>

#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace testsupport {

// The record numbers of the grid's lines, in line order.
inline std::vector<std::int32_t> LineFps(TView& View) {
  std::vector<std::int32_t> out;
  for (std::int32_t i = 0; i < View.LineCount(); ++i) out.push_back(View.LineFp(i));
  return out;
}

// Marks exactly the lines of these record numbers; the test fails for one
// the grid does not show.
inline void MarkLines(TView& View, const std::vector<std::int32_t>& Fps) {
  View.UnselectAll();
  for (std::int32_t fp : Fps) {
    std::int32_t line = -1;
    ASSERT_TRUE(View.FindFp(fp, line)) << fp;
    View.AddToSelection(line);
  }
}

// Clicks the line of this record number with the mouse (with Ctrl or Shift
// the line is marked besides the others); the test fails when the grid does
// not show it.
inline void ClickLine(TView& View, std::int32_t Fp, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
  std::int32_t line = -1;
  ASSERT_TRUE(View.FindFp(Fp, line)) << Fp;
  int y = 0;
  ASSERT_TRUE(View.LineTopPixel(line, y)) << "line " << line << " is not in sight";
  QTest::mouseClick(View.RowArea(), Qt::LeftButton, Keys, QPoint(30, y + View.RowHeight / 2));
  QApplication::processEvents();
}

// Types Text into the cell of column Col on the line of this record number
// as a user does: clicks the cell (the grid opens its editor), types over
// what it holds and leaves it by clicking the line's first column (which
// must not be editable). The test fails when the grid opens no editor.
inline void TypeIntoCell(TView& View, std::int32_t Fp, std::int32_t Col, const QString& Text) {
  std::int32_t line = -1;
  ASSERT_TRUE(View.FindFp(Fp, line)) << Fp;
  int y = 0;
  ASSERT_TRUE(View.LineTopPixel(line, y)) << "line " << line << " is not in sight";
  const TViewColumn* cell = View.Column(Col);
  ASSERT_NE(cell, nullptr) << "column " << Col;
  const int middle = y + View.RowHeight / 2;
  QTest::mouseClick(View.RowArea(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(cell->x() + cell->width() / 2, middle));
  QApplication::processEvents();
  TCellEdit* editor = View.CellEditor();
  ASSERT_TRUE(editor != nullptr && editor->TextEdit != nullptr)
      << "no editor opens in column " << Col;
  editor->TextEdit->selectAll();
  QTest::keyClicks(editor->TextEdit, Text);
  const TViewColumn* first = View.Column(0);
  QTest::mouseClick(View.RowArea(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(first->x() + first->width() / 2, middle));
  QApplication::processEvents();
}

// Double-clicks the line of this record number with the mouse (the grid
// opens its record); the test fails when the grid does not show it.
inline void DoubleClickLine(TView& View, std::int32_t Fp) {
  std::int32_t line = -1;
  ASSERT_TRUE(View.FindFp(Fp, line)) << Fp;
  int y = 0;
  ASSERT_TRUE(View.LineTopPixel(line, y)) << "line " << line << " is not in sight";
  const QPoint at(30, y + View.RowHeight / 2);
  QTest::mouseClick(View.RowArea(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(View.RowArea(), Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
}

}  // namespace testsupport
