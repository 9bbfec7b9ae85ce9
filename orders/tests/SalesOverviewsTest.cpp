// The member's sales overviews against a real StandInServer, driven as a
// user does: a member's own orders and the days he may delete them in, the
// phone orders of a member up to a delivery day, and the direct sale that
// asks for its member, deletes lines with their stock booked back and makes
// one invoice for its lines.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "orders/DirekteSalgOversikt.h"
#include "orders/MedlemBestillerOversikt.h"
#include "orders/MyBestilling.h"
#include "orders/MyFaktura.h"
#include "orders/OrderScreens.h"
#include "orders/TelefonSalgOversikt.h"
#include "orders/invoice/FakturaEdit.h"
#include "products/MyVare.h"
#include "products/ProductScreens.h"
#include "records/codes/FKRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/FakturaRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::WhenModal;

class SalesOverviews : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBBestilling, orders_);
    UseTable(dBFaktura, invoices_);
  }
  void AfterBind() override {
    savedProfile_ = LoginProfile;
    RegisterProducts();
    RegisterOrders();
  }
  void BeforeClose() override { LoginProfile = savedProfile_; }

  std::int32_t Member(std::int32_t Nr, const std::string& Last, const std::string& First,
                      const std::function<void(TMedlemRecord&)>& Adjust = {}) {
    TMedlemRecord m{};
    members_.InitRecord(&m);
    m.MedlemsNr = Nr;
    m.EtterNavn.set(Last);
    m.ForNavn.set(First);
    if (Adjust) Adjust(m);
    EXPECT_TRUE(members_.WriteRecord(&m)) << Last;
    return m.Header.RecNo;
  }
  std::int32_t Item(const std::string& Name, std::int32_t Stock) {
    TVareRecord v{};
    items_.InitRecord(&v);
    v.Navn.set(Name);
    v.Enhet.set("KASSE");
    v.PaaLager = Stock;
    v.PrisUt = 100;
    EXPECT_TRUE(items_.WriteRecord(&v));
    return v.Header.RecNo;
  }
  // A stored undelivered order of the member.
  std::int32_t Order(std::int32_t MemberFp, std::int32_t Kind, double OrderDate,
                     const std::function<void(TBestillingRecord&)>& Adjust = {}) {
    TBestillingRecord r{};
    orders_.InitRecord(&r);
    r.MedlemFp = MemberFp;
    r.BestillingType = Kind;
    r.BestillingsDato = OrderDate;
    r.LeveringsDato = TodayDayNumber();
    r.VareTekst.set("Aroma");
    r.Enhet.set("KASSE");
    r.Antall = 2;
    r.Pris = 100;
    r.Belop = 200;
    if (Adjust) Adjust(r);
    EXPECT_TRUE(orders_.WriteRecord(&r));
    return r.Header.RecNo;
  }
  std::int32_t ActiveInvoices() {
    std::int32_t n = 0, pos = 0;
    TFakturaRecord f{};
    while (invoices_.ReadNext(pos, 0, 1, &f))
      if (f.Header.Flags & 1) ++n;
    return n;
  }
  bool OrderExists(std::int32_t Fp) {
    const auto o = Stored<TBestillingRecord>(orders_, Fp);
    return (o.Header.Flags & 1) != 0;
  }
  void SetMemberChangeDays(std::int32_t Days) {
    TSystemConfigRecord c{};
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &c,
                                       static_cast<std::int32_t>(sizeof c)));
    c.KundeDays = Days;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, &c,
                                       static_cast<std::int32_t>(sizeof c)));
  }
  static void LogInAsMember(std::int32_t Fp, std::int32_t Nr, bool HidePrices = false) {
    LoginProfile.MemberLogin = true;
    LoginProfile.CustomerLogin = true;
    LoginProfile.StaffLogin = false;
    LoginProfile.MemberFp = Fp;
    LoginProfile.MemberNo = Nr;
    LoginProfile.HidePrices = HidePrices;
  }
  template <class TForm>
  TForm* Open(const char* Screen, const std::function<void(TScreenArgs&)>& Adjust = {}) {
    TScreenArgs a;
    a.Table = &orders_;
    if (Adjust) Adjust(a);
    auto* form = dynamic_cast<TForm*>(OpenScreen(Screen, nullptr, a));
    EXPECT_NE(form, nullptr) << Screen;
    if (form) {
      form->resize(1000, 500);
      form->show();
      QApplication::processEvents();
    }
    return form;
  }
  static bool Listed(TView& View, std::int32_t Fp) {
    std::int32_t line = -1;
    return View.FindFp(Fp, line);
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBFaktura invoices_{nullptr};
  TLoginProfile savedProfile_;
};

