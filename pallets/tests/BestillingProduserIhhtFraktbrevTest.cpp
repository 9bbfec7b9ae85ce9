// Packing the day's orders waybill by waybill against a real StandInServer:
// the list of the orders on the period's waybills (customer and group
// filters), the 10-second poll that marks changed, vanished and new orders
// in red (through the test's own timer), new and filled pallets on the
// order's waybill line through the pallet edit form, a packed order that
// asks before making a pallet for store, cancelling, pallets from a silo
// through the screen registry, finished pallets added through the
// add-pallets form with the order and the waybill line written after, and
// "Vis paller" with the line's pallets. Also the rules that need no screen,
// as tables of cases, and a new user making a pallet for one of today's
// orders.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/PalletTables.h"
#include "pallets/edit/PalleEdit.h"
#include "pallets/store/PalleOversiktForFraktBrevItem.h"
#include "pallets/today/BestillingProduserIhhtFraktbrev.h"
#include "pallets/today/TodayOrdersCalc.h"
#include "pallets/waybill/FraktBrevAddPallet.h"
#include "products/MyVare.h"
#include "records/codes/FKRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "foundation/lib/WorkFolder.h"

namespace today_orders_test {

using testsupport::Settle;

// ---------------------------------------------------------------------------
// The rules that need no screen

TEST(TodayOrdersCalc, ANewPalletTakesWhatRemainsUpToAPalletAndAFillUpToTheFullPallet) {
  // Antall is ordered and Levert delivered. NewCount is what a new pallet gets, FillCount what is
  // added to a pallet that already holds OnPallet. With 120 ordered and 30 delivered, 90 remain
  // and a pallet takes 44; if 30 stand on it already, 14 are added. With 110 delivered only 10
  // remain, and 30 + 10 stays within the 44.
  struct Case {
    double Antall, Levert;
    std::int32_t PerPallet, OnPallet;
    std::int32_t NewCount, FillCount;
  } cases[] = {
      {120, 100, 44, 0, 20, 20},   // what remains
      {120, 30, 44, 0, 44, 44},    // at most a pallet
      {120, 30, 44, 30, 44, 14},   // the filled pallet holds 30: 14 more
      {120, 110, 44, 30, 10, 10},  // 10 remain: they fit
      {120, 30, 44, 50, 44, -6},   // over-full already: the packer corrects it
      {120, 119.6, 44, 0, 0, 0},   // 0.4 remains: rounds to 0
      {120, 119.4, 44, 0, 1, 1},
      {100, 120, 44, 0, 0, 0},     // over-delivered: never below 0
      {50, 0, 0, 0, 0, 0},         // an item without units per pallet
  };
  for (const Case& c : cases) {
    // Each result feeds the next call, so a wrong remainder shows in both counts. For 119.4
    // delivered of 120, the 0.6 left is rounded to 1, and a new pallet and a filled one both get
    // 1.
    const std::int32_t remaining = TodayRemaining(c.Antall, c.Levert);
    const std::int32_t count = TodayNewPalletCount(remaining, c.PerPallet);
    EXPECT_EQ(count, c.NewCount) << c.Antall << " " << c.Levert;
    EXPECT_EQ(TodayFillCount(count, c.OnPallet, c.PerPallet), c.FillCount)
        << c.Antall << " " << c.Levert << " on " << c.OnPallet;
  }
  EXPECT_EQ(TodayRemaining(120, 119.6), 0);
  // A remainder too large for 32 bits stops at the highest value instead of wrapping round to a
  // negative count.
  EXPECT_EQ(TodayRemaining(1e12, 0), 2147483647);
}

TEST(TodayOrdersCalc, APalletFilledOnALaterDayGetsTheNoteInFrontOfItsOldOne) {
  // The words of the note depend on the language; with 2 they are the English ones compared below.
  CurrentLan = 2;
  const double made = 46000.25, now = 46002.5;  // two days later, 12:00
  // Whole days are compared, not hours: 46000.25 lies two days before 46002.5, while 46002.1 is
  // the same day as 46002.5 and so gives no later day although hours have passed.
  EXPECT_TRUE(TodayFilledOnLaterDay(made, now));
  EXPECT_FALSE(TodayFilledOnLaterDay(46002.1, now));
  const std::string note = TodayFilledNote(made, now, "Kontrollert");
  EXPECT_EQ(note, "Created " + DateText(false, true, made) + ", added " +
                      DateTimeText(false, now) + "\r\nKontrollert");
  // Cut to the field's 120 characters.
  EXPECT_EQ(Utf8Length(TodayFilledNote(made, now, std::string(200, 'x'))), 120u);
}

TEST(TodayOrdersCalc, TheReceiverTextHasTheBuyerAndTheDeliverToBlockApart) {
  auto w = std::make_unique<TFraktBrevRecord>();
  // A zeroed record has empty text fields, so nothing but the bar between the two blocks is left.
  std::memset(static_cast<void*>(w.get()), 0, sizeof *w);
  EXPECT_EQ(TodayReceiverText(*w), "|");
  w->DeliverToName.set("Lager Vest");
  w->DeliverToAdr.set("Kaia 2");
  w->DeliverToPostNr.set("5003");
  w->DeliverToSted.set("Bergen");
  EXPECT_EQ(TodayReceiverText(*w), "|Lager Vest\r\nKaia 2\r\n5003\r\nBergen");
  w->BuyerName.set("Frukt AS");
  w->BuyerAdr.set("Torget 1");
  w->BuyerPostNr.set("0150");
  w->BuyerSted.set("Oslo");
  EXPECT_EQ(TodayReceiverText(*w),
            "Frukt AS\r\nTorget 1\r\n0150\r\nOslo|Lager Vest\r\nKaia 2\r\n5003\r\nBergen");
  // A name of one blank counts as no name and drops the whole deliver-to block, although its
  // address, postcode and place are still filled in.
  w->DeliverToName.set(" ");
  EXPECT_EQ(TodayReceiverText(*w), "Frukt AS\r\nTorget 1\r\n0150\r\nOslo|");
}

// A list line with the ordered and delivered figure in columns 7 and 8.
std::string ListLine(const std::string& Customer, int Ordered, int Delivered) {
  // The columns are parted by "\r" and counted from 0: "1" is column 0, the customer column 3, and
  // the four returns after the customer lead past the empty columns 4 to 6 to column 7.
  return "1\r\r\r" + Customer + "\r\r\r\r" + std::to_string(Ordered) + "\r" +
         std::to_string(Delivered);
}

TEST(TodayOrdersCalc, TheMergeMarksChangedVanishedAndNewLinesAsThePollFindsThem) {
  TStrFpList shown;
  shown.AddLine(ListLine("A", 10, 0), 11);
  shown.AddLine(ListLine("B", 5, 0), 12);
  shown.AddLine(ListLine("C", 7, 2), 13);
  shown.AddLine(ListLine("E", 9, 0), 15);

  // A delivers 4, C vanishes, D comes, B unchanged, E's customer renamed.
  TStrFpList fresh;
  fresh.AddLine(ListLine("A", 10, 4), 11);
  fresh.AddLine(ListLine("B", 5, 0), 12);
  fresh.AddLine(ListLine("D", 3, 0), 14);
  fresh.AddLine(ListLine("E2", 9, 0), 15);
  // The 0 is the index of the topmost visible line, so a new order goes in at index 1. Changed
  // counts the lines whose column 8 got another figure, here A alone; Replaced counts E as well,
  // whose text differs elsewhere.
  TTodayMerge m = MergeTodayLines(shown, fresh, 0);
  EXPECT_EQ(m.Changed, 1);
  EXPECT_EQ(m.Added, 1);
  EXPECT_EQ(m.Vanished, 1);
  EXPECT_EQ(m.Replaced, 2);
  ASSERT_EQ(shown.Count(), 5);
  // The new order below the topmost visible line.
  EXPECT_EQ(shown.GetFp(1), 14);
  EXPECT_EQ(shown.GetFlags(1), TodayLineNew);
  // Lines shift when new ones are put in, so the checks find a line by its record number and not
  // by a fixed index.
  const auto row = [&](std::int32_t Fp) { return shown.FindFp(Fp); };
  EXPECT_TRUE(shown.GetFlags(row(11)) & TodayLineChanged);
  EXPECT_EQ(shown.SubString(row(11), 8), "4");
  EXPECT_EQ(shown.GetFlags(row(12)), 0);
  EXPECT_EQ(shown.SubString(row(15), 3), "E2");
  EXPECT_EQ(shown.GetFlags(row(15)), 0);  // a change outside column 8 marks nothing
  // The vanished order: column 7 "0", column 8 its old ordered figure.
  EXPECT_TRUE(shown.GetFlags(row(13)) & TodayLineVanished);
  EXPECT_EQ(shown.SubString(row(13), 7), "0");
  EXPECT_EQ(shown.SubString(row(13), 8), "7");

  // The next poll: still gone, so column 8 follows column 7 to "0"; A's
  // delivered figure back to 0 keeps its one mark.
  fresh.SetLine(0, ListLine("A", 10, 0), 11);
  // D is known by now and adds nothing. A gets another figure once more, but it already carries
  // its mark, so Changed stays 0.
  m = MergeTodayLines(shown, fresh, 0);
  EXPECT_EQ(m.Changed, 0);
  EXPECT_EQ(m.Added, 0);
  EXPECT_EQ(shown.SubString(row(13), 8), "0");
  EXPECT_TRUE(shown.GetFlags(row(11)) & TodayLineChanged);
  EXPECT_EQ(shown.SubString(row(11), 8), "0");
  // New orders keep the list's order below a scrolled top line.
  fresh.AddLine(ListLine("F", 1, 0), 16);
  fresh.AddLine(ListLine("G", 2, 0), 17);
  m = MergeTodayLines(shown, fresh, 2);
  EXPECT_EQ(m.Added, 2);
  EXPECT_EQ(shown.GetFp(3), 16);
  EXPECT_EQ(shown.GetFp(4), 17);
}

// ---------------------------------------------------------------------------
// The screen against the stand-in

// The poll's timer of the tests: it fires when the test says, and only
// while the form has it running (as a QTimer would).
class ManualTimer : public TTodayPollTimer {
 public:
  // Start and Stop only keep a flag. No time passes by this timer, so a test decides exactly when
  // the form looks for changes.
  void Start() override { active_ = true; }
  void Stop() override { active_ = false; }
  bool Active() const override { return active_; }
  int Interval() const override { return TBestillingProduserIhhtFraktbrev::PollMs; }
  // False when the form has stopped the timer or has set no handler. The flag is left alone here:
  // stopping and starting round a poll is the form's own work, and a test can check it afterwards
  // through Active().
  bool Fire() {
    if (!active_ || !OnTick) return false;
    OnTick();
    return true;
  }

