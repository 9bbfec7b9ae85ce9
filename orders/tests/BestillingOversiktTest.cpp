// The order overview against a real stand-in: its filters and sums, the
// delivered-orders view, the amounts view's sum lines, the customer choice
// (the new-order presets, a new order dated today), "Sett pris", "Bytt
// vare" and "Vis faktura".

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "orders/BestillingOversikt.h"
#include "orders/MyBestilling.h"
#include "orders/MyFaktura.h"
#include "orders/OrderDialogs.h"
#include "orders/invoice/FakturaEdit.h"
#include "orders/invoice/FakturaEditScreens.h"
#include "products/MyVare.h"
#include "records/orders/FakturaRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Pickers.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

class OrderOverview : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, bestilling_);
    UseTable(dBFaktura, faktura_);
  }
  void AfterBind() override { savedProfile_ = LoginProfile; }
  void BeforeClose() override {
    LoginProfile = savedProfile_;
    // The maker is reached through a static function, so what it holds would outlast the fixture
    // if it were not reset here.
    TdBFaktura::EditFormMaker().Reset();
  }

  // An aggregate whose last four members have defaults, so a test that looks at sums gives five
  // values and one that looks at prices gives all nine.
  struct TOrder {
    const char* Customer;
    std::int32_t CustomerFp;
    double Amount, Vat;
    bool Delivered;
    const char* Item = "Eple";
    double Price = 0, Packed = 0, KgPerUnit = 0;
  };

  // The amount is stored as given and not worked out from price and quantity. That lets a price
  // test start from amount 0 and see the amount appear.
  std::int32_t AddOrder(const TOrder& t) {
    TBestillingRecord o{};
    // The record starts from zeros without the table's InitRecord, so the flag must be set by
    // hand.
    o.Header.Flags = 1;
    o.KundeNavn.set(t.Customer);
    o.MedlemFp = t.CustomerFp;
    o.VareTekst.set(t.Item);
    o.Antall = 1;
    o.AntallPakket = t.Packed;
    o.Pris = t.Price;
    o.KgPrEnhet = t.KgPerUnit;
    o.Belop = t.Amount;
    o.MvaProsent = t.Vat;
    o.BestillingsDato = TodayDayNumber();
    o.LeveringsDato = TodayDayNumber();
    // A delivered date of 0 is what makes an order undelivered. All three dates are plain day
    // numbers, today at the latest, and so fall inside the period that Open asks for.
    o.LevertDato = t.Delivered ? TodayDayNumber() : 0;
    EXPECT_TRUE(link_->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
    return o.Header.RecNo;
  }

  std::int32_t AddMember(std::int32_t No, const char* Last, const char* First) {
    TMedlemRecord m{};
    m.Header.Flags = 1;
    m.MedlemsNr = No;
    m.EtterNavn.set(Last);
    m.ForNavn.set(First);
    EXPECT_TRUE(link_->WriteRecord(medlem_.TableNo, &m, sizeof m, kWriteEndEdit));
    return m.Header.RecNo;
  }

  // The period runs from yesterday to tomorrow, and the constructor takes the later day first.
  // MemberFp 0 lists all customers. The window has no parent, so no other widget deletes it.
  TBestillingsOversikt* Open(std::int16_t ViewNo, std::uint32_t Flags, std::int32_t MemberFp = 0) {
    const std::int32_t d = TodayDayNumber();
    return new TBestillingsOversikt(nullptr, &bestilling_, 1002, ViewNo, "", d + 1, d - 1,
                                    MemberFp, Flags);
  }

  std::int32_t AddItem(const char* Name, double Price, double Vat) {
    TVareRecord v{};
    v.Header.Flags = 1;
    v.Navn.set(Name);
    v.Enhet.set("KASSE");
    v.PrisUt = Price;
    v.MvaProsent = Vat;
    v.KgPrEnhet = 1;
    EXPECT_TRUE(link_->WriteRecord(vare_.TableNo, &v, sizeof v, kWriteEndEdit));
    return v.Header.RecNo;
  }

  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling bestilling_{nullptr};
  TdBFaktura faktura_{nullptr};
  TLoginProfile savedProfile_;
};

