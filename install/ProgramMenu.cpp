/*
 * Keeps program groups as freedesktop files in the user's own folders: a ".directory" file naming
 * the group, a ".menu" file placing it in the applications menu, and a ".desktop" launcher for
 * each item. No list of groups is held in memory; the file names are derived from group and
 * caption, and the items of a group are found by searching the launcher folder. Execute takes the
 * bracketed commands and calls the methods that write or delete. The menu file is rewritten from
 * the launchers on disk, so a launcher has to be written before it. When Mark is set, it goes into
 * the files written, and DeleteMarkedGroup deletes by such a mark.
 */
#include "install/ProgramMenu.h"

#include <algorithm>
#include <filesystem>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyXml.h"
#include "install/InstLib.h"
#include "platform/registry/ShellFolders.h"

namespace fs = std::filesystem;

namespace {

// Begins each file name made here and is also what ItemFiles searches for; with another value,
// groups already on disk would no longer be found.
const std::string kVendor = "saltbergsoft-";

std::string DirectoriesFolder() { return UserDataFolder() + "/desktop-directories"; }
std::string MergedMenusFolder() { return UserConfigFolder() + "/menus/applications-merged"; }

std::string XmlText(std::string_view text) { return TXMLBaseWriter::EscapeText(text); }

// A path that is not there counts as success without raising the count; a directory is refused.
// symlink_status looks at a link itself, so a link is removed even when its target is gone.
bool RemoveFile(const std::string& path, int& removed) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (!fs::exists(st)) return true;
  if (fs::is_directory(st) || !fs::remove(path, ec) || ec) return false;
  ++removed;
  return true;
}

}  // namespace

std::string TProgramMenu::MenuFile(std::string_view Group) {
  return MergedMenusFolder() + "/" + kVendor + FileNamePart(Group) + ".menu";
}

std::string TProgramMenu::DirectoryFile(std::string_view Group) {
  return DirectoriesFolder() + "/" + kVendor + FileNamePart(Group) + ".directory";
}

std::string TProgramMenu::ItemFile(std::string_view Group, std::string_view Caption) {
  return ApplicationsFolder() + "/" + kVendor + FileNamePart(Group) + "-" + FileNamePart(Caption) +
         ".desktop";
}

