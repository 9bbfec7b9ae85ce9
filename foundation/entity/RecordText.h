#pragma once
// Zero-terminated texts inside record buffers: a field of N bytes of
// Windows-1252 text ending at the first NUL. Reading speaks UTF-8; writing
// keeps at most N - 1 characters and clears the rest of the field.
//
// Qt-free, so that the stand-in server can use it as well.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/lib/Codepage.h"

template <std::size_t N>
std::string ZText(const char (&Field)[N]) {
  std::size_t len = 0;
  while (len < N && Field[len] != '\0') ++len;
  return Cp1252ToUtf8(std::string_view(Field, len));
}

template <std::size_t N>
void SetZText(char (&Field)[N], std::string_view Text) {
  std::string bytes = Utf8ToCp1252(Text);
  if (bytes.size() > N - 1) bytes.resize(N - 1);
  std::memset(Field, 0, N);
  std::memcpy(Field, bytes.data(), bytes.size());
}
