#pragma once
// The print kit: a document of pages drawn in kit units, and its output to
// the screen, a printer, PDF and TIFF.
//
// Kit units are tenths of a millimetre measured from the top-left edge of
// the page (x to the right, y down). A document is begun, drawn page by
// page through its canvas, and ended; every page is kept as a list of
// drawing operations, so the display, the printer, a PDF file and a TIFF
// file all replay the same pages onto their own QPainter.
//
// Texts: TextOut places the top-left corner of the text cell at the given
// point. Field texts may hold the macros "{%PageCount}" (the number of pages
// of the finished document) and "{%PageNo}" (the page's own number); they
// are filled in whenever a page is drawn, so a page header can say
// "page 2 of 3" before the last page exists.
//
// Strokes: the pen width counts dots of 1/300 inch (0.0847 mm), as on a
// common office printer; a line width above 0 (kit units) overrides it for
// every stroke until it is set back to 0.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;

// One kit unit is 0.1 mm.
inline constexpr double kKitUnitsPerMm = 10.0;

enum class TAllBoxOutput {
  None,     // the document is only kept (the caller decides)
  Display,  // shown in a display (the default)
  Printer,  // sent to the printer when it ends
  Pdf,      // written to OutputFileName as PDF when it ends
  Tiff,     // written to OutputFileName as multi-page TIFF when it ends
};

enum class TAllBoxOrientation { Portrait, Landscape };

// How a picture is placed into its bounds.
enum class TAllBoxFit {
  Stretch,       // fills the bounds exactly
  Proportional,  // as large as fits, its shape kept, from the top-left corner
};

struct TAllBoxFont {
  QString Name = QStringLiteral("Arial");
  int Size = 10;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  QColor Color = Qt::black;
  int Angle = 0;  // rotation in degrees, counter-clockwise, about the text's top-left corner
};

struct TAllBoxPen {
  QColor Color = Qt::black;
  int Width = 1;  // dots of 1/300 inch
};

struct TAllBoxBrush {
  QColor Color = Qt::white;
  bool Clear = false;  // shapes are not filled
};

// Paints into a rectangle of a page. The painter's units are the device's
// logical pixels at its own resolution, so fonts given in points come out at
// their size on every output; Rect is the rectangle in those units. Called
// every time the page is drawn, so the function must own (capture by value)
// what it draws.
using TAllBoxPaint = std::function<void(QPainter& Painter, const QRectF& Rect)>;

class TAllBox;
class TAllBoxPage;

// The drawing surface of the page being made. Its font, pen, brush and line
// width apply to the operations that follow.
class TAllBoxCanvas {
 public:
  TAllBoxFont Font;
  TAllBoxPen Pen;
  TAllBoxBrush Brush;
  int LineWidth = 0;  // kit units; 0 = the pen width

  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  QPoint PenPos() const { return penPos_; }
  // Outline with the pen, filled with the brush unless it is clear.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void RoundRect(int X1, int Y1, int X2, int Y2, int EllipseWidth, int EllipseHeight);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  // Fills with the brush colour (even when the brush is clear), no outline.
  void FillRect(const QRect& Rect);

  // Text whose cell's top-left corner is (X, Y); control characters are
  // left out. Transparent: the background is not painted.
  void TextOut(int X, int Y, const QString& Text);
  // The same, with the {%...} macros filled in when the page is drawn.
  void FieldTextOut(int X, int Y, const QString& Text);
  // Text inside a rectangle, cut off at its edges: Align takes Qt's
  // horizontal and vertical alignment flags; WordWrap breaks at blanks.
  void TextRect(const QRect& Rect, const QString& Text, int Align, bool WordWrap);
  int TextWidth(const QString& Text) const;   // kit units, current font
  int TextHeight(const QString& Text) const;  // kit units: ascent + descent

  // The picture stretched into the rectangle.
  void StretchDraw(const QRect& Rect, const QImage& Image);
  // The picture unscaled at (X, Y): one pixel per kit unit.
  void Draw(int X, int Y, const QImage& Image);
  // Image objects: a picture (or a picture file, see LoadPictureFile)
  // placed by its bounds. A file that cannot be read draws nothing: false.
  void PlaceImage(const QRect& Bounds, const QImage& Image, TAllBoxFit Fit);
  bool PlaceImageFile(const QRect& Bounds, const QString& FileName, TAllBoxFit Fit);
  // Anything a QPainter can draw (barcodes, charts) in a rectangle.
  void PaintInRect(const QRect& Rect, TAllBoxPaint Paint);

