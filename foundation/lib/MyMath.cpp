#include "foundation/lib/MyMath.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/SystemFormat.h"

namespace {

// Longest width that the padding routines fill up to.
constexpr std::int32_t MaxPadWidth = 10239;
// Most digits FloatText shows after the separator; more counts as a
// formatting failure.
constexpr std::int32_t MaxDecimals = 1000;
// Most significant digits FloatText shows.
constexpr int SignificantDigits = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::int32_t ClampToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// Pads Text on the left with Pad until it has Width characters, keeping a
// leading minus sign in front of the padding.
std::string PadNumber(std::int32_t width, std::string text) {
  if (width > MaxPadWidth || static_cast<std::int64_t>(text.size()) >= width) return text;
  const std::size_t fill = static_cast<std::size_t>(width) - text.size();
  const std::size_t at = (!text.empty() && text[0] == '-') ? 1 : 0;
  text.insert(at, fill, '0');
  return text;
}

std::string Utf8Of(char32_t ch) {
  std::string s;
  AppendUtf8(s, ch);
  return s;
}

// The first ',' of a text, else its first '.'; npos when there is neither.
std::size_t FindDecimalMark(std::string_view text) {
  const std::size_t comma = text.find(',');
  return comma != std::string_view::npos ? comma : text.find('.');
}

// Whether a finite value lies exactly half way between two neighbours of
// Decimals decimals (254.625 at 2 decimals, 0.5 at none): the value times
// 10^(Decimals + 1) is then an exact whole number ending in 5.
bool IsExactHalf(std::int32_t decimals, double value) {
  if (decimals < 0 || decimals + 1 > 22) return false;  // 10^22 is the last exact power
  double scale = 1;
  for (std::int32_t i = 0; i <= decimals; ++i) scale *= 10;
  const double scaled = value * scale;
  if (!std::isfinite(scaled) || std::fma(value, scale, -scaled) != 0) return false;
  return scaled == std::trunc(scaled) && std::fmod(std::fabs(scaled), 10.0) == 5.0;
}

// The fixed-notation text of a finite value with Decimals decimals and at
// most 15 significant digits, with '.' as separator.
std::string FixedText(std::int32_t decimals, double value) {
  // The value correctly rounded to 15 significant digits tells where its
  // leading digit lies.
  char sci[64];
  const auto s = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific,
                               SignificantDigits - 1);
  if (s.ec != std::errc()) return {};
  const std::string_view sciText(sci, static_cast<std::size_t>(s.ptr - sci));
  const std::size_t ePos = sciText.find('e');
  if (ePos == std::string_view::npos) return {};
  int exponent = 0;
  if (std::from_chars(sciText.data() + ePos + 1 + (sciText[ePos + 1] == '+' ? 1 : 0),
                      sciText.data() + sciText.size(), exponent)
          .ec != std::errc())
    return {};

  std::string out;
  if (exponent + 1 + decimals <= SignificantDigits) {
    // Rounding to Decimals keeps within 15 significant digits: one correct
    // rounding of the exact value. With decimals an exact half goes away
    // from zero, as amounts are rounded to øre in accounting (254.625 shows
    // 254.63), not to the even digit: the next value away from zero rounds
    // that way. A whole number keeps the even neighbour for a half, the
    // rounding of whole numbers throughout.
    if (decimals > 0 && IsExactHalf(decimals, value))
      value = std::nextafter(value, value < 0 ? -std::numeric_limits<double>::infinity()
                                              : std::numeric_limits<double>::infinity());
    out.resize(static_cast<std::size_t>(350 + decimals));
    const auto f =
        std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, decimals);
    if (f.ec != std::errc()) return {};
    out.resize(static_cast<std::size_t>(f.ptr - out.data()));
  } else {
    // More digits asked for than 15 significant ones: lay the 15 digits out
    // in fixed notation and fill the rest with zeros.
    std::string digits;
    const bool negative = sciText[0] == '-';
    for (char c : sciText.substr(0, ePos))
      if (IsDigit(c)) digits += c;
    if (negative) out += '-';
    if (exponent >= 0) {
      const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
      out += digits.substr(0, intDigits);
      if (intDigits > digits.size()) out.append(intDigits - digits.size(), '0');
      if (decimals > 0) {
        out += '.';
        std::string frac = intDigits < digits.size() ? digits.substr(intDigits) : std::string();
        frac.resize(static_cast<std::size_t>(decimals), '0');
        out += frac;
      }
    } else {
      out += '0';
      if (decimals > 0) {
        std::string frac(static_cast<std::size_t>(-exponent - 1), '0');
        frac += digits;
        frac.resize(static_cast<std::size_t>(decimals), '0');
        out += '.';
        out += frac;
      }
    }
  }
  // A value that rounds to zero shows no minus sign.
  if (!out.empty() && out[0] == '-' && out.find_first_of("123456789") == std::string::npos)
    out.erase(0, 1);
  return out;
}

