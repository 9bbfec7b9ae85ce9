// The document tree window against a real stand-in server with a DOC tree:
// building and placing (owner nodes, cycles, orphans, paths), the pickers,
// the search, the access captions and button rules, the documents of a
// node, adding a document, and the clean-up of an empty owner node on
// close. Widgets offscreen, in bokmål.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "archive/DocFiles.h"
#include "archive/DocPrint.h"
#include "archive/DocTree.h"
#include "archive/MyDoc.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LayoutCheck.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// The layout check below looks at the windows on a 1366 x 768 screen.
const bool kScreenSet = [] {
  // The initialiser runs during static initialisation, before main, so the screen size is set
  // before a test can create the application. The constant is true whatever happens; the layout
  // test at the end reads it.
  UseOffscreenScreenSize(1366, 768);
  return true;
}();

// Fixture for the tests that need a server. The tables are handed over in AddTables and checked in
// AfterBind. After that a test writes its nodes through the link with Node or OwnerNode, and only
// then builds a window with Open, so the tree is read with the data in place. The windows have no
// parent, so each test deletes what it opened.
class DocTree : public testsupport::AdminSession {
 protected:
  // The tests compare captions and messages with literal texts such as "Velg node" and "Fjern".
  // The constructor runs before the set-up, so the language is fixed before any window of a test
  // is built.
  DocTree() { Language = 1; }

  void AddTables() override {
    TableList.Add(&users_);
    TableList.Add(&medlem_);
    UseTable(dbDoc, doc_);
  }

  void AfterBind() override {
    // Both numbers go into the server queries of OwnerNode and ServerPath. Checking them here
    // makes a table that did not bind show up at once, and not as an odd answer to a later query.
    ASSERT_GT(doc_.TableNo, 0);
    ASSERT_GT(medlem_.DocKey, 0);
    InstallOverviewForms();
    // Debug errors are collected rather than only logged, so CyclicMessages can count the tree's
    // complaints about cycles.
    SetDebugErrorSink([this](const std::string& t) { errors_.push_back(t); });
  }

  // The sink's lambda holds this fixture and writes into errors_, so it has to be taken out before
  // the fixture is gone.
  void BeforeClose() override { SetDebugErrorSink({}); }

  // A node (or, with a server file name, a document) written through the
  // link; its record number.
  std::int32_t Node(const std::string& title, std::int32_t parent, const std::string& file = "",
                    std::int64_t size = 0) {
    auto r = std::make_unique<TDocRecord>();
    doc_.InitRecord(r.get());
    r->Tittel.set(title);
    r->ParentFp = parent;
    // One text serves as the name on the server and as the user's own file name. That is why the
    // save test expects the stored name as the suggestion, and the column test finds "avtale.pdf"
    // under Filnavn. An empty name makes the record a folder node.
    r->ServerFileName.set(file);
    r->Userfn.set(file);
    r->FileSize = size;
    // EXPECT and not ASSERT, because a fatal check can only stand in a function that returns
    // nothing. The record number is read after the write, which is what gives a new record its
    // number.
    EXPECT_TRUE(doc_.WriteRecord(r.get())) << title;
    return r->Header.RecNo;
  }

  void SetParent(std::int32_t fp, std::int32_t parent) {
    auto r = std::make_unique<TDocRecord>();
    ASSERT_TRUE(doc_.ReadAndLock(fp, r.get()));
    r->ParentFp = parent;
    ASSERT_TRUE(doc_.WriteRecord(r.get()));
  }

  // The owner's node (2003, made when missing).
  std::int32_t OwnerNode(std::int32_t owner, const std::string& text) {
    // The variables carry values both ways: i1 goes in as 3 and comes back as the node's record
    // number, which is what the function returns. i2 names the owner's record, i3 the table the
    // owner belongs to, and s1 the text of the node.
    std::int32_t i1 = 3, i2 = owner, i3 = medlem_.DocKey;
    std::string s1 = text, s2, s3;
    EXPECT_TRUE(dBLink->QueryDataBase(doc_.TableNo, DocFn::OwnerNode, i1, i2, i3, s1, s2, s3));
    return i1;
  }

  // The node's path on the server (2001); empty when it is gone.
  std::string ServerPath(std::int32_t fp) {
    // Here i1 is input only and the answer comes back in s1. It starts empty and stays so when the
    // server has no path to give, which the clean-up tests use as the sign that a node was
    // removed.
    std::int32_t i1 = fp, i2 = 0, i3 = 0;
    std::string s1, s2, s3;
    EXPECT_TRUE(dBLink->QueryDataBase(doc_.TableNo, DocFn::NodePath, i1, i2, i3, s1, s2, s3));
    return s1;
  }

