/*
 * Turns OpenSSL's random bytes into numeric and letter codes, and hashes and compares text.
 * RandomDigits and RandomCode draw 16-byte batches from RandomBytes and reject the bytes that
 * would skew the result, so a generator failure reaches their callers as an exception too. No
 * state is kept between calls.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace backend {

std::string RandomBytes(std::size_t count) {
  std::string out(count, '\0');
  if (count > 0 &&
      RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
    throw std::runtime_error("the secure random generator failed");
  return out;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char byte : bytes) {
    // Where char is signed, a high byte would be negative and index before the table. Byte 0xAF
    // gives 10 and 15, so "af".
    const auto c = static_cast<unsigned char>(byte);
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string RandomDigits(int digits) {
  std::string out;
  while (static_cast<int>(out.size()) < digits) {
    // 250 is the largest multiple of 10 below 256: bytes above it are dropped, not folded.
    for (char byte : RandomBytes(16)) {
      const auto c = static_cast<unsigned char>(byte);
      if (c < 250 && static_cast<int>(out.size()) < digits) out += static_cast<char>('0' + c % 10);
    }
  }
  return out;
}

std::string RandomCode(int length) {
  static constexpr char kAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";  // 31 characters
  static_assert(sizeof kAlphabet - 1 == 31);
  std::string out;
  while (static_cast<int>(out.size()) < length) {
    for (char byte : RandomBytes(16)) {
      const auto c = static_cast<unsigned char>(byte);
      // 248 is 8 * 31, so bytes 0 to 247 hit each character exactly eight times. The length is
      // tested again because one batch can hold more usable bytes than are still needed.
      if (c < 248 && static_cast<int>(out.size()) < length) out += kAlphabet[c % 31];
    }
  }
  return out;
}

std::string Sha256Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return Hex(std::string_view(reinterpret_cast<const char*>(digest), size));
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp reads the same count from both buffers, so the sizes must match first.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace backend
