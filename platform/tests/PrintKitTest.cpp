/*
 * Checks the print kit by drawing pages and measuring what comes out. A TAllBox is begun, drawn on
 * through its Canvas and ended, which also writes the file when an output channel is set. The
 * finished pages can then be replayed as an image, a PDF or a print. Positions are in tenths of a
 * millimetre, so an image at 254 dpi has one pixel for each unit and pixels can be checked at the
 * drawn coordinates. PDF files are read back with outside tools that give words in millimetres,
 * which is why those checks compare 300 units with 30.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/printkit/AllBox.h"
#include "platform/printkit/AllBoxDisplay.h"
#include "platform/printkit/PictureFile.h"

#include "testsupport/PdfTools.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"

using namespace pdftest;

namespace {

// Takes the rest of the "Page size:" line that pdfinfo prints. Without such a line it returns an
// empty string, so a search in it fails in the calling test.
std::string PdfPageSize(const std::string& pdf) {
  const std::string info = RunTool("pdfinfo", {QString::fromStdString(pdf)});
  const QRegularExpressionMatch m = QRegularExpression("Page size:\\s+([^\\n]+)").match(QString::fromStdString(info));
  return m.hasMatch() ? m.captured(1).trimmed().toStdString() : std::string();
}

// A JPEG written by Qt's own encoder: left half red, right half blue.
std::string WriteTestJpeg(const testsupport::TempWorkFolder& dir, const std::string& name, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, x < w / 2 ? qRgb(220, 20, 20) : qRgb(20, 20, 220));
  const std::string path = dir.file(name);
  img.save(QString::fromStdString(path), "JPEG", 95);
  return path;
}

// On white paper a pixel counts as dark once black ink covers about 61 percent of it, since 255 *
// 0.39 is just under 100. Faintly smoothed edges are therefore not counted as ink.
bool IsDark(QRgb c) { return qGray(c) < 100; }

}  // namespace

// ---------------------------------------------------------------------------
// Document and canvas

TEST(PrintKit, PageCountMacroIsFilledInAtTheEndOfTheDocument) {
  testsupport::TestApp();
  testsupport::TempWorkFolder dir;
  TAllBox doc;
  doc.OutputChannel = TAllBoxOutput::Pdf;
  doc.OutputFileName = QString::fromStdString(dir.file("count.pdf"));
  ASSERT_TRUE(doc.BeginDoc());
  for (int page = 1; page <= 3; ++page) {
    // BeginDoc has already opened page 1, so NewPage is called only from the second page on.
    if (page > 1) {
      ASSERT_TRUE(doc.NewPage());
    }
    EXPECT_EQ(doc.CurrentPage(), page);
    // arg replaces %1 only; the macro's percent sign is followed by a letter and stays for the kit
    // to fill in. The total is not known while page 1 is drawn.
    doc.Canvas().FieldTextOut(200, 200, QString("Page %1 of {%PageCount}").arg(page));
    doc.Canvas().FieldTextOut(200, 300, "Own number {%PageNo}");
    doc.Canvas().TextOut(200, 400, "Plain {%PageCount}");
  }
  ASSERT_TRUE(doc.EndDoc()) << doc.LastError().toStdString();
  EXPECT_FALSE(doc.Printing());

  const std::string pdf = dir.file("count.pdf");
  EXPECT_EQ(PdfPages(pdf), 3);
  const std::string page2 = PdfText(pdf, 2);
  EXPECT_NE(page2.find("Page 2 of 3"), std::string::npos) << page2;
  EXPECT_NE(page2.find("Own number 2"), std::string::npos) << page2;
  // Only field texts have their macros filled in.
  EXPECT_NE(page2.find("Plain {%PageCount}"), std::string::npos) << page2;
}

TEST(PrintKit, TextIsPlacedInKitUnitsFromThePageEdge) {
  testsupport::TestApp();
  testsupport::TempWorkFolder dir;
  TAllBox doc;
  doc.OutputChannel = TAllBoxOutput::Pdf;
  doc.OutputFileName = QString::fromStdString(dir.file("pos.pdf"));
  doc.BeginDoc();
  TAllBoxCanvas& c = doc.Canvas();
  c.Font.Name = "Arial";
  c.Font.Size = 12;
  c.TextOut(300, 500, "Left");  // 30 mm, 50 mm
  // TextWidth measures with the font set at that moment, so the font must be chosen before the
  // width is used for placing.
  const int w = c.TextWidth("Right");
  c.TextOut(1800 - w, 500, "Right");  // ends at 180 mm
  // Right-aligned and centred in rectangles, clipped at their edges.
  c.TextRect(QRect(300, 800, 1500, 100), "Edge", Qt::AlignRight | Qt::AlignTop, false);
  // Both rectangles run from 300 to 1800: the right edge is at 180 mm and the centre at 1050
  // units, or 105 mm.
  c.TextRect(QRect(300, 1000, 1500, 100), "Middle", Qt::AlignHCenter | Qt::AlignTop, false);
  ASSERT_TRUE(doc.EndDoc());

  const auto words = PdfWords(dir.file("pos.pdf"), 1);
  const Word* left = FindWord(words, "Left");
  const Word* right = FindWord(words, "Right");
  const Word* edge = FindWord(words, "Edge");
  const Word* middle = FindWord(words, "Middle");
  ASSERT_TRUE(left && right && edge && middle);
  EXPECT_NEAR(left->x1, 30.0, 0.6);
  // The text cell's top is at 50 mm: the glyphs start a little below it.
  EXPECT_GT(left->y1, 49.5);
  EXPECT_LT(left->y1, 52.0);
  EXPECT_NEAR(right->x2, 180.0, 0.6);
  EXPECT_NEAR(right->y1, left->y1, 0.1);
  EXPECT_NEAR(edge->x2, 180.0, 0.8);
  EXPECT_NEAR((middle->x1 + middle->x2) / 2, 105.0, 0.8);
}

TEST(PrintKit, TextMeasuresScaleWithTheFontSize) {
  testsupport::TestApp();
  // Measuring needs no open page: BeginDoc is never called here.
  TAllBox doc;
  TAllBoxCanvas& c = doc.Canvas();
  c.Font.Name = "Times New Roman";
  c.Font.Size = 10;
  const int w10 = c.TextWidth("abcdeABCDE12345");
  const int h10 = c.TextHeight("ABC");
  c.Font.Size = 20;
  EXPECT_NEAR(c.TextWidth("abcdeABCDE12345"), 2 * w10, 1);
  EXPECT_NEAR(c.TextHeight("ABC"), 2 * h10, 2);
  // A 10-point line is a little more than 10 points (3.53 mm) high.
  EXPECT_GT(h10, 35);
  EXPECT_LT(h10, 50);
  // The size is still 20, so the bold text is compared with twice the 10-point width.
  c.Font.Bold = true;
  EXPECT_GT(c.TextWidth("abcdeABCDE12345"), 2 * w10);
}

TEST(PrintKit, RotatedTextTurnsCounterClockwiseAboutItsCorner) {
  testsupport::TestApp();
  TAllBox doc;
  doc.SetPaperSize(1000, 1000);
  doc.BeginDoc();
  TAllBoxCanvas& c = doc.Canvas();
  c.Font.Size = 20;
  c.Font.Angle = 90;
  // Width and height are measured along the text, as if it were not turned. On the page w
  // therefore becomes the extent upwards and h the extent to the right.
  const int w = c.TextWidth("HHHHHH");
  const int h = c.TextHeight("HHHHHH");
  c.TextOut(300, 900, "HHHHHH");
  doc.EndDoc();
  const QImage img = doc.PageImage(0, 254);
  // Turned a quarter to the left, the text runs upwards from (300, 900),
  // its lines of letters to the right of x 300.
  int inkAbove = 0, inkElsewhere = 0;
  for (int y = 0; y < 1000; ++y)
    for (int x = 0; x < 1000; ++x) {
      if (!IsDark(img.pixel(x, y))) continue;
      // The text may only cover x from 300 to 300 + h and y from 900 - w to 900. A turn the other
      // way would put ink below y 900.
      if (x >= 300 && x <= 300 + h && y >= 900 - w && y <= 900)
        ++inkAbove;
      else
        ++inkElsewhere;
    }
  // Keeps an empty page from passing, as that would have no ink elsewhere either.
  EXPECT_GT(inkAbove, 500);
  EXPECT_EQ(inkElsewhere, 0);
}

TEST(PrintKit, WordWrappedTextInARectangleBreaksAtBlanks) {
  testsupport::TestApp();
  testsupport::TempWorkFolder dir;
  TAllBox doc;
  doc.OutputChannel = TAllBoxOutput::Pdf;
  doc.OutputFileName = QString::fromStdString(dir.file("wrap.pdf"));
  doc.BeginDoc();
  doc.Canvas().Font.Size = 11;
  // The last argument turns word wrapping on. The rectangle ends at 200 + 400 = 600 units, so no
  // word may reach past 60 mm, with half a millimetre of slack below.
  doc.Canvas().TextRect(QRect(200, 200, 400, 600), "alpha beta gamma delta epsilon zeta", Qt::AlignLeft, true);
  ASSERT_TRUE(doc.EndDoc());
  const auto words = PdfWords(dir.file("wrap.pdf"), 1);
  const Word* alpha = FindWord(words, "alpha");
  const Word* zeta = FindWord(words, "zeta");
  ASSERT_TRUE(alpha && zeta);
  // One line of 11 points is about 3.9 mm, so a difference above 4 mm means that the text was
  // broken.
  EXPECT_GT(zeta->y1, alpha->y1 + 4);  // on a later line
  for (const Word& w : words) EXPECT_LT(w.x2, 60.5) << w.text;
}

TEST(PrintKit, PagesReplayAtTheirExactPlaceOnAnyPainter) {
  testsupport::TestApp();
  TAllBox doc;
  doc.SetPaperSize(500, 300);  // 50 x 30 mm
  doc.BeginDoc();
  doc.Canvas().Brush.Color = Qt::black;
  // Covers x 100 to 299 and y 50 to 149. The checks below take the first and last pixels inside
  // and the nearest ones outside, so a shift by one unit shows up.
  doc.Canvas().FillRect(QRect(100, 50, 200, 100));
  doc.EndDoc();
  // At 254 dpi one pixel is one kit unit.
  const QImage img = doc.PageImage(0, 254);
  ASSERT_EQ(img.size(), QSize(500, 300));
  EXPECT_TRUE(IsDark(img.pixel(100, 50)));
  EXPECT_TRUE(IsDark(img.pixel(299, 149)));
  EXPECT_FALSE(IsDark(img.pixel(99, 50)));
  EXPECT_FALSE(IsDark(img.pixel(300, 149)));
  EXPECT_FALSE(IsDark(img.pixel(150, 150)));
  // Half the resolution, half the pixels.
  const QImage half = doc.PageImage(0, 127);
  EXPECT_EQ(half.size(), QSize(250, 150));
  // Pixel (75, 50) at half the resolution is unit (150, 100), well inside the rectangle.
  EXPECT_TRUE(IsDark(half.pixel(75, 50)));
}

TEST(PrintKit, LinesFollowPenWidthUnlessALineWidthIsSet) {
  testsupport::TestApp();
  TAllBox doc;
  doc.SetPaperSize(400, 400);
  doc.BeginDoc();
  TAllBoxCanvas& c = doc.Canvas();
  c.Pen.Width = 3;  // 3 dots of 1/300 inch: about 2.5 units
  c.MoveTo(50, 100);
  c.LineTo(350, 100);
  // Pen.Width is still 3 here, but a LineWidth that is set takes its place.
  c.LineWidth = 20;  // 2 mm
  c.MoveTo(50, 200);
  c.LineTo(350, 200);
  // LineTo leaves the pen at the end of its line, so a following LineTo would go on from there.
  EXPECT_EQ(c.PenPos(), QPoint(350, 200));
  doc.EndDoc();
  const QImage img = doc.PageImage(0, 254);
  // Counts the dark pixels in one column from row "from" up to, but not including, row "to". At
  // 254 dpi the count is the line's thickness in units.
  auto inkRows = [&](int x, int from, int to) {
    int n = 0;
    for (int y = from; y < to; ++y) n += IsDark(img.pixel(x, y)) ? 1 : 0;
    return n;
  };
  EXPECT_GE(inkRows(200, 90, 110), 2);
  EXPECT_LE(inkRows(200, 90, 110), 4);
  // 20 units should give 20 rows; one row either way is allowed for rounding at the edges.
  EXPECT_GE(inkRows(200, 185, 215), 19);
  EXPECT_LE(inkRows(200, 185, 215), 21);
}

TEST(PrintKit, RoundedRectangleLeavesItsCornersOpen) {
  testsupport::TestApp();
  TAllBox doc;
  doc.SetPaperSize(600, 400);
  doc.BeginDoc();
  // Without a clear brush the inside could be filled, and the last check of this test looks for an
  // empty middle.
  doc.Canvas().Brush.Clear = true;
  doc.Canvas().LineWidth = 4;
  // The first four numbers are the left, top, right and bottom edges, not a width and height; the
  // last two give the size of the corner rounding.
  doc.Canvas().RoundRect(100, 100, 500, 300, 120, 80);
  doc.EndDoc();
  const QImage img = doc.PageImage(0, 254);
  EXPECT_FALSE(IsDark(img.pixel(101, 101)));  // the corner itself is cut off
  EXPECT_TRUE(IsDark(img.pixel(300, 100)));   // the middle of the top edge is drawn
  EXPECT_TRUE(IsDark(img.pixel(100, 200)));
  EXPECT_FALSE(IsDark(img.pixel(300, 200)));  // not filled
}

TEST(PrintKit, PaperSizesAndOrientationReachThePdf) {
  testsupport::TestApp();
  testsupport::TempWorkFolder dir;
  TAllBox doc;
  EXPECT_EQ(doc.PaperName().toStdString(), "A4");
  EXPECT_FALSE(doc.SetPaperName("B52"));
  // Paper names are found without regard to case and read back in their own spelling. An unknown
  // name, as above, is refused.
  ASSERT_TRUE(doc.SetPaperName("a5"));
  EXPECT_EQ(doc.PaperName().toStdString(), "A5");
  doc.SetPaperName("A4");
  doc.SetOrientation(TAllBoxOrientation::Landscape);
  // Landscape swaps the sides of the A4 sheet, 2100 by 2970 units.
  EXPECT_EQ(doc.PageWidth(), 2970);
  EXPECT_EQ(doc.PageHeight(), 2100);
  doc.OutputChannel = TAllBoxOutput::Pdf;
  doc.OutputFileName = QString::fromStdString(dir.file("land.pdf"));
  doc.BeginDoc();
  // x 2500 lies beyond the 2100 units of an upright A4 page, so the word fits only if the page was
  // really turned.
  doc.Canvas().TextOut(2500, 1900, "Corner");
  ASSERT_TRUE(doc.EndDoc());
  // pdfinfo answers in points: 297 mm / 25.4 * 72 is 842 and 210 mm is 595.
  EXPECT_NE(PdfPageSize(dir.file("land.pdf")).find("842 x 595"), std::string::npos)
      << PdfPageSize(dir.file("land.pdf"));
  const Word* corner = FindWord(PdfWords(dir.file("land.pdf"), 1), "Corner");
  ASSERT_TRUE(corner);
  EXPECT_NEAR(corner->x1, 250, 0.6);

  // A label page of 86 x 35 mm.
  TAllBox label;
  label.SetPaperSize(860, 350);
  label.BeginDoc();
  label.Canvas().TextOut(50, 50, "Label");
  // SavePdf needs neither an output channel nor an EndDoc first: the page drawn so far is written.
  ASSERT_TRUE(label.SavePdf(QString::fromStdString(dir.file("label.pdf"))));
  const std::string size = PdfPageSize(dir.file("label.pdf"));
  // 86 mm are 243.8 points and 35 mm are 99.2.
  EXPECT_NE(size.find("244 x 99"), std::string::npos) << size;
}

TEST(PrintKit, OutputFailuresAreReported) {
  testsupport::TestApp();
  testsupport::TempWorkFolder dir;
  TAllBox doc;
  EXPECT_FALSE(doc.EndDoc());  // never begun
  EXPECT_FALSE(doc.NewPage());
  doc.Canvas().TextOut(10, 10, "nowhere");  // no page: ignored
  EXPECT_EQ(doc.PageCount(), 0);

  doc.OutputChannel = TAllBoxOutput::Pdf;
  doc.OutputFileName.clear();
  doc.BeginDoc();
  // The PDF channel has no file name to write to, so EndDoc fails and says why.
  EXPECT_FALSE(doc.EndDoc());
  EXPECT_FALSE(doc.LastError().isEmpty());
  EXPECT_EQ(doc.PageCount(), 1);  // the pages are kept

  // A folder that cannot be created.
  dir.write("blocker", "x");
  // "blocker" is a plain file, so no folder can be made below it. A folder that is merely missing
  // is created, as the TIFF test shows.
  EXPECT_FALSE(doc.SavePdf(QString::fromStdString(dir.file("blocker/sub/out.pdf"))));
  EXPECT_FALSE(doc.LastError().isEmpty());
}

// ---------------------------------------------------------------------------
// Pictures

TEST(PrintKit, JpegFilesAreDecodedByLibjpeg) {
  testsupport::TestApp();
  testsupport::TempWorkFolder dir;
  const std::string path = WriteTestJpeg(dir, "photo.jpg", 160, 90);
  QImage img;
  ASSERT_TRUE(LoadJpegFile(QString::fromStdString(path), img));
  EXPECT_EQ(img.size(), QSize(160, 90));
  // Both points are 60 pixels from the colour change at x 80, because JPEG smears colours near an
  // edge. The limits leave room for its rounding.
  const QRgb left = img.pixel(20, 45), right = img.pixel(140, 45);
  EXPECT_GT(qRed(left), 180);
  EXPECT_LT(qBlue(left), 60);
  EXPECT_GT(qBlue(right), 180);
  EXPECT_LT(qRed(right), 60);

  // Greyscale JPEGs come back as grey images.
  QImage grey(40, 30, QImage::Format_Grayscale8);
  grey.fill(128);
  grey.save(QString::fromStdString(dir.file("grey.jpg")), "JPEG");
  // The same image is used again: a successful load replaces its former size and format.
  ASSERT_TRUE(LoadJpegFile(QString::fromStdString(dir.file("grey.jpg")), img));
  EXPECT_EQ(img.format(), QImage::Format_Grayscale8);
  EXPECT_NEAR(qGray(img.pixel(10, 10)), 128, 3);
}

TEST(PrintKit, BrokenOrMissingPictureFilesLoadNothing) {
  testsupport::TestApp();
  testsupport::TempWorkFolder dir;
  const std::string path = WriteTestJpeg(dir, "cut.jpg", 200, 200);
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray whole = f.readAll();
  f.close();
  // Writes over the good file with its first 40 bytes, so it starts as a JPEG but has no picture
  // data.
  dir.write("cut.jpg", whole.left(40).toStdString());  // header only
  dir.write("text.jpg", "not a picture");
  QImage img;
  EXPECT_FALSE(LoadJpegFile(QString::fromStdString(dir.file("cut.jpg")), img));
  // A failed load leaves the image null, so a caller does not get a half-read picture.
  EXPECT_TRUE(img.isNull());
  EXPECT_FALSE(LoadJpegFile(QString::fromStdString(dir.file("text.jpg")), img));
  EXPECT_FALSE(LoadPictureFile(QString::fromStdString(dir.file("text.jpg")), img));
  EXPECT_FALSE(LoadPictureFile(QString::fromStdString(dir.file("missing.jpg")), img));

  // Other formats go through Qt.
  QImage png(30, 20, QImage::Format_RGB32);
  png.fill(Qt::green);
  png.save(QString::fromStdString(dir.file("p.png")));
  ASSERT_TRUE(LoadPictureFile(QString::fromStdString(dir.file("p.png")), img));
  EXPECT_EQ(img.size(), QSize(30, 20));

  TAllBox doc;
  doc.BeginDoc();
  // The failure is also passed on through the canvas, here with a page open, so the bad file is
  // the reason and not a missing page.
  EXPECT_FALSE(doc.Canvas().PlaceImageFile(QRect(0, 0, 100, 100), QString::fromStdString(dir.file("text.jpg")),
                                           TAllBoxFit::Stretch));
}

TEST(PrintKit, JpegPictureIsPlacedOnThePage) {
  testsupport::TestApp();
  testsupport::TempWorkFolder dir;
  const std::string jpg = WriteTestJpeg(dir, "photo.jpg", 320, 180);
  TAllBox doc;
  doc.OutputChannel = TAllBoxOutput::Pdf;
  doc.OutputFileName = QString::fromStdString(dir.file("picture.pdf"));
  doc.BeginDoc();
  // A 160 x 160 mm box: the 16:9 picture keeps its shape.
  ASSERT_TRUE(doc.Canvas().PlaceImageFile(QRect(200, 300, 1600, 1600), QString::fromStdString(jpg),
                                          TAllBoxFit::Proportional));
  doc.Canvas().TextOut(200, 2000, "Below the picture");
  ASSERT_TRUE(doc.EndDoc());

  // pdfimages lists embedded pictures with their size in pixels. 320 and 180 show that the JPEG
  // went in at its own resolution.
  const std::string list = RunTool("pdfimages", {"-list", QString::fromStdString(dir.file("picture.pdf"))});
  EXPECT_NE(list.find(" 320 "), std::string::npos) << list;
  EXPECT_NE(list.find(" 180 "), std::string::npos) << list;

  // The picture is fitted to 1600 wide and 1600 * 180 / 320 = 900 high, so it covers y 300 to 1200
  // and changes colour at x 1000. White at y 1300 also shows that it sits at the top of its box:
  // centred, it would reach 1550.
  const QImage page = doc.PageImage(0, 254);
  EXPECT_GT(qRed(page.pixel(400, 600)), 150);        // the red half
  EXPECT_GT(qBlue(page.pixel(1600, 600)), 150);      // the blue half
  EXPECT_EQ(page.pixel(1000, 1300), qRgb(255, 255, 255));  // below its 90 mm height
}

// ---------------------------------------------------------------------------
// Painting callers (barcodes, charts)

TEST(PrintKit, PaintedContentFillsItsRectangleWithTrueFontSizes) {
  testsupport::TestApp();
  testsupport::TempWorkFolder dir;
  TAllBox doc;
  doc.BeginDoc();
  // The painter's own unit need not be the kit's, so the drawing goes by the rectangle handed in
  // and not by the numbers 500 and 1000.
  doc.Canvas().PaintInRect(QRect(500, 500, 1000, 400), [](QPainter& p, const QRectF& r) {
    p.fillRect(QRectF(r.left(), r.top(), r.width() / 2, r.height()), Qt::black);
    QFont f("DejaVu Sans");
    f.setPointSize(20);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRectF(r.center().x(), r.top(), r.width() / 2, r.height()), Qt::AlignCenter, "Chart");
  });
  doc.EndDoc();
  const QImage img = doc.PageImage(0, 254);
  EXPECT_TRUE(IsDark(img.pixel(501, 501)));
  // The black half ends at x 1000 and y 900, so (999, 899) is its last pixel.
  EXPECT_TRUE(IsDark(img.pixel(999, 899)));
  EXPECT_FALSE(IsDark(img.pixel(1001, 520)));
  EXPECT_FALSE(IsDark(img.pixel(499, 700)));

  ASSERT_TRUE(doc.SavePdf(QString::fromStdString(dir.file("paint.pdf"))));
  const Word* chart = FindWord(PdfWords(dir.file("paint.pdf"), 1), "Chart");
  ASSERT_TRUE(chart);
  // The word is centred in the right half, x 1000 to 1500, whose middle is 1250 units or 125 mm.
  EXPECT_NEAR((chart->x1 + chart->x2) / 2, 125, 1.0);
  // 20 points are 7.06 mm; the word's box is about that high.
  EXPECT_NEAR(chart->y2 - chart->y1, 7.06, 1.6);
}

// ---------------------------------------------------------------------------
// Output channels

TEST(PrintKit, TiffOutputHoldsOnePicturePerPage) {
  testsupport::TestApp();
  testsupport::TempWorkFolder dir;
  TAllBox doc;
  doc.SetPaperSize(500, 300);
  doc.TiffResolution = 100;
  doc.OutputChannel = TAllBoxOutput::Tiff;
  // The folder "out" does not exist yet; writing the file creates it.
  doc.OutputFileName = QString::fromStdString(dir.file("out/pages.tif"));
  doc.BeginDoc();
  doc.Canvas().Brush.Color = Qt::black;
  doc.Canvas().FillRect(QRect(0, 0, 250, 300));
  doc.NewPage();
  ASSERT_TRUE(doc.EndDoc()) << doc.LastError().toStdString();

  const std::string tiff = dir.read("out/pages.tif");
  ASSERT_GT(tiff.size(), 8u);
  // "II" means low byte first, and the star is 42, TIFF's mark. The length is given because the
  // four bytes end in a zero, where a plain C string would stop.
  ASSERT_EQ(tiff.substr(0, 4), std::string("II*\0", 4));
  // The casts to uint8_t keep bytes of 128 and more from turning negative where char is signed.
  auto u16 = [&](std::size_t at) { return unsigned(uint8_t(tiff[at])) | unsigned(uint8_t(tiff[at + 1])) << 8; };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  // Walk the directories: one per page, each 197 x 118 pixels (50 x 30 mm at 100 dpi).
  int pages = 0;
  std::size_t firstStrip = 0, firstStripSize = 0;
  // Byte 4 holds the offset of the first directory. A directory is a 2-byte count, 12 bytes for
  // each entry and the offset of the next one, which is zero after the last page.
  for (std::size_t ifd = u32(4); ifd != 0 && ifd < tiff.size(); ifd = u32(ifd + 2 + 12 * u16(ifd))) {
    ++pages;
    std::map<unsigned, unsigned> tags;
    for (unsigned i = 0; i < u16(ifd); ++i) {
      const std::size_t e = ifd + 2 + 12 * i;
      // An entry holds tag, type, count and value. A single 16-bit number (type 3) sits in the
      // first two bytes of the value field; otherwise all four are read, as a number or as an
      // offset to an array.
      tags[u16(e)] = u16(e + 2) == 3 && u32(e + 4) == 1 ? u16(e + 8) : u32(e + 8);
    }
    // 50 mm at 100 dpi are 196.85 pixels, rounded to 197, and 30 mm are 118.1, rounded to 118.
    EXPECT_EQ(tags[256], 197u);
    EXPECT_EQ(tags[257], 118u);
    EXPECT_EQ(tags[259], 8u);  // Deflate
    if (pages == 1) {
      // 118 rows are two strips: offsets and counts are arrays.
      firstStrip = u32(tags[273]);
      // The tag points to an array with one entry per strip, so this second read fetches the size
      // of the first strip.
      firstStripSize = u32(tags[279]);
    }
  }
  EXPECT_EQ(pages, 2);
  // The first strip of page 1 holds the black left half.
  std::vector<unsigned char> raw(197 * 3 * 64);
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(tiff.data() + firstStrip),
                       firstStripSize),
            Z_OK);
  // An exact match confirms both the rows per strip and the three bytes per pixel, on which the
  // two positions below depend.
  EXPECT_EQ(rawSize, raw.size());
  EXPECT_LT(raw[3 * 10], 50);          // x 10: black
  EXPECT_GT(raw[3 * 180], 200);        // x 180: white
}

TEST(PrintKit, PrinterOutputDrawsTheSamePages) {
  testsupport::TestApp();
  testsupport::TempWorkFolder dir;
  TAllBox doc;
  doc.Title = "Printed";
  doc.BeginDoc();
  doc.Canvas().TextOut(300, 300, "First");
  doc.NewPage();
  doc.Canvas().TextOut(300, 300, "Second");
  doc.EndDoc();
  QPrinter printer(QPrinter::HighResolution);
  // Sends the print to a PDF file, so the test needs no real printer and the result can be
  // measured.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(dir.file("printer.pdf")));
  ASSERT_TRUE(doc.PrintTo(printer));
  EXPECT_EQ(PdfPages(dir.file("printer.pdf")), 2);
  const Word* second = FindWord(PdfWords(dir.file("printer.pdf"), 2), "Second");
  ASSERT_TRUE(second);
  // 300 units come out as 30 mm from the paper's edge, so neither the printer's resolution nor its
  // margins shift the text.
  EXPECT_NEAR(second->x1, 30, 0.6);
}

// ---------------------------------------------------------------------------
// Display

TEST(PrintKitDisplay, ToolClicksGoToTheOwnerFirst) {
  testsupport::TestApp();
  TAllBox doc;
  doc.BeginDoc();
  for (int i = 0; i < 4; ++i) {
    doc.Canvas().TextOut(200, 200, QString("Page %1").arg(i + 1));
    // No new page after the fourth, as that would leave an empty fifth and move the last page's
    // index from 3 to 4.
    if (i < 3) doc.NewPage();
  }
  doc.EndDoc();

  TAllBoxDisplay display;
  display.resize(400, 500);
  // The display is given a pointer to the document. The document is declared first and so is
  // destroyed after the display.
  display.SetDocument(&doc);
  int changes = 0;
  // Set before SetTools so that the change made by filling the toolbar is counted.
  display.OnToolBarChange = [&] { ++changes; };
  display.SetTools({kToolFirstPage, kToolPriorPage, kToolNextPage, kToolLastPage, kToolSeparator, kToolPrint,
                    kToolMail, kToolSavePdf});
  display.show();
  EXPECT_GE(changes, 1);
  EXPECT_TRUE(display.ToolEnabled(kToolPrint));
  display.SetToolEnabled(kToolPrint, false);
  EXPECT_FALSE(display.ToolEnabled(kToolPrint));
  EXPECT_FALSE(display.ToolEnabled(kToolZoomIn));  // not on the toolbar

  std::vector<int> seen;
  bool cancel = true;
  // The tool number comes by reference: the owner sees the click before the display acts on it and
  // cancels it by setting the number to 0.
  display.OnToolClick = [&](int& tool) {
    seen.push_back(tool);
    if (cancel) tool = 0;
  };
  display.ClickTool(kToolLastPage);
  EXPECT_EQ(display.CurrentPageIndex(), 0);  // cancelled
  cancel = false;
  display.ClickTool(kToolLastPage);
  EXPECT_EQ(display.CurrentPageIndex(), 3);
  display.ClickTool(kToolPriorPage);
  EXPECT_EQ(display.CurrentPageIndex(), 2);
  display.ClickTool(kToolFirstPage);
  EXPECT_EQ(display.CurrentPageIndex(), 0);
  // The cancelled click is in the list too, which is why the last-page tool stands there twice.
  EXPECT_EQ(seen, (std::vector<int>{kToolLastPage, kToolLastPage, kToolPriorPage, kToolFirstPage}));

  // Fitted to the width: a page fills the display's width but for the edges.
  display.FitToWidth();
  // An A4 page is 210 / 25.4 * 96 = 794 pixels wide at zoom 1. Above 300 of the display's 400
  // pixels means a zoom of more than 0.378.
  EXPECT_GT(display.Zoom() * 210 / 25.4 * 96, 300);
}
