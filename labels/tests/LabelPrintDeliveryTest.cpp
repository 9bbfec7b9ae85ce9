// The delivery label screen against a real StandInServer: the layouts
// offered follow the delivery's groups (without the sub group when that
// gives none), "Skriv" prints the chosen layout on the chosen printer with
// the delivery's number as lot, the variable texts and the price group,
// "Forhåndsvis" shows one label, the choices are remembered for the next
// opening, and a silo movement prints the movement's kg.

#include <QComboBox>

#include <algorithm>

#include "LabelPrintFixture.h"
#include "deliveries/records/SiloInnUtRecord.h"
#include "labels/PrintEtikettForLevering.h"
#include "ui/forms/Myedits.h"

using namespace labelprint;

namespace {

class LabelPrintDelivery : public LabelPrintFixture {};

bool Contains(const std::vector<std::string>& Items, const std::string& Text) {
  return std::find(Items.begin(), Items.end(), Text) != Items.end();
}

}  // namespace

TEST_F(LabelPrintDelivery, PrintsTheChosenLayoutAndRemembersLayoutAndPrinter) {
  const std::int32_t aroma = AddLayout("Aroma kasse", "SS1", "EPLE", "AROMA",
                                       {{9, "Lev: "}, {7, "Lot: "}, {10, "Pris: "}, {55, "V1: "},
                                        {56, "V2: "}});
  AddLayout("Gravenstein kasse", "SS1", "EPLE", "GRAVENSTEIN", {{9, "G: "}});
  AddLayout("Pære kasse", "SS1", "PÆRE", "", {{9, "P: "}});
  const std::int32_t fp = AddDelivery(1234, "SS1", "EPLE", "AROMA");

  auto* form = new TPrintEtikettForLevering(nullptr, "Tekst en", "Tekst to", 3, fp, "", "", "");
  EXPECT_EQ(form->Levering.LeveringNr, 1234);
  // Only the layouts of the delivery's groups are offered.
  const auto offered = Offered(form->DBLookupEtikett);
  EXPECT_TRUE(Contains(offered, "Aroma kasse"));
  EXPECT_FALSE(Contains(offered, "Gravenstein kasse"));
  EXPECT_FALSE(Contains(offered, "Pære kasse"));

  // Nothing is printed before a layout is chosen.
  EXPECT_FALSE(form->BtnPrintClick());
  EXPECT_TRUE(jobs_.empty());

  ASSERT_TRUE(Pick(form->DBLookupEtikett, "Aroma kasse"));
  ChoosePrinter(form->PrinterCombo, 1);
  form->ComboPrisGr->setEditText("40-50 mm");
  EXPECT_EQ(form->EAnt->GetInt(), 3);
  ASSERT_TRUE(form->BtnPrintClick());
  ASSERT_EQ(jobs_.size(), 1u);
  EXPECT_EQ(jobs_[0].PrinterIndex, 1);
  EXPECT_EQ(jobs_[0].Copies, 3);
  EXPECT_EQ(jobs_[0].LotText, "1234");
  const auto pages = Pages(jobs_[0].Pdf);
  ASSERT_EQ(pages.size(), 3u);
  for (const auto& page : pages) {
    EXPECT_TRUE(Has(page, "Lev: 1234")) << page;
    EXPECT_TRUE(Has(page, "Lot: 1234")) << page;
    EXPECT_TRUE(Has(page, "Pris: 40-50 mm")) << page;
    EXPECT_TRUE(Has(page, "V1: Tekst en")) << page;
    EXPECT_TRUE(Has(page, "V2: Tekst to")) << page;
  }

  // The preview shows one label and sends nothing to the printer.
  ASSERT_TRUE(form->BtnPreviewClick());
  EXPECT_EQ(jobs_.size(), 1u);
  const auto previews = form->findChildren<TPrint*>();
  ASSERT_FALSE(previews.empty());
  TPrint* preview = previews.back();
  EXPECT_EQ(preview->Document->PageCount(), 1);
  const std::string pdf = work_.file("preview.pdf");
  ASSERT_TRUE(preview->Document->SavePdf(QString::fromStdString(pdf)));
  EXPECT_TRUE(Has(PdfText(pdf), "Lev: 1234"));
  delete form;
  Settle();

  // The next opening, for another delivery, starts with the same choices.
  const std::int32_t other = AddDelivery(1300, "SS1", "EPLE", "AROMA");
  auto* again = new TPrintEtikettForLevering(nullptr, "", "", 1, other, "", "", "");
  EXPECT_EQ(again->DBLookupEtikett->SelectedFp(), aroma);
  EXPECT_EQ(LabelPrinterComboIndex(again->PrinterCombo), 1);
  ASSERT_TRUE(again->BtnPrintClick());
  ASSERT_EQ(jobs_.size(), 2u);
  EXPECT_EQ(jobs_[1].PrinterIndex, 1);
  EXPECT_TRUE(Has(PdfText(jobs_[1].Pdf), "Lev: 1300"));
  delete again;
}

