// The payments overview against a real StandInServer: the member and kind
// filters with the paid-out sum, a new payment taking the filter's member,
// the sum line adding amounts and never member numbers, the bank list of a
// settlement reset and settled again, and the two tools: the accounts
// refreshed from the member and the home-packed value and share written
// onto the marked deliveries.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <QToolButton>

#include <cstring>
#include <string>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "settlement/MyPayment.h"
#include "settlement/payment/PaymentEdit.h"
#include "settlement/payment/PaymentOversikt.h"
#include "records/shell/TableCatalog.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

using testsupport::Settle;

class PaymentFormOversikt : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, members_);
    TableList.Add(&deliveries_);
    UseTable(dBPayment, payments_);
  }
  void AfterBind() override {
    RegisterMembers();
    RegisterPaymentFormScreens();
  }
  std::int32_t Member(std::int32_t No, const char* Last, std::int32_t Account = 0) {
    TMedlemRecord m;
    members_.InitRecord(&m);
    m.MedlemsNr = No;
    m.EtterNavn.set(Last);
    m.ForNavn.set("Kari");
    m.ReknskapLevNr = Account;
    std::string line;
    EXPECT_TRUE(members_.SaveRecord(&m, 1, line));
    return m.Header.RecNo;
  }
  std::int32_t Settlement(std::int32_t MemberFp, std::int32_t No, double Home, double Sorted,
                          double Trekk) {
    TPaymentRecord p;
    payments_.InitRecord(&p);
    p.PaymentType = PaymentKind::Settlement;
    p.MedlemFp = MemberFp;
    p.MedlemNr = No;
    p.HovedGruppe.set("EPLE");
    p.Heimepakka = Home;
    p.Sortert = Sorted;
    p.Trekk = Trekk;
    p.SumUtbetalt = Home + Sorted - Trekk;
    std::string line;
    EXPECT_TRUE(payments_.SaveRecord(&p, 1, line));
    return p.Header.RecNo;
  }
  std::int32_t LineOf(TPaymentOversikt* View, std::int32_t Fp) {
    for (std::int32_t i = 0; i < View->View->LineCount(); ++i)
      if (View->View->LineFp(i) == Fp) return i;
    return -1;
  }
  // A delivery of the member carrying the payment's settlement mark.
  void MarkDelivery(std::int32_t MemberFp, std::int32_t PaymentFp) {
    TLeveringRecord l;
    std::memset(static_cast<void*>(&l), 0, sizeof l);
    l.Header.Flags = 1;
    l.MedlemFp = MemberFp;
    l.Hovedgruppe.set("EPLE");
    l.KgVegd = 100;
    l.AvregningFp = PaymentFp;
    ASSERT_TRUE(deliveries_.WriteRecord(&l));
  }
  // Double-clicks a line of the list as the mouse does.
  static void DoubleClickLine(TView* View, std::int32_t Line) {
    const QPoint at(30, Line * View->RowHeight + View->RowHeight / 2);
    QTest::mouseClick(View->RowArea(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(View->RowArea(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
  }

  TdBMedlem members_{nullptr};
  TdbView deliveries_{nullptr, "Levering", CatalogRecordSize("Levering")};
  TdBPayment payments_{nullptr};
};

TEST(PaymentOversiktRules, HomePackedShareOfTheDeductions) {
  const struct {
    double Home, Sorted, Trekk, Value, Share;
  } cases[] = {
      {1000, 1000, 200, 1000, 100},
      {1000, 0, 50, 1000, 50},
      {1000, 1000, 0, 1000, 0},
      {0, 0, 100, 0, 0},            // no divisor: no share
      {1e-12, -1e-12, 100, 1e-12, 0},
  };
  for (const auto& c : cases) {
    double value = -1, share = -1;
    PaymentHomePackedShare(c.Home, c.Sorted, c.Trekk, value, share);
    EXPECT_DOUBLE_EQ(value, c.Value);
    EXPECT_DOUBLE_EQ(share, c.Share) << c.Home << " " << c.Sorted << " " << c.Trekk;
  }
}

TEST_F(PaymentFormOversikt, MemberAndKindFilterTheListAndItsSum) {
  const std::int32_t aasen = Member(1001, "Aasen");
  const std::int32_t berg = Member(1002, "Berg");
  const std::int32_t s1 = Settlement(aasen, 1001, 0, 1000, 100);
  TPaymentRecord advance;
  payments_.InitRecord(&advance);
  FillAdvanceRecord(advance, TodayDayNumber(), "EPLE", aasen, 1001, "Aasen Kari", 300, 0, "");
  std::string line;
  ASSERT_TRUE(payments_.SaveRecord(&advance, 1, line));
  const std::int32_t s2 = Settlement(berg, 1002, 0, 5000, 0);

  auto* view = new TPaymentOversikt(nullptr, &payments_, 1, aasen);
  view->show();
  Settle();
  EXPECT_EQ(view->MemberFp(), aasen);
  EXPECT_NE(view->EMedlem->GetStr().find("1001"), std::string::npos) << view->EMedlem->GetStr();
  EXPECT_GE(LineOf(view, s1), 0);
  EXPECT_GE(LineOf(view, advance.Header.RecNo), 0);
  EXPECT_LT(LineOf(view, s2), 0);
  // Settlements only: the advance leaves; the sum label shows the "Sum" column.
  view->CType->setCurrentIndex(PaymentKind::Settlement);
  view->Reload();
  EXPECT_GE(LineOf(view, s1), 0);
  EXPECT_LT(LineOf(view, advance.Header.RecNo), 0);
  const std::string sum = view->LSum->text().toStdString();
  EXPECT_NE(sum.find(LanText("¦Utbetalt¦Payed¦¦")), std::string::npos) << sum;
  EXPECT_NE(sum.find("900"), std::string::npos) << sum;
  EXPECT_EQ(view->FilterText(), "1|");

  // A new payment takes the filter's member.
  TPaymentRecord fresh;
  payments_.InitRecord(&fresh);
  view->InitNewRecordForm(&fresh);
  EXPECT_EQ(fresh.MedlemFp, aasen);
  EXPECT_EQ(fresh.MedlemNr, 1001);
  EXPECT_NE(fresh.Navn.get().find("Aasen"), std::string::npos) << fresh.Navn.get();

  // No member: every member's settlements.
  view->SetMember(nullptr);
  view->Reload();
  EXPECT_GE(LineOf(view, s2), 0);
  delete view;
}

// The sum line of the list adds up the amounts; a member number is no
// amount and is not added up.
TEST_F(PaymentFormOversikt, TheSumLineAddsTheAmountsAndNotTheMemberNumbers) {
  const std::int32_t aasen = Member(1001, "Aasen");
  const std::int32_t berg = Member(1002, "Berg");
  Settlement(aasen, 1001, 0, 1000, 100);
  Settlement(berg, 1002, 200, 3000, 0);
  auto* view = new TPaymentOversikt(nullptr, &payments_, 1, 0);
  view->show();
  Settle();
  TView& v = *view->View;
  ASSERT_GE(v.LineCount(), 4);  // two payments, the separator and the sum line
  const std::int32_t sum = v.LineCount() - 1;
  EXPECT_EQ(v.LineFp(sum), 0);
  std::int32_t memberCol = -1, sumCol = -1, payCol = -1, sortedCol = -1;
  ASSERT_TRUE(v.FindColumn("¦Medl.Nr¦Memb.No¦Medl.Nr¦¦", memberCol, 1, false));
  ASSERT_TRUE(v.FindColumn("Sum", sumCol, 1, false));
  ASSERT_TRUE(v.FindColumn("¦Utbetales¦Payed¦Utbetalast¦¦", payCol, 1, false));
  ASSERT_TRUE(v.FindColumn("¦Sortert¦Sorted¦Sortert¦¦", sortedCol, 1, false));
  EXPECT_EQ(TrimText(v.Cell(sum, memberCol)), "") << v.Cell(sum, memberCol);
  EXPECT_DOUBLE_EQ(v.CellFloat(sum, sortedCol), 4000);
  EXPECT_DOUBLE_EQ(v.CellFloat(sum, sumCol), 4100);
  EXPECT_DOUBLE_EQ(v.CellFloat(sum, payCol), 900 + 3200);
  // The heading offers a sum for the amounts, none for the member number.
  EXPECT_EQ(v.findChild<QToolButton*>(QString("SumButton%1").arg(memberCol)), nullptr);
  EXPECT_NE(v.findChild<QToolButton*>(QString("SumButton%1").arg(payCol)), nullptr);
  delete view;
}

// A grower's settlement is reset with "Nullstill avregning" and settled
// again: the bank list pays the redo only (not the two together), while
// the payments list still shows the reset payment, marked cancelled.
TEST_F(PaymentFormOversikt, TheBankListPaysAResetSettlementOnlyThroughItsRedo) {
  const std::int32_t aasen = Member(1001, "Aasen");
  const std::int32_t berg = Member(1002, "Berg");
  const std::int32_t first = Settlement(aasen, 1001, 0, 4321, 0);
  MarkDelivery(aasen, first);
  Settlement(berg, 1002, 0, 1500, 0);
  auto* view = new TPaymentOversikt(nullptr, &payments_, 1, 0);
  view->show();
  Settle();

  // The first settlement's form: "Kansellert", then the reset.
  DoubleClickLine(view->View, LineOf(view, first));
  const auto forms = testsupport::OpenWindows<TPaymentEdit>();
  ASSERT_EQ(forms.size(), 1u);
  TPaymentEdit* edit = forms[0];
  QTest::mouseClick(edit->CCancelled, Qt::LeftButton);
  ASSERT_TRUE(edit->BtnCancelPayment->isEnabled());
  {
    testsupport::MessageAnswerer yes(mrYes);
    QTest::mouseClick(edit->BtnCancelPayment, Qt::LeftButton);
    ASSERT_EQ(yes.texts.size(), 2u);
  }
  ASSERT_EQ(Stored<TPaymentRecord>(payments_, first).Kansellert, 1);
  {
    testsupport::KeepChangeWatch keep;
    edit->close();
    Settle();
  }
  // Settled again: the redo.
  const std::int32_t redo = Settlement(aasen, 1001, 0, 4400, 0);

  QTest::mouseClick(view->BtnUpdate, Qt::LeftButton);
  Settle();
  ASSERT_GE(LineOf(view, redo), 0);
  const std::int32_t resetLine = LineOf(view, first);
  ASSERT_GE(resetLine, 0);
  std::int32_t cancelledCol = -1;
  ASSERT_TRUE(view->View->FindColumn("¦Kansellert¦Cancelled¦Kansellert¦¦", cancelledCol, 0, false));
  EXPECT_EQ(view->View->Cell(resetLine, cancelledCol), "X");

  view->View->SelectAll();
  auto* bankList = view->findChild<QPushButton*>("BtnBankliste");
  ASSERT_NE(bankList, nullptr);
  QTest::mouseClick(bankList, Qt::LeftButton);
  Settle();
  const auto previews = testsupport::OpenWindows<TPrint>();
  ASSERT_EQ(previews.size(), 1u) << LastMessage();
  const std::string pdf = work_.file("bankliste.pdf");
  ASSERT_TRUE(previews[0]->Document->SavePdf(QString::fromStdString(pdf)));
  const std::string text = pdftest::PdfText(pdf);
  EXPECT_TRUE(pdftest::Has(text, "4 400,00")) << text;
  EXPECT_TRUE(pdftest::Has(text, "1 500,00")) << text;
  EXPECT_TRUE(pdftest::Has(text, "5 900,00")) << text;  // the list's total
  EXPECT_FALSE(pdftest::Has(text, "8 721")) << text;
  EXPECT_FALSE(pdftest::Has(text, "4 321")) << text;
  delete previews[0];
  delete view;
}

TEST_F(PaymentFormOversikt, ToolsRefreshAccountsAndWriteTheHomePackedShare) {
  const std::int32_t aasen = Member(1001, "Aasen", 24001);
  const std::int32_t pay = Settlement(aasen, 1001, 1000, 1000, 200);
  const std::int32_t small = Settlement(aasen, 1001, 1, 1000, 200);  // home-packed too small
  std::int32_t marked[2] = {0, 0};
  for (std::int32_t& fp : marked) {
    TLeveringRecord l;
    std::memset(static_cast<void*>(&l), 0, sizeof l);
    l.Header.Flags = 1;
    l.MedlemFp = aasen;
    l.HjemmePakket = 1;
    l.Hovedgruppe.set("EPLE");
    l.KgVegd = 100;
    l.AvregningFp = pay;
    ASSERT_TRUE(deliveries_.WriteRecord(&l));
    fp = l.Header.RecNo;
  }
  auto* view = new TPaymentOversikt(nullptr, &payments_, 1, 0);
  view->show();
  Settle();
  const std::int32_t payLine = LineOf(view, pay), smallLine = LineOf(view, small);
  ASSERT_GE(payLine, 0);
  ASSERT_GE(smallLine, 0);

  // Nothing selected: nothing asked, nothing done.
  view->View->UnselectAll();
  int notices = 0;
  testsupport::WhenModal<QDialog>([&notices](QDialog* d) {
    if (d->objectName() == "NoticeBox") ++notices;
    d->done(mrOk);
  });
  EXPECT_EQ(view->UpdateDeliveries(), -1);
  EXPECT_EQ(notices, 1);
  view->View->SelectLine(payLine);
  view->View->AddToSelection(smallLine);
  // "No" to the question: nothing written.
  {
    testsupport::MessageAnswerer no(mrNo);
    EXPECT_EQ(view->UpdateDeliveries(), -1);
  }
  EXPECT_DOUBLE_EQ(Stored<TLeveringRecord>(deliveries_, marked[0]).BelopAvregnet, 0);
  {
    testsupport::MessageAnswerer yes(mrYes);
    EXPECT_EQ(view->UpdateDeliveries(), 2);
    ASSERT_EQ(yes.texts.size(), 2u);
    EXPECT_EQ(yes.texts[1].rfind("2 ", 0), 0u) << yes.texts[1];
  }
  for (std::int32_t fp : marked) {
    const TLeveringRecord l = Stored<TLeveringRecord>(deliveries_, fp);
    EXPECT_DOUBLE_EQ(l.BelopAvregnet, 500);  // 1000 shared by kg
    EXPECT_DOUBLE_EQ(l.Trekk, 50);           // 200 x 1000/2000 shared by kg
  }

  // The accounts: the member's accounting number comes into the payment.
  view->View->UnselectAll();
  view->View->SelectLine(LineOf(view, pay));
  {
    testsupport::MessageAnswerer yes(mrYes);
    EXPECT_EQ(view->UpdateCodes(), 1);
  }
  EXPECT_EQ(Stored<TPaymentRecord>(payments_, pay).RekKonto, 24001);
  EXPECT_EQ(Stored<TPaymentRecord>(payments_, small).RekKonto, 0);
  delete view;
}

}  // namespace

// A settlement reset ("Kansellert") and settled again: the list still shows
// both, but its sum line and "Utbetalt = " count the redo only (Sortert
// 4 062,50, not 8 125,00).
TEST_F(PaymentFormOversikt, TheSumsLeaveACancelledSettlementOut) {
  const std::int32_t aasen = Member(1001, "Aasen");
  const std::int32_t first = Settlement(aasen, 1001, 0, 4062.5, 0);
  TPaymentRecord p;
  ASSERT_TRUE(payments_.ReadAndLock(first, &p));
  p.Kansellert = 1;
  ASSERT_TRUE(payments_.WriteRecord(&p));
  const std::int32_t redo = Settlement(aasen, 1001, 0, 4062.5, 0);
  auto* view = new TPaymentOversikt(nullptr, &payments_, 1, 0);
  view->show();
  Settle();
  QTest::mouseClick(view->BtnUpdate, Qt::LeftButton);
  Settle();
  TView& v = *view->View;
  ASSERT_GE(LineOf(view, first), 0);
  ASSERT_GE(LineOf(view, redo), 0);
  const std::int32_t sum = v.LineCount() - 1;
  std::int32_t sortedCol = -1, sumCol = -1, payCol = -1;
  ASSERT_TRUE(v.FindColumn("¦Sortert¦Sorted¦Sortert¦¦", sortedCol, 1, false));
  ASSERT_TRUE(v.FindColumn("Sum", sumCol, 1, false));
  ASSERT_TRUE(v.FindColumn("¦Utbetales¦Payed¦Utbetalast¦¦", payCol, 1, false));
  EXPECT_EQ(TrimText(v.Cell(sum, sortedCol)), "4 062,50");
  EXPECT_DOUBLE_EQ(v.CellFloat(sum, sumCol), 4062.5);
  EXPECT_DOUBLE_EQ(v.CellFloat(sum, payCol), 4062.5);
  const std::string label = view->LSum->text().toStdString();
  EXPECT_NE(label.find("4 06"), std::string::npos) << label;
  EXPECT_EQ(label.find("8 12"), std::string::npos) << label;
  delete view;
}

