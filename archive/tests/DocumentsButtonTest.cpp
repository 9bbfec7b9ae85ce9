// The documents button of a record's overview as the archive's registration
// wires it, against a real stand-in: a user whom the archive does not let
// make the record's folder is told why in the current language, and one
// who may gets the tree window at the record's new folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveLookups.h"
#include "archive/ArchiveScreens.h"
#include "archive/DocTree.h"
#include "archive/MyDoc.h"
#include "archive/tests/ArchiveSessionFixture.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "testsupport/AdminSession.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

class DocumentsButton : public archivetest::ArchiveSession<> {
 protected:
  void AddTables() override {
    TableList.Add(&users_);
    TableList.Add(&medlem_);
    AddDocTables(true);
  }

  void AfterBind() override {
    ASSERT_GT(medlem_.DocKey, 0);
    InstallOverviewForms();
    documentsWereAvailable_ = OverviewDocumentsAvailable();
    RegisterArchive();
  }

  void BeforeClose() override {
    testsupport::CloseClientForms();
    TdbView::DocumentsOpener().Reset();
    DocumentPicker().Reset();
    SetOverviewDocumentsAvailable(documentsWereAvailable_);
  }

  // A member written by the administrator; its record number.
  std::int32_t WriteMember() {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(medlem_.RecordSize));
    medlem_.InitRecord(record.data());
    EXPECT_TRUE(medlem_.WriteRecord(record.data()));
    return HeaderRecNo(record.data());
  }

  // The member overview with the member's line chosen, then its documents
  // button clicked as the user does.
  void ClickDocumentsOf(std::int32_t Member) {
    QPointer<TdBForm> form = new TdBForm(nullptr, &medlem_, 0, 1, 1, 0, 0, 0, "");
    form->View->SetHeader("JS0608Nr\r\nAS1030Navn");
    form->View->AddLine(std::to_string(Member) + "\rMedlem", Member);
    form->show();
    QApplication::processEvents();
    form->View->SelectAndClick(0);
    ASSERT_FALSE(form->TBtnDoc->isHidden());
    ASSERT_TRUE(form->TBtnDoc->isEnabled());
    QTest::mouseClick(form->TBtnDoc, Qt::LeftButton);
    testsupport::Settle();
  }

  // Body with the program's link logged in as Code (password "pw-" + Code,
  // made with AddUser) in language Lan, the current user at Level.
  void As(const std::string& Code, std::uint16_t Lan, std::int32_t Level,
          const std::function<void()>& Body) {
    std::unique_ptr<TClientSocket> socket;
    std::unique_ptr<TLink> link = LogIn(socket, Code, "pw-" + Code, Lan);
    ASSERT_NE(link, nullptr) << Code;
    TLink* const saved = dBLink;
    const TCurrentUser savedUser = CurrentUser;
    dBLink = link.get();
    CurrentUser.Level = Level;
    Body();
    dBLink = saved;
    CurrentUser = savedUser;
  }

  static bool TreeShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TDocTreeView*>(w) && w->isVisible()) return true;
    return false;
  }

  TdbView medlem_{nullptr, "Medlem", 3390};
  bool documentsWereAvailable_ = false;
};

TEST_F(DocumentsButton, AReaderIsToldWhyTheRecordsDocumentsDoNotOpen) {
  const std::int32_t member = WriteMember();
  ASSERT_GT(member, 0);
  AddUser("leser", 3);
  struct Case {
    int lan;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {2,
       {"The record's documents cannot be shown: No documents are filed for the record yet.",
        "Publish access to the document archive required"}},
      {1,
       {"Dokumentene til posten kan ikke vises: Ingen dokumenter er arkivert for posten ennå.",
        "Krever publiseringstilgang til dokumentarkivet"}},
      {3, {"Dokumenta til posten kan ikkje visast: Ingen dokument er arkiverte for posten enno."}},
  };
  const int lan = CurrentLan;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lan);
    CurrentLan = static_cast<std::uint16_t>(c.lan);
    ui_.Messages.clear();
    As("leser", static_cast<std::uint16_t>(c.lan), 3, [&] { ClickDocumentsOf(member); });
    ASSERT_EQ(ui_.Messages.size(), 1u) << "the click is answered";
    for (const std::string& part : c.said)
      EXPECT_NE(ui_.Messages[0].text.find(part), std::string::npos) << ui_.Messages[0].text;
    EXPECT_FALSE(TreeShown());
    testsupport::CloseClientForms();
  }
  CurrentLan = static_cast<std::uint16_t>(lan);

  // Nothing was made for the record meanwhile; a publisher's click makes
  // the folder and opens the tree there, with nothing to tell.
  std::int32_t node = 0;
  EXPECT_FALSE(doc_.FindOwnerNode(member, medlem_.DocKey, node));
  AddUser("publiserer", 5);
  ui_.Messages.clear();
  As("publiserer", 2, 5, [&] {
    ClickDocumentsOf(member);
    EXPECT_TRUE(TreeShown());
  });
  EXPECT_TRUE(ui_.Messages.empty()) << (ui_.Messages.empty() ? "" : ui_.Messages[0].text);
}

}  // namespace
