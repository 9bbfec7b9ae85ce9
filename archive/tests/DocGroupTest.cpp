// Document groups as the office meets them, against a real StandInServer:
// a new group gets documents from the multi-document picker (dated today)
// and from a node dragged out of a tree window (dated 0) before it was
// saved, keeps them when opened again, loses one on removal; replacing a
// document gives the new one the old one's revision plus one; an existing
// group or link changes only from level 10, a new one at any saving level.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveLookups.h"
#include "archive/ArchiveScreens.h"
#include "archive/DocDrag.h"
#include "archive/DocTree.h"
#include "archive/docgroup/DocGroupEdit.h"
#include "archive/tests/DocFormsFixture.h"
#include "foundation/lib/MyTime.h"
#include "records/archive/DocGroupRecords.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/OverviewEdits.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LayoutCheck.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::TypeOver;

// The forms open on a laptop's 1366 x 768 screen.
const bool kLaptopScreen = [] {
  UseOffscreenScreenSize(1366, 768);
  return true;
}();

class DocGroups : public docforms::DocFormsTest {
 protected:
  void AddTables() override {
    DocFormsTest::AddTables();
    UseTable(dBDocGroup, groups_);
    UseTable(dBDocGroupLink, links_);
    TableList.Add(&users_);
  }
  void AfterBind() override {
    DocFormsTest::AfterBind();
    documentsWereAvailable_ = OverviewDocumentsAvailable();
    RegisterArchive();
    DocDragRunner().Set([this](QDrag& Drag) {
      dragged_.reset();
      if (const QMimeData* d = Drag.mimeData()) {
        dragged_ = std::make_unique<QMimeData>();
        for (const QString& f : d->formats()) dragged_->setData(f, d->data(f));
      }
      return Qt::CopyAction;
    });
  }
  void BeforeClose() override {
    DocFormsTest::BeforeClose();
    DocDragRunner().Reset();
    TdbView::DocumentsOpener().Reset();
    DocumentPicker().Reset();
    TdBDocGroup::EditFormMaker().Reset();
    SetOverviewDocumentsAvailable(documentsWereAvailable_);
  }

  // A group's edit form as the table makes it: a new one, or a stored one.
  TDocGroupEdit* OpenGroup(std::int32_t Fp = 0) {
    TRecordEditForm* f = nullptr;
    if (Fp > 0) {
      f = groups_.OpenEditFormByFp(nullptr, Fp, 0, 0, "");
    } else {
      auto r = std::make_unique<TDocGroupRecord>();
      groups_.InitRecord(r.get());
      f = groups_.OpenEditForm(nullptr, nullptr, 0, 0, r.get(), "");
    }
    auto* e = dynamic_cast<TDocGroupEdit*>(f);
    EXPECT_NE(e, nullptr);
    if (e) e->ShowForm();
    QApplication::processEvents();
    return e;
  }

  std::int32_t WriteGroup(const std::string& Name) {
    TDocGroupRecord g{};
    groups_.InitRecord(&g);
    g.Navn.set(Name);
    EXPECT_TRUE(groups_.WriteRecord(&g));
    return g.Header.RecNo;
  }