// ---------------------------------------------------------------------------
// The member's own orders

// A member logged in sees his own undelivered orders, his number written
// with three digits in the caption, and the prices only when his login
// shows them.
TEST_F(SalesOverviews, AMemberSeesHisOwnUndeliveredOrders) {
  const std::int32_t own = Member(7, "Bonde", "Ola");
  const std::int32_t other = Member(8, "Annen", "Kari");
  const std::int32_t mine = Order(own, BestillingWeb, TodayDayNumber());
  const std::int32_t delivered =
      Order(own, BestillingWeb, TodayDayNumber(), [](TBestillingRecord& r) { r.LevertDato = r.BestillingsDato; });
  const std::int32_t theirs = Order(other, BestillingWeb, TodayDayNumber());
  for (const bool hide : {false, true}) {
    SCOPED_TRACE(hide ? "prices hidden" : "prices shown");
    LogInAsMember(own, 7, hide);
    auto* form = Open<TMedlemBestillerOversikt>("TMedlemBestillerOversikt");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Listed(*form->View, mine));
    EXPECT_FALSE(Listed(*form->View, delivered));
    EXPECT_FALSE(Listed(*form->View, theirs));
    EXPECT_EQ(form->windowTitle().toStdString(), "Online order by 007  Bonde Ola (plus orders not delivered)");
    EXPECT_EQ(form->View->PrintTitle, "BESTILLINGSOVERSIKT 007  Bonde Ola");
    bool priceColumn = false;
    for (std::int32_t c = 0; c < form->View->ColumnCount(); ++c)
      if (form->View->Column(c)->Caption().find("Price") != std::string::npos) priceColumn = true;
    EXPECT_EQ(priceColumn, !hide);
    form->close();
  }
}

// The toolbar's delete: within the set days the order goes (after the
// table's own question), later the member is told and the order stays.
TEST_F(SalesOverviews, AMemberDeletesHisOrderOnlyWithinTheSetDays) {
  const std::int32_t own = Member(7, "Bonde", "Ola");
  const std::int32_t today = TodayDayNumber();
  struct TCase {
    std::int32_t days;
    double ordered;
    bool deleted;
  };
  const TCase cases[] = {
      {2, today - 1.0, true},    // yesterday, a whole day
      {2, today - 2.0, false},   // two days ago
      {2, today - 1.5, true},    // two days ago at 12:00: 1.5 days
      {0, static_cast<double>(today), false},  // limit 0: not even today's
  };
  LogInAsMember(own, 7);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.days) + " days, ordered " + std::to_string(c.ordered - today));
    SetMemberChangeDays(c.days);
    const std::int32_t fp = Order(own, BestillingWeb, c.ordered);
    auto* form = Open<TMedlemBestillerOversikt>("TMedlemBestillerOversikt");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->TBtnDelete->isEnabled());
    testsupport::ClickLine(*form->View, fp);
    testsupport::MessageAnswerer answers(mrYes);
    QTest::mouseClick(form->TBtnDelete, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(OrderExists(fp), !c.deleted);
    EXPECT_EQ(Listed(*form->View, fp), !c.deleted);
    if (!c.deleted) {
      ASSERT_EQ(answers.texts.size(), 1u);
      EXPECT_EQ(answers.texts[0], "You can not delete order " + std::to_string(c.days) + " days after order");
    }
    form->close();
  }
}

// ---------------------------------------------------------------------------
// Phone orders

