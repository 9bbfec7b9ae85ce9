// What the rest of the program asks of the archive, against a real
// StandInServer: the privacy notice is opened from the archive (its file
// fetched into DOC/ and handed to a recording desktop opener) before the
// member is asked to accept it; a record that is no document is reported
// and asked about never; a document is found by its title; the document
// picker that nobody has set tells the user so.

#include <gtest/gtest.h>

#include <QFile>
#include <QUrl>

#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveLookups.h"
#include "archive/DocFiles.h"
#include "archive/MyDoc.h"
#include "archive/PrivacyNotice.h"
#include "records/archive/DocRecord.h"
#include "archive/tests/ArchiveSessionFixture.h"
#include "foundation/lib/HookSlot.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"

namespace {

// Stands in for the desktop: records each address it is asked to open, a
// file address with "|present" or "|missing".
class NoticeOpener {
 public:
  NoticeOpener() {
    SetDesktopOpener([this](const QUrl& Url) {
      std::string line = Url.toString().toStdString();
      if (Url.isLocalFile()) line += QFile::exists(Url.toLocalFile()) ? "|present" : "|missing";
      Lines.push_back(line);
      return true;
    });
  }
  ~NoticeOpener() { SetDesktopOpener({}); }
  std::vector<std::string> Lines;
};

class ArchiveWiring : public archivetest::ArchiveSession<> {
 protected:
  void AddTables() override { AddDocTables(false); }

  // A document record under Parent whose file lies on the server as
  // "DOCS\" + ServerName; its record number.
  std::int32_t StoreDocument(const std::string& Title, std::int32_t Parent,
                             const std::string& LocalName = "",
                             const std::string& ServerName = "", const std::string& Bytes = "") {
    TDocRecord r{};
    doc_.InitRecord(&r);
    r.Tittel.set(Title);
    r.ParentFp = Parent;
    r.Userfn.set(LocalName);
    r.ServerFileName.set(ServerName);
    r.FileSize = static_cast<std::int64_t>(Bytes.size());
    if (!ServerName.empty())
      testsupport::WriteFile(ServerFile(ServerName), Bytes);
    EXPECT_TRUE(doc_.WriteRecord(&r)) << Title;
    return r.Header.RecNo;
  }
};

}  // namespace

TEST_F(ArchiveWiring, ThePrivacyNoticeIsOpenedFromTheArchiveBeforeTheMemberIsAsked) {
  const std::string bytes = "%PDF-1.4\n% the cooperative's privacy notice\n";
  const std::int32_t fp =
      StoreDocument("Personvernerklæring", 0, "Personvern.pdf", "2026_01_05-10-00-00-000", bytes);
  ASSERT_GT(fp, 0);
  struct Case {
    std::int32_t Answer;
    bool Accepted;
  } cases[] = {{mrYes, true}, {mrNo, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answer);
    NoticeOpener opener;
    std::string question;
    testsupport::AnswerMessage(c.Answer, &question);
    EXPECT_EQ(AskPrivacyNotice(nullptr, fp), c.Accepted);
    // The document was fetched into DOC/ and opened before the question.
    ASSERT_EQ(opener.Lines.size(), 1u);
    EXPECT_NE(opener.Lines[0].find(work_.file("DOC/Personvern.pdf") + "|present"),
              std::string::npos)
        << opener.Lines[0];
    EXPECT_EQ(testsupport::ReadFile(work_.file("DOC/Personvern.pdf")), bytes);
    EXPECT_NE(question.find("Have you read it, and do you accept it?"), std::string::npos)
        << question;
  }
}

TEST_F(ArchiveWiring, ARecordThatIsNoDocumentIsReportedAndNeverAskedAbout) {
  const std::int32_t removed = StoreDocument("Gammel erklæring", 0, "Gammel.pdf", "old", "x");
  ASSERT_GT(removed, 0);
  ASSERT_TRUE(doc_.DeleteRecord(removed, 0, 0, 0, ""));
  for (const std::int32_t fp : {removed, removed + 500}) {
    SCOPED_TRACE(fp);
    NoticeOpener opener;
    std::string shown;
    // The one message is the report; a question would be a second one.
    testsupport::AnswerMessage(mrOk, &shown);
    EXPECT_FALSE(AskPrivacyNotice(nullptr, fp));
    EXPECT_NE(shown.find("The privacy notice is not in the document archive"), std::string::npos)
        << shown;
    EXPECT_TRUE(opener.Lines.empty());
  }
  // No record number: nothing at all.
  NoticeOpener opener;
  EXPECT_FALSE(AskPrivacyNotice(nullptr, 0));
  EXPECT_FALSE(ShowPrivacyDocument(nullptr, -1));
  EXPECT_TRUE(opener.Lines.empty());
}

TEST_F(ArchiveWiring, ADocumentIsFoundByItsTitleOrItsPath) {
  const std::int32_t folder = StoreDocument("Medlemmer", 0);
  const std::int32_t notice = StoreDocument("Personvernerklæring", folder, "P.pdf", "p1", "%PDF");
  ASSERT_GT(notice, 0);
  THookSlot<std::int32_t(const std::string&)> slot("test::FindDocumentByTitle");
  InstallFindDocumentByTitle(slot);
  struct Case {
    std::string Title;
    std::int32_t Expected;
  } cases[] = {
      {"Personvernerklæring", notice},
      {"  Personvernerklæring ", notice},
      {"Medlemmer\\Personvernerklæring", notice},
      {"Medlemmer", folder},
      {"Ingen slik tittel", 0},
      {"Andre\\Personvernerklæring", 0},
      {"", 0},
      {"   ", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindDocumentByTitle(c.Title), c.Expected) << '"' << c.Title << '"';
    EXPECT_EQ(slot(c.Title), c.Expected) << '"' << c.Title << '"';
  }
  // Looking up makes nothing: the missing path is still missing.
  EXPECT_EQ(FindDocumentByTitle("Andre"), 0);
}

TEST_F(ArchiveWiring, APickerThatIsNotThereTellsTheUserAndChoosesNothing) {
  DocumentPicker().Reset();
  std::int32_t fp = 77;
  std::string title = "left over";
  EXPECT_FALSE(PickDocument(nullptr, "¦Velg dokument¦Select document¦¦", 0, fp, title));
  EXPECT_EQ(fp, 0);
  EXPECT_EQ(title, "");
  EXPECT_TRUE(MessageShown("not available in this installation")) << LastMessage();

  // A picker that ends without a record number chose nothing either.
  DocumentPicker().Set([](QWidget*, const std::string&, std::int32_t, std::int32_t& Fp,
                          std::string& Title) {
    Fp = 0;
    Title = "Mappe";
    return true;
  });
  EXPECT_FALSE(PickDocument(nullptr, "", 0, fp, title));
  EXPECT_EQ(title, "");
  DocumentPicker().Reset();
}
