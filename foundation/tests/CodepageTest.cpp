/*
 * Checks the conversions between in-memory values and their stored byte forms: UTF-8 to and from
 * Windows-1252, ShortStr fields with a length and fixed capacity, and six-byte Real48 numbers.
 * Most tests convert there and back, and add the exact bytes where the stored layout matters.
 */
#include <gtest/gtest.h>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/Real48.h"
#include "foundation/lib/ShortStr.h"

TEST(Codepage, NorwegianLettersAndSymbolsRoundTrip) {
  const std::string utf8 = "Blåbær ØÆÅ € ¦ – “x”";
  const std::string cp = Utf8ToCp1252(utf8);
  // The literal is split after \xE5 because a hex escape takes every hex digit that follows, and
  // the next letter, b, is one.
  EXPECT_EQ(cp, std::string("Bl\xE5" "b\xE6r \xD8\xC6\xC5 \x80 \xA6 \x96 \x93x\x94"));
  EXPECT_EQ(Cp1252ToUtf8(cp), utf8);
}

TEST(Codepage, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Codepage, UnmappableCharacterBecomesQuestionMark) {
  EXPECT_EQ(Utf8ToCp1252("a\u4E2Db\U0001F34E"), "a?b?");
}

TEST(Codepage, MalformedUtf8KeepsItsBytes) {
  // A lone Windows-1252 byte inside UTF-8 text is kept as that byte.
  EXPECT_EQ(Utf8ToCp1252(std::string("x\xE5y")), std::string("x\xE5y"));
  EXPECT_EQ(Utf8ToU32(std::string("x\xE5y")), U"xåy");
}

TEST(Codepage, CountsCharactersNotBytes) {
  EXPECT_EQ(Utf8Length("Ærø¦"), 4u);
  EXPECT_EQ(Utf8Left("Ærøskøbing", 3), "Ærø");
  EXPECT_EQ(Utf8Mid("Ærøskøbing", 2, 4), "øskø");
  EXPECT_EQ(Utf8Mid("Ærø", 5, 2), "");
  EXPECT_EQ(Utf8Mid("Ærø", 1), "rø");
}

TEST(ShortStr, SetCutsAtCharactersAndStoresWindows1252) {
  ShortStr<5> s;
  s.set("Øyvind Ås");
  EXPECT_EQ(s.len, 5);
  EXPECT_EQ(s.get(), "Øyvin");
  EXPECT_EQ(static_cast<unsigned char>(s.data[0]), 0xD8);
  s.set("");
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.get(), "");
}

TEST(ShortStr, CorruptLengthNeverReadsPastTheField) {
  ShortStr<3> s;
  s.set("abc");
  // A length of 200 exceeds the capacity of 3, so get() has to limit it to the field.
  s.len = 200;
  EXPECT_EQ(s.get(), "abc");
}

// Byte 0 holds the exponent, with 0x81 for 1.0 and one more per doubling. The top bit of byte 5 is
// the sign, and the fraction sits below it: 1.5 sets 0x40. An exponent byte of 0 means zero.
TEST(Real48, KnownEncodings) {
  struct Case { double value; unsigned char bytes[6]; };
  const Case cases[] = {
      {1.0, {0x81, 0, 0, 0, 0, 0x00}},
      {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
      {2.0, {0x82, 0, 0, 0, 0, 0x00}},
      {0.5, {0x80, 0, 0, 0, 0, 0x00}},
      {1.5, {0x81, 0, 0, 0, 0, 0x40}},
      {0.0, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Real48 r = Real48::from(c.value);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r.b[k], c.bytes[k]) << c.value << " byte " << k;
    EXPECT_EQ(r.get(), c.value);
  }
}

TEST(Real48, ConvertsExactlyWithin39BitsAndRoundsBeyond) {
  const double values[] = {123.456, -0.001, 1e12, 37.5, 2.5e-30, 1.7e38};
  for (double v : values) {
    const double back = Real48::from(v).get();
    // Rounding to 39 fraction bits costs at most about 1e-12 of the value, well inside this
    // tolerance.
    EXPECT_NEAR(back, v, std::abs(v) * 1e-11) << v;
    // A Real48 read back converts to the same bits again.
    EXPECT_EQ(Real48::from(back).get(), back);
  }
  EXPECT_EQ(Real48::from(1e-40).get(), 0.0);  // below the range
  EXPECT_GT(Real48::from(1e40).get(), 1e38);  // clamped to the largest value
}
