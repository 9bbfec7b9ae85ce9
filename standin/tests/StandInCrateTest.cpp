// The stand-in's packaging functions on a running server: weighed crates
// stored one per delivery and number, found, taken back and listed; the
// crate-order movements with the packaging that came back with deliveries,
// the sums and the opening statuses; and what a member's own login may see
// and do.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/deliveries/KasseRecords.h"
#include "foundation/lib/MyTime.h"
#include "standin/tests/StandInDeliveryTestSupport.h"
#include "testsupport/ListCells.h"

namespace {

using TQuery = TStandInTestClient::TQuery;

class StandInCrateTest : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    crates_ = admin_->TableNo("KasseVegd");
    orders_ = admin_->TableNo("KasseBest");
    ASSERT_GT(crates_, 0);
    ASSERT_GT(orders_, 0);
    deliveryA_ = Store(Delivery(memberA_));
    deliveryB_ = Store(Delivery(memberB_));
  }

  std::int32_t Weigh(TStandInTestClient& c, std::int16_t Fn, std::int32_t Delivery,
                     std::int32_t Number, std::int32_t Grams, std::string* Refusal = nullptr) {
    TQuery q;
    q.I1 = Delivery;
    q.I2 = Number;
    q.I3 = Grams;
    const std::int32_t result = Ask(c, crates_, Fn, q);
    if (Refusal) *Refusal = q.S1;
    return result > 0 ? q.I1 : 0;
  }

  WeighedCrateRecord Crate(std::int32_t Fp) {
    std::string rec;
    EXPECT_TRUE(admin_->Read(crates_, Fp, 0, rec, sizeof(WeighedCrateRecord)));
    return As<WeighedCrateRecord>(rec);
  }

  CrateOrderRecord Order(std::int32_t Member, std::int32_t Kind, std::int32_t Day,
                         std::int32_t Pieces, const std::string& Unit = "KASSE") {
    CrateOrderRecord r;
    std::memset(&r, 0, sizeof r);
    r.Header.Flags = 1;
    r.MemberFp = Member;
    r.MemberNo = Member == memberA_ ? 1001 : 1002;
    r.MemberName.set(Member == memberA_ ? "Aasen" : "Berg");
    r.Date = Day;
    r.Pieces = Pieces;
    r.Unit.set(Unit);
    r.Kind = Kind;
    return r;
  }
  std::int32_t StoreOrder(TStandInTestClient& c, const CrateOrderRecord& r) {
    std::string rec = Bytes(r);
    if (!c.Write(orders_, rec, 1)) return 0;
    return HeaderOf(rec).RecNo;
  }
  CrateOrderRecord StoredOrder(std::int32_t Fp) {
    std::string rec;
    EXPECT_TRUE(admin_->Read(orders_, Fp, 0, rec, sizeof(CrateOrderRecord)));
    return As<CrateOrderRecord>(rec);
  }

  std::int32_t crates_ = 0, orders_ = 0, deliveryA_ = 0, deliveryB_ = 0;
};

