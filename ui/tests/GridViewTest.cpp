// The grid TView driven as a user drives it: lines shown and painted,
// header clicks sorting, mouse and keyboard selection, scrolling, the
// events, and the link's view interface.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::FixedFormat;

// Name (text, editable), Amount (integer, summable), Date, Hours.
const char* const kHeader = "CAS1030Name\r\nIS0608Amount\r\nDF10Date\r\nKS0506Hours";

// Cells are joined with the same line break that separates the columns in kHeader. An empty
// argument keeps its place, so Line("a", "1", "", "") still has four cells and the later columns
// do not shift.
std::string Line(const std::string& name, const std::string& amount, const std::string& date,
                 const std::string& hours) {
  return name + "\r\n" + amount + "\r\n" + date + "\r\n" + hours;
}

// Each test gets a fresh 500 x 300 view with the four columns of kHeader. The view is not shown
// here, so a test that paints or depends on the laid-out size calls show() itself.
class GridView : public ::testing::Test {
 protected:
  // The order matters: Qt needs its application object before the first widget, and the language
  // must be set before SetHeader, which picks the column titles by it.
  void SetUp() override {
    testsupport::TestApp();
    savedLan_ = CurrentLan;
    CurrentLan = LanEnglish;
    view_ = std::make_unique<TView>();
    view_->resize(500, 300);
    view_->SetHeader(kHeader);
  }
  // CurrentLan is a global, so it is put back for whatever test runs next in the process. The view
  // goes first, so it spends its whole life under one language.
  void TearDown() override {
    view_.reset();
    CurrentLan = savedLan_;
  }

  // Lines with fp 101, 102, ...
  void Fill(const std::vector<std::string>& lines) {
    // Held updates make the whole fill count as one change. Tests that count events install their
    // callbacks after Fill, so the filling does not show up in the counts.
    view_->HoldUpdates();
    for (std::size_t i = 0; i < lines.size(); ++i) view_->AddLine(lines[i], static_cast<int>(101 + i));
    view_->ReleaseUpdates();
  }

  // Reads the cells from the top line down, so the result shows the current sort order of the
  // lines.
  std::vector<std::string> Column(int col) const {
    std::vector<std::string> cells;
    for (int row = 0; row < view_->LineCount(); ++row) cells.push_back(view_->Cell(row, col));
    return cells;
  }

  // The centre of a row in row-area coordinates (at the given column).
  QPoint RowPoint(int row, int col = 0) const {
    // The x comes from the header panel and the y from the row area, which works because both
    // share the same left edge. The row may lie past the last line: Click(5) on two lines uses
    // that to hit the empty area.
    const TViewColumn* panel = view_->Column(col);
    return QPoint(panel->x() + panel->width() / 2, view_->LineTop(row) + view_->RowHeight / 2);
  }

  void Click(int row, Qt::KeyboardModifiers mods = Qt::NoModifier, int col = 0) {
    // Mouse events go to the row area, the widget that holds the lines, while Key() sends its
    // events to the view itself.
    QTest::mouseClick(view_->RowArea(), Qt::LeftButton, mods, RowPoint(row, col));
  }

  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(view_.get(), static_cast<Qt::Key>(key), mods);
  }

  std::vector<int> Selected() const {
    std::vector<int> rows;
    int row = -1;
    while (view_->NextSelected(row)) rows.push_back(row);
    return rows;
  }

  std::unique_ptr<TView> view_;
  // Holds the global language from before the test. SetUp overwrites the initial value.
  std::uint16_t savedLan_ = 1;
};

// ---------------------------------------------------------------------------
// Columns

TEST_F(GridView, HeaderBuildsOnePanelPerColumnWithCaptionsWidthsAndSumButtons) {
  // An ASSERT, because the checks below index columns 0 to 3 and would reach past the end with
  // fewer.
  ASSERT_EQ(view_->ColumnCount(), 4);
  EXPECT_EQ(view_->PanelCount, 4);
  EXPECT_EQ(view_->ColumnTitle(0), "Name");
  // The drawn caption is the title with a space on each side, while ColumnTitle gives the bare
  // title.
  EXPECT_EQ(view_->Column(1)->Caption(), " Amount ");
  // Characters times 7.41 (text) or 7.0 (numbers), halves to even.
  EXPECT_EQ(view_->Column(0)->NaturalWidth, 222);  // 30 x 7.41 = 222.3
  // The header code holds the widths in characters: in CAS1030 the minimum is 10 and the natural
  // width 30.
  EXPECT_EQ(view_->Column(0)->MinWidth, 74);       // 10 x 7.41 = 74.1
  EXPECT_EQ(view_->Column(1)->NaturalWidth, 56);   // 8 x 7
  EXPECT_TRUE(view_->Column(0)->Editable);
  EXPECT_FALSE(view_->Column(1)->Editable);
  EXPECT_TRUE(view_->Column(1)->RightAligned());
  EXPECT_FALSE(view_->Column(0)->RightAligned());
  // Sum buttons on I and K columns (not the first column).
  ASSERT_EQ(view_->SumButtons().size(), 2u);
  EXPECT_EQ(view_->Column(1)->SumButton, view_->SumButtons()[0]);
  EXPECT_EQ(view_->Column(3)->SumButton, view_->SumButtons()[1]);
  EXPECT_EQ(view_->Column(2)->SumButton, nullptr);
  // Date is 10 x 7.41 = 74.1, so 74. Hours is 6 x 7.41 = 44.46, so 44: it is scaled with the text
  // factor, as 7.0 would give 42. The sum is 396 pixels.
  EXPECT_EQ(view_->TotalColumnWidth, 222 + 56 + 74 + 44);
  // The row height is derived from the header height, so a change of the header's font or height
  // moves every row position as well.
  EXPECT_EQ(view_->RowHeight, static_cast<int>(std::nearbyint(0.85 * view_->HeaderHeight)));
}

