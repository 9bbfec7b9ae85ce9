// A grower's own login builds the figures of its own production plan on a
// real StandInServer: the weekly delivered kg of its own member, with the
// office's columns, and never another grower's weeks, neither asked by the
// other grower's record number nor worked out of the every-producer sums.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "foundation/lib/MyTime.h"
#include "records/products/ZadoProdPlanLists.h"
#include "records/shell/MyUser.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

using TOwnPlanWeeks = std::map<int, long>;  // week -> kg, the weeks with kg

class StandInOwnPlan : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    if (HasFatalFailure()) return;
    memberC_ = AddMember(1003, "Dal");
    memberD_ = AddMember(1004, "Eng");
    // A member login that was never tied to a member.
    AddShapedUser("loose", "pw-loose", 3, [](TUserRecord& u) {
      u.LoginKind = LoginKindMember;
      u.LoginMemberRecNo = 0;
    });
  }

  // A weighed delivery of AROMA apples on a day of 2024 (16 September is
  // the Monday of ISO week 38).
  void Deliver(std::int32_t member, int month, int day, double kg, const char* salesOrg = "ZADO") {
    TLeveringRecord d = Delivery(member);
    d.SalgsOrg.set(salesOrg);
    d.Hovedgruppe.set("EPLE");
    d.Undergruppe.set("AROMA");
    d.LeveringsDato = EncodeDateValue(2024, month, day) + 0.4;
    d.KgVegd = kg;
    Store(d);
  }

  TListReply Weeks(TStandInTestClient& c, std::int32_t producer,
                   const std::string& filter = "K||EPLE|AROMA|0", int year = 2024) {
    return List(c, deliveries_, ZadoPlanView::DeliveryWeeksType, ZadoPlanView::DeliveryWeeksNo,
                filter, year, producer, 1, 0);
  }

  // The weeks with kg of a reply; a reply with lines must hold the 53 weeks
  // in order.
  static TOwnPlanWeeks KgOf(const TListReply& list) {
    TOwnPlanWeeks out;
    if (list.Lines.empty()) return out;
    EXPECT_EQ(list.Lines.size(), 53u);
    for (std::size_t i = 0; i < list.Lines.size(); ++i) {
      EXPECT_EQ(list.Lines[i].Fp, static_cast<std::int32_t>(i) + 1);
      const long kg = std::stol("0" + list.Lines[i].Text);
      if (kg != 0) out[list.Lines[i].Fp] = kg;
    }
    return out;
  }

  // A field of a member in production since 2015.
  void Plant(std::int32_t member, std::int32_t nr, const char* main, const char* variety) {
    TFeltRecord f;
    std::memset(static_cast<void*>(&f), 0, sizeof f);
    f.Header.Flags = 1;
    f.MedlemFp = member;
    f.MedlemsNr = nr;
    f.FeltNavn.set(variety);
    f.Hovedgruppe.set(main);
    f.Undergruppe.set(variety);
    f.PlanteDato = EncodeDayNumber(1, 4, 2015);
    f.AntallTre = 100;
    f.Areal = 2;
    std::string rec = Bytes(f);
    EXPECT_TRUE(admin_->Write(admin_->TableNo("Felt"), rec, 1));
  }

  static bool AnyLineHas(const TListReply& list, const std::string& text) {
    for (const auto& l : list.Lines)
      if (l.Text.find(text) != std::string::npos) return true;
    return false;
  }

  std::int32_t memberC_ = 0, memberD_ = 0;
};

TEST_F(StandInOwnPlan, AGrowerGetsItsOwnWeeksWithTheOfficesColumnsAndNoOtherGrowers) {
  Deliver(memberA_, 9, 18, 1000);  // week 38
  Deliver(memberA_, 10, 2, 200);   // week 40
  Deliver(memberB_, 9, 17, 300);   // week 38
  Deliver(memberB_, 9, 25, 700);   // week 39
  auto grower = Login("member");
  auto loose = Login("loose");
  auto clerk = Login("clerk");
  ASSERT_TRUE(grower && loose && clerk);

  // The office asks grower B's weeks first: nothing of that answer may be
  // kept for the grower's login.
  const TListReply officeB = Weeks(*clerk, memberB_);
  EXPECT_EQ(KgOf(officeB), (TOwnPlanWeeks{{38, 300}, {39, 700}}));
  const TListReply officeA = Weeks(*clerk, memberA_);

  const TListReply ownA = Weeks(*grower, memberA_);
  EXPECT_EQ(ownA.Header, officeA.Header);
  EXPECT_EQ(ownA.Header, officeB.Header);
  ASSERT_EQ(ownA.Lines.size(), 53u);
  EXPECT_EQ(KgOf(ownA), KgOf(officeA));

  struct TCase {
    const char* Name;
    TStandInTestClient* Login;
    std::int32_t Producer;
    std::string Filter;
    int Year;
    bool Lines;  // the 53 weeks, else no line at all
    TOwnPlanWeeks Kg;
  } cases[] = {
      {"own weeks", grower.get(), memberA_, "K||EPLE|AROMA|0", 2024, true, {{38, 1000}, {40, 200}}},
      {"own weeks of the sales organisation", grower.get(), memberA_, "K|ZADO|EPLE|AROMA|0", 2024,
       true, {{38, 1000}, {40, 200}}},
      {"own organic weeks: none", grower.get(), memberA_, "Ø||EPLE|AROMA|0", 2024, true, {}},
      {"own weeks of another year: none", grower.get(), memberA_, "K||EPLE|AROMA|0", 2023, true, {}},
      {"grower B's weeks", grower.get(), memberB_, "K||EPLE|AROMA|0", 2024, false, {}},
      {"a member that does not exist", grower.get(), 99999, "K||EPLE|AROMA|0", 2024, false, {}},
      {"a member login without a member", loose.get(), memberA_, "K||EPLE|AROMA|0", 2024, false, {}},
      {"a member login without a member, every producer", loose.get(), 0, "K||EPLE|AROMA|0", 2024,
       false, {}},
      {"the office, grower B", clerk.get(), memberB_, "K||EPLE|AROMA|0", 2024, true,
       {{38, 300}, {39, 700}}},
  };
  for (const TCase& c : cases) {
    const TListReply list = Weeks(*c.Login, c.Producer, c.Filter, c.Year);
    EXPECT_EQ(list.Lines.size(), c.Lines ? 53u : 0u) << c.Name;
    EXPECT_EQ(KgOf(list), c.Kg) << c.Name;
  }
}

