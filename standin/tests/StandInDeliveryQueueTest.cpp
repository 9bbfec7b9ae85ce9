// The grading queue on a real StandInServer: one queue per machine taken in
// the order of the queue times, the kg and crates weighed in per delivery,
// and the machine's list.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "records/sorting/SorteringRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

using TQuery = TStandInTestClient::TQuery;

class StandInDeliveryQueue : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    queue_ = admin_->TableNo("LeveringVegd");
    ASSERT_GT(queue_, 0);
    clerk_ = Login("clerk");
  }

  // AddToQueue as the goods receipt sends it; the reply's result.
  std::int32_t Add(std::int32_t delivery, const std::string& machine, std::int32_t hundredths,
                   std::int32_t crates) {
    TQuery q;
    q.I1 = delivery;
    q.I2 = hundredths;
    q.I3 = crates;
    q.S1 = machine;
    q.S2 = "0.00000000";
    return Ask(*clerk_, queue_, LeveringVegdFn::AddToQueue, q);
  }
  // The deliveries of a machine's queue in order, taken one after the other
  // from the start.
  std::vector<std::int32_t> TakeAll(const std::string& machine) {
    std::vector<std::int32_t> order;
    TQuery q;
    q.S1 = machine;
    for (int guard = 0; guard < 20; ++guard) {
      const std::int32_t days = q.I1, units = q.I2;
      q.I3 = 0;
      q.S1 = machine;
      EXPECT_EQ(Ask(*clerk_, queue_, LeveringVegdFn::NextInQueue, q), 1);
      if (q.I3 <= 0) {
        EXPECT_EQ(q.I1, days);
        EXPECT_EQ(q.I2, units) << "the time comes back as it was sent";
        break;
      }
      order.push_back(q.I3);
    }
    return order;
  }
  // A queue entry written directly, as the grading writes a whole-silo run.
  std::int32_t Write(std::int32_t delivery, const std::string& machine, double time, double kg) {
    TLeveringVegdRecord e{};
    e.Header.Flags = 1;
    e.KoeTid = time;
    e.LeveringFp = delivery;
    e.Kg = kg;
    e.Maskin.set(machine);
    std::string rec = Bytes(e);
    EXPECT_TRUE(admin_->Write(queue_, rec, 1));
    return HeaderOf(rec).RecNo;
  }

  std::int32_t queue_ = 0;
  std::unique_ptr<TStandInTestClient> clerk_;
};

TEST_F(StandInDeliveryQueue, EachMachineTakesItsQueueInTheOrderOfTheQueueTimes) {
  const std::int32_t d1 = Store(Delivery(memberA_)), d2 = Store(Delivery(memberA_)),
                     d3 = Store(Delivery(memberB_)), d4 = Store(Delivery(memberB_));
  // Written out of order: the queue time decides, not the record number.
  Write(d3, "SM1", 45000.75, 10);
  Write(d1, "SM1", 45000.25, 10);
  Write(d4, "SM2", 45000.10, 10);
  Write(d2, "sm1 ", 45000.5, 10);  // the same machine, in other case and with a blank
  EXPECT_EQ(TakeAll("SM1"), (std::vector<std::int32_t>{d1, d2, d3}));
  EXPECT_EQ(TakeAll("SM2"), std::vector<std::int32_t>{d4});
  EXPECT_TRUE(TakeAll("SM3").empty());

  // Appended ones come after, each after the one before, even within the
  // same 0.864 s; a delivery that stands in the queue already keeps its
  // one entry and its place.
  const std::int32_t d5 = Store(Delivery(memberA_)), d6 = Store(Delivery(memberA_));
  ASSERT_EQ(Add(d4, "SM1", 100, 1), 1);
  ASSERT_EQ(Add(d6, "SM1", 100, 1), 1);
  ASSERT_EQ(Add(d5, "SM1", 100, 1), 1);
  ASSERT_EQ(Add(d1, "SM1", 100, 1), 1);
  EXPECT_EQ(TakeAll("SM1"), (std::vector<std::int32_t>{d1, d2, d3, d4, d6, d5}));
}

