// The commands of the document tree window against a real stand-in server:
// files and a nested folder dropped on the document list, a file dropped
// on a document line, new revisions, a filled-in template, deleting under
// the level and time rules (a clock of the test's own), moving by dragging
// and through the tools menu, the structure export, duplicating a node,
// the node dialogs of the tools menu, e-mail and the deleted records'
// overview. Widgets offscreen, in bokmål.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "archive/DocEdit.h"
#include "archive/DocFiles.h"
#include "archive/DocList.h"
#include "archive/DocNodeDialogs.h"
#include "archive/DocOversikt.h"
#include "archive/DocTree.h"
#include "archive/MyDoc.h"
#include "archive/UndeleteView.h"
#include "archive/tests/ArchiveSessionFixture.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "platform/mail/DesktopMail.h"
#include "records/ui/ListViews.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Reads the bytes unchanged, with no line-end translation. A path that cannot be opened gives an
// empty string rather than an error, so the mistake shows up in the caller's comparison with the
// expected text.
std::string ReadAll(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Creates the missing parent folders first, because an output stream does not make them. An
// existing file is overwritten. The temporary stream closes at the end of its statement, so the
// text is in the file before the caller goes on.
void WriteFile(const std::string& Path, const std::string& Text) {
  std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
  std::ofstream(Path, std::ios::binary) << Text;
}

// Fixture shared by the tests. The overridden hooks register the tables, replace the desktop
// opener and put process-wide settings back, while the helpers drive the tree form with real
// mouse, key and drop events. Results are checked twice where it matters: in the form's own lines
// and nodes, and in the records read back through StoredDoc or Children.
class DocTreeCommands : public archivetest::ArchiveSession<TdbDoc> {
 protected:
  // Chosen in the constructor, before a test body runs, because the tests compare captions and
  // messages word for word in Norwegian.
  DocTreeCommands() { Language = 1; }

  // Besides the users and the document tables, Medlem is registered, since Link needs a table
  // whose records can own documents.
  void AddTables() override {
    TableList.Add(&users_);
    TableList.Add(&medlem_);
    AddDocTables(true);
  }

  void AfterBind() override {
    // Without a table number the list requests in Children would have no table to ask. Without a
    // DocKey for Medlem the links would have no owner table to name.
    ASSERT_GT(doc_.TableNo, 0);
    ASSERT_GT(medlem_.DocKey, 0);
    InstallOverviewForms();
    // Takes the place of the desktop's opener: the path is only noted in opened_, and returning
    // true reports success, so no outside program starts during a test.
    SetDesktopOpener([this](const QUrl& Url) {
      opened_.push_back(Url.toLocalFile().toStdString());
      return true;
    });
  }

  // The clock, the opener, the chooser and the flag hooks are reached through free or static
  // functions, so they outlive the fixture object. Clearing them here keeps a lambda that captured
  // one test's locals from being called in the next.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    SetDesktopOpener({});
    SetClock({});
    DocFileChooser().Reset();
    DocDropChoice().Reset();
    DocReplicationFlags().Reset();
    TdbDoc::SpecialUser().Set({});
  }

  // A node, or with a server file name a document, written by the
  // administrator; its record number.
  std::int32_t Node(const std::string& Title, std::int32_t Parent, const std::string& File = "",
                    const std::string& Content = "", double Registered = 0) {
    // Builds the record from the defaults of InitRecord and then sets only what the tests look at.
    // With a File such as "2026_01_01-10-00-00-000" the server file has exactly that name, while
    // the user's file name becomes the same with ".txt" added. Without a File both names stay
    // empty, which makes it a folder.
    auto r = std::make_unique<TDocRecord>();
    doc_.InitRecord(r.get());
    r->Tittel.set(Title);
    r->ParentFp = Parent;
    r->ServerFileName.set(File);
    r->Userfn.set(File.empty() ? "" : File + ".txt");
    // The size is taken from the content, so record and stored file agree: "versjon 1" gives 9.
    r->FileSize = static_cast<std::int64_t>(Content.size());
    r->Registered = Registered;
    // The file is put in place before the record that refers to it is written.
    if (!File.empty()) WriteFile(ServerFile(File), Content);
    // A failed write is reported with the title, but the helper still returns, so the caller goes
    // on with whatever number the record holds.
    EXPECT_TRUE(doc_.WriteRecord(r.get())) << Title;
    // The number is read from the same record after the write. It is what the tests pass on as
    // Parent, as Doc or to StoredDoc.
    return r->Header.RecNo;
  }

  // Ties document Doc to record Owner of Medlem; the pair of OwnerFp and OwnerDocKey names the
  // owner. The tests use owner 17 without writing such a Medlem record, as only the link itself
  // matters to them.
  std::int32_t Link(std::int32_t Owner, std::int32_t Doc) {
    TDocIdxRecord l{};
    idx_.InitRecord(&l);
    l.OwnerFp = Owner;
    l.OwnerDocKey = medlem_.DocKey;
    l.DocFp = Doc;
    EXPECT_TRUE(idx_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  // Bit 0 of the flags is the active mark. A deleted record can still be read, with this bit
  // cleared, so the tests ask for the bit and not for whether the record exists.
  bool Active(std::int32_t Fp) {
    TDocRecord r = StoredDoc(Fp);
    return (r.Header.Flags & 1) != 0;
  }

  // The records directly below a node as the server holds them.
  std::vector<std::pair<std::int32_t, std::string>> Children(std::int32_t Fp) {
    // Asks through the database link instead of reading the form, so a test can tell what was
    // stored from what the window happens to show.
    TStrFpList list;
    EXPECT_TRUE(dBLink->RequestList(doc_.TableNo, DocView::NodeDocsType, DocView::NodeDocsNumber,
                                    1, 0, 0, Fp, "|||", list, false));
    std::vector<std::pair<std::int32_t, std::string>> out;
    for (std::int32_t row = 0; row < list.Count(); ++row)
      out.emplace_back(list.GetFp(row), std::string(list.CellView(row, 0)));
    // Sorted by title so that expected lists do not depend on the order of the answer. The
    // comparison is by character code, which puts capitals first: "Under" comes before "liste".
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    return out;
  }

  // Gives the first record with exactly this title, or 0 when there is none. Callers test for
  // greater than 0 before using the number, because 0 as a parent means the top of the tree.
  std::int32_t ChildTitled(std::int32_t Parent, const std::string& Title) {
    for (const auto& [fp, text] : Children(Parent))
      if (text == Title) return fp;
    return 0;
  }

  // Runs Body logged in as another user. The account must have been made with AddUser first, with
  // the same code and level: AsUser logs in with it, and the lines inside set the client's own
  // picture of the user, which the forms work with. An ASSERT that fails within Body leaves only
  // the lambda, not the test around it.
  bool AsStaff(const std::string& Code, std::int32_t Level, const std::function<void()>& Body) {
    return AsUser(Code, "pw-" + Code, [&] {
      CurrentUser.Level = Level;
      CurrentUser.Code.set(Code);
      CurrentUser.Name.set("User " + Code);
      Body();
    });
  }

  // Opens the tree window without a parent, so the test that opened it has to delete it.
  TDocBaseTreeView* Open() {
    auto* f = new TDocBaseTreeView(nullptr, &doc_, DocView::TreeNumber, 0, 0, 0, "");
    f->show();
    Settle();
    return f;
  }

  // Clicks the middle of the node's rectangle, as a user would, so that the form's own selection
  // handling runs. A node that is not in the tree fails here, but the ASSERT only ends this helper
  // and the test continues.
  static void ClickNode(TDocBaseTreeView* f, std::int32_t Fp) {
    QTreeWidgetItem* node = f->NodeOfFp(Fp);
    ASSERT_NE(node, nullptr) << Fp;
    // Must come before the rectangle is measured: a node scrolled out of sight lies outside the
    // viewport, and the click would miss it.
    f->TreeView->scrollToItem(node);
    QTest::mouseClick(f->TreeView->viewport(), Qt::LeftButton, {},
                      f->TreeView->visualItemRect(node).center());
    Settle();
  }

  // The first column of the document list, sorted so that comparisons do not depend on the order
  // on screen.
  static std::vector<std::string> Lines(TDocBaseTreeView* f) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < f->View->LineCount(); ++i) out.push_back(f->View->Cell(i, 0));
    std::sort(out.begin(), out.end());
    return out;
  }

  // Finds a line by its exact title in the first column. The answer -1 is also used as proof that
  // a document has left the list.
  static std::int32_t LineOf(TDocBaseTreeView* f, const std::string& Title) {
    for (std::int32_t i = 0; i < f->View->LineCount(); ++i)
      if (f->View->Cell(i, 0) == Title) return i;
    return -1;
  }

  // Local files dropped from the desktop on the document list: on the line
  // Line, or (-1) below the lines.
  static void Drop(TDocBaseTreeView* f, const std::vector<std::string>& Paths, std::int32_t Line) {
    // Both events are sent synchronously, so the mime data may live on the stack: it is still
    // there when each handler runs.
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& p : Paths) urls.append(QUrl::fromLocalFile(QString::fromStdString(p)));
    data.setUrls(urls);
    QWidget* rows = f->View->RowArea();
    // Three pixels above the lower edge, which is empty space as long as the few lines of a test
    // do not fill the list.
    QPoint at(6, rows->height() - 3);
    int y = 0;
    // Aims three pixels into the line. If the list cannot give a top pixel for it, the point stays
    // at the bottom and the drop counts as below the lines.
    if (Line >= 0 && f->View->LineTopPixel(Line, y)) at = QPoint(6, y + 3);
    // Qt offers a drop only to a widget that accepted the enter event. Sending events by hand
    // bypasses that check, so the acceptance is asserted explicitly.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(rows, &enter);
    ASSERT_TRUE(enter.isAccepted()) << "the list takes dropped files";
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(rows, &drop);
    Settle();
  }

  // Chooses an item of the tools menu as the user does: the button opens
  // the menu, the item is picked with the keyboard.
  static void Tool(TDocBaseTreeView* f, const char* Name) {
    // The search is queued before the click, so it runs while the menu is open even if the click
    // does not return until the menu closes.
    bool found = false;
    QTimer::singleShot(0, [&] {
      // No popup means nothing is picked; found stays false and the check at the end names the
      // item that was wanted.
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* a : menu->actions())
        if (a->objectName() == Name && a->isEnabled()) {
          found = true;
          // Return triggers the active item, so the action has to be made active first.
          menu->setActiveAction(a);
          QTest::keyClick(menu, Qt::Key_Return);
          return;
        }
      // An item that is absent or disabled must not leave the menu open, or the click that opened
      // it could wait for ever. Closing it turns the case into an ordinary failure.
      menu->close();
    });
    QTest::mouseClick(f->BtnTools, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(found) << Name;
  }

  // Owner table for the links; its DocKey is stored in each link record and its name appears in
  // the question about linked documents.
  TdbView medlem_{nullptr, "Medlem", 3390};
  // Local paths handed to the desktop opener, in the order they came.
  std::vector<std::string> opened_;
};

