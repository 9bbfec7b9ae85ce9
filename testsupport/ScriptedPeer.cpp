/*
 * Accepts loopback TCP connections on one thread and runs each on a worker thread, with a handler
 * that decides how to answer or fail. The worker wraps the socket in a PeerConnection, whose
 * ReadRequest decodes a frame and stores a copy with the peer before the handler sees it. One
 * mutex guards the listener, the handler queue, the stored requests and the list of open
 * descriptors. Other threads only shut a connection down; its own worker closes the descriptor.
 * Teardown therefore joins the accept thread, drops the connections and then joins the workers.
 */
#include "testsupport/ScriptedPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace testsupport {

namespace {

bool SendAll(int fd, const char* data, std::size_t count) {
  while (count > 0) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE could
    // end the test process. A send may take only part of the data, so the loop goes on from there.
    const ssize_t n = ::send(fd, data, count, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// PeerReply

PeerReply PeerReply::Of(std::int32_t result, std::string body, bool compress) {
  PeerReply r;
  r.kind = Kind::Frame;
  r.result = result;
  r.body = std::move(body);
  r.compress = compress;
  return r;
}

PeerReply PeerReply::Raw(std::string bytes) {
  PeerReply r;
  r.kind = Kind::Raw;
  r.raw = std::move(bytes);
  return r;
}

PeerReply PeerReply::Drop() {
  PeerReply r;
  r.kind = Kind::Drop;
  return r;
}

PeerReply PeerReply::NoAnswer() {
  PeerReply r;
  r.kind = Kind::NoAnswer;
  return r;
}

// ---------------------------------------------------------------------------
// PeerConnection

PeerConnection::PeerConnection(int fd, ScriptedPeer* owner) : fd_(fd), owner_(owner) {}

PeerConnection::~PeerConnection() { Close(); }

void PeerConnection::Close() {
  // A second call does nothing, so a handler may close the connection before the destructor does.
  if (fd_ >= 0) {
    // Taken off the list before the close: the system may give the same number to a new socket at
    // once, and DropConnections would then shut down the wrong one.
    owner_->Track(fd_, false);
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    fd_ = -1;
  }
}

bool PeerConnection::ReadExact(void* buffer, std::size_t count, int timeoutMs) {
  auto* p = static_cast<char*>(buffer);
  // One deadline covers all the bytes, however many pieces they come in.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (count > 0) {
    if (fd_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    pollfd pfd{fd_, POLLIN, 0};
    const int pr = ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left, 100)));
    if (pr < 0 && errno != EINTR) return false;
    if (pr <= 0) continue;
    const ssize_t n = ::recv(fd_, p, count, 0);
    if (n == 0) return false;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    p += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// Header and body each get the full timeoutMs, so a call can last about twice that: 20 s with the
// default of 10000.
bool PeerConnection::ReadRequest(PeerFrame& request, int timeoutMs) {
  std::uint8_t head[kStreamHeaderSize];
  if (!ReadExact(head, sizeof head, timeoutMs)) return false;
  request = PeerFrame{};
  request.header = StreamHeader::Decode(head);
  std::string why;
  const std::int64_t bodyLength = CheckedBodyLength(request.header, why);
  if (bodyLength < 0) return false;
  // WireSize counts the header too, so only the difference is still to be read.
  std::string wire(static_cast<std::size_t>(request.header.WireSize - kStreamHeaderSize), '\0');
  if (!wire.empty() && !ReadExact(wire.data(), wire.size(), timeoutMs)) return false;
  if (request.header.Compressed == 1 && request.header.WireSize > kStreamHeaderSize) {
    request.wasCompressed = true;
    if (!InflateExact(wire, bodyLength, request.body)) return false;
  } else {
    request.body = std::move(wire);
  }
  // Recorded only when complete, and before the handler can answer, so a client that has its reply
  // finds the request in Requests().
  owner_->Record(request);
  return true;
}

bool PeerConnection::SendReply(const PeerFrame& request, std::int32_t result, std::string_view body,
                               bool compress) {
  return SendRaw(ScriptedPeer::ReplyFrame(request.header.Command, result, body, compress,
                                          request.header.Table, request.header.Param));
}

bool PeerConnection::SendRaw(std::string_view bytes) {
  return fd_ >= 0 && SendAll(fd_, bytes.data(), bytes.size());
}

// Incoming data is read and thrown away, since the end of the stream shows only behind it. A hard
// receive error also counts as closed; false means the time ran out or this end was already
// closed.
bool PeerConnection::WaitClosed(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char sink[4096];
  while (fd_ >= 0 && std::chrono::steady_clock::now() < deadline) {
    pollfd pfd{fd_, POLLIN, 0};
    if (::poll(&pfd, 1, 50) <= 0) continue;
    const ssize_t n = ::recv(fd_, sink, sizeof sink, 0);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// ScriptedPeer

ScriptedPeer::ScriptedPeer() {
  default_ = Serve([](const PeerFrame&) { return PeerReply::Of(1); });
  // poll ignores negative descriptors, so without a pipe the accept thread still works and sees
  // stopping_ after a timeout of at most 50 ms.
  if (::pipe(wakePipe_) != 0) wakePipe_[0] = wakePipe_[1] = -1;
  Listen();
  // Started last, because AcceptLoop uses the default handler, the pipe and the listener.
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

ScriptedPeer::~ScriptedPeer() {
  // Set before the byte is written, so the woken accept thread finds it true.
  stopping_ = true;
  if (wakePipe_[1] >= 0) {
    const char c = 'x';
    [[maybe_unused]] auto n = ::write(wakePipe_[1], &c, 1);
  }
  // Joined first, so that no new worker or connection appears during the steps below.
  if (acceptThread_.joinable()) acceptThread_.join();
  DropConnections();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Workers lock mutex_ in Track and Record, so joining them with the lock held could deadlock;
    // the list is moved out instead.
    workers.swap(workers_);
  }
  for (auto& w : workers)
    if (w.joinable()) w.join();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
  }
  if (wakePipe_[0] >= 0) ::close(wakePipe_[0]);
  if (wakePipe_[1] >= 0) ::close(wakePipe_[1]);
}

void ScriptedPeer::Listen() {
  // Non-blocking, so that accept4 fails instead of hanging when a client vanishes between poll and
  // accept.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  // Lets Reopen bind the port again while old connections on it are still in TIME_WAIT.
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // port_ is 0 the first time, which lets the system choose; the number read back below makes a
  // later Reopen use the same port.
  addr.sin_port = htons(port_);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return;
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  std::lock_guard<std::mutex> lock(mutex_);
  port_ = ntohs(addr.sin_port);
  listenFd_ = fd;
}

void ScriptedPeer::AcceptLoop() {
  while (!stopping_) {
    int lfd;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      lfd = listenFd_;
    }
    // With no listener lfd is -1, which poll ignores; the loop then idles in 20 ms steps until
    // Reopen sets a new one.
    pollfd pfds[2] = {{lfd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    const int pr = ::poll(pfds, 2, lfd >= 0 ? 50 : 20);
    if (stopping_) break;
    if (pr <= 0 || lfd < 0 || !(pfds[0].revents & POLLIN)) continue;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (listenFd_ != lfd) continue;  // closed meanwhile
    }
    const int cfd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC);
    if (cfd < 0) continue;
    const int one = 1;
    ::setsockopt(cfd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ++connections_;
    Handler handler;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!queue_.empty()) {
        handler = std::move(queue_.front());
        queue_.pop_front();
      } else {
        handler = default_;
      }
      // Listed under the same lock and before the worker starts, so the worker's Close cannot try
      // to remove the descriptor before it is there.
      open_.push_back(cfd);
      workers_.emplace_back([this, cfd, handler] {
        PeerConnection connection(cfd, this);
        if (handler) handler(connection);
      });
    }
  }
}

void ScriptedPeer::Track(int fd, bool add) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (add) {
    open_.push_back(fd);
  } else {
    open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
  }
}