  // A staff user of that level.
  void AddUser(const std::string& code, std::int32_t level) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set(code);
    // AsStaff builds the password from the code in the same way, so the two must be changed
    // together or the logins fail.
    u->Password.set("Pw-" + code);
    u->Name.set("User " + code);
    u->Level = level;
    ASSERT_TRUE(users_.WriteRecord(u.get()));
  }

  // Body with the program's link logged in as the user Code (made with
  // AddUser) and the current user of that level.
  bool AsStaff(const std::string& code, std::int32_t level, const std::function<void()>& body) {
    return AsUser(code, "Pw-" + code, [&] {
      // The login decides what the server allows, while CurrentUser is what the client's own level
      // rules look at. Both have to describe the same user, so pass the level that was given to
      // AddUser.
      CurrentUser.Level = level;
      CurrentUser.Code.set(code);
      body();
    });
  }

  template <class T = TDocBaseTreeView>
  T* Open(std::int32_t owner, std::int32_t start, const std::string& filter = "") {
    // Without an owner the table key is 0 too, which gives the general tree. T picks the window
    // class: the base window by default, or TDocTreeView for the owner's window. Settle lets the
    // window finish its pending work before the test looks at it.
    auto* f = new T(nullptr, &doc_, DocView::TreeNumber, owner, owner > 0 ? medlem_.DocKey : 0,
                    start, filter);
    f->show();
    Settle();
    return f;
  }

  static std::vector<std::string> TopTexts(QTreeWidget* tree) {
    std::vector<std::string> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      out.push_back(tree->topLevelItem(i)->text(0).toStdString());
    return out;
  }

  static std::vector<std::string> LineTitles(TView* view) {
    std::vector<std::string> out;
    // Column 0 holds the title. The lines are taken in the order shown, so a comparison with a
    // list also checks the sorting.
    for (std::int32_t i = 0; i < view->LineCount(); ++i) out.push_back(view->Cell(i, 0));
    return out;
  }

  static void ClickNode(TDocBaseTreeView* f, QTreeWidgetItem* node) {
    ASSERT_NE(node, nullptr);
    // Scrolling comes first because the rectangle of a node is only a usable click position once
    // the node is in view; scrolling also opens closed parents. The click goes to the viewport,
    // which is the widget that receives the mouse events of an item view.
    f->TreeView->scrollToItem(node);
    const QRect r = f->TreeView->visualItemRect(node);
    QTest::mouseClick(f->TreeView->viewport(), Qt::LeftButton, {}, r.center());
    Settle();
  }

  int CyclicMessages() const {
    int n = 0;
    for (const auto& e : errors_)
      if (e.find("Doc.BuildTreeView - cylic link starting with fp = ") == 0) ++n;
    return n;
  }

  TdbView users_{nullptr, "USER", static_cast<std::int32_t>(UserRecordSize)};
  // The record size of this table. The buffer in the test of the owner's new node has the same
  // length and must follow if this changes.
  TdbView medlem_{nullptr, "Medlem", 3390};
  TdbDoc doc_{nullptr};
  std::vector<std::string> errors_;
};

// ---------------------------------------------------------------------------

TEST(DocBuildList, EntriesAreFoundByRecordNumberAndOutOfRangeIsSafe) {
  // Add answers the index of the new entry, and its third argument is the record number the
  // lookups go by. B has number 11 and names A's number 10 in the second place.
  TBuildList list;
  EXPECT_EQ(list.Add("A", 0, 10, 1.5, 0, true, false, false, true), 0);
  EXPECT_EQ(list.Add("B", 10, 11, 0, 0, false, true, true, false), 1);
  // A number that is already there is not refused: the entry gets index 2, and the lookup of 10
  // still gives index 0.
  EXPECT_EQ(list.Add("A again", 0, 10, 0, 0, false, false, false, false), 2);
  // Starts at a value that no answer below gives, so the 0 after the hit and the -1 after the miss
  // are both seen to be written by the call.
  std::int32_t index = 7;
  EXPECT_TRUE(list.IndexOfFp(10, index));
  EXPECT_EQ(index, 0) << "the first entry of a number";
  EXPECT_FALSE(list.IndexOfFp(99, index));
  EXPECT_EQ(index, -1);
  TBuildEntry copy;
  ASSERT_TRUE(list.GetEntryByFp(11, copy));
  EXPECT_EQ(copy.Text, "B");
  EXPECT_TRUE(copy.Full);
  EXPECT_TRUE(copy.KeptFlag);
  // With three entries the valid indexes are 0 to 2. Outside them the list answers false, 0 or an
  // empty text instead of reading past its end.
  EXPECT_FALSE(list.IsPlaced(3));
  EXPECT_FALSE(list.IsPlaced(-1));
  EXPECT_EQ(list.GetFp(5), 0);
  EXPECT_EQ(list.GetName(5), "");
  // The entries behind the deleted one move up: B goes from 1 to 0 and "A again" from 2 to 1. The
  // lookup must follow, or a number would lead to the wrong entry.
  ASSERT_TRUE(list.Delete(0));
  ASSERT_TRUE(list.IndexOfFp(10, index));
  EXPECT_EQ(index, 1) << "after a delete the next entry of the number is found";
  ASSERT_TRUE(list.IndexOfFp(11, index));
  EXPECT_EQ(index, 0);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.IndexOfFp(11, index));
}