// The caption of a summed column is drawn right of its sum button, never
// under it; a caption wider than its room shows its first letters and an
// ellipsis, bold (the sorted column) or not.
TEST_F(GridView, HeaderCaptionsStayClearOfTheSumButtonAndShowTheirBeginning) {
  TViewColumn* amount = view_->Column(1);
  ASSERT_NE(amount->SumButton, nullptr);
  struct TCase {
    int Width;
    bool Bold;
  };
  // 56 is the natural width of Amount, 46 is narrower than that and 120 is well above it. Bold
  // text takes more room, so the natural width is tried both ways.
  for (const TCase& c : std::vector<TCase>{{56, false}, {56, true}, {46, true}, {120, true}}) {
    SCOPED_TRACE(std::to_string(c.Width) + (c.Bold ? " bold" : ""));
    amount->SetBold(c.Bold);
    amount->resize(c.Width, amount->height());
    EXPECT_GT(amount->CaptionRect().left(), amount->SumButton->geometry().right());
    const QString shown = amount->ShownCaption();
    // The metrics are taken after SetBold, from the panel's own font, so the text is measured in
    // the weight it is drawn in.
    const QFontMetrics fm(amount->font());
    EXPECT_LE(fm.horizontalAdvance(shown), amount->CaptionRect().width());
    // Only the first two characters, the space and the "A", are compared, because a shortened
    // caption ends in an ellipsis that is not part of the title.
    EXPECT_TRUE(QString(" Amount ").startsWith(shown.left(2))) << shown.toStdString();
    // Whether the caption fits depends on the font of the machine, so the full text is demanded
    // only where it measurably fits.
    if (fm.horizontalAdvance(" Amount ") <= amount->CaptionRect().width()) {
      EXPECT_EQ(shown, " Amount ");
    }
  }
  // A column without a sum button keeps its caption from the left margin.
  EXPECT_EQ(view_->Column(0)->CaptionRect().left(), 3);
}

TEST_F(GridView, DocumentColumnIsRetitledAndTextColumnKeepsItsTitle) {
  // The first two column codes are a single letter without widths or title. T keeps its letter as
  // title, while O is shown as "D".
  view_->SetHeader("T\r\nO\r\nAS0510Name\r\nIS0608Amount");
  ASSERT_EQ(view_->ColumnCount(), 4);
  EXPECT_EQ(view_->ColumnTitle(0), "T");
  EXPECT_EQ(view_->ColumnTitle(1), "D");
  EXPECT_FALSE(view_->Column(1)->Summable);
  EXPECT_EQ(view_->Column(1)->SumButton, nullptr);
  EXPECT_EQ(view_->Column(0)->toolTip().toStdString(),
            "An asterix indicates more text for this recod");
  // Amount has the general search hint, where the T column has a tooltip of its own.
  EXPECT_EQ(view_->Column(3)->toolTip().toStdString(),
            "Click with the right mouse button to search the column");
  // Amount is the only one of the four with a sum button: T, the retitled D column and the text
  // column Name have none.
  ASSERT_EQ(view_->SumButtons().size(), 1u);
}

TEST_F(GridView, EmptyHeaderIsIgnoredAndTriLingualTitlesAreTranslated) {
  // The four columns from SetUp must still be there, so an empty header does not count as a
  // request to drop the columns.
  view_->SetHeader("");
  EXPECT_EQ(view_->ColumnCount(), 4);
  // A title can carry several languages between ¦ marks. With LanEnglish set, the second entry is
  // taken, here "Name" from Navn, Name, Namn.
  view_->SetHeader("AS0510¦Navn¦Name¦Namn¦¦\r\nIS0608Amount");
  EXPECT_EQ(view_->ColumnTitle(0), "Name");
  std::string header;
  // GetHeader gives back the header with the chosen title only, so the other languages cannot be
  // recovered from it.
  view_->GetHeader(header);
  EXPECT_EQ(header, "AS0510Name\r\nIS0608Amount");
}

TEST_F(GridView, ColumnKindsAndFindColumnInAnyLanguage) {
  // These titles have no ¦ marks, so they stay Norwegian although the language is English. That
  // lets the searches below match a title in another language than the current one.
  view_->SetHeader("AS0510Navn\r\nIS0608Antall\r\nDF10Dato\r\nKS0506Timer");
  EXPECT_TRUE(view_->IsTextColumn(0));
  EXPECT_TRUE(view_->IsIntColumn(1));
  EXPECT_TRUE(view_->IsDateColumn(2));
  EXPECT_TRUE(view_->IsHoursColumn(3));
  EXPECT_FALSE(view_->IsColumnOfKind(0, 7));
  // A start value that FindColumn does not give in this test, so the check below proves that col
  // was written.
  int col = -9;
  // Any of the titles between the marks may match: "Antall" is found although "Count" stands
  // beside it. The third argument is the kind the column must have, 1 for the integer column and 2
  // for the date column.
  EXPECT_TRUE(view_->FindColumn("¦Antall¦Count¦Tal¦¦", col, 1, false));
  EXPECT_EQ(col, 1);
  // "dato" finds "Dato", so the comparison ignores case.
  EXPECT_TRUE(view_->FindColumn("¦dato¦Date¦¦", col, 2, false));
  EXPECT_EQ(col, 2);
  // Right title, wrong kind.
  EXPECT_FALSE(view_->FindColumn("Navn", col, 1, false));
  // A failed search overwrites the earlier result with -1, so the old column number must not be
  // relied on after a false return.
  EXPECT_EQ(col, -1);
}

TEST_F(GridView, FitColumnsToWidthSharesTheWidthButKeepsMinimumWidths) {
  // The view is shown first so that the row area has its laid-out width when it is read.
  view_->show();
  const int w = view_->RowArea()->width();
  view_->FitColumnsToWidth();
  int total = 0;
  for (int c = 0; c < view_->ColumnCount(); ++c) {
    // Each panel must begin where the one before it ends: no gaps and no overlap.
    EXPECT_EQ(view_->Column(c)->x(), total);
    EXPECT_GE(view_->Column(c)->width(), view_->Column(c)->MinWidth);
    total += view_->Column(c)->width();
  }
  // Widths are whole pixels, so sharing out the width may leave a remainder. Up to one pixel per
  // column, four in all, is accepted.
  EXPECT_LE(std::abs(total - w), view_->ColumnCount());
  // A narrow view: no column below its minimum; the sum may pass the width.
  view_->resize(120, 200);
  for (int c = 0; c < view_->ColumnCount(); ++c)
    EXPECT_GE(view_->Column(c)->width(), view_->Column(c)->MinWidth);
}

// ---------------------------------------------------------------------------
// Lines and painting

