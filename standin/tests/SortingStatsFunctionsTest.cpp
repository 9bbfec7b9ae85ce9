// The quality tests' and the sorting statistics' lists on a real
// StandInServer: the statistics views summed from a small fixture of
// sortings and deliveries (a table of cases), the test overview and
// statistics columns, the categories of a test type, the titles used
// before, and a member's own login limited to its own tests and figures.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "records/sorting/ProveRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"
#include "testsupport/ListCells.h"

namespace {

using TQuery = TStandInTestClient::TQuery;

constexpr std::int32_t kDay = 46010;

double StatNum(const std::string& Cell) {
  double v = 0;
  EXPECT_TRUE(ParseFloatText(TrimText(Cell), v)) << "'" << Cell << "'";
  return v;
}

class SortingStatsFunctions : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    if (HasFatalFailure()) return;
    sortings_ = admin_->TableNo("Sortering");
    tests_ = admin_->TableNo("Prove");
    items_ = admin_->TableNo("ProveItem");
    ASSERT_GT(sortings_, 0);
    ASSERT_GT(tests_, 0);
    ASSERT_GT(items_, 0);
  }

  template <class T>
  static T Zero() {
    T r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.Header.Flags = 1;
    return r;
  }
  template <class T>
  std::int32_t Put(std::int32_t Table, const T& r) {
    std::string rec = Bytes(r);
    EXPECT_TRUE(admin_->Write(Table, rec, 1));
    return HeaderOf(rec).RecNo;
  }

  // A sorting of a member: kg sorted with class 1, class 2 and discard,
  // the class-1 kg in price group 11 "KL1 65+" and the rest in 12 "KL2".
  std::int32_t Sorting(std::int32_t MemberFp, std::int32_t MemberNo, std::int32_t Day,
                       const char* Main, const char* Sub, double Kl1, double Kl2, double Utkast,
                       std::int32_t DeliveryFp = 0) {
    auto s = Zero<TSorteringRecord>();
    s.MedlemFp = MemberFp;
    s.MedlemsNr = MemberNo;
    s.Dato = Day;
    s.Hovedgruppe.set(Main);
    s.Undergruppe.set(Sub);
    s.KgKlasse1 = Kl1;
    s.KgKlasse2 = Kl2;
    s.KgUtkast = Utkast;
    s.KgSortert = Kl1 + Kl2 + Utkast;
    s.KgInnveid = s.KgSortert + 10;
    s.Levering[0].LeveringFp = DeliveryFp;
    s.Utgang[0].PrisGruppe = 11;
    s.Utgang[0].PrisGruppeNavn.set("KL1 65+");
    s.Utgang[0].Klasse = 1;
    s.Utgang[0].Kg = static_cast<float>(Kl1);
    s.Utgang[1].PrisGruppe = 12;
    s.Utgang[1].PrisGruppeNavn.set("KL2");
    s.Utgang[1].Klasse = 2;
    s.Utgang[1].Kg = static_cast<float>(Kl2 + Utkast);
    return Put(sortings_, s);
  }

  std::int32_t Test(std::int32_t MemberNo, std::int32_t Day, const char* Type, const char* Title,
                    std::vector<std::pair<const char*, double>> Lines, std::int32_t DeliveryFp = 0,
                    double KgTot = 10) {
    auto t = Zero<TProveRecord>();
    t.MedlemNr = MemberNo;
    t.DatoProve = Day;
    t.TestGruppe.set(Type);
    t.Tittel.set(Title);
    t.HovedGruppe.set("EPLE");
    t.LeveringFp = DeliveryFp;
    t.KgTot = KgTot;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      TProveLinje& l = t.Linjer[i];
      l.Gruppe.set(Lines[i].first);
      l.Kg = Lines[i].second;
      l.Faktor = 2;
      quality::ComputeLine(KgTot, false, l.Kg, l.Faktor, l.Pro, l.Feilenheter);
      t.PrSum += l.Pro;
      t.Sum += l.Feilenheter;
    }
    return Put(tests_, t);
  }

  std::int32_t sortings_ = 0, tests_ = 0, items_ = 0;
};

