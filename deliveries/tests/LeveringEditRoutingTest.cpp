// Weighing and routing from the goods-receipt form against a real
// StandInServer: crates weighed on the workstation's scale (the scale
// simulator on a pseudo-terminal pair) go to the server one by one and come
// back as crates weighed, mean and extrapolated total; the workstation's
// weighing method picks the scale form; a delivery queued for grading or
// put into a silo is taken out again when the form is left unsaved; the
// age limit of making pallets.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "deliveries/receipt/ReceiptDialogs.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/KasseRecords.h"
#include "records/deliveries/LeveringVegdRecord.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "deliveries/scale/ScaleLines.h"
#include "deliveries/scale/VektFormStrekkoder.h"
#include "deliveries/scale/VektFormUniversalSorteringsmaskin.h"
#include "deliveries/scale/VektRampe2Kolli.h"
#include "deliveries/serial/ComPort.h"
#include "deliveries/tests/ReceiptFormSupport.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyMath.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PtyPair.h"
#include "testsupport/ScaleSimulator.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/grid/MyView.h"

namespace {

using receipttest::ReceiptSession;

class LeveringEditRouting : public ReceiptSession {
 protected:
  void Method(int Value, const std::string& Port = "COM3") {
    work_.write("CONFIG/LocalConfig.cfg", "[Local]\r\nVegeMetode=" + std::to_string(Value) + "\r\n");
    work_.write("CONFIG/ComPortVekt.CFG",
                "Port=" + Port + "\r\nBaud=9600\r\nBits=8\r\nParity=NONE\r\nVektType=1\r\n");
  }
  // The queue entries of a machine: delivery -> crates.
  std::vector<TLeveringVegdRecord> Queue(const std::string& Machine) {
    TStrFpList list;
    std::vector<TLeveringVegdRecord> out;
    EXPECT_TRUE(queue_.RequestList(LeveringVegdView::ListType, LeveringVegdView::MachineQueue, 1, 0,
                                   0, 0, Machine, list, false));
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      TLeveringVegdRecord q{};
      if (queue_.GetRecord(list.GetFp(i), &q)) out.push_back(q);
    }
    return out;
  }
  // "Til sortering" into the queue of machine LINJE1, and "Til silo" with
  // Kg into the silo SiloFp, as the user answers their dialogs.
  static void ToGrading(TLeveringEdit* F) {
    testsupport::WhenModal<TLeveringSendToSortering>([](TLeveringSendToSortering* d) {
      d->FKMaskin->SetItem("LINJE1");
      d->BtnOK->click();
      GiveUpUnlessClosed(d);
    });
    F->BtnTilSortering->click();
  }
  static void ToSilo(TLeveringEdit* F, std::int32_t SiloFp, const char* Kg) {
    testsupport::WhenModal<TSiloVelgKgPrisGruppe>([SiloFp, Kg](TSiloVelgKgPrisGruppe* d) {
      d->SetSilo(SiloFp, "Silo 1");
      d->EKg->SetStr(Kg);
      d->BtnOK->click();
      GiveUpUnlessClosed(d);
    });
    F->BtnTilSilo->click();
  }
  // Closes the form with its close box, answering the question about what
  // it sent with Answer and "No" to keeping changes, should that be asked.
  void CloseAnswering(TLeveringEdit* F, std::int32_t Answer) {
    ui_.Answers.push_back(Answer);
    QPointer<QTimer> keep = testsupport::OnNextModal([](QWidget* Modal) {
      if (auto* q = qobject_cast<TEditKeepChange*>(Modal)) q->BtnNo->click();
    });
    F->close();
    testsupport::Settle();
    delete keep.data();
  }
  // A silo of 20,000 kg named "Silo 1".
  TSiloRecord Silo() {
    TSiloRecord silo{};
    silos_.InitRecord(&silo);
    silo.Navn.set("Silo 1");
    silo.Storrelse = 20000;
    EXPECT_TRUE(silos_.WriteRecord(&silo));
    return silo;
  }
  // A dialog its OK did not close is closed after a second, failing the
  // test, so that a refused OK cannot hang it.
  static void GiveUpUnlessClosed(QDialog* Dialog) {
    QPointer<QDialog> d(Dialog);
    QTimer::singleShot(1000, [d] {
      if (!d || !d->isVisible()) return;
      ADD_FAILURE() << "the dialog stayed open after OK";
      d->done(-99);
    });
  }
  // The unit KASSE of apples: KgPerUnit kg and Tare kg a crate, PerPallet
  // crates on a pallet.
  void Unit(double KgPerUnit, double Tare, std::int32_t PerPallet) {
    TFKRecord fk{};
    codes_.InitRecord(&fk);
    fk.Category.set("FI");
    fk.Code.set("KASSE");
    fk.Name.set("KASSE");
    fk.MasterCategory.set("F1");
    fk.MasterCode.set("EPLE");
    fk.Real205.set(KgPerUnit);
    fk.Real211.set(Tare);
    fk.Int189 = PerPallet;
    ASSERT_TRUE(codes_.WriteRecord(&fk));
  }
  // The workstation's scale (weighing method 1, COM3) played by the scale
  // simulator on a pseudo-terminal pair, sending type 1 lines.
  void StartScale() {
    pair_ = std::make_unique<testsupport::PtyPair>();
    ASSERT_TRUE(pair_->Ready()) << "socat did not make the pseudo-terminal pair";
    const std::string port = pair_->A();
    SetComPortPathMapper([port](int n) { return n == 3 ? port : DefaultComPortPath(n); });
    sim_ = std::make_unique<testsupport::ScaleSimulator>(pair_->Device());
    ASSERT_TRUE(sim_->Ready()) << sim_->Error();
    sim_->SetLineBuilder([](bool Stable, int Type, double Kg, int Address, int Factor) {
      TScaleLineParams p;
      p.SegAddress = Address;
      p.SegFactor = Factor;
      return BuildSimLine(Stable, Type, Kg, p);
    });
    sim_->SetType(1);
    sim_->SetWeight(0.0, true);
    sim_->SetPeriod(30);
    Method(1);
    sim_->Start();
  }
  void StopScale() {
    if (sim_) sim_->Stop();
    SetComPortPathMapper(nullptr);
  }
  // A load of Kg put on the scale, settled and lifted off again, until the
  // scale form lists Lines lines and waits for the next load.
  void Weigh(TVektFormUniversal* Scale, double Kg, std::int32_t Lines) {
    sim_->SetWeight(Kg, false);
    sim_->SetWeight(Kg, true);
    ASSERT_TRUE(QTest::qWaitFor(
        [Scale] { return Scale->State() == TVektFormUniversal::sLoaded; }, 5000))
        << Kg << " kg";
    sim_->SetWeight(0.0, true);
    ASSERT_TRUE(QTest::qWaitFor([Scale, Lines] { return Scale->View1->LineCount() == Lines; }, 5000))
        << Scale->View1->LineCount() << " lines, " << Lines << " wanted";
    ASSERT_TRUE(QTest::qWaitFor(
        [Scale] { return Scale->State() == TVektFormUniversal::sWaitLoad; }, 5000));
  }
  // "Veie" pressed: the universal scale form it opened.
  static TVektFormUniversalSorteringsmaskin* PressVeie(TLeveringEdit* F) {
    QTest::mouseClick(F->BtnVeie, Qt::LeftButton);
    testsupport::Settle();
    return dynamic_cast<TVektFormUniversalSorteringsmaskin*>(F->ScaleForm.data());
  }
  // The scale's end-of-count prompt: OK bold with the focus, "Ny" red.
  static bool AsksForOk(TVektFormUniversal* Scale) {
    return Scale->BtnOK->font().bold() && Scale->focusWidget() == Scale->BtnOK &&
           Scale->BtnNy->palette().color(QPalette::ButtonText) == QColor(Qt::red);
  }
  static bool HasControlCharacters(const std::string& Text) {
    for (const char c : Text)
      if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
    return false;
  }

