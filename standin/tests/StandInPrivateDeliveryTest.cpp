// Private deliveries on a real StandInServer: the overview list by member,
// period, type and groups, newest first; a member's own login lists,
// reads and writes only its own member's private deliveries, whatever
// member it names.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/lib/MyTime.h"
#include "records/deliveries/LevPrivatRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

// Fixture for the private delivery table. Records are built by Private, stored by Put and found
// again by Lines, so a test can compare record numbers in the order the list gave them.
class StandInPrivateDelivery : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // code below could use a client that was never made.
    if (HasFatalFailure()) return;
    table_ = admin_->TableNo("LevPrivat");
    ASSERT_GT(table_, 0);
  }

  // Builds a delivery that differs from the others only in what a test filters on: member, day,
  // organic or not, and sub group. RecNo stays 0, so storing it adds a new record.
  static TLevPrivatRecord Private(std::int32_t member, std::int32_t day, bool organic = false,
                                  const char* sub = "AROMA") {
    TLevPrivatRecord p;
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    p.Header.Flags = 1;
    p.MedlemFp = member;
    p.Dato = day;
    p.Okologisk = organic ? 1 : 0;
    p.Hovedgruppe.set("EPLE");
    p.Undergruppe.set(sub);
    p.Kg = 100;
    p.Kr = 900;
    p.Klasse = 1;
    return p;
  }
  // Returns the new record's number, or 0 when the server refuses the write, which lets a test
  // check a refusal by comparing with 0.
  std::int32_t Put(TStandInTestClient& c, const TLevPrivatRecord& p) {
    std::string rec = Bytes(p);
    if (!c.Write(table_, rec, 1)) return 0;
    return HeaderOf(rec).RecNo;
  }
  // Keeps the order of the reply, since newest first is part of what is tested. A first or last of
  // 0 leaves that end of the period open.
  std::vector<std::int32_t> Lines(TStandInTestClient& c, std::int32_t member,
                                  const std::string& filter, std::int32_t first = 0,
                                  std::int32_t last = 0) {
    // In the list's order.
    std::vector<std::int32_t> fps;
    for (const auto& l : List(c, table_, LevPrivatView::ListType, LevPrivatView::Overview, filter,
                              member, first, last)
                             .Lines)
      fps.push_back(l.Fp);
    return fps;
  }

  std::int32_t table_ = 0;
};

const std::int32_t kDay = EncodeDayNumber(10, 8, 2025);

TEST_F(StandInPrivateDelivery, TheOverviewListsByMemberPeriodTypeAndGroupsNewestFirst) {
  // The days are deliberately not in the order of storing: a2 is on day +5, a3 on +2, b1 on +1 and
  // a1 on +0, so newest first gives a2, a3, b1, a1.
  const std::int32_t a1 = Put(*admin_, Private(memberA_, kDay));
  const std::int32_t a2 = Put(*admin_, Private(memberA_, kDay + 5, true));
  const std::int32_t a3 = Put(*admin_, Private(memberA_, kDay + 2, false, "GALA"));
  const std::int32_t b1 = Put(*admin_, Private(memberB_, kDay + 1));
  using V = std::vector<std::int32_t>;
  struct TCase {
    const char* Name;
    std::int32_t Member;
    std::string Filter;
    std::int32_t First, Last;
    V Fps;
  } cases[] = {
      {"every member", 0, "A|||", 0, 0, V{a2, a3, b1, a1}},
      {"member A", memberA_, "A|||", 0, 0, V{a2, a3, a1}},
      {"member A, the period", memberA_, "A|||", kDay + 1, kDay + 4, V{a3}},
      {"every member, the period", 0, "A|||", kDay, kDay + 1, V{b1, a1}},
      {"ecological", memberA_, "Ø|||", 0, 0, V{a2}},
      {"not ecological", memberA_, "I|||", 0, 0, V{a3, a1}},
      {"main and sub group", 0, "A|EPLE|GALA|", 0, 0, V{a3}},
      {"another main group", 0, "A|PERE||", 0, 0, V{}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Lines(*admin_, c.Member, c.Filter, c.First, c.Last), c.Fps) << c.Name;
  // The line in the overview's columns: member number, date, ..., kg, kr.
  const TListReply list =
      List(*admin_, table_, LevPrivatView::ListType, LevPrivatView::Overview, "A|||", memberB_);
  ASSERT_EQ(list.Lines.size(), 1u);
  EXPECT_NE(list.Lines[0].Text.find("100"), std::string::npos);
}

TEST_F(StandInPrivateDelivery, AMembersLoginListsAndWritesOnlyItsOwn) {
  const std::int32_t own = Put(*admin_, Private(memberA_, kDay));
  const std::int32_t other = Put(*admin_, Private(memberB_, kDay));
  auto grower = Login("member");
  ASSERT_TRUE(grower);
  using V = std::vector<std::int32_t>;
  // Whatever member it names, its own lines only.
  EXPECT_EQ(Lines(*grower, memberA_, "A|||"), V{own});
  EXPECT_EQ(Lines(*grower, 0, "A|||"), V{own});
  EXPECT_EQ(Lines(*grower, memberB_, "A|||"), V{});

  std::string rec;
  EXPECT_TRUE(grower->Read(table_, own, 0, rec, sizeof(TLevPrivatRecord)));
  EXPECT_FALSE(grower->Read(table_, other, 0, rec, sizeof(TLevPrivatRecord)));

  // Writes: a new one of its own, not one for another member, and not
  // another member's as its own.
  const std::int32_t made = Put(*grower, Private(memberA_, kDay + 1));
  EXPECT_GT(made, 0);
  EXPECT_EQ(Put(*grower, Private(memberB_, kDay + 1)), 0);
  // The record claims member A as its owner but carries the number of B's delivery. The server
  // must therefore judge by the stored owner too, not only by the bytes sent.
  TLevPrivatRecord taken = Private(memberA_, kDay);
  taken.Header.RecNo = other;
  std::string takenRec = Bytes(taken);
  EXPECT_FALSE(grower->Write(table_, takenRec, 1));
  std::string stored;
  ASSERT_TRUE(admin_->Read(table_, other, 0, stored, sizeof(TLevPrivatRecord)));
  EXPECT_EQ(As<TLevPrivatRecord>(stored).MedlemFp, memberB_);
  // The refused writes left nothing behind. The newest day comes first, and of the two deliveries
  // on kDay the one stored last leads. The extra parentheses keep the commas inside the macro's
  // argument.
  EXPECT_EQ(Lines(*admin_, 0, "A|||"), (V{made, other, own}));
}

}  // namespace