// Opened with a member and 3 days (the start command), the overview shows
// the delivery date three days ahead, the member's delivery method and his
// phone orders up to that day.
TEST_F(SalesOverviews, APhoneOrderOverviewOpenedForAMemberShowsHisDayAndMethod) {
  const std::int32_t member = Member(4711, "Bonde", "Ola", [](TMedlemRecord& m) { m.Rute.set("BIL"); });
  const std::int32_t today = TodayDayNumber();
  const std::int32_t within = Order(member, BestillingPhone, today, [&](TBestillingRecord& r) { r.LeveringsDato = today + 3; });
  const std::int32_t later = Order(member, BestillingPhone, today, [&](TBestillingRecord& r) { r.LeveringsDato = today + 4; });
  const std::int32_t web = Order(member, BestillingWeb, today);
  auto* form = Open<TTelefonSalgOversikt>("TTelefonSalgOversikt", [&](TScreenArgs& a) {
    a.P2 = member;
    a.P3 = 3;
  });
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->DLeveres->GetDayNumber(), today + 3);
  EXPECT_EQ(form->FKLeveringsmetode->Text(), "BIL");
  EXPECT_EQ(form->EMedlem->GetStr(), "4711 Bonde Ola");
  EXPECT_EQ(form->windowTitle().toStdString(), "Orders to 4711 Bonde Ola");
  EXPECT_TRUE(Listed(*form->View, within));
  EXPECT_FALSE(Listed(*form->View, later));
  EXPECT_FALSE(Listed(*form->View, web));
  const TBestillingPresets p = TdBBestilling::PresetsOf(form->View);
  EXPECT_EQ(p.KundeNr, 4711);
  EXPECT_EQ(p.DeliveryDay, today + 3);
  EXPECT_EQ(p.Extra, "BIL");
  form->close();
}

// Without a member "Anna vare" is refused; choosing one with "Finn" lists
// his orders.
TEST_F(SalesOverviews, APhoneOrderWithoutMemberRefusesAnOtherItem) {
  const std::int32_t member = Member(4711, "Bonde", "Ola");
  const std::int32_t order = Order(member, BestillingPhone, TodayDayNumber());
  auto* form = Open<TTelefonSalgOversikt>("TTelefonSalgOversikt");
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(Listed(*form->View, order));
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  QTest::mouseClick(form->BtnAnnaVare, Qt::LeftButton);
  EXPECT_EQ(shown, "Customer not selected");

  WhenModal<TMedlemSearch>([member](TMedlemSearch* s) {
    s->SelectFp(member);
    s->BtnSelect->click();
  });
  QTest::mouseClick(form->BtnFindMedlem, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(form->MemberFp(), member);
  EXPECT_TRUE(Listed(*form->View, order));
  form->close();
}

// ---------------------------------------------------------------------------
// Direct sale

class DirectSale : public SalesOverviews {
 protected:
  // Opens the direct sale and chooses the member in the search that its
  // timer opens; null when the overview did not stay open.
  TDirekteSalgOversikt* OpenFor(std::int32_t MemberFp) {
    WhenModal<TMedlemSearch>([MemberFp](TMedlemSearch* s) {
      s->SelectFp(MemberFp);
      s->BtnSelect->click();
    });
    QPointer<TDirekteSalgOversikt> form = Open<TDirekteSalgOversikt>("TDirekteSalgOversikt");
    if (!form) return nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form || form->MemberFp() == MemberFp; }, 10000));
    return form;
  }
};

// Cancelling the first member search closes the overview; a chosen member
// names the captions with his address on one line.
TEST_F(DirectSale, StartsWithTheMemberSearch) {
  const std::int32_t member = Member(12, "Hage", "Kari", [](TMedlemRecord& m) { m.Adresse.set("Vegen 1\r\n5780 Kinsarvik"); });
  // Escape where the user's key goes: the search's field that has the focus
  // once the window is active, the window itself before.
  WhenModal<TMedlemSearch>([](TMedlemSearch* s) {
    QTest::keyClick(s->focusWidget() ? s->focusWidget() : s, Qt::Key_Escape);
  });
  QPointer<TDirekteSalgOversikt> cancelled = Open<TDirekteSalgOversikt>("TDirekteSalgOversikt");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !cancelled || !cancelled->isVisible(); }, 10000));

  TDirekteSalgOversikt* form = OpenFor(member);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle().toStdString(), "Direct sale to 12  Hage Kari, Vegen 1, 5780 Kinsarvik");
  EXPECT_EQ(form->View->PrintTitle, "UTLEVERINGSSEDDEL 12  Hage Kari, Vegen 1, 5780 Kinsarvik");
  const TBestillingPresets p = TdBBestilling::PresetsOf(form->View);
  EXPECT_EQ(p.KundeNr, 12);
  EXPECT_EQ(p.MedlemFp, member);
  form->close();
}

