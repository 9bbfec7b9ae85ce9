// The delivery table's server functions and lists against a real
// StandInServer: the kg and crate figures, the recount of weighed crates,
// the delivery-note numbers held per session, and the lists by number and
// by store room.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

using TQuery = TStandInTestClient::TQuery;

// Calls the delivery table's server functions one by one and checks the figures in the reply, and
// where a function changes data, the stored delivery as well. Most calls go through Ask with a
// query whose fields carry the arguments in and the answers out, so the same field can mean a
// member before the call and a count after it. LastDelivery builds its own request because a whole
// record travels both ways. Number reservations belong to a session, so those tests keep two
// logins open and depend on the order of their calls.
class StandInDeliveryFunctions : public StandInDeliveryTest {
 protected:
  // GetLastDelivery (request 59): the reply's result, next number and record.
  struct TLast {
    std::int32_t Result = 0, Next = 0;
    TLeveringRecord Record{};
  };
  // Sends an empty record along and gets it back either filled or as it was, so RecNo 0 in the
  // result means that no delivery was returned. The reply is read in a fixed order: next number, a
  // second number, a text, the size and then the record.
  TLast LastDelivery(TStandInTestClient& c, std::int32_t member) {
    // Member 0 and no record number, so a delivery that does come back can be told from the record
    // sent.
    TLeveringRecord blank = Delivery(0);
    std::string buffer = Bytes(blank);
    EXPECT_TRUE(c.Request(59, deliveries_, [&](TFieldStream& s) {
      s.WriteInt16(LeveringFn::LastDelivery);
      s.WriteInt32(member);
      s.WriteInt32(0);
      s.WriteText("");
      s.WriteInt32(static_cast<std::int32_t>(buffer.size()));
      s.WriteBlock(buffer.data(), static_cast<std::int64_t>(buffer.size()));
    }));
    TLast out;
    out.Result = c.Result;
    std::int32_t i2 = 0, size = 0;
    std::string text;
    EXPECT_TRUE(c.Reply().ReadInt32(out.Next));
    EXPECT_TRUE(c.Reply().ReadInt32(i2));
    EXPECT_TRUE(c.Reply().ReadText(text));
    EXPECT_TRUE(c.Reply().ReadInt32(size));
    EXPECT_EQ(size, static_cast<std::int32_t>(buffer.size()));
    EXPECT_TRUE(c.Reply().ReadBlock(buffer.data(), size));
    out.Record = As<TLeveringRecord>(buffer);
    return out;
  }
  // The call itself is expected to answer 1 in either case; whether the number was given back is
  // in I1, 1 for yes and 0 for no.
  std::int32_t Release(TStandInTestClient& c, std::int32_t number) {
    TQuery q;
    q.I1 = number;
    EXPECT_EQ(Ask(c, deliveries_, LeveringFn::ReleaseNumber, q), 1);
    return q.I1;
  }
  std::int32_t Numbered(std::int32_t member, std::int32_t number, double date) {
    TLeveringRecord d = Delivery(member);
    d.LeveringNr = number;
    d.LeveringsDato = date;
    return Store(d);
  }
};

