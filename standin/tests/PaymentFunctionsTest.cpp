// Growers' payments on a real StandInServer: a member's balances (function
// 2003) over advances, debts, set-offs and a cancelled payment, new opening
// statuses (2006) restarting them, the first settlement number of a year
// (2002), the payments list the bank list reads and the sums per member,
// and a member's login kept from other members' payments.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/settlement/PaymentRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"
#include "testsupport/ListCells.h"

namespace {

using TQuery = TStandInTestClient::TQuery;

class PaymentFunctions : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    if (HasFatalFailure()) return;
    payments_ = admin_->TableNo("Payment");
    ASSERT_GT(payments_, 0);
  }

  static TPaymentRecord Payment(std::int32_t Member, std::int32_t Kind, std::int32_t Day,
                                const char* Group) {
    TPaymentRecord p;
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    p.Header.Flags = 1;
    p.MedlemFp = Member;
    p.PaymentType = Kind;
    p.Dato = Day;
    p.HovedGruppe.set(Group);
    return p;
  }
  std::int32_t Store(const TPaymentRecord& p) {
    std::string rec = Bytes(p);
    EXPECT_TRUE(admin_->Write(payments_, rec, 1));
    return HeaderOf(rec).RecNo;
  }

  struct TBal {
    std::int32_t Paid, Used, Debt;
    double DebtUsed;
  };
  TBal Balances(TStandInTestClient& c, std::int32_t Member, const std::string& Group) {
    TQuery q;
    q.I1 = Member;
    q.S1 = Group;
    EXPECT_EQ(Ask(c, payments_, PaymentFn::MemberBalances, q), 1) << q.S1;
    double used = -1;
    EXPECT_TRUE(ParseFloatText(q.S1, used)) << q.S1;
    return {q.I1, q.I2, q.I3, used};
  }

  // Advances, a debt, a settlement's set-offs and a cancelled settlement of
  // member A; an advance of member B.
  void StoreHistory() {
    TPaymentRecord a = Payment(memberA_, PaymentKind::Advance, 46000, "EPLE");
    a.AKontoUtBetalt = 500;
    Store(a);
    TPaymentRecord d = Payment(memberA_, PaymentKind::Debt, 46001, "");
    d.Gjeld = 200;
    d.AKontoUtBetalt = 0;
    Store(d);
    // A debt stored together with an advance: both count.
    TPaymentRecord both = Payment(memberB_, PaymentKind::Debt, 46004, "PERE");
    both.AKontoUtBetalt = 40;
    both.Gjeld = 60;
    Store(both);
    TPaymentRecord p = Payment(memberA_, PaymentKind::Advance, 46002, "PERE");
    p.AKontoUtBetalt = 300;
    Store(p);
    TPaymentRecord s = Payment(memberA_, PaymentKind::Settlement, 46010, "EPLE");
    s.AkontoBrukt = 150;
    s.GjeldBrukt = 50.5;
    s.SumUtbetalt = 1000;
    Store(s);
    TPaymentRecord x = Payment(memberA_, PaymentKind::Settlement, 46011, "EPLE");
    x.AkontoBrukt = 999;
    x.GjeldBrukt = 999;
    x.AKontoUtBetalt = 999;
    x.Kansellert = 1;
    Store(x);
    TPaymentRecord b = Payment(memberB_, PaymentKind::AKonto, 46003, "EPLE");
    b.AKontoUtBetalt = 1000;
    Store(b);
  }

  std::int32_t payments_ = 0;
};

TEST_F(PaymentFunctions, BalancesCountAdvancesDebtsAndSetOffsPerMainGroup) {
  StoreHistory();
  struct {
    const char* What;
    std::int32_t Member;
    const char* Group;
    TBal Expected;
  } cases[] = {
      {"apples: its advance, the shared debt, the settlement's set-offs", memberA_, "EPLE",
       {5000, 1500, 2000, 50.5}},
      {"group compared without case and blanks", memberA_, " eple ", {5000, 1500, 2000, 50.5}},
      {"pears: its advance and the shared debt only", memberA_, "PERE", {3000, 0, 2000, 0}},
      {"every group", memberA_, "", {8000, 1500, 2000, 50.5}},
      {"an a-konto settlement counts as advance", memberB_, "EPLE", {10000, 0, 0, 0}},
      {"a debt stored with an advance counts both", memberB_, "PERE", {400, 0, 600, 0}},
      {"a member without payments", 99999, "EPLE", {0, 0, 0, 0}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.What);
    const TBal b = Balances(*admin_, k.Member, k.Group);
    EXPECT_EQ(b.Paid, k.Expected.Paid);
    EXPECT_EQ(b.Used, k.Expected.Used);
    EXPECT_EQ(b.Debt, k.Expected.Debt);
    EXPECT_DOUBLE_EQ(b.DebtUsed, k.Expected.DebtUsed);
  }
}

