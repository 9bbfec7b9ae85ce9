#pragma once
// The base of every printout: a form that owns one print-kit document and
// offers its pages as a plane in millimetres, measured from the top-left
// corner of the printable area (inside the margins).
//
// Every operation leaves a current position (CurrentX: the X of the item,
// CurrentY: the Y of the line after it) and most return the Y below what
// they printed, so a printout is a chain of calls down the page. Every text
// passes through LanText: the part of a triple-language text in
// PrintLanguage. Kit units are tenths of a millimetre from the page edge;
// where a position or length in millimetres becomes kit units it is
// rounded with halves to the even neighbour.

#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/lib/MyHeader.h"
#include "platform/printkit/AllBox.h"

class QImage;
class QStatusBar;
class TAllBoxDisplay;

// The kit document of a printout. Before the document begins, its output
// file name is made a full local path and, when that file exists and is
// held open by another program (a PDF viewer), the next free numbered name
// is used instead.
class TMyAllBox : public TAllBox {
 public:
  bool BeginDoc() override;
};

class TPrintbase : public QWidget {
  Q_OBJECT
 public:
  explicit TPrintbase(QWidget* AOwner = nullptr);
  ~TPrintbase() override;

  // --- Fields -----------------------------------------------------------
  QWidget* pnDisplay = nullptr;      // hosts the document's display
  QStatusBar* StatusBar1 = nullptr;
  std::string ProgramFolder;         // folder of the program file
  double CurrentX = 0;               // mm: X of the last item
  double CurrentY = 0;               // mm: Y of the line after it
  std::int32_t PageNo = 1;           // page counter of the page header
  bool FieldTextMode = false;        // texts go to the kit as field texts ({%PageCount})
  double MeanCharWidth = 0;          // mm: width of "abcdeABCDE12345" / 15
  double TopMargin = 5, BottomMargin = 5, LeftMargin = 6, RightMargin = 6;  // mm
  std::string Title;                 // page header; default PDF file name
  std::string MailTo;                // recipient of the preview's e-mail
  bool IsPreview = false;            // the document is made for the preview window
  std::uint16_t PrintLanguage = 2;   // language of the printed texts
  double HeaderBottom = 0;           // mm: just below the last standard page header
  TMyAllBox* Document = nullptr;     // the kit document, owned by the form
  // When set, replaces the standard page header: gets the Y to start at
  // and leaves the Y below the header in it.
  std::function<void(TPrintbase* Sender, double& Y)> OnPrintHeader;

  // The kit's display of the document (inside pnDisplay).
  TAllBoxDisplay* Display() const { return display_; }

  // The part of Text in PrintLanguage.
  std::string LanText(std::string_view Text) const;

  // --- Text output --------------------------------------------------------
  // Prints Text at (X, Y) and returns the next line's Y. Text after a CR
  // goes to the following lines; TABs jump to the next tab stop; MaxWidth 0
  // means up to the right margin, above 0 the font shrinks (down to 8
  // points) until the text fits, below 0 no limit. Attr of 1 or more turns
  // the text by that many degrees.
  double PrintAt(std::string_view Text, int Attr, double X, double Y, double MaxWidth);
  // Prints and returns the X after the text.
  double PrintOnLine(std::string_view Text, double X, double Y);
  // The text cut to the width RightX - X.
  double PrintClipped(std::string_view Text, double X, double Y, double RightX);
  // The text ending at X + Width.
  double PrintRight(std::string_view Text, double X, double Y, double Width);
  // The text ending at RightX, cut to MaxWidth when that is above 0;
  // CurrentX becomes its start.
  double PrintEndingAt(std::string_view Text, double RightX, double Y, double MaxWidth);
  // The text centred between LeftX and RightX.
  double PrintCentered(std::string_view Text, double LeftX, double RightX, double Y);
  // A number with Decimals decimals and blank-grouped thousands, ending at
  // X + Width, resp. at RightX.
  double PrintFloatRight(std::int32_t Decimals, double X, double Y, double Width, double Value);
  double PrintFloatEndingAt(std::int32_t Decimals, double RightX, double Y, double Value);
  // A bold label at (X, Y) and the value in normal weight at
  // (X + LabelWidth, Y + 0.2); a LabelWidth <= 0 means the label's width
  // + 0.8 + |LabelWidth|. A label wider than LabelWidth pushes the value
  // to 0.8 mm right of its end, so that the two never overlap. Returns the
  // next line below the value.
  double PrintLabelValue(std::string_view Label, std::string_view Value, double X, double Y, double LabelWidth);
  // A label and a block of lines beside it, from line LineIndex on, as far
  // as they fit above Bottom (<= 0: the foot of the printable area less one
  // line). LineIndex comes back as the first line that did not fit, or -1
  // when all are printed. Width <= 0 is the room to the right margin less
  // 10 mm; with WordWrap and Width > 10 the text is word-wrapped to Width.
  double PrintLabelBlock(std::string_view Label, std::string_view Text, double X, double Y, double LabelWidth,
                         double Bottom, std::int32_t& LineIndex, double Width, bool WordWrap);
  // The same over as many pages as it takes: a new page and the page
  // header before each continuation.
  double PrintLabelBlockPaged(std::string_view Label, std::string_view Text, double X, double Y,
                              double LabelWidth, double Bottom, double Width, bool WordWrap);
  double PrintWrapped(std::string_view Text, double X, double Y, double Width);
  double PrintLabelWrapped(std::string_view Label, std::string_view Text, double X, double Y, double LabelWidth,
                           double Width);
  // A square, crossed when Checked, and the text 2 mm right of it.
  double PrintCheckBox(std::string_view Text, bool Checked, double X, double Y);
  double PrintRadioButton(std::string_view Text, bool Checked, double X, double Y);

