// Who reaches which deliveries on a real StandInServer: a member's own
// login reads, lists and writes only its own member's deliveries, and a
// settled delivery is changed only by the maintenance user, except a reset
// of its settlement marks by the office.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

using TQuery = TStandInTestClient::TQuery;

// Sends reads, lists, server functions, writes and deletions under different logins and compares
// the replies and the stored records with what each login may do. Deliveries are first put in
// through Store, then the login under test acts, and Stored fetches the record again, so a refused
// write is checked on the data and not just on the reply. Settled builds the starting point for
// the settlement tests and Delete wraps the deletion request. Changes to an existing delivery
// start from a freshly fetched record, since a change beyond the permitted fields makes the whole
// write fail.
class StandInDeliveryAccess : public StandInDeliveryTest {
 protected:
  // True needs both a request that got through and a positive result, so a refusal by the server
  // comes back as false. The fields are read by position, so their order and widths must stay as
  // they are.
  bool Delete(TStandInTestClient& c, std::int32_t fp) {
    return c.Request(14, deliveries_, [&](TFieldStream& s) {
      s.WriteInt32(fp);
      s.WriteInt32(3);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteText("");
    }) && c.Result > 0;
  }
  // Returns a record that is not stored yet; the caller passes it to Store. It carries four
  // settlement marks (date, AvregningFp = 5, AvregningNr = 3 and AvregnetMerke2141) beside the
  // amount, so a test can clear the marks and leave the amount.
  TLeveringRecord Settled(std::int32_t member) {
    TLeveringRecord d = Delivery(member);
    d.LeveringNr = 12;
    d.Anmerkning.set("as settled");
    d.AvregnetDato = 45100;
    d.AvregningFp = 5;
    d.AvregningNr = 3;
    d.AvregnetMerke2141 = 1;
    d.BelopAvregnet = 1234.5;
    return d;
  }
};

TEST_F(StandInDeliveryAccess, AMemberLoginReadsListsAndWritesOnlyItsOwnDeliveries) {
  TLeveringRecord a = Delivery(memberA_);
  a.LeveringNr = 42;
  a.LeveringsDato = 45000;
  // The room row together with DatoInn puts the delivery in room R1, which the room list further
  // down depends on.
  a.LagerRad[0].Rom.set("R1");
  a.LagerRad[0].Kasser = 3;
  a.DatoInn = 45000;
  // Copied before anything is stored, so the two deliveries differ in nothing but the member.
  // Where a list gives one and not the other, the member is the reason.
  TLeveringRecord b = a;
  b.MedlemFp = memberB_;
  const std::int32_t own = Store(a), other = Store(b);
  auto member = Login("member");
  using V = std::vector<std::int32_t>;

  // Reads.
  std::string rec;
  EXPECT_TRUE(member->Read(deliveries_, own, 0, rec, sizeof(TLeveringRecord)));
  EXPECT_FALSE(member->Read(deliveries_, other, 0, rec, sizeof(TLeveringRecord)));
  // Lists: the standard one and the delivery lists of their own.
  EXPECT_EQ(ListFps(*member, deliveries_, 1, 1, ""), V{own});
  // Number 42 and the days 44990 to 45010 fit both deliveries, and filter "0" names no member, so
  // the login alone narrows the answer to one.
  EXPECT_EQ(ListFps(*member, deliveries_, LeveringView::ByNumberType, 1, "0", 44990, 45010, 42),
            V{own});
  EXPECT_EQ(ListFps(*member, deliveries_, LeveringView::InRoomType, 1001, "|||R1"), V{own});
  EXPECT_EQ(ListFps(*Login("clerk"), deliveries_, LeveringView::InRoomType, 1001, "|||R1"),
            (V{own, other}));
  // Figures count only its own deliveries.
  TQuery kg;
  kg.I1 = other;
  EXPECT_EQ(Ask(*member, deliveries_, LeveringFn::ServerKg, kg), 0);
  TQuery open;
  open.I1 = memberB_;
  open.S1 = "EPLE";
  open.S2 = "AROMA";
  b.Hovedgruppe.set("EPLE");
  b.Undergruppe.set("AROMA");
  // Without a DatoInn the delivery counts as announced but not received. That gives member B one
  // open announcement of EPLE/AROMA, so the expected 0 is not just an empty table.
  b.DatoInn = 0;
  Store(b);
  Ask(*member, deliveries_, LeveringFn::CountOpenAnnouncements, open);
  EXPECT_EQ(open.I3, 0) << "another member's announcements are not counted for it";
  // Found by number: its own only, whatever member it names.
  for (const std::string& member_text : {std::string("0"), std::to_string(memberB_)}) {
    // The query is used both ways: I2 and I3 go in as the first and last day and come back as the
    // delivery found and the number of hits. It is therefore built anew for each member text.
    TQuery find;
    find.S1 = member_text;
    find.I1 = 42;
    find.I2 = 44990;
    find.I3 = 45010;
    EXPECT_EQ(Ask(*member, deliveries_, LeveringFn::FindByNr, find), 1);
    // Naming member B gives 0 and 0 with the call itself still answering 1: nothing found, not an
    // error.
    EXPECT_EQ(find.I2, member_text == "0" ? own : 0) << member_text;
    EXPECT_EQ(find.I3, member_text == "0" ? 1 : 0) << member_text;
  }

  // Writes: its own, a new one of its own; not another's, not a new one for
  // another member, not its own given away.
  struct {
    const char* What;
    std::int32_t Fp;
    std::int32_t Member;
    bool Stored;
  } cases[] = {
      {"own delivery changed", own, memberA_, true},
      {"new delivery of its own", 0, memberA_, true},
      {"another member's delivery changed", other, memberB_, false},
      {"new delivery for another member", 0, memberB_, false},
      {"own delivery given to another member", own, memberB_, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.What);
    // A case with a record number changes the stored delivery; 0 starts a new one.
    TLeveringRecord d = k.Fp > 0 ? Stored(k.Fp) : Delivery(k.Member);
    // Set after the fetch, so in the last case the member's own delivery is sent with member B in
    // it.
    d.MedlemFp = k.Member;
    d.Anmerkning.set(k.What);
    std::string sent = Bytes(d);
    EXPECT_EQ(member->Write(deliveries_, sent, 1), k.Stored);
    if (k.Fp > 0) {
      // Each case writes its own text as the note, so the note shows whether this very write was
      // stored and not an earlier one.
      EXPECT_EQ(Stored(k.Fp).Anmerkning.get() == k.What, k.Stored);
    }
  }
  EXPECT_EQ(Stored(own).MedlemFp, memberA_);
}

