// Crates scanned on the scale and made pallets of one crate, against a real
// StandInServer with the scale simulator on a pseudo-terminal pair: the
// weighing, the pallet and its line carry the crate's net kg, the pallet
// label is printed to PDF and its SSCC read back with zbarimg, a crate
// already on a pallet is refused with its pallet selected, and an item that
// is not of the delivery's variety is refused unless the check is off.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "deliveries/crates/LeveringScannKasse.h"
#include "deliveries/crates/LeveringScannKasseTilPalle.h"
#include "records/deliveries/LeveringRecord.h"
#include "deliveries/scale/ScaleLines.h"
#include "deliveries/storeplace/StorePlaceForms.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/labels/PalleLapp.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/PtyPair.h"
#include "testsupport/ScaleSimulator.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

using namespace pdftest;

namespace {

// Each test gets the tables, two items, one delivery and a running scale simulator from the
// fixture, then drives the form as an operator would. Open shows the form, Load puts a gross
// weight on the scale and waits until the form has it, and Scan hands a crate label to the
// delivery table's barcode handler. The results are read back through the fixture's own table
// objects. The order Open, Load, Scan matters, because Load polls the open form and Scan needs a
// handler to be in place.
constexpr std::int32_t kCrateScanPrefix = 7080001;

class CrateScanPallet : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBVare, items_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBKasseVegd, crates_);
    UseTable(dBPalle, pallets_);
    UseTable(dBPalleItem, lines_);
  }

  void AfterBind() override {
    ASSERT_TRUE(pty_.Ready()) << "socat did not make the pseudo-terminal pair";
    // The port file has to exist before a test opens the form. Its VektType=1 goes with SetType(1)
    // on the simulator below, so both sides speak of the same scale type.
    work_.write("CONFIG/ComPortVekt.CFG",
                "Port=" + pty_.A() + "\r\nBaud=9600\r\nBits=8\r\nParity=NONE\r\nVektType=1\r\n");
    sim_ = std::make_unique<testsupport::ScaleSimulator>(pty_.Device());
    ASSERT_TRUE(sim_->Ready()) << sim_->Error();
    sim_->SetLineBuilder(
        [](bool Stable, int Type, double Kg, int, int) { return BuildSimLine(Stable, Type, Kg); });
    sim_->SetType(1);
    sim_->SetWeight(0.0, true);
    sim_->SetPeriod(30);
    sim_->Start();
    RegisterPalletScreens();  // the label of a scanned crate's pallet
    // Settings() is shared beyond this fixture, so it is copied before the two assignments below
    // change it; BeforeClose puts the copy back.
    savedContext_ = TdBPalle::Settings();
    TdBPalle::Settings().Gs1Prefix = kCrateScanPrefix;
    TdBPalle::Settings().FirmaNavn = "Brimvalden";
    TPrint print;
    LabelLayout l;
    l.Width = 100;
    l.Height = 150;
    print.SetLabelSetup(PalletLabelSetupNr, l, true);
    // The two items get the same fields except for the name, and both are stored before the
    // delivery, which keeps the record number of aroma_.
    aroma_ = Item("Eple Aroma storkasse");
    other_ = Item("Eple Discovery storkasse");
    delivery_ = Delivery(501, aroma_);
  }

  // Also runs when AfterBind stopped at a failed assertion, so sim_ may still be null. A test that
  // never called Open leaves form_ null, and deleting null does nothing.
  void BeforeClose() override {
    if (sim_) sim_->Stop();
    delete form_.data();
    testsupport::CloseClientForms();
    TdBPalle::Settings() = savedContext_;
    CrateScanPrintPalletLabel().Reset();
  }

  // Clears the record before InitRecord, since clearing it afterwards would wipe what InitRecord
  // sets. The record number is read only after WriteRecord. A failed write is reported with EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  std::int32_t Item(const std::string& Name) {
    auto v = std::make_unique<TVareRecord>();
    std::memset(static_cast<void*>(v.get()), 0, sizeof *v);
    items_.InitRecord(v.get());
    v->Navn.set(Name);
    v->Enhet.set("BIN");
    v->KgPrEnhet = 300;
    v->AntPrPalle = 1;
    EXPECT_TRUE(items_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  // Returns the record as it stands after the write, so that callers can use Header.RecNo for
  // SetDelivery, Scan and the crate lookups.
  TLeveringRecord Delivery(std::int32_t Nr, std::int32_t ItemFp) {
    TLeveringRecord l;
    std::memset(static_cast<void*>(&l), 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.LeveringNr = Nr;
    l.MedlemFp = 9;
    l.MedlemNr = 1009;
    l.ProdusentNavn.set("Aasen Kari");
    l.Hovedgruppe.set("EPLE");
    l.Undergruppe.set("Aroma");
    l.AntKasser = 6;
    l.VareFp = ItemFp;
    l.LeveringsDato = NowDateTime() - 1;
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    return l;
  }

  // The form has no parent, so the fixture owns it through form_ and deletes it in BeforeClose.
  // Its clock captures this and reads now_, which stands still at 8000 unless a test changes it,
  // so the form must not outlive the fixture.
  TLeveringScannKasseTilPalle& Open() {
    form_ = new TLeveringScannKasseTilPalle(nullptr);
    form_->SetClock([this] { return now_; });
    form_->LabelPdfFile = "TMP\\crate.pdf";
    form_->show();
    return *form_;
  }

  // Waits up to five seconds, with events running, for a reading that is both stable and equal to
  // Kg. Stability alone is not enough: after 326 the old stable reading could still stand when 330
  // is set. A timeout ends only this helper, not the test that called it.
  void Load(double Kg) {
    sim_->SetWeight(Kg, true);
    TLeveringScannKasse* f = form_;
    ASSERT_TRUE(QTest::qWaitFor(
        [f, Kg] { return f->LastStable() && std::abs(f->LastWeight() - Kg) < 1e-9; }, 5000));
  }

  // Splits the label code into its last seven characters and what precedes them, the two parts the
  // handler takes. The code must have at least seven characters, or the subtraction wraps around.
  void Scan(const TLeveringRecord& l, std::int32_t Crate) {
    const std::string code = deliveries_.CrateLabelCode(l.Header.RecNo, Crate);
    ASSERT_TRUE(deliveries_.OnBarcode);
    deliveries_.OnBarcode(deliveries_, l.Header.RecNo, code.substr(0, code.size() - 7),
                          code.substr(code.size() - 7));
  }

  testsupport::FixedFormat format_{'.'};
  TdBVare items_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBKasseVegd crates_{nullptr};
  TdBPalle pallets_{nullptr};
  TdBPalleItem lines_{nullptr};
  testsupport::PtyPair pty_;
  std::unique_ptr<testsupport::ScaleSimulator> sim_;
  // Turns null by itself if the form is destroyed elsewhere, so BeforeClose cannot delete it
  // twice.
  QPointer<TLeveringScannKasseTilPalle> form_;
  TPalletContext savedContext_;
  std::int32_t aroma_ = 0, other_ = 0;
  TLeveringRecord delivery_{};
  double now_ = 8000;
};

TEST_F(CrateScanPallet, AScannedCrateBecomesAOneCratePalletWithItsLabel) {
  TLeveringScannKasseTilPalle& f = Open();
  EXPECT_GE(f.View1->Lines().ColumnCount(), 2);  // the header came from the server
  EXPECT_EQ(f.View1->LineCount(), 0);
  f.SetDelivery(delivery_.Header.RecNo);
  // The delivery's finished item is offered.
  EXPECT_EQ(f.Item().Header.RecNo, aroma_);
  EXPECT_EQ(f.EVare->text().toStdString(), "Eple Aroma storkasse");
  EXPECT_EQ(f.sEnhet->text().toStdString(), "BIN");
  EXPECT_EQ(f.EKasserPrPalle->GetInt(), 1);
  // The net is gross less tare, 326 - 20 = 306. It differs from the item's 300 kg per unit, so a
  // weight taken from the item instead of the scale would show.
  f.ETara->SetFloat(20);
  Load(326);

  Scan(delivery_, 7);
  EXPECT_TRUE(MessageTexts().empty()) << LastMessage();
  const std::int32_t palletFp = f.LastPalletFp();
  ASSERT_GT(palletFp, 0);

  // The weighing: the net.
  double kg = 0;
  std::int32_t recNo = 0;
  ASSERT_TRUE(crates_.FindCrate(delivery_.Header.RecNo, 7, kg, recNo));
  EXPECT_DOUBLE_EQ(kg, 306);
  // The pallet.
  const TPalleRecord p = Stored<TPalleRecord>(pallets_, palletFp);
  EXPECT_EQ(p.KasseNr, 7);
  EXPECT_DOUBLE_EQ(p.KgNetto, 306);
  EXPECT_EQ(p.PalleType, PalleTypeWood);
  EXPECT_EQ(p.LagetAv.get(), "Administrator Accoun");  // 20 characters
  EXPECT_EQ(p.Merknad.get(), "Scann to pallet: Delivery 501 box 7 = 306.00 kg");
  EXPECT_GT(p.PalleNr, 0);
  // Its line.
  TStrFpList list;
  ASSERT_TRUE(lines_.RequestList(PalleItemView::LinesOfPallet, 1, 1, palletFp, 0, 0, "", list));
  // The list starts with HeadLines heading entries, so they are subtracted to count the records,
  // and the first record stands at index HeadLines.
  ASSERT_EQ(list.Count() - list.HeadLines, 1);
  const TPalleItemRecord line =
      Stored<TPalleItemRecord>(lines_, list.GetFp(list.HeadLines));
  EXPECT_EQ(line.PalleFp, palletFp);
  EXPECT_EQ(line.VareFp, aroma_);
  EXPECT_EQ(line.Antall, 1);
  EXPECT_EQ(line.LevFp, delivery_.Header.RecNo);
  EXPECT_EQ(line.LevNr, 501);
  EXPECT_EQ(line.MedlemNr, 1009);
  EXPECT_EQ(line.UnderGruppe.get(), "Aroma");
  EXPECT_DOUBLE_EQ(line.Kg, 306);
  EXPECT_DOUBLE_EQ(line.KgPrEnhet, 300);
  // The list shows the pallet, selected.
  ASSERT_EQ(f.View1->LineCount(), 1);
  EXPECT_EQ(f.View1->LineFp(0), palletFp);
  EXPECT_TRUE(f.View1->IsSelected(0));

  // The label, read back.
  const std::string pdf = work_.file("TMP/crate.pdf");
  ASSERT_GE(PdfPages(pdf), 1);
  const std::string sscc = BuildSscc(kCrateScanPrefix, p.PalleNr);
  EXPECT_TRUE(Has(PdfText(pdf, 1), sscc));
  // The barcode carries the GS1 application identifier 00 in front of the SSCC, while the check
  // above looks for the bare number in the page text.
  EXPECT_TRUE(Has(ReadBarcodes(pdf, 1), "00" + sscc));

  // The same crate again: refused, its pallet selected, nothing new.
  f.View1->UnselectAll();
  // A new weighing would give 330 - 20 = 310, so the 306 found at the end proves that the first
  // one was not overwritten.
  Load(330);
  Scan(delivery_, 7);
  EXPECT_EQ(LastMessage(), "Box already added as pallet");
  EXPECT_EQ(f.View1->LineCount(), 1);
  // The selection was cleared before this scan, so the refusal itself must have set it.
  EXPECT_TRUE(f.View1->IsSelected(0));
  ASSERT_TRUE(crates_.FindCrate(delivery_.Header.RecNo, 7, kg, recNo));
  EXPECT_DOUBLE_EQ(kg, 306);
}

TEST_F(CrateScanPallet, AnItemOfAnotherVarietyIsRefusedWhileTheCheckIsOn) {
  TLeveringScannKasseTilPalle& f = Open();
  f.SetDelivery(delivery_.Header.RecNo);
  // Comes after SetDelivery, which puts the delivery's own item on the form and would replace this
  // choice.
  f.SetItem(other_);
  f.CAutoLabel->setChecked(false);
  Load(120);
  Scan(delivery_, 2);
  EXPECT_EQ(LastMessage(),
            "DELIVERY SUB-GROUP NOT MATCHING ITEM TO PRODUCE !!");
  EXPECT_EQ(f.LastPalletFp(), 0);
  double kg = 0;
  std::int32_t recNo = 0;
  EXPECT_FALSE(crates_.FindCrate(delivery_.Header.RecNo, 2, kg, recNo));

  // The same crate and item are tried again with only the check and the pallet type changed, so
  // the earlier refusal must have come from the check.
  f.CAutoCheck->setChecked(false);
  f.RPlastPalle->setChecked(true);
  f.BtnRegistrer->click();  // crate 2 is still shown
  ASSERT_GT(f.LastPalletFp(), 0);
  EXPECT_EQ(Stored<TPalleRecord>(pallets_, f.LastPalletFp()).PalleType, PalleTypePlastic);
  EXPECT_FALSE(work_.exists("TMP/crate.pdf"));  // no label asked for
}

TEST_F(CrateScanPallet, TheStartCommandsNameOpensThePalletFormWithToPallet) {
  RegisterDeliveryStoreScreens();
  TScreenArgs a;
  a.Options = {"ScreenPos", "ToPallet"};
  a.Text = "CONFIG\\ComPortVekt.CFG";
  // The name the start commands use.
  ASSERT_TRUE(IsScreenRegistered("TVektFormKasseStrekkode"));
  QWidget* w = OpenScreen("TVektFormKasseStrekkode", nullptr, a);
  ASSERT_NE(qobject_cast<TLeveringScannKasseTilPalle*>(w), nullptr);
  delete w;
  a.Options = {"ScreenPos"};
  w = OpenScreen("TVektFormKasseStrekkode", nullptr, a);
  ASSERT_NE(qobject_cast<TLeveringScannKasse*>(w), nullptr);
  // The pallet form derives from the plain crate form, so the cast above would succeed for either;
  // only this one tells them apart.
  EXPECT_EQ(qobject_cast<TLeveringScannKasseTilPalle*>(w), nullptr);
  delete w;
}

}  // namespace
