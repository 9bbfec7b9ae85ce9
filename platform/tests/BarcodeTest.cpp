/*
 * Tests barcodes by a round trip: a symbol is painted with Qt, saved as an image or a PDF page,
 * and read again by the external program zbarimg, whose text must equal the data put in. The tests
 * therefore need zbarimg, pdftoppm and pdftotext to be installed. Refused data are checked the
 * other way round: the result code and error text must name the reason, and for a wrong check
 * digit painting must leave the image untouched. The remaining tests look at the parsed elements
 * and at the pixels of a turned symbol directly.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include "foundation/lib/Sscc.h"
#include "platform/barcode/AsBarcode.h"
#include "testsupport/QtTestApp.h"

namespace {

// Runs a program and returns its standard output; empty when it fails (Ok
// then false).
QString RunTool(const QString& program, const QStringList& arguments, bool* Ok = nullptr) {
  QProcess process;
  process.start(program, arguments);
  // waitForFinished also returns false when the program could not be started, so a missing tool
  // ends up here just like one that crashes or runs past 30 seconds.
  const bool finished = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit;
  // A program that ends normally with a non-zero exit code still has its output returned; only Ok
  // tells the caller about it.
  if (Ok) *Ok = finished && process.exitCode() == 0;
  if (!finished) return {};
  // Trimming removes the line break after the last symbol, so callers can compare with the bare
  // data.
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// What zbarimg reads from an image file (one line per symbol found).
QString ReadBack(const QString& file) { return RunTool("zbarimg", {"--quiet", "--raw", file}); }

// Paints the barcode into a white image of whole pixels per module, with
// quiet zones, and saves it as a PNG in Folder.
QString PaintToPng(const TAsBarcode& code, const QTemporaryDir& folder, const QString& name, int pixelsPerModule = 3,
                   int height = 150) {
  // An EAN-13 of 95 modules with 11 quiet modules on each side at 3 pixels gives (95 + 22) * 3 =
  // 351 pixels.
  const int length = (code.ModuleCount() + 2 * code.QuietModules) * pixelsPerModule;
  // Turned a quarter, the symbol runs along the image height, so the two sides change places.
  const bool sideways = code.Orient == 'L' || code.Orient == 'R';
  QImage image(sideways ? height : length, sideways ? length : height, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the image is saved.
    QPainter painter(&image);
    EXPECT_EQ(code.Paint(painter, QRectF(0, 0, image.width(), image.height())), TBarcodeResult::Ok);
  }
  const QString file = folder.filePath(name);
  EXPECT_TRUE(image.save(file));
  return file;
}

class Barcode : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes into a
    // folder that was not created.
    ASSERT_TRUE(folder.isValid());
  }
  // GoogleTest builds a new fixture for each test, so each has its own folder, removed with its
  // files afterwards.
  QTemporaryDir folder;
};

TEST_F(Barcode, SsccReadsBackAsItsElementString) {
  const std::string sscc = BuildSscc(7038010, 4711);
  ASSERT_EQ(sscc.size(), 18u);
  TAsBarcode code;
  ASSERT_EQ(code.SetGs1_128("00" + sscc), TBarcodeResult::Ok) << code.ErrorText();
  EXPECT_EQ(code.Data(), "00" + sscc);
  EXPECT_EQ(code.ReadableText(), "(00)" + sscc);
  code.QuietModules = 10;
  code.TextPlace = TBarcodeTextPlace::Below;
  EXPECT_EQ(ReadBack(PaintToPng(code, folder, "sscc.png")), QString::fromStdString("00" + sscc));
}

TEST_F(Barcode, GtinWithNetWeightAndBatchReadsBack) {
  // A fixed-length GTIN and weight followed by a variable-length batch.
  const std::string gtin = BuildGtin(7038010, 945, false);
  // The weight field always has six digits, so the batch can follow it directly, and the batch
  // comes last. No separator is needed, and the scanner returns exactly this string.
  const std::string code = "01" + gtin + "3103012500" + "10LOT-7";
  TAsBarcode barcode;
  ASSERT_EQ(barcode.SetGs1_128(code), TBarcodeResult::Ok) << barcode.ErrorText();
  EXPECT_EQ(barcode.ReadableText(), "(01)" + gtin + "(3103)012500(10)LOT-7");
  barcode.QuietModules = 10;
  barcode.TextPlace = TBarcodeTextPlace::OverBarsLowerLeft;
  barcode.TextHeight = 30;
  EXPECT_EQ(ReadBack(PaintToPng(barcode, folder, "gtin.png")), QString::fromStdString(code));
}

TEST_F(Barcode, Ean13ReadsBackUprightAndTurned) {
  TAsBarcode code;
  // Weighted 1, 3, 1, 3 and so on from the left, the twelve digits add up to 83; 7 is missing to
  // 90, so the check digit is 7.
  ASSERT_EQ(code.SetEan13("703801000945"), TBarcodeResult::Ok);  // check digit added
  EXPECT_EQ(code.Data(), "7038010009457");
  // 3 + 42 + 5 + 42 + 3: the guards and two halves of six digits, each digit 7 modules wide.
  EXPECT_EQ(code.ModuleCount(), 95);
  code.QuietModules = 11;
  code.TextPlace = TBarcodeTextPlace::TopLeft;
  EXPECT_EQ(ReadBack(PaintToPng(code, folder, "ean.png")), "7038010009457");
  for (char orient : {'L', 'R', 'U'}) {
    code.Orient = orient;
    EXPECT_EQ(ReadBack(PaintToPng(code, folder, QString("ean%1.png").arg(orient))), "7038010009457")
        << "turned " << orient;
  }
}

TEST_F(Barcode, TurnedLeftRunsAlongTheBoxHeight) {
  TAsBarcode code;
  ASSERT_EQ(code.SetEan13("7038010009457"), TBarcodeResult::Ok);
  code.Orient = 'L';
  QImage image(60, 95 * 2, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    code.Paint(painter, QRectF(0, 0, image.width(), image.height()));
  }
  // Bars run across the width: every pixel of one row has the same colour,
  // while a column changes colour along the symbol.
  int changesAlongColumn = 0;
  for (int y = 1; y < image.height(); ++y)
    if (image.pixel(30, y) != image.pixel(30, y - 1)) ++changesAlongColumn;
  // An EAN-13 has 30 bars with 29 spaces between them, so about 58 changes are expected. An
  // upright symbol would give hardly any in a single column.
  EXPECT_GT(changesAlongColumn, 40);
  // Columns 5 and 55 lie near the two sides of the 60 pixel width, so equal rows show that the
  // bars reach across it.
  for (int y = 0; y < image.height(); ++y) EXPECT_EQ(image.pixel(5, y), image.pixel(55, y)) << "row " << y;
}

TEST_F(Barcode, ReadsBackFromAPdfPageDrawnInMillimetres) {
  const QString pdf = folder.filePath("label.pdf");
  const std::string sscc = BuildSscc(7038010, 12);
  TAsBarcode code;
  ASSERT_EQ(code.SetGs1_128("00" + sscc), TBarcodeResult::Ok);
  code.QuietModules = 10;
  code.TextPlace = TBarcodeTextPlace::Below;
  {
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setResolution(600);
    // Declared after the writer, the painter is destroyed first, and the PDF is complete when the
    // block ends. Both must be gone before pdftoppm opens the file.
    QPainter painter(&writer);
    // 600 dots per inch are about 23.6 dots per millimetre.
    const double pixelsPerMm = writer.resolution() / 25.4;
    painter.scale(pixelsPerMm, pixelsPerMm);  // painter units: millimetres
    ASSERT_EQ(code.Paint(painter, QRectF(10, 20, 100, 30)), TBarcodeResult::Ok);
  }
  bool rendered = false;
  // With -singlefile the output is named page.png, without a page number added.
  RunTool("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, folder.filePath("page")}, &rendered);
  ASSERT_TRUE(rendered);
  EXPECT_EQ(ReadBack(folder.filePath("page.png")), QString::fromStdString("00" + sscc));
  // The human-readable text is real text on the page.
  EXPECT_TRUE(RunTool("pdftotext", {pdf, "-"}).contains(QString::fromStdString("(00)" + sscc)));
}

TEST_F(Barcode, WrongCheckDigitIsRefusedAndNothingIsDrawn) {
  std::string sscc = BuildSscc(7038010, 4711);
  // Moves the last digit on by one, 9 going to 0, so it stays a digit but can no longer be the
  // right one.
  sscc.back() = sscc.back() == '9' ? '0' : static_cast<char>(sscc.back() + 1);
  struct Case {
    bool ean;
    std::string code;
  };
  const Case cases[] = {
      {false, "00" + sscc},
      {false, "0107038010009458"},                    // GTIN, last digit should be 7
      {false, "(10)LOT1(01)07038010009450"},         // second element wrong
      {true, "7038010009458"},
  };
  for (const Case& c : cases) {
    TAsBarcode code;
    const TBarcodeResult result = c.ean ? code.SetEan13(c.code) : code.SetGs1_128(c.code);
    EXPECT_EQ(result, TBarcodeResult::WrongCheckDigit) << c.code;
    EXPECT_EQ(code.Result(), TBarcodeResult::WrongCheckDigit);
    EXPECT_NE(code.ErrorText().find("check digit"), std::string::npos) << code.ErrorText();
    EXPECT_EQ(code.ModuleCount(), 0);
    // Text is switched on so that a stray readable line would also show up in the comparison.
    code.TextPlace = TBarcodeTextPlace::Below;
    QImage image(200, 80, QImage::Format_RGB32);
    // On grey, both black bars and a white background would be noticed.
    image.fill(Qt::gray);
    const QImage before = image;
    {
      QPainter painter(&image);
      EXPECT_EQ(code.Paint(painter, QRectF(0, 0, 200, 80)), TBarcodeResult::WrongCheckDigit);
    }
    EXPECT_EQ(image, before) << c.code;
  }
}

TEST_F(Barcode, OtherBadDataIsRefusedWithItsReason) {
  struct Case {
    bool ean;
    std::string code;
    TBarcodeResult result;
  };
  // Each code is meant to reach one particular check. "70380100094x" has the accepted length of
  // 12, so only its last character is wrong, while "70380100094" is all digits but one short.
  const Case cases[] = {
      {false, "", TBarcodeResult::Empty},
      {false, "0037038010000047", TBarcodeResult::WrongLength},       // SSCC of 14 digits
      {false, "(00)37038010000047111", TBarcodeResult::WrongLength},  // 17 digits
      {false, "01070380100094A7", TBarcodeResult::BadCharacter},
      {false, "10LOT 1", TBarcodeResult::BadCharacter},
      {false, "10LØT", TBarcodeResult::BadCharacter},
      {false, "1412345", TBarcodeResult::UnknownAi},
      {false, "(1)12345", TBarcodeResult::UnknownAi},
      {false, "3103", TBarcodeResult::WrongLength},
      {true, "70380100094", TBarcodeResult::WrongLength},
      {true, "70380100094x", TBarcodeResult::BadCharacter},
      {true, "", TBarcodeResult::Empty},
  };
  for (const Case& c : cases) {
    TAsBarcode code;
    EXPECT_EQ(c.ean ? code.SetEan13(c.code) : code.SetGs1_128(c.code), c.result) << c.code;
    EXPECT_FALSE(code.ErrorText().empty());
  }
  // Data that pass our checks but break a rule of the standard the library
  // knows (a day 32 in a best-before date) are refused too.
  TAsBarcode code;
  // Six digits are the right length for this element, so the length and character checks have
  // nothing to object to.
  EXPECT_EQ(code.SetGs1_128("15250132"), TBarcodeResult::EncodeFailed);
  EXPECT_FALSE(code.ErrorText().empty());
}

TEST_F(Barcode, ElementStringsInBothForms) {
  // Splits as 01 with 14 digits, 3103 with 6 digits, and 10 with whatever is left, here "ABC".
  const TGs1Parse joined = ParseGs1Code("0107038010009457310301250010ABC");
  ASSERT_EQ(joined.Result, TBarcodeResult::Ok);
  ASSERT_EQ(joined.Elements.size(), 3u);
  EXPECT_EQ(joined.Elements[1].Ai, "3103");
  EXPECT_EQ(joined.Elements[1].Data, "012500");
  EXPECT_EQ(joined.Elements[2].Data, "ABC");
  EXPECT_EQ(Gs1BracketText(joined.Elements), "[01]07038010009457[3103]012500[10]ABC");

  // With parentheses a variable-length batch may stand before another AI.
  const TGs1Parse parenthesised = ParseGs1Code("(10)ABC(01)07038010009457");
  ASSERT_EQ(parenthesised.Result, TBarcodeResult::Ok);
  ASSERT_EQ(parenthesised.Elements.size(), 2u);
  EXPECT_EQ(parenthesised.Elements[0].Data, "ABC");
  TAsBarcode code;
  ASSERT_EQ(code.SetGs1_128("(10)ABC(01)07038010009457"), TBarcodeResult::Ok);
  code.QuietModules = 10;
  // The scanner sees the batch ended by a group separator.
  EXPECT_EQ(ReadBack(PaintToPng(code, folder, "batch.png")), QString("10ABC\x1d" "0107038010009457"));
}

}  // namespace
