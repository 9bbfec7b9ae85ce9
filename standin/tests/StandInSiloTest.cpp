// The silo functions and lists of the stand-in server, over loopback.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyString.h"
#include "standin/tests/StandInFixture.h"
#include "testsupport/ListCells.h"

namespace {

// Copies the raw bytes of a record string into a typed record. Bytes must hold at least
// sizeof(TRec) bytes, because memcpy reads that many whatever the string's length.
template <class TRec>
TRec As(const std::string& Bytes) {
  TRec r;
  std::memcpy(&r, Bytes.data(), sizeof r);
  return r;
}
// The way back from As: the length is passed explicitly, so zero bytes inside the record stay in
// the string instead of ending it.
template <class TRec>
std::string Bytes(const TRec& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Fixture for the silo tests: SetUp logs in an admin client and looks up three table numbers, the
// Add helpers write records and return the numbers the server gave them, and Move fills or empties
// a silo. The answers are then checked through Ask, List and the Read helpers. Several tests read
// movements 1 and 2 by number, so they depend on the movement table being empty when a test
// starts.
class StandInSiloTest : public StandInServerTest {
 protected:
  // The base SetUp must run before Client() can log in. A table number that is not positive is a
  // fatal failure, which keeps the test body from running against a wrong table.
  void SetUp() override {
    StandInServerTest::SetUp();
    admin = Client();
    silo = admin->TableNo("Silo");
    movement = admin->TableNo("SiloInnUt");
    delivery = admin->TableNo("Levering");
    ASSERT_GT(silo, 0);
    ASSERT_GT(movement, 0);
    ASSERT_GT(delivery, 0);
  }

  // Storage sets Mellomlager, which decides the list of names a silo appears in and exempts it
  // from the mixing rule. The record number is read from rec after Write, since that is where the
  // server's number comes back.
  std::int32_t AddSilo(const std::string& Name, bool Storage = false,
                       const std::string& Main = "") {
    TSiloRecord s = As<TSiloRecord>(NewRecord(sizeof(TSiloRecord)));
    s.Navn.set(Name);
    s.Hovedgruppe.set(Main);
    s.Storrelse = 10000;
    s.Mellomlager = Storage ? 1 : 0;
    std::string rec = Bytes(s);
    EXPECT_TRUE(admin->Write(silo, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  // MedlemNr is set to Member + 100, so that a test can tell the member's record number from the
  // member's own number: member 7 gets 107.
  std::int32_t AddDelivery(std::int32_t Member, const std::string& Name, const std::string& Main,
                           const std::string& Sub, std::int32_t Nr = 0) {
    TLeveringRecord l = As<TLeveringRecord>(NewRecord(sizeof(TLeveringRecord)));
    l.MedlemFp = Member;
    l.MedlemNr = Member + 100;
    l.ProdusentNavn.set(Name);
    l.Hovedgruppe.set(Main);
    l.Undergruppe.set(Sub);
    l.LeveringNr = Nr;
    l.LeveringsDato = NowDateTime();
    std::string rec = Bytes(l);
    EXPECT_TRUE(admin->Write(delivery, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  // Takes the query by value and returns it with the answer filled in, so a braced list can be
  // passed directly. The expectation covers only the request itself; a refusal by the server still
  // passes here and shows as I1 = 0. Without a client, admin asks.
  TStandInTestClient::TQuery Ask(std::int32_t Table, std::int16_t Fn,
                                 TStandInTestClient::TQuery q, TStandInTestClient* c = nullptr) {
    EXPECT_TRUE((c ? c : admin.get())->Query(Table, Fn, q));
    return q;
  }
  // Kg goes over as text, and a negative amount takes fruit out of the silo. The first part of the
  // last text is the reference, which comes back as Referanse "B1".
  bool Move(std::int32_t Silo, std::int32_t Delivery, const std::string& Kg,
            TStandInTestClient* c = nullptr) {
    return Ask(movement, SiloInnUtFn::AddMovement, {Silo, Delivery, 0, Kg, "0", "B1|Inn|0|0"}, c)
               .I1 == 1;
  }
  TSiloRecord ReadSilo(std::int32_t Fp) {
    std::string rec;
    EXPECT_TRUE(admin->Read(silo, Fp, 0, rec, sizeof(TSiloRecord)));
    return As<TSiloRecord>(rec);
  }
  // Fp is the movement's record number, which follows the order of the Move calls in a new table:
  // the first Move that adds kg gives 1, the next one 2.
  TSiloInnUtRecord ReadMovement(std::int32_t Fp) {
    std::string rec;
    EXPECT_TRUE(admin->Read(movement, Fp, 0, rec, sizeof(TSiloInnUtRecord)));
    return As<TSiloInnUtRecord>(rec);
  }
  // Sends a list request and parses the reply. The order of the writes is the layout of the
  // request. What L1 to L3 mean depends on the list: the contents list takes the silo in L1, and
  // the movement overview takes the silo followed by the first and last day.
  TListReply List(std::int32_t Table, std::int16_t Type, std::int16_t No, std::int32_t L1,
                  std::int32_t L2, std::int32_t L3, const std::string& Filter) {
    TListReply l;
    EXPECT_TRUE(admin->Request(3, Table, [&](TFieldStream& s) {
      s.WriteInt16(Type);
      s.WriteInt16(No);
      s.WriteInt32(1);
      s.WriteInt32(L1);
      s.WriteInt32(L2);
      s.WriteInt32(L3);
      s.WriteText(Filter);
    }));
    EXPECT_TRUE(l.Read(admin->Reply()));
    return l;
  }

  std::unique_ptr<TStandInTestClient> admin;
  std::int32_t silo = 0, movement = 0, delivery = 0;
};

TEST_F(StandInSiloTest, FindsSilosByNameAndListsNamesByKind) {
  const std::int32_t a = AddSilo("Silo A");
  const std::int32_t store = AddSilo("Lager 1", true);
  // The search ignores case and the trailing blank; a name of blanks alone, tried below, finds
  // nothing.
  EXPECT_EQ(Ask(silo, SiloFn::FindByName, {0, 0, 0, "silo a ", "", ""}).I1, a);
  EXPECT_EQ(Ask(silo, SiloFn::FindByName, {0, 0, 0, "Lager 1", "", ""}).I1, store);
  EXPECT_EQ(Ask(silo, SiloFn::FindByName, {0, 0, 0, "Silo B", "", ""}).I1, 0);
  EXPECT_EQ(Ask(silo, SiloFn::FindByName, {0, 0, 0, "  ", "", ""}).I1, 0);
  // The first number asks for ordinary silos and the second for temporary storage. With both set,
  // "Lager 1" comes before "Silo A" although it was added later, so the order is by name.
  EXPECT_EQ(Ask(silo, SiloFn::GetSiloNames, {1, 0, 0, "", "", ""}).S1, "Silo A\r\n");
  EXPECT_EQ(Ask(silo, SiloFn::GetSiloNames, {0, 1, 0, "", "", ""}).S1, "Lager 1\r\n");
  EXPECT_EQ(Ask(silo, SiloFn::GetSiloNames, {1, 1, 0, "", "", ""}).S1, "Lager 1\r\nSilo A\r\n");
}

TEST_F(StandInSiloTest, MixingRule) {
  const std::int32_t base = AddDelivery(1, "Hansen", "EPLE", "AROMA");
  struct TCase {
    const char* Name;
    bool Storage;
    std::vector<std::int32_t> Layers;  // deliveries already in the silo, bottom first
    std::int32_t Incoming;
    // Expected I1 and I2. Another variety gives 1 and 0: the fill is allowed, but with a warning
    // text.
    std::int32_t Allowed, NoWarning;
    const char* Message;
  };
  const std::int32_t sameVariety = AddDelivery(1, "Hansen", "EPLE", "AROMA");
  const std::int32_t otherVariety = AddDelivery(1, "Hansen", "EPLE", "DISCOVERY");
  const std::int32_t otherMain = AddDelivery(1, "Hansen", "PÆRE", "CONFERENCE");
  const std::int32_t otherProducer = AddDelivery(2, "Olsen", "EPLE", "AROMA");
  // In the case with two layers the bottom one has the same producer as the incoming delivery, yet
  // Hansen's layer above it still blocks the fill. A check of the bottom layer alone would fail
  // here.
  const TCase cases[] = {
      {"empty silo", false, {}, otherProducer, 1, 1, ""},
      {"all alike", false, {base}, sameVariety, 1, 1, ""},
      {"another variety", false, {base}, otherVariety, 1, 0,
       "DISCOVERY is different from AROMA"},
      {"another main group", false, {base}, otherMain, 0, 0, "PÆRE can not be mixed with EPLE"},
      {"another producer", false, {base}, otherProducer, 0, 0,
       "Silo must first be emptied of producer Hansen"},
      {"another producer above a matching bottom", false, {otherProducer, base}, otherProducer, 0,
       0, "Silo must first be emptied of producer Hansen"},
      {"temporary storage", true, {base}, otherProducer, 1, 1, ""},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new silo for each case keeps the layers of one case out of the next.
    const std::int32_t s = AddSilo("Mix " + std::to_string(++n), c.Storage);
    // AddMovement does not apply the mixing rule itself: it accepts Hansen on top of Olsen here, a
    // mix that CheckFill refuses. The two-layer case depends on that.
    for (std::int32_t d : c.Layers) ASSERT_TRUE(Move(s, d, "100"));
    const auto q = Ask(silo, SiloFn::CheckFill, {s, c.Incoming, 0, "", "", ""});
    EXPECT_EQ(q.I1, c.Allowed);
    EXPECT_EQ(q.I2, c.NoWarning);
    EXPECT_EQ(q.S1, c.Message);
  }
  // A silo or delivery that does not exist is refused with a reason.
  const auto missing = Ask(silo, SiloFn::CheckFill, {9999, base, 0, "", "", ""});
  EXPECT_EQ(missing.I1, 0);
  EXPECT_FALSE(missing.S1.empty());
}

TEST_F(StandInSiloTest, MovementsAddTakeFromTheOldestAndKeepTheSiloKg) {
  const std::int32_t s = AddSilo("Silo A");
  const std::int32_t d1 = AddDelivery(1, "Hansen", "EPLE", "AROMA", 501);
  const std::int32_t d2 = AddDelivery(1, "Hansen", "EPLE", "AROMA", 502);
  // The two amounts use a decimal comma and a decimal point on purpose, as both must be read.
  ASSERT_TRUE(Move(s, d1, "300,50"));
  ASSERT_TRUE(Move(s, d2, "200.25"));
  // 300.50 + 200.25 = 500.75, which the silo record holds as the whole number 501.
  EXPECT_EQ(ReadSilo(s).KgNa, 501);
  auto contents = Ask(movement, SiloInnUtFn::GetSiloContents, {s, 0, 0, "", "", ""});
  EXPECT_EQ(contents.I1, 2);  // deliveries
  EXPECT_EQ(contents.I2, 1);  // producers
  EXPECT_EQ(contents.I3, 501);
  // 300.50 kg is reported as 301, so a half is rounded up.
  EXPECT_EQ(Ask(movement, SiloInnUtFn::GetDeliveryKgInSilos, {d1, 0, 0, "", "", ""}).I1, 301);

  // 350 kg out: the first movement is used up and gets its date out, the
  // rest comes from the second.
  ASSERT_TRUE(Move(s, d1, "-350"));
  // 350 kg uses up the 300.50 of the first movement, and the remaining 49.50 leaves 200.25 - 49.50
  // = 150.75 in the second. The call named d1, but the second movement belongs to d2: age decides
  // what is taken, not the delivery.
  const TSiloInnUtRecord first = ReadMovement(1), second = ReadMovement(2);
  EXPECT_EQ(first.KgIgjen, 0);
  EXPECT_GT(first.DatoUt, 0);
  EXPECT_NEAR(second.KgIgjen, 150.75, 1e-9);
  // The date out stays 0 as long as a movement has kg left.
  EXPECT_EQ(second.DatoUt, 0);
  EXPECT_EQ(second.LeveringNr, 502);
  EXPECT_EQ(second.ProdusentNavn.get(), "Hansen");
  EXPECT_EQ(second.Referanse.get(), "B1");
  // 150.75 rounded to whole kg.
  EXPECT_EQ(ReadSilo(s).KgNa, 151);
  EXPECT_EQ(Ask(movement, SiloInnUtFn::GetDeliveryKgInSilos, {d1, 0, 0, "", "", ""}).I1, 0);

  // Taking more than there is leaves nothing, never a negative amount.
  ASSERT_TRUE(Move(s, d1, "-1000"));
  EXPECT_EQ(ReadMovement(2).KgIgjen, 0);
  EXPECT_EQ(ReadSilo(s).KgNa, 0);

  // A kg text that is not a number is refused and stores nothing.
  auto bad = Ask(movement, SiloInnUtFn::AddMovement, {s, d1, 0, "12x", "0", "|||"});
  EXPECT_EQ(bad.I1, 0);
  EXPECT_FALSE(bad.S1.empty());
  EXPECT_EQ(Ask(movement, SiloInnUtFn::GetSiloContents, {s, 0, 0, "", "", ""}).I3, 0);
}

TEST_F(StandInSiloTest, EmptyingASiloSetsDateOutAndNoKgLeft) {
  const std::int32_t s = AddSilo("Silo A");
  const std::int32_t other = AddSilo("Silo B");
  const std::int32_t d = AddDelivery(1, "Hansen", "EPLE", "AROMA");
  ASSERT_TRUE(Move(s, d, "400"));
  ASSERT_TRUE(Move(other, d, "100"));

  // A user who only views may not empty it.
  AddUser("viewer", "secret2", 0);
  auto viewer = Client("viewer", "secret2");
  // The request goes through and the refusal is the 0 in I1, so the kg is read again to show that
  // nothing changed.
  EXPECT_EQ(Ask(silo, SiloFn::EmptySilo, {s, 0, 0, "Rest", "", ""}, viewer.get()).I1, 0);
  EXPECT_EQ(ReadSilo(s).KgNa, 400);

  const auto q = Ask(silo, SiloFn::EmptySilo, {s, 0, 0, "Rest 400 kg emptied by Admin", "", ""});
  EXPECT_EQ(q.I1, 1);
  // Movement 1 is the first Move above, the 400 kg in the silo being emptied.
  const TSiloInnUtRecord m = ReadMovement(1);
  EXPECT_EQ(m.KgIgjen, 0);
  EXPECT_GT(m.DatoUt, 0);
  EXPECT_EQ(m.KgInn, 400);  // what went in is kept
  EXPECT_EQ(ReadSilo(s).KgNa, 0);
  EXPECT_EQ(Ask(movement, SiloInnUtFn::GetSiloContents, {s, 0, 0, "", "", ""}).I1, 0);
  // The other silo is untouched.
  EXPECT_EQ(ReadSilo(other).KgNa, 100);
}

// Hansen's two deliveries, 100 and 50 kg, are joined into one entry of 150, and Olsen's 70 makes
// the second.
TEST_F(StandInSiloTest, QueuesOneEntryPerProducerShare) {
  const std::int32_t s = AddSilo("Silo A");
  ASSERT_TRUE(Move(s, AddDelivery(1, "Hansen", "EPLE", "AROMA"), "100"));
  ASSERT_TRUE(Move(s, AddDelivery(1, "Hansen", "EPLE", "AROMA"), "50"));
  ASSERT_TRUE(Move(s, AddDelivery(2, "Olsen", "EPLE", "AROMA"), "70"));
  const auto q = Ask(movement, SiloInnUtFn::QueueSiloForGrading, {s, 0, 0, "SM1", "", ""});
  EXPECT_EQ(q.I1, 2);
  const std::int32_t queue = admin->TableNo("LeveringVegd");
  std::vector<double> kg;
  for (std::int32_t fp = 1; fp <= 2; ++fp) {
    std::string rec;
    // The queue record is read as 116 raw bytes, with the kg as a double at offset 65 and the
    // silo's number at offset 108. memcpy is needed because 65 is not an aligned address for a
    // double.
    ASSERT_TRUE(admin->Read(queue, fp, 0, rec, 116));
    double v;
    std::memcpy(&v, rec.data() + 65, sizeof v);
    kg.push_back(v);
    std::int32_t siloFp;
    std::memcpy(&siloFp, rec.data() + 108, sizeof siloFp);
    EXPECT_EQ(siloFp, s);
  }
  EXPECT_EQ(kg, (std::vector<double>{150, 70}));
  // A blank text in place of "SM1" queues nothing.
  EXPECT_EQ(Ask(movement, SiloInnUtFn::QueueSiloForGrading, {s, 0, 0, " ", "", ""}).I1, 0);
}

TEST_F(StandInSiloTest, ContentsListHasItsColumnsBottomLayerFirst) {
  const std::int32_t a = AddSilo("Silo A");
  const std::int32_t b = AddSilo("Silo B");
  const std::int32_t d = AddDelivery(7, "Hansen", "EPLE", "AROMA", 4711);
  ASSERT_TRUE(Move(a, d, "100"));
  ASSERT_TRUE(Move(b, d, "20"));
  ASSERT_TRUE(Move(a, d, "30"));
  // 0 in L1 lists the movements of all silos. With silo a there, the 20 kg in b drops out and two
  // of the three lines remain.
  const TListReply all = List(movement, SiloInnUtView::ContentsType, SiloInnUtView::ContentsNo, 0, 0, 0, "");
  ASSERT_EQ(all.Lines.size(), 3u);
  const TListReply onlyA = List(movement, SiloInnUtView::ContentsType, SiloInnUtView::ContentsNo, a, 0, 0, "");
  ASSERT_EQ(onlyA.Lines.size(), 2u);
  const auto bottom = testsupport::ListCells(onlyA.Lines[0].Text), top = testsupport::ListCells(onlyA.Lines[1].Text);
  // The number of cells is a fatal check because the lines below index up to cell 17.
  ASSERT_EQ(bottom.size(), 18u);
  EXPECT_EQ(bottom[0], std::to_string(a));
  EXPECT_EQ(bottom[1], std::to_string(d));
  EXPECT_EQ(bottom[2], "7");
  EXPECT_EQ(bottom[9], "EPLE");
  EXPECT_EQ(bottom[10], "AROMA");
  EXPECT_EQ(bottom[11], "Hansen");
  // The member's own number, 7 + 100 from AddDelivery; cell 2 holds the member's record number.
  EXPECT_EQ(bottom[16], "107");
  EXPECT_EQ(bottom[17], "4711");
  EXPECT_LT(bottom[15], top[15]);  // the layer order sorts as text
  EXPECT_EQ(onlyA.Lines[0].Fp, 1);
}

TEST_F(StandInSiloTest, MovementOverviewListsThePeriodAndFinishedOnRequest) {
  const std::int32_t a = AddSilo("Silo A", false, "EPLE");
  const std::int32_t d = AddDelivery(1, "Hansen", "EPLE", "AROMA");
  ASSERT_TRUE(Move(a, d, "100"));
  ASSERT_TRUE(Move(a, d, "50"));
  // Takes exactly the 100 kg of the first movement, leaving the second with its 50. Taking out
  // adds no line of its own, as the counts below show.
  ASSERT_TRUE(Move(a, d, "-100"));  // the first one is out
  // The cast drops the time of day and leaves the day number.
  const auto today = static_cast<std::int32_t>(NowDateTime());
  // Without "F" the finished movement is left out. With it both lines appear, but the period must
  // still contain their day: one that ends yesterday gives none.
  EXPECT_EQ(List(movement, SiloInnUtView::ListType, SiloInnUtView::ListNo, a, today - 1, today, "").Lines.size(), 1u);
  EXPECT_EQ(List(movement, SiloInnUtView::ListType, SiloInnUtView::ListNo, a, today - 1, today, "F").Lines.size(), 2u);
  EXPECT_EQ(List(movement, SiloInnUtView::ListType, SiloInnUtView::ListNo, a, today - 30, today - 1, "F").Lines.size(), 0u);
  // The silo overview by main and sub group.
  AddSilo("Silo P", false, "PÆRE");
  EXPECT_EQ(List(silo, SiloView::ListType, 0, 0, 0, 0, "SM||").Lines.size(), 2u);
  // The second part of the filter is the main group, compared without case, so "eple" finds the
  // silo marked EPLE and leaves out the one marked PÆRE.
  const TListReply apples = List(silo, SiloView::ListType, 0, 0, 0, 0, "SM|eple|");
  ASSERT_EQ(apples.Lines.size(), 1u);
  EXPECT_EQ(testsupport::ListCells(apples.Lines[0].Text)[0], "Silo A");
}

// The two users have the same level, 3, and differ in area 15, so that area alone explains why one
// write is stored and the other is not.
TEST_F(StandInSiloTest, WritingSilosNeedsTheReceptionOrGradingArea) {
  AddUser("clerk", "secret2", 3);
  AddUser("grader", "secret3", 3, {15});
  auto clerk = Client("clerk", "secret2");
  auto grader = Client("grader", "secret3");
  TSiloRecord s = As<TSiloRecord>(NewRecord(sizeof(TSiloRecord)));
  s.Navn.set("Silo X");
  std::string rec = Bytes(s);
  // A refusal may show either as a failed Write or as a record that got no number; both are
  // accepted.
  EXPECT_FALSE(clerk->Write(silo, rec, 1) && HeaderOf(rec).RecNo > 0);
  // Built again from s, because the clerk's attempt may have changed the bytes of rec.
  rec = Bytes(s);
  EXPECT_TRUE(grader->Write(silo, rec, 1));
  EXPECT_GT(HeaderOf(rec).RecNo, 0);
}

}  // namespace
