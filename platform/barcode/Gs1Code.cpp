/*
 * Splits a GS1 element string into elements and verifies each one as it is read; a separate check
 * handles plain EAN-13 numbers. ParseGs1Code turns away empty and unprintable input, then the
 * first character picks the reader: an opening parenthesis means the bracketed form, anything else
 * the run-together form. Both readers fill the same TGs1Parse, pass each element through
 * CheckElement and stop at the first failure. AiLength says how many digits an AI has and
 * FixedDataLength how much data follows it, so the two tables must agree when an AI is added. The
 * text builders join elements again without checking them.
 */
#include "platform/barcode/Gs1Code.h"

#include <algorithm>

#include "foundation/lib/Sscc.h"

namespace {

// Empty text counts as not being digits, so a caller that gets true may read the first character.
bool IsDigits(const std::string& Text) {
  if (Text.empty()) return false;
  for (char ch : Text)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// Printable ASCII only: GS1 data never carry other characters.
bool IsPrintableAscii(const std::string& Text) {
  for (char ch : Text) {
    const auto c = static_cast<unsigned char>(ch);
    // The range starts above the space, so a space is refused, as is every byte of a multi-byte
    // UTF-8 character. Empty text passes.
    if (c < 0x21 || c > 0x7E) return false;
  }
  return true;
}

// The number of digits of the AI that begins with the two digits Lead; 0 for
// a lead no AI begins with.
int AiLength(const std::string& Lead) {
  // Lead must already be known to be two digits; both callers test that first. "41" gives 41 and
  // so an AI of three digits.
  const int n = (Lead[0] - '0') * 10 + (Lead[1] - '0');
  switch (n) {
    case 0: case 1: case 2:
    case 10: case 11: case 12: case 13: case 15: case 16: case 17:
    case 20: case 21: case 22:
    case 30: case 37:
    case 90: case 91: case 92: case 93: case 94: case 95: case 96: case 97: case 98: case 99:
      return 2;
    case 23: case 24: case 25:
    case 40: case 41: case 42:
    case 71:
      return 3;
    case 31: case 32: case 33: case 34: case 35: case 36: case 39:
    case 43:
    case 70: case 72:
    case 80: case 81: case 82:
      return 4;
    default:
      return 0;
  }
}

// The data length of an AI whose length is fixed by its first two digits (so
// that the next AI may follow it without a separator); 0 for a variable one.
std::size_t FixedDataLength(const std::string& Ai) {
  // Only the first two digits decide: "3102" gives 31 and therefore six digits of data.
  const int n = (Ai[0] - '0') * 10 + (Ai[1] - '0');
  switch (n) {
    case 0: return 18;
    case 1: case 2: return 14;
    case 11: case 12: case 13: case 15: case 16: case 17: return 6;
    case 20: return 2;
    case 31: case 32: case 33: case 34: case 35: case 36: return 6;
    case 41: return 13;
    default: return 0;
  }
}

// True for the AIs whose number ends with a GS1 check digit.
bool HasCheckDigit(const std::string& Ai) {
  // Each AI accepted here also has a fixed length above, so CheckElement has already proved its
  // data to be digits before the last one is compared.
  return Ai == "00" || Ai == "01" || Ai == "02" || (Ai.size() == 3 && Ai[0] == '4' && Ai[1] == '1');
}

// Verifies one element; Ok or the reason it fails.
TBarcodeResult CheckElement(const TGs1Element& Element) {
  // Must come first: the check digit step below needs a last character to split off.
  if (Element.Data.empty()) return TBarcodeResult::WrongLength;
  if (!IsPrintableAscii(Element.Data)) return TBarcodeResult::BadCharacter;
  const std::size_t fixed = FixedDataLength(Element.Ai);
  if (fixed > 0) {
    // Length is tested before digits, so short data with a letter in them report WrongLength, not
    // BadCharacter.
    if (Element.Data.size() != fixed) return TBarcodeResult::WrongLength;
    if (!IsDigits(Element.Data)) return TBarcodeResult::BadCharacter;
  }
  if (HasCheckDigit(Element.Ai)) {
    // For AI 00 with 376123450000000016 the body is the first 17 digits, whose check digit 6
    // equals the last character.
    const std::string body = Element.Data.substr(0, Element.Data.size() - 1);
    if (GS1CheckDigit(body) != Element.Data.back()) return TBarcodeResult::WrongCheckDigit;
  }
  return TBarcodeResult::Ok;
}

// Reads an AI at From; its length, or 0 when none is there.
std::size_t ReadAi(const std::string& Code, std::size_t From) {
  if (From + 2 > Code.size()) return 0;
  const std::string lead = Code.substr(From, 2);
  if (!IsDigits(lead)) return 0;
  const auto length = static_cast<std::size_t>(AiLength(lead));
  // The lead may promise more digits than are left: "310" at the end of the string needs a fourth
  // and is refused.
  if (length == 0 || From + length > Code.size()) return 0;
  if (!IsDigits(Code.substr(From, length))) return 0;
  return length;
}

void ParseRunTogether(const std::string& Code, TGs1Parse& Parse) {
  std::size_t pos = 0;
  while (pos < Code.size()) {
    const std::size_t aiLength = ReadAi(Code, pos);
    if (aiLength == 0) {
      Parse.Result = TBarcodeResult::UnknownAi;
      Parse.Detail = Code.substr(pos);
      return;
    }
    TGs1Element element;
    element.Ai = Code.substr(pos, aiLength);
    pos += aiLength;
    const std::size_t fixed = FixedDataLength(element.Ai);
    // The minimum keeps short data inside the string; CheckElement then reports them as
    // WrongLength. Without a fixed length the rest is taken, which ends the loop.
    const std::size_t take = fixed > 0 ? std::min(fixed, Code.size() - pos) : Code.size() - pos;
    element.Data = Code.substr(pos, take);
    pos += take;
    // Stored before the check, so on a failure the last entry of Elements is the faulty one.
    Parse.Elements.push_back(element);
    const TBarcodeResult check = CheckElement(element);
    if (check != TBarcodeResult::Ok) {
      Parse.Result = check;
      Parse.Detail = "(" + element.Ai + ")" + element.Data;
      return;
    }
  }
  Parse.Result = TBarcodeResult::Ok;
}

void ParseParenthesised(const std::string& Code, TGs1Parse& Parse) {
  std::size_t pos = 0;
  while (pos < Code.size()) {
    const std::size_t close = Code.find(')', pos);
    // The first character is a parenthesis by the caller's choice, and pos later stands on another
    // one or at the end, so it is a missing closing parenthesis that leads here.
    if (Code[pos] != '(' || close == std::string::npos) {
      Parse.Result = TBarcodeResult::UnknownAi;
      Parse.Detail = Code.substr(pos);
      return;
    }
    TGs1Element element;
    element.Ai = Code.substr(pos + 1, close - pos - 1);
    // The order matters: AiLength may only see two digits, so size and digits are tested before it
    // is called.
    if (element.Ai.size() < 2 || !IsDigits(element.Ai) ||
        static_cast<std::size_t>(AiLength(element.Ai.substr(0, 2))) != element.Ai.size()) {
      Parse.Result = TBarcodeResult::UnknownAi;
      Parse.Detail = Code.substr(pos);
      return;
    }
    // Data run up to the next opening parenthesis. A closing one inside them is kept: "(10)A)B"
    // gives the data "A)B".
    const std::size_t next = Code.find('(', close + 1);
    const std::size_t end = next == std::string::npos ? Code.size() : next;
    element.Data = Code.substr(close + 1, end - close - 1);
    pos = end;
    Parse.Elements.push_back(element);
    const TBarcodeResult check = CheckElement(element);
    if (check != TBarcodeResult::Ok) {
      Parse.Result = check;
      Parse.Detail = "(" + element.Ai + ")" + element.Data;
      return;
    }
  }
  Parse.Result = TBarcodeResult::Ok;
}

}  // namespace

std::string BarcodeResultText(TBarcodeResult Result) {
  switch (Result) {
    case TBarcodeResult::Ok: return "";
    case TBarcodeResult::Empty: return "No barcode data";
    case TBarcodeResult::BadCharacter: return "The barcode data hold a character the barcode cannot carry";
    case TBarcodeResult::UnknownAi: return "The barcode data do not begin with a known GS1 application identifier";
    case TBarcodeResult::WrongLength: return "The barcode data have the wrong length";
    case TBarcodeResult::WrongCheckDigit: return "Wrong check digit in the barcode data";
    case TBarcodeResult::EncodeFailed: return "The barcode could not be encoded";
  }
  // Reached only by a value outside the enumerators. Leaving out a default lets the compiler warn
  // about an enumerator without a text.
  return "";
}

TGs1Parse ParseGs1Code(const std::string& Code) {
  TGs1Parse parse;
  if (Code.empty()) return parse;
  // Tested before splitting, so that a stray character is reported as such and not as an unknown
  // AI.
  if (!IsPrintableAscii(Code)) {
    parse.Result = TBarcodeResult::BadCharacter;
    parse.Detail = Code;
    return parse;
  }
  if (Code[0] == '(')
    ParseParenthesised(Code, parse);
  else
    ParseRunTogether(Code, parse);
  return parse;
}

std::string Gs1BracketText(const std::vector<TGs1Element>& Elements) {
  std::string text;
  for (const auto& element : Elements) text += "[" + element.Ai + "]" + element.Data;
  return text;
}

std::string Gs1ReadableText(const std::vector<TGs1Element>& Elements) {
  std::string text;
  for (const auto& element : Elements) text += "(" + element.Ai + ")" + element.Data;
  return text;
}

// Digits is cleared before Code is read, so the two must be different strings; after a refusal it
// is empty. 703801000945 becomes 7038010009457.
TBarcodeResult CheckEan13(const std::string& Code, std::string& Digits) {
  Digits.clear();
  if (Code.empty()) return TBarcodeResult::Empty;
  if (!IsDigits(Code)) return TBarcodeResult::BadCharacter;
  if (Code.size() == 12) {
    Digits = Code + GS1CheckDigit(Code);
    return TBarcodeResult::Ok;
  }
  if (Code.size() != 13) return TBarcodeResult::WrongLength;
  if (GS1CheckDigit(Code.substr(0, 12)) != Code[12]) return TBarcodeResult::WrongCheckDigit;
  Digits = Code;
  return TBarcodeResult::Ok;
}
