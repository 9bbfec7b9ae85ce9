// The purchase-order printout, read back from the PDF it makes: supplier,
// company with the organisation number, references, information text,
// lines with their amounts in the order's currency, the sum, the page foot;
// hidden prices, a short information text, an order without lines and a
// price enquiry.

#include <gtest/gtest.h>

#include <string>

#include "foundation/entity/RecordText.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "products/tests/POFixture.h"
#include "testsupport/PdfTools.h"
#include "testsupport/TestSupport.h"
#include "ui/print/PrintDialogs.h"

namespace {

using pdftest::Has;
using pdftest::PdfPages;
using pdftest::PdfText;
using potest::POFixture;

// Prints purchase orders to PDF and searches the text extracted from the result. The hooks around
// the base fixture install the print dialogs and a default organisation number before a test and
// remove the print interface after it. OrderWithLines stores an order with known amounts, and
// Print makes the PDF, remembers its path in pdf_ and returns the text. Expected amounts are
// written with a decimal comma, which format_ fixes for the lifetime of the fixture.
class POPrint : public POFixture {
 protected:
  // The base part runs first here and last in BeforeClose, so the print setup lies inside the time
  // the base fixture is ready.
  void AfterBind() override {
    POFixture::AfterBind();
    InstallPrintDialogs();
    SetPODefaultsOrganisation("NO 999 888 777", "999888777");
  }
  void BeforeClose() override {
    TdbView::SetPrintUi(nullptr);
    POFixture::BeforeClose();
  }

  // An order to "Maskin AS" with two lines (7 x 120.50 and 1 x 1,500.00),
  // stored with its sum.
  TPORecord OrderWithLines() {
    const std::int32_t lev = AddSupplier("Maskin AS", "55 44 33 22", "salg@maskin.example", "K-778");
    TPORecord r;
    po_.InitRecord(&r);
    r.Title.set("Deler");
    r.PONr.set("2026-0017");
    r.LevFp = lev;
    r.LevName.set("Maskin AS");
    r.LevAdr.set("Industrivegen 4\r\n5000 Bygd");
    r.CompanyName.set("Fruktlaget SA");
    r.CompanyAdr.set("Kaia 1");
    r.OurTlf.set("57 00 00 00");
    r.LevRef.set("Per Selger");
    r.DeliverToName.set("Lageret");
    r.DeliverToAdr.set("Kaia 3");
    r.InvoiceToName.set("Rekneskap");
    r.InvoiceToAdr.set("Postboks 9");
    r.Message.set("Takk for handelen");
    SetZText(r.Info, "Leveres innan veke 12, merk pakken med PO-nummer.");
    // 7 x 120.50 is 843.50, and with the motor the sum is 2,343.50. The tests look for these
    // figures as "843,50" and "2 343,50".
    r.OrderSum = 7 * 120.5 + 1500;
    EXPECT_TRUE(po_.WriteRecord(&r));
    // The quantity to order is normal stock less what is in store: 10 - 3 = 7 bearings and 1 - 0 =
    // 1 motor.
    const std::int32_t bearing = AddItem("Kulelager", 3, 10, 120.5);
    const std::int32_t motor = AddItem("Motor", 0, 1, 1500);
    for (std::int32_t item : {bearing, motor}) {
      TPOItemRecord line;
      // The line needs the number of its order, so the order must have been written before this
      // loop.
      poItem_.InitLine(line, r.Header.RecNo, 0);
      EXPECT_TRUE(po_.CopyDataFromItem(item, "", line));
      EXPECT_TRUE(poItem_.WriteRecord(&line));
    }
    return r;
  }

  std::string Print(const TPORecord& r, const std::string& name) {
    std::string file = name;
    // The string goes in as the wanted name and comes back as the path of the PDF, so it has to be
    // a variable and not the name itself.
    EXPECT_TRUE(po_.PrintRecordToPdf(nullptr, r.Title.get(), file, &r, false));
    pdf_ = file;
    return PdfText(file);
  }

