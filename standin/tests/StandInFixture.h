#pragma once
// A running stand-in server with its first administrator, for the tests
// that talk to it over loopback.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "standin/tests/StandInClient.h"
#include "testsupport/StandIn.h"

class StandInServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start()) << server.LastError();
    ASSERT_TRUE(server.CreateFirstAdmin("admin", "secret1")) << server.LastError();
  }

  // A new connection, logged in as Code.
  std::unique_ptr<TStandInTestClient> Client(const std::string& code = "admin",
                                             const std::string& password = "secret1") {
    auto c = std::make_unique<TStandInTestClient>(server.Port());
    EXPECT_TRUE(c->Connected());
    EXPECT_TRUE(c->Login(code, password)) << c->Message;
    return c;
  }

  // Adds a user through the administrator, with the access areas of its
  // work; its fp.
  std::int32_t AddUser(const std::string& code, const std::string& password, std::int32_t level,
                       std::initializer_list<int> areas = {}) {
    const std::string access = AccessAreas(areas);
    return AddShapedUser(code, password, level, [&](TUserRecord& u) { u.Access.set(access); });
  }

  // Adds a user through the administrator as Shape makes it (its kind of
  // login, its member, its access areas); its fp.
  std::int32_t AddShapedUser(const std::string& code, const std::string& password,
                             std::int32_t level, const std::function<void(TUserRecord&)>& shape) {
    auto admin = Client();
    const std::int32_t users = admin->TableNo("USER");
    std::string rec = UserRecordOf(code, password, level, "User " + code);
    TUserRecord u = AsUser(rec);
    shape(u);
    std::memcpy(rec.data(), &u, sizeof u);
    EXPECT_TRUE(admin->Write(users, rec, 1)) << code;
    return HeaderOf(rec).RecNo;
  }

  testsupport::StandIn server;
};