TEST_F(PaymentFunctions, OpeningStatusesCarryThePeriodsBalancesOrRestartAtZero) {
  StoreHistory();
  // From the period's payments: member A keeps 650 of advance and 149.50
  // of debt, member B 1040 of advance and 60 of debt.
  TQuery q;
  q.I1 = 46020;  // to
  q.I2 = 45990;  // from
  q.I3 = 46100;  // date of the new statuses
  ASSERT_EQ(Ask(*admin_, payments_, PaymentFn::MakeOpeningStatus, q), 1) << q.S1;
  EXPECT_EQ(q.I3, 2);
  TBal a = Balances(*admin_, memberA_, "");
  EXPECT_EQ(a.Paid, 6500);
  EXPECT_EQ(a.Used, 0);
  EXPECT_EQ(a.Debt, 1495);
  EXPECT_DOUBLE_EQ(a.DebtUsed, 0);
  // A later advance counts on top of the status.
  TPaymentRecord later = Payment(memberA_, PaymentKind::Advance, 46150, "EPLE");
  later.AKontoUtBetalt = 100;
  Store(later);
  EXPECT_EQ(Balances(*admin_, memberA_, "EPLE").Paid, 7500);

  // From and to 0: zero balances for every member with payments.
  q = TQuery{};
  q.I3 = 46200;
  ASSERT_EQ(Ask(*admin_, payments_, PaymentFn::MakeOpeningStatus, q), 1) << q.S1;
  EXPECT_EQ(q.I3, 2);
  for (std::int32_t m : {memberA_, memberB_}) {
    const TBal b = Balances(*admin_, m, "EPLE");
    EXPECT_EQ(b.Paid, 0);
    EXPECT_EQ(b.Debt, 0);
  }
}

TEST_F(PaymentFunctions, FirstSettlementNumberIsOneAboveTheYearsHighest) {
  TPaymentRecord p = Payment(memberA_, PaymentKind::Settlement, EncodeDayNumber(5, 3, 2026), "");
  p.AvrekNr = 7;
  Store(p);
  p.Dato = EncodeDayNumber(20, 9, 2025);
  p.AvrekNr = 12;
  Store(p);
  struct {
    std::int32_t Year, Expected;
  } cases[] = {{2026, 8}, {2025, 13}, {2027, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Year);
    TQuery q;
    q.I1 = k.Year;
    ASSERT_EQ(Ask(*admin_, payments_, PaymentFn::FirstSettlementNo, q), 1);
    EXPECT_EQ(q.I1, k.Expected);
  }
}

TEST_F(PaymentFunctions, PaymentsListCarriesTheBankListsColumnsAndFilters) {
  StoreHistory();
  TPaymentRecord s = Payment(memberB_, PaymentKind::Settlement, 46030, "EPLE");
  s.AvrekNr = 42;
  s.MedlemNr = 1002;
  s.Sortert = 1000;
  s.Trekk = 100;
  s.SumUtbetalt = 900;
  s.BankListPrinted = 1;
  const std::int32_t fp = Store(s);
  // Kind 1, apples, from day 46020 to 46040.
  TListReply list = List(*admin_, payments_, PaymentView::Payments, 0, "1|EPLE", 46040, 46020);
  ASSERT_EQ(list.Lines.size(), 1u);
  EXPECT_EQ(list.Lines[0].Fp, fp);
  const std::vector<std::string> c = testsupport::ListCells(list.Lines[0].Text);
  ASSERT_GE(c.size(), 20u);
  EXPECT_EQ(c[1], DateText(true, true, 46030));
  EXPECT_EQ(c[2], "1002");
  // The kind in the session's language: the bank list takes "Avrekn" or "Payment".
  EXPECT_TRUE(c[4].find("Avrekn") != std::string::npos || c[4].find("Payment") != std::string::npos)
      << c[4];
  EXPECT_EQ(c[5], "00042");
  double sum = 0, pay = 0;
  ASSERT_TRUE(ParseFloatText(c[15], sum));
  ASSERT_TRUE(ParseFloatText(c[18], pay));
  EXPECT_DOUBLE_EQ(sum, 900);
  EXPECT_DOUBLE_EQ(pay, 900);
  EXPECT_FALSE(TrimText(c[19]).empty());
  // Every kind of member A (the cancelled one too), and the sums per member
  // keyed by the member's record number.
  EXPECT_EQ(List(*admin_, payments_, PaymentView::Payments, 0, "|", 0, 0, memberA_).Lines.size(),
            5u);
  std::vector<std::int32_t> members;
  for (const auto& l : List(*admin_, payments_, PaymentView::SumsPerMember, 0, "EPLE", 46020).Lines)
    members.push_back(l.Fp);
  EXPECT_EQ(members, (std::vector<std::int32_t>{memberA_, memberB_}));
}

