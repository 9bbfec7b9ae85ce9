// The waybill check list and the order lookups against a real
// StandInServer: the server lists a waybill whose order is not linked to it
// as it should be, "Reparer" mends the order by the code (1-4, and an
// unknown code that changes nothing), also when the waybill is gone; the
// lookup by waybill number lists its orders and "Slett fraktbrev nr" clears
// their number but keeps the waybill's record number, skipping an order
// another workstation holds; the lookup by order number finds its order.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/waybill/WaybillChecks.h"
#include "pallets/waybill/WaybillLinkScreens.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/WaybillLinkViews.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::ClickLine;
using testsupport::LineFps;
using testsupport::Settle;

constexpr std::int32_t kNr = 5001;

class WaybillChecks : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBBestilling, orders_);
    UseTable(dBFraktbrevItem, linjer_);
    UseTable(dBFraktBrev, fraktbrev_);
  }

  void AfterBind() override {
    RegisterWaybillLinkScreens();
    waybill_ = Waybill(kNr);
  }

  void BeforeClose() override { testsupport::CloseClientForms(); }

  std::int32_t Waybill(std::int32_t Nr) {
    auto w = std::make_unique<TFraktBrevRecord>();
    fraktbrev_.InitRecord(w.get());
    w->FraktBrevNr = Nr;
    w->Dato = TodayDayNumber() + 0.25;
    w->BuyerName.set("Fruktgrossisten");
    EXPECT_TRUE(fraktbrev_.WriteRecord(w.get()));
    return w->Header.RecNo;
  }

  std::int32_t Order(const std::string& OrdreNr, std::int32_t FraktBrevNr, std::int32_t FraktBrevFp) {
    auto o = std::make_unique<TBestillingRecord>();
    orders_.InitRecord(o.get());
    o->OrdreNr.set(OrdreNr);
    o->KundeNavn.set("Fruktgrossisten");
    o->Antall = 10;
    o->LeveringsDato = TodayDayNumber();
    o->FraktBrevNr = FraktBrevNr;
    o->FraktBrevFp = FraktBrevFp;
    EXPECT_TRUE(orders_.WriteRecord(o.get()));
    return o->Header.RecNo;
  }

  void LineFor(std::int32_t OrderFp) {
    TFraktbrevItemRecord l{};
    linjer_.InitRecord(&l);
    l.FraktBrevFp = waybill_;
    l.BestillingFp = OrderFp;
    l.Antall = 10;
    EXPECT_TRUE(linjer_.WriteRecord(&l));
  }

  template <class TForm>
  TForm* Open(const std::string& Screen) {
    TScreenArgs a;
    auto* form = qobject_cast<TForm*>(OpenScreen(Screen, nullptr, a));
    EXPECT_NE(form, nullptr) << Screen;
    Settle();
    return form;
  }

  static void Click(QPushButton* Button) {
    QTest::mouseClick(Button, Qt::LeftButton);
    QApplication::processEvents();
  }

  std::string CheckCell(TFraktBrevKontroller* F) {
    return F->View->Cell(0, WaybillLinkView::CheckColumn);
  }

  TdBBestilling orders_{nullptr};
  TdBFraktbrevItem linjer_{nullptr};
  TdBFraktBrev fraktbrev_{nullptr};
  std::int32_t waybill_ = 0;
};

TEST(WaybillCheckText, CodeAndOrderAreTakenFromTheCheckColumn) {
  const struct {
    const char* text;
    bool ok;
    std::int32_t code, order;
  } cases[] = {
      {"1-The order lacks the consignment's record no(17)", true, 1, 17},
      {"4-x (y) (23)", false, 0, 0},  // the first parenthesis after the dash counts
      {"12-(5)", true, 12, 5},
      {"x-text(5)", false, 0, 0},
      {"2-text", false, 0, 0},
      {"2-text(abc)", false, 0, 0},
      {"0-OK", false, 0, 0},
  };
  for (const auto& c : cases) {
    std::int32_t code = 0, order = 0;
    EXPECT_EQ(ParseWaybillCheckText(c.text, code, order), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(code, c.code) << c.text;
      EXPECT_EQ(order, c.order) << c.text;
    }
  }
}

