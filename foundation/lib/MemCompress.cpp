#include "foundation/lib/MemCompress.h"

#include <zlib.h>

#include <algorithm>

#include "foundation/net/MySockets.h"

bool CompressBuffer(std::string_view Data, std::string& Out) {
  return DeflateZlib(Data, Out, kDeflateDefaultLevel);
}

namespace {

// The length the stream inflates to, found without keeping the output (at
// most MaxLength + 1, which shows that it gives more); -1 when the stream is
// damaged or ends early.
std::int64_t InflatedLength(std::string_view Compressed, std::int64_t MaxLength) {
  z_stream zs{};
  if (inflateInit2(&zs, MAX_WBITS) != Z_OK) return -1;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Compressed.data()));
  zs.avail_in = static_cast<uInt>(Compressed.size());
  unsigned char scratch[16384];
  std::int64_t total = 0;
  int rc = Z_OK;
  while (rc == Z_OK && total <= MaxLength) {
    zs.next_out = scratch;
    zs.avail_out = sizeof scratch;
    rc = inflate(&zs, Z_NO_FLUSH);
    total += static_cast<std::int64_t>(sizeof scratch - zs.avail_out);
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // input ended early
  }
  const bool complete = rc == Z_STREAM_END && zs.avail_in == 0;
  inflateEnd(&zs);
  return complete ? total : -1;
}

}  // namespace

bool DecompressBuffer(std::string_view Compressed, std::string& Out, std::int64_t MaxLength) {
  Out.clear();
  if (Compressed.empty() || MaxLength < 0) return false;
  const std::int64_t length = InflatedLength(Compressed, MaxLength);
  if (length < 0 || length > MaxLength) return false;
  // The exact inflate checks the header, the length and the Adler-32 sum.
  return InflateExact(Compressed, length, Out);
}