  testsupport::FixedFormat format_{','};
  std::string pdf_;
};

TEST_F(POPrint, ThePdfShowsSupplierCompanyLinesSumAndFoot) {
  const TPORecord r = OrderWithLines();
  const std::string text = Print(r, "PO 1");
  EXPECT_EQ(PdfPages(pdf_), 1);
  // Each part is checked by itself, so a failure names the missing one and shows the whole text.
  for (const char* part : {"PO-No : 2026-0017", "Maskin AS", "Industrivegen 4", "55 44 33 22",
                           "salg@maskin.example", "Fruktlaget SA", "Kaia 1", "NO 999 888 777",
                           "57 00 00 00", "K-778", "Your Ref", "Per Selger", "Our Ref",
                           "Administrator Account", "Delivery Address", "Lageret", "Invoice Address",
                           "Rekneskap", "Leveres innan veke 12", "Kulelager", "Motor", "843,50",
                           "1 500,00", "2 343,50", "Page 1 - PO No : 2026-0017", "Takk for handelen"})
    EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
  EXPECT_TRUE(Has(text, "(Ref:")) << "lines linked to stock items";
}

TEST_F(POPrint, HiddenPricesAShortTextAndAQuotation) {
  TPORecord r = OrderWithLines();
  r.HidePrices = 1;
  SetZText(r.Info, "Kort");
  r.Status = POStatusEnquirySent;
  const std::string text = Print(r, "PO 2");
  EXPECT_TRUE(Has(text, "Kulelager")) << text;
  EXPECT_TRUE(Has(text, "Maskin AS")) << text;
  // Hidden prices remove both the line amount and the sum, and the short information text is left
  // out too.
  for (const char* part : {"843,50", "2 343,50", "Kort"}) EXPECT_FALSE(Has(text, part)) << part << "\n" << text;

  // The setting belongs to the table object, not to the order. The same record printed again now
  // shows its hidden amounts, set in parentheses.
  po_.ShowHiddenValues = true;
  const std::string shown = Print(r, "PO 3");
  EXPECT_TRUE(Has(shown, "(843,50)")) << shown;
  EXPECT_TRUE(Has(shown, "(2 343,50)")) << shown;
}

TEST_F(POPrint, AnOrderWithoutLinesPrintsNoTableAndTheSystemsOrganisationNumberOnlyAsFallback) {
  TPORecord r;
  po_.InitRecord(&r);
  r.PONr.set("X-1");
  r.LevName.set("Ukjent AS");
  r.LevFp = 777;  // no such supplier: phone and e-mail left out
  r.OrgNr.set("NO 111 222 333");
  ASSERT_TRUE(po_.WriteRecord(&r));
  const std::string text = Print(r, "PO 4");
  EXPECT_TRUE(Has(text, "Ukjent AS")) << text;
  // The order's own organisation number wins; the default set in AfterBind must then not appear at
  // all.
  EXPECT_TRUE(Has(text, "NO 111 222 333")) << text;
  EXPECT_FALSE(Has(text, "NO 999 888 777")) << text;
  EXPECT_FALSE(Has(text, "Description")) << "no lines table: " << text;
  EXPECT_TRUE(Has(text, "Page 1 - PO No : X-1")) << text;
}

TEST_F(POPrint, ManyLinesGoOnToFurtherPagesWithTheirHeader) {
  TPORecord r;
  po_.InitRecord(&r);
  r.PONr.set("LANG-1");
  ASSERT_TRUE(po_.WriteRecord(&r));
  const std::int32_t item = AddItem("Skrue", 0, 1, 2);
  // Every line has two rows of text, so 60 lines give at least 120 rows, more than one page holds.
  for (int i = 0; i < 60; ++i) {
    TPOItemRecord line;
    poItem_.InitLine(line, r.Header.RecNo, i);
    ASSERT_TRUE(po_.CopyDataFromItem(item, "", line));
    line.Info.set("Linje " + std::to_string(i + 1) + "\r\nandre linje");
    ASSERT_TRUE(poItem_.WriteRecord(&line));
  }
  const std::string text = Print(r, "PO 5");
  const int pages = PdfPages(pdf_);
  EXPECT_GE(pages, 2);
  // Only the last page is read here, so the order number and headings found cannot be those of the
  // first page.
  const std::string last = PdfText(pdf_, pages);
  EXPECT_TRUE(Has(last, "PO-No : LANG-1")) << last;
  EXPECT_TRUE(Has(last, "Description")) << "headings again: " << last;
  EXPECT_TRUE(Has(text, "Linje 60")) << text;
}

}  // namespace
