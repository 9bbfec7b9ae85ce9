// The line rules of the serial scales.

#include "deliveries/scale/ScaleLines.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "foundation/lib/MyMath.h"

namespace scalelines {

// The character at 1-based position Pos, or NUL beyond the line.
char At(const std::string& s, std::size_t Pos) {
  // Position 0 and positions past the end give NUL, which equals none of the marks the type rules
  // compare with, so they can test a character without checking the length first.
  return Pos >= 1 && Pos <= s.size() ? s[Pos - 1] : '\0';
}

// Count characters from 1-based position From (shorter at the end).
std::string Mid(const std::string& s, std::size_t From, std::size_t Count = std::string::npos) {
  // substr throws when its start lies beyond the text, so a short line has to be caught here; it
  // then simply gives an empty field.
  if (From < 1 || From > s.size()) return {};
  return s.substr(From - 1, Count);
}

// The cast keeps bytes from 128 up out of this test: where char is signed they would be negative
// and count as control characters.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string TrimRight(std::string s) {
  while (!s.empty() && IsBlankOrControl(s.back())) s.pop_back();
  return s;
}

// Removes spaces only; a control character at the end stops it, unlike TrimRight.
std::string TrimTrailingBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string Upper(std::string s) {
  // toupper is only defined for unsigned char values and EOF, hence the cast before the call.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWithNoCase(const std::string& s, const std::string& Tail) {
  // The length test must come first: with a shorter s the subtraction would wrap around and substr
  // would throw.
  return s.size() >= Tail.size() && Upper(s.substr(s.size() - Tail.size())) == Upper(Tail);
}

// Only digits, '.' and ',' once blanks and control characters are left out.
bool OnlyNumberChars(const std::string& s) {
  for (char c : s) {
    if (IsBlankOrControl(c)) continue;
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != ',') return false;
  }
  // A text that is empty or all blanks also ends here with true. IsKgAtEndLine relies on that,
  // while IsNumberLine asks HasDigit as well. A minus sign is not accepted.
  return true;
}

bool HasDigit(const std::string& s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Fixed notation with '.' whatever the locale.
std::string Fixed(double Value, int Decimals) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed, Decimals);
  // to_chars reports an error when the text does not fit the buffer; the result is then a plain
  // zero instead of a cut number.
  if (r.ec != std::errc()) return "0";
  std::string s(buf, r.ptr);
  // Rounding can leave a sign on nothing: -0.0004 with three decimals comes out as "-0.000" and is
  // returned as "0.000".
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos)
    s.erase(0, 1);  // no "-0.000"
  return s;
}

