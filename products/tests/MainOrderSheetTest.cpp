// The main-order sheet against a real stand-in: typing a count in the
// "Antall" column makes, changes and deletes the chosen member's order of
// the item; "Set rabatt" sets the campaign price from the list price.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyMath.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "products/ProductScreens.h"
#include "products/VareOversikt.h"
#include "products/VareSearch.h"
#include "products/tests/VareFixture.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ScriptedPeer.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace varetest {
namespace {

using testsupport::WhenModal;

class MainOrderSheet : public VareFixture {
 protected:
  void AddTables() override {
    VareFixture::AddTables();
    UseTable(dBMedlem, members_);
    TableList.Add(&orders_);
  }

  std::int32_t Member(std::int32_t nr, const std::string& last, const std::string& first) {
    TMedlemRecord m;
    members_.InitRecord(&m);
    m.MedlemsNr = nr;
    m.EtterNavn.set(last);
    m.ForNavn.set(first);
    m.Rute.set("BIL");
    EXPECT_TRUE(members_.WriteRecord(&m)) << last;
    return m.Header.RecNo;
  }

  std::int32_t CampaignItem(const std::string& nr, double list, double campaign) {
    TVareRecord r = NewItem(nr, "Julepakke " + nr);
    r.HovedOrdre.set("JUL");
    r.PrisUt = list;
    r.KampanjePris = campaign;
    r.MvaProsent = 15;
    return Store(r);
  }

  std::int32_t Order(std::int32_t member, std::int32_t item, double count) {
    TBestillingRecord o;
    orders_.InitRecord(&o);
    o.MedlemFp = member;
    o.VareFp = item;
    o.Antall = count;
    EXPECT_TRUE(orders_.WriteRecord(&o));
    return o.Header.RecNo;
  }

  // The member's active orders as the server holds them.
  std::vector<TBestillingRecord> OrdersOf(std::int32_t member) {
    std::vector<TBestillingRecord> out;
    std::int32_t pos = 0;
    TBestillingRecord o;
    while (orders_.ReadNext(pos, 0, 1, &o)) {
      if ((o.Header.Flags & 1) && o.MedlemFp == member) out.push_back(o);
    }
    return out;
  }

  TVareHovedOrdreOversikt* OpenSheet() {
    RegisterProducts();
    TScreenArgs args;
    args.Table = &vare_;
    args.ViewType = 1002;
    args.ViewNo = VareView::MainOrderSheet;
    args.P1 = VareView::MainOrderSheetMask;
    args.P4 = 46000;
    args.Text = "JUL|Julekampanje";
    auto* sheet = dynamic_cast<TVareHovedOrdreOversikt*>(OpenScreen("TVareHovedOrdreOversikt", nullptr, args));
    if (sheet) {
      sheet->resize(1200, 600);
      sheet->show();
      QApplication::processEvents();
    }
    return sheet;
  }

  // Chooses the member with "Velg medlem" as a user does.
  static void ChooseMember(TVareHovedOrdreOversikt& sheet, std::int32_t fp) {
    WhenModal<TMedlemSearch>([fp](TMedlemSearch* s) {
      s->SelectFp(fp);
      s->BtnSelect->click();
    });
    QTest::mouseClick(sheet.BtnFindMedlem, Qt::LeftButton);
    QApplication::processEvents();
  }

  static std::string CellOf(TView& view, std::int32_t fp, std::int32_t col) {
    std::int32_t line = -1;
    if (!view.FindFp(fp, line)) return "?";
    return view.Cell(line, col);
  }

