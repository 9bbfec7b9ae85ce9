/*
 * Turns the file name of a document record into a path in the "DOC" folder, and hands local files
 * and web addresses to the desktop. PlainDocFileName cuts the name to its last element;
 * DocLocalPath joins that to the folder or fills in a message. OpenLocalDocument takes a finished
 * path, clears its execute permissions, lets IsProgramFile decide whether the user must be asked,
 * and then passes the file on. OpenWebAddress works on its own and judges an address by its scheme
 * and host.
 */
#include "archive/DocFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cctype>

#include "archive/UpDownLoad.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/WorkFolder.h"

std::string PlainDocFileName(std::string_view LocalName) {
  // C-style file calls end a string at the first NUL, so the name tested and the name opened could
  // differ; such a name is dropped whole.
  if (LocalName.find('\0') != std::string_view::npos) return {};
  // Both separators count on every platform: in "C:\x\brev.doc" the last one is at 4, so the name
  // starts at 5 and "brev.doc" is left.
  const std::size_t cut = LocalName.find_last_of("/\\");
  std::string_view name = cut == std::string_view::npos ? LocalName : LocalName.substr(cut + 1);
  if (name.empty() || name == "." || name == "..") return {};
  return std::string(name);
}

bool DocLocalPath(std::string_view LocalName, std::string& Path, std::string& Message) {
  Path.clear();
  Message.clear();
  const std::string name = PlainDocFileName(LocalName);
  // Path is cleared again on failure, so a caller finds it empty whichever of the two tests
  // failed.
  if (name.empty() || !LocalFileInFolder(LocalPath("DOC"), name, Path)) {
    Path.clear();
    Message = LanString(CurrentLan,
                        "¦Dokumentet har ikke noe gyldig filnavn¦The document has no valid file "
                        "name¦Dokumentet har ikkje noko gyldig filnamn¦¦") +
              ": \"" + std::string(LocalName.substr(0, LocalName.find('\0'))) + "\"";
    return false;
  }
  return true;
}

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Extensions of programs, scripts and desktop entries (lower case, no dot).
constexpr std::array<const char*, 28> kProgramExtensions = {
    "desktop", "sh",  "bash", "zsh", "csh", "ksh",  "fish",     "py",  "pl", "rb",
    "php",     "exe", "com",  "bat", "cmd", "msi",  "scr",      "pif", "ps1", "vbs",
    "vbe",     "js",  "jse",  "wsf", "jar", "run",  "appimage", "bin"};

// Types of the desktop's type database that are run rather than shown.
constexpr std::array<const char*, 9> kProgramTypes = {
    "application/x-executable",    "application/x-sharedlib",   "application/x-shellscript",
    "application/x-desktop",       "application/x-ms-dos-executable",
    "application/x-msdownload",    "application/x-perl",        "text/x-python",
    "application/java-archive"};

}  // namespace

bool IsProgramFile(const std::string& Path) {
  const QFileInfo info(Q(Path));
  // suffix() is the part after the last dot, so "brev.pdf.EXE" is compared as "exe".
  std::string ext = info.suffix().toLower().toStdString();
  if (std::find_if(kProgramExtensions.begin(), kProgramExtensions.end(),
                   [&](const char* e) { return ext == e; }) != kProgramExtensions.end())
    return true;
  // A file that cannot be opened skips this test and is still judged by its type below.
  QFile file(Q(Path));
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray head = file.read(4);
    // The literal is in two parts because E is a hex digit and would otherwise be read as part of
    // the \x escape.
    if (head.startsWith("\x7f" "ELF") || head.startsWith("MZ") || head.startsWith("#!")) return true;
  }
  const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
  // inherits() is also true for types derived from a listed one, so the table needs only the base
  // types.
  for (const char* t : kProgramTypes)
    if (type.inherits(QString::fromLatin1(t))) return true;
  return false;
}

bool OpenLocalDocument(QWidget* Owner, const std::string& Path) {
  QFile file(Q(Path));
  if (!file.exists()) return false;
  // A downloaded file never runs by itself.
  const QFileDevice::Permissions noExec =
      QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
  // Only the execute bits are taken out: rwxr-xr-x is to become rw-r--r--. A file without them is
  // left untouched.
  if (file.permissions() & noExec) file.setPermissions(file.permissions() & ~noExec);
  if (IsProgramFile(Path)) {
    const std::string name = QFileInfo(Q(Path)).fileName().toStdString();
    const std::string question =
        LanString(CurrentLan, "¦Filen¦The file¦Fila¦¦") + " \"" + name + "\" " +
        LanString(CurrentLan,
                  "¦er et program eller skript. Vil du virkelig åpne den?¦is a program or a "
                  "script. Do you really want to open it?¦er eit program eller skript. Vil du "
                  "verkeleg opne ho?¦¦");
    if (LanMessageDlg(Owner, question, TMsgDlgType::Warning, mbYes | mbNo) != mrYes) return false;
  }
  // The desktop's program for the file; when there is none (or no opener
  // at all) the user is told so, not left to think nothing happened.
  return OpenFileOnDesktop(Owner, QFileInfo(Q(Path)).absoluteFilePath().toStdString());
}

bool OpenWebAddress(QWidget* Owner, const std::string& Address) {
  // An address without a scheme gets an empty one here and is refused below.
  const QUrl url(Q(Address).trimmed(), QUrl::TolerantMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
    LanMessageDlg(Owner,
                  LanString(CurrentLan,
                            "¦Adressen åpnes ikke, bare http- og https-adresser kan åpnes¦The "
                            "address is not opened, only http and https addresses can be "
                            "opened¦Adressa blir ikkje opna, berre http- og https-adresser kan "
                            "opnast¦¦") +
                      ": " + Address,
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  // The parsed address is passed on, not the text, so what is opened is what was tested.
  return OpenOnDesktop(Owner, url);
}