// Right-aligned in Width characters (longer texts are kept whole).
std::string Right(const std::string& s, std::size_t Width) {
  return s.size() >= Width ? s : std::string(Width - s.size(), ' ') + s;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The hexadecimal number of Text; false when it holds anything else.
bool ParseHex(const std::string& Text, std::uint32_t& Value) {
  Value = 0;
  // Eight hexadecimal digits fill 32 bits exactly, so the limit keeps Value from overflowing.
  // After a false return Value may hold the digits read so far and must not be used.
  if (Text.empty() || Text.size() > 8) return false;
  for (char c : Text) {
    const int h = HexValue(c);
    if (h < 0) return false;
    Value = Value * 16 + static_cast<std::uint32_t>(h);
  }
  return true;
}

std::string Hex2(unsigned Byte) {
  static const char* const digits = "0123456789ABCDEF";
  return {digits[(Byte >> 4) & 0xF], digits[Byte & 0xF]};
}

// The text from the last blank to the end of s, blank included; empty when
// s has no blank after its first character.
std::string FromLastBlank(const std::string& s) {
  const std::size_t p = s.rfind(' ');
  // A single leading blank does not count as a separator: " 12.5" gives an empty text, and
  // KgAtEndText then falls back to the whole line.
  if (p == std::string::npos || p == 0) return {};
  return s.substr(p);
}

// Cuts the unit, takes the text after the last blank and converts it to kg. A line ending in
// "Total   0.012500 t" leaves " 0.012500", times 1000, and gives "12.500".
std::string KgAtEndText(const std::string& Line) {
  std::string s = TrimTrailingBlanks(Line);
  if (s.size() < 5) return "0.0";
  double factor = 1;
  if (EndsWithNoCase(s, "KG")) {
    s.resize(s.size() - 2);
  } else if (EndsWithNoCase(s, " t")) {
    // Only the "t" goes here; the blank before it must go too, or FromLastBlank would find that
    // one instead of the one before the number. The trimming below does this.
    s.pop_back();
    factor = 1000;
  }
  s = TrimTrailingBlanks(s);
  std::string text = FromLastBlank(s);
  if (text.empty()) text = s;
  return Fixed(ParseWeightText(text) * factor, 3);
}

// Builds the number from the six digits at characters 5-10, which carry no decimal point; the
// point comes from the low three bits of character 2. With code 5, "012500" becomes "012.500".
std::string ToledoText(const std::string& Line) {
  std::string digits = Mid(Line, 5, 6);
  const unsigned code = static_cast<unsigned char>(At(Line, 2)) & 0x7;
  std::size_t before = 0;
  switch (code) {
    case 7: before = 1; break;
    case 6: before = 2; break;
    case 5: before = 3; break;
    case 4: before = 4; break;
    case 3: before = 5; break;
    default: break;
  }
  // The point is only inserted inside the digits, so a field cut short by a short line gets none
  // at its end.
  if (before > 0 && before < digits.size()) digits.insert(before, ".");
  if (static_cast<unsigned char>(At(Line, 3)) & kToledoNegative) digits = "-" + digits;
  return digits;
}

// Checks the address and the function code only, so the factor reply and the weight reply both
// pass. The address is compared as a number: 248 stands in the line as "F8".
bool SegReplyHead(const std::string& Line, int Address) {
  if (Line.size() < 10 || Line[0] != ':') return false;
  std::uint32_t a = 0;
  return ParseHex(Mid(Line, 2, 2), a) && static_cast<int>(a) == Address && Mid(Line, 4, 2) == "03";
}

std::string SegWeightText(const std::string& Line, const TScaleLineParams& Params) {
  // "0304" is function 3 followed by a byte count of 4, which sets the weight reply apart from the
  // "0302" of the factor reply. The eight value digits from character 8 end at 15, hence the
  // minimum length.
  if (Line.size() < 15 || Mid(Line, 4, 4) != "0304") return {};
  std::uint32_t value = 0;
  if (!ParseHex(Mid(Line, 8, 8), value)) return {};
  double kg = value;
  // With factor 1 a register value of 125 gives 12.5 kg, "12.500" at three decimals. While the
  // factor is 0 the value is taken undivided, which also avoids a division by zero. BuildSimLine
  // multiplies by the same term.
  if (Params.SegFactor > 0) kg /= 10.0 * Params.SegFactor;
  return Fixed(kg, std::max(0, Params.Decimals));
}

}  // namespace scalelines


// ---------------------------------------------------------------------------
// Recognition

