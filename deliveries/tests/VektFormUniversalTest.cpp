// The universal weighing forms driven as a scale drives them: readings fed
// one by one (the clock fixed by the test, no sleeping), the buttons
// clicked, the list and the events read back. Also the sorting-machine
// variant, the tare form, the class-weight dialog and the screens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QProgressBar>
#include <QTest>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "deliveries/scale/ScaleFormScreens.h"
#include "deliveries/tests/ScaleFormTestSupport.h"
#include "deliveries/scale/SorteringVelgVektInput.h"
#include "deliveries/scale/VektFormUniversal.h"
#include "deliveries/scale/VektFormUniversalSorteringsmaskin.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "products/ProductScreens.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace universal_scale_forms_test {

// One OnWeighingAdded report: the crate number and its net weight. A replaced line is reported
// this way too, under its old number.
struct Added {
  std::int32_t Number;
  double Kg;
};
// One OnWeighingDeleted report. TotalKg and Count describe what is left in the list after this
// line has gone, and Last marks the final line of one delete action.
struct Deleted {
  std::int32_t Number;
  bool Last;
  double TotalKg;
  std::int32_t Count;
};

// Reads the weight from the text the field shows, so the checks see it with the decimals on
// display.
double Kg(const TMyEdit* Edit) {
  double v = 0;
  ParseFloatText(Edit->GetStr(), v);
  return v;
}

QColor TextColour(const QWidget* W) { return W->palette().color(QPalette::Text); }
QColor ButtonTextColour(const QWidget* W) { return W->palette().color(QPalette::ButtonText); }

// Drives the forms without a server or a serial port: tests call NewWeight themselves and the
// events land in the vectors below. Each test gets a new fixture, but forms opened in the same
// test share those vectors.
class UniversalForms : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    // The expected texts, such as \"Boxes\" and the delete question, are in this language.
    CurrentLan = 2;
    // 15 June 2026 08:30.
    SetClock([] { return EncodeDayNumber(15, 6, 2026) + 8.5 / 24; });
  }
  void TearDown() override {
    SetClock(nullptr);
    // These slots are global. Without the reset, a pallet tare or a store function set by one test
    // would still be there in the next, and the function could refer to a local variable that is
    // gone.
    WorkstationPalletTare().Reset();
    StoreWorkstationPalletTare().Reset();
  }

  // A form as the goods receipt keeps one: events recorded.
  template <class TForm>
  std::unique_ptr<TForm> Open() {
    auto form = std::make_unique<TForm>(nullptr);
    // The unique_ptr owns the form. If closing with OK or Avbryt also freed it, it would be
    // deleted twice.
    form->SetFreeOnClose(false);
    form->OnWeighingAdded = [this](TVektFormBase*, std::int32_t n, double kg) {
      added.push_back({n, kg});
    };
    form->OnWeighingDeleted = [this](TVektFormBase*, std::int32_t n, bool last, double total,
                                     std::int32_t count) {
      deleted.push_back({n, last, total, count});
    };
    form->OnWeighingDone = [this](TVektFormBase*, std::int32_t count, std::int32_t mode,
                                  double total) { done.emplace_back(count, mode, total); };
    return form;
  }
  // One crate: loaded (stable), then lifted.
  static void Crate(TVektFormUniversal& F, double Gross) {
    // Three readings make a full cycle: the stable one sets the gross, the unstable 0.02 counts as
    // the lift and registers the line, and the stable zero brings the form back to waiting.
    // Without the last one the next crate would start from the registered state.
    F.NewWeight(Gross, true);
    F.NewWeight(0.02, false);
    F.NewWeight(0.0, true);
  }
  static std::vector<std::int32_t> Numbers(const TVektFormUniversal& F) {
    std::vector<std::int32_t> n;
    for (std::int32_t i = 0; i < F.View1->LineCount(); ++i) n.push_back(F.LineNumber(i));
    return n;
  }

  testsupport::TempWorkFolder work_;
  std::vector<Added> added;
  std::vector<Deleted> deleted;
  std::vector<std::tuple<std::int32_t, std::int32_t, double>> done;
};

// ---------------------------------------------------------------------------
// The weighing cycle