// ---------------------------------------------------------------------------

TEST_F(DocTreeCommands, DroppedFilesAndANestedFolderBecomeDocumentsAndNodes) {
  const std::int32_t top = Node("Mottak", 0);
  const std::string a = work_.file("ut/brev.txt"), b = work_.file("ut/faktura.pdf");
  WriteFile(a, "hei");
  WriteFile(b, "%PDF-1.4 faktura");
  auto* f = Open();
  ClickNode(f, top);
  {
    testsupport::MessageAnswerer yes(mrYes);
    // The answerer covers only this scope: it says Yes to each message and keeps the texts, so
    // exactly one text proves that the whole batch is confirmed by a single question.
    Drop(f, {a, b}, -1);
    ASSERT_EQ(yes.texts.size(), 1u);
    EXPECT_EQ(yes.texts[0], "Importere 2 filer som legges under Mottak");
  }
  // Titles are the file names without their extension; the full name is kept in Userfn.
  EXPECT_EQ(Lines(f), (std::vector<std::string>{"brev", "faktura"}));
  for (const char* title : {"brev", "faktura"}) {
    SCOPED_TRACE(title);
    const std::int32_t fp = ChildTitled(top, title);
    ASSERT_GT(fp, 0);
    const TDocRecord r = StoredDoc(fp);
    EXPECT_EQ(r.ChangeKind, DocChangeKind::Dropped);
    EXPECT_EQ(std::string(r.ChangeInfo.get()), "Dropped from " + std::string(r.Userfn.get()));
    EXPECT_EQ(r.ChangeFromFp, 0);
    // The server file has a name of its own, so the two files are paired through Userfn, which
    // still holds the name the file was dropped with.
    EXPECT_EQ(ReadAll(ServerFile(r.ServerFileName.get())),
              ReadAll(work_.file("ut/" + std::string(r.Userfn.get()))))
        << "the stored file is the dropped one";
  }
  EXPECT_EQ(f->NodeOfFp(top)->childCount(), 0) << "documents are lines, not nodes";

  // A folder with a sub-folder; a symbolic link and a hidden file stay out.
  const std::string folder = work_.file("ut/Pakke");
  WriteFile(folder + "/liste.txt", "1");
  WriteFile(folder + "/Under/plan.txt", "22");
  WriteFile(folder + "/.skjult", "x");
  // Lies outside the dropped folder. Only the symbolic link points to it, so importing it would
  // bring in a file the user never dropped.
  WriteFile(work_.file("hemmelig.txt"), "ikke med");
  std::filesystem::create_symlink(work_.file("hemmelig.txt"), folder + "/lenke.txt");
  {
    testsupport::MessageAnswerer yes(mrYes);
    Drop(f, {folder}, -1);
    ASSERT_EQ(yes.texts.size(), 1u);
    // The three are liste.txt, Under and plan.txt. The hidden file and the link are left out of
    // the count as well as out of the import.
    EXPECT_EQ(yes.texts[0], "Importere katalogen Pakke med 3 kataloger/filer");
  }
  const std::int32_t pakke = ChildTitled(top, "Pakke");
  ASSERT_GT(pakke, 0);
  EXPECT_EQ(std::string(StoredDoc(pakke).ChangeInfo.get()), "Directory add Pakke");
  EXPECT_EQ(std::string(StoredDoc(pakke).ServerFileName.get()), "") << "a folder has no file";
  const std::int32_t under = ChildTitled(pakke, "Under");
  ASSERT_GT(under, 0);
  std::vector<std::string> inPakke, inUnder;
  for (const auto& c : Children(pakke)) inPakke.push_back(c.second);
  for (const auto& c : Children(under)) inUnder.push_back(c.second);
  // Compares the complete list, so a stray ".skjult" or "lenke" would fail the test too.
  EXPECT_EQ(inPakke, (std::vector<std::string>{"Under", "liste"}));
  EXPECT_EQ(inUnder, std::vector<std::string>{"plan"});
  EXPECT_EQ(std::string(StoredDoc(ChildTitled(under, "plan")).ChangeInfo.get()),
            "Directory add plan.txt");
  // The folders are nodes of the tree at once; the new folder is selected.
  ASSERT_NE(f->NodeOfFp(pakke), nullptr);
  EXPECT_EQ(f->NodeOfFp(under)->parent(), f->NodeOfFp(pakke));
  EXPECT_EQ(f->EntryOf(f->SelectedNode())->Fp, pakke);
  delete f;
}

