// The sorting-machine weighing form with an owner standing in for the goods
// receipt: every weighing the form reports is stored as a weighed crate of
// the delivery in a real StandInServer and read back from it; the
// delivery's earlier crates come back into the form's list. Also the
// production's "Veie" weighing from the scale simulator on a pseudo-terminal
// pair.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "deliveries/DeliveryScreens.h"
#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/KasseRecords.h"
#include "records/deliveries/LeveringRecord.h"
#include "deliveries/scale/ScaleFormScreens.h"
#include "deliveries/scale/ScaleLines.h"
#include "deliveries/serial/ComPort.h"
#include "deliveries/scale/VektFormUniversal.h"
#include "deliveries/scale/VektFormUniversalSorteringsmaskin.h"
#include "deliveries/tests/ScaleFormTestSupport.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "products/ProductScreens.h"
#include "products/ProduserFraResept.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PtyPair.h"
#include "testsupport/ScaleSimulator.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace universal_scale_standin_test {

// What the goods receipt does with a scale form: it opens the form for its
// delivery and stores every weighing the form reports at once.
class GoodsReceiptStandIn : public QWidget {
 public:
  // Keeps a copy of the delivery and its record number; that number is the key in the crate table
  // calls below.
  explicit GoodsReceiptStandIn(const TLeveringRecord& Delivery)
      : delivery_(Delivery), fp_(Delivery.Header.RecNo) {}

  // Wires the events before the delivery is loaded, so no report can be missed. The form has no
  // parent and this class never deletes it, so it can outlive its opener; the lambdas hold this
  // widget's pointer, which is why WatchOwner is needed to stop the reports once the widget is
  // gone.
  TVektFormUniversalSorteringsmaskin* OpenScale() {
    // Read once per opening, so each crate stored through this form carries the opening time and
    // not its own weighing time.
    opened_ = NowDateTime();
    form_ = new TVektFormUniversalSorteringsmaskin(nullptr);
    form_->WatchOwner(this);
    form_->OnWeighingAdded = [this](TVektFormBase* Sender, std::int32_t Number, double Kg) {
      stored.push_back(dBKasseVegd->AddWeighing(fp_, Number, Kg));
      KeepMachineAndTime(Sender);
    };
    form_->OnWeighingDeleted = [this](TVektFormBase* Sender, std::int32_t Number, bool Last,
                                      double, std::int32_t) {
      removed.push_back(dBKasseVegd->RemoveWeighing(fp_, Number));
      // Deleting several lines gives one event per line, and the machine and time are written
      // once, after the last of them.
      if (Last) KeepMachineAndTime(Sender);
    };
    form_->OnWeighingDone = [this](TVektFormBase*, std::int32_t Count, std::int32_t,
                                   double TotalKg) {
      doneCount = Count;
      doneKg = TotalKg;
    };
    form_->LoadDelivery(delivery_);
    form_->show();
    return form_;
  }
  TVektFormUniversalSorteringsmaskin* Form() const { return form_; }

  // Results of the table calls in event order; the tests take a value above zero as success. The
  // -1 defaults below show that no done event has come.
  std::vector<std::int32_t> stored;
  std::vector<std::int32_t> removed;
  std::vector<bool> machineKept;
  std::int32_t doneCount = -1;
  double doneKg = -1;

 private:
  // The machine is read from the form at each report, so a change of machine between two crates
  // reaches the server with the next one.
  void KeepMachineAndTime(TVektFormBase* Sender) {
    std::string machine;
    Sender->GetSortingMachine(machine);
    machineKept.push_back(dBKasseVegd->SetMachineAndTime(fp_, machine, opened_));
  }

  TLeveringRecord delivery_;
  std::int32_t fp_;
  double opened_ = 0;
  QPointer<TVektFormUniversalSorteringsmaskin> form_;
};

class UniversalScaleStandIn : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBLevering, deliveries_);
    UseTable(dBKasseVegd, crates_);
  }
  void AfterBind() override {
    SetClock([] { return EncodeDayNumber(14, 9, 2026) + 10.25 / 24; });
  }
  void BeforeClose() override { SetClock(nullptr); }

  // Stores a delivery and returns the record as it stands after the write. The write must come
  // first, because the tests use its Header.RecNo as the key of the crates.
  TLeveringRecord Delivery(std::int32_t Nr, double Kg) {
    TLeveringRecord l;
    std::memset(&l, 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.LeveringNr = Nr;
    l.ProdusentNavn.set("Haugen Kari");
    l.MedlemFp = 5;
    l.MedlemNr = 105;
    l.Hovedgruppe.set("EPLE");
    l.Undergruppe.set("AROMA");
    l.KgEstimert = Kg;
    l.LeveringsDato = NowDateTime();
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    return l;
  }
  // The weighed crates of the delivery as the scale forms list them:
  // number -> kg.
  std::vector<std::pair<std::int32_t, double>> CratesOf(std::int32_t Fp) {
    TStrFpList list;
    EXPECT_TRUE(crates_.RequestList(KasseVegdView::ListType, KasseVegdView::ScaleForms, 1, 0, 0,
                                    Fp, "", list, false));
    std::vector<std::pair<std::int32_t, double>> out;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      const std::string_view line = list.LineTextView(i);
      std::int32_t n = 0;
      double kg = 0;
      ParseIntText(CellOfLine(line, 0), n);
      ParseFloatText(CellOfLine(line, 1), kg);
      out.emplace_back(n, kg);
    }
    return out;
  }

  TdBLevering deliveries_{nullptr};
  TdBKasseVegd crates_{nullptr};
};