  std::unique_ptr<testsupport::PtyPair> pair_;
  std::unique_ptr<testsupport::ScaleSimulator> sim_;

  std::int32_t CratesOnServer(std::int32_t Fp) {
    TStrFpList list;
    EXPECT_TRUE(crates_.RequestList(KasseVegdView::ListType, KasseVegdView::ScaleForms, 1, 0, 0,
                                    Fp, "", list, false));
    return list.Count();
  }
};

TEST_F(LeveringEditRouting, FiveCratesWeighedOnTheScaleGiveCratesWeighedMeanAndExtrapolatedTotal) {
  testsupport::PtyPair pair;
  ASSERT_TRUE(pair.Ready()) << "socat did not make the pseudo-terminal pair";
  const std::string port = pair.A();
  SetComPortPathMapper([port](int n) { return n == 3 ? port : DefaultComPortPath(n); });
  testsupport::ScaleSimulator sim(pair.Device());
  ASSERT_TRUE(sim.Ready()) << sim.Error();
  sim.SetLineBuilder([](bool Stable, int Type, double Kg, int Address, int Factor) {
    TScaleLineParams p;
    p.SegAddress = Address;
    p.SegFactor = Factor;
    return BuildSimLine(Stable, Type, Kg, p);
  });
  sim.SetType(1);
  sim.SetWeight(0.0, true);
  sim.SetPeriod(30);
  Method(1);
  sim.Start();

  const TLeveringRecord l = StoreDelivery(5101, 10, 20);
  TLeveringEdit* f = Open(l);
  ASSERT_NE(f, nullptr);
  f->BtnVeie->click();
  auto* scale = dynamic_cast<TVektFormUniversalSorteringsmaskin*>(f->ScaleForm.data());
  ASSERT_NE(scale, nullptr);
  EXPECT_TRUE(f->WeighingRunning);
  EXPECT_TRUE(scale->ComPort1->IsOpen());
  const double kgs[] = {20.5, 21.0, 19.5, 20.0, 21.5};
  int n = 0;
  for (const double kg : kgs) {
    sim.SetWeight(kg, false);
    sim.SetWeight(kg, true);
    ASSERT_TRUE(QTest::qWaitFor(
        [scale] { return scale->State() == TVektFormUniversal::sLoaded; }, 5000))
        << "crate " << n + 1;
    sim.SetWeight(0.0, true);
    ++n;
    ASSERT_TRUE(QTest::qWaitFor([scale, n] { return scale->View1->LineCount() == n; }, 5000))
        << "crate " << n;
    // The empty scale settles before the next crate comes on.
    ASSERT_TRUE(QTest::qWaitFor(
        [scale] { return scale->State() == TVektFormUniversal::sWaitLoad; }, 5000))
        << "crate " << n;
  }
  sim.Stop();
  SetComPortPathMapper(nullptr);
  EXPECT_EQ(CratesOnServer(l.Header.RecNo), 5);

  scale->BtnOK->click();
  testsupport::Settle();
  EXPECT_FALSE(f->WeighingRunning);
  EXPECT_EQ(f->EAntKassarVegd->GetInt(), 5);
  EXPECT_NEAR(f->EKgVegd->GetFloat(), 102.5, 1e-6);
  EXPECT_NEAR(f->ESnittPrKasse->GetFloat(), 20.5, 1e-6);
  // Ten crates delivered, five weighed: the rest at the weighed mean.
  EXPECT_FALSE(f->EKgExtrapolert->isHidden());
  EXPECT_NEAR(f->EKgExtrapolert->GetFloat(), 205, 0.5);
}