TEST_F(StandInOwnPlan, EveryProducersSumsReachAGrowerOnlyForWeeksOfTwoOtherGrowers) {
  // Week 38: A, B and C; week 39: A and B only; week 40: B alone; week 41:
  // B, C and D; week 42: C and D of another sales organisation.
  Deliver(memberA_, 9, 18, 100);
  Deliver(memberB_, 9, 18, 300);
  Deliver(memberC_, 9, 19, 500);
  Deliver(memberA_, 9, 25, 50);
  Deliver(memberB_, 9, 26, 700);
  Deliver(memberB_, 10, 2, 400);
  Deliver(memberB_, 10, 9, 10);
  Deliver(memberC_, 10, 10, 20);
  Deliver(memberD_, 10, 11, 30);
  Deliver(memberC_, 10, 16, 60, "NORD");
  Deliver(memberD_, 10, 17, 80, "NORD");
  // Week 43: B alone in its own sales organisation.
  Deliver(memberB_, 10, 23, 900, "VEST");
  auto grower = Login("member");
  auto clerk = Login("clerk");
  ASSERT_TRUE(grower && clerk);

  struct TCase {
    const char* Name;
    std::string Filter;
    TOwnPlanWeeks Office, Grower;
  } cases[] = {
      {"every producer",
       "K||EPLE|AROMA|0",
       {{38, 900}, {39, 750}, {40, 400}, {41, 60}, {42, 140}, {43, 900}},
       {{38, 900}, {41, 60}, {42, 140}}},
      {"the grower's sales organisation", "K|ZADO|EPLE|AROMA|0",
       {{38, 900}, {39, 750}, {40, 400}, {41, 60}}, {{38, 900}, {41, 60}}},
      {"a sales organisation of one other grower", "K|VEST|EPLE|AROMA|0", {{43, 900}}, {}},
      {"a sales organisation of two other growers", "K|NORD|EPLE|AROMA|0", {{42, 140}},
       {{42, 140}}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(KgOf(Weeks(*clerk, 0, c.Filter)), c.Office) << c.Name;
    const TListReply own = Weeks(*grower, 0, c.Filter);
    EXPECT_EQ(own.Lines.size(), 53u) << c.Name;
    EXPECT_EQ(KgOf(own), c.Grower) << c.Name;
  }
}

// The plan's rows come from the field lists of a member's varieties and
// main groups: whatever member a grower's login names, they never show
// another grower's fields.
TEST_F(StandInOwnPlan, ThePlansFieldListsNeverShowAnotherGrowersFields) {
  Plant(memberA_, 1001, "EPLE", "AROMA");
  Plant(memberB_, 1002, "EPLE", "DISCOVERY");
  Plant(memberB_, 1002, "PLOMME", "OPAL");
  auto grower = Login("member");
  ASSERT_TRUE(grower);
  const std::int32_t fields = admin_->TableNo("Felt");
  const std::int32_t from = EncodeDayNumber(1, 5, 2025), to = EncodeDayNumber(1, 10, 2029);
  struct TCase {
    const char* Name;
    std::int16_t Type;
    std::string Filter;
    const char* OthersCode;
    const char* OwnCode;
  } cases[] = {
      {"varieties", FeltView::VarietiesType, "EPLE", "DISCOVERY", "AROMA"},
      {"main groups", FeltView::MainGroupsType, "", "PLOMME", "EPLE"},
  };
  for (const TCase& c : cases) {
    // The office's answer for grower B names his code: the request is the
    // plan's.
    EXPECT_TRUE(AnyLineHas(List(*admin_, fields, c.Type, FeltView::Lookup, c.Filter, from, memberB_,
                                1, to),
                           c.OthersCode))
        << c.Name;
    for (std::int32_t asked : {memberB_, memberA_, 0})
      EXPECT_FALSE(AnyLineHas(List(*grower, fields, c.Type, FeltView::Lookup, c.Filter, from,
                                   asked, 1, to),
                              c.OthersCode))
          << c.Name << ", asking member " << asked;
    // The grower's own codes, asked by its member or for every member.
    for (std::int32_t asked : {memberA_, 0})
      EXPECT_TRUE(AnyLineHas(List(*grower, fields, c.Type, FeltView::Lookup, c.Filter, from,
                                  asked, 1, to),
                             c.OwnCode))
          << c.Name << ", asking member " << asked;
  }
}

}  // namespace
