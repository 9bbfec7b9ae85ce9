// Weighing the order lines of a waybill day against a real StandInServer:
// "Veie" of the producer's list opens the crate scale's weighing form (the
// scale simulator on a socat pseudo-terminal pair), and the boxes weighed
// come back into the order as its packed quantity (the number of
// weighings, or the kg for an order in kg), its kg and who delivered it.

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>

#include "deliveries/scale/ScaleLines.h"
#include "deliveries/serial/ComPort.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "labels/weigh/VektFormUniversalIFCOLabel.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/ProduserPlukk.h"
#include "pallets/MyFraktBrev.h"
#include "products/MyVare.h"
#include "records/orders/BestillingRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PtyPair.h"
#include "testsupport/ScaleSimulator.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace waybill_day_weigh_test {

// Each test gets four bound tables and a simulated crate scale on a pseudo-terminal pair.
// StartScale has to run before the weighing form opens, since the port mapping and the settings
// file must be in place by then.
class WaybillDayWeigh : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, orders_);
    UseTable(dBFraktBrev, waybills_);
  }
  // The user's name is set to a known value so the test can find it again in the order's LevertAv.
  // The old name is kept because CurrentUser outlives the fixture.
  void AfterBind() override {
    RegisterWeighingScreens();
    savedName_ = CurrentUser.Name.get();
    CurrentUser.Name.set("Pakker Per");
  }
  // The simulator stops first, so no scale lines arrive while the forms close. It is null when a
  // test ended before StartScale made it. The port mapper and the user's name are process-wide and
  // would otherwise leak into the next test.
  void BeforeClose() override {
    if (sim_) sim_->Stop();
    testsupport::CloseClientForms();
    SetComPortPathMapper(nullptr);
    CurrentUser.Name.set(savedName_);
  }

  void StartScale() {
    ASSERT_TRUE(pair_.Ready()) << "socat did not make the pseudo-terminal pair";
    const std::string port = pair_.A();
    // The port name is captured by value because the mapper is used after this function has
    // returned. COM3 leads to the pseudo-terminal, while other port numbers keep their default
    // path.
    SetComPortPathMapper([port](int n) { return n == 3 ? port : DefaultComPortPath(n); });
    sim_ = std::make_unique<testsupport::ScaleSimulator>(pair_.Device());
    ASSERT_TRUE(sim_->Ready()) << sim_->Error();
    sim_->SetLineBuilder([](bool Stable, int Type, double Kg, int Address, int Factor) {
      TScaleLineParams p;
      p.SegAddress = Address;
      p.SegFactor = Factor;
      return BuildSimLine(Stable, Type, Kg, p);
    });
    // Type 1 has to agree with VektType=1 in the settings file below. Type and weight are set
    // before Start, so the first lines sent already show an empty, settled scale.
    sim_->SetType(1);
    sim_->SetWeight(0.0, true);
    sim_->SetPeriod(30);
    work_.write("CONFIG/ComPortVekt.CFG",
                "Port=COM3\r\nBaud=9600\r\nBits=8\r\nParity=NONE\r\nVektType=1\r\n");
    sim_->Start();
  }
  // A box put on the scale, settled, and lifted off again.
  void WeighBox(TVektFormUniversal* F, double Kg) {
    // The count taken here lets the wait below tell this box's line from earlier ones.
    const std::int32_t before = F->View1->LineCount();
    sim_->SetWeight(Kg, false);
    sim_->SetWeight(Kg, true);
    ASSERT_TRUE(QTest::qWaitFor([F] { return F->State() == TVektFormUniversal::sLoaded; }, 5000));
    // The line is awaited after the box is lifted. The last wait, for sWaitLoad, keeps the next
    // box off the scale until the form is ready for it.
    sim_->SetWeight(0.0, true);
    ASSERT_TRUE(QTest::qWaitFor([F, before] { return F->View1->LineCount() == before + 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([F] { return F->State() == TVektFormUniversal::sWaitLoad; }, 5000));
  }

  // EXPECT is used in these helpers because ASSERT cannot stand in a function that returns a
  // value. RecNo is read after the write, when the record has its number.
  std::int32_t Producer() {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = 4711;
    m->EtterNavn.set("Hansen");
    m->ForNavn.set("Per");
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  std::int32_t Waybill() {
    auto w = std::make_unique<TFraktBrevRecord>();
    waybills_.InitRecord(w.get());
    w->FraktBrevNr = 9001;
    // Half a day is added as a time of day; the whole part is still today's day number.
    w->Dato = TodayDayNumber() + 0.5;
    EXPECT_TRUE(waybills_.WriteRecord(w.get()));
    return w->Header.RecNo;
  }
  // The item is written first because the order refers to it by record number. Three units of 10
  // kg make 30 kg, the same as the three boxes the test weighs.
  std::int32_t Order(std::int32_t ProducerFp, std::int32_t WaybillFp, const char* Unit) {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->Navn.set("Epler Aroma");
    v->Enhet.set(Unit);
    v->KgPrEnhet = 10;
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    TBestillingRecord o{};
    orders_.InitRecord(&o);
    o.MedlemFp = ProducerFp;
    o.KundeNr = 4711;
    o.VareFp = v->Header.RecNo;
    o.VareTekst.set("Epler Aroma");
    o.Enhet.set(Unit);
    o.Antall = 3;
    o.KgPrEnhet = 10;
    o.FraktBrevFp = WaybillFp;
    o.BestillingsDato = TodayDayNumber();
    o.LeveringsDato = TodayDayNumber();
    EXPECT_TRUE(orders_.WriteRecord(&o));
    return o.Header.RecNo;
  }

  testsupport::PtyPair pair_;
  std::unique_ptr<testsupport::ScaleSimulator> sim_;
  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  std::string savedName_;
};

TEST_F(WaybillDayWeigh, ALineWeighedOnTheScaleStoresTheWeighingsAndTheNetKg) {
  StartScale();
  const std::int32_t producer = Producer();
  const std::int32_t waybill = Waybill();
  const std::int32_t boxes = Order(producer, waybill, "KASSE");
  const std::int32_t loose = Order(producer, waybill, "Kg");
  TProduserPlukkIhhtLeveringsdato form(nullptr, &orders_, 1, producer, TodayDayNumber());
  form.show();
  ASSERT_EQ(form.View->LineCount(), 2);
  ASSERT_TRUE(form.BtnVege->isEnabled());

  // Both orders get the same three boxes, 10.2 + 9.8 + 10.0 = 30 kg. The unit decides the packed
  // quantity: KASSE gives 3 weighings, Kg gives 30.
  const struct {
    std::int32_t Fp;
    TMyBitBtn* Button;
    double Packed;  // boxes: the number of weighings; kg: the kg
  } cases[] = {{boxes, form.BtnVege, 3}, {loose, form.BtnLever, 30}};
  for (const auto& k : cases) {
    testsupport::ClickLine(*form.View, k.Fp);
    bool weighed = false;
    // The handler is set up before the click, because the click does not return until the modal
    // form has closed.
    testsupport::WhenModal<TVektFormUniversalIFCO_Label>([&](TVektFormUniversalIFCO_Label* f) {
      EXPECT_TRUE(f->ComPort1->IsOpen());
      EXPECT_EQ(f->Order().Header.RecNo, k.Fp);
      for (double kg : {10.2, 9.8, 10.0}) WeighBox(f, kg);
      // A failed ASSERT inside WeighBox leaves just that helper, so the line count is what proves
      // that all three boxes were weighed.
      weighed = f->View1->LineCount() == 3;
      QTest::mouseClick(f->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(k.Button, Qt::LeftButton);
    testsupport::Settle();
    ASSERT_TRUE(weighed) << k.Fp;
    const auto stored = Stored<TBestillingRecord>(orders_, k.Fp);
    EXPECT_NEAR(stored.AntallPakket, k.Packed, 1e-9) << k.Fp;
    EXPECT_NEAR(stored.Kg, 30.0, 1e-9) << k.Fp;
    EXPECT_EQ(stored.LevertAv.get(), "Pakker Per") << k.Fp;
  }
  // The list shows what was stored.
  std::int32_t line = -1;
  ASSERT_TRUE(form.View->FindFp(boxes, line));
  EXPECT_EQ(form.View->Cell(line, TProduserPlukkIhhtLeveringsdato::PackedColumn), "3.00");
}

}  // namespace waybill_day_weigh_test