// "Lag nytt hovedkatalog" from the tools menu while a folder deep in the
// tree is chosen: the new folder opens in its edit form and is saved at
// the top of the tree, not below the chosen folder.
TEST_F(DocTreeCommands, ANewTopFolderIsSavedAtTheTopWhateverNodeIsChosen) {
  const std::int32_t top = Node("Arkiv", 0);
  const std::int32_t deep = Node("Prosjekt", top);
  // Called before the edit form is asked for, in both tests that expect a TDocEdit window.
  RegisterDocForms();
  AddUser("sjef", 9);
  ASSERT_TRUE(AsStaff("sjef", 9, [&] {
    auto* f = Open();
    ClickNode(f, deep);
    Tool(f, "MnuAddTopNode");
    const auto forms = testsupport::OpenWindows<TDocEdit>();
    ASSERT_EQ(forms.size(), 1u) << "the new top folder opens in its edit form";
    TDocEdit* edit = forms.front();
    testsupport::TypeOver(edit->ETittel, "Rutiner");
    edit->OKBtn->click();
    Settle();
    // The tree shows the new folder chosen, at the top.
    const TBuildEntry* chosen = f->EntryOf(f->SelectedNode());
    ASSERT_NE(chosen, nullptr);
    const std::int32_t made = chosen->Fp;
    EXPECT_EQ(std::string(StoredDoc(made).Tittel.get()), "Rutiner");
    EXPECT_EQ(StoredDoc(made).ParentFp, 0) << "saved at the top";
    // A node without a parent item is a top node in the widget, which has to agree with the stored
    // ParentFp of 0.
    EXPECT_EQ(f->SelectedNode()->parent(), nullptr);
    EXPECT_EQ(ChildTitled(deep, "Rutiner"), 0) << "not below the chosen folder";
    delete f;
  }));
}

// "Ny" on a folder and "Lagre" with neither title nor file: the empty
// document is refused with its reason, the form stays open and nothing is
// stored; with a title it is saved.
TEST_F(DocTreeCommands, AnEmptyNewDocumentIsRefusedWithItsReason) {
  const std::int32_t top = Node("Arkiv", 0);
  RegisterDocForms();
  AddUser("sjef", 9);
  ASSERT_TRUE(AsStaff("sjef", 9, [&] {
    auto* f = Open();
    ClickNode(f, top);
    QTest::mouseClick(f->BtnAddNew, Qt::LeftButton);
    Settle();
    const auto forms = testsupport::OpenWindows<TDocEdit>();
    ASSERT_EQ(forms.size(), 1u);
    TDocEdit* edit = forms.front();
    {
      // Only the first save falls within this answerer, so the one refusal is counted apart from
      // the save that succeeds afterwards.
      testsupport::MessageAnswerer ok(mrOk);
      edit->OKBtn->click();
      Settle();
      ASSERT_EQ(ok.texts.size(), 1u);
      EXPECT_EQ(ok.texts[0], "Dokumentet er ikke lagret: det har ingen tittel og ingen fil.");
    }
    EXPECT_FALSE(edit->Closed()) << "the form stays";
    EXPECT_TRUE(Children(top).empty()) << "nothing stored";
    // The same form is used again: a refused save must leave it able to save once it has a title.
    testsupport::TypeOver(edit->ETittel, "Huskeliste");
    edit->OKBtn->click();
    Settle();
    EXPECT_GT(ChildTitled(top, "Huskeliste"), 0);
    delete f;
  }));
}

