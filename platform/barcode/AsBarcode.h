#pragma once
// The barcode kit: GS1-128 and EAN-13 symbols painted with QPainter into a
// given box, so that one barcode draws alike on a window, a print page and a
// PDF.
//
// The data are checked by our own code before anything is drawn: a GS1
// element string must consist of known application identifiers with data of
// the right length, and the check digit of an SSCC, GTIN, GLN or EAN-13 must
// be the GS1 check digit. Data that fail are refused (Result() says why) and
// Paint draws nothing. The bar pattern itself comes from the barcode library
// (libzint); the bars are painted here as filled rectangles.
//
//   TAsBarcode code;
//   if (code.SetGs1_128("00376123450000000016") == TBarcodeResult::Ok) {
//     code.TextPlace = TBarcodeTextPlace::Below;
//     code.Paint(painter, QRectF(10, 20, 80, 25));   // painter units
//   }

#include <string>
#include <vector>

#include "platform/barcode/Gs1Code.h"

class QPainter;
class QRectF;

enum class TBarcodeSymbol { None, Gs1_128, Ean13 };

// Where the human-readable text goes inside the box.
enum class TBarcodeTextPlace {
  None,               // bars only
  Below,              // a band below the bars, text centred
  TopLeft,            // a band above the bars, text from the left edge
  OverBarsLowerLeft,  // on a white box over the bars' lower left corner
};

// One dark bar: first module and width in modules.
struct TBarcodeBar {
  int Start = 0;
  int Width = 0;
};

class TAsBarcode {
 public:
  // A GS1-128 barcode of an element string (AIs and data run together, or
  // with the AIs in parentheses). The library picks the code sets (C for
  // runs of digits); the symbol carries only its own mandatory check
  // character.
  TBarcodeResult SetGs1_128(const std::string& Code);
  // An EAN-13 barcode of 12 digits (the check digit is added) or 13 digits
  // (the check digit is verified).
  TBarcodeResult SetEan13(const std::string& Code);
  // Forgets the symbol.
  void Clear();

  TBarcodeResult Result() const { return result_; }
  // Why the data were refused, in English with the element at fault; empty
  // when they were taken.
  const std::string& ErrorText() const { return errorText_; }
  TBarcodeSymbol Symbol() const { return symbol_; }
  // The data as encoded: 13 digits for EAN-13, AIs and data run together
  // for GS1-128 (as a scanner reads them).
  const std::string& Data() const { return data_; }
  // The text shown when Text is empty: the 13 digits, or the elements with
  // their AIs in parentheses.
  const std::string& ReadableText() const { return readable_; }
  // Width of the symbol in modules (narrowest bar widths), without quiet
  // zones; 0 when nothing is encoded.
  int ModuleCount() const { return modules_; }
  const std::vector<TBarcodeBar>& Bars() const { return bars_; }

  // --- Appearance (used by Paint) ---
  TBarcodeTextPlace TextPlace = TBarcodeTextPlace::None;
  // The text to show; empty shows ReadableText().
  std::string Text;
  // Height of the text (cap to descender) in painter units, measured in the
  // unturned symbol; 0 or less: a fifth of the symbol's height. A text wider
  // than the symbol is made smaller to fit.
  double TextHeight = 0;
  std::string FontName = "Arial";
  // 'L' turns the symbol 90 degrees to the left, 'R' 90 degrees to the
  // right, 'U' upside down; anything else leaves it upright.
  char Orient = ' ';
  // White modules left and right of the bars inside the box.
  int QuietModules = 0;

  // Fills Box (painter units) white and paints the symbol stretched into
  // it: bars, text, turned for Orient (when turned left or right the
  // symbol's length runs along the box's height). Draws nothing and returns
  // the refusal when no valid data are set; Ok when drawn. The painter's
  // state is restored afterwards.
  TBarcodeResult Paint(QPainter& Painter, const QRectF& Box) const;

 private:
  TBarcodeResult Refuse(TBarcodeResult Result, const std::string& Detail);
  // Encodes Input with the library into bars_ and modules_.
  TBarcodeResult Encode(int Symbology, int InputMode, const std::string& Input);

  TBarcodeResult result_ = TBarcodeResult::Empty;
  std::string errorText_ = BarcodeResultText(TBarcodeResult::Empty);
  TBarcodeSymbol symbol_ = TBarcodeSymbol::None;
  std::string data_;
  std::string readable_;
  int modules_ = 0;
  std::vector<TBarcodeBar> bars_;
};