TEST_F(GridView, EmptyViewPaintsWhiteAndHasNoCurrentFp) {
  view_->show();
  // grab() draws the widget into an image, so the painting can be tested pixel by pixel.
  const QImage image = view_->RowArea()->grab().toImage();
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), QColor(Qt::white));
  // With no lines there is no current line, and both the line number and its fp are given as -1.
  EXPECT_EQ(view_->CurrentFp(), -1);
  EXPECT_EQ(view_->CurrentLineNr, -1);
}

TEST_F(GridView, EveryThirdRowIsShadedAndSelectedRowsAreBlue) {
  Fill({Line("a", "1", "", ""), Line("b", "2", "", ""), Line("c", "3", "", ""), Line("d", "4", "", ""),
        Line("e", "5", "", ""), Line("f", "6", "", "")});
  view_->show();
  view_->AddToSelection(5);
  const QImage image = view_->RowArea()->grab().toImage();
  // A pixel at the right end of each row, where no text is drawn.
  auto rowColour = [&](int row) { return image.pixelColor(image.width() - 3, view_->LineTop(row) + 1); };
  EXPECT_EQ(rowColour(0), QColor(Qt::white));
  EXPECT_EQ(rowColour(1), QColor(Qt::white));
  EXPECT_EQ(rowColour(2), QColor(241, 240, 237));
  EXPECT_EQ(rowColour(3), QColor(Qt::white));
  EXPECT_EQ(rowColour(4), QColor(Qt::white));
  EXPECT_EQ(rowColour(5), QColor(1, 147, 254));  // would be shaded, but selected
  // Below the last line the area is white.
  EXPECT_EQ(image.pixelColor(image.width() - 3, view_->LineTop(6) + 2), QColor(Qt::white));
}

TEST_F(GridView, CellTextIsPaintedInsideItsColumn) {
  Fill({Line("WWWWWWWW", "", "", ""), Line("", "", "", "")});
  view_->show();
  const QImage image = view_->RowArea()->grab().toImage();
  // Counts the pixels darker than half of the 0 to 255 lightness scale in a part of one row.
  // Smoothed letter edges lighter than that are left out.
  auto darkPixels = [&](int row, int x0, int x1) {
    int n = 0;
    for (int y = view_->LineTop(row); y < view_->LineTop(row) + view_->RowHeight; ++y)
      for (int x = x0; x < x1; ++x)
        if (image.pixelColor(x, y).lightness() < 128) ++n;
    return n;
  };
  const TViewColumn* name = view_->Column(0);
  // The limit of 20 is far below what eight W's fill, so the check does not depend on the exact
  // font. The empty row below must give 0, which shows that the count sees text and not a
  // background or a grid line.
  EXPECT_GT(darkPixels(0, name->x(), name->x() + name->width()), 20);
  EXPECT_EQ(darkPixels(1, name->x(), name->x() + name->width()), 0);
  // Cells are drawn from 4 pixels inside the panel.
  EXPECT_EQ(darkPixels(0, 0, 4), 0);
}

TEST_F(GridView, SeparatorLineIsARuleAcrossTheRow) {
  Fill({Line("a", "1", "", "")});
  view_->AddSeparatorLine();
  view_->show();
  const QImage image = view_->RowArea()->grab().toImage();
  const int mid = view_->LineTop(1) + view_->RowHeight / 2;
  // The sample is taken to the right of the text, so the rule must run over the full width. The
  // next check finds white near the top of the same row, so it is a thin rule and not a filled
  // row.
  EXPECT_EQ(image.pixelColor(image.width() - 3, mid), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(image.width() - 3, view_->LineTop(1) + 1), QColor(Qt::white));
}

TEST_F(GridView, LineAccessorsAndOutOfRangeValues) {
  Fill({Line("a", "1", "", ""), Line("b", "2", "", "")});
  EXPECT_EQ(view_->LineCount(), 2);
  EXPECT_EQ(view_->LineFp(1), 102);
  // Reading a line or column that does not exist is allowed and gives a neutral value: -1 for the
  // fp, an empty text or 0 for the flags.
  EXPECT_EQ(view_->LineFp(2), -1);
  EXPECT_EQ(view_->LineFp(-1), -1);
  EXPECT_EQ(view_->LineText(5), "");
  EXPECT_EQ(view_->LineFlags(7), 0);
  EXPECT_EQ(view_->Cell(9, 0), "");
  EXPECT_EQ(view_->Cell(0, 9), "");
  EXPECT_TRUE(view_->SetLineTag(0, 77));
  EXPECT_EQ(view_->LineTag(0), 77);
  // Both flag calls return the flags from before the change: first 0, then 0x10. After them the
  // line holds 0x10 | 0x20 = 0x30.
  EXPECT_EQ(view_->SetLineFlags(0, 0x10), 0);
  EXPECT_EQ(view_->AddLineFlags(0, 0x20), 0x10);
  EXPECT_TRUE(view_->LineHasFlags(0, 0x30));
  // All the bits asked for must be set. 0x31 also asks for 0x01, which the line lacks.
  EXPECT_FALSE(view_->LineHasFlags(0, 0x31));
  // A missing line gives false even for an empty mask, which asks for no bits at all.
  EXPECT_FALSE(view_->LineHasFlags(5, 0));
}

TEST_F(GridView, SetLineKeepsFpAndDoesNothingWhileLinesAreFrozen) {
  Fill({Line("a", "1", "", "")});
  int changed = 0;
  view_->OnListChanged = [&](TView*) { ++changed; };
  // KeepLineFp in place of an fp replaces the text and leaves the line's 101 as it was.
  EXPECT_EQ(view_->SetLine(0, Line("x", "9", "", ""), KeepLineFp), 1);
  EXPECT_EQ(view_->LineFp(0), 101);
  EXPECT_EQ(view_->Cell(0, 0), "x");
  EXPECT_EQ(changed, 1);
  view_->LinesFrozen = true;
  // A frozen list returns the same 1 as a real write, so a caller cannot tell from the result
  // whether the line changed. Neither the text nor the fp 5 is taken, and no event fires.
  EXPECT_EQ(view_->SetLine(0, Line("y", "9", "", ""), 5), 1);
  EXPECT_EQ(view_->SetLineNoRefresh(0, Line("z", "9", "", ""), 5), 1);
  EXPECT_EQ(view_->Cell(0, 0), "x");
  EXPECT_EQ(view_->LineFp(0), 101);
  EXPECT_EQ(changed, 1);
}

