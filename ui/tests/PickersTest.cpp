// The record pickers against a real StandInServer: the select form's
// choice, its buttons and search, and the two-grid pick dialog moving
// records between the table's list and the chosen ones.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/dBLink.h"
#include "testsupport/AdminSession.h"
#include "testsupport/TestSupport.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/Pickers.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::LineFps;

// The member table; a record's one-line text is "Medlem " and its number.
class MemberTable : public TdbView {
 public:
  // The captions carry bokmål first and English second. With language 1 the pick dialog builds
  // "Velg Medlemmer" and "Valgte Medlemmer" from the plural in Caption2.
  MemberTable() : TdbView(nullptr, "Notat", 1249) {
    Caption1 = "¦Medlem¦Member¦¦";
    Caption2 = "¦Medlemmer¦Members¦¦";
  }
  // The pick dialog shows this text as the first cell of a chosen line, so the expected cells in
  // the tests are built the same way: "Medlem " and the number.
  void GetRecordText(const void* Record, std::string& Text) override {
    Text = "Medlem " + std::to_string(HeaderRecNo(Record));
  }
};

}  // namespace

// In bokmål, five members bound and written, each by another user.
class Pickers : public testsupport::AdminSession {
 protected:
  // Set in the constructor, which runs before SetUp, so the captions are already read in bokmål
  // when the session starts.
  Pickers() { Language = 1; }

  // The list gets a bare pointer while the fixture keeps ownership, so table_ has to stay in place
  // for as long as the session uses its tables.
  void AddTables() override {
    table_ = std::make_unique<MemberTable>();
    TableList.Add(table_.get());
  }

  // Fills fps_ in the order the records are written. The tests rely on that order: fps_[0] is the
  // record written as Ola and fps_[4] the one written as Nils.
  void AfterBind() override {
    // Five members, each written by another user (the "changed by" column).
    for (const char* name : {"Ola", "Kari", "Per", "Kjersti", "Nils"}) {
      // The name must be set before the write, since the record is to carry this user as the one
      // who changed it.
      CurrentUser.Name.set(name);
      std::vector<std::uint8_t> record(static_cast<std::size_t>(table_->RecordSize));
      table_->InitRecord(record.data());
      ASSERT_TRUE(table_->WriteRecord(record.data()));
      // The number is read back from the record's own header after the write, so no test has to
      // assume which numbers the server gives out.
      fps_.push_back(HeaderRecNo(record.data()));
    }
    CurrentUser.Name.set("NN");
  }

  // The unique_ptr owns the form. Freeing on close is therefore turned off: a form that deleted
  // itself when closed would be deleted a second time here, and the tests read ChosenFp after the
  // dialog has closed.
  std::unique_ptr<TdbSelectForm> Select(bool multi, bool remove,
                                        std::int16_t viewType = 0) {
    auto f = std::make_unique<TdbSelectForm>(nullptr, table_.get(), viewType, 1, 1, 0, 0, 0, "",
                                             multi, remove);
    f->SetFreeOnClose(false);
    return f;
  }

  std::unique_ptr<MemberTable> table_;
  std::vector<std::int32_t> fps_;
};