TEST_F(UniversalForms, AStableLoadLiftedRegistersItsNetAndWaitsForTheNext) {
  auto f = Open<TVektFormUniversal>();
  f->SetTara(1.2);
  f->NewWeight(12.4, true);
  EXPECT_EQ(f->State(), TVektFormUniversal::sLoaded);
  EXPECT_EQ(TextColour(f->EBrutto), QColor(0, 128, 0));
  f->NewWeight(0.05, false);
  ASSERT_EQ(f->View1->LineCount(), 1);
  EXPECT_EQ(f->LineNumber(0), 1);
  // 12.4 gross less the tare of 1.2 gives 11.2.
  EXPECT_NEAR(f->LineKg(0), 11.2, 1e-9);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].Number, 1);
  EXPECT_NEAR(added[0].Kg, 11.2, 1e-9);
  EXPECT_EQ(f->State(), TVektFormUniversal::sRegistered);
  EXPECT_NEAR(f->TareSum(), 1.2, 1e-9);
  EXPECT_DOUBLE_EQ(f->FirstWeighingTime(), NowDateTime());
  // Emptied: waiting for the next load, which gets number 2.
  f->NewWeight(0.0, true);
  EXPECT_EQ(f->State(), TVektFormUniversal::sWaitLoad);
  Crate(*f, 20.2);
  EXPECT_EQ(Numbers(*f), (std::vector<std::int32_t>{1, 2}));
  // GrossWeight gives the sum of the registered nets here: 11.2 + (20.2 - 1.2) = 30.2, not the
  // 32.6 that stood on the scale.
  EXPECT_NEAR(f->GrossWeight(), 11.2 + 19.0, 1e-9);
  EXPECT_TRUE(f->HasWeight());
  // The total with the decimals the gross shows (three near 0 kg).
  EXPECT_EQ(f->LTot->text().toStdString(), FloatText(3, 30.2) + " kg");
}

TEST_F(UniversalForms, TheGrossIsTheLastStableLoadNeverAStableReadingAfterTheLift) {
  auto f = Open<TVektFormUniversal>();
  f->SetTara(1.0);
  // Three different loads show which reading counts: 12.0 would give 11.0 net and the unstable
  // 12.6 would give 11.6. Only the last stable load, 12.4, gives the expected 11.4. The stable 0.1
  // must end the cycle without becoming the gross.
  f->NewWeight(12.0, true);
  f->NewWeight(12.6, false);  // settling
  f->NewWeight(12.4, true);   // settled: the gross
  f->NewWeight(0.1, true);    // lifted, and the scale reports it stable
  ASSERT_EQ(added.size(), 1u);
  EXPECT_NEAR(added[0].Kg, 11.4, 1e-9);
}

TEST_F(UniversalForms, AnUnstableLoadAboveTheLimitKeepsWaitingInRed) {
  auto f = Open<TVektFormUniversal>();
  f->NewWeight(15.0, false);
  EXPECT_EQ(f->State(), TVektFormUniversal::sWaitLoad);
  EXPECT_EQ(TextColour(f->EBrutto), QColor(Qt::red));
  EXPECT_NEAR(Kg(f->EBrutto), 15.0, 1e-9);
  // Stable but not above the weight limit: still waiting.
  f->NewWeight(0.9, true);
  EXPECT_EQ(f->State(), TVektFormUniversal::sWaitLoad);
  // The scale is empty again without any load having been accepted, so the lift has nothing to
  // register.
  f->NewWeight(0.0, false);
  EXPECT_EQ(f->View1->LineCount(), 0);
  EXPECT_TRUE(added.empty());
}

TEST_F(UniversalForms, DecimalsFollowTheReading) {
  auto f = Open<TVektFormUniversal>();
  // The values sit on both sides of each step: three decimals below 10 kg, two from 10, one from
  // 100 and none from 1000. The final 0.2 shows that the decimals come back when the weight falls.
  const std::vector<std::pair<double, int>> cases = {
      {9.5, 3}, {10.0, 2}, {99.9, 2}, {100.0, 1}, {999.0, 1}, {1000.0, 0}, {0.2, 3}};
  for (const auto& [weight, decimals] : cases) {
    f->NewWeight(weight, false);
    EXPECT_EQ(f->EBrutto->Decimals(), decimals) << weight;
    EXPECT_EQ(f->EBrutto->GetStr(), FloatText(decimals, weight)) << weight;
  }
  // The tare and the net follow the gross.
  EXPECT_EQ(f->ETara->Decimals(), 3);
  EXPECT_EQ(f->EVekt->Decimals(), 3);
}

