#include "standin/Passwords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

bool Derive(std::string_view password, const std::string& salt, std::int32_t iterations,
            std::string& out) {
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
  if (stored.Hash.size() != 32) return false;
  std::string hash;
  if (!Derive(password, stored.Salt, stored.Iterations, hash)) return false;
  return CRYPTO_memcmp(hash.data(), stored.Hash.data(), hash.size()) == 0;
}
