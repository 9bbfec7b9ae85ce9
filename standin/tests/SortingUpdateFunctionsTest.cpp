// The stand-in's update of the deliveries' sorted kg from the sortings,
// over loopback: the job walks the period's sortings of the main group,
// writes each delivery's sorted kg, reports its log, "DONE" and "fp|kg",
// stops on request, and is refused to a member's login.

#include <cstring>
#include <string>

#include "records/sorting/SorteringRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

// Runs the job that carries sorted kg from the sortings over to their deliveries, and reads the
// deliveries back to see what was written. Start sends the period and the groups, after which Poll
// is called repeatedly to follow the state, the log and the delivery last handled. Deliveries have
// to be stored before the sortings, which refer to them by record number.
class StandInSortedKgUpdate : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    if (HasFatalFailure()) return;
    sortings_ = admin_->TableNo("Sortering");
    ASSERT_GT(sortings_, 0);
  }

  // With one delivery its kg can be left at 0, and the whole of Kg is expected to go to it; with
  // two, Kg1 and Kg2 set the shares.
  std::int32_t AddSorting(std::int32_t Day, const char* Main, double Kg, std::int32_t D1,
                          double Kg1 = 0, std::int32_t D2 = 0, double Kg2 = 0) {
    auto s = std::make_unique<TSorteringRecord>();
    std::memset(s.get(), 0, sizeof *s);
    s->Header.Flags = 1;
    s->Dato = Day;
    s->Hovedgruppe.set(Main);
    s->Undergruppe.set("AROMA");
    s->KgSortert = Kg;
    s->Levering[0].LeveringFp = D1;
    s->Levering[0].Kg = Kg1;
    s->Levering[1].LeveringFp = D2;
    s->Levering[1].Kg = Kg2;
    std::string rec = Bytes(*s);
    EXPECT_TRUE(admin_->Write(sortings_, rec, 1));
    return HeaderOf(rec).RecNo;
  }

  // Expects the answer 1, so it is not for a login that should be refused. I1 = 1 asks the job to
  // stop.
  TStandInTestClient::TQuery Poll(TStandInTestClient& c, std::int32_t Stop = 0) {
    TStandInTestClient::TQuery q;
    q.I1 = Stop;
    EXPECT_EQ(Ask(c, members_, MedlemFn::PollSortedKgUpdate, q), 1) << q.S1;
    return q;
  }

  std::int32_t Start(TStandInTestClient& c, std::int32_t First, std::int32_t Last,
                     const std::string& Main, const std::string& Sub,
                     TStandInTestClient::TQuery& q) {
    // Emptied first, so that texts from an earlier answer are not sent along. The result is
    // returned unchecked, because some tests expect 0.
    q = {};
    q.I2 = First;
    q.I3 = Last;
    q.S1 = Main;
    q.S2 = Sub;
    return Ask(c, members_, MedlemFn::StartSortedKgUpdate, q);
  }

  std::int32_t sortings_ = 0;
};

