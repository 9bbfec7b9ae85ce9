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
#include <sys/time.h>
#include <unistd.h>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>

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
  receiveTimeoutMs_ = -1;
}

void TClientSocket::Adopt(int fd) {
  Close();
  fd_ = fd;
}

bool TClientSocket::SetReceiveTimeout(std::int64_t ms) {
  if (fd_ < 0 || ms <= 0) return false;
  if (ms == receiveTimeoutMs_) return true;
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(ms / 1000);
  tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
  if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
    receiveTimeoutMs_ = -1;
    return false;
  }
  receiveTimeoutMs_ = ms;
  return true;
}

bool TClientSocket::Open() {
  Close();
  lastError_.clear();
  receiveTimeoutMs_ = -1;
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
  if (readWaitMs_ >= 0) {
    // A read of ReadWithin: the wait and the read in one receive that
    // blocks in the system for at most the wait (a wait of no time takes
    // what is there). A socket that refuses the time-out waits through
    // WaitForData.
    const std::int64_t ms = readWaitMs_;
    const bool inSystem = ms == 0 || ClientSocket->SetReceiveTimeout(ms);
    if (!inSystem && !WaitForData(ms)) {
      readTimedOut_ = true;
      return 0;
    }
    for (;;) {
      const ssize_t n = ::recv(ClientSocket->Handle(), buffer, static_cast<std::size_t>(count),
                               inSystem && ms > 0 ? 0 : MSG_DONTWAIT);
      if (n > 0) {
        LastActivity = NowDateTime();
        return n;
      }
      if (n == 0) return 0;
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        readTimedOut_ = true;
        return 0;
      }
      return -1;
    }
  }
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

std::int64_t TMyWinSocketStream::ReadWithin(void* buffer, std::int64_t count, std::int64_t ms) {
  if (!Connected()) return kReadTimedOut;
  readWaitMs_ = std::max<std::int64_t>(ms, 0);
  readTimedOut_ = false;
  const std::int64_t n = Read(buffer, count);
  readWaitMs_ = -1;
  if (readTimedOut_) {
    readTimedOut_ = false;
    return kReadTimedOut;
  }
  return n;
}

