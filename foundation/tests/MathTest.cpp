/*
 * Checks the routines that turn numbers into text and back, and the rounding, percent, bit and
 * splitting helpers beside them. Text with a decimal separator depends on a system-wide setting,
 * so tests that need a certain separator hold a FixedFormat object for the length of a block.
 * Larger sets of cases stand in tables that one loop runs through, naming the input when a case
 * fails. Parsing tests start their output variable at an odd value, which shows that a failed
 * parse writes 0 and does not leave the variable alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/lib/MyMath.h"
#include "testsupport/TestSupport.h"

using testsupport::FixedFormat;

TEST(IntText, IntegersAsPlainDecimalText) {
  EXPECT_EQ(IntText(0), "0");
  EXPECT_EQ(IntText(-12), "-12");
  // The smallest value has no positive counterpart in 32 bits, so a conversion that first drops
  // the sign would overflow here.
  EXPECT_EQ(IntText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(IntTextOrBlank(0), "");
  EXPECT_EQ(IntTextOrBlank(-3), "-3");
  EXPECT_EQ(WordText(65535), "65535");
  EXPECT_EQ(ByteText(255), "255");
  EXPECT_EQ(CardinalText(4294967295u), "4294967295");
  EXPECT_EQ(CardinalTextTrimmed(42), "42");
  // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal.
  EXPECT_EQ(Int64PaddedText(-9223372036854775807LL - 1), "-9223372036854775808");
}

TEST(IntText, ZeroPadding) {
  EXPECT_EQ(ZeroPad3(7), "007");
  EXPECT_EQ(ZeroPad3(1234), "1234");
  EXPECT_EQ(ZeroPad3(0), "000");
  EXPECT_EQ(IntZeroPad(6, 42), "000042");
  // The width is a minimum: a longer number comes back whole.
  EXPECT_EQ(IntZeroPad(2, 12345), "12345");
  // The sign stays in front of the zeros.
  EXPECT_EQ(IntZeroPad(4, -5), "-005");
  // ZeroPad3 counts three digits and puts the sign in addition, giving four characters. IntZeroPad
  // above counts the sign within its width of 4.
  EXPECT_EQ(ZeroPad3(-7), "-007");
}

TEST(PadZeros, PadsToWidthAndNeverCuts) {
  EXPECT_EQ(PadZeros(5, "12"), "00012");
  EXPECT_EQ(PadZeros(5, "123456"), "123456");
  // A width of zero or less leaves the text as it is. So does 10240, while 10239 is still filled.
  EXPECT_EQ(PadZeros(0, "1"), "1");
  EXPECT_EQ(PadZeros(-3, "1"), "1");
  EXPECT_EQ(PadZeros(10239, "").size(), 10239u);
  EXPECT_EQ(PadZeros(10240, "1"), "1");
  // Width counts characters.
  EXPECT_EQ(PadLeftChar(5, U' ', "Ærø"), "  Ærø");
  EXPECT_EQ(PadLeftChar(4, U'¦', "ab"), "¦¦ab");
  EXPECT_EQ(RepeatChar(3, U'-'), "---");
  EXPECT_EQ(RepeatChar(2, U'ø'), "øø");
  EXPECT_EQ(RepeatChar(0, U'x'), "");
}

TEST(FloatText, FixedDecimalsWithTheSystemSeparator) {
  {
    // Each format object has its own block, so the first is gone before the next one sets its
    // separator.
    FixedFormat f(',');
    EXPECT_EQ(FloatText(2, 3.14159), "3,14");
    EXPECT_EQ(FloatText(0, 1234.6), "1235");
    EXPECT_EQ(FloatText(3, -1234.5), "-1234,500");
    EXPECT_EQ(FloatText(2, 1e9), "1000000000,00");
  }
  {
    FixedFormat f('.');
    EXPECT_EQ(FloatText(2, 3.14159), "3.14");
    EXPECT_EQ(FloatText(1, 0.25), "0.3");  // an exact half goes away from zero
    EXPECT_EQ(FloatText(-2, 7.6), "8");    // negative decimals count as none
  }
}

TEST(FloatText, RoundsTheExactBinaryValueCorrectly) {
  FixedFormat f('.');
  // 2.675 and 1.005 are stored just below the half: a formatter that adds
  // half a unit would show 2.68 and 1.01.
  EXPECT_EQ(FloatText(2, 2.675), "2.67");
  EXPECT_EQ(FloatText(2, 1.005), "1.00");
  // Just above the half the value goes up for that reason alone, whatever rule holds for exact
  // halves.
  EXPECT_EQ(FloatText(2, 0.125000000001), "0.13");
  EXPECT_EQ(FloatText(2, 0.1 + 0.2), "0.30");
}

TEST(FloatText, AnExactHalfGoesAwayFromZeroInTheDecimals) {
  // Halves the double holds exactly round as amounts are rounded to øre in
  // accounting; the even neighbour would show 254.62 for 254.625. A whole
  // number keeps the even neighbour.
  FixedFormat f('.');
  // 254.625 is 254 and five eighths, which a double holds exactly, so it lies precisely between
  // 254.62 and 254.63 and the rule for halves decides. Without decimals 2.5 goes to 2 and -3.5 to
  // -4, the even numbers.
  const struct {
    int Decimals;
    double Value;
    const char* Text;
  } cases[] = {
      {2, 254.625, "254.63"},    {2, 1952.125, "1952.13"}, {2, -254.625, "-254.63"},
      {2, 0.125, "0.13"},        {2, 0.375, "0.38"},       {2, -0.125, "-0.13"},
      {1, 0.25, "0.3"},          {3, 1.0625, "1.063"},     {2, 1234567890.125, "1234567890.13"},
      // To a whole number: the even neighbour.
      {0, 0.5, "0"},             {0, 2.5, "2"},            {0, -3.5, "-4"},
      // Not halves: the nearest as before.
      {2, 254.624, "254.62"},    {2, 254.626, "254.63"},   {0, 3.5000001, "4"},
      {2, 2.675, "2.67"},        {2, 0.12, "0.12"},        {1, -0.04, "0.0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatText(c.Decimals, c.Value), c.Text) << c.Decimals << " " << c.Value;
  // Grouping and rounding through text build on the same rule, so they must agree with FloatText
  // on halves.
  EXPECT_EQ(FloatGroupedText(2, 1952.125), "1 952.13");
  EXPECT_DOUBLE_EQ(RoundViaText(2, 254.625), 254.63);
}

TEST(FloatText, NeverMoreThanFifteenSignificantDigits) {
  FixedFormat f(',');
  EXPECT_EQ(FloatText(20, 0.1), "0,10000000000000000000");
  // The sum is stored as about 0.30000000000000004. Seventeen decimals would show the 4, but the
  // digits stop after the fifteenth and zeros fill the rest.
  EXPECT_EQ(FloatText(17, 0.1 + 0.2), "0,30000000000000000");
  EXPECT_EQ(FloatText(2, 123456789012345.678), "123456789012346,00");
  EXPECT_EQ(FloatText(3, 1e20), "100000000000000000000,000");
  // The limit holds for the integer part too: 123456789012345|67890 rounds up to 123456789012346,
  // and five zeros keep the magnitude.
  EXPECT_EQ(FloatText(0, 12345678901234567890.0), "12345678901234600000");
  EXPECT_EQ(FloatText(15, 1.0 / 3.0), "0,333333333333333");
  // Zeros in front of the first other digit do not count towards the fifteen.
  EXPECT_EQ(FloatText(18, 0.001234567890123456789), "0,001234567890123460");
  // Rounding at the fifteenth digit carries into a new leading digit.
  EXPECT_EQ(FloatText(2, 99999999999999.996), "100000000000000,00");
  EXPECT_EQ(FloatText(16, -2.0 / 3.0), "-0,6666666666666670");
}

TEST(FloatText, ZeroAndFailures) {
  FixedFormat f(',');
  EXPECT_EQ(FloatText(2, 0.0), "0,00");
  EXPECT_EQ(FloatText(1, -0.0), "0,0");
  EXPECT_EQ(FloatText(1, -0.04), "0,0");  // rounds to zero: no minus sign
  // Values without a decimal form give an empty text, and so does an absurd number of decimals.
  EXPECT_EQ(FloatText(2, std::nan("")), "");
  EXPECT_EQ(FloatText(2, std::numeric_limits<double>::infinity()), "");
  EXPECT_EQ(FloatText(100000, 1.0), "");
}

TEST(FloatText, ShortAndSeparatorVariants) {
  {
    FixedFormat f(',');
    EXPECT_EQ(FloatShortText(2, 3.0), "3");
    EXPECT_EQ(FloatShortText(3, 2.5), "2,5");
    // Only zeros behind a separator are dropped: "100,00" becomes "100" and not "1".
    EXPECT_EQ(FloatShortText(2, 100.0), "100");
    EXPECT_EQ(FloatTextSep(2, U'.', 3.14159), "3.14");
    EXPECT_EQ(FloatTextSep(0, U'.', 3.6), "4");
    EXPECT_EQ(FloatShortTextSep(3, U'.', 2.5), "2.5");
    // A blank as separator means the system's own. So does 0 in the block below.
    EXPECT_EQ(FloatShortTextSep(3, U' ', 2.5), "2,5");
    EXPECT_EQ(LocalDecimalSep("1.5"), "1,5");
    EXPECT_EQ(LocalDecimalSep("1,5"), "1,5");
    EXPECT_EQ(LocalDecimalSep(""), "");
  }
  {
    FixedFormat f('.');
    EXPECT_EQ(FloatShortText(3, 0.125), "0.125");
    EXPECT_EQ(FloatShortTextSep(2, U',', 2.50), "2,5");
    EXPECT_EQ(FloatShortTextSep(2, 0, 2.50), "2.5");
    EXPECT_EQ(LocalDecimalSep("1,5"), "1.5");
    // Each separator is replaced, without regard to grouping, so the result can hold two of them.
    EXPECT_EQ(LocalDecimalSep("1,000.5"), "1.000.5");
  }
}

TEST(StripDecimalZeros, RemovesZerosAfterASeparatorOnly) {
  // Without a separator the zeros belong to the number, so "100" stays. A separator left with
  // nothing behind it goes too, as in "0,".
  const struct { const char* in; const char* out; } cases[] = {
      {"1.500", "1.5"}, {"2,00", "2"}, {"0.0", "0"}, {"100", "100"},
      {"10.10", "10.1"}, {"-3,000", "-3"}, {"", ""}, {"0,", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripDecimalZeros(c.in), c.out) << c.in;
}

TEST(DecimalCount, CountsCharactersAfterTheFirstSeparator) {
  EXPECT_EQ(DecimalCount("1,25"), 2);
  EXPECT_EQ(DecimalCount("1.250"), 3);
  EXPECT_EQ(DecimalCount("12"), 0);
  EXPECT_EQ(DecimalCount("1.000,5"), 1);  // a ',' wins over an earlier '.'
  // Everything behind the comma counts, blank and letters included, and the two-byte letter counts
  // once: "5 øre" is 5.
  EXPECT_EQ(DecimalCount("1,5 øre"), 5);
}

TEST(GroupThousands, BlankBeforeEveryThirdDigitOfTheIntegerPart) {
  // The sign is no digit, so "-123" gets no blank behind it. Decimals stay ungrouped, and blanks
  // and line breaks at the end are cut off.
  const struct { const char* in; const char* out; } cases[] = {
      {"-1234", "-1 234"},
      {"1234567.89", "1 234 567.89"},
      {"1234567,89", "1 234 567,89"},
      {"123", "123"},
      {"-123", "-123"},
      {"123456", "123 456"},
      {"1234  \r\n", "1 234"},
      {"0.123456", "0.123456"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupThousands(c.in), c.out) << c.in;
  FixedFormat f(',');
  EXPECT_EQ(FloatGroupedText(2, 1234567.891), "1 234 567,89");
  EXPECT_EQ(FloatGroupedShortText(2, 1234.5), "1 234,5");
  EXPECT_EQ(FloatGroupedShortText(2, -1234567.0), "-1 234 567");
}

TEST(RoundViaText, RoundsThroughTheTextUnderEitherSeparator) {
  // The value goes out as text and is read back, so writing and reading must use the same
  // separator. Both settings are tried for that reason.
  for (char sep : {',', '.'}) {
    FixedFormat f(sep);
    EXPECT_DOUBLE_EQ(RoundViaText(1, 2.26), 2.3) << sep;
    EXPECT_DOUBLE_EQ(RoundViaText(0, -7.6), -8.0) << sep;
    EXPECT_DOUBLE_EQ(RoundViaText(2, 1234.5678), 1234.57) << sep;
  }
}

TEST(PercentText, ShowsPartOfWhole) {
  FixedFormat f(',');
  // A part close to zero is tested before the whole, so 0.001 of 0 gives "0" and not the dashes.
  EXPECT_EQ(PercentText(5, 0), "----");
  EXPECT_EQ(PercentText(0.001, 10), "0");
  EXPECT_EQ(PercentText(0.001, 0), "0");
  EXPECT_EQ(PercentText(150, 100), "150");
  EXPECT_EQ(PercentText(1, 3), "33,3");
  EXPECT_EQ(PercentText(999, 1000), "99,9");
  // 99.95 already shows as "100" without a decimal. Below that one decimal is shown, as in "99,9".
  EXPECT_EQ(PercentText(9995, 10000), "100");
  EXPECT_EQ(PercentText(-1, 4), "-25,0");
}

TEST(CleanNumberText, KeepsNumberCharactersInTheSystemForm) {
  {
    FixedFormat f(',');
    EXPECT_EQ(CleanNumberText("1 234,50 kr"), "1234,50");
    // The filter drops foreign characters and unifies separators but does not check the result, so
    // text that is no number can come out.
    EXPECT_EQ(CleanNumberText("a-1.2,3"), "-1,2,3");
  }
  {
    FixedFormat f('.');
    EXPECT_EQ(CleanNumberText("1 234,50 kr"), "1234.50");
  }
  // Without separators "-12,5" becomes -125, ten times the value. The routine suits whole numbers
  // only.
  EXPECT_EQ(KeepIntChars(" -12,5 kg"), "-125");
}

TEST(ParseFloatText, AcceptsEitherSeparatorUnitsAndPlaceholders) {
  // Empty text, a unit alone and a row of three or more dashes stand for no value and read as 0
  // with success. One or two dashes fail, as do a second separator and a minus behind a digit.
  const struct { const char* in; bool ok; double value; } cases[] = {
      {"", true, 0},          {"   \t", true, 0},   {"---", true, 0},
      {"------", true, 0},    {"kr", true, 0},       {"1.5", true, 1.5},
      {"1,5", true, 1.5},     {"-2,5", true, -2.5},  {"1 234,50 kr", true, 1234.5},
      {".5", true, 0.5},      {"7.", true, 7},       {"0", true, 0},
      {"1.2.3", false, 0},    {"1,2.3", false, 0},   {"5-", false, 0},
      {"--", false, 0},       {"-", false, 0},       {"1-2", false, 0},
  };
  for (char sep : {',', '.'}) {
    FixedFormat f(sep);
    for (const auto& c : cases) {
      double v = 99;
      EXPECT_EQ(ParseFloatText(c.in, v), c.ok) << "[" << c.in << "] sep " << sep;
      EXPECT_DOUBLE_EQ(v, c.value) << "[" << c.in << "] sep " << sep;
    }
  }
}

TEST(ParseIntText, RoundsHalvesAwayFromZero) {
  // The range is checked after rounding: 2147483647,5 would become 2147483648, so it fails
  // although its whole part fits.
  const struct { const char* in; bool ok; std::int32_t value; } cases[] = {
      {"2,5", true, 3},    {"2.4", true, 2},    {"-2,5", true, -3}, {"-2,4", true, -2},
      {"-2.7", true, -3},  {"12 stk", true, 12}, {"", true, 0},     {"1.2.3", false, 0},
      {"2147483647", true, 2147483647},           {"-2147483648", true, -2147483648LL},
      {"2147483647,5", false, 0},                 {"3000000000", false, 0},
  };
  for (char sep : {',', '.'}) {
    FixedFormat f(sep);
    for (const auto& c : cases) {
      std::int32_t v = 99;
      EXPECT_EQ(ParseIntText(c.in, v), c.ok) << "[" << c.in << "] sep " << sep;
      EXPECT_EQ(v, c.value) << "[" << c.in << "] sep " << sep;
    }
  }
}

TEST(ParseWordText, StrictWholeNumbersCutToTheirWidth) {
  std::uint16_t w = 7;
  EXPECT_FALSE(ParseWordText("abc", w));
  EXPECT_EQ(w, 0);
  EXPECT_FALSE(ParseWordText("", w));
  EXPECT_FALSE(ParseWordText("1-2", w));
  EXPECT_FALSE(ParseWordText("-", w));
  EXPECT_TRUE(ParseWordText("12 kg", w));
  EXPECT_EQ(w, 12);
  // The number is read in full and then cut to 16 bits, with success: 65536 leaves 0 and -1 leaves
  // 65535. The byte version below turns 300 into 300 - 256 = 44.
  EXPECT_TRUE(ParseWordText("65536", w));
  EXPECT_EQ(w, 0);
  EXPECT_TRUE(ParseWordText("-1", w));
  EXPECT_EQ(w, 65535);

  std::uint8_t b = 0;
  EXPECT_TRUE(ParseByteText("255", b));
  EXPECT_EQ(b, 255);
  EXPECT_TRUE(ParseByteText("300", b));
  EXPECT_EQ(b, 44);
  EXPECT_TRUE(ParseByteText("1,5", b));  // "15" once the comma is gone
  EXPECT_EQ(b, 15);

  std::int64_t l = 0;
  EXPECT_TRUE(ParseInt64Text("9223372036854775807", l));
  EXPECT_EQ(l, 9223372036854775807LL);
  EXPECT_TRUE(ParseInt64Text("-40 000 000 000", l));
  EXPECT_EQ(l, -40000000000LL);
  // Beyond 64 bits nothing is cut; the parse fails and gives 0.
  EXPECT_FALSE(ParseInt64Text("99999999999999999999", l));
  EXPECT_EQ(l, 0);
}

TEST(IsNumberText, DigitsAndSeparatorsOnly) {
  EXPECT_TRUE(IsNumberText(""));
  // Blanks and tabs are allowed and an empty text passes, but a minus does not. This is therefore
  // no test of whether ParseFloatText would succeed.
  EXPECT_TRUE(IsNumberText(" 1 234,5\t"));
  EXPECT_TRUE(IsNumberText("1.5"));
  EXPECT_FALSE(IsNumberText("-5"));
  EXPECT_FALSE(IsNumberText("1a"));
  EXPECT_TRUE(HasDigit("abc7"));
  EXPECT_FALSE(HasDigit("abc"));
  EXPECT_FALSE(HasDigit(""));
}

TEST(RoundHalfUp, HalvesGoAwayFromZeroOnBothSides) {
  // 0.49999999999999994 is the double just below a half. Adding 0.5 to it gives exactly 1.0, so a
  // plain add-and-cut would answer 1. Values outside 32 bits stop at the nearest limit.
  const struct { double in; std::int32_t out; } cases[] = {
      {2.5, 3},   {2.4, 2},   {2.7, 3},   {0.5, 1},   {0.0, 0},
      {-2.5, -3}, {-2.4, -2}, {-2.7, -3}, {-0.5, -1}, {-0.4, 0},
      {0.49999999999999994, 0}, {-0.49999999999999994, 0},
      {1e12, 2147483647},        {-1e12, -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfUp(c.in), c.out) << c.in;
  EXPECT_EQ(RoundHalfUp(std::nan("")), 0);
}

TEST(RoundUpInt, SmallestIntegerNotBelow) {
  EXPECT_EQ(RoundUpInt(2.1), 3);
  EXPECT_EQ(RoundUpInt(3.0), 3);
  // Rounding goes towards plus infinity, so negative values move closer to zero.
  EXPECT_EQ(RoundUpInt(-2.5), -2);
  EXPECT_EQ(RoundUpInt(-0.1), 0);
}

TEST(SafeDivide, ZeroForZeroNumeratorOrTinyDivisor) {
  EXPECT_EQ(SafeDivide(0, 0), 0);
  // Divisors this close to zero count as zero on either side, while 1e-9 below is still divided
  // by.
  EXPECT_EQ(SafeDivide(5, 1e-11), 0);
  EXPECT_EQ(SafeDivide(5, -1e-11), 0);
  EXPECT_DOUBLE_EQ(SafeDivide(5, 2), 2.5);
  EXPECT_DOUBLE_EQ(SafeDivide(-5, 1e-9), -5e9);
}

TEST(PercentOf, SignedLimits) {
  EXPECT_EQ(SignOf(0), 1);
  EXPECT_EQ(SignOf(-0.1), -1);
  EXPECT_EQ(PercentOf(0.001, 5), 0);
  // A whole at or near zero gives 999 with the sign of the whole. A part near zero is 0 before
  // that.
  EXPECT_EQ(PercentOf(5, 0), 999);
  EXPECT_EQ(PercentOf(5, -0.001), -999);
  EXPECT_DOUBLE_EQ(PercentOf(1, 4), 25);
}

TEST(BitIsSet, BitNumbersWrapAtThirtyTwo) {
  EXPECT_TRUE(BitIsSet(0b100, 2));
  EXPECT_FALSE(BitIsSet(0b100, 1));
  // Only the remainder by 32 counts: 33 means bit 1, 32 means bit 0 and -1 means bit 31.
  EXPECT_TRUE(BitIsSet(0b10, 33));
  EXPECT_EQ(WithBitSet(0, 31), 0x80000000u);
  EXPECT_EQ(WithBitSet(1, 32), 1u);
  EXPECT_EQ(WithBitSet(0, -1), 0x80000000u);
  EXPECT_EQ(IntMax(-3, 2), 2);
  EXPECT_EQ(IntMin(-3, 2), -3);
  EXPECT_EQ(FloatMax(-1.5, -2.5), -1.5);
}

TEST(SplitDecimal5, TwoIntegersCarryFiveDecimals) {
  // The fraction is the first five decimals as an integer, and both parts carry the sign: -1.5 is
  // -1 and -50000. When the fraction rounds up to a full unit it carries, so 2.999999999 gives 3
  // and 0.
  const struct { double in; std::int32_t whole; std::int32_t fraction; } cases[] = {
      {12.34567, 12, 34567}, {-1.5, -1, -50000}, {0.000012, 0, 1},
      {2.999999999, 3, 0},   {-2.999999999, -3, 0}, {7.0, 7, 0},
  };
  for (const auto& c : cases) {
    std::int32_t w = -99, fr = -99;
    SplitDecimal5(c.in, w, fr);
    EXPECT_EQ(w, c.whole) << c.in;
    EXPECT_EQ(fr, c.fraction) << c.in;
    // Half a unit of the fifth decimal is the most that rounding can take away.
    EXPECT_NEAR(JoinDecimal5(w, fr), c.in, 5e-6) << c.in;
  }
  EXPECT_DOUBLE_EQ(JoinDecimal5(3, 25000), 3.25);
}
