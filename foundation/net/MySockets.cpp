#include "foundation/net/MySockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"

namespace {

constexpr std::int64_t kChunk = 32768;
constexpr int kMaxReads = 10000;

int PollMs(std::int64_t ms) {
  if (ms < 0) return 0;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

void PutLE32(std::uint8_t* out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8);
  out[2] = static_cast<std::uint8_t>(v >> 16);
  out[3] = static_cast<std::uint8_t>(v >> 24);
}

std::int32_t GetLE32(const std::uint8_t* in) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
                                   (static_cast<std::uint32_t>(in[2]) << 16) |
                                   (static_cast<std::uint32_t>(in[3]) << 24));
}

// Reads and discards whatever keeps arriving within WaitMs per chunk.
void Drain(TMyWinSocketStream& ss, std::int64_t& total) {
  std::string sink(static_cast<std::size_t>(kChunk), '\0');
  for (int i = 0; i < kMaxReads && ss.WaitForData(ss.DrainWaitMs); ++i) {
    const std::int64_t n = ss.Read(sink.data(), kChunk);
    if (n < 0) {
      DebugError("TNEtStream.Receive: Not able to read from socket (2), aborting");
      return;
    }
    if (n == 0) return;
    total += n;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TClientSocket

TClientSocket::TClientSocket() = default;

TClientSocket::TClientSocket(std::string host, std::uint16_t port) : Host(std::move(host)), Port(port) {}

TClientSocket::~TClientSocket() { Close(); }

void TClientSocket::Close() {
  if (fd_ >= 0) {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    fd_ = -1;
  }
}

void TClientSocket::Adopt(int fd) {
  Close();
  fd_ = fd;
}

bool TClientSocket::Open() {
  Close();
  lastError_.clear();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(Port);
  const int gai = ::getaddrinfo(Host.c_str(), service.c_str(), &hints, &found);
  if (gai != 0 || found == nullptr) {
    lastError_ = "Unknown host " + Host + ": " + ::gai_strerror(gai);
    return false;
  }
  for (addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (fd < 0) {
      lastError_ = std::strerror(errno);
      continue;
    }
    int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS) {
      pollfd pfd{fd, POLLOUT, 0};
      int pr;
      do {
        pr = ::poll(&pfd, 1, ConnectTimeoutMs);
      } while (pr < 0 && errno == EINTR);
      int err = 0;
      socklen_t len = sizeof err;
      if (pr == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) {
        rc = 0;
      } else {
        errno = pr == 0 ? ETIMEDOUT : (err != 0 ? err : errno);
      }
    }
    if (rc != 0) {
      lastError_ = std::strerror(errno);
      ::close(fd);
      continue;
    }
    // Back to blocking; reads and writes wait through poll with time-outs.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fd_ = fd;
    break;
  }
  ::freeaddrinfo(found);
  return fd_ >= 0;
}

// ---------------------------------------------------------------------------
// TMyWinSocketStream

TMyWinSocketStream::TMyWinSocketStream(TClientSocket& clientSocket, std::int64_t timeoutMs)
    : ClientSocket(&clientSocket), TimeoutMs(timeoutMs) {}

TMyWinSocketStream::~TMyWinSocketStream() = default;

bool TMyWinSocketStream::Connected() const { return ClientSocket != nullptr && ClientSocket->Connected(); }

bool TMyWinSocketStream::WaitForData(std::int64_t ms) {
  if (!Connected()) return false;
  pollfd pfd{ClientSocket->Handle(), POLLIN, 0};
  int pr;
  do {
    pr = ::poll(&pfd, 1, PollMs(ms));
  } while (pr < 0 && errno == EINTR);
  return pr > 0;
}

std::int64_t TMyWinSocketStream::Pending() {
  if (!Connected()) return 0;
  int n = 0;
  if (::ioctl(ClientSocket->Handle(), FIONREAD, &n) != 0) return 0;
  return n;
}

std::int64_t TMyWinSocketStream::Read(void* buffer, std::int64_t count) {
  if (!Connected() || buffer == nullptr || count < 0) return -1;
  if (count == 0) return 0;
  // What has arrived already is taken at once; only when nothing has does
  // the read wait (a reply's bytes are mostly there by the time they are
  // read, so this saves a poll per read).
  bool waited = false;
  for (;;) {
    const ssize_t n =
        ::recv(ClientSocket->Handle(), buffer, static_cast<std::size_t>(count), waited ? 0 : MSG_DONTWAIT);
    if (n > 0) {
      LastActivity = NowDateTime();
      return n;
    }
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (waited) return 0;
      if (!WaitForData(TimeoutMs)) return Connected() ? 0 : -1;
      waited = true;
      continue;
    }
    return -1;
  }
}