TEST(DocButtons, LevelsDecideWhatADocumentAllows) {
  struct Case {
    const char* name;
    // AutoSave, Template and Department are the only record fields that vary; publish and full are
    // the access to the node, and level and userDept describe the user.
    bool autoSave, isTemplate;
    const char* department;
    bool publish, full;
    std::int32_t level;
    const char* userDept;
    // Edit is more than level against editLevel: in the first row level 9 is above 8, but the
    // record has no auto-save, so editing stays off. The template without auto-save shows the same
    // with level 9 against 3.
    bool add, revision, edit;
    std::int32_t editLevel;
    const char* caption;
  };
  // Neighbouring rows stand on each side of a limit. Adding needs publish or full access and level
  // 4, a new revision needs full access and level 5. With auto-save the edit level is 5 without a
  // department, 4 in the user's own and 8 in another's; a template brings it to 3. The row with
  // "LAGER " shows that a trailing space does not make the departments differ.
  const Case cases[] = {
      {"read node, plain document", false, false, "", false, false, 9, "", false, false, false, 8, ""},
      {"publish node, level 4 adds", false, false, "", true, false, 4, "", true, false, false, 8, ""},
      {"publish node, level 3 does not", false, false, "", true, false, 3, "", false, false, false, 8, ""},
      {"full node, level 5 new revision", false, false, "", false, true, 5, "", true, true, false, 8, ""},
      {"full node, level 4 no revision", false, false, "", false, true, 4, "", true, false, false, 8, ""},
      {"auto-save, level 5 edits", true, false, "", true, false, 5, "", true, false, true, 5, "¦Endre¦Edit"},
      {"auto-save, level 4 does not", true, false, "", true, false, 4, "", true, false, false, 5, "¦Endre¦Edit"},
      {"auto-save, own department level 4", true, false, "LAGER", true, false, 4, "LAGER ", true, false, true, 4, "¦Endre¦Edit"},
      {"auto-save, other department level 7", true, false, "LAGER", false, true, 7, "KONTOR", true, true, false, 8, "¦Endre¦Edit"},
      {"template without auto-save", false, true, "", true, false, 9, "", true, false, false, 3, "¦Fyll ut¦Fill form"},
      {"template with auto-save level 3", true, true, "", false, false, 3, "", false, false, true, 3, "¦Fyll ut¦Fill form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDocRecord r;
    // No table is there to initialise the record, so it is zeroed by hand. Every field the case
    // does not set is then 0 and cannot influence the result.
    std::memset(&r, 0, sizeof r);
    r.AutoSave = c.autoSave;
    r.Template = c.isTemplate;
    r.Department.set(c.department);
    const TDocButtonState s = DocButtonStateFor(r, c.publish, c.full, c.level, c.userDept);
    EXPECT_EQ(s.AddNew, c.add);
    EXPECT_EQ(s.NewRevision, c.revision);
    EXPECT_EQ(s.Edit, c.edit);
    EXPECT_EQ(s.EditLevel, c.editLevel);
    EXPECT_EQ(s.EditCaption, c.caption);
  }
  // Double-clicking a node: the level its edit form needs.
  TDocRecord r;
  std::memset(&r, 0, sizeof r);
  // These levels are not those of the edit button above: a plain record needs 5 here and 8 there,
  // and auto-save in the user's own department 3 here and 4 there. Another department gives 8 in
  // both. Template is tested last, on top of the other department, to show that it brings the
  // level down to 3 all the same.
  EXPECT_EQ(DocNodeEditLevel(r, ""), 5);
  r.AutoSave = 1;
  r.Department.set("LAGER");
  EXPECT_EQ(DocNodeEditLevel(r, "LAGER"), 3);
  EXPECT_EQ(DocNodeEditLevel(r, "KONTOR"), 8);
  r.Template = 1;
  EXPECT_EQ(DocNodeEditLevel(r, "KONTOR"), 3);
}

// ---------------------------------------------------------------------------

TEST_F(DocTree, TheOwnersNodeOpensSelectedAndExpandedUnderTheOnlyTopNode) {
  const std::int32_t owner = OwnerNode(17, "Ola Nordmann");
  ASSERT_GT(owner, 0);
  // Written before the window opens, so the owner's node has a child when the tree is built. This
  // is what makes the window decide not to remove the node on close.
  const std::int32_t folder = Node("Kontrakter", owner);
  auto* f = Open<TDocTreeView>(17, owner);
  ASSERT_EQ(TopTexts(f->TreeView), std::vector<std::string>{"Medlem"});
  EXPECT_TRUE(f->TreeView->topLevelItem(0)->isExpanded());
  QTreeWidgetItem* node = f->SelectedNode();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->text(0).toStdString(), "Ola Nordmann");
  EXPECT_TRUE(node->isExpanded()) << "the start node is opened when the tree has one top node";
  ASSERT_EQ(node->childCount(), 1);
  EXPECT_EQ(f->EntryOf(node->child(0))->Fp, folder);
  EXPECT_EQ(f->windowTitle().toStdString(), "Medlem\\Ola Nordmann (Publisere/Endre/Slette)");
  EXPECT_FALSE(f->RemoveEmptyNodeOnClose()) << "the node has a child";
  // The owner's nodes carry the server's flag 0x100.
  EXPECT_TRUE(f->EntryOf(node)->KeptFlag);
  // The copied path begins with a backslash, unlike the path in the window title, and leaves out
  // the access text.
  EXPECT_EQ(f->CopyPathText(), "\\Medlem\\Ola Nordmann");
  delete f;
}

TEST_F(DocTree, CyclesAndOrphansEndAtTheTopWithOneMessagePerWalk) {
  // No write makes a node its own ancestor; a cycle left by older data is
  // made from a number given before its node exists: Alfa and Beta are
  // each other's parent.
  const std::int32_t d = Node("Delta", 0);
  // Record numbers are given in sequence, so the number of Beta is known before it is written. If
  // Delta gets 5, Alfa gets 6 with parent 7, and Beta gets 7 with parent 6. The check on b stops
  // the test if the numbers did not run that way, since there would then be no cycle.
  const std::int32_t a = Node("Alfa", d + 2);
  const std::int32_t b = Node("Beta", a);
  ASSERT_EQ(b, d + 2);
  // No record has this number, so the node has a parent that cannot be found. It must still be
  // shown, at the top.
  Node("Foreldreløs", 999999);
  const std::int32_t e = Node("Eple", d);
  Node("Under eple", e);
  // Cleared after the writes, so the count below covers the building of this one tree.
  errors_.clear();
  auto* f = Open(0, 0);
  EXPECT_EQ(TopTexts(f->TreeView),
            (std::vector<std::string>{"Alfa", "Beta", "Delta", "Foreldreløs"}));
  EXPECT_EQ(CyclicMessages(), 1) << ::testing::PrintToString(errors_);
  QTreeWidgetItem* delta = f->NodeOfFp(d);
  ASSERT_NE(delta, nullptr);
  ASSERT_EQ(delta->childCount(), 1);
  EXPECT_EQ(delta->child(0)->text(0).toStdString(), "Eple");
  EXPECT_EQ(delta->child(0)->childCount(), 1);
  delete f;

  // A second cycle, of three: one more walk ends in it.
  const std::int32_t x0 = Node("X0", 0);
  // The same trick with three nodes: X1 names x0 + 3 as its parent, X2 names X1 and X3 names X2.
  // The Alfa and Beta cycle is still stored, so the next build meets two cycles and gives two
  // messages.
  const std::int32_t x = Node("X1", x0 + 3);
  const std::int32_t y = Node("X2", x);
  const std::int32_t z = Node("X3", y);
  ASSERT_EQ(z, x0 + 3);
  errors_.clear();
  f = Open(0, 0);
  EXPECT_EQ(CyclicMessages(), 2) << ::testing::PrintToString(errors_);
  for (const char* t : {"X1", "X2", "X3", "Alfa", "Beta"})
    EXPECT_NE(std::find(TopTexts(f->TreeView).begin(), TopTexts(f->TreeView).end(), t),
              TopTexts(f->TreeView).end())
        << t;
  delete f;

  // A sub-tree by path: its first node's parent is outside the list, so it
  // is at the top, and the caption names the path.
  f = Open(0, 0, "||||\\Delta\\Eple");
  EXPECT_EQ(TopTexts(f->TreeView), std::vector<std::string>{"Eple"});
  EXPECT_TRUE(f->TreeView->topLevelItem(0)->isExpanded());
  EXPECT_EQ(f->windowTitle().toStdString(), "Dokumenter i \\Delta\\Eple");
  delete f;
}