// I1 is the estimated kg, I2 the weighed kg or, when nothing is weighed, the estimated, and I3 the
// weighed kg alone. With 100 estimated and 98.76 weighed the reply is 10000, 9876 and 9876. A
// missing delivery and number 0 give result 0, zero figures and a text.
TEST_F(StandInDeliveryFunctions, ServerKgGivesEstimatedDeliveryAndWeighedKgInHundredths) {
  TLeveringRecord estimated = Delivery(memberA_);
  estimated.KgEstimert = 120.5;
  TLeveringRecord weighed = Delivery(memberA_);
  weighed.KgEstimert = 100;
  weighed.KgVegd = 98.76;
  TLeveringRecord small = Delivery(memberA_);
  // 0.125 has an exact binary value, so times 100 it is truly 12.5 and tests the rounding itself,
  // not a representation error.
  small.KgEstimert = 0.125;  // halves to even: 12
  const std::int32_t fpEstimated = Store(estimated), fpWeighed = Store(weighed),
                     fpSmall = Store(small);
  struct {
    std::int32_t Fp, Result, I1, I2, I3;
  } cases[] = {
      {fpEstimated, 1, 12050, 12050, 0},
      {fpWeighed, 1, 10000, 9876, 9876},
      {fpSmall, 1, 12, 12, 0},
      {9999, 0, 0, 0, 0},
      {0, 0, 0, 0, 0},
  };
  auto clerk = Login("clerk");
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Fp);
    TQuery q;
    q.I1 = k.Fp;
    EXPECT_EQ(Ask(*clerk, deliveries_, LeveringFn::ServerKg, q), k.Result);
    EXPECT_EQ(q.I1, k.I1);
    EXPECT_EQ(q.I2, k.I2);
    EXPECT_EQ(q.I3, k.I3);
    if (k.Result == 0) {
      EXPECT_FALSE(q.S1.empty()) << "a refusal says why";
    }
  }
}

TEST_F(StandInDeliveryFunctions, DeliveredCratesCountTheReceivedDeliveriesOfTheMemberPeriodAndUnit) {
  // Both dates get a time of day on top of the whole day, while the period is given in whole days.
  auto received = [&](std::int32_t member, std::int32_t day, const char* unit, double crates) {
    TLeveringRecord d = Delivery(member);
    d.LeveringsDato = day + 0.5;
    d.DatoInn = day + 0.6;
    d.Enhet.set(unit);
    d.AntKasser = crates;
    return Store(d);
  };
  received(memberA_, 45000, "KASSE", 10);
  received(memberA_, 45010, "BING", 3.4);
  received(memberB_, 45000, "KASSE", 7);
  // Lies in the period and has the right unit but no DatoInn, so its 5 crates must not show up in
  // the sums.
  TLeveringRecord announced = Delivery(memberA_);
  announced.LeveringsDato = 45005;
  announced.AntKasser = 5;
  announced.Enhet.set("KASSE");
  Store(announced);
  // 10 + 3.4 crates are 13.4 and come back as 13; from day 45005 only the 3.4 are left and give 3.
  // The unit is compared without regard to case or surrounding blanks, and an empty unit takes all
  // units.
  struct {
    std::int32_t Member, First, Last;
    const char* Unit;
    std::int32_t Crates, Deliveries;
  } cases[] = {
      {memberA_, 44990, 45020, "", 13, 2},
      {memberA_, 44990, 45020, " kasse ", 10, 1},
      {memberA_, 45005, 45020, "", 3, 1},
      {memberA_, 45011, 45020, "", 0, 0},
      {memberB_, 44990, 45020, "", 7, 1},
  };
  auto clerk = Login("clerk");
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Member << " " << k.First << " " << k.Unit);
    TQuery q;
    q.I1 = k.Member;
    q.I2 = k.First;
    q.I3 = k.Last;
    q.S3 = k.Unit;
    // The member number sent in I1 is overwritten with the number of deliveries, and the first day
    // in I2 with the crates.
    EXPECT_EQ(Ask(*clerk, deliveries_, LeveringFn::DeliveredCrates, q), 1);
    EXPECT_EQ(q.I2, k.Crates);
    EXPECT_EQ(q.I1, k.Deliveries);
  }
}

