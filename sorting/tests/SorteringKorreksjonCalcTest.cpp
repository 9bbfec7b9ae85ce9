// The arithmetic of the twelve correction kinds over small sortings: the
// corrected column, the overweight, the exits moved, merged or cleared, the
// refusals and the log lines; the column totals by class.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "sorting/correct/KorreksjonCalc.h"
#include "testsupport/TestSupport.h"

namespace {

using namespace korreksjon;

// Drives the correction arithmetic in memory, without a server. MakeState builds a sorting from a
// few exits, Marks or MarksOnChoose picks the rows, and Apply changes the state and returns
// whether it was applied, with a message or a log line. The checks read corrected kg through K and
// column sums through the totals functions. Rows count from 1 in the helpers but from 0 in the
// state's own arrays, so K(st, 3) and st.K[2] concern the same row.
struct TExitSpec {
  const char* Name;
  double Kg;
  int Klasse;
  std::int32_t Fp = 0;
};

// A state loaded from exits 1.. (the rest empty), all rows marked.
TState MakeState(const std::vector<TExitSpec>& Exits, double Innveid = 0, double Overvekt = 0,
                 const char* Main = "EPLE") {
  TState st;
  std::memset(&st.Work, 0, sizeof st.Work);
  st.Work.Header.RecNo = 1;
  st.Work.Hovedgruppe.set(Main);
  for (std::size_t i = 0; i < Exits.size(); ++i) {
    st.Work.Utgang[i].PrisGruppeNavn.set(Exits[i].Name);
    st.Work.Utgang[i].Kg = static_cast<float>(Exits[i].Kg);
    st.Work.Utgang[i].Klasse = static_cast<std::uint8_t>(Exits[i].Klasse);
    st.Work.Utgang[i].PrisGruppe = Exits[i].Fp;
  }
  st.Work.KgOvervekt = Overvekt;
  st.Innveid = Innveid;
  // Takes the rows from Work, so it must follow the exits; a test that changes the exits by hand
  // afterwards has to call it again.
  LoadRows(st, {});
  st.Marked.fill(true);
  return st;
}

// Rows1 counts from 1 and replaces the marks already set; a 0 would index outside the array.
void Marks(TState& St, std::vector<int> Rows1) {
  St.Marked.fill(false);
  for (int r : Rows1) St.Marked[static_cast<std::size_t>(r - 1)] = true;
}

double K(const TState& St, int Row1) { return EffectiveK(St, Row1 - 1); }

// Fixes the decimal sign to a point, as log lines such as 800.0 are compared as text.
class KorreksjonCalc : public ::testing::Test {
 protected:
  testsupport::FixedFormat format_{'.'};
};

// The factor is what the unmarked rows leave over, divided by the marked kg: (1000 - 300) / 500 =
// 1.4, so 300 becomes 420 and 200 becomes 280.
TEST_F(KorreksjonCalc, KgInAdjustmentScalesTheMarkedRowsToTheWeighedKg) {
  // 500 kg marked, 300 kg unmarked, 1000 kg weighed in: the marked rows x 1.4.
  TState st = MakeState({{"KL1 A", 300, 1}, {"KL1 B", 200, 2}, {"Utkast", 300, 13}}, 1000);
  Marks(st, {1, 2});
  TParams p;
  TResult r = Apply(st, TKind::JusterSortert, p, {});
  ASSERT_TRUE(r.Applied) << r.Message;
  EXPECT_NEAR(K(st, 1), 420, 1e-6);
  EXPECT_NEAR(K(st, 2), 280, 1e-6);
  EXPECT_NEAR(K(st, 3), 300, 1e-6);
  EXPECT_NEAR(CorrectedTotals(st).Total, 1000, 1e-6);
  EXPECT_EQ(r.Log, "Juster ihht kg inn fra 800.0 til 1000.0");

  // With the overweight at the same time (8 %): the class-1 rows give up the
  // overweight, which becomes the corrected overweight; the total stays.
  TState ov = MakeState({{"KL1 A", 300, 1}, {"KL1 B", 200, 2}, {"Utkast", 300, 13}}, 1000);
  Marks(ov, {1, 2});
  p.SamtidigOvervekt = true;
  p.ProsentKgInn = 8;
  r = Apply(ov, TKind::JusterSortert, p, {});
  ASSERT_TRUE(r.Applied);
  // The percentage is reckoned on the net kg: of the 700 kg for the marked rows 51.85 is
  // overweight, which is 8 percent of the 648.15 left.
  const double o = 700.0 * 8 / 108;
  EXPECT_NEAR(*ov.OvervektK, o, 1e-6);
  EXPECT_NEAR(K(ov, 1) + K(ov, 2), 700 - o, 1e-6);
  EXPECT_NEAR(CorrectedTotals(ov).Total, 1000, 1e-6);
  EXPECT_DOUBLE_EQ(ov.Work.OvervektProsent, 8);

  // Nothing with kg marked: refused, nothing changes.
  TState none = MakeState({{"A", 0, 1}, {"B", 300, 13}}, 1000);
  // The marked row holds 0 kg, which gives no factor to scale by; the 300 kg in row 2 do not count
  // since it is not marked.
  Marks(none, {1});
  r = Apply(none, TKind::JusterSortert, {}, {});
  EXPECT_FALSE(r.Applied);
  EXPECT_NE(r.Message.find("Ingen prisgrupper med kg er merket"), std::string::npos);
  EXPECT_FALSE(none.K[1].has_value());
}

// 80 is 1080 * 8 / 108, which is 8 percent of the remaining 1000. Each row gives up its share: 720
// loses 53.33 and 360 loses 26.67.
TEST_F(KorreksjonCalc, OverweightCorrectionTakesThePercentageOffClassOneAndTwo) {
  // p = 8 on 1080 kg class 1/2 with no sorted overweight: 80 kg.
  TState st = MakeState({{"KL1", 720, 1}, {"KL2", 360, 4}, {"Utkast", 100, 13}});
  MarksOnChoose(st, TKind::KorrigerOvervekt);
  // Choosing this kind marks rows 1 to 22 by position, not by class. The Utkast row is thus marked
  // too, yet keeps its 100 kg.
  for (int i = 0; i < Rows; ++i) EXPECT_EQ(st.Marked[static_cast<std::size_t>(i)], i < 22) << i;
  TParams p;
  p.ProsentOvervekt = 8;
  TResult r = Apply(st, TKind::KorrigerOvervekt, p, {});
  ASSERT_TRUE(r.Applied);
  EXPECT_NEAR(*st.OvervektK, 80, 1e-9);
  EXPECT_NEAR(K(st, 1), 720 - 720 * 80.0 / 1080, 1e-9);
  EXPECT_NEAR(K(st, 2), 360 - 360 * 80.0 / 1080, 1e-9);
  EXPECT_NEAR(K(st, 3), 100, 1e-9);
  EXPECT_NEAR(CorrectedTotals(st).Total, 1180, 1e-9);
  EXPECT_EQ(r.Log, "Juster kg overvekt fra 0.0 til 80.0");
  // No class 1/2 kg marked.
  TState d = MakeState({{"Utkast", 100, 13}});
  EXPECT_FALSE(Apply(d, TKind::KorrigerOvervekt, p, {}).Applied);
}

TEST_F(KorreksjonCalc, ClassOneOutOfDisposedAndDisposedOffClassOne) {
  struct Case {
    TKind Kind;
    std::vector<int> Marked;
    // When set, class 1 and 2 also take up the 100 kg: 500 kg times 1.2 gives 480 and 120, and the
    // rows still add up to 700. Otherwise they add up to 600.
    bool Raise;
    std::map<int, double> Expect;  // row -> K
    std::string Log;
  };
  const Case cases[] = {
      // 100 kg (row 2) taken from the disposed row; class 1/2 raised by 20 %.
      {TKind::FjernKl1FraUtkast, {2}, true, {{1, 480}, {2, 120}, {3, 100}}, "FjernKl1FraUtkast 100"},
      // The same without raising class 1.
      {TKind::FjernKl1FraUtkast, {2}, false, {{1, 400}, {2, 100}, {3, 100}}, "FjernKl1FraUtkast 100"},
  };
  for (const Case& c : cases) {
    TState st = MakeState({{"KL1", 400, 1}, {"KL2", 100, 4}, {"Utkast", 200, 13}});
    Marks(st, c.Marked);
    TParams p;
    p.JusterOppKl1 = c.Raise;
    TResult r = Apply(st, c.Kind, p, {});
    ASSERT_TRUE(r.Applied) << r.Message;
    for (auto [row, kg] : c.Expect) EXPECT_NEAR(K(st, row), kg, 1e-9) << row;
    EXPECT_EQ(r.Log, c.Log);
  }
  // Too little disposed: 100 kg marked, 60 kg disposed.
  TState few = MakeState({{"KL1", 100, 1}, {"Utkast", 60, 13}});
  // More is marked (100 kg) than the disposed row can give (60 kg), so the refusal sets
  // ResetToStart as well as a message.
  Marks(few, {1});
  TResult r = Apply(few, TKind::FjernKl1FraUtkast, {}, {});
  EXPECT_FALSE(r.Applied);
  EXPECT_TRUE(r.ResetToStart);
  EXPECT_EQ(r.Message, "Ikkje nok utkast til å trekke i fra 100 kg");
  // No class 1/2 kg at all.
  TState zero = MakeState({{"Utkast", 60, 13}, {"Press", 10, 9}});
  Marks(zero, {2});
  r = Apply(zero, TKind::FjernKl1FraUtkast, {}, {});
  EXPECT_NE(r.Message.find("Kg Std1 og Std2 = 0"), std::string::npos);

  // Disposed marked at row 20 lowers class 1 and 2; the total falls by it.
  TState man = MakeState({{"KL1", 400, 1}, {"KL2", 100, 4}});
  // Index 19 is row 20, the first row this kind marks. MakeState fills from row 1 without gaps, so
  // the exit is set here.
  man.Work.Utgang[19].PrisGruppeNavn.set("Manuelt");
  man.Work.Utgang[19].Kg = 50;
  man.Work.Utgang[19].Klasse = 13;
  LoadRows(man, {});
  man.Marked.fill(true);
  MarksOnChoose(man, TKind::FjernUtkastFraKl1);
  for (int i = 0; i < 19; ++i) EXPECT_FALSE(man.Marked[static_cast<std::size_t>(i)]);
  EXPECT_TRUE(man.Marked[19]);
  EXPECT_TRUE(man.Marked[20]);
  r = Apply(man, TKind::FjernUtkastFraKl1, {}, {});
  ASSERT_TRUE(r.Applied);
  // 50 disposed kg against 500 is a tenth: 400 falls to 360 and 100 to 90. With the 50 kept in row
  // 20 the total is 500, down from 550.
  EXPECT_NEAR(K(man, 1), 360, 1e-9);
  EXPECT_NEAR(K(man, 2), 90, 1e-9);
  EXPECT_NEAR(K(man, 20), 50, 1e-9);
  EXPECT_NEAR(CorrectedTotals(man).Total, 500, 1e-9);
  EXPECT_EQ(r.Log, "FjernUtkastFraKl1og2, justert50 til 500");
}

// Class 1 and disposed kg are scaled alike, times 0.9. The sum 1110.6 is logged as whole kg, 1
// 111, with a space between the thousands.
TEST_F(KorreksjonCalc, PercentageAdjustmentAndItsRefusal) {
  TState st = MakeState({{"A", 1000, 1}, {"B", 234, 13}});
  MarksOnChoose(st, TKind::JusterKrProsentvis);
  TParams p;
  p.ProsentJuster = -10;
  TResult r = Apply(st, TKind::JusterKrProsentvis, p, {});
  ASSERT_TRUE(r.Applied);
  EXPECT_NEAR(K(st, 1), 900, 1e-6);
  EXPECT_NEAR(K(st, 2), 210.6, 1e-4);
  EXPECT_EQ(r.Log, "Juster valgte kg prosentvis med -10.0 prosent fra 1 234 til 1 111 kg");
  p.ProsentJuster = 0;
  TState zero = MakeState({{"A", 1000, 1}});
  r = Apply(zero, TKind::JusterKrProsentvis, p, {});
  EXPECT_FALSE(r.Applied);
  EXPECT_EQ(r.Message, "Prosentsats = 0");
}

TEST_F(KorreksjonCalc, CombiningByHandByPriceGroupAndByNearlyEqualNames) {
  // By hand: the first marked row takes the marked kg; the others are cleared.
  TState hand = MakeState({{"A", 100, 1, 5}, {"B", 30, 1, 6}, {"C", 50, 1, 7}});
  Marks(hand, {1, 3});
  TResult r = Apply(hand, TKind::ManuellKombinerGrupper, {}, {});
  ASSERT_TRUE(r.Applied);
  EXPECT_NEAR(K(hand, 1), 150, 1e-9);
  EXPECT_NEAR(K(hand, 2), 30, 1e-9);
  EXPECT_NEAR(K(hand, 3), 0, 1e-9);
  EXPECT_EQ(hand.Work.Utgang[2].PrisGruppe, 0);
  EXPECT_EQ(r.Log, "Kombiner grupper");

  // Equal price groups: rows 3 and 4 share row 1's group; the group's name
  // is read again for row 1. Rows without a group are not one group.
  TPriceGroupLookups look;
  look.ByFp = [](std::int32_t Fp) -> std::optional<TPriceGroup> {
    if (Fp == 7) return TPriceGroup{7, "70-75 KL1", 1};
    return std::nullopt;
  };
  TState like = MakeState({{"70-75", 100, 1, 7}, {"B", 30, 1, 8}, {"70-75 x", 50, 1, 7},
                           {"70-75 y", 20, 1, 7}, {"", 5, 0, 0}, {"", 6, 0, 0}});
  r = Apply(like, TKind::AutoLikeGrupper, {}, look);
  ASSERT_TRUE(r.Applied);
  EXPECT_NEAR(K(like, 1), 170, 1e-9);
  EXPECT_EQ(like.Work.Utgang[0].PrisGruppeNavn.get(), "70-75 KL1");
  EXPECT_NEAR(K(like, 2), 30, 1e-9);
  EXPECT_TRUE(like.Grey[2]);
  EXPECT_TRUE(like.Grey[3]);
  // A row merged away has no corrected value of its own, yet EffectiveK gives 0 for it; its sorted
  // 50 kg would otherwise be counted twice.
  EXPECT_FALSE(like.K[2].has_value());
  EXPECT_NEAR(K(like, 3), 0, 1e-9);
  EXPECT_EQ(like.Work.Utgang[2].PrisGruppe, 0);
  EXPECT_NEAR(K(like, 5), 5, 1e-9);
  EXPECT_NEAR(K(like, 6), 6, 1e-9);
  EXPECT_NEAR(CorrectedTotals(like).Total, 211, 1e-9);

  // Nearly equal with N = 2: "70-75 A" and "70 75 B" join, names beginning
  // with a letter never take others in.
  TParams p;
  // Rows 1 and 3 share their first two characters, 70, and make 10 + 20 = 30 kg, while 71 differs
  // in the second and stays at 4.
  p.LikeTegn = 2;
  TState near = MakeState({{"70-75 A", 10, 1}, {"APPLE1", 1, 1}, {"70 75 B", 20, 1}, {"APPLE2", 2, 1},
                           {"71", 4, 1}});
  r = Apply(near, TKind::AutoNestenLikeGrupper, p, {});
  ASSERT_TRUE(r.Applied);
  EXPECT_NEAR(K(near, 1), 30, 1e-9);
  EXPECT_EQ(near.Work.Utgang[0].PrisGruppeNavn.get(), "70-75 A");
  EXPECT_NEAR(K(near, 2), 1, 1e-9);
  EXPECT_TRUE(near.Grey[2]);
  EXPECT_NEAR(K(near, 4), 2, 1e-9);
  EXPECT_NEAR(K(near, 5), 4, 1e-9);
  EXPECT_EQ(r.Log, "Kombiner nesten like grupper");
  // N = 0: every later marked, non-blank row joins the first one that
  // begins with a digit.
  p.LikeTegn = 0;
  // 5X is the first name beginning with a digit and takes 20 from ZZZ and 3 from 9, making 33. ABC
  // above it keeps its 1 kg.
  TState all = MakeState({{"ABC", 1, 1}, {"5X", 10, 1}, {"ZZZ", 20, 1}, {"", 7, 0}, {"9", 3, 1}});
  r = Apply(all, TKind::AutoNestenLikeGrupper, p, {});
  EXPECT_NEAR(K(all, 1), 1, 1e-9);
  EXPECT_NEAR(K(all, 2), 33, 1e-9);
  EXPECT_TRUE(all.Grey[2]);
  EXPECT_FALSE(all.Grey[3]);
  EXPECT_TRUE(all.Grey[4]);
}

TEST_F(KorreksjonCalc, MovingUpAndSortingAlphabetically) {
  // Whole exits move with their class, group and kg, and keep their order; the row B left is
  // emptied.
  TState up = MakeState({{"", 0, 0}, {"A", 10, 1, 3}, {"", 0, 0}, {"B", 20, 4, 4}});
  TResult r = Apply(up, TKind::FlyttOpp, {}, {});
  ASSERT_TRUE(r.Applied);
  EXPECT_EQ(up.Work.Utgang[0].PrisGruppeNavn.get(), "A");
  EXPECT_EQ(up.Work.Utgang[1].PrisGruppeNavn.get(), "B");
  EXPECT_EQ(up.Work.Utgang[1].Klasse, 4);
  EXPECT_EQ(up.Work.Utgang[3].PrisGruppe, 0);
  EXPECT_NEAR(K(up, 1), 10, 1e-6);
  EXPECT_NEAR(K(up, 2), 20, 1e-6);
  EXPECT_NEAR(up.S[3], 0, 1e-9);
  EXPECT_EQ(r.Log, "Flytta opp over tomme");

  TState alfa = MakeState({{"C", 1, 1}, {"A", 2, 4}, {"X", 9, 1}, {"B", 3, 13}});
  // Sorting uses the marked places alone: A, B and C go into rows 1, 2 and 4, and X keeps row 3.
  // Class and kg follow the name.
  Marks(alfa, {1, 2, 4});
  r = Apply(alfa, TKind::SortAlfa, {}, {});
  ASSERT_TRUE(r.Applied);
  EXPECT_EQ(alfa.Work.Utgang[0].PrisGruppeNavn.get(), "A");
  EXPECT_EQ(alfa.Work.Utgang[1].PrisGruppeNavn.get(), "B");
  EXPECT_EQ(alfa.Work.Utgang[1].Klasse, 13);
  EXPECT_EQ(alfa.Work.Utgang[2].PrisGruppeNavn.get(), "X");
  EXPECT_EQ(alfa.Work.Utgang[3].PrisGruppeNavn.get(), "C");
  EXPECT_NEAR(alfa.S[0], 2, 1e-6);
  EXPECT_NEAR(K(alfa, 4), 1, 1e-6);
  EXPECT_EQ(r.Log, "Sortert Alfabetisk");
}

TEST_F(KorreksjonCalc, DeletingEmptyPriceGroupsAndSwappingGroups) {
  // The name matches whatever its letter case or trailing blank. Row 1 goes because 0.05 kg counts
  // as empty, while row 2 stays for its 5 kg.
  TState del = MakeState({{"TOM ", 0.05, 3, 5}, {"TOM", 5, 3, 5}, {"tom", 0, 2, 6}});
  Marks(del, {1, 2});
  TParams p;
  p.Navn = "tom";
  TResult r = Apply(del, TKind::DeletePrisgruppe, p, {});
  ASSERT_TRUE(r.Applied);
  EXPECT_EQ(del.Work.Utgang[0].PrisGruppe, 0);
  EXPECT_EQ(del.Work.Utgang[0].PrisGruppeNavn.get(), "");
  EXPECT_EQ(del.Work.Utgang[0].Klasse, 3);  // the class byte stays
  EXPECT_EQ(del.Work.Utgang[1].PrisGruppe, 5);  // has kg
  EXPECT_EQ(del.Work.Utgang[2].PrisGruppe, 6);  // not marked
  EXPECT_EQ(r.Log, "Sletta tom");

  // The first two tries are refused, for the missing old name and then the missing new group. The
  // third changes row 1 alone, as marked row 2 has another name.
  TState sw = MakeState({{"a ", 10, 1, 5}, {"B", 5, 1, 6}, {"A", 1, 1, 5}});
  Marks(sw, {1, 2});
  TParams q;
  r = Apply(sw, TKind::ReplacePrisGruppe, q, {});
  EXPECT_FALSE(r.Applied);
  EXPECT_NE(r.Message.find("Gammel prisgruppe er ikke valgt"), std::string::npos);
  q.Skift = "A";
  r = Apply(sw, TKind::ReplacePrisGruppe, q, {});
  EXPECT_NE(r.Message.find("Prisgruppe er ikke valgt"), std::string::npos);
  q.Med = TPriceGroup{9, "NY GRUPPE MED LANGT NAVN", 4};
  r = Apply(sw, TKind::ReplacePrisGruppe, q, {});
  ASSERT_TRUE(r.Applied);
  EXPECT_EQ(sw.Work.Utgang[0].PrisGruppe, 9);
  EXPECT_EQ(sw.Work.Utgang[0].PrisGruppeNavn.get(), "NY GRUPPE MED L");
  EXPECT_EQ(sw.Work.Utgang[0].Klasse, 4);
  EXPECT_EQ(sw.Work.Utgang[2].PrisGruppe, 5);  // not marked
  // Class 4 counts as Std2, so the 10 kg of row 1 have moved there from Std1.
  EXPECT_NEAR(CorrectedTotals(sw).Std2, 10, 1e-6);
  EXPECT_EQ(r.Log.rfind("Bytta ", 0), 0u);
}

TEST_F(KorreksjonCalc, ColumnTotalsByClassAndTheMissingDisposedGroup) {
  TState st = MakeState({{"K1", 100, 1}, {"K2", 50, 8}, {"P", 30, 9}, {"Nil", 20, 0}}, 0, 10);
  const TTotals s = SortedTotals(st);
  EXPECT_DOUBLE_EQ(s.Std1, 100);
  EXPECT_DOUBLE_EQ(s.Std2, 50);
  EXPECT_DOUBLE_EQ(s.Utkast, 30);  // class 0 goes nowhere in the sorted column
  // 100 + 50 + 30 + 20 + 10: the total holds the overweight and also the 20 kg of class 0, which
  // none of the three class sums has.
  EXPECT_DOUBLE_EQ(s.Total, 210);
  const TTotals k = CorrectedTotals(st);
  EXPECT_DOUBLE_EQ(k.Utkast, 50);  // ... and to disposed in the corrected one
  EXPECT_DOUBLE_EQ(k.Total, 210);
  EXPECT_DOUBLE_EQ(st.Work.KgSortert, 200);

  TPriceGroupLookups look;
  look.ByName = [](const std::string& Main, const std::string& Name) -> std::optional<TPriceGroup> {
    if (Main == "PLOMMER" && Name == "Utkast") return TPriceGroup{55, "Utkast", 13};
    if (Main == "PLOMMER" && Name == "PLOMMER FABRIKK") return TPriceGroup{56, "PLOMMER FABRIKK", 9};
    return std::nullopt;
  };
  // MakeState loads without lookups, so the groups are still missing until the second LoadRows.
  // Row 2 is found by its name, while nameless row 3 with 4 kg gets the main group's FABRIKK
  // group.
  TState pl = MakeState({{"K1", 1, 1}, {"Utkast", 3, 0}, {"", 4, 0}}, 0, 0, "PLOMMER");
  LoadRows(pl, look);
  EXPECT_EQ(pl.Work.Utgang[1].PrisGruppe, 55);
  EXPECT_EQ(pl.Work.Utgang[1].Klasse, 13);
  EXPECT_EQ(pl.Work.Utgang[2].PrisGruppe, 56);
  EXPECT_NE(pl.Status.find("Utkast gruppe i pos 2 manglet fp"), std::string::npos);
  EXPECT_NE(pl.Status.find("PLOMMER FABRIKK gruppe i pos 3 manglet fp"), std::string::npos);
}

}  // namespace
