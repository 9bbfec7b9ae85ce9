#include "ui/forms/DesktopOpen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <utility>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/uLogging.h"
#include "ui/forms/Felles1.h"

namespace {

TDesktopOpener& OpenerFunction() {
  static TDesktopOpener opener;
  return opener;
}

std::string& OpenProgramSetting() {
  static std::string program;
  return program;
}

int& OpenWaitSetting() {
  static int wait = 3000;
  return wait;
}

std::string OpenLan(const char* Text) { return LanString(CurrentLan, Text); }

// The name the user knows the address by: a file's or folder's own name,
// else the address as written.
std::string ShownName(const QUrl& Url) {
  if (!Url.isLocalFile()) return Url.toDisplayString().toStdString();
  const QFileInfo info(Url.toLocalFile());
  const QString name = info.fileName();
  return (name.isEmpty() ? info.absoluteFilePath() : name).toStdString();
}

// The kind of thing to open, as the desktop tells its programs apart: the
// file's extension and type, a folder, or the address's scheme.
std::string KindText(const QUrl& Url) {
  if (!Url.isLocalFile())
    return OpenLan("¦adresser av typen¦addresses of type¦adresser av typen¦¦") + " " +
           Url.scheme().toStdString() + ":";
  const QFileInfo info(Url.toLocalFile());
  if (info.isDir()) return OpenLan("¦mapper¦folders¦mapper¦¦");
  const QString type = QMimeDatabase().mimeTypeForFile(info).name();
  const QString suffix = info.suffix();
  return OpenLan("¦filer av typen¦files of type¦filer av typen¦¦") + " " +
         (suffix.isEmpty() ? std::string() : "." + suffix.toStdString() + ", ") +
         type.toStdString();
}

std::string TriedLine(const std::string& Tried) {
  return Tried.empty() ? std::string() : "\r\n" + OpenLan("¦Prøvd¦Tried¦Prøvd¦¦") + ": " + Tried;
}

void TellOpenFailure(QWidget* Owner, const std::string& Text) {
  LogError("Open on desktop: " + Text);
  LanMessageDlg(Owner, Text, TMsgDlgType::Error, mbOK);
}

// The opener program that would run: its absolute path; empty when it is
// not found or not executable.
std::string FindOpenProgram() {
  const QString program = QString::fromStdString(OpenProgramSetting());
  if (program.contains('/')) {
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath().toStdString()
                                                : std::string();
  }
  return QStandardPaths::findExecutable(program).toStdString();
}

// Runs the opener program on the address and waits for it (a bounded
// while). True when it took the address; otherwise Why says why, in the
// current language.
bool RunOpenProgram(const QUrl& Url, std::string& Why) {
  const std::string program = FindOpenProgram();
  if (program.empty()) {
    Why = OpenLan("¦Kan ikke åpne¦Cannot open¦Kan ikkje opne¦¦") + " " + ShownName(Url) + ": " +
          OpenLan("¦programmet som åpner filer med skrivebordets program for dem, finnes ikke på denne "
              "maskinen¦the program that opens files with the desktop's program for them is not "
              "installed on this workstation¦programmet som opnar filer med skrivebordet sitt "
              "program for dei, finst ikkje på denne maskina¦¦") +
          " (" + OpenProgramSetting() + ").";
    return false;
  }
  // A local file goes as its path (always absolute, so never read as an
  // option); any other address as its encoded text.
  const QString argument = Url.isLocalFile() ? QFileInfo(Url.toLocalFile()).absoluteFilePath()
                                             : QString::fromUtf8(Url.toEncoded());
  auto* process = new QProcess();
  process->setProgram(QString::fromStdString(program));
  process->setArguments({argument});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardInputFile(QProcess::nullDevice());
  process->start();
  if (!process->waitForStarted(10000)) {
    LogError("Open on desktop: " + program + " could not be started: " +
             process->errorString().toStdString());
    delete process;
    Why = OpenLan("¦Kan ikke åpne¦Cannot open¦Kan ikkje opne¦¦") + " " + ShownName(Url) + ": " +
          OpenLan("¦programmet som åpner filer, kunne ikke startes¦the program that opens files could "
              "not be started¦programmet som opnar filer, kunne ikkje startast¦¦") +
          TriedLine(program);
    return false;
  }
  if (process->state() != QProcess::NotRunning) {
    if (QCoreApplication::instance()) {
      QEventLoop loop;
      QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
      QTimer::singleShot(DesktopOpenWaitMs(), &loop, &QEventLoop::quit);
      if (process->state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
      process->waitForFinished(DesktopOpenWaitMs());
    }
  }
  if (process->state() != QProcess::NotRunning) {
    // The program runs in the opener's foreground: the file is open. Its
    // end is only logged.
    const std::string shown = ShownName(Url);
    QObject::connect(process, &QProcess::finished, process, [process, program, shown](int Code) {
      if (Code != 0)
        LogMsg("Open on desktop: " + program + " ended with code " + std::to_string(Code) +
               " for " + shown);
      process->deleteLater();
    });
    return true;
  }
  const int code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
  const std::string errors =
      QString::fromLocal8Bit(process->readAllStandardError()).trimmed().left(500).toStdString();
  delete process;
  if (code == 0) return true;
  LogError("Open on desktop: " + program + " ended with code " + std::to_string(code) +
           (errors.empty() ? "" : ": " + errors));
  switch (code) {
    case 2:
      // The opener did not find the file.
      Why = OpenLan("¦Finner ikke filen¦The file was not found¦Finn ikkje fila¦¦") + ": " +
            argument.toStdString() + TriedLine(program);
      break;
    case 3:  // no program or method for the kind of file
    case 4:  // the desktop's way of opening it failed
      Why = NoProgramText(Url, program);
      break;
    default:
      Why = OpenLan("¦Kunne ikke åpne¦Could not open¦Kunne ikkje opne¦¦") + " " + ShownName(Url) +
            ": " + OpenLan("¦programmet som åpner filer, avsluttet med feil¦the program that opens "
                       "files ended with an error¦programmet som opnar filer, avslutta med feil¦¦") +
            (code >= 0 ? " (" + std::to_string(code) + ")" : std::string()) + TriedLine(program);
      break;
  }
  return false;
}

}  // namespace

void SetDesktopOpener(TDesktopOpener Opener) { OpenerFunction() = std::move(Opener); }

void SetDesktopOpenProgram(const std::string& Program) { OpenProgramSetting() = Program; }

const std::string& DesktopOpenProgram() { return OpenProgramSetting(); }

void SetDesktopOpenWaitMs(int Milliseconds) {
  OpenWaitSetting() = Milliseconds > 0 ? Milliseconds : 3000;
}

int DesktopOpenWaitMs() { return OpenWaitSetting(); }

std::string NoProgramText(const QUrl& Url, const std::string& Tried) {
  return OpenLan("¦Fant ikke noe program som kan åpne¦No program was found to open¦Fann ikkje noko "
             "program som kan opne¦¦") +
         " " + ShownName(Url) + " (" + KindText(Url) + ")." + TriedLine(Tried);
}

bool OpenOnDesktop(QWidget* Owner, const QUrl& Url) {
  const QPointer<QWidget> owner(Owner);
  std::string why;
  bool opened = false;
  if (OpenerFunction()) {
    opened = OpenerFunction()(Url);
    if (!opened) why = NoProgramText(Url, "");
  } else if (!OpenProgramSetting().empty()) {
    opened = RunOpenProgram(Url, why);
  } else {
    opened = QDesktopServices::openUrl(Url);
    if (!opened) why = NoProgramText(Url, "");
  }
  if (!opened) TellOpenFailure(owner.data(), why);
  return opened;
}

bool OpenFileOnDesktop(QWidget* Owner, const std::string& Path) {
  const QFileInfo info(QString::fromStdString(Path));
  if (Path.empty() || !info.exists()) {
    TellOpenFailure(Owner, OpenLan("¦Finner ikke filen¦The file was not found¦Finn ikkje fila¦¦") + ": " +
                    (Path.empty() ? Path : info.absoluteFilePath().toStdString()));
    return false;
  }
  return OpenOnDesktop(Owner, QUrl::fromLocalFile(info.absoluteFilePath()));
}