bool MatchesScaleType(int Type, const std::string& s) {
  const std::size_t len = s.size();
  switch (Type) {
    case vtIshida17:
      return len == 15 && (scalelines::At(s, 5) == '*' || scalelines::At(s, 5) == ':');
    case vtIshida22:
      return len == 20 && (scalelines::At(s, 10) == '*' || scalelines::At(s, 10) == ':');
    case vtSartorius16:
      return len == 14 && (scalelines::At(s, 1) == '+' || scalelines::At(s, 1) == '-');
    case vtSartorius22:
      return len == 20 && (scalelines::At(s, 7) == '+' || scalelines::At(s, 7) == '-');
    case vtCardinalSMA:
      return len == 18 && (scalelines::At(s, 3) == 'G' || scalelines::At(s, 3) == 'N' || scalelines::At(s, 3) == 'T');
    case vtToledoContinuous: {
      const unsigned c2 = static_cast<unsigned char>(scalelines::At(s, 2));
      // Bit 5 set and bit 6 clear is demanded of the status character after STX; BuildSimLine sets
      // bit 5 for this reason.
      return (len == 16 || len == 17) && scalelines::At(s, 1) == '\x02' && (c2 & 0x20) && !(c2 & 0x40);
    }
    case vtBurgPolling:
      return len > 10 && scalelines::Upper(s).find("BURGP1") != std::string::npos;
    case vtDinoArgedo:
      return len == 17 && scalelines::At(s, 3) == ',' && scalelines::At(s, 6) == ',' &&
             (scalelines::Mid(s, 1, 2) == "ST" || scalelines::Mid(s, 1, 2) == "US");
    case vtToledoSICS:
      return len > 14 && scalelines::At(s, 1) == 'S' && scalelines::At(s, 2) == ' ' && (scalelines::At(s, 3) == 'D' || scalelines::At(s, 3) == 'S');
    case vtOhaus3000:
      return len == 19 && (scalelines::At(s, 1) == ' ' || scalelines::At(s, 1) == '-') && scalelines::At(s, 2) == ' ' &&
             scalelines::At(s, 10) == ' ' && scalelines::At(s, 19) != ']';
    case vtKernUFB:
      return len == 15 && (scalelines::At(s, 1) == 'S' || scalelines::At(s, 1) == 'U') &&
             (scalelines::At(s, 2) == 'S' || scalelines::At(s, 2) == 'T') && scalelines::At(s, 3) == ',';
    default:
      return false;
  }
}

// Walks the numbers from vtIshida17 to vtKernUFB, so these types must stay contiguous, and where
// two rules match a line the lower number wins.
int RecogniseScaleLine(const std::string& Line) {
  for (int t = vtIshida17; t <= vtKernUFB; ++t)
    if (MatchesScaleType(t, Line)) return t;
  return vtAuto;
}

bool IsKgAtEndLine(const std::string& Line) {
  std::size_t b = 0;
  while (b < Line.size() && (scalelines::IsBlankOrControl(Line[b]) || Line[b] == ',')) ++b;
  std::string s = scalelines::TrimRight(Line.substr(b));
  // Counted with the unit still on: four characters or fewer are too short to be a weight line.
  if (s.size() <= 4) return false;
  if (scalelines::EndsWithNoCase(s, "KG"))
    s.resize(s.size() - 2);
  else if (scalelines::EndsWithNoCase(s, " t"))
    s.pop_back();
  s = scalelines::TrimTrailingBlanks(s);
  // The text tested is empty when the line has no blank after its first character, and an empty
  // text passes.
  return scalelines::OnlyNumberChars(scalelines::FromLastBlank(s));
}

bool IsNumberLine(const std::string& Line) {
  // The digit is required because a line of blanks or of points alone would pass the first test.
  return scalelines::OnlyNumberChars(Line) && scalelines::HasDigit(Line);
}

std::string ScaleTypeName(int Type, std::size_t Len) {
  switch (Type) {
    case vtIshida17: return "Ishida17";
    case vtIshida22: return "Ishida22";
    case vtSartorius16: return "Sartorius 16char";
    case vtSartorius22: return "Sartorius 22char";
    case vtCardinalSMA: return "CardinalSMA 20char";
    case vtToledoContinuous:
      // Len matters for this type only; anything but 16 gets the 17-character name.
      return Len == 16 ? "ToledoContinius 16char" : "ToledoContinius 17char";
    case vtBurgPolling: return "Burg Belt in Polling mode";
    case vtDinoArgedo: return "Dino Argedo DFW standard mode";
    case vtToledoSICS: return "TOLEDO SICS standard mode";
    case vtOhaus3000: return "OHAUS 3000";
    case vtKernUFB: return "KERN UFB";
    case vtGeneric: return "Generic";
    case vtGenericKgAtEnd: return "vtGenericKgAtEnd";
    default: return {};
  }
}

