// The local mirror of the archive against a real StandInServer: which
// server files are listed as new or changed, the pages of 250 record
// numbers up to the table's bound, names that are not plain file names, and
// a copy cancelled in its third download. Widgets offscreen, in English.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/DocMirror.h"
#include "archive/MyDoc.h"
#include "archive/tests/DocExportFixture.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/WorkFolder.h"
#include "testsupport/MessageDialogs.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using docout::ReadAll;
using docout::WriteAll;
namespace fs = std::filesystem;

TEST(DocMirrorRules, PagesOfTwoHundredAndFiftyUpToTheBound) {
  const struct {
    std::int32_t bound;
    std::vector<std::int32_t> starts;
  } cases[] = {
      {0, {}}, {1, {}}, {2, {1}}, {251, {1}}, {252, {1, 251}}, {501, {1, 251}}, {502, {1, 251, 501}},
  };
  for (const auto& c : cases) EXPECT_EQ(MirrorPageStarts(c.bound), c.starts) << c.bound;
  // The table's information gives the highest record number; the bound is
  // one more, so that the last record is in a page.
  EXPECT_EQ(MirrorRecordBound(250), 251);
  EXPECT_EQ(MirrorRecordBound(0), 1);
}

class DocMirror : public docout::DocFilesSession {
 protected:
  TDocBackupDocs* Open() {
    auto* form = new TDocBackupDocs(nullptr, &doc_);
    form->show();
    QApplication::processEvents();
    return form;
  }

  // Types the folder into the form as the user does.
  void TypeFolder(TDocBackupDocs* form, const std::string& folder) {
    form->EDir->selectAll();
    QTest::keyClick(form->EDir, Qt::Key_Delete);
    QTest::keyClicks(form->EDir, QString::fromStdString(folder));
  }

  std::vector<std::string> Listed(TDocBackupDocs* form) {
    std::vector<std::string> names;
    for (std::int32_t row = 0; row < form->View1->LineCount(); ++row)
      names.push_back(form->View1->Cell(row, 0));
    return names;
  }

  std::string Mirror() { return work_.path() + "/mirror"; }
};

TEST_F(DocMirror, ListsMissingOlderAndResizedFilesButNotCurrentOnes) {
  const double serverTime = NowDateTime() - 1.0;  // yesterday
  const std::int32_t top = Folder("Arkiv", 0);
  Document("Older", top, "older.pdf", "same size", "older.pdf", true, serverTime);
  Document("Resized", top, "resized.pdf", "twelve bytes", "resized.pdf", true, serverTime);
  Document("Current", top, "current.pdf", "current", "current.pdf", true, serverTime);
  Document("Missing", top, "missing.pdf", "not here yet", "missing.pdf", true, serverTime);
  Document("Escaping", top, "x.pdf", "x", "..\\outside.pdf", false, serverTime);
  fs::create_directories(Mirror());
  // Same size, written a day before the server's file: listed again.
  WriteAll(Mirror() + "/older.pdf", "same size");
  ASSERT_TRUE(SetFileDate(Mirror() + "/older.pdf", serverTime - 1.0));
  // Newer but of another size: listed.
  WriteAll(Mirror() + "/resized.pdf", "other");
  ASSERT_TRUE(SetFileDate(Mirror() + "/resized.pdf", serverTime + 0.5));
  // Same size, newer: up to date.
  WriteAll(Mirror() + "/current.pdf", "current");
  ASSERT_TRUE(SetFileDate(Mirror() + "/current.pdf", serverTime + 0.5));

  TDocBackupDocs* form = Open();
  TypeFolder(form, Mirror());
  form->BtnUpdate->click();
  EXPECT_EQ(Listed(form), (std::vector<std::string>{"older.pdf", "resized.pdf", "missing.pdf"}));
  EXPECT_EQ(form->TotalBytes(), 9 + 12 + 12);
  const std::string info = form->LInfo->text().toStdString();
  EXPECT_EQ(info.rfind("3 ", 0), 0u) << info;
  EXPECT_NE(info.find("Files"), std::string::npos) << info;
  // A name that is not a plain file name is refused, never fetched.
  EXPECT_EQ(form->Refused(), (std::vector<std::string>{"..\\outside.pdf"}));
  EXPECT_FALSE(form->LRefused->isHidden());

  // The copy fetches them; a second refresh lists nothing.
  docout::DownloadWatch watch;
  form->BtnCopy->click();
  EXPECT_EQ(watch.Seen(), 3);
  EXPECT_EQ(ReadAll(Mirror() + "/older.pdf"), "same size");
  EXPECT_EQ(ReadAll(Mirror() + "/resized.pdf"), "twelve bytes");
  EXPECT_EQ(ReadAll(Mirror() + "/missing.pdf"), "not here yet");
  EXPECT_FALSE(fs::exists(work_.path() + "/outside.pdf"));
  form->BtnUpdate->click();
  EXPECT_TRUE(Listed(form).empty());
}

