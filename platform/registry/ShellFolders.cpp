/*
 * Works out per-user folders from the environment first and falls back to fixed places under the
 * home folder. The config, data and state folders share one lookup, and DesktopFolder in turn
 * reads a file inside the config folder. Nothing is cached, so each call sees the environment as
 * it is then.
 */
#include "platform/registry/ShellFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

// "/home/a//" becomes "/home/a"; the size test keeps a lone "/" from becoming empty.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The variable when it holds an absolute path, else Home + Fallback.
std::string XdgFolder(const char* variable, const char* fallback) {
  if (const char* v = std::getenv(variable); v && v[0] == '/') return WithoutTrailingSlash(v);
  return HomeFolder() + fallback;
}

}  // namespace

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return WithoutTrailingSlash(home);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return WithoutTrailingSlash(pw->pw_dir);
  return "/";
}

std::string UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }
std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }
std::string UserStateFolder() { return XdgFolder("XDG_STATE_HOME", "/.local/state"); }
std::string ApplicationsFolder() { return UserDataFolder() + "/applications"; }

std::string DesktopFolder() {
  // Lines of the form XDG_DESKTOP_DIR="$HOME/Desktop" (or an absolute path).
  std::ifstream in(UserConfigFolder() + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DESKTOP_DIR=";
  while (std::getline(in, line)) {
    // Matches at position 0 only, so a commented-out or indented entry is passed over.
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (!value.empty() && value.back() == '\r') value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = HomeFolder() + value.substr(5);
    // An entry that is still not absolute does not end the search; a later line may supply one.
    if (!value.empty() && value.front() == '/') return WithoutTrailingSlash(value);
  }
  return HomeFolder() + "/Desktop";
}
