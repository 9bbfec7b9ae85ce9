// Label layouts rendered to PDF: which fields print and where, the number of
// pages, the running number, the weight field and the two barcode rules;
// and the order in which fields are visited.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "labels/MyPrintEtikett.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "testsupport/PdfTools.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/RawRecords.h"
#include "testsupport/TestSupport.h"
#include "ui/print/Print.h"

using namespace pdftest;

namespace {

using testsupport::MakeZeroed;

class LabelLayoutRender : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    SetCurrentUserDefaults();
    CurrentLan = 2;
    table_ = std::make_unique<TdBPrintEtikett>(nullptr);
    layout_ = MakeZeroed<TPrintEtikettRecord>();
    table_->InitRecord(layout_.get());
    layout_->Tittel.set("Test label");
    delivery_ = MakeZeroed<TLeveringRecord>();
    order_ = MakeZeroed<TBestillingRecord>();
    item_ = MakeZeroed<TVareRecord>();
  }

  // Places field k at (X, Y) with a prefix.
  void Place(int k, double X, double Y, const std::string& Prefix) {
    TLabelFieldElement& f = layout_->Field(k);
    f.X = X;
    f.Y = Y;
    f.Prefix.set(Prefix);
  }

  // The layout rendered into a PDF; its path.
  std::string Render(const std::string& Name, std::int32_t Copies = 1, std::int32_t First = 0,
                     std::int32_t Total = 0) {
    TPrint print;
    const std::string pdf = work_.file(Name + ".pdf");
    print.Document->OutputChannel = TAllBoxOutput::Pdf;
    print.Document->OutputFileName = QString::fromStdString(pdf);
    EXPECT_TRUE(table_->RenderLabel(&print, *layout_, "40-50 mm", printTime_, "LOT-77", delivery_.get(),
                                    order_.get(), item_.get(), Copies, First, Total, "Var two", "Var one"));
    Keep(pdf);
    return pdf;
  }

  testsupport::TempWorkFolder work_;
  testsupport::FixedFormat format_{'.'};
  double printTime_ = testsupport::DateTimeOf(2026, 9, 14, 10, 30);
  std::unique_ptr<TdBPrintEtikett> table_;
  std::unique_ptr<TPrintEtikettRecord> layout_;
  std::unique_ptr<TLeveringRecord> delivery_;
  std::unique_ptr<TBestillingRecord> order_;
  std::unique_ptr<TVareRecord> item_;
};

}  // namespace

TEST(LabelLayoutFields, FieldsAreVisitedInTheirGroupsAndTheVisitEndsAfter66) {
  std::vector<std::int32_t> expected;
  for (int k = 1; k <= 43; ++k) expected.push_back(k);
  for (int k : {51, 52, 55, 56, 57, 58, 59, 61, 62, 63, 64, 65, 66}) expected.push_back(k);
  std::vector<std::int32_t> visited;
  std::int32_t k = 0;
  while (NextLabelFieldNo(k) && visited.size() < 200) visited.push_back(k);
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(k, 66);  // left on the last field
  for (std::int32_t n : {44, 50, 53, 54, 60, 67, 100}) EXPECT_FALSE(IsLabelFieldInUse(n)) << n;
}

TEST(LabelLayoutFields, TheWeightFieldChoosesItsDecimalsByTheSizeOfTheWeight) {
  testsupport::FixedFormat format('.');
  struct Case {
    double kg;
    const char* text;
  } cases[] = {
      {250, "250"},          {1234.4, "1 234"}, {100, "100"},    {12.34, "12.3"},
      {10, "10"},            {7.256, "7.26"},   {5, "5"},        {3.14159, "3.142"},
      {0.5, "0.5"},          {0, "0"},          {99.96, "100"},
  };
  for (const auto& c : cases) EXPECT_EQ(LabelWeightText(c.kg), c.text) << c.kg;
}

