// Linking pallets to a waybill line against a real StandInServer, clicked as
// a user does: two free pallets of 40 boxes go on the line (stock, the
// line's and the order's delivered figures follow), one comes back off with
// a note; pallets already on a waybill preselect it and its line for the
// item; a waybill or a pallet another workstation holds; "Vis fraktbrev";
// and "Til frakbrev" of a delivery's pallet overview opening the dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "deliveries/MyLevering.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/split/PalleoversiktForEnLevering.h"
#include "pallets/waybill/FraktBrevKoblePalle.h"
#include "pallets/waybill/FraktBrevOversikt.h"
#include "pallets/waybill/FraktBrevOversikt.h"
#include "pallets/waybill/WaybillLinkScreens.h"
#include "products/MyVare.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "foundation/lib/Clock.h"

namespace {

using testsupport::ClickLine;
using testsupport::LineFps;
using testsupport::Settle;

// Each test starts from the same data: 500 boxes of apples and 200 of pears in stock, an order for
// 100 apples, and waybill 70001 with one line joining that item and order. Tests add their own
// pallets and then compare the stored records with these starting figures.
class KoblePalle : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, orders_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBPalle, palle_);
    UseTable(dBFraktbrevItem, linjer_);
    UseTable(dBFraktBrev, fraktbrev_);
    UseTable(dBPalleItem, items_);
  }

  // The order of the steps matters: the order needs apples_, and the waybill line needs the item,
  // the order and the waybill. The screens are registered here because Open and some buttons find
  // them by name.
  void AfterBind() override {
    RegisterWaybillLinkScreens();
    RegisterWaybillOverviewScreens();
    RegisterPalletSplitScreens();
    apples_ = Item("123", "Aroma", 500);
    pears_ = Item("456", "Celina", 200);
    order_ = Order(apples_, 100);
    waybill_ = Waybill(70001);
    line_ = WaybillLine(waybill_, apples_, order_);
  }

  void BeforeClose() override {
    // Cleared before the forms close, because an observer set by a test may hold references to
    // that test's local variables, which no longer exist at this point.
    SetScreenObserver(nullptr);
    testsupport::CloseClientForms();
  }

  std::int32_t Item(const std::string& Nr, const std::string& Name, std::int32_t Stock) {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->Navn.set(Name);
    v->VareNr.set(Nr);
    v->Enhet.set("KART");
    // Six kilos a box is the base of the weights expected in the dialog, such as 80 x 6 = 480 kg.
    v->KgPrEnhet = 6;
    // The starting stock; linking boxes lowers it and unlinking raises it again by the same
    // number.
    v->PaaLager = Stock;
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  // Sets the ordered quantity but not the packed one, which the dialog is expected to fill in as
  // pallets are linked.
  std::int32_t Order(std::int32_t VareFp, double Antall) {
    auto o = std::make_unique<TBestillingRecord>();
    orders_.InitRecord(o.get());
    o->VareFp = VareFp;
    o->Antall = Antall;
    o->OrdreNr.set("PO-77");
    o->LeveringsDato = TodayDayNumber();
    EXPECT_TRUE(orders_.WriteRecord(o.get()));
    return o->Header.RecNo;
  }

  std::int32_t Waybill(std::int32_t Nr) {
    auto w = std::make_unique<TFraktBrevRecord>();
    fraktbrev_.InitRecord(w.get());
    w->FraktBrevNr = Nr;
    // Dates are day numbers with the time as a fraction, so this is noon today. That makes it
    // differ from the moment of the click when a pallet's DatoSendt is checked.
    w->Dato = TodayDayNumber() + 0.5;
    w->BuyerName.set("Fruktgrossisten");
    EXPECT_TRUE(fraktbrev_.WriteRecord(w.get()));
    return w->Header.RecNo;
  }

  // OrderFp may be 0 for a line without an order, as the pear line has.
  std::int32_t WaybillLine(std::int32_t WaybillFp, std::int32_t VareFp, std::int32_t OrderFp) {
    TFraktbrevItemRecord l{};
    linjer_.InitRecord(&l);
    l.FraktBrevFp = WaybillFp;
    l.VareFp = VareFp;
    l.BestillingFp = OrderFp;
    l.Antall = 100;
    // Compares with apples_, so the helper gives the right text only after that item has been
    // created.
    l.VareTekst.set(VareFp == apples_ ? "Aroma 70-80" : "Celina");
    EXPECT_TRUE(linjer_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  // WaybillFp 0 makes a free pallet. Setting it marks the pallet alone; the link from its contents
  // to a waybill line is given separately in PalletLine.
  std::int32_t Pallet(std::int32_t Nr, std::int32_t WaybillFp = 0, const std::string& Note = "") {
    auto p = std::make_unique<TPalleRecord>();
    palle_.InitRecord(p.get());
    p->PalleNr = Nr;
    p->DatoLaget = NowDateTime() - 1;
    p->FraktBrevFp = WaybillFp;
    p->Merknad.set(Note);
    EXPECT_TRUE(palle_.WriteRecord(p.get()));
    return p->Header.RecNo;
  }

  std::int32_t PalletLine(std::int32_t PalleFp, std::int32_t VareFp, std::int32_t Boxes,
                          std::int32_t WaybillLineFp = 0, std::int32_t LevFp = 0) {
    TPalleItemRecord l{};
    items_.InitRecord(&l);
    l.PalleFp = PalleFp;
    l.VareFp = VareFp;
    l.Antall = Boxes;
    l.KgPrEnhet = 6;
    l.LevFp = LevFp;
    // The number 12 is the LeveringNr that the delivery test gives its delivery, so the two must
    // be changed together.
    l.LevNr = LevFp > 0 ? 12 : 0;
    l.VareNavn.set(VareFp == apples_ ? "Aroma" : "Celina");
    l.FraktBrevItemFp = WaybillLineFp;
    EXPECT_TRUE(items_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  // Opens the dialog by its registered name, as the program's own buttons do, with the item in P2
  // and the pallets packed into one option. A failed cast is reported here, but null is still
  // returned, so callers check it before use.
  TFraktBrevKoblePalle* Open(std::int32_t VareFp, const std::vector<std::int32_t>& Pallets) {
    TScreenArgs a;
    a.P2 = VareFp;
    a.Options = {KoblePalleOption(Pallets)};
    auto* form = qobject_cast<TFraktBrevKoblePalle*>(OpenScreen("TFraktBrevKoblePalle", nullptr, a));
    EXPECT_NE(form, nullptr);
    Settle();
    return form;
  }

  static void Click(QPushButton* Button) {
    // A click on a disabled button would simply do nothing, and the test would fail later for an
    // unclear reason. ASSERT returns from this helper alone; the calling test goes on.
    ASSERT_TRUE(Button->isEnabled()) << Button->objectName().toStdString();
    QTest::mouseClick(Button, Qt::LeftButton);
    QApplication::processEvents();
  }

  TdBVare vare_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBPalle palle_{nullptr};
  TdBFraktbrevItem linjer_{nullptr};
  TdBFraktBrev fraktbrev_{nullptr};
  TdBPalleItem items_{nullptr};
  std::int32_t apples_ = 0, pears_ = 0, order_ = 0, waybill_ = 0, line_ = 0;
};

// Follows 80 boxes through every record they touch. Linking gives stock 500 - 80 = 420, with 80
// delivered on the line and packed on the order. Taking one pallet off again gives 460, 40 and 40.
TEST_F(KoblePalle, TwoPalletsOf40BoxesMakeTheLine80AndUnlinkingOneBooks40BackWithANote) {
  // Long enough that the old note and the new text together exceed the 120 characters the note
  // ends up with, so the cut is exercised.
  const std::string oldNote(100, 'x');
  const std::int32_t p1 = Pallet(501, 0, oldNote);
  const std::int32_t p2 = Pallet(502);
  // The record number is kept so that this pallet line can be read back after linking and again
  // after unlinking.
  const std::int32_t l1 = PalletLine(p1, apples_, 40);
  PalletLine(p2, apples_, 40);
  // A waybill that is sent is not offered.
  const std::int32_t sent = Waybill(70002);
  {
    auto w = Stored<TFraktBrevRecord>(fraktbrev_, sent);
    w.Sendt = 1;
    ASSERT_TRUE(fraktbrev_.WriteRecord(&w));
  }

  TFraktBrevKoblePalle* f = Open(apples_, {p1, p2});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(LineFps(*f->ViewFraktbrev), std::vector<std::int32_t>{waybill_});
  EXPECT_EQ(LineFps(*f->ViewLevPaller), (std::vector<std::int32_t>{p1, p2}));
  // Pallets are listed, but no waybill line is chosen yet, so there is nothing to link them to or
  // to show.
  EXPECT_FALSE(f->BtnTilFraktbrev->isEnabled());
  EXPECT_FALSE(f->BtnVisFraktbrev->isEnabled());

  // The waybill has one line: choosing the waybill chooses it.
  ClickLine(*f->ViewFraktbrev, waybill_);
  EXPECT_EQ(f->Line().Header.RecNo, line_);
  EXPECT_TRUE(f->BtnVisFraktbrev->isEnabled());
  Click(f->BtnVelgAlle);
  Click(f->BtnTilFraktbrev);

  EXPECT_EQ(LineFps(*f->ViewLevPaller), std::vector<std::int32_t>{});
  EXPECT_EQ(f->ViewFraktBrevPaller->LineCount(), 2);
  // Both figures are summed over the linked pallets: 40 + 40 boxes, and 80 x 6 kg.
  EXPECT_EQ(f->LAnt->text().toStdString(), "80 boxes, 480 kg");
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(linjer_, line_).AntallLevert, 80);
  EXPECT_EQ(Stored<TVareRecord>(vare_, apples_).PaaLager, 420);
  const auto order = Stored<TBestillingRecord>(orders_, order_);
  EXPECT_DOUBLE_EQ(order.AntallPakket, 80);
  EXPECT_DOUBLE_EQ(order.Kg, 480);
  const auto pallet = Stored<TPalleRecord>(palle_, p1);
  EXPECT_EQ(pallet.FraktBrevFp, waybill_);
  // The pallet takes its sent date from the waybill and not from the time of the click.
  EXPECT_DOUBLE_EQ(pallet.DatoSendt, Stored<TFraktBrevRecord>(fraktbrev_, waybill_).Dato);
  EXPECT_EQ(pallet.SendtAv.get(), "admin");
  const auto line = Stored<TPalleItemRecord>(items_, l1);
  EXPECT_EQ(line.FraktBrevItemFp, line_);
  EXPECT_EQ(line.Hovedlinje, 1);

  // One pallet back off the line.
  ClickLine(*f->ViewFraktBrevPaller, p1);
  // The list of free pallets is empty now, so linking must be off while unlinking is possible.
  EXPECT_FALSE(f->BtnTilFraktbrev->isEnabled());
  // Taken just before the click, as the lower limit for the time written into the note.
  const double before = NowDateTime();
  Click(f->BtnFraFraktbrev);
  EXPECT_EQ(LineFps(*f->ViewLevPaller), std::vector<std::int32_t>{p1});
  EXPECT_EQ(LineFps(*f->ViewFraktBrevPaller), std::vector<std::int32_t>{p2});
  EXPECT_EQ(f->LAnt->text().toStdString(), "40 boxes, 240 kg");
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(linjer_, line_).AntallLevert, 40);
  EXPECT_EQ(Stored<TVareRecord>(vare_, apples_).PaaLager, 460);
  EXPECT_DOUBLE_EQ(Stored<TBestillingRecord>(orders_, order_).AntallPakket, 40);
  const auto back = Stored<TPalleRecord>(palle_, p1);
  EXPECT_EQ(back.FraktBrevFp, 0);
  // A cleared date is any day number below 1, so the check does not require an exact value.
  EXPECT_LT(back.DatoSendt, 1);
  EXPECT_EQ(back.SendtAv.get(), "");
  EXPECT_EQ(Stored<TPalleItemRecord>(items_, l1).FraktBrevItemFp, 0);
  // The note: when, why and which waybill in front of the old note, cut.
  const std::string note = back.Merknad.get();
  const std::string head = " removed from consignment 70001\r\n";
  // The stored note is cut to exactly 120 characters; the size is asserted first because the
  // positions below are worked out from it.
  ASSERT_EQ(note.size(), 120u);
  const std::size_t at = note.find(head);
  ASSERT_NE(at, std::string::npos) << note;
  // Whatever stands before the fixed text must be a readable date and time.
  const double stamped = ParseDateTimeText(note.substr(0, at));
  // The written time is allowed to lack seconds, so the start is rounded down to its minute: 1440
  // minutes make a day, and 10:15:42 becomes 10:15:00. The margin of 1e-6 day, about 0.09 seconds,
  // absorbs rounding of the fractions.
  EXPECT_GE(stamped, std::floor(before * 1440) / 1440 - 1e-6) << note;
  // The old note fills what room is left. The fixed text is 33 characters, so a stamp of 16 would
  // leave 120 - 16 - 33 = 71 characters of it.
  EXPECT_EQ(note.substr(at + head.size()), oldNote.substr(0, 120 - at - head.size()));
}

// Two of the three pallets given to the dialog are on the waybill already. It must choose that
// waybill by itself, pick the line by item and keep the free pallet apart.
TEST_F(KoblePalle, PalletsAlreadyOnAWaybillPreselectItAndTheLineOfTheItem) {
  // The waybill's first line is for another item.
  linjer_.DeleteRecord(line_, 0, 0, 0, "");
  const std::int32_t pearLine = WaybillLine(waybill_, pears_, 0);
  const std::int32_t appleLine = WaybillLine(waybill_, apples_, order_);
  const std::int32_t on1 = Pallet(601, waybill_);
  const std::int32_t on2 = Pallet(602, waybill_);
  PalletLine(on1, apples_, 30, appleLine);
  PalletLine(on2, apples_, 30, appleLine);
  const std::int32_t free = Pallet(603);
  PalletLine(free, apples_, 30);
  ASSERT_GT(pearLine, 0);

  // The free pallet stands between the linked ones, so the preselection cannot depend on the
  // linked pallets lying next to each other.
  TFraktBrevKoblePalle* f = Open(apples_, {on1, free, on2});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GivenWaybill(), waybill_);
  EXPECT_EQ(f->FraktBrev().Header.RecNo, waybill_);
  EXPECT_EQ(f->Line().Header.RecNo, appleLine);
  EXPECT_EQ(LineFps(*f->ViewLevPaller), std::vector<std::int32_t>{free});
  EXPECT_EQ(f->ViewFraktBrevPaller->LineCount(), 2);
  // Counts the two linked pallets, 30 + 30; the free pallet's 30 boxes are left out.
  EXPECT_EQ(f->LAnt->text().toStdString(), "60 boxes, 360 kg");
  EXPECT_TRUE(f->BtnVisFraktbrev->isEnabled());

  // "Vis fraktbrev" opens the waybill overview by name, on this waybill
  // (not on the newer one that the list shows first).
  Waybill(70002);
  std::vector<std::string> opened;
  // Becomes null by itself if the window is destroyed, in which case the cast below gives null and
  // the assertion catches it.
  QPointer<QWidget> overview;
  // Captures local variables by reference, so it must not be called once this test has returned;
  // BeforeClose removes it.
  SetScreenObserver([&](const std::string& Name, bool, QWidget* Window) {
    opened.push_back(Name);
    overview = Window;
  });
  Click(f->BtnVisFraktbrev);
  // Comparing the whole list proves that this screen opened and that no other came with it.
  EXPECT_EQ(opened, std::vector<std::string>{"TFraktBrevOversikt"});
  auto* shown = dynamic_cast<TFraktBrevOversikt*>(overview.data());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->View->CurrentFp(), waybill_);
  shown->close();
}

