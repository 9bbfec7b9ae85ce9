#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/uLogging.h"

namespace {

struct LanCase {
  const char* text;
  std::uint16_t lang;
  const char* expected;
};

void ExpectCases(const std::initializer_list<LanCase>& cases) {
  for (const LanCase& c : cases) {
    SCOPED_TRACE(std::string("text [") + c.text + "] language " + std::to_string(c.lang));
    EXPECT_EQ(LanString(c.lang, c.text), c.expected);
  }
}

}  // namespace

TEST(LanString, PicksEachLanguageOfACompleteSegment) {
  ExpectCases({
      {"¦Ja¦Yes¦Ja¦¦", 1, "Ja"},
      {"¦Ja¦Yes¦Ja¦¦", 2, "Yes"},
      {"¦Ja¦Yes¦Ja¦¦", 3, "Ja"},
      {"¦Blåbær¦Blueberry¦Blåbær¦¦", 2, "Blueberry"},
      {"¦Søk i¦Search in¦Søk i¦¦ ", 3, "Søk i "},
  });
}

TEST(LanString, MissingOrBlankTranslationFallsBackToBokmal) {
  ExpectCases({
      {"¦Ingen¦None", 3, "Ingen"},
      {"¦Ingen¦None", 2, "None"},
      {"¦Syk¦Sick¦Sjuk", 3, "Sjuk"},
      {"¦Syk¦ ¦Sjuk¦¦", 2, "Syk"},
      {"¦Syk¦Sick¦ ¦¦", 3, "Syk"},
      {"¦Syk¦Sick¦\t¦¦", 3, "Syk"},
      {"¦Syk", 3, "Syk"},
      // The bokmål text itself is never replaced.
      {"¦ ¦Yes¦¦", 1, " "},
      // Fields after the third are ignored.
      {"¦A¦B¦C¦D¦E", 3, "C"},
  });
}

TEST(LanString, DoubleBarAlwaysClosesTheSegment) {
  ExpectCases({
      // An empty middle field cannot be written as two bars.
      {"¦Syk¦¦Sjuk¦¦", 2, "SykSjuk"},
      {"¦Ja¦Yes¦¦x", 1, "Jax"},
      {"¦Ja¦Yes¦¦x", 2, "Yesx"},
      {"¦Ja¦Yes¦¦ø", 2, "Yesø"},
      // A double bar before any segment gives the empty text.
      {"abc¦¦def", 1, ""},
      {"abc¦¦def", 2, ""},
  });
}

TEST(LanString, PlainTextAroundSegmentsIsKeptInEveryLanguage) {
  ExpectCases({
      {"¦A¦B¦C¦¦ og ¦D¦E¦F¦¦", 2, "B og E"},
      {"¦A¦B¦C¦¦ og ¦D¦E¦F¦¦", 3, "C og F"},
      {"12 ¦funnet, info i utklippstavle¦found, info in clipboard¦funnen, info i utklippstavle¦¦", 2,
       "12 found, info in clipboard"},
      {"Før ¦på¦on¦på¦¦ etter", 2, "Før on etter"},
  });
}

TEST(LanString, TextWithoutSegmentsComesBackUnchanged) {
  ExpectCases({
      {"", 2, ""},
      {"Hei på deg", 2, "Hei på deg"},
      // The broken bar is one character: as the last one it opens nothing.
      {"abc¦", 2, "abc¦"},
      {"¦", 3, "¦"},
      {"Ærø¦", 1, "Ærø¦"},
      // A stray bar inside plain text is removed.
      {"a¦b", 1, "ab"},
      {"a¦b", 2, "ab"},
  });
}

TEST(LanString, LanguageOutOfRangeIsEnglish) {
  ExpectCases({
      {"¦Ja¦Yes¦Ja¦¦", 0, "Yes"},
      {"¦Ja¦Yes¦Ja¦¦", 7, "Yes"},
      {"¦Ja¦Yes¦Ja¦¦", 65535, "Yes"},
  });
}

TEST(LanString, LanguageOutOfRangeIsReportedToTheTraceHook) {
  std::vector<std::string> traced;
  SetDebugTraceSink([&](const std::string& t) { traced.push_back(t); });
  LanString(1, "¦Ja¦Yes¦Ja¦¦");
  LanString(3, "plain");
  EXPECT_TRUE(traced.empty());
  LanString(0, "¦Ja¦Yes¦Ja¦¦");
  SetDebugTraceSink(nullptr);
  EXPECT_EQ(traced, std::vector<std::string>{"LanString: Language set to english (out of range)"});
}

TEST(LanString, OtherCharactersWithTheSameLeadByteAreNotBars) {
  // U+00A0 (no-break space) and U+00A7 (§) share the bar's first UTF-8 byte.
  ExpectCases({
      {"\u00A7Ja\u00A7Yes", 2, "\u00A7Ja\u00A7Yes"},
      {"a\u00A0¦Ja¦Yes¦¦", 2, "a\u00A0Yes"},
  });
}

TEST(LanString, LongTextsAreResolvedWhole) {
  // Beyond 65,535 characters, where 16-bit positions would wrap.
  const std::string before(70000, 'x');
  const std::string after(100, 'y');
  std::string expected = before;
  expected.append("Yes").append(after);
  EXPECT_EQ(LanString(2, before + "¦Ja¦Yes¦¦" + after), expected);
}

TEST(LanPChar, GivesTheSameTextAsANulTerminatedBuffer) {
  const std::string text = LanPChar(2, "¦Lagre¦Save¦Lagre¦¦");
  EXPECT_STREQ(text.c_str(), "Save");
  EXPECT_EQ(std::strlen(text.c_str()), 4u);
  EXPECT_EQ(LanPChar(3, "¦Ingen¦None"), LanString(3, "¦Ingen¦None"));
}