std::int64_t TMyWinSocketStream::Write(const void* buffer, std::int64_t count) {
  if (!Connected() || buffer == nullptr || count < 0) return -1;
  const auto* p = static_cast<const char*>(buffer);
  std::int64_t written = 0;
  // Each part goes out at once while the socket takes it; only when its
  // send buffer is full does the write wait (up to TimeoutMs) for room.
  while (written < count) {
    const ssize_t n = ::send(ClientSocket->Handle(), p + written, static_cast<std::size_t>(count - written),
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) {
      written += n;
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    pollfd pfd{ClientSocket->Handle(), POLLOUT, 0};
    int pr;
    do {
      pr = ::poll(&pfd, 1, PollMs(TimeoutMs));
    } while (pr < 0 && errno == EINTR);
    if (pr < 0) return -1;
    if (pr == 0) break;  // time-out: report what went out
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

// ---------------------------------------------------------------------------
// zlib streams

namespace {

// Buffers and zlib streams kept per thread and reused from one message to
// the next: making a zlib stream allocates some 200 KB that a message of a
// few hundred bytes hardly touches, and a buffer given back to the system
// costs a page fault per 4 KB when it is taken again. A buffer that grew
// beyond kKeepBytes for one large message is let go after it.
constexpr std::size_t kKeepBytes = std::size_t{1} << 20;

void ReleaseIfLarge(std::string& buffer) {
  if (buffer.capacity() > kKeepBytes) {
    std::string none;
    buffer.swap(none);
  } else {
    buffer.clear();
  }
}

// One raw inflate stream per thread (the zlib header and the Adler-32
// trailer are checked by InflateExact itself).
struct TKeptInflate {
  z_stream zs{};
  bool live = false;
  // Cleared when the thread's copy has been destroyed (a message sent from
  // the destructor of a static object at the end of the program).
  bool alive = true;
  ~TKeptInflate() {
    if (live) inflateEnd(&zs);
    live = false;
    alive = false;
  }
  z_stream* Get() {
    if (live) {
      if (inflateReset(&zs) == Z_OK) return &zs;
      inflateEnd(&zs);
      live = false;
    }
    zs = z_stream{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return nullptr;
    live = true;
    return &zs;
  }
};

// A few deflate streams per thread, one per level and memory level in use
// (a thread that sends requests uses one or two).
struct TKeptDeflate {
  struct TSlot {
    z_stream zs{};
    int level = 0;
    int memLevel = 0;
    bool live = false;
  };
  static constexpr int kSlots = 3;
  TSlot slots[kSlots];
  int next = 0;
  bool alive = true;
  ~TKeptDeflate() {
    for (TSlot& s : slots) {
      if (s.live) deflateEnd(&s.zs);
      s.live = false;
    }
    alive = false;
  }
  z_stream* Get(int level, int memLevel) {
    for (TSlot& s : slots) {
      if (s.live && s.level == level && s.memLevel == memLevel) {
        if (deflateReset(&s.zs) == Z_OK) return &s.zs;
        deflateEnd(&s.zs);
        s.live = false;
      }
    }
    TSlot& s = slots[next];
    next = (next + 1) % kSlots;
    if (s.live) deflateEnd(&s.zs);
    s.live = false;
    s.zs = z_stream{};
    if (deflateInit2(&s.zs, level, Z_DEFLATED, MAX_WBITS, memLevel, Z_DEFAULT_STRATEGY) != Z_OK)
      return nullptr;
    s.level = level;
    s.memLevel = memLevel;
    s.live = true;
    return &s.zs;
  }
};

thread_local TKeptInflate t_inflate;
thread_local TKeptDeflate t_deflate;

// The compressed bytes of a message on their way out or in.
struct TKeptWire {
  std::string bytes;
  bool alive = true;
  ~TKeptWire() { alive = false; }
};
thread_local TKeptWire t_wire;

// The thread's kept buffer, or Local once it is gone.
std::string& WireBuffer(std::string& local) { return t_wire.alive ? t_wire.bytes : local; }

constexpr std::uint32_t kAdlerBase = 65521;
// The most bytes whose sums fit 32 bits before they must be reduced.
constexpr std::size_t kAdlerMax = 5552;

}  // namespace

std::uint32_t Adler32Of(std::string_view data, std::uint32_t adler) {
  std::uint32_t a = adler & 0xFFFF;
  std::uint32_t b = adler >> 16;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  std::size_t left = data.size();
  while (left > 0) {
    std::size_t n = std::min(left, kAdlerMax);
    left -= n;
#if defined(__SSE2__)
    // 16 bytes at a time: the byte sums, the sums of the sums before each
    // block, and the bytes weighted 16..1 by their place in the block.
    const std::size_t blocks = n / 16;
    if (blocks > 0) {
      const __m128i zero = _mm_setzero_si128();
      const __m128i weightsHigh = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
      const __m128i weightsLow = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
      __m128i sums = zero, prefix = zero, weighted = zero;
      for (std::size_t i = 0; i < blocks; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        prefix = _mm_add_epi32(prefix, sums);
        sums = _mm_add_epi32(sums, _mm_sad_epu8(v, zero));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsHigh));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsLow));
      }
      alignas(16) std::uint32_t s[4], q[4], w[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(s), sums);
      _mm_store_si128(reinterpret_cast<__m128i*>(q), prefix);
      _mm_store_si128(reinterpret_cast<__m128i*>(w), weighted);
      const std::uint64_t byteSum = std::uint64_t{s[0]} + s[2];
      const std::uint64_t prefixSum = std::uint64_t{q[0]} + q[2];
      const std::uint64_t weightSum = std::uint64_t{w[0]} + w[1] + w[2] + w[3];
      const std::uint64_t bb = b + std::uint64_t{16} * blocks * a + 16 * prefixSum + weightSum;
      a = static_cast<std::uint32_t>((a + byteSum) % kAdlerBase);
      b = static_cast<std::uint32_t>(bb % kAdlerBase);
      p += 16 * blocks;
      n -= 16 * blocks;
    }
#endif
    while (n-- > 0) {
      a += *p++;
      b += a;
    }
    a %= kAdlerBase;
    b %= kAdlerBase;
  }
  return (b << 16) | a;
}