// The parent chain of a document, opened from the tree: one line per record
// from the document up to the top; a folder of the chain that was deleted
// (inactive) is made active again with "Aktiver" on its line.
TEST_F(DocTreeCommands, TheParentChainActivatesTheChosenFolder) {
  const std::int32_t top = Node("Arkiv", 0);
  const std::int32_t mid = Node("Prosjekt", top);
  const std::int32_t doc = Node("Plan", mid, "2026_04_01-08-00-00-010", "p");
  AddUser("sjef", 9);
  ASSERT_TRUE(AsStaff("sjef", 9, [&] {
    auto* f = Open();
    ClickNode(f, mid);
    // The line is chosen before its folder is deleted, because the chain is built from the
    // document selected in the tree window.
    f->View->SelectAndClick(LineOf(f, "Plan"));
    // Deleted directly through the table, so the open window takes no part in it and the selected
    // line stays as it was.
    ASSERT_TRUE(doc_.DeleteRecord(mid, 0, 0, 0, ""));
    ASSERT_FALSE(Active(mid));
    auto* chain = dynamic_cast<TDocParentView*>(f->ShowParentChain());
    ASSERT_NE(chain, nullptr) << "the parent chain is its own list with Aktiver";
    Settle();
    ASSERT_EQ(chain->View->LineCount(), 3);
    // The order is checked as well: the document first, then Prosjekt, then Arkiv.
    EXPECT_EQ(testsupport::LineFps(*chain->View), (std::vector<std::int32_t>{doc, mid, top}));
    // Without a chosen line nothing happens but a word.
    chain->View->UnselectAll();
    {
      testsupport::MessageAnswerer ok(mrOk);
      QTest::mouseClick(chain->BtnAktiver, Qt::LeftButton);
      EXPECT_EQ(ok.texts, std::vector<std::string>{"Velg en linje"});
    }
    EXPECT_FALSE(Active(mid));
    testsupport::ClickLine(*chain->View, mid);
    QTest::mouseClick(chain->BtnAktiver, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(Active(mid)) << "made active again";
    // The activated record must still have its line in the chain afterwards.
    std::int32_t line = -1;
    EXPECT_TRUE(chain->View->FindFp(mid, line));
    delete chain;
    delete f;
  }));
}

TEST_F(DocTreeCommands, AFileDroppedOnADocumentOffersARevisionThatKeepsTheRecordAndItsLinks) {
  const std::int32_t top = Node("Avtaler", 0);
  const std::int32_t doc = Node("Avtale", top, "2026_01_01-10-00-00-000", "versjon 1");
  Link(17, doc);
  const std::string v2 = work_.file("ut/avtale-v2.txt"), v3 = work_.file("ut/avtale-v3.txt");
  WriteFile(v2, "versjon 2");
  WriteFile(v3, "versjon tre");
  auto* f = Open();
  ClickNode(f, top);
  ASSERT_EQ(LineOf(f, "Avtale"), 0);
  std::string text;
  // Registered before the drop, because the message box is modal and holds up the Drop call until
  // a button is pressed.
  testsupport::WhenModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text().toStdString();
    auto* revision = box->findChild<QPushButton*>("BtnRevisjon");
    ASSERT_NE(revision, nullptr);
    QTest::mouseClick(revision, Qt::LeftButton);
  });
  Drop(f, {v2}, 0);
  EXPECT_EQ(text, "Filen er er sluppet på Avtale og du kan velge mellom:");
  // The revision's title carries the date, so the expected title is put together with the same
  // date function the client has.
  const std::string today = DateText(true, true, NowDateTime());
  TDocRecord r = StoredDoc(doc);
  EXPECT_TRUE(r.Header.Flags & 1);
  EXPECT_EQ(std::string(r.Userfn.get()), "avtale-v2.txt");
  // The document keeps its record number but points to a new server file. The old file is not
  // overwritten; it goes to the revision record below the document.
  EXPECT_NE(std::string(r.ServerFileName.get()), "2026_01_01-10-00-00-000");
  EXPECT_EQ(ReadAll(ServerFile(r.ServerFileName.get())), "versjon 2");
  std::int32_t linked = 0;
  ASSERT_TRUE(idx_.FindFirstDoc(17, medlem_.DocKey, linked));
  EXPECT_EQ(linked, doc) << "the link stays with the record";
  // Revisions are children of the document itself. After this step the document holds "versjon 2"
  // and the child with number 1 holds "versjon 1" under the old server name.
  const std::int32_t rev1 = ChildTitled(doc, "rev " + today + "-1 Avtale");
  ASSERT_GT(rev1, 0) << ::testing::PrintToString(Children(doc));
  EXPECT_EQ(std::string(StoredDoc(rev1).ServerFileName.get()), "2026_01_01-10-00-00-000");
  EXPECT_EQ(ReadAll(ServerFile("2026_01_01-10-00-00-000")), "versjon 1");

  // A second revision the same day through "Ny revisjon": number 2.
  std::string caption;
  // Stands in for the file dialog: it notes the caption and answers with the third file.
  DocFileChooser().Set([&](QWidget*, const std::string& Title, const std::string&, bool) {
    caption = Title;
    return v3;
  });
  f->View->SelectAndClick(LineOf(f, "Avtale"));
  QTest::mouseClick(f->BtnBytt, Qt::LeftButton);
  Settle();
  EXPECT_EQ(caption, "Oppdater \"Avtale\" med :");
  r = StoredDoc(doc);
  EXPECT_EQ(ReadAll(ServerFile(r.ServerFileName.get())), "versjon tre");
  // The counter goes on from the revision made earlier the same day. The document now holds
  // "versjon tre" and number 2 holds "versjon 2", so each revision has the content that was
  // current just before it was replaced.
  const std::int32_t rev2 = ChildTitled(doc, "rev " + today + "-2 Avtale");
  ASSERT_GT(rev2, 0) << ::testing::PrintToString(Children(doc));
  EXPECT_EQ(ReadAll(ServerFile(StoredDoc(rev2).ServerFileName.get())), "versjon 2");

  // Copying instead makes a new document beside it.
  testsupport::WhenModal<QMessageBox>([&](QMessageBox* box) {
    QTest::mouseClick(box->findChild<QPushButton*>("BtnCopy"), Qt::LeftButton);
  });
  // The line number is looked up again, since the list may have changed with the revisions.
  Drop(f, {v2}, LineOf(f, "Avtale"));
  EXPECT_GT(ChildTitled(top, "avtale-v2"), 0);
  EXPECT_EQ(std::string(StoredDoc(ChildTitled(top, "avtale-v2")).ChangeInfo.get()),
            "Directory add avtale-v2.txt");
  delete f;
}

