// The grading line where growers number their deliveries in series of their
// own, against a real stand-in server: two growers have both delivered
// their delivery 1 and both are queued on one line. The queue names each
// delivery by its record number, so each grower's delivery is graded and
// saved as that grower's; a number typed into "Velg Parti" that two growers
// share asks which delivery is meant.

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "sorting/tests/GradingLineTestSupport.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/Pickers.h"
#include "ui/grid/MyView.h"
#include "sorting/queue/SorteringQueueGetLevNr.h"

namespace gradingtest {
namespace {

using testsupport::WhenModal;

class SorteringQueueGrowerSeries : public GradingLineSession {
 protected:
  void AfterBind() override {
    olaFp_ = StoreMember(2001, "Nordmann Ola");
    kariFp_ = StoreMember(2002, "Nordgard Kari");
    // Ola's delivery 1 is stored first, Kari's after it: a look-up by the
    // number alone finds Kari's.
    ola1_ = StoreDelivery(1, olaFp_, 2001, 10, 400);
    kari1_ = StoreDelivery(1, kariFp_, 2002, 8, 300);
  }

  std::string Text(QLineEdit* Field) const { return Field->text().toStdString(); }

  // Chooses the running batch with "Velg Parti": the number typed into its
  // dialog, OK, and in the pick list of the deliveries with that number the
  // one of record number Pick; the record numbers the pick list offered.
  std::vector<std::int32_t> ChooseByNumber(const std::string& Number, std::int32_t Pick) {
    std::vector<std::int32_t> offered;
    WhenModal<TSorteringGetLevNr>([Number](TSorteringGetLevNr* d) {
      testsupport::TypeOver(d->ELevNr, Number);
      d->BtnOK->click();
    });
    WhenModal<TdbSelectForm>([&offered, Pick](TdbSelectForm* d) {
      offered = testsupport::LineFps(*d->View);
      testsupport::ClickLine(*d->View, Pick);
      d->BtnSelect->click();
    });
    form_->BtnGetLevering->click();
    testsupport::Settle();
    return offered;
  }