// Strict decimal conversion of a whole number: an optional '-' and at least
// one digit, nothing else; false on overflow of 64 bits.
bool StrictInt64(std::string_view text, std::int64_t& value) {
  value = 0;
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '-' && (text.size() < 2 || !IsDigit(first[1]))) return false;
  const auto r = std::from_chars(first, last, value);
  if (r.ec != std::errc() || r.ptr != last) {
    value = 0;
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Integer to text

std::string IntText(std::int32_t Value) { return std::to_string(Value); }

std::string IntTextOrBlank(std::int32_t Value) { return Value == 0 ? std::string() : IntText(Value); }

std::string WordText(std::uint16_t Value) { return std::to_string(Value); }

std::string ByteText(std::uint8_t Value) { return std::to_string(Value); }

std::string CardinalText(std::uint32_t Value) { return std::to_string(Value); }

std::string CardinalTextTrimmed(std::uint32_t Value) { return std::to_string(Value); }

std::string Int64PaddedText(std::int64_t Value) { return std::to_string(Value); }

std::string IntZeroPad(std::int32_t Width, std::int32_t Value) {
  return PadNumber(Width, IntText(Value));
}

std::string ZeroPad3(std::int32_t Value) {
  return PadNumber(Value < 0 ? 4 : 3, IntText(Value));
}

// ---------------------------------------------------------------------------
// Padding

std::string PadZeros(std::int32_t Width, std::string_view Text) {
  return PadLeftChar(Width, U'0', Text);
}

std::string PadLeftChar(std::int32_t Width, char32_t Ch, std::string_view Text) {
  const std::size_t length = Utf8Length(Text);
  if (Width > MaxPadWidth || Width <= 0 || length >= static_cast<std::size_t>(Width))
    return std::string(Text);
  std::string out = RepeatChar(static_cast<std::uint16_t>(static_cast<std::size_t>(Width) - length), Ch);
  out.append(Text);
  return out;
}

std::string RepeatChar(std::uint16_t Count, char32_t Ch) {
  const std::string one = Utf8Of(Ch);
  std::string out;
  out.reserve(one.size() * Count);
  for (std::uint16_t i = 0; i < Count; ++i) out += one;
  return out;
}

// ---------------------------------------------------------------------------
// Floating value to text

std::string FloatText(std::int32_t Decimals, double Value) {
  if (!std::isfinite(Value)) return {};
  if (Decimals < 0) Decimals = 0;
  if (Decimals > MaxDecimals) return {};
  try {
    std::string text = FixedText(Decimals, Value);
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos) {
      const char sep = SystemFormat().DecimalSeparator;
      text.replace(dot, 1, Utf8Of(Cp1252ToCodePoint(static_cast<unsigned char>(sep))));
    }
    return text;
  } catch (...) {
    return {};
  }
}

std::string FloatShortText(std::int32_t Decimals, double Value) {
  return StripDecimalZeros(FloatText(Decimals, Value));
}

std::string StripDecimalZeros(std::string_view Text) {
  if (Text.find_first_of(",.") == std::string_view::npos) return std::string(Text);
  std::size_t end = Text.size();
  while (end > 1 && Text[end - 1] == '0') --end;
  if (end > 0 && (Text[end - 1] == ',' || Text[end - 1] == '.')) --end;
  return std::string(Text.substr(0, end));
}

std::string FloatTextSep(std::int32_t Decimals, char32_t SepChar, double Value) {
  std::string text = FloatText(Decimals, Value);
  const std::size_t mark = FindDecimalMark(text);
  if (mark != std::string::npos) text.replace(mark, 1, Utf8Of(SepChar));
  return text;
}