TEST_F(SortingStatsFunctions, StatisticsViewsSumTheFixturesSortingsAndDeliveries) {
  // Member A (1001): two Aroma sortings in the period, one ecological; one
  // outside the period and one of plums. Member B (1002): one Discovery.
  TLeveringRecord eco = Delivery(memberA_);
  eco.Okologisk = 1;
  eco.Hovedgruppe.set("EPLE");
  eco.Undergruppe.set("AROMA");
  eco.KgVegd = 1000;
  eco.LeveringsDato = kDay + 0.3;
  const std::int32_t ecoFp = Store(eco);
  TLeveringRecord plain = eco;
  plain.Okologisk = 0;
  plain.KgVegd = 600;
  Store(plain);
  Sorting(memberA_, 1001, kDay, "EPLE", "AROMA", 700, 200, 100, ecoFp);
  Sorting(memberA_, 1001, kDay + 1, "EPLE", "AROMA", 300, 100, 100);
  Sorting(memberA_, 1001, kDay - 40, "EPLE", "AROMA", 5000, 0, 0);
  Sorting(memberA_, 1001, kDay, "PLOMME", "", 50, 0, 0);
  Sorting(memberB_, 0, kDay, "EPLE", "DISCOVERY", 400, 50, 50);  // found by its record number

  struct TCase {
    const char* Name;
    std::int16_t View, Variant;
    const char* Filter;
    std::int32_t Member;
    // the expected figure of each line's key (member number or sub-group),
    // in the column named
    std::size_t Column;
    std::map<std::string, double> Expected;
  };
  const TCase cases[] = {
      {"per producer by kg: kg sorted", 1005, 1003, " ||EPLE|", 0, 3,
       {{"1001", 1500}, {"1002", 500}}},
      {"per producer by kg: class 1", 1005, 1003, " ||EPLE|", 0, 4,
       {{"1001", 1000}, {"1002", 400}}},
      {"per producer by %: class 1 share", 1005, 1004, " ||EPLE|", 0, 3,
       {{"1001", 66.7}, {"1002", 80}}},
      {"per producer, one member", 1005, 1003, " ||EPLE|", -1, 3, {{"1002", 500}}},
      {"per producer, ecological only", 1005, 1003, " E||EPLE|", 0, 3, {{"1001", 1000}}},
      {"per producer, non-ecological", 1005, 1003, " N||EPLE|", 0, 3,
       {{"1001", 500}, {"1002", 500}}},
      {"per producer with the sorting result", 1005, 1003, " S||EPLE|", 0, 7,
       {{"1001", 1000}, {"1002", 400}}},
      {"per producer, sub-group filter", 1005, 1003, " ||EPLE|AROMA", 0, 3, {{"1001", 1500}}},
      {"totals per producer: kg delivered", 1007, 1001, " ||EPLE|", 0, 3,
       {{"1001", 1600}, {"1002", 0}}},
      {"totals per producer: kg sorted", 1007, 1001, " ||EPLE|", 0, 4,
       {{"1001", 1500}, {"1002", 500}}},
      {"per sub-group by kg", 1016, 1003, "||EPLE", 0, 2, {{"AROMA", 1500}, {"DISCOVERY", 500}}},
      {"per sub-group by %: discard share", 1016, 1004, "||EPLE", 0, 4,
       {{"AROMA", 13.3}, {"DISCOVERY", 10}}},
      {"class 1 per main group", 1010, 1001, "", 0, 4, {{"1001EPLE", 1000}, {"1001PLOMME", 50},
                                                          {"1002EPLE", 400}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::int32_t member = c.Member == -1 ? memberB_ : c.Member;
    const TListReply list = List(*admin_, members_, c.View, c.Variant, c.Filter, kDay + 30,
                                 kDay - 10, member);
    std::map<std::string, double> got;
    for (const auto& l : list.Lines) {
      const std::vector<std::string> cells = testsupport::ListCells(l.Text);
      ASSERT_GT(cells.size(), c.Column);
      std::string key = cells[0];
      if (c.View == 1010) key += cells[2];
      got[key] = StatNum(cells[c.Column]);
    }
    ASSERT_EQ(got.size(), c.Expected.size());
    for (const auto& [key, v] : c.Expected) EXPECT_NEAR(got[key], v, 0.05) << key;
  }

  // The per-class view names its member by number; the lines are per class.
  const TListReply perClass = List(*admin_, members_, 1006, 1003, " S||EPLE|", kDay + 30,
                                   kDay - 10, 1002);
  std::map<std::string, double> classes;
  for (const auto& l : perClass.Lines) {
    const auto cells = testsupport::ListCells(l.Text);
    ASSERT_EQ(cells[0], "1002");
    classes[cells[2]] = StatNum(cells[3]);
  }
  EXPECT_EQ(classes, (std::map<std::string, double>{{"1", 400}, {"2", 100}}));

  // The basis of the per-sub-group view: one line per sorting.
  EXPECT_EQ(List(*admin_, members_, 1019, 1001, "||EPLE", kDay + 30, kDay - 10).Lines.size(), 3u);
}

TEST_F(SortingStatsFunctions, FirmnessStatisticsPerMeasureOfSortedDeliveries) {
  auto delivery = [&](const char* Sub, float Firm, float FirmControl, float Sugar, double Sorted) {
    TLeveringRecord d = Delivery(memberA_);
    d.Hovedgruppe.set("EPLE");
    d.Undergruppe.set(Sub);
    d.LeveringsDato = kDay + 0.5;
    d.FasthetProdusent = Firm;
    d.FasthetKontroll = FirmControl;
    d.RefraktometerProdusent = Sugar;
    d.KgSortert = Sorted;
    Store(d);
  };
  delivery("AROMA", 6.0f, 0, 11.0f, 100);
  delivery("AROMA", 9.0f, 7.0f, 13.0f, 200);  // the spot check counts
  delivery("AROMA", 5.0f, 0, 0, 0);           // not sorted
  const auto firm = List(*admin_, deliveries_, 1007, 1, "EPLE", kDay + 1, kDay - 1, 0);
  ASSERT_EQ(firm.Lines.size(), 1u);
  auto cells = testsupport::ListCells(firm.Lines[0].Text);
  EXPECT_EQ(cells[0], "AROMA");
  EXPECT_EQ(cells[1], "2");
  EXPECT_NEAR(StatNum(cells[2]), 6.5, 1e-9);
  EXPECT_NEAR(StatNum(cells[3]), 6.0, 1e-9);
  EXPECT_NEAR(StatNum(cells[4]), 7.0, 1e-9);
  const auto sugar = List(*admin_, deliveries_, 1007, 3, "EPLE", kDay + 1, kDay - 1, 0);
  ASSERT_EQ(sugar.Lines.size(), 1u);
  EXPECT_NEAR(StatNum(testsupport::ListCells(sugar.Lines[0].Text)[2]), 12.0, 1e-9);
  EXPECT_TRUE(List(*admin_, deliveries_, 1007, 1, "PLOMME", kDay + 1, kDay - 1, 0).Lines.empty());
}

TEST_F(SortingStatsFunctions, TestOverviewStatisticsCategoriesAndTitles) {
  const std::int32_t deliveryFp = Store(Delivery(memberA_));
  // Two tests of type "SKADE" for member A: 1 kg and 0.5 kg of "Skurv",
  // 0.2 kg of "Trykk" in the first; one for member B of another type.
  const std::int32_t t1 =
      Test(1001, kDay, "SKADE", "Aroma parti 1", {{"Skurv", 1.0}, {"Trykk", 0.2}}, deliveryFp);
  Test(1001, kDay + 2, "SKADE", "Aroma parti 2", {{"Skurv", 0.5}});
  Test(1002, kDay + 2, "SORT", "Discovery", {{"Farge", 2.0}});
  Test(1001, kDay - 100, "SKADE", "Gammel", {{"Skurv", 9.0}});

  // The overview: column 6 the test's error units (1.2 kg of 10 -> 12 % x 2).
  TListReply all = List(*admin_, tests_, ProveView::OverviewType, 1, "||||||0", kDay + 10, kDay - 10);
  ASSERT_EQ(all.Lines.size(), 3u);
  const TListReply one = List(*admin_, tests_, ProveView::OverviewType, 1,
                              "M=" + std::to_string(memberA_) + "|||||0", kDay + 10, kDay - 10,
                              deliveryFp);
  ASSERT_EQ(one.Lines.size(), 1u);
  EXPECT_EQ(one.Lines[0].Fp, t1);
  EXPECT_NEAR(StatNum(testsupport::ListCells(one.Lines[0].Text)[ProveView::OverviewErrorUnitsColumn]), 24.0,
              1e-9);
  EXPECT_EQ(List(*admin_, tests_, ProveView::OverviewType, 1, "||||SORT|0", kDay + 10, kDay - 10)
                .Lines.size(),
            1u);

  // The statistics: average percentage and error units per category of
  // the member's tests; the column sums are the average test.
  const TListReply stats = List(*admin_, tests_, ProveView::StatisticsType,
                                ProveView::StatisticsVariant, "||EPLE|||0", kDay + 10, kDay - 10,
                                memberA_);
  double percent = 0, units = 0;
  std::map<std::string, double> byCategory;
  for (const auto& l : stats.Lines) {
    const auto cells = testsupport::ListCells(l.Text);
    byCategory[cells[1]] = StatNum(cells[ProveView::StatisticsPercentColumn]);
    percent += StatNum(cells[ProveView::StatisticsPercentColumn]);
    units += StatNum(cells[ProveView::StatisticsErrorUnitsColumn]);
  }
  EXPECT_EQ(byCategory, (std::map<std::string, double>{{"Skurv", 7.5}, {"Trykk", 1.0}}));
  EXPECT_NEAR(percent, (12.0 + 5.0) / 2, 1e-9);
  EXPECT_NEAR(units, (24.0 + 10.0) / 2, 1e-9);

  // The categories of a type: in use only, or all with "A".
  auto item = [&](const char* Type, const char* Name, double Factor, bool Off) {
    auto i = Zero<TProveItemRecord>();
    i.TestGruppe.set(Type);
    i.Tittel.set(Name);
    i.Faktor = Factor;
    i.IkkeIBruk = Off ? 1 : 0;
    return Put(items_, i);
  };
  const std::int32_t skurv = item("SKADE", "Skurv", 2.5, false);
  item("SKADE", "Gammel feil", 1, true);
  item("SORT", "Farge", 1, false);
  const TListReply inUse = List(*admin_, items_, ProveView::ItemListType, 1, "|SKADE");
  ASSERT_EQ(inUse.Lines.size(), 1u);
  EXPECT_EQ(inUse.Lines[0].Fp, skurv);
  const auto cells = testsupport::ListCells(inUse.Lines[0].Text);
  EXPECT_EQ(cells[0], "SKADE");
  EXPECT_EQ(cells[1], "Skurv");
  EXPECT_NEAR(StatNum(cells[2]), 2.5, 1e-9);
  EXPECT_EQ(List(*admin_, items_, ProveView::ItemListType, 1, "A|skade").Lines.size(), 2u);

  // The titles used before, one a line, each once.
  TQuery q;
  ASSERT_EQ(Ask(*admin_, tests_, ProveView::TitlesFunction, q), 1);
  EXPECT_EQ(q.S1, "Aroma parti 1\r\nAroma parti 2\r\nDiscovery\r\nGammel\r\n");
}

TEST_F(SortingStatsFunctions, MemberLoginReadsAndListsOnlyItsOwnTestsAndFigures) {
  const std::int32_t own = Test(1001, kDay, "SKADE", "Egen", {{"Skurv", 1.0}});
  const std::int32_t other = Test(1002, kDay, "SKADE", "Annen", {{"Skurv", 1.0}});
  Sorting(memberA_, 1001, kDay, "EPLE", "AROMA", 100, 0, 0);
  Sorting(memberB_, 1002, kDay, "EPLE", "AROMA", 200, 0, 0);
  auto member = Login("member");

  std::string rec;
  EXPECT_TRUE(member->Read(tests_, own, 0, rec, sizeof(TProveRecord)));
  EXPECT_EQ(As<TProveRecord>(rec).Tittel.get(), "Egen");
  std::string theirs;
  EXPECT_FALSE(member->Read(tests_, other, 0, theirs, sizeof(TProveRecord)));
  // It changes none, not even its own, and adds none.
  TProveRecord changed = As<TProveRecord>(rec);
  changed.Sum = 0;
  std::string bytes = Bytes(changed);
  EXPECT_FALSE(member->Write(tests_, bytes, 1));
  TProveRecord fresh = changed;
  fresh.Header.RecNo = 0;
  bytes = Bytes(fresh);
  EXPECT_FALSE(member->Write(tests_, bytes, 1));
  std::string stored;
  ASSERT_TRUE(admin_->Read(tests_, own, 0, stored, sizeof(TProveRecord)));
  EXPECT_NEAR(As<TProveRecord>(stored).Sum, 20.0, 1e-9);

  // The lists: its own tests whatever member the filter names.
  for (const std::string& filter :
       {std::string("||||||0"), "M=" + std::to_string(memberB_) + "|||||0"}) {
    SCOPED_TRACE(filter);
    std::vector<std::int32_t> fps;
    for (const auto& l : List(*member, tests_, ProveView::OverviewType, 1, filter, kDay + 1,
                              kDay - 1).Lines)
      fps.push_back(l.Fp);
    if (filter[0] == 'M')
      EXPECT_TRUE(fps.empty());
    else
      EXPECT_EQ(fps, std::vector<std::int32_t>{own});
  }
  // A member's login gets the worked-out list limited to its own member,
  // never another member's test.
  for (const auto& l : List(*member, tests_, ProveView::StatisticsType, 1001, "||||||0", kDay + 1,
                            kDay - 1, memberB_).Lines)
    EXPECT_EQ(l.Fp, own);
  EXPECT_EQ(List(*admin_, tests_, ProveView::StatisticsType, 1001, "||||||0", kDay + 1, kDay - 1,
                 memberB_).Lines.size(),
            1u);
  TQuery q;
  ASSERT_EQ(Ask(*member, tests_, ProveView::TitlesFunction, q), 1);
  EXPECT_EQ(q.S1, "Egen\r\n");

  // The sorting statistics: nothing of another member, whatever it asks for.
  for (std::int32_t asked : {0, memberB_}) {
    SCOPED_TRACE(asked);
    for (const auto& line :
         List(*member, members_, 1005, 1003, " ||EPLE|", kDay + 1, kDay - 1, asked).Lines)
      if (line.Fp > 0) EXPECT_EQ(line.Fp, memberA_);
  }
  // The office sees both.
  EXPECT_EQ(ListFps(*admin_, members_, 1005, 1003, " ||EPLE|", kDay + 1, kDay - 1),
            (std::vector<std::int32_t>{memberA_, memberB_}));
}

}  // namespace
