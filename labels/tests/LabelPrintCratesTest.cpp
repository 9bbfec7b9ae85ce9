// The crate and pallet label screen against a real StandInServer: the
// delivery's unit entry gives the crates per pallet, each kind offers its
// number of labels, and the labels of the chosen range are printed through
// the overview print dialog (previewed here).

#include <QComboBox>

#include "LabelPrintFixture.h"
#include "records/codes/FKRecord.h"
#include "labels/LeveringPrintLabels.h"
#include "ui/forms/Myedits.h"
#include "ui/print/PrintDialogs.h"

using namespace labelprint;

namespace {

class LabelPrintCrates : public LabelPrintFixture {
 protected:
  void SetUp() override {
    LabelPrintFixture::SetUp();
    // The workstation's big labels are 100 x 180 mm.
    TPrint setup;
    LabelLayout big;
    big.Desc = "Stor";
    big.Width = 100;
    big.Height = 180;
    big.XOffset = big.YOffset = 0;
    setup.SetLabelSetup(2, big, true);
  }

  // The unit "STORKASSE" of main group EPLE with PerPallet crates per
  // pallet and a label text.
  void AddUnit(std::int16_t PerPallet, const std::string& LabelText) {
    TFKRecord unit{};
    unit.Category.set("FI");
    unit.Code.set("STORKASSE");
    unit.Name.set("Storkasse");
    unit.MasterCategory.set("F1");
    unit.MasterCode.set("EPLE");
    unit.Int189 = PerPallet;
    unit.Str440.set(LabelText);
    ASSERT_TRUE(fk_.WriteRecord(&unit));
  }

  TLeveringRecord Delivery(std::int32_t Number, double Crates) {
    const std::int32_t fp = AddDelivery(Number, "SS1", "EPLE", "AROMA", Crates);
    TLeveringRecord r;
    EXPECT_TRUE(levering_.GetRecord(fp, &r));
    return r;
  }

  // The pages of the last label preview.
  std::vector<std::string> PreviewPages(TLeveringPrintLabels* Form) {
    TPrintForm* dialog = Form->LastDialog();
    if (dialog == nullptr) return {};
    const std::string pdf = work_.file("labels" + std::to_string(++previews_) + ".pdf");
    if (!dialog->Print->Document->SavePdf(QString::fromStdString(pdf))) return {};
    return Pages(pdf);
  }

  int previews_ = 0;
};

}  // namespace

TEST_F(LabelPrintCrates, ThirtySevenCratesWithSixteenPerPalletOfferThreePalletLabels) {
  AddUnit(16, "Kasse stor");
  auto* form = new TLeveringPrintLabels(nullptr, Delivery(880, 37));
  EXPECT_EQ(form->CratesPerPallet, 16);
  EXPECT_EQ(form->Caption(), "37 STORKASSE AROMA");
  // The delivery ticket: two copies, the range not editable.
  EXPECT_EQ(form->ECopies->GetInt(), 2);
  EXPECT_FALSE(form->ETo->isEnabled());

  struct Case {
    TLeveringPrintLabels::TKind kind;
    int to;
  };
  for (const Case c : {Case{TLeveringPrintLabels::KindSmall, 37},
                       Case{TLeveringPrintLabels::KindA4Crate, 37},
                       Case{TLeveringPrintLabels::KindA4Pallet, 3},
                       Case{TLeveringPrintLabels::KindBigCrate, 37},
                       Case{TLeveringPrintLabels::KindBigPallet, 3}}) {
    form->RKind[c.kind]->click();
    EXPECT_EQ(form->Kind(), c.kind);
    EXPECT_EQ(form->ETo->GetInt(), c.to) << c.kind;
    EXPECT_TRUE(form->ETo->isEnabled());
    EXPECT_FALSE(form->ECopies->isEnabled());
  }

  // The pallet labels, previewed on A4: one page per pallet.
  form->RKind[TLeveringPrintLabels::KindA4Pallet]->click();
  ASSERT_TRUE(ClickButton(form, "BtnPreview"));
  const auto pages = PreviewPages(form);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(Has(pages[0], "Palle: 1/3")) << pages[0];
  EXPECT_TRUE(Has(pages[2], "Palle: 3/3")) << pages[2];
  EXPECT_TRUE(Has(pages[1], "Nr: 880")) << pages[1];
  delete form;
}

TEST_F(LabelPrintCrates, OnlyTheChosenRangeOfCratesIsPrinted) {
  AddUnit(0, "Kasse");
  auto* form = new TLeveringPrintLabels(nullptr, Delivery(881, 10.5));
  // A unit without a pallet size counts one crate per pallet.
  EXPECT_EQ(form->CratesPerPallet, 1);
  form->RKind[TLeveringPrintLabels::KindBigCrate]->click();
  EXPECT_EQ(form->ETo->GetInt(), 11);
  form->EFrom->setText("4");
  form->ETo->setText("6");
  ASSERT_TRUE(ClickButton(form, "BtnPreview"));
  const auto pages = PreviewPages(form);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(Has(pages[0], "Kasse: 4/11")) << pages[0];
  EXPECT_TRUE(Has(pages[2], "Kasse: 6/11")) << pages[2];

  // A range outside the delivery prints nothing.
  form->EFrom->setText("20");
  form->ETo->setText("30");
  const TPrintForm* shown = form->LastDialog();
  ASSERT_TRUE(ClickButton(form, "BtnPreview"));
  EXPECT_EQ(form->LastDialog(), shown) << "no new preview";
  EXPECT_EQ(PreviewPages(form), pages) << "the preview still shows crates 4 to 6";
  delete form;
}

TEST_F(LabelPrintCrates, WithoutAUnitEntryEveryCrateIsAPallet) {
  auto* form = new TLeveringPrintLabels(nullptr, Delivery(882, 5));
  EXPECT_EQ(form->LabelText, "xx");
  EXPECT_EQ(form->CratesPerPallet, 1);
  form->RKind[TLeveringPrintLabels::KindBigPallet]->click();
  EXPECT_EQ(form->ETo->GetInt(), 5);
  // The extra delivery-number label belongs to the small labels.
  form->CExtraLabel->click();
  EXPECT_EQ(form->Kind(), TLeveringPrintLabels::KindSmall);
  EXPECT_TRUE(form->RKind[TLeveringPrintLabels::KindSmall]->isChecked());
  delete form;
}
