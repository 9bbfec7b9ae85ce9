// Crate weighing with barcodes against a real StandInServer: crate labels
// come through the delivery table's barcode handler as the main window
// hands them on, readings of a type 1 scale go through the form's line
// handling with the form's clock fixed by the test. Covered: the queue and
// its checks (another delivery, a crate weighed already, a crate queued
// twice), the cycle from the stable load through each crate coming off to
// the finished result, a load that rises, the missing crates, manual
// crates, deletion, the debug log of readings above 1000 kg and the
// handler given back when the form goes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <QApplication>
#include <QPointer>
#include <QClipboard>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "deliveries/scale/VektFormStrekkoder.h"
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

struct Done {
  std::int32_t Count;
  std::int32_t Mode;
  double Total;
};

class VektStrekkoder : public scaletest::TScaleFormSession<TVektFormStrekkoder> {
 protected:
  void AfterBind() override {
    TScaleFormSession::AfterBind();
    delivery_ = Delivery(501, 12);
    other_ = Delivery(502, 4);
  }

  TLeveringRecord Delivery(std::int32_t Nr, double Crates) {
    return StoreDelivery(Nr, Crates, Crates * 20, [](TLeveringRecord& l) {
      l.MedlemNr = 105;
      l.ProdusentNavn.set("Bakke Kari");
      l.Undergruppe.set("AROMA");
    });
  }

  TVektFormStrekkoder& Open(bool Load = true) {
    delete form_.data();
    form_ = new TVektFormStrekkoder(nullptr);
    form_->SetClock([this] { return now_; });
    form_->show();  // readings show in EBrutto only on a shown form
    form_->OnWeighingAdded = [this](TVektFormBase*, std::int32_t n, double kg) {
      added_.emplace_back(n, kg);
    };
    form_->OnWeighingDone = [this](TVektFormBase*, std::int32_t count, std::int32_t mode,
                                   double total) { done_.push_back({count, mode, total}); };
    form_->FeedLine(form_->BuildSimLine(true, 1, 0));  // the first line is taken for a fragment
    if (Load) form_->LoadDelivery(delivery_);
    form_->ETara->SetFloat(2);
    return *form_;
  }

  // A crate label scanned: the main window hands the delivery's record
  // number and the code's rest to the delivery table's barcode handler.
  void Scan(const TLeveringRecord& l, std::int32_t Crate) {
    const std::string code = deliveries_.CrateLabelCode(l.Header.RecNo, Crate);
    ASSERT_TRUE(deliveries_.OnBarcode);
    deliveries_.OnBarcode(deliveries_, l.Header.RecNo, code.substr(0, code.size() - 7),
                          code.substr(code.size() - 7));
  }

  // Crates 3, 7 and 5 scanned and their load of 62 kg weighed.
  void LoadOf62() {
    Scan(delivery_, 3);
    Scan(delivery_, 7);
    Scan(delivery_, 5);
    ASSERT_EQ(form_->QueuedCrates(), (std::vector<std::int32_t>{3, 7, 5}));
    ASSERT_EQ(form_->State(), 3);
    Settle(62, 6);
    ASSERT_EQ(form_->State(), 4);
  }

  TLeveringRecord delivery_{};
  TLeveringRecord other_{};
  std::vector<std::pair<std::int32_t, double>> added_;
  std::vector<Done> done_;
};

