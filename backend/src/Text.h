#pragma once
// Checks and formats for the texts the endpoints take and give: ids, money, names, dates.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// An id or number that fits the client's 32-bit int, written in plain decimal digits.
std::optional<std::int64_t> ParseWireInt(std::string_view text);
bool AllDigits(std::string_view text);

// Rupees as typed: digits with an optional point and one or two decimals ("10", "10.5",
// "10.50"). Returns the amount in paise; nullopt for any other shape. Range rules are the
// caller's (zero comes back as 0).
std::optional<std::int64_t> ParseRupeesToPaise(std::string_view text);
// 1050 -> "10.50"; with `withSign` a "+" or "-" in front ("+10.50", "-5.00").
std::string FormatPaise(std::int64_t paise, bool withSign = false);
inline double PaiseToRupees(std::int64_t paise) {
  return static_cast<double>(paise) / 100.0;
}

// A display name after trimming blanks and invisible characters at both ends (the client's
// text field appends a zero-width space). 1 to 30 characters of letters (any script, with
// their combining marks), digits, blanks, '.', '_' and '-'. On refusal returns nullopt and
// the user-facing reason.
std::optional<std::string> NormalizeName(std::string_view raw, std::string& reason);

// The transaction list's "hh:mm AM" and "dd MMM yyyy" texts for a Unix time in ms.
struct TimeTexts {
  std::string time;
  std::string date;
};
TimeTexts FormatTimeTexts(std::int64_t unixMs, std::optional<int> utcOffsetMinutes);
// "2026-01-01T06:41:00Z"
std::string IsoUtc(std::int64_t unixMs);

}  // namespace backend
