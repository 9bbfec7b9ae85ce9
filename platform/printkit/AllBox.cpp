/*
 * Records a printout as lists of drawing operations and replays them on any painter. Between
 * BeginDoc and EndDoc the canvas adds operations to the last page, each with the pen, brush or
 * font in force at that moment; outside a document it records nothing. EndDoc ends the recording
 * and sends the pages to the chosen output, where DrawPage scales them from kit units of 0.1 mm to
 * the target. The pages are kept afterwards, so they can be shown, saved or printed again until
 * the next BeginDoc or Clear. Texts are measured in the same units, which keeps a layout
 * independent of the device.
 */
#include "platform/printkit/AllBox.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

#include "platform/printkit/PictureFile.h"
#include "platform/printkit/TiffWriter.h"

namespace {

// Kit units per dot of the pen (1/300 inch).
constexpr double kUnitsPerPenDot = 254.0 / 300.0;

// One recorded drawing operation, in kit units.
struct TAllBoxOp {
  enum Kind { Line, Rect, RoundRect, Ellipse, Fill, Text, FieldText, TextInRect, Image, Paint };
  Kind kind = Line;
  QLineF line;
  // For Text and FieldText only the top left corner is used; the size is 0.
  QRectF rect;
  double rx = 0, ry = 0;       // corner radii
  double stroke = 0;           // pen width
  QColor pen;
  QColor brush;
  // Used by the outlined shapes only; a Fill operation paints with brush in any case.
  bool fill = false;
  QString text;
  TAllBoxFont font;
  double ascent = 0;           // of the font, to place the baseline
  // Qt's alignment and word wrap flags, for TextInRect only.
  int flags = 0;
  QImage image;
  TAllBoxPaint paint;
};

// The font of a kit font description, without its size (which depends on
// the device it is drawn on). The Windows names used by printouts map onto
// whatever serif, sans-serif or fixed-pitch family the system has.
QFont BaseFont(const TAllBoxFont& f) {
  QFont q(f.Name);
  const QString lower = f.Name.toLower();
  if (lower.contains(QLatin1String("courier")) || lower.contains(QLatin1String("mono")) ||
      lower.contains(QLatin1String("consol")))
    q.setStyleHint(QFont::TypeWriter);
  else if (lower.contains(QLatin1String("times")) || lower.contains(QLatin1String("serif")) ||
           lower.contains(QLatin1String("roman")) || lower.contains(QLatin1String("georgia")))
    q.setStyleHint(QFont::Serif);
  else
    q.setStyleHint(QFont::SansSerif);
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  q.setUnderline(f.Underline);
  q.setStrikeOut(f.StrikeOut);
  // Unhinted outlines: the same advances on the screen, a printer and PDF.
  q.setHintingPreference(QFont::PreferNoHinting);
  // No ligatures: "fi" stays two letters that a PDF reader can find and copy.
  q.setStyleStrategy(QFont::PreferNoShaping);
  return q;
}

// Qt refuses a point size of 0 or below, so 1 is the least.
double PointSize(const TAllBoxFont& f) { return std::max(1, f.Size); }

// The reference device for measuring: one pixel is one kit unit (254 dpi).
const QImage& MeasureDevice() {
  static const QImage device = [] {
    QImage img(1, 1, QImage::Format_RGB32);
    // 10000 dots per metre is one dot per 0.1 mm.
    img.setDotsPerMeterX(10000);
    img.setDotsPerMeterY(10000);
    return img;
  }();
  return device;
}

// Color and Angle are left out on purpose: they don't change the metrics, so texts that differ
// only in them share the kept entry.
bool SameFont(const TAllBoxFont& a, const TAllBoxFont& b) {
  return a.Name == b.Name && a.Size == b.Size && a.Bold == b.Bold && a.Italic == b.Italic &&
         a.Underline == b.Underline && a.StrikeOut == b.StrikeOut;
}

// Texts are measured at ten times their size and the result divided by
// ten, so that glyph advances rounded to whole pixels do not add up: the
// width of a text grows in proportion to its font size.
constexpr double kMeasureScale = 10.0;

// Metrics of a font in kit units x kMeasureScale. Printouts measure many texts in the same
// font one after the other, so the last font's metrics are kept (the
// user-interface thread is the only one that prints). Never freed, so
// that no font outlives the application object at exit.
const QFontMetricsF& Metrics(const TAllBoxFont& f) {
  // The reference returned holds only until the next call with another font, so callers use it at
  // once and don't store it.
  static TAllBoxFont lastFont;
  static QFontMetricsF* last = nullptr;
  if (!last || !SameFont(f, lastFont)) {
    QFont q = BaseFont(f);
    // A 12 point font is measured at 120 points, an em of 120 / 72 * 254 = 423 pixels; divided by
    // kMeasureScale that is 42.3 kit units.
    q.setPointSizeF(PointSize(f) * kMeasureScale);
    delete last;
    last = new QFontMetricsF(q, &MeasureDevice());
    lastFont = f;
  }
  return *last;
}

// The font for a painter whose coordinates are kit units: its size is
// converted from the device's resolution so that it spans the same number
// of kit units as when measured.
QFont DeviceFont(const TAllBoxFont& f, const QPainter& p) {
  QFont q = BaseFont(f);
  const int dpi = p.device() ? p.device()->logicalDpiY() : 254;
  // Qt turns points into painter units with dpi / 72, and the painter is already scaled to kit
  // units, so the device's resolution must cancel out. For 12 points at 1200 dpi the size set is
  // 12 * 254 / 1200 = 2.54, and 2.54 * 1200 / 72 gives the same 42.3 units as when measured.
  q.setPointSizeF(PointSize(f) * 254.0 / std::max(1, dpi));
  return q;
}

// Removes TABs and line breaks too, since AddText draws a single line. TextWidth uses the same
// function, so the width measured is that of the text drawn.
QString WithoutControls(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (c.unicode() >= 32) out.append(c);
  return out;
}

QPageLayout LayoutOf(int paperW, int paperH, TAllBoxOrientation o) {
  // The size is passed upright and the orientation separately; Qt swaps the sides for landscape.
  // The fuzzy match lets sizes close to a standard paper be taken as that paper.
  const QPageSize size(QSizeF(paperW / kKitUnitsPerMm, paperH / kKitUnitsPerMm), QPageSize::Millimeter,
                       QString(), QPageSize::FuzzyMatch);
  return QPageLayout(size, o == TAllBoxOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Runs at replay and not at recording, because the number of pages is known only when all of them
// exist.
QString FillMacros(QString text, int pageNo, int pageCount) {
  text.replace(QLatin1String("{%PageCount}"), QString::number(pageCount), Qt::CaseInsensitive);
  text.replace(QLatin1String("{%PageNo}"), QString::number(pageNo), Qt::CaseInsensitive);
  return text;
}

struct NamedPaper {
  const char* name;
  int width, height;  // kit units, portrait
};
// Inch sizes are converted as well: Letter, 8.5 by 11 inches, is 2159 by 2794.
constexpr NamedPaper kPapers[] = {
    {"A3", 2970, 4200}, {"A4", 2100, 2970}, {"A5", 1480, 2100}, {"A6", 1050, 1480},
    {"Letter", 2159, 2794}, {"Legal", 2159, 3556},
};

}  // namespace

// A page: its size and what is drawn on it.
class TAllBoxPage {
 public:
  // Each page has its own copy of the paper settings, so a change in the middle of a document
  // affects only the pages added later.
  int paperWidth = 2100, paperHeight = 2970;
  TAllBoxOrientation orientation = TAllBoxOrientation::Portrait;
  std::vector<TAllBoxOp> ops;

  // Paper sizes are stored upright and the sides change places here: A4 in landscape is 2970 wide
  // and 2100 high.
  int Width() const { return orientation == TAllBoxOrientation::Landscape ? paperHeight : paperWidth; }
  int Height() const { return orientation == TAllBoxOrientation::Landscape ? paperWidth : paperHeight; }
};

// ---------------------------------------------------------------------------
// Canvas

TAllBoxPage* TAllBoxCanvas::Page() const {
  // Null outside a document, which makes the canvas methods record nothing. Within one it is the
  // last page; earlier pages can't be drawn on any more.
  return doc_.printing_ && !doc_.pages_.empty() ? doc_.pages_.back().get() : nullptr;
}

double TAllBoxCanvas::Stroke() const {
  // LineWidth is in kit units and overrides the pen. Otherwise the pen's dots are converted: 3
  // dots are 3 * 254 / 300 = 2.54 units, and a width of 0 counts as one dot.
  if (LineWidth > 0) return LineWidth;
  return std::max(1, Pen.Width) * kUnitsPerPenDot;
}

void TAllBoxCanvas::MoveTo(int X, int Y) { penPos_ = QPoint(X, Y); }

void TAllBoxCanvas::LineTo(int X, int Y) {
  if (TAllBoxPage* page = Page()) {
    TAllBoxOp op;
    op.kind = TAllBoxOp::Line;
    op.line = QLineF(penPos_, QPoint(X, Y));
    op.stroke = Stroke();
    op.pen = Pen.Color;
    page->ops.push_back(std::move(op));
  }
  // The position moves even when nothing is recorded. NewPage keeps it; BeginDoc sets it back to
  // the origin.
  penPos_ = QPoint(X, Y);
}

namespace {
TAllBoxOp Shape(TAllBoxOp::Kind kind, int x1, int y1, int x2, int y2, double stroke, const TAllBoxPen& pen,
                const TAllBoxBrush& brush) {
  TAllBoxOp op;
  op.kind = kind;
  // The corners may be given in any order; normalized() makes width and height positive.
  op.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
  op.stroke = stroke;
  op.pen = pen.Color;
  op.brush = brush.Color;
  op.fill = !brush.Clear;
  return op;
}
}  // namespace

void TAllBoxCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  if (TAllBoxPage* page = Page()) page->ops.push_back(Shape(TAllBoxOp::Rect, X1, Y1, X2, Y2, Stroke(), Pen, Brush));
}

void TAllBoxCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int EllipseWidth, int EllipseHeight) {
  if (TAllBoxPage* page = Page()) {
    TAllBoxOp op = Shape(TAllBoxOp::RoundRect, X1, Y1, X2, Y2, Stroke(), Pen, Brush);
    // The caller gives the full axes of the corner ellipse, the operation keeps radii. DrawPage
    // limits them to half the rectangle.
    op.rx = std::max(0, EllipseWidth) / 2.0;
    op.ry = std::max(0, EllipseHeight) / 2.0;
    page->ops.push_back(std::move(op));
  }
}

void TAllBoxCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  if (TAllBoxPage* page = Page()) page->ops.push_back(Shape(TAllBoxOp::Ellipse, X1, Y1, X2, Y2, Stroke(), Pen, Brush));
}

void TAllBoxCanvas::FillRect(const QRect& Rect) {
  if (TAllBoxPage* page = Page()) {
    TAllBoxOp op;
    op.kind = TAllBoxOp::Fill;
    op.rect = QRectF(Rect);
    // The brush colour is used even when the brush is Clear, and no outline is drawn.
    op.brush = Brush.Color;
    page->ops.push_back(std::move(op));
  }
}

void TAllBoxCanvas::AddText(int X, int Y, const QString& Text, bool Field) {
  TAllBoxPage* page = Page();
  const QString text = WithoutControls(Text);
  if (!page || text.isEmpty()) return;
  TAllBoxOp op;
  op.kind = Field ? TAllBoxOp::FieldText : TAllBoxOp::Text;
  // Y is the top of the text, not its baseline.
  op.rect = QRectF(X, Y, 0, 0);
  op.text = text;
  op.font = Font;
  // The ascent is stored with the text so that DrawPage can find the baseline without measuring
  // again.
  op.ascent = Metrics(Font).ascent() / kMeasureScale;
  page->ops.push_back(std::move(op));
}

