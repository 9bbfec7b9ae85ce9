/*
 * Turns a grader's byte stream into class programs and product sums, and builds frames, bzip2 data
 * and sample packets in the same formats. TCeloxFrameReader cuts payloads out of the stream by
 * their length, CeloxDecompress unpacks bzip2 data to text, TCeloxJson::Parse splits a text into
 * its top-level keys, and CeloxDecodeProgram and CeloxDecodeProducts read the keys they need.
 * Values are decoded when asked for, not while parsing: they are views into the parsed text, which
 * must outlive the TCeloxJson. Missing keys and unreadable numbers give defaults, not errors.
 */
#include "sorting/celox/CeloxProtocol.h"

#include <bzlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "foundation/lib/Codepage.h"

// ---------------------------------------------------------------------------
// Framing

std::uint32_t CeloxReadLength(const unsigned char* b) {
  // The highest byte comes first: 00 00 01 2C is 300. Each byte is widened to unsigned before the
  // shift, so a first byte of 0x80 or more does not overflow a signed int.
  return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) |
         (std::uint32_t(b[2]) << 8) | std::uint32_t(b[3]);
}

std::string CeloxFrame(std::string_view payload) {
  // The length counts the payload alone, without its own four bytes, just as Next reads it.
  const auto n = static_cast<std::uint32_t>(payload.size());
  std::string out;
  out.reserve(payload.size() + 4);
  out.push_back(char((n >> 24) & 0xFF));
  out.push_back(char((n >> 16) & 0xFF));
  out.push_back(char((n >> 8) & 0xFF));
  out.push_back(char(n & 0xFF));
  out.append(payload);
  return out;
}

void TCeloxFrameReader::Feed(const char* data, std::size_t size) {
  if (size == 0) return;
  // Drop what earlier frames used before the buffer grows again.
  if (Pos > 0 && (Pos == Buffer.size() || Pos >= 65536)) {
    // Used bytes are dropped when nothing else is left or when at least 65536 have gathered, so
    // small frames do not move the rest of the buffer each time.
    Buffer.erase(0, Pos);
    Pos = 0;
  }
  const std::uint32_t len = PendingLength();
  // Room for the whole frame is reserved at once when its length is known. The limit is tested
  // first, so a wild length cannot ask for a huge block.
  if (len > 0 && len <= CeloxMaxFrameLength) Buffer.reserve(Pos + 4 + len);
  Buffer.append(data, size);
}

std::uint32_t TCeloxFrameReader::PendingLength() const {
  // 0 means that the length has not fully arrived, but also that an empty frame waits; Next tells
  // the two apart by testing the buffered size itself.
  if (Buffered() < 4) return 0;
  return CeloxReadLength(reinterpret_cast<const unsigned char*>(Buffer.data() + Pos));
}

TCeloxFrameReader::TState TCeloxFrameReader::Next(std::string& payload) {
  if (Buffered() < 4) return TState::NeedMore;
  const std::uint32_t len = PendingLength();
  // Pos is not moved, so further calls give TooLong again until Clear is called: with a length
  // that cannot be used, the start of the next frame is unknown.
  if (len > CeloxMaxFrameLength) return TState::TooLong;
  // Subtracting the 4 is possible because at least four bytes are known to be there. A length of 0
  // passes this test and gives a frame with an empty payload.
  if (Buffered() - 4 < len) {
    Buffer.reserve(Pos + 4 + len);
    return TState::NeedMore;
  }
  payload.assign(Buffer, Pos + 4, len);
  Pos += 4 + std::size_t(len);
  // When the last whole frame has been taken the buffer starts again from the front; its memory is
  // kept for the next Feed.
  if (Pos == Buffer.size()) {
    Buffer.clear();
    Pos = 0;
  }
  return TState::Frame;
}

void TCeloxFrameReader::Clear() {
  // Also gives the memory back, and drops any half-received frame, so reading can start anew on a
  // fresh stream.
  Buffer.clear();
  Buffer.shrink_to_fit();
  Pos = 0;
}

// ---------------------------------------------------------------------------
// bzip2