TEST_F(DocTree, TheNodePickerSelectsOnlyAfterAChoiceAndRemoveAnswersIgnore) {
  const std::int32_t top = Node("Prosedyrer", 0);
  const std::int32_t spray = Node("Sprøyting", top);
  std::int32_t fp = 0;
  std::string text;
  std::string captionBefore;
  // Starts as true so that the check for false after the call also proves that the handler ran.
  bool enabledBefore = true;
  // PickDocNode does not return before its window is closed, so the handler that works the window
  // must be registered first. What is needed later is copied into the test's variables, because
  // the window is not to be used after the call.
  testsupport::WhenModal<TDocBaseTreeView>([&](TDocBaseTreeView* f) {
    enabledBefore = f->BtnSelect->isEnabled();
    EXPECT_TRUE(f->View->isHidden());
    EXPECT_TRUE(f->BtnShowDoc->isHidden());
    EXPECT_FALSE(f->BtnRemoveSel->isHidden());
    EXPECT_EQ(f->width(), 500);
    ClickNode(f, f->NodeOfFp(spray));
    captionBefore = f->BtnSelect->text().toStdString();
    EXPECT_TRUE(f->BtnSelect->isEnabled());
    QTest::mouseClick(f->BtnSelect, Qt::LeftButton);
  });
  EXPECT_EQ(PickDocNode(nullptr, "Velg node", fp, text), mrYes);
  EXPECT_FALSE(enabledBefore);
  EXPECT_EQ(captionBefore, "Velg Sprøyting");
  EXPECT_EQ(fp, spray);
  EXPECT_EQ(text, "Sprøyting");

  testsupport::WhenModal<TDocBaseTreeView>([&](TDocBaseTreeView* f) {
    EXPECT_EQ(f->BtnRemoveSel->text().toStdString(), "Fjern");
    QTest::mouseClick(f->BtnRemoveSel, Qt::LeftButton);
  });
  // fp still holds the node chosen in the first round when this call begins, so the 0 afterwards
  // shows that Remove clears the choice and does not just leave it alone.
  EXPECT_EQ(PickDocNode(nullptr, "Velg node", fp, text), mrIgnore);
  EXPECT_EQ(fp, 0);
}

TEST_F(DocTree, TheDocumentPickerReturnsTheSelectedLines) {
  const std::int32_t top = Node("Skjema", 0);
  const std::int32_t d1 = Node("Avtale", top, "2026_01_01-10-00-00-000", 10);
  Node("Bilag", top, "2026_01_01-10-00-01-000", 10);
  const std::int32_t d3 = Node("Kart", top, "2026_01_01-10-00-02-000", 10);
  std::vector<std::pair<std::int32_t, std::string>> docs;
  std::string caption;
  testsupport::WhenModal<TDocBaseTreeView>([&](TDocBaseTreeView* f) {
    EXPECT_FALSE(f->BtnSelect->isEnabled());
    ClickNode(f, f->NodeOfFp(top));
    ASSERT_EQ(LineTitles(f->View), (std::vector<std::string>{"Avtale", "Bilag", "Kart"}));
    f->View->SelectAndClick(0);
    f->View->AddToSelection(2);
    Settle();
    caption = f->BtnSelect->text().toStdString();
    EXPECT_TRUE(f->BtnSelect->isEnabled());
    QTest::mouseClick(f->BtnSelect, Qt::LeftButton);
  });
  EXPECT_EQ(PickDocuments(nullptr, "Velg dokumenter", docs), mrYes);
  EXPECT_EQ(caption, "2 Valgt");
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[0], (std::pair<std::int32_t, std::string>{d1, "Avtale"}));
  EXPECT_EQ(docs[1], (std::pair<std::int32_t, std::string>{d3, "Kart"}));
}

TEST_F(DocTree, SearchFindsTheNextMatchIgnoringCaseAndStopsAtTheEnd) {
  const std::int32_t top = Node("Arkiv", 0);
  Node("Alfa", top);
  const std::int32_t beta = Node("beta kontrakt", top);
  Node("Gamma", top);
  // The inner call runs first, so the folder exists when the document-less node below it is
  // written. This places the second match one level deeper than the first.
  const std::int32_t lease = Node("Leiekontrakter", Node("Eiendom", top));
  auto* f = Open(0, 0);
  f->ESeek->setText("KONTRAKT");
  Settle();
  EXPECT_EQ(f->BtnNext->text().toStdString(), "Søk");
  struct Step {
    std::int32_t selected;
    const char* caption;
  };
  // The first click finds "beta kontrakt", the second "Leiekontrakter", where the word stands
  // inside a longer one. The third finds nothing more: the selection stays and the caption changes
  // to "Fra toppen". A fourth click changes neither.
  const Step steps[] = {{beta, "Neste"}, {lease, "Neste"}, {lease, "Fra toppen"}, {lease, "Fra toppen"}};
  for (const Step& s : steps) {
    QTest::mouseClick(f->BtnNext, Qt::LeftButton);
    Settle();
    ASSERT_NE(f->SelectedNode(), nullptr);
    EXPECT_EQ(f->EntryOf(f->SelectedNode())->Fp, s.selected);
    EXPECT_EQ(f->BtnNext->text().toStdString(), s.caption);
  }
  // The node found inside a closed branch was opened to show it.
  EXPECT_TRUE(f->NodeOfFp(lease)->parent()->isExpanded());
  // A new search text makes the caption "Søk" again at once, without another click.
  f->ESeek->setText("gam");
  EXPECT_EQ(f->BtnNext->text().toStdString(), "Søk");
  delete f;
}