  TdBMedlem members_;
  TdbView orders_{nullptr, "Bestilling", BestillingRecordSize};
};

// Typing a count for an item the member has not ordered makes one phone
// order at the main order's price, invoiced later.
TEST_F(MainOrderSheet, TypingACountMakesAnOrderAtTheCampaignOrListPrice) {
  struct TCase {
    double list, campaign, price;
  };
  const std::vector<TCase> cases = {{200, 150, 150}, {200, 0.01, 200}, {200, 0, 200}};
  const std::int32_t member = Member(4711, "Bonde", "Ola");
  std::vector<std::int32_t> items;
  for (std::size_t i = 0; i < cases.size(); ++i)
    items.push_back(CampaignItem("J-" + std::to_string(i), cases[i].list, cases[i].campaign));
  TVareHovedOrdreOversikt* sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  ChooseMember(*sheet, member);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    testsupport::TypeIntoCell(*sheet->View, items[i], VareView::SheetOrderedCol, "5");
  }
  const std::vector<TBestillingRecord> made = OrdersOf(member);
  ASSERT_EQ(made.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const TBestillingRecord& o = made[i];
    EXPECT_EQ(o.VareFp, items[i]);
    EXPECT_DOUBLE_EQ(o.Antall, 5);
    EXPECT_EQ(o.BestillingType, BestillingPhone);
    EXPECT_DOUBLE_EQ(o.Pris, cases[i].price);
    EXPECT_EQ(o.UtsettFakturering, 1);
    EXPECT_EQ(o.KundeNr, 4711);
    EXPECT_EQ(o.KundeNavn.get(), "Bonde Ola");
    EXPECT_EQ(o.HovedOrdre.get(), "JUL");
    // The member's delivery method.
    EXPECT_EQ(o.LeveringsMetode.get(), "BIL");
    EXPECT_DOUBLE_EQ(o.LeveringsDato, 46000);
    EXPECT_DOUBLE_EQ(o.MvaProsent, 15);
    EXPECT_EQ(CellOf(*sheet->View, items[i], VareView::SheetOrderedCol), "5");
  }
  EXPECT_EQ(sheet->LSum->text().toStdString(), "SUM = " + FloatText(2, 5 * 150 + 5 * 200 + 5 * 200));
  EXPECT_EQ(sheet->EMedlem->text().toStdString(), "4711 Bonde Ola");

  // "Alle": no member, the counts are not editable.
  QTest::mouseClick(sheet->BtnAlle, Qt::LeftButton);
  EXPECT_EQ(sheet->MemberFp(), 0);
  EXPECT_EQ(CellOf(*sheet->View, items[0], VareView::SheetOrderedCol), "0");
  EXPECT_FALSE(sheet->View->Column(VareView::SheetOrderedCol)->Editable);
  sheet->close();
}

// A member's own login sees the sheet of its member only and orders over
// the web.
TEST_F(MainOrderSheet, AMemberLoginOrdersForItselfOverTheWeb) {
  const std::int32_t member = Member(4711, "Bonde", "Ola");
  const std::int32_t item = CampaignItem("J-1", 200, 150);
  LoginProfile.MemberLogin = true;
  LoginProfile.MemberFp = member;
  struct TBackToOffice {
    ~TBackToOffice() {
      LoginProfile.MemberLogin = false;
      LoginProfile.MemberFp = 0;
    }
  } backToOffice;
  TVareHovedOrdreOversikt* sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->MemberFp(), member);
  EXPECT_EQ(sheet->EMedlem->text().toStdString(), "4711 Bonde Ola");
  EXPECT_FALSE(sheet->EMedlem->isEnabled());
  for (QWidget* w : std::initializer_list<QWidget*>{sheet->BtnFindMedlem, sheet->BtnAlle,
                                                    sheet->BtnBestill, sheet->BtnSettProsent,
                                                    sheet->BtnShowOrdes})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  ASSERT_TRUE(sheet->View->Column(VareView::SheetOrderedCol)->Editable);
  testsupport::TypeIntoCell(*sheet->View, item, VareView::SheetOrderedCol, "2");
  const std::vector<TBestillingRecord> made = OrdersOf(member);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].BestillingType, BestillingWeb);
  EXPECT_DOUBLE_EQ(made[0].Antall, 2);
  sheet->close();
}

// Two orders of one item show their sum; typing 0 deletes the order the
// server names for the pair, and the sheet opened again shows the rest.
TEST_F(MainOrderSheet, OrderedCountsAreSummedAndTypingZeroDeletesTheOrder) {
  const std::int32_t member = Member(4711, "Bonde", "Ola");
  const std::int32_t other = Member(4712, "Annen", "Kari");
  const std::int32_t item = CampaignItem("J-1", 200, 150);
  const std::int32_t first = Order(member, item, 3);
  Order(member, item, 4);
  Order(other, item, 9);
  TVareHovedOrdreOversikt* sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  ChooseMember(*sheet, member);
  EXPECT_EQ(CellOf(*sheet->View, item, VareView::SheetOrderedCol), "7");
  EXPECT_EQ(CellOf(*sheet->View, item, VareView::SheetAmountCol), FloatText(1, 7 * 150));

  testsupport::TypeIntoCell(*sheet->View, item, VareView::SheetOrderedCol, "0");
  const std::vector<TBestillingRecord> left = OrdersOf(member);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NE(left[0].Header.RecNo, first);
  EXPECT_EQ(OrdersOf(other).size(), 1u);
  sheet->close();

  sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  ChooseMember(*sheet, member);
  EXPECT_EQ(CellOf(*sheet->View, item, VareView::SheetOrderedCol), "4");
  sheet->close();
}

