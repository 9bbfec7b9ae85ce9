// The bounded walk over repeated elements finds exactly the elements that
// walking with the XML reader's GetSection over the whole scope finds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/lib/MyXml.h"
#include "orders/edi/EdiOrderXml.h"

namespace {

std::vector<std::string> PlainWalk(const TXMLReader& xml, const std::string& scope, const char* tag) {
  std::vector<std::string> found;
  std::int32_t pos = 1;
  std::string element;
  while (xml.GetSection(pos, tag, element, scope)) found.push_back(element);
  return found;
}

std::vector<std::string> BoundedWalk(const TXMLReader& xml, const std::string& scope, const char* tag) {
  std::vector<std::string> found;
  WalkXmlSections(xml, scope, tag, [&](const std::string& element) {
    found.push_back(element);
    return true;
  });
  return found;
}

TEST(EdiOrderXml, BoundedWalkFindsWhatTheReaderFinds) {
  const char* docs[] = {
      "<A><Line>1</Line><Line>2</Line></A>",
      "<A><LINE>1</line><line x='1'>2</Line><Line x=\"2\">3</LINE></A>",
      "<A></Line><Line>1</Line></Line></Line><Line>2</Line></A>",  // stray end tags
      "<A><Line>1<Line>2</Line>3</Line></A>",                       // nested: ends at the first end tag
      "<A><Line>1</Line><Line>2</A>",                               // the last one never ends
      "<A><LineID>1</LineID><Line>x</Line><Lines>y</Lines></A>",    // other names do not count
      "<A><Line\t>1</Line></A>",
      "",
      "   ",
      "</Line></Line>",
  };
  for (const char* doc : docs) {
    const TXMLReader xml = TXMLReader::CreateFromText(doc);
    EXPECT_EQ(BoundedWalk(xml, {}, "Line"), PlainWalk(xml, {}, "Line")) << doc;
    const std::string scope = std::string(doc).substr(0, std::string(doc).size() / 2);
    EXPECT_EQ(BoundedWalk(xml, scope, "Line"), PlainWalk(xml, scope, "Line")) << doc;
  }
}

TEST(EdiOrderXml, WalkStopsWhenAsked) {
  const TXMLReader xml = TXMLReader::CreateFromText("<Line>1</Line><Line>2</Line><Line>3</Line>");
  int seen = 0;
  WalkXmlSections(xml, {}, "Line", [&](const std::string&) { return ++seen < 2; });
  EXPECT_EQ(seen, 2);
}

}  // namespace