ScriptedPeer& ScriptedPeer::Then(Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(handler));
  return *this;
}

void ScriptedPeer::SetDefault(Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  default_ = std::move(handler);
}

void ScriptedPeer::CloseListener() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (listenFd_ >= 0) {
      // Shut down first: the accept thread's poll keeps a closed socket
      // alive (and listening) until it returns.
      ::shutdown(listenFd_, SHUT_RDWR);
      ::close(listenFd_);
    }
    listenFd_ = -1;
  }
  // Called outside the scope above, because DropConnections locks mutex_ again.
  DropConnections();
}

// Also true when the listener is already open; false when listening fails, for instance because
// another program has taken the port.
bool ScriptedPeer::Reopen() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (listenFd_ >= 0) return true;
  }
  Listen();
  std::lock_guard<std::mutex> lock(mutex_);
  return listenFd_ >= 0;
}

// A worker waiting in ReadExact then sees the end of the stream, so ReadRequest returns false and
// a Serve handler ends.
void ScriptedPeer::DropConnections() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Shut down only: the handler's thread closes its own descriptor.
  for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
}

void ScriptedPeer::Record(const PeerFrame& frame) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(frame);
  }
  changed_.notify_all();
}

std::vector<PeerFrame> ScriptedPeer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::size_t ScriptedPeer::RequestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}

