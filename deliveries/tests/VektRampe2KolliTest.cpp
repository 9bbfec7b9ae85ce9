// The two-crate ramp scale against a real StandInServer: readings of a
// type 1 scale go through the form's line handling with the form's clock
// fixed by the test, so the stable seconds are exact. Covered: crate 1
// taken at more than 4 stable seconds, crate 2, crate 1 tipped (the net
// registered under the lowest free number), the ramp emptied, reversals
// that register nothing, the position nets, deletion with its question,
// OK, the delivery's earlier weighings, and the test run shown only to the
// service user.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "deliveries/scale/VektRampe2Kolli.h"
#include "deliveries/tests/ScaleFormTestSupport.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PtyPair.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

struct Added {
  std::int32_t Number;
  double Kg;
};
struct Deleted {
  std::int32_t Number;
  bool Last;
  double Total;
  std::int32_t Count;
};

class VektRampe : public scaletest::TScaleFormSession<TVektRampe2Kolli> {
 protected:
  TVektRampe2Kolli& Open(const TLeveringRecord& l) {
    delete form_.data();
    form_ = new TVektRampe2KolliSorteringsmaskin(nullptr, l);
    form_->SetClock([this] { return now_; });
    form_->OnWeighingAdded = [this](TVektFormBase*, std::int32_t n, double kg) {
      added_.push_back({n, kg});
    };
    form_->OnWeighingDeleted = [this](TVektFormBase*, std::int32_t n, bool last, double total,
                                      std::int32_t count) {
      deleted_.push_back({n, last, total, count});
    };
    form_->FeedLine(form_->BuildSimLine(true, 1, 0));  // the first line is taken for a fragment
    return *form_;
  }

  // Crate 1 of 420 kg on the ramp, weighed: state 3 after one more reading.
  void Crate1() {
    Settle(2, 1);
    Settle(420, 5);
    ASSERT_EQ(form_->State(), 2);
    ASSERT_DOUBLE_EQ(form_->W1(), 420);
  }

  std::vector<Added> added_;
  std::vector<Deleted> deleted_;
};

TEST_F(VektRampe, TwoCratesOneTippedRegistersTheFirstAndMovesTheSecondUp) {
  TVektRampe2Kolli& f = Open(StoreDelivery(501, 12, 4800));
  EXPECT_EQ(f.LLev->text().toStdString(), "12 boxes / 4800 kg estimated");
  Settle(2, 1);
  EXPECT_EQ(f.State(), 1);
  EXPECT_EQ(Status(), "Empty");

  // Crate 1: 4 stable seconds are not enough, 5 are.
  Settle(420, 4);
  EXPECT_EQ(f.State(), 1);
  EXPECT_EQ(Status(), "Box 1...");
  Hold(420, true, 1);
  EXPECT_EQ(f.State(), 2);
  EXPECT_DOUBLE_EQ(f.W1(), 420);
  Hold(420, true, 1);
  EXPECT_EQ(f.State(), 3);  // w > W2 + T with W2 = 0

  // Crate 2 pushed on.
  Settle(860, 5);
  EXPECT_EQ(f.State(), 4);
  EXPECT_DOUBLE_EQ(f.W2(), 440);
  Hold(860, true, 1);
  EXPECT_EQ(Status(), "Box1 and 2 ready");
  EXPECT_DOUBLE_EQ(f.EKgBrutto1->GetFloat(), 420);
  EXPECT_DOUBLE_EQ(f.EKgBrutto2->GetFloat(), 440);
  EXPECT_DOUBLE_EQ(f.EKgNetto2->GetFloat(), 390);

  // Crate 1 tipped: 4 stable seconds suffice when emptying.
  Settle(445, 3);
  EXPECT_EQ(f.State(), 5);
  EXPECT_TRUE(added_.empty());
  Hold(445, true, 1);
  ASSERT_EQ(added_.size(), 1u);
  EXPECT_EQ(added_[0].Number, 1);
  EXPECT_NEAR(added_[0].Kg, 370, 1e-9);
  EXPECT_EQ(f.State(), 2);
  EXPECT_DOUBLE_EQ(f.W1(), 440);
  EXPECT_DOUBLE_EQ(f.W2(), 0);
  ASSERT_EQ(f.View1->LineCount(), 1);
  EXPECT_EQ(f.View1->CellInt(0, 0), 1);
  EXPECT_EQ(f.View1->Cell(0, 1), "370.00");
  EXPECT_EQ(f.LAnt->text().toStdString(), "1 Boxes");
  EXPECT_EQ(f.LTot->text().toStdString(), "370.00 kg");
  EXPECT_EQ(f.LStatusNr->text().toStdString(), "5 -> 2");
}