namespace {
const char* BzErrorText(int rc) {
  switch (rc) {
    case BZ_DATA_ERROR: return "data integrity error";
    case BZ_DATA_ERROR_MAGIC: return "not a bzip2 stream";
    case BZ_MEM_ERROR: return "out of memory";
    case BZ_PARAM_ERROR: return "parameter error";
    case BZ_UNEXPECTED_EOF: return "compressed data ends before the stream end";
    default: return "decompression error";
  }
}
}  // namespace

// Unpacks one or more bzip2 streams standing one after another into a single text of at most limit
// bytes. On a failure the text is empty and message tells why, so no partial text gets out.
TBzResult CeloxDecompress(std::string_view compressed, std::string& text,
                          std::string& message, std::size_t limit) {
  text.clear();
  message.clear();
  if (compressed.empty()) {
    message = "empty payload";
    return TBzResult::Broken;
  }
  std::size_t inPos = 0;
  // outLen counts the bytes really written; text.size() is the room made for them until the resize
  // at the end.
  std::size_t outLen = 0;
  // bzip2 texts of a grader inflate some 10-20 times.
  text.resize(std::min(limit + 1, std::max<std::size_t>(compressed.size() * 12, 4096)));
  while (inPos < compressed.size()) {
    bz_stream bz;
    std::memset(&bz, 0, sizeof bz);
    int rc = BZ2_bzDecompressInit(&bz, 0, 0);
    if (rc != BZ_OK) {
      message = BzErrorText(rc);
      text.clear();
      return TBzResult::Broken;
    }
    // bzip2 takes a non-const pointer but only reads from the input, so the const can be cast
    // away.
    bz.next_in = const_cast<char*>(compressed.data() + inPos);
    bz.avail_in = static_cast<unsigned>(compressed.size() - inPos);
    for (;;) {
      if (outLen == text.size()) {
        // The room grows to limit + 1 at most. That extra byte tells a text of exactly limit
        // bytes, which is accepted, from a longer one: with a limit of 10000, the 10001st byte
        // gives TooLarge.
        if (text.size() > limit) {
          BZ2_bzDecompressEnd(&bz);
          text.clear();
          message = "text larger than " + std::to_string(limit) + " bytes";
          return TBzResult::TooLarge;
        }
        text.resize(std::min(limit + 1, text.size() * 2));
      }
      bz.next_out = text.data() + outLen;
      // avail_out is an unsigned int, so one step offers at most 1 GiB; the loop goes on with the
      // rest.
      bz.avail_out = static_cast<unsigned>(std::min<std::size_t>(text.size() - outLen, 1u << 30));
      const unsigned before = bz.avail_out;
      rc = BZ2_bzDecompress(&bz);
      outLen += before - bz.avail_out;
      if (outLen > limit) {
        BZ2_bzDecompressEnd(&bz);
        text.clear();
        message = "text larger than " + std::to_string(limit) + " bytes";
        return TBzResult::TooLarge;
      }
      if (rc == BZ_STREAM_END) break;
      if (rc != BZ_OK) {
        BZ2_bzDecompressEnd(&bz);
        text.clear();
        message = BzErrorText(rc);
        return TBzResult::Broken;
      }
      // All input is used and there was still room for output, so the stream was cut short. With
      // the output full, more may still be waiting inside bzip2, and the loop makes room and calls
      // again.
      if (bz.avail_in == 0 && bz.avail_out > 0) {
        BZ2_bzDecompressEnd(&bz);
        text.clear();
        message = BzErrorText(BZ_UNEXPECTED_EOF);
        return TBzResult::Broken;
      }
    }
    // The unread rest begins right after the stream that ended. If bytes remain, the outer loop
    // takes them as another stream, so trailing bytes that are not bzip2 make the whole result
    // Broken.
    inPos = compressed.size() - bz.avail_in;
    BZ2_bzDecompressEnd(&bz);
  }
  text.resize(outLen);
  return TBzResult::Ok;
}

std::string CeloxCompress(std::string_view text, int blockSize) {
  // bzip2 asks for room of the input size plus 1 % plus 600 bytes for data that does not shrink:
  // 10000 bytes of text get 10700.
  unsigned destLen = static_cast<unsigned>(text.size() + text.size() / 100 + 600);
  std::string out(destLen, '\0');
  const int rc = BZ2_bzBuffToBuffCompress(out.data(), &destLen, const_cast<char*>(text.data()),
                                          static_cast<unsigned>(text.size()),
                                          std::clamp(blockSize, 1, 9), 0, 0);
  // A failure gives an empty string. A success is never empty, since even an empty text compresses
  // to a stream with header and trailer.
  if (rc != BZ_OK) return {};
  out.resize(destLen);
  return out;
}

