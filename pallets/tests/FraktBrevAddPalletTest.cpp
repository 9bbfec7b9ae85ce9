// The loading screen of a waybill line against a real StandInServer: pallets
// typed by number (the system's prefix, then none) and scanned as SSCCs on a
// pseudo-terminal go on the line, their boxes leave stock through the item's
// stock change and removing them books the boxes back; a pallet on this or
// another waybill is refused with its message; a pallet of two items is
// split in the mixed-pallet dialog; crates of a delivery become one-crate
// pallets, a repeated scan is ignored; the thermometer's reading becomes
// the pallet's temperature out.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "deliveries/serial/ComPort.h"
#include "deliveries/serial/SerialLine.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/thermo/ETI_BlueTooth.h"
#include "pallets/thermo/EtiFrames.h"
#include "pallets/store/PalleOversikt.h"
#include "pallets/waybill/FraktBrevAddPallet.h"
#include "pallets/waybill/WaybillLoading.h"
#include "products/MyVare.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PtyPair.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;
using testsupport::WaitUntil;

// Typed numbers are looked up under this prefix first; AfterBind puts it in the pallet settings.
constexpr std::int32_t kOwnPrefix = 7080001;
// A pallet with this prefix is not found by its typed number, so the test reaches it through its
// SSCC.
constexpr std::int32_t kOtherPrefix = 7090002;

// Gives each test two items, a waybill and one line for the apples, and keeps their record
// numbers. The helpers write records straight to the tables, Open shows the screen for that line,
// and tests then compare the stored records with what the screen shows and reports.
class FraktBrevAddPalletForm : public testsupport::AdminSession {
 protected:
  // Pairs the global table pointers with the fixture's own tables, so a test can fire scans
  // through the globals and check records through the members.
  void AddTables() override {
    UseTable(dBVare, vare_);
    UseTable(dBLevering, levering_);
    UseTable(dBKasseVegd, kasser_);
    UseTable(dBPalle, palle_);
    UseTable(dBPalleItem, items_);
    UseTable(dBFraktBrev, fraktbrev_);
    UseTable(dBFraktbrevItem, linjer_);
  }

  // The settings are shared by the whole process, so they are saved before the prefix is changed.
  // The item and the waybill come before the line, which stores their record numbers.
  void AfterBind() override {
    savedContext_ = TdBPalle::Settings();
    TdBPalle::Settings().Gs1Prefix = kOwnPrefix;
    apples_ = Item("123", "Aroma", 500, 3.5);
    pears_ = Item("456", "Celina", 200, 2);
    waybill_ = Waybill(70001, "Fruktgrossisten");
    line_ = WaybillLine(waybill_, apples_, "123");
  }

