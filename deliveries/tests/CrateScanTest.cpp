// Single crates scanned on the scale against a real StandInServer, with the
// scale simulator on one end of a pseudo-terminal pair and crate labels
// handed to the delivery table's barcode handler as the main window does:
// a crate of another delivery switches the delivery, a crate weighed again
// replaces its line and its stored weight, the status panel follows the
// readings (and says "NO DATA" once the scale has been silent for more
// than 2 seconds), the refusals store nothing, weighings are deleted, and
// the settings file a start command names stays below "CONFIG\".

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>

#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "deliveries/crates/LeveringScannKasse.h"
#include "records/deliveries/LeveringRecord.h"
#include "deliveries/scale/ScaleLines.h"
#include "deliveries/serial/ComPort.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PtyPair.h"
#include "testsupport/ScaleSimulator.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

class CrateScan : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBLevering, deliveries_);
    UseTable(dBKasseVegd, crates_);
  }

  void AfterBind() override {
    ASSERT_TRUE(pty_.Ready()) << "socat did not make the pseudo-terminal pair";
    work_.write("CONFIG/ComPortVekt.CFG", "Port=" + pty_.A() +
                                              "\r\nBaud=9600\r\nBits=8\r\nParity=NONE\r\n"
                                              "VektType=1\r\n");
    sim_ = std::make_unique<testsupport::ScaleSimulator>(pty_.Device());
    ASSERT_TRUE(sim_->Ready()) << sim_->Error();
    sim_->SetLineBuilder([](bool Stable, int Type, double Kg, int, int) {
      return BuildSimLine(Stable, Type, Kg);
    });
    sim_->SetType(1);
    sim_->SetWeight(0.0, true);
    sim_->SetPeriod(30);
    sim_->Start();
    a_ = Delivery(501, "Aasen Kari");
    b_ = Delivery(502, "Berg Ola");
  }

  void BeforeClose() override {
    if (sim_) sim_->Stop();
    delete form_.data();
  }

  TLeveringRecord Delivery(std::int32_t Nr, const std::string& Name) {
    TLeveringRecord l;
    std::memset(static_cast<void*>(&l), 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.LeveringNr = Nr;
    l.MedlemNr = 100 + Nr;
    l.ProdusentNavn.set(Name);
    l.Undergruppe.set("AROMA");
    l.AntKasser = 12;
    l.LeveringsDato = NowDateTime() - 3;
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    return l;
  }

  TLeveringScannKasse& Open() {
    form_ = new TLeveringScannKasse(nullptr);
    form_->SetClock([this] { return now_; });
    form_->show();
    return *form_;
  }

  // The scale settles at Kg; the form has shown it.
  void Load(double Kg) {
    sim_->SetWeight(Kg, true);
    TLeveringScannKasse* f = form_;
    ASSERT_TRUE(QTest::qWaitFor(
        [f, Kg] { return f->LastStable() && std::abs(f->LastWeight() - Kg) < 1e-9; }, 5000))
        << "the reading " << Kg << " did not arrive";
  }

  // A crate label scanned: the delivery's record number and the code's rest.
  void Scan(const TLeveringRecord& l, std::int32_t Crate) {
    const std::string code = deliveries_.CrateLabelCode(l.Header.RecNo, Crate);
    ASSERT_TRUE(deliveries_.OnBarcode);
    deliveries_.OnBarcode(deliveries_, l.Header.RecNo, code.substr(0, code.size() - 7),
                          code.substr(code.size() - 7));
  }

  double StoredKg(const TLeveringRecord& l, std::int32_t Crate, std::int32_t* RecNo = nullptr) {
    double kg = 0;
    std::int32_t recNo = 0;
    crates_.FindCrate(l.Header.RecNo, Crate, kg, recNo);
    if (RecNo) *RecNo = recNo;
    return recNo > 0 ? kg : -1;
  }

  testsupport::FixedFormat format_{'.'};
  TdBLevering deliveries_{nullptr};
  TdBKasseVegd crates_{nullptr};
  testsupport::PtyPair pty_;
  std::unique_ptr<testsupport::ScaleSimulator> sim_;
  QPointer<TLeveringScannKasse> form_;
  TLeveringRecord a_{}, b_{};
  double now_ = 5000;
};

