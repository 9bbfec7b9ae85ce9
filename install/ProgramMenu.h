#pragma once
// The program groups of an installation in the desktop's applications menu.
// Scripts speak to it in the command lines of a program manager:
//
//   [CreateGroup(group)]             makes (or keeps) the group's submenu
//   [AddItem(target,caption)]        adds a launcher of target to the group
//                                    made last in the same commands
//   [DeleteGroup(group)]             removes the group's submenu and launchers
//
// A group is a submenu of the applications menu in the freedesktop menu
// layout: a directory entry ($XDG_DATA_HOME/desktop-directories/), a merged
// menu file ($XDG_CONFIG_HOME/menus/applications-merged/) and one launcher
// per item in the applications folder. Their file names are
// "saltbergsoft-" + the group (as FileNamePart) [+ "-" + the caption], so a
// group's files are found from its name alone and never touch another's.

#include <string>
#include <string_view>
#include <vector>

class TProgramMenu {
 public:
  // Runs the command lines in order; false when one is refused (an unknown
  // or malformed command, an item without a group, a file that cannot be
  // written); the commands before it stay done.
  bool Execute(const std::vector<std::string>& Lines);

  // Removes a group's files; the number of files removed, -1 when one
  // could not be removed.
  static int DeleteGroup(std::string_view Group);
  // Removes those of a group's files that carry the mark of the
  // installation Folder; the others are named in Left. The number removed.
  static int DeleteMarkedGroup(std::string_view Group, const std::string& Folder,
                               std::vector<std::string>& Left);

  // A line written into every file the commands make (the installation's
  // mark; in the menu file as an XML comment); none when blank.
  std::string Mark;

  static std::string MenuFile(std::string_view Group);
  static std::string DirectoryFile(std::string_view Group);
  static std::string ItemFile(std::string_view Group, std::string_view Caption);
  // The launchers of a group now in the applications folder, sorted.
  static std::vector<std::string> ItemFiles(std::string_view Group);

  // Splits "[Name(arguments)]"; false when the line has another form.
  static bool ParseCommand(std::string_view Line, std::string& Name, std::string& Arguments);

 private:
  bool CreateGroup(std::string_view Group) const;
  bool WriteMenuFile(std::string_view Group) const;
};