// ---------------------------------------------------------------------------
// Packet text

namespace {

bool IsWs(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void SkipWs(std::string_view s, std::size_t& i) {
  while (i < s.size() && IsWs(s[i])) ++i;
}

// Skips a string starting at its opening quote; false when it never ends.
bool SkipString(std::string_view s, std::size_t& i) {
  // Steps over the opening quote, which the caller has already seen.
  ++i;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"') {
      ++i;
      return true;
    }
    // A backslash takes the next character with it, so an escaped quote does not end the string. A
    // backslash at the very end moves i past the text, and the result is false.
    i += (c == '\\') ? 2 : 1;
  }
  return false;
}

// Skips one value of any kind; false on a malformed value.
bool SkipValue(std::string_view s, std::size_t& i) {
  // Finds where a value ends without decoding it or checking what it holds; a word such as true or
  // a number is simply taken up to the next separator.
  if (i >= s.size()) return false;
  const char c = s[i];
  if (c == '"') return SkipString(s, i);
  if (c == '[' || c == '{') {
    int depth = 0;
    while (i < s.size()) {
      const char d = s[i];
      if (d == '"') {
        // Strings are skipped whole, so a bracket inside one does not change the depth.
        if (!SkipString(s, i)) return false;
        continue;
      }
      if (d == '[' || d == '{') ++depth;
      else if (d == ']' || d == '}') {
        // The first character raised the depth to 1, so it returns to 0 at the bracket that closes
        // the value. For [[1,2],3] the depth runs 1, 2, 1, 0.
        if (--depth == 0) {
          ++i;
          return true;
        }
      }
      ++i;
    }
    return false;
  }
  const std::size_t start = i;
  while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']' && !IsWs(s[i])) ++i;
  // False when there is no character at all, as for the value in {"a":,}.
  return i > start;
}

bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int n = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // Turns down a stray continuation byte, a sequence that runs past the end, and the lead bytes
    // C0 and C1, which could only code ASCII in two bytes.
    if (n < 0 || c == 0xC0 || c == 0xC1 || i + n >= s.size()) return false;
    for (int k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Hex4(std::string_view s, std::size_t i, char32_t& cp) {
  // The caller may ask beyond the end of the text; too few characters give false.
  if (i + 4 > s.size()) return false;
  cp = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const int d = HexDigit(s[i + k]);
    if (d < 0) return false;
    cp = cp * 16 + char32_t(d);
  }
  return true;
}