TEST_F(VektStrekkoder, EachCrateComingOffIsRegisteredUnderTheFirstScannedNumber) {
  TVektFormStrekkoder& f = Open();
  EXPECT_EQ(f.LLev->text().toStdString(), "501 - AROMA : 12 boxes  / 240.0 kg estimated");
  EXPECT_EQ(f.LProd->text().toStdString(), "105 Bakke Kari");
  EXPECT_EQ(f.ELevNr->GetInt(), 501);

  // The load: stable for more than 5 seconds.
  Scan(delivery_, 3);
  Scan(delivery_, 7);
  Scan(delivery_, 7);  // queued already: ignored
  Scan(delivery_, 5);
  EXPECT_EQ(f.QueuedCrates(), (std::vector<std::int32_t>{3, 7, 5}));
  EXPECT_EQ(f.State(), 3);
  Settle(62, 5);
  EXPECT_EQ(f.State(), 3);
  Hold(62, true, 1);
  EXPECT_EQ(f.State(), 4);
  EXPECT_DOUBLE_EQ(f.StartWeight(), 62);
  EXPECT_DOUBLE_EQ(f.EVektStart->GetFloat(), 62);

  // Crate 3 comes off: 41 kg must stand stable for 15 seconds.
  Settle(41, 14);
  EXPECT_EQ(Status(), "BOX OFF, WAITING 14/15");
  EXPECT_TRUE(added_.empty());
  Hold(41, true, 1);
  EXPECT_EQ(f.State(), 6);
  Hold(41, true, 1);
  ASSERT_EQ(added_.size(), 1u);
  EXPECT_EQ(added_[0].first, 3);
  EXPECT_NEAR(added_[0].second, 19, 1e-9);
  EXPECT_EQ(f.State(), 5);
  EXPECT_DOUBLE_EQ(f.StartWeight(), 41);
  EXPECT_EQ(f.QueuedCrates(), (std::vector<std::int32_t>{7, 5}));
  ASSERT_EQ(f.View1->LineCount(), 1);
  EXPECT_EQ(f.View1->LineTag(0), 3);
  EXPECT_EQ(f.View1->Cell(0, 1), "19.00");

  // Crate 7 (20.5 kg gross) and then crate 5, the last, leave an empty scale.
  Settle(20.5, 15);
  Hold(20.5, true, 1);
  ASSERT_EQ(added_.size(), 2u);
  EXPECT_EQ(added_[1].first, 7);
  EXPECT_NEAR(added_[1].second, 18.5, 1e-9);
  Settle(0, 15);
  Hold(0, true, 1);
  ASSERT_EQ(added_.size(), 3u);
  EXPECT_EQ(added_[2].first, 5);
  EXPECT_NEAR(added_[2].second, 18.5, 1e-9);
  EXPECT_EQ(f.State(), 7);
  EXPECT_TRUE(f.QueuedCrates().empty());

  // Finished: mode 1 on every reading until the empty scale has stood
  // stable for 10 seconds, then mode 2 once, and the cycle starts over.
  done_.clear();
  Hold(0, true, 9);
  ASSERT_EQ(done_.size(), 10u);
  for (const Done& d : done_) {
    EXPECT_EQ(d.Mode, 1);
    EXPECT_EQ(d.Count, 3);
    EXPECT_NEAR(d.Total, 56, 1e-9);
  }
  EXPECT_EQ(Status(), "FINISHED !!");  // the last of them at 10 seconds: not more than 10
  now_ += 1;
  Hold(0, true, 0);
  ASSERT_EQ(done_.size(), 11u);
  EXPECT_EQ(done_.back().Mode, 2);
  EXPECT_EQ(done_.back().Count, 3);
  EXPECT_EQ(f.State(), 1);
  Hold(0, true, 0);
  EXPECT_EQ(f.State(), 2);
  EXPECT_EQ(f.View1->LineCount(), 3);  // the delivery's crates stay
}

TEST_F(VektStrekkoder, ALoadThatRisesCountsToFifteenAndWaitsForTheMaximumAgain) {
  TVektFormStrekkoder& f = Open();
  LoadOf62();
  Settle(70, 10);
  EXPECT_EQ(f.State(), 4);
  EXPECT_EQ(Status(), "WATING FOR BOX OFF 10/15");
  Hold(70, true, 5);
  EXPECT_EQ(f.State(), 3);
  EXPECT_TRUE(added_.empty());
  // The higher load becomes the start once it has stood for more than 5 s.
  Hold(70, true, 1);
  EXPECT_EQ(f.State(), 4);
  EXPECT_DOUBLE_EQ(f.StartWeight(), 70);
}

TEST_F(VektStrekkoder, CratesOfAnotherDeliveryOrWeighedAlreadyAreRefused) {
  ASSERT_GT(crates_.RegisterCrate(delivery_.Header.RecNo, 4, 18.26), 0);
  TVektFormStrekkoder& f = Open();
  Scan(delivery_, 3);
  ASSERT_EQ(f.QueuedCrates(), (std::vector<std::int32_t>{3}));

  Scan(other_, 1);
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Not the same delivery 502");
  EXPECT_EQ(f.QueuedCrates(), (std::vector<std::int32_t>{3}));

  Scan(delivery_, 4);
  ASSERT_EQ(ui_.Messages.size(), 2u);
  EXPECT_EQ(ui_.Messages[1].text, "Box 4 with 18.3 kg is already weighted for delivery 501");
  EXPECT_EQ(f.QueuedCrates(), (std::vector<std::int32_t>{3}));
}

TEST_F(VektStrekkoder, TheFirstScannedCrateLoadsItsDeliveryAndScanningLateRestarts) {
  TVektFormStrekkoder& f = Open(false);
  EXPECT_EQ(f.Delivery().Header.RecNo, 0);
  Scan(delivery_, 2);
  EXPECT_EQ(f.Delivery().Header.RecNo, delivery_.Header.RecNo);
  EXPECT_EQ(f.ELevNr->GetInt(), 501);
  EXPECT_EQ(f.QueuedCrates(), (std::vector<std::int32_t>{2}));

  // The last crate came off: scanning now starts a new load.
  Settle(22, 6);
  ASSERT_EQ(f.State(), 4);
  Settle(0, 15);
  Hold(0, true, 0);
  ASSERT_EQ(f.State(), 7);
  Scan(delivery_, 6);
  EXPECT_EQ(f.QueuedCrates(), (std::vector<std::int32_t>{6}));
  EXPECT_EQ(f.State(), 3);
}