TEST_F(WaybillChecks, ReparerMendsTheOrderByTheCodeTheServerGives) {
  const struct {
    const char* name;
    std::int32_t nr, fp;  // the order's waybill number and record number (-1: the waybill's)
    bool inactive;
    int code;
  } cases[] = {
      {"record number missing", kNr, 0, false, 1},
      {"another number", 9999, -1, false, 2},
      {"order not active", kNr, -1, true, 3},
      {"both missing", 0, 0, false, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t order = Order("PO-1", c.nr, c.fp < 0 ? waybill_ : c.fp);
    if (c.inactive) {
      ASSERT_TRUE(orders_.DeleteRecord(order, 0, 0, 0, ""));
    }
    LineFor(order);

    auto* f = Open<TFraktBrevKontroller>("TFraktBrevKontroller");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(LineFps(*f->View), std::vector<std::int32_t>{waybill_});
    EXPECT_EQ(CheckCell(f).substr(0, 2), std::to_string(c.code) + "-") << CheckCell(f);
    EXPECT_NE(CheckCell(f).find("(" + std::to_string(order) + ")"), std::string::npos);
    ClickLine(*f->View, waybill_);
    Click(f->BtnReparer);

    const auto o = Stored<TBestillingRecord>(orders_, order);
    EXPECT_EQ(o.FraktBrevFp, waybill_);
    EXPECT_EQ(o.FraktBrevNr, kNr);
    EXPECT_EQ(o.Header.Flags & 1, 1);
    EXPECT_EQ(CheckCell(f), "0-OK");
    f->close();
    Settle();
    // The next case has a waybill of its own (this one is in order now).
    waybill_ = Waybill(kNr);
  }
}

TEST_F(WaybillChecks, AnUnknownCodeChangesNothingButStillWritesTheOrderAndRefreshesTheLine) {
  const std::int32_t order = Order("PO-2", 0, 0);
  LineFor(order);
  auto* f = Open<TFraktBrevKontroller>("TFraktBrevKontroller");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->View->LineCount(), 1);
  // A code this client does not know, as a newer server might send it.
  f->View->SetCell(0, WaybillLinkView::CheckColumn, "7-Something else(" + std::to_string(order) + ")");
  ClickLine(*f->View, waybill_);
  Click(f->BtnReparer);
  const auto after = Stored<TBestillingRecord>(orders_, order);
  EXPECT_EQ(after.FraktBrevFp, 0);
  EXPECT_EQ(after.FraktBrevNr, 0);
  // Written and unlocked: the line shows the server's text again, and
  // another workstation can lock the order.
  EXPECT_EQ(CheckCell(f).substr(0, 2), "4-");
  std::unique_ptr<TClientSocket> socket;
  auto other = SecondLink(socket);
  ASSERT_NE(other, nullptr);
  auto locked = std::make_unique<TBestillingRecord>();
  ASSERT_TRUE(other->ReadRecord(orders_.TableNo, order, 1, locked.get(), sizeof *locked));
  EXPECT_NE(locked->Header.Flags & 2, 0) << "the order's lock was given up";
}

TEST_F(WaybillChecks, RepairingAgainstAWaybillThatIsGoneClearsTheOrdersLink) {
  const std::int32_t order = Order("PO-3", 0, 0);
  LineFor(order);
  auto* f = Open<TFraktBrevKontroller>("TFraktBrevKontroller");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->View->LineCount(), 1);
  // Meanwhile the order was linked to the waybill, and the waybill deleted.
  auto o = Stored<TBestillingRecord>(orders_, order);
  o.FraktBrevNr = kNr;
  o.FraktBrevFp = waybill_;
  ASSERT_TRUE(orders_.WriteRecord(&o));
  ASSERT_TRUE(fraktbrev_.DeleteRecord(waybill_, 0, 0, 0, ""));
  TdbView::ClearAllRecordCaches();
  ClickLine(*f->View, waybill_);
  Click(f->BtnReparer);
  const auto after = Stored<TBestillingRecord>(orders_, order);
  EXPECT_EQ(after.FraktBrevFp, 0);
  EXPECT_EQ(after.FraktBrevNr, 0);
}

