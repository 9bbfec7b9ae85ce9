// The item printouts read back from real PDFs: the full print of an item
// (with the GTIN's EAN-13 barcode read by zbarimg; an immaterial item has no
// stock rows) and the count list (landscape, a heading, a rule after every
// even row from the second on).

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "products/VarePrint.h"
#include "products/tests/VareFixture.h"
#include "testsupport/Widgets.h"
#include "testsupport/PdfTools.h"
#include "ui/print/PrintDialogs.h"

using namespace pdftest;

namespace varetest {
namespace {

// Adds the print dialogs to the item fixture. The tests write a real PDF and then read it back in
// one of three ways: its text, its decoded barcode, or the pixels of a rendered page.
class VarePrint : public VareFixture {
 protected:
  void SetUp() override {
    VareFixture::SetUp();
    InstallPrintDialogs();
  }
  void TearDown() override {
    // The print UI is static on TdbView, so it is cleared here, before the base fixture takes the
    // table down. Otherwise the next test would start with it still installed.
    TdbView::SetPrintUi(nullptr);
    VareFixture::TearDown();
  }

  // The record is returned unstored: the caller stores it and puts the number in Header.RecNo.
  // Price in plus add-ons is 100 + 5 + 3 = 108, the "108,00" the full print must show.
  TVareRecord Apple() {
    TVareRecord r = NewItem("EP-12", "Eple Aroma 12 kg");
    // A valid EAN-13: weighted 1 and 3 in turn, the first twelve digits sum to 83, and the check
    // digit 7 brings that to 90. A wrong check digit would leave the barcode reader nothing to
    // decode.
    r.Gtin.set("5901234123457");
    r.LevVareNr.set("LEV-77");
    r.Lokasjon.set("HALL-2");
    r.PaaLager = 41;
    r.MinLager = 5;
    r.PrisInn = 100;
    r.Tillegg1 = 5;
    r.Tillegg3 = 3;
    r.PrisUt = 128.5;
    r.KgPrEnhet = 12;
    return r;
  }