TEST_F(DocTree, AccessLettersGiveTheCaptionAndTheAddButton) {
  const std::int32_t top = Node("Felles", 0);
  AddUser("lese3", 3);
  AddUser("publ5", 5);
  AddUser("full9", 9);
  struct Case {
    const char* user;
    std::int32_t level;
    const char* caption;
    bool add, bold;
  };
  // One row for each kind of access: read, publish and full. The add button and the writable mark
  // go together, and the caption tells publish from full access.
  const Case cases[] = {
      {"lese3", 3, "Felles (lesetilgang)", false, false},
      {"publ5", 5, "Felles (Publisere - slette innen 90 minutter)", true, true},
      {"full9", 9, "Felles (Publisere/Endre/Slette)", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    ASSERT_TRUE(AsStaff(c.user, c.level, [&] {
      // The window is opened and deleted inside the body, so the tree is built, and its access
      // read, under the login of this user.
      auto* f = Open(0, 0);
      ClickNode(f, f->NodeOfFp(top));
      EXPECT_EQ(f->windowTitle().toStdString(), c.caption);
      EXPECT_EQ(f->BtnAddNew->isEnabled(), c.add);
      EXPECT_EQ(f->IsWritableNode(f->NodeOfFp(top)), c.bold);
      delete f;
    }));
  }
}

TEST_F(DocTree, NodeDocumentsListDocumentsOrEverythingBelow) {
  const std::int32_t top = Node("Mappe", 0);
  Node("Brev", top, "2026_02_01-08-00-00-000", 5);
  const std::int32_t sub = Node("Undermappe", top);
  Node("Notat", sub, "2026_02_01-08-00-01-000", 5);
  Node("Avtale", top, "2026_02_01-08-00-02-000", 5);
  auto* f = Open(0, 0);
  ClickNode(f, f->NodeOfFp(top));
  EXPECT_EQ(LineTitles(f->View), (std::vector<std::string>{"Avtale", "Brev"}))
      << "documents of the node only, sorted by the first column";
  // Ticking the box is enough to fill the list again; the node is not clicked a second time. Notat
  // lies in the subfolder and comes in now.
  f->cShowAllDoc->setChecked(true);
  Settle();
  EXPECT_EQ(LineTitles(f->View), (std::vector<std::string>{"Avtale", "Brev", "Notat"}));
  // A node that holds no documents lists nothing.
  ClickNode(f, f->NodeOfFp(sub));
  EXPECT_EQ(LineTitles(f->View), std::vector<std::string>{"Notat"});
  delete f;
}

TEST_F(DocTree, TheDocumentListShowsEveryColumnOfTheServersList) {
  const std::int32_t top = Node("Kolonner", 0);
  Node("Avtale", top, "avtale.pdf", 5);
  auto* f = Open(0, 0);
  ClickNode(f, f->NodeOfFp(top));
  ASSERT_EQ(f->View->LineCount(), 1);
  std::vector<std::string> titles;
  // Titles are read by position, so both the set of columns and their order are fixed. Filnavn is
  // column 1, which the cell check below relies on.
  for (std::int32_t c = 0; c < f->View->Lines().ColumnCount(); ++c)
    titles.push_back(f->View->Lines().Column(c)->Title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Tittel", "Filnavn", "Størrelse", "Registrert",
                                              "Registrert av", "Hovedgruppe", "Undergruppe",
                                              "Avdeling"}));
  EXPECT_EQ(f->View->Cell(0, 1), "avtale.pdf");
  delete f;
}

TEST_F(DocTree, AddingNeedsASelectedNodeWithAccess) {
  const std::int32_t top = Node("Offentlig", 0);
  AddUser("lese2", 2);
  ASSERT_TRUE(AsStaff("lese2", 2, [&] {
    auto* f = Open(0, 0);
    // Opening may have left a node selected, and the first message is the one given when none is.
    f->TreeView->setCurrentItem(nullptr);
    std::string shown;
    // The answer must be in place before the call that shows the message, because the box would
    // otherwise wait for a user. The text of the message comes back in shown.
    testsupport::AnswerMessage(mrOk, &shown);
    // The add itself: this user's "+" is off, and the add refuses too.
    f->DoAdd();
    EXPECT_NE(shown.find("Merk posistion i tree der nytt dokument skal inn"), std::string::npos)
        << shown;
    ClickNode(f, f->NodeOfFp(top));
    EXPECT_FALSE(f->TBtnAdd->isEnabled());
    testsupport::AnswerMessage(mrOk, &shown);
    f->DoAdd();
    EXPECT_EQ(shown, "Du kan ikke legge til dokumenter i Offentlig");
    delete f;
  }));
  // The mail button says what it needs.
  auto* f = Open(0, 0);
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  // No line of the document list is selected in this new window, so there is nothing to send.
  QTest::mouseClick(f->BtnEmail, Qt::LeftButton);
  EXPECT_EQ(shown, "Velg en eller flere filer i listen på høyre side");
  delete f;
}

