/*
 * Checks how address text becomes a sorted list without duplicates, how a MAPI recipient entry is
 * filled, and how SendEmail turns its arguments into a mail program's command line. The mail tests
 * first choose a fake program that records its arguments or a path with no program, then call
 * SendEmail. They read the outcome from the recorded arguments, the last error, the two system
 * logs and the messages kept by the plain bridge. Much of this is process-wide state, so the
 * fixture sets it up before each test and resets the settings afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "platform/mail/DesktopMail.h"
#include "testsupport/FakeMailProgram.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "ui/output/mapimail.h"

namespace {

TEST(EmailList, CleansSplitsSortsAndKeepsEachAddressOnce) {
  // The return value counts the accepted pieces, duplicates included: three pieces pass here, yet
  // Count() below is 2.
  TEmailList list;
  // The same address twice, with blanks around it, and a tab inside.
  EXPECT_EQ(list.AddAddresses(" ola@example.no ; kari@example.no,\tola@example.no "), 3);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.AsText(), "kari@example.no;ola@example.no");
  // Case does not make another address; the first spelling stays.
  EXPECT_EQ(list.AddAddresses("OLA@Example.no:per@example.no"), 2);
  EXPECT_EQ(list.AsText(), "kari@example.no;ola@example.no;per@example.no");
  // With three addresses held, valid indexes are 0 to 2; 3 and -1 lie just outside either end and
  // must give an empty string.
  EXPECT_EQ(list.GetAddress(0), "kari@example.no");
  EXPECT_EQ(list.GetAddress(3), "");
  EXPECT_EQ(list.GetAddress(-1), "");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.AsText(), "");
}

TEST(EmailList, DropsShortAndImplausiblePieces) {
  // Each row holds the input, the expected return value and the expected list. In the mixed row
  // only the first piece survives: "x" is too short, the empty piece counts for nothing, and
  // "kari@ex" has an at sign but no dot after it.
  const struct {
    const char* text;
    int added;
    const char* asText;
  } cases[] = {
      {"", 0, ""},
      {"   ", 0, ""},
      {"a@b", 0, ""},                                  // 3 characters or fewer
      {"no-at-sign.example.no", 0, ""},                // no at sign
      {"two@@example.no", 0, ""},                      // two at signs
      {"ola@example..no", 0, ""},                      // ".."
      {"æøå@example.no", 0, ""},                       // letters outside the plain set
      {"ola@example.no;x;;kari@ex", 1, "ola@example.no"},
      {"ola @ example . no", 1, "ola@example.no"},     // blanks removed first
  };
  for (const auto& c : cases) {
    // A fresh list for each row, so that an address accepted in one cannot show up in the next.
    TEmailList list;
    EXPECT_EQ(list.AddAddresses(c.text), c.added) << c.text;
    EXPECT_EQ(list.AsText(), c.asText) << c.text;
  }
}

TEST(MapiRecipient, FillsTheEntryAndGrowsTheArray) {
  std::vector<TMapiRecipDesc> recips;
  // Writing index 2 of an empty vector must grow it to three entries. The size is asserted, not
  // just expected, because the lines below would otherwise read past the end.
  SetMapiRecipient(recips, "ola@example.no", 2, MAPI_BCC);
  ASSERT_EQ(recips.size(), 3u);
  EXPECT_EQ(recips[2].ulReserved, 0u);
  EXPECT_EQ(recips[2].ulRecipClass, MAPI_BCC);
  EXPECT_EQ(recips[2].Address, "SMTP:ola@example.no");
  EXPECT_TRUE(recips[2].Name.empty());
  EXPECT_EQ(recips[2].EIDSize, 0u);
}

// A working folder with the logs, the plain message bridge, and a fake mail
// program that writes its arguments (each ended by a NUL byte) beside
// itself.
class MapiMail : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    ASSERT_TRUE(folder.isValid());
    SetUiBridge(nullptr);
    // The bridge outlives a single test, and several tests count its messages, so those left by an
    // earlier test must go.
    PlainUiBridge().Messages.clear();
    CreateSystemLogs();
    Use_OutlookDirect = false;
    // Starts at a value other than 0, so a 0 after sending shows that SendEmail stored its
    // success.
    MapiLastError = -1;
    MapiLastErrorText.clear();
    SetMailProgramTimeoutMs(10000);
    savedLan_ = CurrentLan;
    // Language 2 gives the English texts that the tests search for. The old value has to be saved
    // first, since TearDown writes it back.
    CurrentLan = 2;
  }
  // GoogleTest also runs this when an assertion in SetUp fails; savedLan_ then still holds its
  // initial 1, so a defined language is written back.
  void TearDown() override {
    CurrentLan = savedLan_;
    SetMailProgram("");
    SetMailProgramTimeoutMs(30000);
    Use_OutlookDirect = false;
    FreeSystemLogs();
  }

  void NoProgram() { SetMailProgram(folder.filePath("no-mail-program-here").toStdString()); }

  // Returns an empty string when nothing was shown, because back() on an empty vector is
  // undefined.
  std::string LastMessage() const {
    const auto& messages = PlainUiBridge().Messages;
    return messages.empty() ? std::string() : messages.back().text;
  }

  testsupport::TempWorkFolder work;
  testsupport::FakeMailProgram fake;
  // Refers into fake, so it must stay declared after it: members are initialised in declaration
  // order.
  QTemporaryDir& folder = fake.folder;
  std::uint16_t savedLan_ = 1;
};

TEST_F(MapiMail, OneRecipientAndOneAttachment) {
  fake.Install();
  const std::string pdf = fake.Attachment("Faktura 1001.pdf");
  EXPECT_TRUE(SendEmail("kunde@example.no", "", "", "", "Faktura 1001", "Faktura fra Brimvalden", pdf, false));
  // Options come first and the recipient last, without an option of its own. The empty copy lists
  // leave no trace in the arguments.
  const std::vector<std::string> expected{"--utf8",   "--subject", "Faktura 1001", "--body", "Faktura fra Brimvalden",
                                          "--attach", pdf,         "kunde@example.no"};
  EXPECT_EQ(fake.Arguments(), expected);
  EXPECT_EQ(MapiLastError, 0);
  EXPECT_TRUE(PlainUiBridge().Messages.empty());
}

TEST_F(MapiMail, SeveralRecipientsAndAttachmentsMakeOneMail) {
  fake.Install();
  const std::string a = fake.Attachment("a.pdf");
  const std::string b = fake.Attachment("b.pdf");
  // Recipients come sorted and once each; attachment lines may end with CR
  // LF and blank lines are skipped.
  EXPECT_TRUE(SendEmail("per@example.no; ola@example.no, per@example.no", "kari@example.no:anne@example.no",
                        "z@example.no;y@example.no", "", "Oppgjer", "Sjå vedlegg", a + "\r\n\r\n" + b + "\r\n", true));
  // Each copy address gets its own --cc or --bcc, and each file its own --attach. "per; ola, per"
  // ends up as ola, then per.
  const std::vector<std::string> expected{
      "--utf8",       "--cc",         "anne@example.no", "--cc",     "kari@example.no", "--bcc", "y@example.no",
      "--bcc",        "z@example.no", "--subject",       "Oppgjer",  "--body",          "Sjå vedlegg",
      "--attach",     a,              "--attach",        b,          "ola@example.no",  "per@example.no"};
  EXPECT_EQ(fake.Arguments(), expected);
}

TEST_F(MapiMail, AnEmptyToListStillOpensTheMail) {
  fake.Install();
  EXPECT_TRUE(SendEmail("", "", "", "", "Fraktbrev 12", "", "", false));
  // An empty body leaves out --body altogether instead of passing an empty value.
  const std::vector<std::string> expected{"--utf8", "--subject", "Fraktbrev 12"};
  EXPECT_EQ(fake.Arguments(), expected);
}

TEST_F(MapiMail, RelativeAttachmentsComeFromTheCurrentFolderWhichIsKept) {
  fake.Install();
  const std::string pdf = fake.Attachment("rel.pdf");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  // The result is kept in a variable and checked only after the old folder is restored, because
  // the current folder belongs to the whole process.
  const bool sent = SendEmail("kunde@example.no", "", "", "", "S", "B", "rel.pdf", false);
  const QString after = QDir::currentPath();
  QDir::setCurrent(before);
  EXPECT_TRUE(sent);
  // Canonical paths are compared because the temporary folder may be reached through a symbolic
  // link.
  EXPECT_EQ(QFileInfo(after).canonicalFilePath(), QFileInfo(folder.path()).canonicalFilePath());
  const auto args = fake.Arguments();
  ASSERT_GE(args.size(), 2u);
  // The recipient is the last argument, so the attachment's path stands just before it, now in
  // full although "rel.pdf" was given.
  EXPECT_EQ(args[args.size() - 2], pdf);
}

TEST_F(MapiMail, NoMailProgramTellsTheUserAndKeepsTheAttachment) {
  NoProgram();
  const std::string pdf = fake.Attachment("Faktura 7.pdf");
  EXPECT_FALSE(SendEmail("kunde@example.no", "", "", "", "Faktura 7", "", pdf, true));
  ASSERT_EQ(PlainUiBridge().Messages.size(), 1u);
  // Told in the current language with the program looked for; the
  // library's own text stays in the log and the last error.
  const std::string message = LastMessage();
  EXPECT_NE(message.find("No mail program could be started"), std::string::npos) << message;
  EXPECT_NE(message.find("Tried: " + folder.filePath("no-mail-program-here").toStdString()),
            std::string::npos)
      << message;
  EXPECT_NE(message.find(pdf), std::string::npos) << message;
  EXPECT_EQ(message.find("MAPI"), std::string::npos) << message;
  EXPECT_EQ(MapiLastError, -1);
  EXPECT_NE(MapiLastErrorText.find("Could not load MAPIDLL"), std::string::npos);
  EXPECT_NE(SystemErrorLog->GetMessages().find("Could not load MAPIDLL"), std::string::npos);
  // The file must outlive the failed send, even though the last argument was true.
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
}

TEST_F(MapiMail, MapiFailuresShowTheirTextAndKeepTheLastError) {
  fake.Install();
  // gone.pdf is never created, so sending must stop with error 11 before the mail program is
  // started.
  EXPECT_FALSE(SendEmail("kunde@example.no", "", "", "", "S", "B", folder.filePath("gone.pdf").toStdString(), false));
  EXPECT_FALSE(fake.Ran());
  EXPECT_EQ(MapiLastError, 11);
  // rfind with position 0 matches only at the start, so this tests for a prefix and allows more
  // text after it.
  EXPECT_EQ(MapiLastErrorText.rfind("The specified attachment was not found; no message was sent.", 0), 0u);
  EXPECT_NE(LastMessage().find("gone.pdf"), std::string::npos);

  // The mail program ran and could not start the desktop's: the last error
  // keeps the library's text, the user is told in the current language.
  fake.Install(4);
  EXPECT_FALSE(SendEmail("kunde@example.no", "", "", "", "S", "B", "", false));
  EXPECT_EQ(MapiLastError, 2);
  EXPECT_EQ(MapiLastErrorText, "One or more unspecified errors occurred; no message was sent.");
  EXPECT_EQ(LastMessage().rfind("No mail program could be started: the desktop could not start its mail program.", 0),
            0u)
      << LastMessage();
  // One message for each of the two failed sends.
  EXPECT_EQ(PlainUiBridge().Messages.size(), 2u);
}

TEST_F(MapiMail, OutlookPathWithoutAMailProgram) {
  Use_OutlookDirect = true;
  NoProgram();
  EXPECT_FALSE(SendEmail("kunde@example.no", "", "", "", "S", "B", "", true));
  EXPECT_NE(LastMessage().find("No mail program could be started"), std::string::npos) << LastMessage();
  ASSERT_NE(SystemErrorLog, nullptr);
  // The failed Outlook attempt goes to the error log, while the user sees the same message as on
  // the ordinary path.
  EXPECT_NE(SystemErrorLog->GetMessages().find("Outlook not found on this pc"), std::string::npos);
  EXPECT_NE(SystemMsgLog->GetMessages().find("Get Outlook"), std::string::npos);
}

TEST_F(MapiMail, OutlookPathSkipsMissingAttachmentsAndSendsHtmlAsText) {
  Use_OutlookDirect = true;
  fake.Install();
  const std::string pdf = fake.Attachment("here.pdf");
  const std::string gone = folder.filePath("gone.pdf").toStdString();
  // The missing file comes first in the list, so the test also shows that the one after it is
  // still attached. In the body, the paragraph break becomes a newline, &aring; becomes å and the
  // bold tags vanish.
  EXPECT_TRUE(SendEmail("b@example.no;a@example.no", "c@example.no", "d@example.no", "", "Tilbud",
                        "<html><body><p>Hei</p><p>Sj&aring; <b>vedlegg</b></p></body></html>", gone + "\n" + pdf,
                        false));
  const std::vector<std::string> expected{"--utf8", "--cc",     "c@example.no", "--bcc", "d@example.no",
                                          "--subject", "Tilbud", "--body",       "Hei\nSjå vedlegg",
                                          "--attach",  pdf,      "a@example.no", "b@example.no"};
  EXPECT_EQ(fake.Arguments(), expected);
  const std::string log = SystemMsgLog->GetMessages();
  for (const char* step : {"Get Outlook", "Get MailInspector", "Attachment", "No Preview", "Finally"})
    EXPECT_NE(log.find(step), std::string::npos) << step;
  EXPECT_NE(log.find("Adding " + pdf), std::string::npos);
  // The skipped file is recorded in the error log only; the send succeeds and no message is shown.
  EXPECT_NE(SystemErrorLog->GetMessages().find("Not found " + gone), std::string::npos);
  EXPECT_TRUE(PlainUiBridge().Messages.empty());
}

}  // namespace
