// The stand-in's sorting functions over loopback: the sorting list by its
// filter text, member and period; the delivery-sorted check as a member's
// login sees it; the batch numbers and the line status with their levels;
// the status block shared by the line's store (2008) and the store form of
// the status request (2009).

#include <cstring>
#include <set>
#include <string>

#include "records/labels/GradingStatusRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

class StandInSortingFunctions : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // next line could use an admin_ that was never set up.
    if (HasFatalFailure()) return;
    sortings_ = admin_->TableNo("Sortering");
    ASSERT_GT(sortings_, 0);
  }

  // The defaults describe one complete sorting, so a test names only what differs. Designated
  // initializers must follow the order of these fields.
  struct TSortingSpec {
    std::int32_t Member = 0;
    std::int32_t Day = 45000;
    const char* SalesOrg = "SS1";
    const char* Main = "EPLE";
    const char* Sub = "AROMA";
    const char* Machine = "M1";
    std::int64_t Gln = 0;
    std::int32_t DeliveryFp = 0;
    std::int32_t DeliveryNr = 0;
  };

  std::int32_t AddSorting(const TSortingSpec& S) {
    auto s = std::make_unique<TSorteringRecord>();
    // Zeroing the whole record first keeps unset fields and padding from sending stray memory to
    // the server.
    std::memset(s.get(), 0, sizeof *s);
    s->Header.Flags = 1;
    s->MedlemFp = S.Member;
    s->Dato = S.Day;
    s->SalgsOrg.set(S.SalesOrg);
    s->Hovedgruppe.set(S.Main);
    s->Undergruppe.set(S.Sub);
    s->Maskin.set(S.Machine);
    s->PakkeriGln = S.Gln;
    s->Levering[0].LeveringFp = S.DeliveryFp;
    s->Levering[0].LeveringNr = S.DeliveryNr;
    std::string rec = Bytes(*s);
    EXPECT_TRUE(admin_->Write(sortings_, rec, 1));
    // The record number is read from the buffer after Write, because the server's number comes
    // back there.
    return HeaderOf(rec).RecNo;
  }

  // Request 59 on the sorting table with a status block; the result, the
  // text and the block that came back.
  std::int32_t Status(TStandInTestClient& c, std::int16_t Function, std::int32_t I1,
                      const std::string& Block, std::string& Text, std::string& Back) {
    TStandInTestClient::TBufferQuery q;
    q.I1 = I1;
    q.Buffer = Block;
    // This must hold for refused requests too: a refusal shows in the returned Result, which
    // callers compare with 0.
    EXPECT_TRUE(c.BufferQuery(sortings_, Function, q));
    Text = q.Text;
    Back = q.Buffer;
    return c.Result;
  }

  static std::string Block(const std::string& Machine, std::int32_t DeliveryFp = 0,
                           std::uint8_t Fill = 0) {
    TGradingStatus s;
    // Fill reaches every byte before the two fields are set, so a nonzero pattern exposes any byte
    // that is lost or altered on the way.
    std::memset(&s, Fill, sizeof s);
    s.Maskin.set(Machine);
    s.LeveringFp = DeliveryFp;
    return Bytes(s);
  }

  static TStandInTestClient::TQuery Q(std::int32_t I1, std::int32_t I2 = 0, std::int32_t I3 = 0) {
    TStandInTestClient::TQuery q;
    q.I1 = I1;
    q.I2 = I2;
    q.I3 = I3;
    return q;
  }

  std::int32_t sortings_ = 0;
};

TEST_F(StandInSortingFunctions, TheSortingListByFilterMemberAndPeriod) {
  ASSERT_GE(memberB_, 2) << "member record numbers below 2 mean every member";
  TLeveringRecord organic = Delivery(memberA_);
  organic.Okologisk = 1;
  // The delivery gets SS2 while sorting a keeps the default SS1, so the two sales organisation
  // filters below must give different answers: d for the sorting's own, a for the delivery's.
  organic.SalgsOrg.set("SS2");
  const std::int32_t organicFp = Store(organic);
  const std::int32_t plainFp = Store(Delivery(memberA_));

  const std::int32_t a = AddSorting({.Member = memberA_, .DeliveryFp = organicFp});
  const std::int32_t b = AddSorting({.Member = memberB_, .Machine = "M2", .DeliveryFp = plainFp});
  const std::int32_t c = AddSorting({.Member = memberA_, .Day = 45003, .Main = "PLOMME", .Sub = "VICTORIA"});
  const std::int32_t d = AddSorting({.Member = memberB_, .SalesOrg = "SS2", .Gln = 7080001});

  struct Case {
    const char* Filter;
    std::int32_t L1, L2, L3;
    std::set<std::int32_t> Fps;
  };
  // L1 is the member, and L2 to L3 the period with both end days included; zeros leave them open.
  // In the second row, b drops out for its machine M2 and c for its main group, leaving a and d.
  // The third row shows that case and surrounding blanks don't matter.
  const Case cases[] = {
      {"", 0, 0, 0, {a, b, c, d}},
      {"||EPLE||M1", 0, 45000, 45000, {a, d}},
      {"||eple|| m2 ", 0, 0, 0, {b}},
      {"||EPLE", 0, 45001, 45010, {}},
      {"", 0, 45001, 45010, {c}},
      {"|SS2", 0, 0, 0, {d}},
      {"||PLOMME|VICTORIA", 0, 0, 0, {c}},
      {"|||AROMA", 0, 0, 0, {a, b, d}},
      {"|||||7080001", 0, 0, 0, {d}},
      {"E", 0, 0, 0, {a}},                 // organic deliveries only
      {",LevSalgsOrg|SS2", 0, 0, 0, {a}},  // the delivery's sales organisation
      {"", memberB_, 0, 0, {b, d}},        // one member
      {"", 1, 0, 0, {a, b, c, d}},         // below 2: every member
  };
  for (const Case& k : cases) {
    const auto fps = ListFps(*admin_, sortings_, SorteringView::ListType, 1, k.Filter, k.L1, k.L2, k.L3);
    // Comparing as sets leaves the order of the list out of the test.
    EXPECT_EQ(std::set<std::int32_t>(fps.begin(), fps.end()), k.Fps)
        << "\"" << k.Filter << "\" " << k.L1 << " " << k.L2 << "-" << k.L3;
  }
}

