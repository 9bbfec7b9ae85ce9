#pragma once
// Conversions between numbers and texts, and small arithmetic helpers.
//
// Numbers typed by users may use ',' or '.' as decimal separator and may
// carry blanks, units or the dash placeholder "---" that lists show where
// there is no value; the parsers accept all of these. Routines that speak of
// "the system decimal separator" read SystemFormat().DecimalSeparator.
// Texts are UTF-8; lengths and widths count characters.

#include <cstdint>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------
// Integer to text (decimal, no grouping)

// Minus sign when negative, no padding: -12 -> "-12", 0 -> "0".
std::string IntText(std::int32_t Value);
// As IntText, but the empty text for 0.
std::string IntTextOrBlank(std::int32_t Value);
std::string WordText(std::uint16_t Value);
std::string ByteText(std::uint8_t Value);
std::string CardinalText(std::uint32_t Value);
// The same text as CardinalText (formatted right-aligned, leading blanks
// removed).
std::string CardinalTextTrimmed(std::uint32_t Value);
// Decimal text of a 64-bit value without leading blanks.
std::string Int64PaddedText(std::int64_t Value);
// IntText(Value) left-padded with '0' to Width characters (PadZeros).
std::string IntZeroPad(std::int32_t Width, std::int32_t Value);
// At least 3 digits, left-padded with '0': 7 -> "007"; 1234 stays.
std::string ZeroPad3(std::int32_t Value);

// ---------------------------------------------------------------------------
// Padding

// '0' characters in front until the text has Width characters; a Width above
// 10,239 adds nothing; a longer text is never cut.
std::string PadZeros(std::int32_t Width, std::string_view Text);
// The same with any character.
std::string PadLeftChar(std::int32_t Width, char32_t Ch, std::string_view Text);
// Count copies of Ch; 0 gives the empty text.
std::string RepeatChar(std::uint16_t Count, char32_t Ch);

// ---------------------------------------------------------------------------
// Floating value to text

// Fixed notation with exactly Decimals digits after the system decimal
// separator (a negative Decimals counts as 0), correctly rounded, no
// grouping. With decimals an exact half goes away from zero (0.125 ->
// "0.13", -0.125 -> "-0.13"); to a whole number it goes to the even
// neighbour (2.5 -> "2"). Never more than 15 significant digits: digits beyond the 15th
// show as 0. The empty text when the value cannot be formatted (not a
// number, infinite).
std::string FloatText(std::int32_t Decimals, double Value);
// FloatText, then StripDecimalZeros: FloatShortText(2, 3.0) -> "3".
std::string FloatShortText(std::int32_t Decimals, double Value);
// Only when the text holds ',' or '.': trailing '0' characters are removed
// (never the first character), then a trailing ',' or '.'.
// "1.500" -> "1.5", "2,00" -> "2", "0.0" -> "0", "100" unchanged.
std::string StripDecimalZeros(std::string_view Text);
// FloatText with its first ',' (or, when there is none, its first '.')
// replaced by SepChar.
std::string FloatTextSep(std::int32_t Decimals, char32_t SepChar, double Value);
// FloatTextSep, then StripDecimalZeros; a blank SepChar (code 32 or less)
// means the system decimal separator.
std::string FloatShortTextSep(std::int32_t Decimals, char32_t SepChar, double Value);
// The first ',' (else the first '.') replaced by the system decimal
// separator.
std::string LocalDecimalSep(std::string_view Text);
// Number of characters after the first ',' (else after the first '.'); 0
// when there is neither.
std::int32_t DecimalCount(std::string_view Text);
// A blank before every third digit of the integer part, counted from its
// last digit: "-1234" -> "-1 234", "1234567.89" -> "1 234 567.89".
// Trailing blanks and control characters are removed first.
std::string GroupThousands(std::string_view Text);
// GroupThousands(FloatText(Decimals, Value)).
std::string FloatGroupedText(std::int32_t Decimals, double Value);
// GroupThousands(StripDecimalZeros(FloatText(Decimals, Value))).
std::string FloatGroupedShortText(std::int32_t Decimals, double Value);
// Value rounded to Decimals by formatting with FloatText and parsing back
// with ParseFloatText (0 when that fails).
double RoundViaText(std::int32_t Decimals, double Value);
// Part as a percentage of Whole: "0" when |Part| < 0.01; "----" when
// |Whole| < 0.01; else with 1 decimal up to 99.9 and 0 decimals above.
std::string PercentText(double Part, double Whole);

// ---------------------------------------------------------------------------
// Text to number

// Keeps only digits and ',' '-' '.'; then every '.' becomes ',' when the
// system decimal separator is ',', every ',' becomes '.' when it is '.'.
std::string CleanNumberText(std::string_view Text);
// Keeps only digits and '-'.
std::string KeepIntChars(std::string_view Text);
// A blank text, an empty cleaned text or the dash placeholder ("---" and
// more) give 0 and true. Otherwise the cleaned text (CleanNumberText) must
// be one decimal number: true and its value, or false and 0 ("1.2.3",
// "5-"). "1 234,50 kr" gives 1234.5.
bool ParseFloatText(std::string_view Text, double& Value);
// ParseFloatText, then RoundHalfUp; false and 0 on failure or when the value
// does not fit in 32 bits. "2,5" -> 3, "-2,5" -> -3.
bool ParseIntText(std::string_view Text, std::int32_t& Value);
// KeepIntChars, then a strict decimal conversion: false when the cleaned
// text is not a whole number (the empty text included); values that do not
// fit are cut to the width (their low bits kept). On false the value is 0.
bool ParseByteText(std::string_view Text, std::uint8_t& Value);
bool ParseWordText(std::string_view Text, std::uint16_t& Value);
bool ParseInt64Text(std::string_view Text, std::int64_t& Value);
// After removing blanks and control characters: true when only digits, ','
// and '.' remain. The empty text counts as a number; a '-' does not.
bool IsNumberText(std::string_view Text);
// True when any character is a digit.
bool HasDigit(std::string_view Text);

// ---------------------------------------------------------------------------
// Arithmetic

// The nearest integer, halves away from zero: 2.5 -> 3, 2.4 -> 2,
// -2.5 -> -3, -2.7 -> -3. Values outside 32 bits are clamped.
std::int32_t RoundHalfUp(double Value);
// The smallest integer not below Value: 2.1 -> 3, -2.5 -> -2 (clamped to 32
// bits).
std::int32_t RoundUpInt(double Value);
// 0 when Numerator is 0 or |Denominator| < 1e-10; else the quotient.
double SafeDivide(double Numerator, double Denominator);
// 1 for Value >= 0, else -1.
std::int32_t SignOf(double Value);
// 0 when |Part| < 0.01; 999 * SignOf(Whole) when |Whole| < 0.01; else
// Part / Whole * 100.
double PercentOf(double Part, double Whole);
double FloatMax(double A, double B);
std::int32_t IntMax(std::int32_t A, std::int32_t B);
std::int32_t IntMin(std::int32_t A, std::int32_t B);
// Test or set bit (Bit mod 32) of a 32-bit value.
bool BitIsSet(std::uint32_t Value, std::int32_t Bit);
std::uint32_t WithBitSet(std::uint32_t Value, std::int32_t Bit);
// A number sent to the server as two 32-bit integers: Whole = the value
// truncated toward zero, Fraction = the fractional part * 100,000 rounded
// (halves to even). JoinDecimal5 gives the value back:
// Whole + Fraction / 100,000.
void SplitDecimal5(double Value, std::int32_t& Whole, std::int32_t& Fraction);
double JoinDecimal5(std::int32_t Whole, std::int32_t Fraction);