// One record per delivery and number: weighed again, the record is
// replaced; grams are stored as kg; FindCrate answers grams; 2006 takes it
// back.
TEST_F(StandInCrateTest, AWeighingIsOneRecordPerNumberReplacedWhenWeighedAgain) {
  auto clerk = Login("clerk");
  const std::int32_t first = Weigh(*clerk, KasseVegdFn::AddWeighing, deliveryA_, 1, 12346);
  ASSERT_GT(first, 0);
  EXPECT_DOUBLE_EQ(Crate(first).Kg, 12.346);
  EXPECT_EQ(Crate(first).LeveringFp, deliveryA_);
  EXPECT_EQ(Crate(first).KasseNr, 1);
  EXPECT_EQ(Crate(first).Bruker.get(), "User clerk");
  EXPECT_GT(Crate(first).Tid, 40000);

  EXPECT_EQ(Weigh(*clerk, KasseVegdFn::AddWeighing, deliveryA_, 1, 18500), first);
  EXPECT_DOUBLE_EQ(Crate(first).Kg, 18.5);
  const std::int32_t labelled = Weigh(*clerk, KasseVegdFn::RegisterCrate, deliveryA_, 14, 12345);
  ASSERT_GT(labelled, 0);
  EXPECT_NE(labelled, first);
  // The same number on another delivery is another crate.
  EXPECT_NE(Weigh(*clerk, KasseVegdFn::AddWeighing, deliveryB_, 1, 1000), first);

  TQuery q;
  q.I1 = deliveryA_;
  q.I2 = 14;
  ASSERT_EQ(Ask(*clerk, crates_, KasseVegdFn::FindCrate, q), 1);
  EXPECT_EQ(q.I1, labelled);
  EXPECT_EQ(q.I2, 12345);
  q = TQuery{};
  q.I1 = deliveryA_;
  q.I2 = 15;
  ASSERT_EQ(Ask(*clerk, crates_, KasseVegdFn::FindCrate, q), 1);
  EXPECT_EQ(q.I1, 0);

  q = TQuery{};
  q.I1 = deliveryA_;
  q.I2 = 14;
  ASSERT_EQ(Ask(*clerk, crates_, KasseVegdFn::RemoveWeighing, q), 1) << q.S1;
  EXPECT_EQ(q.I1, 1);
  q = TQuery{};
  q.I1 = deliveryA_;
  q.I2 = 14;
  ASSERT_EQ(Ask(*clerk, crates_, KasseVegdFn::FindCrate, q), 1);
  EXPECT_EQ(q.I1, 0) << "taken back";

  // No delivery, or a delivery that is not there: refused, nothing stored.
  std::string why;
  EXPECT_EQ(Weigh(*clerk, KasseVegdFn::AddWeighing, 0, 1, 1000, &why), 0);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(Weigh(*clerk, KasseVegdFn::AddWeighing, 9999, 1, 1000), 0);
}

// The crates of one delivery, in crate order: type 1002 views 3 and 4 with
// P3 the delivery, type 1003 view 1001 (the delivery note's) with record
// mask 0 and P1 the delivery; columns crate number, kg, time.
TEST_F(StandInCrateTest, TheCratesOfADeliveryAreListedWithNumberKgAndTime) {
  auto clerk = Login("clerk");
  Weigh(*clerk, KasseVegdFn::AddWeighing, deliveryA_, 2, 20250);
  Weigh(*clerk, KasseVegdFn::AddWeighing, deliveryA_, 1, 18500);
  Weigh(*clerk, KasseVegdFn::AddWeighing, deliveryB_, 1, 7000);
  const struct {
    std::int16_t Type, No;
    std::int32_t Mask, L1, L3;
  } views[] = {{1002, 3, 1, 0, deliveryA_},
               {1002, 4, 1, 0, deliveryA_},
               {1003, 1001, 0, deliveryA_, 0}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.No);
    const TListReply list = List(*clerk, crates_, v.Type, v.No, "", v.L1, 0, v.L3, v.Mask);
    ASSERT_EQ(list.Lines.size(), 2u);
    const auto a = testsupport::ListCells(list.Lines[0].Text), b = testsupport::ListCells(list.Lines[1].Text);
    EXPECT_EQ(a[0], "1");
    EXPECT_EQ(a[1], "18.500");
    EXPECT_EQ(b[0], "2");
    EXPECT_EQ(b[1], "20.250");
    EXPECT_EQ(a[2].size(), 16u) << a[2];
    EXPECT_EQ(a[2].substr(2, 1) + a[2].substr(5, 1) + a[2].substr(13, 1), "..:");
  }
}

// The machine and time of 2008 are taken with the system's separators,
// whichever they are; a text that is no time is refused.
TEST_F(StandInCrateTest, MachineAndTimeAreReadWithAnyOfTheSeparators) {
  auto clerk = Login("clerk");
  for (const char* time : {"07.05.2024 09:05", "07/05/2024 09.05", "07-05-2024 09:05",
                           "07.05.2024 09-05"}) {
    SCOPED_TRACE(time);
    TQuery q;
    q.I1 = deliveryA_;
    q.S1 = "SM1";
    q.S2 = time;
    EXPECT_EQ(Ask(*clerk, crates_, KasseVegdFn::SetMachineAndTime, q), 1) << q.S1;
    EXPECT_EQ(q.I1, 1);
  }
  for (const char* bad : {"", "in the morning", "32.05.2024 09:05", "07.05.2024 25:00"}) {
    SCOPED_TRACE(bad);
    TQuery q;
    q.I1 = deliveryA_;
    q.S1 = "SM1";
    q.S2 = bad;
    EXPECT_EQ(Ask(*clerk, crates_, KasseVegdFn::SetMachineAndTime, q), 0);
  }
}