TEST_F(LeveringEditRouting, TheScaleWeighsToTheCratesTypedInTheReceiptAndAsksForOk) {
  Unit(20, 1.5, 40);
  StartScale();
  const TLeveringRecord l = StoreDelivery(5110, 8, 20);
  TLeveringEdit* f = Open(l);
  ASSERT_NE(f, nullptr);
  Type(f->EAntall, "3");
  TVektFormUniversalSorteringsmaskin* scale = PressVeie(f);
  ASSERT_NE(scale, nullptr);
  QApplication::setActiveWindow(scale);
  // The count typed is the count the scale weighs to.
  EXPECT_EQ(scale->LAnt->text().toStdString(), "0/3 Boxes");
  EXPECT_TRUE(scale->ProgressBar1->isVisible());
  EXPECT_EQ(scale->ProgressBar1->maximum(), 3);
  Weigh(scale, 21.5, 1);
  Weigh(scale, 22.0, 2);
  EXPECT_EQ(scale->LAnt->text().toStdString(), "2/3 Boxes");
  EXPECT_EQ(scale->ProgressBar1->value(), 2);
  EXPECT_FALSE(AsksForOk(scale));
  Weigh(scale, 21.0, 3);
  EXPECT_EQ(scale->LAnt->text().toStdString(), "3/3 Boxes");
  EXPECT_EQ(scale->ProgressBar1->value(), 3);
  EXPECT_TRUE(AsksForOk(scale));
  // The caption shows the scale's last line without its line end.
  EXPECT_EQ(scale->Caption().rfind("Read ", 0), 0u) << scale->Caption();
  EXPECT_FALSE(HasControlCharacters(scale->Caption())) << scale->Caption();

  const double total = scale->TotalKg();
  EXPECT_GT(total, 60);
  QPointer<TVektFormBase> shown(scale);
  QTest::mouseClick(scale->BtnOK, Qt::LeftButton);
  testsupport::Settle();
  EXPECT_TRUE(!shown || !shown->isVisible());
  EXPECT_FALSE(f->WeighingRunning);
  EXPECT_EQ(f->EAntKassarVegd->GetInt(), 3);
  EXPECT_NEAR(f->EKgVegd->GetFloat(), total, 1e-6);
  // A crate put on and lifted off after OK is weighed by no one.
  for (const double kg : {20.0, 0.0}) {
    const int sent = sim_->LinesSent();
    sim_->SetWeight(kg, true);
    EXPECT_TRUE(sim_->WaitFor([this, sent] { return sim_->LinesSent() > sent + 5; }, 3000));
    testsupport::Settle();
  }
  StopScale();
  EXPECT_EQ(CratesOnServer(l.Header.RecNo), 3);
}