TEST_F(GridView, CellValues) {
  // The cells below use a decimal comma, so the format is fixed rather than left to the machine's
  // settings.
  FixedFormat format(',');
  Fill({Line("a", "2,5", "17.05.2024", "1:30"), Line("b", "x", "31.02.2024", ""),
        Line("c", "-2,5", "", "2:45")});
  // Halves are rounded away from zero: 2,5 gives 3 and -2,5 gives -3. The column widths differ
  // here, as they round halves to even.
  EXPECT_EQ(view_->CellInt(0, 1), 3);
  EXPECT_EQ(view_->CellInt(2, 1), -3);
  // Text that is not a number counts as 0.
  EXPECT_EQ(view_->CellInt(1, 1), 0);
  EXPECT_DOUBLE_EQ(view_->CellFloat(0, 1), 2.5);
  EXPECT_DOUBLE_EQ(view_->CellFloat(0, -1), 0);
  // Three outcomes have to be kept apart: a positive day number for a real date, -1 for an
  // impossible one such as 31 February, and 0 for an empty cell.
  EXPECT_GT(view_->CellDay(0, 2), 0);
  EXPECT_EQ(view_->CellDay(1, 2), -1);
  EXPECT_EQ(view_->CellDay(2, 2), 0);
  // Hours are given as a decimal number: 1:30 is 1 + 30/60 = 1.5 and 2:45 is 2.75.
  EXPECT_DOUBLE_EQ(view_->CellHours(0, 3), 1.5);
  EXPECT_DOUBLE_EQ(view_->CellHours(2, 3), 2.75);
}

TEST_F(GridView, AppendToCellAndCellArithmetic) {
  FixedFormat format(',');
  Fill({Line("", "3", "", ""), Line("3 kg", "4", "", "")});
  std::string result;
  // An empty cell takes the text without the separator, which is put in only between an existing
  // text and the new one. The result is the whole new cell text.
  EXPECT_TRUE(view_->AppendToCell("7 kg", ", ", 0, 0, result));
  EXPECT_EQ(result, "7 kg");
  EXPECT_TRUE(view_->AppendToCell("7 kg", ", ", 1, 0, result));
  EXPECT_EQ(result, "3 kg, 7 kg");
  EXPECT_EQ(view_->Cell(1, 0), "3 kg, 7 kg");
  EXPECT_FALSE(view_->AppendToCell("x", ",", 5, 0, result));
  EXPECT_EQ(result, "");
  // The new cell value is returned, 3 + 4 = 7.
  EXPECT_EQ(view_->AddToInt(0, 1, 4), 7);
  // 4 + 0.5 = 4.5 is returned and written back with the decimal comma, as "4,5", although the
  // column is an integer one.
  EXPECT_DOUBLE_EQ(view_->AddToFloat(1, 1, 0.5, 1), 4.5);
  EXPECT_EQ(view_->Cell(1, 1), "4,5");
}

TEST_F(GridView, LoadTabTextAndCopyFromList) {
  // The first line gives two columns, but each line below has three fields. The extra last field
  // is the fp, so "b" gets fp 12.
  view_->LoadTabText("AS0510Name\tIS0608Amount\r\na\t1\t11\r\nb\t2\t12\r\n", true, true);
  ASSERT_EQ(view_->ColumnCount(), 2);
  ASSERT_EQ(view_->LineCount(), 2);
  EXPECT_EQ(view_->Cell(1, 1), "2");
  EXPECT_EQ(view_->LineFp(1), 12);

  TStrFpList other;
  other.SetHeader("AS0510Other");
  other.AddLine("p", 5);
  other.AddLine("q", 6);
  other.SelectLine(1);
  view_->CopyFromList(other);
  ASSERT_EQ(view_->ColumnCount(), 1);
  EXPECT_EQ(view_->ColumnTitle(0), "Other");
  ASSERT_EQ(view_->LineCount(), 4);
  EXPECT_EQ(view_->LineText(3), "q");
  EXPECT_TRUE(view_->IsSelected(3));
}

TEST_F(GridView, ClearLinesKeepsColumnsAndClearAllDropsThem) {
  Fill({Line("a", "1", "", "")});
  view_->LinkAddAlternativeView("View 2");
  // The same name a second time is not added again, so the list keeps one entry.
  view_->LinkAddAlternativeView("View 2");
  EXPECT_EQ(view_->AlternativeViews().size(), 1u);
  int listChanged = 0, selChanged = 0;
  view_->OnListChanged = [&](TView*) { ++listChanged; };
  view_->OnListSelChanged = [&](TView*) { ++selChanged; };
  // Both events fire once, although no line was selected before the clearing. The alternative
  // views and the columns are left for ClearAll.
  view_->ClearLines();
  EXPECT_EQ(view_->LineCount(), 0);
  EXPECT_EQ(view_->ColumnCount(), 4);
  EXPECT_EQ(listChanged, 1);
  EXPECT_EQ(selChanged, 1);
  view_->ClearAll();
  EXPECT_EQ(view_->ColumnCount(), 0);
  EXPECT_EQ(view_->PanelCount, 0);
  EXPECT_TRUE(view_->AlternativeViews().empty());
}

TEST_F(GridView, HeldUpdatesFireTheEventsOnceOnRelease) {
  view_->show();
  int listChanged = 0, selChanged = 0;
  view_->OnListChanged = [&](TView*) { ++listChanged; };
  view_->OnListSelChanged = [&](TView*) { ++selChanged; };
  view_->HoldUpdates();
  // Fifty separate changes and a SelectAll are made while the updates are held. Without the hold,
  // each would be reported on its own.
  for (int i = 0; i < 50; ++i) view_->AddLine(Line("x", "1", "", ""), i + 1);
  view_->SelectAll();
  EXPECT_EQ(listChanged, 0);
  EXPECT_EQ(selChanged, 0);
  view_->ReleaseUpdates();
  EXPECT_EQ(listChanged, 1);
  EXPECT_EQ(selChanged, 1);
  // The range of the scroll bar is brought up to date by the release too. It ends where the last
  // page is full: with 12 visible rows, for example, the maximum is 38.
  EXPECT_EQ(view_->ScrollBar()->maximum(), 50 - view_->VisibleRows);
}

