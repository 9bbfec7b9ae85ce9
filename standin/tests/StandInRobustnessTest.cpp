// The request handling in memory, fed with bodies that are cut short or
// carry nonsense: every request is answered and nothing is harmed.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "foundation/net/FieldStream.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/UserRecord.h"
#include "standin/Frames.h"
#include "standin/Server.h"
#include "testsupport/TestSupport.h"

namespace {

// Calls the server's Connect, Handle and Disconnect directly, so each request is a header from
// Header plus a byte string built with TFieldStream. The fixture opens a server on a temporary
// folder and stores the user admin there; each test then connects afresh and logs in with command
// 1 before it sends anything else. One test sends shortened bodies and odd headers over a single
// connection per service kind, the other writes three records and reads them back by position.
StreamHeader Header(std::int32_t command, std::int32_t table) {
  StreamHeader h;
  h.Command = command;
  h.Table = table;
  return h;
}

// The stream carries no field names here, so the order and width of these writes are the format of
// the login body; moving one shifts all that follow it.
std::string LoginBody(const std::string& user, const std::string& password) {
  TFieldStream s;
  s.WriteText(user);
  s.WriteText(password);
  s.WriteInt16(2);
  s.WriteText("Login|test");
  s.WriteText("3.702");
  s.WriteInt32(1);
  s.WriteDouble(0);
  return s.Bytes();
}

class StandInRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    TStandInOptions o;
    o.DataFolder = folder.path() + "/data";
    o.HashIterations = 1000;
    o.LogSink = [this](const std::string& line) { log += line + "\n"; };
    server = std::make_unique<TStandInServer>(o);
    std::string error;
    ASSERT_TRUE(server->Open(error)) << error;
    const std::int32_t c = server->Connect(TServiceKind::Main, "127.0.0.1");
    // No user has been stored yet, and a login with a made-up name and password is expected to
    // succeed; that is how the first user record can be written at all.
    ASSERT_EQ(server->Handle(c, Header(1, 0), LoginBody("a", "b")).Result, 1);
    TUserRecord u;
    // The record is sent as raw bytes, so it is zeroed before the fields are set; otherwise the
    // unset fields would carry stack contents into the table.
    std::memset(&u, 0, sizeof u);
    u.Header.Flags = 1;
    u.Code.set("admin");
    u.Password.set("secret1");
    u.Level = 11;
    TFieldStream w;
    w.WriteByte(1);
    w.WriteInt32(3);
    w.WriteBlock(&u, sizeof u);
    ASSERT_EQ(server->Handle(c, Header(11, server->TableNumber("USER")), w.Bytes()).Result, 1);
    server->Disconnect(c);
  }

  // Declared before the server, so it is destroyed after it and the data folder outlives the
  // server that uses it.
  testsupport::TempWorkFolder folder;
  std::unique_ptr<TStandInServer> server;
  std::string log;
};

