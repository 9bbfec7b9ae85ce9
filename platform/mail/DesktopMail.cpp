/*
 * Hands a mail to an external program and turns the way that run ends into a TMailReply.
 * SendDesktopMail checks recipients and files, finds the program, and only then starts it and
 * waits, so a refused mail starts nothing. The program name and the time-out are process-wide
 * settings held without a lock.
 */
#include "platform/mail/DesktopMail.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

namespace {

// The function-local static is built on first use, so the setting can be used during static
// initialisation too. The setter and the getters share it through the reference.
std::string& ProgramSetting() {
  static std::string program;
  return program;
}

int& TimeoutSetting() {
  static int timeout = 30000;
  return timeout;
}

const char* DefaultMailProgram = "xdg-email";

// The default is applied on reading, so setting an empty name brings it back.
std::string ProgramName() { return ProgramSetting().empty() ? DefaultMailProgram : ProgramSetting(); }

// True when the address can be handed on as one recipient argument: it
// cannot be read as an option or a mailto link, nor split into several.
bool IsPassableAddress(const std::string& Address) {
  // An address such as "-a@b" would be read as an option by the mail program.
  if (Address.empty() || Address[0] == '-' || Address.find('@') == std::string::npos) return false;
  for (char ch : Address) {
    // Where char is signed, the UTF-8 bytes of a letter like "ø" are negative and would count as
    // control characters without this cast.
    const auto c = static_cast<unsigned char>(ch);
    if (c <= ' ' || c == 0x7F) return false;
    if (ch == ',' || ch == ';' || ch == ':' || ch == '<' || ch == '>' || ch == '"') return false;
  }
  return true;
}

// Relative paths are resolved against this process's current folder.
std::string AbsolutePath(const std::string& Path) {
  return QFileInfo(QString::fromStdString(Path)).absoluteFilePath().toStdString();
}

TMailReply Reply(TMailResult Result, std::string Text, int ExitCode = -1) {
  TMailReply reply;
  reply.Result = Result;
  reply.Text = std::move(Text);
  reply.ExitCode = ExitCode;
  return reply;
}

}  // namespace

void SetMailProgram(const std::string& Program) { ProgramSetting() = Program; }

const std::string& MailProgramSetting() { return ProgramSetting(); }

std::string FindMailProgram() {
  const QString program = QString::fromStdString(ProgramName());
  // A name with a slash is taken as a path and must itself be an executable file; there is no
  // fallback to a search in PATH.
  if (program.contains('/')) {
    const QFileInfo info(program);
    if (info.exists() && info.isFile() && info.isExecutable()) return info.absoluteFilePath().toStdString();
    return {};
  }
  return QStandardPaths::findExecutable(program).toStdString();
}

// Zero or a negative value restores the 30 seconds; it does not mean "no wait" or "wait for ever".
void SetMailProgramTimeoutMs(int Milliseconds) { TimeoutSetting() = Milliseconds > 0 ? Milliseconds : 30000; }

int MailProgramTimeoutMs() { return TimeoutSetting(); }

std::vector<std::string> DesktopMailArguments(const TDesktopMail& Mail) {
  // With Cc "a@x", Subject "Hi" and To "b@x" the list becomes --utf8 --cc a@x --subject Hi b@x.
  std::vector<std::string> arguments{"--utf8"};
  for (const auto& address : Mail.Cc) {
    arguments.push_back("--cc");
    arguments.push_back(address);
  }
  for (const auto& address : Mail.Bcc) {
    arguments.push_back("--bcc");
    arguments.push_back(address);
  }
  if (!Mail.Subject.empty()) {
    arguments.push_back("--subject");
    arguments.push_back(Mail.Subject);
  }
  if (!Mail.Body.empty()) {
    arguments.push_back("--body");
    arguments.push_back(Mail.Body);
  }
  for (const auto& file : Mail.Attachments) {
    arguments.push_back("--attach");
    arguments.push_back(AbsolutePath(file));
  }
  for (const auto& address : Mail.To) arguments.push_back(address);
  return arguments;
}

