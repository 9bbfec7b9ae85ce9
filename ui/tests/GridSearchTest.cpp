// The grid's column search, sums, in-cell editing and exports (clipboard,
// CSV, printed list), driven through the grid and read back from what it
// shows, puts on the clipboard or writes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>

#include <functional>
#include <string>
#include <vector>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/SmallDialogs.h"
#include "ui/forms/UViewForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

using testsupport::FixedFormat;

using testsupport::WhenModal;

// Joins cells with CR LF between them and none after the last, so an empty last cell still leaves
// its separator: L({"x1", "1", ""}) gives "x1\r\n1\r\n", which is three cells.
std::string L(std::initializer_list<std::string> cells) {
  std::string line;
  bool first = true;
  for (const std::string& c : cells) {
    if (!first) line += "\r\n";
    line += c;
    first = false;
  }
  return line;
}

// Gives each test a fresh grid of its own. The language, the current user and the developer code
// are globals that outlive a test, so whatever a test does to them is undone in TearDown.
class GridTools : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the grid is made, since Qt needs an application object before a widget can be
    // constructed.
    testsupport::TestApp();
    savedLan_ = CurrentLan;
    // The expected captions and messages below are the English ones, such as "Invalid mask" and
    // "Select one and try again".
    CurrentLan = LanEnglish;
    savedUser_ = CurrentUser;
    SetViewDeveloperUserCode("");
    view_ = std::make_unique<TView>();
    view_->resize(600, 300);
  }
  void TearDown() override {
    // The grid goes first, while the work folder still exists. Members are destroyed in reverse
    // order, so without this reset folder_ would be gone before view_.
    view_.reset();
    CurrentLan = savedLan_;
    CurrentUser = savedUser_;
    SetViewDeveloperUserCode("");
  }

  // Line i gets fp 11 + i, so an fp tells where a line stood at first even after a search has
  // moved it: fp 12 is the second line given.
  void Fill(const std::string& header, const std::vector<std::string>& lines) {
    view_->SetHeader(header);
    view_->HoldUpdates();
    for (std::size_t i = 0; i < lines.size(); ++i) view_->AddLine(lines[i], static_cast<int>(11 + i));
    view_->ReleaseUpdates();
  }

  // Reads the column from top to bottom as the lines stand now, so comparing the result also
  // checks their order.
  std::vector<std::string> ColumnCells(int col) const {
    std::vector<std::string> cells;
    for (int row = 0; row < view_->LineCount(); ++row) cells.push_back(view_->Cell(row, col));
    return cells;
  }

  std::vector<int> Selected() const {
    std::vector<int> rows;
    int row = -1;
    while (view_->NextSelected(row)) rows.push_back(row);
    return rows;
  }

  // The middle of a cell in the coordinates of RowArea(), where the clicks are sent. The header
  // panel supplies the horizontal place and LineTop the vertical one, which does not count the
  // header's height.
  QPoint CellPoint(int row, int col) const {
    const TViewColumn* panel = view_->Column(col);
    return QPoint(panel->x() + panel->width() / 2, view_->LineTop(row) + view_->RowHeight / 2);
  }

  std::unique_ptr<TView> view_;
  std::uint16_t savedLan_ = 1;
  TCurrentUser savedUser_{};
  testsupport::TempWorkFolder folder_;
};

// The columns most tests use: 0 is text, 1 is summed as a number, 2 is summed as hours and
// minutes.
const char* const kFruitHeader = "AS1020Name\r\nIS0608Kg\r\nKS0506Hours";

// ---------------------------------------------------------------------------
// Search

TEST_F(GridTools, SearchMovesHitsToTheTopInTheirOrderIgnoringCase) {
  Fill(kFruitHeader, {L({"x1", "1", ""}), L({"AB one", "2", ""}), L({"y", "3", ""}), L({"the ab", "4", ""}),
                      L({"Ab", "5", ""}), L({"z", "6", ""})});
  view_->show();
  EXPECT_EQ(view_->SearchColumnToTop(0, "ab"), 3);
  // Swapping each hit in turn with the next place from the top gives this order. The hits stand at
  // 1, 3 and 4: "AB one" changes with "x1", "the ab" with "x1" again, and "Ab" with "y" or "x1",
  // whichever then stands at 2.
  EXPECT_EQ(ColumnCells(0), (std::vector<std::string>{"AB one", "the ab", "Ab", "x1", "y", "z"}));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(view_->TopLine, 0);
}

TEST_F(GridTools, SearchWithOneHitMakesItCurrentAndFiresClicked) {
  Fill(kFruitHeader, {L({"pear", "1", ""}), L({"apple", "2", ""}), L({"plum", "3", ""})});
  std::vector<std::pair<int, int>> clicks;
  view_->OnListClicked = [&](TView*, int line, int fp) { clicks.emplace_back(line, fp); };
  EXPECT_EQ(view_->SearchColumnToTop(0, "APP"), 1);
  EXPECT_EQ(view_->CurrentLineNr, 0);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], std::make_pair(0, 12));
  // No hits: nothing selected, the order stays.
  EXPECT_EQ(view_->SearchColumnToTop(0, "kiwi"), 0);
  EXPECT_TRUE(Selected().empty());
  // An empty search text finds nothing, although every cell could be said to contain it.
  EXPECT_EQ(view_->SearchColumnToTop(0, ""), 0);
}

