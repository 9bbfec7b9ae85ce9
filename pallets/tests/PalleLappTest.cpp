// The pallet labels printed to PDF and read back: the text rows with
// pdftotext, the three GS1-128 barcodes with zbarimg, the second page of the
// product label, the transport label, and the label whose SSCC is not valid.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/Sscc.h"
#include "foundation/lib/UiBridge.h"
#include "pallets/labels/PalleLapp.h"
#include "testsupport/PdfTools.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "ui/print/Print.h"

using namespace pdftest;

namespace {

// Prints pallet labels to PDF through TPalleLapp and checks what comes back as page counts, text,
// barcode contents and word sizes. A test takes the filled label from Label(), changes what it is
// about, then calls StartJob, the print methods and FinishJob in that order; after that FileOf
// gives the path for the reading tools. Expected codes are rebuilt with BuildSscc and BuildGtin
// from the numbers the label was given. The layout, the customer text and the message list are
// shared state, so SetUp puts them in a known condition first.
class PalleLappPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    ResetSharedRunValues();
    VersionInfo.CustomerText = "Brimvalden Fruktlager#Lagerveien 1#3800 Bø";
    // With no bridge set, messages land in PlainUiBridge(), where the tests count them. That list
    // outlives a test, so it is emptied next, or an earlier test's message would spoil the counts.
    SetUiBridge(nullptr);
    PlainUiBridge().Messages.clear();
    UseLayout(100, 150);
  }
  void TearDown() override { ResetSharedRunValues(); }

  // Label layout 2 of the workstation: Width x Height mm, offsets 2 / 1.
  static void UseLayout(double Width, double Height) {
    // This TPrint is gone when the function returns, and the label prints through its own Print
    // object, so the setup has to be kept outside the object, under PalletLabelSetupNr.
    TPrint print;
    LabelLayout l;
    l.Desc = "Palleetikett";
    l.Width = Width;
    l.Height = Height;
    l.XOffset = 2;
    l.YOffset = 1;
    print.SetLabelSetup(PalletLabelSetupNr, l, true);
  }

  // A label of pallet 4711 of prefix 7080001, item 123 of the same prefix,
  // batch "0616A", 40 boxes, 12.5 kg net.
  std::unique_ptr<TPalleLapp> Label() {
    auto lapp = std::make_unique<TPalleLapp>(nullptr);
    lapp->Print->PrintLanguage = 1;  // bokmål
    lapp->FirmaNavn = "Brimvalden";
    // SetSscc and SetGtin below get 0 as their prefix, yet the tests expect codes of prefix
    // 7080001. The 0 stands for the prefix set here, so it is set before both calls.
    lapp->SystemGs1Prefix = 7080001;
    lapp->SetSscc(0, 4711);
    lapp->SetGtin(0, 123);
    lapp->SetProductText("Epler Aroma 6 kg");
    lapp->SetBatchText("0616A");
    lapp->SetPackages(40);
    lapp->SetNetKg(12.5);
    lapp->SetGrossKg(30);
    lapp->SetTopLoadKg(500);
    return lapp;
  }

  std::string Pdf(const std::string& Name) { return "TMP\\" + Name + ".pdf"; }
  // Takes the path from the document, not from the name Pdf() asked for, so the tools read the
  // file the job really used. The label must still exist at this point.
  static std::string FileOf(TPalleLapp& Lapp) {
    const std::string pdf = Lapp.Print->Document->OutputFileName.toStdString();
    Keep(pdf);
    return pdf;
  }

  testsupport::TempWorkFolder dir;
  testsupport::FixedClock clock{testsupport::DateTimeOf(2024, 6, 1, 14, 30)};
  // The comma is the decimal sign: 12.5 reads "12,5 kg" and 3.5 reads "3,5 C" in the expected
  // rows. As members, clock and format are in place before SetUp runs.
  testsupport::FixedFormat format{',', '.', ':'};
};

}  // namespace