TEST_F(StandInDeliveryFunctions, OpenAnnouncementsCountTheMembersFruitNotYetReceived) {
  auto delivery = [&](std::int32_t member, const char* main, const char* variety,
                      const char* unit, bool received) {
    TLeveringRecord d = Delivery(member);
    d.Hovedgruppe.set(main);
    d.Undergruppe.set(variety);
    d.Enhet.set(unit);
    if (received) d.DatoInn = 45000.4;
    return Store(d);
  };
  // Its record number is sent in I2 in the second case, which leaves the delivery itself out of
  // the count: 2 becomes 1.
  const std::int32_t own = delivery(memberA_, "EPLE", "AROMA", "KASSE", false);
  delivery(memberA_, "EPLE", "AROMA", "BING", false);
  delivery(memberA_, "EPLE", "DISCOVERY", "KASSE", false);
  delivery(memberA_, "EPLE", "AROMA", "KASSE", true);
  delivery(memberB_, "EPLE", "AROMA", "KASSE", false);
  // The first case counts the KASSE and the BING delivery of AROMA, but not DISCOVERY, the
  // received one or member B's. An empty unit means any unit, whereas an empty main group, an
  // empty variety or member 0 counts nothing.
  struct {
    std::int32_t Member, Own;
    const char *Main, *Variety, *Unit;
    std::int32_t Count;
  } cases[] = {
      {memberA_, 0, "EPLE", "AROMA", "", 2},
      {memberA_, own, "EPLE", "AROMA", "", 1},
      {memberA_, 0, "eple", " aroma ", "KASSE", 1},
      {memberA_, 0, "EPLE", "GRAVENSTEIN", "", 0},
      {memberA_, 0, "", "AROMA", "", 0},
      {memberA_, 0, "EPLE", "", "", 0},
      {0, 0, "EPLE", "AROMA", "", 0},
      {memberB_, 0, "EPLE", "AROMA", "", 1},
  };
  auto clerk = Login("clerk");
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Member << " " << k.Own << " " << k.Main << "/"
                                    << k.Variety << "/" << k.Unit);
    TQuery q;
    q.I1 = k.Member;
    q.I2 = k.Own;
    q.S1 = k.Main;
    q.S2 = k.Variety;
    q.S3 = k.Unit;
    EXPECT_EQ(Ask(*clerk, deliveries_, LeveringFn::CountOpenAnnouncements, q), 1);
    EXPECT_EQ(q.I3, k.Count);
  }
}

TEST_F(StandInDeliveryFunctions, CrateWeighingsChangedRecountsCratesAndKgFromTheWeighedCrates) {
  const std::int32_t crates = admin_->TableNo("KasseVegd");
  ASSERT_GT(crates, 0);
  TLeveringRecord d = Delivery(memberA_);
  d.KgEstimert = 40;
  d.KgVegd = 1;  // stale
  d.KasserVegd = 9;
  d.Anmerkning.set("kept as it was");
  const std::int32_t fp = Store(d), other = Store(Delivery(memberA_));
  // Returns the record as it stands after the write, and not the one built here, so that a later
  // write of it changes the same crate instead of adding another.
  auto crate = [&](std::int32_t delivery, std::int32_t no, double kg) {
    TWeighedCrateFields k{};
    k.Header.Flags = 1;
    k.LeveringFp = delivery;
    k.KasseNr = no;
    k.Kg = kg;
    std::string rec = Bytes(k);
    EXPECT_TRUE(admin_->Write(crates, rec, 1));
    return As<TWeighedCrateFields>(rec);
  };
  crate(fp, 1, 20.5);
  crate(fp, 2, 19.25);
  TWeighedCrateFields third = crate(fp, 3, 0.125);
  // A large weight on another delivery, which would stand out at once if the sum were not limited
  // to the delivery asked for.
  crate(other, 1, 500);

  auto clerk = Login("clerk");
  TQuery q;
  q.I1 = fp;
  ASSERT_EQ(Ask(*clerk, deliveries_, LeveringFn::CrateWeighingsChanged, q), 1) << q.S1;
  TLeveringRecord after = Stored(fp);
  EXPECT_EQ(after.KasserVegd, 3);
  // 20.5 + 19.25 + 0.125 = 39.875 replaces the old 1 kg, and 3 replaces the old 9 crates: the
  // figures are counted afresh, not added to what was there.
  EXPECT_DOUBLE_EQ(after.KgVegd, 39.875);
  EXPECT_DOUBLE_EQ(after.KgEstimert, 40);
  EXPECT_EQ(after.Anmerkning.get(), "kept as it was");
  EXPECT_EQ(Stored(other).KasserVegd, 0) << "another delivery is not touched";

  // A crate moved to the other delivery leaves this one with two.
  third.LeveringFp = other;
  std::string rec = Bytes(third);
  ASSERT_TRUE(admin_->Write(crates, rec, 1));
  q = TQuery{};
  q.I1 = fp;
  ASSERT_EQ(Ask(*clerk, deliveries_, LeveringFn::CrateWeighingsChanged, q), 1);
  EXPECT_EQ(Stored(fp).KasserVegd, 2);
  // The 0.125 kg of the moved crate is gone from the sum. The recount runs per delivery, so the
  // receiving one is asked for separately below.
  EXPECT_DOUBLE_EQ(Stored(fp).KgVegd, 39.75);

  // A delivery locked by another session is not overwritten: refused.
  auto other2 = Login("clerk2");
  std::string locked;
  ASSERT_TRUE(other2->Read(deliveries_, fp, 1, locked, sizeof(TLeveringRecord)));
  q = TQuery{};
  q.I1 = other;
  ASSERT_EQ(Ask(*clerk, deliveries_, LeveringFn::CrateWeighingsChanged, q), 1);
  // Its own crate and the moved one. That this succeeds shows that the lock on one delivery does
  // not hold up another.
  EXPECT_EQ(Stored(other).KasserVegd, 2);
  q = TQuery{};
  q.I1 = fp;
  // Added while the delivery is locked, so a recount that went through would give 3 crates. The 2
  // that remain prove that nothing was written.
  crate(fp, 4, 10);
  EXPECT_EQ(Ask(*clerk, deliveries_, LeveringFn::CrateWeighingsChanged, q), 0);
  EXPECT_FALSE(q.S1.empty());
  EXPECT_EQ(Stored(fp).KasserVegd, 2);
}