bool ScriptedPeer::WaitForRequests(std::size_t n, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return requests_.size() >= n; });
}

ScriptedPeer::Handler ScriptedPeer::Serve(Responder responder) {
  // The responder is copied with the handler for each connection, so state it holds by value
  // starts afresh each time; state to be shared must be captured by reference or pointer.
  return [responder](PeerConnection& connection) {
    PeerFrame request;
    while (connection.ReadRequest(request)) {
      const PeerReply reply = responder(request);
      switch (reply.kind) {
        case PeerReply::Kind::Frame:
          if (!connection.SendReply(request, reply.result, reply.body, reply.compress)) return;
          break;
        case PeerReply::Kind::Raw:
          if (!connection.SendRaw(reply.raw)) return;
          break;
        case PeerReply::Kind::Drop:
          connection.Close();
          return;
        case PeerReply::Kind::NoAnswer:
          // Leaves only the switch, so the connection stays open and the next request is read.
          break;
      }
    }
  };
}

ScriptedPeer::Handler ScriptedPeer::DropAtOnce() {
  return [](PeerConnection& connection) { connection.Close(); };
}

ScriptedPeer::Handler ScriptedPeer::DropAfterRequest() {
  return [](PeerConnection& connection) {
    PeerFrame request;
    // The result does not matter here: the connection is closed whether or not a request arrived.
    connection.ReadRequest(request);
    connection.Close();
  };
}

std::string ScriptedPeer::RawFrame(const StreamHeader& header, std::string_view bodyOnWire) {
  std::string out(kStreamHeaderSize, '\0');
  header.Encode(reinterpret_cast<std::uint8_t*>(out.data()));
  out.append(bodyOnWire.data(), bodyOnWire.size());
  return out;
}

std::string ScriptedPeer::ReplyFrame(std::int32_t command, std::int32_t result, std::string_view body,
                                     bool compress, std::int32_t table, std::int32_t param) {
  StreamHeader h;
  h.Command = command;
  h.Result = result;
  h.Table = table;
  h.Param = param;
  // Size counts the body before compression and WireSize the bytes really sent, both with the
  // header. A 100-byte body packed to 40 gives kStreamHeaderSize + 100 and kStreamHeaderSize + 40.
  h.Size = static_cast<std::int32_t>(kStreamHeaderSize + body.size());
  std::string wire(body);
  if (compress) {
    std::string packed;
    DeflateZlib(body, packed);
    wire = std::move(packed);
    h.Compressed = 1;
  }
  h.WireSize = static_cast<std::int32_t>(kStreamHeaderSize + wire.size());
  return RawFrame(h, wire);
}

}  // namespace testsupport
