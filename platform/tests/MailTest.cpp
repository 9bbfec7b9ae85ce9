/*
 * Drives SendDesktopMail with a fake mail program in place of the user's own and checks what that
 * program was given and how its end is reported. A test installs the fake with an exit code and an
 * optional shell line, fills a TDesktopMail and sends it. It then compares the reply with the
 * arguments the fake wrote down. The program path and the timeout are global settings that the
 * fixture sets and puts back around a test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/mail/DesktopMail.h"
#include "testsupport/FakeMailProgram.h"
#include "testsupport/QtTestApp.h"

namespace {

// A folder with a fake mail program that writes its arguments down and ends
// with a given code.
class Mail : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    ASSERT_TRUE(folder.isValid());
    // Long enough for the fake to end within the wait, so the reply carries its real exit code.
    // The last test shortens it on purpose.
    SetMailProgramTimeoutMs(10000);
  }
  void TearDown() override {
    // Both settings live outside the fixture object and would otherwise carry over into the next
    // test.
    SetMailProgram("");
    SetMailProgramTimeoutMs(30000);
  }

  testsupport::FakeMailProgram fake;
  // Must stay below fake: members are built in the order of declaration, and this reference binds
  // to a part of it.
  QTemporaryDir& folder = fake.folder;
};

TEST_F(Mail, OneRecipientAndOneAttachment) {
  fake.Install();
  const std::string pdf = fake.Attachment("Faktura 1001.pdf");
  TDesktopMail mail;
  mail.To = {"kunde@example.no"};
  mail.Subject = "Faktura 1001";
  // Texts reach the program as they are: no shell reads them.
  mail.Body = "-- Faktura fra Brimvalden\r\nSum: $(rm -rf /) `x` \"kr\" 'æøå'";
  mail.Attachments = {pdf};
  const TMailReply reply = SendDesktopMail(mail);
  EXPECT_EQ(reply.Result, TMailResult::Handed) << reply.Text;
  EXPECT_EQ(reply.ExitCode, 0);
  // Options come first and the To addresses last, without an option of their own. The body starts
  // with two dashes and holds a line break, yet it stays one argument behind --body.
  const std::vector<std::string> expected{"--utf8",   "--subject", "Faktura 1001", "--body", mail.Body,
                                          "--attach", pdf,         "kunde@example.no"};
  EXPECT_EQ(fake.Arguments(), expected);
  EXPECT_EQ(DesktopMailArguments(mail), expected);
}

TEST_F(Mail, SeveralRecipientsOfEachKindAndSeveralAttachments) {
  fake.Install();
  const std::string a = fake.Attachment("a.pdf");
  const std::string b = fake.Attachment("b b.pdf");
  TDesktopMail mail;
  mail.To = {"a@example.no", "b@example.no"};
  mail.Cc = {"c@example.no", "d@example.no"};
  mail.Bcc = {"e@example.no", "f@example.no"};
  mail.Attachments = {a, b};
  ASSERT_EQ(SendDesktopMail(mail).Result, TMailResult::Handed);
  // Cc and Bcc repeat their option for each address and --attach is repeated for each file. No
  // subject or body is set, so their options are left out.
  const std::vector<std::string> expected{"--utf8",       "--cc",         "c@example.no", "--cc", "d@example.no",
                                          "--bcc",        "e@example.no", "--bcc",        "f@example.no",
                                          "--attach",     a,              "--attach",     b,
                                          "a@example.no", "b@example.no"};
  EXPECT_EQ(fake.Arguments(), expected);
}

TEST_F(Mail, RelativeAttachmentGoesWithItsFullPath) {
  fake.Install();
  fake.Attachment("rel.pdf");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  TDesktopMail mail;
  mail.Attachments = {"rel.pdf"};
  const TMailReply reply = SendDesktopMail(mail);
  // The current folder belongs to the whole process. It is put back before the ASSERT below, which
  // would leave the test at once on a failure.
  QDir::setCurrent(before);
  ASSERT_EQ(reply.Result, TMailResult::Handed) << reply.Text;
  const std::vector<std::string> expected{"--utf8", "--attach",
                                          QFileInfo(folder.filePath("rel.pdf")).absoluteFilePath().toStdString()};
  EXPECT_EQ(fake.Arguments(), expected);
}

TEST_F(Mail, NoMailProgramIsAClearFailureAndTheAttachmentStays) {
  const std::string pdf = fake.Attachment("keep.pdf");
  TDesktopMail mail;
  mail.To = {"kunde@example.no"};
  mail.Attachments = {pdf};

  SetMailProgram(folder.filePath("no-such-program").toStdString());
  TMailReply reply = SendDesktopMail(mail);
  EXPECT_EQ(reply.Result, TMailResult::NoMailProgram);
  EXPECT_NE(reply.Text.find("no-such-program"), std::string::npos) << reply.Text;

  SetMailProgram("brimvalden-no-such-mail-program");  // not in PATH
  EXPECT_EQ(SendDesktopMail(mail).Result, TMailResult::NoMailProgram);
  EXPECT_TRUE(FindMailProgram().empty());

  // A file that is not executable is no program either.
  const std::string plain = fake.Attachment("not-a-program");
  SetMailProgram(plain);
  EXPECT_EQ(SendDesktopMail(mail).Result, TMailResult::NoMailProgram);

  // The mail program runs but finds no composer set up (xdg-email's code 3).
  fake.Install(3, "echo 'no method available for opening mailto' >&2");
  // The result is the same as for a program that is not found, but here the exit code and the text
  // from stderr are passed on too.
  reply = SendDesktopMail(mail);
  EXPECT_EQ(reply.Result, TMailResult::NoMailProgram);
  EXPECT_EQ(reply.ExitCode, 3);
  EXPECT_NE(reply.Text.find("no method available"), std::string::npos) << reply.Text;

  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
}

TEST_F(Mail, ExitCodesOfTheMailProgram) {
  const std::string pdf = fake.Attachment("x.pdf");
  TDesktopMail mail;
  mail.Attachments = {pdf};
  // Codes 2 and 5 point at the attachment, 1 and 4 are general failures. Codes 0 and 3 are covered
  // by the tests above.
  const struct {
    int code;
    TMailResult result;
  } cases[] = {
      {1, TMailResult::MailProgramFailed},
      {2, TMailResult::AttachmentMissing},
      {4, TMailResult::MailProgramFailed},
      {5, TMailResult::AttachmentUnreadable},
  };
  for (const auto& c : cases) {
    fake.Install(c.code, "echo 'composer said no' >&2");
    const TMailReply reply = SendDesktopMail(mail);
    EXPECT_EQ(reply.Result, c.result) << c.code;
    EXPECT_EQ(reply.ExitCode, c.code);
    EXPECT_NE(reply.Text.find("composer said no"), std::string::npos) << reply.Text;
  }
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
}

TEST_F(Mail, BadInputIsRefusedBeforeTheProgramRuns) {
  // The fake is installed so that a run would leave a trace; without it the Ran checks below would
  // prove nothing.
  fake.Install();
  TDesktopMail missing;
  missing.Attachments = {folder.filePath("gone.pdf").toStdString()};
  TMailReply reply = SendDesktopMail(missing);
  EXPECT_EQ(reply.Result, TMailResult::AttachmentMissing);
  EXPECT_NE(reply.Text.find("gone.pdf"), std::string::npos);
  EXPECT_FALSE(fake.Ran());

  // A leading dash could be read as an option, a comma would make two recipients of one, and the
  // line break tries to bring in an option after a good address.
  for (const std::string address : {"-x@example.no", "--attach", "a@example.no,b@example.no", "mailto:a@example.no",
                                    "a b@example.no", "no-at-sign", "", "a@example.no\n--bcc"}) {
    TDesktopMail mail;
    mail.Cc = {address};
    EXPECT_EQ(SendDesktopMail(mail).Result, TMailResult::BadRecipient) << address;
  }
  EXPECT_FALSE(fake.Ran());
}

TEST_F(Mail, AComposerThatStaysOpenHasTheMailAndKeepsRunning) {
  // The program writes its arguments, then stays open like a composer in
  // the foreground and leaves a mark when it ends.
  fake.Install(0, "sleep 1; touch \"" + folder.filePath("ended").toStdString() + "\"");
  // Far below the one second the fake sleeps, so the wait runs out while the program is still
  // going.
  SetMailProgramTimeoutMs(100);
  TDesktopMail mail;
  mail.To = {"kunde@example.no"};
  const TMailReply reply = SendDesktopMail(mail);
  EXPECT_EQ(reply.Result, TMailResult::Handed);
  // Handed over while the composer still runs: the call did not wait for it.
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("ended")));
  // It was not killed: it ends on its own.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folder.filePath("ended")); }, 5000));
}

}  // namespace
