#include "standin/Frames.h"

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace {

// Large reply bodies (a list of many thousand lines runs to megabytes) are
// deflated in pieces on several threads at once; the pieces join into one
// ordinary zlib stream. Each piece is raw deflate primed with the 32 KB in
// front of it (so matches still reach back across the seam) and ends with a
// sync flush, the last one with the end of the stream.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxPieces = 8;
constexpr std::size_t kWindowBytes = 32768;
// The output grows by at most this much per deflate call, so that little
// more memory is touched than the compressed bytes need.
constexpr std::size_t kOutStep = 256 * 1024;

struct TPiece {
  std::string_view data;
  std::string_view dictionary;
  bool last = false;
  std::string out;
  uLong adler = 0;
  bool ok = false;
};

void DeflatePiece(TPiece& p, int level) {
  p.ok = false;
  p.adler = adler32_z(adler32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(p.data.data()),
                      p.data.size());
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  if (!p.dictionary.empty() &&
      deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>(p.dictionary.data()),
                           static_cast<uInt>(p.dictionary.size())) != Z_OK) {
    deflateEnd(&zs);
    return;
  }
  const std::size_t bound = deflateBound(&zs, static_cast<uLong>(p.data.size())) + 64;
  p.out.reserve(bound);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p.data.data()));
  zs.avail_in = static_cast<uInt>(p.data.size());
  const int flush = p.last ? Z_FINISH : Z_SYNC_FLUSH;
  int rc = Z_OK;
  for (;;) {
    const std::size_t before = p.out.size();
    const std::size_t step = std::clamp<std::size_t>(bound > before ? bound - before : 0, 4096, kOutStep);
    p.out.resize(before + step);
    zs.next_out = reinterpret_cast<Bytef*>(p.out.data() + before);
    zs.avail_out = static_cast<uInt>(step);
    rc = deflate(&zs, flush);
    const bool full = zs.avail_out == 0;
    p.out.resize(before + (step - zs.avail_out));
    // A full buffer: the piece (or its flush) goes on in more room.
    if (rc != Z_OK || !full) break;
  }
  deflateEnd(&zs);
  p.ok = zs.avail_in == 0 && (p.last ? rc == Z_STREAM_END : rc == Z_OK || rc == Z_BUF_ERROR);
}

// Appends Data to Out as one zlib stream at Level, deflated on up to
// kMaxPieces threads; false (Out as it was) when zlib fails.
bool DeflateInPieces(std::string_view data, std::string& out, int level) {
  if (data.size() < 2 * kPieceBytes) return DeflateZlibAppend(data, out, level);
  // The number of processors, asked once (the C library reads it from
  // files each time).
  static const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t count = std::min({threads, kMaxPieces, data.size() / kPieceBytes});
  if (count < 2) return DeflateZlibAppend(data, out, level);
  std::vector<TPiece> pieces(count);
  const std::size_t each = (data.size() + count - 1) / count;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = i * each;
    pieces[i].data = data.substr(start, std::min(each, data.size() - start));
    if (start > 0) {
      const std::size_t from = start > kWindowBytes ? start - kWindowBytes : 0;
      pieces[i].dictionary = data.substr(from, start - from);
    }
    pieces[i].last = i + 1 == count;
  }
  std::vector<std::thread> workers;
  workers.reserve(count - 1);
  for (std::size_t i = 1; i < count; ++i) {
    try {
      workers.emplace_back(DeflatePiece, std::ref(pieces[i]), level);
    } catch (const std::exception&) {
      DeflatePiece(pieces[i], level);  // no thread to be had: here, then
    }
  }
  DeflatePiece(pieces[0], level);
  for (auto& w : workers) w.join();
  if (!std::all_of(pieces.begin(), pieces.end(), [](const TPiece& p) { return p.ok; })) return false;

  // The zlib header as deflate writes it (32 KB window, the level's flags),
  // the pieces, and the Adler-32 of the whole data.
  const int zlibLevel = level == Z_DEFAULT_COMPRESSION ? 6 : level;
  const unsigned levelFlags = zlibLevel < 2 ? 0 : zlibLevel < 6 ? 1 : zlibLevel == 6 ? 2 : 3;
  unsigned header = (Z_DEFLATED + ((15 - 8) << 4)) << 8 | (levelFlags << 6);
  header += 31 - header % 31;
  uLong adler = pieces[0].adler;
  for (std::size_t i = 1; i < count; ++i)
    adler = adler32_combine(adler, pieces[i].adler, static_cast<z_off_t>(pieces[i].data.size()));
  std::size_t total = 6;
  for (const auto& p : pieces) total += p.out.size();
  out.reserve(out.size() + total);
  out += static_cast<char>(header >> 8);
  out += static_cast<char>(header & 0xFF);
  for (const auto& p : pieces) out += p.out;
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((adler >> shift) & 0xFF);
  return true;
}

}  // namespace