std::int64_t TMyWinSocketStream::Write(const void* buffer, std::int64_t count) {
  if (!Connected() || buffer == nullptr || count < 0) return -1;
  const auto* p = static_cast<const char*>(buffer);
  std::int64_t written = 0;
  while (written < count) {
    pollfd pfd{ClientSocket->Handle(), POLLOUT, 0};
    int pr;
    do {
      pr = ::poll(&pfd, 1, PollMs(TimeoutMs));
    } while (pr < 0 && errno == EINTR);
    if (pr < 0) return -1;
    if (pr == 0) break;  // time-out: report what went out
    const ssize_t n = ::send(ClientSocket->Handle(), p + written, static_cast<std::size_t>(count - written),
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return -1;
    }
    written += n;
  }
  if (written > 0) LastActivity = NowDateTime();
  return written;
}

// ---------------------------------------------------------------------------
// StreamHeader

void StreamHeader::Encode(std::uint8_t* out) const {
  PutLE32(out + 0, Size);
  PutLE32(out + 4, WireSize);
  out[8] = Compressed;
  out[9] = Fixed9;
  out[10] = Fixed10;
  out[11] = Fixed11;
  PutLE32(out + 12, Command);
  PutLE32(out + 16, Result);
  PutLE32(out + 20, Table);
  PutLE32(out + 24, Param);
}

StreamHeader StreamHeader::Decode(const std::uint8_t* in) {
  StreamHeader h;
  h.Size = GetLE32(in + 0);
  h.WireSize = GetLE32(in + 4);
  h.Compressed = in[8];
  h.Fixed9 = in[9];
  h.Fixed10 = in[10];
  h.Fixed11 = in[11];
  h.Command = GetLE32(in + 12);
  h.Result = GetLE32(in + 16);
  h.Table = GetLE32(in + 20);
  h.Param = GetLE32(in + 24);
  return h;
}

std::int64_t CheckedBodyLength(const StreamHeader& header, std::string& why) {
  why.clear();
  if (header.WireSize < kStreamHeaderSize || header.WireSize > kMaxMessageSize) {
    why = "Invalid WireSize " + std::to_string(header.WireSize);
    return -1;
  }
  if (header.Compressed == 1 && header.WireSize > kStreamHeaderSize) {
    if (header.Size < kStreamHeaderSize || header.Size > kMaxMessageSize) {
      why = "Invalid Size " + std::to_string(header.Size);
      return -1;
    }
    return header.Size - kStreamHeaderSize;
  }
  return header.WireSize - kStreamHeaderSize;
}

bool InflateExact(std::string_view compressed, std::int64_t expectedLength, std::string& out) {
  out.clear();
  if (expectedLength < 0) return false;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  zs.avail_in = static_cast<uInt>(compressed.size());
  // Grow the output as the data inflates, never beyond the expected length
  // plus one byte (which shows that the data gives more than announced).
  // The expected length is reserved at once: address space only, so a
  // length that lies costs no memory until data inflates into it.
  //
  // Each step asks for the end of the stream (Z_FINISH): a stream that ends
  // within the room given needs no sliding window, so zlib allocates none;
  // one that fills the room goes on in the next step.
  std::string buffer;
  buffer.reserve(static_cast<std::size_t>(expectedLength) + 1);
  int rc = Z_OK;
  for (;;) {
    const std::int64_t room = expectedLength + 1 - static_cast<std::int64_t>(buffer.size());
    if (room <= 0) break;
    const std::size_t step = static_cast<std::size_t>(std::min<std::int64_t>(room, 1 << 20));
    const std::size_t before = buffer.size();
    buffer.resize(before + step);
    zs.next_out = reinterpret_cast<Bytef*>(buffer.data() + before);
    zs.avail_out = static_cast<uInt>(step);
    rc = inflate(&zs, Z_FINISH);
    const bool full = zs.avail_out == 0;
    buffer.resize(before + (step - zs.avail_out));
    if (rc == Z_OK || (rc == Z_BUF_ERROR && full)) continue;  // more output to come
    break;  // the end, an error, or input that ended early
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END || static_cast<std::int64_t>(buffer.size()) != expectedLength) return false;
  out = std::move(buffer);
  return true;
}

