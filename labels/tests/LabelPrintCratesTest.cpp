// The crate and pallet label screen against a real StandInServer: the
// delivery's unit entry gives the crates per pallet, each kind offers its
// number of labels, and the labels of the chosen range are printed through
// the overview print dialog (previewed here). The small crate labels
// print on the label set-up the set-up screens edit, and their texts stay
// clear of the crate's barcode.

#include <QComboBox>
#include <QFile>

#include "LabelPrintFixture.h"
#include "records/codes/FKRecord.h"
#include "labels/LeveringPrintLabels.h"
#include "deliveries/print/LevVirtualdBView.h"
#include "ui/print/LabelSetup.h"
#include "testsupport/MessageDialogs.h"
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

// ---------------------------------------------------------------------------
// The small crate labels, printed as the user prints them: the screen's
// "&Skriv" sends them through the print dialog on the small-label set-up.

namespace {

class SmallCrateLabels : public LabelPrintCrates {
 protected:
  // Prints the small labels of crates From to To; the labels as a PDF file
  // (the workstation has no printer: the document the dialog made is kept).
  std::string PrintSmall(TLeveringPrintLabels* Form, int From, int To) {
    Form->RKind[TLeveringPrintLabels::KindSmall]->click();
    testsupport::TypeOver(Form->EFrom, std::to_string(From));
    testsupport::TypeOver(Form->ETo, std::to_string(To));
    {
      // The small labels go to the label printer only; this machine has
      // none, and the labels stay in the print dialog's document.
      testsupport::MessageAnswerer noPrinter;
      if (!ClickButton(Form, "BtnPrint") || Form->LastDialog() == nullptr) return {};
    }
    const std::string pdf = work_.file("small" + std::to_string(++printed_) + ".pdf");
    if (!Form->LastDialog()->Print->Document->SavePdf(QString::fromStdString(pdf))) return {};
    Keep(pdf);
    return pdf;
  }

  // The small-label set-up as the workstation has it now.
  static LabelLayout SmallSetup() {
    TPrint print;
    LabelLayout layout;
    EXPECT_TRUE(print.GetLabelSetup(1, layout));
    return layout;
  }

  // Every word of the label drawn inside the page and clear of the crate's
  // barcode (its left edge 54 mm from the label's right edge, its top 16 mm
  // above the label's bottom, 15 mm high), the barcode's own text aside.
  static void ExpectClearOfTheBarcode(const std::string& Pdf, int Page, const LabelLayout& L,
                                      const std::string& Code) {
    const auto [pageW, pageH] = PdfPageSizeMm(Pdf);
    const double left = L.XOffset + L.Width - 54, top = L.YOffset + L.Height - 16;
    const double bottom = top + 15;
    for (const Word& w : PdfWords(Pdf, Page)) {
      if (w.text.size() >= 8 && Code.find(w.text) != std::string::npos) continue;
      EXPECT_TRUE(w.x1 >= -0.1 && w.y1 >= -0.1 && w.x2 <= pageW + 0.1 && w.y2 <= pageH + 0.1)
          << "\"" << w.text << "\" leaves the page";
      const bool clear = w.x2 <= left || w.y2 <= top || w.y1 >= bottom;
      EXPECT_TRUE(clear) << "\"" << w.text << "\" at (" << w.x1 << ", " << w.y1 << ")-(" << w.x2
                         << ", " << w.y2 << ") lies under the barcode from (" << left << ", "
                         << top << ")";
    }
  }

  int printed_ = 0;
};

}  // namespace

TEST_F(SmallCrateLabels, TheDefaultSmallLabelShowsItsTextsBesideAReadableBarcode) {
  // A new workstation (no label set-up file) and one with a file that
  // holds only the general label layout: both print the same small label.
  struct Case {
    const char* name;
    const char* file;
    bool ecological;
  };
  for (const Case c : {Case{"no set-up file", nullptr, false},
                       Case{"a file without the small label", "[MAIN]\r\nNoOfLabels=1\r\n[LABEL0]\r\nDesc=Label0\r\n", true}}) {
    SCOPED_TRACE(c.name);
    QFile::remove(QString::fromStdString(work_.file("CONFIG/LabelSetup.cfg")));
    if (c.file != nullptr) work_.write("CONFIG/LabelSetup.cfg", c.file);
    TLeveringRecord delivery = Delivery(c.ecological ? 901 : 900, 3);
    delivery.Okologisk = c.ecological;
    auto* form = new TLeveringPrintLabels(nullptr, delivery);
    const std::string pdf = PrintSmall(form, 2, 2);
    ASSERT_FALSE(pdf.empty());
    ASSERT_EQ(PdfPages(pdf), 1);
    const LabelLayout layout = SmallSetup();
    // The label the crate dialog promises, its page the label with its margins.
    EXPECT_EQ(layout.Width, 84);
    EXPECT_EQ(layout.Height, 34);
    const auto [w, h] = PdfPageSizeMm(pdf);
    EXPECT_NEAR(w, layout.XOffset + layout.Width, 0.3);
    EXPECT_NEAR(h, layout.YOffset + layout.Height, 0.3);

    TLeveringRecord label{};
    ASSERT_TRUE(form->LabelView()->GetRecord(2, &label));
    const std::string code = form->LabelView()->CrateLabelCode(label);
    EXPECT_TRUE(Has(ReadBarcodes(pdf), code)) << ReadBarcodes(pdf) << " wanted " << code;
    const std::string text = PdfText(pdf, 1);
    EXPECT_TRUE(Has(text, "01.06.2024")) << text;
    EXPECT_TRUE(Has(text, "Bonde, Berit")) << text;
    EXPECT_TRUE(Has(text, "2/3")) << text;
    ExpectClearOfTheBarcode(pdf, 1, layout, code);
    delete form;
  }
}