std::string FloatShortTextSep(std::int32_t Decimals, char32_t SepChar, double Value) {
  if (SepChar <= U' ')
    SepChar = Cp1252ToCodePoint(static_cast<unsigned char>(SystemFormat().DecimalSeparator));
  return StripDecimalZeros(FloatTextSep(Decimals, SepChar, Value));
}

std::string LocalDecimalSep(std::string_view Text) {
  std::string text(Text);
  const std::size_t mark = FindDecimalMark(text);
  if (mark != std::string::npos)
    text.replace(mark, 1,
                 Utf8Of(Cp1252ToCodePoint(static_cast<unsigned char>(SystemFormat().DecimalSeparator))));
  return text;
}

std::int32_t DecimalCount(std::string_view Text) {
  const std::size_t mark = FindDecimalMark(Text);
  if (mark == std::string_view::npos) return 0;
  return static_cast<std::int32_t>(Utf8Length(Text.substr(mark + 1)));
}

std::string GroupThousands(std::string_view Text) {
  std::size_t end = Text.size();
  while (end > 0 && static_cast<unsigned char>(Text[end - 1]) <= ' ') --end;
  std::string text(Text.substr(0, end));

  std::size_t intEnd = text.find('.');
  if (intEnd == std::string::npos || intEnd == 0) {
    intEnd = text.find(',');
    if (intEnd == std::string::npos) intEnd = text.size();
  }
  // Walk leftward over the digits that end the integer part; a blank goes
  // in front of every third digit that is not the text's first character.
  int count = 0;
  for (std::size_t i = intEnd; i > 0 && IsDigit(text[i - 1]); --i) {
    ++count;
    if (count % 3 == 0 && i - 1 > 0 && IsDigit(text[i - 2])) text.insert(i - 1, 1, ' ');
  }
  return text;
}

std::string FloatGroupedText(std::int32_t Decimals, double Value) {
  return GroupThousands(FloatText(Decimals, Value));
}

std::string FloatGroupedShortText(std::int32_t Decimals, double Value) {
  return GroupThousands(StripDecimalZeros(FloatText(Decimals, Value)));
}

double RoundViaText(std::int32_t Decimals, double Value) {
  double result = 0;
  if (!ParseFloatText(FloatText(Decimals, Value), result)) return 0;
  return result;
}

std::string PercentText(double Part, double Whole) {
  if (std::fabs(Part) < 0.01) return "0";
  if (std::fabs(Whole) < 0.01) return "----";
  const double p = Part / Whole * 100.0;
  return FloatText(p <= 99.9 ? 1 : 0, p);
}

// ---------------------------------------------------------------------------
// Text to number

std::string CleanNumberText(std::string_view Text) {
  const char sep = SystemFormat().DecimalSeparator;
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) {
    if (IsDigit(c) || c == '-') {
      out += c;
    } else if (c == ',' || c == '.') {
      if (sep == ',') out += ',';
      else if (sep == '.') out += '.';
      else out += c;
    }
  }
  return out;
}

std::string KeepIntChars(std::string_view Text) {
  std::string out;
  for (char c : Text)
    if (IsDigit(c) || c == '-') out += c;
  return out;
}

bool ParseFloatText(std::string_view Text, double& Value) {
  Value = 0;
  bool blank = true;
  for (char c : Text)
    if (static_cast<unsigned char>(c) > ' ') { blank = false; break; }
  if (blank) return true;

  std::string clean = CleanNumberText(Text);
  if (clean.empty() || clean.rfind("---", 0) == 0) return true;

  // Strict form: an optional '-', digits, at most one system separator, and
  // at least one digit.
  const char sep = SystemFormat().DecimalSeparator;
  std::size_t i = (clean[0] == '-') ? 1 : 0;
  bool digit = false;
  bool seenSep = false;
  for (; i < clean.size(); ++i) {
    const char c = clean[i];
    if (IsDigit(c)) digit = true;
    else if (c == sep && !seenSep) { seenSep = true; clean[i] = '.'; }
    else return false;
  }
  if (!digit) return false;
  double v = 0;
  const auto r = std::from_chars(clean.data(), clean.data() + clean.size(), v);
  if (r.ec != std::errc() || r.ptr != clean.data() + clean.size() || !std::isfinite(v)) return false;
  Value = v;
  return true;
}

