// The order box-label screen against a real StandInServer: the orders of a
// picking list get consecutive box ranges, a changed count renumbers them,
// "Merke Kolli" prints any range numbered "n / total", a row prints from
// the small dialog's start number, "Skriv Alle" prints every row, and the
// first and last label pull each other along.

#include <QPushButton>
#include <QTabWidget>

#include "LabelPrintFixture.h"
#include "labels/LabelScreens.h"
#include "labels/PrintEtiketterFromBestilling.h"
#include "orders/OrderLabels.h"
#include "testsupport/ModalDialogs.h"
#include "ui/forms/Myedits.h"

using namespace labelprint;

namespace {

class LabelPrintOrder : public LabelPrintFixture {
 protected:
  // The form with orders of 12, 8 and 5 boxes and a numbered layout chosen.
  TPrintEtiketterFromBestilling* FormWithThreeOrders() {
    AddLayout("Kolli", "", "", "", {{37, "Kolli "}, {40, "Ordre: "}});
    auto* form = new TPrintEtiketterFromBestilling(nullptr);
    for (auto [boxes, item] : {std::pair{12.0, "Aroma 10 kg"}, std::pair{7.2, "Gala 5 kg"},
                               std::pair{5.0, "Discovery 5 kg"}})
      EXPECT_TRUE(form->AddOrder(AddOrder(boxes, item)));
    EXPECT_TRUE(Pick(form->DBLookupEtikett, "Kolli"));
    return form;
  }

  static std::vector<std::pair<int, int>> Ranges(const TPrintEtiketterFromBestilling& Form) {
    std::vector<std::pair<int, int>> ranges;
    for (const auto& row : Form.Rows) ranges.emplace_back(row->EFrom->GetInt(), row->ETo->GetInt());
    return ranges;
  }
};

using Ranges_t = std::vector<std::pair<int, int>>;

}  // namespace

TEST_F(LabelPrintOrder, OrdersGetConsecutiveBoxRangesAndACountChangeRenumbers) {
  auto* form = FormWithThreeOrders();
  ASSERT_EQ(form->Rows.size(), 3u);
  // 7.2 delivered boxes are 8 labels.
  EXPECT_EQ(form->Rows[1]->ECount->GetInt(), 8);
  EXPECT_EQ(form->Rows[0]->LItem->text().toStdString(), "Aroma 10 kg");
  EXPECT_EQ(Ranges(*form), (Ranges_t{{1, 12}, {13, 20}, {21, 25}}));
  EXPECT_EQ(form->EBoxes->GetInt(), 25);
  EXPECT_EQ(form->ELast->GetInt(), 25);

  form->Rows[1]->ECount->setText("10");
  EXPECT_EQ(Ranges(*form), (Ranges_t{{1, 12}, {13, 22}, {23, 27}}));
  EXPECT_EQ(form->EBoxes->GetInt(), 27);
  form->Rows[1]->ECount->setText("8");
  EXPECT_EQ(form->EBoxes->GetInt(), 25);

  // An order that cannot be read adds no row.
  EXPECT_FALSE(form->AddOrder(9999));
  EXPECT_EQ(form->Rows.size(), 3u);
  delete form;
}

TEST_F(LabelPrintOrder, BoxesThirteenToFifteenPrintThreeLabelsOfTwentyFive) {
  auto* form = FormWithThreeOrders();
  form->Tabs->setCurrentWidget(form->TabMerkeKolli);
  form->EFirst->setText("13");
  form->ELast->setText("15");
  ASSERT_TRUE(ClickButton(form, "BtnPrintBoxes"));
  ASSERT_EQ(jobs_.size(), 1u);
  EXPECT_EQ(jobs_[0].Copies, 3);
  EXPECT_EQ(jobs_[0].FirstNumber, 13);
  EXPECT_EQ(jobs_[0].Total, 25);
  const auto pages = Pages(jobs_[0].Pdf);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(Has(pages[0], "Kolli 13 / 25")) << pages[0];
  EXPECT_TRUE(Has(pages[1], "Kolli 14 / 25")) << pages[1];
  EXPECT_TRUE(Has(pages[2], "Kolli 15 / 25")) << pages[2];
  delete form;
}

