// The sorting-line label screen against a real StandInServer: the grading
// status of the machine is set on the server as the grading line does; a
// new delivery on the machine finds the layout for its groups (the main
// group's layout when no layout matches the sub group) for every row with a
// printer and prints there, the same delivery seen again prints nothing, a
// row without printer or layout prints nothing, and the choices are kept in
// the settings file.

#include <QComboBox>
#include <QProgressBar>

#include "LabelPrintFixture.h"
#include "foundation/lib/ConfigFiles.h"
#include "labels/PrintEtikettFraSortering.h"
#include "records/labels/GradingStatusRecord.h"
#include "ui/forms/Myedits.h"

using namespace labelprint;

namespace {

class LabelPrintSorting : public LabelPrintFixture {
 protected:
  // The grading line puts a delivery on machine M1 (the server fills in
  // the delivery's member, number and groups).
  void PutOnMachine(std::int32_t DeliveryFp, std::int32_t Progress = 0) {
    TGradingStatus status{};
    status.Maskin.set("M1");
    status.LeveringFp = DeliveryFp;
    status.ProgressMax = 100;
    status.ProgressPos = Progress;
    std::int32_t i1 = 1, i2 = 0;
    std::string text;
    ASSERT_TRUE(link_->QueryDatabase2(sortering_.TableNo, SorteringFn::GradingStatus, i1, i2, text,
                                      &status, sizeof status));
    ASSERT_EQ(text, "");
  }

  std::string Settings() const {
    return work_.read("CONFIG/" + std::string(kSortingPrintersFile));
  }

  // The screen on machine M1 with printers on rows 1 and 2 and the
  // automatic search on.
  TPrintEtikettFraSortering* ScreenOnMachine() {
    work_.write("CONFIG/" + std::string(kSortingPrintersFile),
                "Queue=M1\r\nPrinterIdx1=0\r\nPrinterIdx2=1\r\nAutoFindLabel=True\r\n");
    auto* form = new TPrintEtikettFraSortering(nullptr);
    form->Timer->stop();
    return form;
  }
};

}  // namespace

TEST_F(LabelPrintSorting, ANewDeliveryFindsTheLayoutAndPrintsOnEveryRowWithAPrinter) {
  const std::int32_t general = AddLayout("Eple generell", "SS1", "EPLE", "", {{9, "Gen: "}});
  const std::int32_t graven =
      AddLayout("Gravenstein", "SS1", "EPLE", "GRAVENSTEIN", {{9, "Grav: "}, {7, "Lot: "}});
  const std::int32_t aroma = AddDelivery(501, "SS1", "EPLE", "AROMA", 10, 12, "Aas, Per");
  const std::int32_t gravDelivery = AddDelivery(502, "SS1", "EPLE", "GRAVENSTEIN");

  auto* form = ScreenOnMachine();
  EXPECT_TRUE(form->CAutoLabel->isChecked());
  EXPECT_FALSE(form->BtnGetLev->isEnabled());
  EXPECT_EQ(LabelPrinterComboIndex(form->Rows[1].PrinterCombo), 1);

  // Nothing on the machine yet: nothing happens.
  form->TimerTick();
  EXPECT_TRUE(jobs_.empty());

  // No layout for the variety: the main group's layout, on rows 1 and 2.
  PutOnMachine(aroma, 40);
  form->TimerTick();
  EXPECT_EQ(form->Rows[0].DBLookupEtikett->SelectedFp(), general);
  EXPECT_EQ(form->Rows[1].DBLookupEtikett->SelectedFp(), general);
  EXPECT_LE(form->Rows[2].DBLookupEtikett->SelectedFp(), 0);
  ASSERT_EQ(jobs_.size(), 2u);
  EXPECT_EQ(jobs_[0].PrinterIndex, 0);
  EXPECT_EQ(jobs_[1].PrinterIndex, 1);
  EXPECT_EQ(jobs_[0].Copies, 1);
  EXPECT_EQ(jobs_[0].LotText, "501");
  EXPECT_TRUE(Has(PdfText(jobs_[0].Pdf), "Gen: 501"));
  EXPECT_EQ(form->EHovedgruppe->GetStr(), "EPLE");
  EXPECT_EQ(form->EUndergruppe->GetStr(), "AROMA");
  EXPECT_EQ(form->Progress->value(), 40);
  const std::string shown = form->LLevering->text().toStdString();
  EXPECT_TRUE(Has(shown, "12 Aas, Per")) << shown;
  EXPECT_TRUE(Has(shown, "- 501 AROMA")) << shown;

  // The same delivery on the next poll prints nothing, but the progress
  // follows.
  PutOnMachine(aroma, 70);
  form->TimerTick();
  EXPECT_EQ(jobs_.size(), 2u);
  EXPECT_EQ(form->Progress->value(), 70);

  // A delivery of a variety with its own layout.
  PutOnMachine(gravDelivery);
  form->TimerTick();
  EXPECT_EQ(form->Rows[0].DBLookupEtikett->SelectedFp(), graven);
  ASSERT_EQ(jobs_.size(), 4u);
  EXPECT_TRUE(Has(PdfText(jobs_[3].Pdf), "Grav: 502"));

  // "Ikke skriv lapper": a new delivery prints nothing.
  form->CNoPrint->setChecked(true);
  PutOnMachine(aroma);
  form->TimerTick();
  EXPECT_EQ(jobs_.size(), 4u);
  delete form;
}

