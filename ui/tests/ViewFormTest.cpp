// The overview form driven as a user drives it: shown offscreen with lines in
// its grid, keys pressed on the grid, buttons clicked, the status bar and the
// files it writes read back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/UViewForm.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::WhenModal;

// Ten lines: a name, an amount with a decimal comma and a date.
const char* kHeader = "AS1030Navn\r\nJS0608Antall\r\nDF10Dato";

// Fields are separated by CR, in the order of the columns in the header. Line(3) gives "Navn 3",
// "3,5" and "04.01.2024". The remainder by 9 keeps the day to one digit after the fixed 0, so
// Line(9) is back at 01.
std::string Line(int i) {
  return "Navn " + std::to_string(i) + "\r" + std::to_string(i) + ",5\r0" + std::to_string(i % 9 + 1) +
         ".01.2024";
}

// An overview that records what reaches its virtual actions.
class RecordingView : public TViewForm {
 public:
  using TViewForm::TViewForm;
  std::vector<std::string> calls;
  // The overrides record the call and do not run the inherited action, so a test can press Delete
  // without losing lines.
  void DoAdd() override { calls.push_back("add"); }
  void DoDelete() override { calls.push_back("delete"); }
  void DoCopyRecord() override { calls.push_back("copy"); }
  void ListClicked(std::int32_t LineNr, std::int32_t Fp) override {
    calls.push_back("clicked " + std::to_string(LineNr) + " " + std::to_string(Fp));
  }
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override {
    calls.push_back("open " + std::to_string(LineNr) + " " + std::to_string(Fp));
  }
  // The grid stays in the view it had, so a test that needs another current view sets OversiktNr
  // itself.
  void ChangeView(std::int32_t OversiktNr) override {
    calls.push_back("view " + std::to_string(OversiktNr));
  }
};

class ViewFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    // Saved before the defaults overwrite it, since TearDown puts this user back.
    savedUser_ = CurrentUser;
    SetCurrentUserDefaults();
    CurrentLan = 1;
  }
  void TearDown() override {
    // The fixture owns the form. A test that deletes it halfway must either make a new one or set
    // the pointer to null, or the form would be deleted twice.
    delete form;
    CurrentUser = savedUser_;
    CurrentLan = 1;
  }

  // A form with Lines lines (fp 101, 102, ...), created for a user of Level.
  RecordingView* Make(int Level, int Lines = 10) {
    // The level is set before the form is created, so the form is built for this user from the
    // start.
    CurrentUser.Level = Level;
    form = new RecordingView;
    form->SetFreeOnClose(false);
    form->View->SetHeader(kHeader);
    form->View->HoldUpdates();
    // The line at index i has the number 101 + i, so index 3 is 104. Tests use both, index for
    // selecting and number for checking.
    for (int i = 0; i < Lines; ++i) form->View->AddLine(Line(i), 101 + i);
    form->View->ReleaseUpdates();
    return form;
  }

  // Shows the form, active, with the keyboard in the grid.
  void ShowActive() {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // The grid takes its keys through the scroll bar, so the focus must be there before any key is
    // pressed.
    form->View->ScrollBar()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), form->View->ScrollBar());
  }

  // A key pressed where the keyboard is.
  void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The key goes to the widget with the focus, as a real key would; the form is used when no
    // widget has it.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form;
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
    QApplication::processEvents();
  }

  // The numbers of the lines in the order shown, which makes both removed lines and a new sorting
  // visible.
  std::vector<std::int32_t> Fps() const {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < form->View->LineCount(); ++i) out.push_back(form->View->LineFp(i));
    return out;
  }

  RecordingView* form = nullptr;
  TCurrentUser savedUser_{};
};

}  // namespace