TEST_F(DocMirror, ABlankOrMissingFolderIsRefusedWithTheFocusInTheField) {
  Document("One", 0, "one.pdf", "1", "one.pdf");
  TDocBackupDocs* form = Open();
  for (const std::string& folder : {std::string(), Mirror() + "/not-there"}) {
    TypeFolder(form, folder);
    std::string shown;
    testsupport::AnswerMessage(mrOk, &shown);
    form->BtnUpdate->click();
    EXPECT_NE(shown.find(folder.empty() ? "Directory not specified" : "Directory not found"),
              std::string::npos)
        << shown;
    EXPECT_EQ(form->focusWidget(), form->EDir);
    EXPECT_TRUE(form->PageStarts().empty());
  }
}

TEST_F(DocMirror, TheDefaultFolderIsDocsBelowTheWorkingFolder) {
  Document("One", 0, "one.pdf", "first", "one.pdf");
  TDocBackupDocs* form = Open();
  EXPECT_EQ(form->EDir->text().toStdString(), LocalPath("DOCS"));
  form->BtnUpdate->click();
  EXPECT_EQ(Listed(form), (std::vector<std::string>{"one.pdf"}));
  docout::DownloadWatch watch;
  form->BtnCopy->click();
  EXPECT_EQ(ReadAll(LocalPath("DOCS") + "/one.pdf"), "first");
}

TEST_F(DocMirror, OnePageForABoundOf251AndTwoFor252) {
  // Records 1..250: the bound is 251, one page.
  for (int i = 1; i <= 249; ++i) Folder("Folder " + std::to_string(i), 0);
  ASSERT_EQ(Document("Last of the first page", 0, "p250.pdf", "250", "p250.pdf"), 250);
  fs::create_directories(Mirror());
  TDocBackupDocs* form = Open();
  TypeFolder(form, Mirror());
  form->BtnUpdate->click();
  EXPECT_EQ(form->PageStarts(), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(Listed(form), (std::vector<std::string>{"p250.pdf"}));

  // Record 251: the bound is 252, two pages, and record 251 is listed.
  ASSERT_EQ(Document("First of the second page", 0, "p251.pdf", "251", "p251.pdf"), 251);
  form->BtnUpdate->click();
  EXPECT_EQ(form->PageStarts(), (std::vector<std::int32_t>{1, 251}));
  EXPECT_EQ(Listed(form), (std::vector<std::string>{"p250.pdf", "p251.pdf"}));
}

TEST_F(DocMirror, ACancelledThirdDownloadStopsTheCopyAndKeepsTheFirstTwo) {
  for (int i = 1; i <= 4; ++i)
    Document("Doc " + std::to_string(i), 0, "d" + std::to_string(i) + ".pdf",
             "content " + std::to_string(i), "d" + std::to_string(i) + ".pdf");
  fs::create_directories(Mirror());
  TDocBackupDocs* form = Open();
  TypeFolder(form, Mirror());
  form->BtnUpdate->click();
  ASSERT_EQ(form->View1->LineCount(), 4);
  docout::DownloadWatch watch(3);
  form->BtnCopy->click();
  EXPECT_EQ(watch.Seen(), 3);  // the fourth was never asked for
  EXPECT_EQ(ReadAll(Mirror() + "/d1.pdf"), "content 1");
  EXPECT_EQ(ReadAll(Mirror() + "/d2.pdf"), "content 2");
  EXPECT_FALSE(fs::exists(Mirror() + "/d3.pdf"));
  EXPECT_FALSE(fs::exists(Mirror() + "/d4.pdf"));
  // The run is over: the buttons are back.
  EXPECT_FALSE(form->Running());
  EXPECT_TRUE(form->BtnUpdate->isEnabled());
  EXPECT_TRUE(form->BtnCopy->isEnabled());
}

}  // namespace
