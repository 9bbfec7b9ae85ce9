// The payment sum screens against a real StandInServer: the sums per member
// and a new opening status opened from one line in the payment edit form;
// the deduction sums' default period; the computed settlement of a period
// and which year it covers.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPointer>
#include <QTest>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemSearch.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/products/FruktUtPrisRecord.h"
#include "settlement/MyPayment.h"
#include "settlement/payment/CalcAvrekningTrekkOversikt.h"
#include "settlement/payment/PaymentEdit.h"
#include "settlement/payment/PaymentOversikt.h"
#include "settlement/payment/PaymentSummerOversikt.h"
#include "settlement/payment/PaymentTrekkOversikt.h"
#include "records/shell/TableCatalog.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "settlement/tests/SettlementTestData.h"

namespace {

using testsupport::Settle;

// Clicks line LineNr of the grid with the mouse; with Ctrl the line is
// marked besides the others.
void ClickLine(TView& View, std::int32_t LineNr, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
  // LineTopPixel gives the line's top edge in y and fails when the line is scrolled out of view.
  // The fatal assertion leaves only this helper and not the calling test, so the callers check
  // SelectedCount afterwards.
  int y = 0;
  ASSERT_TRUE(View.LineTopPixel(LineNr, y)) << "line " << LineNr << " is not in sight";
  // Half a row height is added so that the click lands in the middle of the row. A point on the
  // top edge could be taken as the line above.
  QTest::mouseClick(View.RowArea(), Qt::LeftButton, Keys, QPoint(30, y + View.RowHeight / 2));
  Settle();
}

// Fixture with the four tables these screens read. The tables are members and are registered by
// address, so they live as long as the test that uses them. AddTables has to name them before the
// bind, and the screens are registered after it.
class PaymentSumOversikt : public testsupport::AdminSession {
 protected:
  // Members and payments are also tied to dBMedlem and dBPayment. Deliveries and prices have no
  // such variable here and only join TableList.
  void AddTables() override {
    UseTable(dBMedlem, members_);
    TableList.Add(&deliveries_);
    TableList.Add(&prices_);
    UseTable(dBPayment, payments_);
  }
  void AfterBind() override {
    RegisterMembers();
    RegisterPaymentFormScreens();
  }
  std::int32_t Member(std::int32_t No, const char* Last, const char* First) {
    return settlementtest::WriteProducer(members_, No, Last, First);
  }
  // Stores an advance dated today with an empty main group and returns its record number, read
  // from the header after the save. A failed save is reported without stopping the test.
  std::int32_t Advance(std::int32_t MemberFp, std::int32_t No, double Sum, double Debt) {
    TPaymentRecord p;
    payments_.InitRecord(&p);
    FillAdvanceRecord(p, TodayDayNumber(), "", MemberFp, No, "x", Sum, Debt, "");
    std::string line;
    EXPECT_TRUE(payments_.SaveRecord(&p, 1, line));
    return p.Header.RecNo;
  }