TEST_F(GridTools, SearchFindsNonAsciiLettersInEitherCase) {
  Fill(kFruitHeader, {L({"eple", "1", ""}), L({"Blåbær", "2", ""}), L({"BLÅ", "3", ""})});
  // The letters å and Å are different byte pairs in UTF-8, so folding the case of ASCII letters
  // alone would find "Blåbær" and miss "BLÅ".
  EXPECT_EQ(view_->SearchColumnToTop(0, "blå"), 2);
  EXPECT_EQ(ColumnCells(0), (std::vector<std::string>{"Blåbær", "BLÅ", "eple"}));
  view_->AddLine(L({"Café", "4", ""}), 99);
  EXPECT_EQ(view_->SearchColumnToTop(0, "CAFÉ"), 1);
  // An accented letter is not taken for its plain one: "eple" has an e but is no hit, so "Café" is
  // the one line found.
  EXPECT_EQ(view_->SearchColumnToTop(0, "é"), 1);
}

TEST_F(GridTools, WildcardSearchMatchesTheWholeCell) {
  Fill(kFruitHeader, {L({"abc", "1", ""}), L({"", "2", ""}), L({"abcd", "3", ""}), L({"AXC", "4", ""}),
                      L({"zz", "5", ""})});
  EXPECT_EQ(view_->SearchColumnMaskToTop(0, "*"), 4);  // every non-blank cell
  // The mask has to cover the cell from end to end. "abc" and "AXC" fit, while "abcd" has one
  // letter too many, though a plain search for "abc" would find it.
  EXPECT_EQ(view_->SearchColumnMaskToTop(0, "a?c"), 2);
  EXPECT_EQ(ColumnCells(0)[0], "abc");
  EXPECT_EQ(ColumnCells(0)[1], "AXC");
}

TEST_F(GridTools, InvalidMaskIsReportedAndFindsNothing) {
  Fill(kFruitHeader, {L({"abc", "1", ""}), L({"b", "2", ""})});
  view_->SelectLine(1);
  std::string shown;
  // Set up before the search, because the message is modal and the search does not return until
  // the dialog has been answered.
  WhenModal<TMessageForm>([&](TMessageForm* d) {
    shown = d->MessageLabel()->text().toStdString();
    d->done(mrOk);
  });
  // -1 tells a mask that cannot be used from 0, a good search without hits. The line selected
  // beforehand stays selected.
  EXPECT_EQ(view_->SearchColumnMaskToTop(0, "a**"), -1);
  EXPECT_EQ(shown, "Invalid mask");
  EXPECT_EQ(Selected(), (std::vector<int>{1}));
}

TEST_F(GridTools, SearchLinesLooksInEveryCellAndSelectMatchingKeepsTheOrder) {
  Fill(kFruitHeader, {L({"pear", "10", ""}), L({"apple", "20", ""}), L({"plum", "210", ""})});
  // The hit is in the second column: "210" contains "21", and it brings the whole "plum" line to
  // the top.
  EXPECT_EQ(view_->SearchLinesToTop("21"), 1);
  EXPECT_EQ(ColumnCells(0)[0], "plum");
  int selChanged = 0;
  // Attached after the first search, so the count covers the two SelectMatching calls alone.
  view_->OnListSelChanged = [&](TView*) { ++selChanged; };
  // The hit swapped places with the first line.
  EXPECT_EQ(ColumnCells(0), (std::vector<std::string>{"plum", "apple", "pear"}));
  EXPECT_EQ(view_->SelectMatching(0, "P"), 3);
  EXPECT_EQ(ColumnCells(0), (std::vector<std::string>{"plum", "apple", "pear"}));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(view_->SelectMatching(0, "ea"), 1);
  EXPECT_EQ(Selected(), (std::vector<int>{2}));
  // A lower bound: each of the two calls has to report at least once, but how many reports one
  // call makes is left open.
  EXPECT_GE(selChanged, 2);
}

