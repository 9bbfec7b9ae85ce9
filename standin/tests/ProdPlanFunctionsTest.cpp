// What the production plan to the buyer asks the stand-in: one year's
// delivered kg per ISO week of a producer or of every producer together,
// the packing-house name, and the plan-service password, which goes only
// to staff and to a grower's own login for its own plan.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyTime.h"
#include "records/products/ZadoProdPlanLists.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

class ProdPlanFunctions : public StandInDeliveryTest {
 protected:
  using TQuery = TStandInTestClient::TQuery;

  void SetUp() override {
    StandInDeliveryTest::SetUp();
    if (HasFatalFailure()) return;
    quotas_ = admin_->TableNo("Kvote");
    ASSERT_GT(quotas_, 0);
  }

  // A delivery of a member, weighed (or only estimated when Weighed is 0),
  // on a day of a year.
  void Deliver(std::int32_t member, const char* variety, int year, int month, int day,
               double weighed, double estimated = 0, bool organic = false,
               const char* salesOrg = "ZADO") {
    TLeveringRecord d = Delivery(member);
    d.SalgsOrg.set(salesOrg);
    d.Hovedgruppe.set("EPLE");
    d.Undergruppe.set(variety);
    d.LeveringsDato = EncodeDateValue(year, month, day) + 0.4;
    d.KgVegd = weighed;
    d.KgEstimert = estimated;
    d.Okologisk = organic ? 1 : 0;
    Store(d);
  }

  // The weeks with kg of a list reply (week -> kg); the lines must be the
  // 53 weeks in order.
  std::map<int, long> Weeks(TStandInTestClient& c, const std::string& filter, int year,
                            std::int32_t producer) {
    const TListReply list = List(c, deliveries_, ZadoPlanView::DeliveryWeeksType,
                                 ZadoPlanView::DeliveryWeeksNo, filter, year, producer, 1, 0);
    std::map<int, long> out;
    EXPECT_EQ(list.Lines.size(), 53u) << filter;
    for (std::size_t i = 0; i < list.Lines.size(); ++i) {
      EXPECT_EQ(list.Lines[i].Fp, static_cast<std::int32_t>(i) + 1);
      const long kg = std::stol("0" + list.Lines[i].Text.substr(0, list.Lines[i].Text.find('\r')));
      if (kg != 0) out[list.Lines[i].Fp] = kg;
    }
    return out;
  }

  std::int32_t AskPassword(TStandInTestClient& c, std::int32_t member, std::string& answer) {
    TQuery q;
    q.I1 = member;
    const std::int32_t result = Ask(c, quotas_, ZadoPlanFn::PlanPassword, q);
    answer = q.S1;
    return result;
  }

  std::int32_t quotas_ = 0;
};

