#pragma once
// Password hashes of the stand-in server: PBKDF2-HMAC-SHA256 with a random
// salt per password. Only the salt, the hash and the iteration count are
// stored; the password itself never is.

#include <cstdint>
#include <string>
#include <string_view>

struct TPasswordHash {
  std::string Salt;  // 16 random bytes
  std::string Hash;  // 32 bytes
  std::int32_t Iterations = 0;
};

// The iteration count of new hashes unless the server's settings say
// otherwise.
inline constexpr std::int32_t kDefaultHashIterations = 600000;

// A new hash of Password (the password's bytes as the record holds them)
// with a fresh random salt. False when no random salt could be made.
bool HashPassword(std::string_view password, std::int32_t iterations, TPasswordHash& out);

// True when Password gives Stored's hash (compared in constant time).
bool VerifyPassword(std::string_view password, const TPasswordHash& stored);

// A hash as the server keeps it in one text:
// "pbkdf2-sha256$<iterations>$<salt in hex>$<hash in hex>".
std::string PasswordHashText(const TPasswordHash& Hash);
// Reads such a text; false for anything else.
bool ParsePasswordHashText(std::string_view Text, TPasswordHash& Hash);

// Bytes as hexadecimal text (two upper-case digits a byte, lower-case when
// asked), and back (either case); BytesOfHex is false for an odd length or
// a character that is no hexadecimal digit.
std::string HexOf(std::string_view Bytes, bool LowerCase = false);
bool BytesOfHex(std::string_view Hex, std::string& Bytes);