TEST_F(StandInDeliveryQueue, ASortingSavedAsFinishedTakesItsDeliveriesOutOfItsMachinesQueue) {
  const std::int32_t d1 = Store(Delivery(memberA_)), d2 = Store(Delivery(memberA_));
  ASSERT_EQ(Add(d1, "SM1", 100, 1), 1);
  ASSERT_EQ(Add(d1, "SM2", 100, 1), 1);
  ASSERT_EQ(Add(d2, "SM1", 100, 1), 1);
  const std::int32_t sortings = admin_->TableNo("Sortering");
  TSorteringRecord s{};
  s.Header.Flags = 1;
  s.Levering[0].LeveringFp = d1;
  s.Levering[0].LeveringNr = 1;
  s.Maskin.set("sm1");
  // A write while the batch runs leaves the queue alone.
  std::string rec = Bytes(s);
  ASSERT_TRUE(admin_->Write(sortings, rec, 0));
  EXPECT_EQ(TakeAll("SM1"), (std::vector<std::int32_t>{d1, d2}));
  // The save that finishes it (change mark 1) takes d1 out of SM1 only.
  std::memcpy(&s, rec.data(), sizeof s);
  s.Header.UserCtl |= 1;
  rec = Bytes(s);
  ASSERT_TRUE(admin_->Write(sortings, rec, 1));
  EXPECT_EQ(TakeAll("SM1"), std::vector<std::int32_t>{d2});
  EXPECT_EQ(TakeAll("SM2"), std::vector<std::int32_t>{d1});
}

TEST_F(StandInDeliveryQueue, TheTimeOnTheWireIsDaysAndHundredThousandthsOfADay) {
  const std::int32_t d1 = Store(Delivery(memberA_)), d2 = Store(Delivery(memberA_));
  Write(d1, "SM1", 45000.5, 10);     // noon
  Write(d2, "SM1", 45000.500004, 10);  // rounds to the same unit as noon
  struct {
    std::int32_t Days, Units, Delivery, ReplyDays, ReplyUnits;
  } cases[] = {
      {0, 0, d1, 45000, 50000},
      {45000, 49999, d1, 45000, 50000},
      {45000, 50000, 0, 45000, 50000},  // nothing after noon's unit: both taken
      {44999, 99999, d1, 45000, 50000},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Days << "+" << k.Units);
    TQuery q;
    q.S1 = "SM1";
    q.I1 = k.Days;
    q.I2 = k.Units;
    EXPECT_EQ(Ask(*clerk_, queue_, LeveringVegdFn::NextInQueue, q), 1);
    EXPECT_EQ(q.I3, k.Delivery);
    EXPECT_EQ(q.I1, k.ReplyDays);
    EXPECT_EQ(q.I2, k.ReplyUnits);
  }
}

TEST_F(StandInDeliveryQueue, WeighedTotalsSumKgInHundredthsAndCrates) {
  const std::int32_t d1 = Store(Delivery(memberA_)), d2 = Store(Delivery(memberA_)),
                     d3 = Store(Delivery(memberA_));
  // 0.125 kg and 0.375 kg arrive as 12 and 38 hundredths.
  ASSERT_EQ(Add(d1, "SM1", 12, 0), 1);
  ASSERT_EQ(Add(d2, "SM1", 38, 2), 1);
  ASSERT_EQ(Add(d2, "SM2", 1050, 3), 1);
  ASSERT_EQ(Add(d3, "SM1", 29, 0), 1);  // 0.29 x 100 is 28.999... as a double
  struct {
    std::int32_t Delivery, Kg100, Crates, Entries;
  } cases[] = {
      {d1, 12, 0, 1},
      {d2, 1088, 5, 2},
      {d3, 29, 0, 1},
      {9999, 0, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Delivery);
    TQuery q;
    q.I1 = k.Delivery;
    EXPECT_EQ(Ask(*clerk_, queue_, LeveringVegdFn::GetWeighedTotals, q), 1);
    EXPECT_EQ(q.I1, k.Kg100);
    EXPECT_EQ(q.I2, k.Crates);
    EXPECT_EQ(q.I3, k.Entries);
  }
  TQuery none;
  none.I1 = 0;
  EXPECT_EQ(Ask(*clerk_, queue_, LeveringVegdFn::GetWeighedTotals, none), 0);
  // Shares the grading wrote itself are summed as they are.
  Write(d3, "SM1", 45000, 0.005);
  Write(d3, "SM1", 45000, 0.005);
  TQuery shares;
  shares.I1 = d3;
  Ask(*clerk_, queue_, LeveringVegdFn::GetWeighedTotals, shares);
  EXPECT_EQ(shares.I1, 30);
}