// "Slett" asks, books each line's quantity back into stock (halves to the
// even neighbour) and deletes the orders; "No" keeps them.
TEST_F(DirectSale, DeletingLinesBooksTheirStockBack) {
  const std::int32_t member = Member(12, "Hage", "Kari");
  const std::int32_t item = Item("Aroma", 10);
  const std::int32_t today = TodayDayNumber();
  const auto line = [&](double quantity) {
    return Order(member, BestillingDirect, today, [&](TBestillingRecord& r) {
      r.VareFp = item;
      r.Antall = quantity;
      r.LevertDato = today;
    });
  };
  const std::int32_t a = line(2.5), b = line(3.5);
  TDirekteSalgOversikt* form = OpenFor(member);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(Listed(*form->View, a) && Listed(*form->View, b));

  testsupport::ClickLine(*form->View, a);
  std::string asked;
  testsupport::AnswerMessage(mrNo, &asked);
  QTest::mouseClick(form->BtnSlett, Qt::LeftButton);
  EXPECT_EQ(asked, "Slette 1 varesalg");
  EXPECT_TRUE(OrderExists(a));
  EXPECT_EQ(Stored<TVareRecord>(items_, item).PaaLager, 10);

  testsupport::ClickLine(*form->View, b, Qt::ControlModifier);
  testsupport::AnswerMessage(mrYes, &asked);
  QTest::mouseClick(form->BtnSlett, Qt::LeftButton);
  EXPECT_EQ(asked, "Slette 2 varesalg");
  EXPECT_FALSE(OrderExists(a));
  EXPECT_FALSE(OrderExists(b));
  EXPECT_FALSE(Listed(*form->View, a));
  // 2.5 books 2 back, 3.5 books 4.
  EXPECT_EQ(Stored<TVareRecord>(items_, item).PaaLager, 16);
  form->close();
}