std::string ScaleTypeTitle(int Type) {
  switch (Type) {
    case vtDigiIbmPos: return "Digi DS-640 / DS-860 (IBM Pos)";
    case vtDigiContinuous: return "Digi DS-640 / DS-860 (Continuous)";
    case vtGenericStableOnly: return "Generisk, kun stabil vekt";
    case vtSEG_A2_H14: return "SEG A2-H14";
    // Has its own entry because ScaleTypeName, called below with length 0, would answer with the
    // 17-character name.
    case vtToledoContinuous: return "ToledoContinius";
    default: return ScaleTypeName(Type, 0);
  }
}

std::string ShownScaleLine(const std::string& Line) {
  std::string shown;
  shown.reserve(Line.size());
  for (const char c : Line) {
    const auto code = static_cast<unsigned char>(c);
    // Compared as unsigned, so letters outside ASCII, with codes from 128 up, stay in the caption.
    if (code >= 32 && code != 127) shown += c;
  }
  return shown;
}

// ---------------------------------------------------------------------------
// Judging a line

bool IsScaleInputValid(int Type, const std::string& s, const TScaleLineParams& Params) {
  const std::size_t len = s.size();
  switch (Type) {
    case vtIshida17:
      return MatchesScaleType(Type, s) && scalelines::Mid(s, 14, 2) == "kg";
    case vtIshida22:
    case vtSartorius16:
    case vtSartorius22:
    case vtCardinalSMA:
    case vtKernUFB:
      return MatchesScaleType(Type, s);
    case vtToledoContinuous:
      // A reading out of the scale's range is refused here, so its digits are not taken for a
      // weight.
      return (len == 16 || len == 17) && !(static_cast<unsigned char>(scalelines::At(s, 3)) & kToledoOverRange);
    case vtBurgPolling:
      return scalelines::Upper(s).find("BURGP1") != std::string::npos;
    case vtDinoArgedo: {
      const bool shape = (len == 17 || len == 18) && scalelines::At(s, 3) == ',' && scalelines::At(s, 6) == ',' &&
                         (scalelines::Mid(s, 1, 2) == "ST" || scalelines::Mid(s, 1, 2) == "US") && scalelines::Mid(s, 16, 2) == "kg";
      if (!shape) return false;
      // An 18-character line carries its weight like a 17-character one;
      // one without a number is no reading (never an empty scale).
      return len == 17 || scalelines::HasDigit(ScaleKgStr(Type, s, Params));
    }
    case vtToledoSICS:
      return len == 17 && scalelines::At(s, 1) == 'S' && scalelines::At(s, 2) == ' ' && (scalelines::At(s, 3) == 'D' || scalelines::At(s, 3) == 'S');
    case vtOhaus3000:
      return len == 19 && (scalelines::At(s, 1) == ' ' || scalelines::At(s, 1) == '-') && scalelines::At(s, 2) == ' ' && scalelines::At(s, 10) == ' ';
    case vtDigiIbmPos:
      return len == 5;
    case vtDigiContinuous:
      return len == 7;
    case vtGeneric:
    case vtGenericStableOnly:
    case vtGenericKgAtEnd:
      return len > 2;
    case vtSEG_A2_H14:
      // Accepts the factor reply as well, for which ScaleKgStr gives an empty text;
      // ParseSegFactorReply tells the two apart.
      return scalelines::SegReplyHead(s, Params.SegAddress);
    default:
      return false;
  }
}