void TAllBoxCanvas::TextOut(int X, int Y, const QString& Text) { AddText(X, Y, Text, false); }

void TAllBoxCanvas::FieldTextOut(int X, int Y, const QString& Text) { AddText(X, Y, Text, true); }

void TAllBoxCanvas::TextRect(const QRect& Rect, const QString& Text, int Align, bool WordWrap) {
  if (TAllBoxPage* page = Page(); page && !Text.isEmpty()) {
    TAllBoxOp op;
    op.kind = TAllBoxOp::TextInRect;
    op.rect = QRectF(Rect);
    // Unlike AddText this keeps control characters, so line breaks in the text reach Qt's layout.
    // Page macros are not filled in here.
    op.text = Text;
    op.font = Font;
    op.flags = Align | (WordWrap ? int(Qt::TextWordWrap) : 0);
    page->ops.push_back(std::move(op));
  }
}

int TAllBoxCanvas::TextWidth(const QString& Text) const {
  // Page macros are measured as they are written, not as the numbers that DrawPage puts in their
  // place.
  return static_cast<int>(std::lround(Metrics(Font).horizontalAdvance(WithoutControls(Text)) / kMeasureScale));
}

// The height is that of one line of the font, whatever the text.
int TAllBoxCanvas::TextHeight(const QString&) const {
  return static_cast<int>(std::lround(Metrics(Font).height() / kMeasureScale));
}