// Follows one form through earlier crates, a new crate, a deletion, the reuse of the freed number
// and the loss of its owner, checking the form's list and the server's crates at each stage.
TEST_F(UniversalScaleStandIn, EveryReportedWeighingIsStoredAsAWeighedCrate) {
  const TLeveringRecord l = Delivery(7001, 640);
  // Two crates weighed earlier come back into the list.
  ASSERT_GT(crates_.AddWeighing(l.Header.RecNo, 1, 20.5), 0);
  ASSERT_GT(crates_.AddWeighing(l.Header.RecNo, 2, 21.25), 0);

  auto owner = std::make_unique<GoodsReceiptStandIn>(l);
  TVektFormUniversalSorteringsmaskin* f = owner->OpenScale();
  testsupport::Settle();
  EXPECT_NE(f->LLev->text().toStdString().find("640 kg"), std::string::npos);
  ASSERT_EQ(f->View1->LineCount(), 2);
  EXPECT_NEAR(f->TotalKg(), 41.75, 1e-9);

  // The tare holds for the rest of the test. The stable 13.5456 kg is the gross, the unstable 0.03
  // registers the net of 12.3456, and the stable zero readies the form for another crate.
  f->SetTara(1.2);
  f->NewWeight(13.5456, true);
  f->NewWeight(0.03, false);
  f->NewWeight(0.0, true);
  ASSERT_EQ(f->View1->LineCount(), 3);
  EXPECT_EQ(f->LineNumber(2), 3);
  ASSERT_EQ(owner->stored.size(), 1u);
  EXPECT_GT(owner->stored[0], 0);
  EXPECT_EQ(owner->machineKept, std::vector<bool>{true});

  // 12.3456 kg went to the server as 12346 g.
  double kg = 0;
  std::int32_t rec = 0;
  ASSERT_TRUE(crates_.FindCrate(l.Header.RecNo, 3, kg, rec));
  EXPECT_GT(rec, 0);
  EXPECT_DOUBLE_EQ(kg, 12.346);

  // Deleting crate 1 removes it on the server as well.
  scaletest::ClickWeighingLine(*f->View1, 0);
  ASSERT_EQ(f->View1->SelectedCount(), 1);
  // The answer must be prepared before the click, since the click opens the question and waits for
  // it.
  testsupport::AnswerMessage(mrYes);
  QTest::mouseClick(f->BtnDelete, Qt::LeftButton);
  ASSERT_EQ(owner->removed.size(), 1u);
  EXPECT_GT(owner->removed[0], 0);
  EXPECT_FALSE(crates_.FindCrate(l.Header.RecNo, 1, kg, rec));
  // One line was deleted, so it was also the last one and the machine and time were written a
  // second time.
  EXPECT_EQ(owner->machineKept.size(), 2u);

  // The next crate takes number 1 again.
  f->NewWeight(11.2, true);
  // The lift registers 11.2 - 1.2 = 10.0 kg. Number 1 is the lowest one free, as 2 and 3 are still
  // in the list.
  f->NewWeight(0.0, false);
  const auto crates = CratesOf(l.Header.RecNo);
  ASSERT_EQ(crates.size(), 3u);
  std::vector<std::int32_t> numbers;
  for (const auto& c : crates) numbers.push_back(c.first);
  // Sorted so that the check does not depend on the order in which the server lists the crates.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3}));
  ASSERT_TRUE(crates_.FindCrate(l.Header.RecNo, 1, kg, rec));
  EXPECT_DOUBLE_EQ(kg, 10.0);

  // The goods receipt closes first: the form stays usable and calls nobody.
  owner.reset();
  ASSERT_NE(f, nullptr);
  // The empty reading comes first because the last lift left the form in its registered state;
  // after it, 15 kg counts as a new load. The crate gives a fourth line in the form while the
  // server keeps three.
  f->NewWeight(0.0, true);
  f->NewWeight(15.0, true);
  f->NewWeight(0.0, false);
  EXPECT_EQ(f->View1->LineCount(), 4);
  EXPECT_EQ(CratesOf(l.Header.RecNo).size(), 3u);
  delete f;
}

