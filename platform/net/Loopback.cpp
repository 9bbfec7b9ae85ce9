/*
 * Decides from the text of a host name alone, with no name lookup, whether it means this machine.
 */
#include "platform/net/Loopback.h"

#include <algorithm>

bool IsLoopbackHost(const std::string& Host) {
  std::string h = Host;
  for (char& c : h) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (h == "localhost" || h == "[::1]" || h == "::1") return true;
  if (h.rfind("127.", 0) != 0) return false;
  int parts = 0;
  std::size_t start = 0;
  // The bound includes the size itself, so "127.0.0.1." yields an empty last part and is refused;
  // "127.1" fails on its part count.
  while (start <= h.size()) {
    const std::size_t dot = std::min(h.find('.', start), h.size());
    const std::string part = h.substr(start, dot - start);
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoi(part) > 255)
      return false;
    ++parts;
    start = dot + 1;
  }
  return parts == 4;
}
