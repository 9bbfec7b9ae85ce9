// Dragging documents out of the tree window against a real StandInServer:
// the drag of three selected lines and of a node with its sub-folders
// carries existing files with the offered names, the copy question with the
// count and size, "No" and more than 501 entries giving no drag, and a
// click on a selected line still reaching the list. The mouse is driven on
// the list's rows and the tree's nodes; the desktop's drag itself is
// replaced by a runner that keeps what the drag carried.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/DocDrag.h"
#include "archive/DocTree.h"
#include "archive/MyDoc.h"
#include "archive/tests/DocExportFixture.h"
#include "foundation/entity/MyList.h"
#include "testsupport/MessageDialogs.h"
#include "ui/grid/MyView.h"

namespace {

using docout::ReadAll;
namespace fs = std::filesystem;

TEST(DocDragNames, NodeLinesBecomePlainPathsInsideTheFolder) {
  TStrFpList lines;
  lines.SetHeader("Navn,S,0,0,A,S,20,20\r\nSize,S,0,0,I,S,8,8\r\nD,S,0,0,A,S,1,1");
  lines.AddLine("Tegninger\r0\rD", 1);
  lines.AddLine("Tegninger\\Plan.pdf\r1536\r", 2);
  lines.AddLine("..\\..\\etc\\passwd.txt\r10\r", 3);
  lines.AddLine("Tegninger\\Plan.pdf\r20\r", 4);
  lines.AddLine("..\r0\rD", 5);
  std::int64_t total = 0;
  const std::vector<TDragItem> items = DragItemsOfNode(lines, total);
  std::vector<std::string> names;
  for (const TDragItem& i : items) names.push_back(i.Name + (i.Folder ? "/" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"Tegninger/", "Tegninger/Plan.pdf", "etc/passwd.txt",
                                             "Tegninger/Plan (2).pdf"}));
  EXPECT_EQ(total, 1536 + 10 + 20);
}

class DocDrag : public docout::DocFilesSession {
 protected:
  void AfterBind() override {
    DocDragRunner().Set([this](QDrag& Drag) {
      ++drags_;
      urls_.clear();
      if (Drag.mimeData() != nullptr)
        for (const QUrl& u : Drag.mimeData()->urls()) urls_.push_back(u.toLocalFile().toStdString());
      return Qt::CopyAction;
    });
  }
  void BeforeClose() override {
    DocDragRunner().Reset();
    docout::DocFilesSession::BeforeClose();
  }

  TDocBaseTreeView* OpenTree() {
    auto* tree = new TDocBaseTreeView(nullptr, &doc_, DocView::TreeNumber, 0, 0, 0, "");
    tree->resize(900, 500);
    tree->show();
    QApplication::processEvents();
    return tree;
  }