// The text of a JSON string (with its quotes): escapes decoded, raw bytes
// taken as UTF-8 when they are, else as Windows-1252.
std::string DecodeString(std::string_view quoted) {
  // Needs at least the opening quote, since substr(1) throws on an empty view. The callers look at
  // the first character before they call.
  std::string_view body = quoted.substr(1, quoted.size() >= 2 ? quoted.size() - 2 : 0);
  // Decided for the string as a whole: a single byte sequence that is not UTF-8 makes every raw
  // byte above 0x7F count as Windows-1252. A lone E5 then becomes C3 A5.
  const bool utf8 = ValidUtf8(body);
  std::string out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c != '\\') {
      if (utf8 || static_cast<unsigned char>(c) < 0x80) out.push_back(c);
      else AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
      continue;
    }
    // Now at the character after the backslash; a backslash with nothing after it is dropped.
    if (++i >= body.size()) break;
    switch (body[i]) {
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u': {
        char32_t cp = 0;
        if (!Hex4(body, i + 1, cp)) {
          // Without four hex digits the u is kept as a letter, and the characters after it follow
          // as ordinary text.
          out.push_back('u');
          break;
        }
        i += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          char32_t lo = 0;
          if (i + 2 < body.size() && body[i + 1] == '\\' && body[i + 2] == 'u' &&
              Hex4(body, i + 3, lo) && lo >= 0xDC00 && lo <= 0xDFFF) {
            // A high and a low surrogate make one character: D83D and DE00 give 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            i += 6;
          } else {
            // A surrogate without its partner is no character, so it becomes the replacement
            // character; the text after it is still read on its own.
            cp = 0xFFFD;
          }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
        break;
      }
      default: out.push_back(body[i]);  // \" \\ \/ and anything else as written
    }
  }
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// A number rounded half up; false when the text is no number.
bool ParseRounded(std::string_view s, std::int64_t& v) {
  s = Trim(s);
  // Numbers in quotes are accepted as well. Array items reach this point with their quotes, while
  // Int has already decoded its text.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = Trim(s.substr(1, s.size() - 2));
  if (s.empty()) return false;
  // The common case: a plain integer.
  {
    std::size_t i = (s[0] == '-') ? 1 : 0;
    // Up to 18 digits always fit in 64 bits, so this path cannot overflow and is exact. Longer
    // numbers go through double and may lose their last digits.
    if (i < s.size() && s.size() - i <= 18) {
      std::int64_t n = 0;
      std::size_t k = i;
      for (; k < s.size(); ++k) {
        const char c = s[k];
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
      }
      if (k == s.size()) {
        v = i ? -n : n;
        return true;
      }
    }
  }
  double d = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  // The whole text must be used, so "12kg" is no number. from_chars also reads "inf" and "nan",
  // which the last test turns down.
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(d)) return false;
  // A half goes upwards for both signs: 2.5 gives 3 and -2.5 gives -2.
  const double r = std::floor(d + 0.5);
  // The bounds lie a little inside the 64-bit range, because converting a double outside that
  // range is undefined.
  if (r > 9.2e18 || r < -9.2e18) return false;
  v = static_cast<std::int64_t>(r);
  return true;
}

// Calls f with the raw text of each item of an array value.
template <class F>
bool ForEachItem(std::string_view raw, F&& f) {
  // A missing key gives an empty view and ends here, as does a value that is not an array.
  if (raw.empty() || raw.front() != '[') return false;
  std::size_t i = 1;
  SkipWs(raw, i);
  if (i < raw.size() && raw[i] == ']') return true;
  while (i < raw.size()) {
    SkipWs(raw, i);
    const std::size_t start = i;
    // Items before a malformed one have already been given to f. The callers here do not use the
    // result, so they keep those items.
    if (!SkipValue(raw, i)) return false;
    f(raw.substr(start, i - start));
    SkipWs(raw, i);
    if (i < raw.size() && raw[i] == ',') {
      ++i;
      continue;
    }
    return i < raw.size() && raw[i] == ']';
  }
  return false;
}

std::string ItemText(std::string_view item) {
  if (!item.empty() && item.front() == '"') return DecodeString(item);
  return std::string(item);
}

}  // namespace

