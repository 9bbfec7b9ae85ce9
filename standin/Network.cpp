#include "standin/Network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "standin/BlockedAddresses.h"

namespace {

int OpenListener(std::uint16_t port, std::uint16_t& bound, std::string& error) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0) {
    error = "port " + std::to_string(port) + ": " + std::strerror(errno);
    close(fd);
    return -1;
  }
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  bound = ntohs(addr.sin_port);
  return fd;
}

// Reads exactly Count bytes. The first byte may wait as long as the
// connection is idle (checking Stopping every second); the rest must come
// within the frame time-out. False when the peer closed, a read failed, the
// time ran out or the server stops.
bool ReadExact(int fd, char* buffer, std::size_t count, bool firstMayIdle,
               const std::atomic<bool>& stopping, bool& idleClose,
               const std::function<long long()>& msLeft = {}) {
  idleClose = false;
  std::size_t got = 0;
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(TStandInListener::kFrameTimeoutMs);
  while (got < count) {
    if (stopping) return false;
    int wait = 1000;
    if (!(firstMayIdle && got == 0)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) return false;
      wait = static_cast<int>(std::min<long long>(left, 1000));
    }
    // A connection that idles may have to go (it has not logged in in time).
    if (firstMayIdle && got == 0 && msLeft) {
      const long long left = msLeft();
      if (left == 0) return false;
      if (left > 0) wait = static_cast<int>(std::min<long long>(wait, left));
    }
    pollfd p{fd, POLLIN, 0};
    const int rc = poll(&p, 1, wait);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0) return false;
    if (rc == 0) continue;
    const ssize_t n = recv(fd, buffer + got, count - got, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      if (got == 0 && firstMayIdle) idleClose = true;
      return false;
    }
    if (got == 0 && firstMayIdle)
      deadline = std::chrono::steady_clock::now() +
                 std::chrono::milliseconds(TStandInListener::kFrameTimeoutMs);
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// Request buffers up to this size stay with the connection.
constexpr std::size_t kKeepBytes = std::size_t{1} << 20;

// Waits until the socket takes more bytes; false when the frame time-out
// runs out or the socket fails.
bool WaitWritable(int fd) {
  for (;;) {
    pollfd p{fd, POLLOUT, 0};
    const int rc = poll(&p, 1, TStandInListener::kFrameTimeoutMs);
    if (rc < 0 && errno == EINTR) continue;
    return rc > 0;
  }
}

// Writes the header and then the body straight from where they lie (a
// gathered write), so that a large plain reply is not copied into a frame.
// Each part goes out at once while the socket takes it; only a full send
// buffer makes the write wait.
bool WriteGathered(int fd, const char* head, std::size_t headBytes, std::string_view body) {
  std::size_t sent = 0;
  const std::size_t whole = headBytes + body.size();
  while (sent < whole) {
    iovec parts[2];
    int count = 0;
    if (sent < headBytes) {
      parts[count++] = {const_cast<char*>(head + sent), headBytes - sent};
      if (!body.empty()) parts[count++] = {const_cast<char*>(body.data()), body.size()};
    } else {
      parts[count++] = {const_cast<char*>(body.data() + (sent - headBytes)), whole - sent};
    }
    msghdr msg{};
    msg.msg_iov = parts;
    msg.msg_iovlen = static_cast<std::size_t>(count);
    const ssize_t n = sendmsg(fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitWritable(fd)) return false;
      continue;
    }
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const std::string& data) { return WriteGathered(fd, data.data(), data.size(), {}); }

// The reply frame of a request. A reply that goes out plain (the request
// was not compressed, or a short one of the file service) is sent as its
// header and the body as it stands, with the header EncodeReplyFrame would
// give it; a compressed one as the frame EncodeReplyFrame makes.
bool WriteReply(int fd, const StreamHeader& request, TServiceKind kind, const TReply& reply) {
  if (reply.Shared) {
    // A body the server keeps: it (or its compressed form, made once)
    // goes out from where it lies, behind its header.
    const std::string& plainBody = reply.Shared->Bytes();
    std::string_view wireBody = plainBody;
    std::string_view deflated;
    const bool compress =
        CompressReply(request, kind, plainBody.size()) && reply.Shared->Deflated(deflated);
    if (compress) wireBody = deflated;
    std::uint8_t head[kStreamHeaderSize];
    EncodeReplyHeader(request, kind, reply.Result, plainBody.size(), compress, wireBody.size(),
                      head);
    return WriteGathered(fd, reinterpret_cast<const char*>(head), sizeof head, wireBody);
  }
  const std::int64_t whole = kStreamHeaderSize + static_cast<std::int64_t>(reply.Body.size());
  const bool plain = request.Compressed != 1 || (kind == TServiceKind::Files && whole <= 100);
  if (!plain) return WriteAll(fd, EncodeReplyFrame(request, kind, reply.Result, reply.Body));
  StreamHeader plainRequest = request;
  plainRequest.Compressed = 0;
  const std::string head = EncodeReplyFrame(plainRequest, kind, reply.Result, std::string_view());
  StreamHeader h = StreamHeader::Decode(reinterpret_cast<const std::uint8_t*>(head.data()));
  h.Compressed = 0;
  h.Size = h.WireSize = static_cast<std::int32_t>(whole);
  std::uint8_t bytes[kStreamHeaderSize];
  h.Encode(bytes);
  return WriteGathered(fd, reinterpret_cast<const char*>(bytes), sizeof bytes, reply.Body);
}

}  // namespace

TStandInListener::TStandInListener(TStandInServer& server) : server_(server) {
  if (pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) wakeFds_[0] = wakeFds_[1] = -1;
}