TEST_F(DocTree, ANewDocumentIsFiledUnderTheSelectedNodeAndShowsAsADocument) {
  InstallEditForms();
  // The maker is shared by the whole program and not owned by this window. It is set to use the
  // common edit forms and emptied again at the end, so later tests do not inherit it.
  TdbDoc::EditFormMaker().Set([](TEntityWindow* Owner, TLinkView* View, TdbDoc* Table,
                                 std::int16_t TableNo, void* Record, const std::string& Caption) {
    return TdbView::Forms().CreateEditForm(*Table, Owner, View, TableNo, Record, Caption);
  });
  const std::int32_t top = Node("Rutiner", 0);
  auto* f = Open(0, 0);
  // Has to be set before the add, since the new record takes its department from it when the form
  // is made.
  f->DefaultDepartment = "LAGER";
  ClickNode(f, f->NodeOfFp(top));
  QTest::mouseClick(f->BtnAddNew, Qt::LeftButton);
  Settle();
  auto* edit = f->findChild<TdBEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_NE(edit->windowTitle().toStdString().find("Nytt dokument under Rutiner"), std::string::npos)
      << edit->windowTitle().toStdString();
  auto* r = static_cast<TDocRecord*>(edit->EditRecord());
  EXPECT_EQ(r->ParentFp, top);
  EXPECT_EQ(r->Department.get(), "LAGER") << "the window's default";
  // The values go straight into the form's record and not through its fields, so the form has not
  // seen a change. SetForcedChanged makes OK treat the record as changed and write it.
  r->Tittel.set("Vask av kasser");
  r->ServerFileName.set("2026_04_01-09-00-00-000");
  r->FileSize = 3;
  edit->SetForcedChanged(true);
  QTest::mouseClick(edit->OKBtn, Qt::LeftButton);
  Settle();
  // A document is a line of its folder's list at once, not a folder node.
  QTreeWidgetItem* node = f->NodeOfFp(top);
  EXPECT_EQ(node->childCount(), 0);
  ASSERT_EQ(LineTitles(f->View), std::vector<std::string>{"Vask av kasser"});
  const std::int32_t fp = f->View->LineFp(0);
  ASSERT_GT(fp, 0);
  // Read back from the table, so this checks what was stored and not only what the window shows.
  EXPECT_EQ(Stored<TDocRecord>(doc_, fp).ParentFp, top);
  // Built again, the tree is the same.
  f->BuildTreeView();
  // The node is looked up again, because an item pointer from before the rebuild may no longer be
  // valid.
  EXPECT_EQ(f->NodeOfFp(top)->childCount(), 0);
  delete f;
  TdbDoc::EditFormMaker().Set({});
}

TEST_F(DocTree, AMissingFileIsReportedAndACopyIsSavedThroughTheDownload) {
  const std::int32_t top = Node("Rapporter", 0);
  Node("Tom", top, "2026_05_01-08-00-00-000", 0);
  const std::string stored = "2026_05_01-08-00-01-000";
  Node("Rapport", top, stored, 11);
  std::filesystem::create_directories(server_.DataFolder() + "/DOCS");
  std::ofstream(server_.DataFolder() + "/DOCS/" + stored, std::ios::binary) << "hello world";
  auto* f = Open(0, 0);
  ClickNode(f, f->NodeOfFp(top));
  ASSERT_EQ(LineTitles(f->View), (std::vector<std::string>{"Rapport", "Tom"}));

  f->View->SelectAndClick(1);
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  QTest::mouseClick(f->BtnShowDoc, Qt::LeftButton);
  EXPECT_EQ(shown, "Filen mangler på server\n(2026_05_01-08-00-00-000)");

  f->View->SelectAndClick(0);
  std::string suggested;
  const std::string target = work_.file("TMP/kopi.pdf");
  // Stands in for the save dialog: it keeps the suggested name and answers with a path in the
  // test's work folder.
  f->AskSavePath = [&](const std::string& s) {
    suggested = s;
    return target;
  };
  QTest::mouseClick(f->BtnSave, Qt::LeftButton);
  Settle();
  EXPECT_EQ(suggested, stored) << "the local file name is offered";
  std::ifstream in(target, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), "hello world");
  delete f;
}

TEST_F(DocTree, ADocumentLineOpensItsFormAboveLevelFiveAndIsShownOtherwise) {
  InstallEditForms();
  TdbDoc::EditFormMaker().Set([](TEntityWindow* Owner, TLinkView* View, TdbDoc* Table,
                                 std::int16_t TableNo, void* Record, const std::string& Caption) {
    return TdbView::Forms().CreateEditForm(*Table, Owner, View, TableNo, Record, Caption);
  });
  const std::int32_t top = Node("Skap", 0);
  Node("Uten fil", top, "2026_06_01-08-00-00-000", 0);
  AddUser("vis5", 5);
  // Counts the visible edit forms of the whole program, since the form need not be a child of the
  // tree window.
  auto openEditForms = [] {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
      if (qobject_cast<TdBEdit*>(w) != nullptr && w->isVisible()) ++n;
    return n;
  };
  ASSERT_TRUE(AsStaff("vis5", 5, [&] {
    auto* f = Open(0, 0);
    ClickNode(f, f->NodeOfFp(top));
    ASSERT_EQ(f->View->LineCount(), 1);
    f->View->SelectAndClick(0);
    std::string shown;
    // At level 5 the double click tries to show the document. The record has no content, so the
    // missing file message proves that this path was taken, without any program being started.
    testsupport::AnswerMessage(mrOk, &shown);
    testsupport::DoubleClickLine(*f->View, f->View->LineFp(0));
    EXPECT_EQ(shown, "Filen mangler på server\n(2026_06_01-08-00-00-000)");
    EXPECT_EQ(openEditForms(), 0);
    delete f;
  }));
  auto* f = Open(0, 0);
  ClickNode(f, f->NodeOfFp(top));
  f->View->SelectAndClick(0);
  testsupport::DoubleClickLine(*f->View, f->View->LineFp(0));
  Settle();
  EXPECT_EQ(openEditForms(), 1) << "the administrator gets the record's edit form";
  delete f;
  // Closes the edit form left open by the double click, before the maker is emptied for the next
  // test.
  testsupport::CloseClientForms();
  TdbDoc::EditFormMaker().Set({});
}

TEST_F(DocTree, TheSpecialUserSeesTheParentChainOfANode) {
  const std::int32_t a = Node("Nivå 1", 0);
  const std::int32_t b = Node("Nivå 2", a);
  const std::int32_t c = Node("Nivå 3", b);
  auto* f = Open(0, 0);
  EXPECT_TRUE(f->BtnShowParent->isHidden()) << "hidden for everybody but the special user";
  delete f;
  // The button's state is checked on a newly opened window, so the rule has to be in place before
  // Open.
  TdbDoc::SpecialUser().Set([] { return true; });
  f = Open(0, 0);
  EXPECT_FALSE(f->BtnShowParent->isHidden());
  ASSERT_TRUE(f->SelectNodeByFp(c, false));
  TdBForm* chain = f->ShowParentChain();
  ASSERT_NE(chain, nullptr);
  std::vector<std::int32_t> fps;
  for (std::int32_t i = 0; i < chain->View->LineCount(); ++i) fps.push_back(chain->View->LineFp(i));
  // The chain runs from the selected node upwards and ends with the top node.
  EXPECT_EQ(fps, (std::vector<std::int32_t>{c, b, a}));
  delete f;
  TdbDoc::SpecialUser().Set({});
}