TEST_F(SmallCrateLabels, TheSetUpChangesTheLabelThatIsPrinted) {
  auto* form = new TLeveringPrintLabels(nullptr, Delivery(902, 4));
  const auto heightOf = [](const std::string& Pdf) { return PdfPageSizeMm(Pdf).second; };
  const std::string before = PrintSmall(form, 1, 1);
  ASSERT_FALSE(before.empty());
  const LabelLayout layout = SmallSetup();
  EXPECT_NEAR(heightOf(before), layout.YOffset + layout.Height, 0.3);

  // The set-up of the print dialog's "Merkelapp oppsett": the label made
  // 40 mm high.
  TPrintForm* dialog = form->LastDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->show();
  ASSERT_TRUE(ClickButton(dialog, "BtnLabelSetup"));
  auto shown = testsupport::OpenWindows<TSetupLabelPrinter>();
  ASSERT_EQ(shown.size(), 1u);
  testsupport::TypeOver(shown[0]->EHeight, "40");
  shown[0]->OKBtn->click();
  Settle();
  const std::string taller = PrintSmall(form, 1, 1);
  EXPECT_NEAR(heightOf(taller), layout.YOffset + 40, 0.3) << "the dialog's set-up";
  EXPECT_EQ(PdfPages(taller), 1);

  // The crate screen's own "&Merkelapp oppsett": 30 mm.
  testsupport::WhenModal<TSetupLabelPrinter>([](TSetupLabelPrinter* d) {
    testsupport::TypeOver(d->EHeight, "30");
    d->OKBtn->click();
  });
  ASSERT_TRUE(ClickButton(form, "BtnLabelSetup"));
  const std::string lower = PrintSmall(form, 1, 1);
  EXPECT_NEAR(heightOf(lower), layout.YOffset + 30, 0.3) << "the screen's set-up";
  delete form;
}

TEST_F(SmallCrateLabels, TheDefaultBigLabelHoldsTheWholeCrateDesign) {
  // A new workstation: no label set-up file.
  QFile::remove(QString::fromStdString(work_.file("CONFIG/LabelSetup.cfg")));
  auto* form = new TLeveringPrintLabels(nullptr, Delivery(903, 2));
  form->RKind[TLeveringPrintLabels::KindBigCrate]->click();
  ASSERT_TRUE(ClickButton(form, "BtnPreview"));
  const auto pages = PreviewPages(form);
  ASSERT_EQ(pages.size(), 2u);
  const std::string pdf = work_.file("labels" + std::to_string(previews_) + ".pdf");
  Keep(pdf);
  TPrint print;
  LabelLayout big;
  ASSERT_TRUE(print.GetLabelSetup(2, big));
  const auto [w, h] = PdfPageSizeMm(pdf);
  EXPECT_NEAR(w, big.XOffset + 100, 0.3);
  EXPECT_NEAR(h, big.YOffset + 180, 0.3);
  TLeveringRecord label{};
  ASSERT_TRUE(form->LabelView()->GetRecord(1, &label));
  EXPECT_TRUE(Has(ReadBarcodes(pdf, 1), form->LabelView()->CrateLabelCode(label))) << ReadBarcodes(pdf, 1);
  for (const char* part : {"4711", "Bonde, Berit", "AROMA", "01.06.2024", "Nr: 903", "Kasse: 1/2"})
    EXPECT_TRUE(Has(pages[0], part)) << part << "\n" << pages[0];
  for (const Word& word : PdfWords(pdf, 1))
    EXPECT_TRUE(word.x2 <= w + 0.1 && word.y2 <= h + 0.1) << "\"" << word.text << "\" leaves the label";
  delete form;
}