// A field's kg is the delivery's kg times the field's crates over all its crates: 4 of 10 crates
// and 200 kg give field 7 80 kg, sent as 8000. Crates are also sent in hundredths, so 4 becomes
// 400.
TEST_F(StandInDeliveryFunctions, FieldFiguresShareTheDeliveryKgByTheFieldsCrates) {
  TLeveringRecord d = Delivery(memberA_);
  d.LeveringsDato = 45000.3;
  d.AntKasser = 10;
  d.KgVegd = 200;
  d.FeltRad[0].FeltFp = 7;
  d.FeltRad[0].Kasser = 4;
  d.FeltRad[1].FeltFp = 8;
  d.FeltRad[1].Kasser = 6;
  Store(d);
  TLeveringRecord e = Delivery(memberA_);
  e.LeveringsDato = 45100;
  e.AntKasser = 2;
  // Nothing is weighed here, so the estimate is shared out. Field 7 has both crates and gets 30
  // kg, which with the 80 from the first delivery makes the 11000 of the longest period.
  e.KgEstimert = 30;
  e.FeltRad[0].FeltFp = 7;
  e.FeltRad[0].Kasser = 2;
  Store(e);
  struct {
    std::int32_t Field, First, Last, Crates100, Kg100;
  } cases[] = {
      {7, 44990, 45010, 400, 8000},
      {8, 44990, 45010, 600, 12000},
      {7, 44990, 45200, 600, 11000},
      {7, 45001, 45099, 0, 0},
      {9, 44990, 45200, 0, 0},
  };
  auto clerk = Login("clerk");
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Field << " " << k.First << "-" << k.Last);
    TQuery q;
    q.I1 = k.Field;
    q.I2 = k.First;
    q.I3 = k.Last;
    EXPECT_EQ(Ask(*clerk, deliveries_, LeveringFn::FieldFigures, q), 1);
    EXPECT_EQ(q.I1, k.Crates100);
    EXPECT_EQ(q.I2, k.Kg100);
  }
}

