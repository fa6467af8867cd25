/*
 * Turns floats into screen text: FormatGeneral settles NaN, infinities and zero before it prints
 * digits, Rupees prefixes its result, and FormatF2 hands it the values that are not finite.
 */
#include "Coman/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string FormatGeneral(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0.0f) return "0";  // also for -0, which would otherwise print "-0"
  char buf[32];
  // With seven digits the exponent form starts at ten million: 1234567 stays plain, while 10000000
  // gives "1e+07", rewritten below as "1E+07".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
  if (ec != std::errc()) return "0";
  std::string s(buf, end);
  // Exponents read "E+07" in the app's texts.
  if (auto e = s.find('e'); e != std::string::npos) {
    std::string mantissa = s.substr(0, e);
    std::string exponent = s.substr(e + 1);
    char sign = '+';
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      sign = exponent[0];
      exponent.erase(0, 1);
    }
    while (exponent.size() < 2) exponent.insert(0, "0");
    s = mantissa + "E" + sign + exponent;
  }
  return s;
}

std::string FormatF2(float value) {
  if (!std::isfinite(value)) return FormatGeneral(value);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
  std::string s(buf);
  // A small negative such as -0.004 rounds to "-0.00", so the sign is dropped here.
  if (s == "-0.00") s = "0.00";
  return s;
}

std::string Rupees(float value) {
  return "₹" + FormatGeneral(value);
}
