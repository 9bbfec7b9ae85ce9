// Typed field stream: field kinds, their bytes, and reads that run out of
// data.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/net/FieldStream.h"

namespace {

// Takes ints so that values above 0x7F can stand in a braced list without a narrowing error; the
// cast cuts each to one char, so 0xE5 becomes the single byte E5.
std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

// Tests read from the returned stream without seeking first, so they count on Assign leaving the
// position at 0.
TFieldStream StreamOf(const std::string& bytes) {
  TFieldStream s;
  s.Assign(bytes);
  return s;
}

}  // namespace

TEST(FieldStream, ScalarsAreLittleEndianTwosComplement) {
  TFieldStream s;
  EXPECT_TRUE(s.WriteByte(0xAB));
  EXPECT_TRUE(s.WriteInt16(-1));
  EXPECT_TRUE(s.WriteInt16(0x1234));
  EXPECT_TRUE(s.WriteInt32(-2));
  EXPECT_TRUE(s.WriteUInt32(0xDEADBEEFu));
  // Thirteen bytes: 1 + 2 + 2 + 4 + 4, with no padding or type marks between fields. -1 gives FF
  // FF, 0x1234 gives 34 12 and -2 gives FE FF FF FF.
  EXPECT_EQ(s.Bytes(), Bytes({0xAB, 0xFF, 0xFF, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE}));

  // Writing leaves the position behind the last field, so a rewind is needed before reading back
  // in the same order.
  s.SetPosition(0);
  std::uint8_t b = 0;
  std::int16_t i16a = 0, i16b = 0;
  std::int32_t i32a = 0, i32b = 0;
  EXPECT_TRUE(s.ReadByte(b));
  EXPECT_TRUE(s.ReadInt16(i16a));
  EXPECT_TRUE(s.ReadInt16(i16b));
  EXPECT_TRUE(s.ReadInt32(i32a));
  // Written unsigned but read through the signed reader; the value comes out negative, and the
  // cast further down shows that its 32 bits are unchanged.
  EXPECT_TRUE(s.ReadInt32(i32b));
  EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(i16a, -1);
  EXPECT_EQ(i16b, 0x1234);
  EXPECT_EQ(i32a, -2);
  EXPECT_EQ(static_cast<std::uint32_t>(i32b), 0xDEADBEEFu);
  EXPECT_EQ(s.Position(), s.Size());
}

TEST(FieldStream, Int64ReadsEightLittleEndianBytes) {
  auto s = StreamOf(Bytes({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x80}));
  std::int64_t v = 0;
  ASSERT_TRUE(s.ReadInt64(v));
  // The last byte, 0x80, lands highest and sets the sign bit, so the comparison is made on the
  // unsigned pattern.
  EXPECT_EQ(static_cast<std::uint64_t>(v), 0x8007060504030201ull);
}

TEST(FieldStream, DoublesRoundTripBitForBit) {
  const double values[] = {0.0,
                           -0.0,
                           1.0 / 3.0,
                           45432.999988425925,  // a date-time value
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  TFieldStream s;
  for (double v : values) ASSERT_TRUE(s.WriteDouble(v));
  EXPECT_EQ(s.Size(), 8 * static_cast<std::int64_t>(std::size(values)));
  // 1.0 is 3F F0 00 .. little-endian.
  TFieldStream one;
  one.WriteDouble(1.0);
  EXPECT_EQ(one.Bytes(), Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));

  s.SetPosition(0);
  for (double v : values) {
    double r = 12345;
    ASSERT_TRUE(s.ReadDouble(r));
    // Compared as bytes because == would mislead here: NaN is unequal to itself, and -0.0 equals
    // 0.0 although their bits differ.
    EXPECT_EQ(std::memcmp(&r, &v, 8), 0) << v;
  }
}

TEST(FieldStream, TextsEndInNulAndTravelAsWindows1252) {
  TFieldStream s;
  EXPECT_TRUE(s.WriteText(""));
  EXPECT_TRUE(s.WriteText("Blåbær ¦Ja¦Yes¦¦ €"));
  // The empty text is only its NUL, built with an explicit length since a plain literal would stop
  // there. In the second, å, æ, ¦ and €, several bytes each in UTF-8, become the single bytes E5,
  // E6, A6 and 80.
  EXPECT_EQ(s.Bytes(), std::string("\0", 1) + Bytes({'B', 'l', 0xE5, 'b', 0xE6, 'r', ' ', 0xA6, 'J', 'a', 0xA6, 'Y',
                                                     'e', 's', 0xA6, 0xA6, ' ', 0x80, 0}));
  s.SetPosition(0);
  // Starts non-empty so that reading the empty text is seen to clear it.
  std::string t = "x";
  EXPECT_TRUE(s.ReadText(t));
  EXPECT_EQ(t, "");
  EXPECT_TRUE(s.ReadText(t));
  EXPECT_EQ(t, "Blåbær ¦Ja¦Yes¦¦ €");
  // At the end: false and emptied.
  t = "x";
  EXPECT_FALSE(s.ReadText(t));
  EXPECT_EQ(t, "");
}

TEST(FieldStream, TextHoldingNulIsCutThereAndTheRestIsTheNextField) {
  TFieldStream s;
  // The length 5 keeps the inner NUL in the argument. The stream then holds "ab", NUL, "cd", NUL,
  // which reads as two fields and leaves nothing for a third.
  s.WriteText(std::string("ab\0cd", 5));
  s.SetPosition(0);
  std::string a, b;
  EXPECT_TRUE(s.ReadText(a));
  EXPECT_TRUE(s.ReadText(b));
  EXPECT_EQ(a, "ab");
  EXPECT_EQ(b, "cd");
  EXPECT_FALSE(s.ReadText(a));
}

