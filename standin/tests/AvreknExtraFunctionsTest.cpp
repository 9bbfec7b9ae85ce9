// Settlement extras on a real StandInServer: the extras list by period and
// member, and a member's login kept to its own extras (reads, lists and no
// writes).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/settlement/AvreknExtraRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

// Each test stores its extras through the admin login, then compares what the server lists with
// the record numbers that Store returned.
class AvreknExtraFunctions : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // setup would go on with a half-prepared fixture.
    if (HasFatalFailure()) return;
    extras_ = admin_->TableNo("AvreknExtra");
    ASSERT_GT(extras_, 0);
  }

  // Stores one extra with 25 percent VAT and returns its number. The number is zero before the
  // write and is read from the bytes afterwards, since Write updates them in place.
  std::int32_t Store(std::int32_t Member, std::int32_t Day, const char* Title, double Amount) {
    TAvreknExtraRecord e;
    // The struct is sent as raw bytes, so fields not set below must be zero.
    std::memset(static_cast<void*>(&e), 0, sizeof e);
    e.Header.Flags = 1;
    e.MedlemFp = Member;
    e.Dato = Day;
    e.Tittel.set(Title);
    e.Grunnlag = Amount;
    e.MvaProsent = 25;
    std::string rec = Bytes(e);
    EXPECT_TRUE(admin_->Write(extras_, rec, 1));
    return HeaderOf(rec).RecNo;
  }

  // The first field stays empty; Filter(46000, 0) gives "|46000|0", where an end of 0 means no
  // upper limit.
  static std::string Filter(std::int32_t From, std::int32_t To) {
    return "|" + std::to_string(From) + "|" + std::to_string(To);
  }

  std::int32_t extras_ = 0;
};

TEST_F(AvreknExtraFunctions, ListTakesThePeriodAndTheMember) {
  const std::int32_t a1 = Store(memberA_, 46000, "Frakt", -120);
  const std::int32_t a2 = Store(memberA_, 46100, "Premie", 500);
  const std::int32_t b1 = Store(memberB_, 46050, "Leige", -80);
  const std::int32_t late = Store(memberB_, 46300, "Seint", 10);
  struct Case {
    const char* What;
    std::int32_t From, To, Member;
    std::vector<std::int32_t> Fps;
  };
  // The third case has extras exactly on both bounds: b1 on 46050 and a2 on 46100.
  const Case cases[] = {
      {"every member, whole period", 45000, 46200, 0, {a1, a2, b1}},
      {"one member", 45000, 46200, memberA_, {a1, a2}},
      {"period edges count", 46050, 46100, 0, {a2, b1}},
      {"open end", 46000, 0, memberB_, {b1, late}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<std::int32_t> want = c.Fps;
    // Sorted by record number for the comparison; the order of the lines is checked separately
    // below.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(ListFps(*admin_, extras_, AvreknExtraView::Extras, 1, Filter(c.From, c.To),
                      c.Member),
              want);
  }
  // Newest first, with the computed VAT and total.
  const TListReply list =
      List(*admin_, extras_, AvreknExtraView::Extras, 1, Filter(45000, 46200), memberA_);
  // Fatal, because the lines are indexed next.
  ASSERT_EQ(list.Lines.size(), 2u);
  EXPECT_EQ(list.Lines[0].Fp, a2);
  // 25 percent of 500 is 125, which makes the total 625.
  EXPECT_NE(list.Lines[0].Text.find("125"), std::string::npos) << list.Lines[0].Text;
  EXPECT_NE(list.Lines[0].Text.find("625"), std::string::npos) << list.Lines[0].Text;
}

TEST_F(AvreknExtraFunctions, MemberLoginSeesOnlyItsOwnExtras) {
  const std::int32_t own = Store(memberA_, 46000, "Eigen", 50);
  // Its day lies inside the period asked for below, so only the member restriction can keep it
  // out.
  const std::int32_t other = Store(memberB_, 46000, "Annan", -50);
  auto member = Login("member");
  std::string rec;
  EXPECT_FALSE(member->Read(extras_, other, 0, rec, sizeof(TAvreknExtraRecord)));
  // Asking for every member, or for another member, lists only its own.
  for (std::int32_t asked : {0, memberB_, memberA_}) {
    SCOPED_TRACE(asked);
    const std::vector<std::int32_t> fps =
        ListFps(*member, extras_, AvreknExtraView::Extras, 1, Filter(45000, 47000), asked);
    EXPECT_EQ(fps, std::vector<std::int32_t>{own});
    EXPECT_EQ(std::count(fps.begin(), fps.end(), other), 0);
  }
  // It writes none, not even its own.
  TAvreknExtraRecord e;
  std::memset(static_cast<void*>(&e), 0, sizeof e);
  e.Header.Flags = 1;
  e.MedlemFp = memberA_;
  e.Grunnlag = 1e6;
  std::string sent = Bytes(e);
  EXPECT_FALSE(member->Write(extras_, sent, 1));
  // Filter(0, 0) also covers the refused record's day 0, so a count of two shows that it was not
  // stored.
  EXPECT_EQ(ListFps(*admin_, extras_, AvreknExtraView::Extras, 1, Filter(0, 0), 0).size(), 2u);
}

}  // namespace