TEST_F(DocTree, TheGroupLookupsFilterTheDocumentsOfTheOwnersWindow) {
  const std::int32_t top = Node("Sertifikater", 0);
  auto doc = [&](const std::string& title, const std::string& group, const std::string& file) {
    auto r = std::make_unique<TDocRecord>();
    doc_.InitRecord(r.get());
    r->Tittel.set(title);
    r->ParentFp = top;
    r->ServerFileName.set(file);
    r->MainGroup.set(group);
    ASSERT_TRUE(doc_.WriteRecord(r.get()));
  };
  doc("Globalgap", "KVAL", "2026_07_01-08-00-00-000");
  doc("Forsikring", "OKONOMI", "2026_07_01-08-00-01-000");
  auto* f = Open<TDocTreeView>(0, 0, "|KVAL|||");
  // The group comes from the second field of the filter text.
  EXPECT_EQ(f->MainGroup, "KVAL");
  ClickNode(f, f->NodeOfFp(top));
  EXPECT_EQ(LineTitles(f->View), std::vector<std::string>{"Globalgap"});
  // Typing in the lookup changes MainGroup right away. The node is then clicked again before the
  // list is compared, as it is the click that asks for the node's documents.
  testsupport::TypeOver(f->FKGr1->lineEdit(), "OKONOMI");
  EXPECT_EQ(f->MainGroup, "OKONOMI");
  ClickNode(f, f->NodeOfFp(top));
  EXPECT_EQ(LineTitles(f->View), std::vector<std::string>{"Forsikring"});
  delete f;
}

TEST_F(DocTree, AnEmptyOwnerNodeIsCleanedUpOnCloseOnlyWhenStillEmpty) {
  // Shown empty and still empty: the clean-up is sent.
  const std::int32_t empty = OwnerNode(21, "Kari Tom");
  auto* f = Open<TDocTreeView>(21, empty);
  // Two separate answers: this one is decided from how the node looked when the window opened,
  // while StartNodeStillEmpty looks at the node as it is now. CloseDown answers true only when the
  // clean-up was sent.
  EXPECT_TRUE(f->RemoveEmptyNodeOnClose());
  EXPECT_TRUE(f->StartNodeStillEmpty());
  EXPECT_TRUE(f->CloseDown());
  delete f;

  // Shown empty, a document added meanwhile: the node stays.
  const std::int32_t owner = OwnerNode(22, "Per Fylt");
  f = Open<TDocTreeView>(22, owner);
  EXPECT_TRUE(f->RemoveEmptyNodeOnClose());
  // Written through the link, behind the window's back. The first answer stays true and only the
  // second turns false, so without the second look the node would be removed with a document in
  // it.
  Node("Kvittering", owner, "2026_03_01-12-00-00-000", 100);
  EXPECT_FALSE(f->StartNodeStillEmpty());
  EXPECT_FALSE(f->CloseDown());
  delete f;
  EXPECT_EQ(ServerPath(owner), "\\Medlem\\Per Fylt");

  // A node with a child folder added meanwhile stays as well.
  const std::int32_t third = OwnerNode(23, "Ny Mappe");
  f = Open<TDocTreeView>(23, third);
  Node("Undermappe", third);
  EXPECT_FALSE(f->CloseDown());
  delete f;
  EXPECT_EQ(ServerPath(third), "\\Medlem\\Ny Mappe");
}

TEST_F(DocTree, TheOwnersWindowOpensAtItsNewNodeAndClosingItEmptyRemovesTheNode) {
  std::vector<std::uint8_t> record(3390);
  // The record must be written first, because its number, read from the header, is what ties the
  // owner node to it.
  medlem_.InitRecord(record.data());
  ASSERT_TRUE(medlem_.WriteRecord(record.data()));
  const std::int32_t owner = HeaderRecNo(record.data());
  ASSERT_GT(owner, 0);

  // Opened for the record: its node is made and selected; closed by the
  // user while still empty, the node is gone from the server.
  QPointer<TDocTreeView> f = OpenDocTreeForOwner(medlem_, nullptr, -1, record.data());
  ASSERT_FALSE(f.isNull());
  Settle();
  EXPECT_TRUE(f->isVisible());
  const std::int32_t node = f->StartNode();
  ASSERT_GT(node, 0);
  std::int32_t found = 0;
  ASSERT_TRUE(doc_.FindOwnerNode(owner, medlem_.DocKey, found));
  EXPECT_EQ(found, node);
  ASSERT_NE(f->SelectedNode(), nullptr);
  EXPECT_EQ(f->EntryOf(f->SelectedNode())->Fp, node);
  // rfind with position 0 finds the text only at the very start, so this checks that the path
  // begins with the Medlem node.
  EXPECT_EQ(ServerPath(node).rfind("\\Medlem\\", 0), 0u) << ServerPath(node);
  EXPECT_TRUE(f->RemoveEmptyNodeOnClose());
  f->close();
  Settle();
  EXPECT_TRUE(f.isNull()) << "the window is freed when closed";
  EXPECT_EQ(ServerPath(node), "") << "the empty owner node was removed";
  found = 0;
  EXPECT_FALSE(doc_.FindOwnerNode(owner, medlem_.DocKey, found));

  // Opened again: a new node; a document filed under it keeps it.
  f = OpenDocTreeForOwner(medlem_, nullptr, -1, record.data());
  ASSERT_FALSE(f.isNull());
  Settle();
  const std::int32_t again = f->StartNode();
  ASSERT_GT(again, 0);
  // Filed through the link while the window is open, so the window learns of it only by asking
  // again when it closes.
  Node("Kvittering", again, "2026_03_02-12-00-00-000", 100);
  f->close();
  Settle();
  EXPECT_TRUE(f.isNull());
  EXPECT_NE(ServerPath(again), "");
}