 private:
  bool active_ = false;
};

// Two record numbers that must not be mixed up: the screen's list line is found by Order, while
// the pallet lines refer to Line.
struct TOrderOnWaybill {
  std::int32_t Order = 0;
  std::int32_t Line = 0;
};

// Each test starts with the same data: one item of 6 kg with 44 to a pallet, its sales
// organisation, and one waybill dated today. The helpers write records straight to the tables or
// over a link, so a test can set up what the screen then has to find, and read back what the
// screen has stored. The remaining helpers work the screen as a user would and look at the painted
// grid.
class TodayOrders : public testsupport::AdminSession {
 protected:
  // The screens reach their tables through global pointers, so each table a form here may need is
  // tied to the fixture's own one.
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBLevering, levering_);
    UseTable(dBBestilling, bestilling_);
    UseTable(dBPalle, palle_);
    UseTable(dBPalleItem, items_);
    UseTable(dBFraktBrev, fraktbrev_);
    UseTable(dBFraktbrevItem, linjer_);
  }
  void AfterBind() override {
    RegisterPalletScreens();
    RegisterTodayOrderScreens();
    // Set before the waybill that is dated by it. The 44 per pallet and the plastic pallet type
    // given below are the values later tests expect on new pallets.
    today_ = TodayDayNumber();
    apples_ = Item("Epler Aroma 6 kg", 6, 44, "ZADO");
    SalesOrg("ZADO", PalleTypePlastic);
    waybill_ = Waybill(70001, today_, "Frukt AS", "Lager Vest", "PO-7", "ZADO");
  }
  // A form left open by a failed check still uses the tables, so the forms are closed before the
  // session is.
  void BeforeClose() override { testsupport::CloseClientForms(); }

  // Main has a default because nearly all tests need nothing but apples; the test of the group
  // filters passes another main group to tell two items apart.
  std::int32_t Item(const std::string& Name, double KgPerUnit, std::int32_t PerPallet,
                    const std::string& SalesOrg, const std::string& Main = "EPLE") {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->Navn.set(Name);
    v->Enhet.set("KASSE");
    v->KgPrEnhet = KgPerUnit;
    v->AntPrPalle = PerPallet;
    v->SalgsOrg.set(SalesOrg);
    v->HovedGruppe.set(Main);
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  // Returns nothing because ASSERT_TRUE can only stand in a void function. Int189 holds the pallet
  // type, which a new pallet for one of this sales organisation's items takes over.
  void SalesOrg(const std::string& Code, std::int32_t PalletType) {
    auto fk = std::make_unique<TFKRecord>();
    std::memset(static_cast<void*>(fk.get()), 0, sizeof *fk);
    fk_.InitRecord(fk.get());
    fk->Category.set("SS");
    fk->Code.set(Code);
    fk->Name.set(Code);
    fk->Int189 = PalletType;
    ASSERT_TRUE(fk_.WriteRecord(fk.get()));
  }

  // The screen finds a customer's member record by this number, so No has to equal the customer
  // number given to Order().
  std::int32_t Member(std::int32_t No, const std::string& Last, const std::string& First) {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = No;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  std::int32_t Waybill(std::int32_t Nr, std::int32_t Day, const std::string& Buyer,
                       const std::string& DeliverTo, const std::string& BestRef,
                       const std::string& SalgOrg) {
    auto w = std::make_unique<TFraktBrevRecord>();
    fraktbrev_.InitRecord(w.get());
    w->FraktBrevNr = Nr;
    // Noon of the day. The sent date of a pallet and the delivery date of an order are later
    // compared with this very value, so the time of day counts too.
    w->Dato = Day + 0.5;
    w->BuyerName.set(Buyer);
    // The expected receiver texts and transport label fields are made of these fixed lines, so a
    // change here has to be made in those tests as well.
    w->BuyerAdr.set("Torget 1");
    w->BuyerPostNr.set("0150");
    w->BuyerSted.set("Oslo");
    w->DeliverToName.set(DeliverTo);
    w->DeliverToAdr.set("Kaia 2");
    w->DeliverToPostNr.set("5003");
    w->DeliverToSted.set("Bergen");
    w->SupplierName.set("Brimvalden Fruktlager");
    w->BestRef.set(BestRef);
    w->SalgOrg.set(SalgOrg);
    EXPECT_TRUE(fraktbrev_.WriteRecord(w.get()));
    return w->Header.RecNo;
  }

  // An order of Antall on the waybill, with its waybill line; Delivered
  // packages of it on a pallet already (so the server's count agrees).
  TOrderOnWaybill Order(std::int32_t CustomerNo, const std::string& Customer, std::int32_t ItemFp,
                        double Antall, std::int32_t WaybillFp, std::int32_t Delivered = 0,
                        TLink* Link = nullptr) {
    // With Link the order is written by another client, as the poll test needs; otherwise the
    // fixture's own link is used.
    TLink& link = Link ? *Link : *link_;
    const TFraktBrevRecord w = Stored<TFraktBrevRecord>(fraktbrev_, WaybillFp);
    TBestillingRecord o{};
    o.Header.Flags = 1;
    o.KundeNr = CustomerNo;
    o.KundeNavn.set(Customer);
    o.VareFp = ItemFp;
    o.VareTekst.set(Stored<TVareRecord>(vare_, ItemFp).Navn.get());
    o.Enhet.set("KASSE");
    o.Antall = Antall;
    o.AntallPakket = Delivered;
    o.OrdreNr.set("K-" + std::to_string(CustomerNo));
    o.FraktBrevFp = WaybillFp;
    o.FraktBrevNr = w.FraktBrevNr;
    // The order and its waybill line point at each other, but a record's number is known only once
    // it is written. So the order is stored first without its line, then the line with the order's
    // number, and last the order is read back under lock and stored again with the line's number.
    EXPECT_TRUE(link.WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
    TFraktbrevItemRecord l{};
    l.Header.Flags = 1;
    l.FraktBrevFp = WaybillFp;
    l.BestillingFp = o.Header.RecNo;
    l.VareFp = ItemFp;
    l.Antall = static_cast<std::int32_t>(Antall);
    l.KgPrEnhet = 6;
    l.TransportTemp = 4;
    l.AntallLevert = Delivered;
    EXPECT_TRUE(link.WriteRecord(linjer_.TableNo, &l, sizeof l, kWriteEndEdit));
    o.FraktBrevLinjeFp = l.Header.RecNo;
    EXPECT_TRUE(link.ReadRecord(bestilling_.TableNo, o.Header.RecNo, kReadLock, &o, sizeof o));
    o.FraktBrevLinjeFp = l.Header.RecNo;
    EXPECT_TRUE(link.WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
    if (Delivered > 0) {
      const std::int32_t p = Pallet(0, NowDateTime(), "", WaybillFp);
      PalletLine(p, ItemFp, Delivered, l.Header.RecNo);
    }
    return {o.Header.RecNo, l.Header.RecNo};
  }

  std::int32_t Pallet(std::int32_t Nr, double Made, const std::string& Note, std::int32_t WaybillFp = 0) {
    auto p = std::make_unique<TPalleRecord>();
    palle_.InitRecord(p.get());
    // With Nr 0 the pallet keeps the number it is given by the table, and the test reads it from
    // the stored record.
    if (Nr > 0) p->PalleNr = Nr;
    p->DatoLaget = Made;
    p->Merknad.set(Note);
    p->FraktBrevFp = WaybillFp;
    EXPECT_TRUE(palle_.WriteRecord(p.get()));
    return p->Header.RecNo;
  }

  // Without a waybill line the packages belong to no order, like those already standing on a
  // pallet that is to be filled.
  std::int32_t PalletLine(std::int32_t PalleFp, std::int32_t ItemFp, std::int32_t Count,
                          std::int32_t WaybillLineFp = 0) {
    TPalleItemRecord l{};
    items_.InitRecord(&l);
    l.PalleFp = PalleFp;
    l.VareFp = ItemFp;
    l.Antall = Count;
    l.KgPrEnhet = 6;
    l.VareNavn.set("Epler Aroma 6 kg");
    l.FraktBrevItemFp = WaybillLineFp;
    EXPECT_TRUE(items_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  std::vector<TPalleItemRecord> LinesOf(std::int32_t PalleFp) {
    std::vector<TPalleItemRecord> out;
    // The lines come in the order LinesOfPallet gives. The test that fills a pallet takes the
    // second one as the line just added.
    for (const std::int32_t fp : items_.LinesOfPallet(PalleFp))
      out.push_back(Stored<TPalleItemRecord>(items_, fp));
    return out;
  }

  bool PalletActive(std::int32_t Fp) {
    // A copy kept in a cache could still look active after the pallet was removed, so the caches
    // are emptied before the record is read.
    TdbView::ClearAllRecordCaches();
    auto p = std::make_unique<TPalleRecord>();
    return palle_.GetActiveRecord(Fp, p.get());
  }

  // The screen with the test's timer, shown.
  TBestillingProduserIhhtFraktbrev* Open(std::int32_t CustomerNo = 0) {
    // The form owns the timer. timer_ is a borrowed pointer, good until that form is deleted, and
    // the next Open() sets it anew. The form has no owner, so the test deletes it.
    auto timer = std::make_unique<ManualTimer>();
    timer_ = timer.get();
    auto* f = new TBestillingProduserIhhtFraktbrev(nullptr, &bestilling_, today_, today_,
                                                   CustomerNo, 1, std::move(timer));
    f->show();
    Settle();
    return f;
  }
  // Fails the test when the form is not polling, so a poll that never ran cannot pass for one that
  // found nothing.
  void Poll() { ASSERT_TRUE(timer_->Fire()); }

  // Asked anew after each poll or refresh, since new orders are put in between the lines and move
  // those below.
  std::int32_t LineOf(TView& V, std::int32_t Fp) {
    std::int32_t line = -1;
    EXPECT_TRUE(V.FindFp(Fp, line)) << Fp;
    return line;
  }

  // The pallet form opened by a pallet button, for a filled pallet with
  // the number typed into the question.
  QPointer<TPalleEdit> MakePallet(TBestillingProduserIhhtFraktbrev& F, std::int32_t OrderFp,
                                  TMyBitBtn* Button, const std::string& Number = "") {
    // The question for a pallet number is modal and holds up the click until it is answered, so
    // the answer is arranged before the button is pressed. The result is null unless exactly one
    // pallet form is open, so an earlier one has to be closed first. It also turns null when the
    // form is deleted, which the tests use to see that the form has gone.
    testsupport::ClickLine(*F.View, OrderFp);
    if (!Number.empty())
      testsupport::WhenModal<TMyInputShortStr>([Number](TMyInputShortStr* d) {
        testsupport::TypeOver(d->MyEdit1, Number);
        d->BtnOK->click();
      });
    QTest::mouseClick(Button, Qt::LeftButton);
    Settle();
    const auto forms = testsupport::OpenWindows<TPalleEdit>();
    return forms.size() == 1 ? QPointer<TPalleEdit>(forms[0]) : QPointer<TPalleEdit>();
  }

  // Types the count of the pallet form's row and leaves it.
  static void TypePackages(TPalleEdit& P, int Row, int Packages) {
    // A cell gets the keyboard focus only in the active window, so the form is made active first.
    // Tab then moves out of the cell, as a packer would before saving.
    QApplication::setActiveWindow(&P);
    TMyEdit* cell = P.Rows[static_cast<std::size_t>(Row)].EAntall;
    cell->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    testsupport::TypeOver(cell, std::to_string(Packages));
    QTest::keyClick(cell, Qt::Key_Tab);
    Settle();
  }

  // The number of red pixels the grid shows.
  static int RedPixels(TView& V) {
    // Only pure red counts. Pixels blended at the edges of letters are passed over, so the number
    // tells red from no red and is no measure of an area.
    const QImage image = V.grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == QColor(Qt::red)) ++red;
    return red;
  }

  // Whether the cell of the order's line in column Col is painted red.
  static bool CellRed(TView& V, std::int32_t Line, std::int32_t Col) {
    // One row of pixels across the middle of the cell is checked, two pixels in from either side.
    // More than half the column's width must be red, which leaves room for the letters: in a
    // column 80 wide, 76 pixels are looked at and at least 41 must be red. A line the grid gives
    // no position for counts as not red.
    int y = 0;
    const TViewColumn* c = V.Column(Col);
    if (!c || !V.LineTopPixel(Line, y)) return false;
    V.Paint();
    const QImage image = V.grab().toImage();
    // The column's span on the line's middle, in the grid's own pixels.
    const QPoint left = c->mapTo(&V, QPoint(2, 0));
    const int middle = V.RowArea()->mapTo(&V, QPoint(0, y + V.RowHeight / 2)).y();
    int red = 0;
    for (int x = left.x(); x < left.x() + c->width() - 4 && x < image.width(); ++x)
      if (middle < image.height() && image.pixelColor(x, middle) == QColor(Qt::red)) ++red;
    return red > c->width() / 2;
  }

  TdBFK fk_{nullptr};
  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBLevering levering_{nullptr};
  TdBBestilling bestilling_{nullptr};
  TdBPalle palle_{nullptr};
  TdBPalleItem items_{nullptr};
  TdBFraktBrev fraktbrev_{nullptr};
  TdBFraktbrevItem linjer_{nullptr};
  ManualTimer* timer_ = nullptr;
  std::int32_t today_ = 0, apples_ = 0, waybill_ = 0;
};

TEST_F(TodayOrders, TheMenuScreenListsTheOrdersOfTodaysWaybillsAndPollsEveryTenSeconds) {
  const TOrderOnWaybill a = Order(5001, "Frukt AS", apples_, 120, waybill_, 100);
  // Three waybills with an order each: today's, tomorrow's, and one of today that is cancelled
  // below. The first alone belongs in the list of today.
  const std::int32_t tomorrow = Waybill(70002, today_ + 1, "Frukt AS", "", "", "ZADO");
  const TOrderOnWaybill later = Order(5001, "Frukt AS", apples_, 40, tomorrow);
  const std::int32_t cancelled = Waybill(70003, today_, "Frukt AS", "", "", "ZADO");
  Order(5001, "Frukt AS", apples_, 50, cancelled);
  {
    TFraktBrevRecord w = Stored<TFraktBrevRecord>(fraktbrev_, cancelled);
    ASSERT_TRUE(link_->ReadRecord(fraktbrev_.TableNo, cancelled, kReadLock, &w, sizeof w));
    w.Annulert = 1;
    ASSERT_TRUE(link_->WriteRecord(fraktbrev_.TableNo, &w, sizeof w, kWriteEndEdit));
  }

  // As the menu opens it: P1 1, no customer, today to today.
  TScreenArgs args;
  args.Table = &bestilling_;
  args.ViewType = 1016;
  args.ViewNo = 1023;
  args.P1 = 1;
  args.P3 = today_;
  args.P4 = today_;
  // Opened through the registry, the form has a timer of its own and timer_ stays unset, so the
  // interval and the running state checked below are those of the real poll.
  QPointer<QWidget> w = OpenScreen("TBestillingProduserIhhtFraktbrev", nullptr, args);
  auto* f = qobject_cast<TBestillingProduserIhhtFraktbrev*>(w.data());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->windowTitle().toStdString(), "Orders after consignment date");
  EXPECT_EQ(f->Timer1().Interval(), 10000);
  EXPECT_TRUE(f->Timer1().Active());
  EXPECT_EQ(f->Date1->GetDayNumber(), today_);
  EXPECT_EQ(f->Date2->GetDayNumber(), today_);
  // Nothing is chosen: four empty fields and the 0.
  EXPECT_EQ(f->ListFilter(), "||||0");
  EXPECT_EQ(f->EMedlem->GetStr(), "Click for producer");
  ASSERT_EQ(testsupport::LineFps(*f->View), std::vector<std::int32_t>{a.Order});
  EXPECT_EQ(f->View->Cell(0, 0), "70001");
  EXPECT_EQ(f->View->Cell(0, 4), "Lager Vest");
  EXPECT_EQ(f->View->Cell(0, 7), "120");
  EXPECT_EQ(f->View->Cell(0, 8), "100");
  EXPECT_FALSE(f->TBtnAdd->isVisible());

  // A wider period takes tomorrow's waybill in.
  f->Date2->SetDayNumber(today_ + 1);
  // The changed end day is followed by a click on the button here, whereas the group lookups fetch
  // the list as soon as a code is chosen.
  QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(testsupport::LineFps(*f->View), (std::vector<std::int32_t>{a.Order, later.Order}));
  delete w.data();
}

TEST_F(TodayOrders, ACustomerGivenByNumberNarrowsTheListAndTheCashCustomerIsNotLookedUp) {
  const std::int32_t member = Member(5001, "Frukt", "AS");
  (void)member;
  const TOrderOnWaybill a = Order(5001, "Frukt AS", apples_, 10, waybill_);
  // This order is on the same waybill, so the customer number alone must keep it out.
  Order(5002, "Grønt AS", apples_, 10, waybill_);
  const TOrderOnWaybill cash = Order(KontantKundeNr, "Kontant", apples_, 3, waybill_);

  TBestillingProduserIhhtFraktbrev* f = Open(5001);
  EXPECT_EQ(f->windowTitle().toStdString(), "View Orders for 5001 Frukt AS");
  EXPECT_EQ(f->CustomerFp(), member);
  EXPECT_EQ(testsupport::LineFps(*f->View), std::vector<std::int32_t>{a.Order});
  delete f;

  // The cash customer's number still narrows the list, but no member is looked up for it: the
  // record number stays 0 and the title is the general one.
  f = Open(KontantKundeNr);
  EXPECT_EQ(f->windowTitle().toStdString(), "Orders after consignment date");
  EXPECT_EQ(f->CustomerFp(), 0);
  EXPECT_EQ(testsupport::LineFps(*f->View), std::vector<std::int32_t>{cash.Order});
  delete f;
}

TEST_F(TodayOrders, TheGroupFiltersKeepTheOrdersOfTheirItems) {
  // The pears differ from the apples in both main group and sales organisation, so either filter
  // alone leaves one order.
  const std::int32_t pears = Item("Pærer Celina", 8, 40, "GRONN", "PARE");
  const TOrderOnWaybill a = Order(5001, "Frukt AS", apples_, 10, waybill_);
  const TOrderOnWaybill p = Order(5001, "Frukt AS", pears, 10, waybill_);
  TBestillingProduserIhhtFraktbrev* f = Open();
  EXPECT_EQ(testsupport::LineFps(*f->View), (std::vector<std::int32_t>{a.Order, p.Order}));
  // Choosing a main group refreshes the list at once.
  testsupport::ChooseCode(f->FKHovedGruppe, "PARE");
  Settle();
  // Counted from 0, the main group is field 1 and the sales organisation field 3; the empty fields
  // keep their bars.
  EXPECT_EQ(f->ListFilter(), "|PARE|||0");
  EXPECT_EQ(testsupport::LineFps(*f->View), std::vector<std::int32_t>{p.Order});
  // Cleared before the next choice, since both filters together would ask for PARE items of ZADO,
  // and there are none.
  f->FKHovedGruppe->SetItem("");
  testsupport::ChooseCode(f->FKSalgsOrg, "ZADO");
  Settle();
  EXPECT_EQ(f->ListFilter(), "|||ZADO|0");
  EXPECT_EQ(testsupport::LineFps(*f->View), std::vector<std::int32_t>{a.Order});
  delete f;
}

TEST_F(TodayOrders, ThePollMarksChangedVanishedAndNewOrdersInRedUntilOppdater) {
  const TOrderOnWaybill a = Order(5001, "Anders", apples_, 10, waybill_);
  const TOrderOnWaybill b = Order(5002, "Berit", apples_, 5, waybill_);
  const TOrderOnWaybill c = Order(5003, "Cecilie", apples_, 7, waybill_);
  TBestillingProduserIhhtFraktbrev* f = Open();
  TView& v = *f->View;
  ASSERT_EQ(v.LineCount(), 3);
  EXPECT_EQ(RedPixels(v), 0);

  // Another client: A gets 4 delivered, D comes on the waybill, C leaves it.
  std::unique_ptr<TClientSocket> socket;
  // The changes go through a second client, so this screen can learn of them from the server
  // alone.
  std::unique_ptr<TLink> second = SecondLink(socket);
  ASSERT_TRUE(second);
  {
    TBestillingRecord o{};
    ASSERT_TRUE(second->ReadRecord(bestilling_.TableNo, a.Order, kReadLock, &o, sizeof o));
    o.AntallPakket = 4;
    ASSERT_TRUE(second->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
    ASSERT_TRUE(second->ReadRecord(bestilling_.TableNo, c.Order, kReadLock, &o, sizeof o));
    // With no waybill number the order falls out of the list although its record still exists.
    o.FraktBrevFp = 0;
    ASSERT_TRUE(second->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
  }
  const TOrderOnWaybill d = Order(5004, "Dagny", apples_, 3, waybill_, 0, second.get());

  Poll();
  EXPECT_TRUE(f->Timer1().Active());  // started again after the poll
  // The vanished order keeps its line until the list is filled again, so three lines and the new
  // one make four.
  ASSERT_EQ(v.LineCount(), 4);
  const std::int32_t la = LineOf(v, a.Order), lb = LineOf(v, b.Order), lc = LineOf(v, c.Order),
                     ld = LineOf(v, d.Order);
  EXPECT_EQ(ld, v.TopLine + 1);  // below the topmost visible line
  EXPECT_TRUE(v.LineHasFlags(la, TodayLineChanged));
  EXPECT_EQ(v.Cell(la, 8), "4");
  // Only the three marks of the poll are looked at, since a line can carry other flags too.
  EXPECT_EQ(v.LineFlags(lb) & (TodayLineChanged | TodayLineNew | TodayLineVanished), 0);
  EXPECT_TRUE(v.LineHasFlags(lc, TodayLineVanished));
  EXPECT_EQ(v.Cell(lc, 7), "0");
  EXPECT_EQ(v.Cell(lc, 8), "7");
  EXPECT_TRUE(v.LineHasFlags(ld, TodayLineNew));
  // The cells the marks name are red, the others not.
  const struct {
    std::int32_t line, col;
    bool red;
  } cells[] = {{la, 8, true}, {la, 7, false}, {lb, 7, false}, {lb, 8, false}, {lc, 7, true},
               {lc, 8, true}, {ld, 7, true},  {ld, 8, false}, {la, 3, false}};
  // A changed order is red in column 8, a new one in column 7 and a vanished one in both; the
  // customer's column is never marked by a changed figure.
  for (const auto& k : cells)
    EXPECT_EQ(CellRed(v, k.line, k.col), k.red) << k.line << "," << k.col;

  // The next poll: C still gone, its column 8 follows column 7 to "0".
  Poll();
  EXPECT_EQ(v.LineCount(), 4);
  EXPECT_EQ(v.Cell(LineOf(v, c.Order), 8), "0");
  EXPECT_TRUE(v.LineHasFlags(LineOf(v, a.Order), TodayLineChanged));

  // "Oppdater" fills the list again: C gone, no marks, nothing red.
  QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
  Settle();
  // Dagny's order stays, now as an ordinary line: Anders, Berit and Dagny make three.
  EXPECT_EQ(v.LineCount(), 3);
  for (std::int32_t i = 0; i < v.LineCount(); ++i)
    EXPECT_EQ(v.LineFlags(i) & (TodayLineChanged | TodayLineNew | TodayLineVanished), 0) << i;
  EXPECT_EQ(RedPixels(v), 0);
  EXPECT_TRUE(f->Timer1().Active());
  delete f;
}

TEST_F(TodayOrders, ANewPalletGoesOnTheOrdersWaybillLineAndItsSaveChangesTheOrdersLine) {
  const TOrderOnWaybill o = Order(5001, "Frukt AS", apples_, 120, waybill_, 100);
  TBestillingProduserIhhtFraktbrev* f = Open();
  // 120 ordered less 100 delivered leaves 20, which is below the 44 of a full pallet, so the form
  // starts with 20.
  QPointer<TPalleEdit> form = MakePallet(*f, o.Order, f->BtnFinishPallet1);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->windowTitle().toStdString(), "New Pallet");
  EXPECT_FALSE(form->UpdateWaybillsOnSave);
  EXPECT_EQ(form->SalgsOrgKode, "ZADO");
  // The pallet has its record number before the packer saves anything, which is why cancelling has
  // to remove a record and not just close a form.
  const std::int32_t pallet = form->Pallet().Header.RecNo;
  ASSERT_GT(pallet, 0);
  // Stored before the form shows: on the order's waybill, sent on its date,
  // the sales organisation's pallet type, one main line of 20 packages.
  const TPalleRecord stored = Stored<TPalleRecord>(palle_, pallet);
  EXPECT_EQ(stored.FraktBrevFp, waybill_);
  EXPECT_DOUBLE_EQ(stored.DatoSendt, today_ + 0.5);
  EXPECT_EQ(stored.PalleType, PalleTypePlastic);
  std::vector<TPalleItemRecord> lines = LinesOf(pallet);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Antall, 20);
  // This reference ties the packages to the order's waybill line, where they are counted as
  // delivered.
  EXPECT_EQ(lines[0].FraktBrevItemFp, o.Line);
  EXPECT_EQ(lines[0].VareFp, apples_);
  EXPECT_EQ(lines[0].VareNavn.get(), "Epler Aroma 6 kg");
  EXPECT_EQ(lines[0].Enhet.get(), "KASSE");
  EXPECT_DOUBLE_EQ(lines[0].KgPrEnhet, 6);
  EXPECT_EQ(lines[0].Hovedlinje, 1);
  EXPECT_EQ(lines[0].LevFp, 0);  // no delivery yet
  EXPECT_FALSE(form->BtnTransportEtikett->isVisible());

  // The packer makes it 18 and saves: the waybill line and the order count
  // the pallet, and the poll marks the order's delivered figure.
  TypePackages(*form, 0, 18);
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(form);
  // The 100 delivered before and the 18 saved make 118; the 20 first proposed are not counted.
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(linjer_, o.Line).AntallLevert, 118);
  EXPECT_DOUBLE_EQ(Stored<TBestillingRecord>(bestilling_, o.Order).AntallPakket, 118);
  const std::int32_t line = LineOf(*f->View, o.Order);
  // Poll() is not called in this test, so the new figure and its mark come with the save and not
  // from the timer.
  EXPECT_EQ(f->View->Cell(line, 8), "118");
  EXPECT_TRUE(f->View->LineHasFlags(line, TodayLineChanged));
  EXPECT_TRUE(CellRed(*f->View, line, 8));

  // With 30 delivered, a new pallet takes the item's 44.
  const TOrderOnWaybill second = Order(5002, "Grønt AS", apples_, 120, waybill_, 30);
  // The second order was written after the list was filled, so the list is fetched again before
  // its line can be clicked. 90 remain, more than a pallet holds, and the pallet stops at 44.
  QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
  Settle();
  form = MakePallet(*f, second.Order, f->BtnFinishPallet1);
  ASSERT_TRUE(form);
  lines = LinesOf(form->Pallet().Header.RecNo);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Antall, 44);
  delete f;
}

TEST_F(TodayOrders, TheLabelChoiceIsKeptAndGivesTheReceiverTextOrTheTransportLabels) {
  const TOrderOnWaybill o = Order(5001, "Frukt AS", apples_, 40, waybill_);
  TBestillingProduserIhhtFraktbrev* f = Open();
  EXPECT_TRUE(f->RExtraLabelNone->isChecked());
  QTest::mouseClick(f->RExtraLabelSimpleCustomer, Qt::LeftButton);
  {
    TIniFile ini(TBestillingProduserIhhtFraktbrev::SettingsPath());
    // The choice is in the settings file while the form is still open, so it is kept at the click
    // and not first on closing.
    EXPECT_EQ(ini.GetInt("LabelNo", 0), 2);
  }
  QPointer<TPalleEdit> form = MakePallet(*f, o.Order, f->BtnFinishPallet1);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->ProductLabelExtraText,
            "Frukt AS\r\nTorget 1\r\n0150\r\nOslo|Lager Vest\r\nKaia 2\r\n5003\r\nBergen");
  EXPECT_FALSE(form->BtnTransportEtikett->isVisible());
  // Escape gives the pallet up, so no pallet form is left open when MakePallet looks for the next
  // one.
  QTest::keyClick(form, Qt::Key_Escape);
  Settle();

  QTest::mouseClick(f->RExtraLabelTransport, Qt::LeftButton);
  form = MakePallet(*f, o.Order, f->BtnFinishPallet1);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->TranspSenderName, "Brimvalden Fruktlager");
  EXPECT_EQ(form->TranspReceiverName, "Frukt AS");
  EXPECT_EQ(form->TranspReceiverPlace, "Oslo");
  EXPECT_EQ(form->TranspViaName, "Lager Vest");
  EXPECT_EQ(form->TranspViaPostNo, "5003");
  // The waybill has the reference PO-7, but it is not carried over to the buyer's reference of the
  // transport label.
  EXPECT_TRUE(form->TranspBuyerRef.empty());
  EXPECT_TRUE(form->BtnTransportEtikett->isVisible());
  QTest::keyClick(form, Qt::Key_Escape);
  Settle();
  delete f;
  // The next opening starts with the transport labels chosen.
  f = Open();
  EXPECT_TRUE(f->RExtraLabelTransport->isChecked());
  delete f;
}

