// Direct deliveries on a real StandInServer: list 1002 by producer, period
// and buyer, and a producer's own login kept to the direct deliveries it
// produced (reads and lists them, writes none).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "records/deliveries/DirekteLevRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

// Drives the direct delivery table of a running server through client connections. Store writes a
// record as the administrator and returns its record number; Listed asks for a list and returns
// the record numbers sorted, so a test can compare which deliveries came back without depending on
// row order. Both need direct_, the table number that SetUp looks up once the base fixture is
// ready. The two members of the base fixture take turns as producer and buyer, which lets a filter
// on one role be told from a filter on the other.
class DirectDeliveryFunctions : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this return the
    // lookup below could use a client that was never made.
    if (HasFatalFailure()) return;
    direct_ = admin_->TableNo("DirekteLev");
    ASSERT_GT(direct_, 0);
  }

  std::int32_t Store(std::int32_t Producer, std::int32_t Buyer, std::int32_t Day, const char* Ref) {
    TDirekteLevRecord d;
    std::memset(static_cast<void*>(&d), 0, sizeof d);
    d.Header.Flags = 1;
    d.ProdusentFp = Producer;
    d.KjoperFp = Buyer;
    d.Dato = Day;
    d.OrdreRef.set(Ref);
    d.Linje[0].Antall = 10;
    // 10 units of 20 kg give the 200 kg that the list test looks for in the row's text.
    d.Linje[0].KgPrEnhet = 20;
    std::string rec = Bytes(d);
    EXPECT_TRUE(admin_->Write(direct_, rec, 1));
    // The header went out zeroed, so the number read here is the one Write put back into the same
    // buffer.
    return HeaderOf(rec).RecNo;
  }

  std::vector<std::int32_t> Listed(TStandInTestClient& c, std::int32_t Producer, std::int32_t From,
                                   std::int32_t To, std::int32_t Buyer) {
    // The buyer travels in the filter's second field, the producer and the period as numbers; 0
    // leaves a criterion open.
    std::vector<std::int32_t> fps = ListFps(c, direct_, DirekteLevView::ListType,
                                            DirekteLevView::Overview, "|" + std::to_string(Buyer),
                                            Producer, From, To);
    std::sort(fps.begin(), fps.end());
    return fps;
  }

  std::int32_t direct_ = 0;
};

TEST_F(DirectDeliveryFunctions, ListTakesTheProducerThePeriodAndTheBuyer) {
  const std::int32_t a1 = Store(memberA_, memberB_, 46000, "A1");
  const std::int32_t a2 = Store(memberA_, memberB_, 46100, "A2");
  const std::int32_t b1 = Store(memberB_, memberA_, 46050, "B1");
  const std::int32_t late = Store(memberB_, memberB_, 46300, "LATE");
  struct Case {
    const char* What;
    std::int32_t Producer, From, To, Buyer;
    std::vector<std::int32_t> Fps;
  };
  // From 46050 to 46100 keeps b1 and a2, which lie exactly on the bounds, and drops a1 at 46000. A
  // To of 0 sets no upper bound, so late at 46300 is listed.
  const Case cases[] = {
      {"every producer and buyer", 0, 45000, 46200, 0, {a1, a2, b1}},
      {"one producer", memberA_, 45000, 46200, 0, {a1, a2}},
      {"one buyer", 0, 45000, 47000, memberB_, {a1, a2, late}},
      {"producer and buyer", memberB_, 45000, 47000, memberA_, {b1}},
      {"the period's edges count", 0, 46050, 46100, 0, {a2, b1}},
      {"an open end", memberB_, 46000, 0, 0, {b1, late}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<std::int32_t> want = c.Fps;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Listed(*admin_, c.Producer, c.From, c.To, c.Buyer), want);
  }
  // Newest first, with the order reference and the kg.
  const TListReply list = List(*admin_, direct_, DirekteLevView::ListType, DirekteLevView::Overview,
                               "|0", memberA_, 45000, 46200);
  ASSERT_EQ(list.Lines.size(), 2u);
  // Day 46100 comes before day 46000. The raw reply is checked here because Listed sorts the
  // server's order away.
  EXPECT_EQ(list.Lines[0].Fp, a2);
  EXPECT_NE(list.Lines[0].Text.find("A2"), std::string::npos) << list.Lines[0].Text;
  EXPECT_NE(list.Lines[0].Text.find("200"), std::string::npos) << list.Lines[0].Text;
}

TEST_F(DirectDeliveryFunctions, AProducersLoginSeesOnlyWhatItProducedAndWritesNone) {
  const std::int32_t own = Store(memberA_, memberB_, 46000, "OWN");
  const std::int32_t other = Store(memberB_, memberA_, 46000, "OTHER");
  auto member = Login("member");
  std::string rec;
  EXPECT_TRUE(member->Read(direct_, own, 0, rec, sizeof(TDirekteLevRecord)));
  EXPECT_FALSE(member->Read(direct_, other, 0, rec, sizeof(TDirekteLevRecord)));
  // Asking for every producer lists its own; asking for another producer
  // lists nothing of that producer's.
  EXPECT_EQ(Listed(*member, 0, 45000, 47000, 0), std::vector<std::int32_t>{own});
  EXPECT_EQ(Listed(*member, memberA_, 45000, 47000, 0), std::vector<std::int32_t>{own});
  EXPECT_EQ(Listed(*member, memberB_, 45000, 47000, 0), std::vector<std::int32_t>{});
  // It writes none, not even its own.
  TDirekteLevRecord d;
  std::memset(static_cast<void*>(&d), 0, sizeof d);
  d.Header.Flags = 1;
  // The producer is the login's own member, so the refusal cannot come from naming somebody else.
  d.ProdusentFp = memberA_;
  std::string sent = Bytes(d);
  EXPECT_FALSE(member->Write(direct_, sent, 1));
  // With each criterion at 0 the administrator gets the whole table: still the two stored above,
  // so the refused write left nothing behind.
  EXPECT_EQ(Listed(*admin_, 0, 0, 0, 0).size(), 2u);
}

}  // namespace
