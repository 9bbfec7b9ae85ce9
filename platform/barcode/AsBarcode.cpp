#include "platform/barcode/AsBarcode.h"

#include <zint.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Pixel size of the font the text is laid out in before it is scaled to the
// wanted height: large, so that the glyph shapes stay exact at any scale.
constexpr int LayoutPixelSize = 200;

struct ZintDeleter {
  void operator()(zint_symbol* Symbol) const { ZBarcode_Delete(Symbol); }
};

// Draws Text in Band at Height painter units (smaller when it would be wider
// than the band), from the band's left edge or centred; with WhiteBox on a
// white rectangle that just holds it. The font is laid out at a fixed pixel
// size and scaled by the painter, so the text size does not depend on the
// device or the painter's units.
void DrawScaledText(QPainter& Painter, const QString& Text, const QString& Family, double Height,
                    const QRectF& Band, bool Centred, bool WhiteBox) {
  if (Text.isEmpty() || Height <= 0 || Band.width() <= 0) return;
  QFont font(Family);
  font.setPixelSize(LayoutPixelSize);
  const QFontMetricsF metrics(font, Painter.device());
  const double textWidth = metrics.horizontalAdvance(Text);
  const double textHeight = metrics.height();
  if (textWidth <= 0 || textHeight <= 0) return;
  double scale = Height / textHeight;
  if (textWidth * scale > Band.width()) scale = Band.width() / textWidth;
  const double width = textWidth * scale;
  const double height = textHeight * scale;
  const double left = Centred ? Band.left() + (Band.width() - width) / 2 : Band.left();
  const double top = Band.bottom() - height;
  if (WhiteBox) Painter.fillRect(QRectF(left, top, width, height), Qt::white);
  Painter.save();
  Painter.translate(left, top);
  Painter.scale(scale, scale);
  Painter.setFont(font);
  Painter.setPen(Qt::black);
  Painter.drawText(QPointF(0, metrics.ascent()), Text);
  Painter.restore();
}

}  // namespace

TBarcodeResult TAsBarcode::Refuse(TBarcodeResult Result, const std::string& Detail) {
  const std::string symbol = symbol_ == TBarcodeSymbol::Ean13 ? "EAN-13" : "GS1-128";
  result_ = Result;
  errorText_ = symbol + ": " + BarcodeResultText(Result);
  if (!Detail.empty()) errorText_ += ": " + Detail;
  data_.clear();
  readable_.clear();
  modules_ = 0;
  bars_.clear();
  return Result;
}

void TAsBarcode::Clear() {
  symbol_ = TBarcodeSymbol::None;
  result_ = TBarcodeResult::Empty;
  errorText_ = BarcodeResultText(TBarcodeResult::Empty);
  data_.clear();
  readable_.clear();
  modules_ = 0;
  bars_.clear();
}

TBarcodeResult TAsBarcode::Encode(int Symbology, int InputMode, const std::string& Input) {
  std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
  if (!symbol) return Refuse(TBarcodeResult::EncodeFailed, "out of memory");
  symbol->symbology = Symbology;
  symbol->input_mode = InputMode;
  symbol->show_hrt = 0;
  symbol->guard_descent = 0;
  symbol->output_options = BARCODE_NO_QUIET_ZONES;
  const int encoded = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(Input.data()),
                                      static_cast<int>(Input.size()));
  // A warning that the symbol does not follow the standard counts as a
  // refusal: a label must never carry a barcode that scanners may misread.
  if (encoded >= ZINT_ERROR || encoded == ZINT_WARN_NONCOMPLIANT)
    return Refuse(TBarcodeResult::EncodeFailed, symbol->errtxt);
  if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector || symbol->width <= 0)
    return Refuse(TBarcodeResult::EncodeFailed, symbol->errtxt);

  // The library's vector is in its own units; one module is the vector's
  // width divided by the symbol's width in modules (no quiet zones asked).
  const double module = symbol->vector->width / symbol->width;
  bars_.clear();
  for (const zint_vector_rect* rect = symbol->vector->rectangles; rect; rect = rect->next) {
    TBarcodeBar bar;
    bar.Start = static_cast<int>(std::lround(rect->x / module));
    bar.Width = static_cast<int>(std::lround(rect->width / module));
    if (bar.Width > 0) bars_.push_back(bar);
  }
  std::sort(bars_.begin(), bars_.end(),
            [](const TBarcodeBar& a, const TBarcodeBar& b) { return a.Start < b.Start; });
  modules_ = symbol->width;
  result_ = TBarcodeResult::Ok;
  errorText_.clear();
  return result_;
}