// Passed as the overview's last constructor argument: the first lists orders without a delivered
// date, the second those that have one.
constexpr std::uint32_t kUndelivered = 524289, kDelivered = 262145;

TEST_F(OrderOverview, ListsByItsFlagsAndSumsTheSumColumn) {
  AddOrder({"A", 7, 100, 25, false});
  AddOrder({"B", 8, 20.5, 25, false});
  const std::int32_t c = AddOrder({"C", 7, 1000, 25, true});
  // Delivered yesterday, listed after C.
  const std::int32_t d = AddOrder({"D", 7, 1, 25, true});
  TBestillingRecord r{};
  ASSERT_TRUE(link_->ReadRecord(bestilling_.TableNo, d, kReadLock, &r, sizeof r));
  // Yesterday is still inside the period. D was written after C but is now delivered before it, so
  // D on the first line below can come from the date and not from the order of writing.
  r.LevertDato = TodayDayNumber() - 1;
  ASSERT_TRUE(link_->WriteRecord(bestilling_.TableNo, &r, sizeof r, kWriteEndEdit));

  auto* open = Open(8, kUndelivered);
  EXPECT_EQ(open->View->LineCount(), 2);
  EXPECT_EQ(open->CVelgDato->currentIndex(), 0);
  // The first field follows the date choice: B for index 0 here, F for index 2 in the delivered
  // view below.
  EXPECT_EQ(open->ListFilter(), "B||||0");
  // 100 + 20.5 = 120.5; the delivered orders' 1000 and 1 stay out. The expected text goes through
  // the same formatter, so the test does not depend on the separators in use.
  EXPECT_EQ(open->LPrintSum->text().toStdString(), "Sum = " + FloatGroupedText(1, 120.5));

  // The delivered-orders view starts with the delivered date and sorts on it.
  auto* delivered = Open(1007, kDelivered);
  EXPECT_EQ(delivered->CVelgDato->currentIndex(), 2);
  EXPECT_EQ(delivered->ListFilter().substr(0, 2), "F|");
  ASSERT_EQ(delivered->View->LineCount(), 2);
  EXPECT_EQ(delivered->View->LineFp(0), d);
  EXPECT_EQ(delivered->View->LineFp(1), c);

  // A customer's overview.
  auto* one = Open(8, kUndelivered, 7);
  // Customer 7 has A, C and D, but C and D are delivered, which leaves A.
  EXPECT_EQ(one->View->LineCount(), 1);
}

TEST_F(OrderOverview, APeriodOfZeroIsTheYearToTheEndOfTheMonth) {
  auto* form = new TBestillingsOversikt(nullptr, &bestilling_, 1002, 8, "", 0, 0, 0, kUndelivered);
  int y = 0, m = 0, d = 0;
  DecodeDateValue(TodayDayNumber(), y, m, d);
  EXPECT_EQ(form->Date1->GetDayNumber(), static_cast<std::int32_t>(EncodeDateValue(y, 1, 1)));
  const std::int32_t last = form->Date2->GetDayNumber();
  int ly = 0, lm = 0, ld = 0;
  DecodeDateValue(last, ly, lm, ld);
  EXPECT_EQ(lm, m);
  // The day after the last day must be the first of a month. With the month check above, this pins
  // the end of the current month without knowing its length: 31 January + 1 is 1 February.
  DecodeDateValue(last + 1, ly, lm, ld);
  EXPECT_EQ(ld, 1);
}

