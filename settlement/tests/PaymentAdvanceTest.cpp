// The advances screen and the payment table against a real StandInServer:
// an advance with a debt is stored as one debt payment carrying both
// amounts; typing a text that matches one producer chooses it; the balances
// read back through the table object; the opening-status dialog sends a
// zero period when asked for zero balances.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstring>
#include <string>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "settlement/MyPayment.h"
#include "settlement/payment/MedlemSearchLagForskudd.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "settlement/tests/SettlementTestData.h"

namespace {

class PaymentAdvance : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, members_);
    UseTable(dBPayment, payments_);
  }

  std::int32_t AddProducer(std::int32_t Nr, const char* Last, const char* First) {
    return settlementtest::WriteProducer(members_, Nr, Last, First);
  }

  TdBMedlem members_{nullptr};
  TdBPayment payments_{nullptr};
};

TEST_F(PaymentAdvance, AdvanceWithDebtIsStoredAsOneDebtPayment) {
  const std::int32_t aasen = AddProducer(1001, "Aasen", "Kari");
  AddProducer(1002, "Berg", "Ola");
  TMedlemSearchLagForskudd form(nullptr, &payments_, &members_);
  ASSERT_EQ(form.ViewMedlem->LineCount(), 2);
  // Typing a text only one producer holds chooses it.
  testsupport::TypeOver(form.EText, "Aasen");
  EXPECT_EQ(form.ChosenMember(), aasen);
  EXPECT_NE(form.EMedlem->GetStr().find("Aasen"), std::string::npos) << form.EMedlem->GetStr();
  form.ESum->setText("500");
  form.EGjeld->setText("200");
  form.EInfo->setText("Vårforskot");
  form.BtnMakePayment->click();
  ASSERT_EQ(form.View->LineCount(), 1);
  const std::int32_t fp = form.View->LineFp(0);
  ASSERT_GT(fp, 0);
  const TPaymentRecord p = Stored<TPaymentRecord>(payments_, fp);
  EXPECT_EQ(p.PaymentType, PaymentKind::Debt);
  EXPECT_DOUBLE_EQ(p.AKontoUtBetalt, 500);
  EXPECT_DOUBLE_EQ(p.Gjeld, 200);
  EXPECT_EQ(p.MedlemFp, aasen);
  EXPECT_EQ(p.MedlemNr, 1001);
  EXPECT_EQ(p.Dato, TodayDayNumber());
  EXPECT_EQ(p.Anmerk.get(), "Vårforskot");
  EXPECT_NE(p.Navn.get().find("Aasen"), std::string::npos);
  // The screen is ready for the next one; the sum line shows the advance.
  EXPECT_EQ(form.ChosenMember(), 0);
  EXPECT_TRUE(form.ESum->GetStr().empty());
  EXPECT_NE(form.LSum->text().toStdString().find("500"), std::string::npos)
      << form.LSum->text().toStdString();
  // Both amounts count in the member's balances.
  EXPECT_DOUBLE_EQ(payments_.GetAKontoBalance(aasen, "EPLE"), 500);
  EXPECT_DOUBLE_EQ(payments_.GetGjeldBalance(aasen, "EPLE"), 200);
}

TEST_F(PaymentAdvance, AdvanceAloneIsKindFourAndNoMemberMakesNothing) {
  const std::int32_t berg = AddProducer(1002, "Berg", "Ola");
  TMedlemSearchLagForskudd form(nullptr, &payments_, &members_);
  // Without a chosen member nothing is stored and the amount stays typed.
  form.ESum->setText("300");
  form.BtnMakePayment->click();
  EXPECT_EQ(form.View->LineCount(), 0);
  EXPECT_EQ(form.ESum->GetStr(), "300");
  form.ChooseLine(0);
  ASSERT_EQ(form.ChosenMember(), berg);
  form.ESum->setText("300");
  form.BtnMakePayment->click();
  ASSERT_EQ(form.View->LineCount(), 1);
  const TPaymentRecord p = Stored<TPaymentRecord>(payments_, form.View->LineFp(0));
  EXPECT_EQ(p.PaymentType, PaymentKind::Advance);
  EXPECT_DOUBLE_EQ(p.Gjeld, 0);
  EXPECT_DOUBLE_EQ(payments_.GetAKontoBalance(berg, ""), 300);
  EXPECT_DOUBLE_EQ(payments_.GetGjeldBalance(berg, ""), 0);
  // A member without payments has no balances.
  EXPECT_DOUBLE_EQ(payments_.GetAKontoBalance(berg + 100, ""), 0);
}