// Each type shows stability in its own way: a mark (":" against "*"), a status word ("ST" against
// "US"), a status bit, or a unit that is there only when the weight is at rest, as with the
// Sartorius types.
bool IsScaleWeightStable(int Type, const std::string& s) {
  const std::size_t len = s.size();
  switch (Type) {
    case vtIshida17:
      return len == 15 && s.find(':') != std::string::npos;
    case vtIshida22:
      return len == 20 && scalelines::At(s, 10) == ':';
    case vtSartorius16:
      return len == 14 && scalelines::Mid(s, 12, 2) == "kg";
    case vtSartorius22:
      return len == 20 && scalelines::Mid(s, 18, 2) == "kg";
    case vtCardinalSMA:
      return len == 18 && scalelines::At(s, 4) != 'M';
    case vtToledoContinuous:
      return (len == 16 || len == 17) && !(static_cast<unsigned char>(scalelines::At(s, 3)) & kToledoMotion);
    case vtBurgPolling:
    case vtGenericStableOnly:
    case vtSEG_A2_H14:
      // These lines carry no motion mark that is read here, so each one counts as stable.
      return true;
    case vtDinoArgedo:
      return (len == 17 || len == 18) && scalelines::At(s, 3) == ',' && scalelines::At(s, 6) == ',' && scalelines::Mid(s, 1, 2) == "ST";
    case vtToledoSICS:
      return len == 17 && scalelines::Mid(s, 1, 3) == "S S";
    case vtOhaus3000:
      return len == 19 && scalelines::At(s, 16) == ' ';
    case vtKernUFB:
      return len == 15 && scalelines::Mid(s, 1, 3) == "ST,";
    case vtDigiIbmPos:
    case vtDigiContinuous:
      // No flag is looked for: a line with anything but blanks and control characters in it counts
      // as stable.
      return scalelines::TrimRight(s).find_first_not_of(' ') != std::string::npos;
    default:
      return false;  // 14 and 16: the stability ring
  }
}

// Cuts fixed columns for most types, without judging the line; validity is IsScaleInputValid's
// matter. In "2514:  12.500kg" characters 6-13 give "  12.500".
std::string ScaleKgStr(int Type, const std::string& s, const TScaleLineParams& Params) {
  const std::size_t len = s.size();
  switch (Type) {
    case vtIshida17: return scalelines::Mid(s, 6, 8);
    case vtIshida22: return scalelines::Mid(s, 11, 8);
    case vtSartorius16: return scalelines::Mid(s, 1, 10);
    case vtSartorius22: return scalelines::Mid(s, 7, 10);
    case vtCardinalSMA: return scalelines::Mid(s, 6, 13);
    case vtKernUFB: return scalelines::Mid(s, 6, 8);
    case vtToledoContinuous: return scalelines::ToledoText(s);
    case vtBurgPolling: {
      const std::size_t p = s.rfind(' ');
      // The weight is the last word: "BURGP1 02.10.06 11:23 12.500" gives "12.500". Without a
      // blank the whole line is the text.
      return p == std::string::npos ? s : s.substr(p + 1);
    }
    case vtDinoArgedo: {
      if (len != 17 && len != 18) return "0.0";
      const std::string rest = scalelines::Mid(s, 7);
      // Without a further comma find gives npos and substr then keeps all of the rest.
      return rest.substr(0, rest.find(','));
    }
    case vtToledoSICS: {
      if (len != 17 || scalelines::At(s, 1) != 'S') return {};
      // The unit is taken off from the back, first the "g" and then the "k"; the other way round
      // the "k" would not be the last character.
      std::string t = scalelines::Mid(s, 4);
      while (!t.empty() && t.back() == 'g') t.pop_back();
      while (!t.empty() && t.back() == 'k') t.pop_back();
      return t;
    }
    case vtOhaus3000: {
      // The line has no decimal point: characters 3-8 are the whole part and character 9 the
      // tenths, so "    12" and "3" become "    12.3".
      std::string t = scalelines::Mid(s, 3, 6) + "." + scalelines::Mid(s, 9, 1);
      // The sign of a negative reading stands in the first character.
      if (scalelines::At(s, 1) == '-') {
        // The padding has to go before the minus is put in front, so that sign and digits stand
        // together: "-12.3".
        const std::size_t p = t.find_first_not_of(' ');
        t = "-" + (p == std::string::npos ? t : t.substr(p));
      }
      // Character 11 starts the unit: "g" there means grams, while a "k" leaves the text as it is.
      if (scalelines::At(s, 11) == 'g') return scalelines::Fixed(ParseWeightText(t) / 1000.0, 3);
      return t;
    }
    case vtDigiIbmPos:
    case vtDigiContinuous:
    case vtGeneric:
      return s;
    case vtGenericStableOnly: {
      std::string t;
      for (char c : s)
        if (std::isdigit(static_cast<unsigned char>(c)) || c == ',' || c == '-' || c == '.') t += c;
      const std::string u = scalelines::Upper(s);
      // A "G" anywhere without "KG" means grams, so "250 g" gives "0.250".
      const bool grams = u.find('G') != std::string::npos && u.find("KG") == std::string::npos;
      return scalelines::Fixed(ParseWeightText(t) / (grams ? 1000.0 : 1.0), 3);
    }
    case vtGenericKgAtEnd:
      return scalelines::KgAtEndText(s);
    case vtSEG_A2_H14:
      return scalelines::SegWeightText(s, Params);
    default:
      return {};
  }
}