std::int64_t RequestBodyLength(const StreamHeader& h, std::int64_t maxBytes, std::string& why) {
  if (h.WireSize < kStreamHeaderSize || h.WireSize > maxBytes) {
    why = "wire size " + std::to_string(h.WireSize) + " outside 28.." + std::to_string(maxBytes);
    return -1;
  }
  if (h.Compressed > 1) {
    why = "compressed flag " + std::to_string(h.Compressed);
    return -1;
  }
  // An uncompressed message is as long as it is on the wire; only a
  // compressed one announces its inflated size.
  if (h.Compressed == 1 && (h.Size < kStreamHeaderSize || h.Size > maxBytes)) {
    why = "size " + std::to_string(h.Size) + " outside 28.." + std::to_string(maxBytes);
    return -1;
  }
  return static_cast<std::int64_t>(h.WireSize) - kStreamHeaderSize;
}

bool DecodeRequestBody(const StreamHeader& h, std::string_view wireBody, std::string& body,
                       std::string& why) {
  body.clear();
  if (h.Compressed == 0) {
    body.assign(wireBody);
    return true;
  }
  const std::int64_t expected = static_cast<std::int64_t>(h.Size) - kStreamHeaderSize;
  if (wireBody.empty()) {
    if (expected == 0) return true;
    why = "compressed message without body";
    return false;
  }
  if (!InflateExact(wireBody, expected, body)) {
    why = "body is not a zlib stream of " + std::to_string(expected) + " bytes";
    body.clear();
    return false;
  }
  return true;
}

std::string EncodeReplyFrame(const StreamHeader& request, TServiceKind kind, std::int32_t result,
                             std::string_view body) {
  StreamHeader h;
  h.Command = request.Command;
  h.Result = result;
  h.Table = request.Table;
  h.Param = request.Param;
  if (kind == TServiceKind::Files) {
    h.Fixed9 = 0;
    h.Fixed10 = 0;
    h.Fixed11 = 0;
  }
  const std::int64_t whole = kStreamHeaderSize + static_cast<std::int64_t>(body.size());
  bool compress = request.Compressed == 1;
  if (kind == TServiceKind::Files && whole <= 100) compress = false;
  // The body goes straight behind the header, compressed at zlib's fastest
  // level: on a local network the time saved in deflating is worth more
  // than the bytes a higher level saves.
  std::string frame(kStreamHeaderSize, '\0');
  if (compress && !DeflateInPieces(body, frame, kDeflateFastest)) compress = false;
  if (!compress) frame.append(body);
  h.Size = static_cast<std::int32_t>(whole);
  h.Compressed = compress ? 1 : 0;
  h.WireSize = static_cast<std::int32_t>(frame.size());
  h.Encode(reinterpret_cast<std::uint8_t*>(frame.data()));
  return frame;
}

TFrameStatus TakeRequestFrame(std::string_view buffer, std::int64_t maxBytes, StreamHeader& header,
                              std::string& body, std::size_t& used, std::string& why) {
  used = 0;
  body.clear();
  if (buffer.size() < static_cast<std::size_t>(kStreamHeaderSize)) return TFrameStatus::Incomplete;
  header = StreamHeader::Decode(reinterpret_cast<const std::uint8_t*>(buffer.data()));
  const std::int64_t length = RequestBodyLength(header, maxBytes, why);
  if (length < 0) return TFrameStatus::Malformed;
  const std::size_t whole = static_cast<std::size_t>(kStreamHeaderSize + length);
  if (buffer.size() < whole) return TFrameStatus::Incomplete;
  if (!DecodeRequestBody(header, buffer.substr(kStreamHeaderSize, length), body, why))
    return TFrameStatus::Malformed;
  used = whole;
  return TFrameStatus::Complete;
}