  std::int32_t olaFp_ = 0, kariFp_ = 0;
  TLeveringRecord ola1_{}, kari1_{};
};

TEST_F(SorteringQueueGrowerSeries, EachQueuedDeliveryIsGradedAndSavedAsItsOwnGrowers) {
  Queue(ola1_);
  Queue(kari1_);
  MakeForm();
  // Queue → "Neste 2" → "Neste 1" → running, one step a tick.
  Ticks(3);
  ASSERT_TRUE(form_->LotRunning);
  EXPECT_EQ(form_->Running().Levering[0].LeveringFp, ola1_.Header.RecNo);
  EXPECT_EQ(form_->Running().MedlemFp, olaFp_);
  EXPECT_EQ(Text(form_->ELeveringNr), "1");
  EXPECT_EQ(Text(form_->EMedlem).rfind("2001 ", 0), 0u) << Text(form_->EMedlem);
  // Kari's delivery 1 waits in "Neste 1" as Kari's.
  EXPECT_EQ(Text(form_->ELeveringNr1), "1");
  EXPECT_EQ(Text(form_->EMedlem1).rfind("2002 ", 0), 0u) << Text(form_->EMedlem1);
  EXPECT_EQ(form_->EKassar1->GetInt(), 8);

  // The line grades 380 kg into an exit; the operator approves and saves
  // the batch.
  TypeExitKg(1, 380);
  Ticks(2);
  form_->CGodkjennt->click();
  ASSERT_TRUE(form_->BtnStartNextParti->isEnabled());
  form_->BtnStartNextParti->click();
  const std::vector<std::int32_t> saved = testsupport::LineFps(*form_->View1);
  ASSERT_FALSE(saved.empty());
  const auto sorting = Stored<TSorteringRecord>(sortings_, saved.front());
  EXPECT_EQ(sorting.Levering[0].LeveringFp, ola1_.Header.RecNo);
  EXPECT_EQ(sorting.Levering[0].LeveringNr, 1);
  EXPECT_EQ(sorting.MedlemFp, olaFp_);
  EXPECT_EQ(sorting.MedlemsNr, 2001);
  EXPECT_EQ(sorting.Godkjent, 1);
  EXPECT_NEAR(sorting.KgSortert, 380, 1e-6);

  // The next tick starts Kari's delivery as Kari's.
  form_->RunOneTick();
  EXPECT_EQ(form_->Running().Levering[0].LeveringFp, kari1_.Header.RecNo);
  EXPECT_EQ(form_->Running().MedlemFp, kariFp_);
  EXPECT_EQ(Text(form_->EMedlem).rfind("2002 ", 0), 0u) << Text(form_->EMedlem);
}

// "Godkjent" belongs to the batch it was ticked for: the next batch starts
// unticked and is saved unapproved unless the operator ticks it again.
TEST_F(SorteringQueueGrowerSeries, TheApprovalOfABatchDoesNotCarryIntoTheNext) {
  Queue(ola1_);
  Queue(kari1_);
  MakeForm();
  Ticks(3);
  ASSERT_TRUE(form_->LotRunning);
  TypeExitKg(1, 380);
  Ticks(2);
  form_->CGodkjennt->click();
  ASSERT_TRUE(form_->CGodkjennt->isChecked());
  ASSERT_TRUE(form_->BtnStartNextParti->isEnabled());
  form_->BtnStartNextParti->click();
  form_->RunOneTick();
  ASSERT_EQ(form_->Running().Levering[0].LeveringFp, kari1_.Header.RecNo);
  EXPECT_FALSE(form_->CGodkjennt->isChecked()) << "Kari's batch starts approved";

  TypeExitKg(1, 290);
  Ticks(2);
  ASSERT_TRUE(form_->BtnStartNextParti->isEnabled());
  form_->BtnStartNextParti->click();
  std::vector<TSorteringRecord> stored;
  for (const std::int32_t fp : testsupport::LineFps(*form_->View1))
    stored.push_back(Stored<TSorteringRecord>(sortings_, fp));
  ASSERT_EQ(stored.size(), 2u);
  for (const TSorteringRecord& s : stored)
    EXPECT_EQ(s.Godkjent, s.MedlemFp == olaFp_ ? 1 : 0) << s.MedlemsNr;
}

TEST_F(SorteringQueueGrowerSeries, ATypedNumberTwoGrowersShareOffersBoth) {
  MakeForm();
  for (const TLeveringRecord* pick : {&ola1_, &kari1_}) {
    SCOPED_TRACE(pick->MedlemNr);
    const std::vector<std::int32_t> offered = ChooseByNumber("1", pick->Header.RecNo);
    EXPECT_EQ(offered.size(), 2u);
    for (const std::int32_t fp : {ola1_.Header.RecNo, kari1_.Header.RecNo})
      EXPECT_NE(std::find(offered.begin(), offered.end(), fp), offered.end()) << fp;
    EXPECT_EQ(form_->Running().Levering[0].LeveringFp, pick->Header.RecNo);
    EXPECT_EQ(form_->Running().MedlemFp, pick->MedlemFp);
    EXPECT_EQ(Text(form_->EMedlem).rfind(std::to_string(pick->MedlemNr) + " ", 0), 0u)
        << Text(form_->EMedlem);
  }
  // A number one grower alone delivered is taken without asking.
  const TLeveringRecord ola2 = StoreDelivery(2, olaFp_, 2001, 5, 200);
  WhenModal<TSorteringGetLevNr>([](TSorteringGetLevNr* d) {
    testsupport::TypeOver(d->ELevNr, "2");
    d->BtnOK->click();
  });
  form_->BtnGetLevering->click();
  testsupport::Settle();
  EXPECT_EQ(form_->Running().Levering[0].LeveringFp, ola2.Header.RecNo);
  EXPECT_TRUE(testsupport::OpenWindows<TdbSelectForm>().empty());
}

}  // namespace
}  // namespace gradingtest