TEST_F(Pickers, SelectFormReturnsTheChosenFp) {
  auto form = Select(false, false);
  ASSERT_EQ(LineFps(*form->View), fps_);
  EXPECT_EQ(form->ChosenFp(), 0);
  QTimer::singleShot(0, [&] {
    form->View->SelectAndClick(2);
    QTest::mouseClick(form->BtnSelect, Qt::LeftButton);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(form->ChosenFp(), fps_[2]);
}

// Runs the same selections on a form for one record and on a form for several. Two selected lines
// disable "Velg" on the first and leave it enabled on the second.
TEST_F(Pickers, VelgNeedsTheRightSelection) {
  auto one = Select(false, false);
  one->show();
  QApplication::processEvents();
  EXPECT_FALSE(one->BtnSelect->isEnabled()) << "nothing selected";
  EXPECT_TRUE(one->BtnHelp->isHidden());
  EXPECT_TRUE(one->BtnSelectAll->isHidden());
  EXPECT_TRUE(one->BtnRemove->isHidden());
  one->View->SelectAndClick(0);
  EXPECT_TRUE(one->BtnSelect->isEnabled());
  one->View->AddToSelection(1);
  EXPECT_FALSE(one->BtnSelect->isEnabled()) << "two lines for one record";

  auto several = Select(true, true);
  several->show();
  QApplication::processEvents();
  EXPECT_FALSE(several->BtnHelp->isHidden());
  EXPECT_FALSE(several->BtnSelectAll->isHidden());
  EXPECT_FALSE(several->BtnRemove->isHidden());
  several->View->SelectAndClick(0);
  several->View->AddToSelection(1);
  EXPECT_TRUE(several->BtnSelect->isEnabled());
  // All five members become selected, and the second status panel counts them.
  QTest::mouseClick(several->BtnSelectAll, Qt::LeftButton);
  EXPECT_EQ(several->View->SelectedCount(), 5);
  EXPECT_EQ(several->StatusPanels[1]->text(), "5 Valgt");
}

// One form is shown modally twice, which works because closing it does not free it. The first
// round ends in mrCancel, the second in mrNo.
TEST_F(Pickers, VelgWithoutSelectionCancelsAndRemoveAnswersNo) {
  auto form = Select(true, true);
  QTimer::singleShot(0, [&] {
    form->View->UnselectAll();
    // An empty selection disables the button, and a disabled button ignores the mouse. It is
    // enabled by force so that the click reaches the handler with nothing selected.
    form->BtnSelect->setEnabled(true);
    QTest::mouseClick(form->BtnSelect, Qt::LeftButton);
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  QTimer::singleShot(0, [&] { QTest::mouseClick(form->BtnRemove, Qt::LeftButton); });
  EXPECT_EQ(form->ShowModal(), mrNo);
}

// With this view type the form sets up neither columns nor lines; the caller has to add both.
// LastMsgButton is the button that the next added one is placed beside.
TEST_F(Pickers, ViewType999LeavesTheGridToTheCaller) {
  auto form = Select(false, false, kViewTypeCallerFills);
  EXPECT_EQ(form->View->LineCount(), 0);
  EXPECT_EQ(form->View->ColumnCount(), 0);
  EXPECT_EQ(form->LastMsgButton, form->BtnSelect);
  // Buttons added later go to the right of "Velg".
  TMyBitBtn* extra = form->AddMsgButton("Mer", "More", 77, 60, 0);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->x(), form->BtnSelect->x() + form->BtnSelect->width() + form->MsgButtonGap);
}

// SelectFp returns the line that was chosen before, or -1 when there was none, and scrolls the new
// choice to the top. The form is made low so that the fifth line has to be scrolled up to get
// there.
TEST_F(Pickers, SelectFpMovesTheChoiceToTheTop) {
  auto form = Select(false, false);
  form->resize(676, 150);
  form->show();
  QApplication::processEvents();
  EXPECT_EQ(form->SelectFp(fps_[4]), -1) << "nothing was chosen before";
  EXPECT_EQ(form->ChosenFp(), fps_[4]);
  EXPECT_EQ(form->View->SelectedCount(), 1);
  EXPECT_EQ(form->View->CurrentFp(), fps_[4]);
  EXPECT_EQ(form->View->TopLine, form->View->CurrentLine());
  const std::int32_t line = form->View->CurrentLine();
  EXPECT_EQ(form->SelectFp(fps_[0]), line) << "the previous choice";
}

// The caller fills the grid here, with the numbers 1 to 5 as record numbers, so Kari is 2 and
// Kjersti is 4.
TEST_F(Pickers, TypingPullsMatchingLinesToTheTop) {
  auto form = Select(true, false, kViewTypeCallerFills);
  form->View->SetHeader("JS0406Nr\r\nAS1030Navn");
  const char* names[] = {"Ola", "Kari", "Per", "Kjersti", "Nils"};
  for (int i = 0; i < 5; ++i) form->View->AddLine(std::to_string(i + 1) + "\r" + names[i], i + 1);
  form->PresetSearchText = "";
  form->show();
  form->activateWindow();
  // The typed keys count as a search only when they reach a field that has the focus, so the
  // window must be active first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  ASSERT_TRUE(form->EText->hasFocus());
  QTest::keyClicks(form->EText, "k");
  // Kari and Kjersti come first, in their order, selected.
  EXPECT_EQ(form->View->LineFp(0), 2);
  EXPECT_EQ(form->View->LineFp(1), 4);
  EXPECT_EQ(form->View->SelectedCount(), 2);
  // The field now holds "kj", which matches Kjersti alone; Kari drops out of the selection.
  QTest::keyClicks(form->EText, "j");
  EXPECT_EQ(form->View->LineFp(0), 4);
  EXPECT_EQ(form->View->SelectedCount(), 1);
  // A change made in code (not typed) moves nothing.
  form->View->ScrollBar()->setFocus();
  form->EText->setText("ola");
  EXPECT_EQ(form->View->LineFp(0), 4);
}

// Follows five records through both lists. Picking 0, 2 and 3 leaves View2 with 1 and 4 and gives
// View1 the order 3, 2, 0, as each picked record goes on top. Sending 2 back makes View1 3, 0 and
// View2 2, 1, 4.
TEST_F(Pickers, PickDialogMovesRecordsBetweenTheLists) {
  TdBPickForm dialog(nullptr, table_.get(), 0, 1, 1, 0, 0, 0, "");
  dialog.SetFreeOnClose(false);
  EXPECT_EQ(dialog.Caption(), "Velg Medlemmer");
  EXPECT_EQ(dialog.View1->ColumnTitle(0), "Valgte Medlemmer");
  ASSERT_EQ(LineFps(*dialog.View2), fps_);
  EXPECT_EQ(dialog.LSelected1->text().toStdString(), "0 valgt");

  dialog.View2->AddToSelection(0);
  dialog.View2->AddToSelection(2);
  dialog.View2->AddToSelection(3);
  QTest::mouseClick(dialog.BtnCopyFromView2, Qt::LeftButton);
  // The last one picked is on top.
  EXPECT_EQ(LineFps(*dialog.View1), (std::vector<std::int32_t>{fps_[3], fps_[2], fps_[0]}));
  EXPECT_EQ(dialog.View1->Cell(0, 0), "Medlem " + std::to_string(fps_[3]));
  EXPECT_EQ(dialog.View1->SelectedCount(), 3);
  EXPECT_EQ(LineFps(*dialog.View2), (std::vector<std::int32_t>{fps_[1], fps_[4]}));
  EXPECT_EQ(dialog.LSelected1->text().toStdString(), "3 valgt");

  // Removing puts the record back on top of the table's list, with its line.
  const std::string line = dialog.View2->LineText(0);
  dialog.View1->UnselectAll();
  dialog.View1->AddToSelection(1);
  QTest::mouseClick(dialog.BtnCopyFromView1, Qt::LeftButton);
  EXPECT_EQ(LineFps(*dialog.View1), (std::vector<std::int32_t>{fps_[3], fps_[0]}));
  ASSERT_EQ(dialog.View2->LineCount(), 3);
  EXPECT_EQ(dialog.View2->LineFp(0), fps_[2]);
  EXPECT_TRUE(dialog.View2->IsSelected(0));
  EXPECT_EQ(dialog.View2->ColumnCount(), 4);
  EXPECT_EQ(dialog.View2->Cell(0, 1), std::to_string(fps_[2])) << "the view's own line";
  EXPECT_EQ(dialog.LSelected1->text().toStdString(), "2 valgt");

  // Preset choices, and the caller's walk after OK.
  dialog.PickFp(fps_[4]);
  // No record has this number, and the choice is left as it was: the walk below finds three
  // records, not four.
  dialog.PickFp(999999);
  std::vector<std::int32_t> picked;
  // The walk starts at -1, before the first line; NextPicked moves the index on and returns false
  // after the last choice.
  std::int32_t index = -1, fp = 0;
  while (dialog.NextPicked(index, fp)) picked.push_back(fp);
  EXPECT_EQ(picked, (std::vector<std::int32_t>{fps_[4], fps_[3], fps_[0]}));
}

TEST_F(Pickers, PickDialogSearchPullsLinesToTheTop) {
  TdBPickForm dialog(nullptr, table_.get(), 0, 1, 1, 0, 0, 0, "");
  dialog.SetFreeOnClose(false);
  // Four cells parted by carriage returns, matching the table view's four columns: the number
  // stands in the second and the name in the fourth. The line exists only in the grid, so the
  // search works on the lines shown there.
  dialog.View2->AddLine("\r99\r\rNils Hansen", 99);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.ESeek->setText("nils");
  EXPECT_EQ(dialog.View2->LineFp(0), 99);
  EXPECT_TRUE(dialog.View2->IsSelected(0));
  // Clicked into again, the search field starts a new search.
  dialog.View2->setFocus();
  QApplication::processEvents();
  ASSERT_FALSE(dialog.ESeek->hasFocus());
  QTest::mouseClick(dialog.ESeek, Qt::LeftButton);
  EXPECT_TRUE(dialog.ESeek->text().isEmpty());
}