bool ParseIntText(std::string_view Text, std::int32_t& Value) {
  Value = 0;
  double v = 0;
  if (!ParseFloatText(Text, v)) return false;
  // Only values whose rounding fits in 32 bits.
  if (!(v < 2147483647.5 && v > -2147483648.5)) return false;
  Value = RoundHalfUp(v);
  return true;
}

bool ParseByteText(std::string_view Text, std::uint8_t& Value) {
  std::int64_t v = 0;
  const bool ok = StrictInt64(KeepIntChars(Text), v);
  Value = static_cast<std::uint8_t>(static_cast<std::uint64_t>(v));
  return ok;
}

bool ParseWordText(std::string_view Text, std::uint16_t& Value) {
  std::int64_t v = 0;
  const bool ok = StrictInt64(KeepIntChars(Text), v);
  Value = static_cast<std::uint16_t>(static_cast<std::uint64_t>(v));
  return ok;
}

bool ParseInt64Text(std::string_view Text, std::int64_t& Value) {
  return StrictInt64(KeepIntChars(Text), Value);
}

bool IsNumberText(std::string_view Text) {
  for (char c : Text) {
    if (static_cast<unsigned char>(c) <= ' ') continue;
    if (!IsDigit(c) && c != ',' && c != '.') return false;
  }
  return true;
}

bool HasDigit(std::string_view Text) {
  for (char c : Text)
    if (IsDigit(c)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Arithmetic

std::int32_t RoundHalfUp(double Value) {
  if (std::isnan(Value)) return 0;
  double whole = std::trunc(Value);
  // Value - whole is exact, so a fraction of 0.49999999999999994 stays below
  // one half.
  if (std::fabs(Value - whole) >= 0.5) whole += (Value < 0 ? -1.0 : 1.0);
  return ClampToInt32(whole);
}

std::int32_t RoundUpInt(double Value) {
  if (std::isnan(Value)) return 0;
  return ClampToInt32(std::ceil(Value));
}

double SafeDivide(double Numerator, double Denominator) {
  if (Numerator == 0 || std::fabs(Denominator) < 1e-10) return 0;
  return Numerator / Denominator;
}

std::int32_t SignOf(double Value) { return Value >= 0 ? 1 : -1; }

double PercentOf(double Part, double Whole) {
  if (std::fabs(Part) < 0.01) return 0;
  if (std::fabs(Whole) < 0.01) return 999.0 * SignOf(Whole);
  return Part / Whole * 100.0;
}

double FloatMax(double A, double B) { return A > B ? A : B; }

std::int32_t IntMax(std::int32_t A, std::int32_t B) { return A > B ? A : B; }

std::int32_t IntMin(std::int32_t A, std::int32_t B) { return A < B ? A : B; }

namespace {
unsigned BitNumber(std::int32_t bit) { return static_cast<unsigned>(((bit % 32) + 32) % 32); }
}  // namespace

bool BitIsSet(std::uint32_t Value, std::int32_t Bit) { return (Value >> BitNumber(Bit)) & 1u; }

std::uint32_t WithBitSet(std::uint32_t Value, std::int32_t Bit) {
  return Value | (1u << BitNumber(Bit));
}

void SplitDecimal5(double Value, std::int32_t& Whole, std::int32_t& Fraction) {
  Whole = 0;
  Fraction = 0;
  if (!std::isfinite(Value)) return;
  const double whole = std::trunc(Value);
  if (whole >= 2147483647.0 || whole <= -2147483648.0) {
    Whole = ClampToInt32(whole);
    return;
  }
  Whole = static_cast<std::int32_t>(whole);
  // Halves go to the even neighbour (the default rounding mode).
  double fraction = std::nearbyint((Value - whole) * 100000.0);
  // A fraction that rounds to a whole unit carries into the whole part.
  if (fraction >= 100000.0 && Whole < std::numeric_limits<std::int32_t>::max()) {
    ++Whole;
    fraction -= 100000.0;
  } else if (fraction <= -100000.0 && Whole > std::numeric_limits<std::int32_t>::min()) {
    --Whole;
    fraction += 100000.0;
  }
  Fraction = static_cast<std::int32_t>(fraction);
}

double JoinDecimal5(std::int32_t Whole, std::int32_t Fraction) {
  return static_cast<double>(Whole) + static_cast<double>(Fraction) / 100000.0;
}