// A member's login sees the crates of its own deliveries only and stores,
// takes back or finds none of another's.
TEST_F(StandInCrateTest, AMemberLoginSeesTheCratesOfItsOwnDeliveriesOnly) {
  auto clerk = Login("clerk");
  const std::int32_t own = Weigh(*clerk, KasseVegdFn::AddWeighing, deliveryA_, 1, 18500);
  const std::int32_t other = Weigh(*clerk, KasseVegdFn::AddWeighing, deliveryB_, 1, 7000);
  auto member = Login("member");
  EXPECT_EQ(ListFps(*member, crates_, 1002, 3, "", 0, 0, deliveryA_),
            std::vector<std::int32_t>{own});
  EXPECT_TRUE(ListFps(*member, crates_, 1002, 3, "", 0, 0, deliveryB_).empty());
  EXPECT_EQ(ListFps(*member, crates_, 0, 1, "", 0, 0, 0), std::vector<std::int32_t>{own});
  std::string rec;
  EXPECT_FALSE(member->Read(crates_, other, 0, rec, sizeof(WeighedCrateRecord)));

  EXPECT_EQ(Weigh(*member, KasseVegdFn::AddWeighing, deliveryA_, 2, 1000), 0);
  TQuery q;
  q.I1 = deliveryA_;
  q.I2 = 1;
  EXPECT_EQ(Ask(*member, crates_, KasseVegdFn::RemoveWeighing, q), 0);
  q = TQuery{};
  q.I1 = deliveryB_;
  q.I2 = 1;
  EXPECT_EQ(Ask(*member, crates_, KasseVegdFn::FindCrate, q), 0);
  // Its own crate record written directly is refused too.
  WeighedCrateRecord k = Crate(own);
  k.Kg = 1;
  rec = Bytes(k);
  EXPECT_FALSE(member->Write(crates_, rec, 1));
  EXPECT_DOUBLE_EQ(Crate(own).Kg, 18.5);
  EXPECT_EQ(ListFps(*admin_, crates_, 1002, 3, "", 0, 0, deliveryA_),
            std::vector<std::int32_t>{own});
}