// A second connection holds the waybill, so choosing it must name the holder and leave the dialog
// as if nothing were chosen: no lines, record number 0 and no button to show it.
TEST_F(KoblePalle, AWaybillHeldElsewhereNamesItsHolderAndLoadsNothing) {
  // Declared before the link made with it, so it is destroyed after that link. Both stay alive to
  // the end of the test, which keeps the record held.
  std::unique_ptr<TClientSocket> socket;
  auto other = SecondLink(socket);
  ASSERT_NE(other, nullptr);
  auto held = std::make_unique<TFraktBrevRecord>();
  // This read with 1 as its third argument is what takes hold of the record for the other
  // connection.
  ASSERT_TRUE(other->ReadRecord(fraktbrev_.TableNo, waybill_, 1, held.get(), sizeof *held));

  TFraktBrevKoblePalle* f = Open(apples_, {});
  ASSERT_NE(f, nullptr);
  ClickLine(*f->ViewFraktbrev, waybill_);
  EXPECT_TRUE(MessageShown("Consignment locked by Administrator Account")) << LastMessage();
  EXPECT_EQ(f->ViewFraktBrevItem->LineCount(), 0);
  EXPECT_EQ(f->FraktBrev().Header.RecNo, 0);
  EXPECT_FALSE(f->BtnVisFraktbrev->isEnabled());
}