TEST_F(TodayOrders, FillingAnExistingPalletTopsItUpAndNotesYesterdaysPallet) {
  const TOrderOnWaybill o = Order(5001, "Frukt AS", apples_, 120, waybill_);
  // Made at this hour yesterday, so the pallet's day differs from today and filling it calls for
  // the note.
  const std::int32_t old = Pallet(0, NowDateTime() - 1, "Gammel");
  PalletLine(old, apples_, 30);
  const std::int32_t number = Stored<TPalleRecord>(palle_, old).PalleNr;
  ASSERT_GT(number, 0);
  TBestillingProduserIhhtFraktbrev* f = Open();

  // Not a number, and a number that is no pallet: said, nothing made.
  const std::int32_t palletsBefore = palle_.RecordCount();
  // Neither answer may leave anything half done: no form opens, and the number of pallet records
  // stays the same.
  EXPECT_FALSE(MakePallet(*f, o.Order, f->BtnFillPallet1, "12a"));
  EXPECT_TRUE(MessageShown("Not valid pallet number in 12a"));
  EXPECT_FALSE(MakePallet(*f, o.Order, f->BtnFillPallet1, "99999"));
  EXPECT_TRUE(MessageShown("Could not find pallet number 99999"));
  EXPECT_EQ(palle_.RecordCount(), palletsBefore);

  QPointer<TPalleEdit> form = MakePallet(*f, o.Order, f->BtnFillPallet1, std::to_string(number));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->windowTitle().toStdString(), "Existing Pallet");
  EXPECT_EQ(form->Pallet().Header.RecNo, old);
  // The new line is stored as soon as the form opens, whereas the pallet's own record waits for
  // the save.
  std::vector<TPalleItemRecord> lines = LinesOf(old);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].Antall, 14);  // 44 a pallet less the 30 on it
  EXPECT_EQ(lines[1].Hovedlinje, 0);
  EXPECT_EQ(lines[1].FraktBrevItemFp, o.Line);
  // The pallet itself changes only when the form saves.
  EXPECT_EQ(Stored<TPalleRecord>(palle_, old).Merknad.get(), "Gammel");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(form);
  TPalleRecord stored = Stored<TPalleRecord>(palle_, old);
  // The day the pallet was made moves to today, so the earlier day is kept in the note alone.
  EXPECT_EQ(std::floor(stored.DatoLaget), today_);
  EXPECT_EQ(stored.Merknad.get().rfind("Created", 0), 0u) << stored.Merknad.get();
  EXPECT_NE(stored.Merknad.get().find(", added "), std::string::npos);
  EXPECT_NE(stored.Merknad.get().find("\r\nGammel"), std::string::npos);
  EXPECT_EQ(stored.FraktBrevFp, waybill_);
  // The 30 packages of the order's item already on the pallet came with a
  // delivery? No: only lines with a delivery join the waybill line.
  EXPECT_EQ(Stored<TPalleItemRecord>(items_, lines[0].Header.RecNo).FraktBrevItemFp, 0);
  // 14 and not 44: the 30 that stood on the pallet before are not counted as delivered on this
  // order.
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(linjer_, o.Line).AntallLevert, 14);

  // Filled again the same day: no second note.
  const std::string note = stored.Merknad.get();
  // After the first fill the pallet counts as made today, so this fill is not on a later day and
  // the note stays as it is.
  form = MakePallet(*f, o.Order, f->BtnFillPallet1, std::to_string(number));
  ASSERT_TRUE(form);
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  stored = Stored<TPalleRecord>(palle_, old);
  EXPECT_EQ(stored.Merknad.get(), note);
  delete f;
}