double ParseWeightText(const std::string& Text) {
  double v = 0;
  // A text that is no number cannot be told from a real zero here, so the line must have been
  // judged before.
  return ParseFloatText(Text, v) ? v : 0;
}

double ScaleKg(int Type, const std::string& Line, const TScaleLineParams& Params) {
  return ParseWeightText(ScaleKgStr(Type, Line, Params));
}

// ---------------------------------------------------------------------------
// Modbus ASCII

std::uint8_t ModbusLrc(const TModbusMsg& Bytes) {
  unsigned sum = 0;
  for (std::uint8_t b : Bytes) sum += b;
  // The check byte makes the 8-bit sum of the whole message zero. For F8 03 00 08 00 02 the sum is
  // 0x105, its low byte 05, and the result FB. The outer mask turns 0x100 into 0 when the low byte
  // is already 0.
  return static_cast<std::uint8_t>((0x100 - (sum & 0xFF)) & 0xFF);
}

std::string BuildModbusFrame(const TModbusMsg& Bytes) {
  std::string f = ":";
  for (std::uint8_t b : Bytes) f += scalelines::Hex2(b);
  f += scalelines::Hex2(ModbusLrc(Bytes));
  f += "\r\n";
  return f;
}

bool ParseModbusFrame(const std::string& Frame, TModbusMsg& Bytes) {
  // Cleared before any check, so the caller finds no bytes after a false return.
  Bytes.clear();
  std::string s = Frame;
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  std::size_t b = 0;
  while (b < s.size() && (s[b] == '\r' || s[b] == '\n')) ++b;
  s.erase(0, b);
  // The shortest frame is the colon, one byte and the LRC. Requiring an even number of digits lets
  // the loop below take them in pairs, and at least two bytes are there when the last is split
  // off.
  if (s.size() < 5 || s[0] != ':' || (s.size() - 1) % 2 != 0) return false;
  TModbusMsg all;
  for (std::size_t i = 1; i + 1 < s.size(); i += 2) {
    std::uint32_t v = 0;
    if (!scalelines::ParseHex(s.substr(i, 2), v)) return false;
    all.push_back(static_cast<std::uint8_t>(v));
  }
  const std::uint8_t lrc = all.back();
  all.pop_back();
  if (ModbusLrc(all) != lrc) return false;
  Bytes = std::move(all);
  return true;
}

TModbusMsg SegFactorQuery(int Address) {
  // Modbus sends register number and count high byte first, so 0, 95 is register 95 and 0, 1 a
  // count of one.
  return {static_cast<std::uint8_t>(Address), 3, 0, 95, 0, 1};
}

TModbusMsg SegWeightQuery(int Address) {
  return {static_cast<std::uint8_t>(Address), 3, 0, 8, 0, 2};
}