TEST_F(GridTools, RightClickOnAHeaderOpensTheSearchBoxForThatColumn) {
  Fill(kFruitHeader, {L({"pear", "1", ""}), L({"apple", "2", ""}), L({"grape", "3", ""})});
  view_->show();
  std::string caption;
  // The box is modal, so what the user does in it is queued before the click that opens it. The
  // mouseClick below returns once the box is closed.
  WhenModal<TViewColumnSearchBox>([&](TViewColumnSearchBox* box) {
    caption = box->windowTitle().toStdString();
    QTest::keyClicks(box->EText, "ap");
    box->BtnOK->click();
  });
  QTest::mouseClick(view_->Column(0), Qt::RightButton, Qt::NoModifier, QPoint(30, 5));
  EXPECT_EQ(caption, "Search in  Name ");  // the caption of the panel is " Name "
  // The text was typed as "ap"; it is kept in capitals, and the box opened next shows it that way.
  EXPECT_EQ(view_->SearchText, "AP");
  EXPECT_EQ(ColumnCells(0), (std::vector<std::string>{"apple", "grape", "pear"}));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));

  // The box shows the last search; with wildcards the whole cell must match.
  std::string shownText;
  WhenModal<TViewColumnSearchBox>([&](TViewColumnSearchBox* box) {
    shownText = box->EText->text().toStdString();
    // Without wildcards "p*" would be looked for as it is written. With them the cell has to begin
    // with p, which leaves out "apple" and "grape" although both contain one.
    box->EText->setText("p*");
    box->CUseWildcards->setChecked(true);
    box->BtnOK->click();
  });
  QTest::mouseClick(view_->Column(0), Qt::RightButton, Qt::NoModifier, QPoint(30, 5));
  EXPECT_EQ(shownText, "AP");
  EXPECT_EQ(ColumnCells(0)[0], "pear");
  EXPECT_EQ(Selected(), (std::vector<int>{0}));
}

// ---------------------------------------------------------------------------
// Sums

TEST_F(GridTools, ColumnSumOfBodyOrSelectedLinesSkipsHeadAndFootLines) {
  FixedFormat format(',');
  Fill(kFruitHeader, {L({"a", "1,5", "1:30"}), L({"b", "2", "2:45"}), L({"c", "10", "0:15"})});
  view_->AddSumLines();
  ASSERT_EQ(view_->LineCount(), 5);
  // 1,5 + 2 + 10. Were the sum line counted as well, the result would be twice as large.
  EXPECT_DOUBLE_EQ(view_->ColumnSum(1, false), 13.5);
  view_->AddToSelection(0);
  view_->AddToSelection(4);  // the sum line
  EXPECT_DOUBLE_EQ(view_->ColumnSum(1, true), 1.5);
  // Hours sums are returned with the minutes as hundredths, not as a fraction of an hour: 1:30 +
  // 2:45 + 0:15 is 4 h 30 min and comes back as 4.30, not 4.5.
  EXPECT_NEAR(view_->ColumnSum(2, false), 4.30, 1e-9);  // 4 h 30 min
  // A column number outside the grid, on either side, gives 0 instead of an error.
  EXPECT_EQ(view_->ColumnSum(7, false), 0);
  EXPECT_EQ(view_->ColumnSum(-1, false), 0);
}

TEST_F(GridTools, HoursSumShowsHoursAndMinutes) {
  FixedFormat format(',');
  Fill(kFruitHeader, {L({"a", "1", "1:30"}), L({"b", "2", "2:45"})});
  // The minutes carry over at 60: 1:30 + 2:45 is 3 h 75 min, shown as 4:15. The colon stays
  // whatever the decimal separator is, as the second check shows.
  EXPECT_EQ(view_->ColumnSumText(2, false), "4:15");
  FixedFormat dot('.');
  EXPECT_EQ(view_->ColumnSumText(2, false), "4:15");
}

TEST_F(GridTools, NumberSumIsGroupedWithTheSystemSeparators) {
  FixedFormat format(',');
  Fill(kFruitHeader, {L({"a", "1234,5", ""}), L({"b", "1000", ""})});
  EXPECT_EQ(view_->ColumnSumText(1, false), "2 234,50");
  FixedFormat dot('.');
  // The cell still holds "1234,5" with a comma while the system separator is now a point. It is
  // read as the same number; the separator changes how the sum is written.
  EXPECT_EQ(view_->ColumnSumText(1, false), "2 234.50");
}

TEST_F(GridTools, SumButtonShowsTheSumWindow) {
  FixedFormat format(',');
  QWidget form;
  form.resize(700, 400);
  // The sum window is looked up among the children of the form, so the grid has to stand inside
  // one here.
  view_->setParent(&form);
  view_->setGeometry(0, 0, 600, 300);
  Fill(kFruitHeader, {L({"a", "1", "1:30"}), L({"b", "2", "2:45"}), L({"c", "4", "1:00"})});
  form.show();
  view_->AddToSelection(1);
  view_->AddToSelection(2);
  ASSERT_NE(view_->Column(1)->SumButton, nullptr);
  view_->Column(1)->SumButton->click();
  TViewColumnSum* box = form.findChild<TViewColumnSum*>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->windowTitle().toStdString(), "Sum lines Kg");
  EXPECT_EQ(box->LSum->text().toStdString(), "6,00");
  EXPECT_EQ(box->LInfo->text().toStdString(), "(Sum of 2 lines)");
  box->close();
  // With no line selected the sum takes all the lines: 1:30 + 2:45 + 1:00 is 5:15.
  view_->UnselectAll();
  TViewColumnSum* hours = view_->ShowColumnSum(2);
  ASSERT_NE(hours, nullptr);
  EXPECT_EQ(hours->LSum->text().toStdString(), "5:15");
  EXPECT_EQ(hours->LInfo->text().toStdString(), "(Sum of 3 lines)");
  hours->close();
  // Takes the grid out of the form before the form is destroyed at the end of the test. A QWidget
  // deletes its children, and view_ owns the grid too, so it would otherwise be deleted twice.
  view_->setParent(nullptr);
}