TEST_F(ProdPlanFunctions, DeliveredKgPerWeekOfAYear) {
  // 2024: 16 September is the Monday of ISO week 38; 30 December belongs
  // to week 1 of 2025.
  Deliver(memberA_, "AROMA", 2024, 9, 18, 1000);
  Deliver(memberA_, "AROMA", 2024, 9, 19, 0, 200);        // estimated only
  Deliver(memberA_, "AROMA", 2024, 9, 25, 500, 0, true);  // organic, week 39
  Deliver(memberA_, "GRAVENSTEIN", 2024, 9, 18, 700);     // another variety
  Deliver(memberA_, "AROMA", 2024, 12, 30, 40);           // week 1 of 2025
  Deliver(memberA_, "AROMA", 2023, 9, 20, 900);           // another year
  Deliver(memberB_, "AROMA", 2024, 9, 17, 300, 0, false, "NORD");

  struct Case {
    const char* name;
    std::string filter;
    int year;
    bool memberA;  // the producer asked: member A, else every producer (0)
    std::map<int, long> weeks;
  } cases[] = {
      {"member A", "K|ZADO|EPLE|AROMA|0", 2024, true, {{38, 1200}}},
      {"organic", "Ø|ZADO|EPLE|AROMA|0", 2024, true, {{39, 500}}},
      {"next year's week 1", "K|ZADO|EPLE|AROMA|0", 2025, true, {{1, 40}}},
      {"every producer of the sales organisation", "K|ZADO|EPLE|AROMA|0", 2024, false, {{38, 1200}}},
      {"every producer", "K||EPLE|AROMA|0", 2024, false, {{38, 1500}}},
      {"no variety", "K|ZADO|EPLE||0", 2024, false, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Weeks(*admin_, c.filter, c.year, c.memberA ? memberA_ : 0), c.weeks) << c.name;

  // Staff see any producer's weeks.
  auto clerk = Login("clerk");
  ASSERT_NE(clerk, nullptr);
  EXPECT_EQ(Weeks(*clerk, "K||EPLE|AROMA|0", 2024, memberB_), (std::map<int, long>{{38, 300}}));
  // A grower's own login is answered with its own delivery records, never
  // with the weekly figures of other growers.
  auto member = Login("member");
  ASSERT_NE(member, nullptr);
  const TListReply own = List(*member, deliveries_, ZadoPlanView::DeliveryWeeksType,
                              ZadoPlanView::DeliveryWeeksNo, "K||EPLE|AROMA|0", 2024, memberB_, 1, 0);
  for (const auto& line : own.Lines)
    EXPECT_EQ(line.Text.find("300"), std::string::npos) << line.Text;
}

TEST_F(ProdPlanFunctions, ThePlanPasswordGoesOnlyToLoginsThatSendThePlan) {
  auto clerk = Login("clerk");
  auto member = Login("member");
  ASSERT_NE(clerk, nullptr);
  ASSERT_NE(member, nullptr);

  // Storing it needs the system set-up: the clerk is refused.
  TQuery store;
  store.S1 = "Hemmelig-Plan-1";
  EXPECT_EQ(Ask(*clerk, quotas_, ZadoPlanFn::StorePlanPassword, store), 0);
  store.S1 = "Hemmelig-Plan-1";
  EXPECT_EQ(Ask(*member, quotas_, ZadoPlanFn::StorePlanPassword, store), 0);
  std::string answer;
  ASSERT_EQ(AskPassword(*admin_, memberA_, answer), 1);
  EXPECT_EQ(answer, "");
  store.S1 = "Hemmelig-Plan-1";
  ASSERT_EQ(Ask(*admin_, quotas_, ZadoPlanFn::StorePlanPassword, store), 1) << store.S1;

  struct Case {
    const char* name;
    TStandInTestClient* login;
    std::int32_t member;
    bool given;
  } cases[] = {
      {"administrator", admin_.get(), memberB_, true},
      {"staff", clerk.get(), memberB_, true},
      {"a grower's own plan", member.get(), memberA_, true},
      {"another grower's plan", member.get(), memberB_, false},
      {"no member", member.get(), 0, false},
  };
  for (const Case& c : cases) {
    const std::int32_t result = AskPassword(*c.login, c.member, answer);
    EXPECT_EQ(result, c.given ? 1 : 0) << c.name;
    if (c.given)
      EXPECT_EQ(answer, "Hemmelig-Plan-1") << c.name;
    else
      EXPECT_EQ(answer.find("Hemmelig"), std::string::npos) << c.name << ": " << answer;
  }
}

TEST_F(ProdPlanFunctions, ThePackingHouseNameIsTheSystemSettingsCompany) {
  auto member = Login("member");
  ASSERT_NE(member, nullptr);
  TQuery q;
  ASSERT_EQ(Ask(*member, quotas_, ZadoPlanFn::PackingHouse, q), 1);
  EXPECT_EQ(q.S1, "");

  TSystemConfigRecord r;
  std::memset(&r, 0, sizeof r);
  r.Name.set("Brimvalden Fruktlager SA");
  std::string buffer(reinterpret_cast<const char*>(&r), sizeof r);
  ASSERT_TRUE(admin_->Request(59, 0, [&](TFieldStream& s) {
    s.WriteInt16(ServerFn::SaveSystemConfig);
    s.WriteInt32(0);
    s.WriteInt32(0);
    s.WriteText("");
    s.WriteInt32(static_cast<std::int32_t>(buffer.size()));
    s.WriteBlock(buffer.data(), static_cast<std::int64_t>(buffer.size()));
  }));
  ASSERT_EQ(admin_->Result, 1);

  TQuery again;
  ASSERT_EQ(Ask(*member, quotas_, ZadoPlanFn::PackingHouse, again), 1);
  EXPECT_EQ(again.S1, "Brimvalden Fruktlager SA");
}

}  // namespace