void TAllBoxCanvas::StretchDraw(const QRect& Rect, const QImage& Image) {
  PlaceImage(Rect, Image, TAllBoxFit::Stretch);
}

void TAllBoxCanvas::Draw(int X, int Y, const QImage& Image) {
  // One image pixel becomes one kit unit: 300 by 200 pixels cover 30 by 20 mm, whatever resolution
  // the image states.
  PlaceImage(QRect(X, Y, Image.width(), Image.height()), Image, TAllBoxFit::Stretch);
}

void TAllBoxCanvas::PlaceImage(const QRect& Bounds, const QImage& Image, TAllBoxFit Fit) {
  TAllBoxPage* page = Page();
  if (!page || Image.isNull() || Bounds.width() <= 0 || Bounds.height() <= 0) return;
  QRectF r(Bounds);
  if (Fit == TAllBoxFit::Proportional) {
    // The smaller factor makes the whole image fit. 400 by 400 pixels in bounds of 1000 by 500 get
    // min(2.5, 1.25) = 1.25 and cover 500 by 500, placed at the top left corner of the bounds and
    // not centred.
    const double scale = std::min(r.width() / Image.width(), r.height() / Image.height());
    r.setSize(QSizeF(Image.width() * scale, Image.height() * scale));
  }
  TAllBoxOp op;
  op.kind = TAllBoxOp::Image;
  op.rect = r;
  // QImage shares its pixels until one copy is changed, so keeping it here costs little.
  op.image = Image;
  page->ops.push_back(std::move(op));
}

bool TAllBoxCanvas::PlaceImageFile(const QRect& Bounds, const QString& FileName, TAllBoxFit Fit) {
  QImage image;
  // The result tells only whether the file could be read. Without an open document PlaceImage
  // records nothing and true is still returned.
  if (!LoadPictureFile(FileName, image)) return false;
  PlaceImage(Bounds, image, Fit);
  return true;
}

void TAllBoxCanvas::PaintInRect(const QRect& Rect, TAllBoxPaint Paint) {
  if (TAllBoxPage* page = Page(); page && Paint && Rect.width() > 0 && Rect.height() > 0) {
    TAllBoxOp op;
    op.kind = TAllBoxOp::Paint;
    op.rect = QRectF(Rect);
    // The callback is kept with the page and runs at each replay, possibly long after this call,
    // so whatever it refers to must live as long as the pages do.
    op.paint = std::move(Paint);
    page->ops.push_back(std::move(op));
  }
}

// ---------------------------------------------------------------------------
// Document

TAllBox::TAllBox() : canvas_(*this) {}

TAllBox::~TAllBox() = default;

void TAllBox::SetPaperSize(int Width, int Height) {
  // At least 1, because DrawPage divides by the page's size.
  paperWidth_ = std::max(1, Width);
  paperHeight_ = std::max(1, Height);
}

bool TAllBox::SetPaperName(const QString& Name) {
  for (const NamedPaper& p : kPapers) {
    if (Name.trimmed().compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
      // Sets the upright size and leaves the orientation alone. An unknown name changes nothing.
      SetPaperSize(p.width, p.height);
      return true;
    }
  }
  return false;
}

QString TAllBox::PaperName() const {
  for (const NamedPaper& p : kPapers)
    if (p.width == paperWidth_ && p.height == paperHeight_) return QLatin1String(p.name);
  return QStringLiteral("Custom");
}

int TAllBox::PageWidth() const { return orientation_ == TAllBoxOrientation::Landscape ? paperHeight_ : paperWidth_; }

int TAllBox::PageHeight() const { return orientation_ == TAllBoxOrientation::Landscape ? paperWidth_ : paperHeight_; }