bool DeflateZlibAppend(std::string_view data, std::string& out, int level) {
  // A message much shorter than zlib's 32 KB window gets a hash table
  // sized to it (zlib clears the whole table for every stream: 64 KB at the
  // default memory level, however short the message). The window, the
  // level and so the stream's zlib header stay the default ones.
  int bits = 9;
  while (bits < 15 && (std::size_t{1} << bits) < data.size() + 262) ++bits;
  const int memLevel = std::clamp(bits - 7, 1, 8);
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, 15, memLevel, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  const std::size_t start = out.size();
  // Room for the worst case is reserved (address space only); the output
  // grows into it 256 KB at most at a time as deflate writes, so little
  // more memory is touched than the compressed bytes need.
  const std::size_t bound = deflateBound(&zs, static_cast<uLong>(data.size()));
  out.reserve(start + bound);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    const std::size_t written = out.size() - start;
    const std::size_t step = std::clamp<std::size_t>(bound > written ? bound - written : 0, 4096, 256 * 1024);
    const std::size_t before = out.size();
    out.resize(before + step);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    zs.avail_out = static_cast<uInt>(step);
    rc = deflate(&zs, Z_FINISH);
    out.resize(before + (step - zs.avail_out));
  }
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) {
    out.resize(start);
    return false;
  }
  return true;
}

bool DeflateZlib(std::string_view data, std::string& out, int level) {
  out.clear();
  return DeflateZlibAppend(data, out, level);
}

// ---------------------------------------------------------------------------
// TNetStream

TNetStream::TNetStream(std::int32_t command, bool reconnect) : Reconnect(reconnect) {
  Header.Command = command;
  Header.Compressed = CurrentUser.CompressionLevel > 0 ? 1 : 0;
  WriteHeaderBytes();
  SetPosition(kStreamHeaderSize);
}

TNetStream::~TNetStream() = default;

void TNetStream::WriteHeaderBytes() {
  if (Size() < kStreamHeaderSize) SetSize(kStreamHeaderSize);
  Header.Fixed9 = variant_.fixed9;
  Header.Fixed10 = variant_.fixed10;
  Header.Fixed11 = variant_.fixed11;
  Header.Encode(Memory());
}

bool TNetStream::Send(TMyWinSocketStream& socketStream) {
  if (Size() < kStreamHeaderSize) SetSize(kStreamHeaderSize);
  if (Size() > kMaxMessageSize) {
    DebugError("TNetStream.Send: message of " + std::to_string(Size()) + " bytes is too large, aborting");
    return false;
  }
  if (Header.Compressed != 0 && Size() > variant_.compressAbove) {
    // The header's room, then the compressed body straight behind it.
    std::string wire(kStreamHeaderSize, '\0');
    if (!DeflateZlibAppend(std::string_view(data_).substr(kStreamHeaderSize), wire)) {
      DebugError("TNetStream.Send: Error compressing data, aborting");
      return false;
    }
    Header.Size = static_cast<std::int32_t>(Size());
    Header.WireSize = static_cast<std::int32_t>(wire.size());
    Header.Compressed = 1;
    WriteHeaderBytes();
    std::memcpy(wire.data(), data_.data(), kStreamHeaderSize);
    if (variant_.traceSizes)
      DebugTrace("TNetStream.Send: Compressed from " + std::to_string(Header.Size) + " to " +
                 std::to_string(Header.WireSize));
    return socketStream.Write(wire.data(), static_cast<std::int64_t>(wire.size())) ==
           static_cast<std::int64_t>(wire.size());
  }
  Header.Size = Header.WireSize = static_cast<std::int32_t>(Size());
  Header.Compressed = 0;
  WriteHeaderBytes();
  return socketStream.Write(data_.data(), Size()) == Size();
}