TEST_F(DocTreeCommands, AFilledInTemplateHasAStoredFileOfItsOwn) {
  const std::int32_t top = Node("Skjemaer", 0);
  const std::int32_t tpl = Node("Sjekkliste", top, "2026_02_01-08-00-00-000", "MAL");
  {
    TDocRecord r{};
    // Node cannot mark a template, so the record is read under lock, changed and written back.
    ASSERT_TRUE(doc_.ReadAndLock(tpl, &r));
    r.Template = 1;
    ASSERT_TRUE(doc_.WriteRecord(&r));
  }
  auto* f = Open();
  ClickNode(f, top);
  f->View->SelectAndClick(LineOf(f, "Sjekkliste"));
  QTest::mouseClick(f->BtnShowDoc, Qt::LeftButton);
  Settle();
  // Showing a template makes a filled-in copy below it instead of opening the template's own file.
  const auto children = Children(tpl);
  ASSERT_EQ(children.size(), 1u);
  const TDocRecord copy = StoredDoc(children[0].first);
  const std::string title = copy.Tittel.get();
  // A match at position 0 means that the title starts with this text.
  EXPECT_EQ(title.rfind("user:", 0), 0u) << title;
  EXPECT_NE(title.find(" 0001 - Sjekkliste"), std::string::npos) << title;
  // The running number goes in before the extension: "2026_02_01-08-00-00-000.txt" becomes
  // "2026_02_01-08-00-00-000 0001.txt".
  EXPECT_EQ(std::string(copy.Userfn.get()), "2026_02_01-08-00-00-000 0001.txt");
  EXPECT_NE(std::string(copy.ServerFileName.get()), "2026_02_01-08-00-00-000");
  EXPECT_EQ(ReadAll(ServerFile(copy.ServerFileName.get())), "MAL");
  EXPECT_EQ(copy.AutoSave, 1);
  // The copy must not be a template in its turn, or opening it would make yet another copy.
  EXPECT_EQ(copy.Template, 0);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], work_.file("DOC/2026_02_01-08-00-00-000 0001.txt"));
  // The user fills it in; the automatic upload goes to the copy's file.
  WriteFile(opened_[0], "UTFYLT");
  // The file time is moved 30 seconds on, because a change made this soon after the download might
  // otherwise carry a time that looks the same.
  std::filesystem::last_write_time(
      opened_[0], std::filesystem::last_write_time(opened_[0]) + std::chrono::seconds(30));
  ASSERT_EQ(doc_.DocList().Items().size(), 1u);
  // Calls the timer's work directly, so the test does not wait for the real interval.
  doc_.DocList().TimerTick();
  Settle();
  EXPECT_EQ(ReadAll(ServerFile(copy.ServerFileName.get())), "UTFYLT");
  EXPECT_EQ(ReadAll(ServerFile("2026_02_01-08-00-00-000")), "MAL") << "the template is unchanged";
  delete f;
}

TEST_F(DocTreeCommands, APublishedDocumentIsDeletedWithinNinetyMinutesOnly) {
  const std::int32_t top = Node("Publisert", 0);
  const double now = NowDateTime();
  // Times are counted in days, so one minute is 1/1440. The first record is 89 minutes old, which
  // leaves a minute to spare; the second is 90.5 minutes old, already past the limit by the real
  // clock.
  const double early = now - 89.0 / 1440, late = now - 90.5 / 1440;
  const std::int32_t recent = Node("Ferskt", top, "2026_03_01-08-00-00-000", "a", early);
  const std::int32_t old = Node("Gammelt", top, "2026_03_01-08-00-01-000", "b", late);
  AddUser("publ4", 4);
  ASSERT_TRUE(AsStaff("publ4", 4, [&] {
    auto* f = Open();
    ClickNode(f, top);
    // 89 minutes after its registration: deleted.
    SetClock([early] { return early + 89.0 / 1440; });
    f->View->SelectAndClick(LineOf(f, "Ferskt"));
    {
      testsupport::MessageAnswerer yes(mrYes);
      f->TBtnDeleteClick();
      ASSERT_EQ(yes.texts.size(), 1u) << ::testing::PrintToString(yes.texts);
      EXPECT_EQ(yes.texts[0], "Slette 1 dokumenter");
    }
    EXPECT_FALSE(Active(recent));
    EXPECT_EQ(LineOf(f, "Ferskt"), -1);
    // 90 minutes after: refused with the rule's own words.
    SetClock([late] { return late + 90.0 / 1440; });
    f->View->SelectAndClick(LineOf(f, "Gammelt"));
    {
      // With the clock at exactly 90 minutes the delete is refused, so the limit itself is no
      // longer within the time allowed.
      testsupport::MessageAnswerer ok(mrOk);
      f->TBtnDeleteClick();
      ASSERT_EQ(ok.texts.size(), 1u);
      EXPECT_EQ(ok.texts[0],
                "Du kan bare slette publiserte filer innen 90 minutter etter opplasting Gammelt");
    }
    EXPECT_TRUE(Active(old));
    // Back to real time before the direct delete; the record is then at least 90.5 minutes old.
    SetClock({});
    // The server refuses the same delete sent directly.
    EXPECT_FALSE(doc_.DeleteRecord(old, 0, 0, 0, "direct"));
    EXPECT_TRUE(Active(old));
    delete f;
  }));
}

TEST_F(DocTreeCommands, DeletingANodeWithSixRecordsBelowNeedsLevelSeven) {
  const std::int32_t top = Node("Arkiv", 0);
  // Below this node lie Fase 1 with Plan and Budsjett, Fase 2 with Rapport, and Notat: six
  // records, or seven with the node itself.
  const std::int32_t project = Node("Prosjekt", top);
  const std::int32_t a = Node("Fase 1", project);
  Node("Plan", a, "2026_04_01-08-00-00-000", "p");
  Node("Budsjett", a, "2026_04_01-08-00-00-001", "b");
  const std::int32_t b = Node("Fase 2", project);
  Node("Rapport", b, "2026_04_01-08-00-00-002", "r");
  Node("Notat", project, "2026_04_01-08-00-00-003", "n");
  const std::int32_t small = Node("Liten", top);
  Node("Eneste", small);
  AddUser("niva6", 6);
  AddUser("niva7", 7);
  ASSERT_TRUE(AsStaff("niva6", 6, [&] {
    auto* f = Open();
    ClickNode(f, project);
    testsupport::MessageAnswerer ok(mrOk);
    QTest::keyClick(f->TreeView, Qt::Key_Delete);
    Settle();
    ASSERT_EQ(ok.texts.size(), 1u);
    // The refusal counts the node along with those below it, hence 7, whereas the question put to
    // level seven names the node and counts only the other 6.
    EXPECT_EQ(ok.texts[0], "Du kan ikke slette 7 dokumenter med ditt brukernivå");
    EXPECT_TRUE(Active(project));
    delete f;
  }));
  ASSERT_TRUE(AsStaff("niva7", 7, [&] {
    auto* f = Open();
    // Exactly two lines: the question names the node alone; No keeps it.
    ClickNode(f, small);
    {
      testsupport::MessageAnswerer no(mrNo);
      QTest::keyClick(f->TreeView, Qt::Key_Delete);
      Settle();
      ASSERT_EQ(no.texts.size(), 1u);
      EXPECT_EQ(no.texts[0], "Slette Liten ?");
    }
    EXPECT_TRUE(Active(small));
    ClickNode(f, project);
    {
      testsupport::MessageAnswerer yes(mrYes);
      QTest::keyClick(f->TreeView, Qt::Key_Delete);
      Settle();
      ASSERT_EQ(yes.texts.size(), 1u);
      EXPECT_EQ(yes.texts[0], "Slette Prosjekt og 6 underdokumenter ?");
    }
    // The folders below are checked too, as the delete has to reach the whole sub-tree.
    EXPECT_FALSE(Active(project));
    EXPECT_FALSE(Active(a));
    EXPECT_FALSE(Active(b));
    EXPECT_EQ(f->NodeOfFp(project), nullptr);
    // With its node gone, the selection moves to the parent.
    EXPECT_EQ(f->EntryOf(f->SelectedNode())->Fp, top);
    delete f;
  }));
}

