// The grading line's scales on pseudo-terminals: scales read on each tick
// into the fixed exit rows by their scale inputs, loads taken off adding
// up, resets and batch boundaries, the scale for the kg going in; and the
// line settings read and saved through the form.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include <memory>

#include "deliveries/scale/ScaleLines.h"
#include "deliveries/scale/LineScales.h"
#include "sorting/tests/GradingLineTestSupport.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PtyPair.h"
#include "testsupport/ScaleSimulator.h"
#include "ui/forms/Myedits.h"

namespace {

using gradingtest::GradingExitSession;

// A scale of type 1 on a pseudo-terminal, sending a line every 30 ms.
struct SimScale {
  testsupport::PtyPair pair;
  std::unique_ptr<testsupport::ScaleSimulator> sim;
  bool Start() {
    if (!pair.Ready()) return false;
    sim = std::make_unique<testsupport::ScaleSimulator>(pair.Device());
    if (!sim->Ready()) return false;
    sim->SetLineBuilder([](bool Stable, int Type, double Kg, int Address, int Factor) {
      TScaleLineParams p;
      p.SegAddress = Address;
      p.SegFactor = Factor;
      return BuildSimLine(Stable, Type, Kg, p);
    });
    sim->SetType(1);
    sim->SetWeight(0, true);
    sim->SetPeriod(30);
    sim->Start();
    return true;
  }
};

class SorteringLineScales : public GradingExitSession {
 protected:
  void SetUp() override {
    GradingExitSession::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(scale1_.Start()) << "socat did not make the pseudo-terminal pair";
    ASSERT_TRUE(scale2_.Start());
    work_.write("CONFIG/VektSortering.cfg",
                "Port1=" + scale1_.pair.A() + "\r\nBaud1=9600\r\nType1=1\r\nEnabled1=True\r\n" +
                    "Besk1=Under utgang 23\r\nPort2=" + scale2_.pair.A() +
                    "\r\nBaud2=9600\r\nType2=1\r\nEnabled2=True\r\n" +
                    "Port3=COM3\r\nEnabled3=False\r\nVektInput1=1200512\r\nVektInput4=0000000\r\n"
                    "VektInput3=3000000\r\n");
    form_ = MakeShownForm();
    form_->ReadScaleSettings();
  }
  void TearDown() override {
    scale1_.sim.reset();
    scale2_.sim.reset();
    GradingExitSession::TearDown();
  }

  // Puts Kg on scale I and waits until its form has the reading.
  void Load(SimScale& s, int I, double Kg, bool Stable = true) {
    s.sim->SetWeight(Kg, Stable);
    QObject* v = form_->LineScales[I - 1];
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const TLineScaleReading r = ReadLineScale(v);
          return std::abs(r.Weight - Kg) < 1e-6 && r.Stable == Stable;
        },
        5000))
        << "scale " << I << " did not report " << Kg;
  }
  double Shown(int I) { return form_->Scales[I - 1].EDataV->GetFloat(); }
  std::string ShownText(int I) { return form_->Scales[I - 1].EDataV->text().toStdString(); }

  SimScale scale1_, scale2_;
};