TEST_F(DocTree, DoubleClickingANodeBelowItsEditLevelShowsTheDocument) {
  const std::int32_t top = Node("Perm", 0);
  const std::string stored = "2026_08_01-08-00-00-000";
  std::filesystem::create_directories(server_.DataFolder() + "/DOCS");
  std::ofstream(server_.DataFolder() + "/DOCS/" + stored, std::ios::binary) << "manual";
  Node("Bruksanvisning", top, stored, 6);
  std::vector<std::string> opened;
  // Replaces the call that would start a program for the file. The path is recorded instead, and
  // the answer true reports success.
  SetDesktopOpener([&](const QUrl& Url) {
    opened.push_back(Url.toLocalFile().toStdString());
    return true;
  });
  auto doubleClick = [](TDocBaseTreeView* f, QTreeWidgetItem* node) {
    ASSERT_NE(node, nullptr);
    f->TreeView->scrollToItem(node);
    QTest::mouseDClick(f->TreeView->viewport(), Qt::LeftButton, {},
                       f->TreeView->visualItemRect(node).center());
    Settle();
  };
  AddUser("les3", 3);
  ASSERT_TRUE(AsStaff("les3", 3, [&] {
    auto* f = Open(0, 0);
    // The document selected in the node's list is shown (downloaded into
    // DOC first).
    ClickNode(f, f->NodeOfFp(top));
    ASSERT_EQ(f->View->LineCount(), 1);
    f->View->SelectAndClick(0);
    // The folder is a plain record, whose form needs level 5. This user has level 3, so the double
    // click shows the document selected in the list instead, here the file that was downloaded to
    // the work folder.
    doubleClick(f, f->NodeOfFp(top));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], work_.file("DOC/" + stored));
    std::ifstream in(opened[0], std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "manual");
    delete f;
  }));
  // The opener refers to the local list of paths, so it must be removed before the test ends.
  SetDesktopOpener({});
  // Above the level the node's edit form opens instead.
  InstallEditForms();
  TdbDoc::EditFormMaker().Set([](TEntityWindow* Owner, TLinkView* View, TdbDoc* Table,
                                 std::int16_t TableNo, void* Record, const std::string& Caption) {
    return TdbView::Forms().CreateEditForm(*Table, Owner, View, TableNo, Record, Caption);
  });
  // Opened outside AsStaff, so with the session's own user, whose level is high enough for the
  // form. The same double click now leads to the edit form.
  auto* f = Open(0, 0);
  {
    QTreeWidgetItem* node = f->NodeOfFp(top);
    ASSERT_NE(node, nullptr);
    f->TreeView->scrollToItem(node);
    const QPoint at = f->TreeView->visualItemRect(node).center();
    QTest::mouseClick(f->TreeView->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f->TreeView->viewport(), Qt::LeftButton, {}, at);
  }
  Settle();
  EXPECT_NE(f->findChild<TdBEdit*>(), nullptr);
  EXPECT_EQ(opened.size(), 1u) << "nothing more was opened";
  delete f;
  testsupport::CloseClientForms();
  TdbDoc::EditFormMaker().Set({});
}

TEST_F(DocTree, PrintingOffersTheDocumentsPrintDialog) {
  const std::int32_t top = Node("Utskrift", 0);
  Node("Plan", top, "2026_09_01-08-00-00-000", 4);
  Node("Kart", top, "2026_09_01-08-00-00-001", 4);
  auto* f = Open(0, 0);
  ClickNode(f, f->NodeOfFp(top));
  ASSERT_EQ(f->View->LineCount(), 2);
  QTest::mouseClick(f->TBtnPrint, Qt::LeftButton);
  Settle();
  TPrintFormDocs* print = nullptr;
  // The dialog is a window of its own and not a child of the tree, so it is searched for by type
  // among the visible top-level windows.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<TPrintFormDocs*>(w); p && p->isVisible()) print = p;
  ASSERT_NE(print, nullptr) << "the tree prints through the documents' print dialog";
  // The ampersand marks the shortcut letter in a button text and is taken out before the
  // comparison.
  EXPECT_EQ(print->RFullPrt->text().remove('&').toStdString(), "Dokumenter");
  print->RFullPrt->click();
  EXPECT_FALSE(print->PreviewBtn->isEnabled());
  // The dialog was opened from the tree window, so it goes first.
  delete print;
  delete f;
}

// ---------------------------------------------------------------------------

TEST(DocTreeLayout, TheRegisteredWindowsFitInEveryLanguage) {
  // This test does not use the fixture, so it has to see to it that the application exists before
  // it creates widgets.
  testsupport::TestApp();
  ASSERT_TRUE(kScreenSet);
  SetCurrentUserDefaults();
  RegisterDocTreeForms();
  RegisterDocTreeForms();  // a second call changes nothing
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // The language is global, so it is kept here and put back after the loop for the tests that
  // follow.
  const std::uint16_t saved = CurrentLan;
  for (const char* name : {"TDocTreeView", "TDocBaseTreeView.NodePicker"}) {
    ASSERT_TRUE(IsFormRegistered(name)) << name;
    for (int lan = 1; lan <= 3; ++lan) {
      CurrentLan = static_cast<std::uint16_t>(lan);
      QPointer<QWidget> form = CreateRegisteredForm(name);
      ASSERT_NE(form.data(), nullptr) << name;
      // The loop deletes the form itself; freeing on close is turned off so that there is only one
      // owner.
      if (auto* f = qobject_cast<TMyLanForm*>(form.data())) f->SetFreeOnClose(false);
      form->show();
      // The layout is worked out when the pending events run, so sizes checked before this would
      // not be the ones a user sees. Each fault is then added as a failure of its own, and one run
      // lists them all.
      QApplication::processEvents();
      for (const TLayoutFault& fault : CheckFormLayout(form, name, area)) ADD_FAILURE() << fault.Text();
      auto* tree = form->findChild<QTreeWidget*>("TreeView");
      ASSERT_NE(tree, nullptr);
      // No server session is open here, so the two top nodes come with the registered form itself.
      // They give the layout check a tree with content.
      EXPECT_EQ(tree->topLevelItemCount(), 2) << name;
      delete form.data();
    }
  }
  CurrentLan = saved;
}

}  // namespace