TEST_F(TodayOrders, CancellingRemovesTheNewPalletOrTheNewLineUnlessAPrintedLabelIsKept) {
  const TOrderOnWaybill o = Order(5001, "Frukt AS", apples_, 120, waybill_);
  const std::int32_t old = Pallet(0, NowDateTime() - 1, "Gammel");
  PalletLine(old, apples_, 30);
  const std::int32_t number = Stored<TPalleRecord>(palle_, old).PalleNr;
  TBestillingProduserIhhtFraktbrev* f = Open();

  // A new pallet cancelled with Escape: pallet and line gone, reported.
  QPointer<TPalleEdit> form = MakePallet(*f, o.Order, f->BtnFinishPallet1);
  ASSERT_TRUE(form);
  // Read before Escape, because the form that holds the number is gone afterwards.
  const std::int32_t gone = form->Pallet().Header.RecNo;
  QTest::keyClick(form, Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(form);
  EXPECT_FALSE(PalletActive(gone));
  EXPECT_TRUE(items_.LinesOfPallet(gone).empty());

  // An existing pallet cancelled with the close box: only the new line
  // goes; the pallet keeps its note, day and store place.
  form = MakePallet(*f, o.Order, f->BtnFillPallet1, std::to_string(number));
  ASSERT_TRUE(form);
  ASSERT_EQ(LinesOf(old).size(), 2u);
  // The close box instead of Escape: both ways of leaving the form must undo the new line.
  form->close();
  Settle();
  EXPECT_FALSE(form);
  EXPECT_TRUE(PalletActive(old));
  ASSERT_EQ(LinesOf(old).size(), 1u);
  EXPECT_EQ(LinesOf(old)[0].Antall, 30);
  const TPalleRecord kept = Stored<TPalleRecord>(palle_, old);
  EXPECT_EQ(kept.Merknad.get(), "Gammel");
  EXPECT_EQ(kept.FraktBrevFp, 0);
  EXPECT_LT(kept.DatoSendt, 1);
  EXPECT_EQ(std::floor(kept.DatoLaget), today_ - 1);
  // Not left locked: another client gets its lock, and then this one again.
  {
    std::unique_ptr<TClientSocket> socket;
    std::unique_ptr<TLink> second = SecondLink(socket);
    ASSERT_TRUE(second);
    TPalleRecord p{};
    // Had the cancelled form kept its lock, this read would not get it. The second client then
    // gives the lock back, as the form opened next needs it.
    ASSERT_TRUE(second->ReadRecord(palle_.TableNo, old, kReadLock, &p, sizeof p));
    EXPECT_TRUE(TdbView::IsLockedByMe(&p));
    ASSERT_TRUE(second->UnlockRecord(palle_.TableNo, old));
  }
  form = MakePallet(*f, o.Order, f->BtnFillPallet1, std::to_string(number));
  ASSERT_TRUE(form);
  QTest::keyClick(form, Qt::Key_Escape);
  Settle();

  // A new pallet whose label was printed: "Yes" keeps it as saved.
  form = MakePallet(*f, o.Order, f->BtnFinishPallet1);
  ASSERT_TRUE(form);
  const std::int32_t labelled = form->Pallet().Header.RecNo;
  // Set by the test in place of printing a label; with it the form asks before it gives the pallet
  // up.
  form->LabelPrinted = true;
  // The answer is queued before the click, since the question is put while the click is still
  // being handled.
  ui_.Answers.push_back(mrYes);
  QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("Label printed but pallet not stored"));
  EXPECT_TRUE(PalletActive(labelled));
  // Exactly the 44 of this pallet, so the pallets and lines cancelled before have left nothing in
  // the delivered figure.
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(linjer_, o.Line).AntallLevert, 44);
  EXPECT_EQ(f->View->Cell(LineOf(*f->View, o.Order), 8), "44");
  // "No" removes it.
  form = MakePallet(*f, o.Order, f->BtnFinishPallet1);
  ASSERT_TRUE(form);
  const std::int32_t dropped = form->Pallet().Header.RecNo;
  form->LabelPrinted = true;
  ui_.Answers.push_back(mrNo);
  // This time through close() and not the button: the question must come in both ways.
  form->close();
  Settle();
  EXPECT_FALSE(PalletActive(dropped));
  delete f;
}