TEST_F(UniversalForms, TareWeighingKeepsTheGrossAndWeighsTheTareAfterTheLift) {
  auto f = Open<TVektFormUniversal>();
  // With this box ticked the lift no longer registers the crate. The gross is kept in the sTare
  // state until a stable tare has been read, and only then is the line added.
  f->CTara->setChecked(true);
  f->NewWeight(12.4, true);
  f->NewWeight(0.05, false);  // lifted
  EXPECT_EQ(f->State(), TVektFormUniversal::sTare);
  EXPECT_TRUE(added.empty());
  // Stable but practically empty, so it must not be taken as a tare; otherwise the crate would be
  // registered with 0.05 kg of tare.
  f->NewWeight(0.05, true);   // empty scale: no tare yet
  f->NewWeight(1.5, false);   // the empty crate, settling
  EXPECT_EQ(TextColour(f->ETara), QColor(Qt::red));
  EXPECT_TRUE(added.empty());
  f->NewWeight(1.5, true);    // the tare
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].Number, 1);
  // The kept gross less the weighed tare: 12.4 - 1.5 = 10.9.
  EXPECT_NEAR(added[0].Kg, 10.9, 1e-9);
  EXPECT_NEAR(Kg(f->ETara), 1.5, 1e-9);
  EXPECT_EQ(TextColour(f->ETara), QColor(0, 128, 0));
  EXPECT_NEAR(f->TareSum(), 1.5, 1e-9);
  EXPECT_EQ(f->State(), TVektFormUniversal::sRegistered);
  f->NewWeight(0.0, true);
  EXPECT_EQ(f->State(), TVektFormUniversal::sWaitLoad);
  // The first empty reading only changes the state; the tare's colour is checked after one more
  // reading in the waiting state.
  f->NewWeight(0.0, true);
  EXPECT_EQ(TextColour(f->ETara), QColor(Qt::black));
}

TEST_F(UniversalForms, ManualModeIgnoresReadingsAndNewRegistersGrossMinusTare) {
  auto f = Open<TVektFormUniversal>();
  f->show();
  testsupport::Settle();
  f->RManuell->click();
  EXPECT_TRUE(f->BtnNy->isEnabled());
  // Typed gross. The two readings that follow would register 30.0 - 2.5 = 27.5 kg in automatic
  // mode; here they change neither the field nor the state, and the button registers 20 - 2.5 =
  // 17.5.
  f->EBrutto->SetStr("20");
  f->SetTara(2.5);
  f->NewWeight(30.0, true);
  f->NewWeight(0.0, false);
  EXPECT_NEAR(Kg(f->EBrutto), 20.0, 1e-9);
  EXPECT_EQ(f->State(), TVektFormUniversal::sWaitLoad);
  EXPECT_TRUE(added.empty());
  QTest::mouseClick(f->BtnNy, Qt::LeftButton);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_NEAR(added[0].Kg, 17.5, 1e-9);
  f->RAuto->click();
  EXPECT_FALSE(f->BtnNy->isEnabled());
}

// ---------------------------------------------------------------------------
// The list

TEST_F(UniversalForms, ADeletedNumberIsTakenByTheNextWeighing) {
  auto f = Open<TVektFormUniversal>();
  f->show();
  for (double g : {11.0, 12.0, 13.0}) Crate(*f, g);
  ASSERT_EQ(Numbers(*f), (std::vector<std::int32_t>{1, 2, 3}));
  scaletest::ClickWeighingLine(*f->View1, 1);
  ASSERT_EQ(f->View1->SelectedCount(), 1);
  EXPECT_TRUE(f->BtnDelete->isEnabled());
  EXPECT_TRUE(f->LErstatt->isEnabled());
  // While the question is open every line is still there; "No" keeps them
  // and the line stays marked.
  std::vector<std::int32_t> whileAsked;
  // Must be set up before the click, which does not return until the question is answered. Reading
  // the list from inside shows that no line is removed ahead of the answer.
  testsupport::WhenModal<TMessageForm>([&](TMessageForm* Question) {
    whileAsked = Numbers(*f);
    Question->Button(mrNo)->click();
  });
  QTest::mouseClick(f->BtnDelete, Qt::LeftButton);
  EXPECT_EQ(whileAsked, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(Numbers(*f), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_TRUE(f->View1->IsSelected(1));
  EXPECT_TRUE(deleted.empty());
  std::string question;
  testsupport::AnswerMessage(mrYes, &question);
  QTest::mouseClick(f->BtnDelete, Qt::LeftButton);
  EXPECT_NE(question.find("Delete 1 weightings"), std::string::npos) << question;
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].Number, 2);
  EXPECT_TRUE(deleted[0].Last);
  // The total and the count already leave out the deleted 12 kg crate.
  EXPECT_NEAR(deleted[0].TotalKg, 11.0 + 13.0, 1e-9);
  EXPECT_EQ(deleted[0].Count, 2);
  Crate(*f, 14.0);
  // The lowest free number is used: 2 fills the gap, and with 1 to 3 taken the next crate gets 4.
  EXPECT_EQ(added.back().Number, 2);
  Crate(*f, 15.0);
  EXPECT_EQ(added.back().Number, 4);
}

