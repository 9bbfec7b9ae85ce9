// The delivery overview's lists on a real StandInServer: the filter's flag
// characters and fields read as data, the member and period, the column
// titles the overview sums by, a member login's own deliveries only, and
// the sub-packer's adjustment after pallets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/deliveries/LeveringDeskRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

using V = std::vector<std::int32_t>;

// Stores five deliveries that differ in state, date and fruit before each test, then asks for
// lists and compares the record positions that come back. Fps asks as the administrator with the
// common arguments filled in, while the login tests call ListFps or Ask with another client.
// Expected positions are sorted first, because vectors compare element by element and the lists
// are expected in rising order.
class DeliveryOverviewList : public StandInDeliveryTest {
 protected:
  // Deliveries of member A in every state, and one of member B.
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // records would be written through a fixture that is not ready.
    if (HasFatalFailure()) return;
    // The number and the two dates make the state: planned has number 0, announced a number but no
    // in date, in store an in date, and packed an out date as well.
    planned_ = Make(0, 45000, 0, 0, false, false, "EPLE", "AROMA");
    announced_ = Make(11, 45001, 0, 0, false, false, "EPLE", "AROMA");
    inStore_ = Make(12, 45002, 45002, 0, true, false, "EPLE", "DISCOVERY");
    packed_ = Make(13, 45003, 45003, 45010, false, true, "PERE", "CONFERENCE");
    TLeveringRecord b = Delivery(memberB_);
    b.LeveringNr = 14;
    b.LeveringsDato = 45004;
    b.DatoInn = 45004;
    b.Hovedgruppe.set("EPLE");
    b.SalgsOrg.set("NORD");
    b.Klassifisering.set("A1");
    other_ = Store(b);
  }

  // Day, In and Out are day numbers, and 0 in the last two means not yet. The quantities are the
  // same for each delivery, so they cannot explain a difference between lists.
  std::int32_t Make(std::int32_t Nr, double Day, double In, std::int32_t Out, bool Home, bool Eco,
                    const char* Main, const char* Sub) {
    TLeveringRecord d = Delivery(memberA_);
    d.LeveringNr = Nr;
    d.LeveringsDato = Day;
    d.DatoInn = In;
    d.DatoUt = Out;
    d.HjemmePakket = Home;
    d.Okologisk = Eco;
    d.Hovedgruppe.set(Main);
    d.Undergruppe.set(Sub);
    d.AntKasser = 10;
    d.KgVegd = 250;
    d.KgHosProdusent = 30;
    return Store(d);
  }

  // A 0 for the member or the days sets no limit.
  V Fps(const std::string& Filter, std::int32_t Member = 0, std::int32_t First = 0,
        std::int32_t Last = 0, std::int16_t View = 1) {
    return ListFps(*admin_, deliveries_, LeveringView::ListType, View, Filter, Member, First,
                   Last);
  }

  std::int32_t planned_ = 0, announced_ = 0, inStore_ = 0, packed_ = 0, other_ = 0;
};

TEST_F(DeliveryOverviewList, TheFlagCharactersChooseStatesPackingAndType) {
  const struct {
    // The first three characters choose announced, in store and packed; all blank gives all three.
    // A 1 in the fourth adds the planned delivery, which a blank or an A leaves out. In the fifth,
    // H keeps home packed and M the others; in the sixth, Ø keeps ecological. So "111AHA " leaves
    // only inStore_.
    const char* Filter;
    V Expected;
  } cases[] = {
      {"       ", V{announced_, inStore_, packed_, other_}},
      {"1      ", V{announced_}},
      {" 1     ", V{inStore_, other_}},
      {"  1    ", V{packed_}},
      {"1001A ", V{planned_, announced_}},
      {"111A  ", V{announced_, inStore_, packed_, other_}},
      {"111AHA ", V{inStore_}},
      {"111AMA ", V{announced_, packed_, other_}},
      {"111AAØ ", V{packed_}},
      {"111AAH ", V{}},
      {"1111AAU", V{planned_, announced_, inStore_, packed_, other_}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Filter);
    V want = c.Expected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Fps(c.Filter), want);
  }
}

