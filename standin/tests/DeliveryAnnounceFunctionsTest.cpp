// The stand-in's planned announcements (delivery functions 2009 and 2010)
// and its lists of fruit in store (view types 1009-1011): figures kept as
// sent per member, day, eco flag, fruit, variety and unit; a member's login
// working on its own member only; the store lists' columns the client
// reads (location 0, crates 6, sort key 9, texts 10 and 11).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyTime.h"
#include "standin/tests/StandInDeliveryTestSupport.h"
#include "testsupport/ListCells.h"

namespace {

class DeliveryAnnounceFunctions : public StandInDeliveryTest {
 protected:
  // The query itself must succeed even when the server refuses the figure; acceptance shows only
  // in c.Result. The fruit key has four fields here, one fewer than the key Read sends.
  TStandInTestClient::TQuery Store(TStandInTestClient& c, std::int32_t Member, std::int32_t Day,
                                   std::int32_t Hundredths, const std::string& Fruit) {
    TStandInTestClient::TQuery q;
    q.I1 = Member;
    q.I2 = Day;
    q.I3 = Hundredths;
    q.S1 = Fruit;
    EXPECT_TRUE(c.Query(deliveries_, 2010, q));
    return q;
  }
  // The last day is included: with First 100 and 14 days the request runs from 100 to 113. A
  // refusal becomes a text starting with "refused: ", so a test compares one string for either
  // outcome.
  std::string Read(TStandInTestClient& c, std::int32_t Member, std::int32_t First,
                   const std::string& Fruit, std::int32_t Days = 14) {
    TStandInTestClient::TQuery q;
    q.I1 = Member;
    q.I2 = First;
    q.I3 = First + Days - 1;
    q.S1 = Fruit;
    EXPECT_TRUE(c.Query(deliveries_, 2009, q));
    return c.Result > 0 ? q.S2 : "refused: " + q.S1;
  }