namespace {

// A zlib stream inflated in pieces as its bytes become available: the zlib
// header is checked once two bytes are there, each step inflates what has
// arrived into at most a given number of further bytes of output, and the
// end checks the length and the Adler-32 trailer. The output grows piece by
// piece, never beyond the expected length plus one byte (which shows that
// the data gives more than announced); the expected length is reserved at
// once, address space only, so a length that lies costs no memory until
// data inflates into it.
class TInflatePieces {
 public:
  enum class TStep { NeedInput, Piece, Broken };

  // Inflates with Stream (a raw inflate stream, already reset) into Out.
  TInflatePieces(z_stream* stream, std::int64_t expectedLength, std::string& out)
      : zs_(stream), expected_(expectedLength), out_(out) {
    out_.clear();
    if (zs_ == nullptr || expected_ < 0) {
      broken_ = true;
      return;
    }
    out_.reserve(static_cast<std::size_t>(expected_) + 1);
  }
  ~TInflatePieces() {
    if (zs_ != nullptr) {
      zs_->next_in = nullptr;
      zs_->next_out = nullptr;
    }
  }
  TInflatePieces(const TInflatePieces&) = delete;
  TInflatePieces& operator=(const TInflatePieces&) = delete;

  // Inflates from Input (the stream's bytes that have arrived so far, the
  // same bytes as before and perhaps more) until it is used up or the
  // stream has ended (NeedInput), until MaxOut more bytes have come out
  // (Piece: call again), or until the data shows itself broken (Broken).
  TStep Step(std::string_view input, std::size_t maxOut) {
    if (broken_) return TStep::Broken;
    if (ended_) return TStep::NeedInput;
    if (used_ == 0) {
      if (input.size() < 2) return TStep::NeedInput;
      // Deflate with a window of at most 32 KB, a valid check, no preset
      // dictionary.
      const auto cmf = static_cast<unsigned char>(input[0]);
      const auto flg = static_cast<unsigned char>(input[1]);
      if ((cmf & 0x0F) != Z_DEFLATED || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 ||
          (flg & 0x20) != 0)
        return Fail();
      used_ = 2;
    }
    std::size_t produced = 0;
    while (produced < maxOut) {
      // (With all the input taken, inflate may still hold output for a
      // step that filled its room.)
      if (used_ >= input.size() && !lastFull_) return TStep::NeedInput;
      const std::int64_t room = expected_ + 1 - static_cast<std::int64_t>(out_.size());
      if (room <= 0) return Fail();
      const std::size_t step = static_cast<std::size_t>(
          std::min<std::int64_t>({room, static_cast<std::int64_t>(maxOut - produced), 1 << 20}));
      const std::size_t before = out_.size();
      out_.resize(before + step);
      zs_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + used_));
      zs_->avail_in = static_cast<uInt>(std::min<std::size_t>(input.size() - used_, UINT_MAX));
      zs_->next_out = reinterpret_cast<Bytef*>(out_.data() + before);
      zs_->avail_out = static_cast<uInt>(step);
      const int rc = inflate(zs_, Z_NO_FLUSH);
      used_ = static_cast<std::size_t>(reinterpret_cast<const char*>(zs_->next_in) - input.data());
      const std::size_t got = step - zs_->avail_out;
      lastFull_ = got == step;
      out_.resize(before + got);
      adler_ = Adler32Of(std::string_view(out_.data() + before, got), adler_);
      produced += got;
      if (rc == Z_STREAM_END) {
        ended_ = true;
        return TStep::NeedInput;
      }
      if (rc == Z_BUF_ERROR) {
        // No progress possible: more input is needed (output room there was).
        if (got == 0) return TStep::NeedInput;
        continue;
      }
      if (rc != Z_OK) return Fail();
    }
    return TStep::Piece;
  }

  // Whether the whole stream (Input) gave exactly the expected length and
  // its Adler-32 trailer follows the deflate data.
  bool Complete(std::string_view input) const {
    if (broken_ || !ended_ || static_cast<std::int64_t>(out_.size()) != expected_ ||
        input.size() < used_ + 4)
      return false;
    const auto* t = reinterpret_cast<const unsigned char*>(input.data() + used_);
    const std::uint32_t stored = (std::uint32_t{t[0]} << 24) | (std::uint32_t{t[1]} << 16) |
                                 (std::uint32_t{t[2]} << 8) | std::uint32_t{t[3]};
    return stored == adler_;
  }

 private:
  TStep Fail() {
    broken_ = true;
    return TStep::Broken;
  }

  z_stream* zs_;
  std::int64_t expected_;
  std::string& out_;
  std::size_t used_ = 0;  // input bytes taken (the header's two included)
  std::uint32_t adler_ = 1;
  bool ended_ = false;
  bool broken_ = false;
  bool lastFull_ = false;
};

