/*
 * Turns incoming text into checked values and values back into text: names in UTF-8, whole
 * numbers, rupee amounts and Unix times. The parsers report a refusal through an empty optional
 * instead of throwing, so a caller must test the result before using it. A name passes through
 * every UTF-8 helper in turn: bytes are decoded to code points, trimmed at both ends, counted,
 * checked one by one and encoded again. Money is handled as integer paise from end to end, so no
 * rounding enters here.
 */
#include "Text.h"

#include <locale.h>
#include <wctype.h>

#include <cstdio>
#include <ctime>
#include <vector>

namespace backend {
namespace {

// Decodes UTF-8; nullopt on any malformed, overlong or surrogate sequence.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the sequence length: 0xE2 >> 4 is 14, so three bytes. A
    // stray continuation byte or an impossible lead byte gives 0.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // Checking the length against the end here keeps the reads of the inner loop inside `s`.
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) return std::nullopt;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((c >> 6) != 2) return std::nullopt;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point each length may carry, indexed by the length. The bytes C0 80 decode to
    // 0, which is below 0x80, so they are refused as overlong.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// Makes no check of its own and expects a code point as DecodeUtf8 yields it. Each continuation
// byte carries six bits, highest first: U+20B9 becomes E2 82 B9.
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

// Blanks and invisible characters that may surround a typed name.
bool IsTrimmable(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200F) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x2060 || c == 0x3000 || c == 0xFEFF;
}

// Combining marks, which complete the letter before them (accents, Indic vowel signs and
// viramas). The C library's letter class leaves some of them out.
bool IsCombiningMark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) ||
         (c >= 0x0591 && c <= 0x05C7) || (c >= 0x0610 && c <= 0x061A) ||
         (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED) ||
         (c >= 0x0900 && c <= 0x0DFF && c != 0x0964 && c != 0x0965) ||
         (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

bool IsLetter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  // Created at the first non-ASCII test and kept for the life of the process. Naming the locale
  // makes the answer independent of the one the process runs in; newlocale returns null where it
  // is not installed, and the ranges below decide instead.
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (utf8) return iswalpha_l(static_cast<wint_t>(c), utf8) != 0;
  // Without the UTF-8 locale: anything outside punctuation, symbols, private use and emoji.
  return c >= 0xC0 && !IsTrimmable(c) && !(c >= 0x2000 && c <= 0x2BFF) &&
         !(c >= 0xE000 && c <= 0xF8FF) && !(c >= 0xFE00 && c <= 0xFE0F) && c < 0xFFF0 &&
         c < 0x1F000;
}

}  // namespace

// Empty text passes too, so a caller that needs at least one digit must check for that itself.
bool AllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::int64_t> ParseWireInt(std::string_view text) {
  // Ten digits are enough for 2147483647, and the limit keeps the 64-bit sum from overflowing
  // before the range check. Signs and blanks are refused; leading zeros pass, so "007" gives 7.
  if (text.empty() || text.size() > 10 || !AllDigits(text)) return std::nullopt;
  std::int64_t v = 0;
  for (char c : text) v = v * 10 + (c - '0');
  if (v > 2147483647) return std::nullopt;
  return v;
}

std::optional<std::int64_t> ParseRupeesToPaise(std::string_view text) {
  std::size_t dot = text.find('.');
  // Without a point `dot` is npos, and substr then takes the whole text.
  std::string_view whole = text.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // ".5" fails for its empty whole part and "10." for its missing decimals. A second point ends up
  // in `frac` and fails the digit check.
  if (whole.empty() || !AllDigits(whole) || !AllDigits(frac) || frac.size() > 2 ||
      (dot != std::string_view::npos && frac.empty()))
    return std::nullopt;
  // Leading zeros are harmless ("010" is ten); beyond 12 significant digits no cap can apply.
  while (whole.size() > 1 && whole[0] == '0') whole.remove_prefix(1);
  if (whole.size() > 12) return std::nullopt;
  std::int64_t paise = 0;
  for (char c : whole) paise = paise * 10 + (c - '0');
  paise *= 100;
  // The first decimal counts tens of paise: "10.5" gives 1000 + 50 = 1050, while "10.05" gives
  // 1000 + 0 + 5 = 1005.
  if (frac.size() >= 1) paise += (frac[0] - '0') * 10;
  if (frac.size() == 2) paise += frac[1] - '0';
  return paise;
}

std::string FormatPaise(std::int64_t paise, bool withSign) {
  bool negative = paise < 0;
  // Work in unsigned so the most negative value cannot overflow.
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
  std::string cents = std::to_string(magnitude % 100);
  // 1005 leaves a remainder of 5, which has to read "10.05" and not "10.5".
  if (cents.size() < 2) cents.insert(0, "0");
  std::string out = std::to_string(magnitude / 100) + "." + cents;
  if (negative) return "-" + out;
  // Zero is not negative, so with `withSign` it reads "+0.00".
  return withSign ? "+" + out : out;
}

// Writes `reason` only on refusal; on success it keeps whatever the caller had in it.
std::optional<std::string> NormalizeName(std::string_view raw, std::string& reason) {
  auto decoded = DecodeUtf8(raw);
  if (!decoded) {
    reason = "Name contains invalid characters";
    return std::nullopt;
  }
  std::vector<char32_t>& cps = *decoded;
  std::size_t begin = 0, end = cps.size();
  while (begin < end && IsTrimmable(cps[begin])) ++begin;
  while (end > begin && IsTrimmable(cps[end - 1])) --end;
  // Counts code points, not bytes: a letter followed by a separate combining accent uses two of
  // the 30. A name of blanks alone trims to 0 and is refused here.
  std::size_t length = end - begin;
  if (length < 1 || length > 30) {
    reason = "Name must be 1 to 30 characters";
    return std::nullopt;
  }
  std::string out;
  bool afterLetter = false;
  for (std::size_t i = begin; i < end; ++i) {
    char32_t c = cps[i];
    bool letter = IsLetter(c);
    bool ok = letter || (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == '_' || c == '-' ||
              (afterLetter && IsCombiningMark(c));
    if (!ok) {
      reason = "Name can only have letters, digits, spaces, '.', '_' and '-'";
      return std::nullopt;
    }
    // Stays true through a run of marks, so one letter may carry several. A digit, space or
    // punctuation sign resets it, so a mark cannot attach to those.
    afterLetter = letter || (afterLetter && IsCombiningMark(c));
    AppendUtf8(out, c);
  }
  return out;
}

TimeTexts FormatTimeTexts(std::int64_t unixMs, std::optional<int> utcOffsetMinutes) {
  std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm tm{};
  if (utcOffsetMinutes) {
    // Shifting the seconds and then splitting them as UTC gives the wanted local time whatever the
    // machine's zone: with 330, midnight UTC reads "05:30 AM". Without an offset the machine's own
    // zone applies.
    seconds += static_cast<std::time_t>(*utcOffsetMinutes) * 60;
    gmtime_r(&seconds, &tm);
  } else {
    localtime_r(&seconds, &tm);
  }
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Hours 0 and 12 both show as 12, and 13 shows as 01.
  int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  char time[16];
  char date[24];
  std::snprintf(time, sizeof time, "%02d:%02d %s", hour12, tm.tm_min,
                tm.tm_hour < 12 ? "AM" : "PM");
  std::snprintf(date, sizeof date, "%02d %s %04d", tm.tm_mday, kMonths[tm.tm_mon % 12],
                tm.tm_year + 1900);
  return {time, date};
}

std::string IsoUtc(std::int64_t unixMs) {
  std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace backend
