// The waybill's transport labels read back from their PDF (the rows with
// pdftotext, the SSCC barcodes with zbarimg): all lines, chosen lines, one
// pallet of a line, "LoadID" only for EDI type 4, a line without pallets;
// and the order overview's titles, rows and pallet list.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/lib/Sscc.h"
#include "pallets/labels/PalleLapp.h"
#include "pallets/tests/PrintFraktBrevFixture.h"
#include "testsupport/MessageDialogs.h"
#include "ui/print/Print.h"

using namespace pdftest;

namespace {

class WaybillLabels : public PrintFraktBrevFixture {
 protected:
  void AfterBind() override {
    PrintFraktBrevFixture::AfterBind();
    TPrint print;
    LabelLayout l;
    l.Desc = "Palleetikett";
    l.Width = 100;
    l.Height = 150;
    print.SetLabelSetup(PalletLabelSetupNr, l, true);
  }

  // The SSCC of a stored pallet.
  std::string SsccOf(std::int32_t Fp) {
    auto p = Stored<TPalleRecord>(pallets_, Fp);
    return BuildSscc(p.Gs1Prefix, p.PalleNr);
  }
  std::vector<std::int32_t> PalletsOf(std::int32_t Waybill) {
    std::vector<std::int32_t> fps;
    for (std::int32_t fp = 1; fp <= 20; ++fp) {
      TPalleRecord p{};
      if (pallets_.GetRecord(fp, &p) && p.FraktBrevFp == Waybill) fps.push_back(fp);
    }
    return fps;
  }
  std::string Barcodes(const std::string& Pdf) {
    std::string all;
    for (int page = 1; page <= PdfPages(Pdf); ++page) all += ReadBarcodes(Pdf, page) + "\n";
    return all;
  }
};

}  // namespace

TEST_F(WaybillLabels, EveryPalletOfEveryLineGetsItsLabelWithLoadIdForEdiTypeFour) {
  TFraktBrevRecord r = TwoLines();
  r.EdiType = 4;
  r.LoadId.set("LOAD-77");
  const std::string pdf = PdfOf("alle.pdf");
  ASSERT_TRUE(waybills_.PrintTransportLabelsTo(nullptr, r, TPalletLabelOutput::ToPdf("TMP\\alle.pdf"), {},
                                               nullptr, {}));
  Keep(pdf);
  ASSERT_EQ(PdfPages(pdf), 6) << "three pallets, each label twice";
  const std::string codes = Barcodes(pdf);
  const std::vector<std::int32_t> pallets = PalletsOf(r.Header.RecNo);
  ASSERT_EQ(pallets.size(), 3u);
  for (const std::int32_t fp : pallets) EXPECT_EQ(CountOf(codes, "00" + SsccOf(fp)), 2) << fp << "\n" << codes;
  for (int page = 1; page <= 6; ++page) {
    const std::string text = PdfText(pdf, page);
    for (const char* part : {"LoadID", "LOAD-77", "5120", "Brimvalden Fruktlager", "Fruktkjeden AS",
                             "Terminal Alnabru"})
      EXPECT_TRUE(Has(text, part)) << page << " " << part << "\n" << text;
  }
  // The apples' labels carry their order reference.
  EXPECT_EQ(CountOf(AllText(pdf), "PO-77"), 4);
}

TEST_F(WaybillLabels, ChosenLinesAndOnePalletAndNoLoadIdForOtherEdiTypes) {
  TFraktBrevRecord r = TwoLines();
  r.EdiType = 5;
  r.LoadId.set("LOAD-77");
  const std::string pdf = PdfOf("linje2.pdf");
  ASSERT_TRUE(waybills_.PrintTransportLabelsTo(nullptr, r, TPalletLabelOutput::ToPdf("TMP\\linje2.pdf"), {},
                                               nullptr, {line2_}));
  ASSERT_EQ(PdfPages(pdf), 2);
  EXPECT_FALSE(Has(AllText(pdf), "LoadID"));
  const std::vector<std::int32_t> pallets = PalletsOf(r.Header.RecNo);
  EXPECT_TRUE(Has(Barcodes(pdf), "00" + SsccOf(pallets[2]))) << "the pears' pallet";
  EXPECT_FALSE(Has(Barcodes(pdf), "00" + SsccOf(pallets[0])));

  // One pallet of the apples' line.
  TFraktbrevItemRecord line{};
  ASSERT_TRUE(lines_.GetRecord(line1_, &line));
  const std::string one = PdfOf("en.pdf");
  ASSERT_TRUE(waybills_.PrintTransportLabelsTo(nullptr, r, TPalletLabelOutput::ToPdf("TMP\\en.pdf"),
                                               {pallets[1]}, &line, {}));
  ASSERT_EQ(PdfPages(one), 2);
  EXPECT_EQ(CountOf(Barcodes(one), "00" + SsccOf(pallets[1])), 2);

  // A line with no pallets given: the message, and no labels.
  testsupport::MessageAnswerer boxes;
  EXPECT_FALSE(waybills_.PrintTransportLabelsTo(nullptr, r, TPalletLabelOutput::ToPdf("TMP\\ingen.pdf"), {},
                                                &line, {}));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(Has(boxes.texts[0], "No pallets assigned to this ordre line")) << boxes.texts[0];
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(PdfOf("ingen.pdf"))));
}

TEST_F(WaybillLabels, TheOrderOverviewComparesOrderedWithDeliveredAndListsThePallets) {
  TFraktBrevRecord r = TwoLines();
  const std::string pdf = PdfOf("oversikt.pdf");
  TPrint* print = waybills_.OrderOverviewReport(nullptr, r, "TMP\\oversikt.pdf");
  ASSERT_NE(print, nullptr);
  delete print;
  const std::string text = AllText(pdf);
  for (const char* part : {"Fraktbrev 5120 INCOMPLETE", "Kunde", "Fruktkjeden AS", "Levert", "03.06.2024",
                           "OVERSIKT BESTILLT - LEVERT", "OrderNo", "Date/Pallet", "Epler Aroma 6 kg",
                           "Pærer Conference", "DELIVERED", "360,0", "375,0", "PALLEOVERSIKT"})
    EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
  // Each line's delivered row ends it: two of them.
  EXPECT_EQ(CountOf(text, "DELIVERED"), 2);

  // A cancelled waybill is titled so and prints its stored line list.
  r.Annulert = 1;
  AnnulertLinjerSet(r, "Epler Aroma 6 kg\t100");
  const std::string cancelled = PdfOf("annullert.pdf");
  delete waybills_.OrderOverviewReport(nullptr, r, "TMP\\annullert.pdf");
  const std::string ctext = AllText(cancelled);
  EXPECT_TRUE(Has(ctext, "ANNULLED 5120")) << ctext;
  EXPECT_FALSE(Has(ctext, "INCOMPLETE")) << ctext;
}