TEST_F(DocTreeCommands, ADocumentLinkedToOwnersIsOnlyDetached) {
  const std::int32_t top = Node("Kontrakter", 0);
  const std::int32_t doc = Node("Avtale", top, "2026_05_01-08-00-00-000", "x");
  Link(17, doc);
  auto* f = Open();
  ClickNode(f, top);
  f->View->SelectAndClick(LineOf(f, "Avtale"));
  // Stays in force to the end of the test, so it answers both questions: first the one about the
  // link, then the general one.
  testsupport::MessageAnswerer yes(mrYes);
  f->TBtnDeleteClick();
  Settle();
  ASSERT_EQ(yes.texts.size(), 2u) << ::testing::PrintToString(yes.texts);
  EXPECT_EQ(yes.texts[0], "Slette Avtale ?\nDokumentet er koblet til Medlem 17");
  EXPECT_EQ(yes.texts[1], "Slette 1 dokumenter");
  const TDocRecord r = StoredDoc(doc);
  EXPECT_TRUE(r.Header.Flags & 1) << "the document stays";
  // Leaving the tree means parent 0 with the active bit still set, so the document can still be
  // reached through its owner.
  EXPECT_EQ(r.ParentFp, 0) << "it left the tree";
  std::int32_t linked = 0;
  EXPECT_TRUE(idx_.FindFirstDoc(17, medlem_.DocKey, linked));
  EXPECT_EQ(linked, doc);
  EXPECT_EQ(LineOf(f, "Avtale"), -1);
  delete f;
}

