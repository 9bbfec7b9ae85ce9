// The member table's server functions that the overview's tools and the
// production plan use, answered by a real StandInServer: sprayer data, the
// delivery history block, the producers a member may add to its plan, and
// who may call what.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "codes/MyFK.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"

namespace {

// Sets up the user, member and delivery tables with helpers that fill them. The table methods send
// their requests through the global dBLink, so a test changes who is asking by changing that link
// and keeps using the same table objects.
class MemberFunctions : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    TableList.Add(&users_);
    TableList.Add(&medlem_);
    TableList.Add(&levering_);
  }
  // The global member table points at the fixture's own object, and BeforeClose clears it again
  // before that object is gone.
  void AfterBind() override { dBMedlem = &medlem_; }
  void BeforeClose() override {
    if (savedLink_) dBLink = savedLink_;
    dBMedlem = nullptr;
  }

  // Returns the new record number, which the requests need, while nr is the member number that
  // people see. The fill function runs after the defaults and before the write, so it can override
  // any field set here.
  std::int32_t AddMember(std::int32_t nr, const std::string& type,
                         const std::function<void(TMedlemRecord&)>& fill = nullptr) {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = nr;
    m->ForNavn.set("Nr");
    m->EtterNavn.set(std::to_string(nr));
    m->MedlemType.set(type);
    if (fill) fill(*m);
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // With memberFp 0 this makes a staff user; a positive record number ties the login to that
  // member. The password is built from the code in the same way as in ActAs, so the two must be
  // changed together.
  void AddUser(const std::string& code, std::int32_t level, std::int32_t memberFp) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set(code);
    u->Password.set("Pw-" + code + "-123");
    u->Name.set(code);
    u->Level = level;
    if (memberFp > 0) {
      u->LoginKind = LoginKindMember;
      u->LoginMemberRecNo = memberFp;
    }
    ASSERT_TRUE(users_.WriteRecord(u.get()));
  }

  // From here on the calls go through a link logged in as this user.
  void ActAs(const std::string& code) {
    socket2_ = std::make_unique<TClientSocket>("127.0.0.1", server_.Port());
    ASSERT_TRUE(socket2_->Open());
    link2_ = std::make_unique<TLink>(*socket2_);
    // CurrentUser is put back after the login, so the client's picture of the user stays as it
    // was. What changes for the calls that follow is the link they go through, and with it the
    // user the server sees.
    const TCurrentUser saved = CurrentUser;
    savedLink_ = dBLink;
    std::string message, systemMessage;
    ASSERT_TRUE(link2_->Login(code, "Pw-" + code + "-123", "Login|test", 2, 0, nullptr, message,
                              systemMessage))
        << message;
    CurrentUser = saved;
    dBLink = link2_.get();
  }

  // A class of 0 leaves that price group unset. The share is the first group's percentage of the
  // weight: 1000 kg with share 80 is 800 kg in class1 and 200 kg in class2.
  void AddDelivery(std::int32_t member, std::int32_t day, double kg, bool organic, int class1,
                   int class2, float share1) {
    auto l = std::make_unique<TLeveringRecord>();
    levering_.InitRecord(l.get());
    l->MedlemFp = member;
    l->LeveringsDato = day;
    l->KgVegd = kg;
    l->AntKasser = kg / 250;
    l->Okologisk = organic ? 1 : 0;
    l->Hovedgruppe.set("EPLE");
    l->PrisGruppe[0].PrisGruppeFp = class1 > 0 ? 1 : 0;
    l->PrisGruppe[0].Klasse = static_cast<std::uint8_t>(class1);
    l->PrisGruppe[1].PrisGruppeFp = class2 > 0 ? 2 : 0;
    l->PrisGruppe[1].Klasse = static_cast<std::uint8_t>(class2);
    l->PrisGruppe1Andel = share1;
    EXPECT_TRUE(levering_.WriteRecord(l.get()));
  }

  TdbView users_{nullptr, "USER", 10313};
  TdBMedlem medlem_{nullptr};
  TdbView levering_{nullptr, "Levering", LeveringRecordSize};
  std::unique_ptr<TClientSocket> socket2_;
  // Declared after the socket it is built on, so it is destroyed before it.
  std::unique_ptr<TLink> link2_;
  TLink* savedLink_ = nullptr;
};