TEST_F(PalleLappPdf, TheProductLabelCarriesItsRowsAndThreeBarcodesThatScan) {
  auto lapp = Label();
  ASSERT_TRUE(lapp->StartJob(TPalletLabelOutput::ToPdf(Pdf("product"))));
  lapp->PrintProductLabelTwice();
  ASSERT_TRUE(lapp->FinishJob());
  const std::string pdf = FileOf(*lapp);

  // Printed twice, no second page without an extra text.
  ASSERT_EQ(PdfPages(pdf), 2);
  const std::string sscc = BuildSscc(7080001, 4711);
  const std::string gtin = BuildGtin(7080001, 123, false);
  ASSERT_EQ(sscc.size(), 18u);
  EXPECT_EQ(gtin[0], '3');
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::string text = PdfText(pdf, page);
    for (const std::string& row : {std::string("Brimvalden"), std::string("Epler Aroma 6 kg"), std::string("GTIN"),
                                   gtin, std::string("SSCC"), sscc, std::string("PalleNr:"), std::string("4711"),
                                   std::string("Antall DPAK:"), std::string("Brutto Vekt:"), std::string("30 kg"),
                                   std::string("Netto Vekt:"), std::string("12,5 kg"), std::string("Maks Toplast:"),
                                   std::string("500 kg")})
      EXPECT_TRUE(Has(text, row)) << row << "\n" << text;
    // The decoded text has no brackets, so a code is its application identifier followed directly
    // by the data. The weight is 12.5 x 10000 = 125000, which fills the six digits after 3104; the
    // batch is 10 and then "0616A".
    const std::string codes = ReadBarcodes(pdf, page);
    // GTIN followed by the net weight with four decimals (3104, 12.5 kg).
    EXPECT_TRUE(Has(codes, "01" + gtin + "3104125000")) << codes;
    EXPECT_TRUE(Has(codes, "100616A")) << codes;
    EXPECT_TRUE(Has(codes, "00" + sscc)) << codes;
  }
  EXPECT_TRUE(PlainUiBridge().Messages.empty());
}

TEST_F(PalleLappPdf, WithoutNetWeightTheFirstBarcodeIsTheGtinAloneAndTheWeightRowsGo) {
  auto lapp = Label();
  lapp->SetNetKg(0);
  lapp->SetGrossKg(0);
  lapp->SetTopLoadKg(0);
  ASSERT_TRUE(lapp->StartJob(TPalletLabelOutput::ToPdf(Pdf("noweight"))));
  lapp->PrintProductLabelTwice();
  ASSERT_TRUE(lapp->FinishJob());
  const std::string pdf = FileOf(*lapp);
  const std::string text = PdfText(pdf, 1);
  EXPECT_FALSE(Has(text, "Netto Vekt:"));
  EXPECT_FALSE(Has(text, "Brutto Vekt:"));
  EXPECT_FALSE(Has(text, "Maks Toplast:"));
  const std::string codes = ReadBarcodes(pdf, 1);
  const std::string gtin = BuildGtin(7080001, 123, false);
  // This check would also pass with a weight behind the GTIN. It takes the missing 3104 in the
  // next one to show that the GTIN stands alone.
  EXPECT_TRUE(Has(codes, "01" + gtin)) << codes;
  EXPECT_FALSE(Has(codes, "3104")) << codes;
}

// A pallet of several items has no GTIN, and one with no batch no batch
// text: neither prints an element without its data (no "(01)", no
// "(10)"), the SSCC still scans; several product lines stand each on its
// own line.
TEST_F(PalleLappPdf, NoGtinAndNoBatchLeaveTheirBarcodesOutAndEveryProductLineShows) {
  auto lapp = Label();
  lapp->SetGtin(0, 0);
  lapp->SetBatchText("");
  lapp->SetProductText("30 KART Epler Aroma\r\n10 KART Epler Discovery");
  ASSERT_TRUE(lapp->StartJob(TPalletLabelOutput::ToPdf(Pdf("nogtin"))));
  lapp->PrintProductLabelTwice();
  ASSERT_TRUE(lapp->FinishJob());
  const std::string pdf = FileOf(*lapp);
  const std::string text = PdfText(pdf, 1);
  EXPECT_FALSE(Has(text, "(01)")) << text;
  EXPECT_FALSE(Has(text, "(10)")) << text;
  EXPECT_FALSE(Has(text, "GTIN")) << text;
  // The slice between the two finds holds a line break just when the products stand on separate
  // rows. Both positions are asserted first, because substr throws when it starts at npos.
  const std::size_t aroma = text.find("30 KART Epler Aroma"), discovery = text.find("10 KART Epler Discovery");
  ASSERT_NE(aroma, std::string::npos) << text;
  ASSERT_NE(discovery, std::string::npos) << text;
  EXPECT_NE(text.substr(aroma, discovery - aroma).find('\n'), std::string::npos) << "two lines\n" << text;
  const std::string codes = ReadBarcodes(pdf, 1);
  EXPECT_TRUE(Has(codes, "00" + BuildSscc(7080001, 4711))) << codes;
  // zbarimg puts the symbology name before each code it reads, so counting the name counts the
  // barcodes: one is left of the usual three, the SSCC.
  EXPECT_EQ(CountOf(codes, "CODE-128"), 1) << codes;
}

