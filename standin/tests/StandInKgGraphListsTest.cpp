// The delivered-kg graph's week lists on a real StandInServer: delivered kg
// per ISO week in the graph's parameter order (type letters, private
// deliveries, press fruit), graded and class 1-2 kg, the kg in store at
// the end of each week; a member's login gets its own member's weeks and
// every producer's sums only for weeks of at least two other producers.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "foundation/lib/MyTime.h"
#include "records/deliveries/LevPrivatRecord.h"
#include "records/deliveries/LeveringKgGrafLists.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

using TWeeks = std::map<int, long>;  // week -> kg, the weeks with kg

class StandInKgGraphLists : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    if (HasFatalFailure()) return;
    memberC_ = AddMember(1003, "Dal");
    memberD_ = AddMember(1004, "Eng");
    private_ = admin_->TableNo("LevPrivat");
    sortings_ = admin_->TableNo("Sortering");
    ASSERT_GT(private_, 0);
    ASSERT_GT(sortings_, 0);
  }

  // A weighed delivery of EPLE AROMA on a day of 2024 (16 September is the
  // Monday of ISO week 38).
  std::int32_t Deliver(std::int32_t member, int month, int day, double kg, bool organic = false,
                       const char* classification = "", double in = 0, std::int32_t out = 0) {
    TLeveringRecord d = Delivery(member);
    d.SalgsOrg.set("ZADO");
    d.Hovedgruppe.set("EPLE");
    d.Undergruppe.set("AROMA");
    d.LeveringsDato = EncodeDateValue(2024, month, day) + 0.4;
    d.KgVegd = kg;
    d.Okologisk = organic ? 1 : 0;
    d.Klassifisering.set(classification);
    d.DatoInn = in;
    d.DatoUt = out;
    return Store(d);
  }
  void Private(std::int32_t member, int month, int day, double kg, std::uint8_t klasse = 1) {
    TLevPrivatRecord p;
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    p.Header.Flags = 1;
    p.MedlemFp = member;
    p.Dato = EncodeDayNumber(day, month, 2024);
    p.Hovedgruppe.set("EPLE");
    p.Undergruppe.set("AROMA");
    p.Kg = kg;
    p.Klasse = klasse;
    std::string rec = Bytes(p);
    ASSERT_TRUE(admin_->Write(private_, rec, 1));
  }
  void Sorted(std::int32_t member, int month, int day, double kg, double class1, double class2) {
    auto s = std::make_unique<TSorteringRecord>();
    std::memset(static_cast<void*>(s.get()), 0, sizeof *s);
    s->Header.Flags = 1;
    s->MedlemFp = member;
    s->Dato = EncodeDayNumber(day, month, 2024);
    s->Hovedgruppe.set("EPLE");
    s->Undergruppe.set("AROMA");
    s->KgSortert = kg;
    s->KgKlasse1 = class1;
    s->KgKlasse2 = class2;
    std::string rec(reinterpret_cast<const char*>(s.get()), sizeof *s);
    ASSERT_TRUE(admin_->Write(sortings_, rec, 1));
  }

  // The weeks with kg in Column of a week list (53 lines in order).
  static TWeeks KgOf(const TListReply& list, std::size_t column = 0, bool all53 = true) {
    TWeeks out;
    if (list.Lines.empty()) return out;
    if (all53) {
      EXPECT_EQ(list.Lines.size(), 53u);
    }
    for (const auto& l : list.Lines) {
      std::string text = l.Text;
      for (std::size_t c = 0; c < column; ++c) text = text.substr(text.find('\r') + 1);
      const long kg = std::stol("0" + text.substr(0, text.find('\r')));
      if (kg != 0) out[l.Fp] = kg;
    }
    return out;
  }
  TListReply Delivered(TStandInTestClient& c, std::int32_t member, const std::string& letters,
                       int year = 2024, const std::string& tail = "||EPLE|AROMA|0") {
    return List(c, deliveries_, LeveringKgGrafView::DeliveryWeeksType,
                LeveringKgGrafView::DeliveryWeeksNo, letters + tail, member, year, 0, 1);
  }

  std::int32_t memberC_ = 0, memberD_ = 0, private_ = 0, sortings_ = 0;
};

TEST_F(StandInKgGraphLists, DeliveredKgByTypeWithPrivateDeliveriesAndPress) {
  Deliver(memberA_, 9, 18, 1000);                 // week 38
  Deliver(memberA_, 9, 25, 200, true);            // week 39, organic
  Deliver(memberA_, 10, 2, 50, false, "PRESS");   // week 40, press fruit
  Deliver(memberB_, 9, 17, 300);                  // week 38
  Private(memberA_, 9, 19, 40);                   // week 38
  Private(memberA_, 10, 3, 7, LevPrivatClass::Press);  // week 40
  struct TCase {
    const char* Name;
    std::int32_t Member;
    std::string Letters;
    TWeeks Kg;
  } cases[] = {
      {"all of member A", memberA_, "A", {{38, 1000}, {39, 200}}},
      {"every member", 0, "A", {{38, 1300}, {39, 200}}},
      {"organic", memberA_, "Ø", {{39, 200}}},
      {"conventional", memberA_, "K", {{38, 1000}}},
      {"with the private deliveries", memberA_, "AP", {{38, 1040}, {39, 200}}},
      {"with press", memberA_, "AX", {{38, 1000}, {39, 200}, {40, 50}}},
      {"private and press", memberA_, "APX", {{38, 1040}, {39, 200}, {40, 57}}},
  };
  for (const TCase& c : cases) EXPECT_EQ(KgOf(Delivered(*admin_, c.Member, c.Letters)), c.Kg) << c.Name;
  EXPECT_EQ(KgOf(Delivered(*admin_, memberA_, "A", 2023)), TWeeks{}) << "another year";
  EXPECT_EQ(KgOf(Delivered(*admin_, memberA_, "A", 2024, "||PERE||0")), TWeeks{}) << "another fruit";
  EXPECT_EQ(KgOf(Delivered(*admin_, memberA_, "A", 2024, "|ZADO|EPLE|AROMA|0")),
            (TWeeks{{38, 1000}, {39, 200}}))
      << "the sales organisation";
  // A private delivery counts in its member's sales organisation only.
  EXPECT_EQ(KgOf(Delivered(*admin_, memberA_, "AP", 2024, "|ZADO|EPLE|AROMA|0")),
            (TWeeks{{38, 1000}, {39, 200}}));
  // The production plan's order of the same view type answers as before.
  const TListReply plan = List(*admin_, deliveries_, LeveringKgGrafView::DeliveryWeeksType,
                               LeveringKgGrafView::DeliveryWeeksNo, "K||EPLE|AROMA|0", 2024,
                               memberA_, 1, 0);
  EXPECT_EQ(KgOf(plan), (TWeeks{{38, 1000}, {40, 50}}));
}

