#pragma once
// The fixture of the tests of the server link and of what talks to the
// server without forms: a fresh working folder, a fixed clock and time
// zone, the plain user-interface bridge (which records messages and the end
// of the program), a sleeper that records the reconnect waits instead of
// sleeping, a link to a scripted peer or to a real stand-in server logged
// in as its first administrator, a second client of the same server, and
// helpers to build and read request and reply bodies. Qt-free.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/FieldStream.h"
#include "foundation/net/dBLink.h"
#include "records/shell/MyUser.h"
#include "testsupport/ScriptedPeer.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"

namespace linktest {

// Builds a body of typed fields.
class Body {
 public:
  Body& Text(std::string_view t) { s_.WriteText(t); return *this; }
  Body& I16(std::int16_t v) { s_.WriteInt16(v); return *this; }
  Body& I32(std::int32_t v) { s_.WriteInt32(v); return *this; }
  Body& I64(std::int64_t v) { s_.WriteBlock(&v, 8); return *this; }
  Body& U8(std::uint8_t v) { s_.WriteByte(v); return *this; }
  Body& Dbl(double v) { s_.WriteDouble(v); return *this; }
  Body& Block(std::string_view b) { s_.WriteBlock(b.data(), static_cast<std::int64_t>(b.size())); return *this; }
  std::string Bytes() const { return s_.Bytes(); }
  operator std::string() const { return s_.Bytes(); }

 private:
  TFieldStream s_;
};

// Reads the fields of a recorded request body.
class Reader {
 public:
  explicit Reader(const std::string& body) { s_.Assign(body); }
  std::string Text() { std::string t; EXPECT_TRUE(s_.ReadText(t)); return t; }
  std::int16_t I16() { std::int16_t v = 0; EXPECT_TRUE(s_.ReadInt16(v)); return v; }
  std::int32_t I32() { std::int32_t v = 0; EXPECT_TRUE(s_.ReadInt32(v)); return v; }
  std::uint8_t U8() { std::uint8_t v = 0; EXPECT_TRUE(s_.ReadByte(v)); return v; }
  double Dbl() { double v = 0; EXPECT_TRUE(s_.ReadDouble(v)); return v; }
  std::string Block(std::int64_t n) {
    std::string b(static_cast<std::size_t>(n), '\0');
    EXPECT_TRUE(s_.ReadBlock(b.data(), n));
    return b;
  }
  std::int64_t Remaining() const { return s_.Remaining(); }

 private:
  TFieldStream s_;
};

// The reply body of an accepted or refused login.
inline std::string LoginReply(const std::string& message, const std::string& systemMessage,
                              char fill = 'U') {
  return Body()
      .Text("x")
      .I16(0)
      .Text("y")
      .Text(message)
      .Text(systemMessage)
      .Block(std::string(kUserRecordSize, fill));
}

// A responder that accepts every login (Result 1) and answers other
// requests through Next (Result 1, empty body when not set).
inline testsupport::ScriptedPeer::Responder AcceptLogins(
    std::function<testsupport::PeerReply(const testsupport::PeerFrame&)> next = {}) {
  return [next](const testsupport::PeerFrame& req) {
    if (req.header.Command == rqLogin) return testsupport::PeerReply::Of(1, LoginReply("Welcome", ""));
    if (next) return next(req);
    return testsupport::PeerReply::Of(1);
  };
}

// A grid as the link sees it, over a plain list.
class FakeView : public TLinkView {
 public:
  TStrFpList lines;
  TViewCtl ctl;
  std::vector<std::string> alternatives;
  bool fitOnFirstLoad = true;
  int holds = 0, releases = 0, fitToWidth = 0;
  std::int32_t pixelWidth = 700;