TEST_F(GridView, DeleteLineFiresSelectionChangedOnlyForASelectedLine) {
  Fill({Line("a", "1", "", ""), Line("b", "2", "", ""), Line("c", "3", "", "")});
  std::vector<std::string> events;
  view_->OnListChanged = [&](TView*) { events.push_back("list"); };
  view_->OnListSelChanged = [&](TView*) { events.push_back("sel"); };
  view_->SelectLine(2);
  // SelectLine has itself fired a selection event, so the record is emptied before the deletion
  // under test.
  events.clear();
  EXPECT_TRUE(view_->DeleteLine(0));
  // The selection is still the same line "c", just one place higher, so only the list change is
  // reported.
  EXPECT_EQ(events, (std::vector<std::string>{"list"}));
  EXPECT_EQ(view_->CurrentLineNr, 1);  // the current line moved up with its line
  events.clear();
  EXPECT_TRUE(view_->DeleteLine(1));
  // When the selected line goes, the selection event comes before the list event. A handler for
  // the first must not expect that the second has already run.
  EXPECT_EQ(events, (std::vector<std::string>{"sel", "list"}));
  EXPECT_EQ(view_->CurrentLineNr, -1);
  EXPECT_FALSE(view_->DeleteLine(5));
}

// ---------------------------------------------------------------------------
// Sorting by header clicks

TEST_F(GridView, HeaderClickSortsTextNumberAndDateColumnsBothWays) {
  Fill({Line("pear", "10", "01.02.2024", "1:30"), Line("Apple", "9", "15.01.2023", "0:45"),
        Line("fig", "100", "31.12.2023", "10:00"), Line("banana", "-1", "01.01.2024", "2:00")});
  view_->show();
  // The click lands well inside the panel, away from the right edge, where a press starts a column
  // resize instead of a sort.
  QTest::mouseClick(view_->Column(0), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Apple", "banana", "fig", "pear"}));
  EXPECT_TRUE(view_->Column(0)->Bold());
  EXPECT_TRUE(view_->Column(0)->Ascending);
  // A second click on the same column turns the order around.
  QTest::mouseClick(view_->Column(0), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"pear", "fig", "banana", "Apple"}));
  EXPECT_FALSE(view_->Column(0)->Ascending);

  // A click on another column starts in ascending order again and takes over the bold caption, so
  // one column at a time is marked as sorted.
  QTest::mouseClick(view_->Column(1), Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
  // The order is by number. As text, "10" and "100" would come before "9".
  EXPECT_EQ(Column(1), (std::vector<std::string>{"-1", "9", "10", "100"}));
  EXPECT_FALSE(view_->Column(0)->Bold());
  EXPECT_TRUE(view_->Column(1)->Bold());

  QTest::mouseClick(view_->Column(2), Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
  // The order is by day. As text, "01.01.2024" would come before "15.01.2023".
  EXPECT_EQ(Column(2), (std::vector<std::string>{"15.01.2023", "31.12.2023", "01.01.2024", "01.02.2024"}));
  QTest::mouseClick(view_->Column(2), Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"01.02.2024", "01.01.2024", "31.12.2023", "15.01.2023"}));

  view_->SortByColumn(3, true);
  // The order is by time. As text, "10:00" would come before "2:00".
  EXPECT_EQ(Column(3), (std::vector<std::string>{"0:45", "1:30", "2:00", "10:00"}));
}

TEST_F(GridView, SortIsStableForEqualKeys) {
  std::vector<std::string> lines;
  // The remainder of i by 3 gives three amounts with 20 lines each, for example n0, n3, n6 and so
  // on for amount 0.
  for (int i = 0; i < 60; ++i) lines.push_back(Line("n" + std::to_string(i), std::to_string(i % 3), "", ""));
  Fill(lines);
  view_->SortByColumn(1, true);
  // Within each amount the names keep their former order.
  std::vector<std::string> expected;
  for (int group = 0; group < 3; ++group)
    for (int i = group; i < 60; i += 3) expected.push_back("n" + std::to_string(i));
  EXPECT_EQ(Column(0), expected);
  // Descending order turns the groups around but not the lines within them: group 2 still begins
  // with n2. Sorting upwards and then reversing the list would put n59 first and fail here.
  view_->SortByColumn(1, false);
  expected.clear();
  for (int group = 2; group >= 0; --group)
    for (int i = group; i < 60; i += 3) expected.push_back("n" + std::to_string(i));
  EXPECT_EQ(Column(0), expected);
}

TEST_F(GridView, SortLeavesHeadAndFootLinesAndKeepsTheSelectedLineCurrent) {
  Fill({Line("head", "", "", ""), Line("c", "3", "", ""), Line("a", "1", "", ""), Line("b", "2", "", ""),
        Line("sum", "6", "", "")});
  // One line at each end is kept out of the sort. "head" is the one that shows it, since by its
  // text it would land after "c".
  view_->Lines().HeadLines = 1;
  view_->Lines().FootLines = 1;
  // Line "a" is selected at position 2 and moves to 1. The current line must follow its text and
  // not stay at the old number.
  view_->SelectLine(2);  // "a"
  view_->ToggleSortColumn(0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"head", "a", "b", "c", "sum"}));
  EXPECT_EQ(view_->CurrentLineNr, 1);
  EXPECT_EQ(view_->CurrentLineText(), Line("a", "1", "", ""));
  EXPECT_TRUE(view_->IsFootLine(4));
  // The head line counts as well, so IsFootLine is true at both fixed ends and false for a line
  // that takes part in the sort.
  EXPECT_TRUE(view_->IsFootLine(0));
  EXPECT_FALSE(view_->IsFootLine(2));
  EXPECT_TRUE(view_->LastLineIsFoot());
}

// ---------------------------------------------------------------------------
// Mouse selection