  // The screens are closed before the settings go back, so none of them works on with another
  // prefix. The thermometer pointer is cleared because it may still name a test's local object
  // when an assertion ended that test early.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    TdBPalle::Settings() = savedContext_;
    SetEtiThermometers(nullptr);
  }

  std::int32_t Item(const std::string& Nr, const std::string& Name, std::int32_t Stock, double Temp) {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->Navn.set(Name);
    v->VareNr.set(Nr);
    v->Enhet.set("KART");
    v->KgPrEnhet = 6;
    v->PaaLager = Stock;
    v->Temperatur = Temp;
    // EXPECT is used in the helpers that return a value, since gtest's ASSERT macros work only in
    // functions returning void.
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }
  // Reads the record afresh from the table, so it shows what the screen has written and not a copy
  // taken earlier.
  std::int32_t Stock(std::int32_t Fp) { return Stored<TVareRecord>(vare_, Fp).PaaLager; }

  std::int32_t Waybill(std::int32_t Nr, const std::string& Buyer) {
    auto w = std::make_unique<TFraktBrevRecord>();
    fraktbrev_.InitRecord(w.get());
    w->FraktBrevNr = Nr;
    w->BuyerName.set(Buyer);
    EXPECT_TRUE(fraktbrev_.WriteRecord(w.get()));
    return w->Header.RecNo;
  }

  std::int32_t WaybillLine(std::int32_t WaybillFp, std::int32_t VareFp, const std::string& VareNr) {
    TFraktbrevItemRecord l{};
    linjer_.InitRecord(&l);
    l.FraktBrevFp = WaybillFp;
    l.VareFp = VareFp;
    // 200 ordered boxes leave room for the loads of most tests, so the question about exceeding
    // the order stays away. The test of that question lowers the number first.
    l.Antall = 200;
    l.VareNr.set(VareNr);
    l.VareTekst.set("Aroma 70-80");
    EXPECT_TRUE(linjer_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  // WaybillFp 0 makes a pallet that is on no waybill, and DatoSendt 0 one that has not left the
  // store.
  std::int32_t Pallet(std::int32_t Nr, std::int32_t Prefix, std::int32_t WaybillFp = 0) {
    auto p = std::make_unique<TPalleRecord>();
    palle_.InitRecord(p.get());
    p->PalleNr = Nr;
    p->Gs1Prefix = Prefix;
    p->DatoLaget = NowDateTime() - 2;
    p->DatoSendt = 0;
    p->FraktBrevFp = WaybillFp;
    EXPECT_TRUE(palle_.WriteRecord(p.get()));
    // The tests type this number later, so the write must have kept it and not given the pallet
    // another.
    EXPECT_EQ(p->PalleNr, Nr);
    return p->Header.RecNo;
  }

  // WaybillLineFp 0 leaves the line free to be loaded. A pallet can have lines of several items,
  // each with its own waybill line, which is how the mixed pallets are made.
  std::int32_t PalletLine(std::int32_t PalleFp, std::int32_t VareFp, std::int32_t Boxes,
                          std::int32_t WaybillLineFp = 0) {
    TPalleItemRecord l{};
    items_.InitRecord(&l);
    l.PalleFp = PalleFp;
    l.VareFp = VareFp;
    l.Antall = Boxes;
    l.KgPrEnhet = 6;
    l.VareNavn.set(VareFp == apples_ ? "Aroma" : "Celina");
    l.Enhet.set("KART");
    l.FraktBrevItemFp = WaybillLineFp;
    EXPECT_TRUE(items_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  // The waybill, line and item are copied into the arguments here, so a test that changes one of
  // them has to do it before calling Open. On failure it returns null, which callers assert
  // against before using the form.
  TFraktBrevAddPallet* Open(bool ReadOnly = false) {
    TFraktBrevAddPalletArgs args;
    args.FraktBrev = Stored<TFraktBrevRecord>(fraktbrev_, waybill_);
    args.Line = Stored<TFraktbrevItemRecord>(linjer_, line_);
    args.Vare = Stored<TVareRecord>(vare_, apples_);
    args.ReadOnly = ReadOnly;
    // A fixed date, so that a loaded pallet's DatoSendt can be compared exactly.
    args.Dato = 46010.25;
    args.KgPrEnhet = 6;
    args.OrdreNr = "PO-77";
    // Each report replaces the one before, so reported_ holds the latest totals.
    QWidget* w = OpenFraktBrevAddPallet(nullptr, args, [this](const TFraktBrevAddPalletResult& r) {
      reported_ = r;
      ++reports_;
    });
    auto* form = dynamic_cast<TFraktBrevAddPallet*>(w);
    EXPECT_NE(form, nullptr);
    Settle();
    return form;
  }

  // The click runs the whole loading before it returns, including questions and modal dialogs.
  // Answers and dialog handlers must therefore be set up before this is called.
  void Type(TFraktBrevAddPallet* Form, const std::string& Text) {
    Form->EPalletNo->setText(QString::fromStdString(Text));
    Form->BtnAddPallet->click();
    Settle();
  }

  // Record numbers from the top row down, so comparing with a vector also checks the order of the
  // rows.
  std::vector<std::int32_t> ListedPallets(TFraktBrevAddPallet* Form) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < Form->View1->LineCount(); ++i) out.push_back(Form->View1->LineFp(i));
    return out;
  }

  TPalletContext savedContext_;
  TdBVare vare_{nullptr};
  TdBLevering levering_{nullptr};
  TdBKasseVegd kasser_{nullptr};
  TdBPalle palle_{nullptr};
  TdBPalleItem items_{nullptr};
  TdBFraktBrev fraktbrev_{nullptr};
  TdBFraktbrevItem linjer_{nullptr};
  // Record numbers, filled in by AfterBind; 0 means none.
  std::int32_t apples_ = 0, pears_ = 0, waybill_ = 0, line_ = 0;
  TFraktBrevAddPalletResult reported_;
  int reports_ = 0;
};

TEST_F(FraktBrevAddPalletForm, TypedAndScannedPalletsGoOnTheLineAndTheirBoxesLeaveStock) {
  const std::int32_t own = Pallet(101, kOwnPrefix);
  PalletLine(own, apples_, 60);
  const std::int32_t foreign = Pallet(102, kOtherPrefix);
  PalletLine(foreign, apples_, 30);
  const std::int32_t unprefixed = Pallet(103, 0);
  PalletLine(unprefixed, apples_, 10);

  // The scanner on a pseudo-terminal hands each code to the pallet table's
  // scan slot, as the main window does with SSCCs.
  testsupport::PtyPair pty;
  ASSERT_TRUE(pty.Ready());
  // The mapping has to be in place before COM6 is opened below, as the opening asks it for the
  // path.
  SetComPortPathMapper([&](int n) { return n == 6 ? pty.A() : std::string("/nonexistent/tty"); });
  // The line delivers bytes in chunks of unknown size, so a code is gathered here until its
  // carriage return arrives.
  std::string pending;
  auto scanner = OpenSerialLine("COM6", TSerialLineSettings{}, [&](const std::string& Chunk) {
    pending += Chunk;
    // Loops because one chunk may end several codes. The line feed after a carriage return stays
    // at the front of the next code, where TrimText removes it.
    for (std::size_t cr; (cr = pending.find('\r')) != std::string::npos;) {
      const std::string code = TrimText(pending.substr(0, cr));
      pending.erase(0, cr + 1);
      // The slot is empty while no screen holds it, so it is checked before the call.
      if (dBPalle->OnBarcode) dBPalle->OnBarcode(*dBPalle, 0, code, "");
    }
  });
  ASSERT_TRUE(scanner);

  TFraktBrevAddPallet* form = Open();
  ASSERT_NE(form, nullptr);
  Type(form, "101");
  // 00 is the GS1 application identifier for an SSCC. The code carries the company prefix, so the
  // pallet is found although its prefix is not the system's own.
  pty.DeviceSends("00" + BuildSscc(kOtherPrefix, 102) + "\r\n");
  // The bytes come in through the event loop, so the row appears some time after sending. Waiting
  // here also fixes the order of the pallets checked below.
  ASSERT_TRUE(WaitUntil([&] { return form->View1->LineCount() == 2; }));
  Type(form, " 103 ");  // stored without a prefix: found on the second try

  EXPECT_EQ(ListedPallets(form), (std::vector<std::int32_t>{unprefixed, foreign, own}))
      << "each added pallet goes on top";
  EXPECT_EQ(Stock(apples_), 500 - 60 - 30 - 10);
  EXPECT_EQ(form->LAntLevert->text().toStdString(), "100");
  EXPECT_EQ(form->LPallerLevert->text().toStdString(), "3");
  // 100 boxes of 6 kg each.
  EXPECT_EQ(form->LKgLevert->text().toStdString(), "600");
  EXPECT_EQ(reported_.AntallLevert, 100);
  for (std::int32_t fp : {own, foreign, unprefixed}) {
    const auto p = Stored<TPalleRecord>(palle_, fp);
    EXPECT_EQ(p.FraktBrevFp, waybill_);
    EXPECT_DOUBLE_EQ(p.DatoSendt, 46010.25);
    EXPECT_EQ(p.Header.Flags & 2, 0) << "the lock is released";
  }
  for (std::int32_t fp : items_.LinesOfPallet(own))
    EXPECT_EQ(Stored<TPalleItemRecord>(items_, fp).FraktBrevItemFp, line_);
  // The item's transport temperature fills the empty field.
  EXPECT_DOUBLE_EQ(form->ETransportTemp->GetFloat(), 3.5);

  // An unknown number is told.
  ui_.Messages.clear();
  Type(form, "999");
  EXPECT_TRUE(MessageShown("999")) << LastMessage();
  EXPECT_EQ(form->View1->LineCount(), 3);

  // Removing one books its boxes back and frees it.
  form->View1->UnselectAll();
  std::int32_t row = -1;
  ASSERT_TRUE(form->View1->FindFp(foreign, row));
  form->View1->AddToSelection(row);
  // The answer is queued before the click, since the question comes up while the click is still
  // running.
  ui_.Answers.push_back(mrYes);
  form->BtnRemove->click();
  Settle();
  EXPECT_EQ(form->View1->LineCount(), 2);
  // The 30 boxes of the removed pallet are back: 400 + 30 = 430.
  EXPECT_EQ(Stock(apples_), 500 - 60 - 10);
  const auto freed = Stored<TPalleRecord>(palle_, foreign);
  EXPECT_EQ(freed.FraktBrevFp, 0);
  EXPECT_DOUBLE_EQ(freed.DatoSendt, 0);
  for (std::int32_t fp : items_.LinesOfPallet(foreign))
    EXPECT_EQ(Stored<TPalleItemRecord>(items_, fp).FraktBrevItemFp, 0);
  EXPECT_EQ(reported_.AntallLevert, 70);

  // While open the form holds the scan slot; closing gives it back.
  form->close();
  Settle();
  EXPECT_FALSE(dBPalle->OnBarcode);
  scanner.reset();
  // The mapping refers to the local pseudo-terminal, so it is dropped before that goes out of
  // scope.
  SetComPortPathMapper(nullptr);
}

// A line of 18 boxes ordered: a pallet that delivers more than that asks
// first; No leaves the pallet and the stock as they were, Yes loads it.
TEST_F(FraktBrevAddPalletForm, APalletBeyondTheOrderedQuantityAsksFirst) {
  {
    TFraktbrevItemRecord l = Stored<TFraktbrevItemRecord>(linjer_, line_);
    ASSERT_TRUE(linjer_.ReadAndCheckLock(line_, &l));
    // 18 lies between the two pallets: 10 boxes fit, 80 do not. The change has to be stored before
    // Open, which copies the line.
    l.Antall = 18;
    ASSERT_TRUE(linjer_.WriteRecord(&l));
  }
  const std::int32_t full = Pallet(201, kOwnPrefix);
  PalletLine(full, apples_, 80);
  const std::int32_t small = Pallet(202, kOwnPrefix);
  PalletLine(small, apples_, 10);
  TFraktBrevAddPallet* form = Open();
  ASSERT_NE(form, nullptr);

  // Emptied so that the count below covers this question alone.
  ui_.Messages.clear();
  ui_.Answers.push_back(mrNo);
  Type(form, "201");
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Ordered 18, delivered with this pallet 80\r\n\r\nContinue ?");
  EXPECT_EQ(form->View1->LineCount(), 0);
  EXPECT_EQ(Stock(apples_), 500);
  EXPECT_EQ(Stored<TPalleRecord>(palle_, full).FraktBrevFp, 0);
  EXPECT_EQ(Stored<TPalleRecord>(palle_, full).Header.Flags & 2, 0) << "the lock is released";

  // Within the order: no question.
  ui_.Messages.clear();
  Type(form, "202");
  EXPECT_TRUE(ui_.Messages.empty()) << LastMessage();
  EXPECT_EQ(ListedPallets(form), std::vector<std::int32_t>{small});

  ui_.Answers.push_back(mrYes);
  Type(form, "201");
  // The list was emptied before pallet 202 and stayed empty, so one entry means exactly one
  // question.
  ASSERT_EQ(ui_.Messages.size(), 1u);
  // The question counts what is already on the line: 10 boxes from pallet 202 plus 80 from this
  // one make 90.
  EXPECT_EQ(ui_.Messages[0].text, "Ordered 18, delivered with this pallet 90\r\n\r\nContinue ?");
  EXPECT_EQ(ListedPallets(form), (std::vector<std::int32_t>{full, small}));
  EXPECT_EQ(Stock(apples_), 500 - 90);
  EXPECT_EQ(Stored<TPalleRecord>(palle_, full).FraktBrevFp, waybill_);
  EXPECT_EQ(reported_.AntallLevert, 90);
  form->close();
  Settle();
}

// The pallet's own waybill decides, not its lines: pallet 203 still has free pears but is refused
// because the pallet belongs to the other waybill.
TEST_F(FraktBrevAddPalletForm, APalletOnThisOrAnotherWaybillIsRefusedWithItsMessage) {
  const std::int32_t other = Waybill(70002, "Torget Frukt");
  const std::int32_t otherLine = WaybillLine(other, apples_, "123");
  const std::int32_t onOther = Pallet(201, kOwnPrefix, other);
  PalletLine(onOther, apples_, 40, otherLine);
  const std::int32_t free = Pallet(202, kOwnPrefix);
  PalletLine(free, apples_, 40);
  // A mixed pallet whose apples went on the other waybill; its pears are
  // still free, but the pallet leaves with that waybill's truck.
  const std::int32_t partly = Pallet(203, kOwnPrefix, other);
  PalletLine(partly, apples_, 10, otherLine);
  PalletLine(partly, pears_, 10);

  TFraktBrevAddPallet* form = Open();
  ASSERT_NE(form, nullptr);
  // The cases run in order on one screen. The first loads pallet 202, which the second then finds
  // already there. A null Message means that nothing may be said, and Listed stays at 1 because
  // the later cases add no row.
  struct Case {
    const char* Typed;
    const char* Message;
    std::int32_t Listed;
  };
  const Case cases[] = {
      {"202", nullptr, 1},
      {"202", "Pallet 202 is already on this consignment note", 1},
      {"201", "Pallet 201 can not be used, belongs to 70002 Torget Frukt", 1},
      {"203", "Pallet 203 can not be used, belongs to 70002 Torget Frukt", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    ui_.Messages.clear();
    // A refused pallet opens no mixed-pallet dialog.
    QPointer<QTimer> noDialog = testsupport::OnNextModal([](QWidget* w) {
      ADD_FAILURE() << "a dialog opened";
      // Closes the dialog, as otherwise the click that opened it would not return and the test
      // would hang.
      w->close();
    });
    Type(form, c.Typed);
    // Disarms the watch so that it cannot catch something in the next case. The QPointer is null
    // if the timer is already gone, and deleting null does nothing.
    delete noDialog.data();
    if (c.Message)
      EXPECT_EQ(LastMessage(), c.Message);
    else
      EXPECT_TRUE(ui_.Messages.empty()) << LastMessage();
    EXPECT_EQ(form->View1->LineCount(), c.Listed);
  }
  // 500 - 40 = 460: typing 202 a second time books nothing.
  EXPECT_EQ(Stock(apples_), 460) << "only the free pallet left stock, once";
  const auto p = Stored<TPalleRecord>(palle_, onOther);
  EXPECT_EQ(p.FraktBrevFp, other);
  EXPECT_EQ(p.Header.Flags & 2, 0) << "the refused pallet is not left locked";
}

TEST_F(FraktBrevAddPalletForm, APalletOfTwoItemsIsSplitInTheMixedPalletDialog) {
  const std::int32_t mixed = Pallet(301, kOwnPrefix);
  const std::int32_t appleLine = PalletLine(mixed, apples_, 20);
  const std::int32_t pearLine = PalletLine(mixed, pears_, 10);
  TFraktBrevAddPallet* form = Open();
  ASSERT_NE(form, nullptr);

  // Both free lines come ticked; the pears are unticked and the apples cut to 18.
  // The dialog's rows stand 24 pixels apart.
  std::vector<bool> ticked;
  int rowStep = 0;
  // Set up before the number is typed, since the dialog runs inside that click. Results are copied
  // to locals because the dialog is finished by the time they are checked.
  testsupport::WhenModal<TFraktBrevAddMixedPallet>([&](TFraktBrevAddMixedPallet* d) {
    for (std::size_t i = 0; i < d->Rows.size(); ++i) ticked.push_back(d->Ticked(i));
    // Guards the indexing; with another number of rows rowStep stays 0 and the check for 24 fails.
    if (d->Rows.size() == 2) rowStep = d->Rows[1].Ok->y() - d->Rows[0].Ok->y();
    for (std::size_t i = 0; i < d->Rows.size(); ++i) {
      // The rows are matched by line record number, so their order does not matter. The click
      // toggles: on a line that comes ticked it removes the tick.
      if (d->Rows[i].LineFp == pearLine) d->Rows[i].Ok->click();
      if (d->Rows[i].LineFp == appleLine) testsupport::TypeOver(d->Rows[i].Quantity, "18");
    }
    d->BtnOK->click();
  });
  Type(form, "301");
  EXPECT_EQ(ticked, (std::vector<bool>{true, true}));
  EXPECT_EQ(rowStep, 24);
  EXPECT_EQ(Stored<TPalleItemRecord>(items_, appleLine).FraktBrevItemFp, line_);
  EXPECT_EQ(Stored<TPalleItemRecord>(items_, appleLine).Antall, 18);
  EXPECT_EQ(Stored<TPalleItemRecord>(items_, pearLine).FraktBrevItemFp, 0);
  // Stock falls by the 18 boxes entered, not by the 20 that stood on the pallet line.
  EXPECT_EQ(Stock(apples_), 500 - 18);
  EXPECT_EQ(Stock(pears_), 200) << "the unticked line stays in stock";
  const auto p = Stored<TPalleRecord>(palle_, mixed);
  EXPECT_EQ(p.FraktBrevFp, waybill_);
  EXPECT_DOUBLE_EQ(p.DatoSendt, 0) << "a line left free keeps the pallet in store";
  ASSERT_EQ(form->View1->LineCount(), 1);
  EXPECT_EQ(form->View1->Cell(0, 1), "18");

  // Changing the lines by double click moves no stock.
  testsupport::WhenModal<TFraktBrevAddMixedPallet>([&](TFraktBrevAddMixedPallet* d) {
    // Only the pallet line's quantity changes, from 18 to 15. Stock stays at 482; the 3 boxes
    // taken off are not booked back.
    for (auto& r : d->Rows)
      if (r.LineFp == appleLine) r.Quantity->SetInt(15);
    d->BtnOK->click();
  });
  testsupport::DoubleClickLine(*form->View1, form->View1->LineFp(0));
  Settle();
  EXPECT_EQ(Stored<TPalleItemRecord>(items_, appleLine).Antall, 15);
  EXPECT_EQ(Stock(apples_), 500 - 18);
  EXPECT_EQ(form->View1->Cell(0, 1), "15");
}

TEST_F(FraktBrevAddPalletForm, ScannedCratesBecomeOneCratePalletsOnceWithTheMeasuredTemperature) {
  auto d = std::make_unique<TLeveringRecord>();
  levering_.InitRecord(d.get());
  d->LeveringNr = 3456;
  d->LeveringsDato = NowDateTime() - 3;
  d->AntKasser = 20;
  // The average crate weight differs from the 19.25 kg registered for crate 12, so the check on
  // KgNetto shows which of the two was used.
  d->KgPrKasse = 18;
  d->Undergruppe.set("AROMA");
  d->ProdusentNavn.set("Hansen, Per");
  ASSERT_TRUE(levering_.WriteRecord(d.get()));
  const std::int32_t deliveryFp = d->Header.RecNo;
  ASSERT_GT(kasser_.RegisterCrate(deliveryFp, 12, 19.25), 0);

  // The thermometer shows 4.2 degrees (fresh by its own clock).
  QWidget thermoOwner;
  TETI_BlueTooth eti(&thermoOwner);
  std::int64_t now = 500000;
  // The clock is set before the frame goes in, because readings are stamped with it. It stands
  // still, so the reading does not grow old while the test runs.
  eti.SetClock([&] { return now; });
  // Hands the frame over as if sensor 1 had sent it, without opening a port: 30420000 / 100000 -
  // 300 = 4.2.
  eti.Received(1, eti::ReadingFrame(30420000));
  ASSERT_NEAR(eti.LastTemperature(), 4.2, 1e-9);
  SetEtiThermometers(&eti);

  TFraktBrevAddPallet* form = Open();
  ASSERT_NE(form, nullptr);
  // The crate group widens the screen by its width and 4 pixels.
  const int narrow = form->width();
  form->CSkannKasser->click();
  Settle();
  EXPECT_TRUE(form->GAddKasse->isVisible());
  EXPECT_EQ(form->width(), narrow + form->GAddKasse->width() + 4);
  // The reading reaches the field while events are processed, so the test waits for it. The
  // tolerance allows for rounding in 4.2.
  ASSERT_TRUE(WaitUntil([&] { return std::fabs(form->ETemp1->GetFloat() - 4.2) < 1e-9; }));
  // With the thermometer gone nothing fills the field again, so the later check that it was
  // cleared can hold. The pallet's temperature must then come from the field.
  SetEtiThermometers(nullptr);

  // A crate scanned on the delivery table's slot: the crate code's digits
  // after its first three characters.
  ASSERT_TRUE(dBLevering->OnBarcode);
  // The first three characters, K0-, are dropped, leaving crate 12. The delivery is given by its
  // record number.
  dBLevering->OnBarcode(*dBLevering, deliveryFp, "", "K0-12");
  Settle();
  ASSERT_EQ(form->View1->LineCount(), 1);
  // Delivery number and crate number, joined by a hyphen.
  EXPECT_EQ(form->View1->Cell(0, 2), "3456-12");
  const std::int32_t crateFp = form->View1->LineFp(0);
  const auto p = Stored<TPalleRecord>(palle_, crateFp);
  EXPECT_EQ(p.KasseNr, 12);
  EXPECT_EQ(p.PalleType, PalleTypeBox);
  EXPECT_DOUBLE_EQ(p.KgNetto, 19.25) << "the weighed crate's weight";
  EXPECT_EQ(p.FraktBrevFp, waybill_);
  EXPECT_NEAR(p.TempUt, 4.2, 1e-9);
  EXPECT_NE(p.Merknad.get().find("3456"), std::string::npos) << p.Merknad.get();
  EXPECT_EQ(TrimText(form->ETemp1->GetStr()), "") << "the measured field is cleared";
  const auto lines = items_.LinesOfPallet(crateFp);
  ASSERT_EQ(lines.size(), 1u);
  const auto l = Stored<TPalleItemRecord>(items_, lines[0]);
  EXPECT_EQ(l.FraktBrevItemFp, line_);
  EXPECT_EQ(l.LevNr, 3456);
  EXPECT_EQ(l.Antall, 1);

  // The same crate again is ignored; a crate past the delivery's count asks.
  dBLevering->OnBarcode(*dBLevering, deliveryFp, "", "K0-12");
  Settle();
  EXPECT_EQ(form->View1->LineCount(), 1);
  ui_.Messages.clear();
  // Crate 25 is beyond the 20 crates of the delivery. The queued No stops it, so the list keeps
  // its single row.
  ui_.Answers.push_back(mrNo);
  form->ELevNr->SetInt(3456);
  form->EKasseNr->SetInt(25);
  form->BtnAddKasse->click();
  Settle();
  EXPECT_TRUE(MessageShown("Delivery has only 20")) << LastMessage();
  EXPECT_TRUE(MessageShown(" boxes")) << LastMessage();
  EXPECT_EQ(form->View1->LineCount(), 1);

  // An unknown delivery is told.
  ui_.Messages.clear();
  form->ELevNr->SetInt(9999);
  form->EKasseNr->SetInt(1);
  form->BtnAddKasse->click();
  EXPECT_EQ(LastMessage(), "Delivery not found");

  // Clearing the box hides the group and narrows the screen again.
  form->CSkannKasser->click();
  Settle();
  EXPECT_FALSE(form->GAddKasse->isVisible());
  EXPECT_EQ(form->width(), narrow);
}

// Read-only mode has to stop scans as well as buttons: the screen still holds the scan slot, so a
// scanned pallet does reach it.
TEST_F(FraktBrevAddPalletForm, ASentWaybillOpensReadOnlyAndALineWithoutNumberIsRefused) {
  const std::int32_t free = Pallet(401, kOwnPrefix);
  PalletLine(free, apples_, 40);
  TFraktBrevAddPallet* form = Open(true);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->BtnAddPallet->isEnabled());
  EXPECT_FALSE(form->BtnRemove->isEnabled());
  EXPECT_FALSE(form->BtnSelect->isEnabled());
  // Neither its SSCC nor its own record barcode scanned puts the pallet on.
  ASSERT_TRUE(dBPalle->OnBarcode);
  dBPalle->OnBarcode(*dBPalle, 0, "00" + BuildSscc(kOwnPrefix, 401), "");
  // The other way a scan arrives: a record number and no code, so it skips the SSCC lookup and
  // needs its own check.
  dBPalle->OnBarcode(*dBPalle, free, "", "");
  Settle();
  EXPECT_EQ(form->View1->LineCount(), 0);
  EXPECT_EQ(Stored<TPalleRecord>(palle_, free).FraktBrevFp, 0);

  ui_.Messages.clear();
  // Default arguments carry no waybill line, so the opening is refused with a message and returns
  // null.
  TFraktBrevAddPalletArgs args;
  EXPECT_EQ(OpenFraktBrevAddPallet(nullptr, args, nullptr), nullptr);
  EXPECT_EQ(LastMessage(), "FraktbrevItemfp = 0");
}

// Four pallets tell the filters apart: two in store with apples, one with pears, and one already
// sent.
TEST_F(FraktBrevAddPalletForm, SelectedPalletsComeFromTheStoreChooserOfTheLinesItem) {
  const std::int32_t a = Pallet(501, kOwnPrefix), b = Pallet(502, kOwnPrefix);
  const std::int32_t pear = Pallet(503, kOwnPrefix), gone = Pallet(504, kOwnPrefix, waybill_);
  PalletLine(a, apples_, 40);
  PalletLine(b, apples_, 20);
  PalletLine(pear, pears_, 10);
  PalletLine(gone, apples_, 10);
  {
    auto p = std::make_unique<TPalleRecord>();
    ASSERT_TRUE(palle_.ReadAndCheckLock(gone, p.get()));
    // A date here takes the pallet out of the store, so the chooser must leave it out in both
    // views. Its line names no waybill line, so the loading screen does not list it either, and
    // the final count is 2.
    p->DatoSendt = NowDateTime();
    ASSERT_TRUE(palle_.WriteRecord(p.get()));
  }
  TFraktBrevAddPallet* form = Open();
  ASSERT_NE(form, nullptr);
  // Sets, because the order of the chooser's rows is not part of the check.
  std::set<std::int32_t> offered, withOthers;
  testsupport::WhenModal<TPalleOversikt>([&](TPalleOversikt* chooser) {
    EXPECT_FALSE(chooser->BtnVelg->isHidden());
    EXPECT_FALSE(chooser->BtnSlaaSammen->isHidden());
    for (std::int32_t i = 0; i < chooser->View->LineCount(); ++i)
      offered.insert(chooser->View->LineFp(i));
    chooser->CVisPallerMedAndreVarenummer->click();
    for (std::int32_t i = 0; i < chooser->View->LineCount(); ++i)
      withOthers.insert(chooser->View->LineFp(i));
    // Switches the other items off again. Otherwise the select-all below would pick the pear
    // pallet as well.
    chooser->CVisPallerMedAndreVarenummer->click();
    chooser->View->UnselectAll();
    for (std::int32_t i = 0; i < chooser->View->LineCount(); ++i) chooser->View->AddToSelection(i);
    // Accepts the selection and ends the dialog, so that the click on BtnSelect can go on and load
    // the pallets.
    chooser->BtnVelg->click();
  });
  form->BtnSelect->click();
  Settle();
  EXPECT_EQ(offered, (std::set<std::int32_t>{a, b})) << "in store, of the line's item";
  EXPECT_EQ(withOthers, (std::set<std::int32_t>{a, b, pear}));
  EXPECT_EQ(form->View1->LineCount(), 2);
  // 40 boxes from the first pallet and 20 from the second.
  EXPECT_EQ(Stock(apples_), 500 - 60);
}

}  // namespace