  // The name goes in through a local string, and what the call leaves there is handed to Keep and
  // returned for reading. EXPECT is used because gtest's ASSERT macros cannot stand in a function
  // that returns a value.
  std::string FullPrint(const TVareRecord& r, const std::string& name) {
    std::string file = name;
    EXPECT_TRUE(vare_.PrintRecordToPdf(nullptr, "Vare", file, &r, false));
    Keep(file);
    return file;
  }
};

TEST_F(VarePrint, FullPrintShowsTheItemItsBarcodeAndStock) {
  // Set before the print because the add-on rows take their names from here: the text check below
  // looks for the first, third and fourth.
  VareSettings().Tillegg = {"Frakt", "Emballasje", "Toll", "Diverse"};
  TVareRecord r = Apple();
  r.Header.RecNo = Store(r);
  const std::string file = FullPrint(r, "VareFull");
  const std::string text = PdfText(file);
  for (const char* part : {"Eple Aroma 12 kg", "EP-12", "LEV-77", "HALL-2", "5901234123457",
                           "In store", "41", "Frakt", "Toll", "Diverse", "108,00", "128,50",
                           "Sum In", "12,0"})
    EXPECT_TRUE(Has(text, part)) << part << " in\n" << text;
  EXPECT_TRUE(Has(ReadBarcodes(file), "EAN-13:5901234123457")) << "the GTIN as EAN-13";
}

TEST_F(VarePrint, FullPrintOfAnImmaterialItemHasNoStockRows) {
  TVareRecord r = Apple();
  // The record still carries a stock of 41 and a minimum of 5, so the missing stock rows come from
  // this flag and not from empty fields.
  r.Immateriell = 1;
  r.Gtin.set("");
  r.Header.RecNo = Store(r);
  const std::string text = PdfText(FullPrint(r, "VareImmateriell"));
  EXPECT_TRUE(Has(text, "Eple Aroma 12 kg")) << text;
  EXPECT_TRUE(Has(text, "Price In")) << text;
  for (const char* stockRow : {"In store", "Minimum", "Reserved", "Available"})
    EXPECT_FALSE(Has(text, stockRow)) << stockRow << " in\n" << text;
}

// Whether a rule crosses the page between two heights (mm) of a page
// rendered at 200 dpi: a pixel row dark across most of the rows' width.
bool RuleBetween(const QImage& Page, double TopMm, double BottomMm) {
  // Pixels per mm, about 7.87. The 200 must match the -r argument given to pdftoppm, or the
  // heights would land on other rows.
  const double px = 200 / 25.4;
  // At 200 dpi the span from 10 to 250 mm becomes x 78 to 1968, which is 1890 pixels.
  const int x1 = static_cast<int>(10 * px), x2 = static_cast<int>(250 * px);
  for (int y = static_cast<int>(TopMm * px); y <= static_cast<int>(BottomMm * px); ++y) {
    if (y < 0 || y >= Page.height()) continue;
    int dark = 0;
    // Grey runs from 0 to 255, so a limit of 235 also counts a thin, light or smoothed rule.
    for (int x = x1; x < x2 && x < Page.width(); ++x)
      if (qGray(Page.pixel(x, y)) < 235) ++dark;
    // Of 1890 pixels more than 1512 must be dark. A line of text has gaps between its letters and
    // columns and stays below that.
    if (dark > (x2 - x1) * 8 / 10) return true;
  }
  return false;
}

TEST_F(VarePrint, CountListIsLandscapeWithARuleAfterEveryEvenRow) {
  TStrFpList lines;
  ASSERT_TRUE(lines.SetHeader("AS0508Nr\r\nAS1030Navn"));
  // Each value is a multiple of the row number, so the expected texts can be traced: row 3 has
  // stock 30 and price 2,5 * 3 = 7,50, and row 5 has location L5.
  for (int i = 1; i <= 5; ++i) {
    TVareRecord r = NewItem("T-" + std::to_string(i), "Vare nummer " + std::to_string(i));
    r.PaaLager = 10 * i;
    r.PrisInn = 2.5 * i;
    r.Lokasjon.set("L" + std::to_string(i));
    lines.AddLine("T-" + std::to_string(i), Store(r));
  }
  lines.AddLine("ukjent", 999);  // a record that cannot be read: an empty row

  QWidget owner;
  TPrintFormSource source = TablePrintSource(vare_, nullptr);
  source.Overview = &owner;
  source.Lines = &lines;
  source.PrintLayouts = "M";
  source.PrintTitle = "¦Teljeliste¦Count list";
  auto dialog = std::make_unique<TPrintForm>(&owner, source);
  // The unique_ptr deletes the dialog, so it must not also delete itself on close. Being declared
  // after owner and lines, it goes before both, while its parent and its source data still exist.
  dialog->SetFreeOnClose(false);
  dialog->ReducedOrientationLandscape = vare_.CompactPrintLandscape();
  dialog->show();
  testsupport::Settle();
  // Layout and range are chosen before the file button is clicked, since that click starts the
  // printout.
  dialog->RMediumPrt->click();
  dialog->RPrtAll->click();
  // The overview's printout to a file: the dialog's hidden button.
  dialog->BtnToFile->click();
  const std::string file = dialog->PdfFileName();
  ASSERT_FALSE(file.empty());
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(file))) << file;
  Keep(file);

  const auto [w, h] = PdfPageSizeMm(file);
  EXPECT_GT(w, h) << "landscape";
  const std::string text = PdfText(file);
  for (const char* part : {"Nr", "Lev.Nr", "Navn", "Pris Inn", "Lokasjon", "Enhet", "Antall",
                           "Teljing", "Vare nummer 3", "30", "7,50", "L5", "Kasse"})
    EXPECT_TRUE(Has(text, part)) << part << " in\n" << text;

  const std::vector<Word> words = PdfWords(file, 1);
  // These point into words, which must therefore stay alive and unchanged while the rows are in
  // use.
  std::vector<const Word*> rows;
  for (int i = 1; i <= 5; ++i) {
    rows.push_back(FindWord(words, "T-" + std::to_string(i)));
    ASSERT_NE(rows.back(), nullptr) << "row " << i;
  }
  // With -singlefile pdftoppm adds just ".png" to this name and no page number, so the image is
  // loaded from exactly that path.
  const QString png = QString::fromStdString(file) + "-page";
  RunTool("pdftoppm", {"-r", "200", "-png", "-singlefile", "-f", "1", "-l", "1",
                       QString::fromStdString(file), png});
  QImage page(png + ".png");
  ASSERT_FALSE(page.isNull());
  for (int i = 0; i + 1 < 5; ++i) {
    // Looks in the gap from the bottom of one row's text to the top of the next. The 0.3 mm taken
    // off at each end keeps the letters' own edges out.
    const bool rule = RuleBetween(page, rows[i]->y2 + 0.3, rows[i + 1]->y1 - 0.3);
    const int index = i + 1;  // the printed line's index
    // Five rows have four gaps: a rule is expected after rows 2 and 4 and none after rows 1 and 3.
    EXPECT_EQ(rule, index > 1 && index % 2 == 0) << "between rows " << index << " and " << index + 1;
  }
}

}  // namespace
}  // namespace varetest
