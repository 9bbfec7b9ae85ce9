#pragma once
// The socket stream to a scripted peer and the link's side of a reconnect,
// for the tests of the frame layer and of what the user sees while the link
// reconnects. Qt-free, header-only.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/net/MySockets.h"

namespace testsupport {

// A socket stream connected to a peer on a loopback port, with short waits
// (two seconds for a header, one for a body).
inline std::unique_ptr<TMyWinSocketClientStream> ConnectStream(TClientSocket& socket,
                                                               std::uint16_t port) {
  socket.Host = "127.0.0.1";
  socket.Port = port;
  EXPECT_TRUE(socket.Open()) << socket.LastError();
  auto ss = std::make_unique<TMyWinSocketClientStream>(socket, 2000);
  ss->HeaderWaitMs = 2000;
  ss->BodyWaitMs = 1000;
  return ss;
}

// The link's side of a reconnect as a test scripts it: it counts the
// disconnects, connects and relogins; the relogin sends a real login
// request (code 1, user "user") on the reconnected stream.
class ReloginLink : public TLinkOperations {
 public:
  explicit ReloginLink(TMyWinSocketStream& ss) : ss_(ss) {}
  bool savedPassword = true;
  int disconnected = 0, connected = 0, relogins = 0;
  std::function<void()> onDisconnected;

  bool HasSavedPassword() const override { return savedPassword; }
  void Disconnected() override {
    ++disconnected;
    if (onDisconnected) onDisconnected();
  }
  void Connected() override { ++connected; }
  TReloginResult Relogin(std::string& message) override {
    ++relogins;
    TNetStream login(1, false);
    login.WriteText("user");
    if (!login.Transact(ss_)) return TReloginResult::Failed;
    login.ReadText(message);
    return login.Header.Result > 0 ? TReloginResult::Ok : TReloginResult::Refused;
  }

 private:
  TMyWinSocketStream& ss_;
};

}  // namespace testsupport
