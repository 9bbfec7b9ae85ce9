// The archive as its registration wires it, against a real stand-in: the
// menu's document overview asks for the view number it was opened with,
// the tree's node picker opens where its caller asks and at the node it
// starts from, one special-user switch shows the service buttons of the tree
// window and the document form, and the document form accepts only a plain
// server file name inside "DOCS\".

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveLookups.h"
#include "archive/ArchiveScreens.h"
#include "archive/DocTree.h"
#include "archive/tests/DocFormsFixture.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

class ArchiveRegistration : public docforms::DocFormsTest {
 protected:
  void AfterBind() override {
    DocFormsTest::AfterBind();
    documentsWereAvailable_ = OverviewDocumentsAvailable();
    RegisterArchive();
  }
  void BeforeClose() override {
    DocFormsTest::BeforeClose();
    TdbView::DocumentsOpener().Reset();
    DocumentPicker().Reset();
    TdbDoc::SpecialUser().Reset();
    SetOverviewDocumentsAvailable(documentsWereAvailable_);
  }

  // A document form of a stored document, made as the table makes it.
  TDocEdit* EditForm(std::int32_t Fp) {
    auto* form = dynamic_cast<TDocEdit*>(doc_.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
    EXPECT_NE(form, nullptr);
    return form;
  }

  // Clicks Node in the picker's tree, then its Select button.
  static void Choose(TDocBaseTreeView* f, std::int32_t Node) {
    QTreeWidgetItem* item = f->NodeOfFp(Node);
    ASSERT_NE(item, nullptr);
    f->TreeView->scrollToItem(item);
    QTest::mouseClick(f->TreeView->viewport(), Qt::LeftButton, {},
                      f->TreeView->visualItemRect(item).center());
    QApplication::processEvents();
    QTest::mouseClick(f->BtnSelect, Qt::LeftButton);
    CloseLater(f, "Select");
  }

  // The picker ends after the click that ends it has returned; one still
  // open two seconds later fails the test and is closed.
  static void CloseLater(TDocBaseTreeView* f, const char* Button) {
    QTimer::singleShot(2000, f, [f, Button] {
      if (!f->isVisible()) return;
      ADD_FAILURE() << "the picker did not close on " << Button;
      f->close();
    });
  }

  bool documentsWereAvailable_ = false;
};

TEST_F(ArchiveRegistration, TheMenusDocumentOverviewAsksForTheViewNumberItWasOpenedWith) {
  WriteDoc("Sprøyteplan 2026", "plan.pdf", "2026_01_01-10-00-00-000");
  struct Case {
    std::int16_t viewNo;
    std::int32_t asked;
  };
  // "Vis Alle" opens view 4 of 1004; an opener without a number asks for 1.
  const Case cases[] = {{4, 4}, {0, 1}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewNo);
    TScreenArgs args;
    args.ViewType = DocView::OverviewType2;
    args.ViewNo = c.viewNo;
    args.P1 = 1;
    auto* form = dynamic_cast<TDocOversikt*>(OpenScreen("TDocOversikt", nullptr, args));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->View->ViewCtl.OversiktNr, c.asked);
    EXPECT_EQ(form->View->ViewCtl.ViewType, DocView::OverviewType2);
    EXPECT_EQ(form->View->LineCount(), 1);
    delete form;
  }
  // The table's own overview (no view number in its maker) asks for 1.
  auto* own = dynamic_cast<TDocOversikt*>(
      doc_.CreateOverviewForm(nullptr, DocView::OverviewType2, 1, 0, 0, 0, "||"));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->View->ViewCtl.OversiktNr, 1);
  delete own;
}

TEST_F(ArchiveRegistration, TheNodePickersOpenWhereAskedAndAtTheirStartNode) {
  const std::int32_t top = WriteDoc("Prosedyrer");
  const std::int32_t spray = WriteDoc("Sprøyting", "", "", top);
  // The document form's picker: at the place its caller gives.
  QPoint shownAt;
  testsupport::WhenModal<TDocBaseTreeView>([&](TDocBaseTreeView* f) {
    shownAt = f->pos();
    Choose(f, spray);
  });
  std::int32_t node = 0;
  ASSERT_TRUE(DocNodePicker()(nullptr, "Velg node", 140, 90, node));
  EXPECT_EQ(shownAt, QPoint(140, 90));
  EXPECT_EQ(node, spray);

  // The settings' picker: opened at its start node.
  bool atStart = false;
  testsupport::WhenModal<TDocBaseTreeView>([&](TDocBaseTreeView* f) {
    atStart = f->TreeView->currentItem() != nullptr &&
              f->TreeView->currentItem() == f->NodeOfFp(spray);
    Choose(f, spray);
  });
  std::int32_t fp = 0;
  std::string title;
  ASSERT_TRUE(DocumentPicker()(nullptr, "Velg node", spray, fp, title));
  EXPECT_TRUE(atStart);
  EXPECT_EQ(fp, spray);
  EXPECT_EQ(title, "Sprøyting");

  // Removing the choice gives nothing back.
  testsupport::WhenModal<TDocBaseTreeView>(
      [&](TDocBaseTreeView* f) {
        QTest::mouseClick(f->BtnRemoveSel, Qt::LeftButton);
        CloseLater(f, "Remove");
      });
  EXPECT_FALSE(DocumentPicker()(nullptr, "Velg node", spray, fp, title));
  EXPECT_EQ(fp, 0);
  EXPECT_EQ(title, "");
}

TEST_F(ArchiveRegistration, OneSpecialUserSwitchShowsTheServiceButtonsOfTreeAndForm) {
  const std::int32_t fp = WriteDoc("Avtale", "avtale.pdf", "2026_01_01-10-00-00-000");
  for (const bool special : {false, true}) {
    SCOPED_TRACE(special);
    TdbDoc::SpecialUser().Set([special] { return special; });
    TDocEdit* form = EditForm(fp);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(!form->BtnZeroParent->isHidden(), special);
    delete form;
    auto* tree = OpenDocArchive(nullptr, "");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(!tree->BtnShowParent->isHidden(), special);
    delete tree;
  }
}

TEST_F(ArchiveRegistration, TheDocumentFormSavesAFileOnlyFromAPlainServerName) {
  struct Case {
    const char* server;
    bool plain;
  };
  const Case cases[] = {
      {"2026_01_01-10-00-00-000", true},
      {"..\\..\\PASSWORDS", false},
      {"sub/2026.pdf", false},
      {"a..b", false},
      {"tab\there", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    const std::int32_t fp = WriteDoc("Avtale", "avtale.pdf", c.server);
    TDocEdit* form = EditForm(fp);
    ASSERT_NE(form, nullptr);
    int asked = 0;
    DocFileChooser().Set([&](QWidget*, const std::string&, const std::string&, bool) {
      ++asked;
      return std::string();  // cancelled
    });
    std::string shown;
    if (!c.plain) testsupport::AnswerMessage(mrOk, &shown);
    ASSERT_TRUE(form->BtnSave->isEnabled());
    form->BtnSave->click();
    EXPECT_EQ(asked, c.plain ? 1 : 0);
    if (!c.plain) {
      EXPECT_NE(shown.find("file name on the server is not valid: " + std::string(c.server)),
                std::string::npos)
          << shown;
    }
    delete form;
  }
}

}  // namespace