TEST_F(ViewFormTest, ToolbarFollowsTheUsersLevelAndTheReadOnlyFlag) {
  struct Case {
    int level;
    bool readOnly;
    bool add, copy, del;
  };
  // Each row sits at a limit: level 2 may do nothing, level 3 may add and copy, level 5 may also
  // delete, and the read-only flag takes everything away, even at level 11.
  const Case cases[] = {
      {2, false, false, false, false},
      {3, false, true, true, false},
      {5, false, true, true, true},
      {11, true, false, false, false},
  };
  for (const Case& c : cases) {
    Make(c.level);
    // Set before the form is shown, so that the buttons are already right when it appears.
    form->ReadOnlyView = c.readOnly;
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(form->TBtnAdd->isEnabled(), c.add) << "level " << c.level;
    EXPECT_EQ(form->TBtnCopyRec->isEnabled(), c.copy) << "level " << c.level;
    EXPECT_EQ(form->TBtnDelete->isEnabled(), c.del) << "level " << c.level;
    // Word is always hidden; extra text and documents are hidden by default.
    EXPECT_TRUE(form->TBtnWord->isHidden());
    EXPECT_TRUE(form->TBtnText->isHidden());
    EXPECT_TRUE(form->TBtnDoc->isHidden());
    EXPECT_FALSE(form->TBtnExcel->isHidden());
    delete form;
    // Keeps TearDown from deleting the last form of the loop a second time.
    form = nullptr;
  }
}

TEST_F(ViewFormTest, StoredViewChoiceLastsUntilMidnight) {
  testsupport::TempWorkFolder work;
  // The stored choice depends on the date, so the clock is fixed before the form exists.
  testsupport::FixedClock clock{testsupport::DateTimeOf(2024, 5, 17, 10, 0, 0)};
  Make(5);
  form->SetFormName("TestOversikt");
  EXPECT_EQ(form->ViewConfigFile, "CONFIG\\View_TestOversikt.cfg");

  // Nothing stored: the grid's view stays, and one view shows no choice.
  EXPECT_EQ(form->LoadViewChoice(), 1);
  EXPECT_FALSE(form->ViewChoiceStored);

  // Chosen today in the view menu: used, and shown. The form offers the
  // views while the choice is made, then has one view again.
  form->View->LinkAddAlternativeView("¦Standard¦Standard¦¦");
  form->View->LinkAddAlternativeView("¦Adresser¦Addresses¦¦");
  form->View->LinkAddAlternativeView("¦Telefon¦Phone¦¦");
  form->ViewBtn->click();
  QApplication::processEvents();
  ASSERT_NE(form->ViewMenu(), nullptr);
  ASSERT_EQ(form->ViewMenu()->actions().size(), 3);
  // Menu entries count from 0 and views from 1, so entry 2 chooses view 3.
  form->ViewMenu()->actions()[2]->trigger();
  form->ViewMenu()->close();
  // With the other views gone, the button can appear further down for one reason alone: the stored
  // choice.
  form->View->AlternativeViews().clear();
  ASSERT_EQ(form->calls.back(), "view 3");
  {
    TIniFile ini(form->ViewConfigFile);
    // The default of 0 is no view number, so 3 must have been read from the file.
    EXPECT_EQ(ini.GetInt("ViewNo", 0), 3);
  }
  // Puts the grid back to view 1, so that the 3 returned next comes from the file and not from the
  // grid.
  form->View->ViewCtl.OversiktNr = 1;
  EXPECT_EQ(form->LoadViewChoice(), 3);
  EXPECT_TRUE(form->ViewChoiceStored);
  form->show();
  QApplication::processEvents();
  EXPECT_FALSE(form->ViewBtn->isHidden()) << "a stored choice shows the view button";
  delete form;

  // The next day the choice is forgotten.
  clock.set(testsupport::DateTimeOf(2024, 5, 18, 0, 0, 1));
  Make(5);
  form->SetFormName("TestOversikt");
  EXPECT_EQ(form->LoadViewChoice(), 1);
  EXPECT_FALSE(form->ViewChoiceStored);
  form->show();
  QApplication::processEvents();
  EXPECT_TRUE(form->ViewBtn->isHidden());
}