// The two orders have different VAT rates, so the VAT must be worked out per order: 20% of 100 is
// 20, 10% of 50 is 5, together 25. The amounts make 150, and 150 + 25 = 175.
TEST_F(OrderOverview, TheAmountsViewAddsItsSumLine) {
  AddOrder({"A", 7, 100, 20, false});
  AddOrder({"B", 7, 50, 10, false});
  auto* form = Open(7, kUndelivered);
  TView& v = *form->View;
  ASSERT_EQ(v.LineCount(), 4);
  // Two lines follow the orders, both with record number 0 because no order lies behind them. The
  // sums are on the last one.
  EXPECT_EQ(v.LineFp(2), 0);
  EXPECT_EQ(v.LineFp(3), 0);
  EXPECT_EQ(v.Cell(3, 4), "SUM :");
  EXPECT_EQ(v.Cell(3, 5), FloatText(2, 150));
  EXPECT_EQ(v.Cell(3, 6), FloatText(2, 25));
  EXPECT_EQ(v.Cell(3, 7), FloatText(2, 175));
}

TEST_F(OrderOverview, AChosenCustomerIsTheNewOrdersCustomerAndTheyAreDatedToday) {
  const std::int32_t fp = AddMember(4711, "Haugen", "Kari");
  AddOrder({"Haugen Kari", fp, 10, 25, false});
  AddOrder({"Other", fp + 100, 10, 25, false});
  auto* form = Open(8, kUndelivered);
  ASSERT_EQ(form->View->LineCount(), 2);

  // The customer chosen in the member search a click on the field opens.
  testsupport::WhenModal<TMedlemSearch>([fp](TMedlemSearch* s) {
    std::int32_t line = -1;
    // The member must be listed before its line can be clicked.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return s->View->FindFp(fp, line); }));
    testsupport::ClickLine(*s->View, fp);
    s->BtnSelect->click();
  });
  QTest::mouseClick(form->EMedlem, Qt::LeftButton);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return form->View->LineCount() == 1; }));
  EXPECT_EQ(form->View->LineCount(), 1);
  EXPECT_NE(form->EMedlem->GetStr().find("4711"), std::string::npos);
  EXPECT_NE(form->windowTitle().toStdString().find("4711"), std::string::npos);
  // The presets are read from the view, not from the form. InitNewRecord below gets the same view,
  // and that is how the chosen customer reaches a new order.
  const TBestillingPresets p = TdBBestilling::PresetsOf(form->View);
  EXPECT_EQ(p.MedlemFp, fp);
  EXPECT_EQ(p.KundeNr, 4711);
  // Day 0 stands for today, as the new order's date shows further down.
  EXPECT_EQ(p.OrderDay, 0);

  TBestillingRecord o{};
  ASSERT_TRUE(bestilling_.InitNewRecord("", &o, form->View));
  EXPECT_EQ(o.MedlemFp, fp);
  // The order date is a floating-point day value, so a time of day is cut off before it is
  // compared with the day number.
  EXPECT_EQ(static_cast<std::int32_t>(std::floor(o.BestillingsDato)), TodayDayNumber());

  // The remove-choice: all customers again. (The search of this field, over
  // all members, offers no remove button to click.)
  form->SetCustomer(0);
  EXPECT_EQ(form->View->LineCount(), 2);
  EXPECT_EQ(TdBBestilling::PresetsOf(form->View).MedlemFp, 0);
}