bool TNetStream::Receive(TMyWinSocketStream& socketStream, std::int32_t& result) {
  TMyWinSocketStream& ss = socketStream;
  if (!ss.WaitForData(ss.HeaderWaitMs)) {
    DebugError("TNEtStream.Receive: Error waiting for StreamHeader data, aborting");
    return false;
  }
  // The header normally arrives in one read; a header split over several
  // segments is collected while its parts keep arriving.
  std::uint8_t head[kStreamHeaderSize];
  std::int64_t got = 0;
  std::int64_t n = 0;
  while (got < kStreamHeaderSize) {
    n = ss.Read(head + got, kStreamHeaderSize - got);
    if (n <= 0) break;
    got += n;
    if (got < kStreamHeaderSize && !ss.WaitForData(ss.BodyWaitMs)) break;
  }
  if (got != kStreamHeaderSize) {
    if (!variant_.shortHeaderText.empty()) {
      DebugError(variant_.shortHeaderText);
    } else {
      DebugError("TNetStream.Receive: Error reading " + std::to_string(got > 0 ? got : n) +
                 " which should be StreamHeader data " + std::to_string(kStreamHeaderSize) + ", aborting");
    }
    return false;
  }
  Header = StreamHeader::Decode(head);
  result = Header.Result;
  Clear();

  std::string why;
  const std::int64_t bodyLength = CheckedBodyLength(Header, why);
  if (bodyLength < 0) {
    std::int64_t total = kStreamHeaderSize;
    Drain(ss, total);
    DebugError("TNEtStream.Receive: " + why + ", aborting");
    return false;
  }
  if (Header.WireSize <= kStreamHeaderSize) return true;

  if (!ss.WaitForData(ss.BodyWaitMs)) {
    DebugError("TNEtStream.Receive: Error waiting for data, aborting");
    return false;
  }
  // The body is read straight into the message. Its announced size is
  // reserved (address space only); the buffer grows as the bytes arrive, at
  // most 1 MB ahead of them, so that a header that lies costs no memory
  // beyond that.
  const auto wireBody = static_cast<std::size_t>(Header.WireSize - kStreamHeaderSize);
  data_.reserve(wireBody);
  std::size_t filled = 0;
  std::int64_t total = kStreamHeaderSize;
  int reads = 0;
  while (filled < wireBody) {
    if (reads >= kMaxReads) {
      DebugError("TNEtStream.Receive: Loopcount exceeded 10000, aborting");
      Clear();
      return false;
    }
    ++reads;
    if (data_.size() == filled) data_.resize(std::min(wireBody, filled + (std::size_t{1} << 20)));
    n = ss.Read(data_.data() + filled, static_cast<std::int64_t>(data_.size() - filled));
    if (n < 0) {
      DebugError("TNEtStream.Receive: Not able to read from socket (1), aborting");
      Clear();
      return false;
    }
    filled += static_cast<std::size_t>(n);
    total += n;
  }
  // Bytes beyond the announced size, already waiting behind it, belong to no
  // reply: drain them and fail.
  if (ss.Pending() > 0) {
    std::string chunk(static_cast<std::size_t>(kChunk), '\0');
    n = ss.Read(chunk.data(), kChunk);
    if (n > 0) total += n;
  }
  if (total > Header.WireSize) {
    DebugError("TNEtStream.Receive:ERROR, too much data, received " + std::to_string(total) + ", expected " +
               std::to_string(Header.WireSize) + ", flushing and aborting");
    Drain(ss, total);
    Clear();
    return false;
  }

  SetPosition(0);
  if (Header.Compressed == 1) {
    std::string plain;
    if (!InflateExact(data_, bodyLength, plain)) {
      DebugError("TNEtStream.Receive: Error decompressing " + std::to_string(Header.WireSize) + " to " +
                 std::to_string(Header.Size) + ", aborting");
      Clear();
      return false;
    }
    if (variant_.traceSizes)
      DebugTrace("TNetStream.Receive: Deompressed from " + std::to_string(Header.WireSize) + " to " +
                 std::to_string(Header.Size));
    data_ = std::move(plain);
    pos_ = 0;
  }
  return true;
}

std::int32_t TNetStream::ReconnectWaitSeconds(int attempt) {
  if (attempt <= 1) return 1;
  if (attempt == 2) return 10;
  if (attempt == 3) return 20;
  return 25;
}

