// One member's settlement without a server: the reply reader takes only
// what arrived whole and says when the reply was incomplete, a fixed sum
// replaces the delivered value and the deductions, and the paid-out amount
// takes back advances before debt.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "settlement/run/Avrekning.h"
#include "settlement/tests/SettlementTestData.h"

namespace {

TAvreknParam AvreknTestParam(bool DeductDebt) {
  TAvreknParam p;
  std::memset(&p, 0, sizeof p);
  p.HovedGruppe.set("EPLE");
  p.PrisDeler[AvreknPrisDel::TrekkGjeld] = DeductDebt ? 1 : 0;
  std::strcpy(p.UnderGrupper, "\tA\tB\t");
  return p;
}

// A reply of a header announcing N and M, followed by Lines whole result
// lines, Extras whole extra lines and Tail further bytes.
std::vector<std::uint8_t> AvreknTestReply(std::int32_t N, std::int32_t M, int Lines, int Extras,
                                          std::size_t Tail = 0) {
  TAvreknHeader h;
  std::memset(&h, 0, sizeof h);
  h.AntLinjer = N;
  h.AntTrekk = M;
  h.KrLevert = 1000;
  h.MvaLevert = 150;
  h.KrTillegg = 20;
  h.KrTrekk = 70;
  h.MvaTrekk = 10;
  h.KrEmballasje = 5;
  h.MvaProsentLevert = 15;
  h.Klasser[1].SortertKg = 400;
  return settlementtest::ReplyBytes(
      h, Lines, [](int i, TAvreknLinje& l) { l.LeveringNr = 100 + i; }, Extras,
      [](int i, TAvreknTrekk& t) { t.TrekkId = 7 + i; }, Tail, 0);
}

TEST(AvrekningReply, TakesWholeLinesAndReportsIncompleteReplies) {
  {
    TAvrekning a(AvreknTestParam(false));
    const auto r = AvreknTestReply(0, 0, 0, 0);
    EXPECT_TRUE(a.ReadReply(r.data(), r.size()));
    EXPECT_EQ(a.AntLinjer(), 0);
    EXPECT_EQ(a.AntTrekk(), 0);
    EXPECT_DOUBLE_EQ(a.KrLevert(), 1000);
    EXPECT_DOUBLE_EQ(a.MvaProsentLevert, 15);
    EXPECT_DOUBLE_EQ(a.Klasser[1].SortertKg, 400);
    EXPECT_DOUBLE_EQ(a.Utbetalt(), 1000 + 150 + 20 - 70 - 10 + 5);
  }
  {
    // Announces three lines and one extra; the third line is cut.
    TAvrekning a(AvreknTestParam(false));
    const auto r = AvreknTestReply(3, 1, 2, 0, 100);
    EXPECT_FALSE(a.ReadReply(r.data(), r.size()));
    ASSERT_EQ(a.AntLinjer(), 2);
    EXPECT_EQ(a.AntTrekk(), 0);
    TAvreknLinje l;
    ASSERT_TRUE(a.GetLinje(1, l));
    EXPECT_EQ(l.LeveringNr, 101);
    EXPECT_FALSE(a.GetLinje(2, l));
  }
  {
    TAvrekning a(AvreknTestParam(false));
    const auto r = AvreknTestReply(1, 2, 1, 2);
    EXPECT_TRUE(a.ReadReply(r.data(), r.size()));
    TAvreknTrekk t;
    ASSERT_TRUE(a.GetTrekkLinje(1, t));
    EXPECT_EQ(t.TrekkId, 8);
  }
  {
    // Negative counts and a reply shorter than its header.
    TAvrekning a(AvreknTestParam(false));
    const auto r = AvreknTestReply(-1, 0, 0, 0);
    EXPECT_FALSE(a.ReadReply(r.data(), r.size()));
    EXPECT_EQ(a.AntLinjer(), 0);
    EXPECT_FALSE(a.ReadReply(r.data(), 100));
    EXPECT_DOUBLE_EQ(a.KrLevert(), 0);
    EXPECT_DOUBLE_EQ(a.Utbetalt(), 0);
  }
}

TEST(AvrekningReply, FixedSumReplacesDeliveredValueAndDeductions) {
  TAvrekning a(AvreknTestParam(true));
  a.AkontoSaldo = 100;
  EXPECT_TRUE(a.SetFastSum(800));
  const auto r = AvreknTestReply(0, 0, 0, 0);
  ASSERT_TRUE(a.ReadReply(r.data(), r.size()));
  EXPECT_DOUBLE_EQ(a.KrLevert(), 800);
  EXPECT_DOUBLE_EQ(a.MvaLevert(), 0);
  EXPECT_DOUBLE_EQ(a.KrTrekk(), 0);
  EXPECT_DOUBLE_EQ(a.MvaTrekk(), 0);
  EXPECT_DOUBLE_EQ(a.KrTillegg(), 20);
  EXPECT_DOUBLE_EQ(a.KrEmballasje(), 5);
  // A manual run deducts nothing.
  EXPECT_DOUBLE_EQ(a.AkontoTrukket(), 0);
  EXPECT_DOUBLE_EQ(a.Utbetalt(), 825);
}

TEST(AvrekningReply, PaidOutTakesBackAdvanceThenDebt) {
  struct Case {
    double Total, Advance, Debt;
    bool DeductDebt, ManualKg;
    double AdvanceTaken, DebtTaken, Paid;
  };
  const Case cases[] = {
      {1000, 300, 500, true, false, 300, 500, 200},
      {1000, 1200, 0, true, false, 1000, 0, 0},
      {-50, 100, 200, true, false, -50, 0, 0},
      {1000, 300, 500, false, false, 0, 0, 1000},
      {1000, 300, 500, true, true, 0, 0, 1000},
      {400, 0, 700, true, false, 0, 400, 0},
  };
  for (const Case& c : cases) {
    TAvrekning a(AvreknTestParam(c.DeductDebt));
    a.AkontoSaldo = c.Advance;
    a.GjeldSaldo = c.Debt;
    if (c.ManualKg) {
      a.SetKrPrKg(0.5);
      a.SetKgGrunnlag(1200);
    }
    a.KrLevertV = c.Total;
    a.CalcUtbetalt();
    SCOPED_TRACE(c.Total);
    EXPECT_DOUBLE_EQ(a.AkontoTrukket(), c.AdvanceTaken);
    EXPECT_DOUBLE_EQ(a.GjeldTrukket(), c.DebtTaken);
    EXPECT_DOUBLE_EQ(a.Utbetalt(), c.Paid);
  }
}

TEST(AvrekningReply, ManualFlagFollowsTheLastOverride) {
  TAvrekning a(AvreknTestParam(true));
  EXPECT_TRUE(a.SetKrPrKg(0.5));
  EXPECT_FALSE(a.SetKgGrunnlag(0));
  EXPECT_FALSE(a.Manuell);
  EXPECT_TRUE(a.SetKgGrunnlag(1200));
  EXPECT_TRUE(a.Manuell);
  EXPECT_EQ(a.UnderGrupperTekst, "\tA\tB\t");
}

}  // namespace