TEST_F(TodayOrders, APackedOrderAsksAndYesMakesAPalletForStoreThatLeavesTheListAlone) {
  // 20 ordered and 20 delivered leave nothing to pack, and that is what makes the screen ask.
  const TOrderOnWaybill o = Order(5001, "Frukt AS", apples_, 20, waybill_, 20);
  TBestillingProduserIhhtFraktbrev* f = Open();
  const std::int32_t palletsBefore = palle_.RecordCount();
  // "No": nothing is made.
  ui_.Answers.push_back(mrNo);
  EXPECT_FALSE(MakePallet(*f, o.Order, f->BtnFinishPallet1));
  EXPECT_TRUE(MessageShown("Epler Aroma 6 kg is packed, continue to make pallets for store"));
  EXPECT_EQ(palle_.RecordCount(), palletsBefore);

  ui_.Answers.push_back(mrYes);
  QPointer<TPalleEdit> form = MakePallet(*f, o.Order, f->BtnFinishPallet1);
  ASSERT_TRUE(form);
  EXPECT_TRUE(f->ForLager);
  const std::int32_t pallet = form->Pallet().Header.RecNo;
  TPalleRecord stored = Stored<TPalleRecord>(palle_, pallet);
  EXPECT_EQ(stored.FraktBrevFp, 0);
  EXPECT_LT(stored.DatoSendt, 1);
  std::vector<TPalleItemRecord> lines = LinesOf(pallet);
  ASSERT_EQ(lines.size(), 1u);
  // Nothing remains to propose, so the count starts at 0 and the packer types it. With no waybill
  // line the packages cannot count towards the order.
  EXPECT_EQ(lines[0].Antall, 0);
  EXPECT_EQ(lines[0].FraktBrevItemFp, 0);
  EXPECT_EQ(lines[0].VareFp, apples_);
  // The packer types 12 and saves: the order's line stays as it was.
  TypePackages(*form, 0, 12);
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(form);
  EXPECT_EQ(LinesOf(pallet)[0].Antall, 12);
  // Still the 20 from before: the 12 made for store are not added.
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(linjer_, o.Line).AntallLevert, 20);
  const std::int32_t line = LineOf(*f->View, o.Order);
  EXPECT_EQ(f->View->LineFlags(line) & (TodayLineChanged | TodayLineNew | TodayLineVanished), 0);
  EXPECT_EQ(f->View->Cell(line, 8), "20");
  delete f;
}