  static void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }

  // Presses the left button at the row's middle, moves it well past the
  // drag distance and lets go.
  void DragRow(TView* view, std::int32_t row, bool move = true) {
    int y = 0;
    ASSERT_TRUE(view->LineTopPixel(row, y));
    const QPoint at(20, y + view->RowHeight / 2);
    Send(view->RowArea(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    if (move) Send(view->RowArea(), QEvent::MouseMove, at + QPoint(40, 5), Qt::LeftButton);
    Send(view->RowArea(), QEvent::MouseButtonRelease, at + QPoint(move ? 40 : 0, move ? 5 : 0),
         Qt::NoButton);
  }

  void DragNode(TDocBaseTreeView* tree, std::int32_t fp) {
    QTreeWidgetItem* item = tree->NodeOfFp(fp);
    ASSERT_NE(item, nullptr);
    const QPoint at = tree->TreeView->visualItemRect(item).center();
    QWidget* port = tree->TreeView->viewport();
    Send(port, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(port, QEvent::MouseMove, at + QPoint(40, 5), Qt::LeftButton);
    Send(port, QEvent::MouseButtonRelease, at + QPoint(40, 5), Qt::NoButton);
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const std::string& u : urls_) names.push_back(fs::path(u).filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  int drags_ = 0;
  std::vector<std::string> urls_;
};

TEST_F(DocDrag, ThreeSelectedLinesCarryTheirFilesUnderTheirTitles) {
  const std::int32_t node = Folder("Avtaler", 0);
  Document("Leveringsavtale", node, "lev2026.pdf", "agreement");
  Document("Kart", node, "kart.png", "map bytes");
  Document("Notat.txt", node, "notat.txt", "a note");
  TDocBaseTreeView* tree = OpenTree();
  ASSERT_TRUE(tree->SelectNodeByFp(node, false));
  ASSERT_EQ(tree->View->LineCount(), 3);
  tree->View->SelectAll();

  std::string question;
  testsupport::AnswerMessage(mrYes, &question);
  DragRow(tree->View, 1);
  EXPECT_NE(question.find("Copy 3 files/directories"), std::string::npos) << question;
  ASSERT_EQ(drags_, 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Kart.png", "Leveringsavtale.pdf", "Notat.txt"}));
  for (const std::string& u : urls_) {
    const std::string name = fs::path(u).filename().string();
    EXPECT_EQ(ReadAll(u), name == "Kart.png" ? "map bytes"
                          : name == "Notat.txt" ? "a note"
                                                : "agreement")
        << u;
  }
  // The selection is as it was.
  EXPECT_EQ(tree->View->SelectedCount(), 3);
}

TEST_F(DocDrag, NoToTheCopyQuestionGivesNoDragAndAClickStillSelects) {
  const std::int32_t node = Folder("Avtaler", 0);
  Document("A", node, "a.pdf", "aaa");
  Document("B", node, "b.pdf", "bbb");
  TDocBaseTreeView* tree = OpenTree();
  ASSERT_TRUE(tree->SelectNodeByFp(node, false));
  tree->View->SelectAll();
  testsupport::AnswerMessage(mrNo);
  DragRow(tree->View, 0);
  EXPECT_EQ(drags_, 0);
  // A click on a selected line without moving reaches the list.
  DragRow(tree->View, 1, false);
  EXPECT_EQ(drags_, 0);
  EXPECT_EQ(tree->View->SelectedCount(), 1);
  EXPECT_TRUE(tree->View->IsSelected(1));
  // A press on a line that is not selected starts no drag: the list
  // selects the line as usual.
  DragRow(tree->View, 0);
  EXPECT_EQ(drags_, 0);
  EXPECT_TRUE(tree->View->IsSelected(0));
}

TEST_F(DocDrag, ANodeCarriesItsSubFoldersAndFiles) {
  const std::int32_t node = Folder("Prosjekt", 0);
  const std::int32_t drawings = Folder("Tegninger", node);
  Document("Plan", drawings, "plan.pdf", "the plan");
  const std::int32_t budget = Document("Budsjett", node, "budsjett.xlsx", "numbers");
  // An older revision of the budget is its history, not a file.
  Document("rev 01.01.2026-1 Budsjett", budget, "budsjett.xlsx", "old numbers");
  const std::int32_t odd = Folder("..\\..\\etc", node);
  Document("Ute", odd, "ute.txt", "outside?");
  TDocBaseTreeView* tree = OpenTree();
  ASSERT_TRUE(tree->SelectNodeByFp(node, true));
  std::string question;
  testsupport::AnswerMessage(mrYes, &question);
  DragNode(tree, node);
  ASSERT_EQ(drags_, 1) << question;
  EXPECT_EQ(Names(), (std::vector<std::string>{"Budsjett.xlsx", "Tegninger", "etc"}));
  ASSERT_FALSE(urls_.empty());
  const std::string folder = fs::path(urls_.front()).parent_path().string();
  EXPECT_EQ(docout::Below(folder), (std::vector<std::string>{"Budsjett.xlsx", "Tegninger/",
                                                            "Tegninger/Plan.pdf", "etc/",
                                                            "etc/Ute.txt"}));
  EXPECT_EQ(ReadAll(folder + "/Tegninger/Plan.pdf"), "the plan");
  EXPECT_EQ(ReadAll(folder + "/Budsjett.xlsx"), "numbers");
  // The folder is private to this user.
  const auto perms = fs::status(fs::path(folder).parent_path()).permissions();
  EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(DocDrag, FiveHundredAndOneEntriesGoAndFiveHundredAndTwoDoNot) {
  const std::int32_t node = Folder("Mange", 0);
  for (int i = 0; i < 501; ++i) Folder("Mappe " + std::to_string(i), node);
  TDocBaseTreeView* tree = OpenTree();
  ASSERT_TRUE(tree->SelectNodeByFp(node, false));
  // Folders only: no size, no question.
  DragNode(tree, node);
  ASSERT_EQ(drags_, 1);
  EXPECT_EQ(urls_.size(), 501u);

  Folder("Mappe 501", node);
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  DragNode(tree, node);
  EXPECT_EQ(drags_, 1);
  EXPECT_NE(shown.find("more than 501"), std::string::npos) << shown;
}

}  // namespace