TEST_F(LeveringEditRouting, WholePalletsStopAtTheCratesTypedInTheReceipt) {
  // Four crates a pallet: ten crates are two whole pallets and a pallet of
  // the two left, never a third whole one.
  Unit(20, 1.5, 4);
  StartScale();
  const TLeveringRecord l = StoreDelivery(5111, 8, 20);
  TLeveringEdit* f = Open(l);
  ASSERT_NE(f, nullptr);
  Type(f->EAntall, "10");
  TVektFormUniversalSorteringsmaskin* scale = PressVeie(f);
  ASSERT_NE(scale, nullptr);
  QApplication::setActiveWindow(scale);
  ASSERT_TRUE(scale->CVegPaller->isVisible());
  // On its box, left of the caption.
  QTest::mouseClick(scale->CVegPaller, Qt::LeftButton, Qt::NoModifier,
                    QPoint(8, scale->CVegPaller->height() / 2));
  ASSERT_TRUE(scale->WholePallets());
  EXPECT_EQ(scale->CratesPerWeighing(), 4);
  // Pallets of crates of 20 kg: the pallet's tare (the workstation's) and
  // the crates' own on top.
  double pallet = 0;
  ASSERT_TRUE(ParseFloatText(scale->ETaraPalle->GetStr(), pallet));
  Weigh(scale, pallet + 4 * (20 + 1.5), 4);
  Weigh(scale, pallet + 4 * (20 + 1.5), 8);
  EXPECT_EQ(scale->CratesPerWeighing(), 2);
  Weigh(scale, pallet + 2 * (20 + 1.5), 10);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(scale->LineKg(i), 20, 1e-6) << "line " << i + 1;
  EXPECT_EQ(scale->LAnt->text().toStdString(), "10/10 Boxes");
  EXPECT_EQ(scale->ProgressBar1->value(), 10);
  EXPECT_EQ(scale->ProgressBar1->maximum(), 10);
  EXPECT_TRUE(AsksForOk(scale));
  StopScale();
  EXPECT_EQ(CratesOnServer(l.Header.RecNo), 10);
  QTest::mouseClick(scale->BtnOK, Qt::LeftButton);
  testsupport::Settle();
  EXPECT_EQ(f->EAntKassarVegd->GetInt(), 10);
  EXPECT_NEAR(f->EKgVegd->GetFloat(), 200, 1e-6);
}

TEST_F(LeveringEditRouting, TheWorkstationsWeighingMethodPicksTheScaleForm) {
  struct Case {
    int Method;
    const char* Form;
  };
  testsupport::PtyPair pair;
  ASSERT_TRUE(pair.Ready()) << "socat did not make the pseudo-terminal pair";
  for (const Case& c : {Case{0, "universal"}, Case{1, "universal"}, Case{2, "ramp"},
                        Case{3, "barcode"}, Case{7, "universal"}}) {
    Method(c.Method, pair.A());
    const TLeveringRecord l = StoreDelivery(5200 + c.Method, 6, 20);
    TLeveringEdit* f = Open(l);
    ASSERT_NE(f, nullptr);
    f->BtnVeie->click();
    TVektFormBase* scale = f->ScaleForm.data();
    ASSERT_NE(scale, nullptr) << c.Method;
    std::string kind = "other";
    if (dynamic_cast<TVektFormStrekkoder*>(scale)) kind = "barcode";
    else if (dynamic_cast<TVektRampe2KolliSorteringsmaskin*>(scale)) kind = "ramp";
    else if (dynamic_cast<TVektFormUniversalSorteringsmaskin*>(scale)) kind = "universal";
    EXPECT_EQ(kind, c.Form) << c.Method;
    // Each reported crate is stored on the server at once.
    scale->OnWeighingAdded(scale, 1, 19.75);
    EXPECT_EQ(CratesOnServer(l.Header.RecNo), 1) << c.Method;
    delete f;
    testsupport::Settle();
  }
}