// Two presses of "Lag faktura" link every line to one invoice; cancelling
// the new invoice's form frees the lines, and the next press makes a new
// invoice with a new number.
TEST_F(DirectSale, TwoPressesMakeOneInvoiceAndACancelledOneFreesItsLines) {
  const std::int32_t member = Member(12, "Hage", "Kari", [](TMedlemRecord& m) {
    m.FakturaNavn.set("Hage Gard");
    m.FakturaAdresse.set("Postboks 3\r\n5780 Kinsarvik");
  });
  const std::int32_t today = TodayDayNumber();
  const std::int32_t a = Order(member, BestillingDirect, today, [&](TBestillingRecord& r) { r.LevertDato = today; });
  const std::int32_t b = Order(member, BestillingDirect, today, [&](TBestillingRecord& r) { r.LevertDato = today; });
  TDirekteSalgOversikt* form = OpenFor(member);
  ASSERT_NE(form, nullptr);

  // The invoice form the press opened: the one that was not open before
  // (the top-level windows come in no particular order).
  const auto press = [&]() -> TFakturaEdit* {
    std::vector<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<TFakturaEdit*>(w) && w->isVisible()) before.push_back(w);
    QTest::mouseClick(form->BtnInvoice, Qt::LeftButton);
    QApplication::processEvents();
    TFakturaEdit* edit = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* e = dynamic_cast<TFakturaEdit*>(w);
          e && e->isVisible() && std::find(before.begin(), before.end(), w) == before.end())
        edit = e;
    return edit;
  };
  TFakturaEdit* first = press();
  ASSERT_NE(first, nullptr);
  const std::int32_t invoice = form->InvoiceFp();
  ASSERT_GT(invoice, 0);
  const auto stored = Stored<TFakturaRecord>(invoices_, invoice);
  EXPECT_EQ(stored.KundeNr, 12);
  EXPECT_EQ(stored.KundeFp, member);
  EXPECT_EQ(stored.BetalingsMate, FakturaBetaling::Giro);
  EXPECT_EQ(stored.FakturaNavn.get(), "Hage Gard");
  EXPECT_EQ(stored.KundeNavn.get(), "Hage Kari");
  EXPECT_GT(stored.FakturaNr, 0);
  for (const std::int32_t fp : {a, b}) {
    const auto o = Stored<TBestillingRecord>(orders_, fp);
    EXPECT_EQ(o.FakturaFp, invoice);
    EXPECT_EQ(o.FakturaNr, stored.FakturaNr);
    EXPECT_EQ(o.FakturertAv.get(), "Administrator Account");
  }

  // A second press adds the lines to the same invoice.
  TFakturaEdit* again = press();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(form->InvoiceFp(), invoice);
  EXPECT_EQ(ActiveInvoices(), 1);
  testsupport::MessageAnswerer answers(mrNo);
  QTest::mouseClick(again->CloseBtn, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(form->InvoiceFp(), invoice);

  // The new invoice's form closed with "Avbryt": the invoice is forgotten
  // and its lines freed.
  QTest::mouseClick(first->CloseBtn, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->InvoiceFp() == 0; }, 5000));
  for (const std::int32_t fp : {a, b}) {
    const auto o = Stored<TBestillingRecord>(orders_, fp);
    EXPECT_EQ(o.FakturaFp, 0);
    EXPECT_EQ(o.FakturaNr, 0);
    EXPECT_EQ(o.FakturertAv.get(), "");
  }

  TFakturaEdit* next = press();
  ASSERT_NE(next, nullptr);
  EXPECT_GT(form->InvoiceFp(), 0);
  EXPECT_NE(form->InvoiceFp(), invoice);
  EXPECT_NE(Stored<TFakturaRecord>(invoices_, form->InvoiceFp()).FakturaNr, stored.FakturaNr);
  EXPECT_EQ(Stored<TBestillingRecord>(orders_, a).FakturaFp, form->InvoiceFp());
  form->close();
}

// "Utlev.Seddel" clears the chosen lines and opens the print dialog on the
// list in portrait: the delivery note prints every line of the sale under
// the member's title.
TEST_F(DirectSale, UtlevSeddelPrintsEveryLineUnderTheMembersTitle) {
  InstallPrintDialogs();
  const std::int32_t member = Member(12, "Hage", "Kari");
  const std::int32_t today = TodayDayNumber();
  const std::int32_t aroma = Order(member, BestillingDirect, today);
  Order(member, BestillingDirect, today, [](TBestillingRecord& r) { r.VareTekst.set("Gravenstein"); });
  TDirekteSalgOversikt* form = OpenFor(member);
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->View->LineCount(), 2);
  testsupport::ClickLine(*form->View, aroma);
  ASSERT_EQ(form->View->SelectedCount(), 1);

  QTest::mouseClick(form->MyBitBtn1, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(form->View->SelectedCount(), 0);
  TPrintForm* dialog = form->findChild<TPrintForm*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->Layout, TPrintForm::LayoutListPortrait);
  EXPECT_FALSE(dialog->RFullPrt->isEnabled());
  QTest::mouseClick(dialog->PreviewBtn, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(dialog->Print->isVisible());
  const std::string pdf = work_.file("utlevering.pdf");
  ASSERT_TRUE(dialog->Print->Document->SavePdf(QString::fromStdString(pdf)));
  const std::string text = pdftest::PdfText(pdf);
  EXPECT_TRUE(pdftest::Has(text, "UTLEVERINGSSEDDEL 12")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Hage Kari")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Aroma")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Gravenstein")) << text;
  dialog->Print->close();
  dialog->close();
  form->close();
}

}  // namespace