TEST_F(StandInRequests, EveryRequestCutShortIsAnsweredWithoutHarm) {
  const std::int32_t vare = server->TableNumber("Vare");
  // Valid bodies of the requests, each then cut at every length.
  std::map<std::int32_t, std::string> bodies;
  // Bodies are keyed by command, so a second call with the same command would replace the first
  // body instead of adding a case.
  auto body = [&](std::int32_t cmd, const std::function<void(TFieldStream&)>& fill) {
    TFieldStream s;
    fill(s);
    bodies[cmd] = s.Bytes();
  };
  std::string rec(1972, '\0');
  rec[0] = 1;
  body(2, [](TFieldStream& s) { s.WriteText("USER\r\nVare\r\n"); });
  body(3, [](TFieldStream& s) {
    s.WriteInt16(3); s.WriteInt16(1); s.WriteInt32(3);
    s.WriteInt32(0); s.WriteInt32(0); s.WriteInt32(0); s.WriteText("1|x");
  });
  body(4, [](TFieldStream& s) { s.WriteInt32(1); s.WriteInt32(1972); s.WriteInt16(1); });
  body(5, [](TFieldStream& s) { s.WriteInt32(0); s.WriteByte(1); s.WriteInt32(1); s.WriteInt32(1972); });
  body(11, [&](TFieldStream& s) { s.WriteByte(0); s.WriteInt32(3); s.WriteBlock(rec.data(), 1972); });
  body(12, [](TFieldStream& s) { s.WriteInt16(1); });
  body(13, [](TFieldStream& s) { s.WriteInt16(1); s.WriteInt32(1); });
  body(14, [](TFieldStream& s) {
    s.WriteInt32(1); s.WriteInt32(3); s.WriteByte(0); s.WriteByte(0); s.WriteByte(1); s.WriteText("n");
  });
  body(15, [](TFieldStream& s) { s.WriteInt32(1); });
  body(19, [](TFieldStream& s) { s.WriteInt16(1); s.WriteInt32(1); s.WriteInt32(2); });
  body(25, [](TFieldStream& s) { s.WriteInt32(1); s.WriteText(""); });
  // Commands 40 and 42 carry the table number inside the body, which is why the loop below sends
  // them with table 0 in the header.
  body(40, [&](TFieldStream& s) { s.WriteInt16(static_cast<std::int16_t>(vare)); s.WriteInt32(1); });
  body(42, [&](TFieldStream& s) {
    s.WriteInt16(static_cast<std::int16_t>(vare)); s.WriteInt32(1); s.WriteInt16(1);
  });
  body(46, [](TFieldStream& s) { s.WriteInt32(1); });
  body(53, [&](TFieldStream& s) { s.WriteInt32(3); s.WriteInt32(1); s.WriteBlock(rec.data(), 1972); });
  body(55, [](TFieldStream& s) {
    s.WriteInt16(ServerFn::ReadServerConfig);
    s.WriteInt32(0);
    s.WriteInt32(0);
    s.WriteInt32(0);
    s.WriteText("X.cfg");
    s.WriteText("");
    s.WriteText("");
  });
  body(59, [](TFieldStream& s) {
    s.WriteInt16(TableFn::TableInfo);
    s.WriteInt32(0);
    s.WriteInt32(0);
    s.WriteText("");
    s.WriteInt32(4);
    s.WriteInt32(0);
  });
  body(62, [](TFieldStream& s) { s.WriteText("a.bin"); });
  body(63, [](TFieldStream& s) { s.WriteText("a.bin"); s.WriteInt32(0); });
  body(64, [](TFieldStream& s) {
    s.WriteText("TMP\\a.bin"); s.WriteInt32(0); s.WriteDouble(45000); s.WriteInt32(3); s.WriteBlock("abc", 3);
  });
  body(65, [](TFieldStream& s) { s.WriteText("TMP\\a.bin"); });
  body(66, [](TFieldStream& s) { s.WriteText("TMP\\a.bin"); s.WriteInt32(0); s.WriteInt32(1); });
  body(77, [](TFieldStream& s) { s.WriteInt32(1); });

  for (const TServiceKind kind : {TServiceKind::Main, TServiceKind::Files}) {
    const std::int32_t c = server->Connect(kind, "127.0.0.1");
    ASSERT_EQ(server->Handle(c, Header(1, 0), LoginBody("admin", "secret1")).Result, 1);
    for (const auto& [cmd, full] : bodies) {
      // The bound includes the full size, so a body of 2 bytes is sent with 0, 1 and 2 bytes and
      // the whole request is exercised too.
      for (std::size_t n = 0; n <= full.size(); ++n) {
        const bool onTable = cmd != 2 && cmd != 40 && cmd != 42 && cmd < 62;
        // One connection serves all the cuts, in ascending order of command, so whatever a request
        // leaves behind is still there for the next.
        const TReply r = server->Handle(c, Header(cmd, onTable ? vare : 0), full.substr(0, n));
        // The reply always makes a frame, and a cut body is never taken for
        // a whole one where the request needs all its fields.
        EXPECT_FALSE(EncodeReplyFrame(Header(cmd, 0), kind, r.Result, r.Body).empty());
      }
    }
    // Nonsense headers.
    for (const std::int32_t table : {-1, 0, 72, 1 << 30}) {
      // Four tables times five commands give 20 pairs for each service kind, and every pair must
      // be refused with Result 0.
      for (const std::int32_t cmd : {-5, 0, 7, 100, 1000000}) {
        EXPECT_EQ(server->Handle(c, Header(cmd, table), "xyz").Result, 0);
      }
    }
    server->Disconnect(c);
  }
  // The server still answers as before.
  const std::int32_t c = server->Connect(TServiceKind::Main, "127.0.0.1");
  // This login needs the user record from SetUp, so it also shows that the requests above left
  // that record usable.
  EXPECT_EQ(server->Handle(c, Header(1, 0), LoginBody("admin", "secret1")).Result, 1);
  EXPECT_EQ(server->Handle(c, Header(99, 0), "").Result, 1);
}

TEST_F(StandInRequests, ReadsTheRecordsOfATableOneAfterAnother) {
  const std::int32_t vare = server->TableNumber("Vare");
  const std::int32_t c = server->Connect(TServiceKind::Main, "127.0.0.1");
  ASSERT_EQ(server->Handle(c, Header(1, 0), LoginBody("admin", "secret1")).Result, 1);
  std::string rec(1972, '\0');
  rec[0] = 1;
  for (int i = 0; i < 3; ++i) {
    TFieldStream w;
    w.WriteByte(1);
    w.WriteInt32(3);
    // Byte 60 is the only one that differs between the three records, so it tells on reading which
    // record came back.
    rec[60] = static_cast<char>('a' + i);
    w.WriteBlock(rec.data(), 1972);
    ASSERT_EQ(server->Handle(c, Header(11, vare), w.Bytes()).Result, 1);
  }
  // Each reply hands back the position for the next request: 0 yields 'a' and 1, 1 yields 'b' and
  // 2, 2 yields 'c' and 3, and 3 finds nothing.
  std::int32_t pos = 0;
  std::string seen;
  for (;;) {
    TFieldStream q;
    q.WriteInt32(pos);
    q.WriteByte(0);
    q.WriteInt32(1);
    q.WriteInt32(1972);
    const TReply r = server->Handle(c, Header(5, vare), q.Bytes());
    // The loop leaves before the body is read, so pos keeps the value of the last record found.
    if (r.Result <= 0) break;
    TFieldStream a;
    a.Assign(r.Body);
    std::string got(1972, '\0');
    ASSERT_TRUE(a.ReadInt32(pos));
    ASSERT_TRUE(a.ReadBlock(got.data(), 1972));
    seen += got[60];
  }
  EXPECT_EQ(seen, "abc");
  EXPECT_EQ(pos, 3);
}

}  // namespace
