// The ramp's scan-and-label screen against a real StandInServer: scans come
// through the pallet table's scan slot (as the main window hands them on);
// a pallet on no waybill goes on the first line of its item with room for
// it, books its boxes out of stock and sets the order's delivered figures;
// a pallet of another waybill is refused; the transport label prints (read
// back from its PDF); a pallet still in store is booked out; the box's
// state survives reopening; the slot is given back on close.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPointer>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "orders/MyBestilling.h"
#include "records/orders/BestillingRecord.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/labels/PalleLapp.h"
#include "pallets/waybill/PalleScanSSCC.h"
#include "pallets/waybill/WaybillLoading.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/print/Print.h"

using namespace pdftest;

namespace {

using testsupport::Settle;

// Writes items, orders, waybills and pallets to the session's tables, opens the scan screen on one
// waybill and feeds it scans by calling the pallet table's scan slot directly. What the screen did
// is then read from the stored records, its own labels and the PDF. Records are linked by record
// number, so items and waybills are written before the lines and pallets that point at them. The
// pallet settings and label output are shared static state, changed in AfterBind and put back in
// BeforeClose.
constexpr std::int32_t kScanPrefix = 7080001;

class PalleScanSSCC : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, orders_);
    UseTable(dBPalle, pallets_);
    UseTable(dBFraktbrevItem, lines_);
    UseTable(dBFraktBrev, waybills_);
    UseTable(dBPalleItem, palletLines_);
  }
  void AfterBind() override {
    RegisterPalletScreens();
    // Copied before the prefix is changed, or BeforeClose would put the test's own prefix back.
    savedContext_ = TdBPalle::Settings();
    TdBPalle::Settings().Gs1Prefix = kScanPrefix;
    TPrint print;
    LabelLayout l;
    l.Width = 100;
    l.Height = 150;
    print.SetLabelSetup(PalletLabelSetupNr, l, true);
    TPalleScanSSCC_PrintTransportLabel::LabelOutput() = TPalletLabelOutput::ToPdf("TMP\\label.pdf");
  }
  void BeforeClose() override {
    testsupport::CloseClientForms();
    TdBPalle::Settings() = savedContext_;
    TPalleScanSSCC_PrintTransportLabel::LabelOutput() =
        TPalletLabelOutput{TPalletLabelOutput::Printer, {}};
  }

  std::int32_t Item(const std::string& Name, std::int32_t Stock) {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->Navn.set(Name);
    v->VareNr.set("123");
    // Same weight per unit as on the pallet lines, so 40 boxes come to 40 x 6 = 240 kg.
    v->KgPrEnhet = 6;
    v->PaaLager = Stock;
    // EXPECT, not ASSERT: a fatal gtest check can't stand in a function that returns a value, so a
    // failed write is reported and the test goes on.
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }
  std::int32_t Stock(std::int32_t Fp) { return Stored<TVareRecord>(vare_, Fp).PaaLager; }

  std::int32_t Waybill(std::int32_t Nr, std::uint8_t EdiType = 0) {
    auto w = std::make_unique<TFraktBrevRecord>();
    waybills_.InitRecord(w.get());
    w->FraktBrevNr = Nr;
    w->DeliverToName.set("Lager Bergen");
    w->BuyerName.set("Fruktgrossisten AS");
    w->SupplierName.set("Brimvalden Pakkeri");
    w->EdiType = EdiType;
    // Set on every waybill here, so whether LOAD-77 shows on the label turns on EdiType: 4 prints
    // it, 0 does not.
    w->LoadId.set("LOAD-77");
    EXPECT_TRUE(waybills_.WriteRecord(w.get()));
    return w->Header.RecNo;
  }
  TFraktBrevRecord WaybillRecord(std::int32_t Fp) { return Stored<TFraktBrevRecord>(waybills_, Fp); }

  // A waybill line with its order for Quantity of the item.
  std::int32_t Line(std::int32_t WaybillFp, std::int32_t ItemFp, std::int32_t Quantity,
                    std::int32_t Delivered = 0) {
    auto o = std::make_unique<TBestillingRecord>();
    // Zeroed by hand, so the order starts with nothing packed and no delivery date. Flags must be
    // set after this, or the memset would wipe it.
    std::memset(static_cast<void*>(o.get()), 0, sizeof *o);
    o->Header.Flags = 1;
    o->Antall = Quantity;
    o->VareFp = ItemFp;
    EXPECT_TRUE(orders_.WriteRecord(o.get()));
    TFraktbrevItemRecord l{};
    lines_.InitRecord(&l);
    l.FraktBrevFp = WaybillFp;
    l.BestillingFp = o->Header.RecNo;
    l.VareFp = ItemFp;
    l.Antall = Quantity;
    l.AntallLevert = Delivered;
    l.BestRef.set("PO-4711");
    l.TransportTemp = 3;
    EXPECT_TRUE(lines_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  // A pallet with lines of (item, boxes); on a waybill line when given.
  std::int32_t Pallet(std::int32_t Nr, const std::vector<std::pair<std::int32_t, std::int32_t>>& Lines,
                      std::int32_t OnLine = 0, std::int32_t OnWaybill = 0, double Sent = 0) {
    auto p = std::make_unique<TPalleRecord>();
    pallets_.InitRecord(p.get());
    p->PalleNr = Nr;
    p->Gs1Prefix = kScanPrefix;
    // Zero means on no waybill, and a zero DatoSendt means still in store; both are the defaults
    // of Pallet.
    p->FraktBrevFp = OnWaybill;
    p->DatoSendt = Sent;
    EXPECT_TRUE(pallets_.WriteRecord(p.get()));
    for (const auto& [item, boxes] : Lines) {
      TPalleItemRecord l{};
      palletLines_.InitRecord(&l);
      l.PalleFp = p->Header.RecNo;
      l.VareFp = item;
      l.Antall = boxes;
      l.KgPrEnhet = 6;
      l.VareNavn.set("Epler Aroma");
      l.FraktBrevItemFp = OnLine;
      EXPECT_TRUE(palletLines_.WriteRecord(&l));
    }
    return p->Header.RecNo;
  }

  // 00 is the GS1 application identifier that announces an SSCC.
  static std::string Scan(std::int32_t Nr) { return "00" + BuildSscc(kScanPrefix, Nr); }
  void ScanIn(std::int32_t Nr) {
    // An empty slot must not be called. A failed ASSERT leaves ScanIn alone, and the calling test
    // runs on.
    ASSERT_TRUE(dBPalle->OnBarcode);
    dBPalle->OnBarcode(*dBPalle, 0, Scan(Nr), "");
    Settle();
  }

  // Stores the tick before opening, and so overwrites whatever state an earlier screen left;
  // OpenExisting opens with the stored state untouched.
  TPalleScanSSCC_PrintTransportLabel* Open(std::int32_t WaybillFp, bool AddNew) {
    {
      TIniFile ini(TPalleScanSSCC_PrintTransportLabel::SettingsFile);
      ini.PutBool(TPalleScanSSCC_PrintTransportLabel::AddNewPalletsKey, AddNew);
    }
    return OpenExisting(WaybillFp);
  }
  TPalleScanSSCC_PrintTransportLabel* OpenExisting(std::int32_t WaybillFp) {
    QWidget* w = OpenPalleScanSSCCPrintTransportLabel(nullptr, WaybillRecord(WaybillFp), [] {});
    Settle();
    return dynamic_cast<TPalleScanSSCC_PrintTransportLabel*>(w);
  }
  std::string Info(const TPalleScanSSCC_PrintTransportLabel& F) {
    return F.LInfo->text().toStdString();
  }
  // Each label is written to this one path, so a test removes the file when a later check must see
  // a new label.
  std::string LabelPdf() { return work_.file("TMP/label.pdf"); }

  TdBVare vare_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBPalle pallets_{nullptr};
  TdBFraktbrevItem lines_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  TdBPalleItem palletLines_{nullptr};
  TPalletContext savedContext_;
};

TEST_F(PalleScanSSCC, NewPalletsGoOnTheFirstLineWithRoomAndLeaveTheStock) {
  const std::int32_t aroma = Item("Epler Aroma", 500);
  const std::int32_t w = Waybill(3101);
  const std::int32_t full = Line(w, aroma, 50, 30);  // room for 20 only
  const std::int32_t roomy = Line(w, aroma, 100);
  // Both lines are the same item and count together: 25 + 15 = 40 is more than the 20 left on the
  // first line, so the pallet goes to the second. The 15 alone would have fitted the first, whose
  // figure staying at 30 shows that the pallet is not split.
  const std::int32_t p1 = Pallet(501, {{aroma, 25}, {aroma, 15}});
  const std::int32_t p2 = Pallet(502, {{aroma, 40}});
  auto* f = Open(w, true);
  ASSERT_NE(f, nullptr);

  ScanIn(501);
  EXPECT_EQ(f->LAntPaller->text().toStdString(), "1 Pallets added") << Info(*f);
  auto line = Stored<TFraktbrevItemRecord>(lines_, roomy);
  EXPECT_EQ(line.AntallLevert, 40);
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(lines_, full).AntallLevert, 30);
  EXPECT_EQ(Stock(aroma), 460);
  const TPalleRecord pallet = Stored<TPalleRecord>(pallets_, p1);
  EXPECT_EQ(pallet.FraktBrevFp, w);
  EXPECT_GE(pallet.DatoSendt, 100);
  EXPECT_EQ(pallet.SendtAv.get(), "admin");
  const TBestillingRecord order = Stored<TBestillingRecord>(orders_, line.BestillingFp);
  EXPECT_DOUBLE_EQ(order.AntallPakket, 40);
  EXPECT_NEAR(order.Kg, 240, 0.001);
  EXPECT_GE(order.LevertDato, 100);
  // The label names the waybill, the receiver and the order reference.
  const std::string text = PdfText(LabelPdf(), 1);
  EXPECT_TRUE(Has(text, "Lager Bergen")) << text;
  EXPECT_TRUE(Has(text, "PO-4711")) << text;
  EXPECT_FALSE(Has(text, "LOAD-77"));
  std::remove(LabelPdf().c_str());

  // Same screen, so the count runs on. The line has 100 - 40 = 60 left, takes 40 more to reach 80,
  // and the stock falls from 460 to 420.
  ScanIn(502);
  EXPECT_EQ(f->LAntPaller->text().toStdString(), "2 Pallets added");
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(lines_, roomy).AntallLevert, 80);
  EXPECT_EQ(Stock(aroma), 420);
  EXPECT_EQ(Stored<TPalleRecord>(pallets_, p2).FraktBrevFp, w);
}