TEST(FieldStream, TextWithoutNulRunsToTheEnd) {
  auto s = StreamOf("abc");
  std::string t;
  EXPECT_TRUE(s.ReadText(t));
  EXPECT_EQ(t, "abc");
  // No terminator was there to skip, so the position stops at the data size, 3.
  EXPECT_EQ(s.Position(), 3);
}

TEST(FieldStream, RawTextBytesAreNotConverted) {
  TFieldStream s;
  // E5 A6 is not valid UTF-8, so a conversion on either way would alter it.
  s.WriteTextBytes("\xE5\xA6");
  s.SetPosition(0);
  std::string raw;
  EXPECT_TRUE(s.ReadTextBytes(raw));
  EXPECT_EQ(raw, "\xE5\xA6");
}

TEST(FieldStream, ScalarReadsAtTheEndFailAndKeepPositionAndValue) {
  auto s = StreamOf(Bytes({1, 2, 3}));
  s.SetPosition(1);
  std::int32_t i32 = 77;
  std::int64_t i64 = 77;
  double d = 7.5;
  std::int16_t i16 = 0;
  // From position 1 only two bytes remain, too few for 4 or 8. A failed read must not consume
  // them, or the two-byte read below would fail as well.
  EXPECT_FALSE(s.ReadInt32(i32));
  EXPECT_FALSE(s.ReadInt64(i64));
  EXPECT_FALSE(s.ReadDouble(d));
  EXPECT_EQ(i32, 77);
  EXPECT_EQ(i64, 77);
  EXPECT_EQ(d, 7.5);
  EXPECT_EQ(s.Position(), 1);
  EXPECT_TRUE(s.ReadInt16(i16));
  std::uint8_t b = 9;
  EXPECT_FALSE(s.ReadByte(b));
  EXPECT_EQ(b, 9);
}

TEST(FieldStream, LongTexts) {
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    std::string text;
  };
  // A long text is its length in decimal digits, a NUL, then that many bytes. In the second case 7
  // covers a, NUL, b, CR, LF, c and the first letter of "tail", so the result ends in "t".
  // Explicit string lengths keep the inner NULs.
  const Case cases[] = {
      {"zero length", std::string("0\0", 2), true, ""},
      {"NUL and line breaks inside", std::string("7\0a\0b\r\nc", 8) + "tail", true, std::string("a\0b\r\nc", 6) + "t"},
      {"converted from Windows-1252", std::string("2\0\xE6\xA6", 4), true, "æ¦"},
      {"not a number", std::string("1x\0abc", 6), false, ""},
      {"empty length", std::string("\0abc", 4), false, ""},
      {"negative", std::string("-1\0abc", 6), false, ""},
      {"beyond 64 bits", std::string("99999999999999999999\0abc", 24), false, ""},
      {"longer than the data", std::string("5\0abc", 5), false, ""},
      {"nothing at all", std::string(), false, ""},
  };
  for (const auto& c : cases) {
    auto s = StreamOf(c.bytes);
    // Failing cases expect "", so the old content must be cleared on failure too.
    std::string t = "junk";
    EXPECT_EQ(s.ReadLongText(t), c.ok) << c.name;
    EXPECT_EQ(t, c.text) << c.name;
  }
}

TEST(FieldStream, LongTextLeavesTheFollowingFieldsReadable) {
  TFieldStream s;
  s.WriteTextBytes("3");
  // The block adds the three bytes without a terminator, so the integer starts right after "z"; a
  // reader that skipped one byte more would get a wrong 42.
  s.WriteBlock("xyz", 3);
  s.WriteInt32(42);
  s.SetPosition(0);
  std::string t;
  std::int32_t v = 0;
  EXPECT_TRUE(s.ReadLongText(t));
  EXPECT_EQ(t, "xyz");
  EXPECT_TRUE(s.ReadInt32(v));
  EXPECT_EQ(v, 42);
}

TEST(FieldStream, ShortBlockReadsNothingAndLeavesTheTarget) {
  auto s = StreamOf("abcdef");
  s.SetPosition(2);
  char target[8] = "1234567";
  // Four bytes remain after position 2. Asking for five is refused as a whole, with no partial
  // copy.
  EXPECT_FALSE(s.ReadBlock(target, 5));
  EXPECT_STREQ(target, "1234567");
  EXPECT_EQ(s.Position(), 2);
  EXPECT_TRUE(s.ReadBlock(target, 4));
  EXPECT_EQ(std::string(target, 4), "cdef");
  EXPECT_EQ(s.Position(), 6);
  // Zero bytes can be read even at the end, while a negative count or a null target is refused.
  EXPECT_TRUE(s.ReadBlock(target, 0));
  EXPECT_FALSE(s.ReadBlock(target, -1));
  EXPECT_FALSE(s.ReadBlock(nullptr, 1));
}

TEST(FieldStream, BlocksAndWritesAtThePositionOverwriteThenGrow) {
  TFieldStream s;
  EXPECT_TRUE(s.WriteBlock("abcdef", 6));
  EXPECT_TRUE(s.WriteBlock(nullptr, 0));
  EXPECT_FALSE(s.WriteBlock(nullptr, 3));
  EXPECT_FALSE(s.WriteBlock("x", -1));
  s.SetPosition(4);
  // Little-endian, this value is the characters "1234". Written at 4 it replaces "ef" and grows
  // the stream from 6 to 8 bytes.
  EXPECT_TRUE(s.WriteInt32(0x34333231));
  EXPECT_EQ(s.Bytes(), "abcd1234");
  // Positions past the end are pulled back to the size, here 8; shrinking to 2 then moves the
  // position along with the end.
  s.SetPosition(100);
  EXPECT_EQ(s.Position(), 8);
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(s.Bytes(), "ab");
}