TEST_F(LabelPrintOrder, ARowPrintsFromTheDialogsStartAndPrintAllPrintsEveryRow) {
  auto* form = FormWithThreeOrders();
  testsupport::WhenModal<TDlgEtikettPrintSomeLables>([](TDlgEtikettPrintSomeLables* d) {
    // The dialog starts at the row's range.
    EXPECT_EQ(d->EStartNr->GetInt(), 13);
    EXPECT_EQ(d->EAnt->GetInt(), 8);
    d->EStartNr->setText("19");
    d->EAnt->setText("2");
    d->BtnOK->click();
  });
  form->Rows[1]->BtnPrint->click();
  ASSERT_EQ(jobs_.size(), 1u);
  EXPECT_EQ(jobs_[0].FirstNumber, 19);
  EXPECT_EQ(jobs_[0].Copies, 2);
  EXPECT_EQ(jobs_[0].Total, 25);
  auto pages = Pages(jobs_[0].Pdf);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(Has(pages[1], "Kolli 20 / 25")) << pages[1];

  // Cancelling the dialog prints nothing.
  testsupport::WhenModal<TDlgEtikettPrintSomeLables>(
      [](TDlgEtikettPrintSomeLables* d) { d->BtnCancel->click(); });
  form->Rows[0]->BtnPrint->click();
  EXPECT_EQ(jobs_.size(), 1u);

  jobs_.clear();
  ASSERT_TRUE(ClickButton(form, "BtnPrintAll"));
  ASSERT_EQ(jobs_.size(), 3u);
  EXPECT_EQ(jobs_[0].FirstNumber, 1);
  EXPECT_EQ(jobs_[0].Copies, 12);
  EXPECT_EQ(jobs_[1].FirstNumber, 13);
  EXPECT_EQ(jobs_[1].Copies, 8);
  EXPECT_EQ(jobs_[2].FirstNumber, 21);
  EXPECT_EQ(jobs_[2].Copies, 5);
  pages = Pages(jobs_[2].Pdf);
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_TRUE(Has(pages[4], "Kolli 25 / 25")) << pages[4];
  delete form;
}

TEST_F(LabelPrintOrder, FirstAndLastLabelPullEachOtherAndTheTabIsRemembered) {
  auto* form = FormWithThreeOrders();
  form->Tabs->setCurrentWidget(form->TabMerkeKolli);
  form->EFirst->setText("30");
  EXPECT_EQ(form->ELast->GetInt(), 30);
  form->ELast->setText("4");
  EXPECT_EQ(form->EFirst->GetInt(), 4);
  form->EBoxes->setText("2");
  EXPECT_EQ(form->ELast->GetInt(), 2);
  EXPECT_EQ(form->EFirst->GetInt(), 2);
  delete form;

  auto* again = new TPrintEtiketterFromBestilling(nullptr);
  EXPECT_EQ(again->Tabs->currentWidget(), again->TabMerkeKolli);
  // The layout chosen before is chosen again.
  EXPECT_GT(again->DBLookupEtikett->SelectedFp(), 0);
  delete again;
}

// The order form's "IFCO lapp" reaches this screen through the hook the
// label module sets when it registers.
TEST_F(LabelPrintOrder, TheOrderFormsHookOpensTheLabelFormWithTheOrdersRow) {
  RegisterLabels();
  const std::int32_t fp = AddOrder(6, "Aroma 10 kg");
  auto* form = dynamic_cast<TPrintEtiketterFromBestilling*>(OrderLabelForm()(nullptr, fp));
  OrderLabelForm().Reset();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->Rows.size(), 1u);
  EXPECT_EQ(form->Rows[0]->OrderFp, fp);
  EXPECT_EQ(form->Rows[0]->LItem->text().toStdString(), "Aroma 10 kg");
  EXPECT_EQ(form->Rows[0]->ECount->GetInt(), 6);
  delete form;
}
