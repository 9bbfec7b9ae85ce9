#include "foundation/lib/Codepage.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Code points of Windows-1252 bytes 0x80..0x9F; undefined bytes keep
// their C1 control code point.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The UTF-8 bytes of the characters of Windows-1252 bytes 0x80..0xFF.
struct TUtf8Bytes {
  char bytes[3];
  unsigned char length;
};

constexpr std::array<TUtf8Bytes, 128> MakeHighUtf8() {
  std::array<TUtf8Bytes, 128> table{};
  for (unsigned b = 0x80; b <= 0xFF; ++b) {
    const char32_t cp = b < 0xA0 ? kHigh[b - 0x80] : b;
    TUtf8Bytes& u = table[b - 0x80];
    if (cp < 0x800) {
      u.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
      u.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
      u.length = 2;
    } else {
      u.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
      u.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      u.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
      u.length = 3;
    }
  }
  return table;
}

constexpr std::array<TUtf8Bytes, 128> kHighUtf8 = MakeHighUtf8();

// Eight bytes at once, to skip runs of plain ASCII (no byte with the high
// bit set).
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
// The index (0..7) of the first byte in memory order whose high bit is set
// in High (the word masked with kHighBits, not 0).
inline std::size_t FirstHighByte(std::uint64_t high) {
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<std::size_t>(std::countr_zero(high)) / 8;
  else
    return static_cast<std::size_t>(std::countl_zero(high)) / 8;
}

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when malformed.
std::size_t DecodeOne(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  std::size_t len;
  char32_t min;
  if (b0 < 0x80) { cp = b0; return 1; }
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
  else return 0;
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Byte offset of character number n (or the size when the text is shorter).
std::size_t OffsetOfChar(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  while (n > 0 && i < text.size()) {
    char32_t cp;
    const std::size_t len = DecodeOne(text, i, cp);
    i += len ? len : 1;
    --n;
  }
  return i;
}

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char b) {
  if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80];
  return b;
}

char CodePointToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t k = 0; k < kHigh.size(); ++k)
    if (kHigh[k] == cp) return static_cast<char>(0x80 + k);
  return '?';
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  // Counted first, so that the text is allocated once at its exact size.
  // Eight bytes are looked at at once: a run of plain ASCII is copied as it
  // stands, and within a word only the bytes with the high bit set are
  // looked up.
  const char* const in = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t length = n;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    for (std::uint64_t high = LoadWord(in + i) & kHighBits; high != 0; high &= high - 1) {
      const auto b = static_cast<unsigned char>(in[i + FirstHighByte(high & -high)]);
      length += kHighUtf8[b - 0x80].length - 1u;
    }
  }
  for (; i < n; ++i) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (b >= 0x80) length += kHighUtf8[b - 0x80].length - 1u;
  }

  std::string out(length, '\0');
  char* o = out.data();
  auto put = [&o](unsigned char b) {
    if (b < 0x80) {
      *o++ = static_cast<char>(b);
    } else {
      const TUtf8Bytes& u = kHighUtf8[b - 0x80];
      *o++ = u.bytes[0];
      *o++ = u.bytes[1];
      if (u.length == 3) *o++ = u.bytes[2];
    }
  };
  i = 0;
  while (i + 8 <= n) {
    const std::uint64_t high = LoadWord(in + i) & kHighBits;
    if (high == 0) {
      std::memcpy(o, in + i, 8);
      o += 8;
      i += 8;
      continue;
    }
    // The ASCII bytes before the first high one, then that one.
    const std::size_t ascii = FirstHighByte(high);
    for (std::size_t k = 0; k < ascii; ++k) *o++ = in[i + k];
    put(static_cast<unsigned char>(in[i + ascii]));
    i += ascii + 1;
  }
  for (; i < n; ++i) put(static_cast<unsigned char>(in[i]));
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  // Never longer than the UTF-8 text; runs of plain ASCII are copied eight
  // bytes at a time.
  const char* const in = text.data();
  const std::size_t n = text.size();
  std::string out(n, '\0');
  char* const start = out.data();
  char* o = start;
  for (std::size_t i = 0; i < n;) {
    if (i + 8 <= n) {
      const std::uint64_t high = LoadWord(in + i) & kHighBits;
      if (high == 0) {
        std::memcpy(o, in + i, 8);
        o += 8;
        i += 8;
        continue;
      }
      for (std::size_t ascii = FirstHighByte(high); ascii > 0; --ascii) *o++ = in[i++];
    }
    const auto b = static_cast<unsigned char>(in[i]);
    if (b < 0x80) { *o++ = in[i++]; continue; }
    char32_t cp;
    const std::size_t len = DecodeOne(text, i, cp);
    if (len == 0) { *o++ = in[i++]; continue; }  // stray byte: keep it
    *o++ = CodePointToCp1252(cp);
    i += len;
  }
  out.resize(static_cast<std::size_t>(o - start));
  return out;
}

std::u32string Utf8ToU32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    const std::size_t len = DecodeOne(text, i, cp);
    if (len == 0) { out += Cp1252ToCodePoint(static_cast<unsigned char>(text[i])); ++i; continue; }
    out += cp;
    i += len;
  }
  return out;
}

std::string U32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) AppendUtf8(out, cp);
  return out;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    const std::size_t len = DecodeOne(text, i, cp);
    i += len ? len : 1;
    ++n;
  }
  return n;
}

std::string Utf8Left(std::string_view text, std::size_t n) {
  return std::string(text.substr(0, OffsetOfChar(text, n)));
}

std::string Utf8Mid(std::string_view text, std::size_t from, std::size_t count) {
  const std::size_t start = OffsetOfChar(text, from);
  if (count == std::string::npos) return std::string(text.substr(start));
  const std::size_t end = start + OffsetOfChar(text.substr(start), count);
  return std::string(text.substr(start, end - start));
}