TEST_F(CrateScan, ACrateOfAnotherDeliverySwitchesAndASecondWeighingReplacesItsLine) {
  TLeveringScannKasse& f = Open();
  ASSERT_TRUE(f.ComPort1->IsOpen());
  f.SetDelivery(b_.Header.RecNo);
  EXPECT_EQ(f.ELevNr->GetInt(), 502);
  f.ETara->SetFloat(20);
  Load(326);
  EXPECT_DOUBLE_EQ(f.ENetto->GetFloat(), 306);

  // Crate 7 of delivery 501 while 502 is shown.
  Scan(a_, 7);
  EXPECT_TRUE(MessageTexts().empty()) << LastMessage();
  EXPECT_EQ(f.DeliveryFp(), a_.Header.RecNo);
  EXPECT_EQ(f.ELevNr->GetInt(), 501);
  EXPECT_EQ(f.EKasseNr->GetInt(), 7);
  EXPECT_EQ(f.sMedlem->text().toStdString(), "601 Aasen Kari");
  EXPECT_NE(f.sLevering->text().toStdString().find("AROMA"), std::string::npos);
  ASSERT_EQ(f.View1->LineCount(), 1);
  EXPECT_EQ(f.View1->Cell(0, 0), "501");
  EXPECT_EQ(f.View1->Cell(0, 1), "7");
  EXPECT_EQ(f.View1->Cell(0, 2), "306.00");
  std::int32_t recNo = 0;
  EXPECT_DOUBLE_EQ(StoredKg(a_, 7, &recNo), 306);
  EXPECT_EQ(f.View1->LineTag(0), recNo);
  // The delivery's weighed figures were worked out again.
  EXPECT_NEAR(Stored<TLeveringRecord>(deliveries_, a_.Header.RecNo).KgVegd, 306, 1e-9);

  // Crate 7 again with another weight: the same line, the new weight.
  Load(310);
  Scan(a_, 7);
  ASSERT_EQ(f.View1->LineCount(), 1);
  EXPECT_EQ(f.View1->Cell(0, 2), "290.00");
  EXPECT_EQ(f.View1->LineTag(0), recNo);
  EXPECT_TRUE(f.View1->IsSelected(0));
  EXPECT_DOUBLE_EQ(StoredKg(a_, 7), 290);

  // Another crate goes on top.
  Load(300);
  Scan(a_, 8);
  ASSERT_EQ(f.View1->LineCount(), 2);
  EXPECT_EQ(f.View1->Cell(0, 1), "8");
  EXPECT_EQ(f.View1->Cell(1, 1), "7");
  EXPECT_TRUE(f.View1->IsSelected(0));
  EXPECT_FALSE(f.View1->IsSelected(1));
  EXPECT_DOUBLE_EQ(StoredKg(b_, 7), -1);  // nothing for the other delivery

  // Deleting the selected weighing, after the question.
  ui_.Answers.push_back(mrYes);
  f.BtnDel->click();
  EXPECT_EQ(LastMessage(), "Delete 1 readings");
  ASSERT_EQ(f.View1->LineCount(), 1);
  EXPECT_EQ(f.View1->Cell(0, 1), "7");
  EXPECT_DOUBLE_EQ(StoredKg(a_, 8), -1);
  EXPECT_DOUBLE_EQ(StoredKg(a_, 7), 290);
}

TEST_F(CrateScan, TheStatusPanelFollowsTheScale) {
  TLeveringScannKasse& f = Open();
  f.SetDelivery(a_.Header.RecNo);
  f.ETara->SetFloat(2);
  struct Step {
    double kg;
    bool stable;
    const char* text;
    TColorValue colour;
  } steps[] = {{5, true, "STABLE", RgbColor(255, 255, 0)},   // 3 kg net
               {8, true, "STABLE", RgbColor(0, 255, 0)},     // 6 kg net
               {9, false, "UNSTABLE", RgbColor(255, 255, 0)}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.kg);
    sim_->SetWeight(s.kg, s.stable);
    ASSERT_TRUE(QTest::qWaitFor(
        [&f, s] { return f.LastStable() == s.stable && std::abs(f.LastWeight() - s.kg) < 1e-9; },
        5000));
    f.TimerCheckDataOKTimer();
    EXPECT_EQ(f.StatusText(), s.text);
    EXPECT_EQ(f.StatusColor(), s.colour);
  }

  // A registration: "BOX ADDED" for 5 seconds.
  Load(12);
  f.EKasseNr->SetInt(3);
  const double added = now_;
  f.BtnRegistrer->click();
  f.TimerCheckDataOKTimer();
  EXPECT_EQ(f.StatusText(), "BOX ADDED");
  EXPECT_EQ(f.StatusColor(), RgbColor(255, 255, 255));
  // Readings keep coming: each step waits for one stamped with the clock.
  now_ = added + 4.9;
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.LastReadingTime() == now_; }, 10000));
  f.TimerCheckDataOKTimer();
  EXPECT_EQ(f.StatusText(), "BOX ADDED");
  now_ = added + 5.1;
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.LastReadingTime() == now_; }, 10000));
  f.TimerCheckDataOKTimer();
  EXPECT_EQ(f.StatusText(), "STABLE");
  EXPECT_EQ(f.StatusColor(), RgbColor(0, 255, 0));

  // The scale goes silent: after more than 2 seconds "NO DATA" on red.
  sim_->Stop();
  // What was on the line is read: the clock moves on a little until a
  // while passes without a reading stamped with it.
  for (int i = 0; i < 50; ++i) {
    now_ += 0.001;
    QTest::qWait(200);
    if (f.LastReadingTime() < now_) break;
  }
  const double last = f.LastReadingTime();
  EXPECT_LT(now_ - last, 0.01);
  now_ = last + 1.9;
  f.TimerCheckDataOKTimer();
  EXPECT_EQ(f.StatusText(), "STABLE");
  now_ = last + 2.5;
  f.TimerCheckDataOKTimer();
  EXPECT_EQ(f.StatusText(), "NO DATA");
  EXPECT_EQ(f.StatusColor(), RgbColor(255, 0, 0));
  // The form's own timer keeps it so.
  QTest::qWait(400);
  EXPECT_EQ(f.StatusText(), "NO DATA");
}

