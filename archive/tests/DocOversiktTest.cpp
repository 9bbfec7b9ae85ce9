// The document overviews against a real stand-in: moving the selected
// documents under another one, resetting the local file names, the
// document-link overview's list, read-only switch, linking existing
// documents and files dropped on it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "archive/DocOversikt.h"
#include "archive/tests/DocFormsFixture.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/TestSupport.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/grid/MyView.h"

namespace {

using docforms::DocFormsTest;
using docforms::Press;
using testsupport::ReadFile;

// Works on the overview of the whole document table. The helpers find lines by record number
// rather than by position, so the tests do not depend on the order in which the list shows the
// documents.
class DocOverviews : public DocFormsTest {
 protected:
  // The overview of every document (type 1004, every group).
  TDocOversikt* Overview() {
    // The form has no parent and comes back without being shown. The tests hold it in a QPointer,
    // which turns null if the form is deleted.
    auto* form = new TDocOversikt(nullptr, &doc_, DocView::OverviewType2, 1, 0, 0, 0, "");
    // Emptied before the refresh, because RefreshList builds the list from what the lookups hold
    // at that moment. A value set afterwards has no effect until the next RefreshList, as the
    // group test shows with FKGr1.
    form->FKAvd->SetItem("");
    form->RefreshList();
    return form;
  }
  // Gives the first row that carries the record number Fp, or -1 when the list does not hold it. A
  // row found here is good only until the list is filled again.
  static std::int32_t RowOf(TView& View, std::int32_t Fp) {
    for (std::int32_t row = 0; row < View.LineCount(); ++row)
      if (View.LineFp(row) == Fp) return row;
    return -1;
  }
  // Adds to the selection instead of replacing it: the file name test calls it once per document
  // and expects all of them to be changed. A document that is not in the list fails the test, but
  // ASSERT_GE only leaves this helper, so the calling test runs on.
  static void Select(TView& View, std::initializer_list<std::int32_t> Fps) {
    for (std::int32_t fp : Fps) {
      const std::int32_t row = RowOf(View, fp);
      ASSERT_GE(row, 0) << fp;
      View.Lines().SelectLine(row);
    }
  }
};

// The chosen parent is itself among the selected lines. Moving it along with the others would make
// it its own parent, so it has to be passed over while A and C move.
TEST_F(DocOverviews, MovingOntoASelectedDocumentLeavesThatOne) {
  const std::int32_t a = WriteDoc("A", "a.pdf", "s-a");
  const std::int32_t target = WriteDoc("Mappe", "m.pdf", "s-m");
  const std::int32_t c = WriteDoc("C", "c.pdf", "s-c");
  const std::int32_t untouched = WriteDoc("D", "d.pdf", "s-d");
  QPointer<TDocOversikt> form = Overview();
  ASSERT_EQ(form->View->LineCount(), 4);
  Select(*form->View, {a, target, c});

  std::string caption;
  // Answers the picker with the target: true means a node was chosen, and Node carries it out. The
  // lambda refers to locals of this test and stays installed until the cancelling one replaces it.
  DocNodePicker().Set([&](QWidget*, const std::string& Caption, int, int, std::int32_t& Node) {
    caption = Caption;
    Node = target;
    return true;
  });
  Press(form->BtnMove);
  EXPECT_NE(caption.find("Select document parent"), std::string::npos);
  // A move changes two fields together: ParentFp, and Position with the new parent's path. Mappe
  // lies at the top, so its path is just its title.
  for (std::int32_t fp : {a, c}) {
    const TDocRecord r = StoredDoc(fp);
    EXPECT_EQ(r.ParentFp, target) << fp;
    EXPECT_EQ(r.Position.get(), "Mappe") << fp;
  }
  // The target was selected but is the new parent, and D was never selected. Both must still lie
  // at the top, with parent 0 and an empty Position.
  for (std::int32_t fp : {target, untouched}) {
    const TDocRecord r = StoredDoc(fp);
    EXPECT_EQ(r.ParentFp, 0) << fp;
    EXPECT_EQ(r.Position.get(), "") << fp;
  }

  // A cancelled picker moves nothing.
  DocNodePicker().Set([](QWidget*, const std::string&, int, int, std::int32_t&) { return false; });
  Select(*form->View, {untouched});
  Press(form->BtnMove);
  EXPECT_EQ(StoredDoc(untouched).ParentFp, 0);
}

// The new name is the title made into a plain file name with .pdf at the end, whatever extension
// the old name had. Only selected documents change, and only after a yes.
TEST_F(DocOverviews, ResettingFileNamesMakesTitlesIntoPdfNames) {
  struct Case {
    std::string title, before, after;
  };
  // In the second title the colon and the slash each turn into a hyphen, while the space stays:
  // "Avtale: del/2" gives "Avtale- del-2.pdf". A title of blanks leaves nothing to build a name
  // from.
  const Case cases[] = {
      {"Plan 2026", "plan.docx", "Plan 2026.pdf"},
      {"Avtale: del/2", "avtale.odt", "Avtale- del-2.pdf"},  // no folders in a local name
      {"   ", "keep.pdf", "keep.pdf"},  // no usable name: left as it was
  };
  std::vector<std::int32_t> fps;
  for (const Case& c : cases) fps.push_back(WriteDoc(c.title, c.before, "s-" + c.before));
  const std::int32_t unselected = WriteDoc("Ikke valgt", "x.odt", "s-x");
  QPointer<TDocOversikt> form = Overview();
  for (std::int32_t fp : fps) Select(*form->View, {fp});

  std::string shown;
  // Set up before the click, since the question comes up while the button is being handled. The no
  // comes first so that the old names are still there to compare with.
  testsupport::AnswerMessage(mrNo, &shown);
  Press(form->BtnResetFileName);
  EXPECT_EQ(shown, "Sett UserFn til Tittel + .PDF");
  EXPECT_EQ(StoredDoc(fps[0]).Userfn.get(), "plan.docx");

  testsupport::AnswerMessage(mrYes);
  Press(form->BtnResetFileName);
  // The numbers in fps were pushed in the order of the cases, so one index serves both.
  for (std::size_t i = 0; i < fps.size(); ++i) {
    const std::string name = StoredDoc(fps[i]).Userfn.get();
    EXPECT_EQ(name, cases[i].after) << cases[i].title;
    // Running the cleaning on the result must change nothing: a name that came out shorter would
    // still have held something that does not belong in a file name.
    EXPECT_EQ(PlainDocFileName(name), name) << "stays a plain name";
  }
  // Its .odt ending would have become .pdf if the button worked on the whole list instead of the
  // selection.
  EXPECT_EQ(StoredDoc(unselected).Userfn.get(), "x.odt");
}

TEST_F(DocOverviews, TheGroupLookupsFilterTheListAndType1003HidesThem) {
  // Writes a document with its two group fields. The record number is read from r after the write,
  // because WriteRecord fills it in there.
  auto write = [&](const std::string& title, const std::string& main, const std::string& dept) {
    TDocRecord r{};
    doc_.InitRecord(&r);
    r.Tittel.set(title);
    r.ServerFileName.set("s-" + title);
    r.MainGroup.set(main);
    r.Department.set(dept);
    EXPECT_TRUE(doc_.WriteRecord(&r));
    return r.Header.RecNo;
  };
  const std::int32_t quality = write("Kvalitet", "KVAL", "LAGER");
  write("Regnskap", "OKO", "KONTOR");
  QPointer<TDocOversikt> form = Overview();
  EXPECT_EQ(form->View->LineCount(), 2);
  // Only the first document has KVAL as its main group, so the list goes from two lines to one
  // once it is refreshed.
  form->FKGr1->SetItem("KVAL");
  form->RefreshList();
  // The filter text joins the lookup values with bars. Here the first is KVAL and the other two
  // are empty.
  EXPECT_EQ(form->CurrentFilterText(), "KVAL||");
  ASSERT_EQ(form->View->LineCount(), 1);
  EXPECT_EQ(form->View->LineFp(0), quality);
  EXPECT_FALSE(form->BtnSelect->isVisible());

  QPointer<TDocOversikt> byText =
      new TDocOversikt(nullptr, &doc_, DocView::OverviewType, 1, 0, 0, 0, "regn");
  // Shown before FKGr1 is checked, because isVisible is false for any child of a window that is
  // not on screen. This type filters on the text given to the constructor: "regn" finds
  // "Regnskap", so upper and lower case count as equal.
  byText->show();
  EXPECT_EQ(byText->CurrentFilterText(), "regn");
  EXPECT_FALSE(byText->FKGr1->isVisible());
  EXPECT_EQ(byText->View->LineCount(), 1);
}

// ---------------------------------------------------------------------------
// The documents of one owner

class DocLinkOverview : public DocFormsTest {
 protected:
  // A link names its owner by two numbers, the owner's record number and the document key of its
  // table. The helpers that write and read links need both.
  static constexpr std::int32_t kOwner = 42;
  static constexpr std::int32_t kKey = 1001;
  // The fourth part of the filter, after three bars, is the owner's path. It ends up in the
  // caption and in the Position of documents added here, so the tests of new and dropped files
  // rely on this default.
  TDocIdxOversikt* Overview(std::int32_t Node = 0, const std::string& Filter = "|||Medlemmer\\Ås") {
    auto* form = new TDocIdxOversikt(nullptr, &doc_, kOwner, kKey, Node, Filter);
    form->show();
    QApplication::processEvents();
    return form;
  }
};

TEST_F(DocLinkOverview, ListsTheOwnersDocumentsSortedWithItsPathInTheCaption) {
  // Beta is written and linked before Alfa, so a list in record or link order would show it first.
  // Only sorting by title gives the order expected below.
  const std::int32_t b = WriteDoc("Beta", "b.pdf", "s-b");
  const std::int32_t a = WriteDoc("Alfa", "a.pdf", "s-a");
  // Gets no link, so it must stay out of the owner's list although it is in the same table.
  WriteDoc("Andre sitt", "x.pdf", "s-x");
  WriteLink(kOwner, kKey, b);
  WriteLink(kOwner, kKey, a);
  QPointer<TDocIdxOversikt> form = Overview();
  EXPECT_EQ(form->Caption(), "Documents in Medlemmer\\Ås");
  // The owner's path is taken out for the caption and is not part of the text the list filters on.
  EXPECT_EQ(form->ListFilterText(), "F|||");
  ASSERT_EQ(form->View->LineCount(), 2);
  EXPECT_EQ(form->View->LineFp(0), a);
  EXPECT_EQ(form->View->LineFp(1), b);
}

TEST_F(DocLinkOverview, ReadOnlySwitchesOffTheChangesAndAClearFlagLeavesThem) {
  QPointer<TDocIdxOversikt> form = Overview();
  ASSERT_TRUE(form->BtnAddNew->isVisible());
  ASSERT_TRUE(form->BtnUseExisting->isVisible());
  // The starting states are kept because SetReadOnly(false) must leave these buttons as they were.
  // It is no command to enable them.
  const bool addEnabled = form->TBtnAdd->isEnabled();
  const bool deleteEnabled = form->TBtnDelete->isEnabled();

  form->SetReadOnly(false);
  EXPECT_FALSE(form->IsReadOnly());
  EXPECT_TRUE(form->BtnAddNew->isVisible());
  EXPECT_TRUE(form->BtnAddNew->isEnabled());
  EXPECT_TRUE(form->BtnUseExisting->isVisible());
  EXPECT_EQ(form->TBtnAdd->isEnabled(), addEnabled);
  EXPECT_EQ(form->TBtnDelete->isEnabled(), deleteEnabled);

  form->SetReadOnly(true);
  EXPECT_TRUE(form->IsReadOnly());
  EXPECT_FALSE(form->BtnAddNew->isVisible());
  EXPECT_FALSE(form->BtnUseExisting->isVisible());
  EXPECT_FALSE(form->TBtnAdd->isEnabled());
  EXPECT_FALSE(form->TBtnDelete->isEnabled());
  EXPECT_FALSE(form->TBtnCopyRec->isEnabled());
  // Even a click that reaches the hidden button links nothing.
  const std::int32_t doc = WriteDoc("Alfa", "a.pdf", "s-a");
  // Counts how often the picker is asked. It would hand over a real document, so a click that got
  // through would show both here and in the number of lines.
  int picks = 0;
  DocDocumentPicker().Set([&](QWidget*, const std::string&, int, int, std::vector<std::int32_t>& Docs) {
    ++picks;
    Docs = {doc};
    return true;
  });
  const std::int32_t lines = form->View->LineCount();
  // click() does not ask whether a button is visible, so hiding it is not enough: the handler or
  // the disabled state has to stop the action.
  form->BtnUseExisting->click();
  EXPECT_EQ(picks, 0);
  EXPECT_EQ(form->View->LineCount(), lines);
}

TEST_F(DocLinkOverview, ExistingDocumentsAreLinkedToTheOwner) {
  const std::int32_t a = WriteDoc("Alfa", "a.pdf", "s-a");
  const std::int32_t b = WriteDoc("Beta", "b.pdf", "s-b");
  QPointer<TDocIdxOversikt> form = Overview();
  ASSERT_EQ(form->View->LineCount(), 0);
  // The picker may return several documents at once. Each gets its own link, in the order given,
  // and the list is filled again without a refresh from the test.
  DocDocumentPicker().Set([&](QWidget*, const std::string&, int, int, std::vector<std::int32_t>& Docs) {
    Docs = {a, b};
    return true;
  });
  Press(form->BtnUseExisting);
  EXPECT_EQ(LinkedDocs(kOwner, kKey), (std::vector<std::int32_t>{a, b}));
  EXPECT_EQ(form->View->LineCount(), 2);
}

TEST_F(DocLinkOverview, ADroppedFileBecomesALinkedDocumentOnlyAfterItsUpload) {
  // The name and the contents hold a letter outside ASCII on purpose. In UTF-8 the contents are 12
  // characters but 13 bytes, and FileSize further down has to be the 13.
  work_.write("Skrivebord/Gjødselplan 2026.pdf", "%PDF gjødsel");
  const std::string dropped = work_.file("Skrivebord/Gjødselplan 2026.pdf");
  QPointer<TDocIdxOversikt> form = Overview();

  // Refused upload: nothing written, the user told.
  refuseUploads_ = true;
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  EXPECT_FALSE(form->AddDroppedFile(dropped));
  EXPECT_NE(shown.find("The file was not uploaded"), std::string::npos) << shown;
  // The upload comes before any record is written, so a refusal leaves neither a document without
  // a file nor a link to nothing.
  EXPECT_EQ(DocumentCount(), 0);
  EXPECT_TRUE(LinkedDocs(kOwner, kKey).empty());

  refuseUploads_ = false;
  ASSERT_TRUE(form->AddDroppedFile(dropped));
  // One entry per upload tried, the refused one included: how many documents were stored at that
  // moment. Two zeros show that the record is written after the file both times.
  EXPECT_EQ(documentsAtUpload_, (std::vector<int>{0, 0}));
  const std::vector<std::int32_t> linked = LinkedDocs(kOwner, kKey);
  ASSERT_EQ(linked.size(), 1u);
  const TDocRecord r = StoredDoc(linked[0]);
  // Title and local name both come from the dropped path: the title without the extension, the
  // local name with it, and neither with the folder.
  EXPECT_EQ(r.Tittel.get(), "Gjødselplan 2026");
  EXPECT_EQ(r.Userfn.get(), "Gjødselplan 2026.pdf");
  EXPECT_EQ(r.Position.get(), "Medlemmer\\Ås");
  EXPECT_EQ(r.FileSize, static_cast<std::int64_t>(std::string("%PDF gjødsel").size()));
  EXPECT_EQ(r.RegisteredBy.get(), CurrentUser.Name.get());
  EXPECT_EQ(ReadFile(ServerFile(r.ServerFileName.get())), "%PDF gjødsel");
  EXPECT_EQ(work_.read("DOC/Gjødselplan 2026.pdf"), "%PDF gjødsel");
  EXPECT_EQ(form->View->LineCount(), 1);

  // The drop itself goes through the same steps.
  work_.write("Skrivebord/notat.txt", "notat");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(work_.file("Skrivebord/notat.txt")))});
  // The event keeps only a pointer to data, so data is declared first and outlives it. The drop is
  // delivered through QObject, where event() is public, since QWidget's own is protected.
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  EXPECT_TRUE(form->acceptDrops());
  // Straight to the window (the application delivers drops only during a
  // drag of its own).
  static_cast<QObject*>(form.data())->event(&drop);
  EXPECT_TRUE(drop.isAccepted());
  // The refused try, the accepted one and this drop make three uploads, but only two of them led
  // to a link.
  EXPECT_EQ(uploads_, 3);
  EXPECT_EQ(LinkedDocs(kOwner, kKey).size(), 2u);
}