// ---------------------------------------------------------------------------
// Selection checks

TEST_F(GridTools, RequireOneSelectedTellsTheUserWhatIsMissing) {
  Fill(kFruitHeader, {L({"a", "1", ""}), L({"b", "2", ""})});
  std::string text, caption;
  // Queues the reply to one dialog. It has to be called anew before each check that is expected to
  // fail, and is left out before those that should pass without asking.
  auto answer = [&] {
    WhenModal<QDialog>([&](QDialog* d) {
      caption = d->windowTitle().toStdString();
      // Keeps the last label that has a text, so labels without one do not overwrite the message.
      for (QLabel* label : d->findChildren<QLabel*>())
        if (!label->text().isEmpty()) text = label->text().toStdString();
      d->done(mrOk);
    });
  };
  answer();
  // The caption holds one wording per language between the ¦ marks, and English picks the second
  // one, "Copy". A caption without marks, as used below, is taken as it is.
  EXPECT_FALSE(view_->RequireOneSelected("¦Kopier¦Copy¦Kopier"));
  EXPECT_EQ(text, "Select one and try again");
  EXPECT_EQ(caption, "Copy");
  view_->SelectAll();
  answer();
  EXPECT_FALSE(view_->RequireOneSelected("Copy"));
  EXPECT_EQ(text, "Select only one and try again");
  // Selecting a single line drops the selection SelectAll made, so exactly one line is left and
  // both checks pass without a dialog.
  view_->SelectLine(1);
  EXPECT_TRUE(view_->RequireOneSelected("Copy"));
  EXPECT_TRUE(view_->RequireSelection("Delete"));
  view_->UnselectAll();
  answer();
  EXPECT_FALSE(view_->RequireSelection("Delete"));
  EXPECT_EQ(text, "Select one or more and try again");
}

// ---------------------------------------------------------------------------
// Cell editing

TEST_F(GridTools, ClickOnAnEditableCellOpensAnEditorAndLeavingItStoresTheText) {
  Fill("CAS1020Name\r\nIS0608Kg", {L({"pear", "1"}), L({"apple", "2"})});
  view_->show();
  view_->activateWindow();
  std::vector<std::string> entered, exits;
  view_->OnEditCellEnter = [&](TView*, int line, int col, const std::string& org) {
    entered.push_back(std::to_string(line) + ":" + std::to_string(col) + ":" + org);
  };
  view_->OnEditCellExit = [&](TView*, int line, int, const std::string& org, std::string& text) {
    exits.push_back(std::to_string(line) + ":" + org + "->" + text);
    // The handler gets the text by reference, and what it leaves there is what the cell stores.
    // The log above is written first, so it shows "fig" while the cell becomes "fig!".
    text += "!";
  };
  QTest::mouseClick(view_->RowArea(), Qt::LeftButton, Qt::NoModifier, CellPoint(0, 0));
  TCellEdit* edit = view_->CellEditor();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Kind, 1);
  ASSERT_NE(edit->TextEdit, nullptr);
  EXPECT_TRUE(edit->TextEdit->isVisible());
  // The editor is placed in the grid's own coordinates, while LineTop counts from the top of the
  // row area, so the header's height is added. To the left it stands 5 pixels inside the column.
  EXPECT_EQ(edit->Top, view_->LineTop(0) + view_->HeaderHeight);
  EXPECT_EQ(edit->Left, view_->Column(0)->x() + 5);
  EXPECT_EQ(entered, (std::vector<std::string>{"0:0:pear"}));
  // Everything is marked first, so that the typed text replaces "pear" and is not added to it.
  edit->TextEdit->selectAll();
  QTest::keyClicks(edit->TextEdit, "fig");
  // Enter moves the editor to the same column of the next line.
  QTest::keyClick(edit->TextEdit, Qt::Key_Return);
  EXPECT_EQ(view_->Cell(0, 0), "fig!");
  EXPECT_EQ(exits, (std::vector<std::string>{"0:pear->fig"}));
  ASSERT_NE(view_->CellEditor(), nullptr);
  EXPECT_EQ(view_->CellEditor()->LineNr, 1);
  // Enter on the last line leaves the editor where it is.
  QTest::keyClick(view_->CellEditor()->TextEdit, Qt::Key_Return);
  ASSERT_NE(view_->CellEditor(), nullptr);
  EXPECT_EQ(view_->CellEditor()->LineNr, 1);
  // A click on a cell that is not editable closes the editor; unchanged
  // text calls no exit handler.
  QTest::mouseClick(view_->RowArea(), Qt::LeftButton, Qt::NoModifier, CellPoint(0, 1));
  EXPECT_EQ(view_->CellEditor(), nullptr);
  EXPECT_EQ(view_->Cell(1, 0), "apple");
  // Still the one call from the first line: "apple" was opened and left without a change, both by
  // Enter and by the click.
  EXPECT_EQ(exits.size(), 1u);
}