// The dialog must open with the stored 20, and the new price must reach both selected orders. The
// amount follows the packed quantity and not the ordered 1: 31.25 x 2 = 62.5 and 31.25 x 4 = 125.
TEST_F(OrderOverview, SettPrisStartsFromTheStoredPriceAndSetsTheSelectedOrders) {
  const std::int32_t a = AddOrder({"A", 7, 0, 25, false, "Eple", 20, 2, 2.5});
  const std::int32_t b = AddOrder({"B", 8, 0, 25, false, "Eple", 20, 4, 2.5});
  auto* form = Open(8, kUndelivered);
  ASSERT_EQ(form->View->LineCount(), 2);
  form->View->SelectAll();

  double shown = 0;
  testsupport::WhenModal<TBestillingSettPrisOgRabatt>([&](TBestillingSettPrisOgRabatt* d) {
    shown = d->PricePerUnit();
    d->SetPricePerUnit(31.25);
    d->BtnOK->click();
  });
  form->BtnSettPris->click();
  EXPECT_DOUBLE_EQ(shown, 20);
  for (const std::int32_t fp : {a, b}) {
    const auto o = Stored<TBestillingRecord>(bestilling_, fp);
    EXPECT_DOUBLE_EQ(o.Pris, 31.25) << fp;
    // A price set in the dialog is also marked as fixed on the order.
    EXPECT_EQ(o.PrisFast, 1) << fp;
    EXPECT_DOUBLE_EQ(o.Belop, 31.25 * o.AntallPakket) << fp;
  }
}

TEST_F(OrderOverview, SettPrisOverTwoItemsIsRefusedBeforeAnyDialog) {
  const std::int32_t a = AddOrder({"A", 7, 0, 25, false, "Eple", 20, 2, 1});
  AddOrder({"B", 8, 0, 25, false, "Pære", 30, 2, 1});
  auto* form = Open(8, kUndelivered);
  form->View->SelectAll();
  std::string shown;
  // Only a message box is prepared for, as the refusal must come before the price dialog is
  // created.
  testsupport::AnswerMessage(mrOk, &shown);
  form->BtnSettPris->click();
  EXPECT_NE(shown.find("Select deliveries from one item only"), std::string::npos) << shown;
  EXPECT_DOUBLE_EQ(Stored<TBestillingRecord>(bestilling_, a).Pris, 20);
}