TEST_F(PalleScanSSCC, PalletsThatCannotGoOnAreLeftAsTheyAre) {
  const std::int32_t aroma = Item("Epler Aroma", 500), conference = Item("Pærer Conference", 300);
  const std::int32_t w = Waybill(3102), other = Waybill(3103);
  const std::int32_t line = Line(w, aroma, 100);
  const std::int32_t otherLine = Line(other, aroma, 100, 20);
  // The aroma boxes would fit the line on their own, but the second item keeps the whole pallet
  // off.
  const std::int32_t mixed = Pallet(511, {{aroma, 10}, {conference, 10}});
  const std::int32_t elsewhere = Pallet(512, {{aroma, 20}}, otherLine, other);
  Pallet(513, {{aroma, 10}});

  {
    auto* f = Open(w, false);
    ASSERT_NE(f, nullptr);
    ScanIn(513);  // the box is not ticked
    EXPECT_EQ(Info(*f), "Pallet not on consignment, check \"Add pallets automatically\"");
    // The stored tick is read at opening, so changing it through Open takes a new screen.
    f->close();
    Settle();
  }
  auto* f = Open(w, true);
  ASSERT_NE(f, nullptr);
  ScanIn(511);  // two items never go on automatically
  EXPECT_EQ(Stored<TPalleRecord>(pallets_, mixed).FraktBrevFp, 0);
  EXPECT_EQ(f->PalletsAdded(), 0);

  ScanIn(512);  // on another waybill: no label
  EXPECT_EQ(Info(*f), "Pallet on OTHER consignment");
  EXPECT_EQ(Stored<TPalleRecord>(pallets_, elsewhere).FraktBrevFp, other);
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(lines_, line).AntallLevert, 0);
  EXPECT_EQ(Stock(aroma), 500);
  EXPECT_EQ(Stock(conference), 300);
  // A label once written would still lie here, so one look covers the scans of 513, 511 and 512.
  QFile label(QString::fromStdString(LabelPdf()));
  EXPECT_FALSE(label.exists());

  // A scan that is no SSCC and an unknown pallet leave no text.
  dBPalle->OnBarcode(*dBPalle, 0, "12345", "");
  ScanIn(9999);
  EXPECT_EQ(Info(*f), "");
}

