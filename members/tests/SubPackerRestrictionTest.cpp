// A limited sub-packer's link reaches only the customers of its user: the
// server leaves the other members out of every member list and refuses to
// read or write them, while an administrator's link sees every member.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "records/members/MedlemRecord.h"
#include "members/tests/MedlemSearchFixture.h"
#include "records/shell/UserRecord.h"

namespace {

class SubPackerRestriction : public medlemtest::MemberServer {
 protected:
  void SetUp() override {
    MemberServer::SetUp();
    if (HasFatalFailure()) return;
    producer_ = AddMember(1, "Ola", "Produsent", "PRODUSENT");
    customerA_ = AddMember(2, "Butikk", "Alfa", "KUNDE");
    customerB_ = AddMember(3, "Butikk", "Beta", "KUNDE");
    customerC_ = AddMember(4, "Butikk", "Gamma", "KUNDE");
  }

  void TearDown() override {
    if (link_ && dBLink != link_.get()) dBLink = link_.get();
    subLink_.reset();
    subSocket_.reset();
    MemberServer::TearDown();
  }

  // A staff user marked as sub-packer (or not) with this customer list.
  void AddUser(const std::string& code, bool subPacker, const std::string& customers,
               std::int32_t ownMember = 0) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set(code);
    u->Password.set("Pakk-Pw-" + code);
    u->Name.set("Pakkeri " + code);
    u->Level = 6;
    u->IsSubPacker = subPacker ? 1 : 0;
    u->CustomerFps.set(customers);
    u->MemberRecNo = ownMember;
    ASSERT_TRUE(users_.WriteRecord(u.get()));
  }

  // A second link logged in as that user (the fixture's link stays dBLink).
  void LogIn(const std::string& code) {
    subSocket_ = std::make_unique<TClientSocket>("127.0.0.1", server_.Port());
    ASSERT_TRUE(subSocket_->Open());
    subLink_ = std::make_unique<TLink>(*subSocket_);
    const TCurrentUser savedUser = CurrentUser;
    TLink* saved = dBLink;
    std::string message, systemMessage;
    ASSERT_TRUE(subLink_->Login(code, "Pakk-Pw-" + code, "Login|test", 2, 0, nullptr, message,
                                systemMessage))
        << message;
    dBLink = saved;
    CurrentUser = savedUser;
  }

  // The record numbers of a member list asked for through a link.
  std::vector<std::int32_t> Listed(TLink* link, std::int16_t viewType, const std::string& filter) {
    TLink* saved = dBLink;
    dBLink = link;
    TStrFpList list;
    EXPECT_TRUE(medlem_.RequestList(viewType, 1, 1, 0, 0, 0, filter, list, false));
    dBLink = saved;
    std::vector<std::int32_t> fps;
    for (std::int32_t i = 0; i < list.Count(); ++i)
      if (list.GetFp(i) > 0) fps.push_back(list.GetFp(i));
    std::sort(fps.begin(), fps.end());
    return fps;
  }

  bool Reads(TLink* link, std::int32_t fp) {
    auto m = std::make_unique<TMedlemRecord>();
    return link->ReadRecord(medlem_.TableNo, fp, 0, m.get(), MedlemRecordSize);
  }

  std::int32_t producer_ = 0, customerA_ = 0, customerB_ = 0, customerC_ = 0;
  std::unique_ptr<TClientSocket> subSocket_;
  std::unique_ptr<TLink> subLink_;
};

using Fps = std::vector<std::int32_t>;

TEST_F(SubPackerRestriction, ListsAndReadsHoldOnlyTheListedCustomersWhileTheAdministratorSeesAll) {
  AddUser("pakk1", true, " " + std::to_string(customerA_) + " , x," +
                             std::to_string(customerC_) + ",");
  LogIn("pakk1");
  TLink* sub = subLink_.get();

  // Every list of the member table: the search's (1004), the overview's
  // first view (the lookups' list).
  EXPECT_EQ(Listed(sub, 1004, "A|KUNDE"), (Fps{customerA_, customerC_}));
  EXPECT_EQ(Listed(sub, 1004, "A|PRODUSENT"), Fps{});
  EXPECT_EQ(Listed(sub, 1, ""), (Fps{customerA_, customerC_}));
  EXPECT_EQ(Listed(sub, 3, "0|Butikk"), (Fps{customerA_, customerC_})) << "the search view";

  // Single records: read, written.
  EXPECT_TRUE(Reads(sub, customerA_));
  EXPECT_FALSE(Reads(sub, customerB_));
  EXPECT_FALSE(Reads(sub, producer_));
  auto m = std::make_unique<TMedlemRecord>();
  ASSERT_TRUE(medlem_.GetRecord(customerB_, m.get()));
  m->Mobil.set("90000003");
  EXPECT_FALSE(sub->WriteRecord(medlem_.TableNo, m.get(), MedlemRecordSize, 1, 3))
      << "a customer outside the list is not written";
  ASSERT_TRUE(medlem_.GetRecord(customerB_, m.get()));
  EXPECT_NE(m->Mobil.get(), "90000003");

  // The administrator's link sees every member.
  EXPECT_EQ(Listed(link_.get(), 1, ""), (Fps{producer_, customerA_, customerB_, customerC_}));
  EXPECT_EQ(Listed(link_.get(), 1004, "A|KUNDE"), (Fps{customerA_, customerB_, customerC_}));
  EXPECT_TRUE(Reads(link_.get(), customerB_));
}

TEST_F(SubPackerRestriction, TheUsersOwnMemberStaysReachable) {
  AddUser("pakk2", true, std::to_string(customerB_) + ",", producer_);
  LogIn("pakk2");
  EXPECT_EQ(Listed(subLink_.get(), 1, ""), (Fps{producer_, customerB_}));
  EXPECT_TRUE(Reads(subLink_.get(), producer_));
  EXPECT_FALSE(Reads(subLink_.get(), customerA_));
}

// A table of users that are not limited: a blank list, or a user that is
// no sub-packer, sees every member.
TEST_F(SubPackerRestriction, ABlankListOrAUserWhoIsNoSubPackerIsNotLimited) {
  struct Case {
    const char* Code;
    bool SubPacker;
    std::string Customers;
  };
  const Case cases[] = {
      {"blank", true, "   "},
      {"ingen", true, ""},
      {"kontor", false, std::to_string(customerA_) + ","},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    AddUser(c.Code, c.SubPacker, c.Customers);
    LogIn(c.Code);
    EXPECT_EQ(Listed(subLink_.get(), 1, ""),
              (Fps{producer_, customerA_, customerB_, customerC_}));
    EXPECT_TRUE(Reads(subLink_.get(), customerB_));
  }
}

}  // namespace