TEST_F(TodayOrders, ItsPalletsMoveStockAsPalletsMadeInThePalletForm) {
  // Reads the stored item anew at each call, so the figure is the one in the table and not one
  // kept by the form.
  const auto inStore = [&] { return Stored<TVareRecord>(vare_, apples_).PaaLager; };
  // Read before the orders are made. The packed order below gets a pallet of 20 written by the
  // helper, and the later check against the same figure shows that this has not moved the stock.
  const std::int32_t before = inStore();
  // A pallet for store: the form takes it as new; 15 corrected to 12
  // books nothing until it is saved, then its 12.
  const TOrderOnWaybill packed = Order(5001, "Frukt AS", apples_, 20, waybill_, 20);
  const TOrderOnWaybill open = Order(5002, "Frukt AS", apples_, 44, waybill_, 0);
  TBestillingProduserIhhtFraktbrev* f = Open();
  ui_.Answers.push_back(mrYes);
  QPointer<TPalleEdit> form = MakePallet(*f, packed.Order, f->BtnFinishPallet1);
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->NewPallet());
  TypePackages(*form, 0, 15);
  TypePackages(*form, 0, 12);
  EXPECT_EQ(inStore(), before);
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_FALSE(form);
  // The last count alone is booked: booking each entry on its own would have given 27, and booking
  // the first one 15.
  EXPECT_EQ(inStore(), before + 12);
  // A pallet packed onto an order's waybill is sent with it: it never
  // stands in store, and its packages change no stock.
  form = MakePallet(*f, open.Order, f->BtnFinishPallet1);
  EXPECT_FALSE(f->ForLager);
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->NewPallet());
  TypePackages(*form, 0, 40);
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_FALSE(form);
  // The 40 packages sent with the waybill are not added, so only the 12 made for store remain on
  // top of the first figure.
  EXPECT_EQ(inStore(), before + 12);
  delete f;
}

