/*
 * Resolves client paths below one process-wide folder, which is taken from the environment on
 * first use unless SetWorkFolder has set it already.
 */
#include "foundation/lib/WorkFolder.h"

#include <cstdlib>

namespace {
std::string& Folder() {
  static std::string folder;
  return folder;
}
std::string DefaultFolder() {
  if (const char* home = std::getenv("BRIMVALDEN_HOME"); home && *home) return home;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/Brimvalden";
  return "/tmp/Brimvalden";
}
}  // namespace

std::string WorkFolder() {
  if (Folder().empty()) Folder() = DefaultFolder();
  // Only this copy loses its trailing slashes, so with "/x/" stored, LocalPath("A\B") gives
  // "/x/A/B".
  std::string f = Folder();
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  return f;
}

void SetWorkFolder(std::string folder) { Folder() = std::move(folder); }

std::string LocalPath(std::string_view path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.empty()) return WorkFolder();
  if (p.front() == '/') return p;
  return WorkFolder() + "/" + p;
}