bool TCeloxJson::Parse(std::string_view s) {
  // Emptied first and again at each error, so a failed Parse leaves no members from this text or
  // an earlier one.
  Members.clear();
  ErrorText.clear();
  std::size_t i = 0;
  // A byte-order mark or NUL padding from the grader is not part of the text.
  if (s.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  SkipWs(s, i);
  if (i >= s.size() || s[i] != '{') {
    ErrorText = "the text is not a JSON object";
    return false;
  }
  ++i;
  SkipWs(s, i);
  if (i < s.size() && s[i] == '}') {
    ++i;
  } else {
    for (;;) {
      SkipWs(s, i);
      // A comma leads back here, so a comma before the closing brace, as in {"a":1,}, is an error.
      if (i >= s.size() || s[i] != '"') {
        ErrorText = "a key is expected at byte " + std::to_string(i);
        Members.clear();
        return false;
      }
      const std::size_t ks = i;
      if (!SkipString(s, i)) {
        ErrorText = "a key does not end";
        Members.clear();
        return false;
      }
      std::string key = DecodeString(s.substr(ks, i - ks));
      SkipWs(s, i);
      if (i >= s.size() || s[i] != ':') {
        ErrorText = "':' is expected after key " + key;
        Members.clear();
        return false;
      }
      ++i;
      SkipWs(s, i);
      const std::size_t vs = i;
      if (!SkipValue(s, i)) {
        ErrorText = "the value of key " + key + " is malformed";
        Members.clear();
        return false;
      }
      // The key is decoded and owned, but the value is a view into s. Repeated keys are all kept;
      // Raw then finds the first.
      Members.push_back({std::move(key), s.substr(vs, i - vs)});
      SkipWs(s, i);
      if (i < s.size() && s[i] == ',') {
        ++i;
        continue;
      }
      if (i < s.size() && s[i] == '}') {
        ++i;
        break;
      }
      ErrorText = "',' or '}' is expected at byte " + std::to_string(i);
      Members.clear();
      return false;
    }
  }
  while (i < s.size() && (IsWs(s[i]) || s[i] == '\0')) ++i;
  // Blanks and NUL bytes after the object have been skipped; anything else makes the whole text
  // invalid, though its members were read.
  if (i != s.size()) {
    ErrorText = "text follows the JSON object";
    Members.clear();
    return false;
  }
  return true;
}

std::string_view TCeloxJson::Raw(std::string_view key) const {
  // An empty view means that the key is missing, since Parse never stores an empty value; an empty
  // string still has its two quotes.
  for (const TMember& m : Members)
    if (m.Key == key) return m.Value;
  return {};
}

bool TCeloxJson::Has(std::string_view key) const {
  for (const TMember& m : Members)
    if (m.Key == key) return true;
  return false;
}

std::string TCeloxJson::Text(std::string_view key) const {
  const std::string_view raw = Raw(key);
  // Lists and objects have no text here, and neither has null. Numbers and words come back as
  // written, so 12.50 stays "12.50".
  if (raw.empty() || raw.front() == '[' || raw.front() == '{') return {};
  if (raw.front() == '"') return DecodeString(raw);
  if (raw == "null") return {};
  return std::string(raw);
}

std::int64_t TCeloxJson::Int(std::string_view key, std::int64_t fallback) const {
  const std::string_view raw = Raw(key);
  std::int64_t v = 0;
  if (raw.empty() || raw.front() == '[' || raw.front() == '{') return fallback;
  // The text is decoded before it is read as a number, so escapes inside the quotes count as well.
  if (raw.front() == '"') return ParseRounded(DecodeString(raw), v) ? v : fallback;
  return ParseRounded(raw, v) ? v : fallback;
}

std::vector<std::string> TCeloxJson::Texts(std::string_view key) const {
  std::vector<std::string> out;
  ForEachItem(Raw(key), [&](std::string_view item) { out.push_back(ItemText(item)); });
  return out;
}

std::vector<std::int64_t> TCeloxJson::Ints(std::string_view key) const {
  std::vector<std::int64_t> out;
  ForEachItem(Raw(key), [&](std::string_view item) {
    std::int64_t v = 0;
    // An unreadable item becomes 0 and is not left out, because parallel arrays are matched by
    // position.
    out.push_back(ParseRounded(item, v) ? v : 0);
  });
  return out;
}

std::string CeloxFileType(std::string_view t) {
  // Only ASCII letters, digits and the underscore are let through: "product_list" comes back
  // unchanged, while "a/b" or "a.b" gives "unknown".
  if (t.empty()) return "unknown";
  for (const char c : t) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_';
    if (!ok) return "unknown";
  }
  return std::string(t);
}

TCeloxProgram CeloxDecodeProgram(const TCeloxJson& packet) {
  TCeloxProgram p;
  p.WasteName = packet.Text("classWasteMetaName");
  p.HasWaste = !Trim(p.WasteName).empty();
  const std::string_view names = packet.Raw("classMetaName");
  p.HasClasses = !names.empty() && names != "null";
  // The waste name is already set here, so a packet without classes can still carry it.
  if (!p.HasClasses) return p;
  std::vector<std::string> texts = packet.Texts("classMetaName");
  // A single class may come as a plain string instead of an array; Texts gives nothing for it, so
  // it is taken as the only class.
  if (texts.empty() && names.front() != '[') texts.push_back(packet.Text("classMetaName"));
  const std::vector<std::int64_t> outlets = packet.Ints("classOutletNo");
  const std::vector<std::int64_t> minima = packet.Ints("classVolumeMin");
  const std::vector<std::int64_t> maxima = packet.Ints("classVolumeMax");
  const std::size_t n = std::min<std::size_t>(texts.size(), CeloxExitRows);
  p.Classes.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    TCeloxClass c;
    c.Name = std::string(Trim(texts[k]));
    // The arrays run side by side and the names decide the count. An array that is too short gives
    // 0 for the rest, and classes with an empty name keep their place, so later positions do not
    // shift.
    c.Outlet = k < outlets.size() ? outlets[k] : 0;
    c.VolumeMin = k < minima.size() ? minima[k] : 0;
    c.VolumeMax = k < maxima.size() ? maxima[k] : 0;
    p.Classes.push_back(std::move(c));
  }
  return p;
}

