/*
 * Prints small documents and checks them from two sides: the positions that the print calls
 * return, and the finished output read back as PDF text, word positions, image lists or page
 * pixels. A typical test sets up the printout, calls BeginPdf, prints, and calls EndPdf before it
 * reads anything, since the file is complete only then. Print positions are millimetres from the
 * margins while PDF positions are counted from the paper's corner, so expected values often add 6
 * mm across and 5 mm down. The company text, program name and user are shared values, which the
 * fixture resets before and after each test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "foundation/lib/MyHeader.h"
#include "platform/printkit/AllBoxDisplay.h"
#include "ui/print/uPrintBase.h"

#include "testsupport/PdfTools.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"

using namespace pdftest;

namespace {

// Counts line ends in the tool's table and takes off the heading: three lines mean one image.
// Output with no lines at all gives -2, so a failed listing cannot pass for a page without images.
int PdfImageCount(const std::string& pdf) {
  const std::string list = RunTool("pdfimages", {"-list", QString::fromStdString(pdf)});
  int lines = 0;
  for (char c : list) lines += c == '\n';
  return lines - 2;  // two heading lines
}

// Grey runs from 0 for black to 255 for white. The limit of 110 leaves room for lines that
// smoothing has made paler than black.
bool IsDark(QRgb c) { return qGray(c) < 110; }

// The temporary folder, the clock and the number format are members, so they are in place before
// SetUp and a fresh set is made for each test. The fixed clock is what lets a test expect the
// exact date and time in the header.
class PrintBase : public ::testing::Test {
 protected:
  // The application object must exist before a test creates its printout, because Qt does not
  // allow widgets without one. The reset comes before the assignments so that the values set here
  // are the ones that stand.
  void SetUp() override {
    testsupport::TestApp();
    ResetSharedRunValues();
    // The # parts the company text into the two lines of the page header. The spaces after it do
    // not indent the second line, as the header test checks.
    VersionInfo.CustomerText = "Brimvalden Fruktlager#  Lagerveien 1, 3800 Bø";
    VersionInfo.FullName = "Brimvalden 4.2";
    CurrentUser.Name.set("Kari Nordmann");
  }
  void TearDown() override { ResetSharedRunValues(); }

  // Begins a PDF document "TMP\<name>.pdf" in the working folder.
  static void BeginPdf(TPrintbase& print, const std::string& name) {
    // Channel and file name must be set before BeginDoc, which opens the output. A failed
    // assertion here leaves only this helper; the calling test goes on.
    print.Document->OutputChannel = TAllBoxOutput::Pdf;
    print.Document->OutputFileName = QString::fromStdString("TMP\\" + name + ".pdf");
    ASSERT_TRUE(print.Document->BeginDoc());
  }
  // Ends the document; returns the PDF file. With BRIM_KEEP_PRINTOUTS set
  // to a folder, a copy is left there for a person to look at.
  std::string EndPdf(TPrintbase& print) {
    // This is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(print.Document->EndDoc()) << print.Document->LastError().toStdString();
    // The name is read back from the document, not rebuilt, because BeginDoc makes it absolute and
    // may choose another one when the file is in use.
    const std::string pdf = print.Document->OutputFileName.toStdString();
    Keep(pdf);
    return pdf;
  }

  testsupport::TempWorkFolder dir;
  testsupport::FixedClock clock{testsupport::DateTimeOf(2024, 6, 1, 14, 30)};
  testsupport::FixedFormat format{',', '.', ':'};
};

// The pixel counts are what matter to the callers: they decide how large a logo prints and whether
// a bitmap is printed at all.
void WriteBitmap(const testsupport::TempWorkFolder& dir, const std::string& name, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(qRgb(30, 90, 160));
  img.save(QString::fromStdString(dir.file(name)), "BMP");
}

}  // namespace

// ---------------------------------------------------------------------------
// Page header

TEST_F(PrintBase, StandardHeaderShowsPageOfPageCount) {
  TPrintbase print;
  print.Title = "¦Leveranser¦Deliveries¦¦";
  // The total is not known while the first page is being printed, so page counting has to be
  // turned on before the document begins.
  print.Document->CountPages = true;
  BeginPdf(print, "header");
  for (int page = 1; page <= 3; ++page) {
    // BeginDoc already gives page 1, so three pages need two calls of NewPage.
    if (page > 1) print.NewPage();
    const double y = print.PrintHeader();
    EXPECT_DOUBLE_EQ(y, print.HeaderBottom);
    EXPECT_DOUBLE_EQ(print.CurrentY, y);
    // A position less than 2 mm below the header still counts as the top of the page: 1.9 does, 2
    // does not.
    EXPECT_TRUE(print.AtPageTop(y + 1.9));
    EXPECT_FALSE(print.AtPageTop(y + 2));
    print.PrintAt("Body of page " + std::to_string(page), 0, 2, y + 3, 0);
  }
  EXPECT_EQ(print.PageNo, 3);
  const std::string pdf = EndPdf(print);
  ASSERT_EQ(PdfPages(pdf), 3);

  const std::string page2 = PdfText(pdf, 2);
  // Label and value are separate texts on the page, so the pattern allows blanks before the colon.
  // The words are English because the printout's language is 2 unless it is changed.
  EXPECT_TRUE(QString::fromStdString(page2).contains(QRegularExpression("Page No\\s*: 2 of 3"))) << page2;
  EXPECT_TRUE(QString::fromStdString(page2).contains(QRegularExpression("Date\\s*: 01\\.06\\.2024 14:30"))) << page2;
  EXPECT_TRUE(QString::fromStdString(page2).contains(QRegularExpression("User\\s*: Kari Nordmann"))) << page2;
  EXPECT_TRUE(Has(page2, "Brimvalden Fruktlager")) << page2;
  EXPECT_TRUE(Has(page2, "Lagerveien 1, 3800 Bø")) << page2;
  EXPECT_TRUE(Has(page2, "Deliveries")) << page2;
  EXPECT_TRUE(Has(page2, "Brimvalden 4.2")) << page2;
  EXPECT_TRUE(Has(page2, "Body of page 2")) << page2;
  EXPECT_TRUE(Has(PdfText(pdf, 3), "3 of 3"));

  // Layout: the company lines at the left margin + 2 mm, the date column at
  // 120 mm, the second company line below the first; the title below both.
  const auto words = PdfWords(pdf, 2);
  const Word* company = FindWord(words, "Brimvalden");
  const Word* street = FindWord(words, "Lagerveien");
  const Word* date = FindWord(words, "Date");
  const Word* title = FindWord(words, "Deliveries");
  ASSERT_TRUE(company && street && date && title);
  // The left margin of 6 plus 2 gives 8, and 6 plus 120 gives 126.
  EXPECT_NEAR(company->x1, 8.0, 0.8);
  EXPECT_NEAR(date->x1, 126.0, 0.8);
  EXPECT_NEAR(street->x1, company->x1, 0.5);
  EXPECT_GT(street->y1, company->y2 - 0.5);
  EXPECT_GT(title->y1, street->y2);
  // HeaderBottom is counted from the top margin, so its 5 mm are added to compare with a position
  // on the paper.
  EXPECT_LT(title->y2, 5 + print.HeaderBottom);
}

// Page counting is off here, so the number must be followed directly by the line end, with no "av"
// and total after it.
TEST_F(PrintBase, HeaderInNorwegianWithoutPageCount) {
  TPrintbase print;
  print.PrintLanguage = 1;
  print.Title = "¦Leveranser¦Deliveries¦¦";
  BeginPdf(print, "norsk");
  print.PrintHeader();
  print.NewPage();
  print.PrintHeader();
  const std::string pdf = EndPdf(print);
  const std::string page2 = PdfText(pdf, 2);
  EXPECT_TRUE(QString::fromStdString(page2).contains(QRegularExpression("Side nr\\s*: 2\\s*\\n"))) << page2;
  EXPECT_FALSE(Has(page2, " av ")) << page2;
  EXPECT_TRUE(Has(page2, "Bruker")) << page2;
  EXPECT_TRUE(Has(page2, "Leveranser")) << page2;
}

// The handler takes the place of the whole standard header. What it leaves in y is what
// PrintHeader returns, here one line height plus the 4 mm it adds itself.
TEST_F(PrintBase, OwnHeaderHandlerReplacesTheStandardHeader) {
  TPrintbase print;
  print.Title = "Own";
  print.OnPrintHeader = [](TPrintbase* sender, double& y) {
    y = sender->PrintAt("Custom head", 0, 0, 0, 0) + 4;
  };
  BeginPdf(print, "own");
  const double y = print.PrintHeader();
  EXPECT_NEAR(y, print.LineHeight() + 4, 1e-9);
  const std::string text = PdfText(EndPdf(print));
  EXPECT_TRUE(Has(text, "Custom head"));
  EXPECT_FALSE(Has(text, "Page No"));
}

// The logo is found by its file name in the working folder; nothing on the printout points to it.
// At 10 pixels per millimetre it is 25.4 mm wide and 12.7 mm high.
TEST_F(PrintBase, LogoMovesTheCompanyLinesRight) {
  WriteBitmap(dir, "Logo1.bmp", 254, 127);
  TPrintbase print;
  BeginPdf(print, "logo");
  const double y = print.PrintHeader();
  // The company lines start after 2 mm, the logo's 25.4 and a gap of 4, which makes 31.4 from the
  // left margin.
  EXPECT_NEAR(print.CurrentX, 2 + 25.4 + 4, 1e-9);
  // The header has to end below the logo even though the text beside it is lower than 12.7 mm.
  EXPECT_GT(y, 12.7);
  const std::string pdf = EndPdf(print);
  EXPECT_EQ(PdfImageCount(pdf), 1);
  const Word* company = FindWord(PdfWords(pdf, 1), "Brimvalden");
  ASSERT_TRUE(company);
  EXPECT_NEAR(company->x1, 6 + 31.4, 0.8);
}

// ---------------------------------------------------------------------------
// Label and value rows

TEST_F(PrintBase, LabelValueRows) {
  TPrintbase print;
  print.SetFontName("Arial");
  print.SetFontSize(11);
  BeginPdf(print, "rows");
  const double lh = print.LineHeight();
  double y = 20;
  // A row takes 0.2 mm and one line height for each line of its value, and the returned position
  // is where the next row starts.
  y = print.PrintLabelValue("¦Medlem¦Member¦¦", ": 1042 Ola Hansen", 10, y, 30);
  EXPECT_NEAR(y, 20 + 0.2 + lh, 1e-9);
  EXPECT_DOUBLE_EQ(print.CurrentX, 10);
  // A negative label width means no fixed column: the value follows the label's own end at that
  // distance plus 0.8 mm, so -5 gives 5.8.
  y = print.PrintLabelValue("¦Vekt¦Weight¦¦", "1200", 10, y, -5);
  // Labels are printed in bold, so the width has to be measured in bold too. SetBold returns the
  // former setting, which is put back afterwards.
  const double weightEnd = [&] {
    const bool old = print.SetBold(true);
    const double w = print.TextWidthMm("Weight");
    print.SetBold(old);
    return w;
  }();
  y = print.PrintLabelValue("Multi", "first\r\nsecond", 10, y, 30);
  // Three rows with 1, 1 and 2 value lines: three times 0.2 mm and four line heights.
  EXPECT_NEAR(y, 20 + 3 * 0.2 + 4 * lh, 1e-9);
  // The returned value is the setting before the call, so false shows that the last label did not
  // leave bold turned on.
  EXPECT_FALSE(print.SetBold(false));  // the weight is back to normal
  const std::string pdf = EndPdf(print);

  const std::string text = PdfText(pdf);
  EXPECT_TRUE(Has(text, "Member")) << text;
  EXPECT_TRUE(Has(text, ": 1042 Ola Hansen")) << text;
  const auto words = PdfWords(pdf, 1);
  const Word* member = FindWord(words, "Member");
  const Word* value = FindWord(words, ":");
  const Word* weight = FindWord(words, "Weight");
  const Word* kg = FindWord(words, "1200");
  const Word* second = FindWord(words, "second");
  const Word* first = FindWord(words, "first");
  ASSERT_TRUE(member && value && weight && kg && first && second);
  // Left margin 6 mm: the labels at 16 mm, the values 30 mm further.
  EXPECT_NEAR(member->x1, 16, 0.5);
  EXPECT_NEAR(value->x1, 46, 0.5);
  // A label width of -5: the value 5.8 mm right of the label's end.
  EXPECT_NEAR(kg->x1, 16 + weightEnd + 5.8, 0.5);
  EXPECT_NEAR(second->x1, first->x1, 0.1);
  EXPECT_NEAR(second->y1 - first->y1, lh, 0.3);
}

// ---------------------------------------------------------------------------
// Text output

TEST_F(PrintBase, LinesAfterACarriageReturnAndTabStops) {
  TPrintbase print;
  BeginPdf(print, "lines");
  const double lh = print.LineHeight();
  EXPECT_NEAR(print.PrintAt("Alpha\r\nBravo", 0, 10, 10, 0), 10 + 2 * lh, 1e-9);
  EXPECT_NEAR(print.CurrentY, 10 + 2 * lh, 1e-9);
  print.PrintAt("one\ttwo", 0, 10, 40, 0);
  // The tab step is the width of this sample text turned into tenths of a millimetre by XToUnits,
  // which also adds the left margin. The expectation must use the same function to land on the
  // same stop.
  const int step = print.XToUnits(print.TextWidthMm("aabcd"));
  const int width = int(std::lround(print.TextWidthMm("one") * 10));
  // The text after the tab goes to the next whole step beyond the text before it. With a step of
  // 160 and a width of 65 units, 65 / 160 is 0, so it starts 160 units after the first word.
  const double twoAt = (print.XToUnits(10) + step * (width / step + 1)) / 10.0;
  const std::string pdf = EndPdf(print);
  const auto words = PdfWords(pdf, 1);
  const Word* a = FindWord(words, "Alpha");
  const Word* b = FindWord(words, "Bravo");
  const Word* one = FindWord(words, "one");
  const Word* two = FindWord(words, "two");
  ASSERT_TRUE(a && b && one && two);
  EXPECT_NEAR(b->x1, a->x1, 0.1);
  EXPECT_NEAR(b->y1 - a->y1, lh, 0.3);
  EXPECT_NEAR(one->x1, 16, 0.5);
  EXPECT_NEAR(two->x1, twoAt, 0.5);
  EXPECT_GT(two->x1, one->x2);
}

TEST_F(PrintBase, AlignedTextsAndNumbers) {
  TPrintbase print;
  BeginPdf(print, "aligned");
  const double lh = print.LineHeight();
  // The last two numbers before the text's edge are position and width: a field from 10 that is 50
  // wide ends at 60, or 66 on the paper.
  EXPECT_NEAR(print.PrintRight("Right", 10, 10, 50), 10 + lh, 1e-9);
  print.PrintEndingAt("Ending", 100, 20, 0);
  // After a text is placed by its right end, CurrentX holds where it starts. It is saved at once
  // because the next print call moves it.
  const double endingStart = print.CurrentX;
  // Here the two numbers are left and right edges, 20 and 120, so the middle is at 70.
  print.PrintCentered("Centre", 20, 120, 30);
  // Two decimals in a field from 10 that is 100 wide, ending at 110. The value is rounded to 1 234
  // 567,89.
  print.PrintFloatRight(2, 10, 40, 100, 1234567.891);
  print.PrintFloatEndingAt(0, 150, 50, -98765);
  const double clippedY = print.PrintClipped("Clipped text that goes on and on", 10, 60, 40);
  EXPECT_NEAR(clippedY, 60 + lh, 1e-9);
  const std::string pdf = EndPdf(print);
  const std::string text = PdfText(pdf);
  EXPECT_TRUE(Has(text, "1 234 567,89")) << text;
  EXPECT_TRUE(Has(text, "-98 765")) << text;
  const auto words = PdfWords(pdf, 1);
  const Word* right = FindWord(words, "Right");
  const Word* ending = FindWord(words, "Ending");
  const Word* centre = FindWord(words, "Centre");
  // The blanks between the groups of digits make the PDF reader see several words, so the last
  // group is the one whose right edge is checked.
  const Word* number = FindWord(words, "567,89");
  const Word* negative = FindWord(words, "765");
  ASSERT_TRUE(right && ending && centre && number && negative);
  EXPECT_NEAR(right->x2, 6 + 60, 0.5);
  EXPECT_NEAR(ending->x2, 6 + 100, 0.5);
  EXPECT_NEAR(ending->x1, 6 + endingStart, 0.5);
  EXPECT_NEAR((centre->x1 + centre->x2) / 2, 6 + 70, 0.5);
  EXPECT_NEAR(number->x2, 6 + 110, 0.5);
  EXPECT_NEAR(negative->x2, 6 + 150, 0.5);
  // The clipped text keeps within its 30 mm.
  for (const Word& w : words)
    if (std::abs(w.y1 - words.back().y1) < 0.1) {
      // The clipped text was printed last and lowest, so the words level with the last one belong
      // to it. Its right edge is 40 mm from the margin, with 0.3 mm allowed for rounding.
      EXPECT_LT(w.x2, 6 + 40 + 0.3) << w.text;
    }
}

TEST_F(PrintBase, TooWideTextShrinksAndTheFontComesBack) {
  TPrintbase print;
  print.SetFontSize(12);
  BeginPdf(print, "shrink");
  const double lh = print.LineHeight();
  const double wide = print.TextWidthMm("A text much too wide for its place");
  // The text must be wider than the 40 mm it is given below, or nothing would be shrunk and the
  // test would prove nothing.
  ASSERT_GT(wide, 40);
  EXPECT_NEAR(print.PrintAt("A text much too wide for its place", 0, 10, 10, 40), 10 + lh, 1e-9);
  // The smaller font must apply to that one text only: measured again, width and line height are
  // as before.
  EXPECT_NEAR(print.TextWidthMm("A text much too wide for its place"), wide, 1e-9);
  EXPECT_NEAR(print.LineHeight(), lh, 1e-9);
  const auto words = PdfWords(EndPdf(print), 1);
  ASSERT_FALSE(words.empty());
  EXPECT_LT(words.back().x2 - words.front().x1, wide - 5);
}

// Fitting and wrapping only measure text, so no document is begun. Both write their result to r,
// and each case overwrites the one before.
TEST_F(PrintBase, FitAndWrapText) {
  TPrintbase print;
  print.SetFontName("Arial");
  print.SetFontSize(10);
  std::string r;
  print.FitText("A rather long heading", r, 20);
  EXPECT_LE(print.TextWidthMm(r), 20);
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // shortened text is a beginning of the heading.
  EXPECT_EQ(std::string("A rather long heading").rfind(r, 0), 0u);
  print.FitText("Wide", r, 1);
  EXPECT_EQ(r, "Wi");  // never below 2 characters
  // A width of 0 sets no limit; the text is only reduced to the printout's language, here English.
  print.FitText("¦Tittel¦Title¦¦", r, 0);
  EXPECT_EQ(r, "Title");

  // A 30-character word in 10 mm: pieces ending with "-", each fitting.
  const std::string word = "Fruktdyrkarsamvirkeforeningane";
  ASSERT_EQ(word.size(), 30u);
  print.WrapText(word, r, 10);
  const QStringList pieces = QString::fromStdString(r).split("\r\n");
  ASSERT_GT(pieces.size(), 2);
  QString joined;
  for (int i = 0; i < pieces.size(); ++i) {
    EXPECT_LE(print.TextWidthMm(pieces[i].toStdString()), 10.0) << pieces[i].toStdString();
    if (i + 1 < pieces.size()) {
      EXPECT_TRUE(pieces[i].endsWith('-')) << pieces[i].toStdString();
      // The hyphen was added by the wrapping, so it is taken off before the pieces are joined and
      // compared with the whole word.
      joined += pieces[i].chopped(1);
    } else {
      joined += pieces[i];
    }
  }
  EXPECT_EQ(joined.toStdString(), word);

  // A sentence breaks between words.
  print.WrapText("The quick brown fox jumps over the lazy dog\r\n\r\nNew paragraph", r, 30);
  const QStringList lines = QString::fromStdString(r).split("\r\n");
  EXPECT_GT(lines.size(), 3);
  // Collapsing the blanks hides the empty line, which would otherwise leave two spaces in a row;
  // that line is checked separately below.
  EXPECT_EQ(lines.join(' ').simplified().toStdString(), "The quick brown fox jumps over the lazy dog New paragraph");
  EXPECT_TRUE(lines.contains(""));  // the empty line stays
  for (const QString& line : lines) {
    EXPECT_LE(print.TextWidthMm(line.toStdString()), 30.0) << line.toStdString();
    EXPECT_FALSE(line.endsWith(' '));
    EXPECT_FALSE(line.startsWith(' '));
  }
  // A hyphenated word breaks after its hyphen.
  print.WrapText("Sorteringsresultat-korreksjon", r, 40);
  EXPECT_EQ(r, "Sorteringsresultat-\r\nkorreksjon");

  print.WrapText("   ", r, 30);
  EXPECT_EQ(r, "");
  print.WrapText("Xylophone", r, 0.5);
  // Where not even one letter fits, the result is the first letter alone, so the text never
  // vanishes altogether.
  EXPECT_EQ(r, "X");
  print.WrapText("ab", r, 1);
  EXPECT_EQ(r, "ab");
}

TEST_F(PrintBase, WrappedTextBreaksOverPages) {
  TPrintbase print;
  print.Title = "Notes";
  print.Document->CountPages = true;
  BeginPdf(print, "paged");
  std::string text;
  for (int i = 1; i <= 90; ++i) text += "Line " + std::to_string(1000 + i) + " of the note\r\n";
  double y = print.PrintHeader();
  // The block starts new pages by itself, header included, and returns the position below its last
  // line on the page where it ended. Printing can go on from there.
  y = print.PrintLabelBlockPaged("¦Merknad¦Remark¦¦", text, 2, y + 2, 25, 0, 0, true);
  EXPECT_GT(print.PageNo, 1);
  y = print.PrintAt("After the note", 0, 2, y, 0);
  const std::string pdf = EndPdf(print);
  const int pages = PdfPages(pdf);
  ASSERT_GE(pages, 2);
  EXPECT_EQ(pages, print.PageNo);

  const std::string all = PdfText(pdf);
  for (int i = 1; i <= 90; ++i) EXPECT_TRUE(Has(all, "Line " + std::to_string(1000 + i))) << i;
  EXPECT_TRUE(Has(all, "After the note"));
  EXPECT_TRUE(Has(PdfText(pdf, 1), "Remark"));
  // The label belongs to the first page only; later pages carry on with the text alone.
  EXPECT_FALSE(Has(PdfText(pdf, 2), "Remark"));
  EXPECT_TRUE(QString::fromStdString(PdfText(pdf, 2)).contains(QRegularExpression("2 of " + QString::number(pages))));

  // Page 2 continues below its header, in the value column, and stops
  // above the bottom margin.
  const auto words = PdfWords(pdf, 2);
  // The extremes start outside the page, so the first matching word replaces each of them. Should
  // no word match, the checks on top and bottom would behave differently, but the left edge check
  // would fail.
  double top = 1e9, bottom = 0, left = 1e9;
  for (const Word& w : words)
    if (w.text == "Line") top = std::min(top, w.y1), bottom = std::max(bottom, w.y2), left = std::min(left, w.x1);
  EXPECT_GT(top, 5 + print.HeaderBottom);
  // An A4 page is 297 mm high, and the bottom margin takes 5 of them.
  EXPECT_LT(bottom, 297 - 5);
  // Margin 6, block position 2 and label width 25: the text keeps its column at 33 mm although no
  // label stands beside it.
  EXPECT_NEAR(left, 6 + 2 + 25, 0.5);
}

TEST_F(PrintBase, LabelBlockStopsAtTheBottomAndTellsWhereToGoOn) {
  TPrintbase print;
  BeginPdf(print, "block");
  const double lh = print.LineHeight();
  // Goes in as the first line to print, counted from 0, and comes back as the line to go on with,
  // or -1 when the text is finished.
  std::int32_t line = 0;
  // Room for lines while Bottom - LineHeight > Y: from 10 with bottom 10 + 4.5 lines.
  const double y = print.PrintLabelBlock("Label", "a\r\nb\r\nc\r\nd\r\ne\r\nf", 0, 10, 20, 10 + 4.5 * lh, line, 0, false);
  EXPECT_EQ(line, 4);
  EXPECT_NEAR(y, 10 + 4 * lh, 1e-9);
  line = 4;
  // Carries on with e and f, two lines from 50. A bottom of 0 sets no limit.
  const double y2 = print.PrintLabelBlock("Label", "a\r\nb\r\nc\r\nd\r\ne\r\nf", 0, 50, 20, 0, line, 0, false);
  EXPECT_EQ(line, -1);
  EXPECT_NEAR(y2, 50 + 2 * lh, 1e-9);
  // A blank text with a label: one line lower.
  line = 0;
  EXPECT_NEAR(print.PrintLabelBlock("Empty", "  ", 0, 80, 20, 0, line, 0, true), 80 + lh, 1e-9);
  EXPECT_EQ(line, -1);
  const std::string text = PdfText(EndPdf(print));
  EXPECT_EQ(QString::fromStdString(text).count("Label"), 1);  // not on the continuation
}

// ---------------------------------------------------------------------------
// Drawing and pictures

TEST_F(PrintBase, UnitsRoundHalvesToEven) {
  // A unit is a tenth of a millimetre. 0.25 mm is 2.5 units and becomes 2, 0.75 is 7.5 and becomes
  // 8, 1.25 is 12.5 and becomes 12.
  TPrintbase print;
  print.LeftMargin = 0;
  print.TopMargin = 0.25;
  EXPECT_EQ(print.MmToUnits(0.25), 2);
  EXPECT_EQ(print.MmToUnits(0.75), 8);
  EXPECT_EQ(print.MmToUnits(1.25), 12);
  EXPECT_EQ(print.MmToUnits(-0.25), -2);
  EXPECT_EQ(print.XToUnits(0.75), 8);
  EXPECT_EQ(print.YToUnits(0), 2);
  // The margin is added before rounding: 0.25 + 0.5 is 7.5 units and gives 8. Rounded one by one,
  // 2 and 5 would give 7.
  EXPECT_EQ(print.YToUnits(0.5), 8);
  print.SetMargins(QRectF(3, 4, 100, 100));
  EXPECT_DOUBLE_EQ(print.LeftMargin, 3);
  EXPECT_DOUBLE_EQ(print.TopMargin, 4);
  // Only the rectangle's corner is used: the left margin becomes 3, while the right one stays 6
  // whatever the rectangle's width.
  EXPECT_NEAR(print.PrintableWidth(), 210 - 3 - 6, 1e-9);
}

TEST_F(PrintBase, CheckBoxesLinesAndBoxesOnThePage) {
  TPrintbase print;
  print.Document->BeginDoc();
  const double lh = print.LineHeight();
  EXPECT_NEAR(print.PrintCheckBox("Checked", true, 10, 10), 10 + lh, 1e-9);
  // The box is 0.8 of a line height wide and the text follows after a gap of 2 mm.
  EXPECT_NEAR(print.CurrentX, 10 + 0.8 * lh + 2, 1e-9);
  print.PrintRadioButton("Unchecked", false, 10, 20);
  EXPECT_NEAR(print.DrawLine(10, 40, 60, 40, 0.5), 40.2, 1e-9);
  print.FillBox(RgbColor(0, 0, 0), 10, 50, 20, 10);
  print.SetPenWidth(3);
  print.DrawRoundRect(10, 70, 40, 20, 0);
  print.Document->EndDoc();
  // 254 dots per inch are 10 per millimetre, so the results of XToUnits and YToUnits serve
  // directly as pixel coordinates.
  const QImage img = print.Document->PageImage(0, 254);  // one pixel per kit unit
  auto px = [&](double xMm, double yMm) { return img.pixel(print.XToUnits(xMm), print.YToUnits(yMm)); };
  const double side = 0.8 * lh;
  // The box is centred in the line: 0.1 of the line height above it, 0.8 for the box and 0.1
  // below.
  const double top = 10 + 0.1 * lh;
  // The darkest pixel near a point (thin lines are smoothed over two pixels).
  auto darkest = [&](double xMm, double yMm) {
    int g = 255;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        g = std::min(g, qGray(img.pixel(print.XToUnits(xMm) + dx, print.YToUnits(yMm) + dy)));
    return g;
  };
  // The thin strokes of the cross are greyed by smoothing, so the limit is milder than in IsDark.
  // The empty box must be pure white at the same place.
  EXPECT_LT(darkest(10 + side / 2, top + side / 2), 160);               // the cross
  EXPECT_EQ(darkest(10 + side / 2, 20 + 0.1 * lh + side / 2), 255);     // empty box
  EXPECT_TRUE(IsDark(px(10 + side / 2, 20 + 0.1 * lh)));   // its top edge
  // A 0.5 mm line: 5 pixels.
  int ink = 0;
  // Walks down 2 mm, or 20 pixels, across the line at 40 and counts the dark ones. One pixel
  // either way is allowed for smoothing.
  for (int y = print.YToUnits(39); y < print.YToUnits(41); ++y) ink += IsDark(img.pixel(print.XToUnits(30), y));
  EXPECT_NEAR(ink, 5, 1);
  // The filled box reaches from 10 to 30 across, so 20 lies inside it and 31 just outside.
  EXPECT_TRUE(IsDark(px(20, 55)));
  EXPECT_FALSE(IsDark(px(31, 55)));
  // Radius 0 with the standard margins: corner ellipses 6 mm wide and 5 mm
  // high, so the top edge starts 3 mm and the left edge 2.5 mm from the corner.
  EXPECT_FALSE(IsDark(px(11, 70)));
  EXPECT_TRUE(IsDark(px(13.3, 70)));
  // The straight left edge starts at 70 + 2.5 = 72.5, so 71.5 is still beside the curved corner
  // and 72.8 is on the edge.
  EXPECT_FALSE(IsDark(px(10, 71.5)));
  EXPECT_TRUE(IsDark(px(10, 72.8)));
}

TEST_F(PrintBase, BitmapFilesOfTooFewPixelsAreLeftOut) {
  WriteBitmap(dir, "small.bmp", 50, 50);
  WriteBitmap(dir, "wide.bmp", 300, 150);
  WriteBitmap(dir, "square.bmp", 205, 200);
  TPrintbase print;
  BeginPdf(print, "bitmaps");
  // The call returns the right edge of what it printed. A bitmap that is too small or missing
  // takes no room, so the left edge comes back unchanged.
  EXPECT_DOUBLE_EQ(print.PrintBitmapFile("small.bmp", 10, 10, 20, 20), 10);
  EXPECT_DOUBLE_EQ(print.PrintBitmapFile("missing.bmp", 10, 10, 20, 20), 10);
  // The right edge is 10 + 60, and CurrentY becomes the lower edge, 40 + 30; both happen to be 70.
  EXPECT_DOUBLE_EQ(print.PrintBitmapFile("wide.bmp", 10, 40, 60, 30), 70);
  EXPECT_DOUBLE_EQ(print.CurrentY, 70);
  // Nearly square: the box becomes square.
  EXPECT_DOUBLE_EQ(print.PrintBitmapFile("square.bmp", 10, 100, 50, 20), 30);
  const std::string pdf = EndPdf(print);
  // The wide and the nearly square bitmap are in the file; the small and the missing one are not.
  EXPECT_EQ(PdfImageCount(pdf), 2);
}

TEST_F(PrintBase, JpegPictureOnAPage) {
  QImage photo(400, 300, QImage::Format_RGB32);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) photo.setPixel(x, y, qRgb(40 + x / 3, 160, 60 + y / 3));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("DOC"))));
  ASSERT_TRUE(photo.save(QString::fromStdString(dir.file("DOC/photo.jpg")), "JPEG", 90));
  TPrintbase print;
  print.Title = "Bilde";
  BeginPdf(print, "photo");
  double y = print.PrintHeader();
  double right = 0, bottom = 0;
  // The right and lower edges come back through the last two arguments: 20 + 80 is 100, and y + 5
  // + 60 is y + 65.
  print.PrintPictureFile("DOC\\photo.jpg", 20, y + 5, 80, 60, right, bottom);
  EXPECT_DOUBLE_EQ(right, 100);
  EXPECT_DOUBLE_EQ(bottom, y + 65);
  print.PrintAt("Caption below the photo", 0, 20, bottom + 2, 0);
  // Past the right margin: both sizes narrowed by the same factor.
  print.PrintPictureFile("DOC\\photo.jpg", 100, bottom + 10, 200, 150, right, bottom);
  EXPECT_NEAR(right, print.PrintableWidth(), 1e-9);
  // From 100 only 98 of the 200 mm fit within the printable 198, so the height shrinks to 150 * 98
  // / 200 = 73.5. The start is written out from y because the call has overwritten bottom.
  EXPECT_NEAR(bottom - (y + 65 + 10), 150 * (print.PrintableWidth() - 100) / 200, 1e-9);
  const std::string pdf = EndPdf(print);
  const std::string list = RunTool("pdfimages", {"-list", QString::fromStdString(pdf)});
  EXPECT_EQ(PdfImageCount(pdf), 2) << list;
  // The picture's own width in pixels shows in the list, so it was not scaled down to its printed
  // size.
  EXPECT_TRUE(Has(list, " 400 ")) << list;
  EXPECT_TRUE(Has(PdfText(pdf), "Caption below the photo"));
  const QImage page = print.Document->PageImage(0, 100);
  // The middle of the first photo, 60 mm across and y + 35 down, plus the margins and turned into
  // pixels at 100 per inch. Red is about 106 there, whereas white paper would fail the check on
  // red.
  const QRgb inPhoto = page.pixel(int((6 + 60) / 25.4 * 100), int((5 + y + 35) / 25.4 * 100));
  EXPECT_GT(qGreen(inPhoto), 130);
  EXPECT_LT(qRed(inPhoto), 150);
}

TEST_F(PrintBase, ChartsAndControlsArePrintedAsPictures) {
  QLabel chart("Kg per week");
  chart.resize(300, 150);
  TPrintbase print;
  BeginPdf(print, "chart");
  // A width of 0 takes the printable width less the left position on both sides, 198 - 20 = 178.
  // The height follows the chart's shape of 2 to 1, so it is 89.
  const double bottom = print.PrintChart(&chart, 10, 20, 0, 0);
  const double width = print.PrintableWidth() - 20;
  EXPECT_NEAR(bottom, 20 + width / 2, 1e-9);
  double right = 0, controlBottom = 0;
  print.PrintControlImage(&chart, 10, bottom + 5, 0, 0, right, controlBottom);
  // A control without a given size prints as large as on the screen: pixels divided by the
  // screen's dots per inch, times 25.4.
  EXPECT_NEAR(right - 10, 300 / double(chart.logicalDpiX()) * 25.4, 1e-9);
  EXPECT_NEAR(controlBottom - bottom - 5, 150 / double(chart.logicalDpiY()) * 25.4, 1e-9);
  const double chartBottom =
      print.PrintChart([](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::darkGreen); }, QSize(400, 100), 10,
                       controlBottom + 5, 100, 0);
  // A chart of 400 by 100 printed 100 mm wide is a quarter as high, 25 mm.
  EXPECT_NEAR(chartBottom, controlBottom + 5 + 25, 1e-9);
  const std::string pdf = EndPdf(print);
  const std::string list = RunTool("pdfimages", {"-list", QString::fromStdString(pdf)});
  EXPECT_TRUE(Has(list, " 1200 ")) << list;  // four times the screen width
  EXPECT_EQ(PdfImageCount(pdf), 2) << list;
}

// ---------------------------------------------------------------------------
// The kit document and the form

TEST_F(PrintBase, OutputFileInUseGetsTheNextFreeName) {
  dir.write("TMP/report.pdf", "old");
  // A lock taken with flock belongs to this opening of the file, so it also stands in the way of
  // another opening by the same process. That lets one test play both the viewer and the printout.
  const int fd = ::open(dir.file("TMP/report.pdf").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);  // a viewer holds it
  TMyAllBox doc;
  doc.OutputFileName = "TMP\\report.pdf";
  doc.OutputChannel = TAllBoxOutput::Pdf;
  ASSERT_TRUE(doc.BeginDoc());
  // BeginDoc has replaced the name by the one it really uses, with a full path; callers must read
  // it from the document afterwards.
  EXPECT_EQ(doc.OutputFileName.toStdString(), QFileInfo(QString::fromStdString(dir.file("TMP/report_1.pdf")))
                                                  .absoluteFilePath()
                                                  .toStdString());
  doc.Canvas().TextOut(100, 100, "New");
  ASSERT_TRUE(doc.EndDoc());
  // The held file keeps its old contents, as the new page went to the other name.
  EXPECT_EQ(dir.read("TMP/report.pdf"), "old");
  ::close(fd);

  // A file that is not in use is written over.
  TMyAllBox again;
  again.OutputFileName = "TMP\\report.pdf";
  again.BeginDoc();
  EXPECT_TRUE(again.OutputFileName.endsWith("TMP/report.pdf"));
  EXPECT_TRUE(QFileInfo(again.OutputFileName).isAbsolute());
}

TEST_F(PrintBase, FormStartsWithItsDefaults) {
  // The printout lives in an inner block so that it is destroyed before the last check. Its
  // destruction is what has to bring the current folder back.
  const QString before = QDir::currentPath();
  {
    TPrintbase print;
    EXPECT_EQ(print.PageNo, 1);
    EXPECT_DOUBLE_EQ(print.TopMargin, 5);
    EXPECT_DOUBLE_EQ(print.BottomMargin, 5);
    EXPECT_DOUBLE_EQ(print.LeftMargin, 6);
    EXPECT_DOUBLE_EQ(print.RightMargin, 6);
    EXPECT_EQ(print.PrintLanguage, 2);
    EXPECT_FALSE(print.FieldTextMode);
    EXPECT_TRUE(print.Title.empty());
    // A4 is 210 by 297 mm; less two margins of 6 and two of 5, that leaves 198 by 287.
    EXPECT_NEAR(print.PrintableWidth(), 198, 1e-9);
    EXPECT_NEAR(print.PrintableHeight(), 287, 1e-9);
    EXPECT_GT(print.LineHeight(), 3);
    EXPECT_GT(print.MeanCharWidth, 1);
    EXPECT_TRUE(print.pnDisplay->isAncestorOf(print.Display()));
    // The font setters return what was set before; the line height follows.
    const double lh = print.LineHeight();
    // Each setter returns the value it replaces, so the calls form a chain: the first shows the
    // default, and the next one shows what the call before it set.
    EXPECT_EQ(print.SetFontSize(20), 10);
    EXPECT_GT(print.LineHeight(), 1.8 * lh);
    EXPECT_EQ(print.SetFontSize(10), 20);
    EXPECT_EQ(print.SetFontName("Courier New"), "Arial");
    EXPECT_EQ(print.SetFontColor(RgbColor(0, 0, 255)), RgbColor(0, 0, 0));
    EXPECT_EQ(print.SetFontColor(RgbColor(0, 0, 0)), RgbColor(0, 0, 255));
    EXPECT_EQ(print.SetPenWidth(3), 1);
    EXPECT_FALSE(print.SetFieldTextMode(true));
    EXPECT_TRUE(print.SetFieldTextMode(false));
    // A dialog of the printout moved the current folder.
    QDir::setCurrent(QString::fromStdString(dir.path()));
  }
  EXPECT_EQ(QDir::currentPath(), before);
}