// The kind letter of the header's column whose title holds Title ('I' a
// number the list's sum line adds up, 'J' a number it leaves); 0 when none.
char ColumnKind(const std::string& Header, const std::string& Title) {
  std::string rest = Header;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    const std::string column = rest.substr(0, end);
    if (column.find(Title) != std::string::npos) return column[0];
    if (end == std::string::npos) break;
    rest = rest.substr(end + 2);
  }
  return 0;
}

TEST_F(PaymentFunctions, ACancelledPaymentCarriesTheBankListsMarkAndStaysListed) {
  StoreHistory();
  // Member A's settlement of day 46011 was cancelled; the one of 46010 was not.
  const TListReply list = List(*admin_, payments_, PaymentView::Payments, 0, "1|EPLE", 46011, 46010);
  ASSERT_EQ(list.Lines.size(), 2u);
  const std::vector<std::string> cancelled = testsupport::ListCells(list.Lines[0].Text);
  const std::vector<std::string> paid = testsupport::ListCells(list.Lines[1].Text);
  ASSERT_GE(cancelled.size(), 22u);
  ASSERT_GE(paid.size(), 22u);
  EXPECT_EQ(cancelled[1], DateText(true, true, 46011));
  EXPECT_EQ(cancelled[19], "-");  // no bank list pays it
  EXPECT_EQ(cancelled[21], "X");
  EXPECT_EQ(paid[19], "");
  EXPECT_EQ(paid[21], "");
}

TEST_F(PaymentFunctions, ListsAddUpAmountsAndNeverMemberNumbers) {
  StoreHistory();
  const struct {
    std::int16_t Type;
    const char* Filter;
    std::vector<std::string> Amounts;
  } cases[] = {
      {PaymentView::Payments, "|", {"Sum", "¦Utbetales¦", "¦Sortert¦", "¦Gjeld brukt¦"}},
      {PaymentView::SumsPerMember, "", {"¦Avregnet¦", "¦Rest gjeld¦"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Type);
    const TListReply list = List(*admin_, payments_, k.Type, 0, k.Filter);
    EXPECT_EQ(ColumnKind(list.Header, "¦Medl.Nr¦"), 'J') << list.Header;
    for (const std::string& title : k.Amounts) EXPECT_EQ(ColumnKind(list.Header, title), 'I') << title;
  }
}

TEST_F(PaymentFunctions, MemberLoginIsRefusedOtherMembersPayments) {
  StoreHistory();
  TPaymentRecord other = Payment(memberB_, PaymentKind::Advance, 46005, "EPLE");
  other.AKontoUtBetalt = 77;
  const std::int32_t otherFp = Store(other);
  auto member = Login("member");
  std::string rec;
  EXPECT_FALSE(member->Read(payments_, otherFp, 0, rec, sizeof(TPaymentRecord)));
  // No list shows another member's payment.
  for (std::int16_t type : {std::int16_t(1), PaymentView::Payments, PaymentView::SumsPerMember}) {
    SCOPED_TRACE(type);
    for (std::int32_t fp : ListFps(*member, payments_, type, 0, "|")) {
      std::string bytes;
      ASSERT_TRUE(admin_->Read(payments_, fp, 0, bytes, sizeof(TPaymentRecord)));
      EXPECT_EQ(As<TPaymentRecord>(bytes).MedlemFp, memberA_);
    }
  }
  // The balances of another member are not told.
  TQuery q;
  q.I1 = memberB_;
  q.S1 = "EPLE";
  Ask(*member, payments_, PaymentFn::MemberBalances, q);
  EXPECT_EQ(q.I1, 0);
  // A member writes no payments, not even its own.
  TPaymentRecord own = Payment(memberA_, PaymentKind::Advance, 46006, "EPLE");
  own.AKontoUtBetalt = 1e6;
  std::string sent = Bytes(own);
  EXPECT_FALSE(member->Write(payments_, sent, 1));
  EXPECT_EQ(Balances(*admin_, memberA_, "EPLE").Paid, 5000);
}

}  // namespace