TEST_F(ViewFormTest, ViewMenuOffersTheOtherViews) {
  testsupport::TempWorkFolder work;
  testsupport::FixedClock clock{testsupport::DateTimeOf(2024, 5, 17, 10, 0, 0)};
  Make(5);
  form->View->LinkAddAlternativeView("¦Standard¦Standard¦¦");
  form->View->LinkAddAlternativeView("¦Adresser¦Addresses¦¦");
  form->View->LinkAddAlternativeView("¦Telefon¦Phone¦¦");
  // The second view is current, so its entry is the one that must be greyed out while the others
  // can be chosen.
  form->View->ViewCtl.OversiktNr = 2;
  form->show();
  QApplication::processEvents();
  EXPECT_FALSE(form->ViewBtn->isHidden());
  QTest::mouseClick(form->ViewBtn, Qt::LeftButton);
  QApplication::processEvents();
  QMenu* menu = form->ViewMenu();
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[1]->text(), "Adresser");
  EXPECT_TRUE(items[0]->isEnabled());
  EXPECT_FALSE(items[1]->isEnabled()) << "the view shown now";
  items[2]->trigger();
  menu->close();
  ASSERT_FALSE(form->calls.empty());
  EXPECT_EQ(form->calls.back(), "view 3");
}

TEST_F(ViewFormTest, OneLineIsChosenWhenTheFormIsShown) {
  Make(5, 1);
  form->show();
  QApplication::processEvents();
  EXPECT_TRUE(form->View->IsSelected(0));
  ASSERT_FALSE(form->calls.empty());
  // The form reports the line it chose by itself through the same action as a click, so an
  // overview reacts to both alike.
  EXPECT_EQ(form->calls.front(), "clicked 0 101");
  EXPECT_EQ(form->StatusPanels[0]->text(), "Linje 1 av 1");
  EXPECT_EQ(form->StatusPanels[1]->text(), "1 Valgt");
}

