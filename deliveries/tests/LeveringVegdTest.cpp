// The grading queue's table: the record as a real StandInServer stores it,
// and the five queue functions' request and reply forms against a recording
// peer on loopback (what each call sends, what it makes of each answer, and
// the inputs for which it sends nothing).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "deliveries/MyDeliveryTables.h"
#include "records/deliveries/LeveringVegdRecord.h"
#include "deliveries/tests/QueryWireFixture.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/net/dBLink.h"
#include "testsupport/LinkFixture.h"

namespace {

using querywire::TAnswer;
using querywire::TSent;

class LeveringVegdWire : public querywire::TQueryWire {
 protected:
  LeveringVegdWire() : TQueryWire(41) {}

  void SetUp() override {
    TQueryWire::SetUp();
    queue_.TableNo = 41;
  }

  TdBLeveringVegd queue_{nullptr};
};

// Kg travel as hundredths rounded to the nearest, halves to even; the
// machine code is cut to 30 characters; the value goes with 8 decimals.
TEST_F(LeveringVegdWire, AddToQueueSendsKgInHundredthsAndTheMachineCutTo30) {
  const std::string machine31 = "SORTERINGSMASKIN-ØST-123456789";  // 30 characters
  ASSERT_EQ(Utf8Length(machine31 + "X"), 31u);
  const struct {
    double Kg;
    std::int32_t Crates;
    std::string Machine;
    std::int32_t Hundredths;
    std::string MachineSent;
  } cases[] = {
      {0.125, 1, "SM1", 12, "SM1"},      // 12.5 -> 12
      {0.375, 2, "SM1", 38, "SM1"},      // 37.5 -> 38
      {0.625, 0, "SM1", 62, "SM1"},      // 62.5 -> 62
      {1234.56, 48, "SM1", 123456, "SM1"},
      {-0.125, 0, "SM1", -12, "SM1"},
      {10, 3, machine31 + "X", 1000, machine31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kg);
    EXPECT_TRUE(queue_.AddToQueue(77, c.Machine, c.Kg, c.Crates, 0));
    const TSent s = LastSent();
    EXPECT_EQ(s.Function, LeveringVegdFn::AddToQueue);
    EXPECT_EQ(s.I1, 77);
    EXPECT_EQ(s.I2, c.Hundredths);
    EXPECT_EQ(s.I3, c.Crates);
    EXPECT_EQ(s.S1, c.MachineSent);
    EXPECT_EQ(s.S2, "0,00000000");  // the system's decimal separator
    EXPECT_EQ(s.S3, "");
  }
  EXPECT_TRUE(queue_.AddToQueue(77, "SM1", 1, 1, 2.5));
  EXPECT_EQ(LastSent().S2, "2,50000000");
}

// No delivery record number, or kg the wire cannot carry: nothing is sent.
// A refusal of the server is a failure.
TEST_F(LeveringVegdWire, AddToQueueAndDeliveryDoneSendNothingWithoutADelivery) {
  EXPECT_FALSE(queue_.AddToQueue(0, "SM1", 5, 1, 0));
  EXPECT_FALSE(queue_.AddToQueue(-3, "SM1", 5, 1, 0));
  EXPECT_FALSE(queue_.AddToQueue(7, "SM1", 3.0e8, 1, 0));
  EXPECT_FALSE(queue_.AddToQueue(7, "SM1", std::nan(""), 1, 0));
  EXPECT_FALSE(queue_.DeliveryDone(0));
  EXPECT_FALSE(queue_.DeliveryDone(-1));
  EXPECT_TRUE(Sent().empty());

  EXPECT_TRUE(queue_.DeliveryDone(12));
  TSent s = LastSent();
  EXPECT_EQ(s.Function, LeveringVegdFn::DeliveryDone);
  EXPECT_EQ(s.I1, 12);
  EXPECT_EQ(s.I2, 0);

  Answer({.Result = 0});
  EXPECT_FALSE(queue_.DeliveryDone(12));
  EXPECT_FALSE(queue_.AddToQueue(12, "SM1", 5, 1, 0));
  EXPECT_EQ(Sent().size(), 3u);
}

// The queue time goes as whole days and the day's fraction in 1/100000
// day; the reply's time is taken back, and its third integer names the
// delivery.
TEST_F(LeveringVegdWire, NextInQueueSendsTheQueueTimeInDaysAndUnits) {
  const double day = 46000;
  double time = day + 0.5;  // noon
  std::int32_t fp = -9;
  Answer({.Result = 1, .I1 = 46001, .I2 = 25000, .I3 = 321});
  EXPECT_TRUE(queue_.NextInQueue("SM1", time, fp));
  TSent s = LastSent();
  EXPECT_EQ(s.Function, LeveringVegdFn::NextInQueue);
  EXPECT_EQ(s.S1, "SM1");
  EXPECT_EQ(s.I1, 46000);
  EXPECT_EQ(s.I2, 50000);
  EXPECT_EQ(s.I3, 0);
  EXPECT_DOUBLE_EQ(time, 46001.25);
  EXPECT_EQ(fp, 321);

  // The fraction rounds to the nearest unit: 0.123456 day is 12345.6 units.
  time = day + 0.123456;
  EXPECT_TRUE(queue_.NextInQueue("SM1", time, fp));
  EXPECT_EQ(LastSent().I1, 46000);
  EXPECT_EQ(LastSent().I2, 12346);

  // Nothing more in the queue: the time is taken, the delivery stays.
  Answer({.Result = 1, .I1 = 46002, .I2 = 100, .I3 = 0});
  fp = 321;
  EXPECT_FALSE(queue_.NextInQueue("SM1", time, fp));
  EXPECT_DOUBLE_EQ(time, 46002.001);
  EXPECT_EQ(fp, 321);

  // A refused request leaves time and delivery as they were.
  Answer({.Result = 0, .I1 = 1, .I2 = 1, .I3 = 5});
  EXPECT_FALSE(queue_.NextInQueue("SM1", time, fp));
  EXPECT_DOUBLE_EQ(time, 46002.001);
  EXPECT_EQ(fp, 321);
}

// A machine code without any character above blank sends nothing.
TEST_F(LeveringVegdWire, ABlankMachineSendsNothingAndClearQueueGivesTheCount) {
  double time = 46000.25;
  std::int32_t fp = 4;
  for (const std::string& blank : {std::string(), std::string("   ")}) {
    EXPECT_FALSE(queue_.NextInQueue(blank, time, fp));
    EXPECT_EQ(queue_.ClearQueue(blank), 0);
  }
  // So does a queue time whose days the wire cannot carry.
  double far = 3.0e9;
  EXPECT_FALSE(queue_.NextInQueue("SM1", far, fp));
  EXPECT_DOUBLE_EQ(far, 3.0e9);
  EXPECT_TRUE(Sent().empty());
  EXPECT_DOUBLE_EQ(time, 46000.25);
  EXPECT_EQ(fp, 4);

  Answer({.Result = 1, .I1 = 6});
  EXPECT_EQ(queue_.ClearQueue(std::string(34, 'M')), 6);
  const TSent s = LastSent();
  EXPECT_EQ(s.Function, LeveringVegdFn::ClearQueue);
  EXPECT_EQ(s.S1, std::string(30, 'M'));
  EXPECT_EQ(s.I1, 0);
  Answer({.Result = 0, .I1 = 6});
  EXPECT_EQ(queue_.ClearQueue("SM1"), 0);
}

// Kg come back in hundredths; the totals count when there are crates or
// more than half a kg.
TEST_F(LeveringVegdWire, WeighedTotalsCountFromCratesOrMoreThanHalfAKg) {
  const struct {
    TAnswer Reply;
    bool Result;
    double Kg;
    std::int32_t Crates;
    std::int32_t Third;
  } cases[] = {
      {{1, 50, 0, 0}, false, 0.5, 0, 0},
      {{1, 51, 0, 0}, true, 0.51, 0, 0},
      {{1, 0, 2, 9}, true, 0, 2, 9},
      {{1, 123456, 40, 1}, true, 1234.56, 40, 1},
      {{0, 123456, 40, 1}, false, 0, 0, 0},  // refused: all 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Reply.I1);
    Answer(c.Reply);
    double kg = -1;
    std::int32_t crates = -1, third = -1;
    EXPECT_EQ(queue_.GetWeighedTotals(88, kg, crates, third), c.Result);
    EXPECT_DOUBLE_EQ(kg, c.Kg);
    EXPECT_EQ(crates, c.Crates);
    EXPECT_EQ(third, c.Third);
    const TSent s = LastSent();
    EXPECT_EQ(s.Function, LeveringVegdFn::GetWeighedTotals);
    EXPECT_EQ(s.I1, 88);
  }
  const std::size_t before = Sent().size();
  double kg = -1;
  std::int32_t crates = -1, third = -1;
  EXPECT_FALSE(queue_.GetWeighedTotals(0, kg, crates, third));
  EXPECT_EQ(kg, 0);
  EXPECT_EQ(crates, 0);
  EXPECT_EQ(third, 0);
  EXPECT_EQ(Sent().size(), before);
}

// ---------------------------------------------------------------------------
// Against a real server

class LeveringVegdServer : public linktest::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartAsAdmin(server_, "Admin-Pw-1"));
    CurrentUser.Level = 11;
    dBLink = link.get();
    CreateTableList();
    TableList.Add(&queue_);
    ASSERT_TRUE(TdbView::BindTableNumbers());
    ASSERT_GT(queue_.TableNo, 0);
  }
  void TearDown() override {
    TableList.Clear();
    dBLink = nullptr;
    LinkFixture::TearDown();
  }
  testsupport::StandIn server_;
  TdBLeveringVegd queue_{nullptr};
};

