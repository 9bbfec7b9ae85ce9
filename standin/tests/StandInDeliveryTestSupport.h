#pragma once
// A running stand-in server with members, deliveries and the logins the
// delivery tests use: an office clerk of the fruit reception and grading,
// a second clerk, the maintenance user (named in the data folder's
// "CONFIG/Login.cfg") and member A's own login.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "records/deliveries/DeliveryServerFunctions.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/MyUser.h"
#include "standin/tests/StandInFixture.h"

class StandInDeliveryTest : public StandInServerTest {
 protected:
  void SetUp() override {
    StandInServerTest::SetUp();
    {
      namespace fs = std::filesystem;
      fs::create_directories(fs::path(server.DataFolder()) / "CONFIG");
      std::ofstream(fs::path(server.DataFolder()) / "CONFIG" / "Login.cfg")
          << "DeveloperUserCode=maint\r\n";
    }
    admin_ = Client();
    members_ = admin_->TableNo("Medlem");
    deliveries_ = admin_->TableNo("Levering");
    ASSERT_GT(members_, 0);
    ASSERT_GT(deliveries_, 0);
    memberA_ = AddMember(1001, "Aasen");
    memberB_ = AddMember(1002, "Berg");
    // Fruit reception (2), deliveries (4), grading (14).
    AddUser("clerk", "pw-clerk", 5, {2, 4, 14});
    AddUser("clerk2", "pw-clerk2", 5, {2, 4, 14});
    AddUser("maint", "pw-maint", 5, {});
    const std::int32_t users = admin_->TableNo("USER");
    std::string rec = UserRecordOf("member", "pw-member", 3, "User member");
    TUserRecord u = AsUser(rec);
    u.LoginKind = LoginKindMember;
    u.LoginMemberRecNo = memberA_;
    std::memcpy(rec.data(), &u, sizeof u);
    ASSERT_TRUE(admin_->Write(users, rec, 1));
  }

  std::unique_ptr<TStandInTestClient> Login(const std::string& code) {
    if (code == "admin") return Client();
    return Client(code, "pw-" + code);
  }

  template <class T>
  static std::string Bytes(const T& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
  }
  template <class T>
  static T As(const std::string& bytes) {
    T r;
    std::memset(&r, 0, sizeof r);
    std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
    return r;
  }

  std::int32_t AddMember(std::int32_t nr, const std::string& name) {
    TMedlemRecord m;
    std::memset(&m, 0, sizeof m);
    m.Header.Flags = 1;
    m.MedlemsNr = nr;
    m.EtterNavn.set(name);
    std::string rec = Bytes(m);
    EXPECT_TRUE(admin_->Write(members_, rec, 1));
    return HeaderOf(rec).RecNo;
  }

  // A new delivery of a member, active, shaped by the caller.
  static TLeveringRecord Delivery(std::int32_t member) {
    TLeveringRecord d;
    std::memset(&d, 0, sizeof d);
    d.Header.Flags = 1;
    d.MedlemFp = member;
    return d;
  }
  std::int32_t Store(TLeveringRecord d) {
    std::string rec = Bytes(d);
    EXPECT_TRUE(admin_->Write(deliveries_, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  TLeveringRecord Stored(std::int32_t fp) {
    std::string rec;
    EXPECT_TRUE(admin_->Read(deliveries_, fp, 0, rec, sizeof(TLeveringRecord)));
    return As<TLeveringRecord>(rec);
  }

  // A query (request 55); the reply's result.
  static std::int32_t Ask(TStandInTestClient& c, std::int32_t table, std::int16_t function,
                          TStandInTestClient::TQuery& q) {
    EXPECT_TRUE(c.Query(table, function, q));
    return c.Result;
  }

  // A list (request 3) with its lines (text and record number) and header;
  // Mask the record mask.
  static TListReply List(TStandInTestClient& c, std::int32_t table, std::int16_t viewType,
                         std::int16_t viewNo, const std::string& filter, std::int32_t l1 = 0,
                         std::int32_t l2 = 0, std::int32_t l3 = 0, std::int32_t mask = 1) {
    return ListReplyOf(c, table, viewType, viewNo, filter, l1, l2, l3, mask);
  }

  // A list (request 3): the record numbers of its lines.
  static std::vector<std::int32_t> ListFps(TStandInTestClient& c, std::int32_t table,
                                           std::int16_t viewType, std::int16_t viewNo,
                                           const std::string& filter, std::int32_t l1 = 0,
                                           std::int32_t l2 = 0, std::int32_t l3 = 0) {
    std::vector<std::int32_t> fps;
    for (const auto& l : List(c, table, viewType, viewNo, filter, l1, l2, l3).Lines)
      if (l.Fp > 0) fps.push_back(l.Fp);
    std::sort(fps.begin(), fps.end());
    return fps;
  }

  std::unique_ptr<TStandInTestClient> admin_;
  std::int32_t members_ = 0, deliveries_ = 0;
  std::int32_t memberA_ = 0, memberB_ = 0;
};