TEST_F(ViewFormTest, CtrlATogglesAllAndNone) {
  Make(5);
  ShowActive();
  // Starts from one selected line: a partial selection is extended to every line, not cleared.
  form->View->SelectLine(2);
  Press(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(form->View->SelectedCount(), 10);
  EXPECT_EQ(form->StatusPanels[0]->text(), "10 Linjer");
  EXPECT_EQ(form->StatusPanels[1]->text(), "10 Valgt");
  // Every line is now selected, and that is what makes the same key clear the selection.
  Press(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(form->View->SelectedCount(), 0);
  CurrentLan = 2;
  // A change of language does not rewrite the status bar by itself in this test; the call does.
  form->UpdateStatusBar();
  EXPECT_EQ(form->StatusPanels[1]->text(), "0 Selected");
}

TEST_F(ViewFormTest, F4KeepsAndF5RemovesTheSelectedLines) {
  Make(5);
  ShowActive();
  form->View->AddToSelection(1);
  form->View->AddToSelection(4);
  form->View->AddToSelection(8);
  Press(Qt::Key_F4);
  // Indexes 1, 4 and 8 are the numbers 102, 105 and 109.
  EXPECT_EQ(Fps(), (std::vector<std::int32_t>{102, 105, 109}));

  delete form;
  // F4 has removed the other lines, so F5 needs a new form with all ten.
  Make(5);
  ShowActive();
  form->View->AddToSelection(1);
  form->View->AddToSelection(4);
  form->View->AddToSelection(8);
  Press(Qt::Key_F5);
  EXPECT_EQ(Fps(), (std::vector<std::int32_t>{101, 103, 104, 106, 107, 108, 110}));
  EXPECT_EQ(form->StatusPanels[0]->text(), "7 Linjer");

  // With no line or every line selected both keys do nothing.
  form->View->UnselectAll();
  Press(Qt::Key_F4);
  Press(Qt::Key_F5);
  EXPECT_EQ(form->View->LineCount(), 7);
  form->View->SelectAll();
  Press(Qt::Key_F4);
  Press(Qt::Key_F5);
  EXPECT_EQ(form->View->LineCount(), 7);
}

TEST_F(ViewFormTest, DeleteKeyPressesTheDeleteButtonOnlyWhenAllowed) {
  Make(5);
  ShowActive();
  form->View->SelectLine(3);
  Press(Qt::Key_Delete);
  EXPECT_EQ(form->calls.back(), "delete");

  delete form;
  Make(5);
  form->AllowDelete = false;
  ShowActive();
  form->View->SelectLine(3);
  Press(Qt::Key_Delete);
  // Other calls may have been recorded as well, so the whole list is searched and not just its
  // end.
  EXPECT_TRUE(std::find(form->calls.begin(), form->calls.end(), "delete") == form->calls.end());
  EXPECT_EQ(form->View->LineCount(), 10);
}

TEST_F(ViewFormTest, EnterAndDoubleClickOpenTheLineUnlessNoListOpen) {
  Make(5);
  int published = 0;
  form->OnListDoubleClicked = [&](std::int32_t, std::int32_t Fp) {
    EXPECT_EQ(Fp, 104);
    ++published;
  };
  ShowActive();
  form->View->SelectLine(3);
  Press(Qt::Key_Return);
  EXPECT_EQ(published, 1);
  EXPECT_EQ(form->calls.back(), "open 3 104") << "the event and the action both run";

  // The flag stops the form's own opening of the line but not the event: the count goes on to 2
  // while no call is recorded.
  form->NoListOpen = true;
  form->calls.clear();
  Press(Qt::Key_Return);
  EXPECT_EQ(published, 2);
  EXPECT_TRUE(form->calls.empty());
}

TEST_F(ViewFormTest, CopyAndDeleteAskForTheRightSelection) {
  Make(5);
  form->show();
  QApplication::processEvents();
  // Copy needs exactly one line: with none a notice comes and nothing runs.
  WhenModal<QDialog>([](QDialog* d) { d->done(mrOk); });
  form->TBtnCopyRec->click();
  QApplication::processEvents();
  EXPECT_TRUE(form->calls.empty());
  form->View->SelectLine(2);
  form->TBtnCopyRec->click();
  EXPECT_EQ(form->calls.back(), "copy");
  // Two selected lines are as wrong for copying as none: the notice comes again and the list of
  // calls stays at one entry.
  form->View->AddToSelection(5);
  WhenModal<QDialog>([](QDialog* d) { d->done(mrOk); });
  form->TBtnCopyRec->click();
  QApplication::processEvents();
  EXPECT_EQ(form->calls.size(), 1u);
  // Delete takes one or more.
  form->TBtnDelete->click();
  EXPECT_EQ(form->calls.back(), "delete");
  // A published event replaces the action.
  int published = 0;
  // Unlike the double-click event, which runs beside the action, this one takes its place: the
  // last recorded call is still "delete".
  form->OnToolBtnAdd = [&](QObject* sender) {
    EXPECT_EQ(sender, form->TBtnAdd);
    ++published;
  };
  form->TBtnAdd->click();
  EXPECT_EQ(published, 1);
  EXPECT_EQ(form->calls.back(), "delete");
}

TEST_F(ViewFormTest, ClipboardButtonCopiesTheLinesWithTitles) {
  Make(5, 3);
  form->show();
  QApplication::processEvents();
  // Emptied first, so that what is found afterwards was put there by the button.
  QApplication::clipboard()->clear();
  form->TBtnExport->click();
  const std::string text = QApplication::clipboard()->text().toStdString();
  EXPECT_NE(text.find("Navn"), std::string::npos);
  EXPECT_NE(text.find("Navn 0"), std::string::npos);
  EXPECT_NE(text.find("Navn 2"), std::string::npos);
}

TEST_F(ViewFormTest, CsvExportWritesOneFieldPerColumn) {
  testsupport::TempWorkFolder work;
  CurrentUser.Level = 5;
  form = new RecordingView;
  form->SetFreeOnClose(false);
  // The caption in the current language becomes the name of the file when ExportCsv gets no name,
  // which is why "Oversikt Test.csv" is read back.
  form->SetLanCaptions("Oversikt Test", "View Test", "");
  form->View->SetHeader("T\r\nAS1030Navn\r\nJS0608Antall");
  // The fields are "*", an empty name and "1,5". The mark in the first column is left out of the
  // file.
  form->View->AddLine("*\r\r1,5", 1);
  form->View->AddLine("\rOla\r12", 2);
  ASSERT_TRUE(form->ExportCsv(""));
  std::string text;
  ASSERT_TRUE(LoadStrFromFile(work.file("TMP/Oversikt Test.csv"), text));
  // Text columns are quoted in the title and in the lines, even when empty. Numbers are not, and
  // their decimal comma becomes a point, or 1,5 would read as two fields.
  EXPECT_EQ(text, "\"Navn\",Antall\r\n\"\",1.5\r\n\"Ola\",12\r\n");
}

TEST_F(ViewFormTest, AddedButtonsLineUpAndFollowTheUsersLevel) {
  Make(4);
  EXPECT_EQ(form->AddMsgButton("Én", "One", 2001, 90, 3) != nullptr, true);
  // Needs level 5 while the user has 4: the button is still created and takes its place in the
  // row, but it is disabled.
  TMyBitBtn* second = form->AddMsgButton("To", "Two", 2002, 60, 5);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(form->LastMsgButton, second);
  form->show();
  QApplication::processEvents();
  // Close at 8, the first added 4 pixels after it, the second after that.
  std::vector<TMyBitBtn*> buttons;
  for (QWidget* w : form->MsgPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (auto* b = dynamic_cast<TMyBitBtn*>(w)) buttons.push_back(b);
  ASSERT_EQ(buttons.size(), 3u);
  // The order of the child widgets need not be their order on the panel, so they are sorted by
  // position before they are compared.
  std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
  EXPECT_EQ(buttons[0], form->CloseBtn);
  EXPECT_EQ(buttons[0]->x(), 8);
  EXPECT_EQ(buttons[1]->x(), 8 + 75 + 4);
  // Each button starts 4 pixels after the end of the one before: 8 + 75 + 4 = 87 for the first
  // added, and 87 + 90 + 4 = 181 for the second.
  EXPECT_EQ(buttons[2]->x(), 8 + 75 + 4 + 90 + 4);
  EXPECT_TRUE(buttons[1]->isEnabled()) << "level 3 needed, user has 4";
  EXPECT_FALSE(buttons[2]->isEnabled()) << "level 5 needed, user has 4";
  EXPECT_EQ(buttons[1]->text(), "Én");
}

TEST_F(ViewFormTest, HiddenFilterControlsShrinkTheTopPanel) {
  Make(5);
  auto* filter = new QLabel("Filter", form->TopPanel);
  // HideFilterControls finds the control by this tag.
  SetTagOf(filter, 1014);
  // The label ends at 36 + 20 = 56 and so decides the height of the panel until it is hidden.
  filter->setGeometry(8, 36, 60, 20);
  form->TopPanel->setFixedHeight(62);
  form->HideFilterControls();
  EXPECT_TRUE(filter->isHidden());
  // The toolbar (top 4, 23 high) is the lowest control left: 8 + 29.
  EXPECT_EQ(form->TopPanel->height(), 37);
}

TEST_F(ViewFormTest, CloseButtonCallsTheEventAndClosesTheForm) {
  Make(5);
  form->show();
  QApplication::processEvents();
  int closed = 0;
  form->OnCloseClicked = [&](QObject* sender) {
    EXPECT_EQ(sender, form->CloseBtn);
    ++closed;
  };
  QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(closed, 1);
  // The form can still be asked after closing, because Make turned off freeing on close.
  EXPECT_FALSE(form->isVisible());
}

TEST_F(ViewFormTest, WheelScrollsTwoLinesPerTurn) {
  Make(5, 200);
  // A small window with 200 lines leaves enough to scroll; with a list that fits, the top line
  // could not move.
  form->resize(500, 300);
  form->show();
  QApplication::processEvents();
  ASSERT_GT(form->View->VisibleRows, 2);
  // Qt reports one wheel step as 120, negative towards the user, which moves the list down.
  form->MouseWheelScroll(-120);
  EXPECT_EQ(form->View->TopLine, 2);
  EXPECT_EQ(form->View->ScrollBar()->value(), 2);
  form->MouseWheelScroll(-120);
  form->MouseWheelScroll(120);
  EXPECT_EQ(form->View->TopLine, 2);
  form->MouseWheelScroll(0);
  EXPECT_EQ(form->View->TopLine, 2);
}

// The status line names the line the user is on as he moves: with the
// mouse, with the arrow keys, after the lines are sorted by a column and
// after F4 keeps only the marked line.
TEST_F(ViewFormTest, StatusLineFollowsTheCurrentLine) {
  Make(5);
  ShowActive();
  const auto status = [&] { return form->StatusPanels[0]->text().toStdString(); };
  testsupport::ClickLine(*form->View, 104);
  EXPECT_EQ(status(), "Linje 4 av 10");
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  EXPECT_EQ(status(), "Linje 6 av 10");
  Press(Qt::Key_Up);
  EXPECT_EQ(status(), "Linje 5 av 10");
  EXPECT_EQ(form->View->CurrentFp(), 105);

  // Sorted by the name, descending (two clicks on its title): line 105 is
  // now the sixth, and the arrow keys go on from there.
  TViewColumn* name = form->View->Column(0);
  ASSERT_NE(name, nullptr);
  // The first click sorts ascending, the second turns it round. The names end in one digit, so
  // text order equals number order: "Navn 9" (110) comes first and "Navn 4" (105) sixth.
  QTest::mouseClick(name, Qt::LeftButton);
  QTest::mouseClick(name, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(form->View->LineFp(0), 110);
  EXPECT_EQ(status(), "Linje 6 av 10");
  // The title was clicked with the mouse, so the keyboard is given back to the grid before the
  // next arrow key.
  form->View->ScrollBar()->setFocus();
  Press(Qt::Key_Down);
  EXPECT_EQ(form->View->CurrentFp(), 104);
  EXPECT_EQ(status(), "Linje 7 av 10");

  // F4 keeps the marked line only: it is the first of one.
  Press(Qt::Key_F4);
  ASSERT_EQ(Fps(), std::vector<std::int32_t>{104});
  EXPECT_EQ(status(), "Linje 1 av 1");
}

// An overview that takes the grid's selection hook for itself (as module
// overviews do for their sums) keeps a status line that follows the marks.
TEST_F(ViewFormTest, StatusLineFollowsMarksWhenTheOverviewTakesTheSelectionHook) {
  Make(5);
  int sums = 0;
  // Set before the form is shown, as a derived overview would do, so the status bar cannot depend
  // on holding this hook itself.
  form->View->OwnerSelChanged = [&](TView*) { ++sums; };
  ShowActive();
  testsupport::ClickLine(*form->View, 103);
  EXPECT_EQ(form->StatusPanels[0]->text().toStdString(), "Linje 3 av 10");
  // With two lines marked there is no single current line to name, so the first panel changes to
  // the total.
  testsupport::ClickLine(*form->View, 107, Qt::ControlModifier);
  EXPECT_EQ(form->StatusPanels[0]->text().toStdString(), "10 Linjer");
  EXPECT_EQ(form->StatusPanels[1]->text().toStdString(), "2 Valgt");
  testsupport::ClickLine(*form->View, 103, Qt::ControlModifier);
  EXPECT_EQ(form->StatusPanels[0]->text().toStdString(), "Linje 7 av 10") << "the one line left marked";
  EXPECT_EQ(form->StatusPanels[1]->text().toStdString(), "1 Valgt");
  EXPECT_GT(sums, 0) << "the overview's own hook still runs";
}