TEST_F(UniversalForms, DeletingSeveralReportsEachAndMarksTheLast) {
  auto f = Open<TVektFormUniversal>();
  f->show();
  for (double g : {11.0, 12.0, 13.0, 14.0}) Crate(*f, g);
  scaletest::ClickWeighingLine(*f->View1, 0);
  // The control key adds the third line to the selection, so crates 1 and 3 are marked and crate 2
  // between them is not.
  scaletest::ClickWeighingLine(*f->View1, 2, Qt::ControlModifier);
  ASSERT_EQ(f->View1->SelectedCount(), 2);
  testsupport::AnswerMessage(mrYes);
  f->BtnDelete->click();
  ASSERT_EQ(deleted.size(), 2u);
  EXPECT_EQ(deleted[0].Number, 1);
  EXPECT_FALSE(deleted[0].Last);
  // Each event counts the lines left at that point: three of four after crate 1, then two after
  // crate 3.
  EXPECT_EQ(deleted[0].Count, 3);
  EXPECT_EQ(deleted[1].Number, 3);
  EXPECT_TRUE(deleted[1].Last);
  EXPECT_EQ(deleted[1].Count, 2);
  EXPECT_NEAR(deleted[1].TotalKg, 12.0 + 14.0, 1e-9);
  // Both 1 and 3 are free now, and the lower one comes first.
  EXPECT_EQ(f->NextWeighingNumber(), 1);
  // Nothing selected: nothing asked, nothing deleted.
  f->View1->UnselectAll();
  EXPECT_FALSE(f->BtnDelete->isEnabled());
  QTest::mouseClick(f->BtnDelete, Qt::LeftButton);
  EXPECT_EQ(deleted.size(), 2u);
}

// The scale goes on reading while the delete question is open: a crate
// weighed meanwhile takes the mark, yet "Yes" deletes the line asked about.
TEST_F(UniversalForms, ACrateWeighedWhileTheDeleteQuestionIsOpenIsKept) {
  auto f = Open<TVektFormUniversal>();
  f->show();
  for (double g : {11.0, 12.0, 13.0}) Crate(*f, g);
  scaletest::ClickWeighingLine(*f->View1, 1);
  testsupport::WhenModal<TMessageForm>([&](TMessageForm* Question) {
    // A whole cycle runs inside the modal question. Number 2 is still in the list at that moment,
    // so the new crate gets 4 and not the number about to be freed.
    Crate(*f, 14.0);
    Question->Button(mrYes)->click();
  });
  QTest::mouseClick(f->BtnDelete, Qt::LeftButton);
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].Number, 2);
  EXPECT_EQ(Numbers(*f), (std::vector<std::int32_t>{1, 3, 4}));
  EXPECT_NEAR(f->TotalKg(), 11.0 + 13.0 + 14.0, 1e-9);
}

TEST_F(UniversalForms, TheTenthOfTenExpectedTurnsNewRedAndFocusesOk) {
  auto f = Open<TVektFormUniversal>();
  f->ExpectedCount = 10;
  f->show();
  // The focus check further down needs the form to be the active window.
  QApplication::setActiveWindow(f.get());
  testsupport::Settle();
  ASSERT_TRUE(f->ProgressBar1->isVisible());
  // Nine crates, 11 to 19 kg, one short of the expected ten: the button's text must still be green
  // and OK not yet bold.
  for (int i = 0; i < 9; ++i) Crate(*f, 11.0 + i);
  EXPECT_EQ(ButtonTextColour(f->BtnNy), QColor(0, 128, 0));
  EXPECT_FALSE(f->BtnOK->font().bold());
  EXPECT_EQ(f->LAnt->text().toStdString(), "9/10 Boxes");
  EXPECT_EQ(f->ProgressBar1->value(), 9);
  Crate(*f, 20.0);
  EXPECT_EQ(ButtonTextColour(f->BtnNy), QColor(Qt::red));
  EXPECT_TRUE(f->BtnOK->font().bold());
  EXPECT_EQ(f->BtnOK->font().pointSize(), 12);
  EXPECT_EQ(f->focusWidget(), f->BtnOK);
  EXPECT_EQ(f->LAnt->text().toStdString(), "10/10 Boxes");
  EXPECT_FALSE(f->LFull->isVisible());
  // One more than expected is not counted: the count stays at 10 of 10, OK
  // stays bold, and the form says why.
  Crate(*f, 21.0);
  EXPECT_EQ(f->View1->LineCount(), 10);
  // The refused crate is not reported either, so an owner storing each report never gets an
  // eleventh.
  EXPECT_EQ(added.size(), 10u);
  EXPECT_EQ(f->LAnt->text().toStdString(), "10/10 Boxes");
  EXPECT_EQ(f->ProgressBar1->value(), 10);
  EXPECT_TRUE(f->BtnOK->font().bold());
  ASSERT_TRUE(f->LFull->isVisible());
  EXPECT_EQ(f->LFull->text().toStdString(), "All 10 boxes are weighed, this one is not registered: press OK");
  // The next crate after it is refused too; OK reports the ten.
  Crate(*f, 22.0);
  EXPECT_EQ(f->View1->LineCount(), 10);
  QTest::mouseClick(f->BtnOK, Qt::LeftButton);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(std::get<0>(done[0]), 10);
}