TEST_F(SorteringLineScales, TheSettingsOpenTheScalesAndMarkTheFixedRows) {
  EXPECT_TRUE(LineScaleOpen(form_->LineScales[0]));
  EXPECT_TRUE(LineScaleOpen(form_->LineScales[1]));
  EXPECT_FALSE(LineScaleOpen(form_->LineScales[2]));
  EXPECT_EQ(LineScaleSetupOf(form_->LineScales[0]).Baud, 9600);
  EXPECT_EQ(LineScaleSetupOf(form_->LineScales[0]).Type, 1);
  EXPECT_EQ(LineScaleSetupOf(form_->LineScales[3]).Address, 248);
  EXPECT_EQ(form_->Scales[0].EBeskV->text().toStdString(), "Under utgang 23");
  EXPECT_EQ(form_->Scales[2].EPortV->text().toStdString(), "COM3");
  EXPECT_EQ(form_->Scales[4].EPortV->text().toStdString(), "COM5");
  EXPECT_TRUE(form_->Scales[0].CEnableV->isChecked());
  EXPECT_FALSE(form_->Scales[2].CEnableV->isChecked());
  struct Case { int input; const char* text; bool fixed; };
  const Case cases[] = {{1, "V1-V2-C5-C12", true}, {2, "", false}, {3, "V3", true}, {4, "", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(form_->ScaleInputs[c.input - 1].EVektInput->text().toStdString(), c.text);
    EXPECT_EQ(form_->ExitRow(22 + c.input).Fixed, c.fixed) << c.input;
  }
}

TEST_F(SorteringLineScales, ScaleInputsFeedTheFixedRowsByTheirFormula) {
  form_->SetExitKg(5, 30);
  form_->SetExitKg(12, 40);
  Load(scale1_, 1, 500);
  Load(scale2_, 2, 120);
  form_->ReadScalesAndInputs();
  EXPECT_DOUBLE_EQ(Shown(1), 500);
  EXPECT_DOUBLE_EQ(Shown(2), 120);
  EXPECT_EQ(ShownText(3), "");  // not read
  EXPECT_NEAR(form_->ExitKg(23), 500 - 120 - 30 - 40, 1e-6);
  EXPECT_NEAR(form_->Running().Utgang[22].Kg, 310, 1e-3);
  EXPECT_NEAR(form_->ExitKg(25), 0, 1e-9);  // scale 3 is not read

  // The kg going in follow the chosen scale while a batch runs.
  if (!form_->EKgInnveid) form_->EKgInnveid = new TMyEdit(form_);
  if (!form_->EKassar) form_->EKassar = new TMyEdit(form_);
  form_->KgInScale = 2;
  form_->LotRunning = true;
  form_->ReadScalesAndInputs();
  EXPECT_DOUBLE_EQ(form_->EKgInnveid->GetFloat(), 120);
  EXPECT_EQ(form_->EKassar->text().toStdString(), "----");
  EXPECT_TRUE(form_->EKassar->isReadOnly());
  form_->KgInScale = 7;  // outside the choice: taken as none
  form_->EKgInnveid->SetFloat(1);
  form_->ReadScalesAndInputs();
  EXPECT_EQ(form_->KgInScale, 0);
  EXPECT_DOUBLE_EQ(form_->EKgInnveid->GetFloat(), 1);

  // A scale no longer ticked shows nothing.
  form_->Scales[1].CEnableV->setChecked(false);
  form_->ReadScalesAndInputs();
  EXPECT_EQ(ShownText(2), "");
  EXPECT_NEAR(form_->ExitKg(23), 500 - 30 - 40, 1e-6);
}

TEST_F(SorteringLineScales, TheTimerTickReadsTheScalesIntoTheFixedRows) {
  Load(scale1_, 1, 80);
  Load(scale2_, 2, 20);
  form_->SetExitKg(5, 10);
  form_->RunOneTick();
  EXPECT_NEAR(form_->ExitKg(23), 80 - 20 - 10, 1e-6);
  Load(scale1_, 1, 95);
  form_->RunOneTick();
  EXPECT_NEAR(form_->ExitKg(23), 95 - 20 - 10, 1e-6);
  EXPECT_NEAR(form_->Running().Utgang[22].Kg, 65, 1e-3);
}

TEST_F(SorteringLineScales, LoadsTakenOffAddUpAndResetsStartFromZero) {
  // A batch scale weighing three loads of 10 kg, each taken off before
  // the next; a 0.5 kg load taken off does not add; an unsettled reading
  // is not shown.
  struct Step { double kg; bool stable; double shown; };
  const Step steps[] = {{10, true, 10}, {0, true, 10},   {10, true, 20}, {0, true, 20},
                        {10, true, 30}, {0, true, 30},   {0.5, true, 30.5}, {0, true, 30},
                        {7, false, 30}, {0, true, 30}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.kg);
    Load(scale1_, 1, st.kg, st.stable);
    form_->ReadScalesAndInputs();
    EXPECT_NEAR(Shown(1), st.shown, 1e-6);
  }
  // Reset with a load on the scale: it shows 0 kg for it.
  Load(scale1_, 1, 4);
  form_->ResetScale(1);
  form_->ReadScalesAndInputs();
  EXPECT_NEAR(Shown(1), 0, 1e-6);
  Load(scale1_, 1, 9);
  form_->ReadScalesAndInputs();
  EXPECT_NEAR(Shown(1), 5, 1e-6);

  // A load lying on the scale when the batch ends does not count in the
  // next batch once it is taken off.
  form_->KeepScaleEndReadings();
  EXPECT_DOUBLE_EQ(form_->Scales[0].EndReading, 9);
  form_->ZeroScalesFromEndReadings();
  form_->ReadScalesAndInputs();
  EXPECT_NEAR(Shown(1), 0, 1e-6);
  Load(scale1_, 1, 0);
  form_->ReadScalesAndInputs();
  EXPECT_NEAR(Shown(1), 0, 1e-6);
  Load(scale1_, 1, 12);
  form_->ReadScalesAndInputs();
  EXPECT_NEAR(Shown(1), 12, 1e-6);

  // Ticking "Reset" resets the scale; the next tick unticks it.
  form_->Scales[0].RReset->setChecked(true);
  form_->ReadScalesAndInputs();
  EXPECT_FALSE(form_->Scales[0].RReset->isChecked());
  EXPECT_NEAR(Shown(1), 0, 1e-6);
}

