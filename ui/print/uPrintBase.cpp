/*
 * Places text, lines, pictures and widgets on the pages of a kit document, taking positions in
 * millimetres from the top and left margins and turning them into the kit's tenths of a
 * millimetre. The text methods work out a position and a width, then hand over to PrintAt, which
 * writes through KitText; longer texts are first broken up by WrapText. The methods share the
 * canvas font and two measures cached from it, lineHeight_ and MeanCharWidth, so a lasting font
 * change has to go through the setters that refresh them. Printing leaves CurrentX and CurrentY
 * behind and mostly returns where the next item can start. On a new page the header comes first,
 * because it paints the printable area white.
 */
#include "ui/print/uPrintBase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "platform/printkit/AllBoxDisplay.h"
#include "platform/printkit/PictureFile.h"

namespace {

// The nearest integer, halves to the even neighbour (the rounding mode of
// the floating-point environment is round-to-nearest-even).
std::int32_t RoundEven(double v) {
  // NaN and the infinities become 0. Halves go to the even side: 2.5 gives 2, 3.5 gives 4.
  if (!std::isfinite(v)) return 0;
  const double r = std::nearbyint(v);
  // The limits are checked before the cast, because converting a double outside the integer's
  // range is undefined behaviour.
  if (r >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  if (r <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The bytes are compared as unsigned; as signed chars the UTF-8 bytes above 127 would be negative
// and count as blanks. An empty text is blank.
bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// The lines of a text, split at CR LF (or a lone CR or LF).
std::vector<std::string> SplitLines(std::string_view text) {
  // The result has at least one line: an empty text gives one empty line, and "a\r\n" gives "a"
  // and an empty line.
  std::vector<std::string> lines;
  std::string cur;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      // Steps over the LF of a CR LF pair, which would otherwise count as a second break.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  lines.push_back(cur);
  return lines;
}

std::u32string TrimTrailingBlanks(std::u32string s) {
  while (!s.empty() && (s.back() == U' ' || s.back() == U'\t')) s.pop_back();
  return s;
}

std::u32string TrimLeadingBlanks(std::u32string s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == U' ' || s[i] == U'\t')) ++i;
  return s.substr(i);
}

}  // namespace

// ---------------------------------------------------------------------------
// Kit document

bool TMyAllBox::BeginDoc() {
  // An existing output file that cannot be opened exclusively is left alone and another name is
  // taken. The name goes back into OutputFileName as an absolute path, so a later change of the
  // current folder does not move the output. An empty name is passed on untouched.
  const std::string name = OutputFileName.trimmed().toStdString();
  if (!name.empty()) {
    std::string full = QFileInfo(Q(LocalPath(name))).absoluteFilePath().toStdString();
    if (QFileInfo::exists(Q(full)) && !CanOpenExclusive(full)) full = UsableFileName(full);
    OutputFileName = Q(full);
  }
  return TAllBox::BeginDoc();
}

// ---------------------------------------------------------------------------
// Construction

TPrintbase::TPrintbase(QWidget* AOwner) : QWidget(AOwner, Qt::Window) {
  setWindowTitle(QGuiApplication::applicationDisplayName());
  ProgramFolder = QCoreApplication::applicationDirPath().toStdString();
  // Kept for the destructor, which returns to this folder.
  startFolder_ = QDir::currentPath().toStdString();
  document_ = std::make_unique<TMyAllBox>();
  // document_ owns the document; Document is the plain pointer that the print methods use.
  Document = document_.get();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pnDisplay = new QWidget(this);
  pnDisplay->setObjectName(QStringLiteral("pnDisplay"));
  auto* displayLayout = new QVBoxLayout(pnDisplay);
  displayLayout->setContentsMargins(0, 0, 0, 0);
  display_ = new TAllBoxDisplay(pnDisplay);
  display_->SetDocument(Document);
  display_->FitToWidth();
  displayLayout->addWidget(display_);
  // The stretch factor 1 gives the pages the spare height; the status bar keeps its own.
  layout->addWidget(pnDisplay, 1);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  layout->addWidget(StatusBar1);
  resize(640, 860);

  // First values of the cached measures, taken from the font the canvas starts with; the font
  // setters renew them later.
  UpdateLineHeight();
  UpdateMeanCharWidth();
}

TPrintbase::~TPrintbase() {
  // File dialogs opened from a printout may have moved the current folder.
  if (QDir::currentPath().toStdString() != startFolder_) QDir::setCurrent(Q(startFolder_));
  // The display is a child widget, deleted by the QWidget destructor after the members, document_
  // among them, are gone. It must let go of the document while that still exists.
  display_->SetDocument(nullptr);
}

std::string TPrintbase::LanText(std::string_view Text) const { return LanString(PrintLanguage, Text); }

// ---------------------------------------------------------------------------
// Measures

std::int32_t TPrintbase::XToUnits(double X) const { return RoundEven((LeftMargin + X) * 10.0); }

// For positions only, since the margin is added: with TopMargin 10, Y 2.5 gives 125. A height is
// the difference of two converted positions, which cancels the margin.
std::int32_t TPrintbase::YToUnits(double Y) const { return RoundEven((TopMargin + Y) * 10.0); }

// For lengths, without a margin: a line width of 0.1 mm gives 1.
std::int32_t TPrintbase::MmToUnits(double L) const { return RoundEven(L * 10.0); }

// A page 2100 units wide with margins of 10 mm on both sides leaves 190 mm.
double TPrintbase::PrintableWidth() const { return Document->PageWidth() / 10.0 - LeftMargin - RightMargin; }

double TPrintbase::PrintableHeight() const { return Document->PageHeight() / 10.0 - TopMargin - BottomMargin; }

// Measures the text in the print language and in the current canvas font, so the font must be set
// before the call.
double TPrintbase::TextWidthMm(std::string_view Text) const { return Canvas().TextWidth(Q(LanText(Text))) / 10.0; }

double TPrintbase::TextHeightMm(std::string_view Text) const { return Canvas().TextHeight(Q(Text)) / 10.0; }

void TPrintbase::UpdateLineHeight() { lineHeight_ = TextHeightMm("ABC"); }

// The sample has 15 characters, hence the divisor. WrapText uses the mean for its first guess and
// as a check on measured widths.
void TPrintbase::UpdateMeanCharWidth() { MeanCharWidth = TextWidthMm("abcdeABCDE12345") / 15.0; }

// Drops whole characters from the end until the text fits, but keeps two even when they are too
// wide. A MaxWidth below 1 means no limit.
void TPrintbase::FitText(std::string_view Text, std::string& Result, double MaxWidth) const {
  std::u32string u = Utf8ToU32(LanText(Text));
  if (MaxWidth >= 1)
    while (u.size() > 2 && TextWidthMm(U32ToUtf8(u)) > MaxWidth) u.pop_back();
  Result = U32ToUtf8(u);
}

void TPrintbase::WrapText(std::string_view Text, std::string& Result, double Width) const {
  // Cleared before Text is read, so Text must not be a view into Result.
  Result.clear();
  const std::string text = LanText(Text);
  if (IsBlank(text)) return;
  if (Width < 1) {
    Result = Utf8Left(text, 1);
    return;
  }
  // The width of a piece: measured, unless the measure is more than twice
  // what its length in mean characters gives.
  auto estimate = [this](const std::u32string& s) {
    // With a mean width of 2 mm, ten characters count as 20 mm by length: a measure of 35 stands,
    // one of 45 is replaced by 20.
    const double measured = TextWidthMm(U32ToUtf8(s));
    const double byLength = double(s.size()) * MeanCharWidth;
    return measured > 2 * byLength ? byLength : measured;
  };
  for (const std::string& lineText : SplitLines(text)) {
    std::u32string line = Utf8ToU32(lineText);
    // Each round takes at least one character off the line, which is what ends the loop. A line of
    // fewer than three characters is not split, however narrow the width.
    while (line.size() >= 3 && estimate(line) > Width) {
      // The longest leading piece of at least 3 characters that fits:
      // guessed from the mean character width, grown, then shortened.
      std::size_t n = MeanCharWidth > 0 ? std::size_t(std::max(3.0, std::floor(Width / MeanCharWidth))) : 3;
      // With wide letters the guess can be longer than the line: 50 mm at a mean of 2 mm guesses
      // 25 characters where the line may have 20.
      n = std::min(n, line.size());
      while (n < line.size() && estimate(line.substr(0, n + 1)) <= Width) ++n;
      while (n > 3 && estimate(line.substr(0, n)) > Width) --n;

      std::u32string piece, rest;
      // The size is tested first because n can equal the line's length. The blank itself is
      // dropped, belonging to neither piece.
      if (n < line.size() && line[n] == U' ') {
        // The piece ends just before a blank.
        piece = line.substr(0, n);
        rest = line.substr(n + 1);
      } else {
        std::size_t at = std::u32string::npos;
        // Searches backwards from n - 1 to 1. Index 0 is left out, so a break found here cannot
        // give an empty piece.
        for (std::size_t i = n; i-- > 1;)
          if (line[i] == U' ' || line[i] == U'-') {
            at = i;
            break;
          }
        // In "well-known fact" with n = 7 the hyphen at 4 is found: the piece is "well-" and the
        // rest "known fact". A blank at that place would be dropped, not printed.
        if (at != std::u32string::npos) {
          // After the last blank or hyphen inside the piece.
          piece = line.substr(0, line[at] == U'-' ? at + 1 : at);
          rest = line.substr(at + 1);
        } else if (Width > 2) {
          // Inside the word, with a hyphen; the piece and its hyphen fit.
          std::size_t k = n;
          while (k > 1 && estimate(line.substr(0, k) + U"-") > Width) --k;
          piece = line.substr(0, k) + U"-";
          rest = line.substr(k);
        } else {
          // At 2 mm or less there is no room for a hyphen, so the word is cut plainly, after three
          // characters at the least.
          piece = line.substr(0, n);
          rest = line.substr(n);
        }
      }
      // Blanks on both sides of a break go, so a continued line starts flush at the left.
      Result += U32ToUtf8(TrimTrailingBlanks(piece)) + "\r\n";
      line = TrimLeadingBlanks(rest);
    }
    // An empty line of the source stays as an empty line here; only those at the very end are
    // removed below.
    Result += U32ToUtf8(line) + "\r\n";
  }
  while (!Result.empty() && static_cast<unsigned char>(Result.back()) <= ' ') Result.pop_back();
}

// ---------------------------------------------------------------------------
// Font, pen and brush

std::string TPrintbase::SetFontName(std::string_view Name) {
  // Changing the name also clears the four styles, yet only the old name is returned. A caller
  // that wants its bold back must read it before this call, as PrintHeader does.
  TAllBoxFont& f = Canvas().Font;
  const std::string old = f.Name.toStdString();
  f.Name = Q(Name);
  f.Bold = f.Italic = f.Underline = f.StrikeOut = false;
  UpdateMeanCharWidth();
  UpdateLineHeight();
  return old;
}

std::int32_t TPrintbase::SetFontSize(std::int32_t Size) {
  TAllBoxFont& f = Canvas().Font;
  const std::int32_t old = f.Size;
  // A size below 1 is raised to 1; the old size is returned so that the caller can put it back.
  f.Size = std::max(1, Size);
  UpdateMeanCharWidth();
  UpdateLineHeight();
  return old;
}

bool TPrintbase::SetBold(bool On) {
  TAllBoxFont& f = Canvas().Font;
  const bool old = f.Bold;
  f.Bold = On;
  UpdateMeanCharWidth();
  UpdateLineHeight();
  return old;
}

bool TPrintbase::SetItalic(bool On) {
  TAllBoxFont& f = Canvas().Font;
  const bool old = f.Italic;
  f.Italic = On;
  UpdateLineHeight();
  return old;
}

bool TPrintbase::SetUnderline(bool On) {
  TAllBoxFont& f = Canvas().Font;
  const bool old = f.Underline;
  f.Underline = On;
  UpdateLineHeight();
  return old;
}

TColorValue TPrintbase::SetFontColor(TColorValue Colour) {
  TAllBoxFont& f = Canvas().Font;
  const TColorValue old = f.Color.rgb();
  // fromRgb ignores an alpha part, so the colour is set opaque.
  f.Color = QColor::fromRgb(Colour);
  return old;
}

TColorValue TPrintbase::SetPenColor(TColorValue Colour) {
  const TColorValue old = Canvas().Pen.Color.rgb();
  Canvas().Pen.Color = QColor::fromRgb(Colour);
  return old;
}

std::int32_t TPrintbase::SetPenWidth(std::int32_t Width) {
  const std::int32_t old = Canvas().Pen.Width;
  Canvas().Pen.Width = Width;
  return old;
}

TColorValue TPrintbase::SetBrushColor(TColorValue Colour) {
  const TColorValue old = Canvas().Brush.Color.rgb();
  Canvas().Brush.Color = QColor::fromRgb(Colour);
  return old;
}

bool TPrintbase::SetFieldTextMode(bool On) {
  const bool old = FieldTextMode;
  // While this is on, KitText sends text through FieldTextOut, which PrintHeader needs for its
  // page count field.
  FieldTextMode = On;
  return old;
}

void TPrintbase::SetMargins(const QRectF& Rect) {
  // Only the corner of the rectangle counts; RightMargin and BottomMargin keep their values.
  TopMargin = Rect.top();
  LeftMargin = Rect.left();
}

// ---------------------------------------------------------------------------
// Text output

void TPrintbase::KitText(int X, int Y, const std::string& Text) {
  if (FieldTextMode)
    Canvas().FieldTextOut(X, Y, Q(Text));
  else
    Canvas().TextOut(X, Y, Q(Text));
}

// A positive MaxWidth is the width to shrink to, 0 means up to the right end of the printable
// width, and a negative value means no limit. An Attr of 1 or more becomes the font angle. Returns
// the Y of the next line.
double TPrintbase::PrintAt(std::string_view Text, int Attr, double X, double Y, double MaxWidth) {
  std::string text = LanText(Text);

  // Lines after a CR follow one line lower each.
  const std::size_t cr = text.find('\r');
  // Prints the first line, then calls itself for the rest, which may hold further CRs. With a line
  // height of 5, "A\r" at Y 10 prints "A", then an empty line at 15, and returns 20.
  if (cr != std::string::npos) {
    const std::string first = text.substr(0, cr);
    std::u32string rest = Utf8ToU32(std::string_view(text).substr(cr + 1));
    // Skips the LF and control characters after the CR but leaves at least one character: in
    // "A\r\nB" the rest "\nB" becomes "B".
    std::size_t skip = 0;
    while (rest.size() - skip >= 2 && (rest[skip] == U'\n' || rest[skip] < 9)) ++skip;
    const double y = PrintAt(first, Attr, X, Y, -1);
    return PrintAt(U32ToUtf8(std::u32string_view(rest).substr(skip)), Attr, X, y, MaxWidth);
  }

  // Shrink the font until the text fits.
  TAllBoxFont& font = Canvas().Font;
  // The size is changed on the font itself, not through SetFontSize, so lineHeight_ keeps the
  // caller's value and shrunk text still advances a full line.
  const int oldSize = font.Size;
  if (MaxWidth == 0) MaxWidth = PrintableWidth() - X;
  if (MaxWidth > 0) {
    // Goes down one size for each 5 mm of excess, at least one. At size 14 and 30 mm too wide it
    // drops 6 to size 8; if still 3 mm too wide it drops to 7 and stops there, fitting or not.
    while (font.Size >= 8) {
      const double w = TextWidthMm(text);
      if (w <= MaxWidth) break;
      font.Size = std::max(1, font.Size - std::max(1, RoundEven((w - MaxWidth) / 5.0)));
    }
  }

  // Fields separated by TABs start at the next tab stop.
  const int x0 = XToUnits(X), y0 = YToUnits(Y);
  const int step = std::max(1, XToUnits(TextWidthMm("aabcd")));
  int h = 0;
  for (std::size_t tab = text.find('\t'); tab != std::string::npos; tab = text.find('\t')) {
    const std::string part = text.substr(0, tab);
    KitText(x0 + h, y0, part);
    // Integer division finds the next stop. With a step of 100, a first field 130 wide puts the
    // next at 200; one exactly 100 wide also moves on to 200, so a TAB always advances.
    h = step * ((h + Canvas().TextWidth(Q(part))) / step + 1);
    text.erase(0, tab + 1);
  }

  const int oldAngle = font.Angle;
  if (Attr >= 1) font.Angle = Attr;
  KitText(x0 + h, y0, text);
  font.Angle = oldAngle;
  // Angle and size go back directly, matching the measures that were left unchanged above.
  font.Size = oldSize;

  CurrentX = X;
  CurrentY = Y + lineHeight_;
  return Y + lineHeight_;
}

double TPrintbase::PrintOnLine(std::string_view Text, double X, double Y) {
  PrintAt(Text, 0, X, Y, 0);
  // Returns the X where the text ends, not a Y, so that more can follow on the same line. CurrentY
  // has already moved one line down.
  CurrentX = X + TextWidthMm(Text);
  return CurrentX;
}

double TPrintbase::PrintClipped(std::string_view Text, double X, double Y, double RightX) {
  std::string fitted;
  // Cuts the text where PrintAt would shrink the font. With less than 1 mm between X and RightX,
  // FitText does not cut.
  FitText(Text, fitted, RightX - X);
  return PrintAt(fitted, 0, X, Y, -1);
}

double TPrintbase::PrintRight(std::string_view Text, double X, double Y, double Width) {
  // With X 120, Width 40 and a text of 15 mm, printing starts at 145. A text wider than Width
  // starts left of X.
  return PrintAt(Text, 0, X + Width - TextWidthMm(Text), Y, -1);
}

double TPrintbase::PrintEndingAt(std::string_view Text, double RightX, double Y, double MaxWidth) {
  std::string text = LanText(Text);
  if (MaxWidth > 0 && TextWidthMm(text) > MaxWidth) FitText(std::string(text), text, MaxWidth);
  const double x = RightX - TextWidthMm(text);
  const double y = PrintAt(text, 0, x, Y, -1);
  CurrentX = x;
  return y;
}

double TPrintbase::PrintCentered(std::string_view Text, double LeftX, double RightX, double Y) {
  // Between 20 and 100 a text of 30 mm starts at 20 + 40 - 15 = 45.
  const double x = LeftX + (RightX - LeftX) / 2 - TextWidthMm(Text) / 2;
  return PrintAt(Text, 0, x, Y, -1);
}

double TPrintbase::PrintFloatRight(std::int32_t Decimals, double X, double Y, double Width, double Value) {
  return PrintRight(GroupThousands(FloatText(Decimals, Value)), X, Y, Width);
}

double TPrintbase::PrintFloatEndingAt(std::int32_t Decimals, double RightX, double Y, double Value) {
  return PrintEndingAt(GroupThousands(FloatText(Decimals, Value)), RightX, Y, 0);
}

double TPrintbase::PrintLabelValue(std::string_view Label, std::string_view Value, double X, double Y,
                                   double LabelWidth) {
  const bool oldBold = SetBold(true);
  // Measured in the label's own (bold) font.
  const double labelEnd = TextWidthMm(Label) + 0.8;
  // Zero or less asks for a column as wide as the label plus that gap; a positive width is fixed,
  // but grows when the label would run into a value. For a label of 20 mm, -3 gives 23.8, 15 gives
  // 20.8 and 30 stays 30.
  if (LabelWidth <= 0)
    LabelWidth = labelEnd + std::fabs(LabelWidth);
  else if (!IsBlank(Value) && LabelWidth < labelEnd)
    LabelWidth = labelEnd;
  PrintAt(Label, 0, X, Y, 0);
  SetBold(false);
  // The value stands 0.2 mm lower than its label, and the returned Y includes this, so stacked
  // rows are slightly more than one line apart.
  const double y = PrintAt(Value, 0, X + LabelWidth, Y + 0.2, 0);
  SetBold(oldBold);
  CurrentX = X;
  return y;
}

// LineIndex carries the state between calls. At 0 or less the block starts with its label; above 0
// it continues at that line without one. On return -1 means finished, otherwise it is the first
// line not yet printed. It counts lines after wrapping, so a continuation needs the same text,
// width and font.
double TPrintbase::PrintLabelBlock(std::string_view Label, std::string_view Text, double X, double Y,
                                   double LabelWidth, double Bottom, std::int32_t& LineIndex, double Width,
                                   bool WordWrap) {
  const std::string label = LanText(Label);
  const std::string text = LanText(Text);
  const bool textBlank = IsBlank(text);
  bool labelPrinted = false;
  if (!IsBlank(label)) {
    const bool oldBold = SetBold(true);
    const double labelW = TextWidthMm(label);
    // A continuation prints no label, but its text keeps the same column.
    if (LineIndex <= 0) {
      PrintAt(label, 0, X, Y, 0);
      labelPrinted = true;
    }
    SetBold(oldBold);
    // A width of 0 fits the column to the label. If a label is wider than a given column, say 40
    // mm in 30, the text starts one line lower instead of printing over it.
    if (LabelWidth == 0)
      LabelWidth = labelW + 0.5;
    else if (labelPrinted && labelW > LabelWidth && !textBlank)
      Y += lineHeight_;
  }
  // Without text the block is finished at once: a label alone takes one line, and with neither the
  // Y comes back unchanged.
  if (textBlank) {
    LineIndex = -1;
    return labelPrinted ? Y + lineHeight_ : Y;
  }

  if (LineIndex < 0) LineIndex = 0;
  if (Width <= 0) Width = PrintableWidth() - X - LabelWidth - 10;
  if (Bottom <= 0) Bottom = PrintableHeight() - lineHeight_;
  std::vector<std::string> lines;
  // A column of 10 mm or less is not wrapped; the text then keeps only its own line breaks.
  if (Width > 10 && WordWrap) {
    std::string wrapped;
    WrapText(text, wrapped, Width);
    lines = SplitLines(wrapped);
  } else {
    lines = SplitLines(text);
  }

  const double startY = Y;
  for (std::size_t i = static_cast<std::size_t>(LineIndex); i < lines.size(); ++i) {
    // A line is printed only if it ends above Bottom. With Bottom 250 and a line height of 5, a
    // line at 244.9 is printed and one at 245 waits for the next call.
    if (!(Bottom - lineHeight_ > Y)) {
      LineIndex = static_cast<std::int32_t>(i);
      return Y;
    }
    Y = PrintAt(lines[i], 0, X + LabelWidth, Y, 0);
  }
  // A start index past the last line prints nothing, but the block still takes one line.
  if (Y == startY) Y += lineHeight_;
  CurrentX = X;
  LineIndex = -1;
  return Y;
}

double TPrintbase::PrintLabelBlockPaged(std::string_view Label, std::string_view Text, double X, double Y,
                                        double LabelWidth, double Bottom, double Width, bool WordWrap) {
  std::int32_t line = 0;
  Y = PrintLabelBlock(Label, Text, X, Y, LabelWidth, Bottom, line, Width, WordWrap);
  // Each continuation gets a new page and its header, and goes on at the Y that the header
  // returns.
  while (line >= 0) {
    const std::int32_t before = line;
    NewPage();
    Y = PrintHeader();
    Y = PrintLabelBlock(Label, Text, X, Y, LabelWidth, Bottom, line, Width, WordWrap);
    // Not one line fits below the header: more pages would stay empty.
    if (line == before) break;
  }
  return Y;
}

double TPrintbase::PrintWrapped(std::string_view Text, double X, double Y, double Width) {
  // The index stays local, so text that reaches the default bottom stops there;
  // PrintLabelBlockPaged is the one that continues on a new page.
  std::int32_t line = 0;
  return PrintLabelBlock("", Text, X, Y, 0, 0, line, Width, true);
}

double TPrintbase::PrintLabelWrapped(std::string_view Label, std::string_view Text, double X, double Y,
                                     double LabelWidth, double Width) {
  std::int32_t line = 0;
  return PrintLabelBlock(Label, Text, X, Y, LabelWidth, 0, line, Width, true);
}

double TPrintbase::PrintCheckBox(std::string_view Text, bool Checked, double X, double Y) {
  // The box is centred in the line: at a line height of 5 it is 4 mm high and starts 0.5 mm down,
  // and the text begins 6 mm right of X.
  const double side = 0.8 * lineHeight_;
  const double top = Y + 0.1 * lineHeight_;
  const std::int32_t oldPen = SetPenWidth(2);
  DrawRect(X, top, side, side);
  if (Checked) {
    DrawLine(X, top, X + side, top + side, 0.1);
    DrawLine(X, top + side, X + side, top, 0.1);
  }
  SetPenWidth(oldPen);
  SetBold(false);
  const double textX = X + side + 2;
  PrintAt(Text, 0, textX, Y, 0);
  CurrentX = textX;
  CurrentY = Y + lineHeight_;
  return Y + lineHeight_;
}

double TPrintbase::PrintRadioButton(std::string_view Text, bool Checked, double X, double Y) {
  return PrintCheckBox(Text, Checked, X, Y);
}

// ---------------------------------------------------------------------------
// Drawing

void TPrintbase::MoveToMm(double X, double Y) { Canvas().MoveTo(XToUnits(X), YToUnits(Y)); }

void TPrintbase::LineToMm(double X, double Y) { Canvas().LineTo(XToUnits(X), YToUnits(Y)); }

double TPrintbase::DrawLine(double X1, double Y1, double X2, double Y2, double Width) {
  const int old = Canvas().LineWidth;
  // The canvas takes the width in kit units; the old one is put back after the line. The returned
  // Y lies just below the line's end.
  Canvas().LineWidth = MmToUnits(Width);
  MoveToMm(X1, Y1);
  LineToMm(X2, Y2);
  Canvas().LineWidth = old;
  return Y2 + 0.2;
}

void TPrintbase::DrawRect(double X, double Y, double Width, double Height) {
  MoveToMm(X, Y);
  LineToMm(X, Y + Height);
  LineToMm(X + Width, Y + Height);
  LineToMm(X + Width, Y);
  LineToMm(X, Y);
  CurrentX = X;
  CurrentY = Y + Height;
}

void TPrintbase::DrawRectXY(double X1, double Y1, double X2, double Y2) {
  MoveToMm(X1, Y1);
  LineToMm(X1, Y2);
  LineToMm(X2, Y2);
  LineToMm(X2, Y1);
  LineToMm(X1, Y1);
  CurrentX = X1;
  CurrentY = Y2;
}

void TPrintbase::FillBox(std::int64_t Colour, double X, double Y, double Width, double Height) {
  const QColor old = Canvas().Brush.Color;
  // A negative colour means the current brush. The 64-bit parameter keeps such values apart from
  // the 32-bit colours, which are not negative.
  if (Colour >= 0) Canvas().Brush.Color = QColor::fromRgb(static_cast<QRgb>(Colour));
  const int x1 = XToUnits(X), y1 = YToUnits(Y);
  // Both edges are rounded and then subtracted, so adjoining boxes meet. Without a margin, a box
  // from 0 + 1.04 to 2.08 covers 10 to 21, and the next one starts at 21; a width rounded by
  // itself would be 10 and leave a gap.
  Canvas().FillRect(QRect(x1, y1, XToUnits(X + Width) - x1, YToUnits(Y + Height) - y1));
  Canvas().Brush.Color = old;
  CurrentX = X;
  CurrentY = Y + Height;
}

void TPrintbase::DrawRoundRect(double X, double Y, double Width, double Height, double Radius) {
  Canvas().RoundRect(XToUnits(X), YToUnits(Y), XToUnits(X + Width), YToUnits(Y + Height), XToUnits(Radius),
                     YToUnits(Radius));
  CurrentX = X;
  CurrentY = Y + Height;
}

void TPrintbase::NewPage() {
  // Counts the page for the number in the header. The header is not drawn here; the caller prints
  // it next.
  ++PageNo;
  Document->NewPage();
}

double TPrintbase::PrintBitmapFile(std::string_view FileName, double X, double Y, double Width, double Height) {
  const QString path = Q(LocalPath(FileName));
  // Where nothing can be drawn, X comes back unchanged, so text placed after the picture moves
  // left into its room. That also holds for an unreadable file and for pictures under 100 pixels
  // in either direction.
  if (!QFileInfo::exists(path)) return X;
  QImage bitmap;
  if (!LoadPictureFile(path, bitmap)) return X;
  if (bitmap.width() < 100 || bitmap.height() < 100) return X;
  // A nearly square picture gets a square box: 300 by 305 pixels in 25.4 by 12.7 mm is drawn 12.7
  // mm wide.
  if (std::abs(bitmap.width() - bitmap.height()) < 10) Width = Height;
  const int x1 = XToUnits(X), y1 = YToUnits(Y);
  const int x2 = XToUnits(X + Width), y2 = YToUnits(Y + Height);
  // Pixels are compared with kit units. A box of 25.4 mm is 254 units, so a picture 250 pixels
  // wide is close enough to go unstretched if its height is too.
  if (std::abs((x2 - x1) - bitmap.width()) > 9 || std::abs((y2 - y1) - bitmap.height()) > 9)
    Canvas().StretchDraw(QRect(x1, y1, x2 - x1, y2 - y1), bitmap);
  else
    Canvas().Draw(x1, y1, bitmap);
  CurrentX = X + Width;
  CurrentY = Y + Height;
  return X + Width;
}

void TPrintbase::PrintPictureFile(std::string_view FileName, double X, double Y, double Width, double Height,
                                  double& Right, double& Bottom) {
  if (Width > 0 && X + Width > PrintableWidth()) {
    // Both sides shrink alike: with 190 mm printable, a box of 120 by 60 at X 100 becomes 90 by
    // 45. An X beyond the edge gives 0, not a negative size.
    const double factor = std::max(0.0, (PrintableWidth() - X) / Width);
    Width *= factor;
    Height *= factor;
  }
  const int x1 = XToUnits(X), y1 = YToUnits(Y);
  Canvas().PlaceImageFile(QRect(x1, y1, XToUnits(X + Width) - x1, YToUnits(Y + Height) - y1),
                          Q(LocalPath(FileName)), TAllBoxFit::Proportional);
  // These are the edges of the box, which a proportionally fitted picture need not fill.
  Right = X + Width;
  Bottom = Y + Height;
  CurrentX = Right;
  CurrentY = Bottom;
}

void TPrintbase::PrintControlImage(QWidget* Control, double X, double Y, double Width, double Height,
                                   double& Right, double& Bottom) {
  // Set before the checks, so that a caller gets usable values even when nothing is printed.
  Right = X;
  Bottom = Y;
  if (!Control || Control->width() <= 0 || Control->height() <= 0) return;
  QImage image(Control->size(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, and a widget need not paint its whole area.
  image.fill(Qt::white);
  Control->render(&image);
  const double ppiX = std::max(1, Control->logicalDpiX());
  const double ppiY = std::max(1, Control->logicalDpiY());
  // Size on screen in millimetres: 384 pixels at 96 dpi are 4 inches, or 101.6 mm.
  const double ownW = image.width() / ppiX * 25.4;
  const double ownH = image.height() / ppiY * 25.4;
  if (Width <= 0 && Height <= 0) {
    Width = ownW;
    Height = ownH;
  } else if (Width <= 0) {
    Width = Height * ownW / ownH;  // the missing size follows the control's shape
  } else if (Height <= 0) {
    Height = Width * ownH / ownW;
  }
  const double roomW = PrintableWidth() - X;
  if (Width > roomW && Width > 0) {
    const double f = std::max(0.0, roomW / Width);
    Width *= f;
    Height *= f;
  }
  // Checked after the width has been limited. Both steps scale the two sides by one factor, so the
  // shape is kept.
  const double roomH = PrintableHeight() - Y;
  if (Height > roomH && Height > 0) {
    const double f = std::max(0.0, roomH / Height);
    Width *= f;
    Height *= f;
  }
  DrawImageMm(image, X, Y, Width, Height);
  Right = X + Width;
  Bottom = Y + Height;
  CurrentX = Right;
  CurrentY = Bottom;
}

double TPrintbase::PrintChart(QWidget* Chart, double X, double Y, double Width, double Height) {
  CurrentX = X;
  if (!Chart || Chart->width() <= 0 || Chart->height() <= 0) return Y;
  // The default width leaves X free on both sides: 190 mm printable and X 5 give 180.
  if (Width <= 0) Width = PrintableWidth() - 2 * X;
  if (Height <= 0) Height = Width * Chart->height() / Chart->width();
  // Four times the widget's size, for finer detail on paper; the painter is scaled alike, so the
  // chart keeps its screen layout.
  QImage image(Chart->size() * 4, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return Y;
  image.fill(Qt::white);
  {
    // The painter lives in its own block because it must have finished before the image is used.
    QPainter p(&image);
    p.scale(4, 4);
    Chart->render(&p);
  }
  DrawImageMm(image, X, Y, Width, Height);
  CurrentY = Y + Height;
  return Y + Height;
}

double TPrintbase::PrintChart(const TAllBoxPaint& Paint, QSize ScreenSize, double X, double Y, double Width,
                              double Height) {
  CurrentX = X;
  if (Width <= 0) Width = PrintableWidth() - 2 * X;
  // ScreenSize serves only for the shape. Without a width the height becomes 0, and the next check
  // then leaves without painting.
  if (Height <= 0) Height = ScreenSize.width() > 0 ? Width * ScreenSize.height() / ScreenSize.width() : 0;
  if (!Paint || Width <= 0 || Height <= 0) return Y;
  PaintInBox(Paint, X, Y, Width, Height);
  CurrentX = X;
  return Y + Height;
}

void TPrintbase::DrawImageMm(const QImage& Image, double X, double Y, double Width, double Height) {
  const int x1 = XToUnits(X), y1 = YToUnits(Y);
  Canvas().StretchDraw(QRect(x1, y1, XToUnits(X + Width) - x1, YToUnits(Y + Height) - y1), Image);
}

double TPrintbase::PaintInBox(const TAllBoxPaint& Paint, double X, double Y, double Width, double Height) {
  const int x1 = XToUnits(X), y1 = YToUnits(Y);
  Canvas().PaintInRect(QRect(x1, y1, XToUnits(X + Width) - x1, YToUnits(Y + Height) - y1), Paint);
  CurrentX = X;
  CurrentY = Y + Height;
  return Y + Height;
}

// ---------------------------------------------------------------------------
// Page header

double TPrintbase::PrintHeader() {
  // A handler replaces the whole standard header; the Y it sets is where the caller goes on.
  if (OnPrintHeader) {
    double y = 0;
    OnPrintHeader(this, y);
    return y;
  }
  // Covers whatever already stands in the printable area, so the header has to be printed before
  // the page's content.
  FillBox(RgbColor(255, 255, 255), 0, 0, PrintableWidth(), PrintableHeight());
  SetPenColor(RgbColor(0, 0, 0));

  // Date, page and user at the right.
  const bool oldBold = Canvas().Font.Bold;
  SetFontName("Times new Roman");
  const std::int32_t oldSize = SetFontSize(11);
  SetBold(false);
  double y = PrintLabelValue("¦Dato¦Date¦¦", ": " + DateTimeText(false, NowDateTime()), 120, 2, 15);
  if (Document->CountPages) {
    // The total is written as the field {%PageCount}, so field text mode is switched on for this
    // row alone.
    const bool oldMode = SetFieldTextMode(true);
    y = PrintLabelValue("¦Side nr¦Page No¦¦", ": " + IntText(PageNo) + " ¦av¦of¦¦ {%PageCount}", 120, y, 15);
    SetFieldTextMode(oldMode);
  } else {
    y = PrintLabelValue("¦Side nr¦Page No¦¦", ": " + IntText(PageNo), 120, y, 15);
  }
  PrintLabelValue("¦Bruker¦User¦¦", ": " + CurrentUser.Name.get(), 120, y, 15);

  // Logo and company lines at the left.
  double x = 2;
  // With a logo of full width the company lines start at 2 + 25.4 + 4 = 31.4, with a nearly square
  // one at 18.7, and without the file at 2.
  if (QFileInfo::exists(Q(LocalPath("Logo1.bmp")))) x = PrintBitmapFile("Logo1.bmp", 2, 2, 25.4, 12.7) + 4;
  SetFontSize(14);
  SetBold(true);
  const std::string& customer = VersionInfo.CustomerText;
  const std::size_t hash = customer.find('#');
  std::string line1 = customer, line2;
  // A '#' divides the customer text: "Firm# Town" prints "Firm" and, below it, "Town", without the
  // leading blank.
  if (hash != std::string::npos) {
    line1 = customer.substr(0, hash);
    std::size_t i = hash + 1;
    while (i < customer.size() && static_cast<unsigned char>(customer[i]) <= ' ') ++i;
    line2 = customer.substr(i);
  }
  // Kept clear of the date column.
  y = PrintAt(line1, 0, x, 2, 118 - x);
  // An empty second line still takes its height, so the title does not move up when there is no
  // '#'.
  y = PrintAt(line2, 0, x, y, 118 - x) + 2;

  // The title, at most 120 mm wide.
  std::string title = LanText(Title);
  // Goes through SetFontSize, unlike the shrinking in PrintAt, so the line height follows the
  // final size. What is still too wide at size 10 is cut by FitText.
  SetFontSize(15);
  while (Canvas().Font.Size > 10 && TextWidthMm(title) > 120) SetFontSize(Canvas().Font.Size - 1);
  FitText(std::string(title), title, 120);
  SetBold(true);
  const double titleBottom = PrintAt(title, 0, 2, y, -1);

  // Program name and version at the right, above the rule.
  SetFontSize(10);
  SetBold(false);
  PrintEndingAt(VersionInfo.FullName, PrintableWidth() - 1, titleBottom - 1 - LineHeight(), 0);

  DrawLine(0, titleBottom, PrintableWidth(), titleBottom, 0.1);

  SetFontSize(oldSize);
  SetBold(oldBold);
  // The content starts 1 mm below the rule; the same value is returned.
  HeaderBottom = titleBottom + 1;
  CurrentX = x;
  CurrentY = titleBottom + 1;
  return titleBottom + 1;
}

// ---------------------------------------------------------------------------
// Clicks on the shown pages

QRect TPrintbase::MmRectToSurface(int Page, double X, double Y, double Width, double Height) const {
  if (!display_) return {};
  // The margins shift the position only, not the size.
  return display_->KitRectToSurface(Page, QRectF((LeftMargin + X) * kKitUnitsPerMm, (TopMargin + Y) * kKitUnitsPerMm,
                                                 Width * kKitUnitsPerMm, Height * kKitUnitsPerMm));
}

bool TPrintbase::SurfaceToMm(QPoint Point, int& Page, double& X, double& Y) const {
  QPointF kit;
  if (!display_ || !display_->SurfaceToKit(Point, Page, kit)) return false;
  // The reverse of MmRectToSurface. A point in the margin gives a negative value: 4 mm from the
  // paper's edge with LeftMargin 10 is -6. On false, X and Y are not set.
  X = kit.x() / kKitUnitsPerMm - LeftMargin;
  Y = kit.y() / kKitUnitsPerMm - TopMargin;
  return true;
}

void TPrintbase::SetPageClickHandler(std::function<void(int Page, double X, double Y)> Handler) {
  if (!display_) return;
  if (!Handler) {
    display_->OnPageClick = nullptr;
    return;
  }
  // The margins are read at each click, not when the handler is set, so a later SetMargins counts.
  // An empty handler has been dealt with above, as calling one would throw.
  display_->OnPageClick = [this, Handler = std::move(Handler)](int Page, QPointF Kit) {
    Handler(Page, Kit.x() / kKitUnitsPerMm - LeftMargin, Kit.y() / kKitUnitsPerMm - TopMargin);
  };
}

#include "moc_uPrintBase.cpp"