TEST_F(StandInSortedKgUpdate, RunsToDoneWritingTheSortedKgOfThePeriodsDeliveries) {
  const std::int32_t d1 = Store(Delivery(memberA_));
  const std::int32_t d2 = Store(Delivery(memberA_));
  const std::int32_t d3 = Store(Delivery(memberB_));
  const std::int32_t outside = Store(Delivery(memberB_));
  TLeveringRecord stale = Delivery(memberB_);
  // A figure no sorting accounts for, which shows whether the job touches a delivery it should
  // leave alone.
  stale.KgSortert = 999;
  const std::int32_t d4 = Store(stale);

  AddSorting(45000, "EPLE", 1000, d1);
  AddSorting(45001, "EPLE", 500, d1);                 // d1: 1000 + 500
  // 900 x 2000 / 3000 = 600 kg for d2 and 900 x 1000 / 3000 = 300 kg for d3.
  AddSorting(45002, "EPLE", 900, d2, 2000, d3, 1000);  // shared 2:1 -> 600 / 300
  AddSorting(45003, "PLOMME", 400, d4);               // other main group: not walked
  AddSorting(45100, "EPLE", 700, outside);            // outside the period

  TStandInTestClient::TQuery q;
  // The main group is given in small letters and must still match "EPLE".
  ASSERT_EQ(Start(*admin_, 45000, 45010, "eple", "", q), 1) << q.S1;
  // A second start while it runs is refused.
  TStandInTestClient::TQuery again;
  EXPECT_EQ(Start(*admin_, 45000, 45010, "EPLE", "", again), 0);

  std::string state, log, last;
  // At most ten polls, so a job that does not finish fails the test instead of hanging it.
  for (int i = 0; i < 10 && state != "DONE"; ++i) {
    auto p = Poll(*admin_);
    state = p.S2;
    log = p.S1;
    // "0|0" names no delivery, so the last real pair is kept.
    if (p.S3 != "0|0") last = p.S3;
  }
  ASSERT_EQ(state, "DONE");
  EXPECT_DOUBLE_EQ(Stored(d1).KgSortert, 1500);
  EXPECT_DOUBLE_EQ(Stored(d2).KgSortert, 600);
  EXPECT_DOUBLE_EQ(Stored(d3).KgSortert, 300);
  EXPECT_DOUBLE_EQ(Stored(d4).KgSortert, 999);
  EXPECT_DOUBLE_EQ(Stored(outside).KgSortert, 0);
  EXPECT_EQ(last, std::to_string(d3) + "|300");
  // Only the last log is kept, so it must still hold this early entry. The entry goes straight
  // from 0 to 1500: both sortings of d1 are added before it is written.
  EXPECT_NE(log.find("fp " + std::to_string(d1) + ": 0 -> 1500 kg"), std::string::npos) << log;

  // Polling after the end keeps reporting "DONE"; a new run finds nothing
  // to change.
  EXPECT_EQ(Poll(*admin_).S2, "DONE");
  ASSERT_EQ(Start(*admin_, 45000, 45010, "EPLE", "AROMA", q), 1) << q.S1;
  // Left at "DONE", the state would skip the loop and the second run would not be followed.
  state.clear();
  for (int i = 0; i < 10 && state != "DONE"; ++i) {
    auto p = Poll(*admin_);
    state = p.S2;
    // An arrow in the log marks a changed figure.
    EXPECT_EQ(p.S1.find("->"), std::string::npos) << p.S1;
  }
  EXPECT_EQ(state, "DONE");
  EXPECT_DOUBLE_EQ(Stored(d1).KgSortert, 1500);
}

TEST_F(StandInSortedKgUpdate, StopsOnRequestBeforeTheRestOfTheSortings) {
  const std::int32_t d1 = Store(Delivery(memberA_));
  const std::int32_t d2 = Store(Delivery(memberA_));
  const std::int32_t d3 = Store(Delivery(memberA_));
  AddSorting(45000, "EPLE", 100, d1);
  AddSorting(45000, "EPLE", 200, d2);
  AddSorting(45000, "EPLE", 300, d3);

  TStandInTestClient::TQuery q;
  // First and last day are the same, so both ends belong to the period.
  ASSERT_EQ(Start(*admin_, 45000, 45000, "EPLE", "", q), 1) << q.S1;
  auto p = Poll(*admin_);
  EXPECT_EQ(p.S2, "RUNNING");
  // Relies on one poll handling one sorting, in the order they were added.
  EXPECT_EQ(p.S3, std::to_string(d1) + "|100");
  p = Poll(*admin_, 1);
  EXPECT_EQ(p.S2, "STOPPING");
  // The stop request is remembered, as this poll does not repeat it.
  p = Poll(*admin_);
  EXPECT_EQ(p.S2, "DONE");
  // What was written before the stop stays; the other two deliveries are not reached.
  EXPECT_DOUBLE_EQ(Stored(d1).KgSortert, 100);
  EXPECT_DOUBLE_EQ(Stored(d2).KgSortert, 0);
  EXPECT_DOUBLE_EQ(Stored(d3).KgSortert, 0);
}

TEST_F(StandInSortedKgUpdate, AMembersLoginMayNotStartOrPollIt) {
  auto member = Login("member");
  ASSERT_TRUE(member);
  TStandInTestClient::TQuery q;
  EXPECT_EQ(Start(*member, 45000, 45010, "EPLE", "", q), 0);
  q = {};
  // Asked directly, since Poll would count the answer 0 as a failure.
  EXPECT_EQ(Ask(*member, members_, MedlemFn::PollSortedKgUpdate, q), 0);
}

}  // namespace