// The crate tare counts once per crate: (60.0 - 3 * 1.5) / 3 = 18.5 kg, stored as three separate
// crates.
TEST_F(UniversalScaleStandIn, ThreeCratesOfOneWeighingAreStoredOneByOne) {
  const TLeveringRecord l = Delivery(7002, 300);
  auto owner = std::make_unique<GoodsReceiptStandIn>(l);
  TVektFormUniversalSorteringsmaskin* f = owner->OpenScale();
  f->ETara1Box->SetStr("1.5");
  f->SetCratesPerWeighing(3);
  f->NewWeight(60.0, true);
  f->NewWeight(0.1, false);
  const auto crates = CratesOf(l.Header.RecNo);
  ASSERT_EQ(crates.size(), 3u);
  for (const auto& c : crates) EXPECT_DOUBLE_EQ(c.second, 18.5) << c.first;
  delete f;
}

TEST_F(UniversalScaleStandIn, OkReportsCountAndTotalToTheOwner) {
  const TLeveringRecord l = Delivery(7003, 100);
  auto owner = std::make_unique<GoodsReceiptStandIn>(l);
  TVektFormUniversalSorteringsmaskin* f = owner->OpenScale();
  f->NewWeight(12.0, true);
  f->NewWeight(0.0, false);
  f->NewWeight(0.0, true);
  f->NewWeight(14.0, true);
  f->NewWeight(0.0, false);
  // OK closes the form, which may delete itself. The guarded pointer turns null in that case, so
  // the delete at the end cannot hit a form already gone.
  QPointer<QWidget> guard = f;
  f->BtnOK->click();
  testsupport::Settle();
  EXPECT_EQ(owner->doneCount, 2);
  EXPECT_NEAR(owner->doneKg, 26.0, 1e-9);
  if (guard) delete guard.data();
}

// The batch dialog of the production weighs on the universal form, which
// reads the scale simulator on "COM3" (one end of a socat pair).
TEST_F(UniversalScaleStandIn, VeieTakesTheWeightFromTheScale) {
  testsupport::PtyPair pair;
  ASSERT_TRUE(pair.Ready()) << "socat did not make the pseudo-terminal pair";
  const std::string port = pair.A();
  // Only port 3 is led to the pair; other numbers keep their usual path. The settings written
  // below name COM3, and their VektType=1 matches the simulator's type, so both ends use the same
  // line format.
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
  work_.write("CONFIG/ComPortVekt.CFG",
              "Port=COM3\r\nBaud=9600\r\nBits=8\r\nParity=NONE\r\nVektType=1\r\n");
  sim.Start();
  // Fills the BatchScale slot that the dialog's weighing button relies on, and must run before the
  // click. The slot is global and is emptied again at the end.
  RegisterScaleFormScreens();

  TLeveringVelgOgVeiParti d(nullptr, "AROMA", "EPLE", "");
  d.SetFreeOnClose(false);
  bool weighed = false;
  // Set up before the click, because the click returns only when the modal form has closed; this
  // function runs while the form is open.
  testsupport::WhenModal<TVektFormUniversal>([&](TVektFormUniversal* f) {
    EXPECT_TRUE(f->ComPort1->IsOpen());
    f->SetTara(1.5);
    sim.SetWeight(21.5, false);
    sim.SetWeight(21.5, true);
    // The load must have been read as stable before it is taken off. If the weight dropped to zero
    // earlier, the form might never see a load and no line would come.
    EXPECT_TRUE(QTest::qWaitFor([f] { return f->State() == TVektFormUniversal::sLoaded; }, 5000));
    // Lifted: the scale settles at zero and says so.
    sim.SetWeight(0.0, true);
    weighed = QTest::qWaitFor([f] { return f->View1->LineCount() == 1; }, 5000);
    f->BtnOK->click();
  });
  d.BtnVeieVekt->click();
  // The simulator and the port mapping are put back before the assertion, which leaves the test at
  // once when it fails.
  sim.Stop();
  SetComPortPathMapper(nullptr);
  ASSERT_TRUE(weighed);
  double gross = 0, tare = 0, net = 0;
  ParseFloatText(d.ETotalVekt->GetStr(), gross);
  ParseFloatText(d.ETara->GetStr(), tare);
  ParseFloatText(d.ENettoVekt->GetStr(), net);
  EXPECT_NEAR(gross, 21.5, 1e-9);
  EXPECT_NEAR(tare, 1.5, 1e-9);
  EXPECT_NEAR(net, 20.0, 1e-9);
  BatchScale().Reset();
}

}  // namespace universal_scale_standin_test