TEST_F(DocLinkOverview, ANewDocumentIsWrittenThenLinkedWithTheOwnersPlace) {
  work_.write("Skrivebord/Kontrakt.pdf", "%PDF kontrakt");
  std::vector<std::string> titles;
  DocFileChooser().Set([&](QWidget*, const std::string& Title, const std::string&, bool) {
    titles.push_back(Title);
    return work_.file("Skrivebord/Kontrakt.pdf");
  });
  QPointer<TDocIdxOversikt> form = Overview();
  QTest::mouseClick(form->BtnAddNew, Qt::LeftButton);
  const auto opened = testsupport::OpenWindows<TDocEdit>();
  ASSERT_EQ(opened.size(), 1u) << "the new document's form";
  QPointer<TDocEdit> edit = opened.front();
  // The file dialog opened at once, and the form shows the owner's place.
  EXPECT_EQ(titles, std::vector<std::string>{"Select a file"});
  EXPECT_TRUE(edit->FromLinkOverview);
  EXPECT_FALSE(edit->BtnChangePos->isHidden());
  EXPECT_EQ(edit->EDocTree->GetStr(), "Medlemmer\\Ås");
  EXPECT_EQ(edit->ETittel->GetStr(), "Kontrakt");
  // Choosing a file only fills in the form. Neither record nor link is made before OK, so a
  // cancelled form leaves the owner as it was.
  EXPECT_TRUE(LinkedDocs(kOwner, kKey).empty());

  edit->OKBtn->click();
  QApplication::processEvents();
  // Same order as for a dropped file: no document was stored yet when the upload ran.
  EXPECT_EQ(documentsAtUpload_, std::vector<int>{0});
  const std::vector<std::int32_t> linked = LinkedDocs(kOwner, kKey);
  ASSERT_EQ(linked.size(), 1u);
  const TDocRecord r = StoredDoc(linked[0]);
  EXPECT_EQ(r.Tittel.get(), "Kontrakt");
  EXPECT_EQ(r.Position.get(), "Medlemmer\\Ås");
  EXPECT_EQ(ReadFile(ServerFile(r.ServerFileName.get())), "%PDF kontrakt");
  ASSERT_EQ(form->View->LineCount(), 1);
  EXPECT_EQ(form->View->LineFp(0), linked[0]);
}