// A typed text that is no number is refused with a message; the cell shows
// what it held and nothing is written.
TEST_F(MainOrderSheet, ATextThatIsNoNumberIsRefusedAndRestored) {
  const std::int32_t member = Member(4711, "Bonde", "Ola");
  const std::int32_t item = CampaignItem("J-1", 200, 150);
  Order(member, item, 3);
  TVareHovedOrdreOversikt* sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  ChooseMember(*sheet, member);
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  testsupport::TypeIntoCell(*sheet->View, item, VareView::SheetOrderedCol, "fem");
  EXPECT_NE(shown.find("fem"), std::string::npos) << shown;
  EXPECT_EQ(CellOf(*sheet->View, item, VareView::SheetOrderedCol), "3");
  const std::vector<TBestillingRecord> left = OrdersOf(member);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_DOUBLE_EQ(left[0].Antall, 3);
  sheet->close();
}

// "Set rabatt" 10 on an item listed at 200 sets its campaign price to 180.
TEST_F(MainOrderSheet, SetRabattSetsTheCampaignPriceFromTheListPrice) {
  const std::int32_t item = CampaignItem("J-1", 200, 0);
  const std::int32_t untouched = CampaignItem("J-2", 300, 0);
  TVareHovedOrdreOversikt* sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  testsupport::ClickLine(*sheet->View, item);
  WhenModal<TMyInputShortStr>([](TMyInputShortStr* d) {
    EXPECT_EQ(d->MyEdit1->text().toStdString(), "10,00");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(sheet->BtnSettProsent, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(Stored(item).KampanjePris, 180);
  EXPECT_DOUBLE_EQ(Stored(untouched).KampanjePris, 0);
  EXPECT_EQ(CellOf(*sheet->View, item, VareView::SheetPriceCol), "180.00");
  sheet->close();
}

// "Bestill fra leverandør" with nothing marked starts the purchase order
// from the lines with an ordered count; with a line marked, from that line.
TEST_F(MainOrderSheet, OrderFromSupplierTakesTheOrderedLinesWhenNoneIsMarked) {
  const std::int32_t member = Member(4711, "Bonde", "Ola");
  const std::int32_t ordered = CampaignItem("J-1", 200, 150);
  const std::int32_t notOrdered = CampaignItem("J-2", 100, 0);
  Order(member, ordered, 3);
  std::vector<std::int32_t> started;
  VareOrderFromItems().Set([&started](QWidget*, const std::vector<std::int32_t>& items) {
    started = items;
  });
  TVareHovedOrdreOversikt* sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  ChooseMember(*sheet, member);
  sheet->View->UnselectAll();
  QTest::mouseClick(sheet->BtnBestill, Qt::LeftButton);
  EXPECT_EQ(started, std::vector<std::int32_t>{ordered});

  started.clear();
  sheet->View->UnselectAll();
  testsupport::ClickLine(*sheet->View, notOrdered);
  QTest::mouseClick(sheet->BtnBestill, Qt::LeftButton);
  EXPECT_EQ(started, std::vector<std::int32_t>{notOrdered});
  VareOrderFromItems().Reset();
  sheet->close();
}

// When the server gives no answer to the lookup of the member's order, the
// typed count writes nothing, the user is told and the cell shows what it
// held: neither a second order nor a changed one.
TEST_F(MainOrderSheet, NoAnswerToTheOrderLookupWritesNothingAndTellsTheUser) {
  using testsupport::PeerFrame;
  using testsupport::PeerReply;
  using testsupport::ScriptedPeer;
  const std::int32_t member = Member(4711, "Bonde", "Ola");
  const std::int32_t ordered = CampaignItem("J-1", 200, 150);
  const std::int32_t notOrdered = CampaignItem("J-2", 100, 0);
  Order(member, ordered, 3);
  TVareHovedOrdreOversikt* sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  ChooseMember(*sheet, member);

  // From here the client's link reaches a server that answers every
  // request without a result.
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame&) { return PeerReply::Of(0); }));
  TClientSocket socket("127.0.0.1", peer.Port());
  ASSERT_TRUE(socket.Open()) << socket.LastError();
  TLink silent(socket);
  TLink* const real = dBLink;
  dBLink = &silent;
  struct TBack {
    TLink* link;
    ~TBack() { dBLink = link; }
  } back{real};

  struct TCase {
    std::int32_t item;
    const char* typed;
    const char* shownBefore;
  };
  for (const TCase& c : {TCase{ordered, "0", "3"}, TCase{notOrdered, "5", "0"}}) {
    SCOPED_TRACE(c.typed);
    const std::size_t asked = peer.RequestCount();
    std::string shown;
    testsupport::AnswerMessage(mrOk, &shown);
    testsupport::TypeIntoCell(*sheet->View, c.item, VareView::SheetOrderedCol, c.typed);
    EXPECT_NE(shown.find("not stored"), std::string::npos) << shown;
    EXPECT_EQ(CellOf(*sheet->View, c.item, VareView::SheetOrderedCol), c.shownBefore);
    // The lookup went out; after it no order or item was read, written,
    // saved or deleted.
    const std::vector<PeerFrame> requests = peer.Requests();
    ASSERT_GT(requests.size(), asked);
    EXPECT_EQ(requests[asked].header.Command, rqQueryDataBase);
    for (std::size_t i = asked + 1; i < requests.size(); ++i) {
      const std::int32_t command = requests[i].header.Command;
      EXPECT_TRUE(command != rqReadRecord && command != rqWriteRecord &&
                  command != rqSaveRecord && command != rqDeleteRecord)
          << "request " << command;
    }
  }
  dBLink = real;
  const std::vector<TBestillingRecord> left = OrdersOf(member);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_DOUBLE_EQ(left[0].Antall, 3);
  sheet->close();
}