TEST_F(StandInDeliveryQueue, ALongMachineCodeIsKeptAndFoundOnItsFirstThirtyCharacters) {
  const std::int32_t d1 = Store(Delivery(memberA_));
  const std::string code30 = "SORTERINGSMASKIN-NUMMER-EN-123";
  ASSERT_EQ(code30.size(), 30u);
  const std::string code31 = code30 + "4";
  ASSERT_EQ(Add(d1, code31, 100, 1), 1);
  // Stored cut to 30; asked for with 31 or 30 characters, it is the same
  // machine; the list finds it too.
  EXPECT_EQ(TakeAll(code31), std::vector<std::int32_t>{d1});
  EXPECT_EQ(TakeAll(code30), std::vector<std::int32_t>{d1});
  EXPECT_EQ(ListFps(*clerk_, queue_, LeveringVegdView::ListType, LeveringVegdView::MachineQueue,
                    code31)
                .size(),
            1u);
  TQuery clear;
  clear.S1 = code31;
  EXPECT_EQ(Ask(*clerk_, queue_, LeveringVegdFn::ClearQueue, clear), 1);
  EXPECT_EQ(clear.I1, 1);
}

TEST_F(StandInDeliveryQueue, ClearingAMachineAndFinishingADeliveryDeleteOnlyTheirEntries) {
  const std::int32_t d1 = Store(Delivery(memberA_)), d2 = Store(Delivery(memberA_));
  ASSERT_EQ(Add(d1, "SM1", 100, 1), 1);
  ASSERT_EQ(Add(d2, "SM1", 100, 1), 1);
  ASSERT_EQ(Add(d1, "SM2", 100, 1), 1);
  ASSERT_EQ(Add(d2, "SM2", 100, 1), 1);
  ASSERT_EQ(Add(d2, "SM3", 100, 1), 1);
  using V = std::vector<std::int32_t>;
  const V sm2 = ListFps(*clerk_, queue_, LeveringVegdView::ListType, LeveringVegdView::MachineQueue,
                        "SM2");
  EXPECT_EQ(sm2.size(), 2u);

  TQuery done;
  done.I1 = d1;
  EXPECT_EQ(Ask(*clerk_, queue_, LeveringVegdFn::DeliveryDone, done), 1);
  EXPECT_EQ(done.I1, 2);
  EXPECT_EQ(TakeAll("SM1"), V{d2});
  EXPECT_EQ(TakeAll("SM2"), V{d2});

  TQuery clear;
  clear.S1 = "sm2";
  EXPECT_EQ(Ask(*clerk_, queue_, LeveringVegdFn::ClearQueue, clear), 1);
  EXPECT_EQ(clear.I1, 1);
  EXPECT_TRUE(TakeAll("SM2").empty());
  EXPECT_EQ(TakeAll("SM1"), V{d2});
  EXPECT_EQ(TakeAll("SM3"), V{d2});
  EXPECT_TRUE(ListFps(*clerk_, queue_, LeveringVegdView::ListType, LeveringVegdView::MachineQueue,
                      "SM2")
                  .empty());
}

TEST_F(StandInDeliveryQueue, BadRequestsAreRefusedAndStoreNothing) {
  const std::int32_t d1 = Store(Delivery(memberA_));
  struct {
    const char* What;
    std::int32_t Delivery;
    const char* Machine;
    std::int32_t Hundredths, Crates;
  } cases[] = {
      {"no delivery", 0, "SM1", 100, 1},
      {"a delivery that is not there", 9999, "SM1", 100, 1},
      {"a blank machine", d1, "   ", 100, 1},
      {"negative kg", d1, "SM1", -5, 1},
      {"negative crates", d1, "SM1", 100, -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.What);
    TQuery q;
    q.I1 = k.Delivery;
    q.I2 = k.Hundredths;
    q.I3 = k.Crates;
    q.S1 = k.Machine;
    EXPECT_EQ(Ask(*clerk_, queue_, LeveringVegdFn::AddToQueue, q), 0);
    EXPECT_FALSE(q.S1.empty()) << "the refusal says why";
  }
  EXPECT_TRUE(TakeAll("SM1").empty());
  TQuery blank;
  blank.S1 = " ";
  EXPECT_EQ(Ask(*clerk_, queue_, LeveringVegdFn::ClearQueue, blank), 0);
  // A member's login does not reach the queue; a clerk without the
  // reception's or grading's areas does not append to it.
  auto member = Login("member");
  TQuery q;
  q.I1 = d1;
  q.I2 = 100;
  q.S1 = "SM1";
  EXPECT_EQ(Ask(*member, queue_, LeveringVegdFn::AddToQueue, q), 0);
  AddUser("office", "pw-office", 5, {19});
  q = TQuery{};
  q.I1 = d1;
  q.I2 = 100;
  q.S1 = "SM1";
  EXPECT_EQ(Ask(*Login("office"), queue_, LeveringVegdFn::AddToQueue, q), 0);
  EXPECT_TRUE(TakeAll("SM1").empty());
}

}  // namespace