bool TNetStream::Transact(TMyWinSocketStream& socketStream) {
  TMyWinSocketStream& ss = socketStream;
  RefusedBusy = false;
  // A request started while another one is in flight on the same socket (a
  // timer that fires during a reconnect wait) must not touch the socket: its
  // bytes would interleave with the other exchange. The relogin that runs
  // inside a reconnect is the one exchange allowed through.
  const bool nested = ss.Busy;
  if (nested && !ss.ReloginRunning) {
    RefusedBusy = true;
    const std::string text = "TNetStream.Transact: request " + std::to_string(Header.Command) +
                             " refused, another request is running on the link";
    DebugError(text);
    LogError(text);
    return false;
  }
  ss.Busy = true;
  TUiBridge& ui = UiBridge();
  const bool cursorChanged = ShowHourglass;
  if (cursorChanged) ui.ShowHourglass();

  // The request as built, so that a repeat sends the same bytes even after a
  // failed receive has emptied the message.
  const std::string request = data_;
  const StreamHeader requestHeader = Header;
  const bool mayReconnect = Reconnect && !nested;

  bool result = false;
  int attempts = 0;
  int resends = 0;
  bool first = true;
  try {
    for (;;) {
      if (!first) {
        Assign(request);
        Header = requestHeader;
      }
      first = false;
      std::int32_t replyResult = 0;
      result = Send(ss) && Receive(ss, replyResult);
      if (!mayReconnect || result) break;
      ++attempts;

      TLinkOperations* link = ss.Link;
      if (link == nullptr || !link->HasSavedPassword()) {
        // No relogin possible: send again at once, a bounded number of times.
        if (resends >= kImmediateResends) break;
        ++resends;
        continue;
      }

      link->Disconnected();
      if (attempts == 1) {
        TDlgReconnect* dlg = ui.CreateReconnectDialog("Reconnect to server...");
        dlg->Show();
        dlg->SetDFailed(NowDateTime());
        dlg->SetERetries(0);
      }
      if (ss.ClientSocket != nullptr) ss.ClientSocket->Close();

      bool relogged = false;
      while (!relogged) {
        const std::int32_t wait = ReconnectWaitSeconds(attempts);
        if (TDlgReconnect* dlg = ui.ReconnectDialog())
          dlg->AddLine("Retry in " + std::to_string(wait) + " seconds");
        ui.ProcessMessages();
        SleepMs(static_cast<std::int64_t>(wait) * 1000);
        if (ui.ReconnectDialog() == nullptr) {
          // The user closed the window.
          result = false;
          goto finish;
        }
        {
          TDlgReconnect* dlg = ui.ReconnectDialog();
          dlg->SetERetries(dlg->ERetries() + 1);
        }
        ui.ProcessMessages();
        if (ss.ClientSocket == nullptr || !ss.ClientSocket->Open()) {
          ++attempts;
          continue;
        }
        if (TDlgReconnect* dlg = ui.ReconnectDialog()) dlg->AddLine("Socket connected");
        ui.ProcessMessages();

        std::string message;
        TLinkOperations::TReloginResult relogin;
        ss.ReloginRunning = true;
        try {
          relogin = link->Relogin(message);
        } catch (...) {
          relogin = TLinkOperations::TReloginResult::Failed;
        }
        ss.ReloginRunning = false;
        ss.Busy = true;

        if (relogin == TLinkOperations::TReloginResult::Ok) {
          if (TDlgReconnect* dlg = ui.ReconnectDialog()) dlg->AddLine("Relogin ok");
          ui.FreeReconnectDialog();
          attempts = 0;
          link->Connected();
          relogged = true;
        } else if (relogin == TLinkOperations::TReloginResult::Refused) {
          if (message.rfind("NEWVER", 0) == 0) {
            if (TDlgReconnect* dlg = ui.ReconnectDialog())
              dlg->AddLine("Server has newer version, restart manually for upgrade");
            ui.EndProgram(0);
            result = false;
            goto finish;
          }
          if (TDlgReconnect* dlg = ui.ReconnectDialog()) dlg->AddLine("Relogin failed");
          ++attempts;
        } else {
          ++attempts;
        }
      }
    }
  } catch (const std::exception& e) {
    DebugError(std::string("TNetStream.Transact: ") + e.what());
    ss.ReloginRunning = false;
  } catch (...) {
    DebugError("TNetStream.Transact: unexpected error");
    ss.ReloginRunning = false;
  }

finish:
  if (cursorChanged) ui.RestoreCursor();
  if (!nested) ss.Busy = false;
  return result;
}

// ---------------------------------------------------------------------------
// Helpers

std::uint32_t SwapBytes32(std::uint32_t value) {
  return ((value & 0x000000FFu) << 24) | ((value & 0x0000FF00u) << 8) | ((value & 0x00FF0000u) >> 8) |
         ((value & 0xFF000000u) >> 24);
}

std::string GetLocalIP() {
  std::string firstLoopback;
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) == 0) {
      for (addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* sin = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
        if (::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text) == nullptr) continue;
        if ((ntohl(sin->sin_addr.s_addr) >> 24) != 127) {
          ::freeaddrinfo(found);
          return text;
        }
        if (firstLoopback.empty()) firstLoopback = text;
      }
      ::freeaddrinfo(found);
    }
  }
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    for (ifaddrs* ifa = list; ifa != nullptr; ifa = ifa->ifa_next) {
      if (ifa->ifa_addr == nullptr || ifa->ifa_addr->sa_family != AF_INET) continue;
      if (!(ifa->ifa_flags & IFF_UP) || (ifa->ifa_flags & IFF_LOOPBACK)) continue;
      char text[INET_ADDRSTRLEN] = {};
      const auto* sin = reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr);
      if (::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text) != nullptr) {
        ::freeifaddrs(list);
        return text;
      }
    }
    ::freeifaddrs(list);
  }
  if (!firstLoopback.empty()) return firstLoopback;
  return "No. IP Address";
}