TEST_F(StandInDeliveryAccess, ASettledDeliveryIsChangedOnlyByTheMaintenanceUserOrReset) {
  // ResetMarks clears the four marks, ResetPart leaves AvregningNr, and Amounts writes a new
  // amount and settlement number. The two names with AndNote add a changed note, which turns a
  // permitted change into a refused one for the clerk.
  enum TChange { Note, ResetMarks, ResetMarksAndNote, ResetPart, Amounts, AmountsAndNote };
  struct {
    const char* User;
    TChange Change;
    bool Settled;
    bool Stored;
  } cases[] = {
      {"clerk", Note, true, false},
      {"admin", Note, true, false},
      {"maint", Note, true, true},
      {"clerk", ResetMarks, true, true},
      {"clerk", ResetMarksAndNote, true, false},
      {"clerk", ResetPart, true, false},  // the settlement number left
      {"member", ResetMarks, true, false},
      {"clerk", Note, false, true},
      // The settlement run writes the amounts and marks of a settled one again.
      {"clerk", Amounts, true, true},
      {"clerk", AmountsAndNote, true, false},
      {"member", Amounts, true, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.User << " change " << k.Change << " settled "
                                    << k.Settled);
    TLeveringRecord d = Settled(memberA_);
    // The amount of 1234.5 stays. The clerk's note is still accepted then, so an amount without
    // marks does not make a delivery settled.
    if (!k.Settled) {
      d.AvregnetDato = d.AvregningFp = d.AvregningNr = 0;
      d.AvregnetMerke2141 = 0;
    }
    const std::int32_t fp = Store(d);
    // Fetched rather than reused from d, so the record sent differs from the stored one only in
    // the fields changed below.
    const TLeveringRecord before = Stored(fp);
    TLeveringRecord sent = before;
    if (k.Change == Note || k.Change == ResetMarksAndNote || k.Change == AmountsAndNote)
      sent.Anmerkning.set("changed");
    if (k.Change == Amounts || k.Change == AmountsAndNote) {
      sent.BelopAvregnet = 999.5;
      // The number goes from 3 to 4 and the amount from 1234.5 to 999.5, so a run that stored
      // nothing would be noticed.
      sent.AvregningNr = before.AvregningNr + 1;
    } else if (k.Change != Note) {
      sent.AvregnetDato = 0;
      sent.AvregningFp = 0;
      sent.AvregnetMerke2141 = 0;
      if (k.Change != ResetPart) sent.AvregningNr = 0;
    }
    std::string rec = Bytes(sent);
    auto c = Login(k.User);
    EXPECT_EQ(c->Write(deliveries_, rec, 1), k.Stored);
    const TLeveringRecord after = Stored(fp);
    if (k.Stored) {
      EXPECT_EQ(after.AvregningFp, sent.AvregningFp);
      EXPECT_EQ(after.AvregningNr, sent.AvregningNr);
      EXPECT_DOUBLE_EQ(after.BelopAvregnet, sent.BelopAvregnet);
      EXPECT_EQ(after.Anmerkning.get(), sent.Anmerkning.get());
    } else {
      EXPECT_EQ(after.AvregningFp, before.AvregningFp);
      EXPECT_EQ(after.AvregningNr, before.AvregningNr);
      EXPECT_EQ(after.Anmerkning.get(), "as settled");
    }
  }
}