bool ParseSegFactorReply(const std::string& Line, int& Factor) {
  if (Line.size() <= 10 || scalelines::Mid(Line, 4, 4) != "0302") return false;
  std::uint32_t v = 0;
  // Factor is only written once the four digits have been read, so a failed reply leaves the
  // caller's old value standing.
  if (!scalelines::ParseHex(scalelines::Mid(Line, 8, 4), v)) return false;
  Factor = static_cast<int>(v);
  return true;
}

std::string BuildSegFactorReply(int Address, int Factor) {
  // The register holds 16 bits; anything above them is cut off.
  const auto f = static_cast<unsigned>(Factor) & 0xFFFF;
  return BuildModbusFrame({static_cast<std::uint8_t>(Address), 3, 2,
                           static_cast<std::uint8_t>(f >> 8), static_cast<std::uint8_t>(f)});
}

std::string BuildSegWeightReply(int Address, std::uint32_t Value) {
  // High byte first, as SegWeightText reads it: 125 travels as "0000007D".
  return BuildModbusFrame({static_cast<std::uint8_t>(Address), 3, 4,
                           static_cast<std::uint8_t>(Value >> 24),
                           static_cast<std::uint8_t>(Value >> 16),
                           static_cast<std::uint8_t>(Value >> 8), static_cast<std::uint8_t>(Value)});
}

// ---------------------------------------------------------------------------
// Test lines

std::string BuildSimLine(bool Stable, int Type, double Weight, const TScaleLineParams& Params) {
  const std::string w3 = scalelines::Fixed(Weight, 3);
  // For layouts where the sign has a place of its own, apart from the padded digits.
  const std::string abs3 = scalelines::Fixed(std::fabs(Weight), 3);
  const std::string sign = Weight < 0 ? "-" : "+";
  switch (Type) {
    case vtIshida17:
      return std::string("2514") + (Stable ? ":" : "*") + scalelines::Right(w3, 8) + "kg";
    case vtIshida22:
      return std::string("2514     ") + (Stable ? ":" : "*") + scalelines::Right(w3, 8) + "kg";
    case vtSartorius16:
      return sign + scalelines::Right(abs3, 9) + " " + (Stable ? "kg" : "  ") + " ";
    case vtSartorius22:
      return "123456" + sign + scalelines::Right(abs3, 9) + " " + (Stable ? "kg" : "  ") + " ";
    case vtCardinalSMA:
      return std::string("  G") + (Stable ? " " : "M") + " " + scalelines::Right(w3 + " kg", 13);
    case vtToledoContinuous: {
      const double a = std::fabs(Weight);
      // Point code and decimals go together so that ToledoText puts the point back: 12.5 is sent
      // as "012500" with code 5, 1234.5 as "123450" with code 4. From 10000 kg whole kilograms are
      // sent without a point.
      unsigned code = 5;
      int decimals = 3;
      if (a >= 1000 && a < 10000) {
        code = 4;
        decimals = 2;
      } else if (a >= 10000) {
        code = 0;
        decimals = 0;
      }
      const auto digits = static_cast<long long>(std::llround(a * std::pow(10.0, decimals)));
      char d[16];
      // The remainder keeps the field at six digits; one more would shift the fixed columns and
      // change the line length that the recogniser checks.
      std::snprintf(d, sizeof d, "%06lld", digits % 1000000);
      const char c2 = static_cast<char>(0x20 | code);
      const char c3 = static_cast<char>(0x20 | (Weight < 0 ? kToledoNegative : 0) |
                                        (Stable ? 0 : kToledoMotion));
      return std::string("\x02") + c2 + c3 + " " + d + "000000";
    }
    case vtBurgPolling:
      return "BURGP1 02.10.06 11:23 " + w3;
    case vtDinoArgedo:
      return std::string(Stable ? "ST" : "US") + ",GS," + scalelines::Right(w3, 9) + "kg";
    case vtToledoSICS:
      return std::string(Stable ? "S S " : "S D ") + scalelines::Right(w3, 10) + " kg";
    case vtOhaus3000: {
      const std::string one = scalelines::Fixed(std::fabs(Weight), 1);  // "12.3"
      // Drops the point and the tenth, which is sent right after the whole part: 12.3 goes out as
      // "12" padded to six characters, then "3".
      const std::string whole = one.substr(0, one.size() - 2);
      return std::string(Weight < 0 ? "-" : " ") + " " + scalelines::Right(whole, 6) + one.back() + " kg" +
             "   " + (Stable ? " " : "?") + "   ";
    }
    case vtKernUFB:
      return std::string(Stable ? "ST" : "US") + ",GS" + scalelines::Right(w3, 8) + "kg";
    case vtDigiIbmPos:
    case vtDigiContinuous: {
      const std::size_t width = Type == vtDigiIbmPos ? 5 : 7;
      // Decimals are given up until the text fits: 123.456 in five characters goes from "123.456"
      // over "123.46" to "123.5".
      for (int dec = 3; dec >= 0; --dec) {
        const std::string t = scalelines::Fixed(Weight, dec);
        if (t.size() <= width) return scalelines::Right(t, width);
      }
      return scalelines::Fixed(Weight, 0).substr(0, width);
    }
    case vtGeneric:
      return "  " + w3;
    case vtGenericStableOnly:
      return "  " + w3 + " kg";
    case vtGenericKgAtEnd:
      // Sent in tonnes, with six decimals so that single grams survive: 12.5 kg becomes "0.012500
      // t".
      return "18.06.19 23:10  Huvud Total   " + scalelines::Fixed(Weight / 1000.0, 6) + " t";
    case vtSEG_A2_H14: {
      double v = Params.SegFactor > 0 ? Weight * 10.0 * Params.SegFactor : Weight;
      // The registers hold an unsigned 32-bit number, so negative weights become 0 and larger ones
      // stop at the maximum before the conversion.
      v = std::max(0.0, std::min(v, 4294967295.0));
      std::string f = BuildSegWeightReply(Params.SegAddress, static_cast<std::uint32_t>(std::llround(v)));
      // The line rules work on trimmed lines, and the other types are built without an end too.
      f.resize(f.size() - 2);  // without the line end
      return f;
    }
    default:
      return {};
  }
}