TEST_F(GridView, PlainClickSelectsOneLineAndFiresClickedWithItsFp) {
  Fill({Line("a", "1", "", ""), Line("b", "2", "", ""), Line("c", "3", "", "")});
  view_->show();
  std::vector<std::pair<int, int>> clicks;
  std::vector<std::string> order;
  // The two callbacks note their names in one shared list, which proves that the owner is told
  // before the event handler.
  view_->OwnerListClicked = [&](TView*, int line, int fp) {
    order.push_back("owner");
    clicks.emplace_back(line, fp);
  };
  view_->OnListClicked = [&](TView*, int, int) { order.push_back("event"); };
  Click(1);
  EXPECT_EQ(Selected(), (std::vector<int>{1}));
  EXPECT_EQ(view_->CurrentLineNr, 1);
  EXPECT_EQ(view_->CurrentFp(), 102);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], std::make_pair(1, 102));
  EXPECT_EQ(order, (std::vector<std::string>{"owner", "event"}));
  // A plain click replaces the earlier selection instead of adding to it.
  Click(2);
  EXPECT_EQ(Selected(), (std::vector<int>{2}));
}

TEST_F(GridView, ShiftClickSelectsARangeAndCtrlClickTogglesWithoutClickedEvents) {
  Fill({Line("a", "1", "", ""), Line("b", "2", "", ""), Line("c", "3", "", ""), Line("d", "4", "", "")});
  view_->show();
  int clicked = 0;
  view_->OnListClicked = [&](TView*, int, int) { ++clicked; };
  Click(1);
  EXPECT_EQ(clicked, 1);
  Click(3, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(view_->CurrentLineNr, 1);
  Click(2, Qt::ControlModifier);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
  Click(0, Qt::ControlModifier);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 3}));
  // The count is still 1 from the plain click: the Shift click and both Ctrl clicks changed the
  // selection without a clicked event.
  EXPECT_EQ(clicked, 1);
}

TEST_F(GridView, DoubleClickFiresDoubleClickedAndClickBelowTheLinesDoesNothing) {
  Fill({Line("a", "1", "", ""), Line("b", "2", "", "")});
  view_->show();
  std::vector<std::pair<int, int>> doubles;
  view_->OnListDoubleClicked = [&](TView*, int line, int fp) { doubles.emplace_back(line, fp); };
  // A double click is a press (which selects the line) and the double-click press.
  Click(1);
  QTest::mouseDClick(view_->RowArea(), Qt::LeftButton, Qt::NoModifier, RowPoint(1));
  ASSERT_EQ(doubles.size(), 1u);
  EXPECT_EQ(doubles[0], std::make_pair(1, 102));
  Click(5);  // below the last line
  EXPECT_EQ(Selected(), (std::vector<int>{1}));
}

TEST_F(GridView, DraggingSelectsFromTheCurrentLine) {
  Fill({Line("a", "1", "", ""), Line("b", "2", "", ""), Line("c", "3", "", ""), Line("d", "4", "", "")});
  view_->show();
  int selChanged = 0;
  view_->OnListSelChanged = [&](TView*) { ++selChanged; };
  QWidget* area = view_->RowArea();
  QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, RowPoint(1));
  // The move is built by hand so that it reports the left button as held, which tells a drag from
  // mere hovering.
  QMouseEvent move(QEvent::MouseMove, RowPoint(3), area->mapToGlobal(RowPoint(3)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &move);
  QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, RowPoint(3));
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(view_->CurrentLineNr, 1);
  EXPECT_FALSE(view_->Dragging);
  // At least two, one for the press and one for the move. The exact number is left open, because
  // further events during a drag do no harm.
  EXPECT_GE(selChanged, 2);
}

TEST_F(GridView, RightClickReportsTheLineAndSelectsIt) {
  Fill({Line("a", "1", "", ""), Line("b", "2", "", "")});
  view_->show();
  // Start values that differ from the -1 used for "no line", so a callback that did not run would
  // be noticed.
  int line = -5, fp = -5;
  view_->OnRowRightClick = [&](TView*, int l, int, int, int f) {
    line = l;
    fp = f;
  };
  QTest::mouseClick(view_->RowArea(), Qt::RightButton, Qt::NoModifier, RowPoint(1));
  EXPECT_EQ(line, 1);
  EXPECT_EQ(fp, 102);
  EXPECT_EQ(Selected(), (std::vector<int>{1}));
}

// ---------------------------------------------------------------------------
// Keyboard

TEST_F(GridView, ArrowKeysMoveTheSelectionAndStopAtTheEnds) {
  Fill({Line("a", "1", "", ""), Line("b", "2", "", ""), Line("c", "3", "", "")});
  view_->show();
  std::vector<int> clicked;
  view_->OnListClicked = [&](TView*, int l, int) { clicked.push_back(l); };
  view_->SelectLine(0);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  EXPECT_EQ(Selected(), (std::vector<int>{2}));
  Key(Qt::Key_Down);  // on the last line: nothing
  EXPECT_EQ(Selected(), (std::vector<int>{2}));
  // The list starts with 1, so SelectLine(0) fired no clicked event, and neither did the Down key
  // on the last line.
  EXPECT_EQ(clicked, (std::vector<int>{1, 2}));
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);  // on line 0: line 0 again, clicked again
  EXPECT_EQ(Selected(), (std::vector<int>{0}));
  EXPECT_EQ(clicked, (std::vector<int>{1, 2, 1, 0, 0}));
}

TEST_F(GridView, DownKeyScrollsWhenTheLinePassesTheLastVisibleRow) {
  std::vector<std::string> lines;
  for (int i = 0; i < 100; ++i) lines.push_back(Line("l" + std::to_string(i), "1", "", ""));
  Fill(lines);
  view_->show();
  // The last visible line is read from the view, because the number of rows that fit depends on
  // the font.
  const int last = view_->LastVisibleLine;
  view_->SelectLine(last);
  EXPECT_EQ(view_->TopLine, 0);
  Key(Qt::Key_Down);
  EXPECT_EQ(view_->CurrentLineNr, last + 1);
  // The view moves by a single line, just enough to bring the new line into sight, and the scroll
  // bar follows.
  EXPECT_EQ(view_->TopLine, 1);
  EXPECT_EQ(view_->ScrollBar()->value(), 1);
  int y = 0;
  EXPECT_TRUE(view_->LineTopPixel(last + 1, y));
}

