#pragma once
// A short string inside a record buffer: a length byte followed by N bytes
// of Windows-1252 text. get() and set() speak UTF-8; set() keeps at most N
// characters.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/lib/Codepage.h"

template <std::size_t N>
struct ShortStr {
  static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 characters");
  std::uint8_t len;
  char data[N];

  std::string get() const {
    const std::size_t n = len <= N ? len : N;  // a corrupt length never reads past the field
    return Cp1252ToUtf8(std::string_view(data, n));
  }
  void set(std::string_view utf8) {
    std::string bytes = Utf8ToCp1252(utf8);
    if (bytes.size() > N) bytes.resize(N);
    len = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(data, bytes.data(), bytes.size());
    std::memset(data + bytes.size(), 0, N - bytes.size());
  }
  // The raw Windows-1252 bytes, for code that copies fields as they stand.
  std::string_view raw() const { return std::string_view(data, len <= N ? len : N); }
  void clear() { len = 0; std::memset(data, 0, N); }
  bool empty() const { return len == 0; }
  static constexpr std::size_t capacity() { return N; }
};
static_assert(sizeof(ShortStr<20>) == 21);
static_assert(alignof(ShortStr<20>) == 1);