// An overview that keeps which of its lines were to be refreshed.
class TRecordingOverview : public TdBForm {
 public:
  explicit TRecordingOverview(TdbView* Table) : TdBForm(nullptr, Table, TBareTag{}) {}
  // Only notes the line and reads nothing, so the row numbers in the test need not exist in this
  // overview.
  void RefreshLine(std::int32_t LineNr) override { Refreshed.push_back(LineNr); }
  std::vector<std::int32_t> Refreshed;
};

TEST_F(DocLinkOverview, ClosingRefreshesTheCallersLine) {
  QPointer<TRecordingOverview> caller = new TRecordingOverview(&doc_);
  // Row 3 must be refreshed once when the window closes. Row -1 means that no line of the caller
  // belongs to it, so nothing may be refreshed.
  for (const std::int32_t row : {3, -1}) {
    SCOPED_TRACE(row);
    caller->Refreshed.clear();
    QPointer<TDocIdxOversikt> form =
        new TDocIdxOversikt(nullptr, &doc_, kOwner, kKey, 0, "", caller, row);
    form->show();
    EXPECT_TRUE(caller->Refreshed.empty());
    form->close();
    QApplication::processEvents();
    EXPECT_EQ(caller->Refreshed, row >= 0 ? std::vector<std::int32_t>{row} : std::vector<std::int32_t>{});
  }
}