TMailReply SendDesktopMail(const TDesktopMail& Mail) {
  // One bad address refuses the whole mail. Empty lists pass, so a mail without recipients still
  // reaches the composer.
  for (const auto* list : {&Mail.To, &Mail.Cc, &Mail.Bcc})
    for (const auto& address : *list)
      if (!IsPassableAddress(address))
        return Reply(TMailResult::BadRecipient, "Not a usable e-mail address: \"" + address + "\"");
  for (const auto& file : Mail.Attachments) {
    const QFileInfo info(QString::fromStdString(AbsolutePath(file)));
    if (!info.exists() || !info.isFile())
      return Reply(TMailResult::AttachmentMissing, "Attachment not found: " + info.absoluteFilePath().toStdString());
    if (!info.isReadable())
      return Reply(TMailResult::AttachmentUnreadable,
                   "Attachment cannot be read: " + info.absoluteFilePath().toStdString());
  }
  const std::string program = FindMailProgram();
  if (program.empty())
    return Reply(TMailResult::NoMailProgram, "No mail program was found on this workstation (" + ProgramName() + ")");

  QStringList arguments;
  for (const auto& argument : DesktopMailArguments(Mail)) arguments << QString::fromStdString(argument);
  // Owned by itself once it outlives the wait: a composer that stays open
  // must not be killed when this call returns.
  auto* process = new QProcess();
  process->setProgram(QString::fromStdString(program));
  process->setArguments(arguments);
  // Only standard output is dropped; standard error stays readable for the failure text below.
  process->setStandardOutputFile(QProcess::nullDevice());
  process->start();
  if (!process->waitForStarted(10000)) {
    const std::string error = process->errorString().toStdString();
    delete process;
    return Reply(TMailResult::NoMailProgram, "The mail program " + program + " could not be started: " + error);
  }

  // A program that has already ended will not emit finished again, so waiting for the signal would
  // last the full time-out.
  if (process->state() != QProcess::NotRunning) {
    if (QCoreApplication::instance()) {
      // Wait without freezing the windows; input is held back meanwhile so
      // that no second mail is started.
      QEventLoop loop;
      // Whichever comes first, the end of the program or the time-out, quits the loop. The loop is
      // also the timer's context, so a time-out due after the loop is gone calls nothing.
      QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
      QTimer::singleShot(MailProgramTimeoutMs(), &loop, &QEventLoop::quit);
      if (process->state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
      // Without an application object there is no event handling to keep alive, so a blocking wait
      // does.
      process->waitForFinished(MailProgramTimeoutMs());
    }
  }

  if (process->state() != QProcess::NotRunning) {
    // From here the process object deletes itself when the program ends. The reply is Handed, yet
    // its ExitCode stays -1 because no code is known.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return Reply(TMailResult::Handed, "");
  }

  // The exit code means nothing after a crash, so -1 stands for it and selects the "stopped
  // abnormally" reply below.
  const int code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
  // Must be read before the process is deleted; the text is cut to 300 characters to keep the
  // reply short.
  const std::string errors = QString::fromLocal8Bit(process->readAllStandardError()).trimmed().left(300).toStdString();
  delete process;
  const std::string detail = errors.empty() ? "" : ": " + errors;
  // Codes without a case of their own go to default: 4 gives "failed with exit code 4", then a
  // colon and the program's error text if it wrote one.
  switch (code) {
    case 0:
      return Reply(TMailResult::Handed, "", 0);
    case 2:
      return Reply(TMailResult::AttachmentMissing, "The mail program did not find an attachment" + detail, code);
    case 3:
      return Reply(TMailResult::NoMailProgram, "No mail program is set up on this workstation" + detail, code);
    case 5:
      return Reply(TMailResult::AttachmentUnreadable, "The mail program could not read an attachment" + detail, code);
    case -1:
      return Reply(TMailResult::MailProgramFailed, "The mail program " + program + " stopped abnormally" + detail, code);
    default:
      return Reply(TMailResult::MailProgramFailed,
                   "The mail program " + program + " failed with exit code " + std::to_string(code) + detail, code);
  }
}
