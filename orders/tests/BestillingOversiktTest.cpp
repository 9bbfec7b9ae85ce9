// The order overview against a real stand-in: its filters and sums, the
// delivered-orders view, the amounts view's sum lines, the customer choice
// (the new-order presets, a new order dated today) and "Sett pris".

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
#include "orders/OrderDialogs.h"
#include "products/MyVare.h"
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
  }

  struct TOrder {
    const char* Customer;
    std::int32_t CustomerFp;
    double Amount, Vat;
    bool Delivered;
    const char* Item = "Eple";
    double Price = 0, Packed = 0, KgPerUnit = 0;
  };

  std::int32_t AddOrder(const TOrder& t) {
    TBestillingRecord o{};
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

  TBestillingsOversikt* Open(std::int16_t ViewNo, std::uint32_t Flags, std::int32_t MemberFp = 0) {
    const std::int32_t d = TodayDayNumber();
    return new TBestillingsOversikt(nullptr, &bestilling_, 1002, ViewNo, "", d + 1, d - 1,
                                    MemberFp, Flags);
  }

  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling bestilling_{nullptr};
};

constexpr std::uint32_t kUndelivered = 524289, kDelivered = 262145;

TEST_F(OrderOverview, ListsByItsFlagsAndSumsTheSumColumn) {
  AddOrder({"A", 7, 100, 25, false});
  AddOrder({"B", 8, 20.5, 25, false});
  const std::int32_t c = AddOrder({"C", 7, 1000, 25, true});
  // Delivered yesterday, listed after C.
  const std::int32_t d = AddOrder({"D", 7, 1, 25, true});
  TBestillingRecord r{};
  ASSERT_TRUE(link_->ReadRecord(bestilling_.TableNo, d, kReadLock, &r, sizeof r));
  r.LevertDato = TodayDayNumber() - 1;
  ASSERT_TRUE(link_->WriteRecord(bestilling_.TableNo, &r, sizeof r, kWriteEndEdit));

  auto* open = Open(8, kUndelivered);
  EXPECT_EQ(open->View->LineCount(), 2);
  EXPECT_EQ(open->CVelgDato->currentIndex(), 0);
  EXPECT_EQ(open->ListFilter(), "B||||0");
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
  DecodeDateValue(last + 1, ly, lm, ld);
  EXPECT_EQ(ld, 1);
}

TEST_F(OrderOverview, TheAmountsViewAddsItsSumLine) {
  AddOrder({"A", 7, 100, 20, false});
  AddOrder({"B", 7, 50, 10, false});
  auto* form = Open(7, kUndelivered);
  TView& v = *form->View;
  ASSERT_EQ(v.LineCount(), 4);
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
    EXPECT_TRUE(testsupport::WaitUntil([&] { return s->View->FindFp(fp, line); }));
    testsupport::ClickLine(*s->View, fp);
    s->BtnSelect->click();
  });
  QTest::mouseClick(form->EMedlem, Qt::LeftButton);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return form->View->LineCount() == 1; }));
  EXPECT_EQ(form->View->LineCount(), 1);
  EXPECT_NE(form->EMedlem->GetStr().find("4711"), std::string::npos);
  EXPECT_NE(form->windowTitle().toStdString().find("4711"), std::string::npos);
  const TBestillingPresets p = TdBBestilling::PresetsOf(form->View);
  EXPECT_EQ(p.MedlemFp, fp);
  EXPECT_EQ(p.KundeNr, 4711);
  EXPECT_EQ(p.OrderDay, 0);

  TBestillingRecord o{};
  ASSERT_TRUE(bestilling_.InitNewRecord("", &o, form->View));
  EXPECT_EQ(o.MedlemFp, fp);
  EXPECT_EQ(static_cast<std::int32_t>(std::floor(o.BestillingsDato)), TodayDayNumber());

  // The remove-choice: all customers again. (The search of this field, over
  // all members, offers no remove button to click.)
  form->SetCustomer(0);
  EXPECT_EQ(form->View->LineCount(), 2);
  EXPECT_EQ(TdBBestilling::PresetsOf(form->View).MedlemFp, 0);
}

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
  testsupport::AnswerMessage(mrOk, &shown);
  form->BtnSettPris->click();
  EXPECT_NE(shown.find("Select deliveries from one item only"), std::string::npos) << shown;
  EXPECT_DOUBLE_EQ(Stored<TBestillingRecord>(bestilling_, a).Pris, 20);
}

}  // namespace