TEST_F(StandInKgGraphLists, AMembersLoginGetsItsOwnWeeksAndSumsOfTwoOtherProducersOnly) {
  // Week 38: A, B and C; week 39: A and B; week 40: B, C and D.
  Deliver(memberA_, 9, 18, 100);
  Deliver(memberB_, 9, 18, 300);
  Deliver(memberC_, 9, 19, 500);
  Deliver(memberA_, 9, 25, 10);
  Deliver(memberB_, 9, 26, 20);
  Deliver(memberB_, 10, 2, 1);
  Deliver(memberC_, 10, 2, 2);
  Deliver(memberD_, 10, 3, 4);
  Sorted(memberA_, 9, 18, 90, 60, 20);
  Sorted(memberB_, 9, 18, 280, 200, 50);
  Sorted(memberC_, 9, 20, 450, 400, 0);
  Sorted(memberB_, 9, 26, 18, 10, 5);
  auto grower = Login("member");
  ASSERT_TRUE(grower);
  EXPECT_EQ(KgOf(Delivered(*grower, memberA_, "A")), (TWeeks{{38, 100}, {39, 10}}));
  EXPECT_EQ(KgOf(Delivered(*grower, memberB_, "A")), TWeeks{}) << "another grower's weeks";
  EXPECT_EQ(Delivered(*grower, memberB_, "A").Lines.size(), 0u);
  // Every producer: week 39 has only one other producer, so it is left out.
  EXPECT_EQ(KgOf(Delivered(*grower, 0, "A")), (TWeeks{{38, 900}, {40, 7}}));
  EXPECT_EQ(KgOf(Delivered(*admin_, 0, "A")), (TWeeks{{38, 900}, {39, 30}, {40, 7}}));

  // The sortings alike: graded kg and class 1-2 kg.
  auto sortings = [&](TStandInTestClient& c, std::int32_t member) {
    return List(c, sortings_, LeveringKgGrafView::SortingWeeksType,
                LeveringKgGrafView::SortingWeeksNo, "A||EPLE|AROMA|0", member, 2024, 0, 1);
  };
  const TListReply own = sortings(*grower, memberA_);
  EXPECT_EQ(KgOf(own, 0), (TWeeks{{38, 90}}));
  EXPECT_EQ(KgOf(own, 1), (TWeeks{{38, 80}}));
  EXPECT_EQ(KgOf(sortings(*grower, memberC_), 0), TWeeks{});
  EXPECT_EQ(KgOf(sortings(*grower, 0), 0), (TWeeks{{38, 820}}));
  EXPECT_EQ(KgOf(sortings(*admin_, 0), 0), (TWeeks{{38, 820}, {39, 18}}));
  EXPECT_EQ(KgOf(sortings(*admin_, 0), 1), (TWeeks{{38, 730}, {39, 15}}));
}

TEST_F(StandInKgGraphLists, TheKgInStoreAtTheEndOfEachWeekAsked) {
  const auto day = [](int month, int d) { return EncodeDateValue(2024, month, d); };
  // In on Wednesday of week 38, out on Tuesday of week 40.
  Deliver(memberA_, 9, 18, 100, false, "", day(9, 18) + 0.5,
          static_cast<std::int32_t>(day(10, 1)));
  // In on Saturday of week 39, still in store.
  Deliver(memberB_, 9, 28, 300, false, "", day(9, 28) + 0.5, 0);
  // Announced only: never in store.
  Deliver(memberC_, 9, 20, 500);
  auto stores = [&](TStandInTestClient& c, int first, int count) {
    return List(c, deliveries_, LeveringKgGrafView::StoresType, LeveringKgGrafView::StoresNo,
                "ZADO|EPLE|AROMA|0", 2024, first, count, 1);
  };
  const TListReply list = stores(*admin_, 37, 5);
  ASSERT_EQ(list.Lines.size(), 5u);
  EXPECT_EQ(list.Lines.front().Fp, 37);
  EXPECT_EQ(KgOf(list, 0, false), (TWeeks{{38, 100}, {39, 400}, {40, 300}, {41, 300}}));
  // A grower's login: every producer's sums, only where two others are in.
  auto grower = Login("member");
  ASSERT_TRUE(grower);
  EXPECT_EQ(KgOf(stores(*grower, 37, 5), 0, false), TWeeks{});
  EXPECT_EQ(stores(*admin_, 60, 5).Lines.size(), 0u) << "weeks beyond the year";
}

}  // namespace