// The grading queue writes a share of a silo itself: the record travels
// with its fields at their places, and the queue has no edit form.
TEST_F(LeveringVegdServer, AQueueRecordIsStoredWithItsFieldsInPlace) {
  TLeveringVegdRecord r;
  queue_.InitRecord(&r);
  r.KoeTid = 46000.75;
  r.LeveringFp = 1234;
  r.Kasser = 0;
  r.Kg = 512.5;
  r.Maskin.set("SM-ØST");
  r.SiloFp = 7;
  r.SiloInnUtFp = 19;
  ASSERT_TRUE(queue_.WriteRecord(&r));
  ASSERT_GT(r.Header.RecNo, 0);

  std::string raw(LeveringVegdRecordSize, '\0');
  ASSERT_TRUE(link->ReadRecord(queue_.TableNo, r.Header.RecNo, 0, raw.data(),
                               LeveringVegdRecordSize));
  auto at = [&raw](std::size_t Offset, auto Value) {
    std::memcpy(&Value, raw.data() + Offset, sizeof Value);
    return Value;
  };
  EXPECT_DOUBLE_EQ(at(49, 0.0), 46000.75);
  EXPECT_EQ(at(57, std::int32_t{}), 1234);
  EXPECT_DOUBLE_EQ(at(65, 0.0), 512.5);
  EXPECT_EQ(at(73, std::int32_t{}), 0);
  EXPECT_EQ(static_cast<unsigned char>(raw[77]), 6u);  // "SM-ØST" in one byte a character
  EXPECT_EQ(raw.substr(78, 3), "SM-");
  EXPECT_EQ(at(108, std::int32_t{}), 7);
  EXPECT_EQ(at(112, std::int32_t{}), 19);

  EXPECT_EQ(queue_.CreateEditForm(nullptr, nullptr, 0, 0, queue_.TableNo, &r, "x"), nullptr);
}

}  // namespace
