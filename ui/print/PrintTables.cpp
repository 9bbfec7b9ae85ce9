/*
 * Lays out tables, invoice pages, the giro form and barcodes with the drawing methods inherited
 * from TPrintbase, working in millimetres. Font, pen and CurrentX/CurrentY are shared state: the
 * code sets them before it draws, and the Y that a drawing call returns places what follows.
 * PrintTable first has FitColumnWidths store a print width in each printed column, then reads
 * those widths back for heads, cells and wrapping. The GS1 element methods only build strings, and
 * PrintGS1Barcode turns such a string into bars or, when the code is refused, into plain text.
 */
#include "ui/print/PrintTables.h"
#include "ui/print/BarcodeWidth.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Statistics.h"
#include "platform/barcode/AsBarcode.h"
#include "ui/forms/UMyLanForm.h"

namespace {

// The nearest integer, halves to the even neighbour.
std::int32_t RoundEven(double v) {
  // NaN and infinities become 0, and the limits below clamp the rest, because casting a double
  // outside the int32 range is undefined behaviour.
  if (!std::isfinite(v)) return 0;
  const double r = std::nearbyint(v);
  if (r >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  if (r <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

// An empty string counts as blank, and so do control characters. The cast to unsigned char keeps
// the bytes of letters such as å above the space; as signed chars they would be negative and pass
// for blanks.
bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

constexpr TColorValue kBlack = RgbColor(0, 0, 0);
constexpr TColorValue kGridGray = RgbColor(128, 128, 128);
constexpr TColorValue kBlue = RgbColor(0, 0, 255);

// Text used to give narrow columns a minimum width: cut to the column's
// minimum width in characters and measured.
constexpr std::string_view kDummyText = "Dette er dummy tekst for å finne minimum lengde på tekst223344";

// Column widths are fitted from at most this many lines.
constexpr std::int32_t kMeasuredLines = 300;

// Lines of a text broken by CR LF (a wrapped cell).
int TextLineCount(std::string_view text) {
  // An empty cell still takes up one line. Only LF is counted, so "a\r\nb" gives 2.
  if (text.empty()) return 1;
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

bool IsSideways(char orient) { return orient == 'L' || orient == 'l' || orient == 'R' || orient == 'r'; }

// Height in pixels of the picture the barcode is measured on, and pixels
// per module: a symbol's own shape is its module count wide and 50 high.
constexpr double kBarcodeBitmapHeight = 50;
constexpr double kEan13BitmapHeight = 32;  // 65 % of the 50-pixel bars
constexpr double kPixelsPerModule = 1;

}  // namespace

TPrintTables::TPrintTables(QWidget* AOwner) : TPrintbase(AOwner) {}

TPrintTables::~TPrintTables() = default;

// ---------------------------------------------------------------------------
// Tables

void TPrintTables::FitColumnWidths(TStrFpList& List, double TotalWidth) {
  // Works in two passes: it first collects the measured widths of each printed column in a
  // TDeviation, then shares out the room from the maxima and deviations. The text is measured in
  // the current font, so the caller must set the font it will print with beforehand.
  const std::int32_t columns = List.ColumnCount();
  if (columns < 2) return;
  if (TotalWidth < 1) TotalWidth = PrintableWidth();

  // Indexes of the printed columns; widths, maxW and devW are parallel to this list, so k is a
  // place in it and c = printed[k] the column in List.
  std::vector<std::int32_t> printed;
  for (std::int32_t c = 0; c < columns; ++c)
    if (List.Column(c)->Printed) printed.push_back(c);
  std::vector<TDeviation> widths(printed.size());

  // The title row (-1) and the first lines, each printed column in order.
  const std::int32_t rows = std::min(List.Count(), kMeasuredLines);
  // With fewer than 300 lines every line is measured; an empty list still runs once for the
  // titles, so the columns get widths from those.
  for (std::int32_t row = -1; row < rows; ++row) {
    for (std::size_t k = 0; k < printed.size(); ++k) {
      const std::int32_t c = printed[k];
      std::string text;
      if (row < 0) {
        text = LanText(List.Column(c)->Title);
      } else {
        const std::string_view cell = List.CellView(row, c);
        // A spanning line (leading TABs, one piece of text) says nothing
        // about the widths of the columns it crosses.
        if (Utf8Length(cell) >= 2 && cell.front() == '\t' && cell.find_first_of("\r\n") == std::string_view::npos)
          break;
        text = LanText(cell);
      }
      const std::int32_t charWidth = List.ColumnWidth(c);
      // A single very long text may not claim the whole page: with a column width of 10
      // characters, at most 20 characters are measured.
      if (charWidth > 0 && Utf8Length(text) > std::size_t(2 * charWidth)) text = Utf8Left(text, 2 * charWidth);
      double w = TextWidthMm(text);
      // Only texts narrower than 15 mm are checked against the column's minimum. The floor is the
      // measured width of that many characters of the dummy text, so it follows the current font.
      if (w < 15) {
        const std::int32_t minChars = std::max(0, List.ColumnMinWidth(c));
        w = std::max(w, TextWidthMm(Utf8Left(kDummyText, std::size_t(minChars))));
      }
      widths[k].AddValue(w);
    }
  }

  std::vector<double> maxW(printed.size()), devW(printed.size());
  double sumMax = 0, sumDev = 0;
  for (std::size_t k = 0; k < printed.size(); ++k) {
    maxW[k] = widths[k].MaxValue();
    // A deviation of 0 keeps a number column out of the sharing of lost room below.
    devW[k] = List.IsNumberColumn(printed[k]) ? 0.0 : widths[k].StdDev();
    sumMax += maxW[k];
    sumDev += devW[k];
  }

  // Every printed column gets 1.5 mm added below, so that padding is taken off first. With 4
  // printed columns and a TotalWidth of 190, 6 is set aside and 184 is left for the contents.
  const double available = TotalWidth - RoundEven(1.5 * columns);
  const double extra = available - sumMax;
  for (std::size_t k = 0; k < printed.size(); ++k) {
    double w;
    if (extra >= 0) {
      // If the widest texts sum to 92 mm and 184 is available, each column doubles: 30 becomes 30
      // * 2 + 1.5 = 61.5. The test for a zero sum avoids a division by zero when no column has
      // measurable text.
      w = maxW[k] * (sumMax != 0 ? available / sumMax : 0.0) + 1.5;
    } else if (std::fabs(sumDev) < 0.1) {
      // No column varies: all give up room in proportion to their width,
      // so that the table still ends at the right edge.
      w = maxW[k] * (1.0 + extra / sumMax) + 1.5;
    } else {
      // Room is given up in proportion to the deviation. When 16 mm are lacking and the deviations
      // sum to 8, the factor is 2, so a column with maximum 60 and deviation 5 gets 60 - 10 + 1.5
      // = 51.5.
      const double factor = std::fabs(extra) / sumDev;
      w = maxW[k] - devW[k] * factor + 1.5;
    }
    // A column that would give up more than it has keeps a sliver.
    List.SetColumnPrintWidth(printed[k], std::max(w, 3.0));
  }
}

double TPrintTables::PrintTable(std::string_view Title, TStrFpList& List, double X, double Y, double Width,
                                bool OnlySelected, double Bottom, bool GridLines, bool WrapCells,
                                bool SkipIfEmpty) {
  // Leaves before anything is measured or drawn, so the font, the pen and the current position are
  // untouched too.
  if (SkipIfEmpty && List.Count() == 0) return Y;

  const std::string title = Utf8Left(LanText(Title), 80);
  if (Bottom == 0) Bottom = PrintableHeight() - LineHeight() - 3;

  // Bold goes off before the widths are fitted, since the cells are printed in regular weight and
  // must be measured in it.
  SetBold(false);
  if (Width == 0) Width = PrintableWidth() - X - 1;
  // Must come before the lambdas below are called: they read the print widths that this stores in
  // List.
  FitColumnWidths(List, Width);

  std::vector<std::int32_t> printed;
  for (std::int32_t c = 0; c < List.ColumnCount(); ++c)
    if (List.Column(c)->Printed) printed.push_back(c);
  auto printWidth = [&](std::int32_t c) { return List.ColumnPrintWidth(c); };

  // The number of text lines a list line takes.
  auto textLines = [&](std::int32_t row) {
    // Without wrapping a row counts as one line. A line without CR is a single spanning cell and
    // is not wrapped either.
    if (!WrapCells) return 1;
    const std::string_view line = List.LineTextView(row);
    if (line.find('\r') == std::string_view::npos) return 1;
    int n = 1;
    for (std::int32_t c : printed) {
      if (List.IsNumberColumn(c)) continue;
      const std::string_view cell = List.CellView(row, c);
      if (Utf8Length(cell) == 2 && cell.front() == '#') continue;
      std::string wrapped;
      // The wrap width must stay the same as in the drawing loop below (column width less 1 mm),
      // or the page-break test would count other lines than those printed.
      WrapText(cell, wrapped, printWidth(c) - 1);
      n = std::max(n, TextLineCount(wrapped));
    }
    return n;
  };
  auto printable = [&](std::int32_t row) {
    return List.GetFp(row) != -1 && (!OnlySelected || List.IsSelected(row));
  };
  // Looks ahead for a row that will really be printed, so that trailing hidden or unselected lines
  // do not cause a page with nothing but heads.
  auto morePrintable = [&](std::int32_t row) {
    for (std::int32_t r = row + 1; r < List.Count(); ++r)
      if (printable(r)) return true;
    return false;
  };

  // A new page below the standard page header; the table's font is kept
  // whatever the header uses.
  auto newPage = [&]() {
    // Taken as a copy before NewPage and PrintHeader run, because both may change the canvas font
    // that the remaining rows need.
    const TAllBoxFont font = Document->Canvas().Font;
    NewPage();
    const double y = PrintHeader() + 2;
    SetFontName(font.Name.toStdString());
    SetFontSize(font.Size);
    SetBold(font.Bold);
    SetItalic(font.Italic);
    SetUnderline(font.Underline);
    SetFontColor(font.Color.rgb());
    return y;
  };

  auto grayLine = [&](double x1, double y1, double x2, double y2) {
    // The setters return the previous value, which is put back afterwards; head and frame lines
    // drawn around these calls keep their own pen.
    const std::int32_t oldWidth = SetPenWidth(1);
    const TColorValue oldColour = SetPenColor(kGridGray);
    MoveToMm(x1, y1);
    LineToMm(x2, y2);
    SetPenColor(oldColour);
    SetPenWidth(oldWidth);
  };

  // Y of the head row's top edge on the current page. closeFrame reads it by reference, so it has
  // to be set again on each new page before that page's frame is closed.
  double tableTop = Y;
  // Draws the bottom and both sides only; the top edge is the first line drawn by headRow. It has
  // to run before newPage, while the page that holds the rows is still current.
  auto closeFrame = [&](double y) {
    const std::int32_t oldWidth = SetPenWidth(3);
    const TColorValue oldColour = SetPenColor(kBlack);
    DrawLine(X, y, X + Width, y, 0.1);
    DrawLine(X, tableTop, X, y, 0.1);
    DrawLine(X + Width, tableTop, X + Width, y, 0.1);
    SetPenColor(oldColour);
    SetPenWidth(oldWidth);
  };

  // Draws the column titles between two black lines and returns the Y of the lower one, where the
  // first row starts. It leaves bold off for the rows that follow.
  auto headRow = [&](double y0) {
    SetBold(true);
    const std::int32_t oldWidth = SetPenWidth(3);
    const TColorValue oldColour = SetPenColor(kBlack);
    MoveToMm(X, y0);
    LineToMm(X + Width, y0);
    const double y = y0 + 0.7;
    const double rowBottom = y + LineHeight() + 0.7;
    double x = X + 1;
    for (std::size_t k = 0; k < printed.size(); ++k) {
      const std::int32_t c = printed[k];
      const double w = printWidth(c);
      std::string text;
      FitText(List.Column(c)->Title, text, w - 0.1);
      // A number title is pushed right to stand over its right-aligned figures: in a 20 mm column
      // a 12 mm text starts 20 - 12 - 1.5 = 6.5 mm in. The lower bound of 0 keeps a wide text from
      // starting in the column before.
      const double offset = List.IsNumberColumn(c) ? std::max(0.0, w - TextWidthMm(text) - 1.5) : 0.0;
      PrintAt(text, 0, x + offset, y, -1);
      // The separator stands 0.9 mm left of the column's text. The first column has none, as the
      // frame's side is there.
      if (GridLines && k > 0) grayLine(x - 0.9, y0, x - 0.9, rowBottom);
      x += w;
    }
    SetPenWidth(3);
    SetPenColor(kBlack);
    MoveToMm(X, rowBottom);
    LineToMm(X + Width, rowBottom);
    SetPenColor(oldColour);
    SetPenWidth(oldWidth);
    SetBold(false);
    return rowBottom;
  };

  // Keep the start together: the first line and a few more must fit.
  int n = List.Count() > 0 ? textLines(0) : 1;
  // The space asked for is at least the head and the first lines, at most 5 lines: 2 list lines
  // ask for 3, 10 ask for 5. A first row that itself wraps to 5 lines or more asks for its own
  // height. With a line height of 5, Y at 250 and Bottom at 269, 250 + 25 is too far down and the
  // table starts on a new page.
  if (n < 5) n = std::min(List.Count() + 1, 5);
  if (LineHeight() * n + Y > Bottom) Y = newPage();

  if (!IsBlank(title)) {
    // The title is two points larger and bold. Size and weight are restored before the head row,
    // because LineHeight and all row heights depend on the font.
    const std::int32_t oldSize = SetFontSize(Document->Canvas().Font.Size + 2);
    const bool oldBold = SetBold(true);
    Y = PrintAt(title, 0, X, Y, 0);
    SetFontSize(oldSize);
    SetBold(oldBold);
  }

  tableTop = Y;
  Y = headRow(Y);

  double lastX = X;
  bool freshPage = false;  // a page begun by the table that has no row yet
  for (std::int32_t row = 0; row < List.Count(); ++row) {
    if (!printable(row)) continue;
    const int lines = textLines(row);
    // A row that comes first on a page begun after the previous row is not moved again, even when
    // it is taller than the page; moving it would only leave a page with heads and no rows.
    if (!freshPage && LineHeight() * lines + Y > Bottom) {
      closeFrame(Y);
      Y = newPage();
      tableTop = Y;
      Y = headRow(Y);
    }
    freshPage = false;

    const double rowTop = Y;
    Y += GridLines ? 0.7 : 0.5;
    // A row is at least one line high, even with all its cells empty; taller cells push this down
    // as they are printed.
    double rowBottom = Y + LineHeight();
    const std::string_view line = List.LineTextView(row);
    double x = X + 1;
    // A CR in the line marks it as divided into cells; otherwise it is one spanning text, handled
    // in the other branch.
    if (line.find('\r') != std::string_view::npos) {
      std::vector<double> lefts;
      for (std::int32_t c : printed) {
        const double w = printWidth(c);
        lefts.push_back(x);
        const std::string cell(List.CellView(row, c));
        if (Utf8Length(cell) == 2 && cell.front() == '#') {
          // A letter without a glyph leaves the cell empty; the two characters themselves are not
          // printed.
          const QPixmap glyph = MyResurs()->GetGlyph(cell[1]);
          if (!glyph.isNull())
            DrawImageMm(glyph.toImage().convertToFormat(QImage::Format_ARGB32), x + 1, Y, LineHeight(),
                        LineHeight());
        } else if (!cell.empty()) {
          std::string text;
          double offset = 0;
          if (List.IsNumberColumn(c)) {
            // Numbers are neither cut nor wrapped, since a shortened figure would read as another
            // value. One that is too wide starts at the column's left edge and runs over to the
            // right.
            text = cell;
            offset = std::max(0.0, w - TextWidthMm(text) - 1.5);
          } else if (WrapCells) {
            WrapText(cell, text, w - 1);
          } else {
            FitText(cell, text, w - 1);
          }
          // PrintAt returns the Y below the text, so the tallest cell decides where the row ends.
          rowBottom = std::max(rowBottom, PrintAt(text, 0, x + offset, Y, 0));
        }
        x += w;
      }
      // Drawn after all cells, since only then is the row's full height known.
      if (GridLines)
        for (std::size_t k = 1; k < lefts.size(); ++k) grayLine(lefts[k] - 0.9, rowTop, lefts[k] - 0.9, rowBottom + 0.7);
    } else {
      // One cell: each leading TAB moves on by a column.
      std::string_view text = line;
      std::size_t k = 0;
      // "\t\tSum" starts at the third printed column, X + 1 plus the first two widths. TABs beyond
      // the last printed column are removed without moving further.
      while (!text.empty() && text.front() == '\t') {
        if (k < printed.size()) x += printWidth(printed[k++]);
        text.remove_prefix(1);
      }
      if (!text.empty()) rowBottom = std::max(rowBottom, PrintAt(text, 0, x, Y, 0));
    }
    lastX = x;

    const double rowEnd = rowBottom + (GridLines ? 0.7 : 0.5);
    if (GridLines) grayLine(X, rowEnd, X + Width, rowEnd);
    // The test before the row leaves out the padding, so a row can still end below Bottom: with Y
    // 263, line height 5 and Bottom 268 it passes, yet with grid lines it ends at 263 + 0.7 + 5 +
    // 0.7 = 269.4. The page is then closed here, but only if another row follows, so the last row
    // does not bring on an empty page.
    if (rowEnd > Bottom && morePrintable(row)) {
      closeFrame(rowEnd);
      Y = newPage();
      tableTop = Y;
      Y = headRow(Y);
      freshPage = true;
    } else {
      Y = rowEnd;
    }
  }

  closeFrame(Y);
  // Leaves the current position at the last row's end column and below the frame, for callers that
  // go on printing from there.
  CurrentX = lastX;
  CurrentY = Y;
  return Y;
}

// ---------------------------------------------------------------------------
// Letterhead

double TPrintTables::PrintInvoiceHead(bool IsOrderConfirmation, std::string_view HeadingText,
                                      std::string_view Number, std::string_view RecipientName,
                                      std::string_view RecipientAddress, std::string_view OurName,
                                      std::string_view OurAddress, std::string_view OurRef,
                                      std::string_view YourRef, std::string_view OrgNo,
                                      std::string_view Telephone, std::string_view Email,
                                      std::string_view BankAccount, double Amount, std::int32_t InvoiceDay,
                                      std::int32_t DueDays) {
  // Title and number.
  SetFontName("Times New Roman");
  // Each block starts at a fixed Y and runs down by the Y its calls return, so a long block does
  // not move the next one. An order confirmation gets its own title whatever the sign of Amount.
  SetFontSize(14);
  SetBold(true);
  std::string title = LanText(IsOrderConfirmation ? "¦Ordrebekreftelse¦Order Confirmation"
                              : Amount < 0        ? "¦Kreditnota¦CreditNote¦¦ "
                                                  : "¦Faktura¦Invoice¦¦ ");
  // Makes sure that a blank parts the title from the number, without doubling one that the chosen
  // text already ends in.
  if (!title.empty() && title.back() != ' ') title += ' ';
  double y = PrintAt(title + std::string(Number), 0, 5, 1, 0);

  // Dates and references.
  SetFontSize(11);
  // From here y carries each label line to the next. Leaving out the due date of an order
  // confirmation therefore moves the references up instead of leaving a gap.
  y += 2;
  y = PrintLabelValue("¦Dato¦Date", DateText(false, false, InvoiceDay), 5, y, 22);
  if (!IsOrderConfirmation)
    y = PrintLabelValue("¦Frist¦Due date", DateText(false, false, double(InvoiceDay) + DueDays), 5, y, 22);
  y = PrintLabelValue("¦Våres Ref¦Our Ref", OurRef, 5, y, 22);
  PrintLabelValue("¦Deres Ref¦Your Ref", YourRef, 5, y, 22);

  // The recipient's address window.
  DrawRoundRect(3, 32, 85, 28, 0);
  SetFontSize(13);
  // The text starts 3 mm inside the frame and is held to 80 mm, so it ends at 86, before the
  // frame's right side at 88.
  y = PrintAt(RecipientName, 0, 6, 33, 80);
  SetFontSize(12);
  PrintWrapped(RecipientAddress, 6, y, 80);

  // The sender: logo, name, address and numbers.
  PrintBitmapFile("Logo1.bmp", 110, 0, 20, 20);
  SetFontSize(14);
  SetBold(true);
  // Only our name is blue; the address and numbers are black, and the caller's colour comes back
  // after the last of them.
  const TColorValue oldColour = SetFontColor(kBlue);
  y = PrintAt(OurName, 0, 110, 20, 0);
  SetFontSize(13);
  SetFontColor(kBlack);
  y = PrintWrapped(OurAddress, 110, y, PrintableWidth() - 112);
  SetBold(false);
  SetFontSize(11);
  y += 2;
  y = PrintLabelValue("¦Telefon¦Telephone", Telephone, 110, y, 25);
  y = PrintLabelValue("E-mail", Email, 110, y, 25);
  y = PrintLabelValue("¦Konto¦Bank", BankAccount, 110, y, 25);
  PrintLabelValue("¦Org.Nr¦Reg.No", OrgNo, 110, y, 25);
  SetFontColor(oldColour);

  // The heading of the lines.
  SetFontName("Courier New");
  SetFontSize(10);
  SetBold(true);
  // Courier New, 10 points, bold stays in force on return. The heading's fixed Y of 65 clears the
  // address window, which ends at 32 + 28 = 60.
  y = PrintAt(HeadingText, 0, 1, 65, 0);

  // Folding mark at a third of the page.
  const double h = PrintableHeight();
  DrawLine(0, h / 3, 2, h / 3, 0.1);

  CurrentX = 110;
  CurrentY = y + 2;
  return y + 2;
}

double TPrintTables::PrintInvoicePageHead(std::string_view Number, double Amount) {
  SetFontName("Times New Roman");
  SetFontSize(12);
  SetBold(true);
  // An amount of 0 counts as an invoice here, as it does in PrintInvoiceHead.
  const double y =
      PrintLabelValue(Amount >= 0 ? "¦Faktura Nr¦Invoice No" : "¦Kreditnota¦CreditNote No", Number, 5, 1, 24);
  // Reads the page number from the document, so the new page must have been started before this is
  // called. The text ends 1 mm before the right edge.
  PrintEndingAt("¦Side¦Page¦¦ " + IntText(Document->CurrentPage()), PrintableWidth() - 1, 1, 0);
  CurrentX = 5;
  CurrentY = y + 2;
  return y + 2;
}

void TPrintTables::PrintGiro(std::string_view InfoText, std::string_view InvoiceNo, std::string_view PayerName,
                             std::string_view PayerAddress, std::string_view PayeeName,
                             std::string_view PayeeAddress, std::string_view Account, std::string_view Kid,
                             double Amount, std::int32_t InvoiceDay, std::int32_t DueDays) {
  // Credit notes and zero amounts have nothing to pay, so the form stays empty and the font is not
  // touched.
  if (Amount <= 0) return;
  SetFontName("Arial");
  SetFontSize(11);
  // The form's places are measured from the page's corner.
  const double dx = -LeftMargin, dy = -TopMargin;
  PrintAt(FloatText(2, Amount), 0, 85 + dx, 185 + dy, -1);
  // Added as doubles, so a large day number plus DueDays cannot overflow an int32.
  PrintAt(DateText(false, false, double(InvoiceDay) + DueDays), 0, 170 + dx, 198 + dy, -1);
  PrintLabelValue("¦Faktura¦Invoice", InvoiceNo, 8 + dx, 202 + dy, 20);
  PrintLabelValue("¦Dato¦Date", DateText(false, false, InvoiceDay), 8 + dx, 207 + dy, 20);
  PrintAt(InfoText, 0, 8 + dx, 212 + dy, 0);
  PrintAt(PayerName, 0, 15 + dx, 233 + dy, 90);
  PrintWrapped(PayerAddress, 15 + dx, 238 + dy, 90);
  PrintAt(PayeeName, 0, 115 + dx, 233 + dy, 0);
  PrintWrapped(PayeeAddress, 115 + dx, 238 + dy, PrintableWidth() - (115 + dx) - 2);
  PrintAt(Kid, 0, 23 + dx, 271 + dy, -1);
  // The payment line has separate places for whole units and hundredths: "1250.50" puts 1250 at 83
  // and 50 at 107. An amount without a point is printed with "00" as its hundredths.
  const std::string amount = FloatTextSep(2, U'.', Amount);
  const std::size_t dot = amount.find('.');
  PrintAt(amount.substr(0, dot), 0, 83 + dx, 271 + dy, -1);
  PrintAt(dot == std::string::npos ? std::string("00") : amount.substr(dot + 1), 0, 107 + dx, 271 + dy, -1);
  PrintAt(Account, 0, 130 + dx, 271 + dy, -1);
}

// ---------------------------------------------------------------------------
// GS1 element strings

bool TPrintTables::SSCCElement(std::string_view SSCC, std::string* Code, std::string* Text) {
  // Two characters of AI and 18 of SSCC make 20. Only the length is tested here, and Code and Text
  // are filled in even when the result is false, so the caller has to look at the result.
  const std::string code = "00" + std::string(SSCC);
  const bool ok = Utf8Length(code) == 20;
  if (Code) *Code = code;
  if (Text) *Text = (Utf8Length(SSCC) == 18 ? "(00)" : "Err:(00)") + std::string(SSCC);
  return ok;
}

void TPrintTables::BatchElement(std::string_view Batch, std::string* Code, std::string* Text) {
  // AI 10 has a variable length in GS1, so it is simplest placed last in a symbol; this adds no
  // separator for an element after it.
  if (Code) *Code = "10" + std::string(Batch);
  if (Text) *Text = "(10)" + std::string(Batch);
}

void TPrintTables::GTINElement(std::string_view GTIN, std::string* Code, std::string* Text) {
  std::string gtin(GTIN);
  // The order of the two steps matters: "01" plus 13 digits is 15 characters, loses the "01" and
  // then gets its leading "0". A code of exactly 14 that begins with "01" keeps it, as those
  // digits belong to the GTIN.
  if (Utf8Length(gtin) > 14 && gtin.rfind("01", 0) == 0) gtin.erase(0, 2);
  if (Utf8Length(gtin) == 13) gtin = "0" + gtin;
  if (Code) *Code = "01" + gtin;
  if (Text) *Text = "(01)" + gtin;
}

void TPrintTables::NetWeightElement(std::string* Code, std::string* Text, double Kg, std::int32_t Decimals) {
  // NaN, infinite and negative weights are encoded as 0, since the six digits have no room for a
  // sign.
  if (!std::isfinite(Kg) || Kg < 0) Kg = 0;
  if (Kg > 999999) Kg = 999999;
  // Picks the most decimals that fit in six digits, up to 4: 12.5 kg gets 4 and becomes 125000, so
  // the element is 3104125000.
  if (Decimals < 0) Decimals = Kg < 100 ? 4 : Kg < 1000 ? 3 : Kg < 10000 ? 2 : Kg < 100000 ? 1 : 0;
  Decimals = std::min(Decimals, 5);
  // The weight's digits with Decimals decimals; fewer decimals when they
  // would not fit in six digits.
  std::string digits;
  // 250 kg asked for with 4 decimals gives 2500000, seven digits; with 3 it gives 250000 and the
  // element 3103250000. The loop ends at 0 decimals at the latest, where the cap of 999999 fits.
  for (;;) {
    digits = FloatTextSep(Decimals, U'.', Kg);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    if (digits.size() <= 6 || Decimals == 0) break;
    --Decimals;
  }
  // Light weights come out short: 0.5 kg with 4 decimals gives 05000 and is padded to 005000.
  digits = PadZeros(6, digits);
  if (Code) *Code = "310" + IntText(Decimals) + digits;
  if (Text) *Text = "(310" + IntText(Decimals) + ")" + digits;
}

// ---------------------------------------------------------------------------
// Barcodes

double Gs1BarcodeNaturalWidth(std::string_view Code, double Height) {
  // Same default height and same proportions as PrintGS1Barcode uses for a Width of 0; the two
  // must be changed together, or the width told here would differ from the one printed. A refused
  // code gives 0.
  if (Height <= 0) Height = 22;
  TAsBarcode barcode;
  if (barcode.SetGs1_128(std::string(Code)) != TBarcodeResult::Ok) return 0;
  // 200 modules at a height of 25 mm give 200 * 25 / 50 = 100 mm.
  return barcode.ModuleCount() * kPixelsPerModule * Height / kBarcodeBitmapHeight;
}

double TPrintTables::PrintGS1Barcode(std::string_view Code, std::string_view Text, double X, double Y,
                                     double Width, double Height, char Orient) {
  if (Height <= 0) Height = 22;
  const std::string text = IsBlank(Text) ? std::string(Code) : std::string(Text);
  TAsBarcode barcode;
  if (barcode.SetGs1_128(std::string(Code)) != TBarcodeResult::Ok) {
    // No bars for a code that fails its checks; the text shows what it was.
    PrintAt(text, 0, X, Y, -1);
    CurrentX = X;
    return Y + Height + 0.2;
  }
  const double bitmapWidth = barcode.ModuleCount() * kPixelsPerModule;
  if (Width <= 0) Width = bitmapWidth * Height / kBarcodeBitmapHeight;

  barcode.TextPlace = TBarcodeTextPlace::OverBarsLowerLeft;
  barcode.Text = text;
  barcode.FontName = "Arial";
  barcode.Orient = Orient;
  // Arial at Height / 2 points on the 50-pixel picture (96 pixels per
  // inch), as a share of the symbol's height; kept below half of it, so
  // that the upper part of the bars stays clear for the scanner.
  const double textShare = std::min(0.45, RoundEven(Height * 0.5) * (96.0 / 72.0) / kBarcodeBitmapHeight);
  const bool sideways = IsSideways(Orient);
  // The symbol is captured by value, so the painter function does not depend on this method's
  // locals. It works on its own copy because the captured one is const inside the lambda.
  const TAllBoxPaint paint = [barcode, textShare, sideways](QPainter& painter, const QRectF& rect) {
    TAsBarcode symbol = barcode;
    // A symbol turned a quarter has its height along the rectangle's width.
    symbol.TextHeight = (sideways ? rect.width() : rect.height()) * textShare;
    symbol.Paint(painter, rect);
  };
  // The box is swapped for a turned symbol: 100 wide and 22 high becomes 22 wide and 100 high,
  // with (X, Y) still its upper left corner.
  if (sideways)
    PaintInBox(paint, X, Y, Height, Width);
  else
    PaintInBox(paint, X, Y, Width, Height);
  CurrentX = X;
  return Y + Height + 0.2;
}

double TPrintTables::PrintNetWeightBarcode(std::int32_t Decimals, double Kg, double X, double Y, double Width,
                                           double Height) {
  std::string code, text;
  NetWeightElement(&code, &text, Kg, Decimals);
  // The blank orientation matches none of the sideways letters, so the box is not swapped.
  return PrintGS1Barcode(code, text, X, Y, Width, Height, ' ');
}

double TPrintTables::PrintEAN13(std::string_view Code, char Orient, double X, double Y, double Height) {
  if (Height <= 0) Height = 12;
  TAsBarcode barcode;
  if (barcode.SetEan13(std::string(Code)) != TBarcodeResult::Ok) {
    // A refused code is printed as it was given, and the same height is used up as for a symbol.
    PrintAt(Code, 0, X, Y, -1);
    CurrentX = X;
    return Y + Height;
  }
  // The width follows from the height alone: 95 modules at 12 mm give 12 / 32 * 95 = 35.6 mm.
  const double width = Height / kEan13BitmapHeight * (barcode.ModuleCount() * kPixelsPerModule);
  barcode.TextPlace = TBarcodeTextPlace::TopLeft;
  barcode.FontName = "Arial";
  barcode.Orient = Orient;
  const bool sideways = IsSideways(Orient);
  const TAllBoxPaint paint = [barcode, sideways](QPainter& painter, const QRectF& rect) {
    TAsBarcode symbol = barcode;
    // The digits take 28 % of the symbol's own height, which is the rectangle's width when it is
    // turned.
    symbol.TextHeight = (sideways ? rect.width() : rect.height()) * 0.28;
    symbol.Paint(painter, rect);
  };
  if (sideways)
    PaintInBox(paint, X, Y, Height, width);
  else
    PaintInBox(paint, X, Y, width, Height);
  CurrentX = X;
  return Y + Height;
}

#include "moc_PrintTables.cpp"