TEST_F(PalleScanSSCC, APalletOfThisWaybillGetsItsLabelAndLeavesTheStore) {
  const std::int32_t aroma = Item("Epler Aroma", 500);
  const std::int32_t w = Waybill(3104, 4);
  const std::int32_t line = Line(w, aroma, 100, 30);
  const std::int32_t inStore = Pallet(521, {{aroma, 30}}, line, w);
  const double earlier = NowDateTime() - 2;
  const std::int32_t sent = Pallet(522, {{aroma, 30}}, line, w, earlier);
  // The tick can stay off: both pallets are on the waybill already and need no adding.
  auto* f = Open(w, false);
  ASSERT_NE(f, nullptr);

  ScanIn(521);
  EXPECT_EQ(Info(*f), "Pallet out of store");
  EXPECT_GE(Stored<TPalleRecord>(pallets_, inStore).DatoSendt, NowDateTime() - 0.01);
  const std::string text = PdfText(LabelPdf(), 1);
  EXPECT_TRUE(Has(text, "LOAD-77")) << text;  // the buyer's load id on a web-service waybill
  EXPECT_EQ(Stock(aroma), 500);  // already on the line: nothing more leaves the stock
  // Without this, the page count at the end could come from the label of pallet 521.
  std::remove(LabelPdf().c_str());

  // Typed, with the system's prefix: already out of store keeps its date.
  testsupport::TypeOver(f->EPalleNr, "522");
  f->BtnFinn->click();
  EXPECT_EQ(Info(*f), "Printing label");
  EXPECT_NEAR(Stored<TPalleRecord>(pallets_, sent).DatoSendt, earlier, 1e-6);
  EXPECT_GT(PdfPages(LabelPdf()), 0);
}

