#include "standin/PathGuard.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/lib/MyString.h"

namespace fs = std::filesystem;

namespace {

bool BadChar(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
         c == '|';
}

// The entry of Folder whose name equals Part without regard to case; Part
// itself when the exact name exists or none matches.
std::string MatchCase(const fs::path& folder, const std::string& part) {
  std::error_code ec;
  if (fs::exists(folder / part, ec)) return part;
  const std::string key = UpperText(part);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (UpperText(name) == key) return name;
  }
  return part;
}

bool Inside(const fs::path& root, const fs::path& path) {
  std::error_code ec;
  const fs::path r = fs::weakly_canonical(root, ec);
  if (ec) return false;
  const fs::path p = fs::weakly_canonical(path, ec);
  if (ec) return false;
  auto ri = r.begin();
  auto pi = p.begin();
  for (; ri != r.end(); ++ri, ++pi) {
    if (pi == p.end() || *ri != *pi) return false;
  }
  return true;
}

}  // namespace

std::int32_t ResolveDataPath(const std::string& root, std::string_view clientPath,
                             std::string& local, bool allowRoot) {
  local.clear();
  if (StrIsBlank(clientPath)) return kPathNone;
  std::string path(clientPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.find(':') != std::string::npos) return kPathIllegalRoot;   // drive or stream
  if (path.size() >= 2 && path[0] == '/' && path[1] == '/') return kPathIllegalRoot;  // share
  for (unsigned char c : path)
    if (BadChar(c)) return kPathIllegalRelative;

  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == ".." || TrimText(part) == "..") return kPathIllegalRelative;
    if (StrIsBlank(part)) return kPathIllegalRelative;
    parts.push_back(part);
  }
  if (parts.empty() && !allowRoot) return kPathNone;
  // The server's own files (the database and its companions) are refused
  // anywhere in the tree, not only at the top: a copy below a folder would
  // be downloadable or taken for the server's.
  for (const auto& part : parts)
    if (UpperText(TrimText(part)).rfind(UpperText(kServerFilePrefix), 0) == 0)
      return kPathNotAllowed;

  fs::path result(root);
  for (const auto& part : parts) result /= MatchCase(result, part);
  if (!Inside(root, result)) return kPathIllegalRoot;
  local = result.string();
  return 1;
}

bool IsPlainFileName(std::string_view name) {
  if (StrIsBlank(name)) return false;
  if (name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c == ':' || BadChar(c)) return false;
  return true;
}