TEST_F(DocTreeCommands, MovingOntoTheNodesOwnSubTreeIsRefused) {
  const std::int32_t a = Node("A", 0);
  const std::int32_t b = Node("B", a);
  const std::int32_t c = Node("C", b);
  const std::int32_t d = Node("D", 0);
  auto* f = Open();
  // Through the tools menu: the picker offers the tree.
  ClickNode(f, a);
  auto pick = [&](std::int32_t Fp) {
    // The picker is a second tree window, opened modally by the menu item. Its handler must
    // therefore be waiting before Tool is called.
    testsupport::WhenModal<TDocBaseTreeView>([Fp](TDocBaseTreeView* picker) {
      picker->SelectNodeByFp(Fp, false);
      QTest::mouseClick(picker->BtnSelect, Qt::LeftButton);
    });
  };
  {
    pick(c);
    // C lies under B, which lies under A, so moving A there would cut the branch loose from the
    // tree in a ring.
    testsupport::MessageAnswerer ok(mrOk);
    Tool(f, "MnuMove");
    ASSERT_EQ(ok.texts.size(), 1u);
    EXPECT_EQ(ok.texts[0], "Kan ikke flyttes til en undernode");
  }
  EXPECT_EQ(StoredDoc(a).ParentFp, 0);
  ClickNode(f, a);
  pick(d);
  Tool(f, "MnuMove");
  TDocRecord r = StoredDoc(a);
  EXPECT_EQ(r.ParentFp, d);
  EXPECT_EQ(r.ChangeKind, DocChangeKind::MoveToSelected);
  EXPECT_EQ(std::string(r.ChangeInfo.get()), "MoveNode2 from A to D");
  EXPECT_EQ(f->NodeOfFp(a)->parent(), f->NodeOfFp(d));

  // By dragging with the right mouse button.
  f->CAllowDocMove->setChecked(true);
  auto drag = [&](std::int32_t From, std::int32_t To) {
    // Nodes inside collapsed parents have no rectangle on screen, so the ancestors of both ends
    // are opened before the positions are measured.
    for (std::int32_t fp : {From, To})
      for (QTreeWidgetItem* up = f->NodeOfFp(fp)->parent(); up; up = up->parent())
        up->setExpanded(true);
    Settle();
    QWidget* vp = f->TreeView->viewport();
    const QPoint p1 = f->TreeView->visualItemRect(f->NodeOfFp(From)).center();
    const QPoint p2 = f->TreeView->visualItemRect(f->NodeOfFp(To)).center();
    QMouseEvent press(QEvent::MouseButtonPress, p1, vp->mapToGlobal(p1), Qt::RightButton,
                      Qt::RightButton, {});
    QApplication::sendEvent(vp, &press);
    // In a move event no button has changed, so the button is none while the right one is reported
    // as held down. On release it is the other way round.
    QMouseEvent move(QEvent::MouseMove, p2, vp->mapToGlobal(p2), Qt::NoButton, Qt::RightButton, {});
    QApplication::sendEvent(vp, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, p2, vp->mapToGlobal(p2), Qt::RightButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(vp, &release);
    Settle();
  };
  {
    testsupport::MessageAnswerer ok(mrOk);
    // After the move above the tree is D, A, B, C from the top down, so C now lies below D and
    // this drag must be refused.
    drag(d, c);
    ASSERT_EQ(ok.texts.size(), 1u);
    EXPECT_EQ(ok.texts[0], "Kan ikke flytte til sin egen underkatalog");
  }
  EXPECT_EQ(StoredDoc(d).ParentFp, 0);
  drag(c, d);
  r = StoredDoc(c);
  EXPECT_EQ(r.ParentFp, d);
  // A drag is recorded with another kind than a move through the menu, and with the numbers of the
  // old and the new parent: C goes from B to D.
  EXPECT_EQ(r.ChangeKind, DocChangeKind::Move);
  EXPECT_EQ(r.ChangeFromFp, b);
  EXPECT_EQ(r.ChangeToFp, d);
  EXPECT_EQ(f->NodeOfFp(c)->parent(), f->NodeOfFp(d));
  delete f;
}

TEST_F(DocTreeCommands, TheStructureExportWritesItsFileWithTheBackupHeader) {
  const std::int32_t top = Node("Eksport", 0);
  Node("Vedlegg", top, "2026_06_01-08-00-00-000", "v");
  auto* f = Open();
  ClickNode(f, top);
  // The export first asks for a number in a modal form, here taken with its suggested value. The
  // handler has to be in place before the menu item is chosen.
  testsupport::WhenModal<TMyInputShortStr>([](TMyInputShortStr* d) {
    EXPECT_EQ(d->MyEdit1->GetStr(), "99");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  testsupport::MessageAnswerer ok(mrOk);
  Tool(f, "MnuExportXml");
  const std::string path = work_.file("TMP/DOC_TREE_EXP.xml");
  ASSERT_EQ(ok.texts.size(), 1u);
  // Only the start and the file name of the message are compared, so the test does not depend on
  // how the folder is written.
  EXPECT_EQ(ok.texts[0].rfind("Saved as ", 0), 0u) << ok.texts[0];
  EXPECT_NE(ok.texts[0].find("DOC_TREE_EXP.xml"), std::string::npos) << ok.texts[0];
  const std::string xml = ReadAll(path);
  EXPECT_NE(xml.find("<BACKUPINFO>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<BACKUPTYPE>DOCUMENT STRUCTURE</BACKUPTYPE>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("Vedlegg"), std::string::npos);
  delete f;
}

TEST_F(DocTreeCommands, DuplicatingANodeCopiesItsRecordsWithFilesOfTheirOwn) {
  const std::int32_t top = Node("Maler", 0);
  const std::int32_t source = Node("Oppsett", top);
  const std::int32_t part = Node("Del", source);
  Node("Plan", part, "2026_07_01-08-00-00-000", "planen");
  auto* f = Open();
  ClickNode(f, source);
  {
    testsupport::MessageAnswerer yes(mrYes);
    Tool(f, "MnuDuplicate");
    ASSERT_EQ(yes.texts.size(), 1u);
    // The three are Oppsett, Del and Plan; the node itself is counted.
    EXPECT_EQ(yes.texts[0], "Duplisere 3 dokumenter");
  }
  const std::int32_t copy = ChildTitled(top, "Oppsett(2)");
  ASSERT_GT(copy, 0);
  const std::int32_t copiedPart = ChildTitled(copy, "Del");
  ASSERT_GT(copiedPart, 0);
  // A record of its own, so that the copied branch does not share its folder with the source.
  ASSERT_NE(copiedPart, part);
  const std::int32_t plan = ChildTitled(copiedPart, "Plan");
  ASSERT_GT(plan, 0);
  const std::string stored = StoredDoc(plan).ServerFileName.get();
  // Each copy needs its own server file: with a shared one, a new version of the copy would change
  // the source as well.
  EXPECT_NE(stored, "2026_07_01-08-00-00-000");
  EXPECT_EQ(ReadAll(ServerFile(stored)), "planen");
  EXPECT_EQ(f->EntryOf(f->SelectedNode())->Fp, copy);
  EXPECT_EQ(f->NodeOfFp(copiedPart)->parent(), f->NodeOfFp(copy));
  delete f;
}

TEST_F(DocTreeCommands, TheNodeDialogsSendTheirChoicesAndShowTheCounts) {
  // Both hooks are set before the window opens, and BeforeClose resets them.
  DocReplicationFlags().Set([] { return 3; });
  TdbDoc::SpecialUser().Set([] { return true; });
  const std::int32_t top = Node("Vedlikehold", 0);
  const std::int32_t empty1 = Node("Tom 1", top);
  Node("Tom 2", empty1);
  Node("Rapport 2025", top, "2026_08_01-08-00-00-000", "r");
  auto* f = Open();
  // Replication: the node and its three records; documents and files.
  ClickNode(f, top);
  std::string info;
  testsupport::WhenModal<TDocTreeReplicateNodeDlg>([&](TDocTreeReplicateNodeDlg* d) {
    info = d->LInfo->text().toStdString();
    EXPECT_TRUE(d->RSetFlag->isChecked());
    EXPECT_TRUE(d->CDocuments->isChecked());
    d->CFiles->setChecked(true);
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  {
    testsupport::MessageAnswerer ok(mrOk);
    Tool(f, "MnuMarkNode");
    // The four are Vedlikehold, Tom 1, Tom 2 and Rapport 2025.
    EXPECT_EQ(info, "Marker 4 poster for replisering");
    ASSERT_EQ(ok.texts.size(), 1u);
    EXPECT_EQ(ok.texts[0], "Markert 4 poster for replisering");
  }
  // Trimming the empty folders below, every level.
  ClickNode(f, top);
  testsupport::WhenModal<TDocTrimNodes>([](TDocTrimNodes* d) {
    EXPECT_EQ(d->LDoc->text().toStdString(), "Vedlikehold");
    d->CRecursive->setChecked(true);
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  {
    testsupport::MessageAnswerer ok(mrOk);
    Tool(f, "MnuTrim");
    ASSERT_EQ(ok.texts.size(), 1u);
    // Tom 2 is empty from the start, and Tom 1 becomes empty once Tom 2 is gone, so trimming every
    // level takes both. Rapport 2025 has a file and stays.
    EXPECT_EQ(ok.texts[0], "2 noder trimmet");
  }
  EXPECT_FALSE(Active(empty1));
  // Renaming: "Legg til tekst etter" then "inneholder" gives the find
  // field its own label back and the replacement field to type in.
  ClickNode(f, top);
  testsupport::WhenModal<TDlgDocReplaceText>([](TDlgDocReplaceText* d) {
    // The two choices are switched back and forth in the dialog before anything is typed, to show
    // that the second one undoes what the first did to the fields.
    d->RAdd->click();
    EXPECT_EQ(d->LFindText->text().toStdString(), "Sett inn etter");
    EXPECT_TRUE(d->EReplaceText->isReadOnly());
    d->RInneholder->click();
    EXPECT_EQ(d->LFindText->text().toStdString(), "Finn tekst");
    EXPECT_FALSE(d->EReplaceText->isReadOnly());
    QTest::keyClicks(d->EFindText, "2025");
    QTest::keyClicks(d->EReplaceText, "2026");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  {
    testsupport::MessageAnswerer ok(mrOk);
    Tool(f, "MnuRename");
    ASSERT_EQ(ok.texts.size(), 1u);
    // Of the titles, only "Rapport 2025" contains the text sought.
    EXPECT_EQ(ok.texts[0], "1 Endret");
  }
  EXPECT_GT(ChildTitled(top, "Rapport 2026"), 0);
  delete f;
}

TEST_F(DocTreeCommands, EMailHandsTheSelectedDocumentsToTheMailProgram) {
  const std::int32_t top = Node("Post", 0);
  Node("Brev", top, "2026_09_01-08-00-00-000", "brev");
  Node("Kart", top, "2026_09_01-08-00-00-001", "kart");
  const std::string script = work_.file("mailer.sh"), args = work_.file("mail-args.txt");
  // The script takes the place of the mail program and writes each argument on a line of its own.
  // An option and its value thus stand on neighbouring lines, which the check for the subject
  // relies on.
  WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + args + "'\n");
  // The script needs the execute right before it can be started as a program.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  SetMailProgram(script);
  auto* f = Open();
  ClickNode(f, top);
  {
    testsupport::MessageAnswerer ok(mrOk);
    // Nothing is selected in the list yet, so the button gives a hint and the mailer is not
    // needed.
    QTest::mouseClick(f->BtnEmail, Qt::LeftButton);
    ASSERT_EQ(ok.texts.size(), 1u);
    EXPECT_EQ(ok.texts[0], "Velg en eller flere filer i listen på høyre side");
  }
  f->View->SelectAll();
  QTest::mouseClick(f->BtnEmail, Qt::LeftButton);
  Settle();
  const std::string sent = ReadAll(args);
  // Put back here, because BeforeClose does not reset the mail program.
  SetMailProgram("");
  EXPECT_NE(sent.find("--subject\nVedlegg fra "), std::string::npos) << sent;
  // The attachments are the local copies in the DOC folder, under the user's file names.
  EXPECT_NE(sent.find(work_.file("DOC/2026_09_01-08-00-00-000.txt")), std::string::npos) << sent;
  EXPECT_NE(sent.find(work_.file("DOC/2026_09_01-08-00-00-001.txt")), std::string::npos) << sent;
  delete f;
}

TEST_F(DocTreeCommands, ALocalCopyChangedHereIsReplacedOnlyAfterAsking) {
  const std::int32_t top = Node("Lokalt", 0);
  const std::int32_t fp = Node("Notat", top, "2026_10_01-08-00-00-000", "fra serveren");
  const std::string local = work_.file("DOC/2026_10_01-08-00-00-000.txt");
  {
    TDocRecord r{};
    ASSERT_TRUE(doc_.ReadAndLock(fp, &r));
    // Dates the stored version a day back, so that the local file written just below is clearly
    // newer than it.
    r.FileDate = PackedFileDate(NowDateTime() - 1);
    ASSERT_TRUE(doc_.WriteRecord(&r));
  }
  WriteFile(local, "endret her, ikke lagret");
  TDocRecord r = StoredDoc(fp);
  ui_.Answers.push_back(mrNo);
  // Answering No still counts as a successful opening: the user goes on with the changed local
  // copy.
  ASSERT_TRUE(doc_.OpenDocument(nullptr, r));
  ASSERT_FALSE(ui_.Messages.empty());
  EXPECT_NE(ui_.Messages.back().text.find("er endret på denne maskinen"), std::string::npos)
      << ui_.Messages.back().text;
  EXPECT_EQ(ReadAll(local), "endret her, ikke lagret") << "No keeps the copy";
  // The record and the local file are the same as before; only the answer differs, and this time
  // the local text is replaced.
  ui_.Answers.push_back(mrYes);
  ASSERT_TRUE(doc_.OpenDocument(nullptr, r));
  Settle();
  EXPECT_EQ(ReadAll(local), "fra serveren") << "Yes fetches the stored file";
}

TEST_F(DocTreeCommands, UndeletingThreeLinesOfWhichOneIsRefusedUpdatesTheOtherTwo) {
  const double now = NowDateTime();
  const std::int32_t a = Node("Slettet A", 0, "", "", now);
  const std::int32_t b = Node("Slettet B", 0, "", "", now);
  // Registered two days back; the three records differ in nothing else but their titles, so the
  // refusal must come from the age.
  const std::int32_t old = Node("Slettet gammel", 0, "", "", now - 2);
  for (std::int32_t fp : {a, b, old}) ASSERT_TRUE(doc_.DeleteRecord(fp, 0, 0, 1, "test"));
  AddUser("publ5", 5);
  ASSERT_TRUE(AsStaff("publ5", 5, [&] {
    auto* view = new TdbUndeleteView(nullptr, &doc_, ListView::Deleted, 1, 2, 0, 0, 0, "");
    view->show();
    Settle();
    EXPECT_EQ(view->windowTitle().toStdString().rfind("Oversikt over slettede data", 0), 0u)
        << view->windowTitle().toStdString();
    EXPECT_TRUE(view->ReadOnlyView);
    ASSERT_EQ(view->View->LineCount(), 3);
    // Marks in place of the lines' texts show which lines the server
    // answered.
    for (std::int32_t i = 0; i < 3; ++i) view->View->SetLine(i, "merke", KeepLineFp);
    view->View->SelectAll();
    testsupport::MessageAnswerer ok(mrOk);
    QTest::mouseClick(view->BtnUnDelete, Qt::LeftButton);
    Settle();
    ASSERT_EQ(ok.texts.size(), 1u);
    // One message covers the whole batch and has to name the refused record by its number.
    EXPECT_NE(ok.texts[0].find(std::to_string(old)), std::string::npos) << ok.texts[0];
    // The refused line keeps its mark, while the other two have been overwritten by the answer,
    // which carries the user name AsStaff set: "User publ5".
    for (std::int32_t i = 0; i < 3; ++i) {
      const std::int32_t fp = view->View->LineFp(i);
      SCOPED_TRACE(fp);
      const std::string line = view->View->LineText(i);
      if (fp == old)
        EXPECT_EQ(line, "merke");
      else
        EXPECT_NE(line.find("User publ5"), std::string::npos) << "the server's line: " << line;
    }
    delete view;
  }));
  // Read back after the other user's session has ended, to confirm that the stored records agree
  // with what the lines showed.
  EXPECT_TRUE(Active(a));
  EXPECT_TRUE(Active(b));
  EXPECT_FALSE(Active(old));
}

}  // namespace