  std::int32_t WriteGroupLink(std::int32_t Group, std::int32_t Doc, const std::string& Title,
                              std::int32_t Day) {
    TDocGroupLinkRecord l{};
    links_.InitRecord(&l);
    l.GroupFp = Group;
    l.DocFp = Doc;
    l.Tittel.set(Title);
    l.Dag = Day;
    EXPECT_TRUE(links_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  // The group's links as the server holds them.
  std::vector<TDocGroupLinkRecord> LinksOf(std::int32_t Group) {
    std::vector<TDocGroupLinkRecord> out;
    TStrFpList list;
    EXPECT_TRUE(dBLink->RequestList(links_.TableNo, DocGroupLinkView::GroupDocsType,
                                    DocGroupLinkView::GroupDocsNumber, 1, Group, 0, 0, "", list,
                                    false));
    for (std::int32_t row = 0; row < list.Count(); ++row)
      out.push_back(Stored<TDocGroupLinkRecord>(links_, list.GetFp(row)));
    return out;
  }

  static void ClickNode(TDocBaseTreeView* f, std::int32_t Node) {
    QTreeWidgetItem* item = f->NodeOfFp(Node);
    ASSERT_NE(item, nullptr);
    f->TreeView->scrollToItem(item);
    QTest::mouseClick(f->TreeView->viewport(), Qt::LeftButton, {},
                      f->TreeView->visualItemRect(item).center());
    QApplication::processEvents();
  }

  static void ClickLine(TView* View, std::int32_t Row, Qt::KeyboardModifiers Keys = {}) {
    int y = 0;
    ASSERT_TRUE(View->LineTopPixel(Row, y));
    QTest::mouseClick(View->RowArea(), Qt::LeftButton, Keys, QPoint(20, y + View->RowHeight / 2));
    QApplication::processEvents();
  }

  // Drags the node out of a tree window as the user does; the drag's data.
  std::unique_ptr<QMimeData> DragNode(std::int32_t Node) {
    auto* tree = new TDocBaseTreeView(nullptr, &doc_, DocView::TreeNumber, 0, 0, 0, "");
    tree->resize(900, 500);
    tree->show();
    QApplication::processEvents();
    QTreeWidgetItem* item = tree->NodeOfFp(Node);
    EXPECT_NE(item, nullptr);
    if (item == nullptr) return nullptr;
    ClickNode(tree, Node);
    QWidget* port = tree->TreeView->viewport();
    const QPoint at = tree->TreeView->visualItemRect(item).center();
    auto send = [port](QEvent::Type t, QPoint p, Qt::MouseButtons b) {
      QMouseEvent e(t, QPointF(p), QPointF(port->mapToGlobal(p)),
                    t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, b, Qt::NoModifier);
      QApplication::sendEvent(port, &e);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(QEvent::MouseMove, at + QPoint(40, 5), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at + QPoint(40, 5), Qt::NoButton);
    tree->close();
    return std::move(dragged_);
  }

  // Drops the data on the form as a drag arriving there; whether the form
  // took the drag and the drop.
  static bool Drop(QWidget* Form, const QMimeData* Data) {
    const QPoint at(Form->width() / 2, Form->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form, &drop);
    return drop.isAccepted();
  }

  TdBDocGroup groups_{nullptr};
  TdBDocGroupLink links_{nullptr};
  std::unique_ptr<QMimeData> dragged_;
  bool documentsWereAvailable_ = false;
};

TEST_F(DocGroups, ANewGroupGetsDocumentsFromThePickerAndByADroppedTreeNode) {
  const std::int32_t folder = WriteDoc("Prosedyrer");
  const std::int32_t hms = WriteDoc("HMS-rutine", "hms.pdf", "2026_01_01-10-00-00-001", folder);
  const std::int32_t fire = WriteDoc("Brannvern", "brann.pdf", "2026_01_01-10-00-00-002", folder);
  const std::int32_t firstAid = WriteDoc("Førstehjelp");

  TDocGroupEdit* f = OpenGroup();
  ASSERT_NE(f, nullptr);
  TypeOver(f->EName, "Nyansatte");

  // The picker: the folder's two documents chosen, then saved.
  std::vector<std::string> chosen;
  testsupport::WhenModal<TDocMultiselectNode>([&](TDocMultiselectNode* p) {
    ClickNode(p, folder);
    ASSERT_EQ(p->View->LineCount(), 2);
    ClickLine(p->View, 0);
    ClickLine(p->View, 1, Qt::ControlModifier);
    ASSERT_TRUE(p->BtnSelect->isEnabled());
    QTest::mouseClick(p->BtnSelect, Qt::LeftButton);
    for (const auto& c : p->Chosen()) chosen.push_back(c.second);
    // Working in the chosen list leaves nothing to select from.
    ClickLine(p->ChosenView, 0);
    EXPECT_FALSE(p->BtnSelect->isEnabled());
    EXPECT_TRUE(p->BtnRemoveSel->isEnabled());
    QTest::mouseClick(p->BtnLagre, Qt::LeftButton);
  });
  docforms::Press(f->BtnAdd);
  EXPECT_EQ(chosen.size(), 2u);
  const std::int32_t group = HeaderRecNo(f->EditRecord());
  ASSERT_GT(group, 0) << "the new group got its number first";
  ASSERT_EQ(f->View1->LineCount(), 2);

  // A node dragged out of the tree and dropped on the form.
  std::unique_ptr<QMimeData> data = DragNode(firstAid);
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat(kDocNodeMimeType));
  EXPECT_TRUE(Drop(f, data.get()));
  ASSERT_EQ(f->View1->LineCount(), 3);
  // Plain files from the desktop are not taken.
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/x.pdf")});
  EXPECT_FALSE(Drop(f, &files));

  std::vector<TDocGroupLinkRecord> links = LinksOf(group);
  ASSERT_EQ(links.size(), 3u);
  for (const TDocGroupLinkRecord& l : links) {
    SCOPED_TRACE(l.Tittel.get());
    EXPECT_EQ(l.GroupFp, group);
    if (l.DocFp == firstAid) {
      EXPECT_EQ(l.Dag, 0) << "a dropped node is dated 0";
      EXPECT_EQ(l.Tittel.get(), "Førstehjelp");
    } else {
      EXPECT_TRUE(l.DocFp == hms || l.DocFp == fire);
      EXPECT_EQ(l.Dag, TodayDayNumber());
    }
  }

  // Saved: the name, who registered it and today.
  f->OKBtn->click();
  QApplication::processEvents();
  const TDocGroupRecord stored = Stored<TDocGroupRecord>(groups_, group);
  EXPECT_EQ(stored.Navn.get(), "Nyansatte");
  EXPECT_EQ(stored.RegistrertAv.get(), CurrentUser.Name.get());
  EXPECT_EQ(stored.RegistrertDag, TodayDayNumber());

  // Opened again: the three documents; one removed after the question.
  f = OpenGroup(group);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->View1->LineCount(), 3);
  std::int32_t row = -1;
  ASSERT_TRUE(f->View1->FindFp(links[0].Header.RecNo, row));
  ClickLine(f->View1, row);
  std::string question;
  testsupport::AnswerMessage(mrYes, &question);
  docforms::Press(f->BtnRemove);
  EXPECT_NE(question.find("1"), std::string::npos) << question;
  EXPECT_EQ(f->View1->LineCount(), 2);
  EXPECT_EQ(LinksOf(group).size(), 2u);
  f->CloseBtn->click();
}

// In one step: the documents marked in the picker's list go with "Lagre",
// without first being moved to the chosen list.
TEST_F(DocGroups, LagreAddsTheMarkedDocumentsInOneStep) {
  const std::int32_t folder = WriteDoc("Prosedyrer");
  const std::int32_t hms = WriteDoc("HMS-rutine", "hms.pdf", "2026_01_01-10-00-00-001", folder);
  const std::int32_t fire = WriteDoc("Brannvern", "brann.pdf", "2026_01_01-10-00-00-002", folder);

  TDocGroupEdit* f = OpenGroup();
  ASSERT_NE(f, nullptr);
  TypeOver(f->EName, "Verkstad");
  testsupport::WhenModal<TDocMultiselectNode>([&](TDocMultiselectNode* p) {
    ClickNode(p, folder);
    ASSERT_EQ(p->View->LineCount(), 2);
    ClickLine(p->View, 0);
    ClickLine(p->View, 1, Qt::ControlModifier);
    QTest::mouseClick(p->BtnLagre, Qt::LeftButton);
  });
  docforms::Press(f->BtnAdd);
  const std::int32_t group = HeaderRecNo(f->EditRecord());
  ASSERT_GT(group, 0);
  EXPECT_EQ(f->View1->LineCount(), 2);
  std::vector<std::int32_t> docs;
  for (const TDocGroupLinkRecord& l : LinksOf(group)) docs.push_back(l.DocFp);
  std::sort(docs.begin(), docs.end());
  EXPECT_EQ(docs, (std::vector<std::int32_t>{std::min(hms, fire), std::max(hms, fire)}));
  f->OKBtn->click();
  QApplication::processEvents();
}

TEST_F(DocGroups, ReplacingADocumentRaisesTheRevisionFromThreeToFour) {
  TDocRecord old{};
  doc_.InitRecord(&old);
  old.Tittel.set("Brannrutine v3");
  old.Revision = 3;
  ASSERT_TRUE(doc_.WriteRecord(&old));
  const std::int32_t newer = WriteDoc("Brannrutine v4");
  const std::int32_t group = WriteGroup("Brann");
  const std::int32_t link = WriteGroupLink(group, old.Header.RecNo, "Brannrutine v3", 46000);

  TDocGroupEdit* f = OpenGroup(group);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->View1->LineCount(), 1);
  ClickLine(f->View1, 0);
  testsupport::WhenModal<TDocBaseTreeView>([&](TDocBaseTreeView* p) {
    ClickNode(p, newer);
    QTest::mouseClick(p->BtnSelect, Qt::LeftButton);
  });
  docforms::Press(f->BtnReplace);
  const TDocGroupLinkRecord l = Stored<TDocGroupLinkRecord>(links_, link);
  EXPECT_EQ(l.DocFp, newer);
  EXPECT_EQ(l.Tittel.get(), "Brannrutine v4");
  EXPECT_EQ(StoredDoc(newer).Revision, 4);
  EXPECT_EQ(StoredDoc(old.Header.RecNo).Revision, 3);
  EXPECT_NE(f->View1->LineText(0).find("Brannrutine v4"), std::string::npos);
  f->CloseBtn->click();
}

