/*
 * Checks an uninstall list against the folder it was read from, then removes what it names. Load
 * fills List and ListFolder, which Refusal compares with the disk; Run goes no further while
 * Refusal gives a reason. Run then takes the menu groups, the fixed subfolders, the remaining
 * lines in order, the fixed files, and last the folder with its emptied parents. Lines in brackets
 * go through RemoveOutsideEntry, whose sign tells Run whether to count an entry or put it in Left.
 * Plain lines must pass InsideFolder before RemoveEntry sees them.
 */
#include "install/UnInstall.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "install/InstLib.h"
#include "install/ProgramMenu.h"
#include "platform/registry/Registry.h"
#include "platform/registry/ShellFolders.h"

namespace fs = std::filesystem;

namespace {

// The path with every symbolic link resolved; empty when it does not exist.
std::string Canonical(const std::string& path) {
  // realpath fails for a path that does not exist, and the empty result is what callers test for;
  // InsideFolder in turn rejects an empty root.
  char buffer[PATH_MAX];
  if (path.empty() || ::realpath(path.c_str(), buffer) == nullptr) return {};
  return buffer;
}

// Only ASCII letters change, so the bytes of a UTF-8 name outside ASCII compare exactly.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool SameName(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// True when the path, its folders' symbolic links resolved (not its own
// last part), lies below the canonical folder Root.
bool InsideFolder(const fs::path& path, const std::string& root) {
  // Normalizing first folds ".." away: "/opt/frukt/a/../b" is judged as "/opt/frukt/b". A path
  // with a trailing '/' has an empty last part and is refused.
  const fs::path lexical = path.lexically_normal();
  const std::string name = lexical.filename().string();
  if (root.empty() || name.empty() || name == "." || name == "..") return false;
  // Only the parent is resolved, so a link lying inside the folder still counts as inside,
  // wherever it points. A parent that does not exist makes the answer false.
  std::string parent = Canonical(lexical.parent_path().string());
  if (parent.empty()) return false;
  if (parent != "/") parent += '/';
  const std::string full = parent + name;
  // The '/' after the root keeps out neighbours that share its beginning: "/opt/frukt2/x" is not
  // inside "/opt/frukt".
  return full.rfind(root == "/" ? root : root + "/", 0) == 0;
}

// Removes a file or a symbolic link (never what a link points to); true
// when one was removed.
bool RemoveEntry(const fs::path& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link to a folder is removed as an entry, while a
  // real folder is left alone.
  const fs::file_status st = fs::symlink_status(path, ec);
  if (!fs::exists(st) || fs::is_directory(st)) return false;
  return fs::remove(path, ec) && !ec;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Matched through SameName against the entries directly in the installation folder; a match is
// deleted with everything in it.
const std::vector<std::string>& TUninstaller::FixedFolders() {
  static const std::vector<std::string> folders{"CONFIG", "IMAGES", "DATA", "TMP",    "DOCS",
                                                "DOC",    "HTML",   "LOG",  "UPGRADE"};
  return folders;
}

const std::vector<std::string>& TUninstaller::FixedFiles() {
  static const std::vector<std::string> files{"INSTALL.EXE", "Inst.ICO",  "TEMP.DT",  "UnInstall.EXE",
                                              "UnInst.TXT",  "Logo1.bmp", "Logo2.bmp"};
  return files;
}

bool TUninstaller::Load(const std::string& Folder) {
  // Emptied before reading, so after a failed load Refusal finds no second line and Run removes
  // nothing.
  List.clear();
  ListFolder = FsPath(Folder);
  std::string bytes;
  if (!LoadStrFromFile(FsPath(ListFolder + "/UnInst.txt"), bytes)) return false;
  List = SplitTextLines(Cp1252ToUtf8(bytes));
  return true;
}

std::string TUninstaller::Folder() const {
  if (List.size() < 2) return {};
  std::string folder = FsPath(TrimBlanks(List[1]));
  NormalizeDir(folder);
  return folder;
}

std::string TUninstaller::Refusal() const {
  if (List.size() < 2 || TrimBlanks(List[1]).empty()) return "The uninstall list names no folder.";
  std::string folder = Folder();
  if (!IsFullPath(folder)) return "The folder " + List[1] + " is not a full path.";
  // A canonical path has no trailing '/', so the one NormalizeDir added must go before the two are
  // compared; "/" alone stays.
  if (folder.size() > 1) folder.pop_back();
  const std::string canonical = Canonical(folder);
  if (canonical.empty() || !IsDirectoryPath(canonical)) return "The folder " + folder + " does not exist.";
  // A folder written through a symbolic link or with ".." in it differs from its canonical form
  // and is refused.
  if (canonical != folder) return "The folder " + folder + " is not written as it lies on the disk.";
  const std::string home = Canonical(HomeFolder());
  // With the home folder "/home/anne", this refuses "/home/anne", "/home" and "/", but not
  // "/home/anne/Prog".
  if (canonical == "/" || home == canonical || home.rfind(canonical + "/", 0) == 0)
    return "The folder " + folder + " is the root or the home folder or above it.";
  // A list copied to another place cannot be used against the folder it names.
  if (Canonical(ListFolder) != canonical)
    return "The uninstall list does not lie in the folder " + folder + ".";
  std::error_code ec;
  // A symbolic link named CONFIG does not count as the subfolder, since the link itself is
  // examined.
  if (!fs::is_directory(fs::symlink_status(canonical + "/CONFIG", ec)))
    return "The folder " + folder + " has no CONFIG subfolder.";
  return {};
}

int TUninstaller::Run() {
  // This must come before any deletion: RemoveFolders takes away the CONFIG subfolder that Refusal
  // asks for.
  Refused = Refusal();
  if (!Refused.empty()) return 0;
  const std::string folder = Canonical(Folder());
  const std::string shown = folder + "/";
  int removed = 0;

  Left.clear();
  Status("Deleting program group");
  // Entries begin at index 2, after the title and the folder.
  for (std::size_t i = 2; i < List.size(); ++i) {
    std::string name, group;
    if (TProgramMenu::ParseCommand(List[i], name, group) && name == "DeleteGroup")
      removed += TProgramMenu::DeleteMarkedGroup(group, folder, Left);
  }

  Status("Deleting files in " + shown);
  Log("Deleting All in " + shown);
  removed += RemoveFolders(folder);
  for (std::size_t i = 2; i < List.size(); ++i) {
    const std::string line = TrimBlanks(List[i]);
    if (line.empty()) continue;
    if (line.front() == '[') {
      std::string name, args;
      // Already handled by the first loop; without this skip, RemoveOutsideEntry would return -1
      // and the line would land in Left.
      if (TProgramMenu::ParseCommand(line, name, args) && name == "DeleteGroup") continue;
      // Positive is the number removed, 0 means there was nothing to remove, and negative means
      // the entry was left in place.
      const int n = RemoveOutsideEntry(line, folder);
      if (n > 0) {
        removed += n;
      } else if (n < 0) {
        Log("Left: " + line);
        Left.push_back(line);
      }
      continue;
    }
    // An absolute right-hand side replaces the folder in this join, so the InsideFolder test below
    // is what keeps such a line from reaching elsewhere.
    const fs::path path = fs::path(folder) / FsPath(line);
    if (!InsideFolder(path, folder)) {
      Log("Not inside " + shown + ": " + line);
      continue;
    }
    if (RemoveEntry(path.lexically_normal())) ++removed;
  }
  std::error_code ec;
  // Matches are collected first and deleted afterwards, so the folder does not change while it is
  // being iterated.
  std::vector<fs::path> fixedFiles;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    for (const std::string& fixed : FixedFiles())
      if (SameName(entry.path().filename().string(), fixed)) fixedFiles.push_back(entry.path());
  for (const fs::path& path : fixedFiles)
    if (RemoveEntry(path)) ++removed;

  // The folder itself, then each parent that is left empty, never the home
  // folder or above it and never a folder directly below the root.
  const std::string home = Canonical(HomeFolder());
  fs::path current = folder;
  // The first pass skips the stop test because Refusal has already judged the folder. For
  // "/srv/app/frukt", the loop goes on to "/srv/app" if that is empty, then stops at "/srv", whose
  // parent is the root.
  for (bool first = true;; first = false) {
    const std::string text = current.string() + "/";
    if (!first) {
      const std::string c = current.string();
      if (c == home || home.rfind(c + "/", 0) == 0 || current.parent_path() == current.root_path()) break;
    }
    Log("Deleting " + text);
    Status("Deleting Directory " + text);
    // rmdir fails on a folder that still holds something, which ends the climb and protects files
    // not on the list.
    if (::rmdir(current.c_str()) != 0) break;
    ++removed;
    current = current.parent_path();
  }
  return removed;
}

int TUninstaller::RemoveFolders(const std::string& Folder) {
  int removed = 0;
  std::error_code ec;
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(Folder, ec))
    for (const std::string& name : FixedFolders())
      if (SameName(entry.path().filename().string(), name)) found.push_back(entry.path());
  for (const fs::path& path : found) {
    // remove_all removes a symbolic link as a link and never enters it.
    if (fs::remove_all(path, ec) > 0 && !ec) ++removed;
  }
  return removed;
}

// Returns 1 when the entry was removed, 0 when it is already gone, and -1 when it must stay and be
// reported.
int TUninstaller::RemoveOutsideEntry(const std::string& Line, const std::string& Folder) {
  std::string name, args;
  if (!TProgramMenu::ParseCommand(Line, name, args)) return 0;
  if (name == "DeleteLink") {
    const fs::path path = FsPath(args);
    if (!path.is_absolute() || !EndsWith(path.filename().string(), ".desktop")) return -1;
    // The first of the three folders that holds the path decides; one that does not exist resolves
    // to an empty root and never matches.
    for (const std::string& root : {DesktopFolder(), ApplicationsFolder(), Folder}) {
      if (!InsideFolder(path, Canonical(root))) continue;
      std::error_code ec;
      if (!fs::exists(fs::symlink_status(path, ec))) return 0;
      // Only a launcher this installation wrote: it carries the folder's
      // mark. A user's own launcher of that name stays.
      if (!CarriesInstallationMark(path.lexically_normal().string(), Folder)) return -1;
      return RemoveEntry(path.lexically_normal()) ? 1 : 0;
    }
    Log("Not in a launcher folder: " + args);
    return -1;
  }
  if (name == "DeleteFile") {
    // "#/name,size,digest": the file copied into the system folder, with
    // the size and SHA-256 digest it had when it was copied.
    const auto digestAt = args.rfind(',');
    const auto sizeAt = digestAt == std::string::npos || digestAt == 0 ? std::string::npos
                                                                        : args.rfind(',', digestAt - 1);
    if (sizeAt == std::string::npos) return -1;
    const std::string file = args.substr(0, sizeAt);
    const std::string fingerprint = args.substr(sizeAt + 1);
    // At least one character must follow the "#/" or "#\" prefix.
    if (file.size() < 3 || file[0] != '#' || (file[1] != '/' && file[1] != '\\')) return -1;
    const std::string system = Canonical(FsPath(GetWindowsDir()));
    const fs::path path = (fs::path(system) / FsPath(file.substr(2))).lexically_normal();
    if (!InsideFolder(path, system)) {
      Log("Not inside the system folder: " + args);
      return -1;
    }
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return 0;
    if (FileFingerprint(path.string()) != fingerprint) return -1;
    if (!RemoveEntry(path)) return 0;
    // Folders the file was put in go when it leaves them empty.
    for (fs::path p = path.parent_path(); p.string().rfind(system + "/", 0) == 0; p = p.parent_path())
      if (::rmdir(p.c_str()) != 0) break;
    return 1;
  }
  if (name == "DeleteValue") {
    // "key,name,data": the value is removed only while it holds the data
    // this installation wrote.
    const auto comma = args.find(',');
    const auto second = comma == std::string::npos ? comma : args.find(',', comma + 1);
    if (second == std::string::npos) return -1;
    const std::string key = args.substr(0, comma);
    const std::string value = args.substr(comma + 1, second - comma - 1);
    TRegistry machine(TRegistryRoot::LocalMachine);
    if (!machine.OpenKey(key, false) || !machine.ValueExists(value)) return 0;
    std::string data;
    if (!machine.ReadString(value, data) || data != args.substr(second + 1)) return -1;
    if (!machine.DeleteValue(value)) return 0;
    // The key goes only when neither values nor subkeys remain in it.
    if (machine.ValueNames().empty() && machine.SubKeyNames(key).empty()) machine.DeleteKey(key);
    return 1;
  }
  if (name == "RemoveService") {
    // Demanding a name UnitName leaves unchanged rules out folders: "../x.service" comes back as
    // "x.service" and is refused.
    if (args.empty() || TUserServices::UnitName(args) != args) return -1;
    const std::string unit = TUserServices::UnitFolder() + "/" + args;
    if (!fs::exists(fs::symlink_status(unit))) return 0;
    // Only a unit this installation wrote: it carries the folder's mark.
    if (!CarriesInstallationMark(unit, Folder)) return -1;
    // Stopped while its unit file still exists; removal follows whatever the wait returned.
    Services.StopAndWait(args);
    return Services.Remove(args) ? 1 : 0;
  }
  return -1;
}