TEST_F(DocOverviews, AsAPickerSelectEndsWithOkOnlyWithASelection) {
  WriteDoc("A", "a.pdf", "s-a");
  for (const bool choose : {false, true}) {
    SCOPED_TRACE(choose);
    QPointer<TDocOversikt> form = Overview();
    // ShowModal does not return until the dialog ends, so the choice and the click are queued
    // first, on a timer that fires inside the dialog's own event loop.
    form->UseAsPicker();
    // Chosen while the picker is shown (showing it makes a line current).
    QTimer::singleShot(50, form, [form, choose] {
      // Without this the line made current on showing could pass for a choice, and the case
      // without a selection would test nothing.
      form->View->Lines().UnselectAll();
      if (choose) form->View->Lines().SelectLine(0);
      form->BtnSelect->click();
    });
    EXPECT_EQ(form->ShowModal(), choose ? mrOk : mrCancel);
    // The form has no parent to delete it, so each round removes its own before the next one is
    // made.
    delete form.data();
  }
}

TEST_F(DocLinkOverview, ADoubleClickEditsForSeniorsAndShowsForOthers) {
  // The record has a web address but no local file name, so showing it can only go through the
  // desktop opener, whose calls are counted.
  TDocRecord web{};
  doc_.InitRecord(&web);
  web.Tittel.set("Nettside");
  web.Url.set("https://example.org/sprøyting");
  ASSERT_TRUE(doc_.WriteRecord(&web));
  WriteLink(kOwner, kKey, web.Header.RecNo);
  std::vector<std::string> urls;
  SetDesktopOpener([&](const QUrl& Url) {
    urls.push_back(Url.toString().toStdString());
    return true;
  });
  // CurrentUser is shared by the whole test program, so the level is kept here and put back at the
  // end.
  const std::int32_t level = CurrentUser.Level;
  struct Case {
    std::int32_t level;
    bool readOnly;
    bool edits;
  };
  // Editing takes both a high enough level and a list that may be changed: 11 edits, 5 shows, and
  // 11 in a read-only list shows as well.
  for (const Case c : {Case{11, false, true}, Case{5, false, false}, Case{11, true, false}}) {
    SCOPED_TRACE(std::to_string(c.level) + (c.readOnly ? " read-only" : ""));
    CurrentUser.Level = c.level;
    urls.clear();
    QPointer<TDocIdxOversikt> form = Overview();
    form->SetReadOnly(c.readOnly);
    ASSERT_EQ(form->View->LineCount(), 1);
    testsupport::DoubleClickLine(*form->View, web.Header.RecNo);
    QApplication::processEvents();
    const auto edits = form->findChildren<TDocEdit*>();
    EXPECT_EQ(edits.size(), c.edits ? 1 : 0);
    // The two outcomes exclude each other: an edit opens no address, and showing opens it exactly
    // once without an edit form.
    EXPECT_EQ(urls, c.edits ? std::vector<std::string>{}
                            : std::vector<std::string>{"https://example.org/sprøyting"});
    // The display button shows the web address of a document without a file.
    urls.clear();
    form->View->SelectLine(0);
    QTest::mouseClick(form->BtnShowDoc, Qt::LeftButton);
    EXPECT_EQ(urls.size(), 1u);
    testsupport::CloseClientForms();
  }
  CurrentUser.Level = level;
}

}  // namespace