// The move is made pallet by pallet, not as one whole. With p2 held, p1 stays linked and its 40
// boxes are booked, while p2's 25 count nowhere: stock is 500 - 40 = 460 and not 435.
TEST_F(KoblePalle, APalletHeldElsewhereStopsTheMoveButTheLineCountsThePalletsThatMoved) {
  const std::int32_t p1 = Pallet(701);
  const std::int32_t p2 = Pallet(702);
  PalletLine(p1, apples_, 40);
  const std::int32_t l2 = PalletLine(p2, apples_, 25);
  std::unique_ptr<TClientSocket> socket;
  auto other = SecondLink(socket);
  ASSERT_NE(other, nullptr);
  auto held = std::make_unique<TPalleRecord>();
  ASSERT_TRUE(other->ReadRecord(palle_.TableNo, p2, 1, held.get(), sizeof *held));

  TFraktBrevKoblePalle* f = Open(apples_, {p1, p2});
  ASSERT_NE(f, nullptr);
  // The waybill itself is free here, so the dialog loads it and the hold is met first when the
  // pallets are moved.
  ClickLine(*f->ViewFraktbrev, waybill_);
  Click(f->BtnVelgAlle);
  Click(f->BtnTilFraktbrev);

  EXPECT_TRUE(MessageShown("Pallet locked")) << LastMessage();
  EXPECT_EQ(LineFps(*f->ViewFraktBrevPaller), std::vector<std::int32_t>{p1});
  EXPECT_EQ(LineFps(*f->ViewLevPaller), std::vector<std::int32_t>{p2});
  // Neither the held pallet nor its line may carry a trace of the attempt, or the pallet would
  // seem linked without being counted.
  EXPECT_EQ(Stored<TPalleRecord>(palle_, p2).FraktBrevFp, 0);
  EXPECT_EQ(Stored<TPalleItemRecord>(items_, l2).FraktBrevItemFp, 0);
  EXPECT_EQ(Stored<TVareRecord>(vare_, apples_).PaaLager, 460);
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(linjer_, line_).AntallLevert, 40);
  EXPECT_DOUBLE_EQ(Stored<TBestillingRecord>(orders_, order_).AntallPakket, 40);
}