TEST_F(UniversalForms, ReplaceKeepsTheNumberAndReportsTheNewWeight) {
  auto f = Open<TVektFormUniversal>();
  f->show();
  for (double g : {11.0, 12.0}) Crate(*f, g);
  scaletest::ClickWeighingLine(*f->View1, 0);
  f->EBrutto->SetStr("16");
  f->SetTara(1.25);
  EXPECT_NEAR(Kg(f->EVekt), 14.75, 1e-9);
  f->LErstatt->click();
  EXPECT_EQ(Numbers(*f), (std::vector<std::int32_t>{1, 2}));
  EXPECT_NEAR(f->LineKg(0), 14.75, 1e-9);
  EXPECT_NEAR(added.back().Kg, 14.75, 1e-9);
  // The replacement comes through OnWeighingAdded under the same number, so an owner must accept a
  // number it has had before and take the new weight. The line count stays at two and only the
  // total changes.
  EXPECT_EQ(added.back().Number, 1);
  EXPECT_NEAR(f->TotalKg(), 14.75 + 12.0, 1e-9);
  // Two selected: Replace is off.
  scaletest::ClickWeighingLine(*f->View1, 1, Qt::ShiftModifier);
  ASSERT_EQ(f->View1->SelectedCount(), 2);
  EXPECT_FALSE(f->LErstatt->isEnabled());
}

TEST_F(UniversalForms, OkReportsCountAndTotalAvbrytReportsNothing) {
  auto f = Open<TVektFormUniversal>();
  for (double g : {11.0, 13.5}) Crate(*f, g);
  f->BtnOK->click();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(std::get<0>(done[0]), 2);
  // OK reports mode 0 from this form, once, with the count and the sum 11.0 + 13.5.
  EXPECT_EQ(std::get<1>(done[0]), 0);
  EXPECT_NEAR(std::get<2>(done[0]), 24.5, 1e-9);
  EXPECT_TRUE(f->LeftWithOk());

  // The second form writes to the same vectors, so the unchanged size of done shows that Avbryt
  // sent no report.
  auto g = Open<TVektFormUniversal>();
  Crate(*g, 11.0);
  g->BtnClose->click();
  EXPECT_EQ(done.size(), 1u);
  EXPECT_TRUE(g->LeftWithCancel());
}

TEST_F(UniversalForms, PrefillAddsEqualLinesNumberedFromOne) {
  auto f = Open<TVektFormUniversal>();
  // The total is shared equally: 50.0 / 4 = 12.5 kg a line.
  f->PrefillWeighings(4, 50.0);
  EXPECT_EQ(Numbers(*f), (std::vector<std::int32_t>{1, 2, 3, 4}));
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_NEAR(f->LineKg(i), 12.5, 1e-9);
  EXPECT_NEAR(f->TotalKg(), 50.0, 1e-9);
  // No crates or no weight adds nothing, which also keeps the division away from a count of zero.
  f->PrefillWeighings(0, 50.0);
  f->PrefillWeighings(3, 0.0);
  EXPECT_EQ(f->View1->LineCount(), 4);
  // Prefilled lines are not reported as weighings, so an owner does not store them as crates.
  EXPECT_TRUE(added.empty());
}

TEST_F(UniversalForms, AnOwnerThatClosesFirstIsNeverCalledAgain) {
  auto f = Open<TVektFormUniversal>();
  int calls = 0;
  {
    // The owner lives only inside this block while the form goes on. The callback holds a plain
    // pointer to it, so a call after the block would reach a destroyed object.
    auto owner = std::make_unique<QObject>();
    QObject* o = owner.get();
    f->OnWeighingAdded = [&calls, o](TVektFormBase*, std::int32_t, double) {
      ASSERT_NE(o->objectName(), "gone");
      ++calls;
    };
    f->WatchOwner(o);
    Crate(*f, 12.0);
    EXPECT_EQ(calls, 1);
  }
  // Destroying the watched owner empties all three events. The form checks for an empty event
  // before calling, so the next crate and OK still work, with the second line added and the call
  // count left at one.
  EXPECT_FALSE(f->OnWeighingAdded);
  EXPECT_FALSE(f->OnWeighingDone);
  EXPECT_FALSE(f->OnWeighingDeleted);
  Crate(*f, 13.0);  // nobody to tell; the form goes on
  f->BtnOK->click();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(f->View1->LineCount(), 2);
}

