/*
 * Runs a loopback TCP server that answers framed requests with bytes chosen by a callback. Start
 * binds and launches AcceptLoop on its own thread, which gives each connection a thread in Serve.
 * There a frame is read whole, its body dropped, and the responder's reply sent before the next
 * read. Stop uses the descriptors in connections_, guarded by mutex_, to wake threads blocked on
 * their sockets.
 */
#include "bench/EchoPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bench {

bool RecvAll(int fd, char* buffer, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::recv(fd, buffer + got, count - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool SendAll(int fd, const char* buffer, std::size_t count) {
  std::size_t sent = 0;
  while (sent < count) {
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error; otherwise SIGPIPE could end
    // the process.
    const ssize_t n = ::send(fd, buffer + sent, count - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

TEchoPeer::TEchoPeer(Responder responder) : responder_(std::move(responder)) {}

TEchoPeer::~TEchoPeer() { Stop(); }

bool TEchoPeer::Start(std::string& error) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) {
    error = std::strerror(errno);
    return false;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below reads it back.
  addr.sin_port = 0;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 16) != 0) {
    error = std::strerror(errno);
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void TEchoPeer::Stop() {
  {
    std::lock_guard<std::mutex> g(mutex_);
    if (stopping_) return;
    stopping_ = true;
    for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
  }
  if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
  // Joined first, so that workers_ no longer grows while it is walked below. The joins run without
  // mutex_, since Serve needs it to finish.
  if (acceptThread_.joinable()) acceptThread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
  for (auto& t : workers_)
    if (t.joinable()) t.join();
}

void TEchoPeer::AcceptLoop() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard<std::mutex> g(mutex_);
    // A connection accepted after Stop went through connections_ would miss its shutdown, and
    // joining its worker could block for good.
    if (stopping_) {
      ::close(fd);
      return;
    }
    connections_.push_back(fd);
    workers_.emplace_back([this, fd] { Serve(fd); });
  }
}

void TEchoPeer::Serve(int fd) {
  std::string body, scratch;
  for (;;) {
    std::uint8_t head[kStreamHeaderSize];
    if (!RecvAll(fd, reinterpret_cast<char*>(head), sizeof head)) break;
    const StreamHeader h = StreamHeader::Decode(head);
    // A WireSize below 28 would turn the subtraction below negative, a huge size once cast;
    // exactly 28 means an empty body.
    if (h.WireSize < kStreamHeaderSize || h.WireSize > kMaxMessageSize) break;
    body.resize(static_cast<std::size_t>(h.WireSize - kStreamHeaderSize));
    if (!body.empty() && !RecvAll(fd, body.data(), body.size())) break;
    // The view may point into scratch, so it must be sent before the next call refills it.
    const std::string_view reply = responder_(h, scratch);
    if (!SendAll(fd, reply.data(), reply.size())) break;
  }
  ::shutdown(fd, SHUT_RDWR);
  // The descriptor leaves the list before it is closed, under one lock, so Stop cannot shut down a
  // reused number.
  std::lock_guard<std::mutex> g(mutex_);
  for (auto it = connections_.begin(); it != connections_.end(); ++it)
    if (*it == fd) {
      connections_.erase(it);
      break;
    }
  ::close(fd);
}

TEchoPeer::Responder TEchoPeer::SizedReplies() {
  return [](const StreamHeader& request, std::string& scratch) -> std::string_view {
    // Param 10 gives a 28-byte frame, Param 5000 one of 5000 bytes.
    const std::int32_t size = request.Param < kStreamHeaderSize ? kStreamHeaderSize : request.Param;
    if (static_cast<std::int32_t>(scratch.size()) != size) {
      scratch.assign(static_cast<std::size_t>(size), 'x');
      StreamHeader h;
      h.Command = request.Command;
      h.Result = 1;
      h.Size = h.WireSize = size;
      h.Encode(reinterpret_cast<std::uint8_t*>(scratch.data()));
    }
    return scratch;
  };
}

TEchoPeer::Responder TEchoPeer::Canned(std::string frame) {
  // The view points into the closure's own string, so it holds only while the responder lives.
  return [frame = std::move(frame)](const StreamHeader&, std::string&) -> std::string_view {
    return frame;
  };
}

}  // namespace bench