QStringList TAllBox::PrinterNames() { return QPrinterInfo::availablePrinterNames(); }

int TAllBox::DefaultPrinterIndex() {
  // -1 when there is no default printer; Print takes an index outside the list as the default
  // printer.
  return static_cast<int>(PrinterNames().indexOf(QPrinterInfo::defaultPrinterName()));
}

void TAllBox::AddPage() {
  auto page = std::make_shared<TAllBoxPage>();
  page->paperWidth = paperWidth_;
  page->paperHeight = paperHeight_;
  page->orientation = orientation_;
  pages_.push_back(std::move(page));
}

void TAllBox::Changed() {
  if (OnChange) OnChange();
}

bool TAllBox::BeginDoc() {
  // Drops the pages of the document before, finished or not.
  pages_.clear();
  lastError_.clear();
  printing_ = true;
  canvas_.penPos_ = QPoint();
  // The first page is there before OnChange is called, so a handler finds a document that can be
  // drawn on.
  AddPage();
  Changed();
  return true;
}

bool TAllBox::NewPage() {
  if (!printing_) return false;
  AddPage();
  Changed();
  return true;
}

bool TAllBox::EndDoc() {
  if (!printing_) {
    lastError_ = QStringLiteral("No document has been begun");
    return false;
  }
  // Recording ends before the output starts, so canvas calls made during the replay, for example
  // by a paint callback, can't add to the pages being drawn. A failed output does not reopen the
  // document, but its pages remain.
  printing_ = false;
  bool ok = true;
  switch (OutputChannel) {
    case TAllBoxOutput::Printer: ok = Print(); break;
    case TAllBoxOutput::Pdf: ok = SavePdf(OutputFileName); break;
    case TAllBoxOutput::Tiff: ok = SaveTiff(OutputFileName); break;
    // Nothing is written for these two; the pages just stay in memory.
    case TAllBoxOutput::None:
    case TAllBoxOutput::Display: break;
  }
  Changed();
  return ok;
}

void TAllBox::Clear() {
  pages_.clear();
  // Clearing also ends a document that is still being recorded, so an EndDoc after it fails.
  printing_ = false;
  Changed();
}

QSize TAllBox::PageSize(int Index) const {
  if (Index < 0 || Index >= PageCount()) return QSize();
  return QSize(pages_[Index]->Width(), pages_[Index]->Height());
}

int TAllBox::PageOperationCount(int Index) const {
  if (Index < 0 || Index >= PageCount()) return 0;
  return static_cast<int>(pages_[Index]->ops.size());
}