TEST_F(GridView, EnterOnOneSelectedLineFiresDoubleClickedAndCtrlATogglesAll) {
  Fill({Line("a", "1", "", ""), Line("b", "2", "", "")});
  view_->show();
  int doubles = 0;
  view_->OnListDoubleClicked = [&](TView*, int line, int fp) {
    EXPECT_EQ(line, 1);
    EXPECT_EQ(fp, 102);
    ++doubles;
  };
  Key(Qt::Key_Return);  // nothing selected: nothing
  EXPECT_EQ(doubles, 0);
  view_->SelectLine(1);
  Key(Qt::Key_Return);
  EXPECT_EQ(doubles, 1);
  // The first Ctrl+A selects all the lines. With all of them selected, the second one clears the
  // selection and the current line with it.
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(view_->CurrentLineNr, -1);
}

TEST_F(GridView, UnconsumedKeysReachTheHostingWidget) {
  Fill({Line("a", "1", "", "")});
  int key = Qt::Key_F4;
  // KeyDown takes the key by reference and sets it to 0 when it has used it. F4 comes back
  // unchanged, which leaves it for the hosting widget.
  view_->KeyDown(key, Qt::NoModifier);
  EXPECT_EQ(key, Qt::Key_F4);
  key = Qt::Key_Down;
  view_->KeyDown(key, Qt::NoModifier);
  EXPECT_EQ(key, 0);
}

// ---------------------------------------------------------------------------
// Selection operations

TEST_F(GridView, SelectionOperationsAndIterators) {
  Fill({Line("a", "1", "", ""), Line("b", "2", "", ""), Line("c", "3", "", ""), Line("d", "4", "", "")});
  // With nothing selected, all the lines are counted, so an operation on "the selection" then
  // covers the whole list.
  EXPECT_EQ(view_->SelectedOrAllCount(), 4);
  view_->AddToSelection(2);
  EXPECT_EQ(view_->CurrentLineNr, 2);  // the only selected line becomes current
  view_->AddToSelection(0);
  EXPECT_EQ(view_->CurrentLineNr, 2);
  EXPECT_EQ(view_->SelectedCount(), 2);
  EXPECT_EQ(view_->SelectedFpsText(), "101,103");
  int row = -1, fp = 0;
  std::vector<int> fps;
  while (view_->NextSelectedFp(row, fp)) fps.push_back(fp);
  EXPECT_EQ(fps, (std::vector<int>{101, 103}));
  view_->RemoveFromSelection(0);
  view_->ToggleSelected(3);
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3}));
  // While the lock is on, none of the three calls below may change anything. Without it,
  // UnselectAll would empty the selection.
  view_->SelectionLocked = true;
  view_->UnselectAll();
  view_->SelectAll();
  view_->AddToSelection(0);
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3}));
  view_->SelectionLocked = false;
  view_->UnselectAll();
  // The result is the number of lines selected, just as DeleteFpsText below returns the number
  // deleted.
  EXPECT_EQ(view_->SelectFpsText("102,104"), 2);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
  EXPECT_EQ(view_->DeleteFpsText("102"), 1);
  EXPECT_EQ(view_->LineCount(), 3);
  view_->UnselectAll();
  // The row must go back to -1, or the walk would begin after the line where the former one
  // stopped. With nothing selected, NextSelectedOrAnyFp visits all three remaining lines.
  row = -1;
  int n = 0;
  while (view_->NextSelectedOrAnyFp(row, fp)) ++n;
  EXPECT_EQ(n, 3);
}

TEST_F(GridView, SelectFpSelectsAndClicksTheFirstLineWithThatFp) {
  Fill({Line("a", "1", "", ""), Line("b", "2", "", "")});
  int clicked = -1;
  view_->OnListClicked = [&](TView*, int line, int) { clicked = line; };
  // Neither 0 nor an unknown fp finds a line. The result is -1 and the selection stays as it was.
  EXPECT_EQ(view_->SelectFp(0), -1);
  EXPECT_EQ(view_->SelectFp(999), -1);
  EXPECT_TRUE(Selected().empty());
  // The line number is returned, and the clicked event fires as it would for a real click.
  EXPECT_EQ(view_->SelectFp(102), 1);
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(Selected(), (std::vector<int>{1}));
  int line = -1;
  // " A " finds "a", so spaces around the text and its case are ignored.
  EXPECT_TRUE(view_->FindCellText(" A ", 0, line));
  EXPECT_EQ(line, 0);
  EXPECT_FALSE(view_->FindFp(5, line));
  EXPECT_EQ(line, -1);
}

TEST_F(GridView, SelectAndScrollToPutsTheLineAtTheTop) {
  std::vector<std::string> lines;
  for (int i = 0; i < 100; ++i) lines.push_back(Line("l" + std::to_string(i), "1", "", ""));
  Fill(lines);
  view_->show();
  view_->SelectAndScrollTo(40);
  EXPECT_EQ(view_->TopLine, 40);
  EXPECT_EQ(view_->ScrollBar()->value(), 40);
  EXPECT_EQ(view_->CurrentLineNr, 40);
  view_->SelectAndScrollTo(99);  // the rows stay full
  EXPECT_EQ(view_->TopLine, 100 - view_->VisibleRows);
  view_->ReleaseUpdatesToTop();
  EXPECT_EQ(view_->TopLine, 0);
  EXPECT_EQ(view_->CurrentLineNr, -1);
}

// ---------------------------------------------------------------------------
// Scrolling and geometry