TCeloxProducts CeloxDecodeProducts(const TCeloxJson& packet) {
  TCeloxProducts r;
  r.TotalProd = packet.Int("total_prod", 0);
  // Without a positive total the result stays not Valid, and the volumes are not looked at.
  if (r.TotalProd <= 0) return r;
  r.Valid = true;
  // The products are the volume items; a product without a class item
  // counts as class 0, the waste.
  std::size_t k = 0;
  std::vector<std::int64_t> classes = packet.Ints("class");
  ForEachItem(packet.Raw("volume"), [&](std::string_view item) {
    std::int64_t v = 0;
    if (!ParseRounded(item, v)) v = 0;
    const std::int64_t c = k < classes.size() ? classes[k] : 0;
    ++k;
    // A class outside the table adds no grams, but k has already counted the product. In the
    // sample list class 2 gets 270 + 240 = 510, and class 0 gets 150.
    if (c >= 0 && c < CeloxExitRows) r.Grams[std::size_t(c)] += v;
  });
  // The number of volume items read, which need not equal total_prod.
  r.Products = static_cast<std::int64_t>(k);
  return r;
}

std::string CeloxSampleProgram() {
  return "{\"packetType\":\"programPacket\",\"programName\":\"Epler 2 klasser\","
         "\"classWasteMetaName\":\"Utkast\","
         "\"classMetaName\":[\"65x\",\"60x65\",\"55x60\",\"50x55\",\"45x50\",\"40x45\","
         "\"Kl2 65x\",\"Kl2 55x65\",\"Kl2 45x55\",\"Sm\\u00e5\",\"\",\"\"],"
         "\"classOutletNo\":[1,2,3,4,5,6,7,8,9,10,0,0],"
         "\"classVolumeMin\":[300,250,200,160,120,90,250,160,90,0,0,0],"
         "\"classVolumeMax\":[999,299,249,199,159,119,999,249,159,89,0,0],"
         "\"classVolumeActive\":[1,1,1,1,1,1,1,1,1,1,0,0],"
         "\"wasteOutletNo\":12}";
}

std::string CeloxSampleProductList() {
  // Holds 12 products to match total_prod. One has class 0 and goes to outlet 12, the
  // wasteOutletNo of the sample program.
  return "{\"packetType\":\"product_list\",\"duration\":60,\"lane\":1,"
         "\"total_prod\":12,"
         "\"volume\":[320,270,210,180,130,95,280,200,100,60,150,240],"
         "\"class\":[1,2,3,4,5,6,7,8,9,10,0,2],"
         "\"outlet\":[1,2,3,4,5,6,7,8,9,10,12,2]}";
}

std::string CeloxProductListText(int count) {
  std::string volumes, classes, outlets;
  // Three digits and a comma for each volume, and up to two digits and a comma for a class or an
  // outlet.
  volumes.reserve(std::size_t(count) * 4);
  classes.reserve(std::size_t(count) * 3);
  outlets.reserve(std::size_t(count) * 3);
  for (int k = 0; k < count; ++k) {
    if (k) {
      volumes.push_back(',');
      classes.push_back(',');
      outlets.push_back(',');
    }
    // The volumes run from 100 to 399 in a fixed pattern, so the same count always gives the same
    // text: 100, 137, 174 and so on, with 133 at k = 9.
    volumes += std::to_string(100 + (k * 37) % 300);
    // The classes go round from 0 to 12. Class 0 is sent to outlet 12, the others to the outlet
    // with their own number.
    const int c = k % 13;
    classes += std::to_string(c);
    outlets += std::to_string(c == 0 ? 12 : c);
  }
  return "{\"packetType\":\"product_list\",\"duration\":60,\"lane\":1,\"total_prod\":" +
         std::to_string(count) + ",\"volume\":[" + volumes + "],\"class\":[" + classes +
         "],\"outlet\":[" + outlets + "]}";
}