// ---------------------------------------------------------------------------
// Into a sorting machine

TEST_F(UniversalForms, ThreeCratesPerWeighingShareTheNetAfterTheirTare) {
  auto f = Open<TVektFormUniversalSorteringsmaskin>();
  f->ETara1Box->SetStr("1.5");
  f->SetCratesPerWeighing(3);
  // The form's tare is that of the whole load, 3 * 1.5 = 4.5, while ETara1Box keeps the tare of
  // one crate.
  EXPECT_NEAR(Kg(f->ETara), 4.5, 1e-9);
  EXPECT_FALSE(f->ETara1Box->isHidden());
  EXPECT_NEAR(f->WeightLimit, 3.0, 1e-9);
  EXPECT_NEAR(f->ZeroLimit, 0.45, 1e-9);
  f->NewWeight(60.0, true);
  // Below the zero limit of 0.45 just checked, so it counts as lifted. The net is shared: (60.0 -
  // 4.5) / 3 = 18.5 for each crate.
  f->NewWeight(0.1, false);
  ASSERT_EQ(f->View1->LineCount(), 3);
  const std::string now = DateTimeText(false, NowDateTime());
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f->LineNumber(i), i + 1);
    EXPECT_NEAR(f->LineKg(i), 18.5, 1e-9);
    EXPECT_EQ(f->View1->Cell(i, 2), now);
  }
  // One event per crate and not per weighing, numbered in the order of the lines.
  ASSERT_EQ(added.size(), 3u);
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(added[i].Number, i + 1);
    EXPECT_NEAR(added[i].Kg, 18.5, 1e-9);
  }
}

TEST_F(UniversalForms, CratesPerWeighingTypedOutOfRangeAreBroughtIn) {
  // Zero, negative and empty input become 1. 9999 is accepted as typed, but 12000 falls back to
  // 100 and not to 9999.
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"0", 1}, {"-4", 1}, {"12000", 100}, {"9999", 9999}, {"7", 7}, {"", 1}};
  for (const auto& [typed, applied] : cases) {
    auto f = Open<TVektFormUniversalSorteringsmaskin>();
    f->show();
    QApplication::setActiveWindow(f.get());
    testsupport::Settle();
    f->EAntPrVeging->setFocus();
    f->EAntPrVeging->selectAll();
    if (typed.empty())
      QTest::keyClick(f->EAntPrVeging, Qt::Key_Delete);
    else
      QTest::keyClicks(f->EAntPrVeging, QString::fromStdString(typed));
    // Moving the focus away ends the typing; by then both the value in use and the text in the
    // field must be the corrected number.
    f->EBrutto->setFocus();
    testsupport::Settle();
    EXPECT_EQ(f->CratesPerWeighing(), applied) << typed;
    EXPECT_EQ(f->EAntPrVeging->GetStr(), IntText(applied)) << typed;
  }
}

TEST_F(UniversalForms, AReadingAboveEighteenCratesSwitchesToWholePallets) {
  // Written before the form is opened, so that the form finds the pallet tare of 24 kg when it
  // fills its field.
  work_.write("CONFIG/LocalConfig.cfg", "VegeMetode=1\r\nPalleTara=24\r\n");
  auto f = Open<TVektFormUniversalSorteringsmaskin>();
  EXPECT_NEAR(Kg(f->ETaraPalle), 24.0, 1e-9);
  f->ExpectedCount = 50;
  f->CratesPerPallet = 20;
  f->SetTaraAndLimits(20, 1.5);
  EXPECT_NEAR(f->WeightLimit, 0.2, 1e-9);
  EXPECT_NEAR(f->TareLimit, 1.2, 1e-9);
  // The switch lies at 18 * 20 = 360 kg, so 359 leaves single crates in use and 361 changes over.
  // An unstable reading is enough.
  f->NewWeight(359.0, false);
  EXPECT_FALSE(f->WholePallets());
  f->NewWeight(361.0, false);
  EXPECT_TRUE(f->WholePallets());
  EXPECT_FALSE(f->ETaraPalle->isHidden());
  EXPECT_EQ(f->CratesPerWeighing(), 20);
  // The pallet counts once and the crates each: 24 + 20 * 1.5 = 54 kg.
  EXPECT_NEAR(Kg(f->ETara), 24.0 + 20 * 1.5, 1e-9);
  EXPECT_TRUE(f->BtnNy->isEnabled());
  // Two pallets weighed; ten crates remain, fewer than a pallet holds.
  for (int i = 0; i < 2; ++i) {
    // 454 - 54 = 400 kg net, shared by 20 crates as 20 kg each.
    f->NewWeight(454.0, true);
    f->NewWeight(0.0, false);
    f->NewWeight(0.0, true);
  }
  EXPECT_EQ(f->View1->LineCount(), 40);
  EXPECT_NEAR(f->LineKg(0), 20.0, 1e-9);
  // Two pallets have taken 40 of the 50 expected crates, so the next weighing covers the remaining
  // 10 and its tare drops to 24 + 15 = 39 kg.
  EXPECT_EQ(f->CratesPerWeighing(), 10);
  EXPECT_NEAR(Kg(f->ETara), 24.0 + 10 * 1.5, 1e-9);
}

