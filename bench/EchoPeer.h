#pragma once
// A tiny peer on loopback for the baselines: it reads whole frames (the
// 28-byte header, then WireSize - 28 bytes) and answers each with the bytes
// its responder gives, in one write. No parsing, no compression, no
// database: what is left of a request is the bare round trip.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/net/MySockets.h"

namespace bench {

class TEchoPeer {
 public:
  // The reply to a request header; Scratch is the connection's own buffer
  // that the responder may fill and return a view of.
  using Responder = std::function<std::string_view(const StreamHeader& request, std::string& scratch)>;

  explicit TEchoPeer(Responder responder);
  ~TEchoPeer();
  TEchoPeer(const TEchoPeer&) = delete;
  TEchoPeer& operator=(const TEchoPeer&) = delete;

  // Listens on 127.0.0.1 on a free port; false with Error when it cannot.
  bool Start(std::string& error);
  void Stop();
  std::uint16_t Port() const { return port_; }

  // A responder that answers with a frame of Param bytes (header included;
  // at least 28), so that the client picks the reply size per request.
  static Responder SizedReplies();
  // A responder that answers every request with the same frame.
  static Responder Canned(std::string frame);

 private:
  void AcceptLoop();
  void Serve(int fd);

  Responder responder_;
  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  std::thread acceptThread_;
  std::mutex mutex_;
  std::vector<int> connections_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
};

// Reads exactly Count bytes from a blocking socket; false when the peer
// closed or a read failed.
bool RecvAll(int fd, char* buffer, std::size_t count);
// Writes all Count bytes to a blocking socket.
bool SendAll(int fd, const char* buffer, std::size_t count);

}  // namespace bench
