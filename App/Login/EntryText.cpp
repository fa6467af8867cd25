#include "Login/EntryText.h"

namespace {

bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Length of the sequence a lead byte announces; 0 for a byte that cannot start one.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The byte length of a well-formed character starting at `i`, or 0.
std::size_t CharacterAt(std::string_view text, std::size_t i) {
  const std::size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
  if (n == 0 || i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return 0;
  return n;
}

char32_t Decode(std::string_view text, std::size_t i, std::size_t n) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  switch (n) {
    case 1:
      return byte(0);
    case 2:
      return (char32_t{byte(0)} & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3:
      return (char32_t{byte(0)} & 0x0F) << 12 | (char32_t{byte(1)} & 0x3F) << 6 | (byte(2) & 0x3F);
    default:
      return (char32_t{byte(0)} & 0x07) << 18 | (char32_t{byte(1)} & 0x3F) << 12 |
             (char32_t{byte(2)} & 0x3F) << 6 | (byte(3) & 0x3F);
  }
}

bool IsWhiteSpace(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Byte length of the white-space character starting at `i`, or 0 when there is none.
std::size_t WhiteSpaceAt(std::string_view text, std::size_t i) {
  const std::size_t n = CharacterAt(text, i);
  return (n != 0 && IsWhiteSpace(Decode(text, i, n))) ? n : 0;
}

// Byte length of the white-space character ending at `end` (exclusive), or 0.
std::size_t WhiteSpaceBefore(std::string_view text, std::size_t end) {
  for (std::size_t n = 1; n <= 4 && n <= end; ++n) {
    if (CharacterAt(text, end - n) == n) return WhiteSpaceAt(text, end - n);
  }
  return 0;
}

}  // namespace

std::string EntryText::DropLastCharacter(std::string_view text) {
  if (text.empty()) return {};
  const std::size_t last = text.size() - 1;
  // Step back over at most three continuation bytes to the character's first byte; a sequence
  // that does not end exactly here loses only its last byte.
  for (std::size_t n = 1; n <= 4 && n <= text.size(); ++n) {
    const std::size_t start = text.size() - n;
    if (CharacterAt(text, start) == n) return std::string(text.substr(0, start));
    if (!IsContinuation(static_cast<unsigned char>(text[start]))) break;
  }
  return std::string(text.substr(0, last));
}

std::string EntryText::TrimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t n = WhiteSpaceAt(text, begin);
    if (n == 0) break;
    begin += n;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t n = WhiteSpaceBefore(text, end);
    if (n == 0 || end - n < begin) break;
    end -= n;
  }
  return std::string(text.substr(begin, end - begin));
}

std::size_t EntryText::CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharacterAt(text, i);
    i += n == 0 ? 1 : n;
    ++count;
  }
  return count;
}