TBarcodeResult TAsBarcode::SetGs1_128(const std::string& Code) {
  Clear();
  symbol_ = TBarcodeSymbol::Gs1_128;
  const TGs1Parse parse = ParseGs1Code(Code);
  if (parse.Result != TBarcodeResult::Ok) return Refuse(parse.Result, parse.Detail.empty() ? Code : parse.Detail);
  if (Encode(BARCODE_GS1_128, GS1_MODE, Gs1BracketText(parse.Elements)) != TBarcodeResult::Ok) return result_;
  for (const auto& element : parse.Elements) data_ += element.Ai + element.Data;
  readable_ = Gs1ReadableText(parse.Elements);
  return result_;
}

TBarcodeResult TAsBarcode::SetEan13(const std::string& Code) {
  Clear();
  symbol_ = TBarcodeSymbol::Ean13;
  std::string digits;
  const TBarcodeResult check = CheckEan13(Code, digits);
  if (check != TBarcodeResult::Ok) return Refuse(check, Code);
  // The library gets the 12 digits and adds the check digit we verified.
  if (Encode(BARCODE_EANX, DATA_MODE, digits.substr(0, 12)) != TBarcodeResult::Ok) return result_;
  data_ = digits;
  readable_ = digits;
  return result_;
}

TBarcodeResult TAsBarcode::Paint(QPainter& Painter, const QRectF& Box) const {
  if (result_ != TBarcodeResult::Ok) return result_;
  if (Box.width() <= 0 || Box.height() <= 0 || modules_ <= 0) return TBarcodeResult::Ok;

  const bool sideways = Orient == 'L' || Orient == 'l' || Orient == 'R' || Orient == 'r';
  const bool upsideDown = Orient == 'U' || Orient == 'u';
  // The unturned symbol's frame, centred on the origin.
  const double width = sideways ? Box.height() : Box.width();
  const double height = sideways ? Box.width() : Box.height();

  Painter.save();
  Painter.translate(Box.center());
  if (Orient == 'L' || Orient == 'l') Painter.rotate(-90);
  if (Orient == 'R' || Orient == 'r') Painter.rotate(90);
  if (upsideDown) Painter.rotate(180);
  const QRectF frame(-width / 2, -height / 2, width, height);
  Painter.fillRect(frame, Qt::white);

  const double textHeight =
      TextPlace == TBarcodeTextPlace::None ? 0 : std::min(TextHeight > 0 ? TextHeight : height / 5, height * 0.6);
  const double gap = textHeight * 0.1;
  double barsTop = frame.top();
  double barsBottom = frame.bottom();
  if (TextPlace == TBarcodeTextPlace::Below) barsBottom -= textHeight + gap;
  if (TextPlace == TBarcodeTextPlace::TopLeft) barsTop += textHeight + gap;

  const double moduleWidth = width / (modules_ + 2.0 * std::max(0, QuietModules));
  const double barsLeft = frame.left() + std::max(0, QuietModules) * moduleWidth;
  Painter.setPen(Qt::NoPen);
  Painter.setBrush(Qt::black);
  for (const auto& bar : bars_)
    Painter.drawRect(QRectF(barsLeft + bar.Start * moduleWidth, barsTop, bar.Width * moduleWidth, barsBottom - barsTop));

  if (TextPlace != TBarcodeTextPlace::None) {
    const QString text = QString::fromStdString(Text.empty() ? readable_ : Text);
    const QString family = QString::fromStdString(FontName);
    const double symbolWidth = modules_ * moduleWidth;
    switch (TextPlace) {
      case TBarcodeTextPlace::Below:
        DrawScaledText(Painter, text, family, textHeight,
                       QRectF(barsLeft, frame.bottom() - textHeight, symbolWidth, textHeight), true, false);
        break;
      case TBarcodeTextPlace::TopLeft:
        DrawScaledText(Painter, text, family, textHeight, QRectF(barsLeft, frame.top(), symbolWidth, textHeight),
                       false, false);
        break;
      case TBarcodeTextPlace::OverBarsLowerLeft: {
        const double inset = height * 0.04;
        DrawScaledText(Painter, text, family, textHeight,
                       QRectF(barsLeft + inset, frame.bottom() - textHeight, symbolWidth - inset, textHeight), false,
                       true);
        break;
      }
      case TBarcodeTextPlace::None:
        break;
    }
  }
  Painter.restore();
  return TBarcodeResult::Ok;
}
