#pragma once
// Removing an installation by its uninstall list "UnInst.txt".
//
// The list is trusted only as far as it agrees with the folder it lies in:
// its second line must be that folder, as a full canonical path other than
// "/" and the home folder, and the folder must hold a "CONFIG" subfolder;
// otherwise nothing at all is removed. Inside the folder, every name is
// deleted only when it lies inside the folder once symbolic links of its
// folders are resolved; a symbolic link itself is removed as a link, never
// followed. What the installation made elsewhere is removed only when it is
// what the installation made (see Left), and only inside the folders it may
// be in: launchers in the desktop folder, the applications
// folder or the installation folder; files in the system folder; values of
// the registry's HKEY_LOCAL_MACHINE; user services in the unit folder;
// menu groups in the menu folders.

#include <functional>
#include <string>
#include <vector>

#include "install/UserService.h"

class TUninstaller {
 public:
  // Reads Folder/UnInst.txt (Windows-1252); false when it is missing.
  bool Load(const std::string& Folder);

  std::vector<std::string> List;
  std::string ListFolder;  // the folder the list was read from

  std::string Title() const { return List.empty() ? std::string() : List[0]; }
  // Line 2 as a folder ('/' separated, with a trailing '/').
  std::string Folder() const;

  // Why the list may not be used (empty when it may).
  std::string Refusal() const;

  // Removes the installation. The number of things removed (files,
  // folders, launchers, values, services); Refused says why nothing was
  // removed when the list may not be used.
  int Run();
  std::string Refused;
  // The entries of the list outside the folder that were left because they
  // are not what this installation made (a launcher, menu file or unit
  // without the installation's mark, a file whose size or digest differ
  // from those recorded, a value holding other data, a malformed entry).
  std::vector<std::string> Left;

  std::function<void(const std::string&)> OnStatus;
  std::function<void(const std::string&)> OnLog;
  TUserServices Services;

  // The subfolders and file names removed from every installation folder
  // (compared without regard to case).
  static const std::vector<std::string>& FixedFolders();
  static const std::vector<std::string>& FixedFiles();

 private:
  void Status(const std::string& Text) const {
    if (OnStatus) OnStatus(Text);
  }
  void Log(const std::string& Text) const {
    if (OnLog) OnLog(Text);
  }
  int RemoveOutsideEntry(const std::string& Line, const std::string& Folder);
  int RemoveFolders(const std::string& Folder);
};