TEST_F(LeveringEditRouting, TheBarcodeFormsFinalReportSavesTheDelivery) {
  testsupport::PtyPair pair;
  ASSERT_TRUE(pair.Ready()) << "socat did not make the pseudo-terminal pair";
  Method(3, pair.A());
  const TLeveringRecord l = StoreDelivery(5301, 4, 20);
  TLeveringEdit* f = Open(l);
  ASSERT_NE(f, nullptr);
  f->BtnVeie->click();
  auto* scale = dynamic_cast<TVektFormStrekkoder*>(f->ScaleForm.data());
  ASSERT_NE(scale, nullptr);
  // Mode 1 (the scale still settling) keeps the form open.
  scale->OnWeighingDone(scale, 3, 1, 61.5);
  EXPECT_EQ(f->EAntKassarVegd->GetInt(), 3);
  EXPECT_DOUBLE_EQ(StoredDelivery(l.Header.RecNo).KgVegd, 0);
  // Mode 2: saved at once through all the checks.
  scale->OnWeighingDone(scale, 4, 2, 82.0);
  testsupport::Settle();
  const TLeveringRecord s = StoredDelivery(l.Header.RecNo);
  EXPECT_DOUBLE_EQ(s.KgVegd, 82.0);
  EXPECT_EQ(s.KasserVegd, 4);
}

TEST_F(LeveringEditRouting, TenPointTwoBoxesQueueElevenAndLeavingUnsavedTakesThemOut) {
  const TLeveringRecord l = StoreDelivery(5401, 10.2, 20);
  TLeveringEdit* f = Open(l);
  ASSERT_NE(f, nullptr);
  ToGrading(f);
  ASSERT_TRUE(f->SentToGrading);
  auto q = Queue("LINJE1");
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].LeveringFp, l.Header.RecNo);
  EXPECT_EQ(q[0].Kasser, 11);
  EXPECT_NEAR(q[0].Kg, 204, 1e-6);

  // Closed with "No": the form stays, the queue keeps the delivery.
  QPointer<TLeveringEdit> form(f);
  ui_.Answers.push_back(mrNo);
  form->close();
  testsupport::Settle();
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(MessageShown("Sorting")) << LastMessage();
  EXPECT_EQ(Queue("LINJE1").size(), 1u);
  // "Yes": the form closes and the queue entry it wrote goes.
  CloseAnswering(form, mrYes);
  EXPECT_TRUE(!form || !form->isVisible());
  EXPECT_TRUE(Queue("LINJE1").empty());
}

TEST_F(LeveringEditRouting, ASiloFillIsWrittenAtOnceAndTakenBackWhenLeftUnsaved) {
  const TSiloRecord silo = Silo();
  const TLeveringRecord l = StoreDelivery(5501, 10, 20);
  TLeveringEdit* f = Open(l);
  ASSERT_NE(f, nullptr);
  ToSilo(f, silo.Header.RecNo, "180");
  ASSERT_TRUE(f->SentToSilo);
  ASSERT_GT(f->SiloMovementFp, 0);
  TSiloInnUtRecord m{};
  ASSERT_TRUE(movements_.GetRecord(f->SiloMovementFp, &m));
  EXPECT_EQ(m.SiloFp, silo.Header.RecNo);
  EXPECT_EQ(m.LeveringFp, l.Header.RecNo);
  EXPECT_EQ(m.FraMottak, 1);
  EXPECT_DOUBLE_EQ(m.KgInn, 180);
  EXPECT_DOUBLE_EQ(m.KgIgjen, 180);
  EXPECT_NE(m.Info.get().find("From delivery 5501"), std::string::npos) << m.Info.get();

  const std::int32_t movement = f->SiloMovementFp;
  QPointer<TLeveringEdit> form(f);
  CloseAnswering(form, mrYes);
  EXPECT_TRUE(!form || !form->isVisible());
  TSiloInnUtRecord gone{};
  EXPECT_FALSE(movements_.GetRecord(movement, &gone) && (gone.Header.Flags & 1) != 0);
}