TEST_F(MemberFunctions, SprayerDataAndNamesComeFromTheMemberRecord) {
  // The array counts from 0 but the request counts sprayers from 1, so Sproyter[1] is sprayer 2
  // below. The third sprayer gets no name and must come back as an empty one.
  const std::int32_t fp = AddMember(4, "PRODUSENT", [](TMedlemRecord& m) {
    m.Sproyter[0].Navn.set("Hardi");
    m.Sproyter[1].Navn.set("Fischer 600");
    m.Sproyter[1].TankVolum = 600;
    m.Sproyter[1].Trykk = 12.6;
    m.Sproyter[1].LiterAlleOpne = 45.5;
    m.Sproyter[1].LiterEnStengt = 30.25;
    m.Sproyter[1].LiterToStengt = 20;
  });
  std::int32_t tank = 0, pressure = 0;
  double all = 0, one = 0, two = 0;
  ASSERT_TRUE(medlem_.GetSprayerData(fp, 2, tank, pressure, all, one, two));
  EXPECT_EQ(tank, 600);
  // The stored 12.6 is rounded, not cut off, which would give 12.
  EXPECT_EQ(pressure, 13) << "whole bar";
  EXPECT_DOUBLE_EQ(all, 45.5);
  EXPECT_DOUBLE_EQ(one, 30.25);
  EXPECT_DOUBLE_EQ(two, 20);
  EXPECT_FALSE(medlem_.GetSprayerData(fp, 4, tank, pressure, all, one, two)) << "sprayers 1-3";
  std::string n1, n2, n3;
  ASSERT_TRUE(medlem_.GetSprayerNames(fp, n1, n2, n3));
  EXPECT_EQ(n1, "Hardi");
  EXPECT_EQ(n2, "Fischer 600");
  EXPECT_EQ(n3, "");
}

TEST_F(MemberFunctions, TheHistoryBlockSumsTheMembersDeliveriesOfThePeriod) {
  const std::int32_t a = AddMember(1, "PRODUSENT");
  const std::int32_t b = AddMember(2, "PRODUSENT");
  const std::int32_t day = EncodeDayNumber(15, 9, 2025);
  // The second price group is class 4, so its 200 kg count in the total but not in class 1.
  AddDelivery(a, day, 1000, false, 1, 4, 80);   // 800 kg class 1
  // There is no second price group, so the share of 0 has no effect; class 6 is counted with class
  // 1.
  AddDelivery(a, day + 1, 500, false, 6, 0, 0);  // all 500 kg class 1
  AddDelivery(a, day, 300, true, 1, 0, 0);       // organic
  AddDelivery(b, day, 7000, false, 1, 0, 0);     // another member
  // 400 days before 15 September 2025 falls in August 2024, ahead of the period's first day.
  AddDelivery(a, day - 400, 9000, false, 1, 0, 0);  // before the period
  TMedlemProdPlanBlock block{};
  const std::int32_t first = EncodeDayNumber(1, 1, 2025), last = EncodeDayNumber(31, 12, 2025);
  // The last argument picks the growing method: 1 leaves organic deliveries out, 2 takes only
  // those. With 1, two deliveries remain: 1000 + 500 = 1500 kg, of which 800 + 500 = 1300 kg are
  // class 1.
  ASSERT_TRUE(medlem_.GetProdPlanBlock(a, first, last, "EPLE", "", &block, false, false, 1));
  EXPECT_DOUBLE_EQ(block.Leveringer, 2) << "deliveries";
  EXPECT_DOUBLE_EQ(block.Kg, 1500) << "kg";
  EXPECT_DOUBLE_EQ(block.KgKlasse1, 1300) << "class-1 kg";
  ASSERT_TRUE(medlem_.GetProdPlanBlock(a, first, last, "EPLE", "", &block, false, false, 2));
  EXPECT_DOUBLE_EQ(block.Kg, 300) << "organic only";
  // No match is not a failure: the call succeeds, and the 300 kg left in the block from the call
  // before are replaced by 0.
  ASSERT_TRUE(medlem_.GetProdPlanBlock(a, first, last, "PERE", "", &block, false, false, 1));
  EXPECT_DOUBLE_EQ(block.Kg, 0) << "another main group";
}

TEST_F(MemberFunctions, AProducerFindsTheProducersItMayAddToItsPlan) {
  const std::int32_t a = AddMember(10, "PRODUSENT");
  const std::int32_t b = AddMember(11, "PRODUSENT");
  // The owners are a comma-separated list of member numbers, not record numbers, and a space after
  // the comma is accepted. The 10 in it is member a.
  const std::int32_t owned = AddMember(12, "PRODUSENT", [](TMedlemRecord& m) { m.Eiere.set("3, 10"); });
  AddMember(13, "KUNDE");
  AddMember(14, "PRODUSENT", [](TMedlemRecord& m) { m.Deaktivert = 1; });
  std::int32_t fp = 0;
  std::string fps, numbers;
  // Staff reach every active producer but the member itself.
  ASSERT_TRUE(medlem_.FindProdPlanProducer(a, 10, fp, fps, numbers));
  EXPECT_EQ(fp, b);
  // Record numbers and member numbers come as two lists in the same order, with no comma at the
  // end, and fp is the first of them. Customer 13 and the deactivated 14 are missing.
  EXPECT_EQ(fps, std::to_string(b) + "," + std::to_string(owned));
  EXPECT_EQ(numbers, "11,12");

  // A member's own login: the producers it owns a part of.
  AddUser("ola", 3, a);
  AddUser("kari", 3, b);
  ActAs("ola");
  ASSERT_TRUE(medlem_.FindProdPlanProducer(a, 10, fp, fps, numbers));
  // Member b names no owner and drops out, so only the member that lists number 10 among its
  // owners is left.
  EXPECT_EQ(fp, owned);
  EXPECT_EQ(fps, std::to_string(owned));
  EXPECT_FALSE(medlem_.FindProdPlanProducer(b, 11, fp, fps, numbers)) << "not its own member";
}