TEST_F(DocGroups, ExistingGroupsAndLinksChangeOnlyFromLevelTen) {
  const std::int32_t doc = WriteDoc("Verneutstyr");
  const std::int32_t group = WriteGroup("Verneutstyr");
  const std::int32_t link = WriteGroupLink(group, doc, "Verneutstyr", 46000);
  AddUser("leder", 9);
  AddUser("sjef", 10);
  struct Case {
    const char* user;
    std::int32_t level;
    bool changes;
  };
  for (const Case c : {Case{"leder", 9, false}, Case{"sjef", 10, true}}) {
    SCOPED_TRACE(c.user);
    testsupport::KeepChangeWatch keep;
    ASSERT_TRUE(AsUser(c.user, std::string("pw-") + c.user, [&] {
      // The client knows the user's level as the login told it.
      CurrentUser.Level = c.level;
      // The stored group and link, changed and written.
      TDocGroupRecord g = Stored<TDocGroupRecord>(groups_, group);
      g.Navn.set(std::string("Verneutstyr ") + c.user);
      EXPECT_EQ(groups_.WriteRecord(&g), c.changes);
      TDocGroupLinkRecord l = Stored<TDocGroupLinkRecord>(links_, link);
      l.Dag = 46001;
      EXPECT_EQ(links_.WriteRecord(&l), c.changes);
      // A new group and link are not restricted.
      EXPECT_GT(WriteGroup(std::string("Ny ") + c.user), 0);
      EXPECT_GT(WriteGroupLink(group, doc, "Verneutstyr", 46002), 0);
      // The form refuses the save with the table's text; the record stays.
      TDocGroupEdit* f = OpenGroup(group);
      ASSERT_NE(f, nullptr);
      TypeOver(f->EName, "Endret i skjema");
      f->OKBtn->click();
      QApplication::processEvents();
      if (!c.changes) {
        EXPECT_EQ(LastMessage(), "You can not change message");
        EXPECT_TRUE(f->isVisible());
        f->CloseBtn->click();
      }
    }));
    const std::string name = Stored<TDocGroupRecord>(groups_, group).Navn.get();
    EXPECT_EQ(name == "Endret i skjema", c.changes) << name;
    EXPECT_EQ(Stored<TDocGroupLinkRecord>(links_, link).Dag == 46001, c.changes);
  }
}