// Left unsaved, a delivery this form queued for grading or put in a silo
// asks before it is dropped. "Nei" by the close box or by Escape keeps the
// form, the delivery and what the form sent on, for a delivery stored
// before and for a new one (stored as its form opened, which a cancel would
// delete); "Ja" drops the new delivery and takes back what was sent.
TEST_F(LeveringEditRouting, NoToTheLeaveQuestionByCloseBoxOrEscapeKeepsARoutedDelivery) {
  const TSiloRecord silo = Silo();
  const struct {
    const char* name;
    bool isNew, toSilo, escape;
  } cases[] = {
      {"stored, grading, close box", false, false, false},
      {"stored, silo, Escape", false, true, true},
      {"new, silo, close box", true, true, false},
      {"new, grading, Escape", true, false, true},
  };
  std::int32_t nr = 5600;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QPointer<TLeveringEdit> f = c.isNew ? OpenNew() : Open(StoreDelivery(++nr, 8, 20));
    ASSERT_TRUE(f);
    const std::int32_t fp = HeaderRecNo(f->EditRecord());
    ASSERT_GT(fp, 0);
    if (c.toSilo) {
      ToSilo(f, silo.Header.RecNo, "150");
      ASSERT_TRUE(f->SentToSilo) << LastMessage();
    } else {
      ToGrading(f);
      ASSERT_TRUE(f->SentToGrading) << LastMessage();
    }
    const std::int32_t movement = f->SiloMovementFp;
    auto queued = [&] {
      for (const TLeveringVegdRecord& q : Queue("LINJE1"))
        if (q.LeveringFp == fp) return true;
      return false;
    };
    auto inSilo = [&] {
      TSiloInnUtRecord m{};
      return movement > 0 && movements_.GetRecord(movement, &m) && TdbView::IsActive(&m);
    };

    ui_.Messages.clear();
    ui_.Answers.push_back(mrNo);
    if (c.escape)
      QTest::keyClick(f->ENr, Qt::Key_Escape);
    else
      f->close();
    testsupport::Settle();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_NE(LastMessage().find(c.toSilo ? "Silo" : "Sort"), std::string::npos) << LastMessage();
    TdbView::ClearAllRecordCaches();
    const TLeveringRecord kept = StoredDelivery(fp);
    EXPECT_TRUE(TdbView::IsActive(&kept));
    EXPECT_EQ(c.toSilo ? inSilo() : queued(), true);

    if (c.isNew) {
      // "Ja": the same way out drops the new delivery and what it sent.
      ui_.Answers.push_back(mrYes);
      QPointer<QTimer> keep = testsupport::OnNextModal([](QWidget* Modal) {
        if (auto* q = qobject_cast<TEditKeepChange*>(Modal)) q->BtnNo->click();
      });
      if (c.escape)
        QTest::keyClick(f->ENr, Qt::Key_Escape);
      else
        f->close();
      testsupport::Settle();
      delete keep.data();
      EXPECT_FALSE(f);
      // Nothing is left of it: not read back, or not active.
      TdbView::ClearAllRecordCaches();
      TLeveringRecord gone{};
      EXPECT_FALSE(deliveries_.GetRecord(fp, &gone) && TdbView::IsActive(&gone));
      EXPECT_FALSE(c.toSilo ? inSilo() : queued());
    }
    delete f.data();
    testsupport::Settle();
  }
}

TEST_F(LeveringEditRouting, PalletsAreMadeOfDeliveriesUpTo700DaysOld) {
  const std::int32_t today = TodayDayNumber();
  struct Case {
    int DaysOld;
    bool Allowed;
  };
  for (const Case& c : {Case{0, true}, Case{700, true}, Case{701, false}, Case{1000, false}})
    EXPECT_EQ(TLeveringEdit::PalletAgeAllowed(today - c.DaysOld + 0.75, today), c.Allowed)
        << c.DaysOld;

  const TLeveringRecord old = StoreDelivery(5601, 10, 20, [today](TLeveringRecord& r) {
    r.LeveringsDato = today - 701 + 0.5;
    r.HjemmePakket = 1;
  });
  // A stand-in for the make-pallets screen: it notes that it was opened.
  static int palletScreens;
  palletScreens = 0;
  RegisterScreen("TPalleLagPaller", [](QWidget*, const TScreenArgs&) -> QWidget* {
    ++palletScreens;
    return nullptr;
  });
  TLeveringEdit* f = Open(old);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->BtnLagPaller->isVisibleTo(f));
  ASSERT_TRUE(f->BtnLagPaller->isEnabled());
  f->BtnLagPaller->click();
  EXPECT_TRUE(MessageShown("Pallet too old")) << LastMessage();
  EXPECT_EQ(palletScreens, 0);
}

}  // namespace
