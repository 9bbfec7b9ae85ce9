#include "foundation/lib/MyLan.h"

#include <cstddef>
#include <new>

#include "foundation/lib/MyString.h"
#include "foundation/lib/uLogging.h"

std::uint16_t CurrentLan = 1;

namespace {

// The broken bar U+00A6 in UTF-8. Its lead byte 0xC2 never occurs inside
// another character, so a byte match is a character match.
constexpr char BarLead = '\xC2';
constexpr char BarTail = '\xA6';
constexpr std::size_t BarSize = 2;

bool IsBarAt(std::string_view text, std::size_t pos) {
  return pos + 1 < text.size() && text[pos] == BarLead && text[pos + 1] == BarTail;
}

// The first bar at or after pos that is not the last character of the text
// (a trailing bar never opens a segment); npos when there is none.
std::size_t FindOpeningBar(std::string_view text, std::size_t pos) {
  for (std::size_t p = text.find(BarLead, pos); p != std::string_view::npos;
       p = text.find(BarLead, p + 1)) {
    if (IsBarAt(text, p)) return p + BarSize < text.size() ? p : std::string_view::npos;
  }
  return std::string_view::npos;
}

std::string PickLanguage(std::uint16_t lang, std::string_view text) {
  const std::size_t len = text.size();
  std::size_t bar = FindOpeningBar(text, 0);
  if (bar == std::string_view::npos) return std::string(text);

  std::string result;
  result.reserve(len);
  std::size_t start = 0;
  while (true) {
    if (bar == std::string_view::npos) {
      result.append(text.substr(start));
      break;
    }
    result.append(text.substr(start, bar - start));

    // A double bar where a segment should open: the text holds a double
    // bar before any segment, and the whole result is empty.
    if (IsBarAt(text, bar + BarSize) && bar + 2 * BarSize < len) return {};

    // One pass over the segment: note where its first three fields end and
    // find the closing double bar. A double bar closes the segment only when
    // at least one character follows it; bars at the very end of the text
    // are field separators (empty fields).
    std::size_t fieldStart[3] = {bar + BarSize, 0, 0};
    std::size_t fieldEnd[3] = {0, 0, 0};
    int separators = 0;
    std::size_t end = len;  // the segment runs to the end unless closed
    for (std::size_t p = text.find(BarLead, bar + BarSize); p != std::string_view::npos;
         p = text.find(BarLead, p + 1)) {
      if (!IsBarAt(text, p)) continue;
      if (IsBarAt(text, p + BarSize) && p + 2 * BarSize < len) {
        end = p;
        break;
      }
      if (separators < 3) fieldEnd[separators] = p;
      if (separators < 2) fieldStart[separators + 1] = p + BarSize;
      ++separators;
      p += BarSize - 1;
    }

    // Field k (0-based) exists when k <= separators; the last piece of the
    // body (after the last separator) is dropped when it is blank.
    auto field = [&](int k) -> std::string_view {
      if (k > separators) return {};
      if (k < separators) return text.substr(fieldStart[k], fieldEnd[k] - fieldStart[k]);
      std::string_view rest = text.substr(fieldStart[k], end - fieldStart[k]);
      return StrIsBlank(rest) ? std::string_view() : rest;
    };
    std::string_view chosen = field(lang - 1);
    if (lang > 1 && StrIsBlank(chosen)) chosen = field(0);
    result.append(chosen);

    start = end + 2 * BarSize;
    if (start >= len) break;
    bar = FindOpeningBar(text, start);
  }
  return result;
}

}  // namespace

std::string LanString(std::uint16_t Lang, std::string_view Text) {
  try {
    if (Lang == 0 || Lang > 3) {
      Lang = LanEnglish;
      DebugTrace("LanString: Language set to english (out of range)");
    }
    return PickLanguage(Lang, Text);
  } catch (...) {
    try {
      return std::string(Text);
    } catch (...) {
      return {};
    }
  }
}

std::string LanPChar(std::uint16_t Lang, std::string_view Text) { return LanString(Lang, Text); }