TEST_F(VektRampe, OnlyCrateOneTippedReturnsToTheEmptyRamp) {
  TVektRampe2Kolli& f = Open(StoreDelivery(502, 2, 800));
  Crate1();
  Settle(5, 3);
  EXPECT_EQ(f.State(), 6);
  EXPECT_TRUE(added_.empty());
  Hold(5, true, 1);
  ASSERT_EQ(added_.size(), 1u);
  EXPECT_NEAR(added_[0].Kg, 370, 1e-9);
  EXPECT_EQ(f.State(), 1);
  EXPECT_DOUBLE_EQ(f.W1(), 0);
  EXPECT_EQ(added_.size(), 1u);
}

TEST_F(VektRampe, AGrossBelowTheTareShowsNetZeroButRegistersItsNegativeNet) {
  TVektRampe2Kolli& f = Open(StoreDelivery(503, 1, 40));
  Settle(20, 1);
  EXPECT_DOUBLE_EQ(f.EKgBrutto1->GetFloat(), 20);
  EXPECT_DOUBLE_EQ(f.EKgNetto1->GetFloat(), 0);
  Settle(40, 5);
  ASSERT_EQ(f.State(), 2);
  EXPECT_DOUBLE_EQ(f.EKgNetto1->GetFloat(), 0);
  Settle(0, 4);
  ASSERT_EQ(added_.size(), 1u);
  EXPECT_NEAR(added_[0].Kg, -10, 1e-9);
  EXPECT_EQ(f.View1->Cell(0, 1), "-10.00");
}

// A crate pushed on or taken off again moves the machine back without
// registering anything.
TEST_F(VektRampe, ReversalsRegisterNothing) {
  struct Case {
    const char* name;
    std::vector<double> readings;  // unstable readings after crate 1 (420 kg) is weighed
    int before;                    // the state after all readings but the last
    int after;                     // the state after the last
  };
  const std::vector<Case> cases = {
      {"3 -> 2", {600, 380}, 3, 2},
      {"5 -> 4", {600, 860, 860, 860, 860, 860, 860, 445, 860}, 5, 4},
      {"6 -> 2", {100, 420}, 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    added_.clear();
    TVektRampe2Kolli& f = Open(StoreDelivery(504, 2, 800));
    Crate1();
    for (std::size_t i = 0; i < c.readings.size(); ++i) {
      // 5 -> 4 needs crate 2 weighed: its 860 kg readings stand stable.
      const bool stable = std::string(c.name) == "5 -> 4" && c.readings[i] == 860 && i < 7;
      now_ += 1;
      f.FeedLine(f.BuildSimLine(stable, 1, c.readings[i]));
      if (i + 2 == c.readings.size()) EXPECT_EQ(f.State(), c.before);
    }
    EXPECT_EQ(f.State(), c.after);
    EXPECT_TRUE(added_.empty());
    EXPECT_EQ(f.View1->LineCount(), 0);
  }
}

TEST_F(VektRampe, DeletingAsksAndReportsEachLineAndNumbersReuseTheLowestFree) {
  TVektRampe2Kolli& f = Open(StoreDelivery(505, 3, 900));
  f.AddWeighing(300);
  f.AddWeighing(310.5);
  f.AddWeighing(320);
  ASSERT_EQ(f.View1->LineCount(), 3);

  // Nothing selected: nothing asked.
  f.View1->UnselectAll();
  f.BtnDelete->click();
  EXPECT_TRUE(ui_.Messages.empty());

  f.View1->AddToSelection(0);
  f.View1->AddToSelection(1);
  ui_.Answers.push_back(mrNo);
  f.BtnDelete->click();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Delete 2 weightings");
  EXPECT_EQ(f.View1->LineCount(), 3);
  EXPECT_TRUE(deleted_.empty());

  ui_.Answers.push_back(mrYes);
  f.BtnDelete->click();
  ASSERT_EQ(deleted_.size(), 2u);
  EXPECT_EQ(deleted_[0].Number, 1);
  EXPECT_FALSE(deleted_[0].Last);
  EXPECT_NEAR(deleted_[0].Total, 630.5, 1e-9);
  EXPECT_EQ(deleted_[0].Count, 2);
  EXPECT_EQ(deleted_[1].Number, 2);
  EXPECT_TRUE(deleted_[1].Last);
  EXPECT_NEAR(deleted_[1].Total, 320, 1e-9);
  EXPECT_EQ(deleted_[1].Count, 1);
  EXPECT_EQ(f.View1->LineCount(), 1);

  f.AddWeighing(330);
  EXPECT_EQ(added_.back().Number, 1);
  f.AddWeighing(340);
  EXPECT_EQ(added_.back().Number, 2);
  EXPECT_DOUBLE_EQ(f.GrossWeight(), 990);
  EXPECT_TRUE(f.HasWeight());
}

TEST_F(VektRampe, OkReportsCountAndTotalWithModeZero) {
  TVektRampe2Kolli& f = Open(StoreDelivery(506, 2, 600));
  std::vector<std::vector<double>> done;
  f.OnWeighingDone = [&](TVektFormBase*, std::int32_t count, std::int32_t mode, double total) {
    done.push_back({double(count), double(mode), total});
  };
  f.AddWeighing(250);
  f.AddWeighing(251.25);
  f.show();
  f.BtnOK->click();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0], (std::vector<double>{2, 0, 501.25}));
  EXPECT_TRUE(f.LeftWithOk());
}