TEST_F(MemberFunctions, EveryMembersSumsReachAGrowerOnlyWithTwoOtherProducers) {
  const std::int32_t a = AddMember(1, "PRODUSENT");
  const std::int32_t b = AddMember(2, "PRODUSENT");
  const std::int32_t c = AddMember(3, "PRODUSENT");
  const std::int32_t day = EncodeDayNumber(15, 9, 2025);
  const std::int32_t first = EncodeDayNumber(1, 1, 2025), last = EncodeDayNumber(31, 12, 2025);
  AddDelivery(a, day, 1000, false, 1, 0, 0);
  AddDelivery(b, day, 7000, false, 1, 0, 0);
  AddUser("ola", 3, a);
  // The history block of one member, or of every member (record number 0,
  // which the program itself never asks but a direct request may).
  auto kg = [&](std::int32_t Member) {
    TMedlemProdPlanBlock block{};
    std::int32_t i1 = first, i2 = last;
    // Built by hand because the test must ask for record number 0. The lambda reads dBLink at each
    // call, so the same question can be put by the office and by the grower.
    std::string text = "C|" + std::to_string(Member) + "|EPLE|";
    EXPECT_TRUE(dBLink->QueryDatabase2(medlem_.TableNo, MedlemFn::ProdPlanBlock, i1, i2, text,
                                       &block, sizeof block));
    return block.Kg;
  };
  // 1000 + 7000 kg from the two members that have deliveries so far.
  EXPECT_DOUBLE_EQ(kg(0), 8000) << "the office sees every member's sum";

  // Grower a with one other producer: b's 7000 kg would show by subtraction.
  ActAs("ola");
  // The request itself still succeeds, as the lambda checks; the sums are simply held back as 0.
  // Given 8000, grower a could take away his own 1000 and be left with b's 7000.
  EXPECT_DOUBLE_EQ(kg(0), 0);
  EXPECT_DOUBLE_EQ(kg(a), 1000) << "its own sums are always its own";

  // With a second other producer the sums are given.
  dBLink = savedLink_;
  // Written over the administrator's link, since the grower's link is meant for the questions
  // alone; the next line goes back to the grower.
  AddDelivery(c, day, 2000, false, 1, 0, 0);
  dBLink = link2_.get();
  // 1000 + 7000 + 2000 kg. Taking away his own part now leaves a 9000 kg that b and c share, so
  // neither figure shows.
  EXPECT_DOUBLE_EQ(kg(0), 10000);
}

TEST_F(MemberFunctions, OnlyAdministratorsAdjustYieldAndMembersAskOnlyAboutThemselves) {
  const std::int32_t a = AddMember(10, "PRODUSENT");
  const std::int32_t b = AddMember(11, "PRODUSENT", [](TMedlemRecord& m) {
    m.Sproyter[0].TankVolum = 400;
  });
  AddUser("clerk", 5, 0);
  AddUser("ola", 3, a);
  // Counts as allowed only when the call succeeds and the server's result is above 0. It sends the
  // request directly over whichever link is current.
  auto adjust = [&] {
    std::int32_t i1 = a, i2 = 0, i3 = 1;
    std::string s1 = "EPLE", s2 = "2020|2021", s3;
    return dBLink->QueryDataBase(medlem_.TableNo, MedlemFn::AutoAdjustYield, i1, i2, i3, s1, s2,
                                 s3) &&
           dBLink->LastQueryResult > 0;
  };
  // Shows that the request works as it is written, so the clerk's refusal below comes from who is
  // asking.
  EXPECT_TRUE(adjust()) << "the administrator";
  ActAs("clerk");
  EXPECT_FALSE(adjust()) << "a user of level 5";
  // Both start at -1, so the zeros checked afterwards prove that the refused call set them.
  std::int32_t fields = -1;
  double kg = -1;
  medlem_.AutoAdjustYield(a, 1, 0, 2020, 2021, "EPLE", false, fields, kg);
  EXPECT_EQ(fields, 0);
  EXPECT_EQ(kg, 0);

  ActAs("ola");
  std::int32_t tank = 0, pressure = 0, count = 0;
  double x = 0;
  // The same variable is passed for all three amounts because only the refusal matters here.
  EXPECT_FALSE(medlem_.GetSprayerData(b, 1, tank, pressure, x, x, x));
  EXPECT_FALSE(medlem_.CountLogins(b, 0, 0, count));
  // The question refused for b is answered for the grower's own member, and the count is 1 because
  // ActAs logged in once as this user.
  EXPECT_TRUE(medlem_.CountLogins(a, 0, 0, count));
  EXPECT_EQ(count, 1) << "this login";
}

}  // namespace