TEST_F(PalleLappPdf, ALabelOneHundredByOneHundredFiftyGivesTheFifteenPointCompanyLine) {
  auto lapp = Label();
  const TPalleLapp::TGeometry g = lapp->Geometry();
  EXPECT_NEAR(g.Ux, 0.95, 1e-9);
  EXPECT_NEAR(g.Uy, 0.75, 1e-9);
  // The sizes fit the width factor: 16 x 0.95 = 15.2 gives 15, and 13 x 0.95 = 12.35 gives 12.
  EXPECT_EQ(g.Pt(16), 15);
  EXPECT_EQ(g.Pt(13), 12);
  ASSERT_TRUE(lapp->StartJob(TPalletLabelOutput::ToPdf(Pdf("fifteen"))));
  lapp->PrintProductLabelTwice();
  ASSERT_TRUE(lapp->FinishJob());
  const std::string pdf = FileOf(*lapp);
  // The page is the label plus the offsets from UseLayout: 100 + 2 = 102 mm wide and 150 + 1 = 151
  // mm high.
  EXPECT_NEAR(PdfPageSizeMm(pdf).first, 102, 0.6);
  EXPECT_NEAR(PdfPageSizeMm(pdf).second, 151, 0.6);
  // The company line and the product line stand in 15 and 12 points.
  const auto words = PdfWords(pdf, 1);
  const Word* company = FindWord(words, "Brimvalden");
  const Word* product = FindWord(words, "Aroma");
  ASSERT_TRUE(company && product);
  EXPECT_NEAR((company->y2 - company->y1) / (product->y2 - product->y1), 15.0 / 12.0, 0.04);
}