// Target is in the painter's own units. Operations are replayed in the order of their recording,
// so later ones cover earlier ones.
void TAllBox::DrawPage(int Index, QPainter& p, const QRectF& Target) const {
  if (Index < 0 || Index >= PageCount() || Target.isEmpty()) return;
  const TAllBoxPage& page = *pages_[Index];
  p.save();
  p.translate(Target.topLeft());
  // From here on one painter unit is one kit unit. An A4 page on a 1200 dpi PDF has a target 2100
  // / 254 * 1200 = 9921 wide, a factor of 4.72. The translation comes first so that the offset
  // itself is not scaled.
  p.scale(Target.width() / page.Width(), Target.height() / page.Height());
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  // Intersecting keeps a clip that the caller has set, for example to redraw only part of a
  // window.
  p.setClipRect(QRectF(0, 0, page.Width(), page.Height()), Qt::IntersectClip);
  for (const TAllBoxOp& op : page.ops) {
    switch (op.kind) {
      case TAllBoxOp::Line:
        p.setPen(QPen(op.pen, op.stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(op.line);
        break;
      case TAllBoxOp::Rect:
      case TAllBoxOp::RoundRect:
      case TAllBoxOp::Ellipse:
        p.setPen(QPen(op.pen, op.stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(op.fill ? QBrush(op.brush) : QBrush(Qt::NoBrush));
        if (op.kind == TAllBoxOp::Rect)
          p.drawRect(op.rect);
        else if (op.kind == TAllBoxOp::Ellipse)
          p.drawEllipse(op.rect);
        else
          p.drawRoundedRect(op.rect, std::min(op.rx, op.rect.width() / 2), std::min(op.ry, op.rect.height() / 2),
                            Qt::AbsoluteSize);
        break;
      case TAllBoxOp::Fill:
        p.fillRect(op.rect, op.brush);
        break;
      case TAllBoxOp::Text:
      case TAllBoxOp::FieldText: {
        // Filled into a copy, so the recorded text keeps its macros and a later replay counts the
        // pages again.
        const QString text =
            op.kind == TAllBoxOp::FieldText ? FillMacros(op.text, Index + 1, PageCount()) : op.text;
        p.save();
        p.setFont(DeviceFont(op.font, p));
        p.setPen(op.font.Color);
        p.translate(op.rect.topLeft());
        // Qt turns clockwise for positive angles, so the minus makes Angle run counter-clockwise.
        // The turn is around the top left corner of the text; the step down to the baseline comes
        // after it and turns along.
        if (op.font.Angle != 0) p.rotate(-op.font.Angle);
        p.drawText(QPointF(0, op.ascent), text);
        p.restore();
        break;
      }
      case TAllBoxOp::TextInRect:
        p.save();
        p.setFont(DeviceFont(op.font, p));
        p.setPen(op.font.Color);
        // Text that does not fit the rectangle is cut off at its edge. The save and restore around
        // it keep this clip from the operations that follow.
        p.setClipRect(op.rect, Qt::IntersectClip);
        p.drawText(op.rect, op.flags, op.text);
        p.restore();
        break;
      case TAllBoxOp::Image:
        p.drawImage(op.rect, op.image);
        break;
      case TAllBoxOp::Paint: {
        // Units of the device's own resolution, so that point sizes hold.
        const double dpiX = std::max(1, p.device() ? p.device()->logicalDpiX() : 254);
        const double dpiY = std::max(1, p.device() ? p.device()->logicalDpiY() : 254);
        // The callback gets device units: a rectangle 254 units (one inch) wide at 1200 dpi gives
        // an area 1200 wide, and the scale of 254 / 1200 below brings it back to 254 units on the
        // page.
        const QRectF area(0, 0, op.rect.width() * dpiX / 254.0, op.rect.height() * dpiY / 254.0);
        p.save();
        p.translate(op.rect.topLeft());
        p.scale(254.0 / dpiX, 254.0 / dpiY);
        p.setClipRect(area, Qt::IntersectClip);
        op.paint(p, area);
        // Undoes the pens, clips and transformations that the callback has set.
        p.restore();
        break;
      }
    }
  }
  p.restore();
}

QImage TAllBox::PageImage(int Index, int Dpi) const {
  const QSize size = PageSize(Index);
  if (size.isEmpty() || Dpi <= 0) return QImage();
  // An A4 page at 200 dpi becomes 1654 by 2339 pixels.
  const int w = std::max(1, int(std::lround(size.width() / 254.0 * Dpi)));
  const int h = std::max(1, int(std::lround(size.height() / 254.0 * Dpi)));
  QImage img(w, h, QImage::Format_RGB32);
  if (img.isNull()) return img;
  // Set before painting begins, because DeviceFont reads the resolution from the image; with
  // another value all texts would have the wrong size.
  img.setDotsPerMeterX(int(std::lround(Dpi / 0.0254)));
  img.setDotsPerMeterY(int(std::lround(Dpi / 0.0254)));
  // A new QImage has undefined pixels, and pages don't paint their own background.
  img.fill(Qt::white);
  QPainter p(&img);
  DrawPage(Index, p, QRectF(0, 0, w, h));
  // The painter must let go of the image before it is returned.
  p.end();
  return img;
}

namespace {
bool MakeFolderFor(const QString& fileName) {
  const QFileInfo info(fileName);
  // mkpath creates all the missing folders above the file and also succeeds when they exist.
  return QDir().mkpath(info.absolutePath());
}
}  // namespace

bool TAllBox::SavePdf(const QString& FileName) {
  if (FileName.trimmed().isEmpty()) {
    lastError_ = QStringLiteral("No output file name for the PDF document");
    return false;
  }
  if (pages_.empty()) {
    lastError_ = QStringLiteral("The document has no pages");
    return false;
  }
  MakeFolderFor(FileName);
  constexpr int kResolution = 1200;
  {
    // The writer lives in a block of its own so that it is destroyed, and the file closed, before
    // the size is checked below.
    QPdfWriter writer(FileName);
    writer.setResolution(kResolution);
    writer.setTitle(Title);
    writer.setCreator(QStringLiteral("Brimvalden"));
    const TAllBoxPage& first = *pages_.front();
    // Qt applies a layout to the page that begins next, so the first one is set before the painter
    // starts and the others before newPage().
    writer.setPageLayout(LayoutOf(first.paperWidth, first.paperHeight, first.orientation));
    QPainter p;
    if (!p.begin(&writer)) {
      lastError_ = QStringLiteral("Cannot write the PDF file ") + FileName;
      return false;
    }
    for (int i = 0; i < PageCount(); ++i) {
      const TAllBoxPage& page = *pages_[i];
      if (i > 0) {
        writer.setPageLayout(LayoutOf(page.paperWidth, page.paperHeight, page.orientation));
        writer.newPage();
      }
      DrawPage(i, p, QRectF(0, 0, page.Width() / 254.0 * kResolution, page.Height() / 254.0 * kResolution));
    }
    p.end();
  }
  // The painter reports no error for writes that fail later, so a missing or empty file is taken
  // as the sign of failure.
  if (QFileInfo(FileName).size() <= 0) {
    lastError_ = QStringLiteral("Cannot write the PDF file ") + FileName;
    return false;
  }
  return true;
}

bool TAllBox::SaveTiff(const QString& FileName) {
  if (FileName.trimmed().isEmpty()) {
    lastError_ = QStringLiteral("No output file name for the TIFF document");
    return false;
  }
  if (pages_.empty()) {
    lastError_ = QStringLiteral("The document has no pages");
    return false;
  }
  MakeFolderFor(FileName);
  const int dpi = std::clamp(TiffResolution, 50, 600);
  TTiffWriter tiff;
  bool ok = tiff.Open(FileName, PageCount());
  // Pages are rendered one at a time, so only one full image is held here.
  for (int i = 0; ok && i < PageCount(); ++i) ok = tiff.AddPage(PageImage(i, dpi), dpi);
  // Close stands on the left so that it runs even when a page has failed.
  ok = tiff.Close() && ok;
  if (!ok) lastError_ = QStringLiteral("Cannot write the TIFF file ") + FileName;
  return ok;
}

bool TAllBox::PrintTo(QPrinter& Printer) {
  if (pages_.empty()) {
    lastError_ = QStringLiteral("The document has no pages");
    return false;
  }
  // Puts the origin at the corner of the paper instead of the printable area, so that positions on
  // the page are true distances from the paper's edge.
  Printer.setFullPage(true);
  if (!Title.isEmpty()) Printer.setDocName(Title);
  const TAllBoxPage& first = *pages_.front();
  Printer.setPageLayout(LayoutOf(first.paperWidth, first.paperHeight, first.orientation));
  QPainter p;
  if (!p.begin(&Printer)) {
    lastError_ = QStringLiteral("Cannot print to ") + Printer.printerName();
    return false;
  }
  for (int i = 0; i < PageCount(); ++i) {
    const TAllBoxPage& page = *pages_[i];
    if (i > 0) {
      // As for the PDF, the layout must be set before the new page begins; pages of different size
      // or orientation can thus share one job.
      Printer.setPageLayout(LayoutOf(page.paperWidth, page.paperHeight, page.orientation));
      Printer.newPage();
    }
    // The target follows the printer's resolution: at 600 dpi an A4 page is 2100 / 254 * 600 =
    // 4961 dots wide.
    const double res = Printer.resolution();
    DrawPage(i, p, QRectF(0, 0, page.Width() / 254.0 * res, page.Height() / 254.0 * res));
  }
  return p.end();
}

bool TAllBox::Print() {
  const QStringList names = PrinterNames();
  const QPrinterInfo info = PrinterIndex >= 0 && PrinterIndex < names.size()
                                ? QPrinterInfo::printerInfo(names[PrinterIndex])
                                : QPrinterInfo::defaultPrinter();
  // Also the case when PrinterIndex is outside the list and the system has no default printer.
  if (info.isNull()) {
    lastError_ = QStringLiteral("No printer is available");
    return false;
  }
  QPrinter printer(info, QPrinter::HighResolution);
  // A count of 0 or below still prints one copy.
  printer.setCopyCount(std::max(1, Copies));
  return PrintTo(printer);
}