TEST_F(PalleScanSSCC, TheBoxIsRememberedAndTheScanSlotGivenBack) {
  const std::int32_t w = Waybill(3105);
  int earlierScans = 0;
  // Stands for a holder from before the screen. It is set first, so that closing has something to
  // give back.
  dBPalle->OnBarcode = [&earlierScans](TdbView&, std::int32_t, const std::string&,
                                       const std::string&) { ++earlierScans; };
  {
    // QPointer turns null when the widget is deleted, so the check after close shows that the
    // screen is destroyed and not just hidden.
    QPointer<TPalleScanSSCC_PrintTransportLabel> f = Open(w, false);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->CAddNewPallets->isChecked());
    f->CAddNewPallets->setChecked(true);
    ScanIn(1);
    EXPECT_EQ(earlierScans, 0);  // the screen has the slot
    f->close();
    Settle();
    EXPECT_FALSE(f);
  }
  dBPalle->OnBarcode(*dBPalle, 0, Scan(1), "");
  EXPECT_EQ(earlierScans, 1);  // the earlier holder has it again
  // Not Open, which would write the tick itself and hide whether it was remembered.
  QPointer<TPalleScanSSCC_PrintTransportLabel> g = OpenExisting(w);
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->CAddNewPallets->isChecked());
  g->close();
  Settle();
  // The lambda refers to the local earlierScans and must not stay in the slot after the test
  // returns.
  dBPalle->OnBarcode = nullptr;
}

}  // namespace