TEST_F(TodayOrders, OneLineMustBeSelected) {
  const TOrderOnWaybill a = Order(5001, "Frukt AS", apples_, 20, waybill_);
  const TOrderOnWaybill b = Order(5002, "Grønt AS", apples_, 20, waybill_);
  TBestillingProduserIhhtFraktbrev* f = Open();
  // Two marked lines leave it open which order is meant, so each of the three buttons must refuse
  // and make nothing.
  testsupport::MarkLines(*f->View, {a.Order, b.Order});
  const std::int32_t palletsBefore = palle_.RecordCount();
  int notices = 0;
  for (TMyBitBtn* b : {f->BtnFinishPallet1, f->BtnVisPaller, f->BtnAddFerdigePaller}) {
    // The notice is a box of its own, answered as the user does with OK.
    testsupport::WhenModal<QDialog>([&notices](QDialog* d) {
      // Any dialog is accepted so that the test cannot hang, but only the notice is counted;
      // another kind of box would leave the count below 3.
      if (d->objectName() == "NoticeBox") ++notices;
      d->accept();
    });
    QTest::mouseClick(b, Qt::LeftButton);
    Settle();
  }
  EXPECT_EQ(notices, 3);
  EXPECT_EQ(palle_.RecordCount(), palletsBefore);
  EXPECT_TRUE(testsupport::OpenWindows<TPalleEdit>().empty());
  EXPECT_TRUE(testsupport::OpenWindows<TFraktBrevAddPallet>().empty());
  delete f;
}

