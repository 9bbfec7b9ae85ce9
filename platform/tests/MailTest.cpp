#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/mail/DesktopMail.h"
#include "testsupport/QtTestApp.h"

namespace {

// A folder with a fake mail program that writes its arguments, each ended
// by a NUL byte, to "args.bin" beside itself and ends with a given code.
class Mail : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    ASSERT_TRUE(folder.isValid());
    SetMailProgramTimeoutMs(10000);
  }
  void TearDown() override {
    SetMailProgram("");
    SetMailProgramTimeoutMs(30000);
  }

  // Writes the fake program (Extra runs after the arguments are written)
  // and makes it the mail program.
  std::string FakeProgram(int exitCode = 0, const std::string& extra = "") {
    const QString path = folder.filePath("fake-xdg-email");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const std::string script = "#!/bin/sh\n"
                               "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" +
                               folder.filePath("args.bin").toStdString() + "\"\n" + extra +
                               "\nexit " + std::to_string(exitCode) + "\n";
    file.write(script.c_str());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SetMailProgram(path.toStdString());
    return path.toStdString();
  }

  // The arguments the fake program got; empty when it did not run.
  std::vector<std::string> Recorded() const {
    QFile file(folder.filePath("args.bin"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    std::vector<std::string> arguments;
    std::string current;
    for (char ch : data) {
      if (ch == '\0') {
        arguments.push_back(current);
        current.clear();
      } else {
        current += ch;
      }
    }
    return arguments;
  }

  bool Ran() const { return QFileInfo::exists(folder.filePath("args.bin")); }

  // An attachment file in the folder.
  std::string Attachment(const QString& name) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    return folder.filePath(name).toStdString();
  }

  QTemporaryDir folder;
};

TEST_F(Mail, OneRecipientAndOneAttachment) {
  FakeProgram();
  const std::string pdf = Attachment("Faktura 1001.pdf");
  TDesktopMail mail;
  mail.To = {"kunde@example.no"};
  mail.Subject = "Faktura 1001";
  // Texts reach the program as they are: no shell reads them.
  mail.Body = "-- Faktura fra Brimvalden\r\nSum: $(rm -rf /) `x` \"kr\" 'æøå'";
  mail.Attachments = {pdf};
  const TMailReply reply = SendDesktopMail(mail);
  EXPECT_EQ(reply.Result, TMailResult::Handed) << reply.Text;
  EXPECT_EQ(reply.ExitCode, 0);
  const std::vector<std::string> expected{"--utf8",   "--subject", "Faktura 1001", "--body", mail.Body,
                                          "--attach", pdf,         "kunde@example.no"};
  EXPECT_EQ(Recorded(), expected);
  EXPECT_EQ(DesktopMailArguments(mail), expected);
}

TEST_F(Mail, SeveralRecipientsOfEachKindAndSeveralAttachments) {
  FakeProgram();
  const std::string a = Attachment("a.pdf");
  const std::string b = Attachment("b b.pdf");
  TDesktopMail mail;
  mail.To = {"a@example.no", "b@example.no"};
  mail.Cc = {"c@example.no", "d@example.no"};
  mail.Bcc = {"e@example.no", "f@example.no"};
  mail.Attachments = {a, b};
  ASSERT_EQ(SendDesktopMail(mail).Result, TMailResult::Handed);
  const std::vector<std::string> expected{"--utf8",       "--cc",         "c@example.no", "--cc", "d@example.no",
                                          "--bcc",        "e@example.no", "--bcc",        "f@example.no",
                                          "--attach",     a,              "--attach",     b,
                                          "a@example.no", "b@example.no"};
  EXPECT_EQ(Recorded(), expected);
}

TEST_F(Mail, RelativeAttachmentGoesWithItsFullPath) {
  FakeProgram();
  Attachment("rel.pdf");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  TDesktopMail mail;
  mail.Attachments = {"rel.pdf"};
  const TMailReply reply = SendDesktopMail(mail);
  QDir::setCurrent(before);
  ASSERT_EQ(reply.Result, TMailResult::Handed) << reply.Text;
  const std::vector<std::string> expected{"--utf8", "--attach",
                                          QFileInfo(folder.filePath("rel.pdf")).absoluteFilePath().toStdString()};
  EXPECT_EQ(Recorded(), expected);
}

TEST_F(Mail, NoMailProgramIsAClearFailureAndTheAttachmentStays) {
  const std::string pdf = Attachment("keep.pdf");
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
  const std::string plain = Attachment("not-a-program");
  SetMailProgram(plain);
  EXPECT_EQ(SendDesktopMail(mail).Result, TMailResult::NoMailProgram);

  // The mail program runs but finds no composer set up (xdg-email's code 3).
  FakeProgram(3, "echo 'no method available for opening mailto' >&2");
  reply = SendDesktopMail(mail);
  EXPECT_EQ(reply.Result, TMailResult::NoMailProgram);
  EXPECT_EQ(reply.ExitCode, 3);
  EXPECT_NE(reply.Text.find("no method available"), std::string::npos) << reply.Text;

  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
}

TEST_F(Mail, ExitCodesOfTheMailProgram) {
  const std::string pdf = Attachment("x.pdf");
  TDesktopMail mail;
  mail.Attachments = {pdf};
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
    FakeProgram(c.code, "echo 'composer said no' >&2");
    const TMailReply reply = SendDesktopMail(mail);
    EXPECT_EQ(reply.Result, c.result) << c.code;
    EXPECT_EQ(reply.ExitCode, c.code);
    EXPECT_NE(reply.Text.find("composer said no"), std::string::npos) << reply.Text;
  }
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
}

TEST_F(Mail, BadInputIsRefusedBeforeTheProgramRuns) {
  FakeProgram();
  TDesktopMail missing;
  missing.Attachments = {folder.filePath("gone.pdf").toStdString()};
  TMailReply reply = SendDesktopMail(missing);
  EXPECT_EQ(reply.Result, TMailResult::AttachmentMissing);
  EXPECT_NE(reply.Text.find("gone.pdf"), std::string::npos);
  EXPECT_FALSE(Ran());

  for (const std::string address : {"-x@example.no", "--attach", "a@example.no,b@example.no", "mailto:a@example.no",
                                    "a b@example.no", "no-at-sign", "", "a@example.no\n--bcc"}) {
    TDesktopMail mail;
    mail.Cc = {address};
    EXPECT_EQ(SendDesktopMail(mail).Result, TMailResult::BadRecipient) << address;
  }
  EXPECT_FALSE(Ran());
}

TEST_F(Mail, AComposerThatStaysOpenHasTheMailAndKeepsRunning) {
  // The program writes its arguments, then stays open like a composer in
  // the foreground and leaves a mark when it ends.
  FakeProgram(0, "sleep 1; touch \"" + folder.filePath("ended").toStdString() + "\"");
  SetMailProgramTimeoutMs(100);
  TDesktopMail mail;
  mail.To = {"kunde@example.no"};
  QElapsedTimer timer;
  timer.start();
  const TMailReply reply = SendDesktopMail(mail);
  EXPECT_EQ(reply.Result, TMailResult::Handed);
  EXPECT_LT(timer.elapsed(), 900);
  // It was not killed: it ends on its own.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folder.filePath("ended")); }, 5000));
}

}  // namespace
