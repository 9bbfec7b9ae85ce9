#pragma once
// The user's special folders, as the desktop's base-directory and user-dirs
// conventions name them (what the registry's "Shell Folders" key names on
// the system the programs came from). Each is an absolute path without a
// trailing '/'; an XDG_* variable counts only when it holds an absolute
// path.

#include <string>

// $HOME (the password database's home folder when HOME is unset).
std::string HomeFolder();
// $XDG_CONFIG_HOME, else ~/.config.
std::string UserConfigFolder();
// $XDG_DATA_HOME, else ~/.local/share.
std::string UserDataFolder();
// $XDG_STATE_HOME, else ~/.local/state.
std::string UserStateFolder();
// XDG_DESKTOP_DIR of the user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs,
// "$HOME" in it standing for the home folder), else ~/Desktop.
std::string DesktopFolder();
// The user's applications menu entries: UserDataFolder()/applications.
std::string ApplicationsFolder();
