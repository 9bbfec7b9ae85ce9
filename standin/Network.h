#pragma once
// The stand-in server on the network: two listening sockets on 127.0.0.1
// (the main link and the file service) and one thread per connection, each
// reading request frames and writing the replies of TStandInServer. A
// malformed or oversized frame, or a frame that stops arriving half-way,
// closes that one connection; so does the login time-out of a connection
// that has not logged in. One address holds at most the server's limit of
// connections; the ones beyond it are closed at once.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "standin/Server.h"

class TStandInListener {
 public:
  explicit TStandInListener(TStandInServer& server);
  ~TStandInListener();
  TStandInListener(const TStandInListener&) = delete;
  TStandInListener& operator=(const TStandInListener&) = delete;

  // Binds both ports on 127.0.0.1 (0 picks a free port). False with Error
  // when a port cannot be had.
  bool Listen(std::uint16_t port, std::uint16_t filePort, std::string& error);
  std::uint16_t Port() const { return port_; }
  std::uint16_t FilePort() const { return filePort_; }

  // Accepts connections until Stop; then ends every connection and returns
  // when their threads are done.
  void Run();
  // Ends Run. Safe to call from a signal handler.
  void Stop();

  // How long the rest of a frame may take once its first byte has come.
  static constexpr int kFrameTimeoutMs = 60000;

 private:
  void Serve(int fd, TServiceKind kind, std::string peer);

  TStandInServer& server_;
  int listenFd_ = -1;
  int fileListenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::uint16_t filePort_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable done_;
  std::set<int> connections_;
  // Open connections per address, and the addresses refused since their
  // last accepted connection (their refusals are logged once).
  std::map<std::string, int> perAddress_;
  std::set<std::string> refusedAddresses_;
  int running_ = 0;
};