// ---------------------------------------------------------------------------
// TVektStable

TVektStable::TVektStable(int Slots) : slots_(static_cast<std::size_t>(std::max(1, Slots)), 0.0) {}

// The size follows the pace of the readings: 2 seconds between two of them give 5 slots, 4 seconds
// give 10. An interval of half a second gives 1, outside the range, and leaves the ring as it is.
void TVektStable::Add(double Weight, double Now) {
  if (hasLast_) {
    // Halves to even (the default rounding of nearbyint).
    const double n = std::nearbyint(2.5 * (Now - lastTime_));
    if (n >= 3 && n <= 19 && static_cast<int>(n) != Size()) {
      slots_.resize(static_cast<std::size_t>(n), 0.0);
      // After shrinking, the write position may point past the last slot, and the write below
      // would land outside the vector.
      if (pos_ >= Size()) pos_ = 0;
    }
  }
  hasLast_ = true;
  lastTime_ = Now;
  slots_[static_cast<std::size_t>(pos_)] = Weight;
  // Wraps round, so the next reading replaces the oldest one once the ring is full.
  pos_ = (pos_ + 1) % Size();
}

bool TVektStable::IsStable() const {
  // The comparison is exact: one differing reading keeps the ring unstable until it is
  // overwritten. Slots not yet written hold 0, so a non-zero weight must fill them all first,
  // while a zero weight is stable at once in a new ring. front() is valid because the ring never
  // has fewer than one slot.
  return std::all_of(slots_.begin(), slots_.end(), [&](double v) { return v == slots_.front(); });
}
