#include "standin/Frames.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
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

// Short reply bodies (a record, a few texts or numbers) are deflated here
// rather than by zlib: for a body of a few KB, zlib spends most of its time
// building the Huffman tables of its block, whatever the level. This
// encoder writes the same kind of zlib stream as zlib's fastest level (the
// header says so) with one block of the fixed Huffman codes of the deflate
// format: greedy matches of 4 bytes or more found through a hash of the
// next 4 bytes, literals between them, then the Adler-32 of the body. Any
// zlib reader inflates it.
constexpr std::size_t kShortBodyBytes = 32768;

class TBitWriter {
 public:
  explicit TBitWriter(unsigned char* out) : out_(out) {}
  // Appends the Count low bits of Bits (Count <= 32), the first bit first.
  void Put(std::uint64_t bits, unsigned count) {
    acc_ |= bits << used_;
    used_ += count;
    if (used_ >= 32) {
      for (int i = 0; i < 4; ++i) out_[i] = static_cast<unsigned char>(acc_ >> (8 * i));
      out_ += 4;
      acc_ >>= 32;
      used_ -= 32;
    }
  }
  // Writes the bits left, the last byte completed with zero bits.
  unsigned char* Finish() {
    while (used_ > 0) {
      *out_++ = static_cast<unsigned char>(acc_);
      acc_ >>= 8;
      used_ = used_ > 8 ? used_ - 8 : 0;
    }
    return out_;
  }

 private:
  unsigned char* out_;
  std::uint64_t acc_ = 0;
  unsigned used_ = 0;
};

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                             33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The fixed literal/length codes, bit-reversed for writing first bit first.
struct TFixedCodes {
  std::uint16_t code[288];
  std::uint8_t length[288];
  std::uint8_t distance[30];
  TFixedCodes() {
    for (unsigned v = 0; v < 288; ++v) {
      unsigned c, n;
      if (v < 144) {
        c = 0x30 + v;
        n = 8;
      } else if (v < 256) {
        c = 0x190 + (v - 144);
        n = 9;
      } else if (v < 280) {
        c = v - 256;
        n = 7;
      } else {
        c = 0xC0 + (v - 280);
        n = 8;
      }
      code[v] = static_cast<std::uint16_t>(Reverse(c, n));
      length[v] = static_cast<std::uint8_t>(n);
    }
    for (unsigned d = 0; d < 30; ++d) distance[d] = static_cast<std::uint8_t>(Reverse(d, 5));
    for (unsigned l = 0, len = 3; len <= 258; ++len) {
      while (l + 1 < 29 && kLengthBase[l + 1] <= len) ++l;
      lengthCode[len] = static_cast<std::uint8_t>(l);
    }
    for (unsigned d = 0, dist = 1; dist <= 32768; ++dist) {
      while (d + 1 < 30 && kDistanceBase[d + 1] <= dist) ++d;
      if (dist <= 256)
        nearCode[dist - 1] = static_cast<std::uint8_t>(d);
      else
        farCode[(dist - 1) >> 7] = static_cast<std::uint8_t>(d);
    }
  }
  // The length code (0..28) of a match length 3..258.
  std::uint8_t lengthCode[259] = {};
  // The distance code (0..29) of a distance: of 1..256 by the distance,
  // beyond by the distance's 128-byte step (the codes there cover whole
  // steps).
  std::uint8_t nearCode[256] = {};
  std::uint8_t farCode[256] = {};
  unsigned DistanceCode(unsigned dist) const {
    return dist <= 256 ? nearCode[dist - 1] : farCode[(dist - 1) >> 7];
  }
  static unsigned Reverse(unsigned c, unsigned n) {
    unsigned r = 0;
    for (unsigned i = 0; i < n; ++i) r |= ((c >> i) & 1u) << (n - 1 - i);
    return r;
  }
};

const TFixedCodes& FixedCodes() {
  static const TFixedCodes codes;
  return codes;
}

void PutLiteral(TBitWriter& w, const TFixedCodes& fc, unsigned char c) { w.Put(fc.code[c], fc.length[c]); }

void PutMatch(TBitWriter& w, const TFixedCodes& fc, unsigned length, unsigned distance) {
  const unsigned l = fc.lengthCode[length];
  const unsigned d = fc.DistanceCode(distance);
  const unsigned sym = 257 + l;
  w.Put(fc.code[sym] | (std::uint64_t{length - kLengthBase[l]} << fc.length[sym]),
        fc.length[sym] + kLengthExtra[l]);
  w.Put(fc.distance[d] | (std::uint64_t{distance - kDistanceBase[d]} << 5), 5u + kDistanceExtra[d]);
}