// Opened from the groups' overview as the menu opens it, the form shows
// "Lagre" and "Avbryt" inside its window where the mouse reaches them, and
// "Lagre" clicked saves the group.
TEST_F(DocGroups, TheGroupFormFromItsOverviewShowsSaveAndCancel) {
  const std::int32_t group = WriteGroup("Truckførere");
  TScreenArgs args;
  args.Table = &groups_;
  args.ViewType = 1002;
  args.ViewNo = 1;
  QPointer<QWidget> overview = OpenScreen("TDocGroupOversikt", nullptr, args);
  auto* list = dynamic_cast<TViewForm*>(overview.data());
  ASSERT_NE(list, nullptr);
  testsupport::Settle();
  testsupport::DoubleClickLine(*list->View, group);
  testsupport::Settle();
  TDocGroupEdit* f = testsupport::OnlyOpen<TDocGroupEdit>();
  ASSERT_NE(f, nullptr);
  // The program's screen is a laptop's; the whole window lies on it.
  const QRect screen = f->screen()->availableGeometry();
  ASSERT_EQ(screen.size(), QSize(1366, 768));
  EXPECT_TRUE(screen.contains(f->frameGeometry()));
  EXPECT_TRUE(testsupport::Reachable(f->OKBtn)) << "Lagre";
  EXPECT_TRUE(testsupport::Reachable(f->CloseBtn)) << "Avbryt";
  for (const TLayoutFault& fault : CheckFormLayout(f, "DocGroupEdit", screen))
    ADD_FAILURE() << fault.Text();
  // "Lagre" clicked saves the changed name.
  TypeOver(f->EName, "Truckførere og kranførere");
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  testsupport::Settle();
  EXPECT_EQ(Stored<TDocGroupRecord>(groups_, group).Navn.get(), "Truckførere og kranførere");
  delete overview.data();
}

}  // namespace
