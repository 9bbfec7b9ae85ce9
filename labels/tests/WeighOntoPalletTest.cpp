// Weighing boxes onto pallets against a real StandInServer: boxes weighed
// on the crate scale (the scale simulator on a socat pseudo-terminal pair)
// are counted with their kg and put on a new pallet as one line; filling a
// pallet made yesterday renews its date and note; a box label prints for
// each weighing once a layout is chosen; and "Veie" in the order edit form
// opens the form and brings the weighed kg into the order.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "deliveries/scale/ScaleLines.h"
#include "deliveries/serial/ComPort.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "orders/BestillingEdit.h"
#include "orders/MyBestilling.h"
#include "orders/OrderEditScreens.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/edit/PalleEdit.h"
#include "labels/LabelPrintCommon.h"
#include "labels/MyPrintEtikett.h"
#include "labels/weigh/VektFormUniversalIFCOLabel.h"
#include "products/MyVare.h"
#include "records/labels/PrintEtikettRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/shell/TableCatalog.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PtyPair.h"
#include "testsupport/ScaleSimulator.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace weigh_onto_pallet_test {

using testsupport::Settle;

// Boxes can be weighed in two ways here: WeighBox goes through the simulator and the serial port
// and needs StartScale, while Box hands readings straight to the form and needs no scale.
class WeighOntoPallet : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBVare, vare_);
    UseTable(dBLevering, levering_);
    UseTable(dBBestilling, orders_);
    UseTable(dBPalle, palle_);
    UseTable(dBPalleItem, items_);
    UseTable(dBFraktBrev, fraktbrev_);
    UseTable(dBPrintEtikett, layouts_);
  }
  void AfterBind() override {
    RegisterPalletScreens();
    RegisterWeighingScreens();
    RegisterOrderEditScreens();
  }
  // The printer sink and the label choice are process-wide. A sink set by a test captures that
  // test's locals by reference, so it must be gone before the next test, and a layout left chosen
  // would make later weighings print.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    SetComPortPathMapper(nullptr);
    LabelPrinterSink().Reset();
    LastLabelChoice() = TLabelChoice{};
  }

  // The kg per unit also sets the form's limits when it opens: 10 kg gives a weight limit of about
  // 3.33 and a zero limit of 1, so boxes near 10 kg count as loaded.
  std::int32_t Item(double KgPerUnit) {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->Navn.set("Epler Aroma 10 kg");
    v->Enhet.set("KASSE");
    v->KgPrEnhet = KgPerUnit;
    v->AntPrPalle = 40;
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  // The scale simulator on COM3, the crate scale's settings pointing there.
  void StartScale() {
    ASSERT_TRUE(pair_.Ready()) << "socat did not make the pseudo-terminal pair";
    const std::string port = pair_.A();
    // The port name is captured by value, since the mapper is called long after this function has
    // returned.
    SetComPortPathMapper([port](int n) { return n == 3 ? port : DefaultComPortPath(n); });
    sim_ = std::make_unique<testsupport::ScaleSimulator>(pair_.Device());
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
    // The screen falls back to this settings file when its caller names none, so the file must
    // exist before the form is opened.
    work_.write("CONFIG/ComPortVekt.CFG",
                "Port=COM3\r\nBaud=9600\r\nBits=8\r\nParity=NONE\r\nVektType=1\r\n");
    sim_->Start();
  }
  // A box put on the scale, settled, and lifted off again.
  void WeighBox(TVektFormUniversal* F, double Kg) {
    // Each wait follows one step of the form: loaded, line added after the lift, ready for the
    // next box. Without the last wait a second box could arrive before the form expects it.
    const std::int32_t before = F->View1->LineCount();
    sim_->SetWeight(Kg, false);
    sim_->SetWeight(Kg, true);
    ASSERT_TRUE(QTest::qWaitFor([F] { return F->State() == TVektFormUniversal::sLoaded; }, 5000));
    sim_->SetWeight(0.0, true);
    ASSERT_TRUE(QTest::qWaitFor([F, before] { return F->View1->LineCount() == before + 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([F] { return F->State() == TVektFormUniversal::sWaitLoad; }, 5000));
  }
  // A box weighed as the form reads the scale's lines: loaded and settled,
  // lifted, the scale empty again.
  static void Box(TVektFormUniversal* F, double Kg) {
    // The calls run directly in the test with no port between, so the counters can be checked as
    // soon as they return.
    F->NewWeight(Kg, true);
    F->NewWeight(0.0, true);
    F->NewWeight(0.0, true);
  }
  void StopScale() {
    if (sim_) sim_->Stop();
  }

  // Opens the form through the screen registry, as a caller in the program would. With no order
  // given, the order record stays zeroed apart from its item. The tests delete the returned form
  // themselves.
  TVektFormUniversalIFCO_Label* OpenForItem(std::int32_t VareFp) {
    TScreenArgs args;
    args.Options = {"VareFp=" + std::to_string(VareFp)};
    auto* f = dynamic_cast<TVektFormUniversalIFCO_Label*>(
        OpenScreen("TVektFormUniversalIFCO_Label", nullptr, args));
    EXPECT_NE(f, nullptr);
    Settle();
    return f;
  }

  std::vector<TPalleItemRecord> Lines(std::int32_t PalleFp) {
    std::vector<TPalleItemRecord> out;
    for (std::int32_t fp : items_.LinesOfPallet(PalleFp)) out.push_back(Stored<TPalleItemRecord>(items_, fp));
    return out;
  }
  // Returns null when no pallet form is open, so callers check the pointer with ASSERT before
  // using it. More than one open form fails the EXPECT.
  TPalleEdit* OnlyPalletForm() {
    const auto forms = testsupport::OpenWindows<TPalleEdit>();
    EXPECT_EQ(forms.size(), 1u);
    return forms.empty() ? nullptr : forms[0];
  }

  testsupport::PtyPair pair_;
  std::unique_ptr<testsupport::ScaleSimulator> sim_;
  TdBFK fk_{nullptr};
  TdBVare vare_{nullptr};
  TdBLevering levering_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBPalle palle_{nullptr};
  TdBPalleItem items_{nullptr};
  TdBFraktBrev fraktbrev_{nullptr};
  TdBPrintEtikett layouts_{nullptr};
};

TEST_F(WeighOntoPallet, ThreeBoxesOnTheScaleMakeALineOfThreeBoxesAndThirtyKgOnANewPallet) {
  const std::int32_t item = Item(10);
  // The scale must be running before the form opens, because the form opens its port from the
  // settings written here.
  StartScale();
  TVektFormUniversalIFCO_Label* f = OpenForItem(item);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->ComPort1->IsOpen());
  EXPECT_FALSE(f->BtnOppsett->isEnabled());  // no layout chosen
  for (double kg : {10.2, 9.8, 10.0}) WeighBox(f, kg);
  // With the scale stopped, no further line can change the counters while they are checked.
  StopScale();
  EXPECT_EQ(f->EKasser->GetStr(), "3");
  EXPECT_NEAR(f->Kg(), 30.0, 1e-9);

  QTest::mouseClick(f->BtnNyPalle, Qt::LeftButton);
  Settle();
  TPalleEdit* edit = OnlyPalletForm();
  ASSERT_NE(edit, nullptr);
  // The record number is copied out while the form is open; after OK the form is gone and must not
  // be used.
  const std::int32_t palletFp = edit->Pallet().Header.RecNo;
  ASSERT_GT(palletFp, 0);
  EXPECT_GT(edit->Pallet().PalleNr, 0);
  auto lines = Lines(palletFp);
  // The three weighings become one line with the count and the summed kg, not a line for each box.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Antall, 3);
  EXPECT_NEAR(lines[0].Kg, 30.0, 1e-9);
  EXPECT_EQ(lines[0].VareFp, item);
  EXPECT_EQ(lines[0].VareNavn.get(), "Epler Aroma 10 kg");
  EXPECT_EQ(lines[0].Hovedlinje, 1);
  EXPECT_EQ(lines[0].Dato, TodayDayNumber());
  QTest::mouseClick(edit->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(testsupport::OpenWindows<TPalleEdit>().empty());
  // Saving the pallet form runs PalletSaved, which clears both fields. They become empty rather
  // than 0.
  EXPECT_EQ(f->EKasser->GetStr(), "");
  EXPECT_EQ(f->EKg->GetStr(), "");
  EXPECT_EQ(Stored<TPalleRecord>(palle_, palletFp).Header.RecNo, palletFp);
  delete f;
}

// The pallet and its line are already on the server when the form opens, so cancelling has to take
// the pallet away again. PalletClick marks the form as new for this.
TEST_F(WeighOntoPallet, ANewPalletWhoseFormIsCancelledIsRemovedAgain) {
  const std::int32_t item = Item(10);
  TVektFormUniversalIFCO_Label* f = OpenForItem(item);
  ASSERT_NE(f, nullptr);
  // The readings of the scale as the form gets them from its port.
  Box(f, 12.5);
  ASSERT_EQ(f->EKasser->GetStr(), "1");
  QTest::mouseClick(f->BtnNyPalle, Qt::LeftButton);
  Settle();
  TPalleEdit* edit = OnlyPalletForm();
  ASSERT_NE(edit, nullptr);
  const std::int32_t palletFp = edit->Pallet().Header.RecNo;
  ASSERT_GT(palletFp, 0);
  QTest::keyClick(edit, Qt::Key_Escape);
  Settle();
  EXPECT_TRUE(testsupport::OpenWindows<TPalleEdit>().empty());
  TPalleRecord gone{};
  EXPECT_FALSE(palle_.GetActiveRecord(palletFp, &gone));
  // The boxes are still counted for the next pallet.
  EXPECT_EQ(f->EKasser->GetStr(), "1");
  delete f;
}

TEST_F(WeighOntoPallet, FillingYesterdaysPalletRenewsItsDateAndNoteAndTodaysKeepsThem) {
  const std::int32_t item = Item(10);
  auto old = std::make_unique<TPalleRecord>();
  palle_.InitRecord(old.get());
  // The exact value is kept because the expected note is built from it further down.
  const double yesterday = NowDateTime() - 1;
  old->DatoLaget = yesterday;
  old->Merknad.set("Kontrollert");
  ASSERT_TRUE(palle_.WriteRecord(old.get()));
  auto fresh = std::make_unique<TPalleRecord>();
  palle_.InitRecord(fresh.get());
  fresh->DatoLaget = NowDateTime();
  fresh->Merknad.set("Ny i dag");
  ASSERT_TRUE(palle_.WriteRecord(fresh.get()));

  TVektFormUniversalIFCO_Label* f = OpenForItem(item);
  ASSERT_NE(f, nullptr);
  Box(f, 10.5);
  // The handler for the number prompt is set up before the click, since the click waits inside the
  // prompt until it is answered.
  auto fill = [&](const std::string& Number) {
    testsupport::WhenModal<TMyInputShortStr>([&](TMyInputShortStr* d) {
      QTest::keyClicks(d->MyEdit1, QString::fromStdString(Number));
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(f->BtnFyllPalle, Qt::LeftButton);
    Settle();
  };

  // Not a number, and a number no pallet has: nothing is written.
  fill("12x");
  EXPECT_TRUE(MessageShown("Not valid pallet number in 12x")) << LastMessage();
  // Six digits pass the check for a valid number, so this one gets as far as the search on the
  // server, unlike "12x".
  fill("999999");
  EXPECT_TRUE(MessageShown("Could not find pallet number 999999")) << LastMessage();
  EXPECT_TRUE(testsupport::OpenWindows<TPalleEdit>().empty());

  fill(std::to_string(old->PalleNr));
  TPalleEdit* edit = OnlyPalletForm();
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->Pallet().Header.RecNo, old->Header.RecNo);
  // The new date and note exist in the form's record until OK writes them, so the stored pallet is
  // read after this click.
  QTest::mouseClick(edit->OKBtn, Qt::LeftButton);
  Settle();
  const TPalleRecord renewed = Stored<TPalleRecord>(palle_, old->Header.RecNo);
  // Whole day numbers are compared, because the time of day has moved on since the pallet was
  // filled.
  EXPECT_EQ(std::floor(renewed.DatoLaget), std::floor(NowDateTime()));
  const std::string note = renewed.Merknad.get();
  // The comparison ends at "added " because the time of filling that follows is not known to the
  // test.
  const std::string head = "Created " + DateText(false, true, yesterday) + ", added ";
  EXPECT_EQ(note.substr(0, head.size()), head) << note;
  EXPECT_NE(note.find("\r\nKontrollert"), std::string::npos) << note;
  ASSERT_EQ(Lines(old->Header.RecNo).size(), 1u);
  EXPECT_EQ(Lines(old->Header.RecNo)[0].Antall, 1);

  // A pallet made today keeps its date and note.
  Box(f, 10.5);
  fill(std::to_string(fresh->PalleNr));
  edit = OnlyPalletForm();
  ASSERT_NE(edit, nullptr);
  QTest::mouseClick(edit->OKBtn, Qt::LeftButton);
  Settle();
  const TPalleRecord kept = Stored<TPalleRecord>(palle_, fresh->Header.RecNo);
  // The date is compared exactly: a pallet with today's day number must come through the filling
  // with its time of day untouched too.
  EXPECT_DOUBLE_EQ(kept.DatoLaget, fresh->DatoLaget);
  EXPECT_EQ(kept.Merknad.get(), "Ny i dag");
  delete f;
}

TEST_F(WeighOntoPallet, WithALayoutChosenEachWeighingPrintsABoxLabelWithItsKg) {
  const std::int32_t item = Item(10);
  std::vector<double> printed;
  std::vector<std::int32_t> layouts, copies;
  // The sink takes the place of the printer and notes each job. The record number and kg are
  // copied out at once, since the job points at records that PrintWeighLabel holds just for the
  // call.
  LabelPrinterSink().Set([&](const TLabelJob& Job) {
    EXPECT_NE(Job.Order, nullptr);
    EXPECT_NE(Job.Item, nullptr);
    if (!Job.Order || !Job.Item || !Job.Layout) return false;
    printed.push_back(Job.Order->Kg);
    layouts.push_back(Job.Layout->Header.RecNo);
    copies.push_back(Job.Copies);
    EXPECT_EQ(Job.Item->Navn.get(), "Epler Aroma 10 kg");
    return true;
  });
  TVektFormUniversalIFCO_Label* f = OpenForItem(item);
  ASSERT_NE(f, nullptr);
  // With no layout chosen PrintWeighLabel returns before a job is made, yet the box is still
  // counted.
  Box(f, 10.2);
  EXPECT_TRUE(printed.empty());  // no layout yet
  // The layout chosen in "Merkelapp" from the server's layout list.
  auto layout = std::make_unique<TPrintEtikettRecord>();
  std::memset(layout.get(), 0, sizeof *layout);
  layouts_.InitRecord(layout.get());
  layout->Tittel.set("Eske");
  layout->Width = 100;
  layout->Height = 50;
  ASSERT_TRUE(layouts_.WriteRecord(layout.get()));
  const std::int32_t layoutFp = layout->Header.RecNo;
  // The layout was written after the form opened, so the popup is opened once to bring it into the
  // list.
  f->DBLookupEtikett->showPopup();
  Settle();
  f->DBLookupEtikett->hidePopup();
  // The entry is matched by its beginning, so text after the title does not matter.
  const int entry = f->DBLookupEtikett->findText("Eske", Qt::MatchStartsWith);
  ASSERT_GE(entry, 0);
  // Choosing the entry runs LayoutChosen, which enables the setup button and stores the shared
  // choice checked below.
  testsupport::ChooseIndex(f->DBLookupEtikett, entry);
  EXPECT_EQ(f->DBLookupEtikett->CurrentFp(), layoutFp);
  EXPECT_TRUE(f->BtnOppsett->isEnabled());
  Box(f, 9.8);
  // One job means the first box got no late label. Its 9.8 kg is this weighing's own, not the
  // running total of 20.
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_NEAR(printed[0], 9.8, 1e-9);
  EXPECT_EQ(layouts[0], layoutFp);
  // The form was opened without an order, so the quantity is 0 and the number of copies is raised
  // to 1.
  EXPECT_EQ(copies[0], 1);
  // The choice is the label screens' shared one, kept for the run.
  EXPECT_EQ(LastLabelChoice().LayoutFp, layoutFp);
  // A second form takes the layout from the shared choice in its constructor, with nothing chosen
  // in it.
  auto* next = OpenForItem(item);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->DBLookupEtikett->CurrentFp(), layoutFp);
  delete next;
  delete f;
}

// The weighed values pass through two forms: OK in the weighing form puts them in the order form's
// fields, and OK in the order form stores them. Both stages are checked.
TEST_F(WeighOntoPallet, VeieInTheOrderFormWeighsOnTheScaleAndTheKgReachTheOrder) {
  const std::int32_t item = Item(10);
  TBestillingRecord r{};
  orders_.InitRecord(&r);
  r.VareFp = item;
  r.VareTekst.set("Aroma");
  r.Enhet.set("KASSE");
  r.Antall = 3;
  r.PrisEnhet = PrisEnhetKg;
  r.Pris = 20;
  r.KgPrEnhet = 10;
  r.AntSubUnits = 1;
  r.BestillingsDato = TodayDayNumber();
  r.LeveringsDato = TodayDayNumber();
  r.KundeNr = 101;
  r.KundeNavn.set("Hansen Per");
  r.LeveringsMetode.set("BIL");
  ASSERT_TRUE(orders_.WriteRecord(&r));

  // Without a scale set up the button stays hidden.
  EXPECT_FALSE(OrderWeighingAvailable());
  // StartScale comes before the order form is opened, because the button's visibility depends on a
  // scale being set up.
  StartScale();
  EXPECT_TRUE(OrderWeighingAvailable());

  auto* order = dynamic_cast<TdBEdit*>(orders_.OpenEditFormByFp(nullptr, r.Header.RecNo, 0, 0, ""));
  ASSERT_NE(order, nullptr);
  order->ShowForm();
  Settle();
  auto* veie = order->findChild<TMyBitBtn*>("BtnVege");
  ASSERT_NE(veie, nullptr);
  ASSERT_TRUE(veie->isVisible());
  bool weighed = false;
  // The handler must be in place before the click on the button, which returns once the modal
  // weighing form has closed.
  testsupport::WhenModal<TVektFormUniversalIFCO_Label>([&](TVektFormUniversalIFCO_Label* f) {
    EXPECT_TRUE(f->ComPort1->IsOpen());
    EXPECT_EQ(f->Order().Header.RecNo, r.Header.RecNo);
    EXPECT_EQ(f->Item().Header.RecNo, item);
    for (double kg : {10.2, 9.8, 10.0}) WeighBox(f, kg);
    // A failed wait ends just WeighBox, so the flag records whether all three lines really came.
    weighed = f->View1->LineCount() == 3;
    QTest::mouseClick(f->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(veie, Qt::LeftButton);
  Settle();
  StopScale();
  ASSERT_TRUE(weighed);
  EXPECT_EQ(testsupport::FieldText(order, "EAntPakka"), "3");
  double kg = 0;
  // The kg are parsed rather than compared as text, so the number of decimals shown does not
  // matter.
  ParseFloatText(testsupport::FieldText(order, "EKg"), kg);
  EXPECT_NEAR(kg, 30.0, 1e-9);
  QTest::mouseClick(order->OKBtn, Qt::LeftButton);
  Settle();
  const TBestillingRecord stored = Stored<TBestillingRecord>(orders_, r.Header.RecNo);
  EXPECT_NEAR(stored.Kg, 30.0, 1e-9);
  EXPECT_NEAR(stored.AntallPakket, 3, 1e-9);
  // KgVeid is set to 1 along with the weighed kg, just as PrintWeighLabel does on the copy it
  // prints.
  EXPECT_EQ(stored.KgVeid, 1);
}

}  // namespace weigh_onto_pallet_test