TStandInListener::~TStandInListener() {
  if (listenFd_ >= 0) close(listenFd_);
  if (fileListenFd_ >= 0) close(fileListenFd_);
  if (wakeFds_[0] >= 0) close(wakeFds_[0]);
  if (wakeFds_[1] >= 0) close(wakeFds_[1]);
}

bool TStandInListener::Listen(std::uint16_t port, std::uint16_t filePort, std::string& error) {
  listenFd_ = OpenListener(port, port_, error);
  if (listenFd_ < 0) return false;
  fileListenFd_ = OpenListener(filePort, filePort_, error);
  if (fileListenFd_ < 0) {
    close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  return true;
}

void TStandInListener::Stop() {
  stopping_ = true;
  if (wakeFds_[1] >= 0) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = write(wakeFds_[1], &c, 1);
  }
}

void TStandInListener::Run() {
  while (!stopping_) {
    pollfd p[3] = {{listenFd_, POLLIN, 0}, {fileListenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    const int rc = poll(p, 3, 1000);
    if (rc < 0 && errno != EINTR) break;
    if (rc <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (!(p[i].revents & POLLIN)) continue;
      sockaddr_in addr{};
      socklen_t len = sizeof addr;
      const int fd = accept4(p[i].fd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC);
      if (fd < 0) continue;
      const int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      char ip[INET_ADDRSTRLEN] = "?";
      inet_ntop(AF_INET, &addr.sin_addr, ip, sizeof ip);
      const std::string peer(ip);
      if (IsAddressBlocked(ip)) {
        // An address that sent invalid frames while the attack check was on
        // is refused until an administrator clears the table.
        server_.Log(std::string("connection from blocked address ") + ip + " refused");
        close(fd);
        continue;
      }
      const TServiceKind kind = i == 0 ? TServiceKind::Main : TServiceKind::Files;
      {
        std::lock_guard<std::mutex> g(mutex_);
        // One address holds at most so many connections (both services
        // together); the refusals of one burst make one log line.
        int& open = perAddress_[peer];
        if (open >= server_.Limits().MaxConnectionsPerAddress) {
          if (refusedAddresses_.insert(peer).second)
            server_.Log("connection from " + peer + " refused: it holds " + std::to_string(open) +
                        " connections already, the most one address may");
          close(fd);
          continue;
        }
        refusedAddresses_.erase(peer);
        ++open;
        connections_.insert(fd);
        ++running_;
      }
      std::thread([this, fd, kind, peer] { Serve(fd, kind, peer); }).detach();
    }
  }
  // End every connection and wait for their threads.
  std::unique_lock<std::mutex> lock(mutex_);
  for (int fd : connections_) shutdown(fd, SHUT_RDWR);
  done_.wait_for(lock, std::chrono::seconds(10), [this] { return running_ == 0; });
}

void TStandInListener::Serve(int fd, TServiceKind kind, std::string peer) {
  const std::int32_t conn = server_.Connect(kind, peer);
  const std::string who = "connection " + std::to_string(conn) + " (" + peer + ", " +
                          (kind == TServiceKind::Main ? "main" : "file service") + ")";
  // The connection's buffers, reused from one request to the next.
  std::string wire, body;
  bool overdue = false;
  const auto loginLeft = [&] {
    const long long left = server_.LoginMsLeft(conn);
    overdue = left == 0;
    return left;
  };
  while (!stopping_) {
    char raw[kStreamHeaderSize];
    bool idleClose = false;
    if (!ReadExact(fd, raw, sizeof raw, true, stopping_, idleClose, loginLeft)) {
      if (overdue) {
        server_.Log(who + ": not logged in within " +
                    std::to_string(server_.Limits().LoginTimeoutMs) + " ms, closing");
      } else if (!idleClose && !stopping_) {
        server_.Log(who + ": frame header cut off, closing");
      }
      break;
    }
    const StreamHeader h = StreamHeader::Decode(reinterpret_cast<const std::uint8_t*>(raw));
    std::string why;
    const std::int64_t length = RequestBodyLength(h, kMaxRequestBytes, why);
    if (length < 0) {
      server_.Log(who + ": malformed frame (" + why + "), closing");
      ReportInvalidFrame(server_.DataFolder(), peer, why);
      break;
    }
    wire.resize(static_cast<std::size_t>(length));
    if (length > 0 && !ReadExact(fd, wire.data(), wire.size(), false, stopping_, idleClose)) {
      if (!stopping_) server_.Log(who + ": frame body cut off, closing");
      break;
    }
    if (!DecodeRequestBody(h, wire, body, why)) {
      server_.Log(who + ": malformed frame (" + why + "), closing");
      ReportInvalidFrame(server_.DataFolder(), peer, why);
      break;
    }
    const TReply reply = server_.HandleShared(conn, h, body);
    if (!WriteReply(fd, h, kind, reply)) break;
    // Requests do not keep a connection that never logs in.
    if (loginLeft() == 0) {
      server_.Log(who + ": not logged in within " +
                  std::to_string(server_.Limits().LoginTimeoutMs) + " ms, closing");
      break;
    }
    // A buffer that grew for one large request is not kept.
    if (wire.capacity() > kKeepBytes) std::string().swap(wire);
    if (body.capacity() > kKeepBytes) std::string().swap(body);
  }
  server_.Disconnect(conn);
  // Told while the mutex is held: once Run sees the last connection gone,
  // the listener (and its condition) may go, so this thread touches
  // nothing of it after letting go of the mutex.
  std::lock_guard<std::mutex> g(mutex_);
  connections_.erase(fd);
  close(fd);
  if (auto it = perAddress_.find(peer); it != perAddress_.end() && --it->second <= 0)
    perAddress_.erase(it);
  --running_;
  done_.notify_all();
}
