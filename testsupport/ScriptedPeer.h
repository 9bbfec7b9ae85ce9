#pragma once
// A scripted TCP peer on a free loopback port, for the faults a normal
// server never makes: a reply longer than announced, a reply cut short, a
// dropped connection, a server that goes away and comes back, a raw frame
// with any header fields and body.
//
// The peer listens on 127.0.0.1 (port chosen by the system) and serves each
// accepted connection on its own thread with a handler: the next one queued
// with Then(), or the default handler (SetDefault) once the queue is empty.
// Handlers read the client's requests and answer through PeerConnection.
// Every request read is recorded (Requests()) for the test to check.
//
//   testsupport::ScriptedPeer peer;
//   peer.Then(ScriptedPeer::Serve([](const PeerFrame& req) {
//     return PeerReply::Of(1, body.Bytes());      // Result 1 with a body
//   }));
//   TClientSocket socket("127.0.0.1", peer.Port());
//
// Thread safety: the handlers run on the peer's threads; the recorded
// requests are guarded. The test's thread may close and reopen the listener
// at any time (a server that is away refuses connections).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/net/MySockets.h"

namespace testsupport {

// A frame as it travels: the header fields and the body (decompressed when
// read from a compressed request).
struct PeerFrame {
  StreamHeader header;
  std::string body;  // bytes after the header, decompressed
  bool wasCompressed = false;
};

// What a responder answers to one request.
struct PeerReply {
  enum class Kind {
    Frame,      // send a well-formed reply (Result, Body; compressed when asked)
    Raw,        // send these bytes as they stand
    Drop,       // close the connection without answering
    NoAnswer,   // answer nothing and keep the connection open
  };
  Kind kind = Kind::Frame;
  std::int32_t result = 1;
  std::string body;
  bool compress = false;
  std::string raw;

  static PeerReply Of(std::int32_t result, std::string body = {}, bool compress = false);
  static PeerReply Raw(std::string bytes);
  static PeerReply Drop();
  static PeerReply NoAnswer();
};

// One accepted connection, as the handler sees it.
class PeerConnection {
 public:
  explicit PeerConnection(int fd, class ScriptedPeer* owner);
  ~PeerConnection();
  PeerConnection(const PeerConnection&) = delete;
  PeerConnection& operator=(const PeerConnection&) = delete;

  // Reads one request (header and body, inflating a compressed body) and
  // records it with the peer. False when the client closed the connection,
  // the wait (ms) ran out or the frame is malformed.
  bool ReadRequest(PeerFrame& request, int timeoutMs = 10000);
  // Sends a well-formed reply to Request (same Command, Table, Param) with
  // Result and Body; compressed when asked.
  bool SendReply(const PeerFrame& request, std::int32_t result, std::string_view body,
                 bool compress = false);
  // Sends bytes as they stand.
  bool SendRaw(std::string_view bytes);
  // Waits up to Ms for the client to close the connection; true when it did.
  bool WaitClosed(int timeoutMs);
  // Closes the connection.
  void Close();
  int Fd() const { return fd_; }

 private:
  bool ReadExact(void* buffer, std::size_t count, int timeoutMs);
  int fd_;
  ScriptedPeer* owner_;
};

class ScriptedPeer {
 public:
  using Handler = std::function<void(PeerConnection&)>;
  using Responder = std::function<PeerReply(const PeerFrame& request)>;

  ScriptedPeer();
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  std::uint16_t Port() const { return port_; }

  // Queues a handler for the next connection that has none yet.
  ScriptedPeer& Then(Handler handler);
  // The handler for connections beyond the queue (default: serve every
  // request with Result 1 and an empty body).
  void SetDefault(Handler handler);

  // Stops listening (new connections are refused) and closes every open
  // connection; Reopen listens again on the same port.
  void CloseListener();
  bool Reopen();
  // Closes the open connections without closing the listener.
  void DropConnections();

  // Every request read so far, in the order read.
  std::vector<PeerFrame> Requests() const;
  std::size_t RequestCount() const;
  // Connections accepted so far.
  int Connections() const { return connections_.load(); }
  // Waits until at least N requests were read; false after Ms.
  bool WaitForRequests(std::size_t n, int timeoutMs = 5000) const;

  // ---- handlers ----------------------------------------------------------

  // Reads requests and answers each through Responder until the client
  // closes the connection or the responder drops it.
  static Handler Serve(Responder responder);
  // Accepts and closes at once.
  static Handler DropAtOnce();
  // Reads one request, then closes without answering.
  static Handler DropAfterRequest();

  // ---- frames ------------------------------------------------------------

  // The wire bytes of a frame with these header fields and body as they
  // stand (Size and WireSize as given; nothing computed).
  static std::string RawFrame(const StreamHeader& header, std::string_view bodyOnWire);
  // A well-formed reply: Size and WireSize computed, body compressed when
  // asked, fixed bytes 0, 1, 211.
  static std::string ReplyFrame(std::int32_t command, std::int32_t result, std::string_view body,
                                bool compress = false, std::int32_t table = 0, std::int32_t param = 0);

 private:
  friend class PeerConnection;
  void Record(const PeerFrame& frame);
  void Listen();
  void AcceptLoop();
  void Track(int fd, bool add);

  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptThread_;
  std::vector<std::thread> workers_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Handler> queue_;
  Handler default_;
  std::vector<PeerFrame> requests_;
  std::vector<int> open_;
  std::atomic<int> connections_{0};
  int wakePipe_[2] = {-1, -1};
};

}  // namespace testsupport