// An advance is never made of letters as 0 kr: letters typed into the
// amount do not go in, and a pasted text that is no number is told about
// when the user leaves the amount for "Lag forskudd", with the focus back
// and no payment made.
TEST_F(PaymentAdvance, AnAmountThatIsNoNumberMakesNoPayment) {
  const std::int32_t aasen = AddProducer(1001, "Aasen", "Kari");
  TMedlemSearchLagForskudd form(nullptr, &payments_, &members_);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.EText->setFocus();
  QTest::keyClicks(form.EText, "Aasen");
  ASSERT_EQ(form.ChosenMember(), aasen);
  ASSERT_TRUE(form.ESum->hasFocus());
  QTest::keyClicks(form.ESum, "abc");
  EXPECT_EQ(form.ESum->GetStr(), "");
  testsupport::PasteOver(form.ESum, "abc");
  ASSERT_EQ(form.ESum->GetStr(), "abc");

  ui_.Messages.clear();
  QTest::mouseClick(form.BtnMakePayment, Qt::LeftButton);
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_NE(LastMessage().find("abc"), std::string::npos) << LastMessage();
  EXPECT_TRUE(form.ESum->hasFocus());
  EXPECT_EQ(form.ESum->GetStr(), "abc");
  EXPECT_EQ(form.View->LineCount(), 0);
  EXPECT_EQ(form.ChosenMember(), aasen);
  // Clicked again, the button is refused with the same message.
  form.BtnMakePayment->click();
  EXPECT_EQ(ui_.Messages.size(), 2u);
  EXPECT_EQ(form.View->LineCount(), 0);
  EXPECT_DOUBLE_EQ(payments_.GetAKontoBalance(aasen, ""), 0);

  form.ESum->selectAll();
  QTest::keyClicks(form.ESum, "500");
  QTest::mouseClick(form.BtnMakePayment, Qt::LeftButton);
  EXPECT_EQ(ui_.Messages.size(), 2u);
  ASSERT_EQ(form.View->LineCount(), 1);
  EXPECT_DOUBLE_EQ(payments_.GetAKontoBalance(aasen, ""), 500);
}

// The producer an advance is made for is the one line marked in the member
// list: after a save no line stays marked (the button then asks for a
// producer instead of doing nothing), a click on the same or another line
// chooses that producer, and marking several lines chooses none.
TEST_F(PaymentAdvance, TheChosenProducerIsTheMarkedLine) {
  const std::int32_t aasen = AddProducer(1001, "Aasen", "Kari");
  const std::int32_t berg = AddProducer(1002, "Berg", "Ola");
  TMedlemSearchLagForskudd form(nullptr, &payments_, &members_);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  auto payFor = [&](std::int32_t Fp, const char* Amount) {
    testsupport::ClickLine(*form.ViewMedlem, Fp);
    EXPECT_EQ(form.ChosenMember(), Fp);
    EXPECT_EQ(form.ViewMedlem->SelectedCount(), 1);
    EXPECT_FALSE(form.EMedlem->GetStr().empty());
    QTest::keyClicks(form.ESum, Amount);
    QTest::mouseClick(form.BtnMakePayment, Qt::LeftButton);
  };

  payFor(aasen, "500");
  ASSERT_EQ(form.View->LineCount(), 1);
  EXPECT_EQ(form.ChosenMember(), 0);
  EXPECT_EQ(form.ViewMedlem->SelectedCount(), 0) << "no line stays marked after the save";
  EXPECT_TRUE(form.EMedlem->GetStr().empty());

  // The button without a chosen producer says so and makes nothing.
  ui_.Messages.clear();
  QTest::keyClicks(form.ESum, "70");
  QTest::mouseClick(form.BtnMakePayment, Qt::LeftButton);
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_NE(LastMessage().find("Choose a producer"), std::string::npos) << LastMessage();
  EXPECT_EQ(form.View->LineCount(), 1);
  EXPECT_EQ(form.ESum->GetStr(), "70");
  form.ESum->clear();

  // The same producer again, then another one.
  payFor(aasen, "100");
  payFor(berg, "50");
  ASSERT_EQ(form.View->LineCount(), 3);
  EXPECT_EQ(Stored<TPaymentRecord>(payments_, form.View->LineFp(1)).MedlemFp, aasen);
  EXPECT_EQ(Stored<TPaymentRecord>(payments_, form.View->LineFp(0)).MedlemFp, berg);
  EXPECT_DOUBLE_EQ(payments_.GetAKontoBalance(aasen, ""), 600);
  EXPECT_DOUBLE_EQ(payments_.GetAKontoBalance(berg, ""), 50);

  // Two lines marked: nobody is chosen; one of them unmarked again: the
  // other is.
  testsupport::ClickLine(*form.ViewMedlem, aasen);
  testsupport::ClickLine(*form.ViewMedlem, berg, Qt::ControlModifier);
  EXPECT_EQ(form.ViewMedlem->SelectedCount(), 2);
  EXPECT_EQ(form.ChosenMember(), 0);
  EXPECT_TRUE(form.EMedlem->GetStr().empty());
  testsupport::ClickLine(*form.ViewMedlem, aasen, Qt::ControlModifier);
  EXPECT_EQ(form.ChosenMember(), berg);
  EXPECT_NE(form.EMedlem->GetStr().find("Berg"), std::string::npos) << form.EMedlem->GetStr();
}

TEST_F(PaymentAdvance, ZeroOpeningStatusIgnoresThePeriodFields) {
  const std::int32_t berg = AddProducer(1002, "Berg", "Ola");
  TPaymentRecord p;
  payments_.InitRecord(&p);
  FillAdvanceRecord(p, TodayDayNumber() - 400, "", berg, 1002, "Berg Ola", 250, 0, "");
  std::string line;
  ASSERT_TRUE(payments_.SaveRecord(&p, 1, line));
  TPaymentMakeOpeningStatus dialog(nullptr, &payments_);
  EXPECT_TRUE(dialog.DFra->isReadOnly());
  // A period that holds the advance, but zero balances asked for.
  dialog.DFra->SetDayNumber(TodayDayNumber() - 1000);
  dialog.DTil->SetDayNumber(TodayDayNumber());
  dialog.DOpeningStatus->SetDayNumber(TodayDayNumber() - 10);
  dialog.RZero->click();
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  dialog.BtnOK->click();
  EXPECT_EQ(shown.rfind("1 ", 0), 0u) << shown;  // one record made
  EXPECT_DOUBLE_EQ(payments_.GetAKontoBalance(berg, ""), 0);
}

}  // namespace