  // --- Measures and conversions ------------------------------------------
  std::int32_t XToUnits(double X) const;   // round((LeftMargin + X) x 10)
  std::int32_t YToUnits(double Y) const;   // round((TopMargin + Y) x 10)
  std::int32_t MmToUnits(double L) const;  // round(L x 10)
  double PrintableWidth() const;
  double PrintableHeight() const;
  double TextWidthMm(std::string_view Text) const;   // language-picked
  double TextHeightMm(std::string_view Text) const;  // as given
  // LineHeight := the height of "ABC" in the current font.
  void UpdateLineHeight();
  double LineHeight() const { return lineHeight_; }
  // Cuts characters from the end while the text is longer than 2
  // characters and wider than MaxWidth (nothing when MaxWidth < 1).
  void FitText(std::string_view Text, std::string& Result, double MaxWidth) const;
  // The text broken into lines (CR LF) no wider than Width.
  void WrapText(std::string_view Text, std::string& Result, double Width) const;

  // --- Font, pen and brush; each returns the previous value ---------------
  std::string SetFontName(std::string_view Name);  // also clears the style
  std::int32_t SetFontSize(std::int32_t Size);
  bool SetBold(bool On);
  bool SetItalic(bool On);
  bool SetUnderline(bool On);
  TColorValue SetFontColor(TColorValue Colour);
  TColorValue SetPenColor(TColorValue Colour);
  std::int32_t SetPenWidth(std::int32_t Width);
  TColorValue SetBrushColor(TColorValue Colour);

  // --- Drawing (mm) ----------------------------------------------------------
  void MoveToMm(double X, double Y);
  void LineToMm(double X, double Y);
  // A line Width mm wide; returns Y2 + 0.2.
  double DrawLine(double X1, double Y1, double X2, double Y2, double Width);
  void DrawRect(double X, double Y, double Width, double Height);
  void DrawRectXY(double X1, double Y1, double X2, double Y2);
  // Fills with Colour (a TColorValue), or with the current brush when
  // Colour is negative.
  void FillBox(std::int64_t Colour, double X, double Y, double Width, double Height);
  void DrawRoundRect(double X, double Y, double Width, double Height, double Radius);
  // PageNo + 1 and a new kit page.
  void NewPage();
  // A bitmap file (at least 100 x 100 pixels) in the box; returns its right
  // edge, or X when nothing was printed.
  double PrintBitmapFile(std::string_view FileName, double X, double Y, double Width, double Height);
  // A picture file in the box (shape kept), narrowed to the right margin.
  void PrintPictureFile(std::string_view FileName, double X, double Y, double Width, double Height, double& Right,
                        double& Bottom);
  // What a control shows on the screen, in the box (0 x 0: its screen size).
  void PrintControlImage(QWidget* Control, double X, double Y, double Width, double Height, double& Right,
                         double& Bottom);
  // A chart (any widget that paints itself) drawn at four times its screen
  // size into the box; Width 0: the printable width less twice X; Height 0:
  // the chart's own shape. Returns the Y below it.
  double PrintChart(QWidget* Chart, double X, double Y, double Width, double Height);
  // The same for a chart that paints onto a QPainter: drawn into the box
  // as lines and text; ScreenSize gives its shape for Height 0.
  double PrintChart(const TAllBoxPaint& Paint, QSize ScreenSize, double X, double Y, double Width, double Height);
  // A picture stretched into the box (barcodes, glyphs).
  void DrawImageMm(const QImage& Image, double X, double Y, double Width, double Height);
  // Anything painted onto a QPainter in the box (see TAllBoxPaint);
  // returns Y + Height.
  double PaintInBox(const TAllBoxPaint& Paint, double X, double Y, double Width, double Height);

  // --- Page header -----------------------------------------------------------
  // The standard page header (or OnPrintHeader); returns the Y below it.
  double PrintHeader();
  // True when Y lies less than 2 mm below the last page header.
  bool AtPageTop(double Y) const { return Y < HeaderBottom + 2; }
  // Returns the old mode.
  bool SetFieldTextMode(bool On);
  // Top and left margins from the rectangle's top and left (mm).
  void SetMargins(const QRectF& Rect);

  // --- Clicks on the shown pages (mm of the printable area) ------------------
  // A box of a page (0-based) as pixels of the display's page surface,
  // where in-place editors go; empty for a page that is not there.
  QRect MmRectToSurface(int Page, double X, double Y, double Width, double Height) const;
  // A point of the page surface as page and mm; false off the pages.
  bool SurfaceToMm(QPoint Point, int& Page, double& X, double& Y) const;
  // Called for a left click on a shown page with the page and the point in
  // mm (unset: clicks do nothing).
  void SetPageClickHandler(std::function<void(int Page, double X, double Y)> Handler);

 private:
  void UpdateMeanCharWidth();
  TAllBoxCanvas& Canvas() const { return Document->Canvas(); }
  // Writes a text at a kit position, as a field text in FieldTextMode.
  void KitText(int X, int Y, const std::string& Text);

  std::unique_ptr<TMyAllBox> document_;
  TAllBoxDisplay* display_ = nullptr;
  double lineHeight_ = 0;
  std::string startFolder_;  // the process's current folder at creation
};