  TdBMedlem members_{nullptr};
  // A plain TdbView is not given a record type, so its record size comes from the catalog. The
  // tests hand WriteRecord a TLeveringRecord or TFruktUtPrisRecord, which must match that size.
  TdbView deliveries_{nullptr, "Levering", CatalogRecordSize("Levering")};
  TdbView prices_{nullptr, "FruktUtPris", CatalogRecordSize("FruktUtPris")};
  TdBPayment payments_{nullptr};
};

// Each end of the period is judged by itself. {46000, 0} keeps 46000 and only gets 31.12.2026 as
// its end, while 99 and 5 are both replaced, just like zeros.
TEST(PaymentSumPeriods, DeductionSumsDefaultToTheWholeYear) {
  const std::int32_t today = EncodeDayNumber(14, 6, 2026);
  const struct {
    std::int32_t From, To, WantFrom, WantTo;
  } cases[] = {
      {0, 0, EncodeDayNumber(1, 1, 2026), EncodeDayNumber(31, 12, 2026)},
      {99, 5, EncodeDayNumber(1, 1, 2026), EncodeDayNumber(31, 12, 2026)},
      {46000, 0, 46000, EncodeDayNumber(31, 12, 2026)},
      {0, 46100, EncodeDayNumber(1, 1, 2026), 46100},
  };
  for (const auto& c : cases) {
    // PaymentTrekkPeriod changes its arguments in place, so copies go in and the case keeps its
    // input for the failure text.
    std::int32_t from = c.From, to = c.To;
    PaymentTrekkPeriod(today, from, to);
    EXPECT_EQ(from, c.WantFrom) << c.From;
    EXPECT_EQ(to, c.WantTo) << c.To;
  }
}

// The change falls between March and April: 15.3.2026 gives the whole of 2025, and 15.4.2026 gives
// the whole of 2026.
TEST(PaymentSumPeriods, ComputedViewCoversLastYearUntilApril) {
  const struct {
    int Month, Year;
  } cases[] = {{1, 2025}, {2, 2025}, {3, 2025}, {4, 2026}, {12, 2026}};
  for (const auto& c : cases) {
    std::int32_t from = 0, to = 0;
    CalcAvrekningPeriod(EncodeDayNumber(15, c.Month, 2026), from, to);
    EXPECT_EQ(from, EncodeDayNumber(1, 1, c.Year)) << c.Month;
    EXPECT_EQ(to, EncodeDayNumber(31, 12, c.Year)) << c.Month;
  }
}

// Follows one line from the list to a stored payment: selection enables the button, the button
// opens a prefilled form, and OK saves the payment and reloads the list.
TEST_F(PaymentSumOversikt, NewOpeningStatusOpensTheEditFormOfKindThree) {
  const std::int32_t aasen = Member(1001, "Aasen", "Kari");
  const std::int32_t berg = Member(1002, "Berg", "Ola");
  Advance(aasen, 1001, 500, 0);
  Advance(berg, 1002, 300, 0);
  auto* view = new TPaymentSummerOversikt(nullptr, &payments_, 1001, 0);
  view->show();
  Settle();
  std::int32_t aasenLine = -1, bergLine = -1;
  // The lines here stand for members, so LineFp is compared with member record numbers. In
  // TPaymentOversikt it is the payment's own record number.
  for (std::int32_t i = 0; i < view->View->LineCount(); ++i) {
    if (view->View->LineFp(i) == aasen) aasenLine = i;
    if (view->View->LineFp(i) == berg) bergLine = i;
  }
  ASSERT_GE(aasenLine, 0);
  ASSERT_GE(bergLine, 0);
  EXPECT_FALSE(view->BtnNyStatus->isEnabled());
  EXPECT_NE(view->LSum->text().toStdString().find(LanText("¦Avregnet¦Payed¦Avrekna¦¦")),
            std::string::npos);
  // Two lines selected: the button stays off; one line: on.
  ClickLine(*view->View, aasenLine);
  ClickLine(*view->View, bergLine, Qt::ControlModifier);
  ASSERT_EQ(view->View->SelectedCount(), 2);
  EXPECT_FALSE(view->BtnNyStatus->isEnabled());
  // A plain click replaces the two-line selection. Berg is used and not Aasen, so the form must
  // follow the selected line and cannot just take the member written first.
  ClickLine(*view->View, bergLine);
  ASSERT_EQ(view->View->SelectedCount(), 1);
  ASSERT_TRUE(view->BtnNyStatus->isEnabled());

  view->BtnNyStatus->click();
  Settle();
  const std::vector<TPaymentEdit*> opened = testsupport::OpenWindows<TPaymentEdit>();
  ASSERT_EQ(opened.size(), 1u);
  TPaymentEdit* form = opened[0];
  const TPaymentRecord r = form->Current();
  EXPECT_EQ(r.PaymentType, PaymentKind::OpeningStatus);
  // The kind's number is also its index in the combo box, so both are compared with the same
  // constant.
  EXPECT_EQ(form->CType->currentIndex(), PaymentKind::OpeningStatus);
  EXPECT_EQ(r.MedlemFp, berg);
  EXPECT_EQ(r.MedlemNr, 1002);
  EXPECT_NE(r.Navn.get().find("Berg"), std::string::npos) << r.Navn.get();
  // Record number 0 means that the payment is not stored yet; that happens at OK.
  EXPECT_EQ(r.Header.RecNo, 0);
  EXPECT_NE(form->ENavn->GetStr().find("1002"), std::string::npos);
  // Saved: a new kind-3 payment, and the list is read again (the saved
  // event reloads it: a line marked beforehand is gone).
  view->View->SetCell(bergLine, 1, "MARK");
  form->EGjeld->SetStr("150");
  // The form may delete itself when OK closes it. QPointer then turns null, and the delete further
  // down is skipped instead of freeing the form twice.
  QPointer<TPaymentEdit> guard(form);
  form->OKBtn->click();
  Settle();
  bool marked = false;
  for (std::int32_t i = 0; i < view->View->LineCount(); ++i)
    marked = marked || view->View->Cell(i, 1) == "MARK";
  EXPECT_FALSE(marked);
  // Berg's advance was written with debt 0, so the whole balance of 150 comes from the new opening
  // status.
  EXPECT_DOUBLE_EQ(payments_.GetGjeldBalance(berg, ""), 150);
  if (guard) delete guard.data();
  delete view;
}

TEST_F(PaymentSumOversikt, DeductionSumsStartWithTheWholeYear) {
  // The view is neither shown nor loaded, so the dates checked below are already set by its
  // constructor, which was given 0 for both ends.
  auto* view = new TPaymentTrekkOversikt(nullptr, &payments_, 0, 0, 0);
  int d = 0, m = 0, y = 0;
  DecodeDateDMY(TodayDayNumber(), d, m, y);
  EXPECT_EQ(view->Date1->GetDayNumber(), EncodeDayNumber(1, 1, y));
  EXPECT_EQ(view->Date2->GetDayNumber(), EncodeDayNumber(31, 12, y));
  EXPECT_TRUE(view->View->LinesFrozen);
  delete view;
}

TEST_F(PaymentSumOversikt, ComputedSettlementListsTheMembersOfThePeriod) {
  const std::int32_t aasen = Member(1001, "Aasen", "Kari");
  std::int32_t from = 0, to = 0;
  // The same function gives the test its period, so the records fall inside it in any month.
  // Before April they are dated last year.
  CalcAvrekningPeriod(TodayDayNumber(), from, to);
  TFruktUtPrisRecord price;
  // Clears every field, so that only those set below count. The cast to void* keeps the compiler
  // from warning about memset on a class type.
  std::memset(static_cast<void*>(&price), 0, sizeof price);
  price.Header.Flags = 1;
  price.Hovedgruppe.set("EPLE");
  price.Grunnpris = 8;
  price.DatoFra = from;
  ASSERT_TRUE(prices_.WriteRecord(&price));
  TLeveringRecord l;
  std::memset(static_cast<void*>(&l), 0, sizeof l);
  l.Header.Flags = 1;
  l.MedlemFp = aasen;
  l.HjemmePakket = 1;
  l.Hovedgruppe.set("EPLE");
  l.KgVegd = 250;
  // Ten days after the price starts to apply, so the delivery lies inside the period and has a
  // price.
  l.LeveringsDato = from + 10;
  ASSERT_TRUE(deliveries_.WriteRecord(&l));
  auto* view = new TCalcAvrekningTrekkOversikt(nullptr, &payments_, &members_);
  // The main group is set before Load, which fetches the list with it; FilterText shows it as the
  // middle part.
  view->FKHovedGruppe->SetItem("EPLE");
  view->Load();
  std::int32_t line = -1;
  for (std::int32_t i = 0; i < view->View->LineCount(); ++i)
    if (view->View->LineFp(i) == aasen) line = i;
  ASSERT_GE(line, 0);
  // 250 kg at the basic price of 8 gives 2000.
  EXPECT_DOUBLE_EQ(view->View->CellFloat(line, 3), 2000);
  EXPECT_EQ(view->FilterText(), "|EPLE|");
  delete view;
}

// The member field of each payment list: a click opens the member search;
// a chosen member filters the list, a cancelled search leaves the choice as
// it was, and "Alle" clears it. The deduction sums also lock their sales
// organisation and area to the chosen member.
TEST_F(PaymentSumOversikt, AClickOnTheMemberFieldChoosesKeepsOrClearsTheMember) {
  const std::int32_t aasen = Member(1001, "Aasen", "Kari");
  Member(1002, "Berg", "Ola");
  const std::string none =
      LanText("¦(Klikk for produsent)¦(Click for producer)¦(Klikk for produsent)¦¦");
  // Lets one loop drive three unrelated form classes. Each form has its own MemberFp method, so
  // the row carries a function that calls it.
  struct TScreen {
    const char* Name;
    TdBForm* Form;
    TMyEdit* Field;
    std::function<std::int32_t()> MemberFp;
    QWidget* LockedWithMember;  // null: nothing locks
  };
  auto* overview = new TPaymentOversikt(nullptr, &payments_, 1, 0);
  auto* sums = new TPaymentSummerOversikt(nullptr, &payments_, 1001, 0);
  auto* deductions = new TPaymentTrekkOversikt(nullptr, &payments_, 0, 0, 0);
  const TScreen screens[] = {
      {"TPaymentOversikt", overview, overview->EMedlem, [=] { return overview->MemberFp(); },
       nullptr},
      {"TPaymentSummerOversikt", sums, sums->EMedlem, [=] { return sums->MemberFp(); }, nullptr},
      {"TPaymentTrekkOversikt", deductions, deductions->EMedlem,
       [=] { return deductions->MemberFp(); }, deductions->FKSalgOrg},
  };
  for (const TScreen& c : screens) {
    SCOPED_TRACE(c.Name);
    c.Form->show();
    Settle();
    EXPECT_EQ(c.MemberFp(), 0);
    EXPECT_EQ(c.Field->GetStr(), none);

    // The reaction is set up before the click, because the click opens a modal search that needs
    // an answer before the test can go on.
    testsupport::WhenModal<TMedlemSearch>([aasen](TMedlemSearch* s) {
      s->SelectFp(aasen);
      s->BtnSelect->click();
    });
    QTest::mouseClick(c.Field, Qt::LeftButton);
    Settle();
    EXPECT_EQ(c.MemberFp(), aasen);
    EXPECT_EQ(c.Field->GetStr(), "1001 Aasen Kari");
    if (c.LockedWithMember) {
      EXPECT_FALSE(c.LockedWithMember->isEnabled());
    }

    // Closing the search without a choice must keep Aasen, both as record number and as text.
    testsupport::WhenModal<TMedlemSearch>([](TMedlemSearch* s) { s->close(); });
    QTest::mouseClick(c.Field, Qt::LeftButton);
    Settle();
    EXPECT_EQ(c.MemberFp(), aasen);
    EXPECT_EQ(c.Field->GetStr(), "1001 Aasen Kari");

    // "Alle" is a choice of its own: the member goes back to 0, the prompt returns and the locked
    // field opens again.
    testsupport::WhenModal<TMedlemSearch>([](TMedlemSearch* s) { s->BtnAlle->click(); });
    QTest::mouseClick(c.Field, Qt::LeftButton);
    Settle();
    EXPECT_EQ(c.MemberFp(), 0);
    EXPECT_EQ(c.Field->GetStr(), none);
    if (c.LockedWithMember) {
      EXPECT_TRUE(c.LockedWithMember->isEnabled());
    }
    // Deleted at the end of its round. The lambdas hold bare form pointers, so a row must not be
    // used after this.
    delete c.Form;
  }
}

}  // namespace