TEST_F(GridTools, CheckCellTogglesAtOnce) {
  Fill("CAS0505Ok\r\nAS1020Name", {L({"#N", "a"}), L({"#Y", "b"})});
  view_->show();
  std::vector<std::string> entered;
  // A check cell is toggled before this handler is called, so the handler gets the new text: "#Y"
  // for a cell that held "#N".
  view_->OnEditCellEnter = [&](TView*, int, int, const std::string& text) { entered.push_back(text); };
  QTest::mouseClick(view_->RowArea(), Qt::LeftButton, Qt::NoModifier, CellPoint(0, 0));
  EXPECT_EQ(view_->Cell(0, 0), "#Y");
  ASSERT_NE(view_->CellEditor(), nullptr);
  EXPECT_EQ(view_->CellEditor()->Kind, 3);
  // The editor of a check cell has a text box too, but it stays hidden, as the click itself is the
  // whole edit.
  EXPECT_FALSE(view_->CellEditor()->TextEdit->isVisible());
  QTest::mouseClick(view_->RowArea(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
  EXPECT_EQ(view_->Cell(1, 0), "#N");
  EXPECT_EQ(view_->Cell(0, 0), "#Y");  // the first editor stored its toggled text
  EXPECT_EQ(entered, (std::vector<std::string>{"#Y", "#N"}));
}

TEST_F(GridTools, EditingFollowsEditAllowedAndEditLocked) {
  Fill("CAS1020Name\r\nDF10Date", {L({"pear", "01.02.2024"}), L({"plum", ""})});
  view_->show();
  view_->OnEditCellAllow = [](TView*, int line, int, bool& allow) { allow = line == 1; };
  QTest::mouseClick(view_->RowArea(), Qt::LeftButton, Qt::NoModifier, CellPoint(0, 0));
  EXPECT_EQ(view_->CellEditor(), nullptr);
  QTest::mouseClick(view_->RowArea(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
  EXPECT_NE(view_->CellEditor(), nullptr);
  view_->CloseCellEdit();
  view_->EditLocked = true;
  QTest::mouseClick(view_->RowArea(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
  EXPECT_EQ(view_->CellEditor(), nullptr);
}

TEST_F(GridTools, DateColumnsAreEditedWithADateBox) {
  Fill("AS1020Name\r\nCDF10Date", {L({"pear", "01.02.2024"})});
  view_->show();
  view_->StartCellEdit(0, 1);
  ASSERT_NE(view_->CellEditor(), nullptr);
  EXPECT_EQ(view_->CellEditor()->Kind, 2);
  ASSERT_NE(view_->CellEditor()->DateEdit, nullptr);
  EXPECT_EQ(view_->CellEditor()->DateEdit->text().toStdString(), "01.02.2024");
  // Changes the text in the editor alone; closing the editor is what carries it to the cell.
  view_->CellEditor()->SetText("03.04.2025");
  view_->CloseCellEdit();
  EXPECT_EQ(view_->Cell(0, 1), "03.04.2025");
}

// ---------------------------------------------------------------------------
// Clipboard

TEST_F(GridTools, ClipboardWithoutTitlesCopiesEveryLineWhenNoneIsSelected) {
  FixedFormat format(',');
  Fill("AS1020Name\r\nIS0608Kg\r\nDF10Date\r\nAF02Ok",
       {L({"pear", "1.5", "01-02-2024", "#Y"}), L({"plum", "2", "", "x"})});
  view_->CopyToClipboard(false);
  // Each cell is followed by a tab, the last one too, and lines are parted by CR LF with none at
  // the end. Values are put in the form shown: "1.5" gets the system's comma, the date its points,
  // and "#Y" becomes "Y", while a plain "x" in the same column stays.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            "pear\t1,5\t01.02.2024\tY\t\r\nplum\t2\t\tx\t");
  view_->SelectLine(1);
  // Once a line is selected it is copied alone. The titles keep the blanks around them that the
  // column captions have.
  EXPECT_EQ(view_->ClipboardText(true), " Name \t Kg \t Date \t Ok \t\r\nplum\t2\t\tx\t");
}

TEST_F(GridTools, ClipboardOfTheDeveloperUserCarriesTheFps) {
  Fill("AS1020Name", {L({"pear"}), L({"plum"})});
  // The fp column appears when the current user's code equals the developer code. Both are
  // globals, which TearDown puts back.
  CurrentUser.Code.set("dev1");
  SetViewDeveloperUserCode("dev1");
  // The fp comes after the tab that ends the last cell and has no tab of its own. For another user
  // the same lines end with that tab.
  EXPECT_EQ(view_->ClipboardText(true), " Name \tfp\r\npear\t11\r\nplum\t12");
  SetViewDeveloperUserCode("other");
  EXPECT_EQ(view_->ClipboardText(true), " Name \t\r\npear\t\r\nplum\t");
}

TEST_F(GridTools, ClipboardDropsLeadingBlankLinesAndAnEmptyGridGivesTheTitlesAlone) {
  Fill("AS1020Name\r\nAS1020Other", {L({"", ""}), L({"a", "b"})});
  // The first line has nothing but empty cells and is dropped, so the text starts with the first
  // line that has content.
  EXPECT_EQ(view_->ClipboardText(false), "a\tb\t");
  view_->ClearLines();
  EXPECT_EQ(view_->ClipboardText(true), " Name \t Other \t");
  EXPECT_EQ(view_->ClipboardText(false), "");
}

// ---------------------------------------------------------------------------
// CSV

TEST_F(GridTools, CsvLeavesOutMarkerColumnsAndQuotesTextDateAndHourColumns) {
  Fill("T\r\nO\r\nAS1020Name\r\nIS0608Kg\r\nDF10Date\r\nKS0506Hours",
       {L({"*", "2", "pear", "1,5", "01.02.2024", "1:30"}), L({"", "", "", "", "", ""}),
        L({"", "", "a \"b\", c", "3", "", ""})});
  // The columns T and O are left out with their "*" and "2". Numbers stand without quotes, so
  // "1,5" is written with a point, as its comma would part it into two fields. A quote inside a
  // text is doubled, and unlike on the clipboard the blank line is kept. Each line ends with CR
  // LF, the last one too.
  EXPECT_EQ(view_->CsvText(),
            "\"Name\",Kg,\"Date\",\"Hours\"\r\n"
            "\"pear\",1.5,\"01.02.2024\",\"1:30\"\r\n"
            "\"\",,\"\",\"\"\r\n"
            "\"a \"\"b\"\", c\",3,\"\",\"\"\r\n");
}

TEST_F(GridTools, ExportCsvWritesTheFileInWindows1252) {
  Fill("AS1020Navn\r\nIS0608Kg", {L({"blåbær", "2"})});
  // Without a file name the title makes one in TMP, and the colon, which Windows does not allow in
  // file names, becomes a hyphen: "Fruit: list" is written as "Fruit- list.csv".
  ASSERT_TRUE(view_->ExportCsv("", "Fruit: list"));
  const std::string written = folder_.read("TMP/Fruit- list.csv");
  // The grid holds UTF-8, so å and æ are two bytes each there but one byte each in the file.
  EXPECT_EQ(written, Utf8ToCp1252("\"Navn\",Kg\r\n\"blåbær\",2\r\n"));
  ASSERT_TRUE(view_->ExportCsv("TMP\\other.csv", "x"));
  EXPECT_TRUE(folder_.exists("TMP/other.csv"));
}

// ---------------------------------------------------------------------------
// Spreadsheet and word processor through their hooks

TEST_F(GridTools, ExportsHandTheGridToTheInstalledHooks) {
  Fill("AS1020Name", {L({"pear"})});
  TView* seen = nullptr;
  // The hook is global and this one refers to a local variable of the test, so it must be taken
  // out again before the test ends.
  SetViewSpreadsheetExport([&](TView& v) {
    seen = &v;
    return true;
  });
  EXPECT_TRUE(view_->ExportToSpreadsheet());
  EXPECT_EQ(seen, view_.get());

  TStrFpList list;
  list.SetHeader("AS1020Name");
  list.AddLine("a", 5);
  list.AddLine("b", 6);
  std::string copied;
  // Takes the place of the first hook. A plain list reaches it as a grid with a column for the fps
  // added behind its own, and with all its lines selected.
  SetViewSpreadsheetExport([&](TView& v) {
    EXPECT_EQ(v.ColumnTitle(1), "fp");
    EXPECT_EQ(v.SelectedCount(), 2);
    copied = v.ClipboardText(false);
    return true;
  });
  EXPECT_TRUE(TView::ExportListToSpreadsheet(list));
  // The fp is an ordinary column here, so it has a tab behind it, unlike the fp a developer user
  // gets from ClipboardText.
  EXPECT_EQ(copied, "a\t5\t\r\nb\t6\t");
  SetViewSpreadsheetExport(nullptr);

  int words = 0;
  SetViewWordExport([&](TView&) {
    ++words;
    // The hook's answer is handed back as the result of the export, so false here has to come out
    // of ExportToWord.
    return false;
  });
  EXPECT_FALSE(view_->ExportToWord());
  EXPECT_EQ(words, 1);
  SetViewWordExport(nullptr);
}

// ---------------------------------------------------------------------------
// Printed list

TEST_F(GridTools, PrintListMakesAPreviewOfTheLines) {
  Fill("AS1020Name\r\nIS0608Kg", {L({"pear", "1"}), L({"plum", "2"})});
  // The preview is a child of the grid, which deletes it at the latest with itself. A QPointer
  // turns null if it goes earlier, so the checks do not rest on a stale pointer.
  QPointer<TPrint> print = view_->PrintList("Fruit", false, true);
  ASSERT_FALSE(print.isNull());
  EXPECT_TRUE(print->isVisible());
  EXPECT_EQ(print->Document->Orientation(), TAllBoxOrientation::Landscape);
  EXPECT_EQ(print->parent(), view_.get());
  print->close();
}

}  // namespace

// ---------------------------------------------------------------------------
// An editing grid in its window: the keys a user presses in an edited cell.

namespace {

// The key arrives from a running event loop, as a user's key does, and what
// it sets off is run.
void PressFromTheLoop(QPointer<QWidget> Target, Qt::Key Key) {
  QEventLoop loop;
  QTimer::singleShot(0, [Target, Key] {
    // The press may close the window and destroy the editor with it, so Target is looked at again
    // before the release. As a QPointer it turns null when the widget is gone.
    if (Target) QTest::keyPress(Target, Key);
    if (Target) QTest::keyRelease(Target, Key);
  });
  // Ends the loop after 200 ms, whether or not the key closed anything, which leaves time for
  // timers and queued calls the key has started.
  QTimer::singleShot(200, &loop, &QEventLoop::quit);
  loop.exec();
  QApplication::processEvents();
  // Widgets given to deleteLater are freed here. processEvents alone does not run such deletions,
  // and the tests want to see whether the window is really gone.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

// The grid stands in a real TViewForm here, because Escape, Enter and Tab mean something to the
// window as well as to the cell's editor.
class EditingGridWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    // Has no parent, so the fixture frees it, unless a test closes or deletes it first.
    form = new TViewForm(nullptr);
    form->resize(600, 400);
    TView& view = *form->View;
    view.SetHeader("CAS1020Name\r\nIS0608Kg");
    for (int i = 0; i < 3; ++i) view.AddLine(L({"line" + std::to_string(i), "1"}), 11 + i);
    form->show();
    form->activateWindow();
    QApplication::processEvents();
  }
  // If the window is gone already, the QPointer gives null, and deleting null does nothing.
  void TearDown() override { delete form.data(); }

  // Clicks the name cell of Line and types Text into its editor.
  QPointer<QWidget> TypeInto(int Line, const std::string& Text) {
    TView& view = *form->View;
    const TViewColumn* panel = view.Column(0);
    QTest::mouseClick(view.RowArea(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(panel->x() + panel->width() / 2, view.LineTop(Line) + view.RowHeight / 2));
    TCellEdit* edit = view.CellEditor();
    // Null means that no text editor opened. The tests assert on it before they press a key.
    if (edit == nullptr || edit->TextEdit == nullptr) return nullptr;
    // The old text is marked so that typing replaces it: "line0" becomes "fig", not "line0fig".
    edit->TextEdit->selectAll();
    QTest::keyClicks(edit->TextEdit, QString::fromStdString(Text));
    return edit->TextEdit;
  }

  // A QPointer, because the window may be destroyed in the middle of a test; isNull() then tells
  // so.
  QPointer<TViewForm> form;
  testsupport::TempWorkFolder folder_;
};

}  // namespace

TEST_F(EditingGridWindow, EscapeClosesTheWindowAndLeavesWhatWasTyped) {
  int exits = 0;
  form->View->OnEditCellExit = [&](TView*, int, int, const std::string&, std::string&) { ++exits; };
  int changes = 0;
  form->View->OnListChanged = [&](TView*) { ++changes; };
  QPointer<QWidget> edit = TypeInto(1, "fig");
  ASSERT_NE(edit, nullptr);
  PressFromTheLoop(edit, Qt::Key_Escape);
  // Escape may hide the window or free it as well; either counts as closed.
  EXPECT_TRUE(form.isNull() || !form->isVisible());
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(changes, 0);
}

TEST_F(EditingGridWindow, EnterMovesTheEditorDownAndTabLeavesTheCellStoringWhatWasTyped) {
  std::vector<std::string> exits;
  int opened = 0;
  form->View->OnEditCellExit = [&](TView*, int line, int, const std::string& org, std::string& text) {
    exits.push_back(std::to_string(line) + ":" + org + "->" + text);
  };
  // Counts how often the window is asked to open a record, which Enter does not do while a cell is
  // being edited.
  form->OnListDoubleClicked = [&](std::int32_t, std::int32_t) { ++opened; };
  QPointer<QWidget> edit = TypeInto(0, "fig");
  ASSERT_NE(edit, nullptr);
  PressFromTheLoop(edit, Qt::Key_Return);
  ASSERT_FALSE(form.isNull());
  EXPECT_TRUE(form->isVisible());
  // Enter is the editor's: the next line is edited, no record is opened.
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(form->View->Cell(0, 0), "fig");
  ASSERT_NE(form->View->CellEditor(), nullptr);
  EXPECT_EQ(form->View->CellEditor()->LineNr, 1);
  QPointer<QWidget> next = form->View->CellEditor()->TextEdit;
  next->setFocus();
  QTest::keyClicks(next, "kiwi");
  PressFromTheLoop(next, Qt::Key_Tab);
  ASSERT_FALSE(form.isNull());
  EXPECT_EQ(form->View->CellEditor(), nullptr);
  // Here nothing was marked before typing, so "kiwi" is added at the end of "line1".
  EXPECT_EQ(form->View->Cell(1, 0), "line1kiwi");
  EXPECT_EQ(exits, (std::vector<std::string>{"0:line0->fig", "1:line1->line1kiwi"}));
}

// An exit handler that asks the user: the window is closed and freed while
// the question is up; the grid's editor ends without touching what is gone.
TEST_F(EditingGridWindow, AWindowFreedWhileTheExitHandlerAsksEndsTheEditQuietly) {
  form->View->OnEditCellExit = [&](TView*, int, int, const std::string&, std::string&) {
    // A nested loop stands in for a question to the user. The timer deletes the window while this
    // handler is still running, so nothing of the grid or the window may be used once exec()
    // returns, neither here nor in the code that called the handler.
    QEventLoop asking;
    QTimer::singleShot(0, [&] {
      delete form.data();
      asking.quit();
    });
    asking.exec();
  };
  QPointer<QWidget> edit = TypeInto(1, "fig");
  ASSERT_NE(edit, nullptr);
  PressFromTheLoop(edit, Qt::Key_Return);
  // The real check is getting this far without a crash; TearDown then deletes a null pointer.
  EXPECT_TRUE(form.isNull());
}

// An exit handler that fetches the list again: what was typed does not land
// in the line that now stands where the edited one stood.
TEST_F(EditingGridWindow, AListFetchedAgainByTheExitHandlerKeepsItsLines) {
  form->View->OnEditCellExit = [&](TView* view, int, int, const std::string&, std::string&) {
    view->ClearLines();
    view->AddLine(L({"fresh", "2"}), 21);
    view->AddLine(L({"other", "3"}), 22);
  };
  QPointer<QWidget> edit = TypeInto(0, "fig");
  ASSERT_NE(edit, nullptr);
  PressFromTheLoop(edit, Qt::Key_Tab);
  ASSERT_FALSE(form.isNull());
  EXPECT_EQ(form->View->Cell(0, 0), "fresh");
  EXPECT_EQ(form->View->Cell(1, 0), "other");
}

// A number wider than its column is never shown with its leading digits
// missing: it is cut behind a mark, and its tool tip holds the whole value.
TEST_F(GridTools, ANumberWiderThanItsColumnShowsAMarkAndItsWholeValueInTheToolTip) {
  Fill("AS1020Name\r\nIS0608Kr\r\nJS0406Nr", {L({"Berg", "1 000,00", "1001"}), L({"Dal", "5", "7"})});
  view_->show();
  QApplication::processEvents();
  const struct {
    int col;
    int width;
    std::string whole;
  } cases[] = {{1, 30, "1 000,00"}, {2, 22, "1001"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.whole);
    TViewColumn* panel = view_->Column(c.col);
    panel->resize(c.width, panel->height());
    const std::string shown = view_->ShownCellText(0, c.col);
    ASSERT_NE(shown, c.whole);
    // The mark first, then the last digits: never a shorter number alone.
    EXPECT_EQ(shown.rfind("…", 0), 0u) << shown;
    // The mark is one character but several bytes in UTF-8, so its size() is skipped, not one.
    // What is left must be the end of the value: "…,00" would leave ",00", the last three bytes of
    // "1 000,00".
    const std::string rest = shown.substr(std::string("…").size());
    EXPECT_EQ(c.whole.substr(c.whole.size() - rest.size()), rest);
    const QPoint at(panel->x() + panel->width() / 2, view_->LineTop(0) + view_->RowHeight / 2);
    // Sent straight to the row area, so the test need not let the mouse rest there until Qt asks
    // for the tip by itself.
    QHelpEvent help(QEvent::ToolTip, at, view_->RowArea()->mapToGlobal(at));
    QApplication::sendEvent(view_->RowArea(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), c.whole);
    // A short number in the same column is shown whole, without a tip.
    EXPECT_EQ(view_->ShownCellText(1, c.col), view_->Cell(1, c.col));
    EXPECT_EQ(view_->CellToolTip(QPoint(at.x(), view_->LineTop(1) + view_->RowHeight / 2)), "");
  }
}