TEST_F(OrderOverview, ByttVareSetsTheChosenItemOnTheSelectedOrdersButNotOnInvoicedOnes) {
  // Price 7 and VAT 15 differ from the orders' 20 and 25, so a value that was not taken over from
  // the item would show.
  const std::int32_t gala = AddItem("Gala", 7, 15);
  const std::int32_t a = AddOrder({"A", 7, 0, 25, false, "Eple", 20, 3, 1});
  const std::int32_t b = AddOrder({"B", 8, 0, 25, false, "Eple", 20, 4, 1});
  const std::int32_t c = AddOrder({"C", 9, 0, 25, false, "Eple", 20, 5, 1});
  {
    TBestillingRecord o = Stored<TBestillingRecord>(bestilling_, c);
    o.FakturaFp = 1;
    o.FakturaNr = 900;
    o.FakturertDag = TodayDayNumber();
    ASSERT_TRUE(link_->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
  }
  // The tools right, below the level that may change invoiced orders.
  const std::int32_t level = CurrentUser.Level;
  CurrentUser.Level = 10;
  auto* form = Open(8, kUndelivered);
  ASSERT_NE(form->BtnTool, nullptr);
  ASSERT_FALSE(form->BtnTool->isHidden());
  testsupport::MarkLines(*form->View, {a, b, c});

  std::string caption, told;
  testsupport::WhenModal<TdbSelectForm>([&](TdbSelectForm* pick) {
    caption = pick->windowTitle().toStdString();
    std::int32_t line = -1;
    EXPECT_TRUE(testsupport::WaitUntil([&] { return pick->View->FindFp(gala, line); }));
    testsupport::ClickLine(*pick->View, gala);
    pick->BtnSelect->click();
    // Prepared from inside the picker's handler, so that it answers the message that follows the
    // picker.
    testsupport::AnswerMessage(mrOk, &told);
  });
  QTest::mouseClick(form->BtnTool, Qt::LeftButton);
  CurrentUser.Level = level;
  // The caption counts all marked orders; the invoiced one is sorted out after the item is chosen.
  EXPECT_EQ(caption, "Select item for 3 orders");
  for (const auto& [fp, packed] : {std::pair{a, 3.0}, std::pair{b, 4.0}}) {
    const auto o = Stored<TBestillingRecord>(bestilling_, fp);
    EXPECT_EQ(o.VareFp, gala) << fp;
    EXPECT_EQ(o.VareTekst.get(), "Gala") << fp;
    EXPECT_DOUBLE_EQ(o.Pris, 7) << fp;
    EXPECT_DOUBLE_EQ(o.MvaProsent, 15) << fp;
    // The amount is recalculated from the packed quantity: 7 x 3 = 21 and 7 x 4 = 28.
    EXPECT_DOUBLE_EQ(o.Belop, 7 * packed) << fp;
  }
  // The invoiced order keeps its item, and the user is told.
  const auto invoiced = Stored<TBestillingRecord>(bestilling_, c);
  EXPECT_EQ(invoiced.VareTekst.get(), "Eple");
  EXPECT_DOUBLE_EQ(invoiced.Pris, 20);
  EXPECT_EQ(told, "1 orders are invoiced and cannot be changed");
}

// The button needs both the right and the delivered flag. All three cases use view number 8, so
// the flag decides and not the view number.
TEST_F(OrderOverview, VisFakturaIsOfferedWithTheRightInTheDeliveredViewAndOpensTheInvoice) {
  struct Case {
    const char* what;
    bool right;
    std::uint32_t flags;
    bool shown;
  } cases[] = {
      {"delivered view with the right", true, kDelivered, true},
      {"delivered view without the right", false, kDelivered, false},
      {"undelivered view with the right", true, kUndelivered, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before Open, as the button's state is checked on the newly built form.
    LoginProfile.Access[37] = c.right;
    auto* form = Open(8, c.flags);
    ASSERT_NE(form->BtnVisFaktura, nullptr);
    // The form is never shown here, so isVisible would be false in all cases; isHidden tells
    // whether the button itself was hidden.
    EXPECT_EQ(!form->BtnVisFaktura->isHidden(), c.shown);
    delete form;
  }

  RegisterFakturaEditScreens();
  TFakturaRecord f{};
  faktura_.InitRecord(&f);
  f.FakturaNr = 4321;
  f.KundeNr = 7;
  f.FakturaDato = TodayDayNumber();
  ASSERT_TRUE(faktura_.WriteRecord(&f));
  const std::int32_t invoiced = AddOrder({"A", 7, 100, 25, true});
  const std::int32_t open = AddOrder({"B", 8, 50, 25, true});
  {
    TBestillingRecord o = Stored<TBestillingRecord>(bestilling_, invoiced);
    // The link is the invoice's record number, which its write has just filled in, and not the
    // printed invoice number 4321.
    o.FakturaFp = f.Header.RecNo;
    o.FakturaNr = f.FakturaNr;
    o.FakturertDag = TodayDayNumber();
    ASSERT_TRUE(link_->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
  }
  LoginProfile.Access[37] = true;
  auto* form = Open(1007, kDelivered);
  form->show();
  testsupport::Settle();
  testsupport::ClickLine(*form->View, invoiced);
  QTest::mouseClick(form->BtnVisFaktura, Qt::LeftButton);
  testsupport::Settle();
  const auto edits = testsupport::OpenWindows<TFakturaEdit>();
  ASSERT_EQ(edits.size(), 1u) << LastMessage();
  EXPECT_EQ(edits[0]->EFakturaNr->GetInt(), 4321);
  // Closed here so that the check for no open invoice window further down sees only what the
  // second click does.
  delete edits[0];

  // An order on no invoice: the user is told, nothing opens.
  testsupport::ClickLine(*form->View, open);
  QTest::mouseClick(form->BtnVisFaktura, Qt::LeftButton);
  testsupport::Settle();
  EXPECT_TRUE(testsupport::OpenWindows<TFakturaEdit>().empty());
  EXPECT_TRUE(MessageShown("The order is not invoiced")) << LastMessage();
}

}  // namespace