// A raw inflate stream of its own, for a reply inflated in pieces while the
// user interface runs between them (where another link's message may use
// the thread's kept stream).
struct TOwnInflate {
  z_stream zs{};
  bool live = false;
  TOwnInflate() { live = inflateInit2(&zs, -MAX_WBITS) == Z_OK; }
  ~TOwnInflate() {
    if (live) inflateEnd(&zs);
  }
  TOwnInflate(const TOwnInflate&) = delete;
  TOwnInflate& operator=(const TOwnInflate&) = delete;
  z_stream* Get() { return live ? &zs : nullptr; }
};

}  // namespace

bool InflateExact(std::string_view compressed, std::int64_t expectedLength, std::string& out) {
  out.clear();
  if (expectedLength < 0 || compressed.size() < 2) return false;
  TKeptInflate once;
  z_stream* zs = (t_inflate.alive ? t_inflate : once).Get();
  if (zs == nullptr) return false;
  bool ok;
  {
    TInflatePieces pieces(zs, expectedLength, out);
    ok = pieces.Step(compressed, static_cast<std::size_t>(expectedLength) + 1) !=
             TInflatePieces::TStep::Broken &&
         pieces.Complete(compressed);
  }
  if (!ok) out.clear();
  return ok;
}

bool DeflateZlibAppend(std::string_view data, std::string& out, int level) {
  // A message much shorter than zlib's 32 KB window gets a hash table
  // sized to it (zlib clears the whole table for every stream: 64 KB at the
  // default memory level, however short the message). The window, the
  // level and so the stream's zlib header stay the default ones.
  int bits = 9;
  while (bits < 15 && (std::size_t{1} << bits) < data.size() + 262) ++bits;
  const int memLevel = std::clamp(bits - 7, 1, 8);
  // A stream made here (at the end of the program) is ended with it.
  std::unique_ptr<TKeptDeflate> once;
  if (!t_deflate.alive) once = std::make_unique<TKeptDeflate>();
  z_stream* zs = (once ? *once : t_deflate).Get(level, memLevel);
  if (zs == nullptr) return false;
  const std::size_t start = out.size();
  // Room for the worst case is reserved (address space only); the output
  // grows into it 256 KB at most at a time as deflate writes, so little
  // more memory is touched than the compressed bytes need.
  const std::size_t bound = deflateBound(zs, static_cast<uLong>(data.size()));
  out.reserve(start + bound);
  zs->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs->avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    const std::size_t written = out.size() - start;
    const std::size_t step = std::clamp<std::size_t>(bound > written ? bound - written : 0, 64, 256 * 1024);
    const std::size_t before = out.size();
    out.resize(before + step);
    zs->next_out = reinterpret_cast<Bytef*>(out.data() + before);
    zs->avail_out = static_cast<uInt>(step);
    rc = deflate(zs, Z_FINISH);
    out.resize(before + (step - zs->avail_out));
  }
  zs->next_in = nullptr;
  zs->next_out = nullptr;
  if (rc != Z_STREAM_END) {
    out.resize(start);
    return false;
  }
  return true;
}

