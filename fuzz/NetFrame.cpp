// Receiving a reply frame from arbitrary bytes: header, plain or zlib body.
// A malformed frame must fail the receive, never crash it, and never make it
// allocate beyond the receive limit.
//
// Input: one byte giving the largest count a single read returns (so that
// frames arrive in pieces as from a socket), then the bytes the peer sends.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/net/MySockets.h"

namespace {

// A socket stream that serves bytes from memory; at the end it behaves like
// a peer that closed the connection.
class MemorySocketStream : public TMyWinSocketStream {
 public:
  MemorySocketStream(TClientSocket& socket, const std::uint8_t* data, std::size_t size, std::size_t maxRead)
      : TMyWinSocketStream(socket, 0), data_(data), size_(size), maxRead_(maxRead) {
    HeaderWaitMs = BodyWaitMs = DrainWaitMs = 0;
  }
  std::int64_t Read(void* buffer, std::int64_t count) override {
    const std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(count), size_ - pos_, maxRead_});
    std::memcpy(buffer, data_ + pos_, n);
    pos_ += n;
    return static_cast<std::int64_t>(n);
  }
  std::int64_t Write(const void*, std::int64_t count) override { return count; }
  bool WaitForData(std::int64_t) override { return pos_ < size_; }
  std::int64_t Pending() override { return static_cast<std::int64_t>(size_ - pos_); }
  bool Connected() const override { return true; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::size_t maxRead_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t maxRead = data[0] == 0 ? 32768 : data[0];
  TClientSocket socket;
  MemorySocketStream ss(socket, data + 1, size - 1, maxRead);
  TNetStream m(3, false);
  std::int32_t result = 0;
  if (m.Receive(ss, result)) {
    // A received body is the decompressed body the header announced.
    if (m.Position() != 0) std::abort();
    if (m.Header.Compressed == 1 && m.Header.WireSize > kStreamHeaderSize &&
        m.Size() != m.Header.Size - kStreamHeaderSize)
      std::abort();
    std::string t;
    std::int32_t v;
    while (m.ReadText(t) && m.ReadInt32(v)) {
    }
  }
  return 0;
}