TEST_F(LabelPrintDelivery, WithoutALayoutForTheSubGroupTheMainGroupsLayoutsAreOffered) {
  AddLayout("Gravenstein kasse", "SS1", "EPLE", "GRAVENSTEIN", {{9, "G: "}});
  AddLayout("Pære kasse", "SS1", "PÆRE", "", {{9, "P: "}});
  const std::int32_t fp = AddDelivery(77, "SS1", "EPLE", "AROMA");
  auto* form = new TPrintEtikettForLevering(nullptr, "", "", 1, fp, "", "", "");
  const auto offered = Offered(form->DBLookupEtikett);
  EXPECT_TRUE(Contains(offered, "Gravenstein kasse"));
  EXPECT_FALSE(Contains(offered, "Pære kasse"));
  delete form;

  // Codes given by the caller win over the delivery's.
  auto* pears = new TPrintEtikettForLevering(nullptr, "", "", 1, fp, "", "PÆRE", "");
  const auto forPears = Offered(pears->DBLookupEtikett);
  EXPECT_TRUE(Contains(forPears, "Pære kasse"));
  EXPECT_FALSE(Contains(forPears, "Gravenstein kasse"));
  delete pears;
}

TEST_F(LabelPrintDelivery, ASiloMovementPrintsOneLabelWithTheMovementsKg) {
  AddLayout("Silo", "SS1", "EPLE", "", {{9, "Lev: "}, {58, "Kg: "}});
  const std::int32_t fp = AddDelivery(555, "SS1", "EPLE", "AROMA");
  // The delivery itself was weighed at 300 kg.
  TLeveringRecord lev;
  ASSERT_TRUE(levering_.GetRecord(fp, &lev));
  lev.KgVegd = 300;
  ASSERT_TRUE(levering_.WriteRecord(&lev));
  TSiloInnUtRecord movement;
  silo_.InitRecord(&movement);
  movement.LeveringFp = fp;
  movement.KgIgjen = 120;
  ASSERT_TRUE(silo_.WriteRecord(&movement));

  auto* form = new TPrintEtikettForLevering(nullptr, "", "", movement.Header.RecNo);
  EXPECT_EQ(form->EAnt->GetInt(), 1);
  ASSERT_TRUE(Pick(form->DBLookupEtikett, "Silo"));
  ASSERT_TRUE(form->BtnPrintClick());
  ASSERT_EQ(jobs_.size(), 1u);
  const std::string text = PdfText(jobs_[0].Pdf);
  EXPECT_EQ(PdfPages(jobs_[0].Pdf), 1);
  EXPECT_TRUE(Has(text, "Lev: 555")) << text;
  EXPECT_TRUE(Has(text, "Kg: 120")) << text;
  EXPECT_FALSE(Has(text, "300")) << text;
  delete form;
}