TEST_F(StandInDeliveryFunctions, FieldSearchDateIsNoneAndPalletNoticeIsAcknowledged) {
  const std::int32_t fp = Store(Delivery(memberA_));
  auto clerk = Login("clerk");
  TQuery date;
  date.I1 = memberA_;
  date.S1 = "EPLE";
  date.S2 = "AROMA";
  date.S3 = "KASSE";
  // The call succeeds though there is no date to give; the 0 in I1 says so and replaces the member
  // number that was sent.
  EXPECT_EQ(Ask(*clerk, deliveries_, LeveringFn::FieldSearchDate, date), 1);
  EXPECT_EQ(date.I1, 0);
  struct {
    // An unknown delivery or number 0 is not an error of the call, which still answers 1; only I1
    // tells whether the delivery exists.
    std::int32_t Fp, Answer;
  } cases[] = {{fp, 1}, {9999, 0}, {0, 0}};
  for (const auto& k : cases) {
    TQuery q;
    q.I1 = k.Fp;
    EXPECT_EQ(Ask(*clerk, deliveries_, LeveringFn::PalletsChanged, q), 1);
    EXPECT_EQ(q.I1, k.Answer) << k.Fp;
  }
}

TEST_F(StandInDeliveryFunctions, NumbersAreHeldPerSessionUntilStoredOrGivenBack) {
  Numbered(memberA_, 5, 45000);
  // Has the latest date but is not the last one stored, since number 6 follows with an earlier
  // date. This separates the most recent delivery from the highest record number.
  const std::int32_t latest = Numbered(memberA_, 7, 45020);
  Numbered(memberA_, 6, 45010);
  Numbered(memberB_, 20, 45000);
  auto one = Login("clerk");
  auto two = Login("clerk2");

  // Each call here also reserves the number it returns, so the expected numbers further down
  // depend on the calls before them. The highest stored number is 7, which makes this one 8.
  TLast first = LastDelivery(*one, memberA_);
  EXPECT_EQ(first.Result, 1);
  EXPECT_EQ(first.Next, 8);
  EXPECT_EQ(first.Record.Header.RecNo, latest) << "the member's most recent delivery";
  EXPECT_EQ(first.Record.LeveringNr, 7);
  // The second session gets the next one while the first holds 8.
  EXPECT_EQ(LastDelivery(*two, memberA_).Next, 9);
  // Another member's numbers are its own.
  EXPECT_EQ(LastDelivery(*two, memberB_).Next, 21);
  // Only the session that holds a number gives it back.
  EXPECT_EQ(Release(*two, 8), 0);
  EXPECT_EQ(Release(*one, 8), 1);
  EXPECT_EQ(Release(*one, 8), 0) << "given back once";
  // 9 is still held: the next is 10.
  EXPECT_EQ(LastDelivery(*one, memberA_).Next, 10);
  EXPECT_EQ(Release(*two, 9), 1);
  // Storing a delivery with its number ends the reservation: 10 is used now.
  Numbered(memberA_, 10, 45030);
  EXPECT_EQ(Release(*one, 10), 0);
  // 8 and 9 have been given back and are free, yet the answer is 11: with 10 stored, numbering
  // goes on from the highest number and does not fill gaps.
  EXPECT_EQ(LastDelivery(*two, memberA_).Next, 11);

  // A member without deliveries: number 1, the record as it was sent.
  const std::int32_t memberC = AddMember(1003, "Celsius");
  TLast none = LastDelivery(*one, memberC);
  EXPECT_EQ(none.Result, 1);
  EXPECT_EQ(none.Next, 1);
  EXPECT_EQ(none.Record.Header.RecNo, 0);
}

TEST_F(StandInDeliveryFunctions, AMemberLoginNumbersOnlyItsOwnDeliveries) {
  Numbered(memberA_, 3, 45000);
  Numbered(memberB_, 40, 45000);
  auto member = Login("member");
  TLast own = LastDelivery(*member, memberA_);
  EXPECT_EQ(own.Result, 1);
  EXPECT_EQ(own.Next, 4);
  // The refused request must leave two things untouched: the record comes back as sent, and no
  // number is reserved.
  TLast other = LastDelivery(*member, memberB_);
  EXPECT_EQ(other.Result, 0);
  EXPECT_EQ(other.Record.Header.RecNo, 0) << "nothing of another member's delivery comes back";
  // Member B's highest number is 40. Had the refused request reserved 41, the clerk would get 42
  // here.
  EXPECT_EQ(LastDelivery(*Login("clerk"), memberB_).Next, 41) << "no number was held for it";
}