TEST_F(DeliveryOverviewList, TheBarFieldsMemberAndPeriodNarrowTheList) {
  TLeveringRecord d = Stored(inStore_);
  d.PakkeriGLN = 7080000000001;
  // The other deliveries also have delivery dates in 2023 but are not expected under that year, so
  // the filter must go by the production year stored here.
  SetLeveringProdYearDay(d, 45200);  // 1 October 2023
  std::string rec = Bytes(d);
  ASSERT_TRUE(admin_->Write(deliveries_, rec, 1));
  const struct {
    const char* What;
    // A field is found by the bars before it: two for the main group, four for the quality, nine
    // for the packing house, eleven for the production year. The 0 in the production year's case
    // means no packing house is asked for.
    std::string Filter;
    std::int32_t Member, First, Last;
    V Expected;
  } cases[] = {
      {"main group", "111AA ||eple", 0, 0, 0, V{announced_, inStore_, other_}},
      {"main and sub group", "111AA ||EPLE|DISCOVERY", 0, 0, 0, V{inStore_}},
      {"quality", "111AA ||||A1", 0, 0, 0, V{other_}},
      {"member", "111AA ", memberA_, 0, 0, V{announced_, inStore_, packed_}},
      {"period", "111AA ", 0, 45002, 45003, V{inStore_, packed_}},
      {"packing house", "111AA |||||||||7080000000001", 0, 0, 0, V{inStore_}},
      {"production year", "111AA |||||||||0||2023", 0, 0, 0, V{inStore_}},
      {"delivery's own sales org", "111AA ,LevSalgsOrg|NORD", 0, 0, 0, V{other_}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    V want = c.Expected;
    std::sort(want.begin(), want.end());
    // The period includes both its ends: 45002 to 45003 gives inStore_ and packed_.
    EXPECT_EQ(Fps(c.Filter, c.Member, c.First, c.Last), want);
  }
}

TEST_F(DeliveryOverviewList, TheProducersSalesOrganisationRouteAndAreaAreTheMembers) {
  // Member B belongs to SOR on route R7; its delivery says NORD.
  std::string rec;
  ASSERT_TRUE(admin_->Read(members_, memberB_, 0, rec, sizeof(TMedlemRecord)));
  TMedlemRecord m = As<TMedlemRecord>(rec);
  m.SalgsOrg.set("SOR");
  m.Rute.set("R7");
  m.Omraade.set("VEST");
  rec = Bytes(m);
  ASSERT_TRUE(admin_->Write(members_, rec, 1));
  EXPECT_EQ(Fps("111AA |SOR"), V{other_});
  EXPECT_EQ(Fps("111AA |NORD"), V{}) << "the producer's, not the delivery's";
  // Route stands after five bars and area after eight.
  EXPECT_EQ(Fps("111AA |||||R7"), V{other_});
  EXPECT_EQ(Fps("111AA ||||||||VEST"), V{other_});
  // NORD is only the delivery's sales organisation, so a match here would mean the area was read
  // from the wrong place.
  EXPECT_EQ(Fps("111AA ||||||||NORD"), V{});
}

TEST_F(DeliveryOverviewList, TheViewsCarryTheTitlesTheSumsRead) {
  const struct {
    std::int16_t View;
    std::vector<const char*> Titles;
  } cases[] = {
      {1, {"Antall", "Lager", "Prod"}},
      {2, {"Antall", "Kg", "Prod"}},
      {1004, {"Antall", "Lager", "Prod"}},
      {1005, {"Antall", "Kg"}},
      {1017, {"Antall", "Kg", "Sortert"}},
      {1021, {"Antall", "Lager"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.View);
    const TListReply list =
        List(*admin_, deliveries_, LeveringView::ListType, c.View, "111AA ", memberA_);
    // A title may also be found inside a longer one; order and position are not checked.
    for (const char* t : c.Titles) EXPECT_NE(list.Header.find(t), std::string::npos) << t;
    // The A in the fourth flag keeps planned_ out, leaving three of member A's four deliveries.
    EXPECT_EQ(list.Lines.size(), 3u);
  }
}

TEST_F(DeliveryOverviewList, AMemberLoginListsItsOwnDeliveriesWhateverMemberItAsksFor) {
  auto member = Login("member");
  for (std::int32_t asked : {0, memberA_, memberB_}) {
    SCOPED_TRACE(asked);
    const V got = ListFps(*member, deliveries_, LeveringView::ListType,
                          LeveringDeskView::OwnDeliveries, "1111AA", asked);
    for (std::int32_t fp : got) EXPECT_NE(fp, other_);
    if (asked != memberB_) {
      // The fourth flag is 1 this time, so planned_ belongs to the list. Asking for member 0 gives
      // the login's own deliveries, not everyone's.
      V want{planned_, announced_, inStore_, packed_};
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want);
    } else {
      EXPECT_TRUE(got.empty());
    }
  }
}

TEST_F(DeliveryOverviewList, TheSubPackersAdjustmentAnswersOneForTheOfficeOnly) {
  TStandInTestClient::TQuery q;
  q.I1 = inStore_;
  // The client from Login is a temporary that lives until the whole expression ends, long enough
  // for Ask. q carries both question and answer: I1 goes in as the delivery's position and comes
  // back as 1, hence a new query for each call.
  EXPECT_EQ(Ask(*Login("clerk"), deliveries_, LeveringDeskFn::SubPackerAdjust, q), 1);
  EXPECT_EQ(q.I1, 1);
  TStandInTestClient::TQuery m;
  m.I1 = inStore_;
  EXPECT_EQ(Ask(*Login("member"), deliveries_, LeveringDeskFn::SubPackerAdjust, m), 0);
  TStandInTestClient::TQuery none;
  none.I1 = 999;
  EXPECT_EQ(Ask(*admin_, deliveries_, LeveringDeskFn::SubPackerAdjust, none), 0);
}

}  // namespace
