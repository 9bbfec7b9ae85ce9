#pragma once
// GS1 element strings: the data of a GS1-128 barcode taken apart into its
// application identifiers (AI) and their data, with the check digits of the
// numbers that carry one verified.
//
// An element string comes in either of two forms:
//   "00376123450000000016"            AIs and data run together (the code
//                                      of a barcode); an AI of variable
//                                      length takes the rest of the string
//   "(01)07038010009457(10)LOT12"     each AI in parentheses (the human-
//                                      readable text); here a variable-length
//                                      AI may also stand before another AI
// No Qt here.

#include <string>
#include <vector>

// Why an element string (or an EAN-13 number) cannot be drawn.
enum class TBarcodeResult {
  Ok,
  Empty,            // nothing to encode
  BadCharacter,     // a character the symbol or the AI cannot carry
  UnknownAi,        // the data do not begin with a known application identifier
  WrongLength,      // the data of a fixed-length AI (or an EAN-13) are too short or too long
  WrongCheckDigit,  // the last digit is not the GS1 check digit of the others
  EncodeFailed,     // the barcode library refused the data
};

// An English text for a result ("" for Ok), for logs and messages.
std::string BarcodeResultText(TBarcodeResult Result);

// One element: the AI and its data.
struct TGs1Element {
  std::string Ai;
  std::string Data;
};

// Result of taking an element string apart. On a failure Elements holds the
// elements read so far and Detail names the element at fault.
struct TGs1Parse {
  TBarcodeResult Result = TBarcodeResult::Empty;
  std::vector<TGs1Element> Elements;
  std::string Detail;
};

// Takes Code apart (either form above) and verifies it: every AI is known,
// fixed-length data have their length and are digits where the AI wants
// digits, and the check digit of an SSCC (00), a GTIN (01, 02) and a GLN
// (410-417) is the GS1 check digit.
TGs1Parse ParseGs1Code(const std::string& Code);

// The elements as the barcode library takes them: "[AI]data..." .
std::string Gs1BracketText(const std::vector<TGs1Element>& Elements);
// The elements as people read them: "(AI)data..." .
std::string Gs1ReadableText(const std::vector<TGs1Element>& Elements);

// Verifies an EAN-13 number: 12 digits get their check digit appended, 13
// digits must end with the right one. On Ok, Digits holds the 13 digits.
TBarcodeResult CheckEan13(const std::string& Code, std::string& Digits);