TEST_F(VektStrekkoder, MissingCratesAreThoseNeitherWeighedNorQueued) {
  for (std::int32_t c = 1; c <= 5; ++c)
    ASSERT_GT(crates_.RegisterCrate(delivery_.Header.RecNo, c, 18 + c), 0);
  TVektFormStrekkoder& f = Open();
  EXPECT_EQ(f.EarlierCount(), 5);
  EXPECT_NEAR(f.EarlierKg(), 105, 1e-9);
  EXPECT_EQ(f.LVegdBefore->text().toStdString(), "Earlier weighted 5 boxes = 105.0 kg");
  for (std::int32_t c : {6, 7, 8}) Scan(delivery_, c);
  EXPECT_EQ(f.MissingCrates(), (std::vector<std::int32_t>{9, 10, 11, 12}));
  f.BtnShowNotScaled->click();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Boxes missing:\r\n\r\n9\r\n10\r\n11\r\n12\r\n");

  for (std::int32_t c : {9, 10, 11, 12}) Scan(delivery_, c);
  f.BtnShowNotScaled->click();
  ASSERT_EQ(ui_.Messages.size(), 2u);
  EXPECT_EQ(ui_.Messages[1].text, "All boxes weighted or ready to be weighted");
}

TEST_F(VektStrekkoder, AManualCrateIsFoundByTheDeliveryNumber) {
  TVektFormStrekkoder& f = Open(false);
  f.ELevNr->SetInt(501);
  f.EKasseNr->SetInt(9);
  f.BtnAddBox->click();
  EXPECT_EQ(f.QueuedCrates(), (std::vector<std::int32_t>{9}));
  EXPECT_TRUE(f.EKasseNr->text().isEmpty());
  EXPECT_EQ(f.State(), 2);

  // A number not delivered within 360 days: nothing queued.
  f.ELevNr->SetInt(777);
  f.EKasseNr->SetInt(10);
  f.BtnAddBox->click();
  EXPECT_EQ(f.QueuedCrates(), (std::vector<std::int32_t>{9}));
  EXPECT_EQ(f.EKasseNr->GetInt(), 10);
}

TEST_F(VektStrekkoder, DeletingAWeighedCrateAsksAndReportsIt) {
  TVektFormStrekkoder& f = Open();
  std::vector<std::pair<std::int32_t, bool>> deleted;
  f.OnWeighingDeleted = [&](TVektFormBase*, std::int32_t n, bool last, double, std::int32_t) {
    deleted.emplace_back(n, last);
  };
  for (std::int32_t c : {3, 7}) Scan(delivery_, c);
  f.RegisterCrate(19);
  f.RegisterCrate(0.01);  // too little: nothing
  f.RegisterCrate(20);
  ASSERT_EQ(f.View1->LineCount(), 2);
  EXPECT_FALSE(f.BtnDelVeging->isEnabled());
  // The second line marked with the mouse.
  f.show();
  scaletest::ClickWeighingLine(*f.View1, 1);
  ASSERT_EQ(f.View1->SelectedCount(), 1);
  EXPECT_TRUE(f.BtnDelVeging->isEnabled());
  ui_.Answers.push_back(mrYes);
  f.BtnDelVeging->click();
  EXPECT_EQ(ui_.Messages.back().text, "Delete 1 weightings");
  EXPECT_EQ(deleted, (std::vector<std::pair<std::int32_t, bool>>{{7, true}}));
  EXPECT_EQ(f.View1->LineCount(), 1);
  EXPECT_EQ(f.LTot->text().toStdString(), "19.00 kg");
}

TEST_F(VektStrekkoder, AReadingAbove1000KgPutsTheLogOnTheClipboard) {
  TVektFormStrekkoder& f = Open();
  Hold(1200, true, 0);
  EXPECT_EQ(f.windowTitle().toStdString(), "KG OVER 1000, DEBUG INFO IN CLIPBOARD");
  const std::string clip = QApplication::clipboard()->text().toStdString();
  EXPECT_NE(clip.find("Kg decoded = 1200.00, CommStr = " + f.LastRawLine()), std::string::npos)
      << clip;
}

TEST_F(VektStrekkoder, TheFormIsTheBarcodeHandlerWhileItIsOpen) {
  bool before = false;
  deliveries_.OnBarcode = [&](TdbView&, std::int32_t, const std::string&, const std::string&) {
    before = true;
  };
  Open();
  Scan(delivery_, 3);
  EXPECT_FALSE(before);
  EXPECT_EQ(form_->QueuedCrates(), (std::vector<std::int32_t>{3}));
  delete form_.data();
  Scan(delivery_, 3);
  EXPECT_TRUE(before);
  deliveries_.OnBarcode = nullptr;
}

}  // namespace
