// The shared widget-test fixture itself: an administrator logged in to a
// real StandInServer with the fixture's tables bound, in the language and
// with the password the fixture chose; what a test leaves open is gone
// after TearDown, while the link still stands for the fixture's own
// clean-up; tables bound by name; and the small helpers (Settle,
// OpenWindows, DialogText).

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/RecordHeader.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "testsupport/AdminSession.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/print/uPrintBase.h"

namespace {

using testsupport::AdminSession;
using testsupport::OpenWindows;
using testsupport::Settle;

// A session in bokmål with a password of its own and one note table bound;
// it notes what it saw in its hooks.
class NoteSession : public AdminSession {
 protected:
  NoteSession() {
    Language = 1;
    AdminPassword = "Note-Pw-31";
  }

  void AddTables() override {
    tablesAddedWithLink = dBLink != nullptr;
    TableList.Add(&notes_);
  }
  void AfterBind() override { tableNoAfterBind = notes_.TableNo; }
  void BeforeClose() override {
    linkAtClose = dBLink;
    formsOpenAtClose = OpenWindows<TMyLanForm>().size() + OpenWindows<TPrintbase>().size();
    ++closes;
  }

  // A note written through the table object; its record number.
  std::int32_t AddNote() {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(notes_.RecordSize));
    notes_.InitRecord(record.data());
    EXPECT_TRUE(notes_.WriteRecord(record.data()));
    return HeaderRecNo(record.data());
  }

  TdbView notes_{nullptr, "Notat", 1249};
  bool tablesAddedWithLink = false;
  std::int32_t tableNoAfterBind = 0;
  TLink* linkAtClose = nullptr;
  std::size_t formsOpenAtClose = 99;
  int closes = 0;
};

TEST_F(NoteSession, LogsInBindsTheTablesAndSpeaksTheChosenLanguage) {
  EXPECT_EQ(CurrentLan, 1);
  EXPECT_EQ(dBLink, link_.get());
  EXPECT_TRUE(tablesAddedWithLink);
  ASSERT_GT(notes_.TableNo, 0);
  EXPECT_EQ(tableNoAfterBind, notes_.TableNo);
  EXPECT_EQ(CurrentUser.Code.get(), "admin");
  EXPECT_EQ(CurrentUser.Level, 11);
  // The bound table works over the link: a record written is read back.
  const std::int32_t fp = AddNote();
  ASSERT_GT(fp, 0);
  std::vector<std::uint8_t> back(static_cast<std::size_t>(notes_.RecordSize));
  ASSERT_TRUE(link_->ReadRecord(notes_.TableNo, fp, 0, back.data(), notes_.RecordSize));
  EXPECT_EQ(HeaderRecNo(back.data()), fp);
}

TEST_F(NoteSession, TablesAreBoundByNameAsTheLookupsBindThem) {
  const std::vector<std::string> lines = BindByName("Notat\r\nNotat\r\n");
  ASSERT_GE(lines.size(), 16u);
  EXPECT_EQ(std::stoi(lines[0]), notes_.TableNo);
  EXPECT_EQ(std::stoi(lines[8]), notes_.TableNo);
}

TEST_F(NoteSession, TheAdministratorLogsInAgainWithTheFixturesPasswordOnly) {
  std::unique_ptr<TClientSocket> socket;
  const std::unique_ptr<TLink> second = LogIn(socket, "admin", "Note-Pw-31");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second.get(), link_.get());
  // The session's link stays the one the tables work through.
  EXPECT_EQ(dBLink, link_.get());
  std::unique_ptr<TClientSocket> refusedSocket;
  EXPECT_EQ(LogIn(refusedSocket, "admin", "Admin-Pw-7"), nullptr);
  EXPECT_EQ(dBLink, link_.get());
}

TEST_F(NoteSession, WhatATestLeftOpenIsGoneAfterTearDownWhileTheLinkStillStands) {
  QPointer<TMyLanForm> shown = new TMyLanForm(nullptr);
  shown->show();
  QPointer<TMyLanForm> hidden = new TMyLanForm(nullptr);
  QPointer<TMyLanForm> owned = new TMyLanForm(shown);
  owned->show();
  QPointer<TPrintbase> frame = new TPrintbase(nullptr);
  frame->show();
  QPointer<QWidget> plain = new QWidget(nullptr);
  QPointer<TMyResurs> resources = MyResurs();
  Settle();
  // Only the visible windows of a kind are listed.
  const auto open = OpenWindows<TMyLanForm>();
  EXPECT_EQ(open.size(), 2u);
  for (auto* f : open) EXPECT_NE(f, hidden.data());
  EXPECT_EQ(OpenWindows<TPrintbase>(), (std::vector<TPrintbase*>{frame.data()}));

  TearDown();
  EXPECT_TRUE(shown.isNull());
  EXPECT_TRUE(hidden.isNull());
  EXPECT_TRUE(owned.isNull());
  EXPECT_TRUE(frame.isNull());
  // The program's resources live on for the tests after this one.
  ASSERT_FALSE(resources.isNull());
  EXPECT_FALSE(MyResurs()->GetGlyph('Y').isNull());
  // A widget that is not the client's is the test's own business.
  ASSERT_FALSE(plain.isNull());
  delete plain.data();
  // The fixture's own clean-up ran once the forms were gone, with the link.
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(formsOpenAtClose, 0u);
  EXPECT_NE(linkAtClose, nullptr);
  // Nothing of the session is left for the next test.
  EXPECT_EQ(dBLink, nullptr);
  EXPECT_EQ(link_, nullptr);
  EXPECT_EQ(TableList.Count(), 0);
  EXPECT_NE(CurrentUser.Code.get(), "admin");
}

TEST(AdminSessionHelpers, SettleRunsDeferredDeletes) {
  testsupport::TestApp();
  QPointer<QWidget> w = new QWidget(nullptr);
  w->deleteLater();
  ASSERT_FALSE(w.isNull());
  testsupport::Settle();
  EXPECT_TRUE(w.isNull());
}

TEST(AdminSessionHelpers, DialogTextReadsEveryLabelALineEach) {
  testsupport::TestApp();
  QWidget dialog;
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel("Lagret"));
  auto* inner = new QWidget(&dialog);
  layout->addWidget(inner);
  (new QVBoxLayout(inner))->addWidget(new QLabel("3 linjer"));
  EXPECT_EQ(testsupport::DialogText(&dialog), "Lagret\n3 linjer\n");
  QWidget empty;
  EXPECT_EQ(testsupport::DialogText(&empty), "");
}

}  // namespace