// "Vis bestillinger" wants exactly one marked line; it opens the undelivered
// orders of that item in this main order, without the view's filter
// controls, below and right of the sheet's corner.
TEST_F(MainOrderSheet, ShowOrdersOpensTheUndeliveredOrdersOfTheMarkedItem) {
  const std::int32_t first = CampaignItem("J-1", 200, 150);
  const std::int32_t second = CampaignItem("J-2", 100, 0);
  std::vector<TScreenArgs> opened;
  QPointer<TdBForm> view;
  RegisterProducts();
  RegisterScreen("TBestillingIkkeLevertView",
                 [this, &opened, &view](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   opened.push_back(a);
                   view = new TdBForm(Owner, &orders_, a.ViewType, a.ViewNo, a.P1, a.P2, a.P3,
                                      a.P4, a.Text);
                   return view;
                 });
  struct TForget {
    ~TForget() { RegisterScreen("TBestillingIkkeLevertView", nullptr); }
  } forget;
  TVareHovedOrdreOversikt* sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);

  // No line or two lines marked: the grid's notice, nothing opens.
  for (const std::vector<std::int32_t>& marked :
       {std::vector<std::int32_t>{}, std::vector<std::int32_t>{first, second}}) {
    sheet->View->UnselectAll();
    for (const std::int32_t fp : marked) testsupport::ClickLine(*sheet->View, fp, Qt::ControlModifier);
    std::string notice;
    WhenModal<QDialog>([&notice](QDialog* d) {
      for (QLabel* label : d->findChildren<QLabel*>())
        if (!label->text().isEmpty()) notice = label->text().toStdString();
      d->done(mrOk);
    });
    QTest::mouseClick(sheet->BtnShowOrdes, Qt::LeftButton);
    EXPECT_NE(notice.find("try again"), std::string::npos) << notice;
    EXPECT_TRUE(opened.empty());
  }

  sheet->View->UnselectAll();
  testsupport::ClickLine(*sheet->View, second);
  QTest::mouseClick(sheet->BtnShowOrdes, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].ViewType, 1006);
  EXPECT_EQ(opened[0].ViewNo, 1010);
  EXPECT_EQ(opened[0].P1, 1u);
  EXPECT_EQ(opened[0].P2, second);
  EXPECT_EQ(opened[0].Text, "|||JUL");
  EXPECT_EQ(opened[0].Left, 100);
  EXPECT_EQ(opened[0].Top, 120);
  ASSERT_FALSE(view.isNull());
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(view->TopPanel->isHidden());
  sheet->close();
}

}  // namespace
}  // namespace varetest