void StoreZlibAppend(std::string_view data, std::string& out) {
  // The zlib header of the default level, then stored blocks of at most
  // 65,535 bytes (a byte with the final-block bit, the length and its
  // complement, the bytes), then the Adler-32, most significant byte first.
  constexpr std::size_t kBlock = 65535;
  const std::size_t blocks = data.empty() ? 1 : (data.size() + kBlock - 1) / kBlock;
  const std::size_t start = out.size();
  out.resize(start + 2 + blocks * 5 + data.size() + 4);
  auto* o = reinterpret_cast<unsigned char*>(out.data() + start);
  *o++ = 0x78;
  *o++ = 0x9C;
  std::size_t at = 0;
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::size_t n = std::min(kBlock, data.size() - at);
    const bool last = b + 1 == blocks;
    *o++ = last ? 1 : 0;
    *o++ = static_cast<unsigned char>(n);
    *o++ = static_cast<unsigned char>(n >> 8);
    *o++ = static_cast<unsigned char>(~n);
    *o++ = static_cast<unsigned char>(~n >> 8);
    if (n > 0) std::memcpy(o, data.data() + at, n);
    o += n;
    at += n;
  }
  const std::uint32_t adler = Adler32Of(data);
  *o++ = static_cast<unsigned char>(adler >> 24);
  *o++ = static_cast<unsigned char>(adler >> 16);
  *o++ = static_cast<unsigned char>(adler >> 8);
  *o++ = static_cast<unsigned char>(adler);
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
    // The header's room, then the compressed body straight behind it, in
    // the thread's kept buffer.
    std::string local;
    std::string& wire = WireBuffer(local);
    wire.assign(kStreamHeaderSize, '\0');
    const std::string_view body = std::string_view(data_).substr(kStreamHeaderSize);
    if (static_cast<std::int64_t>(body.size()) <= variant_.storeBodiesUpTo) {
      StoreZlibAppend(body, wire);
    } else if (!DeflateZlibAppend(body, wire)) {
      ReleaseIfLarge(wire);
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
    const auto length = static_cast<std::int64_t>(wire.size());
    const bool sent = socketStream.Write(wire.data(), length) == length;
    ReleaseIfLarge(wire);
    return sent;
  }
  Header.Size = Header.WireSize = static_cast<std::int32_t>(Size());
  Header.Compressed = 0;
  WriteHeaderBytes();
  return socketStream.Write(data_.data(), Size()) == Size();
}

namespace {

// How long one wait slice of a reply read in steps lasts, and how often the
// progress is reported at most.
constexpr std::int64_t kStepSliceMs = 30;

// Waits up to Ms for bytes of a reply. A message read in steps waits in
// short slices and reports its progress between them; any other waits at
// once for the whole time.
class TStepWait {
 public:
  TStepWait(TMyWinSocketStream& ss, const std::function<void(std::int64_t, std::int64_t)>& report)
      : ss_(ss), report_(report), last_(std::chrono::steady_clock::now()) {}

  bool Wait(std::int64_t ms, std::int64_t received, std::int64_t total) {
    if (!report_) return ss_.WaitForData(ms);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      Report(received, total);
      const auto now = std::chrono::steady_clock::now();
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
      if (ss_.WaitForData(std::max<std::int64_t>(0, std::min<std::int64_t>(left, kStepSliceMs))))
        return true;
      if (!ss_.Connected() || std::chrono::steady_clock::now() >= until) return false;
    }
  }

  // Reports when a slice has passed since the last report.
  void Report(std::int64_t received, std::int64_t total) {
    if (!report_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(kStepSliceMs)) return;
    last_ = now;
    report_(received, total);
    last_ = std::chrono::steady_clock::now();
  }

  // Reports now (between two pieces of work that each take a few
  // milliseconds).
  void Pause(std::int64_t received, std::int64_t total) {
    if (!report_) return;
    report_(received, total);
    last_ = std::chrono::steady_clock::now();
  }

  bool Stepped() const { return static_cast<bool>(report_); }

