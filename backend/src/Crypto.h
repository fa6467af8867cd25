#pragma once
// Randomness and hashing for codes and tokens (OpenSSL underneath).
#include <string>
#include <string_view>

namespace backend {

// Bytes from the system's secure generator; throws std::runtime_error if it fails.
std::string RandomBytes(std::size_t count);
std::string Hex(std::string_view bytes);
// `digits` decimal digits, each uniform (no modulo bias).
std::string RandomDigits(int digits);
// `length` characters from an alphabet without look-alikes (no 0/O, 1/I/L).
std::string RandomCode(int length);
std::string Sha256Hex(std::string_view data);
// Compares in time that does not depend on where the texts differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace backend
