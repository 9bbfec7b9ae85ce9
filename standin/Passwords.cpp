/*
 * Turns a password into a salted PBKDF2 hash, checks a password against a stored one, and converts
 * the hash to and from a single text. Making and checking share one derivation, so the same
 * password, salt and iteration count give the same 32 bytes. The text form goes through the hex
 * helpers in both directions, and nothing here keeps state between calls.
 */
#include "standin/Passwords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "foundation/lib/MyMath.h"

namespace {

bool Derive(std::string_view password, const std::string& salt, std::int32_t iterations,
            std::string& out) {
  // A default-made TPasswordHash (no salt, 0 iterations) stops here, so no password matches it.
  if (iterations < 1 || salt.empty()) return false;
  out.assign(32, '\0');
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                           reinterpret_cast<const unsigned char*>(salt.data()),
                           static_cast<int>(salt.size()), iterations, EVP_sha256(),
                           static_cast<int>(out.size()),
                           reinterpret_cast<unsigned char*>(out.data())) == 1;
}

}  // namespace

bool HashPassword(std::string_view password, std::int32_t iterations, TPasswordHash& out) {
  out = TPasswordHash{};
  std::string salt(16, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) != 1)
    return false;
  std::string hash;
  if (!Derive(password, salt, iterations, hash)) return false;
  out.Salt = std::move(salt);
  out.Hash = std::move(hash);
  out.Iterations = iterations;
  return true;
}

bool VerifyPassword(std::string_view password, const TPasswordHash& stored) {
  // The comparison below reads 32 bytes from both sides, so a shorter stored hash must not reach
  // it.
  if (stored.Hash.size() != 32) return false;
  std::string hash;
  if (!Derive(password, stored.Salt, stored.Iterations, hash)) return false;
  return CRYPTO_memcmp(hash.data(), stored.Hash.data(), hash.size()) == 0;
}

std::string HexOf(std::string_view Bytes, bool LowerCase) {
  const char* digits = LowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string out;
  out.reserve(Bytes.size() * 2);
  // Unsigned, because a negative char from 0x80 up would give a negative index into digits.
  for (unsigned char b : Bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

bool BytesOfHex(std::string_view Hex, std::string& Bytes) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Bytes.clear();
  if (Hex.size() % 2 != 0) return false;
  Bytes.reserve(Hex.size() / 2);
  for (std::size_t i = 0; i < Hex.size(); i += 2) {
    const int hi = nibble(Hex[i]), lo = nibble(Hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // "4f" gives 4 * 16 + 15 = 79.
    Bytes += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

namespace {
constexpr std::string_view kHashPrefix = "pbkdf2-sha256$";
}

std::string PasswordHashText(const TPasswordHash& Hash) {
  return std::string(kHashPrefix) + std::to_string(Hash.Iterations) + "$" + HexOf(Hash.Salt, true) +
         "$" + HexOf(Hash.Hash, true);
}

bool ParsePasswordHashText(std::string_view Text, TPasswordHash& Hash) {
  if (Text.substr(0, kHashPrefix.size()) != kHashPrefix) return false;
  const std::string rest(Text.substr(kHashPrefix.size()));
  const std::size_t a = rest.find('$');
  // A missing first '$' carries npos into b, so one test covers both separators.
  const std::size_t b = a == std::string::npos ? a : rest.find('$', a + 1);
  if (b == std::string::npos) return false;
  std::int32_t iterations = 0;
  if (!ParseIntText(rest.substr(0, a), iterations) || iterations < 1) return false;
  Hash.Iterations = iterations;
  // Hash may be partly overwritten when this fails. A further '$' lands in the last part and fails
  // as a non-hex digit.
  return BytesOfHex(rest.substr(a + 1, b - a - 1), Hash.Salt) &&
         BytesOfHex(rest.substr(b + 1), Hash.Hash) && !Hash.Hash.empty();
}