TEST_F(LabelLayoutRender, ANewLayoutIsALabelOf150By60WithEveryFieldSwitchedOff) {
  EXPECT_DOUBLE_EQ(layout_->Width, 150);
  EXPECT_DOUBLE_EQ(layout_->Height, 60);
  for (int k = 1; k <= LabelFieldCount; ++k) {
    const TLabelFieldElement& f = layout_->Field(k);
    ASSERT_EQ(f.X, -1) << k;
    ASSERT_EQ(f.Y, -1) << k;
    ASSERT_EQ(f.FontName.get(), "Arial") << k;
    ASSERT_EQ(f.FontSize, 12) << k;
  }
  EXPECT_EQ(layout_->Field(1).Prefix.get(), "Packed: ");
  EXPECT_EQ(layout_->Field(3).Prefix.get(), "Producer: ");
  EXPECT_EQ(layout_->Field(5).Prefix.get(), "Type: ");
  EXPECT_EQ(layout_->Field(7).Prefix.get(), "Lot No.: ");
  EXPECT_EQ(layout_->Field(2).Prefix.get(), "");

  // Nothing placed: the page is the label's size and holds no text.
  const std::string pdf = Render("empty");
  const auto size = PdfPageSizeMm(pdf);
  EXPECT_NEAR(size.first, 150, 0.5);
  EXPECT_NEAR(size.second, 60, 0.5);
  EXPECT_EQ(PdfWords(pdf, 1).size(), 0u);
}

TEST_F(LabelLayoutRender, PlacedFieldsPrintTheirPrefixAndValueAtTheirPlaceAndSwitchedOffOnesNever) {
  delivery_->MedlemNr = 4711;
  delivery_->ProdusentNavn.set("Nordgard Kari");
  delivery_->KgVegd = 0.5;
  delivery_->KgEstimert = 250;
  Place(3, 10, 5, "Producer: ");
  Place(4, -1, 15, "HIDDENX ");      // X below 0
  Place(9, 10, -1, "HIDDENY ");      // Y below 0
  Place(11, 10, 25, "FIXEDTEXT");   // a fixed text prints its prefix alone
  Place(12, 10, 35, "");            // an empty fixed text prints nothing
  Place(58, 80, 25, "Kg: ");
  Place(7, 80, 5, "Lot: ");
  layout_->Field(7).Offset = 30;    // the value 30 mm right of X
  Place(10, 75, 45, "");            // centred on X
  layout_->Field(10).Centered = 1;

  const std::string pdf = Render("fields");
  const std::string text = PdfText(pdf);
  EXPECT_FALSE(Has(text, "HIDDEN")) << text;
  EXPECT_TRUE(Has(text, "Producer: 4711")) << text;
  EXPECT_EQ(CountOf(text, "FIXEDTEXT"), 1) << text;
  EXPECT_TRUE(Has(text, "Kg: 250")) << text;  // weighed below 1 kg: the estimate

  const auto words = PdfWords(pdf, 1);
  const Word* producer = FindWord(words, "Producer:");
  ASSERT_NE(producer, nullptr);
  EXPECT_NEAR(producer->x1, 10, 1.0);
  EXPECT_NEAR(producer->y1, 5, 2.0);
  const Word* fixed = FindWord(words, "FIXEDTEXT");
  ASSERT_NE(fixed, nullptr);
  EXPECT_NEAR(fixed->y1, 25, 2.0);
  const Word* lot = FindWord(words, "LOT-77");
  ASSERT_NE(lot, nullptr);
  EXPECT_NEAR(lot->x1, 110, 1.0);
  const Word* price = FindWord(words, "40-50");
  ASSERT_NE(price, nullptr);
  const Word* mm = FindWord(words, "mm");
  ASSERT_NE(mm, nullptr);
  EXPECT_NEAR((price->x1 + mm->x2) / 2, 75, 1.5);  // its middle on X
}