TEST_F(CrateScan, NothingIsStoredWithoutDeliveryOrCrateAndNumbersFindTheDelivery) {
  TLeveringScannKasse& f = Open();
  Load(50);
  f.EKasseNr->SetInt(4);
  f.BtnRegistrer->click();
  EXPECT_EQ(LastMessage(), "Delivery not found");
  EXPECT_EQ(f.View1->LineCount(), 0);

  // The number typed: found within the last 90, 180 or 360 days.
  TLeveringRecord old = Delivery(777, "Dal Per");
  old.LeveringsDato = NowDateTime() - 300;
  ASSERT_TRUE(deliveries_.WriteRecord(&old));
  TLeveringRecord older = Delivery(778, "Dal Per");
  older.LeveringsDato = NowDateTime() - 400;
  ASSERT_TRUE(deliveries_.WriteRecord(&older));
  testsupport::TypeOver(f.ELevNr, "777");
  testsupport::LeaveField(f.ELevNr);
  EXPECT_EQ(f.DeliveryFp(), old.Header.RecNo);
  testsupport::TypeOver(f.ELevNr, "778");
  testsupport::LeaveField(f.ELevNr);
  EXPECT_EQ(f.DeliveryFp(), 0);
  EXPECT_TRUE(f.sMedlem->text().isEmpty());

  f.SetDelivery(a_.Header.RecNo);
  f.EKasseNr->SetInt(0);
  f.BtnRegistrer->click();
  EXPECT_EQ(LastMessage(), "Box number not selected");
  EXPECT_EQ(f.View1->LineCount(), 0);
  EXPECT_DOUBLE_EQ(StoredKg(a_, 0), -1);
}

TEST_F(CrateScan, TheBarcodeHandlerIsGivenBackWhenTheFormGoes) {
  int earlier = 0;
  deliveries_.OnBarcode = [&earlier](TdbView&, std::int32_t, const std::string&,
                                     const std::string&) { ++earlier; };
  TLeveringScannKasse& f = Open();
  Scan(a_, 1);
  EXPECT_EQ(earlier, 0);
  EXPECT_EQ(f.DeliveryFp(), a_.Header.RecNo);
  delete form_.data();
  Scan(a_, 1);
  EXPECT_EQ(earlier, 1);
}

TEST_F(CrateScan, ASettingsNameFromAStartCommandStaysBelowConfig) {
  const struct {
    const char* given;
    bool ok;
    const char* file;
  } cases[] = {{"", true, "CONFIG\\ComPortVekt.CFG"},
               {"Vekt2.cfg", true, "CONFIG\\Vekt2.cfg"},
               {"CONFIG\\Vekt2.cfg", true, "CONFIG\\Vekt2.cfg"},
               {"..\\Login.cfg", false, ""},
               {"/etc/passwd", false, ""},
               {"CONFIG\\sub\\x.cfg", false, ""},
               {"C:Vekt.cfg", false, ""},
               {"..", false, ""}};
  for (const auto& c : cases) {
    std::string file;
    EXPECT_EQ(CrateScanSettingsFile(c.given, file), c.ok) << c.given;
    if (c.ok) EXPECT_EQ(file, c.file) << c.given;
  }
}

}  // namespace