TEST_F(PalleLappPdf, TheSecondPageNamesBuyerAndDeliverToAndTheWaybill) {
  struct Case {
    const char* name;
    std::string extra;
    const char* buyer;
    const char* deliverTo;
  } cases[] = {
      {"both", "Fruktgrossisten AS\r\nPostboks 12|Lager Vest\r\nHavneveien 3", "Fruktgrossisten", "Havneveien"},
      // Without "|" the text stands for both.
      {"whole", "Butikken Sentrum", "Butikken", "Butikken"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto lapp = Label();
    lapp->SetWaybill(5120, 45450.6);
    lapp->SetExtraText(c.extra);
    ASSERT_TRUE(lapp->StartJob(TPalletLabelOutput::ToPdf(Pdf(std::string("second-") + c.name))));
    lapp->PrintProductLabelTwice();
    ASSERT_TRUE(lapp->FinishJob());
    const std::string pdf = FileOf(*lapp);
    // Each of the two copies is now a product page followed by its extra page, so the extra pages
    // are 2 and 4, and page 3 is the product page again.
    ASSERT_EQ(PdfPages(pdf), 4);
    for (int page : {2, 4}) {
      const std::string text = PdfText(pdf, page);
      EXPECT_TRUE(Has(text, "KJØPER:")) << text;
      EXPECT_TRUE(Has(text, "LEVER TIL:")) << text;
      EXPECT_TRUE(Has(text, "Fraktbrev:")) << text;
      EXPECT_TRUE(Has(text, "5120")) << text;
      const std::size_t buyerAt = text.find(c.buyer);
      const std::size_t deliverAt = text.find("LEVER TIL:");
      ASSERT_NE(buyerAt, std::string::npos);
      EXPECT_LT(buyerAt, deliverAt);
      // The search starts at the "LEVER TIL:" caption. In the "whole" case the same word stands
      // under both captions, and a search from the top would find the buyer's and prove nothing
      // about the second.
      EXPECT_NE(text.find(c.deliverTo, deliverAt), std::string::npos) << text;
    }
    EXPECT_FALSE(Has(PdfText(pdf, 3), "KJØPER"));
  }
}

TEST_F(PalleLappPdf, TheTransportLabelPrintsItsRowsTwiceWithTheSsccBarcode) {
  auto lapp = Label();
  // Unlike the product label, the transport label keeps its net weight row when the weight is
  // zero.
  lapp->SetNetKg(0);
  lapp->SetSender(" Brimvalden Fruktlager,\r\n\r\n, Lagerveien 1 ,");
  lapp->SetReceiver("Fruktgrossisten AS\r\nHavneveien 3\r\n0150 Oslo");
  lapp->SetVia("Transport AS\r\n\r\n");
  lapp->SetBuyerRef("PO-7781");
  lapp->SetExtraRow("Rute", "Nord 4");
  lapp->SetTemperature(3.5);
  lapp->SetWaybill(5120, 45450.6);
  // The setters tidy the text as they store it, before a job starts: spaces and commas at the ends
  // of a row go, and rows left empty go. The three rows given for the sender become two.
  EXPECT_EQ(lapp->Sender, "Brimvalden Fruktlager\r\nLagerveien 1");
  EXPECT_EQ(lapp->Via, "Transport AS");
  ASSERT_TRUE(lapp->StartJob(TPalletLabelOutput::ToPdf(Pdf("transport"))));
  lapp->PrintTransportLabelTwice();
  ASSERT_TRUE(lapp->FinishJob());
  const std::string pdf = FileOf(*lapp);
  ASSERT_EQ(PdfPages(pdf), 2);
  const std::string sscc = BuildSscc(7080001, 4711);
  for (int page = 1; page <= 2; ++page) {
    const std::string text = PdfText(pdf, page);
    for (const char* row : {"Fra", "Brimvalden Fruktlager", "Til", "Fruktgrossisten AS", "0150 Oslo", "Via",
                            "Transport AS", "Kjøpers Ref.:", "PO-7781", "Rute:", "Nord 4", "Fraktbrev:", "/ 5120",
                            "Nettovekt:", "0 kg", "Bruttovekt:", "30 kg", "Maks Toplast:", "500 kg",
                            "Temperaturkrav:", "3,5 C", "PalleNr:", "4711"})
      EXPECT_TRUE(Has(text, row)) << row << "\n" << text;
    EXPECT_TRUE(Has(text, "SSCC: " + sscc)) << text;
    EXPECT_TRUE(Has(ReadBarcodes(pdf, page), "00" + sscc));
  }
}

TEST_F(PalleLappPdf, AnInvalidSsccPrintsTheLabelWithoutItsBarcodeAndTellsOncePerJob) {
  auto lapp = Label();
  // A check digit that does not fit the other seventeen digits.
  std::string bad = BuildSscc(7080001, 4711);
  // A 9 wraps to 0, since adding one to '9' would give a character that is no digit. Changing the
  // last digit alone is enough to break the check digit rule.
  bad.back() = bad.back() == '9' ? '0' : static_cast<char>(bad.back() + 1);
  ASSERT_TRUE(lapp->StartJob(TPalletLabelOutput::ToPdf(Pdf("badsscc"))));
  for (int pallet = 0; pallet < 2; ++pallet) {
    // Written straight into the field, because SetSscc would build a valid code from its numbers.
    lapp->Sscc = bad;
    lapp->PrintProductLabelTwice();
    lapp->PrintTransportLabelTwice();
  }
  ASSERT_TRUE(lapp->FinishJob());
  const std::string pdf = FileOf(*lapp);
  ASSERT_EQ(PdfPages(pdf), 8);
  // Two pallets, two kinds of label and two copies make 2 x 2 x 2 = 8 pages. The count goes up
  // with each page, while the message comes once for the whole job.
  EXPECT_EQ(lapp->InvalidSsccCount, 8);
  ASSERT_EQ(PlainUiBridge().Messages.size(), 1u);
  EXPECT_EQ(PlainUiBridge().Messages[0].text, "SSCC Code " + bad + " not 18/20 digits");
  const std::string codes = ReadBarcodes(pdf, 1);
  EXPECT_FALSE(Has(codes, "00" + bad)) << codes;
  EXPECT_TRUE(Has(codes, "100616A")) << codes;
  // The digits are still printed as text, so the label can be read even though its SSCC barcode is
  // left out.
  EXPECT_TRUE(Has(PdfText(pdf, 1), bad));

  // The next job tells again.
  ASSERT_TRUE(lapp->StartJob(TPalletLabelOutput::ToPdf(Pdf("badsscc2"))));
  // Sscc still holds the bad code from the loop, so this job meets it without setting it again.
  lapp->PrintProductLabelTwice();
  ASSERT_TRUE(lapp->FinishJob());
  EXPECT_EQ(PlainUiBridge().Messages.size(), 2u);
}
