#pragma once
// Shared fixture of the link tests: a fresh working folder, a fixed clock and
// time zone, the plain user-interface bridge (which records messages and
// the end of the program), a sleeper that records the reconnect waits
// instead of sleeping, and helpers to build reply bodies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/FieldStream.h"
#include "foundation/net/dBLink.h"
#include "testsupport/ScriptedPeer.h"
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

  // Logs in (the peer or server must accept).
  void LoginAs(const std::string& user, const std::string& password) {
    std::string message, systemMessage;
    std::vector<std::uint8_t> rec(kUserRecordSize);
    ASSERT_TRUE(link->Login(user, password, "Login|test", 1, CurrentUser.CompressionLevel,
                            rec.data(), message, systemMessage))
        << message;
  }

  testsupport::TempWorkFolder work;
  testsupport::FixedClock clock{testsupport::DateTimeOf(2024, 5, 17, 10, 0, 0)};
  testsupport::FixedTimeZone zone{"UTC"};
  TPlainUiBridge ui;
  std::vector<std::int64_t> sleeps;
  std::function<void()> onSleep;
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> link;
};

}  // namespace linktest