TEST_F(StandInDeliveryAccess, AfterTheResetTheOfficeChangesTheDeliveryAgain) {
  const std::int32_t fp = Store(Settled(memberA_));
  auto clerk = Login("clerk");
  TLeveringRecord d = Stored(fp);
  d.Anmerkning.set("too early");
  std::string rec = Bytes(d);
  ASSERT_FALSE(clerk->Write(deliveries_, rec, 1));
  EXPECT_FALSE(Delete(*clerk, fp)) << "a settled delivery is not deleted either";

  // Fetched again because d still holds the note "too early". Sent along with the cleared marks it
  // would make the reset a mixed change, which the clerk is refused.
  d = Stored(fp);
  d.AvregnetDato = d.AvregningFp = d.AvregningNr = 0;
  d.AvregnetMerke2141 = 0;
  rec = Bytes(d);
  ASSERT_TRUE(clerk->Write(deliveries_, rec, 1));
  // The fetch after the reset gives a record without marks; the note is now an ordinary change.
  d = Stored(fp);
  d.Anmerkning.set("changed after the reset");
  rec = Bytes(d);
  EXPECT_TRUE(clerk->Write(deliveries_, rec, 1));
  EXPECT_EQ(Stored(fp).Anmerkning.get(), "changed after the reset");
  EXPECT_DOUBLE_EQ(Stored(fp).BelopAvregnet, 1234.5) << "the amounts stay as settled";
}

TEST_F(StandInDeliveryAccess, TheMaintenanceUserDeletesASettledDeliveryAndRecountsItsCrates) {
  const std::int32_t fp = Store(Settled(memberA_));
  const std::int32_t crates = admin_->TableNo("KasseVegd");
  TWeighedCrateFields k{};
  k.Header.Flags = 1;
  k.LeveringFp = fp;
  k.Kg = 18;
  std::string rec = Bytes(k);
  // Writing the crate does not itself update the delivery: KasserVegd is still 0 after the clerk's
  // refused recount and becomes 1 through the maintenance user's.
  ASSERT_TRUE(admin_->Write(crates, rec, 1));
  TQuery q;
  q.I1 = fp;
  EXPECT_EQ(Ask(*Login("clerk"), deliveries_, LeveringFn::CrateWeighingsChanged, q), 0);
  EXPECT_EQ(Stored(fp).KasserVegd, 0);
  auto maint = Login("maint");
  // The reply is written into the query, so it is emptied before the next call.
  q = TQuery{};
  q.I1 = fp;
  EXPECT_EQ(Ask(*maint, deliveries_, LeveringFn::CrateWeighingsChanged, q), 1) << q.S1;
  EXPECT_EQ(Stored(fp).KasserVegd, 1);
  // The clerk tries first, while the delivery is still there, so the false comes from the refusal.
  EXPECT_FALSE(Delete(*Login("clerk"), fp));
  EXPECT_TRUE(Delete(*maint, fp));
}

}  // namespace