std::vector<std::string> TProgramMenu::ItemFiles(std::string_view Group) {
  // The caption part is a FileNamePart: letters, digits and '_' only, so the
  // prefix of one group never matches the files of another.
  const std::string prefix = kVendor + FileNamePart(Group) + "-";
  const std::string suffix = ".desktop";
  std::vector<std::string> files;
  std::error_code ec;
  // If the folder is missing or cannot be opened, the error code makes this an empty loop and the
  // result an empty list.
  for (const auto& entry : fs::directory_iterator(ApplicationsFolder(), ec)) {
    const std::string name = entry.path().filename().string();
    // The size test demands at least one caption character and keeps the substr below within
    // range.
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    // For group "Tools", a name going on with "Tools-Edit.desktop" gives the caption "Edit" and is
    // taken; "Tools-Old-Edit.desktop" gives "Old-Edit", whose '-' marks another group, and is
    // skipped.
    const std::string caption = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (caption.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") !=
        std::string::npos)
      continue;
    files.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting gives the menu file a stable order.
  std::sort(files.begin(), files.end());
  return files;
}

// Splits "[Name(arguments)]". In "[AddItem(a,b)]", 14 characters with "(" at index 8, the name is
// the 7 characters from 1 and the arguments the 14 - 8 - 3 = 3 characters from 9, "a,b". The first
// "(" separates, so the arguments may hold brackets themselves; an empty name is refused.
bool TProgramMenu::ParseCommand(std::string_view Line, std::string& Name, std::string& Arguments) {
  const std::string line = TrimBlanks(Line);
  if (line.size() < 4 || line.front() != '[' || line.compare(line.size() - 2, 2, ")]") != 0) return false;
  const auto open = line.find('(');
  if (open == std::string::npos || open < 2) return false;
  Name = line.substr(1, open - 1);
  Arguments = line.substr(open + 1, line.size() - open - 3);
  return true;
}

bool TProgramMenu::WriteMenuFile(std::string_view Group) const {
  std::string text =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
      "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n";
  text += "    <Name>" + XmlText(Group) + "</Name>\n";
  text += "    <Directory>" + XmlText(fs::path(DirectoryFile(Group)).filename().string()) + "</Directory>\n";
  text += "    <Include>\n";
  for (const std::string& file : ItemFiles(Group))
    text += "      <Filename>" + XmlText(fs::path(file).filename().string()) + "</Filename>\n";
  text += "    </Include>\n  </Menu>\n</Menu>\n";
  // An XML comment may follow the root element, so the mark leaves the document well-formed.
  if (!Mark.empty()) text += "<!-- " + Mark + " -->\n";
  return CreateDirPath(MergedMenusFolder()) && ReplaceFileText(text, MenuFile(Group));
}

bool TProgramMenu::CreateGroup(std::string_view Group) const {
  if (TrimBlanks(Group).empty()) return false;
  std::string entry =
      "[Desktop Entry]\nType=Directory\nVersion=1.0\nName=" + DesktopEntryString(Group) + "\n";
  if (!Mark.empty()) entry += Mark + "\n";
  // The menu file comes last because it refers to the directory file. It lists the launchers
  // already there, so creating an existing group again keeps its items.
  return CreateDirPath(DirectoriesFolder()) && ReplaceFileText(entry, DirectoryFile(Group)) &&
         WriteMenuFile(Group);
}

// Runs the commands in order and stops at the first that fails; what earlier ones did stays done.
// AddItem belongs to the latest CreateGroup of the same call, so it fails without one before it.
bool TProgramMenu::Execute(const std::vector<std::string>& Lines) {
  std::string group;
  bool haveGroup = false;
  for (const std::string& line : Lines) {
    std::string name, args;
    if (!ParseCommand(line, name, args)) return false;
    if (name == "CreateGroup") {
      if (!CreateGroup(args)) return false;
      group = args;
      haveGroup = true;
    } else if (name == "AddItem") {
      // The first comma separates, so a caption may contain commas but a target may not:
      // "/opt/run,Edit, new" gives "/opt/run" and "Edit, new".
      const auto comma = args.find(',');
      if (!haveGroup || comma == std::string::npos) return false;
      const std::string target = TrimBlanks(args.substr(0, comma));
      const std::string caption = TrimBlanks(args.substr(comma + 1));
      if (target.empty() || caption.empty()) return false;
      if (!CreateDirPath(ApplicationsFolder()) ||
          !WriteLauncher(ItemFile(group, caption), caption, target, {}, ""))
        return false;
      // WriteLauncher is not given the mark, so the finished file is read back and written again
      // with the mark as its last line.
      if (!Mark.empty()) {
        const std::string file = ItemFile(group, caption);
        std::string text;
        if (!LoadStrFromFile(file, text) || !ReplaceFileText(text + Mark + "\n", file)) return false;
      }
      if (!WriteMenuFile(group)) return false;
    } else if (name == "DeleteGroup") {
      // A group with no files gives 0 and passes; only -1 is a failure.
      if (DeleteGroup(args) < 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

int TProgramMenu::DeleteGroup(std::string_view Group) {
  int removed = 0;
  bool ok = true;
  // RemoveFile stands before "&& ok" so that it still runs after an earlier failure; the other way
  // round, the first failure would leave the remaining files untried.
  for (const std::string& file : ItemFiles(Group)) ok = RemoveFile(file, removed) && ok;
  ok = RemoveFile(MenuFile(Group), removed) && ok;
  ok = RemoveFile(DirectoryFile(Group), removed) && ok;
  return ok ? removed : -1;
}

// Deletes the group's files one by one by their mark and returns how many went. A file that does
// not carry the mark for Folder stays, and its path is appended to Left, which is not cleared
// here.
int TProgramMenu::DeleteMarkedGroup(std::string_view Group, const std::string& Folder,
                                    std::vector<std::string>& Left) {
  int removed = 0;
  std::vector<std::string> files = ItemFiles(Group);
  files.push_back(MenuFile(Group));
  files.push_back(DirectoryFile(Group));
  for (const std::string& file : files) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) continue;
    if (!CarriesInstallationMark(file, Folder)) {
      Left.push_back(file);
      continue;
    }
    RemoveFile(file, removed);
  }
  return removed;
}