TEST_F(VektRampe, TheDeliverysWeighedCratesAreLoadedAndReloaded) {
  const TLeveringRecord l = StoreDelivery(507, 4, 1600);
  ASSERT_GT(crates_.AddWeighing(l.Header.RecNo, 1, 371.25), 0);
  ASSERT_GT(crates_.AddWeighing(l.Header.RecNo, 2, 380.5), 0);
  auto* f = new TVektRampe2KolliSorteringsmaskin(nullptr, l);
  delete form_.data();
  form_ = f;
  ASSERT_EQ(f->View1->LineCount(), 2);
  EXPECT_EQ(f->View1->CellInt(0, 0), 1);
  EXPECT_NEAR(f->View1->CellFloat(1, 1), 380.5, 1e-9);
  EXPECT_EQ(f->LTot->text().toStdString(), "751.75 kg");
  EXPECT_EQ(f->NextWeighingNumber(), 3);

  ASSERT_GT(crates_.AddWeighing(l.Header.RecNo, 3, 390), 0);
  f->ReloadWeighings(l);
  EXPECT_EQ(f->View1->LineCount(), 3);
  EXPECT_EQ(f->LAnt->text().toStdString(), "3 Boxes");
}

TEST_F(VektRampe, TheTestRunIsForTheServiceUserAndFeedsCratesUntilStopped) {
  const TLeveringRecord l = StoreDelivery(508, 2, 800);
  {
    // No service user set up: nobody sees the button.
    TVektRampe2Kolli& f = Open(l);
    EXPECT_FALSE(f.Btnsimulate->isVisibleTo(&f));
  }
  std::ofstream(LocalPath("CONFIG/Login.cfg")) << "ServiceUserCode=somebody\r\n";
  EXPECT_FALSE(Open(l).Btnsimulate->isVisibleTo(form_.data()));
  std::ofstream(LocalPath("CONFIG/Login.cfg")) << "DeveloperUserCode=x\r\nServiceUserCode="
                                              << CurrentUser.Code.get() << "\r\n";
  TVektRampe2Kolli& f = Open(l);
  ASSERT_TRUE(f.Btnsimulate->isVisibleTo(&f));
  const QString caption = f.Btnsimulate->text();

  f.Btnsimulate->click();
  ASSERT_TRUE(f.SimulationRunning());
  // The ramp empty, noise, then crate 1 of 200-210 kg: taken as W1 at its
  // sixth stable line, and crate 2 awaited from the seventh on.
  for (int i = 0; i < 1 + 2 + 10; ++i) {
    now_ += 1;
    f.SimulationTick();
  }
  EXPECT_EQ(f.State(), 3);
  EXPECT_GE(f.W1(), 200);
  EXPECT_LT(f.W1(), 210);

  f.Btnsimulate->click();
  EXPECT_EQ(f.Btnsimulate->text().toStdString(), "Stopping");
  now_ += 1;
  f.SimulationTick();
  EXPECT_FALSE(f.SimulationRunning());
  EXPECT_EQ(f.Btnsimulate->text(), caption);
  EXPECT_EQ(f.SimulationLinesLeft(), 0u);
}

}  // namespace