TEST_F(SorteringLineScales, TheScaleInputsAndSettingsAreSavedAndReadBack) {
  form_->SetScaleInput(2, 3, 0, 0, 0, 23);  // row 24 from scale 3 less exit 23
  EXPECT_EQ(form_->ScaleInputs[1].EVektInput->text().toStdString(), "V3-C23");
  EXPECT_TRUE(form_->ExitRow(24).Fixed);
  form_->SetScaleInput(3, 0, 0, 0, 0, 0);
  EXPECT_FALSE(form_->ExitRow(25).Fixed);
  const std::string scales = work_.read("CONFIG/VektSortering.cfg");
  EXPECT_NE(scales.find("VektInput1=1200512\r\n"), std::string::npos) << scales;
  EXPECT_NE(scales.find("VektInput2=3000023\r\n"), std::string::npos);
  EXPECT_NE(scales.find("VektInput3=0000000\r\n"), std::string::npos);
  EXPECT_NE(scales.find("Port1=" + scale1_.pair.A() + "\r\n"), std::string::npos);
  EXPECT_NE(scales.find("Baud1=9600\r\n"), std::string::npos);
  EXPECT_NE(scales.find("Type1=1\r\n"), std::string::npos);
  EXPECT_NE(scales.find("Enabled3=False\r\n"), std::string::npos);

  // The line settings: a blank machine refuses "Lagre"; a machine saves.
  work_.write("CONFIG/EllipsCamelon.cfg", "MachineQueueName=\r\nVekt_Inn_Nr=7\r\nCeloxPort=4001\r\n");
  form_->ReadQueueSettings();
  EXPECT_EQ(form_->KgInScale, 0);
  EXPECT_EQ(form_->ComboBoxVektInput->currentIndex(), 0);
  form_->MachineQueueName.clear();
  form_->FKMaskin->SetItem("");
  {
    testsupport::MessageAnswerer answer(mrOk);
    form_->BtnSaveCamelonPath->click();
    ASSERT_EQ(answer.texts.size(), 1u);
    EXPECT_NE(answer.texts[0].find("Machine name missing"), std::string::npos);
  }
  EXPECT_EQ(work_.read("CONFIG/EllipsCamelon.cfg").find("WeightFromCount"), std::string::npos);

  form_->FKMaskin->SetItem(gradingtest::TestMachine);
  form_->ComboBoxVektInput->setCurrentIndex(3);
  EXPECT_EQ(form_->KgInScale, 3);
  form_->RUseWeight->click();
  EXPECT_FALSE(form_->WeightFromCount);
  form_->ECamelonPathInn->setText("/srv/kameleon/inn");
  form_->EPrinter[1]->setText("Zebra 2");
  form_->BtnSaveCamelonPath->click();
  const std::string line = work_.read("CONFIG/EllipsCamelon.cfg");
  EXPECT_NE(line.find("CeloxPort=4001\r\n"), std::string::npos) << line;
  EXPECT_NE(line.find("MachineQueueName=" + gradingtest::TestMachine + "\r\n"), std::string::npos);
  EXPECT_NE(line.find("Vekt_Inn_Nr=3\r\n"), std::string::npos);
  EXPECT_NE(line.find("WeightFromCount=False\r\n"), std::string::npos);
  EXPECT_NE(line.find("CamelonPathInn=/srv/kameleon/inn\\\r\n"), std::string::npos);
  EXPECT_NE(line.find("Printer2=Zebra 2\r\n"), std::string::npos);

  form_->ComboBoxVektInput->setCurrentIndex(0);
  form_->RUseCount->click();
  form_->ReadQueueSettings();
  EXPECT_EQ(form_->KgInScale, 3);
  EXPECT_EQ(form_->ComboBoxVektInput->currentIndex(), 3);
  EXPECT_FALSE(form_->WeightFromCount);
  EXPECT_TRUE(form_->RUseWeight->isChecked());
  EXPECT_TRUE(form_->LabelSystemActive);
  EXPECT_EQ(form_->CamelonPathInn, "/srv/kameleon/inn\\");
  EXPECT_EQ(form_->EPrinter[1]->text().toStdString(), "Zebra 2");
}

}  // namespace