TEST_F(StandInDeliveryFunctions, ListByNumberShowsTheDeliveriesWithThatNumberInThePeriod) {
  // Three deliveries share number 42: two close in time for different members, and one of member A
  // a thousand days earlier. Each condition of the list therefore has something to leave out.
  const std::int32_t a1 = Numbered(memberA_, 42, 45000.5);
  const std::int32_t b1 = Numbered(memberB_, 42, 45001);
  const std::int32_t a2 = Numbered(memberA_, 42, 44000);
  Numbered(memberA_, 43, 45000);
  using V = std::vector<std::int32_t>;
  // A null filter stands for member A, whose record number is not known until the test runs; "0"
  // and an empty filter both take all members. The expected order is that of storing, not of date:
  // a2 is the older delivery but comes after a1.
  struct {
    const char* Filter;
    std::int32_t Number, First, Last;
    V Fps;
  } cases[] = {
      {"0", 42, 44990, 45010, V{a1, b1}},
      {"", 42, 44990, 45010, V{a1, b1}},
      {nullptr, 42, 44990, 45010, V{a1}},  // member A
      {nullptr, 42, 43000, 45010, V{a1, a2}},
      {"0", 44, 43000, 45010, V{}},
      {"0", 42, 45002, 45010, V{}},
  };
  auto clerk = Login("clerk");
  const std::string a = std::to_string(memberA_);
  for (const auto& k : cases) {
    const std::string filter = k.Filter ? k.Filter : a;
    SCOPED_TRACE(filter + " " + std::to_string(k.Number));
    EXPECT_EQ(ListFps(*clerk, deliveries_, LeveringView::ByNumberType, 1, filter, k.First, k.Last,
                      k.Number),
              k.Fps);
  }
}

TEST_F(StandInDeliveryFunctions, ListInRoomShowsTheDeliveriesStandingThere) {
  // Uses the second room row and leaves the first empty, so a search that looked at the first row
  // alone would find nothing.
  auto inRoom = [&](const char* room, std::int32_t partOut, std::int32_t deliveryOut) {
    TLeveringRecord d = Delivery(memberA_);
    d.DatoInn = 45000.2;
    d.DatoUt = deliveryOut;
    d.LagerRad[1].Rom.set(room);
    d.LagerRad[1].Kasser = 5;
    d.LagerRad[1].DatoUt = partOut;
    return Store(d);
  };
  const std::int32_t standing = inRoom("R1", 0, 0);
  const std::int32_t lowerCase = inRoom("r1", 0, 0);
  const std::int32_t partOut = inRoom("R1", 45010, 0);        // its part taken out
  const std::int32_t deliveryOut = inRoom("R1", 0, 45010);  // the delivery out of store
  const std::int32_t other = inRoom("R2", 0, 0);
  using V = std::vector<std::int32_t>;
  // With a room named, a delivery is listed only while neither its row nor the delivery itself has
  // a date out, and the case of the room code does not matter. With the room left empty the dates
  // out are not looked at, and all five are listed.
  struct {
    const char* Filter;
    V Fps;
  } cases[] = {
      {"|||R1", V{standing, lowerCase}},
      {"|||R2", V{other}},
      {"|||", V{standing, lowerCase, partOut, deliveryOut, other}},  // every location
      {"|||R3", V{}},
  };
  auto clerk = Login("clerk");
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Filter);
    EXPECT_EQ(ListFps(*clerk, deliveries_, LeveringView::InRoomType, 1001, k.Filter), k.Fps);
  }
}

}  // namespace
