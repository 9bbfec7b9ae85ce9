// The table overview against a real StandInServer: records written through
// a table object show as lines, sort, open in edit forms at cascading places
// (the table object's hook), refresh, and follow the table's and the owner's
// rights. The XML export (F9) runs against a scripted server that answers
// the record XML request, and is read back with the XML reader.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QLabel>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "foundation/net/dBLink.h"
#include "testsupport/AdminSession.h"
#include "testsupport/LinkFixture.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "testsupport/UrlCatcher.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

#include "platform/printkit/AllBoxDisplay.h"
#include "testsupport/PdfTools.h"
#include "testsupport/SaveDialog.h"

namespace {

using testsupport::LineFps;

using testsupport::WhenModal;

// An edit form as the table object makes it: owned by the overview, placed
// where it was asked to be, holding the record.
class FakeEditForm : public TMyOverlappedForm, public TRecordEditForm {
 public:
  // Takes the record by value and moves it in, so the form owns its own copy and the caller's
  // buffer can go out of scope as soon as the form is made.
  FakeEditForm(QWidget* Owner, std::vector<std::uint8_t> Record)
      : TMyOverlappedForm(Owner), record_(std::move(Record)) {
    resize(200, 120);
  }
  // Points straight into the form's own vector, so the pointer holds only as long as the form
  // lives.
  void* EditRecord() override { return record_.data(); }
  // Reports no change whatever record it is compared with, so these tests never depend on edits
  // made in a form.
  bool IsChanged(const void*) override { return false; }
  void FormToRecord(void*) override {}

 private:
  std::vector<std::uint8_t> record_;
};

// A member table whose edit forms are the fake ones and which records the
// button tags it is sent.
class TestTable : public TdbView {
 public:
  TestTable() : TdbView(nullptr, "Notat", 1249) {}
  std::vector<std::int32_t> opened;
  // Filled in the same call as `opened`, so index i in both vectors belongs to the same request.
  std::vector<QPoint> places;  // left and top asked for
  std::vector<std::int32_t> tags;