 private:
  friend class TAllBox;
  explicit TAllBoxCanvas(TAllBox& Document) : doc_(Document) {}
  TAllBoxPage* Page() const;
  double Stroke() const;
  void AddText(int X, int Y, const QString& Text, bool Field);

  TAllBox& doc_;
  QPoint penPos_;
};

class TAllBox {
 public:
  TAllBox();
  virtual ~TAllBox();
  TAllBox(const TAllBox&) = delete;
  TAllBox& operator=(const TAllBox&) = delete;

  // --- Page set-up; applies to the pages begun after it. --------------
  // The paper in portrait sense, kit units; the orientation turns it.
  void SetPaperSize(int Width, int Height);
  int PaperWidth() const { return paperWidth_; }
  int PaperHeight() const { return paperHeight_; }
  // A named paper size ("A4", "A5", "Letter", ...; case ignored). False
  // and nothing changed for an unknown name.
  bool SetPaperName(const QString& Name);
  // The name of the current paper size, or "Custom".
  QString PaperName() const;
  void SetOrientation(TAllBoxOrientation Orientation) { orientation_ = Orientation; }
  TAllBoxOrientation Orientation() const { return orientation_; }
  // The page as drawn: the paper turned by the orientation.
  int PageWidth() const;
  int PageHeight() const;

  // --- Document properties --------------------------------------------
  QString Title;                               // document title (PDF title, print job)
  TAllBoxOutput OutputChannel = TAllBoxOutput::Display;
  QString OutputFileName;                      // PDF or TIFF output (local path)
  int PrinterIndex = -1;                       // into PrinterNames(); -1 the default printer
  int Copies = 1;
  bool CountPages = false;                     // the document shows its page count
  int TiffResolution = 200;                    // dots per inch of TIFF output

  // The printers of the system, and the index of the default one (-1 when
  // there is none).
  static QStringList PrinterNames();
  static int DefaultPrinterIndex();

  // --- Making a document -----------------------------------------------
  // Drops any earlier pages and begins page 1. Virtual so that a document
  // can check its output file first.
  virtual bool BeginDoc();
  // Ends the current page and begins the next one (page set-up as it is
  // now). False when no document is begun.
  bool NewPage();
  // Ends the document and sends it to the output channel. False when no
  // document was begun or the output failed (LastError says why); the pages
  // are kept either way.
  bool EndDoc();
  // Drops every page; Printing() becomes false.
  void Clear();
  bool Printing() const { return printing_; }
  // Pages so far (after EndDoc: of the whole document).
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // The number (from 1) of the page being drawn; 0 before BeginDoc.
  int CurrentPage() const { return printing_ ? PageCount() : 0; }
  TAllBoxCanvas& Canvas() { return canvas_; }

  // --- Using the pages --------------------------------------------------
  // Size of a page (0-based index) in kit units; empty for a wrong index.
  QSize PageSize(int Index) const;
  // The drawing operations on a page so far (0 for a wrong index): a page
  // nothing was drawn on has none.
  int PageOperationCount(int Index) const;
  // Draws a page into Target (in the painter's current coordinates), the
  // whole page scaled to fill it.
  void DrawPage(int Index, QPainter& Painter, const QRectF& Target) const;
  // A page as a picture at Dpi dots per inch, on white.
  QImage PageImage(int Index, int Dpi) const;
  // Output of all pages. Each returns false with LastError on failure.
  bool SavePdf(const QString& FileName);
  bool SaveTiff(const QString& FileName);
  bool PrintTo(QPrinter& Printer);
  // Sends the document to the printer PrinterIndex, Copies copies.
  bool Print();
  QString LastError() const { return lastError_; }

  // Called after a page was added or the document was begun, ended or
  // cleared (a display repaints).
  std::function<void()> OnChange;

 protected:
  void SetLastError(const QString& Text) { lastError_ = Text; }

 private:
  friend class TAllBoxCanvas;
  void AddPage();
  void Changed();

  int paperWidth_ = 2100;
  int paperHeight_ = 2970;
  TAllBoxOrientation orientation_ = TAllBoxOrientation::Portrait;
  bool printing_ = false;
  std::vector<std::shared_ptr<TAllBoxPage>> pages_;
  TAllBoxCanvas canvas_;
  QString lastError_;
};
