// The codec copies runs of plain ASCII several bytes at a time; these tests
// put characters of every kind at every position around such runs and
// compare with a conversion done one character at a time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/lib/Codepage.h"

namespace {

std::string ByteByByteToUtf8(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) AppendUtf8(out, Cp1252ToCodePoint(b));
  return out;
}

std::string CharByCharToCp1252(const std::string& utf8) {
  std::string out;
  for (char32_t cp : Utf8ToU32(utf8)) out += CodePointToCp1252(cp);
  return out;
}

}  // namespace

TEST(CodepageRuns, EveryByteAtEveryPositionAroundAsciiRuns) {
  // Bytes of every class: ASCII, NUL, the 0x80..0x9F block (two- and
  // three-byte UTF-8), undefined bytes, Latin-1.
  const std::vector<unsigned char> probes = {0x00, 0x41, 0x7F, 0x80, 0x81, 0x8A, 0x96,
                                             0x9F, 0xA0, 0xA6, 0xC5, 0xE5, 0xF8, 0xFF};
  for (std::size_t before = 0; before <= 17; ++before)
    for (std::size_t after = 0; after <= 9; ++after)
      for (unsigned char b : probes) {
        const std::string bytes = std::string(before, 'a') + static_cast<char>(b) +
                                  std::string(after, 'z') + "\xE6";
        const std::string utf8 = Cp1252ToUtf8(bytes);
        ASSERT_EQ(utf8, ByteByByteToUtf8(bytes)) << before << " " << after << " " << int(b);
        ASSERT_EQ(Utf8ToCp1252(utf8), bytes) << before << " " << after << " " << int(b);
      }
}

TEST(CodepageRuns, Utf8SequencesAndStrayBytesAcrossWordBoundaries) {
  const std::vector<std::string> pieces = {"\xC3\xA5",          // å
                                           "\xE2\x82\xAC",      // €
                                           "\xF0\x9F\x8D\x8E",  // not in Windows-1252
                                           "\xE5",              // stray byte
                                           "\xE2\x82",          // cut sequence
                                           "\xC3"};             // cut at the end
  for (std::size_t before = 0; before <= 17; ++before)
    for (const std::string& piece : pieces) {
      const std::string text = std::string(before, 'q') + piece + std::string(11, 'r') + piece;
      ASSERT_EQ(Utf8ToCp1252(text), CharByCharToCp1252(text)) << before << " " << piece.size();
    }
  // A cut sequence at the very end keeps its bytes.
  EXPECT_EQ(Utf8ToCp1252(std::string(9, 'x') + "\xE2\x82"), std::string(9, 'x') + "\xE2\x82");
}

TEST(CodepageRuns, LongTextsConvertAtTheirExactSize) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += i % 7 == 0 ? std::string("\x80\xC5") : std::string("abc\x00" "defgh", 9);
  const std::string utf8 = Cp1252ToUtf8(bytes);
  EXPECT_EQ(utf8, ByteByByteToUtf8(bytes));
  EXPECT_EQ(Utf8ToCp1252(utf8), bytes);
  EXPECT_EQ(Cp1252ToUtf8(std::string(1000, 'k')), std::string(1000, 'k'));
  EXPECT_EQ(Cp1252ToUtf8(""), "");
  EXPECT_EQ(Utf8ToCp1252(""), "");
}