  // Pass no more parts than the record has storage rows. A DateIn of 0 leaves the delivery
  // announced only, and a DateOut other than 0 takes it out of store. The ASSERT ends only this
  // helper; the calling test goes on after a failed write.
  void StoreDelivery(std::int32_t Nr, const char* Main, double DateIn, std::int32_t DateOut,
                     std::vector<std::pair<std::string, double>> Parts, std::int32_t Lot = 0) {
    TLeveringRecord l = Delivery(memberA_);
    l.LeveringNr = Nr;
    l.Hovedgruppe.set(Main);
    l.Undergruppe.set("AROMA");
    l.SalgsOrg.set("BRIM");
    l.DatoInn = DateIn;
    l.DatoUt = DateOut;
    l.LotNr = Lot;
    l.LeveringsDato = EncodeDayNumber(1, 9, 2026);
    for (std::size_t i = 0; i < Parts.size(); ++i) {
      l.LagerRad[i].Rom.set(Parts[i].first);
      // Positions count from 1 while the rows count from 0. At 40 kg a crate, 6.5 crates become
      // 260 kg.
      l.LagerRad[i].Posisjon = static_cast<std::int16_t>(i + 1);
      l.LagerRad[i].Kasser = Parts[i].second;
      l.LagerRad[i].Kg = static_cast<std::int32_t>(Parts[i].second * 40);
    }
    std::string rec = Bytes(l);
    ASSERT_TRUE(admin_->Write(deliveries_, rec, 1));
  }
};

TEST_F(DeliveryAnnounceFunctions, PlannedFiguresAreKeptAsSentPerFruitAndDay) {
  // The fourteen days cross a year end: monday + 4 is 1 January 2027 and monday + 13, the last day
  // read, is 10 January.
  const std::int32_t monday = EncodeDayNumber(28, 12, 2026);
  Store(*admin_, memberA_, monday + 4, 250, "E|EPLE|AROMA|KASSE20");
  EXPECT_EQ(admin_->Result, 1);
  // Stored in lower case and read in upper case, the figure must still be found.
  Store(*admin_, memberA_, monday + 13, 1250, "E|eple|aroma|kasse20");
  Store(*admin_, memberA_, monday + 4, 999, "N|EPLE|AROMA|KASSE20");  // conventional
  Store(*admin_, memberB_, monday + 4, 777, "E|EPLE|AROMA|KASSE20");
  // Neither the 9.99 stored under N nor member B's 7.77 for the same day may show up here. The
  // second field, BRIM here and empty in the next read, finds the figures either way.
  EXPECT_EQ(Read(*admin_, memberA_, monday, "E|BRIM|EPLE|AROMA|KASSE20"),
            "0.00,0.00,0.00,0.00,2.50,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,12.50");
  EXPECT_EQ(Read(*admin_, memberA_, monday, "N||EPLE|AROMA|KASSE20", 5), "0.00,0.00,0.00,0.00,9.99");
  // A figure stored again replaces the first; 0 empties the day.
  Store(*admin_, memberA_, monday + 4, 0, "E|EPLE|AROMA|KASSE20");
  EXPECT_EQ(Read(*admin_, memberA_, monday, "E||EPLE|AROMA|KASSE20", 5), "0.00,0.00,0.00,0.00,0.00");

  // What cannot be stored or read.
  const struct {
    const char* name;
    std::int32_t member, day, hundredths;
    const char* fruit;
  } refused[] = {{"no member", 0, monday, 100, "E|EPLE|AROMA|KASSE20"},
                 {"negative", memberA_, monday, -100, "E|EPLE|AROMA|KASSE20"},
                 {"no unit", memberA_, monday, 100, "E|EPLE|AROMA|"},
                 {"no day", memberA_, 0, 100, "E|EPLE|AROMA|KASSE20"}};
  // Each row has one bad value and is otherwise valid, so a result of 0 points to that value.
  for (const auto& r : refused) {
    Store(*admin_, r.member, r.day, r.hundredths, r.fruit);
    EXPECT_EQ(admin_->Result, 0) << r.name;
  }
  // Fourteen days were answered above; fifteen are refused.
  EXPECT_EQ(Read(*admin_, memberA_, monday, "E||EPLE|AROMA|KASSE20", 15).substr(0, 8), "refused:");
}

TEST_F(DeliveryAnnounceFunctions, AMemberLoginAnnouncesOnlyForItsOwnMember) {
  const std::int32_t day = EncodeDayNumber(4, 1, 2027);
  auto member = Login("member");
  ASSERT_TRUE(member);
  Store(*member, memberA_, day, 300, "E|EPLE|AROMA|KASSE20");
  EXPECT_EQ(member->Result, 1);
  Store(*member, memberB_, day, 300, "E|EPLE|AROMA|KASSE20");
  EXPECT_EQ(member->Result, 0);
  EXPECT_EQ(Read(*member, memberA_, day, "E||EPLE|AROMA|KASSE20", 1), "3.00");
  EXPECT_EQ(Read(*member, memberB_, day, "E||EPLE|AROMA|KASSE20", 1).substr(0, 8), "refused:");
  // The administrator still reads 0.00 for member B, so the refused store left nothing behind.
  EXPECT_EQ(Read(*admin_, memberB_, day, "E||EPLE|AROMA|KASSE20", 1), "0.00");
}

TEST_F(DeliveryAnnounceFunctions, StoreListsGiveLocationCratesSortKeyAndTexts) {
  const double in = EncodeDayNumber(2, 9, 2026) + 0.5;
  StoreDelivery(11, "EPLE", in, 0, {{"KJOL1", 4}, {"KJOL2", 6.5}});
  StoreDelivery(12, "EPLE", in, 0, {{"KJOL1", 2}}, 4711);
  StoreDelivery(13, "PERE", in, 0, {{"KJOL1", 3}});
  StoreDelivery(14, "EPLE", in, EncodeDayNumber(3, 9, 2026), {{"KJOL1", 5}});  // out of store
  StoreDelivery(15, "EPLE", 0, 0, {{"KJOL1", 5}}, 4711);  // announced only

  // KJOL1 sums 4 crates of delivery 11 and 2 of delivery 12 to 6.0. Deliveries 13, 14 and 15 name
  // KJOL1 too, but add nothing.
  const TListReply byLocation = List(*admin_, deliveries_, 1009, 1001, "BRIM|EPLE|");
  ASSERT_EQ(byLocation.Lines.size(), 2u);
  auto c = testsupport::ListCells(byLocation.Lines[0].Text);
  ASSERT_GE(c.size(), 12u);
  EXPECT_EQ(c[0], "KJOL1");
  EXPECT_EQ(c[6], "6.0");
  EXPECT_EQ(testsupport::ListCells(byLocation.Lines[1].Text)[6], "6.5");

  // Every position in store; the delivery taken out comes without one.
  const TListReply byPosition = List(*admin_, deliveries_, 1010, 1001, "|EPLE||");
  ASSERT_EQ(byPosition.Lines.size(), 4u);
  for (const auto& line : byPosition.Lines) EXPECT_GT(line.Fp, 0);
  EXPECT_EQ(testsupport::ListCells(byPosition.Lines[1].Text)[0], "KJOL2");
  // Delivery 14 still holds KJOL1 and 5 crates in its record; the out date alone makes the list
  // show no location and 0.0.
  EXPECT_EQ(testsupport::ListCells(byPosition.Lines[3].Text)[0], "");
  EXPECT_EQ(testsupport::ListCells(byPosition.Lines[3].Text)[1], "14");
  EXPECT_EQ(testsupport::ListCells(byPosition.Lines[3].Text)[6], "0.0");
  c = testsupport::ListCells(byPosition.Lines[0].Text);
  EXPECT_EQ(c[1], "11");
  EXPECT_FALSE(c[9].empty());
  EXPECT_EQ(c[10], "Lev 11 ");
  EXPECT_EQ(c[11], "AROMA pos 1");

  // The deliveries of one room: one line each, its parts there summed.
  const TListReply room = List(*admin_, deliveries_, 1010, 1001, "|||KJOL1");
  ASSERT_EQ(room.Lines.size(), 3u);  // 11, 12 and the pear 13

  const std::int32_t first = EncodeDayNumber(1, 1, 2026), last = EncodeDayNumber(31, 12, 2026);
  // The last day goes before the first in this call. Delivery 15 is found by its lot although it
  // has no in date.
  const TListReply lot = List(*admin_, deliveries_, 1011, 1001, "", last, first, 4711);
  ASSERT_EQ(lot.Lines.size(), 2u);
  EXPECT_EQ(testsupport::ListCells(lot.Lines[0].Text)[1], "12");
  // Deliveries 11, 13 and 14 carry lot 0, yet asking for 0 lists nothing.
  EXPECT_EQ(List(*admin_, deliveries_, 1011, 1001, "", last, first, 0).Lines.size(), 0u);
}

}  // namespace