// Starts one screen earlier: the pallets are found through their delivery and passed on to the
// dialog, which must then work as when opened directly.
TEST_F(KoblePalle, TilFraktbrevOfADeliverysPalletsOpensTheDialogWithThem) {
  auto d = std::make_unique<TLeveringRecord>();
  deliveries_.InitRecord(d.get());
  d->LeveringNr = 12;
  ASSERT_TRUE(deliveries_.WriteRecord(d.get()));
  const std::int32_t lev = d->Header.RecNo;
  const std::int32_t p1 = Pallet(801);
  const std::int32_t p2 = Pallet(802);
  PalletLine(p1, apples_, 10, 0, lev);
  PalletLine(p2, apples_, 20, 0, lev);

  TScreenArgs a;
  a.Table = &palle_;
  a.ViewType = 1010;
  a.ViewNo = 1011;
  a.P1 = 1;
  // Limits the overview to this delivery; the pallet lines above carry the same record number in
  // LevFp.
  a.P2 = lev;
  auto* overview = qobject_cast<TPalleoversiktForEnLevering*>(
      OpenScreen("TPalleoversiktForEnLevering", nullptr, a));
  ASSERT_NE(overview, nullptr);
  Settle();
  ASSERT_EQ(overview->View->LineCount(), 2);
  // No line is marked first, yet both pallets are expected in the dialog.
  Click(overview->BtnTilFraktbrev);

  TFraktBrevKoblePalle* f = nullptr;
  // The button gives no pointer back, so the dialog is searched for among the open windows; f
  // stays null if there is none.
  for (auto* w : testsupport::OpenWindows<TFraktBrevKoblePalle>()) f = w;
  ASSERT_NE(f, nullptr);
  std::vector<std::int32_t> listed = LineFps(*f->ViewLevPaller);
  // Sorted because the test is about which pallets arrive, not the order the overview passes them
  // in.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::int32_t>{p1, p2}));
  // From there they go on the waybill line as any others.
  ClickLine(*f->ViewFraktbrev, waybill_);
  Click(f->BtnVelgAlle);
  Click(f->BtnTilFraktbrev);
  // The sum of both pallets, 10 + 20, shows that the contents came along and not just the pallet
  // records.
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(linjer_, line_).AntallLevert, 30);
}

}  // namespace