TEST_F(WaybillChecks, SlettFraktbrevNrClearsTheNumberKeepsTheRecordNumberAndSkipsAHeldOrder) {
  const std::int32_t o1 = Order("PO-10", kNr, waybill_);
  const std::int32_t o2 = Order("PO-11", kNr, waybill_);
  const std::int32_t o3 = Order("PO-12", 6000, 0);
  const std::int32_t none = Order("PO-13", 0, 0);

  auto* f = Open<TLeveringFindFraktbrevNrOversikt>("TLeveringFindFraktbrevNrOversikt");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ENr->GetStr(), "0");
  EXPECT_EQ(f->View->LineCount(), 0) << "nothing is fetched before Oppdater";
  testsupport::TypeOver(f->ENr, std::to_string(kNr));
  Click(f->BtnUpdate);
  EXPECT_EQ(LineFps(*f->View), (std::vector<std::int32_t>{o1, o2}));

  // Another workstation holds the second order.
  std::unique_ptr<TClientSocket> socket;
  auto other = SecondLink(socket);
  ASSERT_NE(other, nullptr);
  auto held = std::make_unique<TBestillingRecord>();
  ASSERT_TRUE(other->ReadRecord(orders_.TableNo, o2, 1, held.get(), sizeof *held));

  ClickLine(*f->View, o1);
  ClickLine(*f->View, o2, Qt::ControlModifier);
  ASSERT_EQ(f->View->SelectedCount(), 2);
  // "No" changes nothing.
  ui_.Answers.push_back(mrNo);
  Click(f->BtnSlettNr);
  EXPECT_TRUE(MessageShown("Delete consignment number on 2 records")) << LastMessage();
  EXPECT_EQ(Stored<TBestillingRecord>(orders_, o1).FraktBrevNr, kNr);
  ui_.Answers.push_back(mrYes);
  Click(f->BtnSlettNr);
  const auto cleared = Stored<TBestillingRecord>(orders_, o1);
  EXPECT_EQ(cleared.FraktBrevNr, 0);
  EXPECT_EQ(cleared.FraktBrevFp, waybill_);
  EXPECT_EQ(Stored<TBestillingRecord>(orders_, o2).FraktBrevNr, kNr);
  EXPECT_FALSE(f->View->IsSelected(0));
  EXPECT_TRUE(f->View->IsSelected(1)) << "the held order stays selected";

  // A blank number asks for the orders on no waybill number.
  testsupport::TypeOver(f->ENr, "");
  Click(f->BtnUpdate);
  EXPECT_EQ(LineFps(*f->View), (std::vector<std::int32_t>{o1, none}));
  (void)o3;

  // "Fraktbrev" makes the marked orders' waybill as the order overview does:
  // an order that still holds its waybill offers that waybill's note.
  ClickLine(*f->View, o1);
  std::string asked;
  testsupport::AnswerMessage(mrNo, &asked);
  Click(f->BtnFraktBrev);
  EXPECT_NE(asked.find("Order alreay on consignment no"), std::string::npos) << asked;
}

TEST_F(WaybillChecks, TheOrderNumberLookupFindsItsOrderInThePeriod) {
  const std::int32_t wanted = Order("PO-4711", 0, 0);
  Order("PO-99", 0, 0);
  auto* f = Open<TLeveringFindOrdreNrOversikt>("TLeveringFindOrdreNrOversikt");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Date1->GetDayNumber(), TodayDayNumber() - 30);
  testsupport::TypeOver(f->ENr, "po-47");
  Click(f->BtnUpdate);
  EXPECT_EQ(LineFps(*f->View), std::vector<std::int32_t>{wanted});
}

}  // namespace