 private:
  TMyWinSocketStream& ss_;
  const std::function<void(std::int64_t, std::int64_t)>& report_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace

namespace {

// The first read of a reply takes up to this many bytes: the header and,
// for most replies, the whole body with it.
constexpr std::size_t kFirstRead = 64 * 1024;

// A reply inflated in pieces gives at most this many bytes per piece
// (a few milliseconds of work).
constexpr std::size_t kInflatePiece = std::size_t{1} << 20;

// The buffer of the first read, kept per thread.
struct TKeptFirstRead {
  std::unique_ptr<char[]> bytes;
  bool alive = true;
  ~TKeptFirstRead() { alive = false; }
};
thread_local TKeptFirstRead t_firstRead;

// The thread's buffer of the first read, or Local once it is gone.
char* FirstReadBuffer(std::unique_ptr<char[]>& local) {
  std::unique_ptr<char[]>& kept = t_firstRead.alive ? t_firstRead.bytes : local;
  if (!kept) kept = std::make_unique_for_overwrite<char[]>(kFirstRead);
  return kept.get();
}

}  // namespace

bool TNetStream::Receive(TMyWinSocketStream& socketStream, std::int32_t& result) {
  TMyWinSocketStream& ss = socketStream;
  TStepWait steps(ss, OnReceiving);
  // The wait for the reply and its first bytes: the header and whatever of
  // the body came with it, in one read. A message read in steps waits in
  // slices first; any other waits in the read itself.
  std::unique_ptr<char[]> localFirst;
  char* const first = FirstReadBuffer(localFirst);
  std::int64_t n;
  if (steps.Stepped()) {
    n = steps.Wait(ss.HeaderWaitMs, 0, -1) ? ss.Read(first, kFirstRead) : TMyWinSocketStream::kReadTimedOut;
  } else {
    n = ss.ReadWithin(first, kFirstRead, ss.HeaderWaitMs);
  }
  if (n == TMyWinSocketStream::kReadTimedOut) {
    DebugError("TNEtStream.Receive: Error waiting for StreamHeader data, aborting");
    return false;
  }
  // The header normally arrives in one read; a header split over several
  // segments is collected while its parts keep arriving.
  std::int64_t got = n > 0 ? n : 0;
  while (n > 0 && got < kStreamHeaderSize) {
    if (!ss.WaitForData(ss.BodyWaitMs)) break;
    n = ss.Read(first + got, static_cast<std::int64_t>(kFirstRead) - got);
    if (n > 0) got += n;
  }
  if (got < kStreamHeaderSize) {
    if (!variant_.shortHeaderText.empty()) {
      DebugError(variant_.shortHeaderText);
    } else {
      DebugError("TNetStream.Receive: Error reading " + std::to_string(got > 0 ? got : n) +
                 " which should be StreamHeader data " + std::to_string(kStreamHeaderSize) + ", aborting");
    }
    return false;
  }
  Header = StreamHeader::Decode(reinterpret_cast<const std::uint8_t*>(first));
  result = Header.Result;
  Clear();
  // Bytes of the body (and beyond it) that came with the header.
  const auto early = static_cast<std::size_t>(got - kStreamHeaderSize);

  std::string why;
  const std::int64_t bodyLength = CheckedBodyLength(Header, why);
  if (bodyLength < 0) {
    std::int64_t total = got;
    Drain(ss, total);
    DebugError("TNEtStream.Receive: " + why + ", aborting");
    return false;
  }
  const auto wireBody = static_cast<std::size_t>(Header.WireSize - kStreamHeaderSize);
  if (wireBody == 0 && early == 0) return true;

  if (early == 0 && !steps.Wait(ss.BodyWaitMs, 0, Header.WireSize)) {
    DebugError("TNEtStream.Receive: Error waiting for data, aborting");
    return false;
  }
  // A plain body goes into the message, a compressed one into the thread's
  // kept buffer and is inflated from there into the message. The announced
  // size is reserved (address space only); the buffer grows as the bytes
  // arrive, at most 1 MB ahead of them, so that a header that lies costs no
  // memory beyond that. Every read asks for one byte more than the body
  // lacks: bytes beyond the announced size, already waiting behind it,
  // belong to no reply and show there.
  const bool compressed = Header.Compressed == 1;
  // A compressed reply read in steps is inflated in pieces as its bytes
  // arrive, the user interface running between the pieces; its wire bytes
  // and its zlib stream are its own then (another link's message, sent
  // while the user interface runs, uses the thread's kept ones).
  const bool inflateInSteps = compressed && steps.Stepped();
  std::string local;
  std::string& buffer = compressed ? (inflateInSteps ? local : WireBuffer(local)) : data_;
  buffer.clear();
  buffer.reserve(wireBody + 1);
  buffer.append(first + kStreamHeaderSize, std::min(early, wireBody + 1));
  std::size_t filled = buffer.size();
  std::int64_t total = got;
  int reads = 0;
  auto fail = [&] {
    buffer.clear();
    Clear();
    if (compressed) ReleaseIfLarge(buffer);
    return false;
  };
  std::unique_ptr<TOwnInflate> ownInflate;
  std::unique_ptr<TInflatePieces> pieces;
  if (inflateInSteps) {
    ownInflate = std::make_unique<TOwnInflate>();
    pieces = std::make_unique<TInflatePieces>(ownInflate->Get(), bodyLength, data_);
  }
  bool inflating = true;
  // Inflates what has arrived, a piece of output at a time, the user
  // interface running between the pieces. False when the data is broken.
  auto inflateArrived = [&] {
    const std::string_view arrived(buffer.data(), std::min(filled, wireBody));
    const std::int64_t received = kStreamHeaderSize + static_cast<std::int64_t>(arrived.size());
    for (;;) {
      const TInflatePieces::TStep step = pieces->Step(arrived, kInflatePiece);
      if (step == TInflatePieces::TStep::Broken) return false;
      if (step == TInflatePieces::TStep::NeedInput) return true;
      steps.Pause(received, Header.WireSize);
    }
  };
  while (filled < wireBody) {
    if (reads >= kMaxReads) {
      DebugError("TNEtStream.Receive: Loopcount exceeded 10000, aborting");
      return fail();
    }
    ++reads;
    if (buffer.size() == filled) buffer.resize(std::min(wireBody + 1, filled + (std::size_t{1} << 20)));
    if (steps.Stepped()) {
      // Read in steps: wait for the next part in slices, never in one
      // blocking read.
      const std::int64_t received = kStreamHeaderSize + static_cast<std::int64_t>(filled);
      steps.Report(received, Header.WireSize);
      if (ss.Pending() <= 0 && !steps.Wait(ss.TimeoutMs, received, Header.WireSize)) {
        DebugError("TNEtStream.Receive: Not able to read from socket (1), aborting");
        return fail();
      }
    }
    n = ss.Read(buffer.data() + filled, static_cast<std::int64_t>(buffer.size() - filled));
    if (n < 0) {
      DebugError("TNEtStream.Receive: Not able to read from socket (1), aborting");
      return fail();
    }
    filled += static_cast<std::size_t>(n);
    total += n;
    // Data that shows itself broken is inflated no further; the reply is
    // still read whole, so that the link stays in step.
    if (pieces && inflating) inflating = inflateArrived();
  }
  if (total > Header.WireSize) {
    // The surplus that has arrived with it counts too.
    if (ss.Pending() > 0) {
      std::string chunk(static_cast<std::size_t>(kChunk), '\0');
      n = ss.Read(chunk.data(), kChunk);
      if (n > 0) total += n;
    }
    DebugError("TNEtStream.Receive:ERROR, too much data, received " + std::to_string(total) + ", expected " +
               std::to_string(Header.WireSize) + ", flushing and aborting");
    Drain(ss, total);
    return fail();
  }
  buffer.resize(wireBody);

  pos_ = 0;
  if (compressed) {
    bool inflated;
    if (pieces) {
      inflated = inflating && inflateArrived() && pieces->Complete(buffer);
      pieces.reset();
      if (!inflated) data_.clear();
    } else {
      inflated = InflateExact(buffer, bodyLength, data_);
    }
    ReleaseIfLarge(buffer);
    if (!inflated) {
      DebugError("TNEtStream.Receive: Error decompressing " + std::to_string(Header.WireSize) + " to " +
                 std::to_string(Header.Size) + ", aborting");
      Clear();
      return false;
    }
    if (variant_.traceSizes)
      DebugTrace("TNetStream.Receive: Deompressed from " + std::to_string(Header.WireSize) + " to " +
                 std::to_string(Header.Size));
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
  // failed receive has emptied the message: the message's bytes move here
  // once they have gone out (the reply goes into a fresh buffer).
  std::string request;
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
      const bool sent = Send(ss);
      if (first) {
        request.swap(data_);
        Clear();
      }
      first = false;
      std::int32_t replyResult = 0;
      result = sent && Receive(ss, replyResult);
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