TEST_F(UniversalForms, AChangedPalletTareIsWrittenBackOnOk) {
  work_.write("CONFIG/LocalConfig.cfg", "VegeMetode=1\r\nPalleTara=30\r\n");
  {
    auto f = Open<TVektFormUniversalSorteringsmaskin>();
    f->ETaraPalle->SetStr("30.05");  // within 0.1 kg: left alone
    f->BtnOK->click();
  }
  EXPECT_NE(work_.read("CONFIG/LocalConfig.cfg").find("PalleTara=30\r\n"), std::string::npos);
  auto f = Open<TVektFormUniversalSorteringsmaskin>();
  f->CVegPaller->show();
  f->CVegPaller->click();
  f->show();
  QApplication::setActiveWindow(f.get());
  testsupport::Settle();
  f->ETaraPalle->setFocus();
  f->ETaraPalle->selectAll();
  QTest::keyClicks(f->ETaraPalle, "27");
  // One crate per weighing with no tare of its own, so the pallet's 27 kg is the whole tare.
  EXPECT_NEAR(Kg(f->ETara), 27.0 + 1 * 0.0, 1e-9);
  f->BtnOK->click();
  // The first pair of brackets fetches the slot and the second calls it, which gives the tare now
  // in force.
  EXPECT_NEAR(WorkstationPalletTare()(), 27.0, 1e-9);
  // The program's own setting is what the slot stores into.
  double stored = 0;
  // With a store function in place, OK hands it the new tare. 31 differs from the 27 kg in force
  // by far more than 0.1, so it counts as changed.
  StoreWorkstationPalletTare().Set([&stored](double Kg) {
    stored = Kg;
    return true;
  });
  auto g = Open<TVektFormUniversalSorteringsmaskin>();
  g->ETaraPalle->SetStr("31");
  g->BtnOK->click();
  EXPECT_NEAR(stored, 31.0, 1e-9);
}

TEST_F(UniversalForms, TheChosenMachineIsTheFormsSortingMachine) {
  auto f = Open<TVektFormUniversalSorteringsmaskin>();
  // Filled beforehand, so an empty result proves that the form wrote it even with no machine
  // chosen.
  std::string code = "x";
  f->GetSortingMachine(code);
  EXPECT_EQ(code, "");
  // Chosen from the lookup's list.
  testsupport::ChooseCode(f->FKSorteringsMaskin, "LINJE2");
  f->GetSortingMachine(code);
  EXPECT_EQ(code, "LINJE2");
}

// ---------------------------------------------------------------------------
// The tare form and the class-weight dialog

TEST_F(UniversalForms, TheTareFormsNetIsGrossMinusTareWhereverReadingsGo) {
  TVektFormUniversalTara f(nullptr);
  // The form is a local variable here, so closing must not delete it.
  f.SetFreeOnClose(false);
  f.show();
  QApplication::setActiveWindow(&f);
  testsupport::Settle();
  f.ETara->SetStr("2.5");
  // Readings go to the gross until the tare is clicked: 15.25 - 2.5 = 12.75.
  f.NewWeight(15.25, true);
  EXPECT_NEAR(Kg(f.EBrutto), 15.25, 1e-9);
  EXPECT_NEAR(f.GetNet(), 12.75, 1e-9);
  // A click into the tare sends the readings there, one into the gross back.
  QTest::mouseClick(f.ETara, Qt::LeftButton);
  ASSERT_TRUE(f.ETara->hasFocus());
  f.NewWeight(3.0, true);
  EXPECT_NEAR(Kg(f.ETara), 3.0, 1e-9);
  EXPECT_NEAR(Kg(f.EBrutto), 15.25, 1e-9);
  // The reading replaced the tare and left the gross alone: 15.25 - 3.0. After the click back,
  // 20.0 - 3.0 gives 17.0.
  EXPECT_NEAR(f.GetNet(), 12.25, 1e-9);
  QTest::mouseClick(f.EBrutto, Qt::LeftButton);
  ASSERT_TRUE(f.EBrutto->hasFocus());
  f.NewWeight(20.0, true);
  EXPECT_NEAR(f.GetNet(), 17.0, 1e-9);
  // The net is a result only; it must not be possible to type into it.
  EXPECT_TRUE(f.EVekt->isReadOnly() || !f.EVekt->isEnabled());
}