TEST_F(GridView, ScrollingMovesTheTopLineWithinTheRange) {
  std::vector<std::string> lines;
  for (int i = 0; i < 50; ++i) lines.push_back(Line("l" + std::to_string(i), "1", "", ""));
  Fill(lines);
  view_->show();
  const int visible = view_->VisibleRows;
  ASSERT_GT(visible, 3);
  // Only whole rows count. A row cut off by the lower edge is left out by the integer division.
  EXPECT_EQ(view_->VisibleRows, view_->RowArea()->height() / view_->RowHeight);
  // The scroll calls return how many lines the view really moved, which is 0 at the top.
  EXPECT_EQ(view_->ScrollUpOne(), 0);
  EXPECT_EQ(view_->ScrollDownOne(), 1);
  EXPECT_EQ(view_->TopLine, 1);
  EXPECT_EQ(view_->LastVisibleLine, visible);
  // The move stops at the end of the range. With 12 visible rows it goes from 1 to 38, so 37 is
  // returned and not 1000.
  EXPECT_EQ(view_->ScrollDownBy(1000), 50 - visible - 1);
  EXPECT_EQ(view_->TopLine, 50 - visible);
  EXPECT_EQ(view_->ScrollUpBy(3), 3);
  // The scroll bar's page step moves a page.
  view_->ScrollToTop();
  view_->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(view_->TopLine, visible);
  EXPECT_EQ(view_->ScrollBar()->value(), visible);
  view_->ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(view_->TopLine, 50 - visible);
  view_->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(view_->TopLine, 50 - visible - 1);
  // Geometry follows the top line.
  int line = -1;
  // Box points are measured from the row area, so a y just past one row height lies in the second
  // row. LineAtPoint below is measured from the view and has the header height on top.
  EXPECT_TRUE(view_->LineAtBoxPoint(5, view_->RowHeight + 2, line));
  EXPECT_EQ(line, view_->TopLine + 1);
  EXPECT_TRUE(view_->LineAtPoint(5, view_->HeaderHeight + 2, line));
  EXPECT_EQ(line, view_->TopLine);
  EXPECT_FALSE(view_->LineAtBoxPoint(-1, 2, line));
  int col = -1;
  EXPECT_TRUE(view_->ColumnAtX(view_->Column(1)->x(), col));
  EXPECT_EQ(col, 0);  // edges belong to the first column that spans them
  EXPECT_TRUE(view_->ColumnAtX(view_->Column(1)->x() + 1, col));
  EXPECT_EQ(col, 1);
}

TEST_F(GridView, ScrolledRowsPaintTheLinesBelowTheTop) {
  std::vector<std::string> lines;
  for (int i = 0; i < 60; ++i) lines.push_back(Line("l" + std::to_string(i), "1", "", ""));
  Fill(lines);
  view_->show();
  view_->SelectLine(4);
  view_->ScrollDownOne();
  view_->ScrollDownOne();
  // Line 4 is now the third row: blue there.
  const QImage image = view_->RowArea()->grab().toImage();
  EXPECT_EQ(image.pixelColor(image.width() - 3, 2 * view_->RowHeight + 1), QColor(1, 147, 254));
  EXPECT_EQ(image.pixelColor(image.width() - 3, 1 * view_->RowHeight + 1), QColor(Qt::white));
}

TEST_F(GridView, ColumnResizeByDraggingTheRightEdge) {
  view_->show();
  TViewColumn* first = view_->Column(0);
  TViewColumn* second = view_->Column(1);
  const int w0 = first->width();
  const int w1 = second->width();
  // The last pixel inside the panel, where a press takes hold of the column's edge.
  const QPoint edge(w0 - 1, 5);
  QMouseEvent hover(QEvent::MouseMove, edge, first->mapToGlobal(edge), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  // A move without a button comes first, as with a real mouse, and must already show the split
  // cursor.
  QApplication::sendEvent(first, &hover);
  EXPECT_TRUE(first->SplitCursorShowing());
  QTest::mousePress(first, Qt::LeftButton, Qt::NoModifier, edge);
  const QPoint to(w0 - 21, 5);
  QMouseEvent drag(QEvent::MouseMove, to, first->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(first, &drag);
  QTest::mouseRelease(first, Qt::LeftButton, Qt::NoModifier, to);
  // The new width is the pointer's x, w0 - 21, and not the old width less the 20 pixels moved.
  EXPECT_EQ(first->width(), w0 - 21);
  EXPECT_EQ(second->x(), w0 - 21);
  // The neighbour takes up the freed 21 pixels, so its right edge and all the columns after it
  // stay where they were.
  EXPECT_EQ(second->width(), w1 + 21);
  // A resize is not a sort.
  EXPECT_FALSE(first->Bold());
}

// ---------------------------------------------------------------------------
// The link's view interface

TEST_F(GridView, LinkInterfaceTakesColumnWidthsFromTheLineStore) {
  view_->show();
  // The calls go through the base type, so they use just what the link can see of the view.
  TLinkView& link = *view_;
  link.LinkHoldUpdates();
  link.LinkClearLinesAndColumns();
  EXPECT_EQ(view_->ColumnCount(), 0);
  link.LinkSetHeader("AS0510Name\r\nIS0608Amount");
  link.LinkLines().AddLine("a\r\n1", 1);
  // The width is set in the line store, in characters, after the header gave 10. The panels take
  // it over at the release: 20 x 7.41 = 148.2, so 148 pixels.
  link.LinkLines().SetColumnWidth(0, 20);
  link.LinkReleaseUpdates();
  EXPECT_EQ(view_->Column(0)->NaturalWidth, static_cast<int>(std::nearbyint(20 * 7.41)));
  EXPECT_EQ(view_->Column(0)->width(), view_->Column(0)->NaturalWidth);
  EXPECT_EQ(view_->Column(1)->x(), view_->Column(0)->width());
  EXPECT_EQ(link.LinkPixelWidth(), view_->RowArea()->width());
  EXPECT_GT(link.LinkTextPixelWidth("abcdef12345"), 20);
  EXPECT_TRUE(link.LinkFitOnFirstLoad());
  link.LinkSetFitOnFirstLoad(false);
  EXPECT_FALSE(view_->FitOnFirstLoad);
  // LinkViewCtl gives access to the view's own data and not to a copy, so the value written here
  // is read back from ViewCtl.
  link.LinkViewCtl().OversiktNr = 3;
  EXPECT_EQ(view_->ViewCtl.OversiktNr, 3);
}

TEST_F(GridView, TakeListShowsAnotherListWithoutCopying) {
  auto list = std::make_unique<TStrFpList>();
  list->SetHeader("AS0510Word\r\nIS0608Count");
  list->AddLine("x\r\n1", 7);
  // The address is noted before the move, which leaves list empty. Finding the same address in the
  // view proves that the lines were not copied.
  const TStrFpList* raw = list.get();
  // The view's former list is handed back to the caller, still with the four columns from SetUp.
  auto old = view_->TakeList(std::move(list));
  EXPECT_EQ(&view_->Lines(), raw);
  EXPECT_EQ(view_->ColumnCount(), 2);
  EXPECT_EQ(view_->ColumnTitle(1), "Count");
  EXPECT_EQ(view_->LineFp(0), 7);
  EXPECT_EQ(old->ColumnCount(), 4);
}

}  // namespace