TEST_F(LabelPrintSorting, RowsWithoutPrinterOrLayoutPrintNothing) {
  const std::int32_t layout = AddLayout("Eple", "SS1", "EPLE", "", {{9, "Nr "}, {7, "Lot "}});
  const std::int32_t fp = AddDelivery(610, "SS1", "EPLE", "AROMA");
  auto* form = new TPrintEtikettFraSortering(nullptr);
  form->Timer->stop();
  // Row 1: printer and layout; row 2: printer only; row 3: layout only.
  ChoosePrinter(form->Rows[0].PrinterCombo, 1);
  ChoosePrinter(form->Rows[1].PrinterCombo, 0);
  form->Rows[0].DBLookupEtikett->SetValue(etikett_.TableNo, "Eple", layout);
  form->Rows[2].DBLookupEtikett->SetValue(etikett_.TableNo, "Eple", layout);
  form->Rows[0].ENoLabels->setText("2");
  ASSERT_TRUE(form->GetLevering(610));
  EXPECT_EQ(form->Levering.Header.RecNo, fp);
  ASSERT_EQ(jobs_.size(), 1u);
  EXPECT_EQ(jobs_[0].PrinterIndex, 1);
  EXPECT_EQ(jobs_[0].Copies, 2);
  // Without a batch number the delivery's number is the lot; the batch
  // field then shows the delivery's number.
  EXPECT_EQ(jobs_[0].LotText, "610");
  EXPECT_EQ(form->EBatchNoManual->GetStr(), "610");
  const auto pages = Pages(jobs_[0].Pdf);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(Has(pages[0], "Lot 610")) << pages[0];

  // A hand-written batch number is the lot of the next print.
  form->EBatchNoManual->setText("B-77");
  form->Rows[0].BtnPrint->click();
  ASSERT_EQ(jobs_.size(), 2u);
  EXPECT_EQ(jobs_.back().LotText, "B-77");
  // The second printer has no layout, the third layout no printer.
  form->Rows[1].BtnPrint->click();
  form->Rows[2].BtnPrint->click();
  EXPECT_EQ(jobs_.size(), 2u);
  // An unknown delivery number finds nothing and prints nothing.
  EXPECT_FALSE(form->GetLevering(9999));
  EXPECT_EQ(jobs_.size(), 2u);
  delete form;
}

TEST_F(LabelPrintSorting, ChoicesAreWrittenToTheSettingsFileAndReadBack) {
  auto* form = new TPrintEtikettFraSortering(nullptr);
  form->Timer->stop();
  // A fresh workstation: no machine, no printers, no automatic search.
  EXPECT_TRUE(form->BtnGetLev->isEnabled());
  EXPECT_EQ(LabelPrinterComboIndex(form->Rows[0].PrinterCombo), -1);
  ChoosePrinter(form->Rows[2].PrinterCombo, 1);
  EXPECT_TRUE(Has(Settings(), "PrinterIdx3=1")) << Settings();
  ChoosePrinter(form->Rows[9].PrinterCombo, 0);
  form->CAutoLabel->setChecked(true);
  form->Rows[2].BtnRemovePrinter->click();
  const std::string text = Settings();
  EXPECT_TRUE(Has(text, "PrinterIdx3=-1")) << text;
  EXPECT_TRUE(Has(text, "PrinterIdx10=0")) << text;
  EXPECT_TRUE(Has(text, "PrinterIdx1=-1")) << text;
  EXPECT_TRUE(Has(text, "Queue=")) << text;
  delete form;

  auto* again = new TPrintEtikettFraSortering(nullptr);
  again->Timer->stop();
  EXPECT_TRUE(again->CAutoLabel->isChecked());
  EXPECT_EQ(LabelPrinterComboIndex(again->Rows[2].PrinterCombo), -1);
  EXPECT_EQ(LabelPrinterComboIndex(again->Rows[9].PrinterCombo), 0);
  delete again;
}