TEST_F(LabelLayoutRender, CopiesBelowOneFollowTheCratesAndTheRunningNumberCountsThePages) {
  delivery_->AntKasser = 2.3;
  Place(37, 10, 10, "No ");
  std::string pdf = Render("crates", 0, 1, 10);
  ASSERT_EQ(PdfPages(pdf), 3);
  EXPECT_TRUE(Has(PdfText(pdf, 1), "No 1 / 10"));
  EXPECT_TRUE(Has(PdfText(pdf, 2), "No 2 / 10"));
  EXPECT_TRUE(Has(PdfText(pdf, 3), "No 3 / 10"));

  // Copies given: that many pages, whatever the crates.
  pdf = Render("copies", 2, 5, 6);
  ASSERT_EQ(PdfPages(pdf), 2);
  EXPECT_TRUE(Has(PdfText(pdf, 2), "No 6 / 6"));
}

TEST_F(LabelLayoutRender, AThirteenDigitGtinWithoutWeightIsAnEanAndAWeighedOrderOneCombinedBarcode) {
  layout_->GTIN.set("7038010009457");
  layout_->GtinX = 10;
  layout_->GtinY = 5;
  layout_->GtinWidth = 90;
  layout_->GtinHeight = 18;
  layout_->WeightX = 10;
  layout_->WeightY = 32;
  layout_->WeightHeight = 18;
  layout_->WeightWidth = 5;  // stored, not used in printing

  // No order weight: an EAN-13 and a separate weight barcode of 0 kg.
  std::string pdf = Render("ean");
  std::string found = ReadBarcodes(pdf);
  EXPECT_TRUE(Has(found, "EAN-13:7038010009457")) << found;
  EXPECT_TRUE(Has(found, "3103000000")) << found;

  // 12.5 kg and both places set: one GS1-128 barcode of GTIN and weight.
  order_->Kg = 12.5;
  pdf = Render("combined");
  found = ReadBarcodes(pdf);
  EXPECT_FALSE(Has(found, "EAN-13")) << found;
  EXPECT_EQ(CountOf(found, "CODE-128:"), 1) << found;
  EXPECT_TRUE(Has(found, "0107038010009457310")) << found;
  EXPECT_TRUE(Has(PdfText(pdf), "(01)07038010009457(310")) << PdfText(pdf);

  // The net weight from quantity x unit weight when the order has none;
  // the GTIN from the order's item when the layout says so.
  order_->Kg = 0;
  order_->AntallPakket = 4;
  order_->KgPrEnhet = 2.5;
  item_->Gtin.set("07038010009457");
  layout_->GTIN.set("123");
  layout_->GtinFromOrder = 1;
  pdf = Render("fromorder");
  found = ReadBarcodes(pdf);
  EXPECT_EQ(CountOf(found, "CODE-128:"), 1) << found;
  EXPECT_TRUE(Has(found, "0107038010009457310")) << found;
}

TEST_F(LabelLayoutRender, OrderAndItemFieldsPrintTheirValues) {
  testsupport::FixedFormat format('.');
  order_->AntallPakket = 12;
  order_->KgPrEnhet = 1.5;
  order_->OrdreNr.set("PO-991");
  item_->Navn.set("Apples Discovery");
  item_->KgPrEnhet = 13;
  item_->AntSubUnits = 4;
  layout_->DPakDecimals = 1;
  layout_->FPakDecimals = 2;
  Place(40, 5, 5, "Order ");
  Place(42, 5, 15, "Net ");
  Place(61, 5, 25, "");
  Place(65, 5, 35, "D ");
  Place(66, 5, 45, "F ");
  Place(38, 80, 5, "");  // prefix only, and no prefix: nothing
  const std::string text = PdfText(Render("order"));
  EXPECT_TRUE(Has(text, "Order PO-991")) << text;
  EXPECT_TRUE(Has(text, "Net 18")) << text;
  EXPECT_TRUE(Has(text, "Apples Discovery")) << text;
  EXPECT_TRUE(Has(text, "D 13.0")) << text;
  EXPECT_TRUE(Has(text, "F 3.25")) << text;
}