  TStrFpList& LinkLines() override { return lines; }
  TViewCtl& LinkViewCtl() override { return ctl; }
  void LinkHoldUpdates() override { ++holds; }
  void LinkReleaseUpdates() override { ++releases; }
  void LinkClearLines() override { lines.ClearLines(); }
  void LinkClearLinesAndColumns() override { lines.ClearAll(); }
  void LinkSetHeader(const std::string& header) override { lines.SetHeader(header); }
  void LinkAddAlternativeView(const std::string& name) override {
    if (std::find(alternatives.begin(), alternatives.end(), name) == alternatives.end())
      alternatives.push_back(name);
  }
  bool LinkFitOnFirstLoad() const override { return fitOnFirstLoad; }
  void LinkSetFitOnFirstLoad(bool fit) override { fitOnFirstLoad = fit; }
  std::int32_t LinkPixelWidth() const override { return pixelWidth; }
  std::int32_t LinkTextPixelWidth(const std::string& text) const override {
    return 7 * static_cast<std::int32_t>(Utf8Length(text));
  }
  void LinkFitColumnsToWidth() override { ++fitToWidth; }
};

// The fixture.
class LinkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiBridge(&ui);
    SetSleepFunction([this](std::int64_t ms) {
      sleeps.push_back(ms);
      if (onSleep) onSleep();
    });
    SetCurrentUserDefaults();
    CurrentUser.CompressionLevel = 0;
    SetVersionDefaults();
    CurrentLan = 1;
    ClearSavedCredentials();
  }

  void TearDown() override {
    link.reset();
    socket.reset();
    SetSleepFunction({});
    SetUiBridge(nullptr);
    SetDebugErrorSink({});
    SetDebugTraceSink({});
    SetDebugInfoSink({});
    FreeSystemLogs();
    ClearSavedCredentials();
    SetCurrentUserDefaults();
    CurrentLan = 1;
  }

  // Opens a socket to a loopback port and creates the link on it.
  void Connect(std::uint16_t port) {
    socket = std::make_unique<TClientSocket>("127.0.0.1", port);
    ASSERT_TRUE(socket->Open()) << socket->LastError();
    link = std::make_unique<TLink>(*socket);
  }

  // Logs in from "Login|test" in language Lan (the peer or server must
  // accept); the reply's user record is kept in loginRecord.
  void LoginAs(const std::string& user, const std::string& password, std::uint16_t lan = 1) {
    std::string message, systemMessage;
    loginRecord.assign(kUserRecordSize, 0);
    ASSERT_TRUE(link->Login(user, password, "Login|test", lan, CurrentUser.CompressionLevel,
                            loginRecord.data(), message, systemMessage))
        << message;
  }

  // Starts Server on a fresh data folder, creates its first administrator
  // "admin" with Password, connects to it and logs in as the administrator
  // in language Lan. Callers check with ASSERT_NO_FATAL_FAILURE.
  void StartAsAdmin(testsupport::StandIn& server, const std::string& password,
                    std::uint16_t lan = 1) {
    ASSERT_FALSE(testsupport::StandIn::ServerPath().empty()) << "no StandInServer in this build";
    ASSERT_TRUE(server.Start()) << server.LastError();
    ASSERT_TRUE(server.CreateFirstAdmin("admin", password)) << server.LastError();
    Connect(server.Port());
    ASSERT_NO_FATAL_FAILURE(LoginAs("admin", password, lan));
  }

  // StartAsAdmin, and the program's side of the login: the reply's user
  // record becomes the current user, the link becomes dBLink and the table
  // list is made (empty). TearDown of the test clears dBLink.
  void StartProgramAsAdmin(testsupport::StandIn& server, const std::string& password,
                           std::uint16_t lan) {
    ASSERT_NO_FATAL_FAILURE(StartAsAdmin(server, password, lan));
    TUserRecord user{};
    std::memcpy(&user, loginRecord.data(), sizeof user);
    SetCurrentUserFromRecord(user);
    dBLink = link.get();
    CreateTableList();
  }

  testsupport::TempWorkFolder work;
  testsupport::FixedClock clock{testsupport::DateTimeOf(2024, 5, 17, 10, 0, 0)};
  testsupport::FixedTimeZone zone{"UTC"};
  TPlainUiBridge ui;
  std::vector<std::int64_t> sleeps;
  std::function<void()> onSleep;
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> link;
  std::vector<std::uint8_t> loginRecord;
};

// A second client of a server with a link of its own, logged in as the
// administrator from "Login|other" in language 2.
struct SecondClient {
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> link;

  bool Open(std::uint16_t port, const std::string& password) {
    socket = std::make_unique<TClientSocket>("127.0.0.1", port);
    if (!socket->Open()) return false;
    link = std::make_unique<TLink>(*socket);
    std::string message, systemMessage;
    return link->Login("admin", password, "Login|other", 2, 0, nullptr, message, systemMessage);
  }
  void Close() {
    link.reset();
    if (socket) socket->Close();
    socket.reset();
  }
};

}  // namespace linktest