TEST_F(TodayOrders, PalletsFromASiloOpenTheSiloScreenWithOrderItemAndWaybill) {
  const TOrderOnWaybill o = Order(5001, "Frukt AS", apples_, 40, waybill_);
  // Not registered in this installation: the button says so.
  RegisterScreen("TSiloLagPalle", nullptr);
  TBestillingProduserIhhtFraktbrev* f = Open();
  testsupport::ClickLine(*f->View, o.Order);
  QTest::mouseClick(f->BntSilo, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("This screen is not available in this installation yet (TSiloLagPalle)"));

  // Registered: opened by name with the order, the item and the waybill,
  // 100 pixels right of and below the list.
  TScreenArgs got;
  QPointer<QWidget> opened;
  // The function keeps references to got and opened, which live only as long as this test, so it
  // must not stay registered. The end of the test takes it out again.
  RegisterScreen("TSiloLagPalle", [&](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    got = Args;
    opened = new QWidget(Owner, Qt::Window);
    return opened;
  });
  QTest::mouseClick(f->RExtraLabelSimpleCustomer, Qt::LeftButton);
  QTest::mouseClick(f->BntSilo, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(opened);
  // P2 is the order, P3 the item and P4 the waybill, all by record number.
  EXPECT_EQ(got.P2, o.Order);
  EXPECT_EQ(got.P3, apples_);
  EXPECT_EQ(got.P4, waybill_);
  EXPECT_EQ(got.Left, 100);
  EXPECT_EQ(got.Top, 100);
  // 40 packages are still to be packed, so the pallets are not for store and the option is left
  // out.
  EXPECT_FALSE(got.Has("ForLager"));
  EXPECT_EQ(got.Value("MottakerEtikett"),
            "Frukt AS\r\nTorget 1\r\n0150\r\nOslo|Lager Vest\r\nKaia 2\r\n5003\r\nBergen");
  EXPECT_EQ(opened->parentWidget(), f);
  EXPECT_TRUE(testsupport::OpenWindows<TPalleEdit>().empty());
  delete opened.data();
  delete f;
  // What the modules register stands again.
  RegisterScreen("TSiloLagPalle", nullptr);
  RegisterPallets();
}

TEST_F(TodayOrders, FinishedPalletsAddedThroughTheAddPalletsFormUpdateTheOrderAndItsLine) {
  const TOrderOnWaybill o = Order(5001, "Frukt AS", apples_, 120, waybill_);
  const std::int32_t ready = Pallet(0, NowDateTime(), "");
  // Packed earlier and tied to no waybill line; adding the pallet through the form is what makes
  // it count for the order.
  PalletLine(ready, apples_, 44);
  const std::int32_t number = Stored<TPalleRecord>(palle_, ready).PalleNr;
  TBestillingProduserIhhtFraktbrev* f = Open();
  testsupport::ClickLine(*f->View, o.Order);
  QTest::mouseClick(f->BtnAddFerdigePaller, Qt::LeftButton);
  Settle();
  auto forms = testsupport::OpenWindows<TFraktBrevAddPallet>();
  ASSERT_EQ(forms.size(), 1u);
  QPointer<TFraktBrevAddPallet> add = forms[0];
  EXPECT_EQ(add->LAntBestillt->text().toStdString(), "120");
  EXPECT_EQ(add->EOrdreNr->GetStr(), "K-5001");
  EXPECT_FALSE(add->ReadOnly());
  QTest::keyClicks(add->EPalletNo, QString::number(number));
  QTest::mouseClick(add->BtnAddPallet, Qt::LeftButton);
  Settle();
  ASSERT_EQ(add->View1->LineCount(), 1);
  testsupport::TypeOver(add->ELevAnmerk, "Levert rampe 3");
  testsupport::TypeOver(add->ETransportTemp, "3");
  QTest::mouseClick(add->BtnClose, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(add);

  const TBestillingRecord order = Stored<TBestillingRecord>(bestilling_, o.Order);
  EXPECT_DOUBLE_EQ(order.AntallPakket, 44);
  // 44 packages of 6 kg make 264. The delivery date below is the waybill's noon, not the moment
  // the form was closed.
  EXPECT_DOUBLE_EQ(order.Kg, 264);
  EXPECT_DOUBLE_EQ(order.LevertDato, today_ + 0.5);
  EXPECT_EQ(order.LevertAv.get(), CurrentUser.Name.get());
  EXPECT_EQ(order.OrdreNr.get(), "PO-7");  // the waybill's reference
  EXPECT_EQ(order.PakkeAnmerk.get(), "Levert rampe 3");
  const TFraktbrevItemRecord line = Stored<TFraktbrevItemRecord>(linjer_, o.Line);
  EXPECT_EQ(line.AntallLevert, 44);
  EXPECT_DOUBLE_EQ(line.TransportTemp, 3);
  // The line was locked for writing and must be free again afterwards, or other clients could not
  // change it.
  EXPECT_EQ(line.Header.Flags & RecFlagLocked, 0);
  // The list's line is the order's line as saved.
  const std::int32_t at = LineOf(*f->View, o.Order);
  // Neither the button nor Poll() is used here, so the list's line follows from closing the form.
  EXPECT_EQ(f->View->Cell(at, 8), "44");
  EXPECT_EQ(f->View->Cell(at, 10), "PO-7");
  EXPECT_EQ(f->View->Cell(at, 12), "Levert rampe 3");
  EXPECT_EQ(f->View->LineFp(at), o.Order);
  delete f;
}

TEST_F(TodayOrders, AWaybillLineLockedElsewhereLeavesOrderAndLineUnchangedAndSaysSo) {
  const TOrderOnWaybill o = Order(5001, "Frukt AS", apples_, 120, waybill_);
  TBestillingProduserIhhtFraktbrev* f = Open();
  testsupport::ClickLine(*f->View, o.Order);
  QTest::mouseClick(f->BtnAddFerdigePaller, Qt::LeftButton);
  Settle();
  auto forms = testsupport::OpenWindows<TFraktBrevAddPallet>();
  ASSERT_EQ(forms.size(), 1u);
  QPointer<TFraktBrevAddPallet> add = forms[0];
  testsupport::TypeOver(add->ELevAnmerk, "Skal ikke lagres");
  // Another client holds the waybill line.
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> second = SecondLink(socket);
  ASSERT_TRUE(second);
  TFraktbrevItemRecord held{};
  // The lock is taken once the form is open, so the form starts as usual and meets the locked line
  // only when it closes and wants to write.
  ASSERT_TRUE(second->ReadRecord(linjer_.TableNo, o.Line, kReadLock, &held, sizeof held));
  const TBestillingRecord before = Stored<TBestillingRecord>(bestilling_, o.Order);
  add->close();
  Settle();
  EXPECT_FALSE(add);
  EXPECT_TRUE(MessageShown("The order or the waybill line could not be read; neither was changed"));
  const TBestillingRecord after = Stored<TBestillingRecord>(bestilling_, o.Order);
  EXPECT_EQ(after.PakkeAnmerk.get(), before.PakkeAnmerk.get());
  EXPECT_EQ(after.OrdreNr.get(), "K-5001");
  // The whole record is compared, so a change in a field not named above would show as well.
  EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
  const TFraktbrevItemRecord line = Stored<TFraktbrevItemRecord>(linjer_, o.Line);
  // 4 is the temperature the waybill line was made with.
  EXPECT_DOUBLE_EQ(line.TransportTemp, 4);
  EXPECT_EQ(line.AntallLevert, 0);
  delete f;
}

TEST_F(TodayOrders, VisPallerShowsThePalletsOfTheOrdersWaybillLineWithTheirLabels) {
  const TOrderOnWaybill o = Order(5001, "Frukt AS", apples_, 120, waybill_);
  const TOrderOnWaybill other = Order(5002, "Grønt AS", apples_, 40, waybill_);
  const std::int32_t p1 = Pallet(0, NowDateTime(), "", waybill_);
  PalletLine(p1, apples_, 44, o.Line);
  const std::int32_t p2 = Pallet(0, NowDateTime(), "", waybill_);
  PalletLine(p2, apples_, 10, o.Line);
  const std::int32_t p3 = Pallet(0, NowDateTime(), "", waybill_);
  // On the same waybill but on the other order's line, so a list made by waybill alone would
  // wrongly include it.
  PalletLine(p3, apples_, 40, other.Line);
  TBestillingProduserIhhtFraktbrev* f = Open();
  testsupport::ClickLine(*f->View, o.Order);
  QTest::mouseClick(f->BtnVisPaller, Qt::LeftButton);
  Settle();
  auto forms = testsupport::OpenWindows<TPalleOversiktForFraktBrevItem>();
  ASSERT_EQ(forms.size(), 1u);
  TPalleOversiktForFraktBrevItem* v = forms[0];
  EXPECT_EQ(v->WaybillLineFp(), o.Line);
  std::vector<std::int32_t> fps = testsupport::LineFps(*v->View);
  // Sorted first, because the test is about which pallets are listed and not about their order.
  std::sort(fps.begin(), fps.end());
  EXPECT_EQ(fps, (std::vector<std::int32_t>{p1, p2}));
  EXPECT_FALSE(v->TBtnAdd->isVisible());
  EXPECT_TRUE(v->TBtnDelete->isVisible());
  EXPECT_EQ(v->pos() - f->pos(), QPoint(100, 120));

  // "Produktetikett" on the marked pallet: its label.
  v->LabelOutput = TPalletLabelOutput::ToPdf(LocalPath("TMP\\labels.pdf"));
  testsupport::MarkLines(*v->View, {p2});
  ASSERT_TRUE(v->BtnProduktetikett);
  QTest::mouseClick(v->BtnProduktetikett, Qt::LeftButton);
  Settle();
  const std::string text = pdftest::PdfText(LocalPath("TMP\\labels.pdf"));
  const std::string nr = std::to_string(Stored<TPalleRecord>(palle_, p2).PalleNr);
  EXPECT_NE(text.find(nr), std::string::npos) << text;
  delete f;
}

TEST_F(TodayOrders, ANewUserMakesAPalletForOneOfTodaysOrdersAndSeesTheOrdersLineChange) {
  const TOrderOnWaybill o = Order(5001, "Frukt AS", apples_, 60, waybill_);
  // A packing foreman: level 7 (a pallet sent today may be changed from
  // level 7 on), "Lage paller".
  std::int32_t usersTable = 0;
  {
    const auto lines = BindByName("USER");
    ASSERT_FALSE(lines.empty());
    // The number of the user table is not fixed here but asked for by name, and the first line of
    // the answer holds it.
    usersTable = std::stoi(lines[0]);
  }
  TUserRecord u{};
  u.Header.Flags = RecFlagActive;
  u.Code.set("pakker");
  u.Password.set("Pakker-Pw-1");
  u.Name.set("Per Pakker");
  u.Level = 7;
  // One character for each area, all closed at first. Areas count from 1 and the string from 0, so
  // area 26 is character 25.
  std::string access(UserAccessAreas, '0');
  access[25] = '1';  // area 26
  u.Access.set(access);
  ASSERT_TRUE(dBLink->WriteRecord(usersTable, &u, sizeof u, 1));

  // A failed ASSERT inside the function leaves that function only, not the test. ran tells
  // separately whether the user's part was run.
  const bool ran = AsUser("pakker", "Pakker-Pw-1", [&] {
    TScreenArgs args;
    args.Table = &bestilling_;
    args.ViewType = 1016;
    args.ViewNo = 1023;
    args.P1 = 1;
    args.P3 = today_;
    args.P4 = today_;
    QPointer<QWidget> w = OpenScreen("TBestillingProduserIhhtFraktbrev", nullptr, args);
    auto* f = qobject_cast<TBestillingProduserIhhtFraktbrev*>(w.data());
    ASSERT_NE(f, nullptr);
    Settle();
    ASSERT_EQ(testsupport::LineFps(*f->View), std::vector<std::int32_t>{o.Order});
    const std::int32_t line = 0;
    // Nothing is delivered or marked at the start, so the red seen at the end comes from this
    // pallet.
    EXPECT_EQ(f->View->Cell(line, 8), "0");
    EXPECT_FALSE(CellRed(*f->View, line, 8));

    QPointer<TPalleEdit> form = MakePallet(*f, o.Order, f->BtnFinishPallet1);
    ASSERT_TRUE(form);
    // 60 remain and a pallet holds 44, so the form proposes 44, which the user then lowers to 40.
    EXPECT_EQ(form->Rows[0].EAntall->GetStr(), "44");
    TypePackages(*form, 0, 40);
    QTest::mouseClick(form->OKBtn, Qt::LeftButton);
    Settle();
    // If the form is still open, the save was refused, and the last message tells why.
    EXPECT_FALSE(form) << LastMessage();
    // The order's line: 40 delivered, in red.
    EXPECT_EQ(f->View->Cell(line, 7), "60");
    EXPECT_EQ(f->View->Cell(line, 8), "40");
    EXPECT_TRUE(CellRed(*f->View, line, 8));
    delete w.data();
  });
  EXPECT_TRUE(ran);
  // The stored order, not just the user's screen, has the 40 typed and not the 44 proposed.
  EXPECT_DOUBLE_EQ(Stored<TBestillingRecord>(bestilling_, o.Order).AntallPakket, 40);
}

}  // namespace today_orders_test