TEST_F(UniversalForms, TheClassWeightDialogShowsAndGivesBackItsChoice) {
  CurrentLan = 1;
  // The 3 is the class being weighed, followed by the three scales and the two other classes in
  // the order GetChoice returns them. Zero means the blank entry.
  TSorteringVelgVektInput d(nullptr, 3, 1, 4, 0, 5, 0);
  EXPECT_EQ(d.GetChoice(), (TClassWeightChoice{1, 4, 0, 5, 0}));
  EXPECT_EQ(d.CScaleA->count(), 7);
  EXPECT_EQ(d.CScaleB->currentText().toStdString(), "Vekt 4");
  // As class 3 is left out, the positions after it no longer match the class numbers. Classes have
  // to be found by their text, as is done for class 26 below, whereas a scale's position is its
  // number.
  EXPECT_EQ(d.CClassX->count(), 26);  // blank and 25 classes: not its own
  EXPECT_EQ(d.CClassX->findText("Klasse 3"), -1);
  EXPECT_EQ(d.CClassX->currentText().toStdString(), "Klasse 5");
  d.CScaleC->setCurrentIndex(6);
  d.CClassY->setCurrentIndex(d.CClassY->findText("Klasse 26"));
  d.CClassX->setCurrentIndex(0);
  EXPECT_EQ(d.GetChoice(), (TClassWeightChoice{1, 4, 6, 0, 26}));
  CurrentLan = 2;
}

// ---------------------------------------------------------------------------
// The production's batch weighing

TEST_F(UniversalForms, VeieWeighsTheBatchOnTheUniversalFormShownModally) {
  RegisterScaleFormScreens();
  QWidget owner;
  double net = -1, tare = -1;
  std::string file;
  testsupport::WhenModal<TVektFormUniversal>([&file](TVektFormUniversal* f) {
    file = f->SettingsFile();
    f->SetTara(1.5);
    Crate(*f, 21.5);
    Crate(*f, 23.5);
    f->BtnOK->click();
  });
  // Returns only after the modal form has closed, and gives true for OK. The net is 20.0 + 22.0 =
  // 42 and the tare 2 * 1.5 = 3, both summed over the crates.
  EXPECT_TRUE(BatchScale()(&owner, "CONFIG\\NoSuchScale.cfg", net, tare));
  EXPECT_EQ(file, "CONFIG\\NoSuchScale.cfg");
  EXPECT_NEAR(net, 42.0, 1e-9);
  EXPECT_NEAR(tare, 3.0, 1e-9);
  // Avbryt: nothing taken.
  net = tare = -1;
  testsupport::WhenModal<TVektFormUniversal>([](TVektFormUniversal* f) {
    Crate(*f, 21.5);
    f->BtnClose->click();
  });
  EXPECT_FALSE(BatchScale()(&owner, "", net, tare));
  EXPECT_EQ(net, -1);
  EXPECT_EQ(tare, -1);
  BatchScale().Reset();
}

// ---------------------------------------------------------------------------
// Screens

TEST_F(UniversalForms, TheScreenOpensTheVariantTheRowAsksFor) {
  RegisterScaleFormScreens();
  TScreenArgs a;
  a.Place = false;
  QWidget* plain = OpenScreen("TVektFormUniversal", nullptr, a);
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(dynamic_cast<TVektFormUniversal*>(plain), nullptr);
  // The sorting variant is also a TVektFormUniversal, so the check above alone would not show that
  // the plain form was opened.
  EXPECT_EQ(dynamic_cast<TVektFormUniversalSorteringsmaskin*>(plain), nullptr);
  // With no file named in the arguments, the form falls back to the common scale settings.
  EXPECT_EQ(dynamic_cast<TVektFormBase*>(plain)->SettingsFile(), "CONFIG\\ComPortVekt.CFG");
  // The SortingMachine option chooses the variant, and Text names the settings file.
  a.Options = {"ScreenPos", "SortingMachine"};
  a.Text = "CONFIG\\VektSortering.cfg";
  QWidget* sorting = OpenScreen("TVektFormUniversal", nullptr, a);
  ASSERT_NE(dynamic_cast<TVektFormUniversalSorteringsmaskin*>(sorting), nullptr);
  EXPECT_EQ(dynamic_cast<TVektFormBase*>(sorting)->SettingsFile(), "CONFIG\\VektSortering.cfg");
  // Both were opened without a parent and not closed, so the test has to delete them.
  delete plain;
  delete sorting;
}

}  // namespace universal_scale_forms_test