  // The signature has Top before Left, while QPoint and move() take x first; the two are swapped
  // on the way through.
  TRecordEditForm* OpenEditFormFromView(TLinkView* View, std::int32_t Fp, std::int32_t Top,
                                        std::int32_t Left, const std::string&) override {
    // Noted before the record is read, so a request that fails on the lock is still counted in
    // `opened` and `places`.
    opened.push_back(Fp);
    places.emplace_back(Left, Top);
    std::vector<std::uint8_t> record(static_cast<std::size_t>(RecordSize));
    // Without the lock no form is made, and the null return tells the caller that nothing was
    // opened.
    if (!ReadAndLock(Fp, record.data())) return nullptr;
    // A TLinkView need not be a widget, hence the cross cast. window() climbs from the grid to the
    // overview that holds it, which becomes the owner; a view that is no widget gives a form
    // without an owner.
    auto* grid = dynamic_cast<QWidget*>(View);
    auto* form = new FakeEditForm(grid ? grid->window() : nullptr, std::move(record));
    form->move(Left, Top);
    form->show();
    return form;
  }
  // Only listens in: the tag is noted and the base class still handles the message and decides the
  // result.
  bool ButtonMessage(std::int32_t Tag, TEntityWindow* Form) override {
    tags.push_back(Tag);
    return TdbView::ButtonMessage(Tag, Form);
  }
};

// An overview that records the messages of its own buttons.
class MessageForm : public TdBForm {
 public:
  using TdBForm::TdBForm;
  std::vector<std::int32_t> messages;
  // Replaces the inherited handling instead of adding to it, and checks that the message names the
  // form and view it came from.
  void FormMessage(TViewButtonMsg& Msg) override {
    EXPECT_EQ(Msg.Form, this);
    EXPECT_EQ(Msg.View, View);
    messages.push_back(Msg.Msg);
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Against the stand-in server

class DBFormServer : public testsupport::AdminSession {
 protected:
  // The expected texts, such as "Oversikt Notat" and "3 Linjer", are the Norwegian ones, so the
  // language must be set before a form is made.
  DBFormServer() { Language = 1; }

  void SetUp() override {
    SetVersionDefaults();
    AdminSession::SetUp();
  }

  // TableList gets a plain pointer while table_ keeps the ownership, so the table has to stay
  // alive as long as it is reached through the list.
  void AddTables() override {
    table_ = std::make_unique<TestTable>();
    TableList.Add(table_.get());
  }

  // Needs the table from AddTables and the number that binding gives it. The tests count on
  // exactly three records, with fps_ holding their numbers in the order they were written.
  void AfterBind() override {
    ASSERT_GT(table_->TableNo, 0);
    for (int i = 0; i < 3; ++i) fps_.push_back(AddRecord());
  }

  // The forms go before the session they were opened in. form_ goes before owner_ because deleting
  // a Qt owner also deletes its children, which would leave form_ dangling; a test that lets the
  // owner free the form must set form_ to null.
  void TearDown() override {
    delete form_;
    delete owner_;
    AdminSession::TearDown();
  }

  // Returns the number found in the record header after the write, so it is WriteRecord that has
  // to put it into this buffer. A failed write is reported, but the function still returns what
  // the header holds.
  std::int32_t AddRecord() {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(table_->RecordSize));
    table_->InitRecord(record.data());
    EXPECT_TRUE(table_->WriteRecord(record.data()));
    return HeaderRecNo(record.data());
  }

  // The caller owns the result. Free-on-close is turned off so that a closed form is not deleted
  // behind the pointer the test keeps, which TearDown deletes later. F must take the same
  // constructor arguments as TdBForm.
  template <class F = TdBForm>
  F* Overview(std::int16_t ViewType = 0, const std::string& AStr = {}, QWidget* Owner = nullptr) {
    auto* f = new F(Owner, table_.get(), ViewType, 1, 1, 0, 0, 0, AStr);
    f->SetFreeOnClose(false);
    return f;
  }

  // Double-clicks the row as the mouse does.
  void DoubleClickRow(TView* view, int row) {
    // Aims at the middle of the row, counted from the top of the row area: with a row height of
    // 20, row 2 gives y = 2 * 20 + 10 = 50. This holds only while the list is not scrolled.
    const QPoint at(30, row * view->RowHeight + view->RowHeight / 2);
    QTest::mouseClick(view->RowArea(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->RowArea(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
  }

  std::unique_ptr<TestTable> table_;
  std::vector<std::int32_t> fps_;
  TdBForm* form_ = nullptr;
  QWidget* owner_ = nullptr;
};

TEST_F(DBFormServer, ShowsTheTablesLinesAndSortsThem) {
  form_ = Overview();
  form_->show();
  QApplication::processEvents();
  EXPECT_EQ(form_->Caption(), "Oversikt Notat");
  EXPECT_EQ(LineFps(*form_->View), fps_);
  EXPECT_EQ(form_->StatusPanels[0]->text(), "3 Linjer");
  std::int32_t nr = -1;
  ASSERT_TRUE(form_->View->FindColumn("¦Nr¦No¦¦", nr, 1, false));
  // Toggled twice to end in falling order. Rising order would look just like the order the records
  // were written in, so only the reversed list proves that a sort took place.
  form_->View->ToggleSortColumn(nr);
  form_->View->ToggleSortColumn(nr);
  EXPECT_EQ(LineFps(*form_->View), (std::vector<std::int32_t>{fps_[2], fps_[1], fps_[0]}));
  EXPECT_EQ(form_->View->Cell(0, nr), std::to_string(fps_[2]));
  // A search overview is captioned with the search text after the first '|'.
  delete form_;
  // Only the first bar cuts: "1|" is dropped and the later bar stays, which leaves "eple|01". The
  // string without a bar below is used whole.
  form_ = Overview(3, "1|eple|01");
  EXPECT_EQ(form_->Caption(), "Søk etter eple|01");
  delete form_;
  form_ = Overview(3, "eple");
  EXPECT_EQ(form_->Caption(), "Søk etter eple");
}

TEST_F(DBFormServer, DoubleClickOpensEditFormsAtCascadingPlaces) {
  form_ = Overview();
  form_->move(100, 50);
  form_->show();
  QApplication::processEvents();
  ASSERT_EQ(form_->View->LineCount(), 3);
  // The rows are opened from the top down, which is why `opened` must equal fps_ and the places
  // must come in the same order.
  for (int row = 0; row < 3; ++row) DoubleClickRow(form_->View, row);
  ASSERT_EQ(table_->opened, fps_);
  std::vector<QPoint> places;
  for (std::size_t i = 0; i < fps_.size(); ++i) {
    TRecordEditForm* edit = nullptr;
    ASSERT_TRUE(form_->FindOpenEditForm(fps_[i], edit)) << fps_[i];
    // Made relative to where the overview really stands, so the check does not depend on the
    // window system honouring move(100, 50). Each further form is then expected 40 to the right
    // and 30 down: 200,160, then 240,190, then 280,220.
    places.push_back(table_->places[i] - QPoint(form_->x(), form_->y()));
  }
  EXPECT_EQ(places[0], QPoint(200, 160));
  EXPECT_EQ(places[1], QPoint(240, 190));
  EXPECT_EQ(places[2], QPoint(280, 220));

  // The same record again: its form comes to the front, no second one.
  TRecordEditForm* first = nullptr;
  ASSERT_TRUE(form_->FindOpenEditForm(fps_[0], first));
  // Hidden first so that the visibility check below means something. The count staying at 3 shows
  // that the hidden form was found and shown again, without asking the table for a new one.
  dynamic_cast<QWidget*>(first)->hide();
  DoubleClickRow(form_->View, 0);
  EXPECT_EQ(table_->opened.size(), 3u);
  EXPECT_TRUE(dynamic_cast<QWidget*>(first)->isVisible());
}

TEST_F(DBFormServer, NewRecordSavedFromItsEditFormShowsInTheOverview) {
  // The real edit forms of the program, made through the table object.
  const TdbView::TEntityForms saved = TdbView::Forms();
  InstallEditForms();
  // A table of its own, because the fixture's table already has three records and makes fake edit
  // forms. This one starts empty, so the single line expected later can only be the new record.
  auto plain = std::make_unique<TdbView>(nullptr, "Vare", 1972);
  TableList.Add(plain.get());
  // Binding runs again because the session bound its tables before this one was added to the list.
  ASSERT_TRUE(TdbView::BindTableNumbers());
  form_ = new TdBForm(nullptr, plain.get(), 0, 1, 1, 0, 0, 0, "");
  form_->SetFreeOnClose(false);
  form_->show();
  QApplication::processEvents();
  ASSERT_EQ(form_->View->LineCount(), 0);
  QTest::mouseClick(form_->TBtnAdd, Qt::LeftButton);
  QApplication::processEvents();
  TdBEdit* edit = nullptr;
  // A form owned by another is its direct child in Qt even though it is a window of its own, so
  // this search also proves the ownership.
  for (QWidget* w : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (auto* e = dynamic_cast<TdBEdit*>(w)) edit = e;
  ASSERT_NE(edit, nullptr) << "the edit form is owned by the overview";
  QTest::mouseClick(edit->OKBtn, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(form_->View->LineCount(), 1);
  const std::int32_t fp = form_->View->LineFp(0);
  EXPECT_GT(fp, 0);
  EXPECT_TRUE(form_->View->IsSelected(0));
  std::int32_t nr = -1;
  ASSERT_TRUE(form_->View->FindColumn("¦Nr¦No¦¦", nr, 1, false));
  EXPECT_EQ(form_->View->Cell(0, nr), std::to_string(fp));
  // The overview holds a plain pointer to the table, so it goes first, then the entry in
  // TableList, and the table itself last, at the end of the scope. Clearing form_ keeps TearDown
  // from deleting it twice.
  delete form_;
  form_ = nullptr;
  TableList.Remove(plain.get());
  TdbView::Forms() = saved;
}

TEST_F(DBFormServer, PlusInThePlainOverviewStoresNothingUntilTheNewRecordIsSaved) {
  // A table that numbers new records when their form opens, whose module
  // has no edit form yet: the plain form opens and stores nothing itself.
  const TdbView::TEntityForms saved = TdbView::Forms();
  InstallEditForms();
  auto plain = std::make_unique<TdbView>(nullptr, "Vare", 1972);
  plain->NumberOnOpen = true;
  TableList.Add(plain.get());
  ASSERT_TRUE(TdbView::BindTableNumbers());
  form_ = new TdBForm(nullptr, plain.get(), 0, 1, 1, 0, 0, 0, "");
  form_->SetFreeOnClose(false);
  form_->show();
  QApplication::processEvents();
  // A closed edit form may still be a child of the overview for a while, so closed ones are
  // skipped; otherwise the second "+" could pick up the form from the first.
  const auto openEdit = [this] {
    TdBEdit* edit = nullptr;
    for (QWidget* w : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (auto* e = dynamic_cast<TdBEdit*>(w); e && !e->Closed()) edit = e;
    return edit;
  };
  // Counts through a fresh overview that is never shown, so the number comes from what the server
  // has stored and not from lines form_ happens to display.
  const auto storedLines = [&] {
    auto check = std::make_unique<TdBForm>(nullptr, plain.get(), 0, 1, 1, 0, 0, 0, "");
    return check->View->LineCount();
  };

  // "+" then "Avbryt": nothing stored, nothing asked.
  QTest::mouseClick(form_->TBtnAdd, Qt::LeftButton);
  QApplication::processEvents();
  // A QPointer turns null when the form is deleted, so the check after closing can accept both a
  // deleted form and one that is only closed.
  QPointer<TdBEdit> edit = openEdit();
  ASSERT_NE(edit, nullptr);
  // The record number in the header is 0 until the record is written; AddRecord reads its number
  // from the same place.
  EXPECT_EQ(HeaderRecNo(edit->EditRecord()), 0) << "not stored when the form opened";
  EXPECT_FALSE(edit->NumberedOnOpen);
  EXPECT_EQ(storedLines(), 0);
  QTest::mouseClick(edit->CloseBtn, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(edit.isNull() || edit->Closed());
  EXPECT_EQ(storedLines(), 0);

  // "+" then "Lagre": stored once, shown in the overview.
  QTest::mouseClick(form_->TBtnAdd, Qt::LeftButton);
  QApplication::processEvents();
  edit = openEdit();
  ASSERT_NE(edit, nullptr);
  QTest::mouseClick(edit->OKBtn, Qt::LeftButton);
  QApplication::processEvents();
  // Checked in both places: the open overview must have taken in the new line, and a fresh one
  // must find exactly one, so saving did not store the record twice.
  EXPECT_EQ(form_->View->LineCount(), 1);
  EXPECT_EQ(storedLines(), 1);

  delete form_;
  form_ = nullptr;
  TableList.Remove(plain.get());
  TdbView::Forms() = saved;
}

TEST_F(DBFormServer, TreeOverviewKeepsItsSizeAndShowsTheTreeBesideTheGrid) {
  auto* tree = new TdBTreeForm(nullptr, table_.get(), 0, 1, 1, 0, 0, 0, "");
  // form_ takes over the ownership, so TearDown frees the tree form like any other overview.
  form_ = tree;
  form_->SetFreeOnClose(false);
  auto* root = new QTreeWidgetItem(tree->TreeView, QStringList("Arkiv"));
  new QTreeWidgetItem(root, QStringList("2024"));
  tree->show();
  QApplication::processEvents();
  EXPECT_EQ(form_->View->TotalColumnWidth, -1) << "not sized to the grid's columns";
  EXPECT_EQ(LineFps(*form_->View), fps_);
  EXPECT_EQ(tree->TreeView->width(), 193);
  // The grid can lie inside other widgets, so its corner is mapped to the form's coordinates
  // before it is compared with the right edge of the tree.
  EXPECT_LT(tree->TreeView->x() + tree->TreeView->width(), form_->View->mapTo(form_, QPoint(0, 0)).x());
  EXPECT_TRUE(tree->IsBoldNode(root));
}

TEST_F(DBFormServer, RefreshLineFetchesTheRecordsLineAgain) {
  form_ = Overview();
  form_->show();
  QApplication::processEvents();
  const std::string served = form_->View->LineText(1);
  form_->View->SelectLine(1);
  // Overwrites the texts but keeps the record number, so the line still stands for the same record
  // and the served text can only come back by being fetched again.
  form_->View->SetLine(1, "x\rx\rx\rx", fps_[1]);
  form_->RefreshLine(1);
  EXPECT_EQ(form_->View->LineFp(1), fps_[1]);
  EXPECT_EQ(form_->View->LineText(1), served);
  EXPECT_TRUE(form_->View->IsSelected(1));
}

// The lines fetched again from the server (another view chosen) keep the
// marked line, and the status line and the arrow keys go on from it.
TEST_F(DBFormServer, StatusLineFollowsTheLineWhenTheListIsFetchedAgain) {
  testsupport::TempWorkFolder work;
  form_ = Overview();
  form_->show();
  // Keyboard focus works only in an active window, and the arrow key is sent further down, so the
  // test waits for activation first.
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
  const auto status = [&] { return form_->StatusPanels[0]->text().toStdString(); };
  testsupport::ClickLine(*form_->View, fps_[1]);
  EXPECT_EQ(status(), "Linje 2 av 3");

  form_->View->LinkAddAlternativeView("¦Standard¦Standard¦¦");
  form_->View->LinkAddAlternativeView("¦Kort¦Short¦¦");
  QTest::mouseClick(form_->ViewBtn, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_NE(form_->ViewMenu(), nullptr);
  // The menu actions count from 0 and OversiktNr from 1: action 1 is the second view added,
  // "Kort", and gives number 2.
  form_->ViewMenu()->actions()[1]->trigger();
  // Triggering an action from code does not close the popup menu as a click would, so it is closed
  // by hand before the keys are tried.
  form_->ViewMenu()->close();
  QApplication::processEvents();
  ASSERT_EQ(form_->View->ViewCtl.OversiktNr, 2);
  ASSERT_EQ(LineFps(*form_->View), fps_) << "fetched again";
  ASSERT_TRUE(form_->View->IsSelected(1));
  EXPECT_EQ(status(), "Linje 2 av 3");

  form_->View->ScrollBar()->setFocus();
  QTest::keyClick(form_->View->ScrollBar(), Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(form_->View->CurrentFp(), fps_[2]) << "the next line, not the first";
  EXPECT_EQ(status(), "Linje 3 av 3");
}

TEST_F(DBFormServer, OfficeOnlyTableAndReadOnlyOwnerDisallowChanges) {
  table_->OfficeOnly = true;
  form_ = Overview();
  form_->show();
  QApplication::processEvents();
  EXPECT_FALSE(form_->TBtnAdd->isEnabled());
  EXPECT_FALSE(form_->TBtnCopyRec->isEnabled());
  EXPECT_FALSE(form_->TBtnDelete->isEnabled());
  delete form_;
  form_ = nullptr;

  // Opened from a read-only overview: read-only too.
  table_->OfficeOnly = false;
  // The parent is made read-only before the second form is built, and the flag is checked on the
  // new form before it is shown, so it must be taken over during construction. owner_ holds the
  // parent for TearDown.
  auto* parent = Overview();
  owner_ = parent;
  parent->ReadOnlyView = true;
  form_ = Overview(0, {}, parent);
  EXPECT_TRUE(form_->ReadOnlyView);
  form_->show();
  QApplication::processEvents();
  EXPECT_FALSE(form_->TBtnAdd->isEnabled());
  EXPECT_FALSE(form_->TBtnDelete->isEnabled());
  form_ = nullptr;  // freed with its owner
}

TEST_F(DBFormServer, OverviewOfOneRecord) {
  // Asks for the last of the three records, so an overview that just showed the first line, or all
  // of them, would fail.
  form_ = TdBForm::CreateForRecord(nullptr, table_.get(), 1, fps_[2]);
  form_->SetFreeOnClose(false);
  EXPECT_EQ(form_->View->ColumnCount(), 4);
  ASSERT_EQ(form_->View->LineCount(), 1);
  EXPECT_EQ(form_->View->LineFp(0), fps_[2]);
  EXPECT_TRUE(form_->View->IsSelected(0));
  EXPECT_EQ(form_->height(), 230);
  EXPECT_EQ(form_->View->PrintLayouts, "WE");
}

TEST_F(DBFormServer, AddedButtonsSendTheirTagToTheFormOrTheTable) {
  form_ = Overview<MessageForm>();
  // Both buttons are made the same way and differ only in tag: 2500 must end in the form's
  // FormMessage and 4242 in the table's ButtonMessage. Comparing both lists in full also catches a
  // tag that reaches both places.
  TMyBitBtn* own = form_->AddMsgButton("Egen", "Own", 2500, 80, 0);
  TMyBitBtn* tables = form_->AddMsgButton("Tabell", "Table", 4242, 80, 0);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(tables, nullptr);
  form_->show();
  QApplication::processEvents();
  QTest::mouseClick(own, Qt::LeftButton);
  QTest::mouseClick(tables, Qt::LeftButton);
  EXPECT_EQ(static_cast<MessageForm*>(form_)->messages, std::vector<std::int32_t>{2500});
  EXPECT_EQ(table_->tags, std::vector<std::int32_t>{4242});
}

TEST_F(DBFormServer, SelectFormMadeForTheTableReturnsTheChoice) {
  const TdbView::TEntityForms saved = TdbView::Forms();
  InstallOverviewForms();
  TEntityViewForm* made = CreateTableSelectForm(*table_, nullptr, 0, 1, 0, 0, 0, "");
  // The factory returns the general interface, and the cast gets back to the overview behind it;
  // the test relies on the installed form being a TdBForm.
  form_ = dynamic_cast<TdBForm*>(made);
  ASSERT_NE(form_, nullptr);
  form_->SetFreeOnClose(false);
  EXPECT_FALSE(form_->View->MultiSelect);
  EXPECT_FALSE(form_->AllowAdd);
  EXPECT_FALSE(form_->AllowDelete);
  TMyBitBtn* select = nullptr;
  ASSERT_TRUE(form_->FindBitBtnByName("BtnSelect", select));
  EXPECT_EQ(select->Tag(), 78);
  EXPECT_EQ(select->width(), form_->CloseBtn->width());
  // ShowModal does not return until the form is closed, so the choice is queued beforehand and
  // runs inside the modal loop.
  QTimer::singleShot(0, [&] {
    form_->View->SelectLine(1);
    select->click();
  });
  EXPECT_EQ(form_->ShowModal(), mrOk);
  EXPECT_EQ(form_->CurrentLineFp(), fps_[1]);
  // The same form is shown a second time, which works because it is not freed on close. Pressing
  // the button with no line marked must count as cancelling.
  QTimer::singleShot(0, [&] {
    form_->View->UnselectAll();
    select->click();
  });
  EXPECT_EQ(form_->ShowModal(), mrCancel);
  TdbView::Forms() = saved;
}

// ---------------------------------------------------------------------------
// XML export against a scripted server

namespace {

// The name has a letter outside ASCII and an escaped ampersand on purpose: the first tests the
// code page conversion, the second that the export does not escape the text again.
std::string XmlOf(std::int32_t fp) {
  return "<NR>" + std::to_string(fp) + "</NR><NAVN>Ås &amp; Co</NAVN>";
}

}  // namespace

class DBFormXml : public linktest::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    testsupport::TestApp();
    // Logins are answered by the wrapper and the record XML request by the function here. Other
    // commands get a bare reply with result 0.
    peer.SetDefault(testsupport::ScriptedPeer::Serve(
        linktest::AcceptLogins([](const testsupport::PeerFrame& req) {
          if (req.header.Command == rqReadRecordXml) {
            linktest::Reader in(req.body);
            const std::int32_t fp = in.I32();
            // Record 2 plays the one that cannot be read, so the export has a gap in the middle of
            // the selection.
            if (fp == 2) return testsupport::PeerReply::Of(0, linktest::Body().I32(0));
            // Texts travel in Windows-1252.
            const std::string xml = Utf8ToCp1252(XmlOf(fp));
            // The length is taken after the conversion because Å is two bytes in UTF-8 but one in
            // Windows-1252: for record 1 that is 34 bytes, not 35. A length from the unconverted
            // text would not match the block.
            return testsupport::PeerReply::Of(
                1, linktest::Body().I32(1).Text(std::to_string(xml.size())).Block(xml));
          }
          return testsupport::PeerReply::Of(0);
        })));
    Connect(peer.Port());
    LoginAs("admin", "pw");
    // The global link only borrows the fixture's connection, so TearDown clears it before the base
    // class closes down.
    dBLink = link.get();
    table = std::make_unique<TdbView>(nullptr, "Notat", 1249);
    // No table binding happens in this fixture, so the number is set by hand. XmlName becomes the
    // tag around each record, and with an S added the tag around the list.
    table->TableNo = 7;
    table->XmlName = "MEDLEM";
    VersionInfo.CustomerText = "Fruktlaget";
    VersionInfo.ProgramName = "Brimvalden";
    VersionInfo.VersionText = "6.1.2";
    // Larger than a signed 32-bit number can hold, so an export that wrote it as signed would give
    // -294967295.
    SystemId = 4000000001u;
    CurrentUser.Name.set("Kari Nordmann");
    form = new TdBForm(nullptr, table.get(), 0, 1, 1, 0, 0, 0, "");
    form->SetFreeOnClose(false);
    // Header and lines are put in by hand because the scripted server sends none. The record
    // numbers 1 to 3 are what the export asks the server for.
    form->View->SetHeader("JS0608Nr\r\nAS1030Navn");
    for (int fp = 1; fp <= 3; ++fp) form->View->AddLine(std::to_string(fp) + "\rNavn", fp);
    // Catches the opening of file addresses, so the test can check the folder without a file
    // manager starting. The handler must be removed before `catcher` is destroyed, which TearDown
    // does first.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
  }
  void TearDown() override {
    QDesktopServices::unsetUrlHandler("file");
    delete form;
    table.reset();
    dBLink = nullptr;
    SystemId = 0;
    LinkFixture::TearDown();
  }

  // F9 pressed on the form; lastKey 0 when the form took the key, F9 when
  // it passed it on.
  void PressF9() {
    // A new key event starts as accepted and loses that only when a handler ignores it. The form
    // has no parent the key could go on to, so the flag tells what the form itself decided.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    QApplication::sendEvent(form, &press);
    QApplication::processEvents();
    lastKey = press.isAccepted() ? 0 : static_cast<int>(Qt::Key_F9);
  }

  testsupport::ScriptedPeer peer;
  std::unique_ptr<TdbView> table;
  TdBForm* form = nullptr;
  testsupport::UrlCatcher catcher;
  int lastKey = 0;
};

TEST_F(DBFormXml, F9WritesTheSelectedRecordsWithTheBackupHeader) {
  // The lowest level that may export; the next test shows 10 being turned away.
  CurrentUser.Level = 11;
  form->View->SelectAll();
  // Set up before the key is pressed, since the question is modal and PressF9 would otherwise wait
  // for an answer.
  WhenModal<QDialog>([](QDialog* d) {
    auto* m = dynamic_cast<TMessageForm*>(d);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->MessageLabel()->text().toStdString(), "Export 3 records as XML");
    d->done(mrYes);
  });
  PressF9();
  EXPECT_EQ(lastKey, 0) << "the key is consumed";

  const TXMLReader xml(work.file("TMP/Export.xml"));
  std::string info;
  std::int32_t pos = 0;
  ASSERT_TRUE(xml.GetSection(pos, "BACKUPINFO", info));
  EXPECT_EQ(xml.ReadStr("COMPANY", "", info), "Fruktlaget");
  EXPECT_EQ(xml.ReadStr("PROGRAM", "", info), "Brimvalden");
  EXPECT_EQ(xml.ReadStr("VERSION", "", info), "6.1.2");
  EXPECT_EQ(xml.ReadStr("USER", "", info), "Kari Nordmann");
  EXPECT_EQ(xml.ReadStr("DATE", "", info), DateTimeText(false, NowDateTime()));
  EXPECT_EQ(xml.ReadStr("BACKUPTYPE", "", info), "Full from dBForm");
  EXPECT_EQ(xml.GetInt("BACKUP_TYPE", 0, info), 1);
  EXPECT_EQ(xml.ReadStr("SYSTEM_ID", "", info), "4000000001");
  EXPECT_EQ(xml.GetInt("CONTENTS", 0, info), 3) << "the selected count, also when one is missing";
  EXPECT_EQ(xml.ReadStr("INFO", "", info), "Notat");

  // The records inside MEDLEMS: the second could not be read.
  std::string list;
  // The search for the list starts from the top of the file again. In the loop below, `p` moves
  // past each record found, which is what ends it after the last one.
  pos = 0;
  ASSERT_TRUE(xml.GetSection(pos, "MEDLEMS", list));
  std::vector<std::string> numbers;
  std::string one;
  std::int32_t p = 0;
  while (xml.GetSection(p, "MEDLEM", one, list)) {
    numbers.push_back(xml.ReadStr("NR", "", one));
    EXPECT_EQ(xml.ReadStr("NAVN", "", one), "Ås & Co") << "the record text is written as it came";
  }
  // Record 2 is left out and the export goes on to 3, although CONTENTS above still says 3.
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "3"}));
  // The file is shown in its folder.
  ASSERT_EQ(catcher.urls.size(), 1u);
  EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), work.file("TMP"));
}

TEST_F(DBFormXml, F9NeedsASelectionAndLevelAboveTen) {
  // Each condition is tried alone: first a full selection with too low a level, then a sufficient
  // level with nothing selected.
  CurrentUser.Level = 10;
  form->View->SelectAll();
  PressF9();
  EXPECT_EQ(lastKey, static_cast<int>(Qt::Key_F9)) << "passed on";
  CurrentUser.Level = 11;
  form->View->UnselectAll();
  PressF9();
  EXPECT_EQ(lastKey, static_cast<int>(Qt::Key_F9));
  // Answered No: nothing written.
  form->View->SelectLine(0);
  WhenModal<QDialog>([](QDialog* d) { d->done(mrNo); });
  PressF9();
  // Saying No still counts as handling the key; it is passed on only when the export is not
  // offered at all.
  EXPECT_EQ(lastKey, 0);
  EXPECT_TRUE(work.read("TMP/Export.xml").empty());
  EXPECT_TRUE(catcher.urls.empty());
}

TEST(BackupInfo, KindTexts) {
  EXPECT_EQ(BackupKindText(1), "FULL");
  EXPECT_EQ(BackupKindText(3), "Update from Office");
  EXPECT_EQ(BackupKindText(5), "Special1");
  // Kind 0 has no text of its own and gets the fallback. So does kind 1 when the second argument
  // is true, though it has a text without it.
  EXPECT_EQ(BackupKindText(0), "Unkonwn backup type");
  EXPECT_EQ(BackupKindText(1, true), "Unkonwn backup type");
}

// ---------------------------------------------------------------------------
// The full printout of a table whose records have no printout of their own

TEST_F(DBFormServer, FullPrintOfAPlainTableGivesEveryLineItsOwnPage) {
  InstallPrintDialogs();
  form_ = Overview();
  form_->show();
  QApplication::processEvents();
  ASSERT_EQ(form_->View->LineCount(), 3);

  // The print button, "Full utskrift", preview, and the preview's PDF.
  QTest::mouseClick(form_->TBtnPrint, Qt::LeftButton);
  QApplication::processEvents();
  TPrintForm* dialog = form_->findChild<TPrintForm*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  // Clicks near the left end, where the button's mark sits, because the middle of a wide button
  // may lie beyond its text, where Qt does not count a click.
  QTest::mouseClick(dialog->RFullPrt, Qt::LeftButton, Qt::NoModifier, QPoint(6, dialog->RFullPrt->height() / 2));
  ASSERT_EQ(dialog->Layout, TPrintForm::LayoutFull);
  QTest::mouseClick(dialog->PreviewBtn, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(dialog->Print->isVisible());
  QToolButton* save = nullptr;
  // The display's buttons are told apart by the number stored in their action. Buttons without a
  // default action must be skipped before that number is read.
  for (QToolButton* b : dialog->Print->Display()->findChildren<QToolButton*>())
    if (b->defaultAction() && b->defaultAction()->data().toInt() == kToolSavePdf) save = b;
  ASSERT_NE(save, nullptr);
  const std::string pdf = work_.file("notater.pdf");
  // The answer has to be ready before the click, since the save dialog holds up the code that
  // opens it.
  testsupport::AnswerSaveDialog(pdf);
  QTest::mouseClick(save, Qt::LeftButton);
  ASSERT_TRUE(dialog->Print->SavedAsPdf);

  // One page a line under the page header titled after the table, with
  // the line's columns as the overview shows them, title and value.
  ASSERT_EQ(pdftest::PdfPages(pdf), 3);
  std::int32_t nr = -1;
  ASSERT_TRUE(form_->View->FindColumn("¦Nr¦No¦¦", nr, 1, false));
  for (int row = 0; row < 3; ++row) {
    // Pages count from 1 and rows from 0, so row 0 is looked for on page 1.
    const std::string page = pdftest::PdfText(pdf, row + 1);
    SCOPED_TRACE(page);
    EXPECT_TRUE(pdftest::Has(page, "Notat"));
    int shown = 0;
    for (std::int32_t c = 0; c < form_->View->Lines().ColumnCount(); ++c) {
      const std::string title = LanString(1, form_->View->Lines().Column(c)->Title);
      const std::string cell = TrimText(form_->View->Cell(row, c));
      if (title.empty() || cell.empty()) continue;
      EXPECT_TRUE(pdftest::Has(page, title + ":")) << title;
      // Only the first 12 bytes are looked for, so a long cell need not stand unbroken on the
      // page; a shorter one is compared whole.
      EXPECT_TRUE(pdftest::Has(page, cell.substr(0, 12))) << cell;
      ++shown;
    }
    // Guards against a loop that passes because it skipped every column as empty.
    EXPECT_GE(shown, 2);
    // The line's own number, and no other line's.
    const QRegularExpression number("Nr:\\s+(\\d+)");
    const auto m = number.match(QString::fromStdString(page));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1).toStdString(), form_->View->Cell(row, nr));
    // Searches on from the end of the first match; a second number there would mean that two lines
    // share the page.
    EXPECT_FALSE(number.match(QString::fromStdString(page), m.capturedEnd()).hasMatch());
  }
  dialog->Print->close();
  dialog->close();
  // The print hooks outlive this test, so they are cleared to keep the dialogs out of tests that
  // did not install them.
  TdbView::SetPrintUi(nullptr);
  ViewPrintDialogShow().Reset();
  ViewPrintDialogToFile().Reset();
}