// The movement list: crate orders by kind letter, unit, route, period and
// member, and the packaging that came back with received deliveries as
// "Frukt"; column 5 the pieces.
TEST_F(StandInCrateTest, TheMovementListFiltersByKindUnitRoutePeriodAndMember) {
  const std::int32_t day = EncodeDayNumber(10, 5, 2025);
  CrateOrderRecord open = Order(memberA_, CrateOrderKind::Order, day, 0);
  open.PiecesWished = 40;
  const std::int32_t openFp = StoreOrder(*admin_, open);
  CrateOrderRecord ready = Order(memberA_, CrateOrderKind::Order, day + 1, 30);
  ready.Approved = 1;
  ready.Route.set("R1");
  const std::int32_t readyFp = StoreOrder(*admin_, ready);
  CrateOrderRecord out = Order(memberB_, CrateOrderKind::OrderHandedOut, day + 2, 25);
  out.HandedOutDate = day + 2;
  const std::int32_t outFp = StoreOrder(*admin_, out);
  const std::int32_t palletFp =
      StoreOrder(*admin_, Order(memberB_, CrateOrderKind::Return, day + 3, 4, "PALLE"));
  const std::int32_t oldFp = StoreOrder(*admin_, Order(memberA_, CrateOrderKind::Return, day - 60, 2));
  TLeveringRecord d = Delivery(memberA_);
  d.MedlemNr = 1001;
  d.LeveringNr = 77;
  d.DatoInn = day + 4 + 0.5;
  d.Emballasje[0].Kode.set("KASSE");
  d.Emballasje[0].Antall = 12;
  const std::int32_t withCrates = Store(d);
  d.DatoInn = 0;  // announced only: no packaging back yet
  Store(d);

  auto fps = [&](const std::string& filter, std::int32_t member = 0) {
    std::vector<std::int32_t> out;
    for (const auto& l : List(*admin_, orders_, 1002, 1, filter, day + 10, day, member).Lines)
      out.push_back(l.Fp);
    return out;
  };
  EXPECT_EQ(fps("A||"), (std::vector<std::int32_t>{openFp, readyFp, outFp, palletFp, withCrates}));
  EXPECT_EQ(fps("I||"), (std::vector<std::int32_t>{openFp, readyFp}));
  EXPECT_EQ(fps("GI||"), (std::vector<std::int32_t>{readyFp}));
  EXPECT_EQ(fps("L||"), (std::vector<std::int32_t>{outFp}));
  EXPECT_EQ(fps("A|palle|"), (std::vector<std::int32_t>{palletFp}));
  EXPECT_EQ(fps("A||R1"), (std::vector<std::int32_t>{readyFp}));
  EXPECT_EQ(fps("A||", memberA_), (std::vector<std::int32_t>{openFp, readyFp, withCrates}));
  (void)oldFp;

  const TListReply list = List(*admin_, orders_, 1002, 1, "A||", day + 10, day, memberA_);
  ASSERT_EQ(list.Lines.size(), 3u);
  const auto fruit = testsupport::ListCells(list.Lines[2].Text);
  EXPECT_EQ(fruit[2], "Fruit");  // the admin's session speaks English
  EXPECT_EQ(fruit[5], "12");
  EXPECT_EQ(testsupport::ListCells(list.Lines[1].Text)[5], "30");
  EXPECT_NE(testsupport::ListCells(list.Lines[0].Text)[2], "Fruit");
}

// 2002 makes one opening status for every member and unit with movements:
// the holding up to the day, or 0 with the zero flag; the sums start from
// the newest status.
TEST_F(StandInCrateTest, OpeningStatusesAreMadeForEveryMemberAndUnitWithTheirCount) {
  const std::int32_t day = EncodeDayNumber(1, 3, 2025);
  CrateOrderRecord out = Order(memberA_, CrateOrderKind::OrderHandedOut, day, 50);
  out.HandedOutDate = day;
  StoreOrder(*admin_, out);
  CrateOrderRecord back = Order(memberA_, CrateOrderKind::Return, day + 1, 8);
  back.HandedOutDate = day + 1;
  StoreOrder(*admin_, back);
  CrateOrderRecord pallets = Order(memberB_, CrateOrderKind::OrderHandedOut, day, 3, "PALLE");
  pallets.HandedOutDate = day;
  StoreOrder(*admin_, pallets);
  StoreOrder(*admin_, Order(memberB_, CrateOrderKind::Order, day, 0));  // not handed out

  TQuery q;
  q.I1 = day + 10;
  q.I2 = 0;
  ASSERT_EQ(Ask(*admin_, orders_, KasseBestFn::MakeOpeningStatus, q), 1) << q.S1;
  EXPECT_EQ(q.I1, 3);  // A KASSE, B PALLE, B KASSE
  std::vector<std::string> holdings;
  for (const auto& l : List(*admin_, orders_, 1003, 1001, "", day + 10, 0, 0).Lines) {
    const auto c = testsupport::ListCells(l.Text);
    holdings.push_back(c[0] + " " + c[2] + " " + c[3] + " " + c[6]);
  }
  EXPECT_EQ(holdings, (std::vector<std::string>{"1001 KASSE 42 42", "1002 KASSE 0 0",
                                                "1002 PALLE 3 3"}));
  // A status holds what went before; later movements add to it.
  CrateOrderRecord later = Order(memberA_, CrateOrderKind::OrderHandedOut, day + 20, 5);
  later.HandedOutDate = day + 20;
  StoreOrder(*admin_, later);
  const auto a = List(*admin_, orders_, 1003, 1001, "kasse", day + 30, 0, memberA_);
  ASSERT_EQ(a.Lines.size(), 1u);
  EXPECT_EQ(testsupport::ListCells(a.Lines[0].Text)[6], "47");

  q = TQuery{};
  q.I1 = day + 40;
  q.I2 = 1;
  ASSERT_EQ(Ask(*admin_, orders_, KasseBestFn::MakeOpeningStatus, q), 1);
  EXPECT_EQ(q.I1, 3);
  const auto zero = List(*admin_, orders_, 1003, 1001, "", day + 40, 0, memberA_);
  ASSERT_EQ(zero.Lines.size(), 1u);
  EXPECT_EQ(testsupport::ListCells(zero.Lines[0].Text)[6], "0");

  // Only staff with "Kasser / Emballasje" make them.
  q = TQuery{};
  q.I1 = day;
  EXPECT_EQ(Ask(*Login("clerk"), orders_, KasseBestFn::MakeOpeningStatus, q), 0);
  q = TQuery{};
  q.I1 = day;
  EXPECT_EQ(Ask(*Login("member"), orders_, KasseBestFn::MakeOpeningStatus, q), 0);
}

