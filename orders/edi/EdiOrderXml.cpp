#include "orders/edi/EdiOrderXml.h"

#include "foundation/lib/MyString.h"

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The first Needle (lower case) at or after From, ignoring the case of A-Z.
std::size_t FindAsciiFolded(std::string_view hay, std::string_view needle, std::size_t from) {
  if (needle.empty() || hay.size() < needle.size()) return std::string_view::npos;
  const std::size_t last = hay.size() - needle.size();
  for (std::size_t i = hay.find(needle[0], from); i != std::string_view::npos && i <= last;
       i = hay.find(needle[0], i + 1)) {
    std::size_t k = 1;
    while (k < needle.size() && FoldAscii(hay[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace

void WalkXmlSections(const TXMLReader& reader, std::string_view scope, std::string_view tag,
                     const std::function<bool(const std::string& element)>& each) {
  const std::string_view whole = StrIsBlank(scope) ? std::string_view(reader.DocText()) : scope;
  std::string endTag = "</";
  for (char c : tag) endTag += FoldAscii(c);
  endTag += '>';
  // An element ends at the first end tag after its start tag, so the part up
  // to the next end tag holds the next element, if any: the reader searches
  // only that part. Tags are ASCII names here, so folding A-Z finds the end
  // tags the reader itself would find.
  std::size_t from = 0;
  std::string element;
  while (from < whole.size()) {
    const std::size_t end = FindAsciiFolded(whole, endTag, from);
    if (end == std::string_view::npos) return;
    const std::string_view window = whole.substr(from, end + endTag.size() - from);
    std::int32_t pos = 1;
    if (!StrIsBlank(window) && reader.GetSection(pos, tag, element, window) && !each(element)) return;
    from = end + endTag.size();
  }
}