std::uint32_t Load32(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Appends Data (at most kShortBodyBytes) to Out as one zlib stream.
void DeflateShort(std::string_view data, std::string& out) {
  const TFixedCodes& fc = FixedCodes();
  const auto* in = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t n = data.size();
  const std::size_t start = out.size();
  // Worst case: every byte a 9-bit literal, the header, the block's bits,
  // the end code and the checksum.
  out.resize(start + n + n / 8 + 16);
  auto* o = reinterpret_cast<unsigned char*>(out.data() + start);
  o[0] = 0x78;  // deflate, 32 KB window
  o[1] = 0x01;  // the fastest level, no dictionary, check bits
  TBitWriter w(o + 2);
  w.Put(3, 3);  // the final block, fixed codes

  constexpr unsigned kHashBits = 12;
  constexpr unsigned kMaxMatch = 258;
  // Position + 1 of the last 4 bytes seen with each hash; 0: none.
  std::uint16_t last[1u << kHashBits] = {};
  auto hash = [](std::uint32_t v) { return (v * 2654435761u) >> (32 - kHashBits); };
  std::size_t pos = 0;
  while (pos + 4 <= n) {
    const std::uint32_t v = Load32(in + pos);
    const std::uint32_t h = hash(v);
    const std::size_t candidate = last[h];
    last[h] = static_cast<std::uint16_t>(pos + 1);
    if (candidate > 0 && Load32(in + candidate - 1) == v) {
      const std::size_t from = candidate - 1;
      std::size_t length = 4;
      const std::size_t most = std::min<std::size_t>(kMaxMatch, n - pos);
      while (length + 8 <= most) {
        std::uint64_t a, b;
        std::memcpy(&a, in + from + length, 8);
        std::memcpy(&b, in + pos + length, 8);
        if (a != b) break;
        length += 8;
      }
      while (length < most && in[from + length] == in[pos + length]) ++length;
      PutMatch(w, fc, static_cast<unsigned>(length), static_cast<unsigned>(pos - from));
      pos += length;
      // The last position of the match is remembered too, so that a run
      // goes on as matches one byte back.
      if (pos + 3 <= n && pos >= 1) last[hash(Load32(in + pos - 1))] = static_cast<std::uint16_t>(pos);
    } else {
      PutLiteral(w, fc, in[pos]);
      ++pos;
    }
  }
  while (pos < n) PutLiteral(w, fc, in[pos++]);
  w.Put(fc.code[256], fc.length[256]);  // end of block
  unsigned char* end = w.Finish();
  const std::uint32_t adler = Adler32Of(data);
  for (int shift = 24; shift >= 0; shift -= 8) *end++ = static_cast<unsigned char>(adler >> shift);
  out.resize(start + static_cast<std::size_t>(end - reinterpret_cast<unsigned char*>(out.data() + start)));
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

bool CompressReply(const StreamHeader& request, TServiceKind kind, std::size_t bodyBytes) {
  if (request.Compressed != 1) return false;
  return !(kind == TServiceKind::Files &&
           kStreamHeaderSize + static_cast<std::int64_t>(bodyBytes) <= 100);
}

bool DeflateReplyBody(std::string_view body, std::string& out) {
  // Compressed at zlib's fastest level: on a local network the time saved
  // in deflating is worth more than the bytes a higher level saves.
  if (body.size() <= kShortBodyBytes) {
    DeflateShort(body, out);
    return true;
  }
  return DeflateInPieces(body, out, kDeflateFastest);
}

void EncodeReplyHeader(const StreamHeader& request, TServiceKind kind, std::int32_t result,
                       std::size_t bodyBytes, bool compressed, std::size_t wireBodyBytes,
                       std::uint8_t* out) {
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
  h.Size = static_cast<std::int32_t>(kStreamHeaderSize + static_cast<std::int64_t>(bodyBytes));
  h.Compressed = compressed ? 1 : 0;
  h.WireSize =
      static_cast<std::int32_t>(kStreamHeaderSize + static_cast<std::int64_t>(wireBodyBytes));
  h.Encode(out);
}

std::string EncodeReplyFrame(const StreamHeader& request, TServiceKind kind, std::int32_t result,
                             std::string_view body) {
  // The body goes straight behind the header.
  std::string frame(kStreamHeaderSize, '\0');
  bool compress = CompressReply(request, kind, body.size());
  if (compress && !DeflateReplyBody(body, frame)) compress = false;
  if (!compress) frame.append(body);
  EncodeReplyHeader(request, kind, result, body.size(), compress,
                    frame.size() - static_cast<std::size_t>(kStreamHeaderSize),
                    reinterpret_cast<std::uint8_t*>(frame.data()));
  return frame;
}

bool TSharedReplyBody::Deflated(std::string_view& out) const {
  std::call_once(once_, [this] {
    std::string z;
    deflatedOk_ = DeflateReplyBody(body_, z);
    if (deflatedOk_) deflated_ = std::move(z);
  });
  out = deflated_;
  return deflatedOk_;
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