// A member's login lists only its own member's orders, adds orders of kind
// 1 for itself (without what the office fills) and has every other write
// refused.
TEST_F(StandInCrateTest, AMemberLoginOnlyOrdersForItself) {
  const std::int32_t day = EncodeDayNumber(10, 5, 2025);
  const std::int32_t ownFp = StoreOrder(*admin_, Order(memberA_, CrateOrderKind::Return, day, 3));
  const std::int32_t otherFp = StoreOrder(*admin_, Order(memberB_, CrateOrderKind::Order, day, 0));
  auto member = Login("member");

  EXPECT_EQ(ListFps(*member, orders_, 1002, 1, "A||", day + 10, day, 0),
            std::vector<std::int32_t>{ownFp});
  EXPECT_EQ(ListFps(*member, orders_, 1002, 1, "A||", day + 10, day, memberB_),
            std::vector<std::int32_t>{});
  std::string rec;
  EXPECT_FALSE(member->Read(orders_, otherFp, 0, rec, sizeof(CrateOrderRecord)));

  CrateOrderRecord mine = Order(memberA_, CrateOrderKind::Order, day, 0);
  mine.PiecesWished = 20;
  mine.Pieces = 500;
  mine.Approved = 1;
  mine.HandedOutDate = day;
  const std::int32_t newFp = StoreOrder(*member, mine);
  ASSERT_GT(newFp, 0);
  const CrateOrderRecord stored = StoredOrder(newFp);
  EXPECT_EQ(stored.Kind, CrateOrderKind::Order);
  EXPECT_EQ(stored.PiecesWished, 20);
  EXPECT_EQ(stored.Pieces, 0);
  EXPECT_EQ(stored.Approved, 0);
  EXPECT_EQ(stored.HandedOutDate, 0);

  const struct {
    const char* What;
    CrateOrderRecord Record;
  } refused[] = {
      {"a return", Order(memberA_, CrateOrderKind::Return, day, 3)},
      {"an opening status", Order(memberA_, CrateOrderKind::OpeningStatus, day, 3)},
      {"a handed-out order", Order(memberA_, CrateOrderKind::OrderHandedOut, day, 3)},
      {"another member's order", Order(memberB_, CrateOrderKind::Order, day, 0)},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.What);
    EXPECT_EQ(StoreOrder(*member, r.Record), 0);
  }
  // Its own orders stay as the office left them.
  CrateOrderRecord change = StoredOrder(newFp);
  change.PiecesWished = 99;
  rec = Bytes(change);
  EXPECT_FALSE(member->Write(orders_, rec, 1));
  EXPECT_EQ(StoredOrder(newFp).PiecesWished, 20);
  EXPECT_EQ(ListFps(*admin_, orders_, 1002, 1, "A||", day + 10, day, memberA_),
            (std::vector<std::int32_t>{ownFp, newFp}));
}

}  // namespace