TEST_F(StandInSortingFunctions, DeliverySortedAsAMembersLoginSeesIt) {
  AddSorting({.Member = memberA_, .Day = 45000, .DeliveryFp = 1, .DeliveryNr = 700});
  AddSorting({.Member = memberB_, .Day = 45002, .DeliveryFp = 2, .DeliveryNr = 700});
  // Both sortings carry delivery number 700, so the admin gets the later day, 45002. I2 goes in as
  // the start of the period and comes back as the sorting day, which is why the member's question
  // needs a fresh query.
  TStandInTestClient::TQuery q = Q(700, 44990, 45010);
  ASSERT_EQ(Ask(*admin_, sortings_, SorteringFn::DeliverySorted, q), 1);
  EXPECT_EQ(q.I2, 45002);
  EXPECT_EQ(q.I3, 2);
  auto member = Login("member");
  TStandInTestClient::TQuery own = Q(700, 44990, 45010);
  ASSERT_EQ(Ask(*member, sortings_, SorteringFn::DeliverySorted, own), 1);
  EXPECT_EQ(own.I2, 45000) << "member A sees its own sorting only";
  EXPECT_EQ(own.I3, 1);
}

TEST_F(StandInSortingFunctions, BatchNumbersAndLineStatusNeedTheSaveLevel) {
  AddUser("viewer", "pw-viewer", 2, {14});
  auto viewer = Login("viewer");
  TStandInTestClient::TQuery next;
  ASSERT_EQ(Ask(*viewer, sortings_, SorteringFn::NextLotNo, next), 1);
  // With no batch number stored yet, numbering starts at 1.
  EXPECT_EQ(next.I1, 1);
  TStandInTestClient::TQuery set = Q(500);
  EXPECT_EQ(Ask(*viewer, sortings_, SorteringFn::SetLotNo, set), 0);
  EXPECT_FALSE(set.S1.empty());
  std::string text, back;
  EXPECT_EQ(Status(*viewer, SorteringFn::SendGradingStatus, 0, Block("M1"), text, back), 0);

  auto clerk = Login("clerk");
  TStandInTestClient::TQuery stored = Q(500);
  ASSERT_EQ(Ask(*clerk, sortings_, SorteringFn::SetLotNo, stored), 1);
  TStandInTestClient::TQuery after;
  ASSERT_EQ(Ask(*viewer, sortings_, SorteringFn::NextLotNo, after), 1);
  // The viewer may still read what the clerk stored: 500 gives 501 as the next number.
  EXPECT_EQ(after.I1, 501);
  // The clerk has just stored 500, so this refusal is due to the negative value and not the level.
  TStandInTestClient::TQuery negative = Q(-4);
  EXPECT_EQ(Ask(*clerk, sortings_, SorteringFn::SetLotNo, negative), 0);
}

TEST_F(StandInSortingFunctions, TheLineAndTheStoreFormShareOneStatusPerMachine) {
  auto clerk = Login("clerk");
  std::string text, back;
  const std::string sent = Block("M1", 0, 0x5A);
  ASSERT_EQ(Status(*clerk, SorteringFn::SendGradingStatus, 0, sent, text, back), 1) << text;
  // The lower-case name finds the status stored for M1. With I1 at 0 this function reads, and the
  // block sent serves to name the machine.
  ASSERT_EQ(Status(*clerk, SorteringFn::GradingStatus, 0, Block("m1"), text, back), 1) << text;
  EXPECT_EQ(back, sent) << "kept byte for byte";

  // The store form of 2009 writes the same machine's status; the delivery
  // it names fills the member and delivery fields.
  TLeveringRecord lev = Delivery(memberA_);
  lev.LeveringNr = 812;
  lev.MedlemNr = 1001;
  const std::int32_t fp = Store(lev);
  // I1 at 1 makes the same function store. The block is zero apart from machine and delivery, so
  // the 812 and 1001 read back below can only come from the delivery record.
  ASSERT_EQ(Status(*clerk, SorteringFn::GradingStatus, 1, Block("M1", fp), text, back), 1) << text;
  ASSERT_EQ(Status(*clerk, SorteringFn::GradingStatus, 0, Block("M1"), text, back), 1);
  const auto got = As<TGradingStatus>(back);
  EXPECT_EQ(got.LeveringNr, 812);
  EXPECT_EQ(got.MedlemNr, 1001);

  // And the line's next block replaces it again.
  ASSERT_EQ(Status(*clerk, SorteringFn::SendGradingStatus, 0, sent, text, back), 1);
  ASSERT_EQ(Status(*clerk, SorteringFn::GradingStatus, 0, Block("M1"), text, back), 1);
  // Equality with the sent bytes shows that the block is replaced whole: nothing filled in from
  // the delivery survives.
  EXPECT_EQ(back, sent);

  // A block of another size is refused.
  EXPECT_EQ(Status(*clerk, SorteringFn::SendGradingStatus, 0, sent.substr(0, 1000), text, back), 0);
  // A refusal has to bring a text along with the result 0.
  EXPECT_FALSE(text.empty());
}

}  // namespace
