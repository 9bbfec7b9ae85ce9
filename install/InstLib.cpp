/*
 * Supplies the path, copying and launcher routines that the script commands are built on. Script
 * names arrive with '\' or '/', "~" and "#"; NormalizeDir, ExpandWinDirMarker and FsPath turn them
 * into plain paths, with the system folder read from the settings by GetWindowsDir. CreateShortcut
 * chooses a folder and file name and hands over to WriteLauncher, which builds the text with
 * LauncherExec and DesktopEntryString. InstallationMark defines the one line that
 * AddInstallationMark appends and CarriesInstallationMark looks for, so both agree on its form. No
 * state is kept between calls.
 */
#include "install/InstLib.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <filesystem>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "platform/registry/ShellFolders.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultSystemFolder = "~/.local/lib";

// The cast matters: where char is signed, the bytes of UTF-8 letters such as 'ø' are negative and
// would count as blanks.
bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The part of a path after its last '/' or '\'.
std::string BaseName(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Empty both for a path without a separator and for one directly under the root, as "/run" has its
// slash at 0. WriteLauncher then leaves out the Path line.
std::string FolderOf(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// A path made comparable: lexically normal, symbolic links of its existing
// part resolved, no trailing '/'.
std::string ComparablePath(const std::string& path) {
  std::error_code ec;
  // Unlike canonical, this accepts a path whose last parts do not exist yet, as with a new
  // destination folder. When it fails, the purely lexical form is used.
  fs::path p = fs::weakly_canonical(fs::path(path), ec);
  if (ec) p = fs::path(path).lexically_normal();
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

std::string InstallerSettingsFile() { return UserConfigFolder() + "/Brimvalden/Install.cfg"; }

std::string InstallerStateFolder() { return UserStateFolder() + "/Install"; }

std::string GetWindowsDir() {
  TIniFile settings(InstallerSettingsFile());
  std::string folder = TrimBlanks(settings.GetStr("SystemFolder", kDefaultSystemFolder));
  // NormalizeDir leaves a blank text as it is, so the default must be put in before it. The result
  // then ends with '/', which DoCopy relies on when it cuts this prefix off a target path.
  if (folder.empty()) folder = kDefaultSystemFolder;
  NormalizeDir(folder);
  return folder;
}

std::string GetTempDir() {
  std::string folder = QDir::tempPath().toStdString();
  if (folder.empty()) folder = "/tmp";
  // back() needs a non-empty string, which the fallback above guarantees.
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string TrimBlanks(std::string_view Text) {
  std::size_t from = 0;
  std::size_t to = Text.size();
  while (from < to && IsBlankChar(Text[from])) ++from;
  while (to > from && IsBlankChar(Text[to - 1])) --to;
  return std::string(Text.substr(from, to - from));
}

bool NormalizeDir(std::string& Folder) {
  if (TrimBlanks(Folder).empty()) return true;
  std::string f = TrimBlanks(Folder);
  for (char& c : f)
    if (c == '\\') c = '/';
  // "~user" matches neither form and stays as it is. substr(1) keeps the '/' after the tilde, so
  // "~\docs" (by now "~/docs") becomes the home folder followed by "/docs".
  if (f == "~" || f.rfind("~/", 0) == 0) f = HomeFolder() + f.substr(1);
  if (f.back() != '/') f += '/';
  Folder = f;
  return true;
}

bool ExpandWinDirMarker(std::string& Name) {
  if (TrimBlanks(Name).empty()) return false;
  auto trailing = [](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\\' || c == '/'; };
  auto leading = [](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\\'; };
  std::size_t from = 0;  // "#" is looked for after the folders already put in
  for (;;) {
    while (Name.size() > 1 && trailing(Name.back())) Name.pop_back();
    std::size_t start = 0;
    while (Name.size() - start > 1 && leading(Name[start])) ++start;
    Name.erase(0, start);
    // Characters cut from the front shift the whole text, so the search position moves back by the
    // same number, but not below 0.
    from = from > start ? from - start : 0;
    const auto pos = Name.find('#', from);
    if (pos == std::string::npos) break;
    const std::string folder = GetWindowsDir();
    Name.replace(pos, 1, folder);
    // Searching on after the inserted folder keeps a '#' in that folder's own name from being
    // replaced again without end. For "#" alone, the next round strips the folder's final '/',
    // which leaves this position one past the end; find then gives npos and the loop stops.
    from = pos + folder.size();
  }
  return true;
}

std::string FsPath(std::string_view Path) {
  std::string out;
  for (char c : Path) {
    if (c == '\\') c = '/';
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  return out;
}

bool IsFullPath(std::string_view Path) { return !Path.empty() && Path.front() == '/'; }

bool IsAcceptableDestination(const std::string& NormalizedFolder) {
  if (!IsFullPath(NormalizedFolder)) return false;
  // Comparing resolved paths catches other spellings of the two refused folders: "/tmp/.." comes
  // out as "/", and a symbolic link to the home folder comes out as the home folder.
  const std::string folder = ComparablePath(FsPath(NormalizedFolder));
  return folder != "/" && folder != ComparablePath(HomeFolder());
}

bool CopyFileOverwrite(const std::string& Source, const std::string& Target) {
  std::error_code ec;
  // status follows symbolic links, so a link to a regular file is copied as the file it points to.
  const fs::file_status source = fs::status(Source, ec);
  if (ec || !fs::is_regular_file(source)) return false;
  // Copying a file onto itself would delete it first.
  if (fs::equivalent(Source, Target, ec) && !ec) return true;
  // symlink_status looks at the link itself. A link at Target, even a dangling one, is thus
  // removed and replaced, where copying through it would write to the file it points to.
  const fs::file_status target = fs::symlink_status(Target, ec);
  if (fs::exists(target)) {
    if (fs::is_directory(target)) return false;
    if (!fs::remove(Target, ec) || ec) return false;
  }
  if (!fs::copy_file(Source, Target, fs::copy_options::overwrite_existing, ec) || ec) return false;
  // A read-only source (0444) gives a copy with 0644, which its owner can still change. The
  // source's bits were read before anything was deleted.
  fs::permissions(Target, source.permissions() | fs::perms::owner_read | fs::perms::owner_write, ec);
  return !ec;
}

std::string DesktopEntryString(std::string_view Text) {
  std::string out;
  for (char c : Text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string LauncherExec(const std::vector<std::string>& Command) {
  static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string line;
  for (const std::string& arg : Command) {
    if (!line.empty()) line += ' ';
    // An empty argument must be written as "" or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(reserved) == std::string::npos) {
      line += arg;
      continue;
    }
    line += '"';
    for (char c : arg) {
      // Within double quotes these four characters need a backslash. DesktopEntryString later
      // doubles each backslash again, so one '\' in an argument ends up as four in the file.
      if (c == '"' || c == '`' || c == '$' || c == '\\') line += '\\';
      line += c;
    }
    line += '"';
  }
  // '%' begins a field code in an Exec value, so a literal one is doubled: "100%" becomes "100%%".
  std::string doubled;
  for (char c : line) {
    doubled += c;
    if (c == '%') doubled += '%';
  }
  return DesktopEntryString(doubled);
}

std::vector<std::string> SplitCommandText(std::string_view Text) {
  std::vector<std::string> args;
  std::string current;
  bool inQuotes = false;
  // Tells an empty argument from no argument: -f "a b" "" gives three arguments, the last one
  // empty, while a run of blanks adds none. A quote left open extends its argument to the end of
  // the text.
  bool any = false;
  for (char c : Text) {
    if (c == '"') {
      inQuotes = !inQuotes;
      any = true;
    } else if (!inQuotes && IsBlankChar(c)) {
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) args.push_back(current);
  return args;
}

bool WriteLauncher(const std::string& File, const std::string& Name, const std::string& Target,
                   const std::vector<std::string>& Arguments, const std::string& WorkFolder) {
  std::vector<std::string> command{FsPath(Target)};
  command.insert(command.end(), Arguments.begin(), Arguments.end());
  std::string folder = TrimBlanks(WorkFolder).empty() ? FolderOf(FsPath(Target)) : FsPath(WorkFolder);
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  text += "Name=" + DesktopEntryString(Name) + "\n";
  text += "Exec=" + LauncherExec(command) + "\n";
  if (!folder.empty()) text += "Path=" + DesktopEntryString(folder) + "\n";
  text += "Terminal=false\n";
  if (!ReplaceFileText(text, File)) return false;
  std::error_code ec;
  // Mode 0755. When setting it fails the result is false, although the text has already been
  // written.
  fs::permissions(File,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  ec);
  return !ec;
}

std::string CreateShortcut(const std::string& Target, int Place, const std::string& SubFolder,
                           const std::string& Description, const std::string& Arguments,
                           const std::string& WorkFolder) {
  std::string folder;
  switch (Place) {
    case 0:
      folder = DesktopFolder();
      break;
    case 3:
      folder = ApplicationsFolder();
      break;
    case 4:
      folder = FsPath(TrimBlanks(SubFolder));
      break;
    default:
      return {};  // no quick-launch or send-to folder on this desktop
  }
  if (folder.empty()) return {};
  if (Place != 4) {
    if (!CreateDirPath(folder)) return {};
    if (!TrimBlanks(SubFolder).empty()) folder += "/" + FsPath(TrimBlanks(SubFolder));
  }
  std::string name = BaseName(FsPath(Target));
  // "run.exe" gives "run.desktop" and "lib.tar.gz" gives "lib.tar.desktop". With dot > 0, a name
  // such as ".tool" is not reduced to nothing.
  if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  if (name.empty()) return {};
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string file = folder + "/" + name + ".desktop";
  const std::string shown = TrimBlanks(Description).empty() ? BaseName(FsPath(Target)) : Description;
  // For places 0 and 3 just the base folder was created above, so a missing SubFolder ends here
  // with an empty result, as does a missing folder for place 4.
  if (!IsDirectoryPath(folder)) return {};
  if (!WriteLauncher(file, shown, Target, SplitCommandText(Arguments), WorkFolder)) return {};
  return file;
}

std::string FileNamePart(std::string_view Text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char c : Text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) {
      out += c;
    } else {
      // '_' is escaped too ("_5F"), which keeps the result unambiguous: "My App" gives "My_20App",
      // and a literal "My_20App" gives "My_5F20App".
      out += '_';
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

std::string InstallationMark(const std::string& Folder) {
  // Slashes are unified and the last one dropped so that "/opt/app/" and "/opt/app" give the same
  // mark; the search compares whole lines.
  std::string folder = FsPath(Folder);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return "X-Brimvalden-Installation=" + folder;
}

bool AddInstallationMark(const std::string& File, const std::string& Folder) {
  std::string text;
  if (!LoadStrFromFile(File, text)) return false;
  // Without this break the mark would be joined to an unfinished last line and not be found as a
  // line of its own.
  if (!text.empty() && text.back() != '\n') text += '\n';
  return ReplaceFileText(text + InstallationMark(Folder) + "\n", File);
}

bool CarriesInstallationMark(const std::string& File, const std::string& Folder) {
  std::error_code ec;
  // A launcher, a menu file or a unit is small; a large file is no such.
  constexpr std::uintmax_t kLargest = 1 << 20;
  if (!fs::is_regular_file(fs::symlink_status(File, ec)) || fs::file_size(File, ec) > kLargest || ec)
    return false;
  std::string text;
  if (!LoadStrFromFile(File, text)) return false;
  const std::string mark = InstallationMark(Folder);
  for (std::string line : SplitTextLines(text)) {
    line = TrimBlanks(line);
    // The second form is for XML files, where a bare mark line would not be a comment. Trimming
    // first lets indented lines and lines ending in a carriage return match.
    if (line == mark || line == "<!-- " + mark + " -->") return true;
  }
  return false;
}

std::string FileFingerprint(const std::string& File) {
  std::error_code ec;
  // A symbolic link gives an empty result even when it points to a regular file, since
  // symlink_status does not follow it.
  if (!fs::is_regular_file(fs::symlink_status(File, ec))) return {};
  QFile file(QString::fromStdString(File));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // Reads from the device until its end, so the file need not be held in memory as a whole. A file
  // of 5 bytes gives "5," and 64 hexadecimal digits.
  if (!hash.addData(&file)) return {};
  return std::to_string(file.size()) + "," + hash.result().toHex().toStdString();
}
